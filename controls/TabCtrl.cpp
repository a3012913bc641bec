// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/TabCtrl.h"

#include "platform/win/WidgetAccess.h"

#include <algorithm>

namespace {

// Runs a strip of tabs, each with a child window, and shows the window of the selected tab. Recalc
// turns tabs, fonts, images and scroll position into the rectangles that painting, hit testing and
// the mouse handlers read, so a change to the tabs needs an Update before it shows. Measures, hit
// tests, drawing and tips are asked of replaceable managers; Service gives default measures, hit
// test and tip. Moving the mouse sets m_hot, a press acts on it and fills m_pushed, and a release,
// lost capture or Esc ends the press or drag. A notification may destroy the control, which
// m_alive reveals.
constexpr UINT kCaptureChanged = 0x0215; // WM_CAPTURECHANGED
constexpr UINT kMButtonDown = 0x0207;
constexpr UINT kSetCursor = 0x0020;
constexpr UINT kCsDblClks = 0x0008;

// The second rectangle is no area but four insets, one per side.
CRect deflated(CRect r, const CRect& by)
{
    r.DeflateRect(by.left, by.top, by.right, by.bottom);
    return r;
}

// Rounds num / den half up (den > 0, num >= 0).
int roundDiv(long long num, long long den) { return int((2 * num + den) / (2 * den)); }

// Builds the target from the source's description, so the control owns its font and the source may
// be deleted afterwards. The description is read before the old font goes: a null or unreadable
// source returns false and leaves the target as it was.
bool copyFont(CFont& target, CFont* source)
{
    LOGFONT lf;
    if (!source || !source->GetLogFont(&lf))
        return false;
    target.DeleteObject();
    return target.CreateFontIndirect(&lf) != FALSE;
}

} // namespace

// ---------------------------------------------------------------------------
// The tooltip

void TabToolTip::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    win::SetToolTip(m_owner, text);
}

// ---------------------------------------------------------------------------
// Defaults

int TabCtrl::Service::GetBorderWidth(TabCtrl*, ITabCtrlRecalc*) { return 1; }
CRect TabCtrl::Service::GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // The wider inset of 2 lies on the edge that faces the windows: the bottom of a strip on top,
    // the top of a strip below.
    return ctrl->GetLayout() == LayoutTop ? CRect(3, 1, 3, 2) : CRect(3, 2, 3, 1);
}
CRect TabCtrl::Service::GetWndsAreaPadding(TabCtrl*, ITabCtrlRecalc*) { return CRect(0, 0, 0, 0); }
CRect TabCtrl::Service::GetTabHorzMargin(TabCtrl*, ITabCtrlRecalc*) { return CRect(0, 0, 0, 0); }
CRect TabCtrl::Service::GetTabPadding(TabCtrl*, ITabCtrlRecalc*) { return CRect(5, 3, 5, 3); }
int TabCtrl::Service::GetTabImageTextGap(TabCtrl*, ITabCtrlRecalc*) { return 3; }
int TabCtrl::Service::GetTabExtraWidth(TabCtrl*, ITabCtrlRecalc*, HTAB) { return 0; }
int TabCtrl::Service::GetTabMinWidth(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // The padding is asked through the control, so an installed manager's own padding counts here
    // too. With the default 5 + 5 and images 16 wide the result is 26, room for an image without
    // text.
    const CRect pad = ctrl->GetTabPadding();
    CSize normal, disabled;
    ctrl->GetImageSizes(&normal, &disabled);
    return pad.left + pad.right + std::max(normal.cx, disabled.cx);
}
CRect TabCtrl::Service::GetButtonScrollLeftHorzMargin(TabCtrl*, ITabCtrlRecalc*) { return CRect(8, 0, 0, 0); }
CRect TabCtrl::Service::GetButtonScrollRightHorzMargin(TabCtrl*, ITabCtrlRecalc*) { return CRect(0, 0, 0, 0); }
CRect TabCtrl::Service::GetButtonMenuHorzMargin(TabCtrl*, ITabCtrlRecalc*) { return CRect(8, 0, 0, 0); }
CRect TabCtrl::Service::GetButtonCloseHorzMargin(TabCtrl*, ITabCtrlRecalc*) { return CRect(2, 0, 2, 0); }

HTAB TabCtrl::Service::HitTest(TabCtrl* ctrl, ITabCtrlBehavior*, CPoint point)
{
    // Tabs that are scrolled or too many keep rectangles reaching beyond the tabs area, even under
    // the buttons. This test keeps those hidden parts from catching the mouse.
    if (!ctrl->GetTabsArea().PtInRect(point))
        return nullptr;
    for (int i = 0; i < ctrl->GetCount(); ++i)
        if (ctrl->GetTabRect(ctrl->GetTab(i)).PtInRect(point))
            return ctrl->GetTab(i);
    return nullptr;
}

bool TabCtrl::Service::SetCursor(TabCtrl*, ITabCtrlBehavior*)
{
    // The program gives the control no cursor: the arrow stays.
    return false;
}

TabToolTip* TabCtrl::Service::CreateToolTip(TabCtrl* ctrl, ITabCtrlToolTip*)
{
    // The tip stays owned by the service object; the control only borrows the pointer.
    m_toolTip = std::make_unique<TabToolTip>(ctrl);
    return m_toolTip.get();
}

// ---------------------------------------------------------------------------
// The control

BEGIN_MESSAGE_MAP(TabCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_MESSAGE(kMButtonDown, OnMButtonDown)
    ON_MESSAGE(kCaptureChanged, OnCaptureChanged)
    ON_MESSAGE(kSetCursor, OnSetCursorMsg)
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TabCtrl::TabCtrl() = default;

TabCtrl::Service& TabCtrl::DefaultService()
{
    // Created at the first call and shared by every caller after that.
    static Service service;
    return service;
}

TabCtrl::~TabCtrl()
{
    // Destroy the window while the object is whole, so its own handlers run.
    if (m_hWnd)
        DestroyWindow();
    // Destroying the window already ends a drag through DeleteAllTabs. This covers an object whose
    // drag flag is still set, so that the hook keeps no pointer to a dead control.
    if (m_dragging)
        KeyboardHook::Instance().Remove(this);
    *m_alive = false;
}

bool TabCtrl::Create(CWnd* parent, DWORD style, const RECT& rect, UINT id)
{
    // A font set before Create is kept. Otherwise the stock font is copied rather than used,
    // because the control later deletes its own fonts.
    if (!m_fontNormal.IsCreated() && !copyFont(m_fontNormal, static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT))))
        return false;
    if (!m_fontSelected.IsCreated() && !copyFont(m_fontSelected, static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT))))
        return false;
    // Without the double-click class style Windows would send a second plain button press and
    // OnLButtonDblClk would not run.
    const std::string cls = RegisterClassOnce("TabCtrl", kCsDblClks, nullptr, nullptr, nullptr);
    // OnDestroy clears the flag for good, so a control created again needs a fresh one. Callers
    // still holding the old flag go on seeing that their window is gone.
    m_alive = std::make_shared<bool>(true);
    if (!CWnd::Create(cls.c_str(), "", style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, parent, id))
        return false;
    win::TrackMouseMoves(this);
    m_toolTip = m_toolTipMgr->CreateToolTip(this, &m_service);
    // The tip has no active area until the first Recalc hands it the strip's rectangle.
    if (m_toolTip)
        m_toolTip->SetToolRect(CRect());
    // The order is the index order GetToolTipText relies on: 0 close, 1 menu, 2 scroll left, 3
    // scroll right. Only empty texts are filled, so texts set before Create stay.
    static const char* const defaults[4] = {"Close", "Menu", "Scroll Left", "Scroll Right"};
    for (int i = 0; i < 4; ++i)
        if (m_buttonTips[i].empty())
            m_buttonTips[i] = defaults[i];
    // Paired with the removal in OnDestroy, which tests the same m_watchActivity flag.
    if (m_watchActivity)
        ActivityHook::Instance().Add(this, m_hWnd);
    return true;
}

void TabCtrl::InstallStyle(ITabCtrlStyle* style)
{
    SetDrawManager(style->GetDrawManager());
    SetRecalcManager(style->GetRecalcManager());
    SetBehaviorManager(style->GetBehaviorManager());
    SetToolTipManager(style->GetToolTipManager());
}

HTAB TabCtrl::AddTab(HWND wnd, const char* text, int image) { return InsertTab(nullptr, wnd, text, image); }

// Puts the tab before the given one, or at the end when that is null or not found. The returned
// handle is the address of a separately allocated item, so it stays valid while tabs are
// reordered, until the tab is deleted. No layout is done here: the tab has no rectangle until the
// next Update.
HTAB TabCtrl::InsertTab(HTAB before, HWND wnd, const char* text, int image)
{
    const std::string caption = text ? text : "";
    if (m_notify) {
        // The receiver may destroy the control, after which no member may be read, not even
        // m_alive. The local copy of the shared pointer outlives the object and can still be
        // tested; the other notifications here use the same pattern.
        const auto alive = m_alive;
        m_notify->OnTabAdding(this, wnd, caption, image);
        if (!*alive)
            return nullptr;
    }
    auto item = std::make_unique<TabItem>();
    item->wnd = wnd;
    item->text = caption;
    item->image = image;
    HTAB tab = item.get();
    const int at = before ? GetTabIndex(before) : -1;
    m_tabs.insert(at >= 0 ? m_tabs.begin() + at : m_tabs.end(), std::move(item));
    // Only one tab window may show, so the newcomer's is hidden when a selection exists. Otherwise
    // the first enabled tab is selected, which need not be the new one.
    if (m_selected)
        ShowChildWindow(CWnd::FromHandle(wnd), false);
    else
        m_selected = GetFirstEnabledTab(); // placed and shown by the next layout
    if (m_notify)
        m_notify->OnTabAdded(this, tab);
    return tab;
}

// Ends a press or drag of the tab, hands the selection on, hides the window and tells the receiver
// before the item is freed, so the handle is still good inside OnTabRemoving. The window itself is
// not destroyed.
void TabCtrl::DeleteTab(HTAB tab)
{
    const int index = GetTabIndex(tab);
    if (index < 0)
        return;
    // EndDragging puts the tabs back in their saved order and sends OnDragEnd, both of which need
    // the tab to exist still.
    if (tab == m_pushed) {
        const auto alive = m_alive;
        StopPressing();
        EndDragging(true);
        if (!*alive)
            return;
    }
    if (tab == m_hot)
        m_hot = nullptr;
    // The neighbour to the right is preferred, then the one to the left. With A, B and a disabled
    // C, deleting B selects A; with no other enabled tab the selection becomes null.
    if (tab == m_selected) {
        HTAB next = GetNextEnabledTab(tab);
        if (!next)
            next = GetPrevEnabledTab(tab);
        if (next)
            SelectTab(next);
        else
            m_selected = nullptr;
    }
    CWnd* w = CWnd::FromHandle(tab->wnd);
    // A window that has since been moved to another parent is no longer this control's to hide.
    if (w && w->GetParent() == this)
        ShowChildWindow(w, false);
    if (m_notify) {
        const auto alive = m_alive;
        m_notify->OnTabRemoving(this, tab);
        if (!*alive)
            return;
    }
    // The index is looked up again because a cancelled drag or the receiver may have changed the
    // order since the first lookup.
    m_tabs.erase(m_tabs.begin() + GetTabIndex(tab));
    // Recalc returns early when there are no tabs and does not touch the scroll state, so it has
    // to be reset here.
    if (m_tabs.empty()) {
        m_scrollPos = 0;
        m_scrollNeeded = m_canScrollLeft = m_canScrollRight = false;
    }
}

// Unlike DeleteTab this selects no neighbour on the way and sends no OnDragEnd; the receiver hears
// only OnTabRemoving for the tabs.
void TabCtrl::DeleteAllTabs()
{
    for (auto& t : m_tabs) {
        if (m_notify)
            m_notify->OnTabRemoving(this, t.get());
        CWnd* w = CWnd::FromHandle(t->wnd);
        if (w && w->GetParent() == this)
            ShowChildWindow(w, false);
    }
    // Must come before m_pushed is cleared, since it reads m_pushed to know which scroll timers to
    // stop.
    StopPressing();
    m_pushed = nullptr; // the tabs are gone: the drag ends without them
    if (m_dragging) {
        m_dragging = false;
        KeyboardHook::Instance().Remove(this);
    }
    LetCaptureGo();
    // The saved order holds plain pointers into m_tabs, so it goes before the items do.
    m_savedOrder.clear();
    m_tabs.clear();
    m_selected = m_hot = nullptr;
    m_scrollPos = 0;
    m_scrollNeeded = m_canScrollLeft = m_canScrollRight = false;
}

void TabCtrl::MoveTabBefore(HTAB anchor, HTAB moved)
{
    const int a = GetTabIndex(anchor), m = GetTabIndex(moved);
    // Nothing to do for an unknown tab, the same tab, or one already standing right before the
    // anchor.
    if (a < 0 || m < 0 || a == m || m == a - 1)
        return;
    auto item = std::move(m_tabs[size_t(m)]);
    m_tabs.erase(m_tabs.begin() + m);
    // Erasing may have shifted the anchor, so its index is taken again. With A B C D, moving A
    // before D finds D at 2 instead of 3 and gives B C A D.
    m_tabs.insert(m_tabs.begin() + GetTabIndex(anchor), std::move(item));
}

void TabCtrl::MoveTabAfter(HTAB anchor, HTAB moved)
{
    const int a = GetTabIndex(anchor), m = GetTabIndex(moved);
    if (a < 0 || m < 0 || a == m || m == a + 1)
        return;
    auto item = std::move(m_tabs[size_t(m)]);
    m_tabs.erase(m_tabs.begin() + m);
    // One past the anchor's new index: with A B C D, moving D after A inserts at 1 and gives A D B
    // C.
    m_tabs.insert(m_tabs.begin() + GetTabIndex(anchor) + 1, std::move(item));
}

// Call this after changing tabs, texts, images or fonts. The flag also decides whether the moved
// child window is repainted; the strip is repainted without erasing, as OnPaint draws its own
// background.
void TabCtrl::Update(bool redraw)
{
    Recalc(redraw);
    if (redraw && m_hWnd)
        Invalidate(FALSE);
}

// Switches the shown window at once, within the windows area of the last Recalc. It sends no
// OnTabSelected: Press does that, so a selection made by code is silent.
void TabCtrl::SelectTab(HTAB tab)
{
    // IsTabExist has to stand before the read of tab->disabled, so that a handle which is not in
    // the list is never followed.
    if (tab == m_selected || !IsTabExist(tab) || tab->disabled)
        return;
    AskForWindow(tab);
    // The receiver asked for a window may have deleted the tab meanwhile.
    if (!IsTabExist(tab))
        return;
    // The new window is placed and shown before the old one is hidden, so the area is not left
    // bare in between.
    if (CWnd* w = CWnd::FromHandle(tab->wnd)) {
        MoveWindowIfChanged(w, deflated(m_wndsArea, GetWndsAreaPadding()), false);
        ShowChildWindow(w, true);
    }
    if (m_selected)
        ShowChildWindow(CWnd::FromHandle(m_selected->wnd), false);
    m_selected = tab;
}

// The setters from here on only store their value and follow the handle unchecked, so it must
// belong to a living tab. A longer text changes the tab's width at the next Recalc.
void TabCtrl::SetTabText(HTAB tab, const char* text) { tab->text = text ? text : ""; }
std::string TabCtrl::GetTabText(HTAB tab) const { return tab->text; }
void TabCtrl::SetTabTooltipText(HTAB tab, const char* text) { tab->tooltipText = text ? text : ""; }
// Disabling the selected tab does not move the selection by itself; the next Recalc does.
void TabCtrl::DisableTab(HTAB tab, bool disable) { tab->disabled = disable; }
int TabCtrl::GetTabImage(HTAB tab) const { return tab->image; }
HWND TabCtrl::GetTabWnd(HTAB tab) const { return tab->wnd; }

void TabCtrl::SetTabWnd(HTAB tab, HWND wnd)
{
    if (!IsTabExist(tab) || tab->wnd == wnd)
        return;
    // Stored even when null: the tab then counts as having no window, and AskForWindow will ask
    // for one again when it is needed.
    tab->wnd = wnd;
    CWnd* w = CWnd::FromHandle(wnd);
    if (!w)
        return;
    // The selected tab's new window takes its place right away, without waiting for a layout; that
    // of another tab must not cover it and is hidden.
    if (tab == m_selected) {
        MoveWindowIfChanged(w, deflated(m_wndsArea, GetWndsAreaPadding()), false);
        ShowChildWindow(w, true);
    } else {
        ShowChildWindow(w, false);
    }
}

// Lets windows be made late: the receiver is asked when a tab without one is about to be shown,
// and is expected to answer through SetTabWnd. It is asked again each time while the handle stays
// null.
void TabCtrl::AskForWindow(HTAB tab)
{
    if (!tab->wnd && m_notify)
        m_notify->OnTabWindowNeeded(this, tab);
}
bool TabCtrl::IsTabDisabled(HTAB tab) const { return tab->disabled; }
CRect TabCtrl::GetTabRect(HTAB tab) const { return tab->rect; }

HTAB TabCtrl::GetTab(int index) const
{
    return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)].get() : nullptr;
}

// Compares addresses without following the handle, so a null or foreign one simply gives -1.
int TabCtrl::GetTabIndex(HTAB tab) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].get() == tab)
            return int(i);
    return -1;
}

HTAB TabCtrl::GetFirstEnabledTab() const
{
    for (auto& t : m_tabs)
        if (!t->disabled)
            return t.get();
    return nullptr;
}

HTAB TabCtrl::GetNextEnabledTab(HTAB tab) const
{
    // The search does not wrap round: after the last tab, or for an unknown one, the answer is
    // null.
    const int i = GetTabIndex(tab);
    if (i >= 0)
        for (size_t j = size_t(i) + 1; j < m_tabs.size(); ++j)
            if (!m_tabs[j]->disabled)
                return m_tabs[j].get();
    return nullptr;
}

HTAB TabCtrl::GetPrevEnabledTab(HTAB tab) const
{
    for (int j = GetTabIndex(tab) - 1; j >= 0; --j)
        if (!m_tabs[size_t(j)]->disabled)
            return m_tabs[size_t(j)].get();
    return nullptr;
}

HTAB TabCtrl::HitTest(CPoint point) { return m_behavior->HitTest(this, &m_service, point); }

bool TabCtrl::IsTabVisible(HTAB tab, bool* partially) const
{
    const CRect& r = tab->rect;
    // Says that an edge is cut off, not that a part is seen. In an area from 10 to 110, a tab at
    // 100 to 150 is visible and partial; one at 110 to 160 is not visible, yet partial is still
    // set.
    if (partially)
        *partially = r.left < m_tabsArea.left || r.right > m_tabsArea.right;
    return r.right > m_tabsArea.left && r.left < m_tabsArea.right;
}

int TabCtrl::CompareTabsOrder(HTAB a, HTAB b) const
{
    if (a == b)
        return 0;
    // Negative when a stands to the left of b, positive when to the right.
    return GetTabIndex(b) < GetTabIndex(a) ? 1 : -1;
}

CRect TabCtrl::GetButtonRect(uintptr_t b) const
{
    switch (b) {
    case kButtonClose: return m_btnClose;
    case kButtonMenu: return m_btnMenu;
    case kButtonScrollLeft: return m_btnScrollLeft;
    case kButtonScrollRight: return m_btnScrollRight;
    default: return CRect();
    }
}

bool TabCtrl::SetFontNormal(CFont* font) { return copyFont(m_fontNormal, font); }
bool TabCtrl::SetFontSelected(CFont* font) { return copyFont(m_fontSelected, font); }

void TabCtrl::SetImageLists(TabImageList* normal, TabImageList* disabled)
{
    // The lists are kept as plain pointers, so they must outlive their use here. Disabled tabs
    // draw their image size from the second list, and a missing list counts as size 0.
    m_images = normal;
    m_disabledImages = disabled;
}

void TabCtrl::GetImageLists(TabImageList** normal, TabImageList** disabled) const
{
    if (normal)
        *normal = m_images;
    if (disabled)
        *disabled = m_disabledImages;
}

void TabCtrl::GetImageSizes(CSize* normal, CSize* disabled) const
{
    if (normal)
        *normal = m_images ? m_images->GetImageSize() : CSize(0, 0);
    if (disabled)
        *disabled = m_disabledImages ? m_disabledImages->GetImageSize() : CSize(0, 0);
}

CSize TabCtrl::GetButtonImageSize() const { return m_buttonImages ? m_buttonImages->GetImageSize() : CSize(0, 0); }

// The measures are asked afresh from the installed manager at each call. It is also handed
// m_service, whose default answers it can draw on.
int TabCtrl::GetBorderWidth() { return m_recalc->GetBorderWidth(this, &m_service); }
CRect TabCtrl::GetCtrlAreaPadding() { return m_recalc->GetCtrlAreaPadding(this, &m_service); }
CRect TabCtrl::GetWndsAreaPadding() { return m_recalc->GetWndsAreaPadding(this, &m_service); }
CRect TabCtrl::GetTabHorzMargin() { return m_recalc->GetTabHorzMargin(this, &m_service); }
CRect TabCtrl::GetTabPadding() { return m_recalc->GetTabPadding(this, &m_service); }
int TabCtrl::GetTabImageTextGap() { return m_recalc->GetTabImageTextGap(this, &m_service); }
int TabCtrl::GetTabExtraWidth(HTAB tab) { return m_recalc->GetTabExtraWidth(this, &m_service, tab); }
int TabCtrl::GetTabMinWidth() { return m_recalc->GetTabMinWidth(this, &m_service); }

TabImageList* TabCtrl::imagesFor(HTAB tab) const { return tab->disabled ? m_disabledImages : m_images; }

// Takes the taller of the two fonts, so the strip keeps its height whichever tab is selected. With
// text 13 high, no tab images, buttons 14 high and the default paddings in the top layout: 3 + 13
// + 3 = 19, more than 14, then 1 + 19 + 2 = 22.
int TabCtrl::CalcCtrlAreaHeight()
{
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_fontNormal);
    int text = dc.GetTextExtent("H").cy;
    dc.SelectObject(&m_fontSelected);
    text = std::max<int>(text, dc.GetTextExtent("H").cy);
    dc.SelectObject(old);
    CSize normal, disabled;
    GetImageSizes(&normal, &disabled);
    const int content = std::max<int>(text, std::max(normal.cy, disabled.cy));
    const CRect pad = GetTabPadding();
    const int tab = std::max<int>(GetButtonImageSize().cy, pad.top + content + pad.bottom);
    const CRect ca = GetCtrlAreaPadding();
    return ca.top + tab + ca.bottom;
}

void TabCtrl::PlaceSelectedWindow(bool redraw)
{
    if (!m_selected)
        return;
    AskForWindow(m_selected);
    if (CWnd* w = CWnd::FromHandle(m_selected->wnd)) {
        MoveWindowIfChanged(w, deflated(m_wndsArea, GetWndsAreaPadding()), redraw);
        if (!w->IsWindowVisible())
            ShowChildWindow(w, true);
    }
}

// Finds the width each tab would like, before any shrinking. With the default padding, an image of
// 16, a gap of 3 and text of 40 that is 5 + 19 + 40 + 5 = 69.
void TabCtrl::CalcTabWidths()
{
    CClientDC dc(this);
    const int minWidth = GetTabMinWidth();
    const CRect pad = GetTabPadding();
    const int gap = GetTabImageTextGap();
    int largest = 0;
    for (auto& t : m_tabs) {
        int image = 0;
        if (t->image >= 0)
            if (TabImageList* list = imagesFor(t.get()))
                image = list->GetImageSize().cx + gap;
        CFont* old = dc.SelectObject(&m_fontNormal);
        int text = dc.GetTextExtent(t->text).cx;
        dc.SelectObject(&m_fontSelected);
        // The wider of both fonts is used, so selecting a tab does not change its width and push
        // its neighbours.
        text = std::max<int>(text, dc.GetTextExtent(t->text).cx);
        dc.SelectObject(old);
        t->width = GetTabExtraWidth(t.get()) + pad.left + image + text + pad.right;
        largest = std::max(largest, t->width);
    }
    // Needs the first loop finished, as equal tabs all take the largest width: 40 and 70 become 70
    // and 70. In both modes the minimum width holds.
    for (auto& t : m_tabs)
        t->width = m_equalTabs ? std::max(minWidth, largest) : std::max(t->width, minWidth);
}

// Lays everything out from the outside in: border, strip, selected window, buttons, scroll range,
// tab rectangles. Each step works on the space the one before left, so the order cannot be changed
// freely.
void TabCtrl::Recalc(bool redraw)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(client);
    m_wndsArea = client;
    if (m_border) {
        const int b = GetBorderWidth();
        m_wndsArea.DeflateRect(b, b);
    }
    // A button that is not placed below keeps this empty rectangle, which OnPaint skips and the
    // mouse cannot hit.
    m_btnClose = m_btnMenu = m_btnScrollLeft = m_btnScrollRight = CRect();
    // With no tabs, or a single one that is to be hidden, the strip takes no room and the windows
    // area keeps all that the border leaves.
    if (m_tabs.empty() || (m_tabs.size() == 1 && m_hideSingleTab)) {
        m_ctrlArea = m_tabsArea = CRect();
        if (m_tabs.size() == 1) {
            HTAB single = m_tabs[0].get();
            single->rect = CRect();
            single->width = 0;
            if (m_selected && m_selected != single && IsTabExist(m_selected))
                ShowChildWindow(CWnd::FromHandle(m_selected->wnd), false);
            // The single tab becomes the selection even if nobody chose it, because without a
            // strip the user could not; a disabled one is hidden instead.
            m_selected = single->disabled ? nullptr : single;
            if (m_selected)
                PlaceSelectedWindow(redraw);
            else
                ShowChildWindow(CWnd::FromHandle(single->wnd), false);
        } else {
            m_selected = nullptr;
        }
        if (m_toolTip)
            m_toolTip->SetToolRect(m_ctrlArea);
        return;
    }

    const int strip = CalcCtrlAreaHeight();
    if (m_layout == LayoutTop) {
        m_ctrlArea = CRect(m_wndsArea.left, m_wndsArea.top, m_wndsArea.right, m_wndsArea.top + strip);
        m_wndsArea.top += strip;
        // Keeps the area from turning inside out when the control is lower than its strip.
        m_wndsArea.bottom = std::max(m_wndsArea.bottom, m_wndsArea.top);
    } else {
        m_ctrlArea = CRect(m_wndsArea.left, m_wndsArea.bottom - strip, m_wndsArea.right, m_wndsArea.bottom);
        m_wndsArea.bottom -= strip;
        m_wndsArea.top = std::min(m_wndsArea.top, m_wndsArea.bottom);
    }

    // Selection repair.
    HTAB old = m_selected;
    // A handle no longer in the list must not be followed, so the old selection is forgotten too
    // and nothing is hidden for it below.
    if (m_selected && !IsTabExist(m_selected))
        old = m_selected = nullptr;
    // Without a selection the first enabled tab is taken; a disabled selection passes to the next
    // enabled tab, then to the previous one. When all are disabled it ends as null and the old
    // window is hidden.
    if (!m_selected)
        m_selected = GetFirstEnabledTab();
    else if (m_selected->disabled) {
        HTAB next = GetNextEnabledTab(m_selected);
        m_selected = next ? next : GetPrevEnabledTab(m_selected);
    }
    PlaceSelectedWindow(redraw);
    if (old && old != m_selected)
        ShowChildWindow(CWnd::FromHandle(old->wnd), false);

    m_tabsArea = deflated(m_ctrlArea, GetCtrlAreaPadding());
    CalcTabWidths();

    // Buttons, from the right edge of the tabs area leftwards.
    const CSize bs = GetButtonImageSize();
    const bool images = m_buttonImages != nullptr;
    const int bTop = (m_tabsArea.top + m_tabsArea.bottom - bs.cy) / 2;
    // Puts a button at the right end of the tabs area and cuts the area back to its left. With the
    // right edge at 400, images 14 wide and default margins, close takes 384 to 398 and leaves
    // 382; menu then takes 368 to 382 and leaves 360.
    auto place = [&](CRect& r, const CRect& margin) {
        r = CRect(m_tabsArea.right - margin.right - bs.cx, bTop, m_tabsArea.right - margin.right, bTop + bs.cy);
        m_tabsArea.right = r.left - margin.left;
    };
    if (m_showClose && images && m_ability->CanShowButtonClose(this))
        place(m_btnClose, m_recalc->GetButtonCloseHorzMargin(this, &m_service));
    if (m_showMenu && images && m_ability->CanShowButtonMenu(this))
        place(m_btnMenu, m_recalc->GetButtonMenuHorzMargin(this, &m_service));
    // The pair is placed from the right as well, so the right button comes first. Going on from an
    // edge at 360, it takes 346 to 360, the left button 332 to 346, and the tabs end at 324.
    if (m_showScroll && images && m_behaviorKind == BehaviorScroll && m_ability->CanShowButtonScroll(this)) {
        const CRect mL = m_recalc->GetButtonScrollLeftHorzMargin(this, &m_service);
        const CRect mR = m_recalc->GetButtonScrollRightHorzMargin(this, &m_service);
        m_btnScrollRight = CRect(m_tabsArea.right - mR.right - bs.cx, bTop, m_tabsArea.right - mR.right, bTop + bs.cy);
        const int slRight = m_btnScrollRight.left - mR.left - mL.right;
        m_btnScrollLeft = CRect(slRight - bs.cx, bTop, slRight, bTop + bs.cy);
        m_tabsArea.right = m_btnScrollLeft.left - mL.left;
    }

    // Scrolling.
    const CRect margin = GetTabHorzMargin();
    const int n = int(m_tabs.size());
    // One pixel at the right is kept free of tabs: an area 301 wide offers 300.
    const int available = std::max<int>(0, m_tabsArea.Width() - 1);
    int needed = n * (margin.left + margin.right);
    for (auto& t : m_tabs)
        needed += t->width;
    m_scrollRange = std::max(0, needed - available);
    // ScrollStep moves the position without checking it, and a wider window or fewer tabs shrink
    // the range; this is where the position is brought back within bounds. With 360 needed and 300
    // available it may run from 0 to 60.
    m_scrollPos = std::clamp(m_scrollPos, 0, m_scrollRange);
    m_scrollNeeded = m_scrollRange >= 1;
    m_canScrollLeft = m_scrollNeeded && m_scrollPos > 0;
    m_canScrollRight = m_scrollNeeded && m_scrollPos < m_scrollRange;

    // Tab rectangles.
    const int minWidth = GetTabMinWidth();
    // Shrinking works on a copy, because t->width must keep the wished width: GetToolTipText
    // compares it with the visible part to see whether a caption is cut.
    std::vector<int> widths;
    for (auto& t : m_tabs)
        widths.push_back(t->width);
    int x = m_tabsArea.left;
    if (m_behaviorKind == BehaviorScroll) {
        x -= m_scrollPos;
    } else if (available < needed) {
        // The share of each tab without its margins, kept at 1 or more for very narrow controls.
        int avg = (available - n * (margin.left + margin.right)) / n;
        if (avg <= 0)
            avg = 1;
        // No tab goes below the minimum, so many tabs can still run past the area: 20 tabs at a
        // minimum of 26 need 520 even if 300 are available. The clip in OnPaint and the area test
        // in HitTest cut off the rest.
        if (m_equalTabs) {
            for (int& w : widths)
                w = std::max(avg, minWidth);
        } else {
            // Only tabs wider than the average give way, in proportion to how far they exceed it.
            // For 60, 120 and 180 in 300 available without margins, the average is 100, the excess
            // 20 + 80 = 100 and the shortfall 60: the first stays 60, the second loses 12 and
            // becomes 108, the last gets 132.
            long long excess = 0;
            for (int w : widths)
                if (w > avg)
                    excess += w - avg;
            const long long shortfall = needed - available;
            int run = x;
            for (int i = 0; i < n; ++i) {
                // The last tab takes what is left up to the free pixel, so the rounding of the
                // others does not add up to a gap.
                if (i == n - 1) {
                    widths[size_t(i)] =
                        std::max(minWidth, int(m_tabsArea.right - run - margin.left - margin.right - 1));
                } else {
                    if (widths[size_t(i)] > avg && excess > 0)
                        widths[size_t(i)] = std::max(
                            minWidth, widths[size_t(i)] - roundDiv(shortfall * (widths[size_t(i)] - avg), excess));
                    run += margin.left + widths[size_t(i)] + margin.right;
                }
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        TabItem* t = m_tabs[size_t(i)].get();
        t->rect = CRect(x + margin.left, m_tabsArea.top, x + margin.left + widths[size_t(i)], m_tabsArea.bottom);
        x += margin.left + widths[size_t(i)] + margin.right;
    }
    if (m_toolTip)
        m_toolTip->SetToolRect(m_ctrlArea);
}

void TabCtrl::OnPaint()
{
    // The layer's paint DC already draws into a buffer copied to the screen when it ends,
    // so the tab area is drawn on it straight (a surface of its own cost a window-sized image).
    CPaintDC dc(this);
    if (!m_draw)
        return;
    // Texts are drawn over backgrounds already painted, so they must not fill their own.
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(client);
    m_draw->DrawBegin(this, &dc);
    if (!m_tabs.empty()) {
        m_draw->DrawCtrlAreaBack(this, &dc, m_ctrlArea);
        CFont* oldFont = dc.SelectObject(&m_fontNormal);
        RgnEx clip;
        // The buttons may have pushed the right edge past the left one; the clip is then empty
        // rather than reversed.
        clip.SetRectRgn(m_tabsArea.left, m_tabsArea.top, std::max(m_tabsArea.left, m_tabsArea.right),
                        m_tabsArea.bottom);
        dc.SelectClipRgn(&clip);
        std::vector<HTAB> order;
        // The selected tab is left out and drawn after the others, so it lies on top where a style
        // lets tabs overlap.
        for (auto& t : m_tabs)
            if (t.get() != m_selected && IsTabVisible(t.get()))
                order.push_back(t.get());
        // The style decides which of two overlapping neighbours is on top: in reversed order the
        // left one is drawn later.
        if (!m_draw->IsStraightOrder(this))
            std::reverse(order.begin(), order.end());
        for (HTAB t : order)
            m_draw->DrawTab(this, &dc, t, &clip);
        if (m_selected && IsTabExist(m_selected) && IsTabVisible(m_selected)) {
            // When activity is watched, the selected tab keeps the normal font while the control
            // is inactive.
            if (!m_watchActivity || m_active)
                dc.SelectObject(&m_fontSelected);
            m_draw->DrawTab(this, &dc, m_selected, &clip);
        }
        // The buttons lie outside the tabs area, so the clip has to go before they are drawn.
        dc.SelectClipRgn(nullptr);
        dc.SelectObject(oldFont);
        // While one item is held down no other lights up; the held button itself does only with
        // the mouse over it.
        auto hover = [&](uintptr_t b) { return GetHotItem() == b && (m_pushed == nullptr || GetPushedItem() == b); };
        if (!m_btnScrollLeft.IsRectEmpty())
            m_draw->DrawButtonScrollLeft(this, &dc, m_btnScrollLeft, hover(kButtonScrollLeft),
                                         GetPushedItem() == kButtonScrollLeft, m_canScrollLeft);
        if (!m_btnScrollRight.IsRectEmpty())
            m_draw->DrawButtonScrollRight(this, &dc, m_btnScrollRight, hover(kButtonScrollRight),
                                          GetPushedItem() == kButtonScrollRight, m_canScrollRight);
        if (!m_btnMenu.IsRectEmpty())
            m_draw->DrawButtonMenu(this, &dc, m_btnMenu, hover(kButtonMenu), GetPushedItem() == kButtonMenu,
                                   m_scrollNeeded);
        if (!m_btnClose.IsRectEmpty())
            m_draw->DrawButtonClose(this, &dc, m_btnClose, hover(kButtonClose), GetPushedItem() == kButtonClose);
    }
    const CRect wp = GetWndsAreaPadding();
    // A shown window without padding covers the whole area, so painting behind it would be wasted.
    if (m_tabs.empty() || !m_selected || !wp.IsRectNull())
        m_draw->DrawWndsAreaBack(this, &dc, m_wndsArea);
    if (m_border && GetBorderWidth() > 0)
        m_draw->DrawBorder(this, &dc, client);
    m_draw->DrawEnd(this, &dc);
}

void TabCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Recalc(true);
    Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// Mouse, keys, timers

CPoint TabCtrl::ToScreen(CPoint p) const
{
    ClientToScreen(&p);
    return p;
}

void TabCtrl::TakeCapture() { m_hasCapture = true; }
void TabCtrl::LetCaptureGo() { m_hasCapture = false; }

// Buttons answer with their fixed texts. A tab gives its own tip if it has one, else its caption,
// but only when that is cut short: a tab wishing 120 of which 80 can be seen shows it, a fully
// visible one shows nothing.
std::string TabCtrl::GetToolTipText()
{
    switch (GetHotItem()) {
    case 0: return "";
    case kButtonClose: return m_buttonTips[0];
    case kButtonMenu: return m_buttonTips[1];
    case kButtonScrollLeft: return m_buttonTips[2];
    case kButtonScrollRight: return m_buttonTips[3];
    default: break;
    }
    if (!IsTabExist(m_hot))
        return "";
    CRect visible = m_hot->rect;
    visible.left = std::max(visible.left, m_tabsArea.left);
    visible.right = std::min(visible.right, m_tabsArea.right);
    if (visible.right <= visible.left)
        return "";
    if (!m_hot->tooltipText.empty())
        return m_hot->tooltipText;
    if (visible.Width() < m_hot->width)
        return m_hot->text;
    return "";
}

void TabCtrl::UpdateHover(CPoint point)
{
    HTAB old = m_hot;
    m_hot = nullptr;
    // Buttons come before tabs, and count only while a tab is selected.
    if (m_selected) {
        const std::pair<const CRect*, uintptr_t> buttons[] = {{&m_btnClose, kButtonClose},
                                                              {&m_btnMenu, kButtonMenu},
                                                              {&m_btnScrollLeft, kButtonScrollLeft},
                                                              {&m_btnScrollRight, kButtonScrollRight}};
        for (auto& [r, id] : buttons)
            if (r->PtInRect(point)) {
                // A button's id is stored in the same kind of variable as a tab handle, so m_hot
                // and m_pushed have to pass isButton before they are followed as tabs.
                m_hot = button(id);
                break;
            }
    }
    if (!m_hot)
        m_hot = HitTest(point);
    // The strip is repainted at once, but only when the hot item changes, not at every mouse move.
    if (m_hot != old) {
        Invalidate(FALSE);
        UpdateWindow();
        if (m_toolTip && m_toolTips)
            m_toolTip->SetText(GetToolTipText());
    }
}

void TabCtrl::OnMouseMove(UINT, CPoint point)
{
    Default();
    UpdateHover(point);
    if (!m_dragEnabled || !m_pushed || isButton(m_pushed))
        return;
    const auto alive = m_alive;
    HTAB dragged = m_pushed;
    if (!m_dragging) {
        // Small movements do not start a drag. PtInRect leaves out the right and bottom edges, so
        // from a press at x = 100 the positions 97 to 102 are still a click, and 96 or 103 begin a
        // drag.
        const CRect square(m_pressPoint.x - 3, m_pressPoint.y - 3, m_pressPoint.x + 3, m_pressPoint.y + 3);
        if (square.PtInRect(point))
            return;
        m_dragging = true;
        // The keyboard focus usually lies in the tab's window, which would get the Esc key; the
        // hook brings it to OnKeyDown here.
        KeyboardHook::Instance().Add(this);
        // Remembered so that a cancelled drag can restore the order. The first reordering comes
        // with the next mouse move, after OnDragBegin.
        m_savedOrder.clear();
        for (auto& t : m_tabs)
            m_savedOrder.push_back(t.get());
        if (m_notify)
            m_notify->OnDragBegin(this, dragged, ToScreen(point));
        return;
    }
    // Outside the strip the order stays as it is and the receiver is told so by the last argument.
    if (!m_ctrlArea.PtInRect(point)) {
        if (m_notify)
            m_notify->OnDragMove(this, dragged, ToScreen(point), true);
        return;
    }
    if (m_hot && !isButton(m_hot) && m_hot != dragged) {
        const CRect hr = m_hot->rect;
        const int dw = dragged->rect.Width();
        const bool before = CompareTabsOrder(m_hot, dragged) < 0;
        // The tabs swap only where the dragged one will come to lie, or a wide neighbour would
        // make them jump back and forth. A tab of 50 dragged right over one at 50 to 250 swaps
        // from 200 on; it then lies at 200 to 250, under the mouse.
        const CRect zone = before ? CRect(hr.left, hr.top, hr.left + dw, hr.bottom)
                                  : CRect(hr.right - dw, hr.top, hr.right, hr.bottom);
        if (zone.PtInRect(point)) {
            if (before)
                MoveTabBefore(m_hot, dragged);
            else
                MoveTabAfter(m_hot, dragged);
            Update(true);
            // The tabs have moved under a resting mouse, so the hot item is worked out again from
            // the new rectangles.
            UpdateHover(point);
            Invalidate(FALSE);
        }
    }
    if (*alive && m_notify)
        m_notify->OnDragMove(this, dragged, ToScreen(point), false);
}

void TabCtrl::OnMouseLeave()
{
    if (m_hot) {
        m_hot = nullptr;
        Invalidate(FALSE);
    }
    Default();
}

// May leave the range at either end, so an Update has to follow to clamp it.
void TabCtrl::ScrollStep(bool left) { m_scrollPos += left ? -m_scrollStep : m_scrollStep; }

// Acts on the item the last mouse move made hot, not on what lies under the point; the point
// serves as the drag's start and for the notifications.
void TabCtrl::Press(CPoint point)
{
    if (!m_hot) {
        Invalidate(FALSE);
        return;
    }
    const auto alive = m_alive;
    if (isButton(m_hot)) {
        m_pushed = m_hot;
        // The scroll buttons act on the press itself and then repeat: timer 1 or 3 waits 300 ms
        // before the quick repetition begins. Close and menu wait for the release in OnLButtonUp.
        if (GetPushedItem() == kButtonScrollLeft) {
            ScrollStep(true);
            StartTimer(1, 300);
            Update(true);
        } else if (GetPushedItem() == kButtonScrollRight) {
            ScrollStep(false);
            StartTimer(3, 300);
            Update(true);
        }
        TakeCapture();
    } else {
        HTAB tab = m_hot;
        const bool select = !tab->disabled && tab != m_selected;
        // A press on an enabled tab is held as a possible drag even when it also selects the tab.
        if (!tab->disabled && m_dragEnabled) {
            m_pressPoint = point;
            m_pushed = tab;
            TakeCapture();
        }
        // Sent before the selection changes, so the receiver still sees the old one. It may delete
        // the tab, which is why its existence is tested again below.
        if (m_notify) {
            m_notify->OnTabPressed(this, tab, ToScreen(point));
            if (!*alive)
                return;
        }
        if (select && IsTabExist(tab)) {
            SelectTab(tab);
            Update(true);
            if (m_notify) {
                m_notify->OnTabSelected(this, tab);
                if (!*alive)
                    return;
            }
        }
    }
    Invalidate(FALSE);
}

void TabCtrl::FocusShownWindow()
{
    if (!m_selected)
        return;
    CWnd* w = CWnd::FromHandle(m_selected->wnd);
    // Setting the focus is skipped when the window already has it, which spares it needless focus
    // messages.
    if (w && CWnd::GetFocus() != w)
        w->SetFocus();
}

void TabCtrl::OnLButtonDown(UINT, CPoint point)
{
    const auto alive = m_alive;
    Press(point);
    if (!*alive)
        return;
    FocusShownWindow();
    Default();
}

void TabCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    const auto alive = m_alive;
    // Windows sends this message in place of the second press, so without it every second click of
    // a quick series on a scroll button would be lost.
    Press(point);
    if (!*alive)
        return;
    Default();
    if (m_hot && !isButton(m_hot) && m_notify)
        m_notify->OnTabDoubleClicked(this, m_hot, ToScreen(point));
}

// Ends the press of a button and leaves a pressed tab alone, while EndDragging does the reverse.
// Callers that don't know what is held call both.
void TabCtrl::StopPressing()
{
    if (!isButton(m_pushed))
        return;
    // Either the waiting or the repeating timer of the button may be running, so both are stopped.
    if (GetPushedItem() == kButtonScrollLeft) {
        StopTimer(1);
        StopTimer(2);
    } else if (GetPushedItem() == kButtonScrollRight) {
        StopTimer(3);
        StopTimer(4);
    }
    m_pushed = nullptr;
    LetCaptureGo();
}

void TabCtrl::EndDragging(bool cancelled)
{
    if (!m_pushed || isButton(m_pushed))
        return;
    HTAB tab = m_pushed;
    // Cleared before anything is sent, so a nested call finds no pressed tab and returns at once.
    m_pushed = nullptr;
    LetCaptureGo();
    // A press that never left the small square ends here without a notification.
    if (!m_dragging)
        return;
    m_dragging = false;
    if (KeyboardHook::Instance().IsRegistered(this))
        KeyboardHook::Instance().Remove(this);
    if (cancelled && !m_savedOrder.empty()) {
        // Back to the order of the drag's start; tabs added since stay at the end.
        std::vector<std::unique_ptr<TabItem>> restored;
        // Walks the saved order and takes over the tabs that still exist; a deleted one is not
        // found and drops out. From A B C dragged to B C A, with D added meanwhile, this gives A B
        // C and the next loop adds D.
        for (HTAB saved : m_savedOrder) {
            const int i = GetTabIndex(saved);
            if (i >= 0)
                restored.push_back(std::move(m_tabs[size_t(i)]));
        }
        // The slots already moved from are null and are passed over.
        for (auto& t : m_tabs)
            if (t)
                restored.push_back(std::move(t));
        m_tabs = std::move(restored);
        Update(true);
    }
    m_savedOrder.clear();
    // Sent last, with the final order in place, as the receiver may destroy the control.
    if (m_notify)
        m_notify->OnDragEnd(this, tab, cancelled);
}

void TabCtrl::OnLButtonUp(UINT, CPoint point)
{
    Default();
    if (!m_pushed)
        return;
    // Read before StopPressing clears m_pushed. A click counts only when the button is released
    // over the button that was pressed, so moving off it first calls the click off.
    const bool close = GetPushedItem() == kButtonClose && m_btnClose.PtInRect(point);
    const bool menu = GetPushedItem() == kButtonMenu && m_btnMenu.PtInRect(point);
    const auto alive = m_alive;
    StopPressing();
    Invalidate(FALSE);
    EndDragging(false);
    if (!*alive || !m_notify || !(close || menu))
        return;
    // Marked as pressed again while the receiver runs, so the button is drawn held down, for
    // instance as long as a menu is open.
    m_pushed = button(close ? kButtonClose : kButtonMenu);
    const CRect r = close ? m_btnClose : m_btnMenu;
    if (close)
        m_notify->OnButtonCloseClicked(this, r, ToScreen(point));
    else
        m_notify->OnButtonMenuClicked(this, r, ToScreen(point));
    if (!*alive)
        return; // the receiver destroyed the control
    m_pushed = nullptr;
    Invalidate(FALSE);
}

void TabCtrl::OnRButtonDown(UINT, CPoint point)
{
    FocusShownWindow();
    if (!isButton(m_hot) && m_notify) {
        const auto alive = m_alive;
        m_notify->OnTabRightPressed(this, m_hot, ToScreen(point));
        if (!*alive)
            return;
    }
    Default();
}

void TabCtrl::OnRButtonUp(UINT, CPoint point)
{
    Default();
    if (!isButton(m_hot) && m_notify)
        m_notify->OnTabRightReleased(this, m_hot, ToScreen(point));
}

LRESULT TabCtrl::OnMButtonDown(WPARAM, LPARAM)
{
    FocusShownWindow();
    return Default();
}

LRESULT TabCtrl::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    // lParam names the window that gets the capture. When it is another one, the release may never
    // arrive here, so a press ends and a drag is cancelled now.
    if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
        const auto alive = m_alive;
        StopPressing();
        EndDragging(true);
        if (!*alive)
            return 0;
        Invalidate(FALSE);
    }
    return Default();
}

LRESULT TabCtrl::OnSetCursorMsg(WPARAM, LPARAM)
{
    if (m_behavior->SetCursor(this, &m_service))
        return TRUE;
    return Default();
}

void TabCtrl::OnTimer(UINT_PTR id)
{
    switch (id) {
    case 1:
    case 3: {
        // Timers 1 and 3 serve once as the delay; the repetition runs under the next id, 2 or 4,
        // every 20 ms, provided the button is still held.
        StopTimer(id);
        const uintptr_t b = id == 1 ? kButtonScrollLeft : kButtonScrollRight;
        if (GetPushedItem() == b)
            StartTimer(id + 1, 20);
        break;
    }
    case 2:
    case 4:
        // Scrolling pauses while the mouse is off the held button and goes on when it returns;
        // only StopPressing stops the timer.
        if (GetHotItem() == (id == 2 ? kButtonScrollLeft : kButtonScrollRight)) {
            ScrollStep(id == 2);
            Update(true);
        }
        break;
    default: CWnd::OnTimer(id); return;
    }
}

void TabCtrl::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    FocusShownWindow();
}

void TabCtrl::OnDestroy()
{
    // Done while the window still exists, so the child windows can be hidden and the timers and
    // the keyboard hook let go.
    DeleteAllTabs();
    if (m_cursor) {
        DestroyIcon(m_cursor);
        m_cursor = nullptr;
    }
    if (m_watchActivity && ActivityHook::Instance().IsRegistered(this))
        ActivityHook::Instance().Remove(this);
    *m_alive = false; // a notification running now leaves the control alone
    CWnd::OnDestroy();
}

// The parent's answer is handed back as the result, so a child can be handled as if it stood
// directly in the parent.
BOOL TabCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The control's tip asks it nothing by message; the children's notes go on up.
    if (CWnd* parent = GetParent()) {
        *result = parent->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void TabCtrl::OnKeyDown(UINT key, UINT)
{
    // Outside a drag keys are ignored; a cancelled drag brings the old order back.
    if (key == VK_ESCAPE && m_dragging)
        EndDragging(true);
}

void TabCtrl::OnActivityChanged(bool active, HWND)
{
    // The font of the selected tab may depend on this state, so a change needs a repaint but no
    // new layout: widths already allow for both fonts.
    if (active != m_active) {
        m_active = active;
        Invalidate(FALSE);
    }
}
