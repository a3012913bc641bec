// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The sources of the music page's song lists: M3U playlists and folders, the
// source combos with their ten-entry histories, reloading and switching a
// list's source, the playlists per dance level and a playlist into the queue.
#include "player/Mp3Sources.h"

#include "player/Mp3Queue.h"

#include "controls/FolderPicker.h"
#include "controls/ModelessInitDlg.h"
#include "managers/ListFile.h"
#include "managers/PlaylistRows.h"
#include "options/CommandStore.h"
#include "platform/win/FileDialog.h"
#include "store/FailureReport.h"
#include "store/PlayerGlobals.h"
#include "store/SettingKeys.h"

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

// The CFileDialog filter: pairs of label and pattern parted by bars, with two bars at the end.
constexpr const char* kPlaylistFilter = "Playlist files (*.M3u)|*.M3u|All Files (*.*)|*.*||";

// Rows built in one go below this; above it the rows come in steps with the please-wait window.
constexpr size_t kRowsPerStep = 2000;

// A source text names a playlist when its fourth character from the end is "." (".m3u");
// anything else (".m3u8" too) is taken as a folder.
bool IsPlaylistSource(const std::string& text) { return text.size() > 4 && text[text.size() - 4] == '.'; }

// Cuts white space at both ends and keeps it inside; a text of nothing but white space comes back
// empty, which AddComboHistory takes as no source.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    // Both positions belong to the result, hence the + 1: in " ab " first is 1 and last is 2, so
    // two characters are taken.
    return text.substr(first, last - first + 1);
}

} // namespace

// ---- histories

void CMp3Sources::AddComboHistory(int list, const std::string& path)
{
    if (list < 1 || list > 3)
        return;
    // A blank source leaves no entry. A text the box already holds returns from the loop below, so
    // the history keeps its order too: choosing an old source again does not move it to the front.
    const std::string p = Trimmed(path);
    if (p.empty())
        return;
    CComboBox& combo = m_view.SourceCombo(list);
    if (combo.m_hWnd) {
        // Exact and case-sensitive: two folders that differ in case are two folders here.
        for (int i = 0; i < combo.GetCount(); ++i)
            if (combo.GetLBText(i) == p)
                return;
        combo.AddString(p);
    }
    std::string(&history)[10] = m_view.Settings().comboHistory[list - 1];
    // Entries 0..8 move to 1..9 and the tenth drops out. The ranges overlap, so the move runs from
    // the back; from the front it would overwrite entries not yet moved.
    std::move_backward(history, history + 9, history + 10);
    history[0] = p;
}

// Numbers out of range are pulled to the nearest valid one instead of failing: list 0 reads list
// 1, index 12 reads index 9.
const std::string& CMp3Sources::ComboHistory(int list, int index) const
{
    return m_view.Settings().comboHistory[std::clamp(list, 1, 3) - 1][std::clamp(index, 0, 9)];
}

// Empties the histories in memory and in the boxes. They are written to the database when command
// is true; otherwise the stored ones stay as they are.
void CMp3Sources::ClearComboHistories(bool command)
{
    for (int i = 0; i < 3; ++i) {
        for (std::string& entry : m_view.Settings().comboHistory[i])
            entry.clear();
        if (m_view.SourceCombo(i + 1).m_hWnd)
            m_view.SourceCombo(i + 1).ResetContent();
    }
    // Reloading passes through ShowSourceLoaded, which enters the present source of each list
    // again if it is not blank. As this comes before the store, those entries are among what is
    // saved.
    ReloadAllLists();
    if (command)
        commandstore::Store(m_view.Db(), "The song lists' recent folders and playlists could not be stored.",
                            "The song lists' recent folders and playlists stored are unchanged: their boxes are "
                            "empty now, and the next start shows them again.",
                            [this] { SaveComboHistories(); });
}

// Writes all 30 entries in one batch, the empty ones as well, so that a shortened or cleared
// history overwrites the longer one stored before.
void CMp3Sources::SaveComboHistories()
{
    m_view.Db().BeginBatch();
    for (int i = 0; i < 10; ++i)
        for (int c = 0; c < 3; ++c)
            m_view.Db().SetSetting(keys::MusicCombo(c + 1, i), m_view.Settings().comboHistory[c][i], 0);
    m_view.Db().CommitBatch();
}


// ---- loading

void CMp3Sources::ShowSourceLoaded(int list)
{
    // The path is taken from the source text, not from a parameter, so whoever starts a load must
    // set SourceTextOf first, as ShowPlaylist, ShowFolder and LoadStartSources do.
    AddComboHistory(list, m_view.SourceTextOf(list));
    if (m_view.Tooltip().m_hWnd)
        m_view.Tooltip().AddTool(&m_view.SourceCombo(list), m_view.SourceTextOf(list));
}

// Builds the rows for the paths and returns them without touching the list; the caller hands them
// over. A long list goes through the same songs, facts and rows in steps, so that the window can
// show progress. Both callers put a database batch around the call.
std::vector<CMemArray> CMp3Sources::BuildRowsWithProgress(const std::vector<std::string>& paths, int list)
{
    if (paths.size() <= kRowsPerStep || !m_view.Window().m_hWnd)
        return m_view.MakeSongRows(paths, list);
    CModelessInitDlg* wait = new CModelessInitDlg(&m_view.Window());
    if (!wait->Create(CModelessInitDlg::IDD, &m_view.Window())) {
        // Deleting is right here because no window came about. Once created, the object goes with
        // its window, so after DestroyWindow below the pointer must not be used or deleted.
        delete wait;
        wait = nullptr;
    }
    // The first step is the facts of all songs.
    const size_t steps = 1 + (paths.size() + kRowsPerStep - 1) / kRowsPerStep;
    // The step count rounds up: 4500 paths give 1 + (4500 + 1999) / 2000 = 4, one step for the
    // facts and three for the rows.
    if (wait) {
        wait->ShowWindow(SW_SHOW);
        wait->SetText("Loading " + std::to_string(paths.size()) + " songs");
        wait->StartProgress(0, int(steps), 1);
    }
    std::vector<std::string> kept;
    // The result may refer to paths or to kept, so both have to live until the last row is built.
    const std::vector<std::string>& songs = m_view.SongsOf(paths, kept);
    const std::vector<SongFacts> facts = m_view.SongFactsOf(songs, list);
    if (wait)
        wait->Step();
    std::vector<CMemArray> rows;
    // Target 4, the queue, comes through here too and gets no room in advance.
    if (list >= 1 && list <= 3)
        rows.reserve(songs.size());
    for (size_t from = 0; from < songs.size(); from += kRowsPerStep) {
        // The minimum cuts the last step short: with 4500 songs the ranges are 0 to 2000, 2000 to
        // 4000 and 4000 to 4500.
        m_view.AppendSongRows(songs, facts, from, std::min(songs.size(), from + kRowsPerStep), list, rows);
        if (wait)
            wait->Step();
    }
    if (wait)
        wait->DestroyWindow();
    return rows;
}

// Reads a playlist into list 1..3, or queues its songs when target is 4. It changes neither the
// list's source settings nor what is stored; ShowPlaylist and KeepSource do that.
void CMp3Sources::LoadPlaylistFile(const std::string& path, int target)
{
    const bool toList = target >= 1 && target <= 3;
    if (toList) {
        // The list is emptied before the file is read, so the songs of the former source do not
        // stand under the new name meanwhile.
        m_view.TakeLoadedRows(target, {}, {});
        ShowSourceLoaded(target);
    }
    std::vector<std::string> accepted;
    for (std::string line : playlistrows::ReadPlaylist(path)) {
        if (m_view.Settings().currentDrive)
            line = m_view.Fn().ReplaceDrive(line); // only a path with a drive letter moves
        // This test follows the drive replacement, so it checks the path that will be used and not
        // the one written in the file.
        if (m_view.Settings().onlyExistingPaths && !m_view.Fn().FileExists(line))
            continue;
        accepted.push_back(std::move(line));
    }
    m_view.Db().BeginBatch();
    std::vector<CMemArray> rows = BuildRowsWithProgress(accepted, target);
    m_view.Db().CommitBatch();
    if (toList) {
        m_view.TakeLoadedRows(target, std::move(rows), accepted);
        SortAfterLoad(target, true);
    } else if (target == 4) {
        // The songs are queued in the order of the file, without the sorting a list gets.
        for (const std::string& line : accepted)
            m_queue.QueueSong(line, 4, 0, "4", 4);
    }
    m_view.TakeBackFocus();
}

void CMp3Sources::LoadFolder(const std::string& folder, int list)
{
    if (list < 1 || list > 3)
        return;
    // Emptying comes before the test for an empty folder name: a list switched to no folder shows
    // nothing instead of its former songs.
    m_view.TakeLoadedRows(list, {}, {});
    ShowSourceLoaded(list);
    // While the page starts, the default music folder is read with its subfolders.
    const bool subfolders = m_view.Settings().subfolders[list - 1] || m_view.Settings().useDefaultMusicFolder > 0;
    if (folder.empty())
        return;
    std::vector<std::string> files;
    playlistrows::ScanFolder(folder, subfolders, files);
    m_view.Db().BeginBatch();
    std::vector<CMemArray> rows = BuildRowsWithProgress(files, list);
    m_view.Db().CommitBatch();
    m_view.TakeLoadedRows(list, std::move(rows), files);
    SortAfterLoad(list, false);
    m_view.TakeBackFocus();
}

void CMp3Sources::SortAfterLoad(int list, bool playlist)
{
    // A folder is never sorted by rate after its scan; a playlist may be.
    const int column = m_view.Settings().sortColumn[list - 1];
    // Column 2 stops here for a folder, as 2 > 1, and goes on for a playlist. A column below 0 or
    // above the limit leaves the rows in the order they were loaded.
    if (m_view.RowsOf(list).empty() || column < 0 || column > (playlist ? 2 : 1))
        return;
    // Labels cut to their first word sort by title first, so equal labels stay in title order.
    if (m_view.Settings().noNumberLabel)
        m_view.SortList(list, 1, false);
    m_view.SortList(list, column, false);
    m_view.RefreshListCount(list);
}

// Stores the list's kind of source and its path, both read from the page's present state, so it
// must follow ShowPlaylist or ShowFolder. With command true a failure is told as one of the user's
// own choice; LoadLevelPlaylists passes false.
void CMp3Sources::KeepSource(int list, bool command)
{
    const bool playlist = m_view.Settings().listSource[list - 1] == "list";
    const auto write = [&] {
        m_view.Db().SetSetting(keys::MusicListDir(list), playlist ? "list" : "dir", 1);
        // The path goes under the key of its own kind. The stored path of the other kind stays, so
        // a later switch still finds it.
        m_view.Db().SetSetting(playlist ? keys::MusicListPath(list) : keys::MusicDirPath(list),
                               m_view.SourceTextOf(list), 1);
    };
    const char* const doing = "The song list's folder or playlist could not be stored.";
    if (command)
        commandstore::Store(m_view.Db(), doing,
                            "The song lists stored are unchanged: list " + std::to_string(list) +
                                " shows the folder or playlist you chose now, and the next start shows the one "
                                "stored.",
                            write);
    else
        failure::WriteOrTell(doing, write);
}

// ---- choosing, reloading and switching sources

void CMp3Sources::ShowPlaylist(int list, const std::string& path)
{
    // The source text and settings are set before the load, which reads the text for the history.
    // ReloadList passes playlistPath itself as path; assigning a string to itself does no harm.
    // The list number is not checked here, so callers must pass 1..3.
    m_view.SourceTextOf(list) = m_view.Settings().playlistPath[list - 1] = path;
    m_view.Settings().listSource[list - 1] = "list";
    LoadPlaylistFile(path, list);
}

void CMp3Sources::ShowFolder(int list, const std::string& folder)
{
    // The playlist path is left alone, which lets ToggleListSource return to it.
    m_view.SourceTextOf(list) = m_view.Settings().folderPath[list - 1] = folder;
    m_view.Settings().listSource[list - 1] = "dir";
    LoadFolder(folder, list);
}

void CMp3Sources::OnSelChangeCombo(int list)
{
    if (list < 1 || list > 3)
        return;
    m_view.Window().UpdateData(TRUE);
    CComboBox& combo = m_view.SourceCombo(list);
    const int sel = combo.m_hWnd ? combo.GetCurSel() : -1;
    // During a selection change the edit field can still hold the former text, so the chosen entry
    // is read from the box's list. With nothing selected (-1) the typed text counts.
    const std::string chosen = sel >= 0 ? combo.GetLBText(sel) : m_view.SourceTextOf(list);
    m_view.Window().BeginWaitCursor();
    // "D:\Mix.m3u" has a dot fourth from the end and loads as a playlist; "D:\Tango" has an "a"
    // there and is scanned as a folder.
    if (IsPlaylistSource(chosen))
        ShowPlaylist(list, chosen);
    else
        ShowFolder(list, chosen);
    m_view.Window().EndWaitCursor();
    KeepSource(list, true);
    m_view.RestoreFocus(1);
}

void CMp3Sources::OnOpenPlaylist(int list)
{
    if (list < 1 || list > 3)
        return;
    CFileDialog dialog(TRUE, ".M3u", m_view.Settings().playlistPath[list - 1].c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPlaylistFilter, &m_view.Window());
    if (dialog.DoModal() == IDOK) {
        m_view.Window().BeginWaitCursor();
        ShowPlaylist(list, dialog.GetPathName());
        m_view.Window().EndWaitCursor();
        KeepSource(list, true);
    }
    m_view.RestoreFocus(1);
}

void CMp3Sources::OnBrowseFolder(int list)
{
    if (list < 1 || list > 3)
        return;
    CComboBox& combo = m_view.SourceCombo(list);
    // The box is usable while the folder is chosen and is disabled again below if a song is
    // playing, whether or not a folder was picked.
    combo.EnableWindow(TRUE);
    CFolderPicker picker;
    const std::string folder =
        picker.BrowseEx(&m_view.Window(), "Select a folder:", 0, m_view.Settings().folderPath[list - 1], 64);
    // An empty result means that no folder was chosen; list, settings and stored source then stay.
    if (!folder.empty()) {
        m_view.Window().BeginWaitCursor();
        ShowFolder(list, folder);
        m_view.Window().EndWaitCursor();
        KeepSource(list, true);
    }
    if (g_playing)
        combo.EnableWindow(FALSE);
    m_view.RestoreFocus(1);
}

void CMp3Sources::OnSavePlaylist(int list)
{
    if (list < 1 || list > 3)
        return;
    m_view.Window().UpdateData(TRUE);
    CFileDialog dialog(FALSE, ".M3u", m_view.SourceTextOf(list).c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kPlaylistFilter, &m_view.Window());
    if (dialog.DoModal() != IDOK) {
        m_view.RestoreFocus(1);
        return;
    }
    const std::string path = dialog.GetPathName();
    m_view.Window().BeginWaitCursor();
    std::vector<std::string> lines;
    lines.reserve(m_view.RowsOf(list).size());
    // Column 3 supplies the line for the file. The rows are taken as the list holds them now, in
    // their sorted order, and after a search just those that passed.
    for (const CMemArray& row : m_view.RowsOf(list))
        lines.push_back(row.GetCol(3));
    if (!listfile::WriteLines(path, lines)) {
        // The list keeps its songs and source: the file it would show holds none of them.
        const int error = errno;
        // errno was copied before this call, since this and later calls may change it.
        m_view.Window().EndWaitCursor();
        listfile::ReportCannotCreate(path, error);
        m_view.RestoreFocus(1);
        return;
    }
    // The list now takes the new file as its source, even if it showed a folder before, and is
    // filled by reading that file back.
    ShowPlaylist(list, path);
    m_view.Window().EndWaitCursor();
    KeepSource(list, true);
    m_view.RestoreFocus(1);
}

// Reads the source again from the path in the settings, not from the source text, which may hold a
// search caption. This also ends a search: the full list and its real source text return. Nothing
// is stored, as the source is the same.
void CMp3Sources::ReloadList(int list)
{
    if (list < 1 || list > 3)
        return;
    m_view.Window().BeginWaitCursor();
    if (m_view.Settings().listSource[list - 1] == "list")
        ShowPlaylist(list, m_view.Settings().playlistPath[list - 1]);
    else
        ShowFolder(list, m_view.Settings().folderPath[list - 1]);
    m_view.Window().EndWaitCursor();
}

void CMp3Sources::ReloadAllLists()
{
    for (int n = 1; n <= 3; ++n)
        ReloadList(n);
}

// Each kind keeps its own path, so switching there and back returns to the same source. If no
// folder was ever set, the list becomes empty.
void CMp3Sources::ToggleListSource(int list)
{
    if (list < 1 || list > 3)
        return;
    m_view.Window().BeginWaitCursor();
    if (m_view.Settings().listSource[list - 1] == "list")
        ShowFolder(list, m_view.Settings().folderPath[list - 1]);
    else
        ShowPlaylist(list, m_view.Settings().playlistPath[list - 1]);
    m_view.Window().EndWaitCursor();
    KeepSource(list, true);
}

void CMp3Sources::LoadStartSources(bool lengthsLater)
{
    // Unmarking comes before the lists are read, so the rows built below find the marks already
    // gone.
    if (m_view.Settings().deleteMarksAtStart)
        for (int n = 1; n <= 3; ++n)
            m_view.UnmarkRows(n, -1, "");
    for (int n = 1; n <= 3; ++n) {
        const bool playlist = m_view.Settings().listSource[n - 1] == "list";
        const std::string& source =
            playlist ? m_view.Settings().playlistPath[n - 1] : m_view.Settings().folderPath[n - 1];
        // The text is set even when loading is put off or the source is empty, so the box shows
        // the source at once. The settings already hold it, hence the direct load calls below
        // instead of ShowPlaylist and ShowFolder.
        m_view.SourceTextOf(n) = source;
        // With lengths shown the lists are read once the audio library runs (ReloadAllLists).
        if (source.empty() || lengthsLater)
            continue;
        if (playlist)
            LoadPlaylistFile(source, n);
        else
            LoadFolder(source, n);
    }
}

void CMp3Sources::LoadLevelPlaylists(int level)
{
    if (level < 1 || level > 10)
        return;
    // All three paths are read before a list is touched, so a failed read cannot leave some lists
    // switched and others not.
    std::string lists[3];
    try {
        m_view.Db().BeginBatch();
        for (int n = 0; n < 3; ++n)
            lists[n] = m_view.Db().GetSetting(keys::LevelPlaylist(keys::kLevelCodes[size_t(level - 1)], n + 1), 0);
        m_view.Db().CommitBatch();
    } catch (const CppSQLite3Exception& e) {
        // The level switch goes on; the lists stay as they are.
        m_view.Fn().WriteLog(std::string("The playlists of the level could not be read: ") + e.what());
        return;
    }
    // A level without playlists changes nothing. One path is enough to switch all three lists:
    // with just the first set, lists 2 and 3 are emptied and their playlist paths become blank, in
    // the settings and in the database.
    if (std::all_of(std::begin(lists), std::end(lists), [](const std::string& s) { return s.empty(); }))
        return;
    m_view.Window().BeginWaitCursor();
    for (int n = 1; n <= 3; ++n) {
        ShowPlaylist(n, lists[n - 1]);
        KeepSource(n, false);
    }
    m_view.Window().EndWaitCursor();
    m_view.RestoreFocus(1);
}

void CMp3Sources::OnEvent(Mp3Event event)
{
    // Lists that show the last play take the new one.
    const int list = m_view.CurrentList();
    // CurrentList may lie outside 1..3, hence the range test. The reload reads the whole source
    // again, so a search shown in that list ends.
    if (event == Mp3Event::kTrackRowWritten && m_view.Settings().trackDateTime && list >= 1 && list <= 3)
        ReloadList(list);
}

void CMp3Sources::LoadPlaylistIntoQueue()
{
    CFileDialog dialog(TRUE, ".M3u", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPlaylistFilter,
                       &m_view.Window());
    if (dialog.DoModal() == IDOK) {
        m_view.Window().BeginWaitCursor();
        // Target 4 leaves the three lists, their sources and their histories as they are.
        LoadPlaylistFile(dialog.GetPathName(), 4);
        m_view.Window().EndWaitCursor();
    }
    m_view.RestoreFocus(1);
}
