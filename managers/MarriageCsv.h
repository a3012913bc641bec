// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// "MarryLyrics.csv": one marriage per line, music path ";" lyrics entry ";",
// no header, nothing quoted. The marry manager exports its marriage list to
// it and imports such a file into table marry.
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CMusicDb;

namespace marrycsv {

constexpr const char* kFileName = "MarryLyrics.csv";
constexpr const char* kFilter = "CSV files (*.csv)|*.csv|All Files (*.*)|*.*||";
constexpr const char* kDefaultExt = ".csv";

struct Marriage {
    std::string music;
    std::string lyrics;
};

// "music;lyrics;"
std::string LineOf(const Marriage& m);

// A line as the reader takes it: split at its first ";", the closing ";" of
// the lyrics part dropped when it is there. Lines without ";" and lines with
// an empty music part give nothing.
std::optional<Marriage> ParseLine(const std::string& line);

// Writes the marriages in order; false when the file cannot be created or written.
bool Write(const std::string& path, const std::vector<Marriage>& marriages);

// Whether a line read by ParseLine pairs a music file with lyrics: the music part is
// the path of a song the program plays (MP3, OGG, MIDI ...), the lyrics part the path
// of a document it shows (HTM, HTML, PDF, RTF, TXT, MHT) or a cue-sheet reference
// ("[db]" and a label). The lines of other files (the music CSV file, text, a
// playlist) are not.
bool IsMarriage(const Marriage& m);

struct Imported {
    bool read = false;               // the file could be opened and read
    std::string why;                 // else why not, in words, when that is known ("It is a named pipe ...")
    int taken = 0;                   // marriages handed to the database
    int refused = 0;                 // lines that are no marriage (blank lines are not counted)
    std::vector<Marriage> marriages; // those handed over, in the file's order
    // A file without one marriage is no marriage file at all, and nothing of it is stored.
    bool IsMarriageCsv() const { return taken > 0; }
};
// Stores the marriages of the file through the database's batch (the caller opens and
// commits it), once the whole file is judged: a file that cannot be read or holds no
// marriage stores nothing. What is no regular file (a named pipe) is refused unopened.
Imported Import(const std::string& path, CMusicDb& db);

} // namespace marrycsv
