// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/Calls.h"
#include "app/CallsIds.h"
#include "store/ResourceIds.h"
#include "controls/FocusSink.h"
#include "controls/ToolWindowInfos.h"
#include "store/SettingKeys.h"

#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "store/DataFile.h"

#include "platform/win/UnicodeText.h"
#include "store/TextReplace.h"

#include <algorithm>

// Shows randomly picked calls on three lines, the newest on top. LoadCalls reads the settings and
// the calls of all ten levels into g_levelCalls; BuildPool reloads g_fileCalls for the current
// level, merges the chosen sources into g_callPool and restarts the display. From then on a timer
// drives ShowNextCall. m_refreshing is set around changes the code itself makes to the controls,
// so that the edit handlers do not take them for user input.
std::array<std::vector<std::string>, 10> g_levelCalls;
std::vector<std::string> g_fileCalls;
std::vector<std::string> g_callPool;

namespace {

constexpr UINT_PTR kTick = 1;
constexpr int kSink = IDC_FOCUS_SINK;
constexpr int kLineIds[3] = {IDC_CALLS_LINE_1, IDC_CALLS_LINE_2, IDC_CALLS_LINE_3};

// Turns the level 1 to 10 into an array index and keeps it in bounds: level 0 gives index 0, level
// 12 gives 9.
int levelIndex() { return std::clamp(g_danceLevel, 1, 10) - 1; }

// Characters, not bytes, decide how long a call is.
int characters(const std::string& text) { return win::TextLength(text); }

} // namespace

BEGIN_MESSAGE_MAP(CCalls, CToolDialog)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_BN_CLICKED(IDC_CALLS_HIDE, OnHide)
    ON_BN_CLICKED(IDC_CALLS_SCROLLING, OnScrolling)
    ON_CBN_SELCHANGE(IDC_CALLS_SOURCE, OnSourceChange)
    ON_BN_CLICKED(IDC_CALLS_CHOOSE_FILE, OnChooseFile)
    ON_EN_CHANGE(IDC_CALLS_SECONDS, OnSecondsChange)
    ON_EN_KILLFOCUS(IDC_CALLS_SECONDS, OnSecondsChange)
    ON_EN_CHANGE(kSink, OnSinkChange)
END_MESSAGE_MAP()

CCalls::CCalls(CWnd* parent) : CToolDialog(IDD, toolwindows::kCalls, parent) {}

void CCalls::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kLineIds[i], m_lines[size_t(i)]);
    DDX_Control(dx, IDC_CALLS_SCROLLING, m_scroll);
    DDX_Control(dx, IDC_CALLS_HIDE, m_hide);
    DDX_Control(dx, IDC_CALLS_SECONDS_SPIN, m_spin);
    DDX_Text(dx, IDC_CALLS_SECONDS, m_seconds);
    DDX_Check(dx, IDC_CALLS_SCROLLING, m_paused);
    DDX_Text(dx, kSink, m_sink);
    DDX_CBIndex(dx, IDC_CALLS_SOURCE, m_source);
    DDX_Text(dx, IDC_CALLS_PATH, m_path);
}

BOOL CCalls::OnInitDialog()
{
    // The position of a string here is the value kept in m_source: 0 database, 1 file, 2 both. The
    // list is filled before the base class runs the first exchange, so the index has an entry to
    // select.
    if (auto* box = dynamic_cast<CComboBox*>(GetDlgItem(IDC_CALLS_SOURCE)))
        for (const char* s : {"Database only", "File only", "Both Database & File"})
            box->AddString(s);
    // The first exchange writes to the edit fields, which raises EN_CHANGE; the flag makes those
    // handlers return at once.
    m_refreshing = true;
    CToolDialog::OnInitDialog();
    m_refreshing = false;
    for (CNewLabel& line : m_lines)
        line.SetText("")
            .SetTextColor(RGB(0, 0, 255))
            .SetFontBold(TRUE)
            .SetAlignment(CNewLabel::kCentre | CNewLabel::kVCentre);
    ApplyColors();
    m_scroll.SetImage(206, 211);
    m_hide.MoveWindow(20, 20, 100, 35);
    m_scroll.MoveWindow(125, 20, 100, 35);
    m_seconds = 3;
    m_spin.SetRange32(1, 300);
    m_spin.SetPos32(3);
    for (int i = 0; i < 3; ++i)
        SetLineFont(i, 56);
    m_paused = 0;
    PlaceWindow();
    // Set only after PlaceWindow, so that size and move messages during creation cannot overwrite
    // the saved place. The lines are therefore laid out by the explicit call that follows.
    m_placed = true;
    LayoutLines();
    ParkFocus();
    // FALSE tells the dialog manager that the focus has been set already; TRUE would move it to
    // the default control.
    return FALSE;
}

// Taking the focus from the seconds field raises EN_KILLFOCUS, which would run OnSecondsChange
// without the flag. The flag is false afterwards whatever it was before, so a caller that needs it
// must set it after this call.
void CCalls::ParkFocus()
{
    m_refreshing = true;
    ParkFocusOnSink(*this, kSink);
    m_refreshing = false;
}

void CCalls::LoadCalls()
{
    m_db.BeginBatch();
    m_seconds = m_db.GetSettingInt(keys::kGeneralShowCallsSec, 0);
    // A stored value outside the list is pulled to its nearest end, so 7 becomes 2.
    m_source = std::clamp(m_db.GetSettingInt(keys::kGeneralCallsCombo, 0), 0, 2);
    m_db.CommitBatch();

    ReadCallsPath();
    // Keeps the timer interval above zero: a stored 0 becomes 1 second, and 500 becomes 300.
    m_seconds = std::clamp(m_seconds, 1, 300);
    m_spin.SetPos(m_seconds);
    ParkFocus();

    m_udb.BeginBatch();
    for (int level = 0; level < 10; ++level) {
        std::vector<std::string>& list = g_levelCalls[size_t(level)];
        list.clear();
        // Level names are asked for by number from 1, while the lists count from 0.
        CppSQLite3Table rows = m_udb.GetCallsOfLevel(m_fn.LevelDisplayName(level + 1), 0);
        for (int r = 0; r < rows.RowCount(); ++r) {
            rows.SetRow(r);
            // Stored escaped; the caller reads the call as it was written.
            list.emplace_back(m_fn.UnescapeSql(rows.FieldTextOr(1)));
        }
    }
    LoadCallsFile(m_path);
    m_udb.CommitBatch();

    CreateBalloonTips(m_tips, *this,
                      {{IDC_CALLS_HIDE, "Hide the window"},
                       {IDC_CALLS_SCROLLING, "Toggle scrolling on/off"},
                       {IDC_CALLS_SOURCE, "Select database, file or both"},
                       {IDC_CALLS_CHOOSE_FILE, "Select a file with calls"},
                       {IDC_CALLS_SECONDS, "Number of seconds before a new call is displayed"},
                       {IDC_CALLS_PATH, m_path}});
    BuildPool();
}

void CCalls::ReadCallsPath()
{
    m_db.BeginBatch();
    m_path = m_db.GetSetting(keys::CallsPath(levelIndex() + 1), 0);
    m_db.CommitBatch();
}

// An empty path only clears the list. Any other path is stored for the current level before the
// file is opened, so it stays stored even if opening fails, and the list is then empty.
void CCalls::LoadCallsFile(const std::string& path)
{
    g_fileCalls.clear();
    if (path.empty())
        return;
    m_db.SetSetting(keys::CallsPath(levelIndex() + 1), path, 1);
    CDataFile file;
    if (!file.Open(path, CDataFile::modeRead))
        return;
    std::string line;
    while (file.ReadLine(line))
        g_fileCalls.push_back(store::TrimRight(line));
    file.Close();
}

// Call this after a change of level or source. The path is read again because it belongs to the
// level; the database calls need no reload, since g_levelCalls holds all ten levels.
void CCalls::BuildPool()
{
    ReadCallsPath();
    ParkFocus();
    LoadCallsFile(m_path);

    g_callPool.clear();
    // Source 2 passes both tests: 5 file lines and 8 database calls give a pool of 13. Duplicates
    // stay and raise the chance of being drawn.
    if (m_source == 1 || m_source == 2)
        g_callPool.insert(g_callPool.end(), g_fileCalls.begin(), g_fileCalls.end());
    if (m_source == 0 || m_source == 2) {
        const std::vector<std::string>& level = g_levelCalls[size_t(levelIndex())];
        g_callPool.insert(g_callPool.end(), level.begin(), level.end());
    }

    const std::string name = m_db.GetSetting(keys::LevelName(m_fn.LevelCode(levelIndex() + 1)), 1);
    SetWindowText("Mirtal - Show Calls " + m_fn.RemoveText(name, "Mirtal - "));

    // StartDisplay arms a timer only for a pool with entries, so the old one is stopped here or it
    // would run on over an empty pool.
    if (m_timerId) {
        KillTimer(m_timerId);
        m_timerId = 0;
    }
    StartDisplay();
}

std::string CCalls::PickCall() const
{
    // An empty pool gives an empty text, and RandomIndex is not asked to choose among zero
    // entries.
    if (g_callPool.empty())
        return std::string();
    return g_callPool[size_t(m_fn.RandomIndex(int(g_callPool.size())))];
}

void CCalls::StartDisplay()
{
    const std::string first = PickCall();
    const int n = characters(first);
    // Longer calls get smaller letters: 32 characters use height 56, 33 to 40 use 40, and 41 or
    // more use 32. This holds until ShowNextCall sets the heights by window size.
    SetLineFont(0, n < 33 ? 56 : (n <= 40 ? 40 : 32));
    m_lines[0].SetText(first);
    m_lines[1].SetText("");
    m_lines[2].SetText("");
    if (!g_callPool.empty())
        RestartTimer();
}

// Begins a full new interval, for example 3000 ms for 3 seconds. A zero m_timerId means that no
// timer runs, which IsTimerRunning relies on.
void CCalls::RestartTimer()
{
    if (m_timerId)
        KillTimer(m_timerId);
    m_timerId = SetTimer(kTick, UINT(m_seconds) * 1000);
}

std::string CCalls::LineText(int line) const { return m_lines[size_t(line)].GetText(); }

void CCalls::OnTimer(UINT_PTR id)
{
    // While paused the timer keeps running and its ticks are dropped, so ToggleScrolling needs
    // only to flip the flag.
    if (id == kTick && !m_paused)
        ShowNextCall();
}

void CCalls::ShowNextCall()
{
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    // The letters grow with the client height: 550 gives 48, 551 to 699 give 64, and 700 or more
    // give 96.
    const int height = h <= 550 ? 48 : (h < 700 ? 64 : 96);
    for (int i = 0; i < 3; ++i)
        SetLineFont(i, height);

    // Both texts are copied before any line is overwritten, and they also serve below as the calls
    // to avoid.
    const std::string top = LineText(0);
    const std::string second = LineText(1);
    m_lines[2].SetText(second);
    m_lines[1].SetText(top);

    // A call that differs from the two shown on top, drawn with the pool's weights. When the
    // pool holds none, one of the pool is repeated rather than waiting for one that never comes.
    std::vector<const std::string*> fresh;
    // Repeated entries are kept. With a pool of A, A, B, C and the lines showing C and B, both
    // copies of A are candidates. The pointers refer into g_callPool, which must not change until
    // the choice is made.
    for (const std::string& c : g_callPool)
        if (c != top && c != second)
            fresh.push_back(&c);
    std::string next;
    if (!fresh.empty())
        next = *fresh[size_t(m_fn.RandomIndex(int(fresh.size())))];
    else
        next = PickCall();
    m_lines[0].SetText(next);
}

void CCalls::ToggleScrolling()
{
    m_paused = m_paused ? 0 : 1;
    m_scroll.SetWindowText(m_paused ? "Scrolling Off" : "Scrolling On");
    ParkFocus();
}

void CCalls::ApplyColors()
{
    const COLORREF back = RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB);
    SetBackgroundColor(back);
    for (CNewLabel& line : m_lines)
        if (line.m_hWnd)
            line.SetBkColor(back);
}

void CCalls::SetLineFont(int line, int height)
{
    // The height is recorded even when the label has no window, so LineFontHeight reports the last
    // one asked for.
    m_fontHeight[size_t(line)] = height;
    if (m_lines[size_t(line)].m_hWnd)
        m_lines[size_t(line)].SetFontSize(height);
}

void CCalls::PlaceWindow()
{
    MakePlaceUsable();
    if (g_largeLayout) {
        m_hide.MoveWindow(30, 25, 110, 44);
        m_scroll.MoveWindow(155, 25, 110, 44);
        if (CWnd* label = GetDlgItem(IDC_CALLS_SECONDS_LABEL))
            label->MoveWindow(277, 20, 100, 18);
    }
    // Once m_placed is set, the size and move messages this causes reach LayoutLines, which
    // arranges the lines and saves the place again.
    SetWindowPos(&wndTopMost, g_callsX, g_callsY, g_callsWidth, g_callsHeight, SWP_SHOWWINDOW);
    ShowWindow(SW_SHOW);
}

void CCalls::LayoutLines()
{
    // Sizes reported while the window is being made are not the user's.
    if (!m_placed)
        return;
    CRect r;
    // The outer rectangle is saved because SetWindowPos expects outer sizes when the window is
    // placed again.
    GetWindowRect(&r);
    g_callsX = r.left;
    g_callsY = r.top;
    g_callsWidth = r.Width();
    g_callsHeight = r.Height();
    // The lines share the client area below the buttons (the outer size would
    // put the last line's foot under the window's frame).
    CRect client;
    GetClientRect(&client);
    // The top 80 pixels are left to the buttons. A client area 380 high gives (380 - 80) / 3 = 100
    // per line, with the lines starting at 80, 180 and 280.
    const int h = (client.Height() - 80) / 3;
    for (int i = 0; i < 3; ++i)
        m_lines[size_t(i)].MoveWindow(5, 80 + i * h, client.Width() - 10, h);
    Invalidate();
}

void CCalls::OnSize(UINT, int, int) { LayoutLines(); }

void CCalls::OnMove(int, int) { LayoutLines(); }

// The window is only hidden: its timer, pool and settings stay as they are.
void CCalls::OnHide()
{
    ParkFocus();
    ShowWindow(SW_HIDE);
}

void CCalls::OnScrolling() { ToggleScrolling(); }

void CCalls::OnSourceChange()
{
    auto* box = dynamic_cast<CComboBox*>(GetDlgItem(IDC_CALLS_SOURCE));
    const int index = box ? box->GetCurSel() : CB_ERR;
    // CB_ERR is negative, so a missing box or an empty selection leaves source and pool unchanged.
    if (index < 0 || index > 2)
        return;
    BeginWaitCursor();
    m_source = index;
    m_db.SetSetting(keys::kGeneralCallsCombo, m_fn.IntToString(index), 1);
    BuildPool();
    EndWaitCursor();
    ParkFocus();
}

void CCalls::OnChooseFile()
{
    // The file dialog's own message loop still delivers timer ticks, so the display is paused
    // while it is open. A display that was already paused stays paused afterwards.
    const bool wasOn = m_paused == 0;
    if (wasOn)
        ToggleScrolling();
    CFileDialog dialog(TRUE, "txt", m_path.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Text files (*.txt)|*.txt|Data files (*.dat)|*.dat||", this);
    if (dialog.DoModal() == IDOK) {
        BeginWaitCursor();
        m_path = dialog.GetPathName();
        // Must come before BuildPool, which reads the path back from the settings; this call is
        // what stores the new one there.
        LoadCallsFile(m_path);
        CreateBalloonTips(m_tips, *this, {{IDC_CALLS_PATH, m_path}});
        BuildPool();
        EndWaitCursor();
    }
    // Checks the current state too, because a toggle would stop a display that has already been
    // resumed.
    if (wasOn && m_paused)
        ToggleScrolling();
    ParkFocus();
}

void CCalls::OnSecondsChange()
{
    if (m_refreshing)
        return;
    BOOL ok = FALSE;
    const int n = int(GetDlgItemInt(IDC_CALLS_SECONDS, &ok, TRUE));
    if (!ok)
        return;
    // An entry of 0 counts as 1 and 450 as 300. Text that is no number has returned above and
    // changes nothing.
    const int seconds = std::clamp(n, 1, 300);
    // A spin step and each typed digit take effect at once.
    if (seconds != m_seconds) {
        m_seconds = seconds;
        m_spin.SetPos(seconds);
        m_db.SetSetting(keys::kGeneralShowCallsSec, m_fn.IntToString(seconds), 1);
        if (!g_callPool.empty())
            RestartTimer();
    }
    // Stands outside the comparison above, so even an unchanged number resumes a paused display.
    if (m_paused)
        ToggleScrolling();
    ParkFocusAfterEdit(IDC_CALLS_SECONDS);
}

void CCalls::OnSinkChange()
{
    if (m_refreshing)
        return;
    if (!m_sink.empty() || !GetDlgItem(kSink)->GetWindowText().empty()) {
        m_sink.clear();
        // Clearing the field raises EN_CHANGE again; the flag stops this handler from calling
        // itself.
        m_refreshing = true;
        SetDlgItemText(kSink, "");
        m_refreshing = false;
    }
}

BOOL CCalls::PreTranslateMessage(MSG* msg)
{
    RelayBalloonTips(m_tips, msg);
    if (msg->message == WM_KEYDOWN) {
        // Copied before the command, which may destroy this window. ParkFocus runs only if the
        // handle still maps to this object.
        const HWND self = m_hWnd;
        // F1 is translated to the help command; any other key is sent with its virtual key code as
        // the command number.
        SendCommand(msg->wParam == VK_F1 ? CMD_HELP : UINT(msg->wParam));
        // The main window may have closed us on that key.
        if (CWnd::FromHandle(self) == this)
            ParkFocus();
        return TRUE;
    }
    if (msg->message == WM_CHAR || msg->message == WM_KEYUP)
        return TRUE;
    return CToolDialog::PreTranslateMessage(msg);
}
