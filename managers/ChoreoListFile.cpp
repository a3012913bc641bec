// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ChoreoListFile.h"

#include "managers/ListFile.h"
#include "store/ChoreoRef.h"
#include "store/MyFunctions.h"

#include <algorithm>
#include <cctype>

namespace choreolist {

// Writes and reads lists of one entry per line, and decides whether a file is such a list at all.
// ReadList skips the #EXT lines, puts the others to IsEntryLine and builds a titled row for each
// that passes. One stray line is enough to leave the rows empty, which is also what Read then
// returns.
bool Write(const std::string& path, const std::vector<std::string>& entries)
{
    return listfile::WriteLines(path, entries);
}

std::string TitleOf(const std::string& entry) { return MyFunctions().FileTitleFromPath(entry); }

namespace {

bool hasDocumentExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // The difference counts the dot, so one to six characters may follow it: "a.flac" gives 6 - 1
    // = 5 and passes. A leading dot, as in ".ini", is refused.
    if (dot == std::string::npos || dot == 0 || name.size() - dot < 2 || name.size() - dot > 7)
        return false;
    // A letter first: "0.0" ending a line of numbers is no extension.
    if (!std::isalpha(static_cast<unsigned char>(name[dot + 1])))
        return false;
    return std::all_of(name.begin() + long(dot) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

bool IsEntryLine(const std::string& line)
{
    if (line.empty() || line[0] == '#')
        return true;
    if (std::any_of(line.begin(), line.end(), [](char c) {
            // Where char is signed, bytes from 0x80 up would be negative without the cast and be
            // refused as control characters, and accented paths with them.
            const auto b = static_cast<unsigned char>(c);
            return (b < 0x20 && b != '\t') || b == 0x7F;
        }))
        return false;
    const bool web = line.compare(0, 5, "http:") == 0 || line.compare(0, 6, "https:") == 0;
    return web || CChoreoRef::IsReference(line) || hasDocumentExtension(line);
}

ListRead ReadList(const std::string& path)
{
    ListRead result;
    std::vector<std::string> lines;
    // Here read stays false, so IsList is false although strays is 0.
    if (!listfile::IsReadablePath(path) || !listfile::ReadLines(path, lines))
        return result;
    result.read = true;
    const MyFunctions fn;
    std::vector<CMemArray> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (listfile::IsExtLine(line))
            continue;
        const std::string entry = fn.UnescapeSql(line);
        if (!IsEntryLine(line)) {
            // The count is tested before it grows, so just the first stray sets the number.
            // Skipped #EXT lines count towards it.
            if (result.strays++ == 0)
                result.firstStray = int(i + 1);
            continue;
        }
        CMemArray row;
        row.SetCol(0, TitleOf(entry));
        row.SetCol(1, entry);
        rows.push_back(row);
    }
    if (result.strays == 0)
        result.rows = std::move(rows);
    return result;
}

std::vector<CMemArray> Read(const std::string& path) { return ReadList(path).rows; }

} // namespace choreolist
