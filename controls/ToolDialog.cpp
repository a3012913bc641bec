// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/ToolDialog.h"

#include "controls/FocusSink.h"
#include "store/CommandCodes.h"
#include "store/AppGlobals.h"
#include "store/SendCommand.h"
#include "platform/win/Display.h"
#include "platform/win/SpinButtonCtrl.h"
#include "platform/win/WidgetAccess.h"

#include <algorithm>
#include <map>

// Gives tool windows their common behaviour: where they open, how they close and where the
// keyboard focus goes. A window's place lives in globals reached through the pointers in m_info;
// MakePlaceUsable corrects or chooses those values, and OnWindowPosChanged writes the visible
// window's rectangle back. The toolplaces functions keep one shared map of values that no setting
// supplied, and both methods take entries out of it. OnInitDialog has to run before
// MakePlaceUsable, which falls back on the size measured there. Closing only sends the window's
// code at first, and the focus handlers end in ParkFocus.
BEGIN_MESSAGE_MAP(CToolDialog, CDialogEx)
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_HELPINFO()
    ON_WM_LBUTTONDOWN()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CToolDialog::CToolDialog(UINT templateId, const ToolWindowInfo& info, CWnd* parent)
    : CDialogEx(templateId, parent), m_info(info)
{
}

void CreateBalloonTips(CPPToolTip& tips, CWnd& dialog, const std::vector<std::pair<int, std::string>>& tools)
{
    // The tooltip window is made once; a later call only adds tools to it.
    if (!tips.m_hWnd) {
        tips.Create(&dialog, TRUE);
        tips.SetShadow(10, 10, 50, TRUE, 7, 7);
    }
    for (const auto& [id, text] : tools)
        if (CWnd* control = dialog.GetDlgItem(id))
            tips.AddTool(control, text);
}

void RelayBalloonTips(CPPToolTip& tips, MSG* msg)
{
    if (g_tooltipsOn && tips.m_hWnd)
        tips.RelayEvent(msg);
}

BOOL CToolDialog::OnInitDialog()
{
    const BOOL result = CDialogEx::OnInitDialog();
    CRect r;
    GetWindowRect(r);
    // Taken right after the base call, so a derived class that resizes the window afterwards does
    // not change the size remembered as the template's.
    m_templateSize = r.Size();
    return result;
}

namespace toolplaces {
namespace {

// Each with the value it had when it was found unstored: a place set since (a
// move, a reset, a test) is a given one.
std::map<const int*, int>& unstored()
{
    // A local static is built on first use, so it is ready even for calls made while other globals
    // are being initialised.
    static std::map<const int*, int> values;
    return values;
}

std::function<CRect()>& keepClear()
{
    static std::function<CRect()> band;
    return band;
}

} // namespace

// Entries are keyed by the address of the global, with a snapshot of its value. Marked at 0, a
// place counts as unstored while it is 0 and as given once it holds 40. Only unmarking removes the
// entry, so a return to 0 would count as unstored again.
void MarkUnstored(const int* placeValue, bool isUnstored)
{
    if (isUnstored)
        unstored()[placeValue] = *placeValue;
    else
        unstored().erase(placeValue);
}

bool IsUnstored(const int* placeValue)
{
    const auto it = unstored().find(placeValue);
    return it != unstored().end() && it->second == *placeValue;
}
// With the map empty, IsUnstored answers false for every value until it is marked again.
void ForgetUnstored() { unstored().clear(); }
void SetKeepClear(std::function<CRect()> band) { keepClear() = std::move(band); }

namespace {

struct Surroundings {
    CRect work;
    CRect main;
    CRect band;
};

Surroundings surroundings()
{
    Surroundings s;
    s.work = win::WorkArea();
    s.main = s.work;
    if (CWnd* m = g_mainWnd ? CWnd::FromHandle(g_mainWnd) : nullptr)
        m->GetWindowRect(s.main);
    // With no band set, an empty one at the main window's top edge lets callers use band.bottom
    // all the same. Without a main window, the work area stands in for it.
    s.band = CRect(s.main.left, s.main.top, s.main.right, s.main.top);
    if (keepClear())
        s.band = keepClear()();
    return s;
}

} // namespace

CPoint BesideDocument(CSize size)
{
    const auto [work, main, band] = surroundings();
    const int gap = 10;
    // The maximum is taken last, so a window larger than the work area keeps its left and top
    // edges in view. With main.right 1500, a work area from 0 to 1920 and a width of 400, x is
    // 1090.
    const int x = std::max<int>(work.left, std::min<int>(main.right - gap - size.cx, work.right - size.cx));
    const int y = std::max<int>(work.top, std::min<int>(band.bottom + gap, work.bottom - size.cy));
    return {x, y};
}

CPoint ChooseFirstPlace(CSize size)
{
    const auto [work, main, band] = surroundings();
    const int gap = 10;
    const auto insideX = [&](int x) { return std::max<int>(work.left, std::min<int>(x, work.right - size.cx)); };
    const auto insideY = [&](int y) { return std::max<int>(work.top, std::min<int>(y, work.bottom - size.cy)); };
    const int below = std::max<int>(band.bottom + gap, work.top);
    // Centred over the main window's part below the band, when it fits there.
    if (below + size.cy <= work.bottom) {
        // Centring may not reach up into the band. With the main window from 0 to 800 and below =
        // 110, a height of 300 gives y = 250, but 700 would give 50 and is moved down to 110.
        const int y = std::max<int>(below, main.top + (main.Height() - size.cy) / 2);
        return {insideX(main.left + (main.Width() - size.cx) / 2), std::min<int>(y, work.bottom - size.cy)};
    }
    // Beside it, where the screen has room.
    if (main.right + gap + size.cx <= work.right)
        return {main.right + gap, insideY(main.top)};
    if (main.left - gap - size.cx >= work.left)
        return {main.left - gap - size.cx, insideY(main.top)};
    // No room anywhere: the bottom right-hand corner, away from the menus and the
    // play buttons, which begin on the left.
    return {insideX(work.right), insideY(work.bottom)};
}

} // namespace toolplaces

void CToolDialog::MakePlaceUsable(CSize size)
{
    int* const x = m_info.place.x.value;
    int* const y = m_info.place.y.value;
    int* const storedWidth = m_info.place.width.value;
    int* const storedHeight = m_info.place.height.value;
    if (!x || !y)
        return;
    int width = size.cx > 0 ? size.cx : m_templateSize.cx;
    int height = size.cy > 0 ? size.cy : m_templateSize.cy;
    // A stored size outranks the size argument, and a missing one is written back to its global as
    // the template's.
    if (storedWidth) {
        if (*storedWidth <= 0)
            *storedWidth = m_templateSize.cx;
        width = *storedWidth;
    }
    if (storedHeight) {
        if (*storedHeight <= 0)
            *storedHeight = m_templateSize.cy;
        height = *storedHeight;
    }
    // What was stored wins; only what was not is chosen.
    const bool chooseX = toolplaces::IsUnstored(x), chooseY = toolplaces::IsUnstored(y);
    if (chooseX || chooseY) {
        const CPoint at = toolplaces::ChooseFirstPlace({width, height});
        if (chooseX)
            *x = at.x;
        if (chooseY)
            *y = at.y;
        // Unmarked explicitly, since a chosen coordinate may happen to equal its snapshot and
        // would then be chosen anew at the next opening.
        for (const int* v : {x, y})
            toolplaces::MarkUnstored(v, false);
    }
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // Only a window wholly outside the primary display is moved; one partly visible stays put.
    // With a screen 1920 wide and a width of 400, x = 2000 becomes 1520.
    const bool offScreen = *x >= screenW || *y >= screenH || *x + width <= 0 || *y + height <= 0;
    if (offScreen) {
        *x = std::max(0, std::min(*x, screenW - width));
        *y = std::max(0, std::min(*y, screenH - height));
    }
}

void CToolDialog::OnCancel()
{
    // The base is not called, so the dialog does not end itself; with a closedCode of 0 nothing
    // happens.
    if (m_info.closedCode)
        SendCommand(m_info.closedCode);
}

void CToolDialog::ParkFocus() { ParkFocusOnSink(*this); }

void CToolDialog::ParkFocusAfterEdit(int editId)
{
    CWnd* focus = CWnd::GetFocus();
    const CWnd* edit = GetDlgItem(editId);
    if (focus == edit && edit && edit->IsWindowVisible())
        return;
    // Climbs from the focused window through its parents, so the focus is taken back only from
    // this dialog or something inside it.
    for (CWnd* w = focus; w; w = w->GetParent())
        if (w == this) {
            ParkFocus();
            return;
        }
}

namespace {

// The scroll handlers type every sender as CScrollBar, so the pointer is viewed as a CWnd to ask
// for its real class. The window's own scroll bars send null and answer false.
bool isUpDown(CScrollBar* bar) { return bar && dynamic_cast<CSpinButtonCtrl*>(reinterpret_cast<CWnd*>(bar)); }

} // namespace

void CToolDialog::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CDialogEx::OnVScroll(code, pos, bar);
    // Waits for the end of the scroll, as parking at each step would move the focus while the
    // button is still held.
    if (code == SB_ENDSCROLL && isUpDown(bar))
        ParkFocus();
}

void CToolDialog::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    CDialogEx::OnHScroll(code, pos, bar);
    if (code == SB_ENDSCROLL && isUpDown(bar))
        ParkFocus();
}

void CToolDialog::OnClose()
{
    // The command may destroy the window, so the handle is saved beforehand and the check
    // afterwards needs no member.
    const HWND self = m_hWnd;
    if (m_info.closedCode)
        SendCommand(m_info.closedCode);
    // The report has normally destroyed the window.
    if (IsWindow(self))
        CDialogEx::OnClose();
}

void GrowToHoldControls(CWnd& window)
{
    CRect client;
    window.GetClientRect(client);
    int right = 0, bottom = 0, marginX = 12, marginY = 12;
    for (CWnd* child : window.GetChildren()) {
        // Reads the control's own style bit; IsWindowVisible would also fail for each control
        // while the parent is hidden.
        if (!(child->GetStyle() & WS_VISIBLE))
            continue;
        CRect r;
        child->GetWindowRect(r);
        window.ScreenToClient(r);
        if (r.IsRectEmpty())
            continue;
        right = std::max<int>(right, r.right);
        bottom = std::max<int>(bottom, r.bottom);
        // The margin shrinks to the smallest left edge, within 0 to 12: edges at 20 and 7 give 12,
        // then 7.
        marginX = std::clamp<int>(r.left, 0, marginX);
        marginY = std::clamp<int>(r.top, 0, marginY);
    }
    if (right <= client.right && bottom <= client.bottom)
        return;
    CRect outer;
    window.GetWindowRect(outer);
    const CRect work = win::WorkArea();
    // With an outer width of 300, a client width of 284, a control ending at 310 and a margin of
    // 7, the window grows by 33 to 333.
    const int width = std::min<int>(outer.Width() + std::max<int>(0, right + marginX - client.right), work.Width());
    const int height =
        std::min<int>(outer.Height() + std::max<int>(0, bottom + marginY - client.bottom), work.Height());
    const int x = std::max<int>(work.left, std::min<int>(outer.left, work.right - width));
    const int y = std::max<int>(work.top, std::min<int>(outer.top, work.bottom - height));
    // Resizing a CToolDialog leads back to OnWindowPosChanged, which queues another check. Leaving
    // an unchanged rectangle alone lets that come to rest, even when the work area is too small
    // for the controls.
    if (CRect(x, y, x + width, y + height) != outer)
        window.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CToolDialog::HoldEveryControl()
{
    // Cleared before growing, so that the move this causes can queue a check of its own.
    m_holdPending = false;
    if (m_hWnd && IsWindowVisible())
        GrowToHoldControls(*this);
}

void CToolDialog::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    // A window being made or hidden is not where the user put it.
    if (!m_hWnd || !IsWindowVisible())
        return;
    // Once the window's own code has laid its controls out.
    if (!m_holdPending) {
        // One check stays pending at a time, however many position messages a drag brings.
        m_holdPending = true;
        // The handle is captured instead of the object, because the dialog may be gone by the time
        // this runs; the lookup and cast then find no CToolDialog.
        win::CallSoon([handle = m_hWnd] {
            if (auto* window = dynamic_cast<CToolDialog*>(CWnd::FromHandle(handle)))
                window->HoldEveryControl();
        });
    }
    CRect r;
    GetWindowRect(r);
    const ToolPlace& place = m_info.place;
    const std::pair<int*, int> values[] = {{place.x.value, r.left},
                                           {place.y.value, r.top},
                                           {place.width.value, r.Width()},
                                           {place.height.value, r.Height()}};
    for (const auto& [value, now] : values)
        if (value) {
            *value = now;
            // Once the visible window has a position it counts as given, even if it equals the
            // snapshot.
            toolplaces::MarkUnstored(value, false);
        }
}

BOOL CToolDialog::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}

void CToolDialog::OnLButtonDown(UINT flags, CPoint point)
{
    CDialogEx::OnLButtonDown(flags, point);
    ParkFocus();
}
