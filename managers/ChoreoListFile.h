// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Choreography list files (".ini", though not INI syntax): one entry per line,
// a file path or an encoded choreography reference. The choreography manager
// and the memory manager write them; the choreography manager reads them back
// into rows of a title (text 0) and the entry (text 1).
#include "store/MemArray.h"

#include <string>
#include <vector>

namespace choreolist {

// The filter, extension and flags of the dialogs that pick a list file.
constexpr const char* kFilter = "Choreographylist files (*.ini)|*.ini|All Files (*.*)|*.*||";
constexpr const char* kDefaultExt = ".ini";

// Writes the entries in order, nothing escaped. False when the file cannot be
// created or written.
bool Write(const std::string& path, const std::vector<std::string>& entries);

// What reading a file as a list found.
struct ListRead {
    bool read = false;           // the file was opened and read
    int strays = 0;              // lines that name no document and no database entry
    int firstStray = 0;          // the number of the first such line (from 1); 0 when none
    std::vector<CMemArray> rows; // the list's rows; none for a file that is no list
    // A file with a line that is no entry (binary data, a record list, running text) is
    // no choreography list: nothing of it is taken.
    bool IsList() const { return read && strays == 0; }
};

// The rows of a list file: "#EXT" lines skipped (so an M3U playlist reads as a
// list), stored-text markers turned back, title = the file title of the entry.
// A path of four characters or fewer, or a file that cannot be opened, gives
// no rows.
ListRead ReadList(const std::string& path);
// The rows alone (none for a file that is no list).
std::vector<CMemArray> Read(const std::string& path);

// Whether a line of a list file can be an entry: an encoded database reference, a web
// address ("http:", "https:"), or the path of a document (a name with an extension of a few letters and digits,
// beginning with a letter). Blank lines and "#" lines are taken as they stand.
bool IsEntryLine(const std::string& line);

// The title a list shows for an entry: the text after the last folder
// separator and before the last ".".
std::string TitleOf(const std::string& entry);

} // namespace choreolist
