// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The timer window and the marker timer bar: texts and colours from the main
// window's tick, their places, and how they close.
#include "MainWindowFixture.h"

#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "app/Timer.h"
#include "app/TimerMarkers.h"

using namespace mainwindowtest;

namespace {

class TimerTest : public MainWindowTest {
protected:
    // Goes through the menu item, which toggles the window, so a test calls this once: a second
    // call would hide the timer. The slot in the main window keeps ownership of the returned
    // pointer.
    CTimer* openTimer()
    {
        menu(32805);
        return dlg->m_timerWindow.Get();
    }
    CTimerMarkers* openBar()
    {
        dlg->ShowMarkerTimer(true);
        return dlg->m_markerTimer.Get();
    }
    // The tick code carries no values of its own; both windows are fed from these globals, so they
    // have to be set before the code is sent.
    void tick(int dance, int sinceMarker, int state)
    {
        g_danceTimerSeconds = dance;
        g_sinceMarkerSeconds = sinceMarker;
        g_danceTimerState = state;
        code(CMD_TIMER_TICK);
    }
};

constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST_F(TimerTest, TickShowsTimesAndStatesWithoutColourKeepTheLastOne)
{
    start();
    CTimer* timer = openTimer();
    CTimerMarkers* bar = openBar();
    ASSERT_TRUE(timer && bar);
    // Before the first tick the timer already reads 0:00 in blue.
    EXPECT_EQ(timer->ReadOut().GetWindowText(), "0:00");
    EXPECT_EQ(timer->ReadOut().GetTextColor(), kBlue);
    EXPECT_EQ(bar->Left().GetTextColor(), kBlue);
    EXPECT_EQ(bar->Right().GetTextColor(), kBlack);

    // Minutes are not padded and seconds have two digits: 75 gives "1:15". The sign goes in front
    // of the whole time, so -5 gives "-0:05" although its minutes are 0. State 1 is blue, 2 red, 3
    // and 4 white. State 0 has no colour of its own and must follow the red step to show that red
    // is kept, so the order of the steps matters.
    const struct {
        int dance, since, state;
        const char* danceText;
        const char* sinceText;
        COLORREF colour;
    } steps[] = {
        {75, 5, 1, "1:15", "0:05", kBlue},    {600, 61, 2, "10:00", "1:01", kRed}, {601, 62, 0, "10:01", "1:02", kRed},
        {-75, 0, 3, "-1:15", "0:00", kWhite}, {-5, 0, 4, "-0:05", "0:00", kWhite}, {0, 0, 1, "0:00", "0:00", kBlue},
    };
    for (const auto& s : steps) {
        tick(s.dance, s.since, s.state);
        EXPECT_EQ(timer->ReadOut().GetWindowText(), s.danceText);
        EXPECT_EQ(timer->ReadOut().GetTextColor(), s.colour) << s.state;
        EXPECT_EQ(bar->Left().GetWindowText(), s.danceText);
        EXPECT_EQ(bar->Right().GetWindowText(), s.sinceText);
        EXPECT_EQ(bar->Left().GetTextColor(), s.colour) << s.state;
        // The time since the marker stays black whatever the state.
        EXPECT_EQ(bar->Right().GetTextColor(), kBlack) << s.state;
    }
    tick(125, 7, 1);
    // Gives the windows time to paint the last tick before they are grabbed.
    win::PumpMessages(20);
    screenshot(timer->frameWidget()->grab().toImage(), "timer-window.png");
    screenshot(bar->frameWidget()->grab().toImage(), "marker-timer-bar.png");
}

TEST_F(TimerTest, TimerWindowStaysOffTheRightAndBottomEdgesOnly)
{
    // The window is 250 x 140, or 350 x 190 in the large layout. On the 800 x 600 screen it is
    // pulled back to 800 - 250 = 550 and 600 - 140 = 460, or to 450 and 410 when large. Negative
    // places are kept.
    const struct {
        int large, screenW, screenH, x, y;
        CRect want;
    } cases[] = {
        {0, 1280, 1024, 30, 40, {30, 40, 280, 180}},
        {0, 800, 600, 1200, 900, {550, 460, 800, 600}},
        {1, 800, 600, 1200, 900, {450, 410, 800, 600}},
        {0, 800, 600, -30, -40, {-30, -40, 220, 100}},
    };
    start();
    CTimer* timer = openTimer();
    ASSERT_NE(timer, nullptr);
    for (const auto& c : cases) {
        win::SetDisplayOverride(win::DisplayMetrics{c.screenW, c.screenH, 96, 96});
        g_largeLayout = c.large;
        g_timerPosX = c.x;
        g_timerPosY = c.y;
        // PlaceWindow reads the layout and place globals on each call, so one window serves for
        // all cases.
        timer->PlaceWindow();
        CRect r;
        timer->GetWindowRect(&r);
        EXPECT_EQ(r, c.want) << c.large << " " << c.x << " " << c.y;
        // The place actually used goes back into the globals, replacing the one asked for.
        EXPECT_EQ(g_timerPosX, c.want.left);
        EXPECT_EQ(g_timerPosY, c.want.top);
    }
    // The layout is a global shared with later tests, so it is put back.
    g_largeLayout = 0;
}

TEST_F(TimerTest, BarLiesOverTheMainWindowWhenPlacedAgain)
{
    start();
    dlg->MoveWindow(100, 50, 1000, 700);
    CTimerMarkers* bar = openBar();
    ASSERT_NE(bar, nullptr);
    CRect r;
    bar->GetWindowRect(&r);
    // The bar is 455 x 85, starts 405 to the right of the main window's left edge and shares its
    // top: 100 + 405 = 505. After the move to 20, 10 the same offset gives 425, 10.
    EXPECT_EQ(r, CRect(505, 50, 960, 135));
    dlg->MoveWindow(20, 10, 1000, 700);
    bar->Reposition();
    bar->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(425, 10, 880, 95));
}

TEST_F(TimerTest, ColoursFollowTheDialogColour)
{
    start();
    CTimer* timer = openTimer();
    CTimerMarkers* bar = openBar();
    ASSERT_TRUE(timer && bar);
    // Three different values, so that swapped colour parts would be noticed.
    g_dlgColorR = 10;
    g_dlgColorG = 20;
    g_dlgColorB = 30;
    timer->ApplyColours();
    bar->ApplyColours();
    for (COLORREF c : {timer->GetBackgroundColor(), timer->ReadOut().GetBkColor(), bar->GetBackgroundColor(),
                       bar->Left().GetBkColor(), bar->Right().GetBkColor()})
        EXPECT_EQ(c, RGB(10, 20, 30));
}

TEST_F(TimerTest, CloseBoxReportsTheTimerAndEscapeOnlyHidesTheBar)
{
    start();
    CTimer* timer = openTimer();
    CTimerMarkers* bar = openBar();
    ASSERT_TRUE(timer && bar);
    // After this the timer pointer must not be used again: the slot has let go of the window.
    timer->SendMessage(WM_CLOSE);
    win::PumpMessages();
    EXPECT_FALSE(dlg->m_timerWindow.Exists());
    EXPECT_FALSE(checked(32805));
    EXPECT_EQ(g_timerVisible, 0);

    bar->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // The bar's pointer stays valid, since neither Escape nor WM_CLOSE destroys it; its slot still
    // holds the hidden window.
    bar->SendMessage(WM_CLOSE);
    EXPECT_TRUE(dlg->m_markerTimer.Exists());
    EXPECT_FALSE(bar->IsWindowVisible());
}

} // namespace
