// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/TimerMarkers.h"

#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "app/Timer.h"
#include "app/TimerIds.h"
#include "controls/ToolWindowInfos.h"
#include "platform/win/DataExchange.h"

CTimerMarkers::CTimerMarkers(CWnd* parent) : CToolDialog(IDD, toolwindows::kMarkerTimer, parent) {}

// Binds the two labels to their controls, which the handle checks in SetTimes, SetState and
// ApplyColours rely on.
void CTimerMarkers::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TIMER_READOUT, m_left);
    DDX_Control(dx, IDC_TIMER_SECOND_READOUT, m_right);
}

BOOL CTimerMarkers::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    ApplyColours();
    // The columns fit the 455 by 85 bar that Reposition sets: left spans x 5 to 225, right 230 to
    // 450, with a margin of 5.
    const struct {
        CNewLabel* readOut;
        COLORREF colour;
        int x;
    } looks[] = {{&m_left, RGB(0, 0, 255), 5}, {&m_right, RGB(0, 0, 0), 230}};
    for (const auto& l : looks) {
        l.readOut->SetTextColor(l.colour)
            .SetFontSize(80)
            .SetFontBold(TRUE)
            .SetAlignment(CNewLabel::kRight)
            .SetText("0:00");
        l.readOut->MoveWindow(l.x, 5, 220, 70);
    }
    Reposition();
    UpdateData(FALSE);
    return TRUE;
}

void CTimerMarkers::SetTimes(const std::string& left, const std::string& right)
{
    if (m_left.m_hWnd)
        m_left.SetText(left);
    if (m_right.m_hWnd)
        m_right.SetText(right);
    UpdateData(FALSE);
}

void CTimerMarkers::SetState(int state)
{
    COLORREF colour;
    // StateColour fills colour only for a state that has one, so it must succeed before colour is
    // read.
    if (m_left.m_hWnd && CTimer::StateColour(state, colour))
        m_left.SetTextColor(colour);
    UpdateData(FALSE);
}

void CTimerMarkers::ApplyColours()
{
    const COLORREF back = RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB);
    SetBackgroundColor(back);
    for (CNewLabel* r : {&m_left, &m_right})
        if (r->m_hWnd)
            r->SetBkColor(back);
}

void CTimerMarkers::Reposition()
{
    CRect main;
    if (CWnd* mainWnd = CWnd::FromHandle(g_mainWnd))
        mainWnd->GetWindowRect(&main);
    // With the main window's left edge at 100, the bar spans 505 to 960. SWP_SHOWWINDOW also
    // brings back a bar that OnCancel has hidden.
    SetWindowPos(&wndTop, main.left + 405, main.top, 455, 85, SWP_SHOWWINDOW);
    UpdateData(FALSE);
}

// The base version would do nothing here, because kMarkerTimer has close code 0.
void CTimerMarkers::OnCancel() { ShowWindow(SW_HIDE); }
