// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/MusicControl.h"
#include "app/MusicControlIds.h"
#include "store/ResourceIds.h"
#include "controls/ToolWindowInfos.h"

#include "store/SendCommand.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"
#include "store/PlayerGlobals.h"

namespace {

// One button of the panel. Its index in kButtons is also its index in m_buttons and fixes its
// cell, so a reordered row moves the button, its picture and its tip together.
struct PanelButton {
    int id;
    UINT bitmap;
    const char* tip;
};

// In the order of the two rows of the panel.
constexpr PanelButton kButtons[8] = {
    {IDC_CONTROL_REWIND, 390, "Fast rewind the music"},
    {IDC_CONTROL_PLAY, 391, "Play the music"},
    {IDC_CONTROL_STOP, 392, "Stop the music"},
    {IDC_CONTROL_FORWARD, 386, "Fast forward the music"},
    {IDC_CONTROL_LYRICS, 387, "Show lyrics"},
    {IDC_CONTROL_FADE, 389, "Fade out the music"},
    {IDC_CONTROL_TEMPO_DOWN, 388, "Decrease the tempo"},
    {IDC_CONTROL_TEMPO_UP, 393, "Increase the tempo"},
};

} // namespace

BEGIN_MESSAGE_MAP(CMusicControl, CToolDialog)
    ON_WM_WINDOWPOSCHANGED()
    ON_EN_CHANGE(IDC_FOCUS_SINK, OnSinkChange)
    ON_BN_CLICKED(IDC_CONTROL_REWIND, OnRewind)
    ON_BN_CLICKED(IDC_CONTROL_PLAY, OnPlay)
    ON_BN_CLICKED(IDC_CONTROL_STOP, OnStop)
    ON_BN_CLICKED(IDC_CONTROL_FORWARD, OnForward)
    ON_BN_CLICKED(IDC_CONTROL_LYRICS, OnLyrics)
    ON_BN_CLICKED(IDC_CONTROL_FADE, OnFade)
    ON_BN_CLICKED(IDC_CONTROL_TEMPO_DOWN, OnTempoDown)
    ON_BN_CLICKED(IDC_CONTROL_TEMPO_UP, OnTempoUp)
END_MESSAGE_MAP()

CMusicControl::CMusicControl(CWnd* parent) : CToolDialog(IDD, toolwindows::kMusicControl, parent) {}

void CMusicControl::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FOCUS_SINK, m_sink);
    DDX_Control(dx, IDC_CONTROL_TITLE, m_title);
    // Both arrays hold eight entries and are joined by index alone; a button added to one has to
    // be added to the other.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        DDX_Control(dx, kButtons[i].id, m_buttons[i]);
}

BOOL CMusicControl::OnInitDialog()
{
    // The base call comes first, since the tips, bitmaps and title settings below need the
    // controls to exist.
    CToolDialog::OnInitDialog();
    std::vector<std::pair<int, std::string>> tools;
    for (const PanelButton& b : kButtons)
        tools.emplace_back(b.id, b.tip);
    CreateBalloonTips(m_tips, *this, tools);
    ApplyDialogColor();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i].SetBitmaps(kButtons[i].bitmap, RGB(0, 0, 0));
        m_buttons[i].OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        m_buttons[i].SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
    }
    m_title.SetText(g_statusDanceText)
        .SetTextColor(RGB(0, 0, 255))
        .SetFontSize(36)
        .SetFontBold(TRUE)
        .SetAlignment(CNewLabel::kCentre | CNewLabel::kVCentre)
        .SetFitText(TRUE)
        .SetBorder(TRUE);
    PlaceWindow();
    ParkFocus();
    return TRUE;
}

void CMusicControl::RefreshText()
{
    // The panel may be asked to refresh before its title has a window; the text is then taken in
    // OnInitDialog.
    if (m_title.m_hWnd)
        m_title.SetText(g_statusDanceText);
    ParkFocus();
}

// Reads the colour globals at the moment of the call, so it has to be called again after they
// change.
void CMusicControl::ApplyDialogColor() { SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB)); }

void CMusicControl::PlaceWindow()
{
    MakePlaceUsable();
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // The right and bottom limits come before the zero limits. On a screen 1920 wide, x 1800 with
    // width 400 becomes 1520; with width 2000, x becomes -80 and then 0, so a window larger than
    // the screen keeps its top left corner in view.
    if (g_musicControlX > screenW - g_musicControlWidth)
        g_musicControlX = screenW - g_musicControlWidth;
    if (g_musicControlY > screenH - g_musicControlHeight)
        g_musicControlY = screenH - g_musicControlHeight;
    if (g_musicControlX < 0)
        g_musicControlX = 0;
    if (g_musicControlY < 0)
        g_musicControlY = 0;
    // Copies: the move reports the new rectangle back into the same globals.
    const int x = g_musicControlX, y = g_musicControlY;
    // The size is copied for the same reason as the position: all four values must stay fixed
    // while SetWindowPos runs.
    const int w = g_musicControlWidth, h = g_musicControlHeight;
    SetWindowPos(&wndTop, x, y, w, h, SWP_SHOWWINDOW);
    ParkFocus();
}

BOOL CMusicControl::PreTranslateMessage(MSG* msg)
{
    // The tips see the message before the base class, which may use it up.
    RelayBalloonTips(m_tips, msg);
    return CToolDialog::PreTranslateMessage(msg);
}

void CMusicControl::OnWindowPosChanged(WINDOWPOS* pos)
{
    CToolDialog::OnWindowPosChanged(pos);
    if (!m_hWnd)
        return;
    // A hidden panel is not laid out; showing it sends another position message, which does it
    // then.
    if (IsWindowVisible())
        LayOut();
    UpdateData(FALSE);
}

// Two rows of four cells under the title line; a window too small for them
// gives empty cells, not an error.
void CMusicControl::LayOut()
{
    // Position messages can arrive while the dialog is still being set up, before the buttons are
    // attached.
    if (!m_buttons[0].m_hWnd)
        return;
    CRect client;
    GetClientRect(client);
    // The 30 is a margin of 15 on each side; the 95 is 80 for the title area above and 15 below. A
    // client area of 430 by 295 gives cells of 100 by 100, and button 5 (row 1, column 1) lands at
    // 115, 180.
    const int w = (client.Width() - 30) / 4;
    const int h = (client.Height() - 95) / 2;
    // Only the size passed to MoveWindow is held at zero or more; the cells still step by w and h.
    const int cw = w > 0 ? w : 0, ch = h > 0 ? h : 0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            m_buttons[size_t(row * 4 + col)].MoveWindow(15 + col * w, 80 + row * h, cw, ch, TRUE);
    // The title covers 15 to 65 from the top, which leaves 15 pixels before the first row at 80.
    m_title.MoveWindow(15, 15, client.Width() - 30 > 0 ? client.Width() - 30 : 0, 50, TRUE);
}

void CMusicControl::OnSinkChange()
{
    // Emptying the sink changes it again.
    if (m_emptyingSink)
        return;
    // Stays set until ParkFocus has returned, so a change notice raised in between ends at the
    // check above and does not enter this handler again.
    m_emptyingSink = true;
    UpdateData(TRUE);
    // The typed text is thrown away: the sink is there to hold the focus, not to take input.
    m_sink.clear();
    ParkFocus();
    m_emptyingSink = false;
}

// The application's main window is the one main dialog, which takes every command code.
void CMusicControl::Send(UINT code) { SendCommand(code); }

void CMusicControl::OnRewind() { Send(CMD_PLAYER_REWIND); }
void CMusicControl::OnPlay() { Send(CMD_PLAYER_PLAY); }
void CMusicControl::OnStop() { Send(CMD_PLAYER_STOP); }
void CMusicControl::OnForward() { Send(CMD_PLAYER_FORWARD); }
void CMusicControl::OnLyrics() { Send(CMD_PLAYER_LYRICS); }
void CMusicControl::OnFade() { Send(CMD_PLAYER_FADE); }
void CMusicControl::OnTempoDown() { Send(CMD_PLAYER_TEMPO_DOWN); }
void CMusicControl::OnTempoUp() { Send(CMD_PLAYER_TEMPO_UP); }
