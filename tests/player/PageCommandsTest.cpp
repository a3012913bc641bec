// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Each control of the music page reaches the feature that owns it: a click,
// double click or notification sent to the page changes what that feature
// keeps, as the control's own handler would.
#include "player/Mp3DanceTimer.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Markers.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3Transport.h"
#include "MusicPageFixture.h"

#include "player/DlgMp3Ids.h"
#include "player/MarkerList.h"

#include <functional>

namespace {

using namespace musicpagetest;

// Drives the music page purely through window messages and then looks at the feature objects and
// player globals for the effect. The two helpers build the WM_COMMAND and WM_NOTIFY messages a
// real control would send to its parent, so the page's own message routing is under test as well
// as the handlers. The tests cover switches that flip and flip back, buttons that pass a command
// on to the main window, and a run of list, queue and transport actions in which later steps build
// on earlier ones.
class PageCommandsTest : public MusicPageTest {
protected:
    void command(int id, UINT code = BN_CLICKED)
    {
        // The low word carries the id and the high word the code, as Windows packs them. A missing
        // control gives a null handle instead of a crash.
        CWnd* control = page->GetDlgItem(id);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control ? control->m_hWnd : nullptr));
    }
    void notify(int id, UINT code)
    {
        // SendMessage returns only after the page has handled the message, so a header on the
        // stack lives long enough. It names no row; the handlers have to find that from the list
        // itself.
        NMHDR hdr{};
        hdr.hwndFrom = page->GetDlgItem(id)->m_hWnd;
        hdr.idFrom = UINT_PTR(id);
        hdr.code = code;
        page->SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&hdr));
    }
};

TEST_F(PageCommandsTest, SwitchesReachTheirFeature)
{
    start();
    struct Case {
        const char* name;
        int id;
        std::function<int()> state;
        bool checkBox = false; // a check box flips its own check before it reports the click
    } cases[] = {
        {"markers lock", IDC_MUSIC_MARKER_LOCK, [&] { return int(page->Markers().PanelMarkers().locked); }},
        {"markers auto memory", IDC_MUSIC_MARKER_AUTO_MEMORY,
         [&] { return int(page->Markers().PanelMarkers().autoMemory); }},
        {"markers fade in", IDC_MUSIC_MARKER_FADE_IN, [&] { return int(page->Markers().PanelMarkers().fadeIn); }},
        {"lyrics on play", IDC_MUSIC_LYRICS_ON_PLAY, [&] { return int(page->Lyrics().IsLyricsOnPlayOn()); }},
        {"lyrics search of list 2", IDC_MUSIC_LIST2_LYRICS_SEARCH, [&] { return page->Lyrics().IsLyricsSearchOn(2); }},
        {"autostart", IDC_MUSIC_AUTOSTART, [&] { return int(page->Transport().IsAutostartOn()); }, true},
        {"loop", IDC_MUSIC_LOOP, [&] { return int(page->Transport().IsLoopOn()); }, true},
    };
    const auto click = [&](const Case& c) {
        // No real mouse click happens, so the check box is flipped here first; the handler would
        // otherwise read the old check.
        if (c.checkBox)
            page->CheckDlgButton(c.id, page->IsDlgButtonChecked(c.id) ? BST_UNCHECKED : BST_CHECKED);
        command(c.id);
    };
    for (const Case& c : cases) {
        // Comparing with the state before the click keeps the test free of any assumption about
        // the default; the second click must restore it.
        const int before = c.state();
        click(c);
        EXPECT_NE(c.state(), before) << c.name;
        click(c);
        EXPECT_EQ(c.state(), before) << c.name << " back";
    }
}

TEST_F(PageCommandsTest, ButtonsThatAskTheMainWindowSendTheirCommand)
{
    start();
    g_markersShow = 0;
    const struct {
        int id;
        UINT code;
        UINT sent;
    } cases[] = {
        {IDC_MUSIC_MARKERS, BN_CLICKED, CMD_TOGGLE_MARKERS},
        {IDC_MUSIC_QUEUE_LYRICS, BN_CLICKED, CMD_TOGGLE_QUEUED_LYRICS},
        {IDC_MUSIC_DANCE_TIMER, STN_DBLCLK, CMD_TIMER_TICK}, // the dance timer starts again
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a command sent by an earlier button cannot pass for this one.
        mainWnd.codes.clear();
        command(c.id, c.code);
        EXPECT_TRUE(mainWnd.sent(c.sent)) << c.id;
    }
}

TEST_F(PageCommandsTest, TheTransportButtonsTheQueueAndTheListsReachTheirFeature)
{
    start();
    rows(1, {wav("One.wav", 60), wav("Two.wav", 60)});
    auto& list = *static_cast<CListCtrl*>(page->GetDlgItem(IDC_MUSIC_LIST1));

    // The selection mark tells the page which row was clicked: 1 is Two.wav, which goes into the
    // queue and is then opened from there.
    list.SetSelectionMark(1);
    notify(IDC_MUSIC_LIST1, NM_RCLICK);
    ASSERT_EQ(page->Queue().QueuedSongs().size(), 1u) << "a right click queues the row";
    command(IDC_MUSIC_QUEUE, LBN_DBLCLK);
    EXPECT_EQ(page->Queue().QueuedSongs().size(), 0u) << "a double click on the queue opens its next song";
    EXPECT_EQ(g_currentSongPath, wav("Two.wav", 60));

    list.SetSelectionMark(0);
    notify(IDC_MUSIC_LIST1, NM_DBLCLK);
    EXPECT_EQ(g_currentSongPath, wav("One.wav", 60)) << "a double click opens the row";
    EXPECT_EQ(page->CurrentRow(), 0);

    command(IDC_MUSIC_FORWARD);
    // This position serves as the loop start and the key change. The second forward moves past it
    // before the loop end is set, and one rewind must land on it exactly, since both steps have
    // the same length.
    const float forward = g_position;
    EXPECT_GT(forward, 0.0f);
    command(IDC_MUSIC_LOOP_START_HERE);
    EXPECT_EQ(g_loopStart, forward);
    command(IDC_MUSIC_KEYCHANGE_HERE);
    EXPECT_EQ(g_keychangeTime, forward);
    command(IDC_MUSIC_FORWARD);
    command(IDC_MUSIC_LOOP_STOP_HERE);
    EXPECT_GT(g_loopEnd, forward);
    command(IDC_MUSIC_REWIND);
    EXPECT_EQ(g_position, forward);

    command(IDC_MUSIC_PLAY_PAUSE);
    EXPECT_EQ(g_playing, 1);
    command(IDC_MUSIC_STOP);
    EXPECT_EQ(g_playing, 0);
    EXPECT_EQ(g_position, 0.0f) << "stop goes back to the start";
}

} // namespace
