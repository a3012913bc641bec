// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The dance timer, tempo, queue and markers features built on a view of their
// own, without a page: what they do with the page's events and timers.
#include "FeatureViewFixture.h"

#include "player/Mp3DanceTimer.h"
#include "player/Mp3Jukebox.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Markers.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3Transport.h"

using featuretest::FeatureTest;

namespace {

// Each test adds a feature to a bare view after the features its constructor takes, feeds it page
// events or direct calls, and reads the outcome from the timers, the view or the globals. No clock
// runs the ticks: the tests hand them to OnTick with a timer id, and the answer tells whether the
// feature took that id as its own. Pitch, key change steps and the dance seconds are globals that
// outlive a view, so a test has to set what it relies on.
struct DanceCase {
    const char* name;
    int timerRestart;
    int restartMode;
    std::vector<Mp3Event> events;
    bool started; // the timer runs for this dance afterwards
};

// The dance timer on the features it calls.
CMp3DanceTimer& addDanceTimer(featuretest::FakeView& view)
{
    CMp3Lyrics& lyrics = view.Add<CMp3Lyrics>();
    CMp3Transport& transport = view.Add<CMp3Transport>(lyrics);
    // The inner Add is an argument, so the queue is in the view before the timer is built on it.
    return view.Add<CMp3DanceTimer>(transport, view.Add<CMp3Queue>(lyrics, transport));
}

} // namespace

TEST_F(FeatureTest, DanceTimerFollowsThePlayStopAndRestartEvents)
{
    // The last case has no play before the restart, so a running timer there could only come from
    // kRestarted, which restart mode 2 must prevent.
    const DanceCase cases[] = {
        {"play starts it", 0, 0, {Mp3Event::kPlayPressed}, true},
        {"stop with restart resets it", 1, 0, {Mp3Event::kPlayPressed, Mp3Event::kRewound}, false},
        {"stop without restart keeps it", 0, 0, {Mp3Event::kPlayPressed, Mp3Event::kRewound}, true},
        {"a restart that plays starts it anew", 1, 0, {Mp3Event::kRewound, Mp3Event::kRestarted}, true},
        {"a restart that does not play leaves it", 1, 2, {Mp3Event::kRestarted}, false},
    };
    for (const DanceCase& c : cases) {
        // A new view for each case drops the features and armed timers of the one before; the
        // settings belong to the view and have to be set again.
        view = std::make_unique<featuretest::FakeView>();
        view->settings.timerRestart = c.timerRestart;
        view->settings.restartMode = c.restartMode;
        view->settings.resetTimerZero = 0;
        CMp3DanceTimer& timer = addDanceTimer(*view);
        for (Mp3Event e : c.events)
            view->Raise(e);
        EXPECT_EQ(timer.IsStarted(), c.started) << c.name;
        EXPECT_EQ(view->Timers().IsArmed(kTimerDance), c.started) << c.name;
        if (c.started) {
            // A period of 500 ms gives the two ticks a second that the counting test relies on.
            EXPECT_EQ(view->Timers().Period(kTimerDance), 500u) << c.name;
        }
    }
}

TEST_F(FeatureTest, DanceTimerCountsUpOnItsOwnTicksOnly)
{
    view->settings.timerUp = 0;
    view->settings.timerMinutes = 10;
    view->settings.alarmPling = 0;
    CMp3DanceTimer& timer = addDanceTimer(*view);
    CMp3Feature& feature = timer;
    view->Raise(Mp3Event::kPlayPressed);
    // Six ticks of half a second are handed over at once, so the count reaches 3 without waiting.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(feature.OnTick(kTimerDance));
    EXPECT_EQ(g_danceTimerSeconds, 3); // two ticks a second
    EXPECT_FALSE(feature.OnTick(kTimerPoll));
    EXPECT_FALSE(feature.OnTick(kTimerMarkerTime));
}

TEST_F(FeatureTest, TempoTakesTheKeyChangeTheBeatScanAndItsStatusText)
{
    CMp3Lyrics& lyrics = view->Add<CMp3Lyrics>();
    CMp3Transport& transport = view->Add<CMp3Transport>(lyrics);
    CMp3Markers& markers = view->Add<CMp3Markers>(transport);
    CMp3Queue& queue = view->Add<CMp3Queue>(lyrics, transport);
    CMp3Jukebox& jukebox = view->Add<CMp3Jukebox>(lyrics, transport, queue);
    // Tempo takes all five features above it, which fixes the order of the Add calls.
    CMp3Tempo& tempo = view->Add<CMp3Tempo>(lyrics, transport, markers, queue, jukebox);
    g_pitch = 0;
    // Each kKeychangeDue adds the steps to the pitch: 0 + 2 = 2, then 2 + 2 = 4.
    g_keychangeSteps = 2;
    view->Raise(Mp3Event::kKeychangeDue);
    EXPECT_FLOAT_EQ(g_pitch, 2.0f);
    view->Raise(Mp3Event::kKeychangeDue);
    EXPECT_FLOAT_EQ(g_pitch, 4.0f);

    tempo.SetDetectedBpm(128.0f);
    EXPECT_FLOAT_EQ(tempo.DetectedBpm(), 128.0f);
    EXPECT_FALSE(view->Timers().IsArmed(kTimerBpmScan));
    // A freed song forgets its beats.
    static_cast<CMp3Feature&>(tempo).SongFreed();
    EXPECT_FLOAT_EQ(tempo.DetectedBpm(), 0.0f);

    g_statusTempoText.clear();
    view->Raise(Mp3Event::kStatusTexts);
    // A search with rfind limited to position 0 is a test for how the text starts.
    EXPECT_EQ(g_statusTempoText.rfind(" Tempo ", 0), 0u);
    // The globals go back to 0 so that the next test does not start with a shifted pitch.
    g_pitch = 0;
    g_keychangeSteps = 0;
}

TEST_F(FeatureTest, QueueKeepsItsSongsInOrderAndOpensTheFirst)
{
    CMp3Lyrics& lyrics = view->Add<CMp3Lyrics>();
    CMp3Queue& queue = view->Add<CMp3Queue>(lyrics, view->Add<CMp3Transport>(lyrics));
    view->settings.lyricsSearchQueue = 0;
    view->settings.autostartQueue = 0;
    queue.QueueSong("/music/First Song.mp3", 1, 0, "1", 0);
    queue.QueueSong("/music/Second.mp3", 2, 4, "2", 0);
    queue.QueueSong("/music/no extension", 2, 5, "2", 0); // a name without a dot queues nothing
    // The entries are indexed below, so a wrong size must end the test here.
    ASSERT_EQ(queue.Size(), 2u);
    EXPECT_EQ(queue.QueuedSongs()[0].GetCol0(), "First Song");
    EXPECT_EQ(queue.QueuedSongs()[1].GetRow(), 4);

    queue.PlayNextQueued();
    // The first song leaves the queue as it opens, and its list, 1, becomes the current one.
    EXPECT_EQ(view->opened, std::vector<std::string>{"/music/First Song.mp3"});
    EXPECT_TRUE(queue.IsOpenedFromQueue());
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.QueuedSongs()[0].GetCol1(), "/music/Second.mp3");
    EXPECT_EQ(view->CurrentList(), 1);
}

TEST_F(FeatureTest, MarkersTimeRunsOnlyWhileThePanelShows)
{
    CMp3Markers& markers = view->Add<CMp3Markers>(view->Add<CMp3Transport>(view->Add<CMp3Lyrics>()));
    view->Raise(Mp3Event::kMusicStarted);
    EXPECT_FALSE(view->Timers().IsArmed(kTimerMarkerTime)); // no panel, no time since the marker

    markers.ShowMarkersPanel(true, true);
    EXPECT_TRUE(markers.IsMarkersPanelShown());
    EXPECT_TRUE(view->Timers().IsArmed(kTimerMarkerTime));
    EXPECT_EQ(view->Timers().Period(kTimerMarkerTime), 1000u);

    markers.ShowMarkersPanel(false, true);
    EXPECT_FALSE(view->Timers().IsArmed(kTimerMarkerTime));
    markers.ShowMarkersPanel(true, true);
    // Stopped by hand while the panel shows, so that only the music's start can arm it again.
    view->Timers().Stop(kTimerMarkerTime);
    view->Raise(Mp3Event::kMusicStarted);
    EXPECT_TRUE(view->Timers().IsArmed(kTimerMarkerTime));
    EXPECT_FALSE(static_cast<CMp3Feature&>(markers).OnTick(kTimerDance));
}
