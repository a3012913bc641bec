// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/ToolsMusic.h"
#include "managers/ToolsMusicIds.h"

#include "managers/ListFile.h"
#include "managers/DatabaseCheck.h"
#include "managers/MusicCsv.h"
#include "managers/MusicManagerExport.h"
#include "managers/PlaylistRows.h"
#include "controls/FolderPicker.h"
#include "platform/audio/BassFx.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr UINT kIconPlaying = 307;
constexpr UINT kIconPaused = 308;

constexpr int kLoadingNote = 1900;
// The worker's word that its rows are ready (wParam: the fill's generation).
constexpr UINT kFillDone = WM_APP + 0x31;
// Its word that the first rows of the list are ready (wParam: the generation).
constexpr UINT kFirstRowsDone = WM_APP + 0x32;

std::function<void()>& fillHook(CToolsMusic::FillStage stage)
{
    static std::function<void()> hooks[2];
    return hooks[stage == CToolsMusic::FillStage::BeforeRead ? 0 : 1];
}

constexpr const char* kCsvFilter = "CSV files (*.csv)|*.csv|All Files (*.*)|*.*||";

struct Column {
    const char* heading;
    int width;
};
// A heading's room beside its text: the header's edges and margins.
constexpr int kHeadingEdges = 12;
constexpr Column kColumns[18] = {
    {"Title", 156},
    {"Path", 28},
    {"Speed", 44},
    {"Pitch", 44},
    {"Tempo", 44},
    {"Volume", 44},
    {"LoopSet", 44},
    {"LoopStop", 44},
    {"Eq1", 44},
    {"Eq2", 44},
    {"Eq3", 44},
    {"Eq ON", 44},
    {"Markers", 44},
    {"Rate", 34},
    {"Length", 44},
    {"Comment", 44},
    {"Keychange Pitch", 44},
    {"Keychange Time", 44},
};


} // namespace

BEGIN_MESSAGE_MAP(CToolsMusic, CManagerPage)
    ON_BN_CLICKED(IDC_MUSICMGR_SAVE, OnSave)
    ON_BN_CLICKED(IDC_MUSICMGR_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_MUSICMGR_EXPORT, OnExport)
    ON_BN_CLICKED(IDC_MUSICMGR_IMPORT, OnImport)
    ON_BN_CLICKED(IDC_MUSICMGR_CHECK, OnCheck)
    ON_BN_CLICKED(IDC_MUSICMGR_LOOP, OnLoop)
    ON_NOTIFY(NM_DBLCLK, IDC_MUSICMGR_LIST, OnRowDoubleClick)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_MUSICMGR_TOTAL, IDC_MUSICMGR_RATE, OnFieldKillFocus)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_MUSICMGR_TOTAL, IDC_MUSICMGR_RATE, OnFieldSetFocus)
    ON_MESSAGE(kFillDone, OnFillDone)
    ON_MESSAGE(kFirstRowsDone, OnFirstRowsDone)
END_MESSAGE_MAP()

CToolsMusic::CToolsMusic(CWnd* parent) : CManagerPage(IDD, CMD_MUSIC_MGR_CLOSED, parent) {}

// A fill read on the worker: the key order it sorts by, and what it read.
struct CToolsMusic::Fill {
    std::atomic<bool> stop{false};
    // The rows of the list's first screen, wanted while the list shows none of the rows (0:
    // none); set again as the list is placed until the worker reads it.
    std::atomic<int> firstCount{0};
    std::vector<CMemArrayLarge> first;
    std::vector<int> keys;
    int descending = 0;
    std::vector<CMemArrayLarge> rows;
    std::exception_ptr failure;
};

CToolsMusic::~CToolsMusic()
{
    StopFill();
    FreePreview();
}

void CToolsMusic::SetFillHook(std::function<void()> hook, FillStage stage) { fillHook(stage) = std::move(hook); }

void CToolsMusic::DoDataExchange(CDataExchange* dx)
{
    CManagerPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_MUSICMGR_LIST, m_list);
    DDX_Control(dx, IDC_MUSICMGR_LOOP, m_loopButton);
    DDX_Text(dx, IDC_MUSICMGR_PATH, m_path);
    DDX_Text(dx, IDC_MUSICMGR_LENGTH, m_lengthText);
    DDX_Text(dx, IDC_MUSICMGR_TOTAL, m_total);
    // A refresh (the focus parked, the list read again, another window's notice) leaves what
    // the caller types alone: the fields are written only with a song's values (ShowFields).
    if (dx->m_bSaveAndValidate)
        ExchangeFields(dx);
}

void CToolsMusic::ExchangeFields(CDataExchange* dx, int only)
{
    const auto field = [&](int id, auto& member) {
        if (only == 0 || only == id)
            DDX_Text(dx, id, member);
    };
    field(IDC_MUSICMGR_COMMENT, m_comment);
    field(IDC_MUSICMGR_MARKERS, m_markers);
    field(IDC_MUSICMGR_SPEED, m_speed);
    field(IDC_MUSICMGR_PITCH, m_pitch);
    field(IDC_MUSICMGR_TEMPO, m_tempo);
    field(IDC_MUSICMGR_VOLUME, m_volume);
    field(IDC_MUSICMGR_LOOP_START, m_loopStart);
    field(IDC_MUSICMGR_LOOP_STOP, m_loopStop);
    field(IDC_MUSICMGR_EQ1, m_eq1);
    field(IDC_MUSICMGR_EQ2, m_eq2);
    field(IDC_MUSICMGR_EQ3, m_eq3);
    field(IDC_MUSICMGR_EQ_ON, m_eqOn);
    field(IDC_MUSICMGR_RATE, m_rate);
    field(IDC_MUSICMGR_KEY_PITCH, m_keyPitch);
    field(IDC_MUSICMGR_KEY_TIME, m_keyTime);
    field(IDC_MUSICMGR_FLAGS, m_flags);
}

void CToolsMusic::ShowFields()
{
    CDataExchange dx(this, FALSE);
    ExchangeFields(&dx);
    UpdateData(FALSE);
}

BOOL CToolsMusic::OnInitDialog()
{
    CManagerPage::OnInitDialog();
    managers::CreateTips(m_tips, this);
    m_tips.AddTool(GetDlgItem(IDC_MUSICMGR_SAVE), "Save the setting for the music");
    m_tips.AddTool(GetDlgItem(IDC_MUSICMGR_DELETE), "Delete the music from the database");
    m_tips.AddTool(GetDlgItem(IDC_MUSICMGR_IMPORT), "Import a csv-file to the database");
    m_tips.AddTool(GetDlgItem(IDC_MUSICMGR_EXPORT), "Export the database to a csv-file");
    m_tips.AddTool(GetDlgItem(IDC_MUSICMGR_CHECK), "Check the database");
    m_tips.AddTool(GetDlgItem(IDC_MUSICMGR_PATH), "");
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    m_loopButton.SetIcon(kIconPaused);

    AddList(m_list);
    managers::StyleList(m_list);
    for (const Column& c : kColumns)
        m_list.InsertColumn(m_list.GetColumnCount(), c.heading, LVCFMT_LEFT, c.width);
    m_sort.Reset(21, 20);
    Guarded("Reading the music manager's settings", [&] {
        m_db.BeginBatch();
        m_storedSortColumn = m_db.GetSettingInt(keys::kMusicColSortGlobal, 0);
        ApplyListFont(0);
        m_db.CommitBatch();
    });
    FitColumnsToHeadings();
    // Made after the list, so it lies over it.
    m_loading.Create("Reading the music database ...", WS_CHILD | SS_CENTER, CRect(0, 0, 1, 1), this, kLoadingNote);
    m_loading.SetFont(GetFont());
    FillList();
    StartFocusTimer(500);
    ShowFields();
    return TRUE;
}

void CToolsMusic::Reload()
{
    m_sort.descending = 0;
    FillList();
}

void CToolsMusic::ShowCount()
{
    m_total = int(m_rows.size());
    SetDlgItemInt(IDC_MUSICMGR_TOTAL, UINT(m_total));
}

void CToolsMusic::FillList()
{
    StopFill();
    auto fill = std::make_shared<Fill>();
    fill->keys = m_sort.Keys();
    fill->descending = m_sort.descending;
    const WPARAM generation = ++m_fillGeneration;
    const HWND window = m_hWnd;
    // The worker opens its own connection by the full path: it never enters the data folder.
    const std::string folder = g_baseFolder;
    m_fill = fill;
    // A list that shows none of the songs shows the first screen of them first.
    if (m_rows.empty() || m_firstRowsOnly)
        fill->firstCount = FirstScreenRows();
    m_fillWorker =
        std::async(std::launch::async, [fill, folder, window, generation, hook = fillHook(FillStage::BeforeRead),
                                        firstHook = fillHook(FillStage::AfterFirstRows)] {
            try {
                if (hook)
                    hook();
                fill->rows = musicrows::ReadSorted(folder, fill->keys, fill->descending != 0, fill->stop,
                                                   &fill->firstCount, [&](std::vector<CMemArrayLarge> first) {
                                                       fill->first = std::move(first);
                                                       ::PostMessage(window, kFirstRowsDone, generation, 0);
                                                       if (firstHook)
                                                           firstHook();
                                                   });
            } catch (const musicrows::Stopped&) {
                return;
            } catch (...) {
                fill->failure = std::current_exception();
            }
            ::PostMessage(window, kFillDone, generation, 0);
        });
    if (m_rows.empty()) {
        PlaceLoadingNote();
        m_loading.ShowWindow(SW_SHOW);
    }
}

void CToolsMusic::StopFill() { managers::StopFill(m_fill, m_fillWorker); }

LRESULT CToolsMusic::OnFirstRowsDone(WPARAM generation, LPARAM)
{
    // Shown while the list shows none of the songs, in the order the list has now; the row count
    // and the scroll bar come with the whole list.
    if (!m_fill || generation != m_fillGeneration || m_fill->first.empty() || (!m_rows.empty() && !m_firstRowsOnly) ||
        m_sort.Keys() != m_fill->keys || m_sort.descending != m_fill->descending)
        return 0;
    m_rows = std::move(m_fill->first);
    // As many as show whole: no scroll bar yet.
    m_rows.resize(std::min(m_rows.size(), size_t(m_list.GetCountPerPage())));
    m_firstRowsOnly = true;
    m_loading.ShowWindow(SW_HIDE);
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetSelectionMark(-1);
    m_list.SetItemCount(int(m_rows.size()));
    m_list.Invalidate();
    return 0;
}

LRESULT CToolsMusic::OnFillDone(WPARAM generation, LPARAM)
{
    // A fill dropped for a newer one may still have posted its word.
    if (m_fill && generation == m_fillGeneration)
        LandFill();
    return 0;
}

void CToolsMusic::AwaitFill()
{
    if (m_fill)
        LandFill();
}

void CToolsMusic::LandFill()
{
    m_fillWorker.wait();
    const std::shared_ptr<Fill> fill = std::move(m_fill);
    // The rows selected keep their selection where the new list still holds them.
    std::unordered_set<std::string> selected;
    std::string markPath;
    for (int i : managers::SelectedRows(m_list, int(m_rows.size())))
        selected.emplace(m_rows[size_t(i)].Col(1));
    if (const int mark = managers::SelectionMark(m_list, int(m_rows.size())); mark >= 0)
        markPath = m_rows[size_t(mark)].Col(1);

    m_rows.clear();
    m_firstRowsOnly = false;
    if (fill->failure)
        Guarded("Reading the music database", [&] { std::rethrow_exception(fill->failure); });
    else
        m_rows = std::move(fill->rows);
    m_loading.ShowWindow(SW_HIDE);
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetSelectionMark(-1);
    m_list.SetItemCount(int(m_rows.size()));
    ShowCount();
    // A header clicked while the rows were read.
    if (m_sort.Keys() != fill->keys || m_sort.descending != fill->descending)
        SortRows(false);
    if (!selected.empty() || !markPath.empty()) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const std::string_view path = m_rows[i].Col(1);
            if (!selected.empty() && selected.count(std::string(path)))
                m_list.SetItemState(int(i), LVIS_SELECTED, LVIS_SELECTED);
            if (!markPath.empty() && path == markPath)
                m_list.SetSelectionMark(int(i));
        }
    }
    m_list.Invalidate();
}

int CToolsMusic::FirstScreenRows()
{
    // One more than shows whole now: a scroll bar that comes may take a row's room.
    return m_list.GetCountPerPage() + 1;
}

void CToolsMusic::PlaceLoadingNote()
{
    if (!m_loading.m_hWnd || !m_list.m_hWnd)
        return;
    CRect list;
    m_list.GetWindowRect(list);
    ScreenToClient(list);
    CClientDC dc(this);
    const int height = MulDiv(20, dc.GetDeviceCaps(LOGPIXELSY), 96);
    m_loading.MoveWindow(list.left + 1, list.top + height + 8, std::max(0, int(list.Width()) - 2), height);
}

void CToolsMusic::AfterFailure()
{
    m_list.SetItemCount(int(m_rows.size()));
    ShowCount();
}

void CToolsMusic::PromoteSortColumn(int column, bool toggle) { m_sort.Promote(column, toggle); }

void CToolsMusic::SortRows(bool toggle)
{
    if (m_rows.empty())
        return;
    managers::WaitCursor wait(*this);
    if (toggle)
        m_sort.Promote(m_sort.Leading(), true);
    managers::SortRows(m_rows, m_sort.Keys(), m_sort.descending);
    m_list.Invalidate();
}

void CToolsMusic::HeaderClicked(CListCtrl*, int column)
{
    // While the rows are read, the click is kept for them (the first screen alone would sort
    // into rows that are not the list's first).
    if (m_rows.empty() && !m_fill)
        return;
    m_sort.Promote(column, true);
    if (!m_firstRowsOnly)
        SortRows(false);
}

void CToolsMusic::SupplyCell(HWND, ListCellData& cell)
{
    const int row = cell.GetItem();
    if (row >= 0 && row < int(m_rows.size()))
        cell.text = m_rows[size_t(row)].GetCol(cell.GetSubItem());
}

void CToolsMusic::FitColumnsToHeadings()
{
    // A heading wider than its column (larger fonts, more dots per inch) widens it; the list
    // then scrolls sideways rather than squeezing Path.
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        if (c != 1)
            m_list.SetColumnWidth(c, std::max(kColumns[c].width, HeadingWidth(c)));
}

int CToolsMusic::HeadingWidth(int column) { return m_list.GetStringWidth(kColumns[column].heading) + kHeadingEdges; }

void CToolsMusic::LayoutControls(int width, int height)
{
    // The fields are not refreshed here: a move must not undo what is being typed.
    if (!m_list.m_hWnd)
        return;
    FitFieldRow(width);
    if (g_largeLayout)
        m_list.MoveWindow(10, 140, width - 20, height - 150);
    else
        m_list.MoveWindow(10, 120, width - 20, height - 130);
    PlaceLoadingNote();
    if (m_fill && m_fill->firstCount > 0)
        m_fill->firstCount = FirstScreenRows();
    // Path keeps the width the page gives it, whatever the other headings need.
    m_list.SetColumnWidth(1, std::max(width - (g_largeLayout ? 945 : 935), HeadingWidth(1)));
}

// The page keeps its template's width, but a small screen at 120 dpi holds less
// (the page then takes the screen's width): the top row of fields, path to
// total, is squeezed to the page's width rather than cut at its right edge.
void CToolsMusic::FitFieldRow(int width)
{
    if (m_fieldRow.empty()) {
        CRect path;
        GetDlgItem(IDC_MUSICMGR_PATH)->GetWindowRect(path);
        ScreenToClient(path);
        for (CWnd* c : GetChildren()) {
            CRect r;
            c->GetWindowRect(r);
            ScreenToClient(r);
            if ((c->GetStyle() & WS_VISIBLE) && c != &m_list && r.bottom <= path.bottom && !r.IsRectEmpty())
                m_fieldRow.emplace_back(c->m_hWnd, r);
        }
    }
    int left = width, right = 0;
    for (const auto& [handle, r] : m_fieldRow) {
        left = std::min<int>(left, r.left);
        right = std::max<int>(right, r.right);
    }
    const double scale = right > left && right + left > width ? double(width - 2 * left) / (right - left) : 1.0;
    if (scale == 1.0 && !m_fieldRowSqueezed)
        return;
    m_fieldRowSqueezed = scale != 1.0;
    for (const auto& [handle, r] : m_fieldRow)
        if (CWnd* c = CWnd::FromHandle(handle))
            c->MoveWindow(left + int((r.left - left) * scale), r.top, int(r.Width() * scale), r.Height());
}

namespace {

// The fields the preview and the comment take as the caller leaves them.
bool takenOnLeaving(int id)
{
    return id == IDC_MUSICMGR_COMMENT || id == IDC_MUSICMGR_TEMPO || id == IDC_MUSICMGR_LOOP_START ||
           id == IDC_MUSICMGR_LOOP_STOP;
}

// Set while a box may name a field, as the focus moves with it.
class Naming {
public:
    explicit Naming(bool& flag) : m_flag(flag), m_was(std::exchange(flag, true)) {}
    ~Naming() { m_flag = m_was; }
    Naming(const Naming&) = delete;
    Naming& operator=(const Naming&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace

// A field left is taken once the caller goes on to another field, not as the focus leaves it: a
// click on Save (which takes them all) or on another song (whose values replace them) asks
// nothing first, and a box names only the field left.
void CToolsMusic::OnFieldKillFocus(UINT id)
{
    if (!m_naming && takenOnLeaving(int(id)))
        m_leftField = int(id);
}

void CToolsMusic::OnFieldSetFocus(UINT id)
{
    if (m_naming)
        return;
    // Back in the field left: it is still being typed.
    if (int(id) == m_leftField)
        m_leftField = 0;
    else
        TakeLeftField();
}

bool CToolsMusic::TakeLeftField()
{
    const int id = std::exchange(m_leftField, 0);
    if (id == 0)
        return true;
    // The box and the keyboard given back to the field move the focus: no field is left by that.
    const Naming naming(m_naming);
    CDataExchange dx(this, TRUE);
    try {
        ExchangeFields(&dx, id);
    } catch (const CDataExchange::Failure&) {
        return false;
    }
    return true;
}

void CToolsMusic::OnRowDoubleClick(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    // Nothing typed is checked: the song's values replace it.
    const int mark = managers::SelectionMark(m_list, int(m_rows.size()));
    ShowSong(mark >= 0 ? m_rows[size_t(mark)] : CMemArrayLarge());
}

void CToolsMusic::ShowSong(const CMemArrayLarge& row)
{
    m_leftField = 0;
    m_path = row.GetCol(1);
    m_speed = m_fn.StringToInt(row.GetCol(2));
    m_pitch = m_fn.StringToFloat(row.GetCol(3));
    m_tempo = m_fn.StringToDouble(row.GetCol(4));
    m_volume = m_fn.StringToInt(row.GetCol(5));
    m_loopStart = m_fn.StringToDouble(row.GetCol(6));
    m_loopStop = m_fn.StringToDouble(row.GetCol(7));
    m_eq1 = m_fn.StringToInt(row.GetCol(8));
    m_eq2 = m_fn.StringToInt(row.GetCol(9));
    m_eq3 = m_fn.StringToInt(row.GetCol(10));
    m_eqOn = m_fn.StringToInt(row.GetCol(11));
    m_markers = row.GetCol(12);
    m_rate = m_fn.StringToInt(row.GetCol(13));
    m_storedLength = row.GetCol(14);
    m_comment = row.GetCol(15);
    m_keyPitch = m_fn.StringToInt(row.GetCol(16));
    m_keyTime = m_fn.StringToDouble(row.GetCol(17));
    m_flags = m_fn.StringToInt(row.GetCol(18));

    m_length = m_path.empty() ? 0 : ReadSongLength(m_path);
    m_lengthText = m_fn.SecondsToText(m_length);
    if (m_lengthText.size() == 4)
        m_lengthText = "0" + m_lengthText;
    m_tips.AddTool(GetDlgItem(IDC_MUSICMGR_PATH), m_path);
    ShowFields();
}

CMemArrayLarge CToolsMusic::RowOfSongShown()
{
    AwaitFill();
    if (!m_path.empty())
        for (const CMemArrayLarge& row : m_rows)
            if (row.Col(1) == m_path)
                return row;
    return {};
}

void CToolsMusic::ShowSongAgainIfChanged(const CMemArrayLarge& before)
{
    if (m_path.empty())
        return;
    const CMemArrayLarge now = RowOfSongShown();
    for (int c = 1; c < CMemArrayLarge::kCols; ++c)
        if (now.Col(c) != before.Col(c)) {
            // What the fields held would go back over what was stored with the next Save. A
            // song no longer stored leaves them empty.
            ShowSong(now);
            return;
        }
}

int CToolsMusic::ReadSongLength(const std::string& path) { return musicrows::SongSeconds(path); }

void CToolsMusic::OnSave()
{
    if (!m_db.CanStore("The songs' settings are unchanged."))
        return;
    // A field that holds no number is named in a box (the first of them, once): nothing is saved
    // until it does.
    m_leftField = 0;
    {
        const Naming naming(m_naming);
        if (!UpdateData(TRUE))
            return;
    }
    // The song is looked for in the rows as they are now, not as they were before the last change.
    AwaitFill();
    int found = -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Col(1) == m_path)
            found = int(i);
    if (found < 0) {
        if (!m_path.empty())
            AfxMessageBox("This song is no longer in the list, so its settings were not saved:\n" + m_path,
                          MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string path = m_path;
    // A file that cannot be measured now keeps the length stored before.
    const std::string length =
        m_length > 0 ? std::to_string(m_length) : std::to_string(m_fn.StringToInt(m_rows[size_t(found)].GetCol(14)));
    const bool saved = Guarded("Saving the song's settings", [&] {
        managers::WaitCursor wait(*this);
        m_db.BeginBatch();
        m_db.SaveMusicRow(path, std::to_string(m_speed), "0", m_fn.DoubleToString(m_tempo), std::to_string(m_volume),
                          m_fn.DoubleToString(m_loopStart), m_fn.DoubleToString(m_loopStop), std::to_string(m_eq1),
                          std::to_string(m_eq2), std::to_string(m_eq3), m_markers, std::to_string(m_rate), length,
                          m_comment, std::to_string(m_eqOn), "0", "0", "0", "0", "0", "0", std::to_string(m_keyPitch),
                          m_fn.DoubleToString(m_keyTime), m_fn.DoubleToString(m_pitch), 0);
        if (m_flags == 0)
            m_db.DeleteFlag(path, 0);
        else
            m_db.SetFlagValue(path, std::to_string(m_flags), 0);
        // One transaction: new markers never stand beside the comments of the old ones.
        KeepMarkerComments(m_markers, path);
        m_db.CommitBatch();
    });
    if (!saved)
        return;
    // The column of "music - colsortglobal" leads the refilled list.
    m_sort.Promote(m_storedSortColumn, false);
    FillList();
    SendCommand(CMD_RELOAD_MUSIC_LISTS);
}

void CToolsMusic::KeepMarkerComments(const std::string& markers, const std::string& path)
{
    struct Kept {
        std::string mark;
        std::string comment;
    };
    std::vector<Kept> kept;
    std::string rest = markers;
    for (size_t semi = rest.find(';'); semi != std::string::npos && semi >= 2; semi = rest.find(';')) {
        std::string token = rest.substr(0, semi);
        rest = rest.substr(semi + 1);
        if (!token.empty() && token[0] == 'r')
            token.erase(0, 1);
        const std::string mark = std::to_string(int(m_fn.TimeTextToSeconds(token)));
        const std::string comment = m_db.GetMarkerComment(path, mark, 0);
        if (!comment.empty())
            kept.push_back({mark, comment});
    }
    m_db.DeleteMarkerComments(path, 0);
    for (const Kept& k : kept)
        m_db.SetMarkerComment(path, k.mark, k.comment, 0);
}

void CToolsMusic::OnDelete()
{
    if (!m_db.CanStore("The songs' settings are unchanged."))
        return;
    // The selection follows the songs into the rows as they are now.
    AwaitFill();
    const std::vector<int> selected = managers::SelectedRows(m_list, int(m_rows.size()));
    if (selected.empty())
        return;
    Guarded("Deleting songs from the music database", [&] {
        managers::WaitCursor wait(*this);
        m_db.BeginBatch();
        for (int i : selected) {
            const std::string path = m_rows[size_t(i)].GetCol(1);
            m_db.DeleteMusicRow(path, 0);
            m_db.DeleteFlag(path, 0);
        }
        m_db.CommitBatch();
    });
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetSelectionMark(-1);
    FillList();
}

void CToolsMusic::ExportToFile(const std::string& path)
{
    managers::WaitCursor wait(*this);
    // Every song, not the rows of before the last change.
    AwaitFill();
    std::vector<std::string> lines;
    lines.reserve(m_rows.size());
    for (const CMemArrayLarge& row : m_rows)
        lines.push_back(musiccsv::Line(row));
    if (!listfile::WriteLines(path, lines))
        listfile::ReportCannotCreate(path, errno);
}

void CToolsMusic::ExportPerFile()
{
    ExportToFile(musiccsv::DatedFileName(g_baseFolder, m_fn.TodayText()));
    managers::WaitCursor wait(*this);
    // One box for the files that could not be written: a song folder on a read-only drive
    // refuses every file of it.
    constexpr int kNamed = 10;
    std::string failed;
    int failures = 0;
    for (const CMemArrayLarge& row : m_rows) {
        const std::string file = musiccsv::BesideFileName(row.GetCol(1));
        if (!file.empty() && listfile::WriteLines(file, {musiccsv::Line(row)}))
            continue;
        const int error = errno;
        if (++failures <= kNamed)
            failed += (failed.empty() ? "" : "\n") + (file.empty() ? row.GetCol(1) + ": it has no extension."
                                                                   : listfile::CannotWriteLine(file, error));
    }
    if (failures > kNamed)
        failed += "\n... and " + std::to_string(failures - kNamed) + " more.";
    if (failures > 0)
        listfile::ReportCannotWrite(failed);
}

void CToolsMusic::OnExport()
{
    CMusicManagerExport choice(0, this);
    choice.DoModal();
    switch (choice.GetMode()) {
    case 0: {
        CFileDialog dlg(FALSE, ".csv", "Musicdatabase.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCsvFilter, this);
        if (dlg.DoModal() == IDOK)
            ExportToFile(dlg.GetPathName());
        break;
    }
    case 1: ExportPerFile(); break;
    default: break;
    }
}

namespace {

std::string songsText(int n) { return std::to_string(n) + (n == 1 ? " song" : " songs"); }

// Adds a line about the rows an import refused, when it refused any.
void addRefused(std::string& text, int refused)
{
    if (refused <= 0)
        return;
    text += '\n';
    text += std::to_string(refused) + (refused == 1 ? " row" : " rows") + " refused: they hold no song's settings.";
}

// What a music CSV import writes; a song counts once, whichever of its rows changed.
const std::vector<std::string> kSongTables = {"music", "flag"};

} // namespace

void CToolsMusic::ImportFile(const std::string& path)
{
    musiccsv::Imported result;
    int changed = 0;
    const bool done = Guarded("Importing the music CSV file", [&] {
        managers::WaitCursor wait(*this);
        m_db.BeginBatch();
        m_db.NoteRows(kSongTables);
        result = musiccsv::ImportFile(m_db, path, false, 0);
        changed = m_db.ChangedRows(kSongTables, true);
        m_db.CommitBatch();
    });
    m_list.SetSelectionMark(-1);
    UpdateData(FALSE);
    if (!done)
        return;
    std::string text;
    if (!result.read)
        text = "The file cannot be read; nothing was imported:\n" + path;
    else if (!result.IsMusicCsv())
        text = "This file is no music CSV file; nothing was imported:\n" + path;
    else {
        // A song stored with these settings already is no song imported.
        text = changed > 0
                   ? songsText(changed) + " imported from " + path + "."
                   : "Nothing was imported from " + path + ": each of its songs is stored with these settings already.";
        addRefused(text, result.refused);
    }
    AfxMessageBox(text, MB_OK | (result.IsMusicCsv() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

void CToolsMusic::ImportFolder(const std::string& folder, bool includeSubdirs)
{
    FolderImport total;
    int changed = 0;
    const bool done = Guarded("Importing the music CSV files of a folder", [&] {
        managers::WaitCursor wait(*this);
        m_db.BeginBatch();
        m_db.NoteRows(kSongTables);
        std::set<std::string> visited;
        ImportFolderWalk(folder, includeSubdirs, total, visited);
        changed = m_db.ChangedRows(kSongTables, true);
        m_db.CommitBatch();
    });
    m_fn.EnterDataFolder();
    m_list.SetSelectionMark(-1);
    UpdateData(FALSE);
    if (!done)
        return;
    const std::string files = std::to_string(total.files) + (total.files == 1 ? " file" : " files") + " in " + folder;
    std::string text = songsText(changed) + " imported from " + files + ".";
    if (changed == 0 && total.songs.taken > 0)
        text =
            "Nothing was imported from the " + files + ": each of their songs is stored with these settings already.";
    addRefused(text, total.songs.refused);
    if (total.notCsv > 0) {
        text += '\n';
        text += std::to_string(total.notCsv) + (total.notCsv == 1 ? " file is" : " files are") +
                " no music CSV file or cannot be read: nothing was taken from them.";
    }
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

void CToolsMusic::ImportFolderWalk(const std::string& folder, bool includeSubdirs, FolderImport& total,
                                   std::set<std::string>& visited)
{
    namespace fs = std::filesystem;
    // A folder reached again through a link is read once.
    if (!playlistrows::FirstVisit(folder, visited))
        return;
    std::error_code ec;
    fs::directory_iterator it(fs::u8path(folder), ec);
    if (ec)
        return; // a folder that cannot be entered is passed over
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& e : it) {
        std::error_code kind;
        if (e.is_directory(kind))
            folders.push_back(e.path());
        else if (win::AsciiLower(e.path().extension().string()) == ".csv")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& f : files) {
        const musiccsv::Imported one = musiccsv::ImportFile(m_db, f.string(), true, 0);
        if (one.IsMusicCsv()) {
            ++total.files;
            total.songs.taken += one.taken;
            total.songs.refused += one.refused;
        } else {
            ++total.notCsv;
        }
    }
    if (includeSubdirs)
        for (const fs::path& f : folders)
            ImportFolderWalk(f.string(), true, total, visited);
}

void CToolsMusic::OnImport()
{
    // Said before anything is asked: nothing chosen could be kept.
    if (!m_db.CanStore("The songs' settings are unchanged."))
        return;
    CMusicManagerExport choice(1, this);
    choice.DoModal();
    switch (choice.GetMode()) {
    case 1: {
        const bool subdirs = choice.GetIncludeSubdirs() != 0;
        CFolderPicker picker;
        const std::string folder = picker.BrowseEx(this, "Select a folder:", 0, g_baseFolder, 0);
        const CMemArrayLarge before = RowOfSongShown();
        if (!folder.empty())
            ImportFolder(folder, subdirs);
        FillList();
        ShowSongAgainIfChanged(before);
        break;
    }
    case 0: {
        CFileDialog dlg(TRUE, ".csv", "Musicdatabase.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kCsvFilter, this);
        if (dlg.DoModal() == IDOK) {
            const CMemArrayLarge before = RowOfSongShown();
            ImportFile(dlg.GetPathName());
            FillList();
            ShowSongAgainIfChanged(before);
        } else {
            FillList();
        }
        break;
    }
    default: break;
    }
}

void CToolsMusic::OnCheck()
{
    const CMemArrayLarge before = RowOfSongShown();
    CDatabaseCheck check;
    check.DoModal();
    FillList();
    ShowSongAgainIfChanged(before);
    UpdateData(FALSE);
}

void CToolsMusic::FreePreview()
{
    if (!m_preview)
        return;
    BASS_FX_BPM_Free(m_preview);
    BASS_FX_BPM_BeatFree(m_preview);
    BASS_StreamFree(m_preview);
    m_preview = 0;
}

void CToolsMusic::OnLoop()
{
    if (m_path.empty())
        return;
    if (m_preview && BASS_ChannelIsActive(m_preview) == BASS_ACTIVE_PLAYING) {
        BASS_ChannelPause(m_preview);
        m_loopButton.SetIcon(kIconPaused);
        return;
    }
    // The preview plays with the field just left.
    if (!TakeLeftField())
        return;
    BASS_Start();
    KillTimer(kPreviewTimer);
    FreePreview();

    const HSTREAM source = musicrows::OpenByExtension(m_path, BASS_STREAM_DECODE);
    m_preview = source ? BASS_FX_TempoCreate(source, BASS_FX_FREESOURCE) : 0;
    if (!m_preview) {
        if (source)
            BASS_StreamFree(source);
        ShowBassError("Can't play stream");
        return;
    }
    BASS_ChannelSetAttribute(m_preview, BASS_ATTRIB_TEMPO_PITCH, m_pitch);
    BASS_ChannelSetAttribute(m_preview, BASS_ATTRIB_TEMPO_FREQ, float(m_speed));
    BASS_ChannelSetAttribute(m_preview, BASS_ATTRIB_TEMPO, float(m_tempo));
    const double start = m_loopStop > 5 ? m_loopStop - 5 : 0;
    BASS_ChannelSetPosition(m_preview, BASS_ChannelSeconds2Bytes(m_preview, start), BASS_POS_BYTE);
    SetTimer(kPreviewTimer, 500);
    m_loopButton.SetIcon(kIconPlaying);
    if (!BASS_ChannelPlay(m_preview, FALSE)) {
        KillTimer(kPreviewTimer);
        m_loopButton.SetIcon(kIconPaused);
        ShowBassError("Can't play stream");
    }
}

void CToolsMusic::PageTimer(UINT_PTR id)
{
    if (id != kPreviewTimer || !m_preview)
        return;
    m_position = float(BASS_ChannelBytes2Seconds(m_preview, BASS_ChannelGetPosition(m_preview, BASS_POS_BYTE)));
    if (m_loopStop > 1 && m_loopStop <= m_position)
        BASS_ChannelSetPosition(m_preview, BASS_ChannelSeconds2Bytes(m_preview, m_loopStart), BASS_POS_BYTE);
}

void CToolsMusic::ShowBassError(const std::string& text)
{
    const int code = BASS_ErrorGetCode();
    std::string message = text + "\n\nBASS error code: " + std::to_string(code);
    message += code == 5 ? "\r\n\r\nCheck the filepath." : "\r\n\r\nSee the helpfile for more information.";
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

void CToolsMusic::BeforeClose()
{
    StopFill();
    if (m_preview && BASS_ChannelIsActive(m_preview) == BASS_ACTIVE_PLAYING)
        BASS_ChannelPause(m_preview);
    KillTimer(kPreviewTimer);
    FreePreview();
}
