// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the readers of an older version's files share: the files as lines of
// program text, and the value conversions of its settings. The older version
// ran on Windows: its files are Windows-1252 (UTF-8 where a line is valid
// UTF-8) with CR LF line ends.
#include <string>
#include <vector>

namespace legacy {

// Every line of the file, UTF-8, with the white space at its end removed (the
// CR of CR LF included) and a UTF-8 byte-order mark dropped. False when the
// file cannot be opened or read to its end, or is no regular file (a named pipe,
// a device: never opened); nothing is handed out then.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

// Whether a line can be one the older version wrote: text (no control
// characters but tabs) of a sane length. Random bytes fail line by line.
bool IsTextLine(const std::string& line);
// Whether a line names a file as the older version wrote paths: a drive
// ("C:\"), a share ("\\server\") or a path from the root ("/").
bool IsPathLine(const std::string& line);

// The old file's value conversions into the current settings.
// "false" for exactly "0", else "true".
std::string Flag(const std::string& text);
// "true" for exactly "0", else "false".
std::string InvertedFlag(const std::string& text);
// Whether the text is a whole number that fits an int, blanks around it allowed.
bool IsWholeNumber(const std::string& text);
// Old fades of 1000 and more were milliseconds: whole seconds then, smaller values as they are.
std::string FadeTime(const std::string& text);
// 2 and above were choices the new lists do not have: "0"; others as they are.
std::string SortChoice(const std::string& text);
// The kind of a choreography tab from its path: "1" for a list file (a three-letter
// extension), "2" for anything else; empty (write nothing) for a path of five characters or fewer.
std::string ListType(const std::string& path);
// One song marker of the loop file: its seconds as "mm:ss;" (65 -> "01:05;").
std::string MarkerText(const std::string& seconds);

} // namespace legacy
