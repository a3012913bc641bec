// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/TrackName.h"
#include "managers/TrackNameIds.h"
#include "store/ResourceIds.h"
#include "controls/RowColours.h"
#include "store/SettingKeys.h"

#include "platform/win/DataExchange.h"
#include "platform/win/HeaderCtrl.h"
#include "store/AppGlobals.h"
#include "store/FailureReport.h"
#include "store/SendCommand.h"

namespace {
} // namespace

// Lets the user enter a dance name or pick one from the log, and keeps the result in m_name and
// m_level for the caller. Fill reads the names into m_rows; the list holds no text of its own and
// asks OnGetCell for each cell it needs. A click copies the marked row into the members, and OK
// does so again, so a marked row wins over text in the name field. m_noLevel is read on opening,
// before Fill, which chooses its query by it.
BEGIN_MESSAGE_MAP(CTrackName, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_NOTIFY(NM_CLICK, IDC_TRACKNAME_LIST, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_TRACKNAME_LIST, OnListDoubleClick)
    ON_WM_HELPINFO()
    ON_MESSAGE(UWM_QUICKLIST_GETITEM, OnGetCell)
END_MESSAGE_MAP()

CTrackName::CTrackName(const std::string& name, int level, CWnd* parent)
    : CDialogEx(IDD, parent), m_name(name), m_level(level)
{
}

void CTrackName::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_TRACKNAME_LIST, m_list);
    DDX_Text(dx, IDC_TRACKNAME_NAME, m_name);
}

BOOL CTrackName::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    SetDefID(IDC_OK);
    // Must be 1 before Fill: its two SortBy calls then sort descending (1 to 0) and ascending (0
    // to 1), and the next click starts from 1.
    m_descending = 1;
    try {
        // If this read throws, m_noLevel stays false and Fill asks for the names with their
        // levels.
        m_noLevel = m_db.GetSettingBool(keys::kMusicNoTrackLevel, 1);
    } catch (const std::exception& e) {
        failure::Report(failure::Describe("Reading the dance names", e, m_db.FileName()));
    }
    managers::StyleList(m_list);
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 110);
    m_list.InsertColumn(1, "Level", LVCFMT_LEFT, 70);
    Fill();
    UpdateData(FALSE);
    return TRUE;
}

// A read that fails halfway is reported, and the rows collected up to then are still sorted and
// shown.
void CTrackName::Fill()
{
    m_rows.clear();
    try {
        CppSQLite3Table names = m_noLevel ? m_db.GetTrackNames(1) : m_db.GetTrackNamesWithLevel(1);
        for (int r = 0; r < names.RowCount(); ++r) {
            names.SetRow(r);
            const char* name = names.FieldText(0);
            std::string level;
            if (!m_noLevel) {
                const char* stored = names.FieldText(1);
                // A missing level is turned into empty text before the conversion; with m_noLevel
                // set the column simply stays empty.
                level = m_fn.LevelDisplayName(m_fn.StringToInt(stored ? stored : ""));
            }
            CMemArray row;
            row.SetAll(m_fn.UnescapeSql(name ? name : ""), level, "", "", "", "", "", "", "", "");
            m_rows.push_back(row);
        }
    } catch (const std::exception& e) {
        failure::Report(failure::Describe("Reading the dance names", e, m_db.FileName()));
    }
    m_list.SetItemCount(int(m_rows.size()));
    if (!m_rows.empty()) {
        // Descending then ascending: the list opens by name, ascending, and a
        // first click on a header sorts descending.
        SortBy(0);
        SortBy(0);
    }
    m_list.Invalidate();
    UpdateData(FALSE);
}

// m_descending holds the direction of the next sort and is shared by both columns. After opening,
// a click on Name sorts descending, and a click on Level after it sorts ascending.
void CTrackName::SortBy(int column)
{
    managers::SortRows(m_rows, managers::ClickedFirstKeys(column), m_descending != 0);
    m_descending = m_descending ? 0 : 1;
}

LRESULT CTrackName::OnGetCell(WPARAM, LPARAM lParam)
{
    auto* cell = reinterpret_cast<ListCellData*>(lParam);
    if (!cell)
        return 0;
    StripeRow(*cell, g_colorAllRows != 0);
    const int row = cell->GetItem();
    const int column = cell->GetSubItem();
    // A cell outside the rows or the two columns gets its stripe but no text.
    if (row >= 0 && row < int(m_rows.size()) && (column == 0 || column == 1))
        cell->text = m_rows[size_t(row)].Col(column);
    return 0;
}

BOOL CTrackName::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Matched by code alone, whatever the control id; iItem is the clicked column. TRUE ends the
    // handling here, even when there is nothing to sort.
    if (hdr && hdr->code == HDN_ITEMCLICK) {
        if (!m_rows.empty()) {
            SortBy(reinterpret_cast<const NMHEADER*>(hdr)->iItem);
            m_list.Invalidate();
        }
        return TRUE;
    }
    return CDialogEx::OnNotify(wParam, lParam, result);
}

// Goes by the selection mark. Without a valid one both members stay as they are, and the caller
// decides: OnListClick clears them, OnOK keeps the text read from the field.
bool CTrackName::TakeMarkedRow()
{
    const int mark = managers::SelectionMark(m_list, int(m_rows.size()));
    if (mark < 0)
        return false;
    m_name = m_rows[size_t(mark)].Col(0);
    m_level = m_fn.LevelFromText(m_rows[size_t(mark)].Col(1));
    return true;
}

void CTrackName::OnListClick(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    UpdateData(TRUE);
    if (!TakeMarkedRow()) {
        m_name.clear();
        m_level = 0;
    }
    UpdateData(FALSE);
}

void CTrackName::OnListDoubleClick(NMHDR* hdr, LRESULT* result)
{
    OnListClick(hdr, result);
    OnOK();
}

void CTrackName::OnOK()
{
    UpdateData(TRUE);
    // The field has to show the row's name before the base OnOK runs, since that, as in MFC, reads
    // the controls into the members once more and would bring the old text back.
    if (TakeMarkedRow())
        UpdateData(FALSE);
    CDialogEx::OnOK();
}

BOOL CTrackName::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}
