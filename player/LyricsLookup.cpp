// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/LyricsLookup.h"

#include "store/AppGlobals.h"
#include "store/FolderOrder.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"
#include "store/PlayerGlobals.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// Taking each byte as unsigned char matters: toupper is undefined for the negative values a plain
// char can hold.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

// The split is at the first " - " only. A title "A - B - C" gives "A" and "B - C"; format 0 with
// part 0 returns "A", format 1 with part 0 returns "B - C". Without a separator the whole title is
// searched for.
std::string CLyricsLookup::SearchName(const std::string& musicPath, int format, int part) const
{
    const std::string name = m_fn.FileTitleFromPath(musicPath);
    const size_t p = name.find(" - ");
    if (p == std::string::npos || format == 2)
        return name;
    const std::string before = name.substr(0, p), after = name.substr(p + 3);
    if (format == 0)
        return part == 0 ? before : after;
    return part == 1 ? before : after;
}

// Adds to what is already gathered, so the caller resets the count first. The match ignores case
// and may sit anywhere in the name; an empty search text matches every non-audio file.
void CLyricsLookup::ScanFolder(const std::string& searchName, const std::string& folder)
{
    namespace fs = std::filesystem;
    if (folder.empty())
        return;
    std::error_code ec;
    const std::string wanted = Upper(searchName);
    for (const folderorder::FolderEntry& found : folderorder::SortedEntries(folder, ec)) {
        if (found.folder)
            continue;
        const std::string& path = found.path;
        // The song's own file holds its title too and would otherwise match itself.
        if (m_fn.IsAudioFile(path))
            continue;
        if (Upper(m_fn.FileNameFromPath(path)).find(wanted) == std::string::npos)
            continue;
        // Matches beyond the array's capacity are dropped.
        if (m_candidateCount < kLyricsCandidateCount)
            g_lyricsCandidates[size_t(m_candidateCount++)] = path;
    }
}

std::optional<std::string> CLyricsLookup::Find(const LyricsQuery& query)
{
    // Cleared before the marriage is checked, so an early return leaves no candidates of the
    // previous song behind.
    m_candidateCount = 0;
    g_lyricsCandidates.fill("");

    const std::string& musicPath = query.musicPath;
    const std::string& listFolder = query.listFolder;
    const std::string name = SearchName(musicPath, query.format, query.part);
    const bool levelFolder = !g_lyricsDir.empty() && g_lyricsSeparatePath;

    const std::string married = m_db.GetMarriage(musicPath);
    if (married.size() >= 4)
        return married;

    auto folders = [&] {
        if (levelFolder)
            ScanFolder(name, g_lyricsDir);
        // The list's folder is a fallback, scanned only while nothing has been found.
        if (m_candidateCount == 0)
            ScanFolder(name, listFolder);
    };
    // Fills from index 0 instead of appending, so it runs only when no folder match is held. The
    // "[db]" prefix tells a record from a file path.
    auto database = [&] {
        CppSQLite3Table rows = CUtilityDb().FindRecordsWithCueSheet(name, 5, 1);
        const int n = rows.RowCount();
        for (int i = 0; i < n && i < kLyricsCandidateCount; ++i) {
            rows.SetRow(i);
            g_lyricsCandidates[size_t(i)] = "[db]" + m_fn.UnescapeSql(rows.FieldTextOr(4, ""));
        }
        if (n > 0)
            m_candidateCount = n;
        return n;
    };
    switch (query.searchOrder) {
    case 0:
        if (database() == 0)
            folders();
        break;
    case 1:
        folders();
        if (m_candidateCount == 0)
            database();
        break;
    case 2: database(); break;
    case 3: folders(); break;
    default: break;
    }

    // With takeFirst and no candidate at all, the emptied first slot makes the answer "", not
    // nullopt.
    if (m_candidateCount == 1 || query.takeFirst) {
        const std::string first = g_lyricsCandidates[0];
        return CUtilityDb::IsDbReference(first) ? m_fn.LabelPart(first) : first;
    }
    // A song the jukebox or an autostart plays next must not wait for an answer:
    // the candidates stay for the Find Lyrics window.
    if (m_unattended > 0)
        return std::string();
    // Reached with no candidates as well as with several; CandidateCount tells the two apart.
    return std::nullopt;
}
