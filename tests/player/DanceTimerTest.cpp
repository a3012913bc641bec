// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The dance timer (its four kinds, half-second ticks, red over time and the
// ding) and the break timer that the page opens after the music stopped.
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3DanceTimer.h"
#include "MusicPageFixture.h"

#include "controls/NewLabel.h"
#include "platform/win/Button.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace {

using namespace musicpagetest;

// The tests start a page with chosen settings, then drive its timers by calling Tick themselves,
// so a minute passes at once. The results are read from the display label, from the timers that
// are armed, from the globals shared with the timer windows, and from the command codes the main
// window has recorded.
class DanceTimerTest : public MusicPageTest {
protected:
    CNewLabel& display() { return *static_cast<CNewLabel*>(page->GetDlgItem(1037)); }
    std::string shown() { return display().GetText(); }
    bool red() { return display().GetTextColor() == RGB(255, 0, 0); }
    // Two ticks make one second at the 500 ms period of this timer, so ticks(120) is a full
    // minute.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            page->Tick(kTimerDance);
    }
    // Counts the ding commands since mainWnd.codes was last cleared, so a test clears the list
    // just before the stretch it wants to measure.
    int dings() const { return int(std::count(mainWnd.codes.begin(), mainWnd.codes.end(), CMD_PLAY_DING)); }
    void SetUp() override
    {
        MusicPageTest::SetUp();
        g_dingPath = "/sounds/ding.wav"; // the main window plays it (945)
        g_danceLevel = 1;
        // These globals outlive a test, so a break left open by one would change what the next one
        // sees. They are set before a test calls start().
        g_breakTimerOpen = 0;
        g_breakSecondsLeft = 0;
    }
    void TearDown() override
    {
        g_dingPath.clear();
        g_breakTimerOpen = 0;
        MusicPageTest::TearDown();
    }
};

TEST_F(DanceTimerTest, CountingDownShowsTheSecondsAndBlinksRedOverTime)
{
    // Kind 1 counts down, here from one minute, with the red display switched on.
    start({{"music - timerup", "1"}, {"music - timertime", "1"}, {"music - timerred", "true"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->Transport().Play();
    EXPECT_TRUE(page->Timers().IsArmed(kTimerDance));
    EXPECT_EQ(page->Timers().Period(kTimerDance), 500u);
    EXPECT_EQ(shown(), "1:00");
    ticks(1);
    EXPECT_EQ(shown(), "1:00") << "half a second";
    ticks(1);
    EXPECT_EQ(shown(), "0:59");
    EXPECT_EQ(g_danceTimerSeconds, 59);
    EXPECT_TRUE(mainWnd.sent(CMD_TIMER_TICK));
    // With the two ticks above this makes 120, exactly 60 seconds. At 0:00 the display is not red
    // yet; two more ticks bring it to -0:01.
    ticks(118);
    EXPECT_EQ(shown(), "0:00");
    EXPECT_FALSE(red());
    ticks(2);
    EXPECT_EQ(shown(), "-0:01");
    // Below zero: red on every second tick, and the state tells the timer windows.
    std::vector<bool> colours;
    // Comparing every second colour proves the blinking without fixing whether red comes first.
    // The state is 2 while the display is red and 1 in between.
    for (int i = 0; i < 4; ++i) {
        ticks(1);
        colours.push_back(red());
        EXPECT_EQ(g_danceTimerState, red() ? 2 : 1);
    }
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_EQ(colours[0], colours[2]);
    EXPECT_EQ(colours[1], colours[3]);

    // A look at the page with the red timer and the tempo labels.
    if (const char* keep = std::getenv("MIRTAL_SCREENSHOT_DIR")) {
        // The colour changes with each tick, so one more tick is enough to have it red in the
        // picture.
        if (!red())
            ticks(1);
        page->Tempo().SetDetectedBpm(120);
        g_tempo = 5;
        g_pitch = 1;
        page->Tempo().ApplyAttributes();
        page->widget()->grab().toImage().save(QString::fromStdString(std::string(keep) + "/dance-timer-red.png"));
    }
}

TEST_F(DanceTimerTest, TheOvertimeDingByListType)
{
    struct Case {
        const char* plingHoedown;
        int listType;
        int dings;
    };
    const Case cases[] = {
        {"true", 2, 0}, // a singing call never dings when only hoedowns do
        {"true", 1, 1}, // a hoedown dings once
        {"false", 2, 1},
        {"false", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plingHoedown << " " << c.listType);
        // start() is called anew for each case, so the page of the case before has to go first.
        if (page)
            page->DestroyWindow();
        // The type under test is that of list 1, and so the song is opened from a row of that list
        // below.
        start({{"music - timerup", "1"},
               {"music - timertime", "1"},
               {"music - alarmpling", "true"},
               {"music - plinghoedown", c.plingHoedown},
               {"music - columetype1", std::to_string(c.listType)}});
        rows(1, {wav("Song.wav", 20)});
        page->OpenListRow(1, 0);
        page->Transport().Play();
        // Cleared after Play, so the count covers the ticks alone.
        mainWnd.codes.clear();
        // 121 ticks are 60.5 seconds, half a second past the full minute, and no ding is due yet.
        // The 40 ticks after it run 20 seconds into overtime, yet the ding comes once at most, so
        // it must not repeat with each tick.
        ticks(121);
        EXPECT_EQ(dings(), 0) << "not before 0:00 is passed";
        ticks(40);
        EXPECT_EQ(dings(), c.dings);
    }
}

// Kind 0 counts up from zero, kind 1 counts down from a set time, kind 2 from the song's length
// and kind 3 shows the rest of the song. For kind 1 the level matters if times per level are on:
// level 3 then takes 7 minutes and level 1 takes 3, otherwise the general 2 minutes hold. Kind 2
// starts at 0:20 even though the song stands at 5 s, while kind 3 gives 20 - 5 = 15.
TEST_F(DanceTimerTest, TheKindsAndTheirStartValues)
{
    struct Case {
        const char* type;
        const char* perLevel;
        int level;
        const char* atStart;
        const char* afterTwoSeconds;
    };
    // Song of 20 s standing at 5 s; the general time 2 minutes, Plus 7 minutes.
    const Case cases[] = {
        {"0", "false", 3, "0:00", "0:02"},
        {"1", "false", 3, "2:00", "1:58"},
        {"1", "true", 3, "7:00", "6:58"},
        {"1", "true", 1, "3:00", "2:58"},
        {"2", "false", 3, "0:20", "0:18"},
        {"3", "false", 3, "0:15", "0:15"}, // what is left of the song, which stands still here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.perLevel << " " << c.level);
        if (page)
            page->DestroyWindow();
        // The level is set before the page starts and the song opens, since the start value
        // depends on it.
        g_danceLevel = c.level;
        start({{"music - timerup", c.type},
               {"music - timertime", "2"},
               {"music - timerseparatelevel", c.perLevel},
               {"music - timertimeplus", "7"},
               {"music - timertimebasic", "3"}});
        page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
        // The seek comes before Play, so that the first value shown already counts from 5 s.
        page->Transport().SeekTo(5);
        page->Transport().Play();
        EXPECT_EQ(shown(), c.atStart);
        ticks(4);
        EXPECT_EQ(shown(), c.afterTwoSeconds);
    }
}

TEST_F(DanceTimerTest, CountingUpTurnsRedPastTheLevelTime)
{
    start({{"music - timerup", "0"}, {"music - timertime", "1"}, {"music - timerred", "true"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->Transport().Play();
    ticks(120);
    EXPECT_EQ(shown(), "1:00");
    // Red blinks here as well, so a single tick could fall on the normal colour. Four ticks past
    // 1:00 must show it at least once.
    bool anyRed = false;
    for (int i = 0; i < 4; ++i) {
        ticks(1);
        anyRed = anyRed || red();
    }
    EXPECT_TRUE(anyRed);
}

// Command 1 moves to another kind and stores it, command 2 starts the count afresh. The first part
// runs without a song, so switching the kind must work on an idle page too.
TEST_F(DanceTimerTest, TheHotkeysSwitchTheKindAndRestart)
{
    start({{"music - timerup", "3"}, {"music - timertime", "1"}});
    page->DanceTimer().DanceTimerCommand(1);
    // Read through a new CMusicDb, so it is the stored setting that is checked and not a value the
    // page keeps.
    EXPECT_EQ(CMusicDb().GetSetting("music - timerup", 1), "0") << "type 3 turns into counting up";
    page->DanceTimer().DanceTimerCommand(1);
    EXPECT_EQ(CMusicDb().GetSetting("music - timerup", 1), "1");

    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->Transport().Play();
    // The kind is 1 by now, so ten ticks take five seconds off the minute.
    ticks(10);
    EXPECT_EQ(shown(), "0:55");
    mainWnd.codes.clear();
    page->DanceTimer().DanceTimerCommand(2);
    EXPECT_EQ(shown(), "1:00");
    EXPECT_TRUE(page->Timers().IsArmed(kTimerDance)) << "still playing: it runs again";
    EXPECT_TRUE(mainWnd.sent(CMD_SLIDER_RESTYLE));
    // A restart runs the timer again if music plays; after a pause the same command must leave it
    // unarmed.
    page->Transport().Pause();
    page->DanceTimer().DanceTimerCommand(2);
    EXPECT_FALSE(page->Timers().IsArmed(kTimerDance));
}

TEST_F(DanceTimerTest, TheBreakTimerOpensAfterTheAutomaticBreakTime)
{
    start({{"music - autobreaktime", "1"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->Transport().Play();
    page->Transport().Pause();
    // The pause is what arms this count. Without it the ticks below would prove nothing, so the
    // test stops here if it is missing.
    ASSERT_TRUE(page->Timers().IsArmed(kTimerAutoBreak));
    EXPECT_EQ(page->Timers().Period(kTimerAutoBreak), 1000u);
    mainWnd.codes.clear();
    // One tick is a second for this timer, unlike the dance timer's half second. After 60 ticks
    // the minute is full but not passed; the 61st opens the break.
    for (int i = 0; i < 60; ++i)
        page->Tick(kTimerAutoBreak);
    EXPECT_FALSE(mainWnd.sent(CMD_BREAK_OPEN_AUTO)) << "one minute: not yet";
    page->Tick(kTimerAutoBreak);
    EXPECT_TRUE(mainWnd.sent(CMD_BREAK_OPEN_AUTO)) << "one minute and a second";
    // The count hands over to the break check: one timer stops as the other starts.
    EXPECT_FALSE(page->Timers().IsArmed(kTimerAutoBreak));
    EXPECT_TRUE(page->Timers().IsArmed(kTimerBreakCheck));

    // Playing again stops the count.
    page->Transport().Play();
    EXPECT_FALSE(page->Timers().IsArmed(kTimerAutoBreak));
}

TEST_F(DanceTimerTest, TheBreakButtonOpensAndClosesTheBreakTimer)
{
    start({{"music - pausemin", "5"}});
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1241, BN_CLICKED), 0);
    EXPECT_TRUE(mainWnd.sent(CMD_BREAK_OPEN));
    EXPECT_TRUE(page->Timers().IsArmed(kTimerBreakCheck));
    // The main window of the tests records the commands it gets, so the test sets the flag of an
    // open break window itself. With the flag at 1 the same button closes the break instead of
    // opening it.
    g_breakTimerOpen = 1;
    mainWnd.codes.clear();
    page->DanceTimer().OnBreakButton();
    EXPECT_TRUE(mainWnd.sent(CMD_BREAK_CLOSE));
    EXPECT_FALSE(page->Timers().IsArmed(kTimerBreakCheck));

    // The break minutes are stored when the edit loses the focus.
    page->GetDlgItem(1281)->SetWindowText("12");
    // The new text is stored on this message, which takes the place of the user leaving the field;
    // the setting stood at 5 before.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1281, EN_KILLFOCUS), 0);
    EXPECT_EQ(CMusicDb().GetSetting("music - pausemin", 1), "12");
}

// Once the break has run out, pausestart plays the song that is open, afterbreakplayfromque plays
// the one from the queue, and with both off the music stays silent and no close command is sent.
TEST_F(DanceTimerTest, TheEndOfTheBreakStartsTheMusic)
{
    struct Case {
        const char* pauseStart;
        const char* fromQueue;
        bool plays;
        bool queuedSong;
    };
    const Case cases[] = {
        {"true", "false", true, false},
        {"false", "true", true, true},
        {"false", "false", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pauseStart << " " << c.fromQueue);
        if (page)
            page->DestroyWindow();
        start({{"music - pausestart", c.pauseStart}, {"music - afterbreakplayfromque", c.fromQueue}});
        // Two files, so that g_currentSongPath tells whether the open song or the queued one was
        // started.
        const std::string first = wav("First.wav", 20), queued = wav("Queued.wav", 20);
        page->OpenSong(4, -1, first, 0, 0, 0);
        page->Queue().QueueSong(queued, 1, 0, "0", 0);
        page->DanceTimer().OnBreakButton();
        // The globals play the break window: open, with 3 seconds left, the check must not start
        // anything. At -1 the break is over and the next check acts.
        g_breakTimerOpen = 1;
        g_breakSecondsLeft = 3;
        mainWnd.codes.clear();
        page->Tick(kTimerBreakCheck);
        EXPECT_EQ(g_playing, 0) << "the break still runs";
        g_breakSecondsLeft = -1;
        page->Tick(kTimerBreakCheck);
        EXPECT_EQ(g_playing, c.plays ? 1 : 0);
        EXPECT_EQ(mainWnd.sent(CMD_BREAK_CLOSE), c.plays);
        // With both settings off the first song stays the current one.
        EXPECT_EQ(g_currentSongPath, c.queuedSong ? queued : first);
        // Music and break flag are global, so both are put back before the next case.
        page->Transport().Pause();
        g_breakTimerOpen = 0;
    }
}

// With pausestart on, a break that runs out would start the music. Here the count is below zero as
// well, but the window is no longer open, and that must win: the check ends, no song starts and no
// new break window is asked for.
TEST_F(DanceTimerTest, ABreakWindowClosedByHandEndsTheCheck)
{
    start({{"music - pausestart", "true"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->DanceTimer().OnBreakButton();
    ASSERT_TRUE(page->Timers().IsArmed(kTimerBreakCheck));
    // The user closed the break window; its count had run out.
    g_breakTimerOpen = 0;
    g_breakSecondsLeft = -5;
    mainWnd.codes.clear();
    page->Tick(kTimerBreakCheck);
    EXPECT_FALSE(page->Timers().IsArmed(kTimerBreakCheck));
    EXPECT_FALSE(mainWnd.sent(CMD_BREAK_OPEN)) << "not opened again";
    EXPECT_EQ(g_playing, 0);
}

} // namespace
