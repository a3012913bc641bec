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

// What the import stored, and the files it passed over: the first few by name, the rest counted.
std::string importedText(const std::string& folder, const std::string& level, int stored,
                         const std::vector<std::string>& noText)
{
    std::string text = stored > 0 ? std::to_string(stored) + (stored == 1 ? " choreography" : " choreographies") +
                                        " of " + folder + " imported into " + level + "."
                                  : "No choreography of " + folder + " was imported into " + level + ".";
    if (noText.empty())
        return text;
    const bool one = noText.size() == 1;
    text += '\n';
    text += std::to_string(noText.size()) + (one ? " file holds no text and was" : " files hold no text and were") +
            " not imported:";
    constexpr size_t kShown = 10;
    for (size_t i = 0; i < noText.size() && i < kShown; ++i)
        text += "\n" + noText[i];
    if (noText.size() > kShown)
        text += "\n...";
    return text;
}

} // namespace

int CChoreoDb::ImportTextFolder(CImportChooser& chooser)
{
    // Said before anything is asked: nothing chosen could be kept.
    if (!CanStore("The choreographies are unchanged."))
        return 0;
    const std::string folder = chooser.ChooseFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return 0;
    // A cancelled level choice is no choice of Basic.
    const std::string level = chooser.ChooseLevel();
    if (!IsTable(level) || level == "any")
        return 0;

    Create();
    const std::string countSql = "SELECT count(*) FROM " + level + ";";
    BeginBatch();
    const int before = Run(0, [&](CppSQLite3DB& db) { return db.QueryScalar(countSql); });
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
    }
    CommitBatch();
    // An import only adds entries: what the table has gained is what was stored.
    const int stored = Run(1, [&](CppSQLite3DB& db) { return db.QueryScalar(countSql); }) - before;
    AfxMessageBox(importedText(folder, level, stored, noText),
                  MB_OK | (noText.empty() && stored > 0 ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    return stored;
}
