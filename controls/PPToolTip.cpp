// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/PPToolTip.h"

#include "platform/win/ComboBox.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "platform/win/ScreenCapture.h"
#include "platform/win/WinDefs.h"

#include <algorithm>

namespace {

// Two rectangles are the same tool area only if all four edges agree. AddTool, RemoveTool and
// RelayEvent rely on this, since a tool is known by its window and rectangle and not by its id.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A rectangle of zero or negative width or height counts as empty. FindTool reads a window's
// single tool with such a rectangle as covering the whole window.
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The screen point of a mouse message (its lParam is in the window's client coordinates).
bool ScreenPointOf(const MSG* msg, CPoint& pt)
{
    CWnd* w = CWnd::FromHandle(msg->hwnd);
    if (!w)
        return false;
    // The signed GET_X/Y_LPARAM macros matter here: with the mouse captured, or on a monitor left
    // of or above the primary one, coordinates can be negative.
    pt = CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
    w->ClientToScreen(&pt);
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CPPToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SETCURSOR, OnSetCursorMsg)
    ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
    ON_MESSAGE(UWM_HTML_HOTLINK_CHANGED, OnHotLinkChanged)
END_MESSAGE_MAP()

CPPToolTip::CPPToolTip()
{
    m_drawer.SetMaxWidth(0);
    m_colorBegin = m_colorMid = m_colorEnd = GetSysColor(COLOR_INFOBK);
    m_borderBrush.CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
    SetShadow(6, 6, 50, TRUE, 7, 7);
}

CPPToolTip::~CPPToolTip()
{
    // The window has to go while this object is still whole, because DestroyWindow goes through
    // HideTip and the timers. It is skipped if Create never succeeded or the window is already
    // gone.
    if (m_hWnd)
        DestroyWindow();
    m_tools.clear();
}

// Makes the popup with zero size and without showing it; PrepareTip later gives it size, shape and
// position. The balloon flag only picks the metrics below, which PlaceTip and MakeTipRegion read.
BOOL CPPToolTip::Create(CWnd* parent, BOOL balloon)
{
    m_parent = parent ? parent->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "CPPToolTip", nullptr, WS_POPUP, CRect(0, 0, 0, 0), parent, 0))
        return FALSE;
    if (balloon) {
        // The arrow point lies 16 pixels in from the balloon's side and its base is 12 wide. For a
        // tip 200 wide aligned to its start, the point is at x = 16 and the base runs from 16 to
        // 28.
        m_ellipseW = m_ellipseH = 16;
        m_marginX = m_marginY = 12;
        m_arrowBase = 12;
        m_arrowHeight = 16;
        m_arrowOffset = 16;
    } else {
        m_ellipseW = m_ellipseH = 0;
        m_marginX = 3;
        m_marginY = 1;
        // With no arrow height or base, MakeTipRegion adds no triangle and PlaceTip adds nothing
        // to the size, so the tip is a plain rectangle with a corner at the pointer, unless the
        // screen's edge shifts it.
        m_arrowBase = m_arrowHeight = m_arrowOffset = 0;
    }
    // The drawer needs the window handle, so this has to follow CreateEx. The message map leads
    // this message to OnHotLinkChanged.
    m_drawer.SetCallbackRepaint(m_hWnd, UWM_HTML_HOTLINK_CHANGED, 0);
    return TRUE;
}

BOOL CPPToolTip::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Timers and visibility belong to the window handle, so both are dealt with before the base
    // class destroys it.
    HideTip();
    KillTimer(kTimerAnimation);
    return CWnd::DestroyWindow();
}

// Registers a tool under the window's handle, so the window must exist by now; otherwise the call
// does nothing. A second tool with the same rectangle replaces the first, so calling again is the
// way to change a text.
void CPPToolTip::AddTool(CWnd* wnd, const std::string& text, LPCRECT rect, UINT id)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    TooltipToolInfo tool;
    tool.id = id;
    // Without a rectangle the tool keeps the default one of TooltipToolInfo, and RemoveTool can
    // take it out by that same value.
    if (rect)
        tool.rect = *rect;
    tool.text = text;
    std::vector<TooltipToolInfo>& list = m_tools[wnd->GetSafeHwnd()];
    for (TooltipToolInfo& t : list)
        if (SameRect(t.rect, tool.rect)) {
            t = tool;
            return;
        }
    list.push_back(tool);
}

// A null rectangle removes all tools of the window; otherwise just the tool whose rectangle
// matches exactly goes. A tip already on the screen stays, as it works from its own copy of the
// tool.
void CPPToolTip::RemoveTool(CWnd* wnd, LPCRECT rect)
{
    if (!wnd)
        return;
    const auto it = m_tools.find(wnd->GetSafeHwnd());
    if (it == m_tools.end())
        return;
    if (!rect) {
        m_tools.erase(it);
        return;
    }
    std::vector<TooltipToolInfo>& list = it->second;
    for (auto t = list.begin(); t != list.end(); ++t)
        if (SameRect(t->rect, *rect)) {
            list.erase(t);
            break;
        }
    // The last tool takes the window's entry with it, so GetTools then returns null and not an
    // empty list.
    if (list.empty())
        m_tools.erase(it);
}

// Returns null for a null window or one without tools. The pointer leads into m_tools itself, so
// it must not be kept across a later AddTool or RemoveTool.
const std::vector<TooltipToolInfo>* CPPToolTip::GetTools(CWnd* wnd) const
{
    const auto it = wnd ? m_tools.find(wnd->GetSafeHwnd()) : m_tools.end();
    return it == m_tools.end() ? nullptr : &it->second;
}

CPPToolTip& CPPToolTip::SetShadow(int offsetX, int offsetY, int darkness, BOOL blurred, int depthX, int depthY)
{
    // The shadow falls to the right and below; the window grows by it.
    m_shadowDx = std::clamp(offsetX, 0, 100);
    // Out-of-range values are clamped, not refused. Offsets must not be negative, since DrawTip
    // and PrepareTip add them to the tip's width and height to get the window's size.
    m_shadowDy = std::clamp(offsetY, 0, 100);
    m_shadowDarkness = std::clamp(darkness, 0, 100);
    m_shadowBlurred = blurred != FALSE;
    m_shadowDepthX = std::clamp(depthX, 0, 64);
    m_shadowDepthY = std::clamp(depthY, 0, 64);
    return *this;
}

BOOL CPPToolTip::PreTranslateMessage(MSG* msg)
{
    // The event is only watched: RelayEvent returns FALSE in every case, and the message goes on
    // to the base class whatever the tip did with it.
    RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// Drives the tip from the messages of other windows. Moves choose, start or end a tip, while
// clicks, the wheel and keys hide it at once. Before Create it does nothing.
BOOL CPPToolTip::RelayEvent(MSG* msg)
{
    if (!m_hWnd || !msg)
        return FALSE;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        CPoint pt;
        // Windows also sends mouse moves when the pointer has not moved, for example after a
        // window appears under it. Without this test, showing the tip could bring a move that pops
        // it straight away.
        if (!ScreenPointOf(msg, pt) || pt == m_lastPos)
            break;
        m_lastPos = pt;
        if (WindowFromPoint(pt) == m_hWnd) {
            Pop();
            break;
        }
        CWnd* parent = CWnd::FromHandle(m_parent);
        if (!parent)
            break;
        CPoint client = pt;
        parent->ScreenToClient(&client);
        HWND wnd = nullptr;
        TooltipToolInfo tool;
        if (!FindTool(client, &wnd, &tool)) {
            // Forgetting the current tool lets the same control show its tip again when the
            // pointer comes back. Stopping the show timer drops a tip that was still waiting for
            // its delay.
            m_currentWnd = nullptr;
            m_currentTool = TooltipToolInfo{};
            KillTimer(kTimerShow);
            Pop();
        } else if (wnd != m_currentWnd || !SameRect(tool.rect, m_currentTool.rect)) {
            // The current tool is set once the tip is prepared, so until then each move within a
            // control comes here again and restarts the delay. The tip therefore waits for the
            // pointer to rest.
            SetNewTool(wnd, tool, true);
        } else {
            // Moving inside the control of the tip: it goes until the pointer leaves.
            Pop();
        }
        break;
    }
    case WM_LBUTTONDOWN: {
        CPoint pt;
        if (ScreenPointOf(msg, pt) && WindowFromPoint(pt) == m_hWnd) {
            // ScreenPointOf gave a screen point, but the drawer looks for a link in the tip's
            // client coordinates.
            ScreenToClient(&pt);
            m_drawer.JumpToHyperlink(pt);
        }
        HideTip();
        break;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: HideTip(); break;
    default: break;
    }
    return FALSE;
}

// Finds the tool under a point given in the parent's client coordinates. It goes from the window
// at that point to a candidate control, then to that control's tools. The outputs are written only
// when it returns true.
bool CPPToolTip::FindTool(CPoint client, HWND* wnd, TooltipToolInfo* tool) const
{
    CWnd* parent = CWnd::FromHandle(m_parent);
    if (!parent)
        return false;
    CPoint screen = client;
    parent->ClientToScreen(&screen);
    CWnd* w = CWnd::FromHandle(WindowFromPoint(screen));
    if (!w || !w->GetParent())
        return false;
    CWnd* candidate = nullptr;
    auto* combo = dynamic_cast<CComboBox*>(w->GetParent());
    if (combo && (combo->GetStyle() & 0xF) == CBS_DROPDOWN) {
        candidate = combo; // its edit field counts as the combo box
    } else {
        CPoint inW = screen;
        w->ScreenToClient(&inW);
        // WindowFromPoint passes over disabled windows and gives the one behind them.
        // ChildWindowFromPoint does find a disabled child, which the next test then turns away, so
        // a disabled control shows no tip.
        const HWND child = ChildWindowFromPoint(w->GetSafeHwnd(), inW);
        candidate = child ? CWnd::FromHandle(child) : w;
    }
    if (!candidate || !candidate->IsWindowEnabled())
        return false;
    const auto it = m_tools.find(candidate->GetSafeHwnd());
    if (it == m_tools.end() || it->second.empty())
        return false;
    const std::vector<TooltipToolInfo>& list = it->second;
    const TooltipToolInfo* found = nullptr;
    // A single tool with an empty rectangle covers the whole control. Among several tools an empty
    // rectangle matches no point, because right and bottom edges are exclusive. If rectangles
    // overlap, the first one added wins.
    if (list.size() == 1 && EmptyRect(list[0].rect)) {
        found = &list[0];
    } else {
        CPoint inC = screen;
        candidate->ScreenToClient(&inC);
        for (const TooltipToolInfo& t : list)
            if (inC.x >= t.rect.left && inC.x < t.rect.right && inC.y >= t.rect.top && inC.y < t.rect.bottom) {
                found = &t;
                break;
            }
    }
    if (!found)
        return false;
    *wnd = candidate->GetSafeHwnd();
    *tool = *found;
    return true;
}

// Makes a tool the next one to show. If an old tip is still fading out, the new one is parked in
// m_waitingTool and the last fade-out step in OnTimer starts it.
void CPPToolTip::SetNewTool(HWND wnd, const TooltipToolInfo& tool, bool withDelay)
{
    // Cleared before Pop, because with no fade-out period Pop runs through to the hidden state at
    // once and would otherwise start the tool that was waiting before.
    m_pending = false;
    if (m_state == STATE_APPEARING || m_state == STATE_SHOWN)
        Pop();
    m_waitingWnd = wnd;
    m_waitingTool = tool;
    // Pop may have reached STATE_HIDDEN already, so the state is read afresh here. With a fade-out
    // period it is STATE_DISAPPEARING instead.
    if (m_state == STATE_HIDDEN) {
        StartWaitingTool(withDelay);
    } else {
        m_pending = true;
        m_delayed = withDelay;
    }
}

void CPPToolTip::StartWaitingTool(bool withDelay)
{
    // SetTimer with an id already in use restarts that timer, so repeated calls put the tip off
    // and do not queue several.
    if (withDelay && kInitialDelay != 0)
        SetTimer(kTimerShow, kInitialDelay);
    else
        ShowStep();
}

// Starts the fade-out of a tip that is appearing or shown. In the hidden or disappearing state it
// does nothing, so it can be called on every mouse move.
void CPPToolTip::Pop()
{
    if (m_state == STATE_APPEARING) {
        KillTimer(kTimerFadeIn);
        HideStep();
    } else if (m_state == STATE_SHOWN) {
        HideStep();
    }
}

// Hides at once, without the fade of Pop. The current tool is kept, so after a click on a control
// whose tip was up, moving on inside that control does not bring the tip back.
void CPPToolTip::HideTip()
{
    m_state = STATE_HIDDEN;
    // This loop needs the timer ids from kTimerShow to kTimerFadeOut to be consecutive.
    for (UINT_PTR id = kTimerShow; id <= kTimerFadeOut; ++id)
        KillTimer(id);
    if (m_hWnd && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

void CPPToolTip::ShowStep()
{
    KillTimer(kTimerShow);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The tip is shown only if the cursor is still where the last relayed move left it. It may
    // have moved since over a window whose messages are not relayed here.
    if (cursor.x != m_lastPos.x || cursor.y != m_lastPos.y) {
        Pop();
        return;
    }
    if (m_state != STATE_HIDDEN)
        return;
    // The state changes before the window appears, so a second ShowStep returns above and does not
    // prepare the tip twice.
    m_state = STATE_APPEARING;
    PrepareTip(m_lastPos);
    if (m_fadeInPeriod) {
        SetTimer(kTimerFadeIn, m_fadeInPeriod);
    } else {
        BecomeShown();
    }
}

// The animation timer runs only while a tip is shown: a hidden tip wakes nobody.
void CPPToolTip::BecomeShown()
{
    m_state = STATE_SHOWN;
    SetTimer(kTimerAnimation, kAnimationPeriod);
    if (kAutopopDelay)
        SetTimer(kTimerHide, kAutopopDelay);
}

// Begins the fade-out, from Pop or when the display time runs out. The animation timer is left
// alone: its next tick sees that the state is no longer STATE_SHOWN and stops it.
void CPPToolTip::HideStep()
{
    KillTimer(kTimerShow);
    KillTimer(kTimerFadeIn);
    KillTimer(kTimerHide);
    if (m_state == STATE_DISAPPEARING)
        return;
    m_state = STATE_DISAPPEARING;
    if (m_fadeOutPeriod) {
        SetTimer(kTimerFadeOut, m_fadeOutPeriod);
    } else {
        // Without a fade-out period the last step of the fade is run directly, so the window is
        // hidden and a parked tool started before this returns.
        m_transparency = 100;
        OnTimer(kTimerFadeOut);
    }
}

void CPPToolTip::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerShow: ShowStep(); break;
    case kTimerHide: HideStep(); break;
    case kTimerFadeIn:
        // Transparency falls by 20 per tick and stops at m_tipTransparency. From 100 with a target
        // of 30 it goes 80, 60, 40, and then 20 is raised to 30 and the tip counts as shown.
        m_transparency = m_transparency <= 20 ? 0 : m_transparency - 20;
        if (m_transparency <= m_tipTransparency) {
            m_transparency = m_tipTransparency;
            KillTimer(kTimerFadeIn);
            BecomeShown();
        }
        DrawTip(nullptr, m_transparency);
        break;
    case kTimerFadeOut:
        // The way back rises by 20 per tick: from 30 it goes 50, 70, 90 and then 100, where the
        // window is hidden. A tip caught halfway through its fade-in starts from the value it had
        // reached.
        m_transparency = m_transparency >= 80 ? 100 : m_transparency + 20;
        if (m_transparency < 100) {
            DrawTip(nullptr, m_transparency);
            break;
        }
        KillTimer(kTimerFadeOut);
        if (IsWindowVisible())
            ShowWindow(SW_HIDE);
        // The state has to be hidden before the parked tool starts, as ShowStep refuses to show in
        // any other state.
        m_state = STATE_HIDDEN;
        if (m_pending) {
            m_pending = false;
            StartWaitingTool(m_delayed);
        }
        break;
    case kTimerAnimation:
        if (!IsWindowVisible() || m_state != STATE_SHOWN)
            KillTimer(kTimerAnimation);
        else if (m_drawer.OnTimer())
            DrawTip(nullptr, m_transparency);
        break;
    default: CWnd::OnTimer(id); break;
    }
}

// Works out the window's size, the side and alignment that fit, and the arrow point within the
// window. The caller puts the window at P minus that point, so the arrow touches the pointer.
CPPToolTip::Placement CPPToolTip::PlaceTip(POINT P, CSize bounds, int direction) const
{
    // These are the bounds of all monitors together, so left and top can be negative.
    const CRect S(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                  GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    const int A = m_arrowHeight, M = m_arrowOffset;
    int side = direction & 0x30, align = direction & 0x0F;
    if (align > ALIGN_CENTER)
        align = ALIGN_START;
    const bool horizontalEdge = side == SIDE_BELOW || side == SIDE_ABOVE;
    // The arrow adds its height on one axis only: to the height for tips above or below the
    // pointer, to the width for tips beside it.
    const int W = bounds.cx + (horizontalEdge ? 0 : A);
    const int H = bounds.cy + (horizontalEdge ? A : 0);

    // Fitting along one axis: p the pointer, n the size, lo and hi the screen's edges.
    const auto fitAlign = [M](int a, int p, int n, int lo, int hi) -> int {
        // A start-aligned tip covers p - M to p - M + n. With p = 1800, n = 300, M = 16 and a
        // right edge of 1920, its end would be 2084, so it turns to end alignment, beginning at
        // 1516. If neither way fits, it is centred.
        if (a == ALIGN_START) {
            if (p + n - M > hi)
                return p - n + M < lo ? ALIGN_CENTER : ALIGN_END;
        } else if (a == ALIGN_END) {
            if (p - n + M < lo)
                return p + n - M > hi ? ALIGN_CENTER : ALIGN_START;
        } else {
            // A centred arrow must stay at least M from the tip's side, so a pointer within M of a
            // screen edge gets the alignment that grows away from that edge.
            if (M >= p - lo)
                return int(ALIGN_START);
            if (M >= hi - p)
                return int(ALIGN_END);
        }
        return a;
    };
    if (horizontalEdge)
        align = fitAlign(align, P.x, W, S.left, S.right);
    else if (side == SIDE_RIGHT && P.x + W > S.right)
        side = SIDE_LEFT;
    else if (side == SIDE_LEFT && P.x - W < S.left)
        side = SIDE_RIGHT;
    // The side is switched at most once: the opposite side is not tested for room. For tips beside
    // the pointer both tests fail and the alignment is fitted vertically instead.
    if (side == SIDE_BELOW && P.y + H > S.bottom)
        side = SIDE_ABOVE;
    else if (side == SIDE_ABOVE && P.y - H < S.top)
        side = SIDE_BELOW;
    else if (!horizontalEdge)
        align = fitAlign(align, P.y, H, S.top, S.bottom);

    // The arrow point along the edge, then kept on the screen.
    const auto along = [&](int p, int n, int lo, int hi) {
        int v = align == ALIGN_START ? M : (align == ALIGN_END ? n - M : n / 2);
        if (align == ALIGN_CENTER) {
            // A centred tip slides along its arrow to stay on the screen. With p = 1900, n = 200
            // and an edge of 1920 it would pass by 80, so v grows from 100 to 180 and the tip
            // spans 1720 to 1920. If it passes both edges, the low one is kept.
            const bool pastHi = p + n / 2 > hi, pastLo = p - n / 2 < lo;
            if (pastHi && !pastLo)
                v = n / 2 + (p + n / 2 - hi);
            else if (pastLo && !pastHi)
                v = p - lo;
        }
        if (align == ALIGN_END) {
            if (p - v + n > hi)
                v = p + n - hi;
        } else if (p - v < lo) {
            v = p - lo;
        }
        return v;
    };
    Placement out;
    out.direction = side + align;
    out.size = CSize(W, H);
    if (horizontalEdge) {
        out.arrow.x = along(P.x, W, S.left, S.right);
        out.arrow.y = side == SIDE_BELOW ? 0 : H;
    } else {
        out.arrow.y = along(P.y, H, S.top, S.bottom);
        out.arrow.x = side == SIDE_RIGHT ? 0 : W;
    }
    return out;
}

// Builds the tip's outline in window coordinates: a rounded rectangle with the arrow's strip cut
// off the side facing the pointer, joined with a triangle from the arrow point to that side.
void CPPToolTip::MakeTipRegion(CRgn& region, int direction, POINT arrow, int W, int H) const
{
    const int A = m_arrowHeight, B = m_arrowBase, M = m_arrowOffset;
    const int side = direction & 0x30, align = direction & 0x0F;
    CRect R(0, 0, W, H);
    POINT b1{}, b2{};
    const auto base = [&](int start, int end, int point) {
        int p1 = 0, p2 = 0;
        // For start and end alignment the base stays M from the corner even if the point was
        // shifted to fit the screen; the triangle then leans. A centred base follows the point.
        if (align == ALIGN_START) {
            p1 = start + M;
            p2 = p1 + B;
        } else if (align == ALIGN_END) {
            p1 = end - M;
            p2 = p1 - B;
        } else {
            p1 = point - B / 2;
            p2 = p1 + B;
        }
        return std::pair<int, int>(p1, p2);
    };
    switch (side) {
    case SIDE_BELOW: {
        R.top += A;
        const auto [p1, p2] = base(R.left, R.right, arrow.x);
        b1 = POINT{p1, R.top};
        b2 = POINT{p2, R.top};
        break;
    }
    case SIDE_ABOVE: {
        R.bottom -= A;
        const auto [p1, p2] = base(R.left, R.right, arrow.x);
        b1 = POINT{p1, R.bottom};
        b2 = POINT{p2, R.bottom};
        break;
    }
    case SIDE_RIGHT: {
        R.left += A;
        const auto [p1, p2] = base(R.top, R.bottom, arrow.y);
        b1 = POINT{R.left, p1};
        b2 = POINT{R.left, p2};
        break;
    }
    default: {
        R.right -= A;
        const auto [p1, p2] = base(R.top, R.bottom, arrow.y);
        b1 = POINT{R.right, p1};
        b2 = POINT{R.right, p2};
        break;
    }
    }
    region.DeleteObject();
    region.CreateRoundRectRgn(R.left, R.top, R.right + 1, R.bottom + 1, m_ellipseW, m_ellipseH);
    if (A != 0 && B != 0) {
        const POINT triangle[3] = {arrow, b1, b2};
        CRgn arrowRgn;
        arrowRgn.CreatePolygonRgn(triangle, 3, ALTERNATE);
        region.CombineRgn(&region, &arrowRgn, RGN_OR);
    }
}

// Lays out the waiting tool, places it, builds its outline and bitmaps and shows the window. Each
// step uses the results of the one before: text size, placement, region, background, backdrop.
void CPPToolTip::PrepareTip(POINT P)
{
    if (m_waitingTool.text.empty())
        return;
    m_currentWnd = m_waitingWnd;
    m_currentTool = m_waitingTool;
    SIZE size{0, 0};
    {
        CClientDC dc(this);
        m_drawer.PrepareOutput(&dc, m_waitingTool.text, &size);
    }
    m_rcText = CRect(0, 0, size.cx, size.cy);
    m_rcText.OffsetRect(m_marginX, m_marginY);
    // Margins count on both sides: a text of 100 by 20 with margins of 12 gives bounds of 124 by
    // 44, before PlaceTip adds the arrow.
    m_rcBounds = CRect(0, 0, size.cx + 2 * m_marginX, size.cy + 2 * m_marginY);
    const Placement placed = PlaceTip(P, m_rcBounds.Size(), m_direction);
    m_tipDirection = placed.direction;
    m_arrow = placed.arrow;
    const int W = placed.size.cx, H = placed.size.cy;
    const int side = m_tipDirection & 0x30;
    // Below or to the right of the pointer the arrow takes the top or left strip of the window, so
    // text and bounds move past it. On the other two sides the strip lies after the bounds and
    // nothing moves.
    if (side == SIDE_BELOW) {
        m_rcText.OffsetRect(0, m_arrowHeight);
        m_rcBounds.OffsetRect(0, m_arrowHeight);
    } else if (side == SIDE_RIGHT) {
        m_rcText.OffsetRect(m_arrowHeight, 0);
        m_rcBounds.OffsetRect(m_arrowHeight, 0);
    }
    m_rcWindow = CRect(0, 0, W, H);

    MakeTipRegion(m_tipRegion, m_tipDirection, m_arrow, W, H);

    // The background: the fill over the bounds, the arrow's strip repeating
    // the bounds' outermost inner line.
    m_background.DeleteObject();
    {
        CClientDC screen(this);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        m_background.CreateCompatibleBitmap(&screen, W, H);
        CBitmap* old = dc.SelectObject(&m_background);
        CPPDrawManager* dm = m_drawer.GetDrawManager();
        dm->FillEffect(&dc, m_effect, m_rcBounds, m_colorBegin, m_colorMid, m_colorEnd, m_granularity, 5);
        const CRect& b = m_rcBounds;
        switch (side) {
        case SIDE_BELOW: dm->TileBlt(&dc, b.left, 0, b.Width(), b.top, &dc, b.left, b.top + 1, b.Width(), 1); break;
        case SIDE_ABOVE:
            dm->TileBlt(&dc, b.left, b.bottom, b.Width(), H - b.bottom, &dc, b.left, b.bottom - 1, b.Width(), 1);
            break;
        case SIDE_RIGHT: dm->TileBlt(&dc, 0, b.top, b.left, b.Height(), &dc, b.left + 1, b.top, 1, b.Height()); break;
        default:
            dm->TileBlt(&dc, b.right, b.top, W - b.right, b.Height(), &dc, b.right - 1, b.top, 1, b.Height());
            break;
        }
        dc.SelectObject(old);
    }

    m_windowPos = CPoint(P.x - m_arrow.x, P.y - m_arrow.y);
    // With a fade-in the first frame is drawn at 100, where balloon and shadow add nothing to the
    // captured backdrop, so the window appears without a visible jump.
    m_transparency = m_fadeInPeriod ? 100 : m_tipTransparency;

    // What lies beneath, taken before the window shows over it.
    m_backdrop.DeleteObject();
    m_backdrop.Attach(win::CaptureScreenArea(
        CRect(m_windowPos.x, m_windowPos.y, m_windowPos.x + W + m_shadowDx, m_windowPos.y + H + m_shadowDy), m_hWnd));

    // The window is cut to the outline joined with the same outline moved by the shadow offset.
    // What lies outside both is not part of the window, neither for painting nor for the mouse.
    CRgn window;
    window.CreateRectRgn(0, 0, 0, 0);
    window.CopyRgn(&m_tipRegion);
    if (m_shadowDx || m_shadowDy) {
        CRgn shadow;
        shadow.CreateRectRgn(0, 0, 0, 0);
        shadow.CopyRgn(&m_tipRegion);
        shadow.OffsetRgn(m_shadowDx, m_shadowDy);
        window.CombineRgn(&window, &shadow, RGN_OR);
    }
    SetWindowRgn(&window, FALSE);
    SetWindowPos(&wndTopMost, m_windowPos.x, m_windowPos.y, W + m_shadowDx, H + m_shadowDy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    DrawTip(nullptr, m_transparency);
}

// The tip's rectangle on the screen with its arrow but without the shadow strip, which m_rcWindow
// leaves out.
CRect CPPToolTip::GetTipRect() const
{
    return CRect(m_windowPos.x, m_windowPos.y, m_windowPos.x + m_rcWindow.Width(), m_windowPos.y + m_rcWindow.Height());
}

// Composes a whole frame in memory at a transparency from 0 (opaque) to 100 (invisible): backdrop,
// shadow, then the balloon blended through its outline. A null target means drawing straight into
// the client area. Nothing is drawn before PrepareTip has made a background.
void CPPToolTip::DrawTip(CDC* target, int transparency)
{
    if (!m_hWnd || !m_background.GetSafeHandle())
        return;
    std::unique_ptr<CClientDC> own;
    if (!target) {
        own = std::make_unique<CClientDC>(this);
        target = own.get();
    }
    transparency = std::clamp(transparency, 0, 100);
    const int tw = m_rcWindow.Width(), th = m_rcWindow.Height();
    const int fw = tw + m_shadowDx, fh = th + m_shadowDy;
    CPPDrawManager* dm = m_drawer.GetDrawManager();

    // The text layer.
    CDC text, background;
    CBitmap textBmp;
    text.CreateCompatibleDC(target);
    background.CreateCompatibleDC(target);
    textBmp.CreateCompatibleBitmap(target, tw, th);
    CBitmap* oldText = text.SelectObject(&textBmp);
    CBitmap* oldBack = background.SelectObject(&m_background);
    text.BitBlt(0, 0, tw, th, &background, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so the shared background is
    // released as soon as it is copied.
    background.SelectObject(oldBack);
    m_drawer.DrawPreparedOutput(&text, &m_rcText);
    if (m_borderBrush.IsCreated() && m_borderWidth && m_borderHeight)
        FrameRegion(&text, &m_tipRegion);

    // The backdrop, then the shadow on it.
    CDC composite, source;
    CBitmap compositeBmp;
    composite.CreateCompatibleDC(target);
    source.CreateCompatibleDC(target);
    compositeBmp.CreateCompatibleBitmap(target, fw, fh);
    CBitmap* oldComposite = composite.SelectObject(&compositeBmp);
    // The fade mixes with this captured picture, not with the live screen, so changes beneath the
    // tip do not show until the next PrepareTip.
    if (m_backdrop.GetSafeHandle()) {
        CBitmap* old = source.SelectObject(&m_backdrop);
        composite.BitBlt(0, 0, fw, fh, &source, 0, 0, SRCCOPY);
        source.SelectObject(old);
    }
    if (m_shadowDx || m_shadowDy) {
        CBitmap maskBmp;
        maskBmp.CreateCompatibleBitmap(target, tw, th);
        CBitmap* old = source.SelectObject(&maskBmp);
        source.FillSolidRect(0, 0, tw, th, RGB(255, 255, 255));
        // The shadow fades along with the balloon. A darkness of 50 gives c = 128; at transparency
        // 0 the grey is 128, at 40 it is 178, and at 100 it is 255, the same white as the rest of
        // the mask.
        const int c = MulDiv(255, 100 - m_shadowDarkness, 100);
        const int g = c + (255 - c) * transparency / 100;
        CBrush grey(RGB(g, g, g));
        source.FillRgn(&m_tipRegion, &grey);
        source.SelectObject(old);
        dm->DrawShadow(&composite, m_shadowDx, m_shadowDy, tw, th, maskBmp.GetSafeHandle(), m_shadowBlurred,
                       m_shadowDepthX, m_shadowDepthY);
    }

    // The balloon over it, through its shape.
    composite.SelectClipRgn(&m_tipRegion);
    // Blending takes opacity, the reverse of transparency: a tip at transparency 20 is blended at
    // 80.
    dm->BlendBlt(&composite, 0, 0, tw, th, &text, 0, 0, 100 - transparency);
    composite.SelectClipRgn(nullptr);
    // The finished frame reaches the screen in one copy, so the separate layers do not flicker.
    target->BitBlt(0, 0, fw, fh, &composite, 0, 0, SRCCOPY);

    // The local bitmaps are destroyed before their device contexts, being declared after them, and
    // GDI does not delete a bitmap that is still selected.
    composite.SelectObject(oldComposite);
    text.SelectObject(oldText);
}

void CPPToolTip::FrameRegion(CDC* dc, CRgn* region)
{
    dc->FrameRgn(region, &m_borderBrush, m_borderWidth, m_borderHeight);
}

void CPPToolTip::OnPaint()
{
    CPaintDC dc(this);
    if (m_waitingWnd) {
        m_currentWnd = m_waitingWnd;
        m_currentTool = m_waitingTool;
    }
    // Painting uses the current transparency, so a repaint in the middle of a fade keeps the step
    // reached.
    DrawTip(&dc, m_transparency);
}

LRESULT CPPToolTip::OnSetCursorMsg(WPARAM, LPARAM)
{
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (!m_drawer.OnSetCursor(pt))
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Returning TRUE keeps the cursor chosen here, as the message is not passed to the default
    // handling.
    return TRUE;
}

LRESULT CPPToolTip::OnActivateApp(WPARAM active, LPARAM)
{
    // The tip is topmost and would otherwise stay above the windows of the application being
    // switched to.
    if (!active)
        HideTip();
    return 0;
}

LRESULT CPPToolTip::OnHotLinkChanged(WPARAM, LPARAM)
{
    if (m_hyperlinkRepaint && IsWindowVisible())
        DrawTip(nullptr, 0);
    return TRUE;
}
