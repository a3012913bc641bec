// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The tab control: layout, selection, mouse interaction, timers, tooltips,
// and a receiver that destroys the control from a notification.
#include "controls/TabCtrl.h"
#include "controls/TabCtrlStyle.h"
#include "platform/win/Input.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace tab_ctrl_test {

namespace {

// Plain popup window the tests use as the control's parent. It is created without WS_VISIBLE, so a
// test that checks whether a page is visible has to show the host first: a child window does not
// count as visible while its parent is hidden.
struct Host : CWnd {
    Host(int w = 400, int h = 300) { Create(nullptr, "Host", WS_POPUP, CRect(0, 0, w, h), nullptr, 0); }
};

// Sizes that make tab widths exact: no paddings or border, each tab's width given.
struct FixedRecalc : TabCtrlRecalcStub {
    // Filled only after AddTab has returned the handle. Reading through operator[] enters 0 for a
    // tab that has no width yet, so a layout made before the width is stored measures that tab as
    // 0 and has to be repeated.
    std::map<HTAB, int> widths;
    int GetBorderWidth(TabCtrl*, ITabCtrlRecalc*) override { return 0; }
    CRect GetCtrlAreaPadding(TabCtrl*, ITabCtrlRecalc*) override { return CRect(); }
    CRect GetTabPadding(TabCtrl*, ITabCtrlRecalc*) override { return CRect(); }
    int GetTabMinWidth(TabCtrl*, ITabCtrlRecalc*) override { return 10; }
    // With an empty caption and no paddings, this number is the whole width of the tab, which lets
    // the tests state exact pixel positions.
    int GetTabExtraWidth(TabCtrl*, ITabCtrlRecalc*, HTAB tab) override { return widths[tab]; }
};

// A control of given width with tabs of given widths (empty captions).
struct Strip {
    // Declared first, so it exists before the control is created in it and is destroyed after the
    // control and the pages.
    Host host;
    TabCtrl ctrl;
    FixedRecalc recalc;
    std::vector<std::unique_ptr<CWnd>> pages;
    std::vector<HTAB> tabs;
    // When custom is given, it takes the place of the member control, which then never gets a
    // window. Tests that do this must talk to their own object and not to the strip's ctrl.
    Strip(int width, std::vector<int> widths, int behavior, TabCtrl* custom = nullptr)
    {
        TabCtrl& c = custom ? *custom : ctrl;
        EXPECT_TRUE(c.Create(&host, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 100), 3001));
        c.SetRecalcManager(&recalc);
        c.SetBehavior(behavior);
        for (int w : widths) {
            pages.push_back(std::make_unique<CWnd>());
            // Each page is a child of the control itself. It asks to be visible, so a page found
            // hidden later was hidden by the control.
            pages.back()->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &c, 0);
            tabs.push_back(c.AddTab(pages.back()->m_hWnd, "", 0));
            // The handle is the map's key, so the width can be stored only once the tab has been
            // added.
            recalc.widths[tabs.back()] = w;
        }
        // Lays the strip out again now that all widths are known; what was computed while tabs
        // were being added used missing widths.
        c.Update(true);
        host.ShowWindow(SW_SHOW);
    }
};

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high word:
// at(75, 5) is 5 * 65536 + 75 = 327755. The casts to WORD keep a negative x from spilling into y.
LPARAM at(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }

TEST(TabCtrl, ShrinksTabsInBehaviourZeroToEndOnePixelBeforeTheRightEdge)
{
    // The tabs want 100 + 60 + 40 = 200 pixels and have 151. The expected widths add up to 58 + 52
    // + 40 = 150, which leaves the one free pixel before the right edge; the narrowest tab gives
    // up nothing.
    Strip s(151, {100, 60, 40}, 0);
    ASSERT_EQ(s.ctrl.GetTabsArea().Width(), 151);
    EXPECT_EQ(s.ctrl.GetTabRect(s.tabs[0]).Width(), 58);
    EXPECT_EQ(s.ctrl.GetTabRect(s.tabs[1]).Width(), 52);
    EXPECT_EQ(s.ctrl.GetTabRect(s.tabs[2]).Width(), 40);
    EXPECT_EQ(s.ctrl.GetTabRect(s.tabs[2]).right, s.ctrl.GetTabsArea().right - 1);

    // Nothing shrinks when everything fits.
    Strip wide(400, {100, 60, 40}, 0);
    EXPECT_EQ(wide.ctrl.GetTabRect(wide.tabs[0]).Width(), 100);
    // Tabs stand edge to edge, so the third starts at 100 + 60 = 160.
    EXPECT_EQ(wide.ctrl.GetTabRect(wide.tabs[2]).left, 160);
}

TEST(TabCtrl, ScrollsInBehaviourOneAndClampsTheScrollPosition)
{
    Strip s(151, {100, 60, 40}, 1);
    EXPECT_EQ(s.ctrl.GetTabRect(s.tabs[0]).Width(), 100) << "tabs keep their width";
    // The same 200 pixels of tabs as in the shrinking test, but at full width. One pixel stays
    // free at the right, so 150 are usable and the range is 200 - 150 = 50.
    EXPECT_EQ(s.ctrl.GetScrollRange(), 50);
    EXPECT_TRUE(s.ctrl.CanScrollRight());
    EXPECT_FALSE(s.ctrl.CanScrollLeft());
    s.ctrl.SetScrollPos(50);
    // Tab rectangles follow the scroll position only after a layout, so Update comes before they
    // are read. At 50 the last tab ends at 200 - 50 = 150, one pixel before the edge at 151.
    s.ctrl.Update(false);
    EXPECT_EQ(s.ctrl.GetTabRect(s.tabs[2]).right, s.ctrl.GetTabsArea().right - 1);
    // 80 lies beyond the range of 50. The position is read back after Update, so the test fixes
    // the value after a layout, not the moment at which it is reduced.
    s.ctrl.SetScrollPos(80);
    s.ctrl.Update(false);
    EXPECT_EQ(s.ctrl.GetScrollPos(), 50) << "a larger position is reduced to the range";
    EXPECT_EQ(s.ctrl.GetTabRect(s.tabs[2]).right, s.ctrl.GetTabsArea().right - 1);
    EXPECT_FALSE(s.ctrl.CanScrollRight());
}

TEST(TabCtrl, DefaultStripIsPaddingsAndTheHeightOfH)
{
    Host host;
    TabCtrl ctrl;
    // Needed for the visibility check at the end; the page cannot be visible inside a hidden host.
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(ctrl.Create(&host, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), 3001));
    CWnd page;
    // Created without WS_VISIBLE, unlike the pages of Strip, so it becomes visible only if the
    // control itself shows the window of its first tab.
    page.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &ctrl, 0);
    ctrl.AddTab(page.m_hWnd, "1 - Music", 0);
    ctrl.Update(true);
    CClientDC dc(&ctrl);
    // The strip's height depends on the font, which differs between machines. Measuring with the
    // control's own normal font keeps the expectation exact: for a text height of 13 the strip is
    // 3 + 6 + 13 = 22 pixels high.
    dc.SelectObject(ctrl.GetFontNormal());
    const int h = dc.GetTextExtent("H").cy;
    EXPECT_EQ(ctrl.GetCtrlArea().Height(), 3 + 6 + h);
    EXPECT_EQ(ctrl.GetCtrlArea().top, 1) << "below the 1-pixel border";
    // The page fills the windows area below the strip.
    CRect r;
    // GetWindowRect answers in screen coordinates, while the windows area is in the control's
    // client coordinates, so the rectangle is converted before the comparison.
    page.GetWindowRect(r);
    ctrl.ScreenToClient(r);
    EXPECT_EQ(r, ctrl.GetWindowsArea());
    EXPECT_TRUE(page.IsWindowVisible());
}

TEST(TabCtrl, DeletingTheSelectedTabSelectsTheNextOrThePrevious)
{
    Strip s(300, {50, 50, 50}, 0);
    EXPECT_EQ(s.ctrl.GetSelectedTab(), s.tabs[0]) << "the first tab added is selected";
    EXPECT_FALSE(s.pages[1]->IsWindowVisible()) << "later tabs' windows are hidden";
    s.ctrl.SelectTab(s.tabs[1]);
    EXPECT_TRUE(s.pages[1]->IsWindowVisible());
    EXPECT_FALSE(s.pages[0]->IsWindowVisible());
    // The middle tab has a neighbour on both sides, so this shows which one is preferred: tab 2
    // after it, not tab 0 before it.
    s.ctrl.DeleteTab(s.tabs[1]);
    EXPECT_EQ(s.ctrl.GetSelectedTab(), s.tabs[2]) << "the middle tab's next one";
    EXPECT_TRUE(s.pages[2]->IsWindowVisible());
    EXPECT_FALSE(s.pages[1]->IsWindowVisible()) << "a deleted tab's window is hidden, not destroyed";
    EXPECT_TRUE(IsWindow(s.pages[1]->m_hWnd));
    // Tabs 0 and 2 are left. The deleted one is now the last and has no next tab, so the selection
    // falls back to the one before it.
    s.ctrl.DeleteTab(s.tabs[2]);
    EXPECT_EQ(s.ctrl.GetSelectedTab(), s.tabs[0]) << "the last tab's previous one";
    // A deleted tab's handle may still be looked up; it is simply not found, which gives -1.
    EXPECT_EQ(s.ctrl.GetTabIndex(s.tabs[2]), -1);
    s.ctrl.DeleteTab(s.tabs[0]);
    EXPECT_EQ(s.ctrl.GetSelectedTab(), nullptr);
}

// Writes each notification it handles into one log, so a test can compare both what was reported
// and in what order. Tabs are named by their index at the time of the call: after a reorder the
// same tab is logged under another number.
struct Events : TabCtrlNotify {
    std::vector<std::string> log;
    // Either callback may delete the control. The handlers therefore call them as their last step,
    // after logging, and do not use the control pointer again.
    std::function<void(TabCtrl*)> onClose, onDragEnd;
    void OnTabPressed(TabCtrl* c, HTAB t, CPoint) override
    {
        log.push_back("pressed " + std::to_string(c->GetTabIndex(t)));
    }
    void OnTabSelected(TabCtrl* c, HTAB t, CPoint = {})
    {
        log.push_back("selected " + std::to_string(c->GetTabIndex(t)));
    }
    // Passes an explicit point to reach the three-argument overload. With two arguments the call
    // would match both functions equally well, because the other one's point has a default, and
    // would not compile.
    void OnTabSelected(TabCtrl* c, HTAB t) override { OnTabSelected(c, t, CPoint()); }
    void OnDragBegin(TabCtrl*, HTAB, CPoint) override { log.push_back("drag begin"); }
    void OnDragEnd(TabCtrl* c, HTAB, bool cancelled) override
    {
        log.push_back(cancelled ? "drag cancelled" : "drag end");
        if (onDragEnd)
            onDragEnd(c);
    }
    void OnButtonCloseClicked(TabCtrl* c, const CRect&, CPoint) override
    {
        log.push_back("close");
        if (onClose)
            onClose(c);
    }
};

// Gives the present order of the tabs as their positions in the list of handles, which is the
// order they were added in. {0, 2, 1} means that the tab added third now stands second. A handle
// missing from the list would show as the list's size.
std::vector<int> order(TabCtrl& c, const std::vector<HTAB>& tabs)
{
    std::vector<int> o;
    for (int i = 0; i < c.GetCount(); ++i)
        o.push_back(int(std::find(tabs.begin(), tabs.end(), c.GetTab(i)) - tabs.begin()));
    return o;
}

TEST(TabCtrl, ClickSelectsAndReportsPressedTabs)
{
    Events ev; // outlives the control, which reports its tabs' removal when it goes
    Strip s(300, {50, 50, 50}, 0);
    // Attached only after the strip is built, so nothing reported while the tabs were being added
    // gets into the log.
    s.ctrl.SetNotifyManager(&ev);
    // Three tabs of 50 pixels put x = 75 in the middle of tab 1 and x = 125 in tab 2. The pointer
    // moves there before the button goes down, as a real mouse would.
    s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(75, 5));
    s.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(75, 5));
    s.ctrl.SendMessage(WM_LBUTTONUP, 0, at(75, 5));
    s.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(75, 5));
    s.ctrl.SendMessage(WM_LBUTTONUP, 0, at(75, 5));
    EXPECT_EQ(ev.log, (std::vector<std::string>{"pressed 1", "selected 1", "pressed 1"}))
        << "the selected tab is pressed again but not selected again";
    s.ctrl.DisableTab(s.tabs[2], true);
    s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(125, 5));
    // A disabled tab still reports the press; only the selection is withheld, so tab 1 stays
    // selected.
    s.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(125, 5));
    EXPECT_EQ(ev.log.back(), "pressed 2");
    EXPECT_EQ(s.ctrl.GetSelectedTab(), s.tabs[1]) << "a disabled tab is not selected";
}

// A tab may come without a window: the window is asked for when the tab is about to show
// (a click, a selection, the deletion of the selected tab) and shows as the others do.
TEST(TabCtrl, ATabWithoutAWindowAsksForItWhenItIsAboutToShow)
{
    // Makes a page on demand. It is declared before the strip and so outlives the control that
    // calls it, and it owns the windows it has made.
    struct Maker : TabCtrlNotify {
        std::vector<int> asked;
        std::vector<std::unique_ptr<CWnd>> made;
        void OnTabWindowNeeded(TabCtrl* c, HTAB t) override
        {
            // The index is taken at the moment of asking, which later tells whether a tab being
            // deleted was still in the list.
            asked.push_back(c->GetTabIndex(t));
            made.push_back(std::make_unique<CWnd>());
            made.back()->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), c, 0);
            // The window is handed over inside the notification, so by the time this returns the
            // control has one to place and show.
            c->SetTabWnd(t, made.back()->m_hWnd);
        }
    } maker;
    Strip s(300, {50}, 0);
    s.ctrl.SetNotifyManager(&maker);
    const HTAB second = s.ctrl.AddTab(nullptr, "", 0);
    const HTAB third = s.ctrl.AddTab(nullptr, "", 0);
    // Without these entries the new tabs would have no width of their own; with them the second
    // tab covers x = 50 to 99 and the click at 75 hits it.
    s.recalc.widths[second] = s.recalc.widths[third] = 50;
    s.ctrl.Update(true);
    EXPECT_TRUE(maker.asked.empty()) << "nothing is made for a tab that does not show";
    CRect first;
    // The place of the selected tab's window, in screen coordinates, kept to compare with the
    // window made later.
    s.pages[0]->GetWindowRect(first);

    s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(75, 5));
    s.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(75, 5));
    s.ctrl.SendMessage(WM_LBUTTONUP, 0, at(75, 5));
    ASSERT_EQ(maker.asked, std::vector<int>{1});
    CWnd* shown = maker.made[0].get();
    EXPECT_EQ(s.ctrl.GetTabWnd(second), shown->m_hWnd);
    EXPECT_TRUE(shown->IsWindowVisible());
    EXPECT_FALSE(s.pages[0]->IsWindowVisible());
    CRect r;
    shown->GetWindowRect(r);
    EXPECT_EQ(r, first) << "placed where the selected tab's window goes";

    // Selecting another tab and coming back finds the window given the first time, so no second
    // request is made.
    s.ctrl.SelectTab(s.tabs[0]);
    s.ctrl.SelectTab(second);
    EXPECT_EQ(maker.asked.size(), 1u) << "asked once";

    // The selected tab goes: the next one shows, made now.
    s.ctrl.DeleteTab(second);
    // The third tab has index 2 only while the second is still in the list. Had that been removed
    // first, the request would have been logged as 1.
    EXPECT_EQ(maker.asked, (std::vector<int>{1, 2})) << "asked while the going tab is still there";
    EXPECT_EQ(s.ctrl.GetSelectedTab(), third);
    EXPECT_TRUE(maker.made[1]->IsWindowVisible());

    // A window given to a tab that is not selected stays hidden.
    CWnd late;
    // Asks to be visible, so the check below proves that SetTabWnd hides the window of a tab that
    // is not selected.
    late.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &s.ctrl, 0);
    const HTAB fourth = s.ctrl.AddTab(nullptr, "", 0);
    s.ctrl.SetTabWnd(fourth, late.m_hWnd);
    EXPECT_FALSE(late.IsWindowVisible());
    EXPECT_EQ(s.ctrl.GetTabWnd(fourth), late.m_hWnd);
    // The late window is a local declared after the strip and is destroyed before it, so the tabs
    // are dropped while their windows still exist.
    s.ctrl.DeleteAllTabs();
}

TEST(TabCtrl, DragStartsOutsideTheSixBySixSquare)
{
    struct Case {
        int dx;
        bool drags;
    };
    // The button goes down at x = 75 and the square covers 72 to 77, its right edge being
    // exclusive. Moves to 77 and 72 stay inside; 78 and 71 are the first positions outside, which
    // is why the limits are +3 and -4.
    for (const Case c : {Case{2, false}, Case{3, true}, Case{-3, false}, Case{-4, true}}) {
        // A new strip for each case, so that no pressed state or changed order carries over.
        Strip s(300, {50, 50, 50}, 0);
        s.ctrl.EnableDragging(true);
        s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(75, 5));
        s.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(75, 5));
        s.ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(75 + c.dx, 5));
        EXPECT_EQ(s.ctrl.IsDragging(), c.drags) << c.dx;
        s.ctrl.SendMessage(WM_LBUTTONUP, 0, at(75 + c.dx, 5));
        EXPECT_FALSE(s.ctrl.IsDragging());
    }
}

TEST(TabCtrl, DraggingReordersAndEscRestoresTheOrder)
{
    Events ev;
    // The tabs cover 0 to 79, 80 to 119 and 120 to 159. The first is twice as wide as the dragged
    // one, which the step to x = 60 relies on.
    Strip s(300, {80, 40, 40}, 0);
    s.ctrl.SetNotifyManager(&ev);
    s.ctrl.EnableDragging(true);
    s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(140, 5));
    s.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(140, 5));
    // Ten pixels from the press, enough to begin the drag, but still over the dragged tab itself,
    // so the order does not change yet.
    s.ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(130, 5));
    ASSERT_TRUE(s.ctrl.IsDragging());
    s.ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(90, 5));
    EXPECT_EQ(order(s.ctrl, s.tabs), (std::vector<int>{0, 2, 1}));
    // Swapping here would put the dragged tab at 0 to 39 and the wide one at 40 to 119, leaving
    // the pointer over the wide tab again. The swap therefore waits until the pointer is within
    // the 40 pixels the dragged tab will cover.
    s.ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(60, 5));
    EXPECT_EQ(order(s.ctrl, s.tabs), (std::vector<int>{0, 2, 1}))
        << "over the wider earlier tab, beyond the dragged tab's width, nothing moves";
    // 30 is less than 40, so after the swap the pointer rests on the dragged tab.
    s.ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(30, 5));
    EXPECT_EQ(order(s.ctrl, s.tabs), (std::vector<int>{2, 0, 1}));

    // Esc reaches the control through the keyboard hook wherever the focus is.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to a page's widget, not to the control, so only the hook can bring it to the
    // control.
    QApplication::sendEvent(s.pages[0]->widget(), &esc);
    EXPECT_FALSE(s.ctrl.IsDragging());
    EXPECT_EQ(order(s.ctrl, s.tabs), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ev.log.back(), "drag cancelled");
    // The control must leave the hook when the drag ends, or later keys would still be passed to
    // it.
    EXPECT_FALSE(KeyboardHook::Instance().IsRegistered(&s.ctrl));

    // A drag that ends with the button keeps its order.
    s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(140, 5));
    s.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(140, 5));
    s.ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(130, 5));
    s.ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(90, 5));
    s.ctrl.SendMessage(WM_LBUTTONUP, 0, at(90, 5));
    EXPECT_EQ(order(s.ctrl, s.tabs), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(ev.log.back(), "drag end");
}

// An image list of seven 8 x 8 button images.
std::unique_ptr<IconImageList> buttonImages()
{
    auto list = std::make_unique<IconImageList>(8, 8);
    for (int i = 0; i < 7; ++i) {
        CBitmap mask, color;
        mask.CreateBitmap(8, 8, 1, 1, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        color.CreateCompatibleBitmap(&dc, 8, 8);
        ICONINFO info;
        info.hbmMask = mask.GetSafeHandle();
        info.hbmColor = color.GetSafeHandle();
        // CreateIconIndirect copies both bitmaps, so the locals may go at the end of each round.
        list->Add(CreateIconIndirect(&info));
    }
    return list;
}

// Replaces the real timers with a log. Nothing fires by itself: the test sends WM_TIMER by hand,
// and so needs no waiting and does not depend on the machine's speed.
struct TimedTabCtrl : TabCtrl {
    std::vector<std::string> timers;
    void StartTimer(UINT_PTR id, UINT ms) override
    {
        timers.push_back("start " + std::to_string(id) + " " + std::to_string(ms));
    }
    void StopTimer(UINT_PTR id) override { timers.push_back("stop " + std::to_string(id)); }
};

TEST(TabCtrl, ScrollButtonRepeatsEveryTwentyMillisecondsAfterThreeHundred)
{
    TimedTabCtrl ctrl;
    auto images = buttonImages();
    ctrl.SetButtonImageList(images.get());
    // Five tabs of 100 pixels in a control 200 wide leave plenty to scroll, so none of the steps
    // below reaches the end of the range.
    Strip s(200, {100, 100, 100, 100, 100}, 1, &ctrl);
    const CRect right = ctrl.GetButtonRect(TabCtrl::kButtonScrollRight);
    // The centre of an empty rectangle would hit no button, so the test stops here if the button
    // was not laid out.
    ASSERT_FALSE(right.IsRectEmpty());
    const CPoint mid = right.CenterPoint();
    ctrl.SendMessage(WM_MOUSEMOVE, 0, at(mid.x, mid.y));
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(mid.x, mid.y));
    EXPECT_EQ(ctrl.GetScrollPos(), 15) << "one step at once";
    EXPECT_EQ(ctrl.timers, (std::vector<std::string>{"start 3 300"}));
    // The first timer only switches to the fast one. The position goes from 15 to 30 over both
    // timer messages, a single step of 15, and that step belongs to timer 4.
    ctrl.SendMessage(WM_TIMER, 3);
    EXPECT_EQ(ctrl.timers, (std::vector<std::string>{"start 3 300", "stop 3", "start 4 20"}));
    ctrl.SendMessage(WM_TIMER, 4);
    EXPECT_EQ(ctrl.GetScrollPos(), 30);
    // Off the button the repeat pauses without ending.
    ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(5, mid.y));
    ctrl.SendMessage(WM_TIMER, 4);
    EXPECT_EQ(ctrl.GetScrollPos(), 30);
    ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(mid.x, mid.y));
    ctrl.SendMessage(WM_TIMER, 4);
    EXPECT_EQ(ctrl.GetScrollPos(), 45);
    ctrl.SendMessage(WM_LBUTTONUP, 0, at(mid.x, mid.y));
    EXPECT_EQ(ctrl.timers.back(), "stop 4");
    EXPECT_EQ(ctrl.GetPushedItem(), 0u);
    // This control is declared before the strip and outlives it. Its window is destroyed here,
    // while the strip's host, pages and width table still exist.
    ctrl.DestroyWindow();
}

TEST(TabCtrl, AShrunkTabShowsItsTextAsTooltipAWholeTabNone)
{
    Strip s(151, {100, 60, 40}, 0);
    s.ctrl.SetTabText(s.tabs[0], "Shrunk");
    s.ctrl.SetTabText(s.tabs[2], "Whole");
    // x = 10 lies in the first tab, which had to shrink, and x = 140 in the last, which did not.
    s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(10, 5));
    EXPECT_EQ(s.ctrl.GetToolTipText(), "Shrunk");
    ASSERT_NE(s.ctrl.GetToolTip(), nullptr);
    EXPECT_EQ(s.ctrl.GetToolTip()->GetText(), "Shrunk");
    s.ctrl.SendMessage(WM_MOUSEMOVE, 0, at(140, 5));
    EXPECT_EQ(s.ctrl.GetToolTipText(), "") << "the last tab keeps its width";
    s.ctrl.SetTabTooltipText(s.tabs[2], "Own tip");
    // A tab's own tooltip text is used even when the tab is shown whole, and it counts at once,
    // without another mouse move.
    EXPECT_EQ(s.ctrl.GetToolTipText(), "Own tip");
}

TEST(TabCtrl, AReceiverMayDestroyTheControlFromANotification)
{
    auto images = buttonImages();
    {
        // The close button: the receiver deletes the control outright.
        Host host;
        // On the heap and owned by nobody here: the receiver's delete is the one that frees it.
        auto* ctrl = new TabCtrl;
        ctrl->SetButtonImageList(images.get());
        ASSERT_TRUE(ctrl->Create(&host, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), 3001));
        CWnd page;
        page.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), ctrl, 0);
        ctrl->AddTab(page.m_hWnd, "Tab", 0);
        ctrl->Update(true);
        Events ev;
        ev.onClose = [](TabCtrl* c) { delete c; };
        ctrl->SetNotifyManager(&ev);
        const CPoint mid = ctrl->GetButtonRect(TabCtrl::kButtonClose).CenterPoint();
        // Kept apart because the control pointer is dead once the receiver has run. The messages
        // go through the handle, which can still be asked about after the window is gone.
        const HWND h = ctrl->m_hWnd;
        ::SendMessage(h, WM_MOUSEMOVE, 0, at(mid.x, mid.y));
        ::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at(mid.x, mid.y));
        ::SendMessage(h, WM_LBUTTONUP, 0, at(mid.x, mid.y));
        EXPECT_EQ(ev.log, (std::vector<std::string>{"close"}));
        EXPECT_FALSE(IsWindow(h));
    }
    {
        // The end of a drag: the receiver destroys the window and the object.
        Host host;
        auto* ctrl = new TabCtrl;
        ASSERT_TRUE(ctrl->Create(&host, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), 3001));
        CWnd pages[2];
        for (CWnd& p : pages) {
            p.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), ctrl, 0);
            ctrl->AddTab(p.m_hWnd, "Tab", 0);
        }
        ctrl->EnableDragging(true);
        ctrl->Update(true);
        Events ev;
        // Two steps instead of one: the window goes while the object is still alive, and then the
        // object goes too, both inside the notification.
        ev.onDragEnd = [](TabCtrl* c) {
            c->DestroyWindow();
            delete c;
        };
        ctrl->SetNotifyManager(&ev);
        // The move of 10 pixels that follows is well outside the drag square, so the release ends
        // a drag and not a plain click.
        const CPoint p = ctrl->GetTabRect(ctrl->GetTab(0)).CenterPoint();
        const HWND h = ctrl->m_hWnd;
        ::SendMessage(h, WM_MOUSEMOVE, 0, at(p.x, p.y));
        ::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at(p.x, p.y));
        ::SendMessage(h, WM_MOUSEMOVE, MK_LBUTTON, at(p.x + 10, p.y));
        ::SendMessage(h, WM_LBUTTONUP, 0, at(p.x + 10, p.y));
        EXPECT_EQ(ev.log.back(), "drag end");
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(KeyboardHook::Instance().IsRegistered(reinterpret_cast<KeyboardHook::Notify*>(1)));
    }
}

// Every notification the control sends from its own handling, each answered by
// a receiver that deletes the control: the control touches nothing of itself
// afterwards (the sanitizer build sees any use after free).
TEST(TabCtrl, NoNotificationLeadsToUseAfterFreeWhenItsReceiverDeletesTheControl)
{
    // Deletes the control when the notification named in when arrives, and keeps logging, so
    // anything sent afterwards would show up as a later entry.
    struct Killer : TabCtrlNotify {
        std::string when;
        std::vector<std::string> log;
        TabCtrl* ctrl = nullptr;
        void hear(const std::string& what)
        {
            log.push_back(what);
            if (what == when && ctrl) {
                TabCtrl* c = ctrl;
                // Cleared before the delete, so that a notification arriving during destruction
                // cannot delete the control a second time. The null pointer also tells the loop
                // below that the awaited notification came.
                ctrl = nullptr;
                delete c;
            }
        }
        void OnTabPressed(TabCtrl*, HTAB, CPoint) override { hear("pressed"); }
        void OnTabSelected(TabCtrl*, HTAB) override { hear("selected"); }
        void OnTabDoubleClicked(TabCtrl*, HTAB, CPoint) override { hear("double"); }
        void OnTabRightPressed(TabCtrl*, HTAB, CPoint) override { hear("right pressed"); }
        void OnTabRightReleased(TabCtrl*, HTAB, CPoint) override { hear("right released"); }
        void OnDragBegin(TabCtrl*, HTAB, CPoint) override { hear("drag begin"); }
        void OnDragMove(TabCtrl*, HTAB, CPoint, bool) override { hear("drag move"); }
        void OnDragEnd(TabCtrl*, HTAB, bool cancelled) override { hear(cancelled ? "drag cancelled" : "drag end"); }
        void OnButtonCloseClicked(TabCtrl*, const CRect&, CPoint) override { hear("close"); }
        void OnButtonMenuClicked(TabCtrl*, const CRect&, CPoint) override { hear("menu"); }
    };
    using Send = std::function<void(HWND, CPoint tab, CPoint close, CPoint menu, QWidget * elsewhere)>;
    const auto move = [](HWND h, CPoint p, WPARAM keys = 0) { ::SendMessage(h, WM_MOUSEMOVE, keys, at(p.x, p.y)); };
    const auto press = [&](HWND h, CPoint p) {
        move(h, p);
        ::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at(p.x, p.y));
    };
    // The first move starts the drag and the second gives a drag move. When the receiver deletes
    // the control midway, the remaining messages go to a handle that no longer exists and have no
    // effect.
    const auto drag = [&](HWND h, CPoint p) {
        press(h, p);
        move(h, CPoint(p.x + 10, p.y), MK_LBUTTON);
        move(h, CPoint(p.x + 20, p.y), MK_LBUTTON);
    };
    const auto click = [&](HWND h, CPoint p) {
        press(h, p);
        ::SendMessage(h, WM_LBUTTONUP, 0, at(p.x, p.y));
    };
    struct Case {
        const char* when;
        Send send;
    };
    // Some rows share the same input and differ only in the notification that kills. One press
    // reports both pressed and selected, and one drag both begins and moves, so the control is
    // deleted at different points of the same handling.
    const Case cases[] = {
        {"pressed", [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) { press(h, t); }},
        {"selected", [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) { press(h, t); }},
        {"double",
         [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) {
             // A full click comes first, as Windows sends it before a double click.
             click(h, t);
             ::SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at(t.x, t.y));
         }},
        {"right pressed",
         [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) {
             move(h, t);
             ::SendMessage(h, WM_RBUTTONDOWN, MK_RBUTTON, at(t.x, t.y));
         }},
        {"right released",
         [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) {
             move(h, t);
             ::SendMessage(h, WM_RBUTTONDOWN, MK_RBUTTON, at(t.x, t.y));
             ::SendMessage(h, WM_RBUTTONUP, 0, at(t.x, t.y));
         }},
        {"drag begin", [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) { drag(h, t); }},
        {"drag move", [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) { drag(h, t); }},
        {"drag end",
         [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) {
             // The release is sent where the second move left the pointer, 20 pixels to the right.
             drag(h, t);
             ::SendMessage(h, WM_LBUTTONUP, 0, at(t.x + 20, t.y));
         }},
        {"drag cancelled", // Esc, through the keyboard hook
         [&](HWND h, CPoint t, CPoint, CPoint, QWidget* elsewhere) {
             drag(h, t);
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(elsewhere, &esc);
         }},
        {"drag cancelled", // the capture taken by another window
         [&](HWND h, CPoint t, CPoint, CPoint, QWidget*) {
             drag(h, t);
             ::SendMessage(h, WM_CAPTURECHANGED, 0, 0);
         }},
        {"close", [&](HWND h, CPoint, CPoint c, CPoint, QWidget*) { click(h, c); }},
        {"menu", [&](HWND h, CPoint, CPoint, CPoint m, QWidget*) { click(h, m); }},
    };
    auto images = buttonImages();
    // Each case gets a host, a receiver and a control of its own, since the control does not
    // survive its case.
    for (const Case& c : cases) {
        Host host;
        host.ShowWindow(SW_SHOW);
        Killer receiver;
        receiver.when = c.when;
        auto* ctrl = new TabCtrl;
        ctrl->SetButtonImageList(images.get());
        ASSERT_TRUE(ctrl->Create(&host, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), 3001));
        CWnd pages[3];
        for (CWnd& p : pages) {
            p.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), ctrl, 0);
            ctrl->AddTab(p.m_hWnd, "Tab", 0);
        }
        ctrl->EnableDragging(true);
        ctrl->SetNotifyManager(&receiver);
        receiver.ctrl = ctrl;
        ctrl->Update(true);
        // Handle and points are fetched before the input is sent; afterwards the control pointer
        // must not be used.
        const HWND h = ctrl->m_hWnd;
        // Tab 1, not tab 0: the first tab added is already selected, and pressing it would not
        // report a selection.
        const CPoint tab = ctrl->GetTabRect(ctrl->GetTab(1)).CenterPoint();
        c.send(h, tab, ctrl->GetButtonRect(TabCtrl::kButtonClose).CenterPoint(),
               ctrl->GetButtonRect(TabCtrl::kButtonMenu).CenterPoint(), host.widget());
        EXPECT_EQ(receiver.ctrl, nullptr) << c.when << " was not heard";
        EXPECT_FALSE(IsWindow(h)) << c.when;
        // Stops the test before back() is called on an empty log.
        ASSERT_FALSE(receiver.log.empty());
        EXPECT_EQ(receiver.log.back(), c.when) << "nothing heard after the control went";
        // The keyboard hook holds no listener of a deleted control.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // If the hook still held the deleted control, this key would be passed to freed memory,
        // which the sanitizer build reports.
        QApplication::sendEvent(host.widget(), &esc);
    }
}

// A style that fills everything red, and one that offers no draw manager.
struct RedStyle : ITabCtrlStyle, TabCtrlDraw {
    // The style is its own draw manager, so the style object has to stay alive while it is
    // installed and painting.
    TabCtrlDraw* GetDrawManager() override { return this; }
    ITabCtrlRecalc* GetRecalcManager() override { return nullptr; }
    ITabCtrlBehavior* GetBehaviorManager() override { return nullptr; }
    ITabCtrlToolTip* GetToolTipManager() override { return nullptr; }
    // Covers the whole client area, so any pixel tells whether this style painted.
    void DrawBegin(TabCtrl* c, CDC* dc) override
    {
        CRect r;
        c->GetClientRect(r);
        dc->FillSolidRect(r, RGB(255, 0, 0));
    }
};
// Still inherits the red painting but no longer offers it, so red in the picture would mean that
// the control painted without asking for the manager.
struct NoDrawStyle : RedStyle {
    TabCtrlDraw* GetDrawManager() override { return nullptr; }
};

TEST(TabCtrl, AStyleWithoutDrawManagerPaintsNothing)
{
    Host host;
    host.ShowWindow(SW_SHOW);
    TabCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(&host, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), 3001));
    RedStyle red;
    NoDrawStyle none;
    ctrl.InstallStyle(&red);
    // Grabbing renders the widget at once into an image, so the test does not wait for a paint
    // event. The pixel read is the centre of the 100 x 60 control.
    QImage shot = ctrl.widget()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(50, 30)), QColor(255, 0, 0));
    ctrl.InstallStyle(&none);
    EXPECT_EQ(ctrl.GetDrawManager(), nullptr);
    // Rendered anew, because the first picture would still show the red of the earlier style.
    shot = ctrl.widget()->grab().toImage();
    EXPECT_NE(QColor(shot.pixel(50, 30)), QColor(255, 0, 0));
}

} // namespace

} // namespace tab_ctrl_test
