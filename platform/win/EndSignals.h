// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The program's end asked for by a signal: a desktop's logout or `kill`
// (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP) ends it as its
// close box does, with everything it saves at its end.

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

// Whether such a signal has asked the program to end (a wait on something outside it then
// stops waiting).
bool EndAsked();

} // namespace win
