// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ListFile.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WholeFile.h"
#include "store/DataFile.h"
#include "store/FailureBox.h"
#include "store/TextReplace.h"

namespace listfile {

// Writes and reads text files of one entry per line and words the message for a failed write.
// WriteLines joins everything first and writes once; an empty list gives an empty file.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return win::WriteWholeFile(path, bytes);
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    CDataFile file;
    if (!file.Open(path, CDataFile::modeRead))
        return false;
    std::string line;
    // Blank lines are kept as empty strings, so callers must expect them.
    while (file.ReadLine(line))
        lines.push_back(store::TrimRight(line));
    file.Close();
    return true;
}

// compare accepts a line shorter than four characters and just finds it unequal.
bool IsExtLine(const std::string& line) { return line.compare(0, 4, "#EXT") == 0; }

// ".m3u" has four characters and is refused; "a.m3u" passes.
bool IsReadablePath(const std::string& path) { return path.size() > 4; }

std::string CannotWriteLine(const std::string& path, int error) { return path + ": " + failure::Cause(error) + "."; }

void ReportCannotWrite(const std::string& lines)
{
    AfxMessageBox("Unable To Open The File!\n\n" + lines, MB_OK | MB_ICONEXCLAMATION);
}

void ReportCannotCreate(const std::string& path, int error) { ReportCannotWrite(CannotWriteLine(path, error)); }

} // namespace listfile
