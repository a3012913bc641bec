// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/ComputerCards.h"
#include "app/ComputerCardsIds.h"
#include "store/ResourceIds.h"
#include "controls/FocusSink.h"
#include "controls/ToolWindowInfos.h"

#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"

#include <algorithm>

namespace {

// Keeps a tip letter and a number from 1 to 99 in a small topmost window. NextTip advances the
// letter and writes the values to the controls, while TakeValues reads the user's edits back into
// the members. m_refreshing separates the two directions: handlers ignore changes made while it is
// set. Key presses outside the tip field are passed on as commands.
constexpr int kSink = IDC_FOCUS_SINK;
constexpr int kWidth = 165;
constexpr int kHeight = 170;

} // namespace

BEGIN_MESSAGE_MAP(CComputerCards, CToolDialog)
    ON_BN_CLICKED(IDC_CARDS_HIDE, OnHide)
    ON_EN_CHANGE(kSink, OnSinkChange)
    ON_EN_CHANGE(IDC_CARDS_NUMBER, OnNumberChange)
    ON_EN_KILLFOCUS(IDC_CARDS_NUMBER, OnNumberChange)
    ON_EN_KILLFOCUS(IDC_CARDS_TIP, OnTipChange)
END_MESSAGE_MAP()

CComputerCards::CComputerCards(CWnd* parent) : CToolDialog(IDD, toolwindows::kCards, parent) {}

void CComputerCards::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CARDS_NUMBER_SPIN, m_spin);
    DDX_Control(dx, IDC_CARDS_HIDE, m_hide);
    DDX_Control(dx, IDC_CARDS_TIP, m_tipEdit);
    DDX_Control(dx, IDC_CARDS_NUMBER, m_numberEdit);
    DDX_Control(dx, IDC_CARDS_TIP_LABEL, m_tipLabel);
    DDX_Control(dx, IDC_CARDS_NUMBER_LABEL, m_numberLabel);
    DDX_Text(dx, IDC_CARDS_TIP, m_tip);
    DDX_Text(dx, kSink, m_sink);
    DDX_Text(dx, IDC_CARDS_NUMBER, m_number);
}

BOOL CComputerCards::OnInitDialog()
{
    // The first exchange fills the edit fields and raises their change messages; without the flag
    // TakeValues would run in the middle of setup.
    m_refreshing = true;
    CToolDialog::OnInitDialog();
    m_refreshing = false;
    CreateBalloonTips(m_tips, *this, {{IDC_CARDS_HIDE, "Hide the window"}});
    ApplyDialogColor();
    m_tip.assign(1, 'A');
    m_number = 8;
    m_spin.SetRange32(1, 99);
    m_spin.SetPos32(8);
    PlaceWindow();
    ParkFocus();
    // FALSE keeps the focus where ParkFocus put it.
    return FALSE;
}

void CComputerCards::ParkFocus()
{
    m_refreshing = true;
    ParkFocusOnSink(*this, kSink);
    m_refreshing = false;
}

void CComputerCards::NextTip()
{
    // Text that is not exactly one character counts as no letter and starts again at A. So B
    // becomes C, L becomes M, and M, an empty field or "AB" all give A.
    const char letter = m_tip.size() == 1 ? m_tip[0] : 0;
    m_tip.assign(1, letter >= 'A' && letter < 'M' ? char(letter + 1) : 'A');
    m_refreshing = true;
    UpdateData(FALSE);
    m_refreshing = false;
}

void CComputerCards::ApplyDialogColor()
{
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    Invalidate();
}

void CComputerCards::PlaceWindow()
{
    // The places are pixels at 96 dpi; the window's large font grows with the
    // display's dots per inch, so they grow with it.
    const win::DisplayMetrics screen = win::CurrentDisplay();
    // At 144 dpi a height of 170 becomes 170 * 144 / 96 = 255 pixels.
    const auto px = [&](int v) { return MulDiv(v, screen.dpiY, 96); };
    MakePlaceUsable({px(kWidth), px(kHeight)});
    // Pulls the window back from the right and bottom edges. On a 1920 by 1080 screen at 96 dpi, x
    // is at most 1755 and y at most 880; the 200 exceeds the window's height of 170 and leaves 30
    // pixels below it.
    g_cardsPosX = std::min(g_cardsPosX, screen.width - px(kWidth));
    g_cardsPosY = std::min(g_cardsPosY, screen.height - px(200));
    SetWindowPos(&wndTopMost, g_cardsPosX, g_cardsPosY, px(kWidth), px(kHeight), SWP_SHOWWINDOW);
    ShowWindow(SW_SHOW);
    m_tipLabel.MoveWindow(px(28), px(10), px(30), px(20));
    m_numberLabel.MoveWindow(px(82), px(10), px(70), px(20));
    m_tipEdit.MoveWindow(px(15), px(40), px(50), px(30));
    m_numberEdit.MoveWindow(px(85), px(40), px(30), px(30));
    m_spin.MoveWindow(px(115), px(40), px(20), px(30));
    m_hide.MoveWindow(px(40), px(85), px(80), px(40));
}

// Reads the controls directly, without a full exchange. A number field that holds no number leaves
// m_number as it was; 150 is taken as 99 and 0 as 1.
void CComputerCards::TakeValues()
{
    m_tip = GetDlgItem(IDC_CARDS_TIP)->GetWindowText();
    BOOL ok = FALSE;
    const int n = int(GetDlgItemInt(IDC_CARDS_NUMBER, &ok, TRUE));
    if (ok) {
        m_number = std::clamp(n, 1, 99);
        m_spin.SetPos32(m_number);
    }
}

void CComputerCards::OnNumberChange()
{
    if (!m_refreshing)
        TakeValues();
}

// Mapped to the loss of focus only, so the tip is read when the user leaves the field and not at
// every change.
void CComputerCards::OnTipChange()
{
    if (!m_refreshing)
        TakeValues();
}

void CComputerCards::OnSinkChange()
{
    if (m_refreshing || GetDlgItem(kSink)->GetWindowText().empty())
        return;
    m_sink.clear();
    // Emptying the sink raises its change message again, which the flag makes this handler ignore.
    m_refreshing = true;
    SetDlgItemText(kSink, "");
    m_refreshing = false;
}

void CComputerCards::OnHide()
{
    // The focus is moved while the window is still visible, so no edit field holds it when the
    // window is shown again.
    ParkFocus();
    ShowWindow(SW_HIDE);
}

BOOL CComputerCards::PreTranslateMessage(MSG* msg)
{
    RelayBalloonTips(m_tips, msg);
    if (msg->message == WM_KEYDOWN) {
        // A key in the tip edit goes nowhere: the letter moves on only by command.
        CWnd* tip = GetDlgItem(IDC_CARDS_TIP);
        const bool inTip = tip && msg->hwnd == tip->m_hWnd;
        // The tip's text is still read into the member, although the key itself is not sent on as
        // a command.
        if (inTip)
            TakeValues();
        // Kept because the command may destroy the window; the object is used again only if this
        // handle still maps to it.
        const HWND self = m_hWnd;
        if (!inTip)
            SendCommand(msg->wParam == VK_F1 ? CMD_HELP : UINT(msg->wParam));
        if (CWnd::FromHandle(self) == this)
            ParkFocus();
        return TRUE;
    }
    // Swallowed as well, so that no typed character reaches an edit field of this window.
    if (msg->message == WM_CHAR || msg->message == WM_KEYUP)
        return TRUE;
    return CToolDialog::PreTranslateMessage(msg);
}
