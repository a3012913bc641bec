// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's markers panel: the song's markers loaded into it, the
// hotkey functions, "next" that only moves forward, the panel taking the loop
// controls' place, and its buttons and list.
#include "player/Mp3Transport.h"
#include "player/Mp3Markers.h"
#include "MusicPageFixture.h"
#include "common/TextWidth.h"

#include "player/MarkerList.h"
#include "store/PlayerGlobals.h"

using namespace musicpagetest;

namespace {

// Every test here shares the global marker string with the page: a test sets it, LoadSongMarkers
// fills the panel's list from it, and edits made through the panel are written back to it, so most
// checks compare the whole string.
class MarkersPanelTest : public MusicPageTest {
protected:
    void TearDown() override
    {
        // The base SetUp resets the position, path and playing state but not the markers, so
        // without this one test's string would be left for the next.
        g_songMarkers.clear();
        MusicPageTest::TearDown();
    }
    // A song of the given seconds with its markers on the shown panel.
    CMarkerList& openWithMarkers(int seconds, const char* markers)
    {
        start();
        // The song is opened first, and its markers are then assigned and loaded by hand, so the
        // list holds exactly the given string.
        page->OpenSong(4, -1, wav("Song.wav", seconds), 0, 0, 0);
        g_songMarkers = markers;
        page->Markers().LoadSongMarkers();
        page->Markers().ShowMarkersPanel(true, true);
        return page->Markers().PanelMarkers();
    }
};

TEST_F(MarkersPanelTest, HotkeysMakeMoveAndToggleOnThePanelsList)
{
    start();
    g_songMarkers = "00:15;r01:30;02:45;";
    page->Markers().LoadSongMarkers();
    CMarkerList& m = page->Markers().PanelMarkers();
    ASSERT_EQ(m.Count(), 3);
    EXPECT_TRUE(m.IsFlagged(1));
    // A marker is made one second early and cut to whole seconds: 75.6 - 1 = 74.6, which gives 74
    // and so 01:14.
    g_position = 75.6f;
    page->Markers().MarkerCommand(4);
    EXPECT_EQ(g_songMarkers, "00:15;01:14;r01:30;02:45;");
    // 170 lies past 02:45 (165 seconds), so Track makes the last marker the current one before the
    // next command is tried.
    g_position = 170;
    m.Track();
    page->Markers().MarkerCommand(2);
    EXPECT_FLOAT_EQ(g_position, 170.0f) << "next on the last marker stays";
    page->Markers().MarkerCommand(6);
    EXPECT_TRUE(m.locked);
    EXPECT_EQ(CMusicDb().GetSetting("markers - lock", 1), "true");
    // Position 20 would make 00:19, a second that is still free, so the unchanged count comes from
    // the lock and not from a duplicate.
    g_position = 20;
    page->Markers().MarkerCommand(4);
    EXPECT_EQ(m.Count(), 4) << "locked: nothing is made";
}

TEST_F(MarkersPanelTest, ThePanelTakesTheLoopControlsPlaceAndGivesItBack)
{
    start();
    // A window counts as visible only when its parents are too; the fixture shows both the host
    // window and the page, so the result depends on the control itself.
    auto visible = [&](int id) { return page->GetDlgItem(id)->IsWindowVisible() != FALSE; };
    const int loopArea[] = {1248, 1249, 1250, 1032, 1022, 1023, 1064, 1071, 1039, 1040, 1041};
    const int panel[] = {1146, 1273, 1274, 1253, 1254, 1275, 1276, 1144, 1145, 1152, 1151};
    EXPECT_FALSE(page->Markers().IsMarkersPanelShown());
    for (int id : panel)
        EXPECT_FALSE(visible(id)) << id;

    page->Markers().ShowMarkersPanel(true, false);
    EXPECT_TRUE(page->Markers().IsMarkersPanelShown());
    for (int id : panel)
        EXPECT_TRUE(visible(id)) << id;
    for (int id : loopArea)
        EXPECT_FALSE(visible(id)) << id;
    EXPECT_TRUE(page->Timers().IsArmed(kTimerMarkerTime)) << "the time since the marker counts";
    for (int id : {1144, 1145, 1152}) { // each caption whole beside its box
        CWnd& check = *page->GetDlgItem(id);
        const std::string caption = check.GetWindowText();
        // The caption's measured width plus 18 for the box must fit the control: a text 60 wide
        // needs a client width of at least 78.
        EXPECT_LE(testsupport::TextWidthIn(check, caption) + 18, testsupport::ClientWidth(check)) << caption;
    }

    page->Markers().ShowMarkersPanel(false, false);
    for (int id : panel)
        EXPECT_FALSE(visible(id)) << id;
    for (int id : loopArea)
        EXPECT_TRUE(visible(id)) << id;
    EXPECT_FALSE(page->Timers().IsArmed(kTimerMarkerTime));
}

TEST_F(MarkersPanelTest, TheButtonsAndTheListEditAndMoveThroughTheMarkers)
{
    CMarkerList& m = openWithMarkers(200, "00:15;01:30;02:45;");
    auto click = [&](int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    // The notification carries a bare NMHDR with no row in it, so the handler has to take the row
    // from the list's selection. SendMessage returns only after handling, which keeps the local
    // header valid long enough.
    auto listNotify = [&](UINT code) {
        NMHDR hdr{page->GetDlgItem(1146)->m_hWnd, 1146, code};
        page->SendMessage(WM_NOTIFY, 1146, LPARAM(&hdr));
    };
    // The old rows are cleared first so that exactly one stays selected. The selection mark is set
    // as well because it is kept apart from the item states, and the comment button's check below
    // depends on it.
    auto select = [&](int row) {
        auto* list = static_cast<CListCtrl*>(page->GetDlgItem(1146));
        for (int r = 0; r < list->GetItemCount(); ++r)
            list->SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetSelectionMark(row);
    };

    g_position = 40.5f;
    click(1253);
    EXPECT_EQ(g_songMarkers, "00:15;00:39;01:30;02:45;") << "made one second before the position";

    // Starting before the first marker leaves none current, so the first press of next must land
    // on 00:15 and the second on 00:39.
    g_position = 0;
    page->Transport().SeekToPosition();
    m.Track();
    click(1274);
    EXPECT_FLOAT_EQ(g_position, 15.0f) << "next";
    EXPECT_EQ(g_sinceMarkerSeconds, 0);
    click(1274);
    EXPECT_FLOAT_EQ(g_position, 39.0f);
    click(1273);
    EXPECT_FLOAT_EQ(g_position, 15.0f) << "previous while stopped on a marker";

    // With 00:39 added, row 2 is 01:30. The right click below makes no new selection, so it acts
    // on this same row.
    select(2);
    click(1275);
    EXPECT_EQ(g_songMarkers, "00:15;00:39;r01:30;02:45;") << "flagged";
    listNotify(NM_RCLICK);
    EXPECT_EQ(g_songMarkers, "00:15;00:39;01:30;02:45;") << "a right click flags back";

    select(3);
    listNotify(NM_DBLCLK);
    EXPECT_FLOAT_EQ(g_position, 165.0f) << "a double click goes to the marker";
    EXPECT_TRUE(mainWnd.sent(CMD_PLAY_PAUSE)) << "and asks to play the stopped song";

    // Row 1 is the 00:39 made above, so deleting it brings back the three markers the test began
    // with.
    select(1);
    click(1254);
    EXPECT_EQ(g_songMarkers, "00:15;01:30;02:45;") << "deleted";

    struct Toggle {
        int id;
        const char* key;
    } toggles[] = {{1144, "markers - automem"}, {1145, "markers - lock"}, {1152, "markers - fadein"}};
    // Each box starts unchecked, so one click turns it on; the stored setting, the check mark and
    // the list's own flag must then all agree.
    for (const Toggle& t : toggles) {
        click(t.id);
        EXPECT_EQ(CMusicDb().GetSetting(t.key, 1), "true") << t.key;
        EXPECT_EQ(page->IsDlgButtonChecked(t.id), UINT(BST_CHECKED)) << t.key;
    }
    EXPECT_TRUE(m.autoMemory && m.locked && m.fadeIn);
    // Position 100 stands for 01:39. The same click does nothing while locked and makes that
    // marker once the lock is off, without the position being changed in between.
    g_position = 100;
    click(1253);
    EXPECT_EQ(m.Count(), 3) << "locked: nothing is made";
    click(1145);
    EXPECT_EQ(CMusicDb().GetSetting("markers - lock", 1), "false");
    EXPECT_EQ(page->IsDlgButtonChecked(1145), UINT(BST_UNCHECKED));

    // With auto memory on, an edit is stored with the song at once.
    click(1253);
    EXPECT_EQ(g_songMarkers, "00:15;01:30;01:39;02:45;");
    // The string is emptied before the song's settings are read back, otherwise the comparison
    // would pass on the value still in memory even if nothing had been stored.
    g_songMarkers.clear();
    CMusicDb().LoadSongSettings(g_currentSongPath, 1);
    EXPECT_EQ(g_songMarkers, "00:15;01:30;01:39;02:45;");

    // The comment button without a selected marker asks for one.
    static_cast<CListCtrl*>(page->GetDlgItem(1146))->SetSelectionMark(-1);
    click(1276);
    // The whole collection is compared, so no other message box may have appeared earlier in this
    // test.
    EXPECT_EQ(boxes, std::vector<std::string>{"Select a Marker first!"});
}

TEST_F(MarkersPanelTest, TheMarkerTickCountsFromTheCurrentMarker)
{
    openWithMarkers(60, "00:10;00:20;");
    page->Transport().Play();
    // The poll and the marker tick are run by hand, so no real time has to pass: at 20.2 the
    // marker at 20 becomes current, and at 23.4 the difference of 3.4 is shown as 3.
    pollAt(20.2);
    page->Tick(kTimerMarkerTime);
    EXPECT_EQ(page->Markers().PanelMarkers().Current(), 1);
    pollAt(23.4);
    page->Tick(kTimerMarkerTime);
    EXPECT_EQ(g_sinceMarkerSeconds, 3) << "seconds since the marker at 0:20";
}

// Stop, restart, rewind and forward move the position without a poll: the
// list follows at once instead of keeping the old marker blue.
TEST_F(MarkersPanelTest, MovesWithoutAPollLetTheListFollowThePosition)
{
    CMarkerList& m = openWithMarkers(200, "00:15;01:30;02:45;");
    auto* list = static_cast<CReportCtrl*>(page->GetDlgItem(1146));
    struct Case {
        const char* name;
        float from;
        void (CMp3Transport::*move)();
        // Both 100 and 92 lie in the section of 01:30 (row 1), and -1 means before the first
        // marker. Rewind from 92 must get below 90 to reach row 0, and forward from 162 must reach
        // at least 165 for row 2.
        int current;
    } cases[] = {
        {"stop", 100, &CMp3Transport::StopAndRewind, -1},
        {"restart", 100, &CMp3Transport::PlayFromStart, -1},
        {"rewind", 92, &CMp3Transport::Rewind, 0},
        {"forward", 162, &CMp3Transport::FastForward, 2},
    };
    for (const Case& c : cases) {
        // A case such as restart can leave the song playing, and the next one needs a position
        // that stands still.
        if (g_playing)
            page->Transport().Pause();
        g_position = c.from;
        page->Transport().SeekToPosition();
        m.Track();
        // The starting marker must differ from the expected one, or the case would pass even if
        // the list never followed the move.
        ASSERT_NE(m.Current(), c.current) << c.name;
        (page->Transport().*c.move)();
        EXPECT_EQ(m.Current(), c.current) << c.name;
        // Only the current row is blue. When the expected marker is -1 no row matches, so every
        // row must be white.
        for (int row = 0; row < m.Count(); ++row)
            EXPECT_EQ(list->GetItemBkColor(row, 0), row == c.current ? RGB(0, 0, 255) : RGB(255, 255, 255))
                << c.name << " row " << row;
    }
}

} // namespace
