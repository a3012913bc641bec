// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Files of other kinds than an import reads, as a caller picks them by mistake in a
// file dialog: running text, the music manager's CSV file, an INI file, a playlist.
// Lines end in CR LF.
#include <cstdint>
#include <string>

namespace testsupport {

// Lines of running text, 30 to 110 characters each, from a fixed seed.
inline std::string Prose(int lines, uint32_t seed = 7)
{
    static const char* const kWords[] = {"the",  "caller", "dance",   "music",  "square", "and",   "of",
                                         "a",    "floor",  "evening", "to",     "we",     "with",  "friends",
                                         "hall", "club",   "night",   "is",     "for",    "every", "in",
                                         "plus", "class",  "records", "thanks", "see",    "you",   "next"};
    std::string text;
    for (int l = 0; l < lines; ++l) {
        seed = seed * 1664525u + 1013904223u;
        const size_t length = 30 + (seed >> 8) % 81;
        std::string line;
        while (line.size() < length) {
            seed = seed * 1664525u + 1013904223u;
            if (!line.empty())
                line += ' ';
            line += kWords[(seed >> 8) % std::size(kWords)];
        }
        text += line + "\r\n";
    }
    return text;
}

// The music manager's export: 18 fields a song, the first its path.
inline std::string MusicCsvFile(int songs)
{
    std::string text;
    for (int i = 0; i < songs; ++i)
        text += "/home/caller/Music/RR " + std::to_string(100 + i) + " - Song " + std::to_string(i) +
                ".mp3;44100;0;0;100;0.00;0.00;0;0;0;0;;0;184;;0;0.00;0\r\n";
    return text;
}

inline const char* const kIniFile = "[General]\r\nWindowX=120\r\nWindowY=80\r\nLastFolder=/home/caller/Music\r\n"
                                    "[Recent]\r\nFile1=/home/caller/Music/RR 101 - Song.mp3\r\nFile2=notes.txt\r\n";

inline const char* const kPlaylist = "#EXTM3U\r\n#EXTINF:184,RR 101 - Song\r\n/home/caller/Music/RR 101 - Song.mp3\r\n"
                                     "#EXTINF:201,RR 102 - Other\r\n/home/caller/Music/RR 102 - Other.mp3\r\n";

} // namespace testsupport
