// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's jukebox: the next row in order and at random, the queue
// played without the queue's autostart, short play and the fade, and a
// closed jukebox that plays nothing more; every row it plays drawn as played.
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Jukebox.h"
#include "MusicPageFixture.h"

#include "store/PlayerGlobals.h"

using namespace musicpagetest;

namespace {

class JukeboxPlayTest : public MusicPageTest {
protected:
    void TearDown() override
    {
        g_jukeboxMode = g_jukeboxRandom = g_jukeboxShortPlay = 0;
        MusicPageTest::TearDown();
    }
    // Song list 2 with three songs, their played marks as given.
    void list2(const std::vector<const char*>& marks)
    {
        rows(2, {wav("a.wav", 3), wav("b.wav", 3), wav("c.wav", 3)});
        std::vector<CMemArray> r = page->SongRows(2);
        for (size_t i = 0; i < r.size(); ++i)
            r[i].SetCol(7, marks[i]);
        page->SetSongRows(2, r);
    }
    std::string playing() const { return std::filesystem::path(g_currentSongPath).stem().string(); }
};

TEST_F(JukeboxPlayTest, InOrderTheRowAfterTheLastIsTheFirst)
{
    start();
    list2({"0", "0", "0"});
    g_jukeboxMode = 2;
    std::string order;
    for (int i = 0; i < 4; ++i) {
        page->Jukebox().JukeboxPlayNext();
        order += playing();
        EXPECT_EQ(g_playing, 1);
    }
    EXPECT_EQ(order, "abca");
    EXPECT_EQ(page->CurrentList(), 2);
}

TEST_F(JukeboxPlayTest, RandomPlaysTheUnplayedAndStartsAgainWhenAllArePlayed)
{
    start();
    g_jukeboxMode = 2;
    g_jukeboxRandom = 1;
    list2({"1", "0", "1"});
    page->Jukebox().JukeboxPlayNext();
    EXPECT_EQ(playing(), "b");
    list2({"1", "1", "1"});
    page->Jukebox().JukeboxPlayNext();
    int marked = 0;
    for (const CMemArray& r : page->SongRows(2))
        marked += r.GetCol(7) == "1" ? 1 : 0;
    EXPECT_EQ(marked, 1) << "all played: the marks start again, with the song now playing marked";
}

TEST_F(JukeboxPlayTest, AnEmptyListPlaysNothing)
{
    start();
    g_jukeboxMode = 3;
    page->Jukebox().JukeboxPlayNext();
    EXPECT_EQ(g_playing, 0);
    EXPECT_EQ(page->Jukebox().JukeboxRow(3), -1);
}

TEST_F(JukeboxPlayTest, TheQueuePlaysEachNextSongWithoutItsAutostart)
{
    start({{"music - autostartqueue", "false"}});
    page->Queue().QueueSong(wav("q1.wav", 3), 1, 0, "0", 0);
    page->Queue().QueueSong(wav("q2.wav", 3), 1, 1, "0", 0);
    g_jukeboxMode = 4;
    page->Jukebox().JukeboxPlayNext();
    EXPECT_EQ(g_playing, 1);
    const std::string first = playing();
    page->Jukebox().JukeboxPlayNext();
    EXPECT_EQ(g_playing, 1) << "the second queued song plays too";
    EXPECT_NE(playing(), first);
    // An empty queue: the song that ended is not played again.
    page->Transport().Pause();
    page->Jukebox().JukeboxPlayNext();
    EXPECT_EQ(g_playing, 0);
}

TEST_F(JukeboxPlayTest, ShortPlayEndsTheSongFadesAndTheNextFollows)
{
    start({{"music - fade", "1"}});
    list2({"0", "0", "0"});
    g_jukeboxMode = 2;
    g_jukeboxShortPlay = 1;
    g_jukeboxShortTime = 1;
    page->Jukebox().JukeboxPlayNext();
    EXPECT_EQ(playing(), "a");
    pollAt(1.2);
    ASSERT_TRUE(page->Timers().IsArmed(kTimerJukeboxFade)) << "the end of short play starts the fade";
    EXPECT_EQ(page->Timers().Period(kTimerJukeboxFade), 1000u);
    page->Tick(kTimerJukeboxFade);
    EXPECT_EQ(playing(), "b");
    EXPECT_EQ(g_playing, 1);
    // Closed: the jukebox is off and the end of the song starts nothing.
    g_jukeboxMode = 0;
    pollAt(2.99);
    win::PumpMessages(100);
    page->Tick(kTimerPoll);
    EXPECT_FALSE(page->Timers().IsArmed(kTimerJukeboxFade));
}

// Every song the jukebox plays from a list is shown in the mark colour while it runs,
// marked at its opening or by the mark timer, as a double-clicked song is; the rows
// not played yet keep the list's colour. The songs are long enough that the waits for
// the screen never reach their end: each ends when the test says so.
TEST_F(JukeboxPlayTest, EverySongItPlaysIsShownAsPlayed)
{
    const COLORREF marked = RGB(0, 200, 0), unmarked = RGB(250, 250, 250);
    for (const char* markSeconds : {"0", "5"}) {
        SCOPED_TRACE(std::string("markers - value ") + markSeconds);
        CMusicDb().DeleteMarks(1, "", 0, "", 1);
        start({{"music - songmarker1", "true"},
               {"markers - value", markSeconds},
               {"music - markcolorR", "0"},
               {"music - markcolorG", "200"},
               {"music - markcolorB", "0"},
               {"music - listcolorR", "250"},
               {"music - listcolorG", "250"},
               {"music - listcolorB", "250"}});
        loadPlaylist(1, {wav("a.wav", 60), wav("b.wav", 60), wav("c.wav", 60), wav("d.wav", 60)});
        g_jukeboxMode = 1;
        page->Jukebox().JukeboxPlayNext();
        for (int song = 0; song < 3; ++song) {
            ASSERT_EQ(playing(), std::string(1, char('a' + song)));
            ASSERT_EQ(g_playing, 1);
            if (std::string(markSeconds) != "0") {
                // The opening has been painted; the mark alone must reach the screen.
                win::PumpMessages(50);
                page->Tick(kTimerMarkRow);
            }
            const auto shownAsPlayed = [&] {
                for (int row = 0; row < 4; ++row)
                    if (!shownIn(1, row, row <= song ? marked : unmarked))
                        return false;
                return true;
            };
            EXPECT_TRUE(testsupport::waitFor(shownAsPlayed))
                << "while song " << song << " plays, rows 0 to " << song << " are shown marked, the others not";
            // The song ends; after its fade the jukebox plays the next.
            pollAt(60.0);
            ASSERT_TRUE(page->Timers().IsArmed(kTimerJukeboxFade));
            page->Tick(kTimerJukeboxFade);
        }
        page->Transport().Pause();
        g_jukeboxMode = 0;
        page->DestroyWindow();
    }
}

} // namespace
