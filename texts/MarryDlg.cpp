// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/MarryDlg.h"

#include "store/SettingKeys.h"
#include "texts/MarryDlgIds.h"
#include "controls/FolderPicker.h"
#include "controls/ToolDialog.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/FailureReport.h"
#include "store/FolderOrder.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {
// Offers lyrics documents for one music file as rows of a list that stores no text itself.
// FillList builds m_rows from the lookup's candidates, and Search rebuilds it from the catalogue
// or from folders. The list is told just the row count and asks OnGetListItem for every cell, so
// list positions are indexes into m_rows. UpdateData(TRUE) brings the controls into the members
// and UpdateData(FALSE) writes them back, so handlers that change a member usually read first to
// keep typed text. View and OK take the reference in column 2 of the selected row.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The two parts of a name: before the first " - " (empty without one) and after it (the whole name without one).
void splitName(const std::string& name, std::string& first, std::string& second)
{
    // Only the first separator counts: "A - B - C" gives "A" and "B - C". The 3 added below is the
    // length of " - ".
    const size_t pos = name.find(" - ");
    first = pos == std::string::npos ? std::string() : name.substr(0, pos);
    second = pos == std::string::npos ? name : name.substr(pos + 3);
}

std::string upper(std::string text)
{
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // accented letters.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Entries shorter than four characters, the empty one included, compare unequal here and count as
// paths.
bool isDbEntry(const std::string& entry) { return entry.compare(0, 4, "[db]") == 0; }

} // namespace

int CMarryDlg::s_sortColumn = 0;
int CMarryDlg::s_sortDirection = 0;
int CMarryDlg::s_sortToggle = 0;

BEGIN_MESSAGE_MAP(CMarryDlg, CDialogEx)
    ON_BN_CLICKED(IDC_FIND_SEARCH_FIRST, OnSearchFirst)
    ON_BN_CLICKED(IDC_FIND_SEARCH_SECOND, OnSearchSecond)
    ON_BN_CLICKED(IDC_FIND_CLEAR, OnClearFields)
    ON_BN_CLICKED(IDC_FIND_VIEW, OnView)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_FIND_DATABASE, OnSourceDatabase)
    ON_BN_CLICKED(IDC_FIND_DIRECTORY, OnSourceDirectory)
    ON_BN_CLICKED(IDC_FIND_ALL_LEVELS, OnSourceAllLevels)
    ON_BN_CLICKED(IDC_FIND_ALWAYS_SHOW, OnMarryToggle)
    ON_BN_CLICKED(IDC_FIND_RESET_FOLDER, OnResetFolder)
    ON_BN_CLICKED(IDC_FIND_CHOOSE_FOLDER, OnChooseFolder)
    ON_EN_KILLFOCUS(IDC_FIND_FIRST, OnFieldsLeft)
    ON_EN_KILLFOCUS(IDC_FIND_SECOND, OnFieldsLeft)
    ON_CBN_SELCHANGE(IDC_FIND_SHOW_MODE, OnShowModeChange)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_FIND_LIST, OnColumnClick)
    ON_NOTIFY(NM_DBLCLK, IDC_FIND_LIST, OnListDoubleClick)
    ON_MESSAGE(UWM_QUICKLIST_GETITEM, OnGetListItem)
    ON_WM_CLOSE()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMarryDlg::CMarryDlg(const LyricsCandidates& candidates, const std::string& musicPath, CWnd* parent)
    : CDialogEx(IDD, parent), m_candidates(candidates), m_musicPath(musicPath)
{
    // The settings come first because DefaultSource decides from m_searchOrder and
    // m_allLevelsByDefault.
    ReadSettings();
    m_searchFolder = g_lyricsPathGlobal;
    m_source = DefaultSource();
}

// Reads no settings and fills no rows; both wait for Setup.
CMarryDlg::CMarryDlg(CWnd* parent) : CDialogEx(IDD, parent), m_modeless(true) {}

CMarryDlg::~CMarryDlg() = default;

void CMarryDlg::ReadSettings()
{
    // Begin and commit must stay paired, so an early return added between them would have to
    // commit too.
    m_db.BeginBatch();
    m_marryOnOk = m_db.GetSettingBool(keys::kMusicMarrySave, 0) ? 1 : 0;
    // The ten levels' folders, then the one they share.
    for (size_t i = 0; i < m_levelFolders.size(); ++i)
        m_levelFolders[i] = m_db.GetSetting(
            i < keys::kLevelCodes.size() ? keys::LevelLyricsDir(keys::kLevelCodes[i]) : keys::kGlobalLyricsDir, 0);
    m_searchOrder = m_db.GetSettingInt(keys::kLyricsSearchOrder, 0);
    m_allLevelsByDefault = m_db.GetSettingBool(keys::kLyricsSubDir, 0);
    m_namingMode = m_db.GetSettingInt(keys::kMusicColNameGlobal, 0);
    m_db.CommitBatch();
}

int CMarryDlg::DefaultSource() const
{
    // Search orders 1 and 3 start with folders, every other value with the database. Order 3 with
    // m_allLevelsByDefault set gives kAllLevels.
    if (m_searchOrder == 1 || m_searchOrder == 3)
        return m_allLevelsByDefault ? kAllLevels : kDirectory;
    return kDatabase;
}

void CMarryDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_FIND_LIST, m_list);
    DDX_Control(dx, IDC_FIND_SEARCH_FIRST, m_searchFirstButton);
    DDX_Control(dx, IDC_FIND_CLEAR, m_clearButton);
    DDX_Control(dx, IDC_FIND_VIEW, m_viewButton);
    DDX_Control(dx, IDC_FIND_SEARCH_SECOND, m_searchSecondButton);
    DDX_Control(dx, IDC_FIND_RESET_FOLDER, m_resetFolderButton);
    DDX_Control(dx, IDC_FIND_CHOOSE_FOLDER, m_chooseFolderButton);
    DDX_Control(dx, IDC_FIND_SHOW_MODE, m_showModeCombo);
    DDX_Text(dx, IDC_FIND_FIRST, m_firstField);
    DDX_Text(dx, IDC_FIND_SECOND, m_secondField);
    DDX_Text(dx, IDC_FIND_FIRST_CAPTION, m_firstCaption);
    DDX_Text(dx, IDC_FIND_SECOND_CAPTION, m_secondCaption);
    // The three radio buttons have consecutive ids, 1136 to 1138, and are exchanged as 0 to 2, so
    // the values of Source must keep the order of the buttons.
    DDX_Radio(dx, IDC_FIND_DATABASE, m_source);
    DDX_Check(dx, IDC_FIND_ALWAYS_SHOW, m_marryOnOk);
}

BOOL CMarryDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    m_chosenPath.clear();

    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | (g_gridLines ? LVS_EX_GRIDLINES : 0));
    m_namingMode = m_db.GetSettingInt(keys::kMusicColNameGlobal, 1);
    const bool titleFirst = m_namingMode == 1;
    m_list.InsertColumn(0, titleFirst ? "Title" : "Label", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, titleFirst ? "Label" : "Title", LVCFMT_LEFT, 165);
    // Zero width hides the reference from the user, but the column must stay: list columns and row
    // columns share their numbers, and Level is read from column 3.
    m_list.InsertColumn(2, "Path", LVCFMT_CENTER, 0);
    m_list.InsertColumn(3, "Level", LVCFMT_CENTER, 80);

    s_sortToggle = 0;
    s_sortDirection = 0;
    s_sortColumn = 0;

    SetupButtons();
    // The order is part of the stored setting: the index of the chosen string is kept as
    // g_lyricsShowMode and saved by OnShowModeChange.
    for (const char* mode : {"Lyrics Tab", "Music Tab", "Window"})
        m_showModeCombo.AddString(mode);
    m_showModeCombo.SetCurSel(g_lyricsShowMode);

    // The modal dialog got its candidates in the constructor and can show them now that the list
    // exists. A modeless one is filled by Setup.
    if (!m_modeless)
        FillList();
    if (m_openedFromLyricsPage)
        m_showModeCombo.EnableWindow(FALSE);
    // View shows the document while the dialog stays open: the dialog keeps off
    // its beginning.
    CRect r;
    GetWindowRect(r);
    const CPoint at = toolplaces::BesideDocument(r.Size());
    SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateData(FALSE);
    return TRUE;
}

void CMarryDlg::SetupButtons()
{
    const std::pair<CButtonST*, UINT> icons[] = {
        {&m_searchFirstButton, 333}, {&m_clearButton, 326}, {&m_viewButton, 324}, {&m_searchSecondButton, 333}};
    for (const auto& [button, icon] : icons)
        button->SetIcon(icon);
    m_resetFolderButton.SetBitmaps(418, kMagenta);
    m_chooseFolderButton.SetBitmaps(417, kMagenta);
    for (CButtonST* button : {&m_searchFirstButton, &m_clearButton, &m_viewButton, &m_searchSecondButton,
                              &m_resetFolderButton, &m_chooseFolderButton}) {
        button->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        button->SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        button->DrawTransparent(TRUE);
    }
}

void CMarryDlg::Setup(const LyricsCandidates& candidates, const std::string& musicPath)
{
    // The window test lets Setup run before the window is created. The steps below are ordered:
    // settings before DefaultSource, then source and candidates before FillList, which uses both.
    if (m_list.m_hWnd)
        m_list.SetItemCount(0);
    ReadSettings();
    m_musicPath = musicPath;
    m_searchFolder = g_lyricsPathGlobal;
    m_source = DefaultSource();
    m_candidates = candidates;
    FillList();
}

// ---- rows ---------------------------------------------------------------------------------

void CMarryDlg::AddRow(const std::string& c0, const std::string& c1, const std::string& path, int level)
{
    const std::string levelText = level == 11 ? std::string("Global") : m_fn.LevelDisplayName(level);
    CMemArray row;
    // Only the first four of the ten columns carry text; the empty ones compare equal when
    // sorting.
    row.SetAll(c0, c1, path, levelText, "", "", "", "", "", "");
    m_rows.push_back(row);
    m_rowCount = int(m_rows.size());
}

void CMarryDlg::AddDatabaseRow(const std::string& label, const std::string& title, int level)
{
    // The naming mode swaps the visible columns but not the reference. Label "RB 1" and title
    // "Sky" show as "Sky", "RB 1" in mode 1 and the other way round otherwise, with "[db]RB 1" as
    // the reference in both.
    if (m_namingMode == 1)
        AddRow(title, label, "[db]" + label, level);
    else
        AddRow(label, title, "[db]" + label, level);
}

// A candidate path keeps the order of its file name whatever the naming mode.
void CMarryDlg::AddCandidateRow(const std::string& entry, int level)
{
    std::string first;
    std::string second;
    if (isDbEntry(entry)) {
        splitName(entry.substr(4), first, second);
        AddDatabaseRow(first, second, level);
        return;
    }
    splitName(m_fn.FileTitleFromPath(entry), first, second);
    AddRow(first, second, entry, level);
}

void CMarryDlg::ShowRows()
{
    if (m_list.m_hWnd) {
        // Passing the count is enough to fill the list; the repaint makes it ask for the cells
        // again, even when the count is the same as before.
        m_list.SetItemCount(m_rowCount);
        m_list.Invalidate();
    }
}

int CMarryDlg::SelectedRow() const
{
    if (!m_list.m_hWnd)
        return -1;
    // The mark is a position, so after a sort it names whichever row now stands there.
    const int mark = m_list.GetSelectionMark();
    return mark >= 0 && mark < int(m_rows.size()) ? mark : -1;
}

void CMarryDlg::FillList()
{
    if (m_showModeCombo.m_hWnd)
        m_showModeCombo.SetCurSel(g_lyricsShowMode);
    // The list drops to zero items before the rows go, so it does not count on rows that no longer
    // exist.
    if (m_list.m_hWnd)
        m_list.SetItemCount(0);
    m_rows.clear();
    m_rowCount = 0;
    // Candidates carry no level of their own, so all of them get the same one: the current dance
    // level when all levels are the source, otherwise 0.
    const int level = m_source == kAllLevels ? g_danceLevel : 0;
    for (const std::string& entry : m_candidates)
        if (!entry.empty())
            AddCandidateRow(entry, level);
    ShowRows();

    splitName(m_fn.FileTitleFromPath(m_musicPath), m_firstField, m_secondField);
    m_firstCaption = m_namingMode == 1 ? "Title:" : "Label:";
    m_secondCaption = m_namingMode == 1 ? "Label:" : "Title:";
    // A lone part belongs in the second field. A name without " - " already lands there; one that
    // ends with the separator, such as "Sky - ", leaves "Sky" in the first field and is moved
    // here.
    if (!m_firstField.empty() && m_secondField.empty()) {
        m_secondField = m_firstField;
        m_firstField.clear();
    }
    if (m_hWnd)
        UpdateData(FALSE);
}

// ---- search -------------------------------------------------------------------------------

void CMarryDlg::Search(int field)
{
    BeginWaitCursor();
    m_rowCount = 0;
    if (m_list.m_hWnd)
        m_list.SetItemCount(0);
    m_rows.clear();
    // A reference, not a copy: the folder search upper-cases the field itself, and the final
    // UpdateData shows it that way. The database search leaves the text as typed.
    std::string& text = field == 0 ? m_firstField : m_secondField;
    if (m_source == kDatabase) {
        CppSQLite3Table records = m_utilityDb.FindRecordsWithCueSheet(text, 5, 1);
        for (int i = 0; i < records.RowCount(); ++i) {
            records.SetRow(i);
            AddDatabaseRow(m_fn.UnescapeSql(records.FieldTextOr(0, "")), m_fn.UnescapeSql(records.FieldTextOr(1, "")),
                           0);
        }
    } else {
        text = upper(text);
        ScanFolder(m_searchFolder, 0, text);
        // The chosen folder is scanned first, with level 0. Index i of m_levelFolders then becomes
        // level i + 1, so the shared folder at index 10 gets level 11, which AddRow shows as
        // "Global". Empty folder settings are skipped.
        if (m_source == kAllLevels)
            for (size_t i = 0; i < m_levelFolders.size(); ++i)
                if (!m_levelFolders[i].empty())
                    ScanFolder(m_levelFolders[i], int(i) + 1, text);
    }
    ShowRows();
    EndWaitCursor();
    if (m_hWnd)
        UpdateData(FALSE);
}

void CMarryDlg::ScanFolder(const std::string& folder, int level, const std::string& upperText)
{
    namespace fs = std::filesystem;
    // The error is not examined afterwards; the loop just goes over whatever entries come back.
    std::error_code error;
    for (const folderorder::FolderEntry& found : folderorder::SortedEntries(folder, error)) {
        if (found.folder)
            continue;
        const std::string& path = found.path;
        if (m_fn.IsAudioFile(path))
            continue;
        const std::string name = m_fn.FileTitleFromPath(path);
        // Only the name is upper-cased here, so the caller must pass upperText in upper case:
        // "sky" would never match "BLUE SKY". An empty text is found in every name and lists all
        // non-audio files.
        if (upper(name).find(upperText) == std::string::npos)
            continue;
        std::string first;
        std::string second;
        splitName(name, first, second);
        // Unlike candidate rows, scanned files follow the naming mode: "RB 1 - Sky" fills the
        // columns as "Sky", "RB 1" in mode 1.
        if (m_namingMode == 1)
            AddRow(second, first, path, level);
        else
            AddRow(first, second, path, level);
    }
}

void CMarryDlg::OnSearchFirst()
{
    UpdateData(TRUE);
    Search(0);
}

void CMarryDlg::OnSearchSecond()
{
    UpdateData(TRUE);
    Search(1);
}

void CMarryDlg::OnClearFields()
{
    m_firstField.clear();
    m_secondField.clear();
    UpdateData(FALSE);
}

// ---- the source, marrying, where lyrics show ----------------------------------------------

void CMarryDlg::SetSource(int source)
{
    // Reading first keeps text typed in the search fields from being overwritten. The rows stay as
    // they are; the new source counts from the next search.
    UpdateData(TRUE);
    m_source = source;
    UpdateData(FALSE);
}

void CMarryDlg::OnMarryToggle()
{
    // The check box has already changed; the member follows from its own old value.
    m_marryOnOk = m_marryOnOk ? 0 : 1;
    // Saved at once, so cancelling the dialog does not undo it. An UpdateData(TRUE) before the
    // flip would load the new state of the box and the flip would turn it back.
    m_db.SetSetting(keys::kMusicMarrySave, m_marryOnOk ? "true" : "false", 1);
    UpdateData(FALSE);
}

void CMarryDlg::OnShowModeChange()
{
    UpdateData(TRUE);
    BeginWaitCursor();
    const int selected = m_showModeCombo.GetCurSel();
    if (selected >= 0) {
        g_lyricsShowMode = selected;
        m_db.SetSetting(keys::kLyricsShow, std::to_string(selected), 1);
    }
    EndWaitCursor();
}

void CMarryDlg::OnResetFolder()
{
    UpdateData(TRUE);
    m_searchFolder = g_lyricsPathGlobal;
    m_source = DefaultSource();
    UpdateData(FALSE);
}

void CMarryDlg::OnChooseFolder()
{
    UpdateData(TRUE);
    CFolderPicker picker;
    const std::string folder = picker.BrowseEx(this, "Select a folder:", 0, m_searchFolder, 64);
    // An empty result leaves folder and source alone. A chosen folder also switches to kDirectory,
    // so that the next search looks only there.
    if (!folder.empty()) {
        m_searchFolder = folder;
        m_source = kDirectory;
    }
    UpdateData(FALSE);
}

// ---- View and OK --------------------------------------------------------------------------

void CMarryDlg::OnView()
{
    const int row = SelectedRow();
    if (row < 0) {
        ::MessageBox(m_hWnd, "Select lyrics first!", "Mirtal", MB_OK);
        return;
    }
    UpdateData(TRUE);
    // The command carries no path, so the global must be set before it is sent. Nothing is chosen
    // or married here.
    g_foundLyricsPath = m_rows[size_t(row)].GetCol2();
    SendCommand(m_openedFromLyricsPage ? CMD_LYRICS_PAGE_FOUND : CMD_SHOW_FOUND_LYRICS);
    UpdateData(FALSE);
}

void CMarryDlg::OnOK()
{
    UpdateData(TRUE);
    const int row = SelectedRow();
    if (row < 0) {
        ::MessageBox(m_hWnd, "Select lyrics first!", "Mirtal", MB_OK);
        return;
    }
    // Stored before any command goes out, so that GetChosenLyricsPath already answers with the new
    // choice.
    m_chosenPath = m_rows[size_t(row)].GetCol2();
    // Where the pairing cannot be kept, the lyrics still show now, and the box says so.
    if (!m_musicPath.empty() && !m_chosenPath.empty() && m_marryOnOk &&
        m_db.CanStore("The marriages are unchanged: the chosen lyrics show now, and the next time the song opens "
                      "its lyrics are looked for again.")) {
        // CanStore stands last in the condition, so it is asked only when there is a marriage to
        // store. A failure is reported and the code goes on: the lyrics are still taken and the
        // dialog still closes, only the refresh is skipped.
        try {
            m_db.SetMarriage(m_musicPath, m_chosenPath, 1);
            SendCommand(CMD_MARRY_MGR_REFRESH);
        } catch (const std::exception& e) {
            failure::Tell(failure::Describe("The marriage could not be stored.", e, m_db.FileName()));
        }
    }
    // The owner of a modeless dialog is not waiting for a result, so a command announces the
    // choice.
    if (m_modeless)
        SendCommand(m_openedFromLyricsPage ? CMD_LYRICS_PAGE_PICKED : CMD_LYRICS_PICKED);
    CDialogEx::OnOK();
}

void CMarryDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    OnOK();
    *result = 0;
}

void CMarryDlg::OnClose()
{
    // Only the music page keeps its window by this report; closing the lyrics page's
    // window or a modal one must not take the music page's window with it.
    if (m_modeless && !m_openedFromLyricsPage)
        SendCommand(CMD_FIND_LYRICS_CLOSED);
    OnCancel();
}

BOOL CMarryDlg::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

// ---- the list -----------------------------------------------------------------------------

void CMarryDlg::SortByColumn(int column)
{
    BeginWaitCursor();
    s_sortColumn = column;
    // The toggle belongs to no column: the first click sorts ascending, the second descending,
    // even when it hits another column.
    s_sortDirection = s_sortToggle;
    s_sortToggle = s_sortToggle == 0 ? 1 : 0;
    // The clicked column decides first, then columns 0 to 5 in their order.
    std::vector<int> keys{column};
    for (int c = 0; c < 6; ++c)
        if (c != column)
            keys.push_back(c);
    const bool descending = s_sortDirection == 1;
    // The comparison must stay strict, with false for equal rows, or the sort has undefined
    // behaviour. Columns compare as text, so "10" comes before "9", and the direction applies to
    // the tie-breaking columns as well.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const CMemArray& a, const CMemArray& b) {
        for (int c : keys) {
            const int order = a.GetCol(c).compare(b.GetCol(c));
            if (order != 0)
                return descending ? order > 0 : order < 0;
        }
        return false;
    });
    EndWaitCursor();
}

void CMarryDlg::OnColumnClick(NMHDR* hdr, LRESULT* result)
{
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
    m_list.Invalidate();
    *result = 0;
}

LRESULT CMarryDlg::OnGetListItem(WPARAM, LPARAM lParam)
{
    auto* cell = reinterpret_cast<ListCellData*>(lParam);
    const int row = cell->GetItem();
    // A request for a row that is gone leaves the cell untouched.
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    cell->text = m_rows[size_t(row)].GetCol(cell->GetSubItem());
    // Rows not coloured here keep the colours the cell arrived with.
    if (row % 2 == 0 || g_colorAllRows) {
        cell->textColor = RGB(10, 5, 20);
        cell->backColor = RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB);
        cell->hotTextColor = RGB(170, 10, 150);
        cell->selTextColor = RGB(240, 200, 128);
        cell->selBackColor = RGB(30, 0, 96);
        cell->selBackColorNoFocus = RGB(20, 20, 120);
    }
    return 0;
}
