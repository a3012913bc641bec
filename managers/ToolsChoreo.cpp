// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ToolsChoreo.h"
#include "managers/ToolsChoreoIds.h"

#include "controls/FolderPicker.h"
#include "managers/ChoreoListFile.h"
#include "managers/ChoreoSearch.h"
#include "managers/ListFile.h"
#include "managers/ListSelection.h"
#include "managers/PlaylistRows.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "store/AppGlobals.h"
#include "store/ChoreoDb.h"
#include "store/ChoreoRef.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"
#include "texts/DialogImportChooser.h"
#include "texts/SelectLevel.h"

#include <cerrno>
#include <span>

// Sort state of the page: each list's next direction (0 ascending) and the sort in progress.
unsigned char g_choreoLeftDescending = 0;
unsigned char g_choreoRightDescending = 0;
int g_choreoSortColumn = 0;
unsigned char g_choreoSortDescending = 0;

namespace {
} // namespace

// Messages without an entry here go on to the map of CTwoListPage.
BEGIN_MESSAGE_MAP(CToolsChoreo, CTwoListPage)
    ON_BN_CLICKED(IDC_CHOREOMGR_DIR, OnDir)
    ON_BN_CLICKED(IDC_CHOREOMGR_DATABASE, OnDatabase)
    ON_BN_CLICKED(IDC_CHOREOMGR_RELOAD, OnReload)
    ON_BN_CLICKED(IDC_CHOREOMGR_VIEW, OnView)
    ON_BN_CLICKED(IDC_CHOREOMGR_RELATIVE, OnRelative)
    ON_BN_CLICKED(IDC_CHOREOMGR_LIST, OnOpenList)
    ON_BN_CLICKED(IDC_CHOREOMGR_RELOAD_LIST, OnReloadList)
    ON_BN_CLICKED(IDC_CHOREOMGR_SAVE, OnSave)
    ON_BN_CLICKED(IDC_CHOREOMGR_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_CHOREOMGR_UP, OnUp)
    ON_BN_CLICKED(IDC_CHOREOMGR_DOWN, OnDown)
    ON_BN_CLICKED(IDC_CHOREOMGR_ADD, OnAdd)
    ON_BN_CLICKED(IDC_CHOREOMGR_CHOREO, OnChoreography)
    ON_BN_CLICKED(IDC_CHOREOMGR_CHECKERS, OnCheckers)
    ON_BN_CLICKED(IDC_CHOREOMGR_FIND_FILE, OnFindFile)
    ON_BN_CLICKED(IDC_CHOREOMGR_FIND_CALL, OnFindCall)
    ON_EN_KILLFOCUS(IDC_CHOREOMGR_SEARCH, OnSearchKillFocus)
    ON_NOTIFY(NM_DBLCLK, IDC_TWOLIST_LEFT, OnLeftDoubleClick)
END_MESSAGE_MAP()

CToolsChoreo::CToolsChoreo(CWnd* parent) : CTwoListPage(IDD, CMD_CHOREO_MGR_CLOSED, parent) {}

// UpdateData(TRUE) runs this to read the controls into the members, UpdateData(FALSE) to write the
// members back. A handler that changes a path text or a count therefore shows it only after
// UpdateData(FALSE), and one that needs the search text as typed calls UpdateData(TRUE) first.
void CToolsChoreo::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_TWOLIST_LEFT, m_left);
    DDX_Control(dx, IDC_TWOLIST_RIGHT, m_right);
    DDX_Text(dx, IDC_CHOREOMGR_SOURCE, m_sourceText);
    DDX_Text(dx, IDC_CHOREOMGR_RIGHT_PATH, m_rightPath);
    DDX_Text(dx, IDC_CHOREOMGR_SEARCH, m_search);
    DDX_Check(dx, IDC_CHOREOMGR_RELATIVE, m_relative);
    DDX_Text(dx, IDC_CHOREOMGR_LEFT_COUNT, m_leftCount);
    DDX_Text(dx, IDC_CHOREOMGR_RIGHT_COUNT, m_rightCount);
}

BOOL CToolsChoreo::OnInitDialog()
{
    // The base call runs the data exchange that binds m_left and m_right to their windows, so it
    // has to come before any use of the lists.
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    AddList(m_left);
    AddList(m_right);
    for (CQuickList* l : {&m_left, &m_right}) {
        managers::StyleList(*l);
        l->InsertColumn(0, "Title", LVCFMT_LEFT, 280);
        // Zero width hides the column. The path is still kept in each row, where viewing, adding
        // and saving take it from.
        l->InsertColumn(1, "Path", LVCFMT_LEFT, 0);
    }
    // The sort state is global and outlives the page, so a newly opened page has to reset it.
    g_choreoLeftDescending = g_choreoRightDescending = 0;
    g_choreoSortColumn = 0;
    g_choreoSortDescending = 0;
    Guarded("Opening the choreography manager", [&] {
        // The calls inside the batch pass own as 0; the button handlers, which open no batch, pass
        // 1.
        m_db.BeginBatch();
        ApplyListFont(0);
        // Only the path is remembered, as the starting point of the save dialog; the list itself
        // is not loaded here.
        m_listPath = m_db.GetSetting(keys::kChoreoDlgListPath, 0);
        m_relative = m_db.GetSetting(keys::kChoreoDlgRelative, 0) == "true";
        m_sourcePath = m_db.GetSetting(keys::kChoreoDlgDirPath, 0);
        LoadSource(m_sourcePath, 0);
        m_db.CommitBatch();
    });
    managers::CreateTips(m_tips, this);
    const std::pair<int, const char*> tips[] = {
        {IDC_CHOREOMGR_RELOAD, "Reload the content of the listbox"},
        {IDC_CHOREOMGR_VIEW, "View the selected file"},
        {IDC_CHOREOMGR_DATABASE, "Open from the database to the listbox"},
        {IDC_CHOREOMGR_DIR, "Open a folder in the listbox"},
        {IDC_CHOREOMGR_FIND_CALL, "Search for a call in the listbox files"},
        {IDC_CHOREOMGR_FIND_FILE, "Search for filename in the listbox"},
        {IDC_CHOREOMGR_RELOAD_LIST, "Reload the content of the listbox"},
        {IDC_CHOREOMGR_LIST, "Open a playlist in the listbox"},
        {IDC_CHOREOMGR_DELETE, "Delete a row in the listbox"},
        {IDC_CHOREOMGR_SAVE, "Save the playlist"},
        {IDC_CHOREOMGR_UP, "Move the row up one position"},
        {IDC_CHOREOMGR_DOWN, "Move the row down one position"},
        {IDC_CHOREOMGR_ADD, "Add the row(s) from the left listbox to the right listbox"},
        {IDC_CHOREOMGR_CHOREO, "Display the add choreography window"},
        {IDC_CHOREOMGR_CHECKERS, "Open the externa Checkers program"},
    };
    for (const auto& [id, text] : tips)
        m_tips.AddTool(GetDlgItem(id), text);
    // These two tips repeat the path fields' texts as they are now; RenewTip replaces them when
    // another source or list is opened.
    m_tips.AddTool(GetDlgItem(IDC_CHOREOMGR_SOURCE), m_sourceText);
    m_tips.AddTool(GetDlgItem(IDC_CHOREOMGR_RIGHT_PATH), m_rightPath);
    CRect client;
    GetClientRect(client);
    LayoutControls(client.Width(), client.Height());
    UpdateData(FALSE);
    StartFocusTimer(500);
    return TRUE;
}

BOOL CToolsChoreo::PreTranslateMessage(MSG* msg)
{
    // Enter never presses a button here.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        // Enter does not reach the base class, so the tooltip gets the message from here.
        if (g_tooltipsOn && m_tips.m_hWnd)
            m_tips.RelayEvent(msg);
        return FALSE;
    }
    return CTwoListPage::PreTranslateMessage(msg);
}

// The list keeps no texts: it is told the number of rows and has SupplyCell fill the cells it
// draws. Call this after each change in the size of m_leftRows. The count field itself follows
// with the next UpdateData(FALSE).
void CToolsChoreo::ShowLeft()
{
    m_leftCount = int(m_leftRows.size());
    m_left.SetItemCount(m_leftCount);
    m_left.Invalidate();
}

void CToolsChoreo::ShowRight()
{
    m_rightCount = int(m_rightRows.size());
    m_right.SetItemCount(m_rightCount);
    m_right.Invalidate();
}

// A load that throws part way may leave the rows cleared or half filled. This brings both list
// counts and the text fields back in line with whatever the vectors hold.
void CToolsChoreo::AfterFailure()
{
    ShowLeft();
    ShowRight();
    UpdateData(FALSE);
}

// Empties the left list first, so an empty path or a folder that cannot be listed leaves it empty.
// The path goes into m_sourcePath even then, and OnReload can try it again.
void CToolsChoreo::LoadSource(const std::string& path, int own)
{
    m_leftRows.clear();
    m_entries.clear();
    ShowLeft();
    // OnInitDialog and OnReload pass m_sourcePath itself as the path. Clearing the member above
    // this line would therefore empty the argument too.
    m_sourcePath = path;
    m_sourceText = path;
    if (!path.empty()) {
        if (CChoreoRef::IsReference(path)) {
            // The setting is not written on this way; OnDatabase stores a reference when the user
            // picks a level.
            LoadDatabase(path);
            return;
        }
        // A folder that cannot be listed shows nothing and is not remembered.
        if (playlistrows::CanEnterFolder(path)) {
            std::vector<std::string> files;
            // Takes files of every kind from this one folder, without going into subfolders.
            playlistrows::ScanFolder(path, false, files, false);
            for (const std::string& f : files) {
                // m_entries keeps the whole source while m_leftRows holds what is shown. Searches
                // replace only the rows, so the next search can again start from everything.
                m_entries.push_back(f);
                CMemArray row;
                row.SetCol(0, m_fn.FileTitleFromPath(f));
                row.SetCol(1, f);
                m_leftRows.push_back(row);
            }
            ShowLeft();
            m_db.SetSetting(keys::kChoreoDlgDirPath, path, own);
            managers::ClearSelection(m_left);
        }
    }
    UpdateData(FALSE);
}

// Fills the left list with the entries of one level. Column 1 gets an encoded reference where a
// folder's rows have a file path, so viewing, adding and searching handle both kinds of row alike.
void CToolsChoreo::LoadDatabase(const std::string& reference)
{
    m_leftRows.clear();
    m_entries.clear();
    const CChoreoRef ref(reference);
    std::string level = reference;
    if (ref.IsReference())
        level = reference.substr(13);
    // A reference may carry more than its level.
    level = level.substr(0, level.find('['));
    std::string shown = level;
    // Only the heading is put in capitals; the level keeps its case for the references built
    // below. The cast matters because toupper is undefined for negative char values.
    for (char& c : shown)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    m_sourceText = "Database: " + shown;
    CChoreoDb choreo;
    CppSQLite3Table t = choreo.Search(ref.GetEncoded(), 1);
    for (int r = 0; r < t.RowCount(); ++r) {
        t.SetRow(r);
        const std::string stored = t.FieldTextOr(0, "");
        // The table holds its texts escaped for SQL, so they are unescaped before they go into a
        // reference or onto the page.
        const CChoreoRef entry(level, m_fn.UnescapeSql(stored), m_fn.UnescapeSql(t.FieldTextOr(1, "")), "");
        CMemArray row;
        row.SetCol(0, m_fn.UnescapeSql(stored));
        row.SetCol(1, entry.GetEncoded());
        m_leftRows.push_back(row);
        m_entries.push_back(entry.GetEncoded());
    }
    ShowLeft();
    // After OnDatabase, which resets the direction, this sorts ascending and leaves descending for
    // the next sort. Only the rows are sorted; m_entries stays in the order of the query.
    if (!m_leftRows.empty())
        SortLeft(0);
    UpdateData(FALSE);
}

void CToolsChoreo::LoadList(const std::string& path, int own)
{
    // Read into a local first, so that the page's rows are replaced only after the check below.
    choreolist::ListRead list = choreolist::ReadList(path);
    if (list.read && !list.IsList()) {
        // Another kind of file picked by mistake: the list on the page stays.
        AfxMessageBox("This file is no choreography list: " + std::to_string(list.strays) +
                          (list.strays == 1 ? " line names" : " lines name") +
                          " no document and no database entry (the first is line " + std::to_string(list.firstStray) +
                          "). The list is unchanged:\n" + path,
                      MB_OK | MB_ICONEXCLAMATION);
        // Both paths and the stored setting keep their values as well, so a reload still refers to
        // the earlier list.
        return;
    }
    m_rightRows = std::move(list.rows);
    m_rightPath = path;
    m_listPath = path;
    ShowRight();
    m_db.SetSetting(keys::kChoreoDlgListPath, path, own);
    managers::ClearSelection(m_right);
    UpdateData(FALSE);
}

// Sorts in the direction kept for this list, then flips it for the next time: from 0 the first
// sort is ascending, the second descending. The one flag serves both columns, so changing the
// column goes on alternating. The number of rows stays the same, so a redraw is enough.
void CToolsChoreo::SortLeft(int column)
{
    g_choreoSortColumn = column;
    g_choreoSortDescending = g_choreoLeftDescending;
    g_choreoLeftDescending = !g_choreoLeftDescending;
    managers::WaitCursor wait(*this);
    managers::SortRows(m_leftRows, managers::ClickedFirstKeys(column), g_choreoSortDescending != 0);
    m_left.Invalidate();
}

// Works like SortLeft with a direction of its own; the column and direction of the sort in
// progress are shared by both lists.
void CToolsChoreo::SortRight(int column)
{
    g_choreoSortColumn = column;
    g_choreoSortDescending = g_choreoRightDescending;
    g_choreoRightDescending = !g_choreoRightDescending;
    managers::WaitCursor wait(*this);
    managers::SortRows(m_rightRows, managers::ClickedFirstKeys(column), g_choreoSortDescending != 0);
    m_right.Invalidate();
}


void CToolsChoreo::SupplyCell(HWND list, ListCellData& cell)
{
    // Any list other than the left one is taken to be the right one.
    const std::vector<CMemArray>& rows = list == m_left.m_hWnd ? m_leftRows : m_rightRows;
    // The list may ask for a row the vector no longer has, between a change of the rows and the
    // new item count. Such a cell is left as it came.
    if (cell.GetItem() >= 0 && cell.GetItem() < int(rows.size()))
        cell.text = rows[size_t(cell.GetItem())].GetCol(cell.GetSubItem() == 0 ? 0 : 1);
}

void CToolsChoreo::RenewTip(int field, const std::string& text)
{
    // The old tool goes first, so that the field does not end up with two tips.
    m_tips.RemoveTool(GetDlgItem(field));
    m_tips.AddTool(GetDlgItem(field), text);
}

void CToolsChoreo::OnDir()
{
    CFolderPicker picker;
    const std::string folder = picker.BrowseEx(this, "Select a folder:", 0, m_sourcePath, BIF_NEWDIALOGSTYLE);
    if (!folder.empty()) {
        managers::WaitCursor wait(*this);
        // A new source starts over: the next sort of the left list is ascending.
        g_choreoLeftDescending = 0;
        Guarded("Reading the folder", [&] { LoadSource(folder, 1); });
        RenewTip(IDC_CHOREOMGR_SOURCE, m_sourceText);
    }
    UpdateData(FALSE);
}

void CToolsChoreo::OnDatabase()
{
    CSelectLevel picker(this);
    if (picker.DoModal() == IDOK && !picker.GetLevelCode().empty()) {
        g_choreoLeftDescending = 0;
        const std::string reference = std::string(CChoreoRef::kTableTag) + picker.GetLevelCode();
        Guarded("Reading the level table", [&] {
            LoadDatabase(reference);
            // Reached only when the load did not throw, so a level that could not be read is
            // neither kept for OnReload nor stored.
            m_sourcePath = reference;
            m_db.SetSetting(keys::kChoreoDlgDirPath, reference, 1);
        });
        RenewTip(IDC_CHOREOMGR_SOURCE, m_sourceText);
    }
    UpdateData(FALSE);
}

// Rebuilds the rows, the entries and the heading from the source, which also undoes a search.
void CToolsChoreo::OnReload()
{
    managers::WaitCursor wait(*this);
    Guarded("Reloading the source", [&] { LoadSource(m_sourcePath, 1); });
}

void CToolsChoreo::OnView()
{
    UpdateData(TRUE);
    const int mark = managers::SelectionMark(m_left, int(m_leftRows.size()));
    if (mark < 0)
        return;
    // The command carries no path of its own, so the global has to be set before it is sent. For a
    // database row this is the encoded reference.
    g_htmlPath = m_leftRows[size_t(mark)].GetCol(1);
    SendCommand(CMD_SHOW_HTML_PLAIN);
}

// Flips the member and then sets the box to match, without reading the box first. The option acts
// on rows that OnAdd inserts later; rows already in the right list stay as they are.
void CToolsChoreo::OnRelative()
{
    m_relative = !m_relative;
    Guarded("Storing the relative path option",
            [&] { m_db.SetSetting(keys::kChoreoDlgRelative, m_fn.BoolToString(m_relative != 0), 1); });
    UpdateData(FALSE);
}

void CToolsChoreo::OnOpenList()
{
    CFileDialog dialog(TRUE, choreolist::kDefaultExt, m_rightPath.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       choreolist::kFilter, this);
    if (dialog.DoModal() == IDOK) {
        managers::WaitCursor wait(*this);
        g_choreoRightDescending = 0;
        Guarded("Reading the choreography list", [&] { LoadList(dialog.GetPathName(), 1); });
        // When the file was refused, m_rightPath is unchanged and the tip gets its old text again.
        RenewTip(IDC_CHOREOMGR_RIGHT_PATH, m_rightPath);
    }
    UpdateData(FALSE);
}

// Reads the file again, so rows added, moved or deleted since the last save are lost.
void CToolsChoreo::OnReloadList()
{
    managers::WaitCursor wait(*this);
    Guarded("Reading the choreography list", [&] { LoadList(m_rightPath, 1); });
}

void CToolsChoreo::OnSave()
{
    UpdateData(TRUE);
    CFileDialog dialog(FALSE, choreolist::kDefaultExt, m_listPath.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       choreolist::kFilter, this);
    if (dialog.DoModal() == IDOK) {
        m_rightPath = m_listPath = dialog.GetPathName();
        Guarded("Storing the list's path", [&] { m_db.SetSetting(keys::kChoreoDlgListPath, m_listPath, 1); });
        managers::WaitCursor wait(*this);
        std::vector<std::string> entries;
        // Only column 1 is written, in the order shown on the page; the titles are not.
        for (const CMemArray& row : m_rightRows)
            entries.push_back(row.GetCol(1));
        // errno is read straight after the failed write. Another call between the two could
        // overwrite the reason.
        if (!choreolist::Write(m_listPath, entries))
            listfile::ReportCannotCreate(m_listPath, errno);
        RenewTip(IDC_CHOREOMGR_RIGHT_PATH, m_rightPath);
    }
    UpdateData(FALSE);
}

void CToolsChoreo::OnDelete()
{
    UpdateData(TRUE);
    const int mark = managers::SelectionMark(m_right, int(m_rightRows.size()));
    if (mark >= 0) {
        m_rightRows.erase(m_rightRows.begin() + mark);
        ShowRight();
        // The mark stays at the same index, which is now the row that followed, so repeated
        // presses delete downwards.
        m_right.SetSelectionMark(mark);
    }
    UpdateData(FALSE);
}

// Exchanges the marked row of the right list with its neighbour and lets the mark follow. With
// mark 1 and step 1, rows 1 and 2 change places and the mark becomes 2. At either end of the list
// nothing moves.
void CToolsChoreo::MoveMarked(int step)
{
    UpdateData(TRUE);
    const int mark = managers::SelectionMark(m_right, int(m_rightRows.size()));
    const int other = mark + step;
    // The mark needs its own test: with no mark, -1 and step 1 would give 0, a valid neighbour.
    if (mark >= 0 && other >= 0 && other < int(m_rightRows.size())) {
        std::swap(m_rightRows[size_t(mark)], m_rightRows[size_t(other)]);
        m_right.Invalidate();
        m_right.SetSelectionMark(other);
    }
    // The pressed button has taken the focus; this hands it back to the list.
    m_right.SetFocus();
    UpdateData(FALSE);
}

void CToolsChoreo::OnUp() { MoveMarked(-1); }
void CToolsChoreo::OnDown() { MoveMarked(1); }

void CToolsChoreo::OnAdd()
{
    const std::vector<int> selected = managers::SelectedRows(m_left, int(m_leftRows.size()));
    if (selected.empty())
        return;
    managers::WaitCursor wait(*this);
    // The slash belongs to the prefix: with the base folder /data, a path in /database must not be
    // shortened.
    const std::string prefix = g_baseFolder + "/";
    int at = managers::SelectionMark(m_right, int(m_rightRows.size()));
    // The rows go in before the marked row, or at the end when there is no mark.
    if (at < 0)
        at = int(m_rightRows.size());
    for (int i : selected) {
        std::string entry = m_leftRows[size_t(i)].GetCol(1);
        // With the base folder /data, "/data/dances/a.html" becomes "dances/a.html". An entry
        // outside that folder keeps its full text.
        if (m_relative && entry.compare(0, prefix.size(), prefix) == 0)
            entry.erase(0, prefix.size());
        CMemArray row;
        row.SetCol(0, m_leftRows[size_t(i)].GetCol(0));
        row.SetCol(1, entry);
        // Moving the index on after each insert keeps the rows in their left-hand order: starting
        // at 2, they land at 2, 3, 4.
        m_rightRows.insert(m_rightRows.begin() + at++, row);
    }
    ShowRight();
    UpdateData(FALSE);
}

void CToolsChoreo::OnLeftDoubleClick(NMHDR*, LRESULT* result)
{
    UpdateData(TRUE);
    const int mark = managers::SelectionMark(m_left, int(m_leftRows.size()));
    if (mark >= 0) {
        CMemArray row;
        row.SetCol(0, m_leftRows[size_t(mark)].GetCol(0));
        row.SetCol(1, m_leftRows[size_t(mark)].GetCol(1));
        // Without a mark the index is negative, and InsertRows then appends the row.
        playlistrows::InsertRows(m_rightRows, managers::SelectionMark(m_right, int(m_rightRows.size())), {row});
        ShowRight();
    }
    UpdateData(FALSE);
    *result = 0;
}

// Copies rows for a drag from left to right and moves one row for a drag within the right list.
// Other combinations, such as a drop on the left list or outside both, change no rows. Copied
// entries keep their path in full, whatever the relative option says.
void CToolsChoreo::DropRows(CListCtrl* source, CListCtrl* target, int dropIndex, int draggedItem)
{
    if (target && dropIndex >= 0)
        target->SetItemState(dropIndex, 0, LVIS_DROPHILITED);
    const auto copyOf = [&](int i) {
        CMemArray row;
        row.SetCol(0, m_leftRows[size_t(i)].GetCol(0));
        row.SetCol(1, m_leftRows[size_t(i)].GetCol(1));
        return row;
    };
    if (target == &m_right && source == &m_left) {
        std::vector<int> rows = managers::SelectedRows(m_left, int(m_leftRows.size()));
        // With several rows selected the whole selection is copied. Otherwise the row under the
        // drag counts, which need not be the selected one.
        if (rows.size() <= 1)
            rows = {draggedItem};
        std::vector<CMemArray> added;
        // The dragged index comes from the caller and may be out of range, so each index is
        // checked before the copy.
        for (int i : rows)
            if (i >= 0 && i < int(m_leftRows.size()))
                added.push_back(copyOf(i));
        playlistrows::InsertRows(m_rightRows, dropIndex, added);
        ShowRight();
    } else if (target == &m_right && source == &m_right && draggedItem >= 0 && draggedItem < int(m_rightRows.size())) {
        // The drop index counts after the row has been taken out: with A B C D, dragging A to
        // index 2 leaves B C D and gives B C A D.
        playlistrows::MoveBlock(m_rightRows, {draggedItem}, dropIndex);
        ShowRight();
    }
    UpdateData(FALSE);
}


void CToolsChoreo::OnChoreography()
{
    // Cleared so that a path left behind by OnView does not go along with the edit command.
    g_htmlPath.clear();
    SendCommand(CMD_EDIT_HTML);
}

void CToolsChoreo::OnCheckers()
{
    std::string checker;
    // Nothing is opened when the setting could not be read.
    if (Guarded("Reading the checker program's path", [&] { checker = m_db.GetSetting(keys::kGeneralCheckerPath, 1); }))
        m_fn.OpenInFolder(checker);
}

// Takes the typed text into m_search as the field loses the focus. Handlers that only call
// UpdateData(FALSE), such as OnDir, would otherwise write the old text over it.
void CToolsChoreo::OnSearchKillFocus() { UpdateData(TRUE); }

// Replaces the shown rows only. m_entries must stay whole here, as both searches filter from it.
void CToolsChoreo::ShowFiltered(const std::vector<std::string>& entries)
{
    m_leftRows.clear();
    for (const std::string& e : entries) {
        CMemArray row;
        row.SetCol(0, choreosearch::NameOf(e));
        row.SetCol(1, e);
        m_leftRows.push_back(row);
    }
    ShowLeft();
}

void CToolsChoreo::OnFindFile()
{
    UpdateData(TRUE);
    if (!m_search.empty()) {
        m_sourceText += ", Search For: " + m_search;
        managers::WaitCursor wait(*this);
        ShowFiltered(choreosearch::FindByName(m_entries, m_search));
    }
    UpdateData(FALSE);
}

// Makes a CChoreoDb for this one check, whereas OnFindCall uses a single one for all entries.
bool CToolsChoreo::EntryContainsText(const std::string& upperText, const std::string& entry)
{
    CChoreoDb choreo;
    return choreosearch::EntryContainsText(upperText, entry, choreo);
}

// The search field has three uses here, tested in this order: a text beginning with the type
// keyword sets types, one equal to the import keyword starts the import, and anything else not
// empty is searched for in the entries' contents.
void CToolsChoreo::OnFindCall()
{
    UpdateData(TRUE);
    const std::string keyword = choreosearch::kTypeKeyword;
    // A keyword that did its work leaves the field, or the next search would filter by it.
    if (m_search.compare(0, keyword.size(), keyword) == 0) {
        if (SetListedEntryTypes())
            m_search.clear();
    } else if (m_search == choreosearch::kImportKeyword) {
        m_search.clear();
        Guarded("Importing the text files", [&] {
            CDialogImportChooser chooser(this);
            CChoreoDb().ImportTextFolder(chooser);
        });
    } else if (!m_search.empty()) {
        m_sourceText += ", Search For: " + m_search;
        managers::WaitCursor wait(*this);
        Guarded("Searching the choreographies", [&] {
            CChoreoDb choreo;
            // The rows are replaced after the search has finished; if it throws, the earlier rows
            // are still there.
            ShowFiltered(choreosearch::FindByContent(m_entries, m_search, choreo));
        });
    }
    UpdateData(FALSE);
}

// True tells OnFindCall to empty the search field. False, for a request that cannot be parsed or a
// failure while setting the types, leaves the text there to be corrected.
bool CToolsChoreo::SetListedEntryTypes()
{
    std::string error;
    const auto request = choreosearch::ParseTypeRequest(m_search, error);
    if (!request) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CChoreoDb choreo;
    // Refused, it leaves the field as after its work: there is nothing in it to set right.
    if (!choreo.CanStore("The choreographies' types are unchanged."))
        return true;
    return Guarded("Setting the types", [&] {
        // Works on the right list, not on the one being searched. Each entry is addressed by the
        // row's title and the level from the request; the reference in column 1 is not used.
        for (const CMemArray& row : m_rightRows)
            choreo.SetEntryType(request->level, row.GetCol(0), request->type, request->append, 1);
    });
}

void CToolsChoreo::LayoutControls(int w, int h)
{
    // A size message can arrive before the lists are bound to their windows, when there is nothing
    // to place yet.
    if (!m_left.m_hWnd)
        return;
    const int m = w / 2;
    struct Place {
        int id, x, y, cx, cy;
    };
    // The left side is placed back from the middle m, the right side on from it. At width 1200, m
    // is 600: the left group spans 10 to 535, the Add button 545 to 655 and the right group 664 to
    // 1189.
    const Place normal[] = {
        {IDC_CHOREOMGR_LEFT_GROUP, 10, 10, m - 75, h - 20},   {IDC_CHOREOMGR_SOURCE, 22, 28, m - 100, 21},
        {IDC_TWOLIST_LEFT, 22, 55, m - 100, h - 180},         {IDC_CHOREOMGR_RELOAD, m - 458, h - 116, 92, 42},
        {IDC_CHOREOMGR_VIEW, m - 362, h - 116, 92, 42},       {IDC_CHOREOMGR_DATABASE, m - 266, h - 116, 92, 42},
        {IDC_CHOREOMGR_DIR, m - 170, h - 116, 92, 42},        {IDC_CHOREOMGR_FIND_FILE, m - 266, h - 68, 92, 42},
        {IDC_CHOREOMGR_FIND_CALL, m - 170, h - 68, 92, 42},   {IDC_CHOREOMGR_LEFT_COUNT, 22, h - 58, 35, 20},
        {IDC_CHOREOMGR_SEARCH, 62, h - 58, m - 335, 21},      {IDC_CHOREOMGR_ADD, m - 55, 150, 110, 42},
        {IDC_CHOREOMGR_RELATIVE, m - 44, 210, 90, 20},        {IDC_CHOREOMGR_CHECKERS, m - 55, h - 116, 110, 42},
        {IDC_CHOREOMGR_CHOREO, m - 55, h - 68, 110, 42},      {IDC_CHOREOMGR_RIGHT_GROUP, m + 64, 10, m - 75, h - 20},
        {IDC_CHOREOMGR_RIGHT_PATH, m + 78, 28, m - 100, 21},  {IDC_TWOLIST_RIGHT, m + 78, 55, m - 100, h - 180},
        {IDC_CHOREOMGR_DELETE, m + 78, h - 116, 92, 42},      {IDC_CHOREOMGR_RELOAD_LIST, m + 174, h - 116, 92, 42},
        {IDC_CHOREOMGR_UP, m + 270, h - 116, 92, 42},         {IDC_CHOREOMGR_LIST, m + 78, h - 68, 92, 42},
        {IDC_CHOREOMGR_SAVE, m + 174, h - 68, 92, 42},        {IDC_CHOREOMGR_DOWN, m + 270, h - 68, 92, 42},
        {IDC_CHOREOMGR_RIGHT_COUNT, w - 56, h - 116, 35, 20},
    };
    // Holds the same controls as the table above, with larger buttons. A control added to the page
    // needs an entry in both, or it stays where it was in one of the layouts.
    const Place large[] = {
        {IDC_CHOREOMGR_LEFT_GROUP, 10, 10, m - 75, h - 20},   {IDC_CHOREOMGR_SOURCE, 22, 28, m - 100, 22},
        {IDC_TWOLIST_LEFT, 22, 55, m - 100, h - 200},         {IDC_CHOREOMGR_RELOAD, m - 531, h - 134, 110, 54},
        {IDC_CHOREOMGR_VIEW, m - 416, h - 134, 110, 54},      {IDC_CHOREOMGR_DATABASE, m - 301, h - 134, 110, 54},
        {IDC_CHOREOMGR_DIR, m - 186, h - 134, 110, 54},       {IDC_CHOREOMGR_FIND_FILE, m - 301, h - 72, 110, 54},
        {IDC_CHOREOMGR_FIND_CALL, m - 186, h - 72, 110, 54},  {IDC_CHOREOMGR_LEFT_COUNT, 22, h - 58, 40, 22},
        {IDC_CHOREOMGR_SEARCH, 74, h - 58, m - 384, 24},      {IDC_CHOREOMGR_ADD, m - 55, 150, 110, 54},
        {IDC_CHOREOMGR_RELATIVE, m - 52, 210, 108, 20},       {IDC_CHOREOMGR_CHECKERS, m - 55, h - 134, 110, 54},
        {IDC_CHOREOMGR_CHOREO, m - 55, h - 72, 110, 54},      {IDC_CHOREOMGR_RIGHT_GROUP, m + 64, 10, m - 75, h - 22},
        {IDC_CHOREOMGR_RIGHT_PATH, m + 78, 28, m - 100, 22},  {IDC_TWOLIST_RIGHT, m + 78, 55, m - 100, h - 200},
        {IDC_CHOREOMGR_DELETE, m + 78, h - 134, 110, 54},     {IDC_CHOREOMGR_RELOAD_LIST, m + 193, h - 134, 110, 54},
        {IDC_CHOREOMGR_UP, m + 308, h - 134, 110, 54},        {IDC_CHOREOMGR_LIST, m + 78, h - 72, 110, 54},
        {IDC_CHOREOMGR_SAVE, m + 193, h - 72, 110, 54},       {IDC_CHOREOMGR_DOWN, m + 308, h - 72, 110, 54},
        {IDC_CHOREOMGR_RIGHT_COUNT, w - 62, h - 134, 40, 22},
    };
    // The window found is used without a test, so each id in the tables must exist in the dialog.
    for (const Place& p : g_largeLayout ? std::span<const Place>(large) : std::span<const Place>(normal))
        GetDlgItem(p.id)->MoveWindow(p.x, p.y, p.cx, p.cy);
    // Slightly narrower than the lists, which are m - 100 wide: at m 600 the column takes 478 of
    // 500, or 468 in the large layout.
    const int titleWidth = g_largeLayout ? m - 132 : m - 122;
    m_left.SetColumnWidth(0, titleWidth);
    m_right.SetColumnWidth(0, titleWidth);
    if (g_largeLayout)
        GetDlgItem(IDC_CHOREOMGR_CHOREO)->SetWindowText("Choreo");
    UpdateData(FALSE);
    Invalidate();
}
