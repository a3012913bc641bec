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

// Called by a connection that has found `file` held for kUnseenMs: shows the note while the
// file stays held, and once the note has stood its span, the box. Answers true to try the
// lock again (the file is free, or the user chose Retry), false to give up (Cancel, an end
// asked for meanwhile, or a wait inside another one); the statement then fails with
// SQLITE_BUSY and its exception says it was told.
// `held` asks whether another program still holds the file at a full path.
bool WhileHeld(const std::string& file, bool writing, const std::function<bool(const std::string& path)>& held);

// How long the note stands before the box asks (5 s; tests make it short).
void SetNoteSpan(int milliseconds);

// The box's text: which file, who may hold it, what was not saved (or read) and what Retry does.
std::string HeldText(const std::string& path, bool writing);

} // namespace lockwait
