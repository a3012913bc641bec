// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The break timer: its start values by hand and after a song, its ticks, the
// signal at zero (alert sound or break music), minutes added and taken, and
// its close box.
#include "MainWindowFixture.h"

#include "store/AppGlobals.h"
#include "app/BreakTime.h"
#include "store/CommandCodes.h"

#include <QImage>
#include <QWidget>

using namespace mainwindowtest;

namespace {

// Drives the break timer through the main window's command codes and checks its text, its colour
// and the shared globals g_breakSecondsLeft and g_breakTimerOpen. Settings are preset before
// start(), and start() comes before the code that opens the timer. Ticks are sent by hand as
// WM_TIMER messages, so a whole break counts down without waiting. A counter stands in for the
// alert sound, while break music is checked on the real audio stream. Tests with a table of cases
// call TearDown and SetUp after each row to begin again with a new main window.
class BreakTimeTest : public MainWindowTest {
protected:
    // Not reset by SetUp, so within one test it adds up over all rows unless the test clears it.
    int alerts = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        CBreakTime::SetAlertPlayer([this] { ++alerts; });
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // The player is set on the class, not on one window, and the lambda holds this fixture's
        // pointer. It must be taken out before the fixture object is gone.
        CBreakTime::SetAlertPlayer({});
    }
    CBreakTime* timer() { return dlg->m_breakTimer.Get(); }
    void tick(int n = 1)
    {
        // SendMessage returns only after the timer has handled the message, so the count can be
        // checked right after the loop. Each message takes one second off.
        for (int i = 0; i < n; ++i)
            timer()->SendMessage(WM_TIMER, 1, 0);
    }
    // Whether the break music plays on the main window's second player.
    int breakMusicCommands()
    {
        // Stream 0 means nothing was loaded. The result is a 0 or 1 state to compare with the
        // table, not a running count.
        const DWORD s = dlg->SoundStream();
        return s && BASS_ChannelIsActive(s) == BASS_ACTIVE_PLAYING ? 1 : 0;
    }
    std::string breakMusic(const char* wanted)
    {
        // The text only chooses between no music and some music. The path stored in the setting is
        // that of a generated file, so the stream can really play.
        if (!*wanted)
            return "";
        const std::string path = dir.file("break.wav");
        if (!std::filesystem::exists(path))
            testsupport::writeSineWav(path, 5, 8000, 1);
        return path;
    }
};

struct StartCase {
    const char* minutes;
    const char* autoMinutes;
    UINT command;
    const char* shown;
    const char* afterOneTick;
};

TEST_F(BreakTimeTest, StartsFromTheLengthLessTheAutomaticMinutesAfterASong)
{
    // An automatic start takes the second number from the first: 5 - 2 gives 3:00, and 2 - 3 gives
    // -1:00, which counts on to -1:01. The last row checks that the minus sign survives when the
    // minutes are 0.
    const StartCase cases[] = {
        {"5", "2", CMD_BREAK_OPEN, "5:00", "4:59"},
        {"5", "2", CMD_BREAK_OPEN_AUTO, "3:00", "2:59"},
        {"2", "3", CMD_BREAK_OPEN_AUTO, "-1:00", "-1:01"},
        {"0", "0", CMD_BREAK_OPEN, "0:00", "-0:01"},
    };
    for (const StartCase& c : cases) {
        preset({{"music - pausemin", c.minutes},
                {"music - autobreaktime", c.autoMinutes},
                {"music - pausepling", "true"}});
        start();
        code(c.command);
        ASSERT_NE(timer(), nullptr) << c.shown;
        EXPECT_TRUE(timer()->IsWindowVisible());
        EXPECT_EQ(g_breakTimerOpen, 1);
        EXPECT_EQ(timer()->DisplayText(), c.shown);
        tick();
        EXPECT_EQ(timer()->DisplayText(), c.afterOneTick);
        // Below zero from the start, or passing zero only from above: no signal.
        EXPECT_EQ(alerts, 0) << c.shown;
        code(CMD_BREAK_CLOSE);
        EXPECT_FALSE(dlg->m_breakTimer);
        EXPECT_EQ(g_breakTimerOpen, 0);
        // Ends with SetUp, so the TearDown that the test framework runs after the last row has a
        // window to close.
        TearDown();
        SetUp();
    }
}

TEST_F(BreakTimeTest, ZeroSignalsOnceWithTheAlertFlagAndTurnsTheDigitsRed)
{
    // The pling setting rules over both signals: when it is false there is no sound, no music and
    // no red, even with a music path. When it is true, a music path takes the place of the alert.
    struct Case {
        const char* pling;
        const char* music;
        int alerts;
        int musicCommands;
        COLORREF color;
    } const cases[] = {
        {"true", "", 1, 0, RGB(255, 0, 0)},
        {"true", "/music/break.mp3", 0, 1, RGB(255, 0, 0)},
        {"false", "", 0, 0, RGB(0, 0, 0)},
        {"false", "/music/break.mp3", 0, 0, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        preset(
            {{"music - pausemin", "1"}, {"music - pausepling", c.pling}, {"music - pausepath", breakMusic(c.music)}});
        start();
        code(CMD_BREAK_OPEN);
        // The first row leaves the counter at 1, which would otherwise be carried into the next
        // rows.
        alerts = 0;
        // One minute is 60 ticks, so 59 leave 0:01, still black. The signal is counted two ticks
        // after zero, which shows that it is not repeated.
        tick(59);
        EXPECT_EQ(timer()->DisplayText(), "0:01");
        EXPECT_EQ(timer()->DisplayColor(), RGB(0, 0, 0));
        tick();
        EXPECT_EQ(timer()->DisplayText(), "0:00");
        tick(2);
        EXPECT_EQ(timer()->DisplayText(), "-0:02");
        EXPECT_EQ(alerts, c.alerts) << c.pling << " " << c.music;
        EXPECT_EQ(breakMusicCommands(), c.musicCommands) << c.pling << " " << c.music;
        EXPECT_EQ(timer()->DisplayColor(), c.color) << c.pling << " " << c.music;
        TearDown();
        SetUp();
    }
}

TEST_F(BreakTimeTest, ASecondManualStartCountsFromTheFullLengthAgainAndAMinuteCanBeAddedOrTaken)
{
    preset({{"music - pausemin", "3"}, {"music - pausepling", "true"}});
    start();
    code(CMD_BREAK_OPEN);
    CBreakTime* first = timer();
    tick(10);
    EXPECT_EQ(g_breakSecondsLeft, 170);
    code(CMD_BREAK_OPEN);
    // The same pointer shows that the open window is reused and only its count goes back to 180.
    EXPECT_EQ(timer(), first);
    EXPECT_EQ(g_breakSecondsLeft, 180);
    EXPECT_EQ(first->DisplayText(), "3:00");
    // An automatic start leaves an open timer counting.
    tick();
    code(CMD_BREAK_OPEN_AUTO);
    EXPECT_EQ(g_breakSecondsLeft, 179);

    // 179 + 60 is 239, and three minutes taken leave 59. The 59 ticks then end exactly on zero,
    // where the alert already counts.
    first->AdjustMinute(true);
    EXPECT_EQ(g_breakSecondsLeft, 239);
    first->AdjustMinute(false);
    first->AdjustMinute(false);
    first->AdjustMinute(false);
    EXPECT_EQ(g_breakSecondsLeft, 59);
    tick(59);
    EXPECT_EQ(alerts, 1);
    // Raised above zero again, the next pass signals again.
    first->AdjustMinute(true);
    tick(60);
    EXPECT_EQ(alerts, 2);
}

TEST_F(BreakTimeTest, TheCloseBoxEndsTheBreakAndTheMainWindowDestroysTheTimer)
{
    preset({{"music - pausemin", "5"}, {"music - pausepling", "true"}});
    start();
    // Set before the timer opens, because the window takes its place from these globals. Moving it
    // writes the new place back.
    g_breakPosX = 120;
    g_breakPosY = 90;
    code(CMD_BREAK_OPEN);
    CRect r;
    timer()->GetWindowRect(&r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.Width(), 254);
    EXPECT_EQ(timer()->GetWindowText(), "Mirtal - Break Timer");

    timer()->MoveWindow(200, 150, 254, 130);
    EXPECT_EQ(g_breakPosX, 200);
    EXPECT_EQ(g_breakPosY, 150);

    tick(3);
    timer()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    win::PumpMessages(5);
    EXPECT_FALSE(dlg->m_breakTimer.Exists());
    EXPECT_EQ(g_breakTimerOpen, 0);
    // 297 seconds were left after three ticks, so the 0 shows that closing clears the count.
    EXPECT_EQ(g_breakSecondsLeft, 0);
    // Closed is closed: the count does not run on below zero and nothing signals.
    win::PumpMessages(1200);
    EXPECT_EQ(g_breakSecondsLeft, 0);
    EXPECT_EQ(alerts, 0);
}

TEST_F(BreakTimeTest, TheDigitsAreLargeAndCentredOnTheDialogColour)
{
    preset({{"music - pausemin", "5"}});
    start();
    g_dlgColorR = 200;
    g_dlgColorG = 220;
    g_dlgColorB = 240;
    code(CMD_BREAK_OPEN);
    ASSERT_NE(timer(), nullptr);
    EXPECT_EQ(timer()->Display().GetBkColor(), RGB(200, 220, 240));
    win::PumpMessages(20);
    const QImage shot = timer()->frameWidget()->grab().toImage();
    screenshot(shot, "break-timer.png");
    // Black digits drawn across the middle of the window, none at its edge.
    const QImage label = timer()->Display().widget()->grab().toImage();
    int dark = 0;
    for (int x = 0; x < label.width(); ++x)
        if (qGray(label.pixel(x, label.height() / 2)) < 60)
            ++dark;
    EXPECT_GT(dark, 10);
    // 0xc8dcf0 is 200, 220, 240 in hex, the dialog colour set above. The mask drops the alpha
    // byte.
    EXPECT_EQ(label.pixel(1, 1) & 0xffffff, 0xc8dcf0u);
    g_dlgColorR = g_dlgColorG = g_dlgColorB = 240;
}

TEST_F(BreakTimeTest, AKeyPressedInTheTimerReachesTheMainWindow)
{
    start();
    code(CMD_BREAK_OPEN);
    ASSERT_EQ(dlg->GetCurrentPage(), 0);
    // A digit picks the main window's tab.
    press(Qt::Key_2, Qt::NoModifier, timer());
    // Pages count from 0, so key 2 gives page 1.
    EXPECT_EQ(dlg->GetCurrentPage(), 1);
}

} // namespace
