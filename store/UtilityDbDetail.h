// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Helpers shared by the files of CUtilityDb; not for other callers.
#include "store/TextReplace.h"

#include <string>
#include <vector>

namespace utilitydb {

// The lines of a text file without their breaks (LF or CR LF), each line that
// is not UTF-8 taken as Windows-1252. False when the file cannot be opened or read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// Whether a list line is text: no control characters but tabs, the NUL padding
// some lists have and a CR at its end, and at most maxBytes long. A binary file
// (or one without line breaks) fails line by line.
bool IsTextLine(const std::string& line, size_t maxBytes);
// A list line (a record, a group, a call) is a few hundred characters at most; anything else (a
// binary file, a file without line breaks) is refused line by line.
constexpr size_t kMaxLineBytes = 1024;

// Characters (not bytes) from index first on, at most count of them.
std::string MidChars(const std::string& text, size_t first, size_t count);

using store::TrimRight;
using store::ReplaceAll;

// Writes the text with CR LF line ends to a temporary file and puts it in place; false on failure.
bool WriteTextFile(const std::string& path, const std::string& text);

} // namespace utilitydb
