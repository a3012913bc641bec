// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's song lists: rows built from music file paths, the cells the
// virtual lists ask for, played marks and flags, removal, tracking and the
// column-width bookkeeping.
#include "player/DlgMp3.h"
#include "player/Mp3Sources.h"
#include "player/Mp3Search.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"

#include "managers/MusicStream.h"
#include "managers/PlaylistRows.h"
#include "managers/TrackName.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/FailureReport.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>

namespace {

// Index 0 to 2 stands for list 1 to 3. OnGetListCell compares wParam with these when it is not a
// list's window handle.
constexpr UINT kListIds[3] = {IDC_MUSIC_LIST1, IDC_MUSIC_LIST2, IDC_MUSIC_LIST3};

// Any number other than 1 or 2 gives the third list's memory, so the range has to be checked
// before the call, as TakeLoadedRows does.
std::vector<MemoryList2>& Remembered(int list)
{
    return list == 1 ? g_listMemory1 : (list == 2 ? g_listMemory2 : g_listMemory3);
}

// Each part is cut to one byte, so a setting outside 0 to 255 wraps instead of spilling into the
// next colour: 300 becomes 44.
COLORREF LowBytes(const int (&rgb)[3]) { return RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF); }

} // namespace

// ---- rows

std::vector<CMemArray> CDlgMp3::MakeSongRows(const std::vector<std::string>& paths, int list)
{
    // Must live as long as songs, which may refer to it.
    std::vector<std::string> kept;
    const std::vector<std::string>& songs = SongsOf(paths, kept);
    const std::vector<SongFacts> facts = SongFactsOf(songs, list);
    std::vector<CMemArray> rows;
    // For any other list number the result stays empty, but AppendSongRows still measures and
    // stores missing lengths.
    if (list >= 1 && list <= 3)
        rows.reserve(songs.size());
    AppendSongRows(songs, facts, 0, songs.size(), list, rows);
    return rows;
}

// The result refers either to paths itself or to kept, so the caller must keep both alive while
// using it. The order of the songs is unchanged.
const std::vector<std::string>& CDlgMp3::SongsOf(const std::vector<std::string>& paths,
                                                 std::vector<std::string>& kept) const
{
    // A folder's scan gives songs only: no copy of them is made then.
    const auto notSong = [this](const std::string& p) { return !m_fn.IsAudioFile(p); };
    const auto firstOther = std::find_if(paths.begin(), paths.end(), notSong);
    if (firstOther == paths.end())
        return paths;
    // Everything before the first non-song is known to be good and is copied untested. With song,
    // text, song the first copy takes one entry, and the filter then starts at the text and adds
    // the last song.
    kept.assign(paths.begin(), firstOther);
    std::copy_if(firstOther, paths.end(), std::back_inserter(kept), [&](const std::string& p) { return !notSong(p); });
    return kept;
}

std::vector<SongFacts> CDlgMp3::SongFactsOf(const std::vector<std::string>& songs, int list)
{
    // An out-of-range list is pulled to the nearest one, so the settings arrays are never read
    // past their ends: 0 gives index 0 and 9 gives index 2.
    const int n = std::clamp(list, 1, 3) - 1;
    SongFactsRequest request;
    request.lastPlayed = m_set.trackDateTime != 0;
    request.danceName = m_danceName;
    for (int i = 0; i < 3; ++i) {
        // With songMark123 on, the marks of all three lists are asked for. Otherwise only the
        // list's own are, and only if its marker setting is on: list 2 then gives false, true,
        // false.
        request.marks[size_t(i)] = m_set.songMark123 ? true : (i == n && m_set.songMarker[n]);
        request.sources[size_t(i)] = m_search->ListSource(i + 1); // a filter caption is no source
    }
    request.marksBySource = m_set.marksPerList != 0;
    // The last argument is 0 while a batch is open and 1 otherwise, the same choice AppendSongRows
    // makes when it stores a length.
    return m_db.GetSongFacts(songs, request, m_db.IsBatchOpen() ? 0 : 1);
}

// Handles the half-open range from..to, so a long source can be built in parts that add to the
// same rows. facts must run parallel to songs, and to must not exceed the size of either.
void CDlgMp3::AppendSongRows(const std::vector<std::string>& songs, const std::vector<SongFacts>& facts, size_t from,
                             size_t to, int list, std::vector<CMemArray>& rows)
{
    // The list is tested before it is used as an index, because this method also runs for numbers
    // outside 1 to 3.
    const int naming = list >= 1 && list <= 3 ? m_set.namingMode[size_t(list - 1)] : 0;
    for (size_t i = from; i < to; ++i) {
        const std::string& path = songs[i];
        const SongFacts& f = facts[i];
        std::string length;
        if (m_set.lengthActive) {
            int seconds = f.length;
            // Zero means that the length is not known yet. A measured length is stored only for a
            // song the database knows and only when it is above zero, so a song that measures 0 is
            // tried again the next time its row is built.
            if (seconds == 0) {
                seconds = MeasureSongLength(path);
                if (f.known && seconds > 0)
                    m_db.SetLength(path, seconds, m_db.IsBatchOpen() ? 0 : 1);
            }
            length = playlistrows::LengthText(seconds);
        }
        // Stands after the length step on purpose: for a number that is no list, storing the
        // lengths is the only effect of the loop.
        if (list < 1 || list > 3)
            continue;
        std::string first, second;
        // Modes 0 and 1 split the path into a label and a title. From 2 on the first column stays
        // empty and the second shows the file title.
        if (naming < 2) {
            playlistrows::LabelAndTitle(path, naming, first, second);
        } else {
            second = m_fn.FileTitleFromPath(path);
        }
        if (m_set.noNumberLabel)
            first = m_fn.FirstWord(first);
        const std::string rate = m_set.rateActive && f.known ? m_fn.IntToString(f.rate) : std::string();
        std::string comment;
        // The date of the last play takes the comment's column and wins when both settings are on.
        // SongFactsOf asks for that date under the same setting.
        if (m_set.trackDateTime)
            comment = f.lastPlayed;
        else if (m_set.commentActive)
            comment = f.comment;
        const bool marked = f.marked[0] || f.marked[1] || f.marked[2];
        // A flag wins over a mark. Flag 2 on a marked song gives colour "2" and mark text "0"; a
        // mark without a flag gives "1" and "1"; neither gives "0" and "0".
        const std::string colour = f.flag != 0 ? m_fn.IntToString(f.flag) : (marked ? "1" : "0");
        const std::string markedText = f.flag == 0 && marked ? "1" : "0";
        CMemArray row;
        // The other methods read these cells by number: 3 is the path, 5 the comment or date, 6
        // the colour and 7 the mark text. A change of this order has to be carried through all of
        // them.
        row.SetAll(first, second, rate, path, length, comment, colour, markedText, "", "");
        rows.push_back(std::move(row));
    }
}

// Changes only the stored rows; RefreshListCount has to follow before the control knows of the new
// one. A path that is no audio file adds nothing.
void CDlgMp3::AddSongRow(const std::string& path, int list, int position)
{
    std::vector<CMemArray> rows = MakeSongRows({path}, list);
    if (list < 1 || list > 3 || rows.empty())
        return;
    auto& target = m_rows[list - 1];
    // Any position that is not an existing row means the end. With three rows, 1 inserts before
    // the second row, while -1 and 3 both append.
    if (position < 0 || position >= int(target.size()))
        target.push_back(std::move(rows.front()));
    else
        target.insert(target.begin() + position, std::move(rows.front()));
}

// Gives 0 for a song that is not measured, which AppendSongRows treats as unknown and does not
// store.
int CDlgMp3::MeasureSongLength(const std::string& path)
{
    AwaitAudio();
    // Only what the page can play is measured (no OGG).
    return m_fn.GetExtension(path) == "OGG" ? 0 : musicrows::SongSeconds(path);
}

// The controls hold no rows, only a count, so this has to run after each change in the size of
// m_rows. The repaint happens even when the count is the same, which lets UnmarkRows and
// ToggleSongFlag use it to show new colours.
void CDlgMp3::RefreshListCount(int list)
{
    if (list < 1 || list > 3)
        return;
    const int i = list - 1;
    m_rowCount[i] = int(m_rows[i].size());
    if (m_list[i].m_hWnd) {
        m_list[i].SetItemCount(m_rowCount[i]);
        m_list[i].Invalidate();
    }
    // Relies on the three count ids being consecutive: list 3 gives 1061 + 2 = 1063.
    if (m_hWnd)
        SetDlgItemInt(IDC_MUSIC_LIST1_COUNT + UINT(i), UINT(m_rowCount[i]));
}

// ---- cells

LRESULT CDlgMp3::OnGetListCell(WPARAM wParam, LPARAM lParam)
{
    auto* cell = reinterpret_cast<ListCellData*>(lParam);
    for (int i = 0; i < 3; ++i) {
        // The sender may name itself by window handle or by control id; either one is enough.
        if (HWND(wParam) != m_list[i].m_hWnd && UINT(wParam) != kListIds[i])
            continue;
        const int row = cell->GetItem();
        // The control can ask for a row that has just been removed. The cell is then left as it
        // came.
        if (row < 0 || row >= int(m_rows[i].size()))
            return 0;
        const CMemArray& r = m_rows[i][size_t(row)];
        // Columns from 6 on are bookkeeping and must not appear as text, so a higher sub-item
        // shows column 5 instead.
        cell->text = r.Col(std::min(cell->GetSubItem(), 5));
        const std::string& colour = r.Col(6);
        cell->textColor = LowBytes(m_set.listTextColor);
        // Column 6 decides the background: "1" is marked, "2" is flagged, and anything else gets
        // the plain list colour.
        cell->backColor = colour == "1"   ? LowBytes(m_set.markColor)
                          : colour == "2" ? LowBytes(m_set.flagColor)
                                          : LowBytes(m_set.listColor);
        cell->hotTextColor = RGB(170, 10, 150);
        cell->selTextColor = RGB(240, 200, 128);
        cell->selBackColor = RGB(30, 0, 96);
        cell->selBackColorNoFocus = RGB(20, 20, 120);
        return 0;
    }
    return 0;
}

// ---- selection and opening

namespace {

// Here n counts from 0, unlike the list numbers of the page's methods; OnListNotify subtracts 1
// for it.
void ClickList(CDlgMp3& page, std::vector<CMemArray> (&rows)[3], int (&selected)[3], CQuickList (&lists)[3], int n)
{
    page.UpdateData(TRUE);
    const int mark = lists[n].m_hWnd ? lists[n].GetSelectionMark() : -1;
    // Only the clicked list keeps a selected row. The others go to -1, so at most one list has a
    // selection at a time.
    for (int i = 0; i < 3; ++i)
        selected[i] = i == n ? mark : -1;
    // A click beside the rows leaves the path of the earlier selection in place.
    if (mark >= 0 && mark < int(rows[n].size()))
        g_selectedSongPath = rows[n][size_t(mark)].GetCol(3);
}

} // namespace


void CDlgMp3::OpenSelectedRow(int list)
{
    if (list < 1 || list > 3)
        return;
    UpdateData(TRUE);
    const int row = m_list[list - 1].m_hWnd ? m_list[list - 1].GetSelectionMark() : -1;
    if (row >= 0 && row < int(m_rows[list - 1].size())) {
        // Recorded before OpenSong runs, together with the queue state cleared below, so both are
        // settled when the song opens.
        m_lastOpenedRow[list - 1] = row;
        // A queued song opened before and never played must not keep this one unmarked.
        m_songQueue->ClearOpenedFromQueue();
        OpenSong(list, row, m_rows[list - 1][size_t(row)].GetCol(3), m_set.listType[list - 1],
                 m_transport->IsAutostartOn() ? 1 : 0, m_set.namingMode[list - 1]);
    }
    RefreshListCount(list);
    RestoreFocus(1);
    Invalidate();
}

// ---- removal

void CDlgMp3::RemoveSelectedRow(int list)
{
    if (list < 1 || list > 3)
        return;
    CQuickList& ctl = m_list[list - 1];
    auto& rows = m_rows[list - 1];
    const int row = ctl.m_hWnd ? ctl.GetSelectionMark() : -1;
    if (row < 0 || row >= int(rows.size()))
        return;
    rows.erase(rows.begin() + row);
    // Keeps m_currentRow on the same song when a row above it goes: with row 5 current, removing
    // row 2 makes it 4. Removing a row below changes nothing.
    if (m_currentList == list && m_currentRow > row)
        --m_currentRow;
    RefreshListCount(list);
    // The next song has moved up into the gap and gets the selection mark, so repeated calls
    // remove one song after another down the list.
    ctl.SetSelectionMark(row);
}


// Finds the row by its path and not by a number, which may have shifted since the song was opened.
// If the path occurs twice, only the first row goes.
void CDlgMp3::RemovePlayedRow(int list, const std::string& path)
{
    if (list < 1 || list > 3 || path.empty())
        return;
    auto& rows = m_rows[list - 1];
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const CMemArray& r) { return r.Col(3) == path; });
    if (it == rows.end())
        return;
    const int row = int(it - rows.begin());
    rows.erase(it);
    // The same correction as in RemoveSelectedRow, since the erased row may stand above the
    // current one.
    if (m_currentList == list && m_currentRow > row)
        --m_currentRow;
    RefreshListCount(list);
}

// ---- marks and flags

// Marks are kept under the list's playlist or folder, also while a filter caption is shown.
void CDlgMp3::MarkRow(int list, int row, const std::string& path)
{
    // A song opened from the queue leaves no mark. The state is cleared at the end in every case,
    // so it exempts one song only.
    if (list >= 1 && list <= 3 && !m_songQueue->IsOpenedFromQueue()) {
        auto& rows = m_rows[list - 1];
        if (row >= 0 && row < int(rows.size())) {
            CMemArray& r = rows[size_t(row)];
            // Only a plain "0" turns into the mark colour. A flagged row keeps its "2", and a list
            // whose marker is off keeps its colour too.
            if (m_set.songMarker[list - 1] && r.Col(6) == "0")
                r.SetCol(6, "1");
            r.SetCol(7, "1");
        }
        // The song plays without its mark when the mark cannot be stored.
        failure::WriteOrTell("The song's played mark could not be stored.",
                             [&] { m_db.AddMark(list, path, m_currentRow, m_search->ListSource(list), 1); });
        if (m_list[list - 1].m_hWnd)
            m_list[list - 1].Invalidate();
    }
    m_songQueue->ClearOpenedFromQueue();
}

// With singleDeleteList on, only the given row loses its mark, and a negative row means there is
// nothing to do. With it off, row and path are ignored and the whole list is reset.
void CDlgMp3::UnmarkRows(int list, int row, const std::string& path)
{
    if (list < 1 || list > 3)
        return;
    auto& rows = m_rows[list - 1];
    if (m_set.singleDeleteList) {
        if (row < 0)
            return;
        std::string source;
        if (m_set.songMarker[list - 1]) {
            if (row < int(rows.size()))
                rows[size_t(row)].SetCol(6, "0");
            RefreshListCount(list);
            source = m_search->ListSource(list);
        }
        m_db.DeleteMarks(list, path, m_set.marksPerList, source, 1);
        return;
    }
    m_db.DeleteMarks(list, "", m_set.marksPerList, m_search->ListSource(list), 1);
    for (CMemArray& r : rows)
        r.SetCol(6, "0");
    RefreshListCount(list);
}

namespace {

// Gives an empty path when no valid row is selected, for example after a click in another list has
// set this one's row to -1.
std::string SelectedPath(const std::vector<CMemArray>& rows, int row)
{
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)].GetCol(3) : std::string();
}

} // namespace


// The hotkey's number is not used: the flag always has the value "2".
void CDlgMp3::ToggleSongFlag(int)
{
    BeginWaitCursor();
    UpdateData(TRUE);
    // Works on the current song, not on the selected row. A current song without a valid row
    // leaves the pointer null, and its flag is then stored without any row changing.
    const int list = m_currentList;
    CMemArray* row = nullptr;
    if (list >= 1 && list <= 3 && m_currentRow >= 0 && m_currentRow < int(m_rows[list - 1].size()))
        row = &m_rows[list - 1][size_t(m_currentRow)];
    if (row && row->Col(6) == "2") {
        // Off: the stored flag goes too, or the next reload would show the song flagged again.
        row->SetCol(6, "1");
        m_db.DeleteFlag(g_currentSongPath, 1);
    } else if (!g_currentSongPath.empty()) {
        m_db.SetFlagValue(g_currentSongPath, "2", 1);
        if (row)
            row->SetCol(6, "2");
    }
    if (list >= 1 && list <= 3)
        RefreshListCount(list);
    EndWaitCursor();
}

// ---- tracking

void CDlgMp3::OnTrackingToggle()
{
    // Switching off also empties the stored name and level, while m_danceName keeps its value for
    // the next picker.
    if (m_trackingCheck) {
        m_trackingCheck = 0;
        m_set.tracking = 0;
        m_db.SetSetting(keys::kMusicTracking, "false", 1);
        m_db.SetSetting(keys::kMusicTrackName, "", 1);
        m_db.SetSetting(keys::kMusicTrackLevel, "", 1);
    } else {
        m_trackingCheck = 1;
        m_set.tracking = 1;
        m_db.SetSetting(keys::kMusicTracking, "true", 1);
        CTrackName picker(m_danceName, m_set.trackLevel, this);
        // If the dialog returns 0, tracking stays on with the earlier name and level, and no list
        // is filtered.
        if (picker.DoModal() != 0) {
            m_danceName = picker.GetDanceName();
            m_set.trackName = m_danceName;
            m_set.trackLevel = picker.GetLevel();
            m_db.SetSetting(keys::kMusicTrackName, m_danceName, 1);
            // With noTrackLevel on, the chosen level stays in m_set but is neither stored nor sent
            // as a command.
            if (!m_set.noTrackLevel) {
                m_db.SetSetting(keys::kMusicTrackLevel, m_fn.IntToString(m_set.trackLevel), 1);
                SendLevelCommand(m_set.trackLevel);
            }
            for (int n = 1; n <= 3; ++n)
                if (m_set.trackFilter[n - 1])
                    m_search->FilterList(2, m_danceName, 1, "Trackfilter:" + m_danceName, n);
        }
    }
    m_transport->UpdateStatusTexts();
    RestoreFocus(1);
}

void CDlgMp3::SendLevelCommand(int level)
{
    // Needs ten consecutive command ids: level 3 sends CMD_LEVEL_1 + 2. Any other level, 0
    // included, sends nothing.
    if (level >= 1 && level <= 10)
        SendCommand(CMD_LEVEL_1 + UINT(level) - 1);
}

void CDlgMp3::InitTrackFilterLabels()
{
    if (m_trackingCheck && m_set.trackPrompt) {
        // OnTrackingToggle flips the state, so the check is cleared first to make it take the
        // switching-on branch, which shows the picker.
        m_trackingCheck = 0;
        OnTrackingToggle();
    } else if (m_trackingCheck) {
        for (int n = 1; n <= 3; ++n)
            if (m_set.trackFilter[n - 1])
                m_search->FilterList(2, m_danceName, 1, "Trackfilter:  " + m_danceName, n);
    }
    m_timers.Arm(kTimerTrackLabels, 500);
}

// ---- square identification

void CDlgMp3::OnSquareIdButton() { SendCommand(CMD_TOGGLE_SQUAREID); }

// ---- column widths

void CDlgMp3::OnHeaderItemChanged(NMHDR*, LRESULT* result)
{
    UpdateData(TRUE);
    // The first index is the list and the second its column. A list without a window is skipped,
    // so its remembered widths survive.
    int* widths[3][3] = {{&g_colWidth1_0, &g_colWidth1_1, &g_colWidth1_2},
                         {&g_colWidth2_0, &g_colWidth2_1, &g_colWidth2_2},
                         {&g_colWidth3_0, &g_colWidth3_1, &g_colWidth3_2}};
    for (int i = 0; i < 3; ++i)
        if (m_list[i].m_hWnd)
            for (int c = 0; c < 3; ++c)
                *widths[i][c] = m_list[i].GetColumnWidth(c);
    *result = 0;
}

// ---- the rows a whole source gives

void CDlgMp3::TakeLoadedRows(int list, std::vector<CMemArray> rows, const std::vector<std::string>& remembered)
{
    // The rows are replaced as a whole and moved, not copied. The remembered paths form a separate
    // record and need not match the rows one for one.
    if (list < 1 || list > 3)
        return;
    m_rows[list - 1] = std::move(rows);
    std::vector<MemoryList2>& memory = Remembered(list);
    memory.clear();
    memory.reserve(remembered.size());
    for (const std::string& p : remembered) {
        MemoryList2 entry;
        entry.SetAll(p, m_fn.FileTitleFromPath(p), "", "", 0, 0, 0, 0);
        memory.push_back(std::move(entry));
    }
    // Comes last, because it takes the count from the rows just stored.
    RefreshListCount(list);
}

// ---- the commands of the three lists' controls

namespace {

// kListControls fills these by position, so the members and its entries must keep the same order.
struct ListIds {
    UINT list, source, openPlaylist, browseFolder, savePlaylist, reload, unmark, search;
};
// A table is needed because the ids follow no fixed step between lists: the reload buttons are
// 1258, 1202 and 1203.
constexpr ListIds kListControls[3] = {
    {IDC_MUSIC_LIST1, IDC_MUSIC_LIST1_SOURCE, IDC_MUSIC_LIST1_OPEN_PLAYLIST, IDC_MUSIC_LIST1_BROWSE_FOLDER,
     IDC_MUSIC_LIST1_SAVE_PLAYLIST, IDC_MUSIC_LIST1_RELOAD, IDC_MUSIC_LIST1_UNMARK, IDC_MUSIC_LIST1_SEARCH},
    {IDC_MUSIC_LIST2, IDC_MUSIC_LIST2_SOURCE, IDC_MUSIC_LIST2_OPEN_PLAYLIST, IDC_MUSIC_LIST2_BROWSE_FOLDER,
     IDC_MUSIC_LIST2_SAVE_PLAYLIST, IDC_MUSIC_LIST2_RELOAD, IDC_MUSIC_LIST2_UNMARK, IDC_MUSIC_LIST2_SEARCH},
    {IDC_MUSIC_LIST3, IDC_MUSIC_LIST3_SOURCE, IDC_MUSIC_LIST3_OPEN_PLAYLIST, IDC_MUSIC_LIST3_BROWSE_FOLDER,
     IDC_MUSIC_LIST3_SAVE_PLAYLIST, IDC_MUSIC_LIST3_RELOAD, IDC_MUSIC_LIST3_UNMARK, IDC_MUSIC_LIST3_SEARCH},
};

} // namespace

// Returns true only when the control belongs to one of the lists, so the caller can go on looking
// for another handler otherwise.
bool CDlgMp3::OnListCommand(UINT id, UINT code)
{
    for (int n = 1; n <= 3; ++n) {
        const ListIds& ids = kListControls[n - 1];
        if (code == CBN_SELCHANGE && id == ids.source) {
            m_sources->OnSelChangeCombo(n);
            return true;
        }
        if (code != BN_CLICKED)
            continue;
        if (id == ids.openPlaylist)
            m_sources->OnOpenPlaylist(n);
        else if (id == ids.browseFolder)
            m_sources->OnBrowseFolder(n);
        else if (id == ids.savePlaylist)
            m_sources->OnSavePlaylist(n);
        else if (id == ids.reload)
            m_sources->ReloadList(n);
        else if (id == ids.unmark)
            UnmarkRows(n, m_selectedRow[n - 1], SelectedPath(m_rows[n - 1], m_selectedRow[n - 1]));
        else if (id == ids.search)
            m_search->OnSearchList(n);
        else
            continue;
        // Reached only after a button matched; the last branch above moves on to the next list.
        return true;
    }
    return false;
}

bool CDlgMp3::OnListNotify(UINT id, UINT code, NMHDR* hdr, LRESULT* result)
{
    // Stays 0 when the id is none of the three lists, and the notification is then left to others.
    int n = 0;
    for (int i = 1; i <= 3; ++i)
        if (id == kListControls[i - 1].list)
            n = i;
    if (!n)
        return false;
    switch (code) {
    case NM_DBLCLK: OpenListRow(n, m_list[n - 1].GetSelectionMark()); break;
    case NM_CLICK: ClickList(*this, m_rows, m_selectedRow, m_list, n - 1); break;
    case NM_RCLICK: m_songQueue->QueueSelectedRow(n); break;
    case LVN_BEGINDRAG: BeginRowDrag(n, hdr); break;
    // Other codes count as unhandled and leave *result untouched.
    default: return false;
    }
    *result = 0;
    return true;
}
