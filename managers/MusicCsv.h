// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music CSV file: table music with the songs' flags as text, one song a
// line, fields separated by ";" (path, speed, pitch, tempo, volume, loop start
// and stop, equaliser 1 to 3 and on, markers with "*" for ";", rate, length,
// comment, key-change pitch and time, flag), lines ending CR LF. The database
// check adds a message as a 19th field. Written as one file for the table or
// one small file beside each music file; read back into the table. A field
// that holds ";", a quote or a line break is written in quotes as CSV does,
// so every text comes back whole; files of the older unquoted form still read.
#include "store/MemArray.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CMusicDb;

namespace musiccsv {

// A text as a field of the file: in quotes, its quotes doubled, when it holds
// ";", a quote or a line break; else as it is.
std::string Field(const std::string& text);
// Fields 1 to lastField of a list row joined by ";" (the markers' ";" as "*").
std::string Line(const CMemArrayLarge& row, int lastField = 18);

// The dated file of the multiple-files export: "<folder>/<YYYYMMDD> MusicDatabase.csv"
// (today: "YYYY-MM-DD").
std::string DatedFileName(const std::string& folder, const std::string& today);
// The file beside a music file: its extension replaced by "csv"; empty for a path without one.
std::string BesideFileName(const std::string& musicPath);
// The music file a beside-file stands for: the CSV path without "csv", then
// the extension of the path it names (field 0), in lower case.
std::string MusicPathBeside(const std::string& csvPath, const std::string& namedPath);


// One song of a file: fields 0 to 17 (18, a message, is dropped), markers with ";" again.
using Song = std::array<std::string, 18>;
// A line (one record: a quoted field may hold line breaks) as a song; nothing
// for a blank line, a line beginning with ";", one with fewer than 18 fields,
// without a path, or whose numbers are no numbers or out of the range of their
// column (store::IsMusicValue).
std::optional<Song> ParseLine(const std::string& line);

struct Imported {
    bool read = false; // the file could be opened and read
    int taken = 0;     // songs stored
    int refused = 0;   // records that are no song (blank lines are not counted)
    // A file of which no record is a song: no music CSV file at all.
    bool IsMusicCsv() const { return taken > 0; }
};
// Stores the songs of a file on the caller's batch (or own connection):
// under their own path, or beside the file (besideMusic). A flag of 0 takes the
// song's flag row away (none is stored for it), as the manager's Save does. A
// file that cannot be read stores nothing.
Imported ImportFile(CMusicDb& db, const std::string& csvPath, bool besideMusic, int own);


} // namespace musiccsv
