// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/PlaylistRows.h"

#include "managers/ListFile.h"
#include "managers/ManagerPage.h"
#include "managers/PlaylistPreview.h"
#include "store/FolderOrder.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace playlistrows {

// Turns song paths into playlist rows and edits the row vectors in place. Paths come from
// ReadPlaylist or ScanFolder; MakeRow fills the texts of a row and uses the database only for the
// columns its options ask for. The move functions pass the selection through sortedValid first, so
// their loops can rely on ascending, distinct indexes within the rows.
void LabelAndTitle(const std::string& path, int namingMode, std::string& label, std::string& title)
{
    const MyFunctions fn;
    const std::string fileTitle = fn.FileTitleFromPath(path);
    label = fn.LabelPart(fileTitle);
    title = fn.TitlePart(fileTitle);
    if (namingMode == 1 && label.empty()) {
        label = title;
        title.clear();
    }
}

std::string LengthText(int seconds)
{
    std::string text = MyFunctions().SecondsToText(seconds);
    // 205 seconds arrives as the four characters "3:25". Without the added zero, "10:00" would
    // sort before it as text.
    if (text.size() == 4)
        text = "0" + text;
    return text;
}

int LengthOf(const std::string& path, CMusicDb& db, int own)
{
    int seconds = db.GetLength(path, own);
    // 0 counts as not stored. It is also what ProbeLength gives for a song it cannot measure, so
    // such a song is probed again on the next call.
    if (seconds == 0) {
        seconds = ProbeLength(path);
        db.SetLength(path, seconds, own);
    }
    return seconds;
}

CMemArray MakeRow(const std::string& path, const RowOptions& options, CMusicDb& db, int own)
{
    std::string label, title;
    LabelAndTitle(path, options.namingMode, label, title);
    CMemArray row;
    row.SetCol(kLabel, label);
    row.SetCol(kTitle, title);
    row.SetCol(kPath, path);
    if (options.trackInfo)
        row.SetCol(kTrack, db.CountTracksForFile(path, own));
    if (options.lengthOn)
        row.SetCol(kLength, LengthText(LengthOf(path, db, own)));
    return row;
}

std::vector<std::string> ReadPlaylist(const std::string& path)
{
    std::vector<std::string> lines, paths;
    if (!listfile::IsReadablePath(path) || !listfile::ReadLines(path, lines))
        return paths;
    for (const std::string& line : lines)
        if (!listfile::IsExtLine(line))
            paths.push_back(line);
    return paths;
}

bool CanEnterFolder(const std::string& folder)
{
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return false;
    // A folder can exist and still refuse to be listed; only opening it for listing shows that.
    fs::directory_iterator it(folder, ec);
    return !ec;
}

bool FirstVisit(const std::string& folder, std::set<std::string>& visited)
{
    std::error_code ec;
    const fs::path real = fs::canonical(fs::u8path(folder), ec);
    // Resolving links gives one key per real folder, however it was reached. When that fails, the
    // text as passed becomes the key.
    return visited.insert(ec ? folder : real.string()).second;
}

namespace {

void scanOnce(const std::string& folder, bool subfolders, std::vector<std::string>& paths, bool audioOnly,
              std::set<std::string>& visited)
{
    // Marking the folder before going into its entries is what ends the recursion when a link
    // leads back to a parent.
    if (!FirstVisit(folder, visited))
        return;
    const MyFunctions fn;
    std::error_code ec;
    for (folderorder::FolderEntry& entry : folderorder::SortedEntries(folder, ec)) {
        if (entry.folder) {
            if (subfolders)
                scanOnce(entry.path, true, paths, audioOnly, visited);
        } else if (!audioOnly || fn.IsAudioFile(entry.path)) {
            paths.push_back(std::move(entry.path));
        }
    }
}

} // namespace

void ScanFolder(const std::string& folder, bool subfolders, std::vector<std::string>& paths, bool audioOnly)
{
    // One set serves the whole recursion, but each call starts a new one, so a later call can scan
    // the same folder again.
    std::set<std::string> visited;
    scanOnce(folder, subfolders, paths, audioOnly, visited);
}

void SortRows(std::vector<CMemArray>& rows, int column, bool descending)
{
    managers::SortRows(rows, managers::ClickedFirstKeys(column), descending);
}

void InsertRows(std::vector<CMemArray>& rows, int at, const std::vector<CMemArray>& added)
{
    if (at < 0 || at > static_cast<int>(rows.size()))
        at = static_cast<int>(rows.size());
    rows.insert(rows.begin() + at, added.begin(), added.end());
}

namespace {

std::vector<int> sortedValid(const std::vector<CMemArray>& rows, std::vector<int> selected)
{
    std::sort(selected.begin(), selected.end());
    // unique removes only neighbouring duplicates, hence the sort before it.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::erase_if(selected, [&](int i) { return i < 0 || i >= static_cast<int>(rows.size()); });
    return selected;
}

} // namespace

std::vector<int> MoveUp(std::vector<CMemArray>& rows, const std::vector<int>& selected)
{
    std::vector<int> sel = sortedValid(rows, selected);
    if (sel.empty() || sel.front() == 0)
        return sel;
    // Ascending order keeps neighbours together. With A B C D and 2, 3 selected, C goes to 1, then
    // D to 2, giving A C D B and the selection 1, 2.
    for (int& i : sel) {
        std::swap(rows[i], rows[i - 1]);
        --i;
    }
    return sel;
}

std::vector<int> MoveDown(std::vector<CMemArray>& rows, const std::vector<int>& selected)
{
    std::vector<int> sel = sortedValid(rows, selected);
    if (sel.empty() || sel.back() == static_cast<int>(rows.size()) - 1)
        return sel;
    // Last row first, so that a selected row never changes places with a selected neighbour below
    // it.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        std::swap(rows[*it], rows[*it + 1]);
        ++*it;
    }
    return sel;
}

void MoveBlock(std::vector<CMemArray>& rows, const std::vector<int>& selected, int dropIndex)
{
    const std::vector<int> sel = sortedValid(rows, selected);
    if (sel.empty())
        return;
    std::vector<CMemArray> block;
    // Erasing from the back keeps the smaller indexes valid, and inserting at the block's front
    // restores the order. With A B C D E, 1 and 3 selected and drop index 1, A C E remains and the
    // result is A B D C E.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        block.insert(block.begin(), rows[*it]);
        rows.erase(rows.begin() + *it);
    }
    InsertRows(rows, dropIndex, block);
}

} // namespace playlistrows
