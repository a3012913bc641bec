// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/SqRecord.h"
#include "controls/RowColours.h"

#include "texts/DialogImportChooser.h"
#include "texts/SqRecordIds.h"
#include "options/ListFont.h"
#include "store/AppGlobals.h"
#include "store/ChoreoDb.h"
#include "store/CommandCodes.h"
#include "store/FailureReport.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "store/TextReplace.h"

#include <algorithm>
#include <exception>
#include <numeric>

namespace {
// Distance the list scrolls for one key press or one wheel notch; PreTranslateMessage takes it
// negative to go up.
constexpr int kScrollStep = 30;
constexpr int kSortKeys = 4; // the leading entries of the key order that decide

constexpr const char* kTabletKeyword = "zestgoblinry-";
// The length of kTabletKeyword without its end mark. RunKeyword compares that many characters and
// takes what follows as the folder, so the two constants must change together.
constexpr size_t kTabletKeywordLength = 13;

} // namespace

int CSqRecord::s_keyOrder[20] = {};
int CSqRecord::s_descending = 0;

BEGIN_MESSAGE_MAP(CSqRecord, CDialogEx)
    ON_BN_CLICKED(IDC_RECORDS_SEARCH_BUTTON, OnSearch)
    ON_BN_CLICKED(IDC_RECORDS_CLEAR, OnClearAll)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_RECORDS_LIST, OnColumnClick)
    ON_MESSAGE(UWM_QUICKLIST_GETITEM, OnGetCell)
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_LBUTTONDOWN()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSqRecord::CSqRecord(CWnd* parent) : CDialogEx(IDD, parent) {}

CSqRecord::~CSqRecord() = default;

// Runs in both directions: UpdateData(TRUE) brings the typed search text into m_search,
// UpdateData(FALSE) shows m_search and the four counters. A changed counter stays invisible until
// the second of these runs.
void CSqRecord::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_RECORDS_LIST, m_list);
    DDX_Control(dx, IDC_RECORDS_TYPE, m_typeList);
    DDX_Control(dx, IDC_RECORDS_COMPANY, m_companyList);
    DDX_Control(dx, IDC_RECORDS_CALLER, m_callerList);
    DDX_Control(dx, IDC_RECORDS_SEARCH_BUTTON, m_searchButton);
    DDX_Control(dx, IDC_RECORDS_CLEAR, m_clearButton);
    DDX_Text(dx, IDC_RECORDS_SEARCH, m_search);
    DDX_Text(dx, IDC_RECORDS_HITS, m_hits);
    DDX_Text(dx, IDC_RECORDS_COUNT, m_records);
    DDX_Text(dx, IDC_RECORDS_COMPANIES, m_companies);
    DDX_Text(dx, IDC_RECORDS_CALLERS, m_callers);
}

BOOL CSqRecord::OnInitDialog()
{
    // Comes first because it attaches the control members through DoDataExchange; the tooltips,
    // lists and columns below need their windows.
    CDialogEx::OnInitDialog();
    m_tooltip.Create(this, TRUE);
    m_tooltip.SetShadow(10, 10, 50, TRUE, 7, 7);
    m_tooltip.AddTool(&m_searchButton, "Search for records");
    m_tooltip.AddTool(&m_clearButton, "Clear the searchfields");
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));

    // The position in this list is what OnSearch passes to SearchRecords as the kind of search, so
    // the order here and the meaning there belong together.
    for (const char* type : {"Title", "Label", "Caller", "Company"})
        m_typeList.AddString(type);
    m_typeList.SetCurSel(0);

    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, "Label", LVCFMT_LEFT, 80);
    m_list.InsertColumn(1, "Title", LVCFMT_LEFT, 200);
    m_list.InsertColumn(2, "Caller", LVCFMT_CENTER, 150);
    m_list.InsertColumn(3, "Company", LVCFMT_CENTER, 150);

    CClientDC dc(this);
    const LOGFONT lf = options::ToolsListFont(m_settings, 1, dc.GetDeviceCaps(LOGPIXELSY), g_japanese != 0);
    // The font is a member because the list only refers to it; it has to live as long as the list
    // draws with it.
    m_listFont.CreateFontIndirect(&lf);
    m_list.SetFont(&m_listFont);

    m_hits = m_records = m_companies = m_callers = 0;
    // The key order starts as 0, 1, 2 and so on, which is label, title, caller, company. The state
    // is static, so opening a window also resets it for any other one.
    std::iota(std::begin(s_keyOrder), std::end(s_keyOrder), 0);
    s_descending = 0;

    FillChoices();
    Layout();
    UpdateData(FALSE);
    return TRUE;
}

// Fills both filter lists and the totals from the catalogue. It runs at opening and again after a
// record import, so it empties the lists first and puts both filters back to item 0.
void CSqRecord::FillChoices()
{
    CUtilityDb db;
    db.BeginBatch();
    CppSQLite3Table companies = db.GetCompanies(0);
    CppSQLite3Table callers = db.GetCallers(0);
    m_records = db.CountRecords(0);
    db.CommitBatch();

    // Counts the companies alone; the "(All Companys)" entry is not among the rows. That entry
    // must stay item 0, since FilterText reads index 0 as no filter.
    m_companies = companies.RowCount();
    m_companyList.ResetContent();
    m_companyList.AddString("(All Companys)");
    m_companyList.SetCurSel(0);
    for (int row = 0; row < companies.RowCount(); ++row) {
        companies.SetRow(row);
        m_companyList.AddString(companies.FieldTextOr(0, ""));
    }
    m_callers = callers.RowCount();
    m_callerList.ResetContent();
    m_callerList.AddString("(All Callers)");
    m_callerList.SetCurSel(0);
    for (int row = 0; row < callers.RowCount(); ++row) {
        callers.SetRow(row);
        m_callerList.AddString(m_fn.UnescapeSql(callers.FieldTextOr(0, "")));
    }
}

void CSqRecord::RefreshBackground()
{
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    m_list.Invalidate();
    UpdateData(FALSE);
}

// ---- searching --------------------------------------------------------------------------------

std::string CSqRecord::FilterText(CComboBox& list) const
{
    const int index = list.GetCurSel();
    if (index == 0)
        return {};
    // A name typed into the field (no item chosen) narrows the search as well.
    return store::TrimRight(index > 0 ? list.GetLBText(index) : list.GetWindowText());
}

// Handles the Search button and Enter. The text is first offered to RunKeyword, and only when that
// returns false is the catalogue searched. Either way the focus ends in the search field and the
// counters are shown again.
void CSqRecord::OnSearch()
{
    UpdateData(TRUE);
    if (!RunKeyword(m_search)) {
        BeginWaitCursor();
        // The list is set to no rows before m_rows is replaced, so that it does not ask for cells
        // of the old result in the meantime.
        m_list.SetItemCount(0);
        m_hits = 0;
        const std::string company = FilterText(m_companyList);
        const std::string caller = FilterText(m_callerList);
        CppSQLite3Table hits = CUtilityDb().SearchRecords(m_search, m_typeList.GetCurSel(), company, caller);
        m_rows.clear();
        m_rows.reserve(size_t(hits.RowCount()));
        for (int row = 0; row < hits.RowCount(); ++row) {
            hits.SetRow(row);
            CMemArray r;
            r.SetCol(0, hits.FieldTextOr(0, ""));
            // Title and caller are unescaped here, label and company are taken as they come.
            // Sorting and display both use these stored texts.
            r.SetCol(1, m_fn.UnescapeSql(hits.FieldTextOr(1, "")));
            r.SetCol(2, m_fn.UnescapeSql(hits.FieldTextOr(2, "")));
            r.SetCol(3, hits.FieldTextOr(3, ""));
            m_rows.push_back(std::move(r));
        }
        m_hits = int(m_rows.size());
        m_list.SetItemCount(m_hits);
        m_list.Invalidate();
        EndWaitCursor();
    }
    FocusSearchField();
}

// Empties the result, the search text and the filters. The totals of records, companies and
// callers stay, as they describe the catalogue and not the search.
void CSqRecord::OnClearAll()
{
    m_hits = 0;
    m_rows.clear();
    m_list.SetItemCount(0);
    m_list.Invalidate();
    m_search.clear();
    m_typeList.SetCurSel(0);
    m_companyList.SetCurSel(0);
    m_callerList.SetCurSel(0);
    FocusSearchField();
}

void CSqRecord::FocusSearchField()
{
    if (CWnd* field = GetDlgItem(IDC_RECORDS_SEARCH))
        field->SetFocus();
    // Shows the members in their fields: the hits after a search, the emptied text after a clear,
    // and the new totals after an import by keyword.
    UpdateData(FALSE);
}

// The list holds no texts itself; it asks for each cell with this message, and the answer is
// written into the structure that lParam points to. This is why a changed m_rows needs only a new
// item count and a repaint.
LRESULT CSqRecord::OnGetCell(WPARAM, LPARAM lParam)
{
    auto* cell = reinterpret_cast<ListCellData*>(lParam);
    const int row = cell->GetItem();
    // The row is checked against m_rows and not m_hits, because OnClearAll empties the rows before
    // it tells the list.
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    const int column = cell->GetSubItem();
    cell->text = column >= 0 && column <= 3 ? m_rows[size_t(row)].GetCol(column) : std::string();
    StripeRow(*cell);
    return 0;
}

// ---- sorting ----------------------------------------------------------------------------------

void CSqRecord::OnColumnClick(NMHDR* hdr, LRESULT* result)
{
    // Without hits a click changes nothing, so the key order and the direction stay as they were.
    if (m_hits > 0)
        SortByColumn(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
    *result = 0;
}

// Sorts m_rows by the clicked column and then by the ones clicked before it. From the order 0, 1,
// 2, 3 a click on column 2 gives 2, 0, 1, 3, and one on column 1 then gives 1, 2, 0, 3. A second
// click on column 1 keeps that order and turns the direction round.
void CSqRecord::SortByColumn(int column)
{
    BeginWaitCursor();
    // Must be decided before the rotation below, which makes the clicked column the first key in
    // any case.
    s_descending = s_keyOrder[0] == column ? !s_descending : 0;
    // The clicked column first; the others keep their order, the latest clicked first.
    int* at = std::find(std::begin(s_keyOrder), std::end(s_keyOrder), column);
    if (at != std::end(s_keyOrder))
        std::rotate(std::begin(s_keyOrder), at, at + 1);
    // Clicks only move columns 0 to 3 among the first four places, so these four keys are always
    // the four columns in some order.
    int keys[kSortKeys];
    std::copy_n(std::begin(s_keyOrder), kSortKeys, keys);
    const bool descending = s_descending != 0;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const CMemArray& a, const CMemArray& b) {
        for (const int key : keys) {
            // A comparison of plain character codes: "10" comes before "9", and "Z" before "a".
            // The direction applies to whichever key decides, not just to the clicked column.
            const int cmp = a.GetCol(key).compare(b.GetCol(key));
            if (cmp != 0)
                return descending ? cmp > 0 : cmp < 0;
        }
        // Rows equal in all four columns count as equal and keep their places, as the sort is
        // stable. Returning true here would break the ordering the sort relies on.
        return false;
    });
    m_list.Invalidate();
    EndWaitCursor();
}

// ---- maintenance keywords ---------------------------------------------------------------------

void CSqRecord::Report(const std::string& text, UINT icon)
{
    ::MessageBox(m_hWnd, text.c_str(), "Mirtal", MB_OK | icon);
}

bool CSqRecord::CanWriteInDataFolder(const std::string& file, const std::string& unchanged)
{
    // Only a read-only data folder: a damaged mirtal.db opened read-only leaves the folder writable.
    if (g_dataReadOnly != 2)
        return true;
    // Names the folder itself when no file is given, otherwise the full path of the file. The box
    // only informs; the caller has to leave out the write when false comes back.
    Report("Nothing can be stored in " + (file.empty() ? g_baseFolder : m_fn.AddBackslash(g_baseFolder) + file) +
               ": Mirtal runs on this data folder read-only, as it said at start.\n" + unchanged,
           MB_ICONEXCLAMATION);
    return false;
}

void CSqRecord::WriteCueSheetFiles()
{
    // Type 1 is the first name and type 4 the last, so the order here must match the types that
    // CUtilityDb::WriteCueSheetFiles takes.
    static const char* const kFiles[] = {"cuesheet.txt", "cuesheetshort.txt", "cuesheetcsv.csv",
                                         "cuesheetshortcsv.csv"};
    std::string written;
    std::string failed;
    CUtilityDb db;
    // Each name goes to one of the two texts by its result, and a file that fails does not stop
    // the others. If only type 3 fails, one box lists three files and a second one lists
    // cuesheetcsv.csv.
    for (int type = 1; type <= 4; ++type)
        (db.WriteCueSheetFiles(type) ? written : failed) += std::string("\n") + kFiles[type - 1];
    if (!written.empty())
        Report("Written in " + g_baseFolder + ":" + written);
    if (!failed.empty())
        Report("Can't write in " + g_baseFolder + ":" + failed, MB_ICONEXCLAMATION);
}

bool CSqRecord::RunKeyword(const std::string& text)
{
    // The only keyword matched by its beginning, since the folder follows it: "zestgoblinry-music"
    // gives the folder "music". The others must match the whole text, in the same case.
    const bool tablet = text.compare(0, kTabletKeywordLength, kTabletKeyword) == 0;
    // A keyword needs an entry here as well as a branch below; without the entry its text would be
    // searched for in the catalogue.
    static const char* const kKeywords[] = {"loadtrebquemix", "brimfoxtale", "glenpodwarbcut", "hollyvanecropsteamy",
                                            "quiltmarbdoven", "vapkern",     "driftwelkpon"};
    if (!tablet && std::find(std::begin(kKeywords), std::end(kKeywords), text) == std::end(kKeywords))
        return false;

    // Each operation says what it did; a failure is a message, and the window goes on.
    std::string doing;
    std::string undone; // an import that fails leaves its tables as they were and says so
    try {
        CDialogImportChooser chooser(this);
        if (text == "loadtrebquemix") {
            doing = "Importing the record list failed.";
            undone = "The import was undone: the record catalogue is as it was.";
            const CUtilityDb::RecordImport result = CUtilityDb().ImportRecordList(chooser);
            // When nothing was replaced, no message appears and the lists stay. Otherwise the
            // companies, callers and totals may have changed and are read again before the report.
            if (result.replaced) {
                FillChoices();
                Report("The record catalogue now holds " + m_fn.IntToString(result.records) + " records.");
            }
        } else if (text == "brimfoxtale") {
            doing = "Importing the calls list failed.";
            undone = "The import was undone: the calls lists are as they were.";
            if (const int calls = CUtilityDb().ImportCallsList(chooser); calls > 0)
                Report("The calls lists are replaced: they now hold " + m_fn.IntToString(calls) +
                       (calls == 1 ? " call." : " calls."));
        } else if (text == "glenpodwarbcut") {
            doing = "Importing the cue sheets failed.";
            undone = "The import was undone: the cue sheets are as they were.";
            if (const CUtilityDb::CueSheetImport result = CUtilityDb().ImportCueSheets(chooser); result.replaced)
                Report("The cue sheets are replaced: " + result.Counts());
        } else if (text == "hollyvanecropsteamy") {
            doing = "Building the short cue sheets failed.";
            CUtilityDb db;
            if (db.CanStore("The short cue sheets are unchanged.")) {
                db.BuildShortCueSheets();
                Report("The short cue sheets are rebuilt.");
            }
        } else if (text == "quiltmarbdoven") {
            doing = "Writing the cue-sheet files failed.";
            if (CanWriteInDataFolder("", "The cue-sheet files are unchanged."))
                WriteCueSheetFiles();
        } else if (tablet) {
            const std::string folder = text.substr(kTabletKeywordLength);
            if (folder.empty()) {
                Report("Write the tablet's music folder after \"zestgoblinry-\".", MB_ICONEXCLAMATION);
            } else if (CanWriteInDataFolder("mirtaltablet.db", "The tablet database is unchanged.")) {
                doing = "Writing the tablet database failed.";
                CMusicDb().WriteTabletDatabase(folder);
                Report("The tablet database mirtaltablet.db is written for the folder " + folder + ".");
            }
        } else if (text == "vapkern") {
            if (m_openTextCaseTool)
                m_openTextCaseTool(*this);
            else
                Report("The text-case tool is not available here.", MB_ICONEXCLAMATION);
        } else if (text == "driftwelkpon") {
            doing = "Writing the choreography statistics failed.";
            // The export runs only if the folder can be written, and the message appears only if
            // the export returns true.
            if (CanWriteInDataFolder("driftwelkpon.csv", "The choreography statistics are unchanged.") &&
                CChoreoDb().ExportStatistics())
                Report("The choreography statistics are written to " + CChoreoDb::StatisticsPath() + ".");
        }
    } catch (const std::exception& e) {
        EndWaitCursor();
        // A failure the user has already been told about gets no second box. Otherwise the text is
        // built from what was being done, with the note on the undone import where there is one.
        if (!failure::AlreadyTold(e))
            Report(failure::Describe(doing, e) + (undone.empty() ? "" : "\n\n" + undone), MB_ICONEXCLAMATION);
    }
    // True also after a failure or a refusal, so that OnSearch does not go on to search for the
    // keyword.
    return true;
}

// ---- window -----------------------------------------------------------------------------------

void CSqRecord::OnClose()
{
    // The handle is kept in a local variable because the command may destroy the window; after
    // that only this copy is used for the test, and no member is touched unless the window still
    // exists.
    const HWND self = m_hWnd;
    SendCommand(CMD_RECORDDB_CLOSED);
    // The report has normally destroyed the window.
    if (::IsWindow(self))
        ShowWindow(SW_HIDE);
}

BOOL CSqRecord::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

// A click on the dialog's own area moves the focus to the sink control, and from then on
// PreTranslateMessage lets the arrow keys, page keys and wheel scroll the list.
void CSqRecord::OnLButtonDown(UINT flags, CPoint point)
{
    CDialogEx::OnLButtonDown(flags, point);
    if (CWnd* sink = GetDlgItem(IDC_FOCUS_SINK))
        sink->SetFocus();
    UpdateData(FALSE);
}

void CSqRecord::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    Layout();
}

void CSqRecord::Layout()
{
    // A position change can arrive before the dialog's controls are attached, when there is no
    // list to move yet.
    if (!m_hWnd || !m_list.m_hWnd)
        return;
    CRect client;
    GetClientRect(client);
    const int width = client.Width();
    const int height = client.Height();
    // Shares out the width left beside the fixed label column of 80. A client width of 982 gives
    // 200 each: in the normal layout the columns take 680 of the list's 702, in the large one 645
    // of 672.
    const int w = (width - 382) / 3;
    if (g_largeLayout) {
        m_list.MoveWindow(300, 10, width - 310, height - 20);
        m_list.SetColumnWidth(1, w);
        m_list.SetColumnWidth(2, w - 15);
        m_list.SetColumnWidth(3, w - 20);
    } else {
        m_list.MoveWindow(270, 10, width - 280, height - 20);
        for (int column = 1; column <= 3; ++column)
            m_list.SetColumnWidth(column, w);
    }
}

bool CSqRecord::SinkHasFocus() const
{
    const CWnd* focus = CWnd::GetFocus();
    const CWnd* sink = GetDlgItem(IDC_FOCUS_SINK);
    // Compares window handles and not the CWnd pointers, as two objects can stand for the same
    // window.
    return focus && sink && focus->m_hWnd == sink->m_hWnd;
}

BOOL CSqRecord::PreTranslateMessage(MSG* msg)
{
    if (g_tooltipsOn && m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    if (SinkHasFocus()) {
        if (msg->message == WM_KEYDOWN) {
            const WPARAM key = msg->wParam;
            if (key == VK_PRIOR || key == VK_UP)
                m_list.Scroll(CSize(0, -kScrollStep));
            else if (key == VK_NEXT || key == VK_DOWN)
                m_list.Scroll(CSize(0, kScrollStep));
        } else if (msg->message == WM_MOUSEWHEEL) {
            // A notch is 120 units, positive when turned away from the user. A delta of 240 gives
            // 2 notches and scrolls by -60, upwards; a delta of 60 gives 0 and scrolls nothing,
            // though the message is still consumed.
            const int notches = GET_WHEEL_DELTA_WPARAM(msg->wParam) / 120;
            if (notches != 0)
                m_list.Scroll(CSize(0, -notches * kScrollStep));
            return TRUE;
        }
    }
    return CDialogEx::PreTranslateMessage(msg);
}
