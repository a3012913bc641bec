// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's queue: what a queued song shows, which song each entry
// plays, the delete modes, moving entries, the queued song's lyrics, and the
// queue kept in table queuedfiles from one run to the next.
#include "player/Mp3Queue.h"
#include "MusicPageFixture.h"

#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"
#include "store/CppSQLite3.h"

namespace {

using namespace musicpagetest;

// The page keeps the queue in two places: the list box shows the names, and QueuedSongs holds a
// record for each entry. The helpers read both, because a test that looks at one side alone would
// miss the two drifting out of step.
class QueueTest : public MusicPageTest {
protected:
    // The cast is unchecked and the page is used directly, so this helper needs start() to have
    // run first.
    CListBox& box() { return *static_cast<CListBox*>(page->GetDlgItem(1218)); }

    std::vector<std::string> entries()
    {
        std::vector<std::string> out;
        for (int i = 0; i < box().GetCount(); ++i)
            out.push_back(box().GetText(i));
        return out;
    }

    // The paths tell apart entries whose shown names are equal, since a name carries neither
    // folder nor extension.
    std::vector<std::string> queuedPaths()
    {
        std::vector<std::string> out;
        for (const MemoryList2& q : page->Queue().QueuedSongs())
            out.push_back(q.GetCol1());
        return out;
    }

    // SendMessage returns after the handler has run, so the result of a click can be checked on
    // the next line.
    void click(int id)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(page->GetDlgItem(id)->m_hWnd));
    }

    // The rows of table queuedfiles: name | path | lyrics | list | row.
    std::vector<std::string> storedQueue()
    {
        // The table is read through a connection of its own, so the result shows what reached the
        // file and not what the page remembers. The query sets no order, so a test that compares
        // several rows must not count on one.
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        CppSQLite3Table t = db.GetTable("SELECT name, path, lyrics, list, row FROM queuedfiles;");
        std::vector<std::string> out;
        for (int r = 0; r < t.RowCount(); ++r) {
            t.SetRow(r);
            out.push_back(std::string(t.FieldTextOr(0, "")) + "|" + t.FieldTextOr(1, "") + "|" + t.FieldTextOr(2, "") +
                          "|" + t.FieldTextOr(3, "") + "|" + t.FieldTextOr(4, ""));
        }
        return out;
    }

    // The old page ends before start() gets the new settings, so its closing still follows the
    // earlier ones. The settings given here take effect for the page opened next.
    void restart(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        page->DestroyWindow();
        page.reset();
        start(settings);
    }
};

// Both names are "Bop", so a lookup by shown text would find the first file twice. The test
// therefore checks the path that was opened, along with the list and row stored with the entry.
TEST_F(QueueTest, TwoFilesOfTheSameNameAreTwoEntriesThatEachPlayTheirOwnFile)
{
    start({{"music - autostart", "false"}});
    std::filesystem::create_directories(dir.file("one"));
    std::filesystem::create_directories(dir.file("two"));
    const std::string first = wav("one/Bop.wav", 2), second = wav("two/Bop.wav", 3);
    page->Queue().QueueSong(first, 1, 0, "1", 0);
    page->Queue().QueueSong(second, 2, 4, "2", 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Bop", "Bop"}));

    // Playing takes the entry out of the queue. The first call leaves one "Bop", the second call
    // opens the file from list 2, row 4, and the box is then empty.
    page->Queue().OnPlayNextQueued();
    EXPECT_EQ(g_currentSongPath, first);
    EXPECT_EQ(page->CurrentList(), 1);
    page->Queue().OnPlayNextQueued();
    EXPECT_EQ(g_currentSongPath, second);
    EXPECT_EQ(page->CurrentList(), 2);
    EXPECT_EQ(page->CurrentRow(), 4);
    EXPECT_EQ(box().GetCount(), 0);

    page->Queue().OnPlayNextQueued(); // an empty queue opens nothing
    EXPECT_EQ(g_currentSongPath, second);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(QueueTest, QueuedNamesAndWhatIsRefused)
{
    start({{"music - columetype2", "2"}, {"music - colname2", "1"}});
    // The fields up to naming are the arguments of QueueSong in their order. The later cases each
    // spoil one thing: no extension, nothing before the dot, no path, no type, list 0, row -1 or
    // naming -1.
    struct Case {
        std::string path;
        int list, row;
        std::string type;
        int naming;
        std::string entry; // empty: nothing queued
    } cases[] = {
        {"/music/RR 274 - Bop.mp3", 2, 3, "2", 1, "RR 274 - Bop"},
        {"/music/notes.txt", 4, 0, "4", 4, "notes"}, // a playlist line of any file is queued like a song
        {"/music/NoExtension", 1, 0, "1", 0, ""},
        {"/music/.mp3", 1, 0, "1", 0, ""},
        {"", 1, 0, "1", 0, ""},
        {"/music/Song.mp3", 1, 0, "", 0, ""},
        {"/music/Song.mp3", 0, 0, "1", 0, ""},
        {"/music/Song.mp3", 1, -1, "1", 0, ""},
        {"/music/Song.mp3", 1, 0, "1", -1, ""},
    };
    for (const Case& c : cases) {
        // The count before the call is also the zero-based index of the new entry, and so the
        // number expected from GetNr. The first case gets 0 and the second 1; the refused ones
        // leave the count at 2.
        const int before = box().GetCount();
        page->Queue().QueueSong(c.path, c.list, c.row, c.type, c.naming);
        // A refused case ends here, because back() would give the record of an earlier entry.
        if (c.entry.empty()) {
            EXPECT_EQ(box().GetCount(), before) << c.path;
            continue;
        }
        ASSERT_EQ(box().GetCount(), before + 1) << c.path;
        EXPECT_EQ(box().GetText(before), c.entry);
        const MemoryList2& q = page->Queue().QueuedSongs().back();
        EXPECT_EQ(q.GetCol1(), c.path);
        EXPECT_EQ(q.GetCol2(), c.type);
        EXPECT_EQ(q.GetList(), c.list);
        EXPECT_EQ(q.GetRow(), c.row);
        EXPECT_EQ(q.GetNaming(), c.naming);
        EXPECT_EQ(q.GetNr(), before);
    }
}

TEST_F(QueueTest, ARightClickQueuesTheSelectedRowWithItsListsTypeAndNaming)
{
    start({{"music - columetype3", "2"}, {"music - colname3", "2"}});
    rows(3, {"/m/A.mp3", "/m/B.mp3"});
    auto* list = static_cast<CListCtrl*>(page->GetDlgItem(1012));
    NMHDR hdr{list->m_hWnd, 1012, NM_RCLICK};
    page->SendMessage(WM_NOTIFY, 1012, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(box().GetCount(), 0) << "no selected row, nothing queued";

    // The item state and the selection mark are both set, so the test does not depend on which of
    // them the handler reads.
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetSelectionMark(1);
    page->SendMessage(WM_NOTIFY, 1012, reinterpret_cast<LPARAM>(&hdr));
    ASSERT_EQ(entries(), std::vector<std::string>{"B"});
    // Type "2" and naming 2 come from the settings of list 3, while row 1 is the zero-based place
    // of B in that list.
    const MemoryList2& q = page->Queue().QueuedSongs().front();
    EXPECT_EQ(q.GetCol1(), "/m/B.mp3");
    EXPECT_EQ(q.GetCol2(), "2");
    EXPECT_EQ(q.GetList(), 3);
    EXPECT_EQ(q.GetRow(), 1);
    EXPECT_EQ(q.GetNaming(), 2);
}

TEST_F(QueueTest, NextTakesTheSelectedEntryOrTheTop)
{
    start({{"music - autostart", "false"}});
    const std::string a = wav("A.wav", 2), b = wav("B.wav", 2), c = wav("C.wav", 2), d = wav("D.wav", 2);
    // After an entry is taken the selection keeps its index where an entry still stands there.
    // With index 2, C goes and D moves from 3 to 2. With index 3, D goes and three entries are
    // left, so index 3 no longer exists and the selection becomes -1.
    struct Case {
        int selected; // -1 none
        std::string opened;
        std::vector<std::string> left;
        int selectionAfter;
    } cases[] = {
        {-1, a, {"B", "C", "D"}, 0},
        {2, c, {"A", "B", "D"}, 2},  // the fourth moves into the selection
        {3, d, {"A", "B", "C"}, -1}, // the last: nothing left to select
    };
    for (const Case& k : cases) {
        // Each case leaves three entries behind. Unless both the box and the records are emptied,
        // those would stand before the four queued next.
        box().ResetContent();
        page->Queue().OnQueueDelete(); // delete all: the records go too
        for (const std::string& p : {a, b, c, d})
            page->Queue().QueueSong(p, 1, 0, "1", 0);
        box().SetCurSel(k.selected);
        page->Queue().OnPlayNextQueued();
        EXPECT_EQ(g_currentSongPath, k.opened) << k.selected;
        EXPECT_EQ(entries(), k.left) << k.selected;
        EXPECT_EQ(box().GetCurSel(), k.selectionAfter) << k.selected;
        EXPECT_EQ(queuedPaths().size(), 3u);
    }
}

TEST_F(QueueTest, DeleteAllOrTheSelectedEntryByTheCheckOfDeleteAll)
{
    // The setting is the reverse of the check box: "false" for single deletion means that Delete
    // All is checked.
    start({{"music - singledeletequeue", "false"}});
    EXPECT_EQ(page->IsDlgButtonChecked(1309), 1u) << "Delete All checked";
    for (const char* p : {"/m/A.mp3", "/m/B.mp3", "/m/C.mp3"})
        page->Queue().QueueSong(p, 1, 0, "1", 0);
    click(1244);
    EXPECT_EQ(box().GetCount(), 0);
    EXPECT_TRUE(page->Queue().QueuedSongs().empty());

    click(1309); // Delete All cleared: single entries
    EXPECT_EQ(page->IsDlgButtonChecked(1309), 0u);
    // A new CMusicDb reads the setting, which shows that the click itself stored it, without
    // waiting for the page to close.
    EXPECT_EQ(CMusicDb().GetSetting("music - singledeletequeue", 1), "true");
    for (const char* p : {"/m/A.mp3", "/m/B.mp3", "/m/C.mp3"})
        page->Queue().QueueSong(p, 1, 0, "1", 0);
    click(1244);
    EXPECT_EQ(box().GetCount(), 3) << "nothing selected, nothing deleted";
    box().SetCurSel(1);
    click(1244);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(queuedPaths(), (std::vector<std::string>{"/m/A.mp3", "/m/C.mp3"}));
    EXPECT_EQ(box().GetCurSel(), 1) << "the next entry takes the place";

    // Delete All is checked again while A and C are queued. The next delete must empty the queue,
    // whatever entry is selected.
    click(1309);
    EXPECT_EQ(CMusicDb().GetSetting("music - singledeletequeue", 1), "false");
    click(1244);
    EXPECT_EQ(box().GetCount(), 0);
}

TEST_F(QueueTest, MovingEntriesChangesThePlayOrderOfTheirSongs)
{
    start();
    // Two of the songs show as "A", so the box looks the same when they change places. Their order
    // can be seen in the paths alone.
    for (const char* p : {"/m/A.mp3", "/x/A.mp3", "/m/B.mp3"})
        page->Queue().QueueSong(p, 1, 0, "1", 0);
    box().SetCurSel(0);
    click(1271); // up at the top: nothing
    EXPECT_EQ(queuedPaths(), (std::vector<std::string>{"/m/A.mp3", "/x/A.mp3", "/m/B.mp3"}));
    // The selection moves along with the entry, from index 0 to 1, so repeated clicks carry the
    // same song further down.
    click(1272);
    EXPECT_EQ(queuedPaths(), (std::vector<std::string>{"/x/A.mp3", "/m/A.mp3", "/m/B.mp3"}));
    EXPECT_EQ(box().GetCurSel(), 1);
    click(1272);
    click(1272); // down at the bottom: nothing
    EXPECT_EQ(queuedPaths(), (std::vector<std::string>{"/x/A.mp3", "/m/B.mp3", "/m/A.mp3"}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B", "A"}));
    click(1271);
    EXPECT_EQ(queuedPaths(), (std::vector<std::string>{"/x/A.mp3", "/m/A.mp3", "/m/B.mp3"}));
    EXPECT_EQ(box().GetCurSel(), 1);
}

TEST_F(QueueTest, TheQueueIsKeptBetweenRunsWithItsLyricsUnchanged)
{
    // The lyrics path holds both kinds of quote and the song's path an apostrophe. Text put into
    // an SQL statement without escaping would break on them or come back changed.
    const std::string lyrics = "/lyrics/Don't Stop \"Now\".htm";
    {
        // The rows are written before the page exists, and the block closes this connection before
        // start() reads them.
        CMusicDb db;
        db.AddQueuedFile("[L] Bop", "/m/O'Neil/Bop.mp3", "2", lyrics, 2, 7, 1, 0, 1);
        db.AddQueuedFile("Hoe", "/m/Hoe.mp3", "1", "", 1, 3, 0, 1, 1);
    }
    start({{"music - savequeuedfiles", "true"}});
    ASSERT_EQ(entries(), (std::vector<std::string>{"[L] Bop", "Hoe"}));
    EXPECT_EQ(page->Queue().QueuedSongs()[0].GetCol1(), "/m/O'Neil/Bop.mp3");
    EXPECT_EQ(page->Queue().QueuedSongs()[0].GetCol3(), lyrics);

    // The queued song's lyrics: the selected entry, else the first.
    g_queuedLyricsPath = "before";
    // Hoe has no lyrics, so "before" must give way to an empty path. An entry without lyrics
    // clears the old value, unlike an empty queue, which leaves it.
    box().SetCurSel(1);
    page->Queue().TakeQueuedLyrics();
    EXPECT_EQ(g_queuedLyricsPath, "");
    box().SetCurSel(-1);
    page->Queue().TakeQueuedLyrics();
    EXPECT_EQ(g_queuedLyricsPath, lyrics);

    page->Queue().QueueSong("/m/New.mp3", 3, 1, "1", 2);
    // No settings are passed, so the switch stored by the first start still holds and the song
    // queued a moment ago must come back as the third entry.
    restart({});
    EXPECT_EQ(entries(), (std::vector<std::string>{"[L] Bop", "Hoe", "New"}));
    EXPECT_EQ(page->Queue().QueuedSongs()[0].GetCol3(), lyrics);
    EXPECT_EQ(page->Queue().QueuedSongs()[2].GetList(), 3);
    EXPECT_EQ(page->Queue().QueuedSongs()[2].GetNaming(), 2);

    // With storing off, the table is emptied at page end and the next start is empty.
    restart({{"music - savequeuedfiles", "false"}});
    EXPECT_EQ(box().GetCount(), 0);
    page->Queue().QueueSong("/m/Other.mp3", 1, 0, "1", 0);
    // The window is destroyed but the object is still there, so the table has to be empty by the
    // end of DestroyWindow and not first by the destructor.
    page->DestroyWindow();
    EXPECT_TRUE(storedQueue().empty());
    page.reset();
    // Storing is switched on again to show that Other.mp3 is really gone, and not just hidden
    // while the switch was off.
    start({{"music - savequeuedfiles", "true"}});
    EXPECT_EQ(box().GetCount(), 0);
}

TEST_F(QueueTest, AnEmptyQueueLeavesTheQueuedLyricsAsTheyWere)
{
    start();
    g_queuedLyricsPath = "/lyrics/kept.htm";
    page->Queue().TakeQueuedLyrics();
    EXPECT_EQ(g_queuedLyricsPath, "/lyrics/kept.htm");
    // Codes sent while the page started are dropped, so the one found below must come from the
    // click.
    mainWnd.codes.clear();
    click(1245);
    EXPECT_TRUE(mainWnd.sent(CMD_TOGGLE_QUEUED_LYRICS));
}

} // namespace
