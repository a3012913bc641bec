// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/DatabaseCheck.h"
#include "managers/DatabaseCheckIds.h"
#include "controls/RowColours.h"

#include "controls/ModelessInitDlg.h"
#include "managers/ListFile.h"
#include "managers/MusicCsv.h"
#include "managers/ToolsMusic.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/MessageBox.h"
#include "store/AppGlobals.h"
#include "store/FailureReport.h"
#include "store/SendCommand.h"

#include <cerrno>
#include <unordered_map>

namespace {


// Probes the file of each music row and keeps the failing rows in m_rows, which every other action
// works on. RunCheck fills m_rows and sets the list's item count; the list then asks OnGetCell for
// its texts, so count and rows must change together. Sorting reorders m_rows itself, and saving
// writes the rows in that order. Deleting removes them from the database and runs the check again.
// The function-local probe, when set, stands in for the audio library throughout.
CDatabaseCheck::Probe& probeOverride()
{
    static CDatabaseCheck::Probe probe;
    return probe;
}

struct Column {
    const char* heading;
    int width;
};
// The position here is the column number used by the rows: Path is 1 and Message is 19. Columns of
// width 0 do not show, but their texts still take part in sorting, so an entry cannot be moved
// without changing those numbers too.
constexpr Column kColumns[20] = {
    {"Title", 0},   {"Path", 350},          {"Speed", 0},          {"Pitch", 0}, {"Tempo", 0},
    {"Volume", 0},  {"LoopSet", 0},         {"LoopStop", 0},       {"Eq1", 0},   {"Eq2", 0},
    {"Eq3", 0},     {"Eq ON", 0},           {"Markers", 0},        {"Rate", 0},  {"Length", 0},
    {"Comment", 0}, {"Keychange Pitch", 0}, {"Keychange Time", 0}, {"Flags", 0}, {"Message", 80},
};

} // namespace

BEGIN_MESSAGE_MAP(CDatabaseCheck, CDialogEx)
    ON_BN_CLICKED(IDC_DBCHECK_SAVE, OnSaveToFile)
    ON_BN_CLICKED(IDC_DBCHECK_DELETE_ALL, OnDeleteAll)
    ON_WM_HELPINFO()
    ON_MESSAGE(UWM_QUICKLIST_GETITEM, OnGetCell)
END_MESSAGE_MAP()

CDatabaseCheck::CDatabaseCheck(CWnd* parent) : CDialogEx(IDD, parent) {}

void CDatabaseCheck::SetProbe(Probe probe) { probeOverride() = std::move(probe); }

int CDatabaseCheck::ProbeFile(const std::string& path)
{
    // An empty std::function tests false, which is how clearing the override brings the audio
    // library back.
    if (probeOverride())
        return probeOverride()(path);
    return musicrows::ProbeSeconds(path);
}

bool CDatabaseCheck::AudioReady()
{
    // A replaced probe does not need the sound output, so the check can run without it.
    if (probeOverride())
        return true;
    BASS_INFO info{};
    // BASS_GetInfo fails until a device has been initialised. Without this test every song would
    // look undecodable.
    return BASS_GetInfo(&info) != FALSE;
}

void CDatabaseCheck::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_DBCHECK_LIST, m_list);
}

BOOL CDatabaseCheck::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    managers::CreateTips(m_tips, this);
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    managers::StyleList(m_list);
    for (const Column& c : kColumns)
        m_list.InsertColumn(m_list.GetColumnCount(), c.heading, LVCFMT_LEFT, c.width);
    // The message column holds its longest message whole, in the list's font.
    const int messageWidth = m_list.GetStringWidth(kUndecodable) + 16;
    // The column is only ever widened: 80 stays the least width.
    if (messageWidth > m_list.GetColumnWidth(19))
        m_list.SetColumnWidth(19, messageWidth);
    // Indexes 0 to 20 are ordered and the first 20 are keys. The list has columns 0 to 19, so a
    // click never moves index 20 and it stays last, outside the keys.
    m_sort.Reset(21, 20);
    // Runs after the columns and the sort order are set, because it sorts the rows it finds.
    RunCheck();
    return TRUE;
}

void CDatabaseCheck::RunCheck()
{
    // Rows and item count are emptied together before the early return, so a check that cannot run
    // leaves an empty list and not stale rows.
    m_rows.clear();
    m_list.SetItemCount(0);
    if (!AudioReady()) {
        AfxMessageBox("The music files cannot be checked now: the sound output has not been started.\n\n"
                      "Check the output device in the Options and start the program again.",
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Declared outside the try block so that the window is also taken down after an exception. It
    // stays null when reading the database already failed.
    CModelessInitDlg* progress = nullptr;
    try {
        m_db.BeginBatch();
        CppSQLite3Table music = m_db.GetAllMusic(0);
        // Keyed by the path as stored, before UnescapeSql; the lookup below must use that same
        // stored text.
        std::unordered_map<std::string, std::string> flags;
        for (auto& [path, value] : musicrows::FlagsOf(m_db, 0))
            flags[path] = value;
        // The batch ends here, before the slow part, so no batch is open while the files are
        // probed.
        m_db.CommitBatch();

        progress = new CModelessInitDlg;
        progress->Create(CModelessInitDlg::IDD, this);
        progress->ShowWindow(SW_SHOW);
        progress->UpdateWindow();
        progress->SetText("Checking the Database");
        progress->StartProgress(0, std::min(music.RowCount(), 65535), 1);
        for (int r = 0; r < music.RowCount(); ++r) {
            music.SetRow(r);
            const char* stored = music.FieldText(0);
            const std::string path = m_fn.UnescapeSql(stored ? stored : "");
            // The "dummydb" row is passed over without a probe. A length of 0 is a success; only a
            // negative result lists the row.
            if (path != "dummydb" && ProbeFile(path) < 0) {
                const auto flag = flags.find(stored ? stored : "");
                // A song without a flags entry gets "0".
                CMemArrayLarge row = musicrows::FromTable(music, flag == flags.end() ? "0" : flag->second, true);
                // The probe gives the same -1 for both failures, so the file's existence decides
                // which message the row carries.
                row.SetCol(19, m_fn.FileExists(path) ? kUndecodable : kMissing);
                m_rows.push_back(row);
            }
            progress->Step();
        }
    } catch (const std::exception& e) {
        // Rows found before the failure stay in m_rows and are still shown below.
        m_db.AbortBatch();
        failure::Report(failure::Describe("Checking the music database", e, m_db.FileName()));
    }
    if (progress)
        progress->DestroyWindow();
    m_list.SetItemCount(int(m_rows.size()));
    m_list.Invalidate();
    if (!m_rows.empty())
        SortRows();
}

void CDatabaseCheck::SortRows()
{
    managers::SortRows(m_rows, m_sort.Keys(), m_sort.descending);
    m_list.Invalidate();
}

LRESULT CDatabaseCheck::OnGetCell(WPARAM, LPARAM lParam)
{
    auto* cell = reinterpret_cast<ListCellData*>(lParam);
    if (!cell)
        return 0;
    StripeRow(*cell, g_colorAllRows != 0);
    const int row = cell->GetItem();
    // The list may ask for a row that m_rows no longer holds; such a cell keeps its text
    // untouched.
    if (row >= 0 && row < int(m_rows.size()))
        cell->text = m_rows[size_t(row)].Col(cell->GetSubItem());
    return 0;
}

BOOL CDatabaseCheck::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == HDN_ITEMCLICK) {
        if (!m_rows.empty()) {
            managers::WaitCursor wait(*this);
            // From the start order 0, 1, 2, a click on column 1 gives 1, 0, 2 ascending, and a
            // second click on it turns to descending.
            m_sort.Promote(reinterpret_cast<const NMHEADER*>(hdr)->iItem, true);
            SortRows();
        }
        return TRUE;
    }
    return CDialogEx::OnNotify(wParam, lParam, result);
}

void CDatabaseCheck::OnSaveToFile()
{
    CFileDialog dlg(FALSE, ".csv", "Musicdatabase.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "CSV files (*.csv)|*.csv|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK)
        return;
    managers::WaitCursor wait(*this);
    std::vector<std::string> lines;
    for (const CMemArrayLarge& row : m_rows)
        lines.push_back(musiccsv::Line(row, 19));
    const std::string path = dlg.GetPathName();
    // errno is read directly after the failed write, before another call can overwrite it.
    if (!listfile::WriteLines(path, lines))
        listfile::ReportCannotCreate(path, errno);
    UpdateData(FALSE);
}

void CDatabaseCheck::OnDeleteAll()
{
    // Asked before the confirmation, so the user is not questioned about a deletion that could not
    // be stored.
    if (!m_db.CanStore("The music database is unchanged."))
        return;
    if (AfxMessageBox("Do you want delete the music from the Databases?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        managers::WaitCursor wait(*this);
        // One batch covers all rows: an exception at a later row also takes back the earlier
        // deletions.
        m_db.BeginBatch();
        for (const CMemArrayLarge& row : m_rows) {
            const std::string path = row.GetCol(1);
            if (path.empty())
                continue;
            // A song's marker comments are removed under the same path and in the same batch, so
            // neither goes without the other.
            m_db.DeleteMusicRow(path, 0);
            m_db.DeleteMarkerComments(path, 0);
        }
        m_db.CommitBatch();
    } catch (const std::exception& e) {
        m_db.AbortBatch();
        failure::Tell(failure::Describe("Deleting songs from the music database", e, m_db.FileName()));
    }
    // Also runs after a failure, so the list shows what the database really holds.
    RunCheck();
}

BOOL CDatabaseCheck::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}
