// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Mirtal: the program's entry point. The data folder is the one the starter names with
// --data-folder (made when missing), else the current directory.
#include "app/MirtalApp.h"
#include "platform/win/EndSignals.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "platform/win/WidgetAccess.h"
#include "store/DatabaseBackup.h"
#include "store/FailureReport.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kDataFolderOption = "--data-folder";

#ifndef MIRTAL_VERSION
#define MIRTAL_VERSION "unknown"
#endif

constexpr const char* kUsage = "Usage: mirtal [--data-folder DIR]\n"
                               "Mirtal plays a square dance caller's music with exact tempo, pitch and key beside the\n"
                               "lyrics, cue sheets and choreography of the level being called.\n"
                               "\n"
                               "  --data-folder DIR  keep the databases in DIR, made when missing (the installed\n"
                               "                     starter names $MIRTAL_DATA, else ~/Mirtal); without it the\n"
                               "                     current directory\n"
                               "  --help             print this help and end\n"
                               "  --version          print the version and end\n";

// --help and --version answer on the terminal, before anything needs a display or a data folder.
bool answeredOnTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kDataFolderOption) == 0) {
            ++i;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Mirtal " MIRTAL_VERSION);
            return true;
        }
    }
    return false;
}

// The folder the option names, taken out of the arguments the window layer sees; empty without it.
std::string takeDataFolder(int& argc, char** argv)
{
    std::string folder;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kDataFolderOption) == 0 && i + 1 < argc)
            folder = argv[++i];
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return folder;
}

// Makes the data folder when missing and enters it; answers why not, or nothing.
std::string enterDataFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::u8path(folder), ec);
    if (ec || !fs::is_directory(fs::u8path(folder))) {
        const std::string cause = ec ? ec.message() : std::string("a file of that name is in the way");
        return "Mirtal cannot start: the data folder \"" + folder + "\" cannot be made (" + cause + ").";
    }
    fs::current_path(fs::u8path(folder), ec);
    if (ec)
        return "Mirtal cannot start: the data folder \"" + folder + "\" cannot be entered (" + ec.message() + ").";
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    if (answeredOnTerminal(argc, argv))
        return 0;
    const std::string folder = takeDataFolder(argc, argv);
    const std::string cannot = folder.empty() ? std::string() : enterDataFolder(folder);
    if (cannot.empty()) {
        // The check of mirtal.db reads all of it: it runs while the window layer starts.
        store::BeginCheckAtStart(win::GetCurrentDirectory());
    } else {
        // Said before the window layer starts, which ends the program where it has no display.
        failure::WriteCannotStart(cannot);
    }
    win::Application app(argc, argv, "Mirtal");
    if (!cannot.empty()) {
        ::MessageBox(nullptr, cannot, kAppCaption, MB_OK | MB_ICONERROR);
        return 1;
    }
    // A logout, kill or Ctrl+C ends the program as File > Exit does, saving what it keeps.
    win::CloseMainWindowOnSignals();
    CMirtalApp theApp;
    theApp.InitInstance();
    return theApp.GetMainResult() == IDABORT ? 1 : 0;
}
