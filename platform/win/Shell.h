// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The shell's "open" and "print" of a document, and "run" of a program, with
// the result numbers of the Windows shell (above 32 success; 2 file not found,
// 3 path not found, 31 no program for the file), and the process's current
// directory.
//
// Opening hands the file or web address to the desktop's default program and
// never runs it, whatever its mode or content: documents come from anywhere.
// Only "run" starts a file as a program (one marked executable, in the
// request's directory); any other file it names is opened as by "open". A
// test installs a launcher (win::SetShellLauncher) to answer in its place; on
// a headless display nothing is ever started.
#include "platform/win/WinDefs.h" // window states of the started program (SW_...)
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

// Failure results
constexpr int SE_ERR_OUTOFMEMORY = 0;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_BADFORMAT = 11;
constexpr int SE_ERR_SHARE = 26;
constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
constexpr int SE_ERR_DDETIMEOUT = 28;
constexpr int SE_ERR_DDEFAIL = 29;
constexpr int SE_ERR_DDEBUSY = 30;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_ERR_DLLNOTFOUND = 32;
// The result of a started program
constexpr int SE_OK = 42;

// Flags of a shell file operation (CShellFileOp)
constexpr unsigned FOF_MULTIDESTFILES = 0x0001;
constexpr unsigned FOF_SILENT = 0x0004;
constexpr unsigned FOF_NOCONFIRMATION = 0x0010;
constexpr unsigned FOF_FILESONLY = 0x0080;
constexpr unsigned FOF_NOCONFIRMMKDIR = 0x0200;

namespace win {

struct ShellRequest {
    std::string verb; // "open", "print" or "run"
    std::string file; // as passed: a path, relative ones against the directory, or a web address
    std::string parameters;
    std::string directory;
    int show = SW_SHOWNORMAL;
};

// Starts the program for a request whose file exists; answers the shell result.
using ShellLauncher = std::function<int(const ShellRequest&)>;


// The process's current directory; empty when it cannot be read.
std::string GetCurrentDirectory();
// false when the folder cannot be entered.
bool SetCurrentDirectory(const std::string& folder);

// ======== Test interface ========
// Only tests and benchmarks call what follows: they answer boxes and dialogs, read what
// was shown and stand in for the machine. The program never does (scripts/check-test-interface.py
// fails where it would).

// Whether the request starts its file as a program (and is not handed to the desktop).
bool StartsAsProgram(const ShellRequest& request);

// Whether the desktop has a program to open the file or web address with:
// false when xdg-open is missing or would find no program for it.
bool DesktopCanOpen(const std::string& target);

// Installs (or, with an empty function, removes) the launcher; returns the previous one.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

// Every request since the last ClearShellLog, oldest first.
const std::vector<ShellRequest>& ShellLog();
void ClearShellLog();

} // namespace win

// Opens or prints a file with the program the desktop associates with it, or
// runs a program ("run").
INT_PTR ShellExecute(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                     const std::string& directory, int show);

// Files dropped on a window that accepts them (WS_EX_ACCEPTFILES) arrive as WM_DROPFILES with the
// drop in wParam: a drop on
// a control goes to the nearest window up its parents that accepts files.
// The drop is valid while the message is handled; DragFinish may be called
// and frees nothing.
// With index 0xFFFFFFFF: the number of files. Otherwise the length of the
// file's path in bytes; with a buffer, the path copied into it (at most
// size - 1 bytes and a terminating zero).
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);
