// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CChoreoDb: a folder of plain-text choreographies read into one level table.
#include "store/ChoreoDb.h"

#include "store/DataFile.h"
#include "store/ImportChooser.h"
#include "store/TextReplace.h"
#include "platform/win/MessageBox.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files of a folder (not its sub-folders), in name order so that an import is repeatable.
std::vector<fs::path> filesOf(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Whether a file holds text: random bytes, a file of NULs or a song named
// ".txt" hold NULs or control characters no text has. Tabs, form feeds and a
// DOS end-of-file mark are text; a stray control character in a long text is
// forgiven, not one in every hundred bytes.
bool holdsText(const fs::path& file)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return true; // not opened: passed over below, as a file that cannot be read
    size_t bytes = 0;
    size_t controls = 0;
    bool nul = false;
    char buffer[65536];
    size_t got = 0;
    while (!nul && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes += got;
        for (size_t i = 0; i < got; ++i) {
            const auto b = static_cast<unsigned char>(buffer[i]);
            nul = nul || b == 0;
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) || b == 0x7F)
                ++controls;
        }
    }
    std::fclose(f);
    constexpr size_t kBytesPerControl = 100;
    return !nul && controls * kBytesPerControl <= bytes;
}

// Names the files that were passed over; the first few by name, the rest counted.
void reportNoText(const std::string& folder, const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    std::string text = std::to_string(names.size()) + (names.size() == 1 ? " file" : " files") + " of " + folder +
                       (names.size() == 1 ? " holds" : " hold") + " no text and " +
                       (names.size() == 1 ? "was" : "were") + " not imported:";
    constexpr size_t kShown = 10;
    for (size_t i = 0; i < names.size() && i < kShown; ++i)
        text += "\n" + names[i];
    if (names.size() > kShown)
        text += "\n...";
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

int CChoreoDb::ImportTextFolder(CImportChooser& chooser)
{
    const std::string folder = chooser.ChooseFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return 0;
    // A cancelled level choice is no choice of Basic.
    const std::string level = chooser.ChooseLevel();
    if (!IsTable(level) || level == "any")
        return 0;

    Create();
    BeginBatch();
    int added = 0;
    std::vector<std::string> noText;
    for (const fs::path& file : filesOf(folder)) {
        const std::string fileName = file.filename().string();
        if (m_fn.GetExtension(fileName) != "TXT")
            continue;
        if (!holdsText(file)) {
            noText.push_back(fileName);
            continue;
        }
        CDataFile text;
        if (!text.Open(file.string(), CDataFile::modeRead))
            continue;
        std::string value;
        std::string line;
        while (text.ReadLine(line))
            value += line + "<br>";
        text.Close();

        const std::string name = store::ReplaceAll(win::ToLower(m_fn.FileTitleFromPath(fileName)), "m53_", "b_");
        if (HasEntry(level, name, 0))
            continue; // the stored entry keeps its type and text
        SaveEntry(level, name, std::string(), value, 0, 0);
        ++added;
    }
    CommitBatch();
    reportNoText(folder, noText);
    return added;
}
