// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ToolsPlaylist.h"
#include "managers/ToolsPlaylistIds.h"

#include "controls/FolderPicker.h"
#include "managers/ListFile.h"
#include "managers/ListSelection.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Input.h"
#include "platform/win/Shell.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"
#include "store/ShellFileOp.h"

#include <cerrno>
#include <span>

// Sort state of the page. The direction flags are only ever set to 0, so every
// sort here is ascending.
unsigned char g_playlistLeftDescending = 0;
// Each list has its own direction flag. SortLeft and SortRight copy theirs into
// g_playlistSortDescending just before they sort.
unsigned char g_playlistRightDescending = 0;
// The column of the latest sort on either list. It is written by SortLeft and SortRight and put
// back to 0 when the page opens.
int g_playlistSortColumn = 0;
unsigned char g_playlistSortDescending = 0;

namespace {
// The icon shows what the next press will do, so a playing side carries the pause icon and a
// silent one the play icon.
constexpr UINT kPlayIcon = 412, kPauseIcon = 411;
// The MFC filter format: a description and its pattern form a pair, single bars separate the
// pieces, and two bars close the string.
constexpr const char* kPlaylistFilter = "Playlist files (*.M3u)|*.M3u|All Files (*.*)|*.*||";
} // namespace

// Sorting and dragging have no entries here. They reach this class through its overrides SortLeft,
// SortRight and DropRows.
BEGIN_MESSAGE_MAP(CToolsPlaylist, CTwoListPage)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_DIR, OnOpenFolder)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_LIST, OnOpenList)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_RELOAD, OnReload)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_SEARCH_BUTTON, OnSearch)
    ON_EN_KILLFOCUS(IDC_PLAYLISTMGR_SEARCH, OnSearchKillFocus)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_PLAY_LEFT, OnPlayLeft)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_PLAY_RIGHT, OnPlayRight)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_ADD, OnAddRows)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_TRACK_INFO, OnTrackInfo)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_DELETE, OnDeleteRow)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_RESET, OnReset)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_DOWN, OnMoveDown)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_OPEN_RIGHT, OnOpenPlaylist)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_SAVE, OnSave)
    ON_BN_CLICKED(IDC_PLAYLISTMGR_TO_DIR, OnCopyToFolder)
    ON_NOTIFY(NM_DBLCLK, IDC_TWOLIST_LEFT, OnLeftDoubleClick)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

CToolsPlaylist::CToolsPlaylist(CWnd* parent) : CTwoListPage(IDD, CMD_PLAYLIST_MGR_CLOSED, parent) {}

// UpdateData(TRUE) copies the controls into these members and UpdateData(FALSE) copies the members
// back. A handler that changes a path, a count or the search text therefore has to end with
// UpdateData(FALSE), or the screen keeps the old value.
void CToolsPlaylist::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_TWOLIST_LEFT, m_left);
    DDX_Control(dx, IDC_TWOLIST_RIGHT, m_right);
    DDX_Control(dx, IDC_PLAYLISTMGR_PLAY_LEFT, m_playLeft);
    DDX_Control(dx, IDC_PLAYLISTMGR_PLAY_RIGHT, m_playRight);
    DDX_Text(dx, IDC_PLAYLISTMGR_LEFT_PATH, m_leftPath);
    DDX_Text(dx, IDC_PLAYLISTMGR_RIGHT_PATH, m_rightPath);
    DDX_Text(dx, IDC_PLAYLISTMGR_SEARCH, m_search);
    DDX_Text(dx, IDC_PLAYLISTMGR_LEFT_COUNT, m_leftCount);
    DDX_Text(dx, IDC_PLAYLISTMGR_RIGHT_COUNT, m_rightCount);
    // DDX_Check works on an int, which is why m_trackInfo is one while the other switches are
    // bool.
    DDX_Check(dx, IDC_PLAYLISTMGR_TRACK_INFO, m_trackInfo);
}

// The order matters: settings first, then the columns that depend on them, then the first load,
// and last the tips and the layout, which use the loaded paths and the finished columns.
BOOL CToolsPlaylist::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    AddList(m_left);
    AddList(m_right);
    for (CButtonST* play : {&m_playLeft, &m_playRight})
        play->SetIcon(kPlayIcon);
    Guarded("Opening the playlist manager", [&] {
        // One batch spans all the setting reads and the first load, which looks up data for its
        // rows and writes settings of its own.
        m_db.BeginBatch();
        m_namingMode = m_db.GetSettingInt(keys::kMusicColNameGlobal, 0);
        // Used by LoadFolder only. Rows from a playlist file keep the order of the file.
        m_sortColumn = m_db.GetSettingInt(keys::kMusicColSortGlobal, 0);
        m_folderPath = m_db.GetSetting(keys::kPlaylistDlgDirPath, 0);
        m_leftPlaylistPath = m_db.GetSetting(keys::kPlaylistDlgListPath, 0);
        m_savedPlaylistPath = m_db.GetSetting(keys::kPlaylistDlgPlaylistPath, 0);
        m_startWithFolder = m_db.GetSettingBool(keys::kPlaylistDlgStartDir, 0);
        m_subfolders = m_db.GetSettingBool(keys::kMusicSubDir, 0);
        m_trackInfo = m_db.GetSettingBool(keys::kMusicPlaylistTrack, 0) ? 1 : 0;
        m_lengthOn = m_db.GetSettingBool(keys::kMusicLengthActive, 0);
        m_useDefaultFolder = m_db.GetSettingInt(keys::kMusicUseDefaultMusicFolder, 0);
        m_defaultFolder = m_db.GetSetting(keys::kMusicPathDefaultMusicFolder, 0);
        m_heading1 = managers::Heading(m_db, keys::kMusicCol1NameGlobal, "Label");
        m_heading2 = managers::Heading(m_db, keys::kMusicCol2NameGlobal, "Title");
        managers::StyleList(m_left);
        managers::StyleList(m_right);
        // The sort state lives in file-wide globals and outlasts the page, so each opening has to
        // reset it.
        g_playlistLeftDescending = g_playlistRightDescending = 0;
        g_playlistSortColumn = 0;
        g_playlistSortDescending = 0;
        InsertColumns();
        ApplyListFont(0);
        // Brings back whichever kind of source was loaded last. Both loaders set this flag and
        // store it for the next opening.
        if (m_startWithFolder)
            LoadFolder(m_folderPath, 0, kLeftList);
        else
            LoadPlaylistFile(m_leftPlaylistPath, 0, kLeftList);
        m_db.CommitBatch();
    });
    // The tips come after the load because the two path tips take their text from m_leftPath and
    // m_rightPath as they are at that moment.
    managers::CreateTips(m_tips, this);
    const std::pair<int, const char*> tips[] = {
        {IDC_PLAYLISTMGR_RELOAD, "Reload the content of the listbox"},
        {IDC_PLAYLISTMGR_RESET, "Reset the content of the listbox"},
        {IDC_PLAYLISTMGR_LIST, "Open a playlist in the listbox"},
        {IDC_PLAYLISTMGR_OPEN_RIGHT, "Open a playlist in the listbox"},
        {IDC_PLAYLISTMGR_DIR, "Open a folder in the listbox"},
        {IDC_PLAYLISTMGR_SEARCH_BUTTON, "Search for a label/title in the listbox"},
        {IDC_PLAYLISTMGR_DELETE, "Delete a row in the listbox"},
        {IDC_PLAYLISTMGR_SAVE, "Save the playlist"},
        {IDC_PLAYLISTMGR_UP, "Move the row up one position"},
        {IDC_PLAYLISTMGR_DOWN, "Move the row down one position"},
        {IDC_PLAYLISTMGR_TO_DIR, "Copy all the music to another folder"},
        {IDC_PLAYLISTMGR_ADD, "Add the row(s) from the left listbox to the right listbox"},
    };
    for (const auto& [id, text] : tips)
        m_tips.AddTool(GetDlgItem(id), text);
    m_tips.AddTool(GetDlgItem(IDC_PLAYLISTMGR_LEFT_PATH), m_leftPath);
    m_tips.AddTool(GetDlgItem(IDC_PLAYLISTMGR_RIGHT_PATH), m_rightPath);
    CRect client;
    GetClientRect(client);
    // Must follow InsertColumns, since LayoutControls also sets column widths.
    LayoutControls(client.Width(), client.Height());
    StartFocusTimer(500);
    UpdateData(FALSE);
    return TRUE;
}

// Creates the same five columns in both lists, so that a column number means the same field
// everywhere. The starting widths always add up to 280: in mode 0 with track and length on, 80 +
// (160 - 48) + 40 + 48; with both off, 80 + 200.
void CToolsPlaylist::InsertColumns()
{
    const bool t = m_trackInfo != 0;
    const int less = m_lengthOn ? 48 : 0;
    for (CQuickList* list : {&m_left, &m_right}) {
        switch (m_namingMode) {
        case 2:
            // The first column is kept at width 0 instead of being left out, so that the title
            // remains column 1 and the later columns keep their numbers.
            list->InsertColumn(0, "", LVCFMT_LEFT, 0);
            list->InsertColumn(1, m_heading2, LVCFMT_LEFT, (t ? 240 : 280) - less);
            break;
        case 1:
            list->InsertColumn(0, m_heading2, LVCFMT_LEFT, (t ? 160 : 200) - less);
            list->InsertColumn(1, m_heading1, LVCFMT_LEFT, 80);
            break;
        // Takes mode 0 and also any value other than 1 and 2.
        default:
            list->InsertColumn(0, m_heading1, LVCFMT_LEFT, 80);
            list->InsertColumn(1, m_heading2, LVCFMT_LEFT, (t ? 160 : 200) - less);
            break;
        }
        // Width 0 hides the path from the user, while the rows still carry it for playing, saving
        // and copying.
        list->InsertColumn(2, "Path", LVCFMT_LEFT, 0);
        list->InsertColumn(3, "Track", LVCFMT_LEFT, t ? 40 : 0);
        list->InsertColumn(4, "Length", LVCFMT_LEFT, m_lengthOn ? 48 : 0);
    }
}

// Built afresh for each row, so a changed switch affects only rows made afterwards. OnTrackInfo
// has to bring existing rows up to date itself.
playlistrows::RowOptions CToolsPlaylist::Options() const
{
    return playlistrows::RowOptions{m_namingMode, m_trackInfo != 0, m_lengthOn};
}

// Calls made inside a BeginBatch and CommitBatch pair pass 0 for own, while the single writes in
// OnSave and OnTrackInfo pass 1. Keep to that when adding a call.
CMemArray CToolsPlaylist::MakeRow(const std::string& path, int own)
{
    return playlistrows::MakeRow(path, Options(), m_db, own);
}

// The lists hold no text of their own: they know a row count and ask SupplyCell for the cells.
// Call this after each change in the size of a row vector. The count field on the page follows
// only at the next UpdateData(FALSE).
void CToolsPlaylist::ShowRows(int list)
{
    const int count = int(RowsOf(list).size());
    (list == kLeftList ? m_leftCount : m_rightCount) = count;
    ListOf(list).SetItemCount(count);
    // Needed when the number of rows stays the same but their contents differ.
    ListOf(list).Invalidate();
}

// A load that stops midway has filled a vector without reaching its closing ShowRows. Setting both
// lists from their vectors again makes counts and rows agree.
void CToolsPlaylist::AfterFailure()
{
    ShowRows(kLeftList);
    ShowRows(kRightList);
    UpdateData(FALSE);
}

void CToolsPlaylist::ClearSelection(int list) { managers::ClearSelection(ListOf(list)); }

// Empties the target, shows it empty, then adds one row per line in file order. Only the left list
// also fills m_source and switches the reload source; the right list just takes the path and the
// rows.
void CToolsPlaylist::LoadPlaylistFile(const std::string& path, int own, int target)
{
    RowsOf(target).clear();
    if (target == kLeftList) {
        m_source.clear();
        // The path may be a reference to m_leftPlaylistPath itself, as it is when called from
        // OnInitDialog. Assigning a string to itself leaves it intact.
        m_leftPath = m_leftPlaylistPath = path;
        m_startWithFolder = false;
    } else {
        m_rightPath = path;
    }
    ShowRows(target);
    for (const std::string& line : playlistrows::ReadPlaylist(path)) {
        // OnSearch rebuilds the left rows from m_source, so each path must be kept here as well as
        // in a row.
        if (target == kLeftList)
            m_source.push_back(line);
        RowsOf(target).push_back(MakeRow(line, own));
    }
    ShowRows(target);
    // For the left list two settings belong together: the path, and "false" to say that the next
    // opening should read a playlist and not a folder.
    if (target == kLeftList) {
        m_db.SetSetting(keys::kPlaylistDlgListPath, path, own);
        m_db.SetSetting(keys::kPlaylistDlgStartDir, "false", own);
    } else {
        m_db.SetSetting(keys::kPlaylistDlgPlaylistPath, path, own);
    }
    ClearSelection(target);
    UpdateData(FALSE);
}

// Works on the left list whatever target is passed, hence the unnamed parameter. If the folder
// cannot be entered, the list stays empty and the path is still shown, but the stored settings
// keep their former values.
void CToolsPlaylist::LoadFolder(const std::string& path, int own, int)
{
    m_leftRows.clear();
    m_source.clear();
    ShowRows(kLeftList);
    m_leftPath = m_folderPath = path;
    m_startWithFolder = true;
    if (playlistrows::CanEnterFolder(path)) {
        ScanFolder(path, kLeftList, own);
        ShowRows(kLeftList);
        // Sorts m_leftRows only. The paths in m_source stay in scan order, and so do the results
        // of a later search.
        if (!m_leftRows.empty())
            SortLeft(m_sortColumn);
        m_db.SetSetting(keys::kPlaylistDlgDirPath, path, own);
        m_db.SetSetting(keys::kPlaylistDlgStartDir, "true", own);
        ClearSelection(kLeftList);
    }
    UpdateData(FALSE);
}

// Collects all the paths first, then appends a row for each. It neither clears the list nor
// refreshes it: the caller does the clearing, if wanted, and must call ShowRows afterwards.
void CToolsPlaylist::ScanFolder(const std::string& path, int target, int own)
{
    std::vector<std::string> files;
    playlistrows::ScanFolder(path, m_subfolders, files);
    for (const std::string& f : files) {
        if (target == kLeftList) {
            m_source.push_back(f);
            m_leftRows.push_back(MakeRow(f, own));
        } else {
            m_rightRows.push_back(MakeRow(f, own));
        }
    }
}

// On the right the row goes in at the mark itself, unlike InsertionPoint, which returns the place
// after it. With the mark on row 2 the new row becomes row 2 and the old one row 3. The caller
// refreshes the list.
void CToolsPlaylist::AddFileRow(int target, const std::string& path)
{
    if (target == kLeftList) {
        m_leftRows.push_back(MakeRow(path, 0));
        return;
    }
    playlistrows::InsertRows(m_rightRows, managers::SelectionMark(m_right, int(m_rightRows.size())),
                             {MakeRow(path, 0)});
}

// The audio test comes first, then the folder test; a path that passes neither adds nothing. A
// single file goes in at the mark, while the files of a folder are appended at the end. Each
// dropped path gets a batch of its own.
void CToolsPlaylist::AddDroppedPath(const std::string& path)
{
    Guarded("Adding the dropped files", [&] {
        m_db.BeginBatch();
        if (m_fn.IsAudioFile(path))
            AddFileRow(kRightList, path);
        else if (playlistrows::CanEnterFolder(path))
            ScanFolder(path, kRightList, 0);
        m_db.CommitBatch();
    });
    ShowRows(kRightList);
}

void CToolsPlaylist::OnDropFiles(HDROP drop)
{
    // The index 0xFFFFFFFF asks for the number of dropped items instead of a name.
    const UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        // The whole path, however long.
        std::string path(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        // The length query leaves out the closing zero, so the buffer is one longer: a path of 10
        // characters gets 11 bytes, and the resize below cuts it back to 10.
        DragQueryFile(drop, i, path.data(), UINT(path.size()));
        path.resize(path.size() - 1);
        AddDroppedPath(path);
    }
    UpdateData(FALSE);
    // Frees the memory behind the drop handle, so it has to come after the last DragQueryFile.
    DragFinish(drop);
}

// The number of rows does not change, so a repaint is enough and ShowRows is not needed.
void CToolsPlaylist::SortLeft(int column)
{
    g_playlistSortColumn = column;
    g_playlistSortDescending = g_playlistLeftDescending;
    managers::WaitCursor wait(*this);
    playlistrows::SortRows(m_leftRows, column, g_playlistSortDescending != 0);
    m_left.Invalidate();
}

// This reorders the playlist itself and not just its display: OnSave writes the rows in the order
// left here.
void CToolsPlaylist::SortRight(int column)
{
    g_playlistSortColumn = column;
    g_playlistSortDescending = g_playlistRightDescending;
    managers::WaitCursor wait(*this);
    playlistrows::SortRows(m_rightRows, column, g_playlistSortDescending != 0);
    m_right.Invalidate();
}


// Called for each cell the list wants to draw. A handle other than the left list's is taken to be
// the right one.
void CToolsPlaylist::SupplyCell(HWND list, ListCellData& cell)
{
    const std::vector<CMemArray>& rows = list == m_left.m_hWnd ? m_leftRows : m_rightRows;
    // The list may still ask for a row that has just been removed, before ShowRows lowers its
    // count; such a cell is left alone. Column numbers above 4 are read as 4, the last one.
    if (cell.GetItem() >= 0 && cell.GetItem() < int(rows.size()))
        cell.text = rows[size_t(cell.GetItem())].GetCol(std::min(cell.GetSubItem(), 4));
}

// A tip keeps the text it was added with, so a new path needs the tool removed and added again.
// Call this after the path member has its new value.
void CToolsPlaylist::RenewTip(int field, const std::string& text)
{
    m_tips.RemoveTool(GetDlgItem(field));
    m_tips.AddTool(GetDlgItem(field), text);
}

void CToolsPlaylist::OnOpenFolder()
{
    CFolderPicker picker;
    // The default folder is offered for the first browse after the page opens, if the setting is
    // on. Later ones start from the folder loaded last.
    const std::string folder =
        picker.BrowseEx(this, "Select a folder:", 0, m_useDefaultFolder ? m_defaultFolder : m_folderPath, 64);
    if (!folder.empty()) {
        managers::WaitCursor wait(*this);
        // Must precede the load, because LoadFolder sorts and SortLeft reads this flag.
        g_playlistLeftDescending = 0;
        Guarded("Reading the folder", [&] {
            m_db.BeginBatch();
            LoadFolder(folder, 0, kLeftList);
            m_db.CommitBatch();
        });
        RenewTip(IDC_PLAYLISTMGR_LEFT_PATH, m_leftPath);
        // The old mark is only an index and would now point at an unrelated row, which Play or a
        // double click would then take.
        m_left.SetSelectionMark(-1);
    }
    // Reset after a cancelled browse too. Only the member changes, so the stored setting applies
    // again at the next opening.
    m_useDefaultFolder = 0;
    UpdateData(FALSE);
}

// Cancelling leaves the list, its path and its settings as they were.
void CToolsPlaylist::OnOpenList()
{
    CFileDialog dialog(TRUE, ".M3u", m_leftPlaylistPath.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kPlaylistFilter, this);
    if (dialog.DoModal() == IDOK) {
        managers::WaitCursor wait(*this);
        g_playlistLeftDescending = 0;
        Guarded("Reading the playlist", [&] {
            m_db.BeginBatch();
            LoadPlaylistFile(dialog.GetPathName(), 0, kLeftList);
            m_db.CommitBatch();
        });
        RenewTip(IDC_PLAYLISTMGR_LEFT_PATH, m_leftPath);
        m_left.SetSelectionMark(-1);
    }
    UpdateData(FALSE);
}

// Reads the current source again, picking up changes on disk. It also undoes a search, because all
// rows are rebuilt.
void CToolsPlaylist::OnReload()
{
    managers::WaitCursor wait(*this);
    // A copy, because the loaders take the path by reference and assign to m_leftPath while they
    // use it.
    const std::string path = m_leftPath;
    Guarded("Reloading the list", [&] {
        m_db.BeginBatch();
        if (m_startWithFolder)
            LoadFolder(path, 0, kLeftList);
        else
            LoadPlaylistFile(path, 0, kLeftList);
        m_db.CommitBatch();
    });
    UpdateData(FALSE);
}

// Fetches the typed text as soon as the field loses focus. Otherwise the UpdateData(FALSE) of the
// next handler, such as OnReload, would overwrite it with the old m_search.
void CToolsPlaylist::OnSearchKillFocus() { UpdateData(TRUE); }

// Filters m_source and not the visible rows, so a second search starts from the full source again
// instead of narrowing the first result.
void CToolsPlaylist::OnSearch()
{
    UpdateData(TRUE);
    // An empty search leaves the rows as they are; OnReload is the way back to the full list.
    if (m_search.empty())
        return;
    // Both sides are put in upper case, so "love" finds "Summer Love". The cast to unsigned char
    // is required because toupper is undefined for negative values, which bytes above 127 can be.
    std::string wanted = m_search;
    for (char& c : wanted)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    m_leftRows.clear();
    for (const std::string& path : m_source) {
        std::string title = m_fn.FileTitleFromPath(path);
        for (char& c : title)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (title.find(wanted) == std::string::npos)
            continue;
        CMemArray row;
        std::string label, name;
        // Modes 0 and 1 split the name into label and title. In other modes the label stays empty
        // and the whole file title goes into the title column.
        if (m_namingMode == 0 || m_namingMode == 1) {
            playlistrows::LabelAndTitle(path, m_namingMode, label, name);
        } else {
            name = m_fn.FileTitleFromPath(path);
        }
        row.SetCol(playlistrows::kLabel, label);
        row.SetCol(playlistrows::kTitle, name);
        row.SetCol(playlistrows::kPath, path);
        m_leftRows.push_back(row);
    }
    ShowRows(kLeftList);
    UpdateData(FALSE);
}

// The place just after the marked row, or the end if there is no mark. With 5 rows, mark 1 gives 2
// and no mark gives 5.
int CToolsPlaylist::InsertionPoint()
{
    const int mark = managers::SelectionMark(m_right, int(m_rightRows.size()));
    return mark < 0 ? int(m_rightRows.size()) : mark + 1;
}

// Gathers the copies first and inserts them as one block, in the order of leftRows. The left list
// is not changed, and nothing here stops a file from being added twice. An at of -1 comes from a
// drop below the last row.
void CToolsPlaylist::InsertCopies(const std::vector<int>& leftRows, int at)
{
    std::vector<CMemArray> copies;
    for (int i : leftRows) {
        // The indices come from the list control or a drag and may no longer match the vector, so
        // those out of range are skipped.
        if (i < 0 || i >= int(m_leftRows.size()))
            continue;
        CMemArray row;
        for (int c = 0; c <= playlistrows::kLength; ++c)
            row.SetCol(c, m_leftRows[size_t(i)].GetCol(c));
        copies.push_back(row);
    }
    playlistrows::InsertRows(m_rightRows, at, copies);
    ShowRows(kRightList);
}

void CToolsPlaylist::OnAddRows()
{
    const std::vector<int> selected = managers::SelectedRows(m_left, int(m_leftRows.size()));
    if (!selected.empty()) {
        managers::WaitCursor wait(*this);
        InsertCopies(selected, InsertionPoint());
    }
    UpdateData(FALSE);
}

// Takes the marked row alone, even if several are selected; OnAddRows is the one that adds the
// whole selection.
void CToolsPlaylist::OnLeftDoubleClick(NMHDR*, LRESULT* result)
{
    UpdateData(TRUE);
    const int mark = managers::SelectionMark(m_left, int(m_leftRows.size()));
    if (mark >= 0)
        InsertCopies({mark}, InsertionPoint());
    *result = 0;
}

void CToolsPlaylist::DropRows(CListCtrl* source, CListCtrl* target, int dropIndex, int draggedItem)
{
    // Clears the drop highlight before anything else, so that it also goes away when the drop is
    // refused below.
    if (target && dropIndex >= 0)
        target->SetItemState(dropIndex, 0, LVIS_DROPHILITED);
    // Only the right list accepts rows. A drag that ends on the left list or elsewhere changes
    // nothing.
    if (target != &m_right)
        return;
    if (source == &m_left) {
        std::vector<int> rows = managers::SelectedRows(m_left, int(m_leftRows.size()));
        // With at most one row selected, the row under the drag counts and not the selection. Two
        // or more selected rows move together.
        if (rows.size() <= 1)
            rows = {draggedItem};
        // Copies land below the row they are dropped on: a drop on row 3 inserts at 4.
        InsertCopies(rows, dropIndex < 0 ? -1 : dropIndex + 1);
    } else if (source == &m_right) {
        std::vector<int> rows = managers::SelectedRows(m_right, int(m_rightRows.size()));
        if (rows.size() <= 1)
            rows = {draggedItem};
        // Within the right list the rows are moved, not copied, and MoveBlock gets the drop row as
        // it is, without the + 1 used above.
        playlistrows::MoveBlock(m_rightRows, rows, dropIndex);
        ShowRows(kRightList);
    }
    UpdateData(FALSE);
}


// Removes the marked row only, whatever else is selected. The file on disk is not touched.
void CToolsPlaylist::OnDeleteRow()
{
    UpdateData(TRUE);
    const int mark = managers::SelectionMark(m_right, int(m_rightRows.size()));
    if (mark >= 0) {
        m_rightRows.erase(m_rightRows.begin() + mark);
        ShowRows(kRightList);
        // The mark keeps its index, which now belongs to the following row. With rows A, B, C and
        // the mark on B, deleting leaves it on C, so repeated clicks delete onwards.
        m_right.SetSelectionMark(mark);
    }
    UpdateData(FALSE);
}

// Empties the list being built and its path. Neither the playlist file nor the stored settings
// change, and m_savedPlaylistPath still serves as the starting point of the next file dialog.
void CToolsPlaylist::OnReset()
{
    managers::WaitCursor wait(*this);
    m_rightRows.clear();
    m_rightPath.clear();
    ShowRows(kRightList);
    ClearSelection(kRightList);
    UpdateData(FALSE);
}

void CToolsPlaylist::Move(bool up)
{
    UpdateData(TRUE);
    const std::vector<int> selected = managers::SelectedRows(m_right, int(m_rightRows.size()));
    if (!selected.empty()) {
        managers::WaitCursor wait(*this);
        // Moving returns the new positions of the rows. Selecting those lets repeated clicks carry
        // the same rows further.
        const std::vector<int> now =
            up ? playlistrows::MoveUp(m_rightRows, selected) : playlistrows::MoveDown(m_rightRows, selected);
        managers::SelectOnly(m_right, now);
        ShowRows(kRightList);
    }
    // The click gave the focus to the button; this hands it back to the list with the moved rows.
    m_right.SetFocus();
    UpdateData(FALSE);
}

void CToolsPlaylist::OnMoveUp() { Move(true); }
void CToolsPlaylist::OnMoveDown() { Move(false); }

// Replaces the right list by the chosen file, so rows added before are lost unless they were
// saved.
void CToolsPlaylist::OnOpenPlaylist()
{
    CFileDialog dialog(TRUE, ".M3u", m_savedPlaylistPath.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kPlaylistFilter, this);
    if (dialog.DoModal() == IDOK) {
        managers::WaitCursor wait(*this);
        g_playlistRightDescending = 0;
        Guarded("Reading the playlist", [&] {
            m_db.BeginBatch();
            LoadPlaylistFile(dialog.GetPathName(), 0, kRightList);
            m_db.CommitBatch();
        });
        RenewTip(IDC_PLAYLISTMGR_RIGHT_PATH, m_rightPath);
        m_right.SetSelectionMark(-1);
    }
    UpdateData(FALSE);
}

void CToolsPlaylist::OnSave()
{
    UpdateData(TRUE);
    CFileDialog dialog(FALSE, ".M3u", m_rightPath.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPlaylistFilter,
                       this);
    if (dialog.DoModal() == IDOK) {
        // The saved file becomes both the path shown and the starting point for opening and
        // copying.
        m_rightPath = m_savedPlaylistPath = dialog.GetPathName();
        // Stored before the file is written, so the path is remembered even if the writing fails.
        Guarded("Storing the playlist's path",
                [&] { m_db.SetSetting(keys::kPlaylistDlgPlaylistPath, m_savedPlaylistPath, 1); });
        managers::WaitCursor wait(*this);
        // Only the path column is written, one line per row in list order. Label, title, track and
        // length are worked out again when the file is loaded. An empty list still goes through
        // the write.
        std::vector<std::string> paths;
        for (const CMemArray& row : m_rightRows)
            paths.push_back(row.GetCol(playlistrows::kPath));
        // The errno passed on failure belongs to this call. Put nothing in between that could
        // change it.
        if (!listfile::WriteLines(m_rightPath, paths))
            listfile::ReportCannotCreate(m_rightPath, errno);
        RenewTip(IDC_PLAYLISTMGR_RIGHT_PATH, m_rightPath);
    }
    UpdateData(FALSE);
}

void CToolsPlaylist::OnCopyToFolder()
{
    CFolderPicker picker;
    const std::string folder = picker.Browse(m_savedPlaylistPath);
    // Ends quietly when the browse was cancelled or there is nothing to copy.
    if (folder.empty() || m_rightRows.empty())
        return;
    managers::WaitCursor wait(*this);
    CShellFileOp copy;
    copy.SetOwnerWindow(m_hWnd);
    copy.SetFlags(0x294);
    // The destination is added under 1 and the source files below under 0.
    copy.AddFile(1, m_fn.AddBackslash(folder)); // always a folder, even one not made yet
    for (const CMemArray& row : m_rightRows)
        copy.AddFile(0, row.GetCol(playlistrows::kPath));
    // A result other than 0 counts as failure for the whole copy; single files are not reported.
    if (copy.Copy() != 0)
        AfxMessageBox("Can't copy music to " + folder, MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox("The music is copied to " + folder, MB_OK | MB_ICONINFORMATION);
}

// The member is flipped here rather than read from the check box. Calling UpdateData(TRUE) first
// would fetch the state already changed by the click, and the flip would then undo it.
void CToolsPlaylist::OnTrackInfo()
{
    m_trackInfo = !m_trackInfo;
    Guarded("Storing the Track DB Info option",
            [&] { m_db.SetSetting(keys::kMusicPlaylistTrack, m_fn.BoolToString(m_trackInfo != 0), 1); });
    // The left rows are rebuilt with the new option, which also drops a search result.
    OnReload();
    // The playlist being built stays; its play counts follow the switch.
    Guarded("Counting the plays", [&] {
        m_db.BeginBatch();
        // The right rows are updated in place, because loading them again from a file would lose
        // unsaved changes. With the switch off the column is emptied.
        for (CMemArray& row : m_rightRows)
            row.SetCol(playlistrows::kTrack,
                       m_trackInfo ? m_db.CountTracksForFile(row.GetCol(playlistrows::kPath), 0) : std::string());
        m_db.CommitBatch();
    });
    ShowRows(kRightList);
    // The width of the track column depends on the switch, so the layout has to be worked out
    // again.
    CRect client;
    GetClientRect(client);
    LayoutControls(client.Width(), client.Height());
    UpdateData(FALSE);
}

void CToolsPlaylist::SetPlayButton(int list, bool playing)
{
    CButtonST& button = list == kLeftList ? m_playLeft : m_playRight;
    button.SetWindowText(playing ? "Pause" : "Play");
    button.SetIcon(playing ? kPauseIcon : kPlayIcon);
}

// Passes the marked row's path, or an empty one without a mark, to the shared preview and then
// sets the buttons from the outcome. One press may change both sides, since starting here can
// pause the other list.
void CToolsPlaylist::Play(int list)
{
    UpdateData(TRUE);
    const std::vector<CMemArray>& rows = RowsOf(list);
    const int mark = managers::SelectionMark(ListOf(list), int(rows.size()));
    const std::string path = mark < 0 ? std::string() : rows[size_t(mark)].GetCol(playlistrows::kPath);
    bool otherPaused = false;
    std::string error;
    // The preview numbers its sides 0 and 1, while the lists are 1 and 2. The volume is turned
    // from a percentage into a fraction, so 80 becomes 0.8.
    const auto outcome =
        m_preview.Press(list == kLeftList ? 0 : 1, path, float(g_defaultVolume) / 100.0f, otherPaused, error);
    if (otherPaused) {
        SetPlayButton(list == kLeftList ? kRightList : kLeftList, false);
        Invalidate();
    }
    switch (outcome) {
    case CPlaylistPreview::Outcome::Paused: SetPlayButton(list, false); break;
    case CPlaylistPreview::Outcome::Started: SetPlayButton(list, true); break;
    case CPlaylistPreview::Outcome::Failed:
        SetPlayButton(list, false);
        ::MessageBox(m_hWnd, error, "Mirtal", MB_OK | MB_ICONERROR);
        break;
    // Nothing happened, so the button keeps its caption and icon.
    case CPlaylistPreview::Outcome::Nothing: break;
    }
}

void CToolsPlaylist::OnPlayLeft() { Play(kLeftList); }
void CToolsPlaylist::OnPlayRight() { Play(kRightList); }

// BASS keeps only the code of the latest call on the thread, so call this straight after the
// failure, before any other BASS function.
void CToolsPlaylist::ShowBassError(const std::string& text)
{
    ::MessageBox(m_hWnd, BassErrorText(text, BASS_ErrorGetCode()), "Mirtal", MB_OK | MB_ICONERROR);
}

// Both lists share m_preview, so this one call releases the previews of either side.
void CToolsPlaylist::BeforeClose() { m_preview.FreeAll(); }

void CToolsPlaylist::LayoutControls(int w, int h)
{
    // Sizing can happen before the controls exist; there is nothing to move then.
    if (!m_left.m_hWnd)
        return;
    // Both halves are placed from the middle. With w = 1000, hw is 500: the left list runs from 22
    // to 432 and the right one from 568 to 978, leaving 22 at either edge.
    const int hw = w / 2;
    // One row per control: its id, then left, top, width and height in client coordinates. Tops
    // written as h minus a number keep the button rows at the bottom edge.
    struct Place {
        int id, x, y, cx, cy;
    };
    const Place normal[] = {
        {IDC_PLAYLISTMGR_ADD, hw - 46, 150, 92, 42},
        {IDC_PLAYLISTMGR_TRACK_INFO, hw - 46, 210, 92, 22},
        {IDC_PLAYLISTMGR_LEFT_PATH, 22, 28, hw - 130, 21},
        {IDC_PLAYLISTMGR_LEFT_COUNT, hw - 103, 28, 35, 21},
        {IDC_PLAYLISTMGR_DIR, hw - 158, h - 116, 92, 42},
        {IDC_PLAYLISTMGR_LIST, hw - 254, h - 116, 92, 42},
        {IDC_PLAYLISTMGR_RELOAD, hw - 350, h - 116, 92, 42},
        {IDC_PLAYLISTMGR_SEARCH_BUTTON, hw - 254, h - 68, 92, 42},
        {IDC_PLAYLISTMGR_PLAY_LEFT, hw - 158, h - 68, 92, 42},
        {IDC_PLAYLISTMGR_SEARCH, hw - 444, h - 54, 186, 19},
        {IDC_PLAYLISTMGR_LEFT_GROUP, 10, 10, hw - 65, h - 20},
        {IDC_TWOLIST_LEFT, 22, 55, hw - 90, h - 180},
        {IDC_PLAYLISTMGR_RIGHT_PATH, hw + 68, 28, hw - 130, 21},
        {IDC_PLAYLISTMGR_RIGHT_COUNT, w - 58, 28, 35, 21},
        {IDC_PLAYLISTMGR_DELETE, hw + 68, h - 116, 92, 42},
        {IDC_PLAYLISTMGR_RESET, hw + 164, h - 116, 92, 42},
        {IDC_PLAYLISTMGR_UP, hw + 260, h - 116, 92, 42},
        {IDC_PLAYLISTMGR_PLAY_RIGHT, hw + 356, h - 116, 92, 42},
        {IDC_PLAYLISTMGR_OPEN_RIGHT, hw + 68, h - 68, 92, 42},
        {IDC_PLAYLISTMGR_SAVE, hw + 164, h - 68, 92, 42},
        {IDC_PLAYLISTMGR_DOWN, hw + 260, h - 68, 92, 42},
        {IDC_PLAYLISTMGR_TO_DIR, hw + 356, h - 68, 92, 42},
        {IDC_PLAYLISTMGR_RIGHT_GROUP, hw + 54, 10, hw - 65, h - 20},
        {IDC_TWOLIST_RIGHT, hw + 68, 55, hw - 90, h - 180},
    };
    // In the large layout the right Play sits above To Dir, like in the normal one.
    const Place large[] = {
        {IDC_PLAYLISTMGR_ADD, hw - 46, 150, 92, 54},
        {IDC_PLAYLISTMGR_TRACK_INFO, hw - 52, 210, 106, 22},
        {IDC_PLAYLISTMGR_LEFT_PATH, 22, 28, hw - 90, 22},
        {IDC_PLAYLISTMGR_LEFT_COUNT, 22, h - 134, 40, 22},
        {IDC_PLAYLISTMGR_DIR, hw - 168, h - 134, 100, 54},
        {IDC_PLAYLISTMGR_LIST, hw - 278, h - 134, 100, 54},
        {IDC_PLAYLISTMGR_RELOAD, hw - 388, h - 134, 100, 54},
        {IDC_PLAYLISTMGR_SEARCH_BUTTON, hw - 278, h - 72, 100, 54},
        {IDC_PLAYLISTMGR_PLAY_LEFT, hw - 168, h - 72, 100, 54},
        {IDC_PLAYLISTMGR_SEARCH, hw - 498, h - 58, 210, 24},
        {IDC_PLAYLISTMGR_LEFT_GROUP, 10, 10, hw - 65, h - 20},
        {IDC_TWOLIST_LEFT, 22, 55, hw - 90, h - 200},
        {IDC_PLAYLISTMGR_RIGHT_PATH, hw + 68, 28, hw - 90, 22},
        {IDC_PLAYLISTMGR_RIGHT_COUNT, w - 62, h - 134, 40, 22},
        {IDC_PLAYLISTMGR_DELETE, hw + 68, h - 134, 100, 54},
        {IDC_PLAYLISTMGR_RESET, hw + 178, h - 134, 100, 54},
        {IDC_PLAYLISTMGR_UP, hw + 288, h - 134, 100, 54},
        {IDC_PLAYLISTMGR_PLAY_RIGHT, hw + 398, h - 134, 100, 54},
        {IDC_PLAYLISTMGR_OPEN_RIGHT, hw + 68, h - 72, 100, 54},
        {IDC_PLAYLISTMGR_SAVE, hw + 178, h - 72, 100, 54},
        {IDC_PLAYLISTMGR_DOWN, hw + 288, h - 72, 100, 54},
        {IDC_PLAYLISTMGR_TO_DIR, hw + 398, h - 72, 100, 54},
        {IDC_PLAYLISTMGR_RIGHT_GROUP, hw + 54, 10, hw - 65, h - 20},
        {IDC_TWOLIST_RIGHT, hw + 68, 55, hw - 90, h - 200},
    };
    // Each id must exist in the dialog, as the result of GetDlgItem is used directly. Keep the
    // same ids in both tables: a control missing from one would stay where the other layout had
    // put it.
    for (const Place& p : g_largeLayout ? std::span<const Place>(large) : std::span<const Place>(normal))
        GetDlgItem(p.id)->MoveWindow(p.x, p.y, p.cx, p.cy);

    const bool t = m_trackInfo != 0;
    const int l = m_lengthOn ? 48 : 0;
    for (CQuickList* list : {&m_left, &m_right}) {
        switch (m_namingMode) {
        // The four visible widths add up to hw - 112, whatever the switches. For hw = 500 with
        // both on: 100 + (400 - 152 - 48) + 40 + 48 = 388, inside a list 410 wide.
        case 0:
            list->SetColumnWidth(0, int(0.2 * hw));
            list->SetColumnWidth(1, int(0.8 * hw) - (t ? 152 : 112) - l);
            break;
        case 1:
            list->SetColumnWidth(0, int(0.8 * hw) - 112);
            list->SetColumnWidth(1, int(0.2 * hw) - (t && m_lengthOn ? 48 : 0));
            break;
        case 2:
            list->SetColumnWidth(0, 0);
            list->SetColumnWidth(1, hw - (t ? 152 : 112) - l);
            break;
        // The continue belongs to the loop over the lists, so an unknown mode skips the two lines
        // below as well and keeps the widths set by InsertColumns.
        default: continue;
        }
        // A switched-off column shrinks to 0 instead of being deleted, so the column numbers used
        // by SupplyCell stay valid.
        list->SetColumnWidth(3, t ? 40 : 0);
        list->SetColumnWidth(4, m_lengthOn ? 48 : 0);
    }
    UpdateData(FALSE);
}
