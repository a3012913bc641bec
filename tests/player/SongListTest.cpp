// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The song rows of the music page: naming, lengths, facts, cell colours, marks and removal.
#include "player/Mp3Sources.h"
#include "player/Mp3Search.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Lyrics.h"
#include "MusicPageFixture.h"

#include "controls/QuickList.h"
#include "store/CommandCodes.h"

namespace {

using musicpagetest::MusicPageTest;

// Rows are read through col(), where 0 and 1 hold the name parts, 2 the rate, 3 the path, 4 the
// length, 5 the comment, 6 the class for the colour and 7 the mark.
class SongLists : public MusicPageTest {
protected:
    // at() throws for a row that does not exist, and a negative row becomes a huge index and
    // throws as well, so a wrong row fails the test without reading stray memory.
    std::string col(int list, int row, int c) { return page->SongRows(list).at(size_t(row)).GetCol(c); }
    // The values go to the store first and the page then reads them again, so start() must have
    // run. Tests about the contents of rows load the list anew afterwards.
    void set(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        CMusicDb db;
        for (const auto& [k, v] : settings)
            db.SetSetting(k, v, 1);
        page->ReloadSettings();
    }
    static void storeLength(const std::string& path, int seconds)
    {
        // The rate "7" and the comment with an apostrophe are the same for each song, so a test
        // can check them next to the length. The length is stored as whole seconds in text form.
        CMusicDb db;
        db.SaveMusicRow(path, "44100", "0", "0", "100", "0", "0", "0", "0", "0", "", "7", std::to_string(seconds),
                        "it's a note", "", "", "", "", "", "", "", "", "", "", 1);
    }
};

TEST_F(SongLists, NamingModesSplitTheFileTitle)
{
    // The songs named here do not exist on disk, so the filter for existing paths has to be off or
    // the list would stay empty.
    start({{"music - onlyshowpaththatexist", "false"}});
    struct Case {
        const char* mode;
        const char* noNumber;
        const char* file;
        const char* first;
        const char* second;
    };
    // A title without " - " goes whole into one column, the first in mode 1 and the second in mode
    // 0. With " - " both modes split it the same way. The nonrlabel switch cuts the number from
    // the label, "RR 274" to "RR", and mode 2 leaves the title unsplit in the second column.
    const Case cases[] = {
        {"1", "false", "/m/Bop Rhythm.mp3", "Bop Rhythm", ""},
        {"0", "false", "/m/Bop Rhythm.mp3", "", "Bop Rhythm"},
        {"0", "false", "/m/RR 274 - Bop.mp3", "RR 274", "Bop"},
        {"0", "true", "/m/RR 274 - Bop.mp3", "RR", "Bop"},
        {"1", "false", "/m/RR 274 - Bop.mp3", "RR 274", "Bop"},
        {"2", "false", "/m/RR 274 - Bop.mp3", "", "RR 274 - Bop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " mode " + c.mode + " nonrlabel " + c.noNumber);
        set({{"music - colname1", c.mode}, {"music - nonrlabel", c.noNumber}});
        // Loading comes after set(), so that the row is built with the mode of this case.
        loadPlaylist(1, {c.file});
        ASSERT_EQ(page->SongRows(1).size(), 1u);
        EXPECT_EQ(col(1, 0, 0), c.first);
        EXPECT_EQ(col(1, 0, 1), c.second);
        EXPECT_EQ(col(1, 0, 3), c.file);
    }
}

TEST_F(SongLists, StoredLengthsShowAsMinutesAndSecondsAlsoForApostrophePaths)
{
    start({{"music - onlyshowpaththatexist", "false"},
           {"music - lengthactive", "true"},
           {"music - rateactive", "true"},
           {"music - commentactive", "true"},
           {"music - colsort2", "3"}});
    const std::vector<std::string> paths{"/m/a.mp3", "/m/Don't Stop.mp3", "/m/c.mp3", "/m/d's.mp3", "/m/e.mp3"};
    // Minutes are not turned into hours: 6000 seconds show as 100:00. Below ten they are padded,
    // so 65 gives 01:05, and 599 is 9 minutes with 59 seconds left, one second short of 10:00.
    const int seconds[] = {65, 600, 6000, 59, 599};
    for (size_t i = 0; i < paths.size(); ++i)
        storeLength(paths[i], seconds[i]);
    loadPlaylist(2, paths);
    // Every row is there: a path with an apostrophe stops nothing half way.
    ASSERT_EQ(page->SongRows(2).size(), paths.size());
    const char* expected[] = {"01:05", "10:00", "100:00", "00:59", "09:59"};
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(col(2, int(i), 4), expected[i]) << paths[i];
        EXPECT_EQ(col(2, int(i), 2), "7") << paths[i];
        EXPECT_EQ(col(2, int(i), 5), "it's a note") << paths[i];
    }
    // A song without a row of table music shows an empty rate and comment.
    loadPlaylist(2, {"/m/unknown.mp3"});
    // The previous list showed 7 in this place, so an empty rate also shows that nothing is
    // carried over from the songs before.
    EXPECT_EQ(col(2, 0, 2), "");
    EXPECT_EQ(col(2, 0, 4), "00:00");
}

TEST_F(SongLists, FlagsAndMarksChooseTheCellClassAndColour)
{
    // The blue part 259 does not fit in a byte. RGB keeps the low eight bits, 259 - 256 = 3, which
    // is why the expected mark colour ends in 3.
    start({{"music - onlyshowpaththatexist", "false"},
           {"music - songmarker1", "true"},
           {"music - colsort1", "3"},
           {"music - markcolorR", "1"},
           {"music - markcolorG", "2"},
           {"music - markcolorB", "259"},
           {"music - flagcolorR", "10"},
           {"music - flagcolorG", "20"},
           {"music - flagcolorB", "30"},
           {"music - listcolorR", "200"},
           {"music - listcolorG", "201"},
           {"music - listcolorB", "202"}});
    // Flags and marks are stored before the list is loaded, since the rows get their class and
    // mark from the store at loading.
    CMusicDb db;
    db.SetFlagValue("/m/flagged and marked.mp3", "2", 1);
    db.AddMark(1, "/m/flagged and marked.mp3", 0, "", 1);
    db.SetFlagValue("/m/flag one.mp3", "1", 1);
    db.AddMark(1, "/m/marked.mp3", 0, "", 1);
    loadPlaylist(1, {"/m/flagged and marked.mp3", "/m/flag one.mp3", "/m/marked.mp3", "/m/plain.mp3"});
    struct Case {
        const char* cls;
        const char* marked;
        COLORREF back;
    };
    // Flag 2 outweighs a mark: the first song gets class 2, the flag colour and no mark. Flag 1
    // gives the same class and colour as a mark, and column 7 alone tells the two apart. A song
    // with neither takes the list's colour.
    const Case cases[] = {{"2", "0", RGB(10, 20, 30)},
                          {"1", "0", RGB(1, 2, 3)},
                          {"1", "1", RGB(1, 2, 3)},
                          {"0", "0", RGB(200, 201, 202)}};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(col(1, r, 3));
        EXPECT_EQ(col(1, r, 6), cases[r].cls);
        EXPECT_EQ(col(1, r, 7), cases[r].marked);
        // The page is asked for a cell in the way the list control asks when it draws. The handle
        // in WPARAM tells it which list is meant, and the answer is written into the structure.
        ListCellData cell;
        cell.item = r;
        cell.subItem = 7; // any column past the comment shows the comment
        page->SendMessage(UWM_QUICKLIST_GETITEM, WPARAM(page->GetDlgItem(1009)->m_hWnd), LPARAM(&cell));
        EXPECT_EQ(cell.backColor, cases[r].back);
        EXPECT_EQ(cell.selBackColor, RGB(30, 0, 96));
    }
}

TEST_F(SongLists, MarksCountAcrossListsWithSongMark123)
{
    start({{"music - onlyshowpaththatexist", "false"}, {"music - songmarker1", "false"}});
    CMusicDb db;
    // The mark belongs to list 2 and to another source. List 1 must ignore it at first, count it
    // once marks are shared between the lists, and drop it again when the source has to match too.
    db.AddMark(2, "/m/x.mp3", 0, "/somewhere/else.m3u", 1);
    loadPlaylist(1, {"/m/x.mp3"});
    EXPECT_EQ(col(1, 0, 6), "0") << "list 1 looks only at its own marks, and not at all without its marker";

    set({{"music - songmark123", "true"}});
    loadPlaylist(1, {"/m/x.mp3"});
    EXPECT_EQ(col(1, 0, 6), "1");

    set({{"music - markslistdir", "true"}});
    loadPlaylist(1, {"/m/x.mp3"});
    EXPECT_EQ(col(1, 0, 6), "0") << "the mark was made under another source of list 2";
}

TEST_F(SongLists, MarkingAndUnmarkingReachTheRowsAndTheStore)
{
    start({{"music - onlyshowpaththatexist", "false"}, {"music - songmarker1", "true"}});
    loadPlaylist(1, {"/m/a.mp3", "/m/b's.mp3"});
    // The row and the path are both given: the row changes the shown list, and the path is what
    // the store remembers.
    page->MarkRow(1, 1, "/m/b's.mp3");
    EXPECT_EQ(col(1, 1, 6), "1");
    EXPECT_EQ(col(1, 1, 7), "1");
    CMusicDb db;
    EXPECT_TRUE(db.IsMarked("/m/b's.mp3", 1, 1, page->SourceText(1), 1));
    // The reload builds the rows again, so a mark that lived in the old row alone would be lost
    // here.
    page->Sources().ReloadList(1);
    EXPECT_EQ(col(1, 1, 6), "1") << "a reload reads the mark back";

    // Row -1 and an empty path name no single song, and the mark set above must go from the store
    // as well as from the row.
    page->UnmarkRows(1, -1, "");
    EXPECT_FALSE(db.IsMarked("/m/b's.mp3", 1, 0, "", 1));
    EXPECT_EQ(col(1, 1, 6), "0");
}

TEST_F(SongLists, MarksGoUnderTheListsSourceAndNotToASongOpenedFromTheQueue)
{
    start({{"music - songmarker1", "true"},
           {"music - markslistdir", "true"},
           {"music - colsort1", "3"},
           {"markers - value", "0"}});
    // These are real files because the test opens them, whereas the other mark tests get by with
    // made-up paths.
    const std::string a = wav("a.wav", 1), b = wav("b.wav", 1), c = wav("c.wav", 1);
    loadPlaylist(1, {a, b, c});
    // The source is kept before the filter runs, because the filter puts its caption in the place
    // where the playlist's name was shown.
    const std::string playlist = page->SourceText(1);
    CMusicDb db;

    // A filter shows its caption above the list; the mark still belongs to the playlist.
    page->Search().FilterList(8, "", 0, "Searched for: ", 1);
    page->MarkRow(1, 0, a);
    EXPECT_TRUE(db.IsMarked(a, 1, 1, playlist, 1));
    // If marks were stored under the caption, the playlist would not find them again after its
    // reload.
    EXPECT_FALSE(db.IsMarked(a, 1, 1, "Searched for: ", 1));
    page->Sources().ReloadList(1);
    EXPECT_EQ(col(1, 0, 6), "1") << "the reloaded playlist shows the mark";

    // A song taken from the queue is not marked by its opening, and the next marking is free again.
    page->Queue().QueueSong(c, 1, 2, "0", 0);
    page->Queue().PlayNextQueued();
    // With a marker value of 0 the opening itself decides about the mark, so the note that the
    // song came from the queue is used up at once.
    EXPECT_FALSE(page->Queue().IsOpenedFromQueue());
    EXPECT_EQ(col(1, 2, 7), "0");
    EXPECT_FALSE(db.IsMarked(c, 1, 0, "", 1));

    // Marks by the timer: a song opened from its list after a queued song that never played
    // is marked when its timer comes.
    set({{"markers - value", "5"}});
    page->Queue().QueueSong(c, 1, 2, "0", 0);
    page->Queue().PlayNextQueued();
    // With a value of 5 the mark waits for the timer, so the note is still standing when the next
    // song is opened. If that opening did not clear it, b would be taken for a queued song and
    // stay unmarked.
    EXPECT_TRUE(page->Queue().IsOpenedFromQueue());
    dynamic_cast<CQuickList*>(page->GetDlgItem(1009))->SetSelectionMark(1);
    page->OpenSelectedRow(1);
    // PlayPause switches between the two states, so calling it for a song that already plays would
    // pause it.
    if (!g_playing)
        page->Transport().PlayPause();
    // The timer's handler is called directly, which spares the test the wait.
    page->Tick(kTimerMarkRow);
    EXPECT_EQ(col(1, 1, 7), "1");
    EXPECT_TRUE(db.IsMarked(b, 1, 1, playlist, 1));
    EXPECT_FALSE(db.IsMarked(c, 1, 0, "", 1));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(SongLists, HeadingsNotNamedByTheCallerFollowTheNamingMode)
{
    start();
    // The header control copies its text into the buffer given here, so the text is returned as a
    // string before the buffer goes out of scope. Control 1011 is list 2, to which the settings
    // below belong.
    auto heading = [&](int column) {
        HDITEM item{};
        char text[64] = {};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        static_cast<CListCtrl*>(page->GetDlgItem(1011))->GetHeaderCtrl()->GetItem(column, &item);
        return std::string(text);
    };
    // An empty name, "Global" and "global" all count as not named, and the mode then chooses the
    // heading. "GLOBAL" is taken as a name of the user's and shown as it is. Mode 2 has one name
    // column, so the first name moves to the second heading and the first stays empty.
    struct Case {
        const char* naming;
        const char* first;
        const char* second;
        const char* column0;
        const char* column1;
    } cases[] = {
        {"0", "Global", "global", "Label", "Title"},   {"1", "Global", "Global", "Title", "Label"},
        {"2", "Global", "Global", "", "Title"},        {"0", "", "", "Label", "Title"},
        {"1", "Singer", "GLOBAL", "Singer", "GLOBAL"}, {"2", "Singer", "Global", "", "Singer"},
    };
    for (const Case& c : cases) {
        set({{"music - colname2", c.naming}, {"music - col1name2", c.first}, {"music - col2name2", c.second}});
        EXPECT_EQ(heading(0), c.column0) << c.naming << " " << c.first << " " << c.second;
        EXPECT_EQ(heading(1), c.column1) << c.naming << " " << c.first << " " << c.second;
        // The headings for rate, length and comment do not depend on the naming mode or on the
        // names, so they are checked in each case.
        EXPECT_EQ(heading(2), "Rate");
        EXPECT_EQ(heading(4), "Length");
        EXPECT_EQ(heading(5), "Comment");
    }
}

TEST_F(SongLists, BackspaceRemovesTheSelectedRowOnly)
{
    start({{"music - onlyshowpaththatexist", "false"}});
    loadPlaylist(3, {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    auto* ctl = dynamic_cast<CQuickList*>(page->GetDlgItem(1012));
    ASSERT_NE(ctl, nullptr);
    CQuickList& list = *ctl;
    // Without a selection the call must change nothing. Taking a missing selection as row 0 would
    // remove a.mp3.
    page->RemoveSelectedRow(3);
    EXPECT_EQ(page->SongRows(3).size(), 3u) << "nothing selected";
    list.SetSelectionMark(1);
    page->RemoveSelectedRow(3);
    ASSERT_EQ(page->SongRows(3).size(), 2u);
    // The rows close up, so c.mp3 moves from row 2 to row 1. The control's count and the number
    // shown in field 1063 have to follow.
    EXPECT_EQ(col(3, 1, 3), "/m/c.mp3");
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(g_listMemory3.size(), 3u) << "the song stays in the remembered entries";
    EXPECT_EQ(page->GetDlgItemInt(1063), 2u);
}

TEST_F(SongLists, TrackingOffForgetsTheDanceAndTheSquareButtonAsksForTheWindow)
{
    start({{"music - tracking", "true"}, {"music - trackname", "Club"}});
    // The toggle starts from "true", so this switches tracking off, and the stored name "Club" has
    // to go with it.
    page->OnTrackingToggle();
    CMusicDb db;
    EXPECT_EQ(db.GetSetting("music - tracking", 1), "false");
    EXPECT_EQ(db.GetSetting("music - trackname", 1), "");
    // The message carries no control handle, so the page has to recognise the button by its id.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1260, BN_CLICKED), 0);
    EXPECT_TRUE(mainWnd.sent(CMD_TOGGLE_SQUAREID));
}

TEST_F(SongLists, LyricsSearchSwitchIsStored)
{
    start({{"music - searchlyricslist2", "false"}});
    page->Lyrics().ToggleLyricsSearch(2);
    // The page answers with a number while the store keeps the word "true", so both are checked
    // after the switch from "false".
    EXPECT_EQ(page->Lyrics().IsLyricsSearchOn(2), 1);
    EXPECT_EQ(CMusicDb().GetSetting("music - searchlyricslist2", 1), "true");
}

} // namespace
