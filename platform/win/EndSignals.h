// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The program's end asked for from outside: a desktop's logout or `kill`
// (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP) ends it as its
// close box does, with everything it saves at its end; so does a display that
// closes under it (a logout that ends the X server first).

namespace win {

// From now on, the first of these signals closes the main window (through
// WM_CLOSE, on the user-interface thread, once its event loop runs); a box or
// dialog that waits for an answer then is closed first, as its close box
// would be. The same signal again ends the program at once. Without a main
// window the signal ends the program as it would have. Call once the
// application object exists.
void CloseMainWindowOnSignals();

// Until the main window calls this at the end of its start, such a signal ends the
// program at once, without writing anything: a start that still asks or waits (a box
// about the databases, a file another program holds) has nothing of the caller's to
// save, and a logout must not wait for an answer nobody gives.
void MainWindowStarted();

// Whether such a signal, or the display's end, has asked the program to end (a wait on
// something outside it then stops waiting).
bool EndAsked();

// From now on, an X display that closes under the program ends it as a logout's SIGTERM
// does, where Qt would end it at once with exit code 1 and nothing saved. No window can show
// any more: boxes and dialogs are answered as on a headless display (a box's text goes to
// standard error), and the end runs at once, from inside whatever the program was doing, as
// nothing may run Qt's event loop again: the main window is destroyed as its DoModal does after
// its loop (what it saves at its end), CWinApp::ExitInstance ends the program's run, and the
// process ends with its exit code. Before the main window's start is over, or once its end is
// under way, the process ends at once with exit code 1. Without an X display (Wayland,
// offscreen) nothing is watched. Call once the application object exists.
void EndWhenDisplayCloses();

// Whether the display closed under the program (its end then runs without windows).
bool DisplayClosed();

} // namespace win
