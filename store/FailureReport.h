// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// How the program tells the user that something failed: what it was doing,
// the file, and the error's own words, in a box captioned "Mirtal", written to
// the log too (to standard error where the log cannot take it). What the program
// does by itself tells the same text once per run, so a failure that repeats (a
// timer's tick) gives one box, not one per try, and a full disk one box; a
// command the caller gave tells its own failure each time.
#include "platform/win/WinTypes.h"
#include "store/FailureBox.h"

#include <exception>
#include <string>

namespace failure {

// "<doing>\n\n<the error's text>"; for a database error also the file it concerns, and
// the error in SQLite's words without its code. A write refused by a full disk gets the
// words of DiskFull instead, whatever was being done. Empty for an error AlreadyTold.
std::string Describe(const std::string& doing, const std::exception& error, const std::string& file = std::string());
// The text of any exception (what() of a standard one, else "Unknown error"), as above
// for a database error.
std::string Describe(std::exception_ptr error);

// The error's own words: for a database error SQLite's, without its code name and number
// ("the disk is full" for a write the disk had no room for).
std::string Words(const std::exception& error);

// Whether the error is a write the disk had no room for.
bool IsDiskFull(const std::exception& error);
// Whether the error is a lock another program held that the user was asked about and chose
// to leave (store/LockWait.h): its box said everything already.
bool AlreadyTold(const std::exception& error);
bool AlreadyTold(std::exception_ptr error);
// SQLite's words for a failure, with "the disk is full" for its "database or disk is full".
std::string InWords(const std::string& sqliteWords);

// Runs a write that the work in hand does not depend on (a played mark, a row of the
// track log): when it fails the failure is told as Report tells it and the work goes on.
// Answers whether the write was made.
template <class F> bool WriteOrTell(const std::string& doing, F&& write);

// Logs the text and shows it, each distinct text once; answers whether it was shown now.
// An empty text (an error told already) is passed over. For what the program does by itself
// (a timer's tick, a played mark, the start).
bool Report(const std::string& text);
// The same for a command the caller gave: its failure (its change not saved) is logged and
// shown each time, a full disk too, so no command fails without a word. The writes in the
// background that follow stay quiet about a full disk told so.
void Tell(const std::string& text);

// A start that cannot go on: the text, which names the folder or file and the cause,
// goes to standard error as one line (for the desktop's log, or a terminal) and into a
// box captioned "Mirtal" over the owner window (none before the main window exists).
void CannotStart(const std::string& text, HWND owner = nullptr);
// Its line on standard error alone, for an end before the window layer can show a box.
void WriteCannotStart(const std::string& text);

template <class F> bool WriteOrTell(const std::string& doing, F&& write)
{
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        if (!AlreadyTold(e))
            Report(Describe(doing, e));
        return false;
    }
}

} // namespace failure
