// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Song markers: the markers string, making, flagging and following markers
// in the markers window, the flagged skip and the next and previous moves.
#include "PlayerFixture.h"

#include "player/Markers.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"

using namespace playertest;

namespace {

TEST(MarkersString, ReadsStopsAndWritesBack)
{
    // The leading r only marks the item as flagged and is not kept in its time. Seconds are
    // minutes times 60 plus the rest, so 02:45 gives 165.
    const auto items = markers::Parse("00:15;r01:30;02:45;");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].time, "01:30");
    EXPECT_TRUE(items[1].flagged);
    EXPECT_EQ(items[2].seconds, 165);
    EXPECT_EQ(markers::Write(items), "00:15;r01:30;02:45;");
    // Parsing stops at the short item instead of skipping it, so the valid 00:30 behind it is lost
    // as well.
    EXPECT_EQ(markers::Parse("00:15;x;00:30;").size(), 1u) << "a one-character item ends the list";
    EXPECT_EQ(markers::Parse("00:15;00:30").size(), 1u) << "text after the last ; is ignored";
    // Minutes may have one, two or three digits, since there is no hours part: 100:05 is 100 * 60
    // + 5 = 6005. Text that is no time gives 0.
    const std::pair<const char*, int> times[] = {
        {"01:05", 65}, {"1:05", 65}, {"100:05", 6005}, {"12:00", 720}, {"ab", 0}};
    for (const auto& [text, seconds] : times)
        EXPECT_EQ(markers::Seconds(text), seconds) << text;
    EXPECT_EQ(markers::TimeText(74), "01:14");
    EXPECT_EQ(markers::TimeText(6005), "100:05");
    EXPECT_EQ(markers::TimeText(0), "00:00");
}

// The tests run on a 200 second song with markers at 15, 90 (flagged) and 165 seconds. The helpers
// below use the window, so open() has to be called before any of them.
class MarkersTest : public PlayerTest {
protected:
    std::unique_ptr<CMarkers> win;
    void SetUp() override
    {
        PlayerTest::SetUp();
        g_currentSongPath = "/m/song.mp3";
        // The window reads this string when it is created, so it must be set before open().
        g_songMarkers = "00:15;r01:30;02:45;";
        g_songLength = 200;
        g_position = 0;
        g_playing = 0;
    }
    void TearDown() override
    {
        // A test may end without a created window, so the handle is checked first. The window is
        // destroyed before the globals are cleared and before the base class takes its own part
        // down.
        if (win && win->m_hWnd)
            win->DestroyWindow();
        win.reset();
        g_songMarkers.clear();
        g_currentSongPath.clear();
        g_playing = 0;
        PlayerTest::TearDown();
    }
    CMarkers& open()
    {
        win = std::make_unique<CMarkers>();
        EXPECT_TRUE(win->Create(CMarkers::IDD));
        return *win;
    }
    CReportCtrl& list() { return *static_cast<CReportCtrl*>(win->GetDlgItem(1146)); }
    void select(int row)
    {
        list().SetAllItemStates(RC_ITEM_ALL, RC_ITEM_UNSELECTED);
        list().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The buttons go by the selection mark, not only by the row states; tests set it to -1 to
        // stand for no selection.
        list().SetSelectionMark(row);
    }
    std::vector<std::string> times()
    {
        std::vector<std::string> t;
        for (int r = 0; r < list().GetItemCount(); ++r)
            t.push_back(list().GetItemText(r, 0));
        return t;
    }
};

TEST_F(MarkersTest, LoadingShowsTheFlaggedRowRedAndMakingKeepsTimeOrder)
{
    open();
    EXPECT_EQ(times(), (std::vector<std::string>{"00:15", "01:30", "02:45"}));
    EXPECT_TRUE(win->Markers().IsFlagged(1));
    EXPECT_FALSE(win->Markers().IsFlagged(0));
    // One second back and cut to whole seconds: 75.6 gives 74, shown as 01:14 with the plain
    // seconds in column 1. 75.9 also gives 74, so the second click finds the marker already there.
    g_position = 75.6f;
    click(*win, 1149);
    EXPECT_EQ(times(), (std::vector<std::string>{"00:15", "01:14", "01:30", "02:45"}));
    EXPECT_EQ(list().GetItemText(1, 1), "74");
    EXPECT_EQ(g_songMarkers, "00:15;01:14;r01:30;02:45;");
    g_position = 75.9f;
    click(*win, 1149);
    EXPECT_EQ(times().size(), 4u) << "the same second again adds nothing";
    // One second back would be -0.5, which is held at 0.
    g_position = 0.5f;
    click(*win, 1149);
    EXPECT_EQ(times().front(), "00:00") << "never before the start";
    shot(*win, "markers.png");
}

TEST_F(MarkersTest, FlagWithoutASelectionFlagsEveryMarkerAndLockStopsMakeAndDelete)
{
    open();
    // Without a selection the button sets flags and does not toggle them, so 01:30, flagged
    // already, keeps its flag.
    list().SetSelectionMark(-1);
    click(*win, 1201);
    EXPECT_EQ(g_songMarkers, "r00:15;r01:30;r02:45;") << "no selection flags every marker";
    click(*win, 1201);
    EXPECT_EQ(g_songMarkers, "r00:15;r01:30;r02:45;") << "and never unflags them all";
    select(0);
    click(*win, 1201);
    EXPECT_EQ(g_songMarkers, "00:15;r01:30;r02:45;") << "a selected marker toggles alone";
    click(*win, 1201);
    EXPECT_EQ(g_songMarkers, "r00:15;r01:30;r02:45;");
    click(*win, 1145);
    EXPECT_EQ(setting("markers - lock"), "true");
    // Position 50 would make 00:49, which is free, so only the lock can keep the count at three.
    // The delete click is refused in the same way.
    g_position = 50;
    click(*win, 1149);
    click(*win, 1150);
    EXPECT_EQ(times().size(), 3u);
    click(*win, 1145);
    select(2);
    click(*win, 1150);
    EXPECT_EQ(g_songMarkers, "r00:15;r01:30;");
    // A comment needs a selected marker.
    list().SetSelectionMark(-1);
    click(*win, 1089);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Select a Marker first!");
}

TEST_F(MarkersTest, PlayingSkipsAFlaggedSectionAndAFlaggedLastMarkerGoesToTheEnd)
{
    open();
    // The skip belongs to playing: Track moves the position by itself when it lies in a flagged
    // section. 90.2 falls in the one from 90 to 165, so it jumps to 165.
    g_playing = 1;
    g_position = 90.2f; // on the red 01:30
    win->Markers().Track();
    EXPECT_FLOAT_EQ(g_position, 165.0f) << "skipped to the next marker";
    EXPECT_EQ(mainWnd.count(CMD_SEEK_TO_MARKER), 1);
    g_songMarkers = "00:15;r01:30;";
    // The list keeps its own items, so a changed string has no effect until it is loaded again.
    win->LoadMarkers();
    // The flagged 01:30 is now the last marker and has no next one to skip to, so the target is
    // the song length of 200.
    g_position = 90.0f;
    win->Markers().Track();
    EXPECT_FLOAT_EQ(g_position, 200.0f) << "to the end of the song, never back to the start";
}

TEST_F(MarkersTest, NextAndPreviousMoveBetweenPlainMarkers)
{
    open();
    CMarkerList& m = win->Markers();
    // 20 lies after 00:15, which becomes the current marker; next then passes over the flagged 90
    // and stops at 165.
    g_position = 20; // after 00:15
    m.Track();
    click(*win, 1147);
    EXPECT_FLOAT_EQ(g_position, 165.0f) << "over the flagged 01:30";
    click(*win, 1147);
    EXPECT_FLOAT_EQ(g_position, 165.0f) << "on the last marker the window goes back to it";
    click(*win, 1148);
    EXPECT_FLOAT_EQ(g_position, 15.0f) << "stopped exactly on a marker: the one before, over the flagged";
    // Nothing lies before the first marker, so previous goes to the start of the song.
    click(*win, 1148);
    EXPECT_FLOAT_EQ(g_position, 0.0f);

    // Only flagged markers ahead: the window goes to the start, the page stays.
    g_songMarkers = "00:15;r01:30;r02:45;";
    win->LoadMarkers();
    // Position 20 is in a plain section, so Track does not skip even while playing, and the move
    // to 0 comes from the button alone.
    for (const bool playing : {false, true}) {
        g_playing = playing ? 1 : 0;
        g_position = 20;
        m.Track();
        click(*win, 1147);
        EXPECT_FLOAT_EQ(g_position, 0.0f) << "playing " << playing;
    }
    g_playing = 0;

    // The page's next only moves forward.
    CMarkerList page(list(), {true, {}});
    page.Load();
    g_position = 20;
    page.Track();
    page.Next();
    EXPECT_FLOAT_EQ(g_position, 20.0f) << "only flagged markers ahead";
    g_songMarkers = "00:15;r01:30;02:45;";
    page.Load();
    g_position = 170;
    page.Track();
    page.Next();
    EXPECT_FLOAT_EQ(g_position, 170.0f);
}

TEST_F(MarkersTest, AutoMemoryAsksTheMainWindowToSaveAndHotkeysWork)
{
    open();
    click(*win, 1144);
    EXPECT_EQ(setting("markers - automem"), "true");
    // 40 gives a marker at 00:39. With auto memory on, the window does not store the song itself
    // but sends one save command to the main window.
    g_position = 40;
    win->HotkeyCommand(4);
    EXPECT_EQ(mainWnd.count(CMD_SAVE_SONG_SETTINGS), 1);
    EXPECT_EQ(g_songMarkers, "00:15;00:39;r01:30;02:45;");
    // The save command is dropped here so that the next comparison sees only what the move sends.
    mainWnd.codes.clear();
    win->HotkeyCommand(1);
    // The order counts: the loop is turned off before the seek, and playing is asked for last,
    // once the position is set. From 00:39 the move passes the flagged 01:30 and ends at 165.
    EXPECT_EQ(mainWnd.codes, (std::vector<UINT>{CMD_PLAYER_LOOP_OFF, CMD_SEEK_TO_MARKER, CMD_PLAY_IF_STOPPED}));
    EXPECT_FLOAT_EQ(g_position, 165.0f);
}

} // namespace
