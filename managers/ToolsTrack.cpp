// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ToolsTrack.h"
#include "managers/ToolsTrackIds.h"

#include "managers/ListFile.h"
#include "managers/MusicCsv.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/StoreGlobals.h"
#include "store/TextEncoding.h"

#include <cerrno>
#include <cctype>
#include <exception>
#include <fstream>

namespace tracklog {

// Shows the log of played songs and deletes from it, exports it and imports into it. On opening, a
// first screen is read directly and the whole log again on a worker, which fills a shared Fill and
// posts kFillDone; AwaitFill then moves the rows into m_rows on the window's thread. The worker
// never touches m_rows or a control. Sorting, Ctrl+A, deleting and exporting call AwaitFill first,
// while FillList drops a running fill and reads anew. Line and ParseLine are the two directions of
// the csv format.
std::string Line(const CMemArray& row)
{
    // A row starts with title, date, time and the file with date, time, title, hence the order 1,
    // 2, 0; columns 3 to 6 keep their places.
    return row.Col(1) + ";" + row.Col(2) + ";" + row.Col(0) + ";" + row.Col(3) + ";" + row.Col(4) + ";" + row.Col(5) +
           ";" + row.Col(6);
}

// Cuts at no more than six separators. "d;t;Song;Waltz;1;a.mp3;B" gives six fields and the level
// text "B"; without ";B" the loop stops at five fields, the rest becomes the path and the level
// text stays empty. When it answers false, the entry is untouched.
bool ParseLine(const std::string& raw, Entry& entry)
{
    std::string line = raw;
    // ImportFrom reads in binary mode, so a line may still end in a carriage return; unless it is
    // cut off first, the comparison with kHeader fails. The cast is needed because isspace is
    // undefined for negative char values.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    if (line.empty() || line[0] == ';' || line.rfind(kOldHeaderStart, 0) == 0 || line == kHeader)
        return false;
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < 6) {
        const size_t semi = line.find(';', start);
        if (semi == std::string::npos)
            break;
        fields.push_back(line.substr(start, semi - start));
        start = semi + 1;
    }
    if (fields.size() < 5)
        return false;
    // Field 6 runs to the sixth separator or the end; field 7 is the rest.
    std::string level;
    if (fields.size() == 5)
        fields.push_back(line.substr(start));
    else
        level = line.substr(start);
    MyFunctions fn;
    entry.date = fields[0];
    entry.time = fields[1];
    entry.title = fields[2];
    entry.name = fields[3];
    entry.list = fn.StringToInt(fields[4]);
    entry.path = fields[5];
    entry.level = fn.LevelFromText(level);
    return true;
}

// The table's columns begin with date, time, title, while a list row begins with the title. Title,
// name and path are unescaped here, so the rows hold plain text.
CMemArray RowOf(const char* const* fields)
{
    MyFunctions fn;
    // A null column becomes empty text, since a std::string must not be built from a null pointer.
    auto text = [&](int column) { return std::string(fields[column] ? fields[column] : ""); };
    CMemArray row;
    row.SetAll(fn.UnescapeSql(text(2)), text(0), text(1), fn.UnescapeSql(text(3)), text(4), fn.UnescapeSql(text(5)),
               fn.LevelDisplayName(fn.StringToInt(text(6))), "", "", "");
    return row;
}

// The first callback gets the number of plays and sizes the vector; the second files each play at
// its own place. The count therefore has to come before any row, and each place has to lie below
// it.
std::vector<CMemArray> ReadRows(const std::string& folder, int limit, const std::atomic<bool>* stop)
{
    std::vector<CMemArray> rows;
    CMusicDb::ReadTrackLog(
        folder, limit, [&](int plays) { rows.resize(size_t(plays)); },
        [&](int place, const char* const* fields) {
            // Looked at once per row, so a stop takes effect within the read. The callback returns
            // nothing, so an exception is its way out.
            if (stop && *stop)
                throw Stopped{};
            rows[size_t(place)] = RowOf(fields);
        });
    return rows;
}

} // namespace tracklog

namespace {

// The worker's word that the rows are ready (wParam: the fill's generation).
constexpr UINT kFillDone = WM_APP + 0x33;

// FillFirstScreen copies the hook into the worker's closure, so setting another one does not
// affect a worker already started.
std::function<void()>& fillHook()
{
    static std::function<void()> hook;
    return hook;
}

constexpr const char* kCsvFilter = "CSV files (*.csv)|*.csv|All Files (*.*)|*.*||";
// What a refused import or delete leaves as it was.
constexpr const char* kUnchanged = "The log of played songs is unchanged.";

struct Column {
    const char* heading;
    int width;
    int format;
};
// The order must match the columns RowOf sets, because SupplyCell uses the list's column number as
// the row's. Path has width 0: it is in the row for export but takes no room. LayoutControls later
// replaces the widths of Title and Name.
constexpr Column kColumns[7] = {
    {"Title", 170, LVCFMT_LEFT}, {"Date", 110, LVCFMT_LEFT}, {"Time", 50, LVCFMT_CENTER},  {"Name", 70, LVCFMT_CENTER},
    {"List", 50, LVCFMT_CENTER}, {"Path", 0, LVCFMT_CENTER}, {"Level", 70, LVCFMT_CENTER},
};

} // namespace

BEGIN_MESSAGE_MAP(CToolsTrack, CManagerPage)
    ON_BN_CLICKED(IDC_TRACKMGR_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_TRACKMGR_EXPORT, OnExport)
    ON_BN_CLICKED(IDC_TRACKMGR_IMPORT, OnImport)
    ON_MESSAGE(kFillDone, OnFillDone)
END_MESSAGE_MAP()

// The rows read on the worker.
struct CToolsTrack::Fill {
    // Atomic because the worker reads it while the window's thread is running. The two members
    // below need no lock: AwaitFill reads them only after the worker has ended.
    std::atomic<bool> stop{false};
    std::vector<CMemArray> rows;
    // Whatever the read threw, except Stopped, kept so that AwaitFill can rethrow and report it on
    // the window's thread.
    std::exception_ptr failure;
};

CToolsTrack::CToolsTrack(CWnd* parent) : CManagerPage(IDD, CMD_TRACK_MGR_CLOSED, parent) {}

// A future from std::async waits in its destructor for the thread to end, so the fill is stopped
// first instead of being left to read the whole log.
CToolsTrack::~CToolsTrack() { StopFill(); }

void CToolsTrack::SetFillHook(std::function<void()> hook) { fillHook() = std::move(hook); }

void CToolsTrack::DoDataExchange(CDataExchange* dx)
{
    CManagerPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_TRACKMGR_LIST, m_list);
    DDX_Text(dx, IDC_TRACKMGR_COUNT, m_count);
}

BOOL CToolsTrack::OnInitDialog()
{
    CManagerPage::OnInitDialog();
    managers::CreateTips(m_tips, this);
    m_tips.AddTool(GetDlgItem(IDC_TRACKMGR_DELETE), "Delete a row in the listbox");
    m_tips.AddTool(GetDlgItem(IDC_TRACKMGR_EXPORT), "Save the content of the listbox to a csv-file");
    m_tips.AddTool(GetDlgItem(IDC_TRACKMGR_IMPORT), "Import a csv-file to the database");
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    AddList(m_list);
    managers::StyleList(m_list);
    for (const Column& c : kColumns)
        m_list.InsertColumn(m_list.GetColumnCount(), c.heading, c.format, c.width);
    m_sort.Reset(20, 7);
    Guarded("Reading the track manager's settings", [&] {
        m_db.BeginBatch();
        ApplyListFont(0);
        m_db.CommitBatch();
    });
    // Has to follow the columns, style and font, because the number of rows read first is what the
    // list then says fits on a page.
    FillFirstScreen();
    StartFocusTimer(500);
    UpdateData(FALSE);
    return TRUE;
}

void CToolsTrack::Reload()
{
    // Affects only the next sort; the rows themselves come back newest first, as read.
    m_sort.descending = 0;
    FillList();
}

void CToolsTrack::FillList()
{
    // Without this, a fill still running could later replace the rows read below with its older
    // ones.
    StopFill();
    bool read = false;
    Guarded("Reading the log of played songs", [&] {
        managers::WaitCursor wait(*this);
        // Emptied beforehand so that a failed read leaves an empty list and not the previous rows.
        m_rows.clear();
        m_rows = tracklog::ReadRows(g_baseFolder, tracklog::kMaxRows);
        read = true;
    });
    // ReadRows stops at the limit, so a full 20 000 rows is the sign that there may be more; 19
    // 999 rows bring no message.
    ShowRows(read && m_rows.size() >= size_t(tracklog::kMaxRows));
}

void CToolsTrack::FillFirstScreen()
{
    // The newest plays that fill the list come at once; the others (each a search along the
    // log's date index) are read on a worker and follow. The list begins with the same rows.
    const int first = m_list.GetCountPerPage();
    bool read = false;
    Guarded("Reading the log of played songs", [&] {
        m_rows = tracklog::ReadRows(g_baseFolder, first);
        read = true;
    });
    // Fewer rows than asked for means the log is already complete: with room for 30 rows and 12
    // plays, no worker is started. A failed read ends here too.
    if (!read || m_rows.size() < size_t(first)) {
        ShowRows(false);
        return;
    }
    // Only the list learns of the first rows; the count control waits for ShowRows, when the full
    // number is known.
    m_list.SetItemCount(int(m_rows.size()));
    m_list.Invalidate();
    auto fill = std::make_shared<Fill>();
    // Tells this worker's message from one still queued by a dropped fill, which carries a lower
    // number and is ignored by OnFillDone.
    const WPARAM generation = ++m_fillGeneration;
    const HWND window = m_hWnd;
    const std::string folder = g_baseFolder;
    m_fill = fill;
    // Everything the worker needs is captured by value and `this` is not, so it uses neither the
    // page nor the globals. The shared pointer keeps the Fill alive for whichever side lets go
    // last.
    m_fillWorker = std::async(std::launch::async, [fill, folder, window, generation, hook = fillHook()] {
        try {
            if (hook)
                hook();
            fill->rows = tracklog::ReadRows(folder, tracklog::kMaxRows, &fill->stop);
        } catch (const tracklog::Stopped&) {
            // A stopped fill has nobody waiting for its rows, so no message is posted. A failed
            // one does post, so that the failure gets reported.
            return;
        } catch (...) {
            fill->failure = std::current_exception();
        }
        ::PostMessage(window, kFillDone, generation, 0);
    });
}

void CToolsTrack::ShowRows(bool limited)
{
    m_count = int(m_rows.size());
    m_list.SetItemCount(m_count);
    m_list.Invalidate();
    UpdateData(FALSE);
    if (limited)
        AfxMessageBox("The limit on the number of records is exceeded.", MB_OK | MB_ICONINFORMATION);
}

void CToolsTrack::StopFill() { managers::StopFill(m_fill, m_fillWorker); }

LRESULT CToolsTrack::OnFillDone(WPARAM generation, LPARAM)
{
    // m_fill is already empty when a sort or another command has fetched the rows before this
    // message arrived.
    if (m_fill && generation == m_fillGeneration)
        AwaitFill();
    return 0;
}

void CToolsTrack::AwaitFill()
{
    if (!m_fill)
        return;
    // Blocks the window's thread, but cannot lock up with the worker, since PostMessage does not
    // wait for the receiver.
    m_fillWorker.wait();
    // Moving it out empties m_fill before any message box opens. A box runs its own message loop,
    // and a kFillDone delivered there would otherwise enter this method again.
    const std::shared_ptr<Fill> fill = std::move(m_fill);
    // The rows shown are the first of these: a selection among them stays where it is.
    bool read = false;
    // On failure m_rows keeps the first screen, and `read` stays false so that no limit message
    // follows.
    if (fill->failure)
        Guarded("Reading the log of played songs", [&] { std::rethrow_exception(fill->failure); });
    else {
        m_rows = std::move(fill->rows);
        read = true;
    }
    ShowRows(read && m_rows.size() >= size_t(tracklog::kMaxRows));
}

void CToolsTrack::BeforeClose() { StopFill(); }

void CToolsTrack::AfterFailure()
{
    // Matches the count and the list to whatever m_rows still holds, so the list does not go on
    // offering rows that are gone.
    m_count = int(m_rows.size());
    m_list.SetItemCount(m_count);
    UpdateData(FALSE);
}

void CToolsTrack::PromoteSortColumn(int column, bool toggle) { m_sort.Promote(column, toggle); }

void CToolsTrack::SortRows(bool toggle)
{
    AwaitFill();
    if (m_rows.empty())
        return;
    managers::WaitCursor wait(*this);
    if (toggle)
        m_sort.Promote(m_sort.Leading(), true);
    managers::SortRows(m_rows, m_sort.Keys(), m_sort.descending);
    m_list.Invalidate();
}

void CToolsTrack::HeaderClicked(CListCtrl*, int column)
{
    // The whole log is sorted, not the first screen of it.
    AwaitFill();
    if (m_rows.empty())
        return;
    // The toggle is given here, so SortRows is called with false; true would promote the leading
    // column a second time.
    m_sort.Promote(column, true);
    SortRows(false);
}

void CToolsTrack::SupplyCell(HWND, ListCellData& cell)
{
    const int row = cell.GetItem();
    // The list can ask for a row m_rows no longer has, for example while FillList has emptied it
    // and the item count is still the old one.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const int column = cell.GetSubItem();
    cell.text = m_rows[size_t(row)].Col(column >= 0 && column <= 5 ? column : 6);
}

void CToolsTrack::LayoutControls(int width, int height)
{
    // A size change can arrive before DoDataExchange has attached the list.
    if (!m_list.m_hWnd)
        return;
    // Title and Name share what 310 leaves over: a width of 800 gives (800 - 310) / 2 = 245 each,
    // or 235 for Title in the large layout. Date, Time, List and Level take 280 of the 310.
    int w = (width - 310) / 2;
    if (w < 1)
        w = 0;
    if (g_largeLayout) {
        m_list.MoveWindow(10, 80, width - 20, height - 90);
        m_list.SetColumnWidth(0, std::max(0, w - 10));
    } else {
        m_list.MoveWindow(10, 70, width - 20, height - 80);
        m_list.SetColumnWidth(0, w);
    }
    m_list.SetColumnWidth(3, w);
    UpdateData(FALSE);
}

bool CToolsTrack::PageKey(MSG* msg)
{
    if (msg->wParam != 'A' || !(::GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    AwaitFill();
    managers::SelectAll(m_list);
    UpdateData(FALSE);
    return true;
}

void CToolsTrack::OnDelete()
{
    // Comes before the selection is read: with no fill pending, no message handled during the
    // question box can replace m_rows under the collected indices.
    AwaitFill();
    const std::vector<int> selected = managers::SelectedRows(m_list, int(m_rows.size()));
    if (selected.empty())
        return;
    if (!m_db.CanStore(kUnchanged))
        return;
    if (AfxMessageBox("Do you want to delete the selected items?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Guarded("Deleting entries of the log of played songs", [&] {
        managers::WaitCursor wait(*this);
        m_db.BeginBatch();
        for (int i : selected) {
            const CMemArray& row = m_rows[size_t(i)];
            // The play is named by title, date, time and name, not by its row number.
            m_db.DeleteTrack(row.Col(0), row.Col(1), row.Col(2), row.Col(3), 0);
        }
        m_db.CommitBatch();
    });
    // Index -1 addresses all items. Left in place, the old selection would mark other rows after
    // the refill.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetSelectionMark(-1);
    FillList();
    if (!m_rows.empty()) {
        // Puts the date in front without toggling, so the refilled list is sorted by date in the
        // current direction.
        m_sort.Promote(1, false);
        SortRows(false);
    }
    UpdateData(FALSE);
}

bool CToolsTrack::ExportTo(const std::string& path)
{
    AwaitFill();
    std::vector<std::string> lines{tracklog::kHeader};
    for (int i : managers::SelectedRows(m_list, int(m_rows.size())))
        lines.push_back(tracklog::Line(m_rows[size_t(i)]));
    return listfile::WriteLines(path, lines);
}

void CToolsTrack::OnExport()
{
    // This check need not wait for a fill, as the first rows keep their places; ExportTo waits and
    // then reads the selection afresh.
    if (managers::SelectedRows(m_list, int(m_rows.size())).empty()) {
        AfxMessageBox("Make a selection first", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CFileDialog dlg(FALSE, ".csv", "Trackdatabase.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCsvFilter, this);
    if (dlg.DoModal() != IDOK)
        return;
    managers::WaitCursor wait(*this);
    const std::string path = dlg.GetPathName();
    // errno is passed on at once, because a later call could overwrite it.
    if (!ExportTo(path))
        listfile::ReportCannotCreate(path, errno);
}

// Does not ask whether the run can store anything; OnImport does that beforehand.
void CToolsTrack::ImportFrom(const std::string& path)
{
    Guarded("Importing the log of played songs", [&] {
        managers::WaitCursor wait(*this);
        m_db.BeginBatch();
        std::ifstream in(path, std::ios::binary);
        std::string raw;
        // Can be reused for all lines because ParseLine sets every field whenever it answers true.
        tracklog::Entry e;
        while (in && std::getline(in, raw))
            if (tracklog::ParseLine(store::ToProgramText(raw), e))
                m_db.AddTrack(e.title, e.name, 0, e.date, e.time, e.list, e.path, e.level, 0);
        m_db.CommitBatch();
    });
    m_sort.descending = 0;
    FillList();
}

void CToolsTrack::OnImport()
{
    // Asked before the file dialog, so nobody picks a file that then cannot be imported.
    if (!m_db.CanStore(kUnchanged))
        return;
    CFileDialog dlg(TRUE, ".csv", "Trackdatabase.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCsvFilter, this);
    if (dlg.DoModal() != IDOK)
        return;
    ImportFrom(dlg.GetPathName());
}
