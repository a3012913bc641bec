// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ToolsMemory.h"
#include "managers/ToolsMemoryIds.h"

#include "managers/ChoreoListFile.h"
#include "managers/ListFile.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <cerrno>

// The direction of the next sort (1 descending); set to 1 whenever the page opens.
unsigned char g_memorySortDescending = 1;

// Header clicks and requests for cell text have no entry here: they arrive through the overrides
// HeaderClicked and SupplyCell.
BEGIN_MESSAGE_MAP(CToolsMemory, CManagerPage)
    ON_BN_CLICKED(IDC_MEMORYMGR_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_MEMORYMGR_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_MEMORYMGR_CHECKERS, OnCheckers)
    ON_BN_CLICKED(IDC_MEMORYMGR_SAVE, OnSave)
    ON_NOTIFY(NM_DBLCLK, IDC_MEMORYMGR_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CToolsMemory::CToolsMemory(CWnd* parent) : CManagerPage(IDD, CMD_MEMORY_CLOSED, parent) {}

void CToolsMemory::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_MEMORYMGR_LIST, m_list);
    DDX_Text(dx, IDC_MEMORYMGR_COUNT, m_count);
}

BOOL CToolsMemory::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    managers::CreateTips(m_tips, this);
    m_tips.AddTool(GetDlgItem(IDC_MEMORYMGR_DELETE), "Delete a row in the listbox");
    m_tips.AddTool(GetDlgItem(IDC_MEMORYMGR_EDIT), "Edit the file from the selected row");
    m_tips.AddTool(GetDlgItem(IDC_MEMORYMGR_CHECKERS), "Open the externa Checkers program");
    m_tips.AddTool(GetDlgItem(IDC_MEMORYMGR_SAVE), "Save to a choreography file");
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    m_count = 0;
    g_memorySortDescending = 1;
    AddList(m_list);
    managers::StyleList(m_list);
    m_list.InsertColumn(0, "Path", LVCFMT_LEFT, 340);
    ApplyListFont(1);
    ReloadList();
    if (!m_rows.empty()) {
        // Descending, then ascending: the page opens in ascending order and the
        // next header click sorts descending.
        SortRows(0);
        SortRows(0);
    }
    CRect client;
    GetClientRect(client);
    LayoutControls(client.Width(), client.Height());
    StartFocusTimer(500);
    UpdateData(FALSE);
    return TRUE;
}

// Leaves the sort direction alone and the rows unsorted, so a caller that wants them ordered calls
// SortRows afterwards.
void CToolsMemory::ReloadList()
{
    m_rows.clear();
    m_count = 0;
    // Emptied before the read, so that a query that throws leaves rows, count and list agreeing on
    // zero.
    m_list.SetItemCount(0);
    CppSQLite3Table t = m_db.GetMemory(1);
    for (int r = 0; r < t.RowCount(); ++r) {
        t.SetRow(r);
        CMemArray row;
        row.SetCol(0, m_fn.UnescapeSql(t.FieldTextOr(0, "")));
        m_rows.push_back(row);
    }
    m_count = int(m_rows.size());
    // The list receives only the number of rows; it fetches each text through SupplyCell, so
    // m_rows must be filled first.
    m_list.SetItemCount(m_count);
    m_list.Invalidate();
    UpdateData(FALSE);
}

void CToolsMemory::SortRows(int column)
{
    // Returns before the flip below, so a click on another column does not use up a direction.
    if (column != 0)
        return;
    managers::WaitCursor wait(*this);
    managers::SortRows(m_rows, {0}, g_memorySortDescending != 0);
    g_memorySortDescending = !g_memorySortDescending;
    m_list.Invalidate();
}

std::vector<std::string> CToolsMemory::Paths() const
{
    std::vector<std::string> paths;
    for (const CMemArray& r : m_rows)
        paths.push_back(r.GetCol(0));
    return paths;
}

// An index outside m_rows leaves the cell's text untouched.
void CToolsMemory::SupplyCell(HWND, ListCellData& cell)
{
    if (cell.GetItem() >= 0 && cell.GetItem() < int(m_rows.size()))
        cell.text = m_rows[size_t(cell.GetItem())].GetCol(0);
}

void CToolsMemory::HeaderClicked(CListCtrl*, int column)
{
    if (!m_rows.empty())
        SortRows(column);
}

// Brings both counts back in line with m_rows, which an interrupted reload may have left partly
// filled. The number on the page follows with the next UpdateData(FALSE).
void CToolsMemory::AfterFailure()
{
    m_count = int(m_rows.size());
    m_list.SetItemCount(m_count);
}

// Empty when no row is marked.
std::string CToolsMemory::MarkedPath() const
{
    const int mark = managers::SelectionMark(m_list, int(m_rows.size()));
    return mark < 0 ? std::string() : m_rows[size_t(mark)].GetCol(0);
}

void CToolsMemory::OnEdit()
{
    UpdateData(TRUE);
    // The path travels in the global, so it is set before the command is sent; with no row marked
    // it is set to empty.
    g_htmlPath = MarkedPath();
    SendCommand(CMD_EDIT_HTML);
}

void CToolsMemory::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    OnEdit();
    *result = 0;
}

void CToolsMemory::OnDelete()
{
    const std::string path = MarkedPath();
    if (!path.empty() && !m_db.CanStore("The memory list is unchanged."))
        return;
    // SortRows flips the direction after sorting, so the flag is turned back first. With an
    // ascending list it stands at 1: it becomes 0 here, the sort below runs ascending again and
    // leaves 1. A refused store returns earlier, with flag and list unchanged.
    g_memorySortDescending = !g_memorySortDescending;
    Guarded("Deleting the remembered file", [&] {
        m_db.DeleteMemory(path, 1);
        ReloadList();
    });
    // The list keeps the order it had.
    if (!m_rows.empty())
        SortRows(0);
    UpdateData(FALSE);
}

void CToolsMemory::OnCheckers()
{
    std::string checker;
    // A failed read opens nothing.
    if (Guarded("Reading the checker program's path", [&] { checker = m_db.GetSetting(keys::kGeneralCheckerPath, 1); }))
        m_fn.OpenInFolder(checker);
}

void CToolsMemory::OnSave()
{
    UpdateData(TRUE);
    CFileDialog dialog(FALSE, choreolist::kDefaultExt, "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, choreolist::kFilter,
                       this);
    if (dialog.DoModal() == IDOK) {
        managers::WaitCursor wait(*this);
        const std::string path = dialog.GetPathName();
        // The paths are written in the order shown, so sorting the list first changes the file.
        // errno is read straight after the failed write, before another call can replace it.
        if (!choreolist::Write(path, Paths()))
            listfile::ReportCannotCreate(path, errno);
    }
    UpdateData(FALSE);
}

void CToolsMemory::LayoutControls(int w, int h)
{
    // A resize can arrive before the list control is attached.
    if (!m_list.m_hWnd)
        return;
    if (g_largeLayout) {
        m_list.MoveWindow(10, 80, w - 20, h - 90);
        GetDlgItem(IDC_MEMORYMGR_EDIT)->MoveWindow(70, 13, 110, 54);
        GetDlgItem(IDC_MEMORYMGR_DELETE)->MoveWindow(190, 13, 110, 54);
        GetDlgItem(IDC_MEMORYMGR_CHECKERS)->MoveWindow(310, 13, 110, 54);
    } else {
        m_list.MoveWindow(10, 70, w - 20, h - 80);
    }
    // The column stays 22 pixels narrower than the list: at w = 600 the list is 580 wide and the
    // column 558.
    m_list.SetColumnWidth(0, w - 42);
    UpdateData(FALSE);
}
