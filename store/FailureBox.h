// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The box that tells the user of a failure, each distinct text once per run and a full disk
// once whichever files it refuses, and the words for a full disk and for a failed file
// operation. Below the log, which tells its own failures here; failure::Report
// (store/FailureReport.h) logs a text and tells it.
#include <string>

namespace failure {

// Notes the text as told. Answers false when it was told before in this run; else sets
// `boxDue`: a full disk gets one box, whichever files it refuses after the first.
bool FirstTelling(const std::string& text, bool& boxDue);
// Notes the text as told by a command the caller gave, whose box comes each time: a full disk
// it names is told for the writes in the background that follow.
void NoteTold(const std::string& text);
void ShowBox(const std::string& text);
// Forgets what was told (tests, and a new start of the main window).
void ForgetReported();

// A file of the data folder by its whole path, as a box names it (a whole path stays as it is).
std::string InDataFolder(const std::string& file);
// That the disk is full, which file could not be written, and that what was saved is safe.
std::string DiskFull(const std::string& file);
// The cause of a failed file operation (an errno value) in words.
std::string Cause(int error);

} // namespace failure
