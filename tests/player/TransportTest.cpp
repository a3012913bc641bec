// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The transport: pause with jump-back, play at the end, the loop and its
// count, the key change, the status texts, the delayed start of a singing
// call, fades that a later action ends, the played-track row and the played
// row of a list.
#include "player/Mp3Transport.h"
#include "player/Mp3Markers.h"
#include "MusicPageFixture.h"

#include "platform/win/ListCtrl.h"

namespace {

using namespace musicpagetest;

// Needs no state of its own. Song time is simulated: a test hands pollAt a position in seconds, or
// fires a one-shot timer with Tick, instead of waiting for the song to get there.
class TransportTest : public MusicPageTest {};

TEST_F(TransportTest, PauseJumpsBackAndPlayAtTheEndStartsAgain)
{
    start({{"music - jumpback", "3"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->Transport().Play();
    page->Transport().SeekTo(10.4f);
    page->Transport().Pause();
    EXPECT_EQ(g_playing, 0);
    // Pausing at 10.4 with a jump-back of 3 leaves the song at 7.4, in the global as well as in
    // the stream.
    EXPECT_FLOAT_EQ(g_position, 7.4f);
    EXPECT_NEAR(streamSeconds(), 7.4, 0.01);
    EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PAUSED);

    page->Transport().SeekTo(25);
    EXPECT_FLOAT_EQ(g_position, 20) << "seeks stay inside the song";
    // The seek before left the song at its end, 20, where nothing remains to be played, so Play
    // has to rewind first.
    page->Transport().Play();
    EXPECT_EQ(g_playing, 1);
    EXPECT_FLOAT_EQ(g_position, 0);
    EXPECT_LT(streamSeconds(), 1.0);
    EXPECT_TRUE(page->Timers().IsArmed(kTimerPoll));
    EXPECT_EQ(page->Timers().Period(kTimerPoll), 200u);
}

TEST_F(TransportTest, PlayWithoutASongAsksForOne)
{
    start();
    page->Transport().Play();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Doubleclick on a song first!");
    EXPECT_EQ(g_playing, 0);
    // Without a song, Play alone shows a message; these two must return quietly, so the count of
    // boxes stays at 1.
    page->Transport().Pause();
    page->Transport().StopAndRewind();
    EXPECT_EQ(boxes.size(), 1u) << "the other operations do nothing";
}

TEST_F(TransportTest, TheLoopRepeatsItsCountThenTheSongRunsOn)
{
    start({{"music - nrloops", "3"}, {"music - loop", "true"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    g_loopStart = 2;
    g_loopEnd = 8;
    page->Transport().Play();
    // A poll at 8.5 is past the loop end of 8 and jumps back to 2. The third pass still jumps and
    // counts, and switches the loop off in the same step, so the fourth poll lets the song run on.
    for (int i = 1; i <= 3; ++i) {
        pollAt(8.5);
        EXPECT_NEAR(streamSeconds(), 2.0, 0.3) << i;
        EXPECT_EQ(page->Transport().LoopCounter(), i);
    }
    EXPECT_FALSE(page->Transport().IsLoopOn()) << "the loop switch goes off";
    // The stored setting has to survive, because the switch went off by itself and not by the
    // user's choice.
    EXPECT_EQ(CMusicDb().GetSetting("music - loop", 1), "true") << "not stored";
    pollAt(8.5);
    EXPECT_GT(streamSeconds(), 8.0);
    EXPECT_EQ(page->Transport().LoopCounter(), 3);
}

TEST_F(TransportTest, ThePollFollowsTheLoopCheckBoxAsItStands)
{
    // The poll exchanges none of the page's fields while it only shows the
    // position: the Loop check box is read as it stands on each tick.
    start({{"music - loop", "false"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    g_loopStart = 2;
    g_loopEnd = 8;
    page->Transport().Play();
    // Changes the box without running a click handler, so the loop state can only come from the
    // poll reading the box.
    page->CheckDlgButton(1032, BST_CHECKED);
    pollAt(8.5);
    EXPECT_NEAR(streamSeconds(), 2.0, 0.3) << "looped by the ticked box";
    EXPECT_TRUE(page->Transport().IsLoopOn());
    page->CheckDlgButton(1032, BST_UNCHECKED);
    pollAt(8.5);
    EXPECT_GT(streamSeconds(), 8.0) << "the cleared box lets the song run on";
    EXPECT_FALSE(page->Transport().IsLoopOn());
}

TEST_F(TransportTest, ALoopEndAtOrBelowOneSecondNeverLoops)
{
    start({{"music - loop", "true"}});
    page->OpenSong(4, -1, wav("Song.wav", 10), 0, 0, 0);
    page->Transport().Play();
    // Both ends lie before the polled 3 seconds, so a working loop would jump back to 0. The value
    // 1.0 pins the limit itself: it does not loop either.
    for (float end : {1.0f, 0.5f}) {
        g_loopStart = 0;
        g_loopEnd = end;
        pollAt(3);
        EXPECT_GT(streamSeconds(), 2.9) << end;
    }
    EXPECT_EQ(page->Transport().LoopCounter(), 0);
}

TEST_F(TransportTest, TheKeyChangeIsAppliedOnceAtItsTimeAndNeverWhenNegative)
{
    start();
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->Transport().Play();
    // The steps are added to the current pitch when the poll passes the time: 1 + 2 = 3. At 4
    // seconds it is too early, and the poll at 6 must not add them again and reach 5.
    g_keychangeSteps = 2;
    g_keychangeTime = 5;
    g_pitch = 1;
    pollAt(4);
    EXPECT_FLOAT_EQ(g_pitch, 1);
    pollAt(5.5);
    EXPECT_FLOAT_EQ(g_pitch, 3);
    float pitch = 0;
    BASS_ChannelGetAttribute(page->SongStream(), BASS_ATTRIB_TEMPO_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 3);
    pollAt(6);
    EXPECT_FLOAT_EQ(g_pitch, 3) << "once";

    page->OpenSong(4, -1, wav("Other.wav", 20), 0, 0, 0);
    page->Transport().Play();
    // Opening the other song makes a key change possible again and resets the pitch, so a wrongly
    // applied -2 would be seen at the second poll.
    g_keychangeSteps = -2;
    g_keychangeTime = 5;
    pollAt(6);
    EXPECT_FLOAT_EQ(g_pitch, 0);
}

TEST_F(TransportTest, TheStatusTextsSayWhatPlays)
{
    start({{"music - tracking", "true"}, {"music - trackname", "Waltz"}, {"music - loop", "true"}});
    page->OpenSong(4, -1, wav("My Song.wav", 10), 0, 0, 0);
    EXPECT_EQ(g_statusDanceText, " My Song - Dancename: Waltz");
    EXPECT_EQ(g_statusPlayText, " Music stopped");
    EXPECT_EQ(g_statusLoopText, " Loop not active");
    EXPECT_EQ(g_statusTempoText, " Tempo " + page->GetDlgItem(1028)->GetWindowText());
    // The loop setting is on from the start, yet the text says not active until the song plays
    // with a loop end set.
    g_loopEnd = 8;
    mainWnd.codes.clear();
    page->Transport().Play();
    EXPECT_EQ(g_statusPlayText, " Music playing");
    EXPECT_EQ(g_statusLoopText, " Loop active");
    EXPECT_TRUE(mainWnd.sent(CMD_UPDATE_STATUS_BAR));
    EXPECT_TRUE(mainWnd.sent(CMD_RECORDER_MUSIC_STARTED));
}

TEST_F(TransportTest, ADelayedSingingCallStaysSilentWhenStoppedDuringTheDelay)
{
    start({{"music - columetype1", "2"}, {"music - delaysingingcall", "2"}, {"music - autostart", "false"}});
    rows(1, {wav("Singing.wav", 20)});
    page->OpenListRow(1, 0);
    page->Transport().Play();
    // During the delay the page already counts as playing while the stream is held paused, so
    // g_playing alone does not tell whether there is sound.
    EXPECT_EQ(g_playing, 1);
    EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PAUSED) << "waits";
    ASSERT_TRUE(page->Timers().IsArmed(kTimerDelayedStart));
    EXPECT_EQ(page->Timers().Period(kTimerDelayedStart), 2000u);
    page->Tick(kTimerDelayedStart);
    EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PLAYING) << "then plays";

    page->Transport().Pause();
    page->Transport().Play();
    page->Transport().StopAndRewind();
    EXPECT_FALSE(page->Timers().IsArmed(kTimerDelayedStart));
    // Fires the timer by hand although it is disarmed, as a tick already under way would. It must
    // not start the stopped song.
    page->Tick(kTimerDelayedStart);
    EXPECT_NE(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(g_playing, 0);
}

TEST_F(TransportTest, ASongResumedOrOpenedDuringAFadeOutKeepsPlaying)
{
    start({{"music - fade", "3"}, {"music - autostart", "true"}});
    page->OpenSong(4, -1, wav("A.wav", 20), 0, 0, 0);
    page->Transport().Play();
    ASSERT_EQ(g_playing, 1);
    page->Transport().FadeOut();
    EXPECT_TRUE(page->Timers().IsArmed(kTimerFadeOut));
    // Pausing and playing again cancels the fade. The tick that follows stands for a late one,
    // which would otherwise pause the resumed song.
    page->Transport().Pause();
    page->Transport().Play();
    page->Tick(kTimerFadeOut);
    EXPECT_EQ(g_playing, 1) << "resumed";

    page->Transport().FadeOut();
    // A newly opened song must not inherit the fade of the one before it.
    page->OpenSong(4, -1, wav("B.wav", 20), 0, 1, 0);
    page->Tick(kTimerFadeOut);
    EXPECT_EQ(g_playing, 1) << "opened";
    EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PLAYING);
}

TEST_F(TransportTest, ThePlayedTrackRowIsWrittenAfterTheTrackTime)
{
    start({{"music - tracking", "true"}, {"music - tracktime", "3"}, {"music - trackname", "Plus dance"}});
    const std::string song = wav("Song.wav", 10);
    page->OpenSong(4, -1, song, 0, 0, 0);
    page->Transport().Play();
    ASSERT_TRUE(page->Timers().IsArmed(kTimerTrackRow));
    EXPECT_EQ(page->Timers().Period(kTimerTrackRow), 3000u);
    // Starting the song writes nothing yet; the row comes with the tick after 3 seconds, so a song
    // stopped early can stay out of the log.
    EXPECT_EQ(CMusicDb().GetTrackLog(1).RowCount(), 0);
    page->Tick(kTimerTrackRow);
    CppSQLite3Table log = CMusicDb().GetTrackLog(1);
    ASSERT_EQ(log.RowCount(), 1);
    EXPECT_FALSE(page->IsTrackRowPending());
    EXPECT_TRUE(mainWnd.sent(CMD_TRACK_MGR_REFRESH));
    // Resuming must not arm the timer again, or one opening would be logged twice.
    page->Transport().Pause();
    page->Transport().Play();
    EXPECT_FALSE(page->Timers().IsArmed(kTimerTrackRow)) << "one row per opening";
}

TEST_F(TransportTest, DeletePlayedFilesRemovesThePlayedRowNotTheSelectedOne)
{
    start({{"music - deleteplayedfiles", "true"}, {"music - autostart", "false"}});
    const std::string a = wav("A.wav", 10), b = wav("B.wav", 10), c = wav("C.wav", 10);
    rows(1, {a, b, c});
    page->OpenListRow(1, 1);
    page->Transport().Play();
    // The caller selects another row meanwhile.
    auto* list = static_cast<CListCtrl*>(page->GetDlgItem(1009));
    // Row 1 plays while row 2 is selected and marked, so code that deletes by selection would
    // remove C instead of B.
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list->SetSelectionMark(2);
    pollAt(6);
    ASSERT_EQ(page->SongRows(1).size(), 2u);
    EXPECT_EQ(page->SongRows(1)[0].GetCol(3), a);
    EXPECT_EQ(page->SongRows(1)[1].GetCol(3), c);
    // After the deletion C has moved up to index 1, the index B had. A second deletion by that
    // index would remove it.
    pollAt(7);
    EXPECT_EQ(page->SongRows(1).size(), 2u) << "once";
}

TEST_F(TransportTest, ThePollKeepsItsPeriodWhileTheMarkersPanelCountsSeconds)
{
    start();
    page->OpenSong(4, -1, wav("Song.wav", 10), 0, 0, 0);
    page->Markers().ShowMarkersPanel(true, true);
    page->Transport().Play();
    // Position and marker seconds run on separate timers, so showing the panel must not slow the
    // poll from 200 ms to 1000 ms.
    EXPECT_EQ(page->Timers().Period(kTimerPoll), 200u);
    EXPECT_TRUE(page->Timers().IsArmed(kTimerMarkerTime));
    EXPECT_EQ(page->Timers().Period(kTimerMarkerTime), 1000u);
    pollAt(3.2);
    EXPECT_NEAR(g_position, 3.2, 0.3);
    page->Tick(kTimerMarkerTime);
    // Whole seconds are counted: a position of about 3.2 gives 3.
    EXPECT_EQ(g_sinceMarkerSeconds, 3);
}

TEST_F(TransportTest, TheEndOfTheSongStopsThePoll)
{
    start();
    page->OpenSong(4, -1, wav("Song.wav", 5), 0, 0, 0);
    page->Transport().Play();
    // The polled position equals the song's length, and that has to count as the end.
    pollAt(5);
    EXPECT_EQ(g_playing, 0);
    EXPECT_FALSE(page->Timers().IsArmed(kTimerPoll));
    EXPECT_EQ(g_statusPlayText, " Music stopped");
}

} // namespace
