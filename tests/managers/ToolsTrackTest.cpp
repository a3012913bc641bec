// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The track manager: the log newest first and its limit, Delete, the export
// line and header, the import and what it adds, and Ctrl+A.
#include "ManagersFixture.h"
#include "common/WaitFor.h"
#include "controls/ControlShots.h"
#include "managers/ToolsTrack.h"
#include "platform/win/Input.h"

#include <chrono>
#include <future>
#include <thread>

namespace managerstest {
namespace {

// Fills the track log through the database, opens the track manager on it and checks the rows, the
// messages, the written CSV files and what an import leaves in the table. The page shows a first
// screenful at once and gets the rest from a worker, so open() waits for the worker unless told
// otherwise. hold() and letGo() stop and free that worker through a promise; hold() must come
// before open(), and the tear-down lets go in any case.
class ToolsTrackTest : public ManagersTest {
protected:
    std::unique_ptr<CToolsTrack> page;
    // Holds the page's worker before it reads, until set.
    std::promise<void> release;
    // A promise may be set only once and throws the second time, so this flag makes letGo()
    // harmless when repeated. A new promise needs it back at false.
    bool released = false;

    void TearDown() override
    {
        // First of all, since a held worker would still be waiting while its page goes away.
        letGo();
        // Takes back the Ctrl key that the Ctrl+A test holds down, so it does not reach later
        // tests.
        win::SetHeldModifiers(std::nullopt);
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        ManagersTest::TearDown();
    }
    // With awaitFill false it returns while the worker may still be busy, and Rows() may hold only
    // the first screenful.
    CToolsTrack& open(bool awaitFill = true)
    {
        page = std::make_unique<CToolsTrack>();
        EXPECT_TRUE(page->Create(CToolsTrack::IDD, &mainWnd));
        page->ShowWindow(SW_SHOW);
        if (awaitFill)
            page->AwaitFill();
        return *page;
    }
    void hold()
    {
        // get_future works once per promise, so a second hold() needs a fresh one. The future is
        // shared because the hook is a copyable function object, which a plain future cannot be
        // part of.
        CToolsTrack::SetFillHook([held = release.get_future().share()] { held.wait(); });
    }
    void letGo()
    {
        if (!released)
            release.set_value();
        released = true;
        CToolsTrack::SetFillHook({});
    }
    // Takes the date and time first, as the log shows them, and puts them in AddTrack's own order,
    // which begins with the title.
    void play(const std::string& date, const std::string& time, const std::string& title, const std::string& name,
              int list, const std::string& path, int level)
    {
        CMusicDb().AddTrack(title, name, 0, date, time, list, path, level, 1);
    }
    // n plays, one a minute from 2020-01-01 00:00 on; the newest is the last.
    void plays(int n)
    {
        // k counts from 0 to n - 1, and i is the number of minutes since the start. For i = 1500
        // that is day 1500 / 1440 = 1, hour 25 % 24 = 1 and minute 0: "Song 1500" at 2020-01-02
        // 01:00.
        exec("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n - 1) +
             ") INSERT INTO track SELECT date('2020-01-01', '+' || (i / 1440) || ' days'), "
             "printf('%02d:%02d', (i / 60) % 24, i % 60), 'Song ' || i, 'Dance', '1', '/m/s' || i || '.mp3', 3 "
             "FROM k;");
    }
    // One string for all rows, so a single comparison checks both their order and their number.
    std::string titles()
    {
        std::string out;
        for (const CMemArray& r : page->Rows())
            out += r.GetCol(0) + "|";
        return out;
    }
    void press(int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::string field(int id) { return page->GetDlgItem(id)->GetWindowText(); }
    void selectRows(const std::vector<int>& rows)
    {
        page->List().SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : rows)
            page->List().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    void answerFile(const std::string& path)
    {
        // The path is captured by value, as the answerer stays in place after this call and serves
        // later presses too. Export and import both suggest the same file name.
        win::SetFileDialogAnswerer([path](const win::FileDialogRequest& r) -> std::vector<std::string> {
            EXPECT_EQ(r.fileName, "Trackdatabase.csv");
            return {path};
        });
    }
};

TEST_F(ToolsTrackTest, ShowsTheLogNewestFirstWithLevelNames)
{
    // The table keeps an apostrophe as [¤]; the page shows it as a real one.
    play("2024-05-01", "21:15", "Sun It[¤]s", "Fun", 2, "/m/sun.mp3", 3);
    play("2024-05-02", "09:00", "Moon", "Fun", 1, "/m/moon.mp3", 12);
    play("2024-05-01", "22:00", "Star", "Club", 3, "/m/star.mp3", 10);
    CToolsTrack& p = open();
    // Newest date first, then the later time: Star at 22:00 stands above the 21:15 play of the
    // same day.
    EXPECT_EQ(titles(), "Moon|Star|Sun It's|");
    EXPECT_EQ(page->GetDlgItem(1068)->GetWindowText(), "3");
    EXPECT_EQ(p.Rows()[1].GetCol(6), "Challenge 4");
    EXPECT_EQ(p.Rows()[0].GetCol(6), "") << "a level outside 1 to 10 has no name";
    EXPECT_EQ(p.List().GetItemText(2, 5), "/m/sun.mp3");
    EXPECT_EQ(p.List().GetItemText(2, 6), "Plus");
    EXPECT_EQ(p.List().GetColumnWidth(5), 0) << "the path column is closed";
    p.MoveWindow(0, 0, 900, 500);
    shots::grab(p, "track-manager");
}

TEST_F(ToolsTrackTest, ShowsAtMostTwentyThousandRowsTheNewest)
{
    // Exactly 20000 plays already bring up the message, though each of them still fits.
    plays(20000);
    CToolsTrack& p = open();
    EXPECT_EQ(p.List().GetItemCount(), 20000);
    EXPECT_EQ(boxes, std::vector<std::string>{"The limit on the number of records is exceeded."});
    p.DestroyWindow();

    boxes.clear();
    plays(1); // the same rows again would be no new plays: one older play
    // The highest rowid is the row just added. Its new date lies before all the others, so it
    // becomes number 20001 in the order from newest to oldest.
    exec("UPDATE track SET date='2019-12-31' WHERE rowid = (SELECT max(rowid) FROM track);");
    open();
    EXPECT_EQ(page->List().GetItemCount(), 20000);
    EXPECT_EQ(page->Rows().front().GetCol(0), "Song 19999");
    EXPECT_EQ(page->Rows().back().GetCol(0), "Song 0") << "the one older play is not shown";
    EXPECT_EQ(boxes.size(), 1u);
}

// Opening shows the newest plays that fill the list at once; the others follow from a worker
// and the list begins with the same rows, so a selection made meanwhile stays on its plays.
// What needs every row waits for them: a header click sorts the whole log.
TEST_F(ToolsTrackTest, TheNewestPlaysComeFirstAndTheRestFollow)
{
    plays(500);
    // The hook must be in place before the page starts its worker; otherwise all rows might be
    // there before the first checks.
    hold();
    CToolsTrack& p = open(false);
    const int screen = p.List().GetCountPerPage();
    // Rows 1 and 3 are selected below and have to lie within the first screenful.
    ASSERT_GT(screen, 5);
    EXPECT_TRUE(p.FillPending());
    EXPECT_EQ(p.List().GetItemCount(), screen);
    ASSERT_EQ(p.Rows().size(), size_t(screen));
    EXPECT_EQ(p.Rows()[0].GetCol(0), "Song 499");
    // Song 499 is row 0, so row r holds song 499 - r. With 20 rows on the screen the last one is
    // Song 480.
    EXPECT_EQ(p.Rows()[size_t(screen) - 1].GetCol(0), "Song " + std::to_string(500 - screen));
    selectRows({1, 3});
    letGo();
    ASSERT_TRUE(testsupport::waitFor([&] { return !p.FillPending(); }, testsupport::kStartWaitMs));
    ASSERT_EQ(p.Rows().size(), 500u);
    EXPECT_EQ(p.Rows()[1].GetCol(0), "Song 498");
    EXPECT_EQ(p.Rows()[499].GetCol(0), "Song 0");
    EXPECT_EQ(managers::SelectedRows(p.List(), 500), (std::vector<int>{1, 3}));
    EXPECT_EQ(field(1068), "500");

    p.DestroyWindow();
    // The first promise is used up; without a new one and the flag reset, hold() would throw and
    // letGo() would free nobody.
    release = std::promise<void>();
    released = false;
    hold();
    open(false);
    NMHEADER nm{};
    nm.hdr.hwndFrom = page->List().GetHeaderCtrl()->m_hWnd;
    nm.hdr.code = HDN_ITEMCLICK;
    nm.iItem = 1;
    // The click does not return until all rows are there, so another thread has to free the
    // worker; a letGo() after SendMessage on this thread would never be reached. The pause gives
    // the click time to begin waiting.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        letGo();
    });
    page->List().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
    // Joined before anything else is read, as the thread writes `released`, which the tear-down
    // uses too.
    later.join();
    ASSERT_EQ(page->Rows().size(), 500u);
    EXPECT_EQ(page->Rows().front().GetCol(0), "Song 0") << "the whole log sorted by date, oldest first";
}

TEST_F(ToolsTrackTest, ExportWritesTheHeaderAndTheSelectedRowsAndReimportAddsNothing)
{
    play("2024-05-01", "21:15", "Sunshine", "Fun", 2, "/m/sun.mp3", 3);
    play("2024-05-01", "20:00", "It[¤]s me", "Fun", 1, "/m/It[¤]s.mp3", 4);
    open();
    // Nothing is selected, so the export stops at the message, before any file dialog.
    press(1184);
    EXPECT_EQ(boxes, std::vector<std::string>{"Make a selection first"});

    selectRows({0, 1});
    answerFile(dir.file("t.csv"));
    press(1184);
    // The file holds real apostrophes and the level by name, where the table has [¤] and a number.
    EXPECT_EQ(testsupport::readFile(dir.file("t.csv")), "Date;Time;Title;Name;List;Path;Level\r\n"
                                                        "2024-05-01;21:15;Sunshine;Fun;2;/m/sun.mp3;Plus\r\n"
                                                        "2024-05-01;20:00;It's me;Fun;1;/m/It's.mp3;Advance 1\r\n");

    // The answerer still gives the same file. To recognise the entries, the import has to turn the
    // apostrophes back into their stored form before it compares.
    press(1185);
    EXPECT_EQ(query("SELECT count(*) FROM track;"), "2|") << "every entry exists already, apostrophes included";

    // With the table empty the same file is read in full: "It's me" is stored with [¤] again, and
    // "Advance 1" becomes level 4.
    exec("DELETE FROM track;");
    press(1185);
    EXPECT_EQ(query("SELECT path, fullpath, level FROM track ORDER BY time;"),
              "It[¤]s me,/m/It[¤]s.mp3,4|Sunshine,/m/sun.mp3,3|");
    EXPECT_EQ(titles(), "Sunshine|It's me|");
}

TEST_F(ToolsTrackTest, TheReaderSkipsHeadersAndShortLines)
{
    // Two of the eight lines come in. Dropped are both headers, the line whose leading semicolon
    // leaves its first field empty, the one with five fields, the blank one and the one without a
    // path. C gets list 0 for "x"; D has a field too many, which is ignored.
    testsupport::writeFile(dir.file("in.csv"), "Title;Date;Time;Name;List;Path;Level\r\n"
                                               "Date;Time;Title;Name;List;Path;Level\r\n"
                                               ";2024-01-01;10:00;A;F;1;/m/a.mp3;Plus\r\n"
                                               "2024-01-01;10:00;B;F;1\r\n"
                                               "\r\n"
                                               "2024-01-02;11:00;C;F;x;/m/c.mp3\r\n"
                                               "2024-01-03;12:00;D;F;2;/m/d.mp3;a2;more\r\n"
                                               "2024-01-04;13:00;E;F;2;;Plus\r\n");
    open();
    answerFile(dir.file("in.csv"));
    press(1185);
    EXPECT_EQ(query("SELECT path, list, fullpath, level FROM track ORDER BY date;"), "C,0,/m/c.mp3,0|D,2,/m/d.mp3,0|")
        << "six fields: level 0; an unknown level text: 0; an empty path: nothing";
    EXPECT_EQ(page->Rows().back().GetCol(6), "");
}

TEST_F(ToolsTrackTest, DeleteRemovesEveryIdenticalEntryAndShowsTheOldestFirst)
{
    play("2024-05-03", "10:00", "A", "Fun", 1, "/m/a.mp3", 3);
    play("2024-05-03", "10:00", "A", "Fun", 2, "/m/a.mp3", 3); // the same entry from another list
    play("2024-05-01", "10:00", "B", "Fun", 1, "/m/b.mp3", 3);
    play("2024-05-02", "10:00", "C", "Fun", 1, "/m/c.mp3", 3);
    CToolsTrack& p = open();
    EXPECT_EQ(titles(), "A|A|C|B|");
    // First the answer No, which must leave all four rows. The selection stays, so the second
    // press works on the same row.
    boxAnswers["Do you want to delete the selected items?"] = IDNO;
    selectRows({0});
    p.List().SetSelectionMark(0);
    press(1183);
    EXPECT_EQ(query("SELECT count(*) FROM track;"), "4|");

    boxAnswers["Do you want to delete the selected items?"] = IDYES;
    press(1183);
    // One row was selected, but both A entries are gone: they differ only in the list, which does
    // not count for the comparison.
    EXPECT_EQ(query("SELECT path FROM track ORDER BY date;"), "B|C|");
    EXPECT_EQ(titles(), "B|C|") << "after a deletion the oldest date comes first";
    EXPECT_EQ(p.List().GetSelectionMark(), -1);
    EXPECT_EQ(p.SortState().Leading(), 1);
}

TEST_F(ToolsTrackTest, CtrlAThenExportWritesTheWholeLog)
{
    plays(5);
    CToolsTrack& p = open();
    MSG key{};
    key.hwnd = p.List().m_hWnd;
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    // The key goes straight to PreTranslateMessage, where shortcuts are caught before the list
    // sees them. What tells Ctrl+A from A is the held modifier set below, not the message.
    p.PreTranslateMessage(&key);
    EXPECT_EQ(p.List().GetSelectedCount(), 0u) << "A alone selects nothing";
    win::SetHeldModifiers(MK_CONTROL);
    EXPECT_TRUE(p.PreTranslateMessage(&key));
    EXPECT_EQ(p.List().GetSelectedCount(), 5u);
    answerFile(dir.file("all.csv"));
    press(1184);
    const std::string file = testsupport::readFile(dir.file("all.csv"));
    // Five plays and the header line.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 6);
}

TEST_F(ToolsTrackTest, HeaderClicksSortByTheKeysAndReloadStartsAscending)
{
    play("2024-05-01", "10:00", "b", "Z", 1, "/m/b.mp3", 3);
    play("2024-05-02", "10:00", "a", "Y", 1, "/m/a.mp3", 3);
    play("2024-05-03", "10:00", "c", "X", 1, "/m/c.mp3", 3);
    CToolsTrack& p = open();
    auto click = [&](int column) {
        NMHEADER nm;
        nm.hdr.hwndFrom = p.List().GetHeaderCtrl()->m_hWnd;
        nm.hdr.code = HDN_ITEMCLICK;
        nm.iItem = column;
        p.List().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
    };
    // Column 3 is the name: X, Y, Z gives c, a, b, and the second click turns that round.
    click(3);
    EXPECT_EQ(titles(), "c|a|b|");
    click(3);
    EXPECT_EQ(titles(), "b|a|c|");
    // The dates run against the names here, so newest first gives the same titles as the first
    // click did. That the sort direction was reset is seen from `descending`.
    p.Reload();
    EXPECT_EQ(p.SortState().descending, 0);
    EXPECT_EQ(titles(), "c|a|b|") << "the fill keeps the log's order, newest first";
}

} // namespace
} // namespace managerstest
