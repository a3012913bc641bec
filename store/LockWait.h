// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the user-interface thread does while another program holds a database file
// (a backup or sync tool, a database browser in the middle of a write, a second Mirtal):
// a short wait unseen, then a note that names the file while the program waits on, and
// after a few seconds a box that says what is not saved and offers Retry. Worker
// threads and a program without windows only wait out their connection's busy timeout.
#include <functional>
#include <string>

namespace lockwait {

// The wait nobody sees before the note shows.
constexpr int kUnseenMs = 1000;

// Whether a wait can be shown here (the user-interface thread of a program with windows).
bool CanAsk();

// How a wait for a held file ended.
enum class Answer {
    Again, // the file is free, or the user chose Retry: try the lock again
    Told,  // the user chose Cancel (or an end was asked for): the failure needs no second word
    Untold // given up unasked (a wait inside another one): the failure is the handler's to tell
};

// Why a file is waited for.
enum class Why {
    Held,    // another program holds it (a lock of SQLite's)
    Written, // another program is in the middle of writing it (a copy on its way), not through SQLite
};

// Called by a connection that has found `file` held for kUnseenMs: shows the note while the
// file stays held, and once the note has stood its span, the box. While it waits, what the
// caller types or clicks waits too, and is handled once the handler that waited has returned.
// Unless the answer is Again the statement fails with SQLITE_BUSY; after Told its exception
// says so.
// `held` asks whether another program still holds the file at a full path.
Answer WhileHeld(const std::string& file, bool writing, const std::function<bool(const std::string& path)>& held,
                 Why why = Why::Held);

// Whether a wait for a held file is going on: a handler run inside it (a timer's, say) that
// meets a held file gives up at once rather than wait inside the wait.
bool Waiting();

// How long the note stands before the box asks (5 s; tests make it short).
void SetNoteSpan(int milliseconds);

// The box's text: which file, who may hold it, what was not saved (or read) and what Retry does.
std::string HeldText(const std::string& path, bool writing, Why why = Why::Held);

} // namespace lockwait
