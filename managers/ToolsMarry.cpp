// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ToolsMarry.h"
#include "managers/ToolsMarryIds.h"

#include "controls/FolderPicker.h"
#include "managers/ListFile.h"
#include "managers/ListSelection.h"
#include "managers/MarriageCsv.h"
#include "managers/PlaylistRows.h"
#include "platform/win/MessageBox.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Input.h"
#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <cerrno>
#include <span>

// Sort state of the page: the direction of each list's next sort (0 ascending).
unsigned char g_marryMusicDescending = 0;
// Globals outlast the page, so OnInitDialog sets them back to 0 at each opening.
unsigned char g_marryLyricsDescending = 0;
unsigned char g_marryMarriageDescending = 0;
// Column and direction of the latest sort. Sort copies the direction here before it flips the
// list's own flag, so the two differ once it returns.
int g_marrySortColumn = 0;
unsigned char g_marrySortDescending = 0;

namespace {
constexpr const char* kPlaylistFilter = "Playlist files (*.M3u)|*.M3u|All Files (*.*)|*.*||";
// A header click this far below the window's top edge sorts the marriages.
constexpr int kMarriageTop = 301;
// What a refused marriage, deletion or import leaves as it was.
constexpr const char* kMarriagesUnchanged = "The marriages are unchanged.";
} // namespace

// Clicks not listed here go on to CManagerPage. Header clicks, scrolling and cell requests reach
// the page through its overrides HeaderClicked, ScrollTarget and SupplyCell instead.
BEGIN_MESSAGE_MAP(CToolsMarry, CManagerPage)
    ON_BN_CLICKED(IDC_MARRYMGR_LIST, OnOpenList)
    ON_BN_CLICKED(IDC_MARRYMGR_MUSIC_DIR, OnMusicFolder)
    ON_BN_CLICKED(IDC_MARRYMGR_LYRICS_DIR, OnLyricsFolder)
    ON_BN_CLICKED(IDC_MARRYMGR_DATABASE, OnDatabase)
    ON_BN_CLICKED(IDC_MARRYMGR_ADD, OnAdd)
    ON_BN_CLICKED(IDC_MARRYMGR_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_MARRYMGR_VIEW, OnView)
    ON_BN_CLICKED(IDC_MARRYMGR_EXPORT, OnExport)
    ON_BN_CLICKED(IDC_MARRYMGR_IMPORT, OnImport)
END_MESSAGE_MAP()

CToolsMarry::CToolsMarry(CWnd* parent) : CManagerPage(IDD, CMD_MARRY_MGR_CLOSED, parent) {}

// The first pass, run from CDialogEx::OnInitDialog, binds the three list controls. Later passes
// only move the counts and source texts, so code that changes one of those members must call
// UpdateData(FALSE) before the user sees it.
void CToolsMarry::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_MARRYMGR_MUSIC_LIST, m_music);
    DDX_Control(dx, IDC_MARRYMGR_LYRICS_LIST, m_lyrics);
    DDX_Control(dx, IDC_MARRYMGR_MARRIAGE_LIST, m_marriages);
    DDX_Text(dx, IDC_MARRYMGR_MUSIC_COUNT, m_musicCount);
    DDX_Text(dx, IDC_MARRYMGR_LYRICS_COUNT, m_lyricsCount);
    DDX_Text(dx, IDC_MARRYMGR_MARRIAGE_COUNT, m_marriageCount);
    DDX_Text(dx, IDC_MARRYMGR_MUSIC_SOURCE, m_musicSource);
    DDX_Text(dx, IDC_MARRYMGR_LYRICS_SOURCE, m_lyricsSource);
}

// The order matters: the base call binds the lists, columns come before rows, and settings are
// read before the loaders that use them. Tips and layout stand outside the guarded block and
// follow it, since they use the source texts and the naming mode it sets.
BOOL CToolsMarry::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    AddList(m_music);
    AddList(m_lyrics);
    AddList(m_marriages);
    Guarded("Opening the marry manager", [&] {
        // One batch spans the settings read here and those the loaders write. The loaders
        // therefore get own = 0 in this block, while the button handlers, which open no batch,
        // pass 1.
        m_db.BeginBatch();
        for (CQuickList* l : {&m_music, &m_lyrics, &m_marriages})
            managers::StyleList(*l);
        m_music.InsertColumn(0, managers::Heading(m_db, keys::kMusicCol1NameGlobal, "Label"), LVCFMT_LEFT, 90);
        m_music.InsertColumn(1, managers::Heading(m_db, keys::kMusicCol2NameGlobal, "Title"), LVCFMT_LEFT, 150);
        // Width 0 hides the path from the user. The handlers take it from column 2 of the row
        // vector, never from the control.
        m_music.InsertColumn(2, "Path", LVCFMT_LEFT, 0);
        m_lyrics.InsertColumn(0, "Label", LVCFMT_LEFT, 90);
        m_lyrics.InsertColumn(1, "Title", LVCFMT_LEFT, 150);
        m_lyrics.InsertColumn(2, "Path", LVCFMT_LEFT, 0);
        m_marriages.InsertColumn(0, "Music", LVCFMT_LEFT, 310);
        m_marriages.InsertColumn(1, "Path", LVCFMT_LEFT, 0);
        m_marriages.InsertColumn(2, "Lyrics", LVCFMT_LEFT, 310);
        m_marriages.InsertColumn(3, "Path", LVCFMT_LEFT, 0);
        g_marryMusicDescending = g_marryLyricsDescending = g_marryMarriageDescending = 0;
        g_marrySortColumn = 0;
        g_marrySortDescending = 0;
        ApplyListFont(0);
        // FileRow needs the naming mode, and the loaders need the sort and subfolder settings, so
        // these must be read before the first load below.
        m_namingMode = m_db.GetSettingInt(keys::kMusicColNameGlobal, 0);
        m_sortColumn = m_db.GetSettingInt(keys::kMusicColSortGlobal, 0);
        m_sortOnLoad = m_db.GetSettingBool(keys::kMusicSortPlaylist, 0);
        m_subfolders = m_db.GetSettingBool(keys::kMusicSubDir, 0);
        m_useDefaultFolder = m_db.GetSettingInt(keys::kMusicUseDefaultMusicFolder, 0);
        m_defaultFolder = m_db.GetSetting(keys::kMusicPathDefaultMusicFolder, 0);
        m_musicFolder = m_db.GetSetting(keys::kMarryDlgDirPath, 0);
        m_musicPlaylist = m_db.GetSetting(keys::kMarryDlgListPath, 0);
        m_lyricsFolder = m_db.GetSetting(keys::kMarryDlgLyricsPath, 0);
        // The loaders write this flag themselves: LoadFolder stores "true" and LoadPlaylistFile
        // "false". The page thus opens with the kind of music source that was last loaded
        // successfully.
        if (m_db.GetSettingBool(keys::kMarryDlgStart, 0))
            LoadFolder(m_musicFolder, 0, kMusic);
        else
            LoadPlaylistFile(m_musicPlaylist, 0);
        LoadDatabaseList(0, kMarriages);
        // The lyrics follow the same pattern with their own flag: the last folder, or else the cue
        // sheets in the database.
        if (m_db.GetSettingBool(keys::kMarryDlgLyricsDirStart, 0))
            LoadFolder(m_lyricsFolder, 0, kLyrics);
        else
            LoadDatabaseList(0, kLyrics);
        m_db.CommitBatch();
    });
    managers::CreateTips(m_tips, this);
    const std::pair<int, const char*> tips[] = {
        {IDC_MARRYMGR_LIST, "Open a playlist in the listbox"},
        {IDC_MARRYMGR_MUSIC_DIR, "Open a folder in the listbox"},
        {IDC_MARRYMGR_LYRICS_DIR, "Open a folder in the listbox"},
        {IDC_MARRYMGR_VIEW, "View the selected file"},
        {IDC_MARRYMGR_DATABASE, "Open from the database to the listbox"},
        {IDC_MARRYMGR_ADD, "Add the row(s) from the left listbox to the right listbox"},
        {IDC_MARRYMGR_DELETE, "Delete a row in the listbox"},
        {IDC_MARRYMGR_EXPORT, "Export married music and lyrics"},
        {IDC_MARRYMGR_IMPORT, "Import married music and lyrics"},
    };
    for (const auto& [id, text] : tips)
        m_tips.AddTool(GetDlgItem(id), text);
    // The source tips carry the same text as the fields, so they are added only after loading has
    // set it. Each later change of source has to go through RenewTip.
    m_tips.AddTool(GetDlgItem(IDC_MARRYMGR_MUSIC_SOURCE), m_musicSource);
    m_tips.AddTool(GetDlgItem(IDC_MARRYMGR_LYRICS_SOURCE), m_lyricsSource);
    CRect client;
    GetClientRect(client);
    LayoutControls(client.Width(), client.Height());
    UpdateData(FALSE);
    StartFocusTimer(1000);
    return TRUE;
}

// RowsOf, Rows, ListOf and CountOf map a list number to its members in the same way, and must stay
// in step. A number other than kMusic or kLyrics gives the marriages.
std::vector<CMemArray>& CToolsMarry::RowsOf(int list)
{
    return list == kMusic ? m_musicRows : (list == kLyrics ? m_lyricsRows : m_marriageRows);
}

const std::vector<CMemArray>& CToolsMarry::Rows(int list) const
{
    return list == kMusic ? m_musicRows : (list == kLyrics ? m_lyricsRows : m_marriageRows);
}

CQuickList& CToolsMarry::ListOf(int list)
{
    return list == kMusic ? m_music : (list == kLyrics ? m_lyrics : m_marriages);
}

int& CToolsMarry::CountOf(int list)
{
    return list == kMusic ? m_musicCount : (list == kLyrics ? m_lyricsCount : m_marriageCount);
}

// The control holds no text, only a number of items; SupplyCell delivers the cells from the vector
// on request. Call this after each change in the number of rows. With 3 rows the control asks for
// items 0 to 2. The count field itself changes only at the next UpdateData(FALSE).
void CToolsMarry::ShowRows(int list)
{
    CountOf(list) = int(RowsOf(list).size());
    ListOf(list).SetItemCount(CountOf(list));
    ListOf(list).Invalidate();
}

// A loader empties its vector first and fills it row by row, so a failure midway leaves the
// control with an item count that no longer fits. Setting all three lists again covers whichever
// one was being loaded.
void CToolsMarry::AfterFailure()
{
    for (int list : {kMusic, kLyrics, kMarriages})
        ShowRows(list);
    UpdateData(FALSE);
}

// The naming mode applies to music alone; lyrics files use mode 0. Column 2 keeps the full path,
// which OnAdd stores as half of a marriage and OnView hands on for display.
CMemArray CToolsMarry::FileRow(const std::string& path, bool music) const
{
    std::string label, title;
    playlistrows::LabelAndTitle(path, music ? m_namingMode : 0, label, title);
    CMemArray row;
    row.SetCol(0, label);
    row.SetCol(1, title);
    row.SetCol(2, path);
    return row;
}

// The path may be m_musicPlaylist itself, as in OnInitDialog and OnOpenList. The assignment below
// is then harmless, but clearing that member first would empty the path too. The settings are
// written last, so a read that throws leaves the stored playlist as it was.
void CToolsMarry::LoadPlaylistFile(const std::string& path, int own)
{
    m_musicRows.clear();
    m_musicSource = path;
    m_musicPlaylist = path;
    for (const std::string& line : playlistrows::ReadPlaylist(path))
        m_musicRows.push_back(FileRow(line, true));
    ShowRows(kMusic);
    // Sort flips the list's direction flag. OnOpenList sets it to 0 beforehand, so the load sorts
    // ascending and the next header click sorts descending. An empty list is skipped and keeps its
    // flag.
    if (m_sortOnLoad && !m_musicRows.empty())
        SortMusic(m_sortColumn);
    m_db.SetSetting(keys::kMarryDlgListPath, path, own);
    m_db.SetSetting(keys::kMarryDlgStart, "false", own);
    managers::ClearSelection(m_music);
    UpdateData(FALSE);
}

// Takes kMusic or kLyrics only: any other number would empty the marriages and overwrite the
// lyrics source. If the folder cannot be entered, the list stays empty and the source field shows
// the new path, but the settings keep the former folder and start flag.
void CToolsMarry::LoadFolder(const std::string& path, int own, int list)
{
    RowsOf(list).clear();
    // Shown empty at once, so the control does not keep the old item count during the scan or when
    // the folder cannot be entered.
    ShowRows(list);
    if (list == kMusic)
        m_musicSource = m_musicFolder = path;
    else
        m_lyricsSource = m_lyricsFolder = path;
    if (playlistrows::CanEnterFolder(path)) {
        std::vector<std::string> files;
        playlistrows::ScanFolder(path, m_subfolders, files, false);
        for (const std::string& f : files)
            RowsOf(list).push_back(FileRow(f, list == kMusic));
        ShowRows(list);
        if (list == kMusic) {
            if (m_sortOnLoad && !m_musicRows.empty())
                SortMusic(m_sortColumn);
            m_db.SetSetting(keys::kMarryDlgDirPath, path, own);
            m_db.SetSetting(keys::kMarryDlgStart, "true", own);
        } else {
            m_db.SetSetting(keys::kMarryDlgLyricsPath, path, own);
            m_db.SetSetting(keys::kMarryDlgLyricsDirStart, "true", own);
        }
        managers::ClearSelection(ListOf(list));
    }
    UpdateData(FALSE);
}

// Reads the cue sheets for kLyrics and the marriages for any other number. The rows are copied out
// of the query result, so later sorting and lookups need no database. The value of own goes on to
// the database call of the branch taken.
void CToolsMarry::LoadDatabaseList(int own, int list)
{
    if (list == kLyrics) {
        m_lyricsRows.clear();
        m_lyricsSource = "Cuesheet Database";
        CppSQLite3Table t = m_utility.GetRecordsWithCueSheet();
        for (int r = 0; r < t.RowCount(); ++r) {
            t.SetRow(r);
            // Kept as the database returns it. Column 0 shows the unescaped form, but the
            // reference in column 2 is built from this raw text: a label Abc becomes "[db]Abc".
            // That prefix tells a database entry from a file path.
            const std::string label = t.FieldTextOr(0, "");
            CMemArray row;
            row.SetCol(0, m_fn.UnescapeSql(label));
            row.SetCol(1, m_fn.UnescapeSql(t.FieldTextOr(1, "")));
            row.SetCol(2, "[db]" + label);
            m_lyricsRows.push_back(row);
        }
        ShowRows(kLyrics);
        m_db.SetSetting(keys::kMarryDlgLyricsDirStart, "false", own);
        managers::ClearSelection(m_lyrics);
    } else {
        m_marriageRows.clear();
        CppSQLite3Table t = m_db.GetAllMarriages(own);
        for (int r = 0; r < t.RowCount(); ++r) {
            t.SetRow(r);
            const std::string music = m_fn.UnescapeSql(t.FieldTextOr(0, ""));
            CMemArray row;
            // Only the file title is visible; the full path in column 1 is what OnDelete and the
            // export use.
            row.SetCol(0, m_fn.FileTitleFromPath(music));
            row.SetCol(1, music);
            row.SetCol(2, m_fn.UnescapeSql(t.FieldTextOr(1, "")));
            m_marriageRows.push_back(row);
        }
        ShowRows(kMarriages);
    }
    UpdateData(FALSE);
}

void CToolsMarry::ReloadMarriages()
{
    Guarded("Reading the marriages", [&] { LoadDatabaseList(1, kMarriages); });
}

// Sorts the row vector, not the control. The number of rows stays the same, so repainting is
// enough to make the control ask for its cells again.
void CToolsMarry::Sort(int list, int column)
{
    // A reference, so that the flip below lands in the list's global. With the flag at 0, this
    // call sorts ascending and leaves 1; the next call sorts descending and leaves 0, whichever
    // column is clicked.
    unsigned char& flag = list == kMusic    ? g_marryMusicDescending
                          : list == kLyrics ? g_marryLyricsDescending
                                            : g_marryMarriageDescending;
    g_marrySortColumn = column;
    g_marrySortDescending = flag;
    flag = !flag;
    managers::WaitCursor wait(*this);
    managers::SortRows(RowsOf(list), managers::ClickedFirstKeys(column), g_marrySortDescending != 0);
    ListOf(list).Invalidate();
}

void CToolsMarry::SortMusic(int column) { Sort(kMusic, column); }
void CToolsMarry::SortLyrics(int column) { Sort(kLyrics, column); }
void CToolsMarry::SortMarriages(int column) { Sort(kMarriages, column); }

// The list is normally known by its pointer. For any other pointer, null included, the mouse
// position decides.
void CToolsMarry::HeaderClicked(CListCtrl* list, int column)
{
    int which = 0;
    if (list == &m_marriages || list == &m_music || list == &m_lyrics) {
        which = list == &m_marriages ? kMarriages : (list == &m_music ? kMusic : kLyrics);
    } else {
        CPoint at;
        ::GetCursorPos(&at);
        CRect window;
        GetWindowRect(window);
        // Measured from the window's top edge in screen coordinates. With the window top at 200, a
        // cursor at y = 520 is 320 down and means the marriages; at y = 400 it is 200 down, and
        // the side of the window's centre chooses music or lyrics.
        which = at.y - window.top >= kMarriageTop ? kMarriages : (at.x < window.CenterPoint().x ? kMusic : kLyrics);
    }
    // An empty music or lyrics list is not sorted, so its direction does not flip. The marriages
    // are sorted even when empty, which flips theirs.
    if (which == kMarriages || !RowsOf(which).empty())
        Sort(which, column);
}

// Returns null when one of the three lists has the focus. Otherwise the point picks the list: at
// or below the top of the marriage group the marriages, above it the left or right half. The point
// must be in screen coordinates, as GetWindowRect gives them.
CListCtrl* CToolsMarry::ScrollTarget(CPoint at)
{
    CWnd* focus = CWnd::GetFocus();
    if (focus == &m_music || focus == &m_lyrics || focus == &m_marriages)
        return nullptr;
    CRect group;
    GetDlgItem(IDC_MARRYMGR_MARRIAGE_GROUP)->GetWindowRect(group);
    if (at.y >= group.top)
        return &m_marriages;
    CRect window;
    GetWindowRect(window);
    return at.x < window.CenterPoint().x ? static_cast<CListCtrl*>(&m_music) : &m_lyrics;
}

void CToolsMarry::SupplyCell(HWND list, ListCellData& cell)
{
    const std::vector<CMemArray>& rows = list == m_music.m_hWnd    ? m_musicRows
                                         : list == m_lyrics.m_hWnd ? m_lyricsRows
                                                                   : m_marriageRows;
    // A request can arrive while the vector is already shorter than the control's item count,
    // between a clear and the next ShowRows. The cell is then left untouched.
    if (cell.GetItem() < 0 || cell.GetItem() >= int(rows.size()))
        return;
    // Columns above 3 read column 3, the last one of the marriage list.
    cell.text = rows[size_t(cell.GetItem())].GetCol(std::min(cell.GetSubItem(), 3));
}

// The tool is removed first so that the field ends up with one tip, carrying the new text.
void CToolsMarry::RenewTip(int field, const std::string& text)
{
    m_tips.RemoveTool(GetDlgItem(field));
    m_tips.AddTool(GetDlgItem(field), text);
}

// Callers take an empty result as no folder chosen and leave the list as it is.
std::string CToolsMarry::ChooseFolder(const std::string& start)
{
    CFolderPicker picker;
    return picker.BrowseEx(this, "Select a folder:", 0, start, BIF_NEWDIALOGSTYLE);
}

void CToolsMarry::OnOpenList()
{
    CFileDialog dialog(TRUE, ".M3u", m_musicPlaylist.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPlaylistFilter,
                       this);
    if (dialog.DoModal() == IDOK) {
        managers::WaitCursor wait(*this);
        // Reset before loading, because the load may sort at once and would otherwise go on from
        // the direction of the former rows.
        g_marryMusicDescending = 0;
        m_musicPlaylist = dialog.GetPathName();
        Guarded("Reading the playlist", [&] { LoadPlaylistFile(m_musicPlaylist, 1); });
        // Runs even after a failed read: LoadPlaylistFile sets the source text before it reads, so
        // the tip has to follow the field.
        RenewTip(IDC_MARRYMGR_MUSIC_SOURCE, m_musicSource);
    }
    UpdateData(FALSE);
}

void CToolsMarry::OnMusicFolder()
{
    // With the default folder switched on, browsing starts there each time, not in the folder used
    // last.
    const std::string folder = ChooseFolder(m_useDefaultFolder ? m_defaultFolder : m_musicFolder);
    if (!folder.empty()) {
        managers::WaitCursor wait(*this);
        g_marryMusicDescending = 0;
        Guarded("Reading the music folder", [&] { LoadFolder(folder, 1, kMusic); });
        RenewTip(IDC_MARRYMGR_MUSIC_SOURCE, m_musicSource);
    }
    UpdateData(FALSE);
}

void CToolsMarry::OnLyricsFolder()
{
    const std::string folder = ChooseFolder(m_lyricsFolder);
    if (!folder.empty()) {
        managers::WaitCursor wait(*this);
        g_marryLyricsDescending = 0;
        Guarded("Reading the lyrics folder", [&] { LoadFolder(folder, 1, kLyrics); });
        RenewTip(IDC_MARRYMGR_LYRICS_SOURCE, m_lyricsSource);
    }
    UpdateData(FALSE);
}

void CToolsMarry::OnDatabase()
{
    managers::WaitCursor wait(*this);
    g_marryLyricsDescending = 0;
    Guarded("Reading the cue sheets", [&] { LoadDatabaseList(1, kLyrics); });
    RenewTip(IDC_MARRYMGR_LYRICS_SOURCE, m_lyricsSource);
    UpdateData(FALSE);
}

void CToolsMarry::OnAdd()
{
    const int music = managers::SelectionMark(m_music, int(m_musicRows.size()));
    const int lyrics = managers::SelectionMark(m_lyrics, int(m_lyricsRows.size()));
    // Both lists need a marked row. CanStore comes last in the test, so it is not asked when there
    // is nothing to store.
    if (music >= 0 && lyrics >= 0 && m_db.CanStore(kMarriagesUnchanged)) {
        Guarded("Storing the marriage", [&] {
            // Column 2 is the full path on the music side, and a path or a "[db]" reference on the
            // lyrics side. Reading the list back, rather than appending a row, makes it show what
            // the database holds.
            m_db.SetMarriage(m_musicRows[size_t(music)].GetCol(2), m_lyricsRows[size_t(lyrics)].GetCol(2), 1);
            LoadDatabaseList(1, kMarriages);
        });
    }
    UpdateData(FALSE);
}

void CToolsMarry::OnDelete()
{
    const int mark = managers::SelectionMark(m_marriages, int(m_marriageRows.size()));
    if (mark >= 0 && m_db.CanStore(kMarriagesUnchanged)) {
        Guarded("Deleting the marriage", [&] {
            // The music path alone names the marriage to delete; the lyrics are not passed.
            m_db.DeleteMarriage(m_marriageRows[size_t(mark)].GetCol(1), 1);
            LoadDatabaseList(1, kMarriages);
        });
    }
    UpdateData(FALSE);
}

void CToolsMarry::OnView()
{
    UpdateData(TRUE);
    const int mark = managers::SelectionMark(m_lyrics, int(m_lyricsRows.size()));
    if (mark >= 0) {
        // The command carries no argument, so the path has to be in the global before it is sent.
        // It may be a file path or a "[db]" reference.
        g_htmlPath = m_lyricsRows[size_t(mark)].GetCol(2);
        SendCommand(CMD_SHOW_HTML);
    }
}

// Exports the rows as listed, in their current sort order, without asking the database again.
// Columns 1 and 2 hold the full music path and the lyrics reference.
void CToolsMarry::WriteMarriageCsv(const std::string& path)
{
    managers::WaitCursor wait(*this);
    std::vector<marrycsv::Marriage> list;
    for (const CMemArray& row : m_marriageRows)
        list.push_back({row.GetCol(1), row.GetCol(2)});
    // errno has to be read straight after the failed write, since another library call in between
    // could change it.
    if (!marrycsv::Write(path, list))
        listfile::ReportCannotCreate(path, errno);
}

// The import runs in one batch, and a message then sums it up. The number stored comes from the
// database's count of changed rows, not from the lines read.
void CToolsMarry::ReadMarriageCsv(const std::string& path)
{
    marrycsv::Imported result;
    int stored = 0;
    const bool done = Guarded("Importing the marriages", [&] {
        managers::WaitCursor wait(*this);
        m_db.BeginBatch();
        // A marriage the database holds already is no marriage imported.
        m_db.NoteRows({"marry"});
        result = marrycsv::Import(path, m_db);
        // Has to stay between the NoteRows call and the commit, so that it counts the changes of
        // this import.
        stored = m_db.ChangedRows({"marry"});
        m_db.CommitBatch();
    });
    UpdateData(FALSE);
    // If the guarded block did not finish, the result may be partial, so no summary is given.
    if (!done)
        return;
    std::string text;
    if (!result.read)
        text =
            "The file cannot be read; nothing was imported:\n" + path + (result.why.empty() ? "" : "\n" + result.why);
    else if (!result.IsMarriageCsv())
        text = "This file is no marriage file: none of its lines pairs a music file with its lyrics (music path;lyrics "
               "path or [db]label;). Nothing was imported:\n" +
               path;
    else {
        // With 1 marriage stored and 2 lines refused, the text reads "1 marriage imported from"
        // and the path, followed on a new line by "2 lines refused" and the reason.
        text = stored == 0 ? "Nothing was imported from " + path + ": each of its marriages is stored already."
                           : std::to_string(stored) + (stored == 1 ? " marriage" : " marriages") + " imported from " +
                                 path + ".";
        if (result.refused > 0) {
            text += '\n';
            text += std::to_string(result.refused) + (result.refused == 1 ? " line" : " lines") +
                    " refused: they pair no music file with its lyrics.";
        }
    }
    AfxMessageBox(text, MB_OK | (result.IsMarriageCsv() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CToolsMarry::OnExport()
{
    CFileDialog dialog(FALSE, marrycsv::kDefaultExt, marrycsv::kFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       marrycsv::kFilter, this);
    if (dialog.DoModal() == IDOK)
        WriteMarriageCsv(dialog.GetPathName());
}

void CToolsMarry::OnImport()
{
    // Said before the file is asked for: nothing of it could be kept.
    if (!m_db.CanStore(kMarriagesUnchanged))
        return;
    CFileDialog dialog(TRUE, marrycsv::kDefaultExt, marrycsv::kFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       marrycsv::kFilter, this);
    if (dialog.DoModal() == IDOK)
        ReadMarriageCsv(dialog.GetPathName());
    // Runs after a cancelled dialog or a failed import too, so the list matches the database in
    // each case. The rows come back in the order the query gives, not in the last sort order.
    ReloadMarriages();
}

// Places each control from the client size, then fits the columns to the new list widths. The
// upper half has fixed heights; only the marriage group and its list grow with h.
void CToolsMarry::LayoutControls(int w, int h)
{
    // A resize can arrive before the lists are bound to their windows. GetDlgItem below would then
    // have no controls to return.
    if (!m_music.m_hWnd)
        return;
    const int a = w / 2;
    const bool large = g_largeLayout != 0;
    struct Place {
        int id, x, y, cx, cy;
    };
    // With w = 1000, a is 500: the music group spans 10 to 445, the add button 454 to 546 and the
    // lyrics group 554 to 989. The marriage list ends 20 short of the right and bottom edges.
    const Place normal[] = {
        {IDC_MARRYMGR_MUSIC_GROUP, 10, 10, a - 65, 370},
        {IDC_MARRYMGR_MUSIC_SOURCE, 22, 28, a - 90, 21},
        {IDC_MARRYMGR_MUSIC_LIST, 22, 55, a - 90, 260},
        {IDC_MARRYMGR_LIST, a - 254, 328, 92, 42},
        {IDC_MARRYMGR_MUSIC_DIR, a - 158, 328, 92, 42},
        {IDC_MARRYMGR_MUSIC_COUNT, 22, 328, 38, 20},
        {IDC_MARRYMGR_ADD, a - 46, 150, 92, 42},
        {IDC_MARRYMGR_LYRICS_GROUP, a + 54, 10, a - 65, 370},
        {IDC_MARRYMGR_LYRICS_SOURCE, a + 68, 28, a - 90, 21},
        {IDC_MARRYMGR_LYRICS_LIST, a + 68, 55, a - 90, 260},
        {IDC_MARRYMGR_LYRICS_DIR, a + 68, 328, 92, 42},
        {IDC_MARRYMGR_VIEW, a + 164, 328, 92, 42},
        {IDC_MARRYMGR_DATABASE, a + 260, 328, 92, 42},
        {IDC_MARRYMGR_LYRICS_COUNT, w - 59, 328, 38, 20},
        {IDC_MARRYMGR_MARRIAGE_GROUP, 10, 384, w - 20, h - 394},
        {IDC_MARRYMGR_MARRIAGE_COUNT, 79, 398, 35, 20},
        {IDC_MARRYMGR_DELETE, 22, 430, 92, 42},
        {IDC_MARRYMGR_EXPORT, 22, 475, 92, 42},
        {IDC_MARRYMGR_IMPORT, 22, 520, 92, 42},
        {IDC_MARRYMGR_MARRIAGE_LIST, 120, 398, w - 140, h - 418},
    };
    // Same ids as the table above, with larger buttons and shorter upper lists. A control added to
    // one table must be added to the other, or it keeps its old place in that layout.
    const Place largePlaces[] = {
        {IDC_MARRYMGR_MUSIC_GROUP, 10, 10, a - 65, 370},
        {IDC_MARRYMGR_MUSIC_SOURCE, 22, 28, a - 90, 22},
        {IDC_MARRYMGR_MUSIC_LIST, 22, 58, a - 90, 250},
        {IDC_MARRYMGR_LIST, a - 291, 318, 110, 54},
        {IDC_MARRYMGR_MUSIC_DIR, a - 176, 318, 110, 54},
        {IDC_MARRYMGR_MUSIC_COUNT, 22, 318, 40, 22},
        {IDC_MARRYMGR_ADD, a - 46, 150, 92, 54},
        {IDC_MARRYMGR_LYRICS_GROUP, a + 54, 10, a - 65, 370},
        {IDC_MARRYMGR_LYRICS_SOURCE, a + 68, 28, a - 90, 22},
        {IDC_MARRYMGR_LYRICS_LIST, a + 68, 58, a - 90, 250},
        {IDC_MARRYMGR_LYRICS_DIR, a + 68, 318, 110, 54},
        {IDC_MARRYMGR_VIEW, a + 183, 318, 110, 54},
        {IDC_MARRYMGR_DATABASE, a + 298, 318, 110, 54},
        {IDC_MARRYMGR_LYRICS_COUNT, w - 62, 318, 40, 22},
        {IDC_MARRYMGR_MARRIAGE_GROUP, 10, 384, w - 20, h - 394},
        {IDC_MARRYMGR_MARRIAGE_COUNT, 92, 402, 40, 22},
        {IDC_MARRYMGR_DELETE, 22, 434, 110, 54},
        {IDC_MARRYMGR_EXPORT, 22, 494, 110, 54},
        {IDC_MARRYMGR_IMPORT, 22, 554, 110, 54},
        {IDC_MARRYMGR_MARRIAGE_LIST, 140, 402, w - 160, h - 424},
    };
    // The spans give both choices one type, whatever the lengths of the arrays.
    for (const Place& p : large ? std::span<const Place>(largePlaces) : std::span<const Place>(normal))
        GetDlgItem(p.id)->MoveWindow(p.x, p.y, p.cx, p.cy);
    // Chosen so the columns stay narrower than the list. With a = 500 the normal list is 410 wide
    // and the columns take 70 + 318 = 388, leaving 22; the large layout leaves 32.
    const int d = large ? 192 : 182;
    const int e = large ? 122 : 112;
    // Mode 0 gives the title the room, mode 1 the label, and mode 2 hides the label. Any other
    // mode leaves the widths as they are.
    switch (m_namingMode) {
    case 0:
        m_music.SetColumnWidth(0, 70);
        m_music.SetColumnWidth(1, a - d);
        break;
    case 1:
        m_music.SetColumnWidth(1, 70);
        m_music.SetColumnWidth(0, a - d);
        break;
    case 2:
        m_music.SetColumnWidth(0, 0);
        m_music.SetColumnWidth(1, a - e);
        break;
    default: break;
    }
    m_lyrics.SetColumnWidth(0, 70);
    m_lyrics.SetColumnWidth(1, a - d);
    // Two equal visible columns with the same spare width. With w = 1000 the normal list is 860
    // wide and holds 2 x 419 = 838; the large one is 840 wide and holds 2 x 404 = 808.
    const int half = (w - 162) / 2 - (large ? 15 : 0);
    m_marriages.SetColumnWidth(0, half);
    m_marriages.SetColumnWidth(2, half);
    UpdateData(FALSE);
}
