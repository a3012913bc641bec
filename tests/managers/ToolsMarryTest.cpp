// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The marry manager: its sources, marrying, deleting, sorting, the CSV file and its layout.
#include "ManagersFixture.h"
#include "managers/ToolsMarry.h"
#include "common/ForeignFiles.h"
#include "store/UtilityDb.h"

#include <sys/stat.h>
#include <QImage>
#include <QWidget>
#include <filesystem>

namespace {

// Drives the real marry page through window messages on a scratch data folder and compares three
// views of the outcome: the rows the page holds, the marry table and the boxes shown. SetUp lays
// down songs, lyrics, a cue sheet database and settings, and open() then builds the page, which
// loads its lists from them. Marriages a test wants in the list from the start are therefore
// inserted before open(). Marks set on a list control stay in force for the clicks that follow,
// and the tests rely on that.
class ToolsMarryTest : public managerstest::ManagersTest {
protected:
    void SetUp() override
    {
        ManagersTest::SetUp();
        // Two songs lie directly in music and one in a subfolder, so that the subdir setting
        // changes what is listed. "Happy Song" exists with and without a label before " - ", which
        // exercises the splitting of names.
        for (const char* f : {"music/RR 123 - Happy Song.mp3", "music/Happy Song.mp3", "music/sub/Deep - Song.mp3",
                              "lyrics/RR 123 - Happy Song.htm", "lyrics/Other.txt"}) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(f)).parent_path());
            testsupport::writeFile(dir.file(f), "x");
        }
        // Init has to come before the inserts: they need the sqrecord table, which nothing here
        // creates by hand.
        CUtilityDb utility;
        utility.Init();
        CppSQLite3DB db;
        db.Open(dir.file("utility.db"));
        // The two records differ in their last value: the one with [yes] appears among the lyrics,
        // the one with [no] must not.
        db.Execute("INSERT INTO sqrecord VALUES ('ABC 101','Blue Moon','c','co','ABC 101 - Blue Moon','[yes]');");
        db.Execute("INSERT INTO sqrecord VALUES ('XY 7','None','c','co','XY 7 - None','[no]');");
        db.Close();
        CMusicDb m;
        m.SetSetting("marrydlg - start", "true", 1);
        m.SetSetting("marrydlg - dirpath", dir.file("music"), 1);
        m.SetSetting("music - subdir", "false", 1);
        m.SetSetting("music - sortplaylist", "true", 1);
        m.SetSetting("music - colsortglobal", "0", 1);
    }
    CToolsMarry* open()
    {
        page = std::make_unique<CToolsMarry>();
        EXPECT_TRUE(page->Create(CToolsMarry::IDD, nullptr));
        // A set size gives the layout test a known starting point.
        page->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        page->ShowWindow(SW_SHOW);
        win::PumpMessages(10);
        return page.get();
    }
    void TearDown() override
    {
        // A test may fail before open() or destroy the window itself, so both the pointer and the
        // handle are checked. The window goes before its object, and both go before the base
        // fixture is torn down.
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        ManagersTest::TearDown();
    }
    // The cast is unchecked, so the id must be that of a list: 1009 for music, 1011 for lyrics,
    // 1446 for marriages.
    CQuickList& list(int id) { return *static_cast<CQuickList*>(page->GetDlgItem(id)); }
    // SendMessage returns only after the handler has run, so tables, rows and boxes can be checked
    // right after a click.
    void click(int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Takes one column from the rows the page holds, top to bottom; the list control itself is not
    // asked.
    std::vector<std::string> col(int list, int c)
    {
        std::vector<std::string> out;
        for (const auto& r : page->Rows(list))
            out.push_back(r.GetCol(c));
        return out;
    }
    // Gives the first match. Text that is not found yields the number of rows, one past the last
    // valid index, and not -1.
    int indexOf(int list, int c, const std::string& text)
    {
        const auto v = col(list, c);
        return int(std::find(v.begin(), v.end(), text) - v.begin());
    }
    std::unique_ptr<CToolsMarry> page;
};

using Texts = std::vector<std::string>;

TEST_F(ToolsMarryTest, RowsOfMusicLyricsAndCueSheets)
{
    open();
    EXPECT_EQ(col(CToolsMarry::kMusic, 0), (Texts{"", "RR 123"})); // sorted on load; the subfolder left out
    // The name is split at " - ": "RR 123 - Happy Song" gives label and title, while plain "Happy
    // Song" has an empty label and so sorts first.
    EXPECT_EQ(col(CToolsMarry::kMusic, 1), (Texts{"Happy Song", "Happy Song"}));
    EXPECT_EQ(col(CToolsMarry::kLyrics, 0), (Texts{"ABC 101"}));
    // An entry from the cue sheet database carries its label behind "[db]" where a lyrics file has
    // its path.
    EXPECT_EQ(col(CToolsMarry::kLyrics, 2), (Texts{"[db]ABC 101"}));
    EXPECT_EQ(page->GetDlgItem(1527)->GetWindowText(), "Cuesheet Database");

    CMusicDb m;
    // With this setting a name without a separator goes into the label column and leaves the title
    // empty, as the second row below shows.
    m.SetSetting("music - colnameglobal", "1", 1);
    m.SetSetting("music - subdir", "true", 1);
    // The old window is destroyed first, because open() replaces the page object that owns it.
    page->DestroyWindow();
    open();
    EXPECT_EQ(col(CToolsMarry::kMusic, 0), (Texts{"Deep", "Happy Song", "RR 123"}));
    EXPECT_EQ(col(CToolsMarry::kMusic, 1), (Texts{"Song", "", "Happy Song"}));

    // A folder that cannot be entered: an empty list, nothing stored.
    page->LoadFolder(dir.file("nowhere"), 1, CToolsMarry::kLyrics);
    EXPECT_TRUE(page->Rows(CToolsMarry::kLyrics).empty());
    // The failed load must leave the stored start setting at false; the successful load below does
    // store its folder.
    EXPECT_EQ(query("SELECT value FROM ini WHERE name='marrydlg - lyricsdirstart';"), "false|");
    page->LoadFolder(dir.file("lyrics"), 1, CToolsMarry::kLyrics);
    EXPECT_EQ(page->Rows(CToolsMarry::kLyrics).size(), 2u);
    EXPECT_EQ(query("SELECT value FROM ini WHERE name='marrydlg - lyricspath';"), dir.file("lyrics") + "|");
}

TEST_F(ToolsMarryTest, AddMarriesTheMarkedRowsAndDeleteRemovesTheMarriage)
{
    open();
    // The row is looked up by label because the list is sorted; here it is row 1, after the song
    // with the empty label.
    const int song = indexOf(CToolsMarry::kMusic, 0, "RR 123");
    list(1009).SetSelectionMark(song);
    list(1011).SetSelectionMark(0);
    click(1089);
    const std::string music = dir.file("music/RR 123 - Happy Song.mp3");
    // A marry row is the music path followed by the lyrics entry; query() puts a comma between
    // columns and a bar after each row.
    EXPECT_EQ(query("SELECT * FROM marry;"), music + ",[db]ABC 101|");
    EXPECT_EQ(col(CToolsMarry::kMarriages, 0), (Texts{"RR 123 - Happy Song"}));
    EXPECT_EQ(col(CToolsMarry::kMarriages, 2), (Texts{"[db]ABC 101"}));

    // A second marriage of the same music replaces the first.
    page->LoadFolder(dir.file("lyrics"), 1, CToolsMarry::kLyrics);
    // Only the lyrics mark is set anew. The music mark from the first marriage still stands, which
    // is what makes this a second marriage of the same song.
    list(1011).SetSelectionMark(indexOf(CToolsMarry::kLyrics, 1, "Happy Song"));
    click(1089);
    EXPECT_EQ(query("SELECT * FROM marry;"), music + "," + dir.file("lyrics/RR 123 - Happy Song.htm") + "|");
    EXPECT_EQ(list(1446).GetItemCount(), 1);

    list(1446).SetSelectionMark(0);
    click(1090);
    EXPECT_EQ(query("SELECT * FROM marry;"), "");
    EXPECT_TRUE(page->Rows(CToolsMarry::kMarriages).empty());

    // View hands the marked lyrics entry to the main window.
    list(1011).SetSelectionMark(0);
    // The lyrics list still holds the folder loaded above, so row 0 is a file and its path is what
    // the main window receives.
    click(1194);
    EXPECT_EQ(g_htmlPath, page->Rows(CToolsMarry::kLyrics)[0].GetCol(2));
    EXPECT_EQ(mainWnd.codes.back(), UINT(CMD_SHOW_HTML));
}

TEST_F(ToolsMarryTest, TheMarriageListSortsAscendingThenDescendingWhicheverColumn)
{
    exec("INSERT INTO marry VALUES ('/m/b.mp3','/l/a.htm');");
    exec("INSERT INTO marry VALUES ('/m/a.mp3','/l/b.htm');");
    exec("INSERT INTO marry VALUES ('/m/c.mp3','/l/c.htm');");
    open();
    EXPECT_EQ(col(CToolsMarry::kMarriages, 0), (Texts{"b", "a", "c"})); // table order
    page->SortMarriages(0);
    EXPECT_EQ(col(CToolsMarry::kMarriages, 0), (Texts{"a", "b", "c"}));
    // The direction belongs to the list and not to the column: the first sort was ascending, so
    // this one descends although column 2 was never sorted before.
    page->SortMarriages(2);
    EXPECT_EQ(col(CToolsMarry::kMarriages, 2), (Texts{"/l/c.htm", "/l/b.htm", "/l/a.htm"}));
}

TEST_F(ToolsMarryTest, ExportWritesTheListShownAndImportStoresItsLines)
{
    // The bracketed sign is the stored form of an apostrophe; the export below must show "b's"
    // again.
    exec("INSERT INTO marry VALUES ('/m/b[\xC2\xA4]s.mp3','/l/a.htm');");
    exec("INSERT INTO marry VALUES ('/m/a.mp3','[db]ABC 101');");
    open();
    const std::string csv = dir.file("MarryLyrics.csv");
    std::vector<win::FileDialogRequest> asked;
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        asked.push_back(r);
        return std::vector<std::string>{csv};
    });
    click(1201);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fileName, "MarryLyrics.csv");
    // The lines follow the table order, as no sort was asked for, and each ends with a semicolon
    // and CRLF.
    EXPECT_EQ(testsupport::readFile(csv), "/m/b's.mp3;/l/a.htm;\r\n/m/a.mp3;[db]ABC 101;\r\n");

    const std::string before = query("SELECT * FROM marry;");
    click(1185);
    // Importing the page's own export must change nothing, which also proves that the apostrophe
    // goes back into its stored form.
    EXPECT_EQ(query("SELECT * FROM marry;"), before);

    // Only the first line is a pair; the second has no music path and the third no separator. Two
    // stored marriages and one new one make three.
    testsupport::writeFile(csv, "/m/new.mp3;/l/new.htm;\r\n;/l/x.htm;\r\nno separator\r\n");
    click(1185);
    EXPECT_EQ(page->Rows(CToolsMarry::kMarriages).size(), 3u);
    EXPECT_EQ(col(CToolsMarry::kMarriages, 1).back(), "/m/new.mp3");

    // A cancelled import still reloads the list.
    exec("DELETE FROM marry;");
    // The row was deleted behind the page's back, so an empty list can only come from reading the
    // table again.
    win::SetFileDialogAnswerer(
        [&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> { return std::nullopt; });
    click(1185);
    EXPECT_TRUE(page->Rows(CToolsMarry::kMarriages).empty());
}

TEST_F(ToolsMarryTest, AnImportSaysWhatItTookAndRefusesAFileOfAnotherKind)
{
    exec("INSERT INTO marry VALUES ('/home/caller/Music/RR 100 - Song 0.mp3','/l/a.htm');");
    open();
    // The answerer captures this by reference, so assigning a new path changes what the next
    // import is given.
    std::string file;
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{file};
    });
    const std::string before = query("SELECT * FROM marry;");
    // The box text is only the beginning expected; the path that follows it is checked separately.
    const struct {
        std::string name, text, box;
    } refused[] = {
        {"Musicdatabase.csv", testsupport::MusicCsvFile(3),
         "This file is no marriage file: none of its lines pairs a music file with its lyrics (music path;lyrics path "
         "or [db]label;). Nothing was imported:\n"},
        {"notes.txt", testsupport::Prose(20), "This file is no marriage file"},
    };
    for (const auto& c : refused) {
        file = dir.file(c.name);
        testsupport::writeFile(file, c.text);
        boxes.clear();
        click(1185);
        EXPECT_EQ(query("SELECT * FROM marry;"), before) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test.
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(file), std::string::npos) << boxes[0];
    }

    file = dir.file("MarryLyrics.csv");
    // Two of the four lines are pairs, so the one stored marriage becomes three and two lines are
    // reported refused.
    testsupport::writeFile(file, "/m/new.mp3;/l/new.htm;\r\n;/l/x.htm;\r\nno separator\r\n/m/two.mp3;[db]AB 1;\r\n");
    boxes.clear();
    click(1185);
    EXPECT_EQ(page->Rows(CToolsMarry::kMarriages).size(), 3u);
    EXPECT_EQ(boxes, std::vector<std::string>{"2 marriages imported from " + file +
                                              ".\n2 lines refused: they pair no music file with its lyrics."});

    // A marriage stored already is none imported: the same file again brings nothing, a file that
    // pairs one song anew brings that one.
    boxes.clear();
    click(1185);
    EXPECT_EQ(boxes, std::vector<std::string>{"Nothing was imported from " + file +
                                              ": each of its marriages is stored already.\n2 lines refused: they "
                                              "pair no music file with its lyrics."});
    // The first and last lines are the same new pairing for a song already married, and the middle
    // one is stored already, so the count is one and not three.
    testsupport::writeFile(file, "/m/new.mp3;/l/newer.htm;\r\n/m/two.mp3;[db]AB 1;\r\n/m/new.mp3;/l/newer.htm;\r\n");
    boxes.clear();
    click(1185);
    EXPECT_EQ(boxes, std::vector<std::string>{"1 marriage imported from " + file + "."});

    // What is not there, and a named pipe that would wait for a writer, are refused at once, saying why.
    ASSERT_EQ(mkfifo(dir.file("pipe.csv").c_str(), 0600), 0);
    const std::pair<const char*, const char*> unread[] = {{"missing.csv", "There is no such file."},
                                                          {"pipe.csv", "It is a named pipe (FIFO), not a file."}};
    for (const auto& [name, why] : unread) {
        file = dir.file(name);
        boxes.clear();
        click(1185);
        EXPECT_EQ(boxes,
                  std::vector<std::string>{"The file cannot be read; nothing was imported:\n" + file + "\n" + why});
    }
}

// On a data folder Mirtal runs on read-only each command that stores marriages (Import, Add,
// Delete) says at once that nothing can be stored, asks for no file and claims no marriage: the
// list still shows the one stored.
TEST_F(ToolsMarryTest, OnAReadOnlyFolderEachCommandSaysNothingCanBeStored)
{
    exec("INSERT INTO marry VALUES ('/m/kept.mp3','/l/kept.htm');");
    open();
    const std::string file = dir.file("MarryLyrics.csv");
    testsupport::writeFile(file, "/m/new.mp3;/l/new.htm;\r\n/m/two.mp3;/l/two.htm;\r\n");
    int asked = 0;
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        ++asked;
        return std::vector<std::string>{file};
    });
    // Every list gets a mark, so that no command can pass merely for having nothing to work on.
    list(1009).SetSelectionMark(indexOf(CToolsMarry::kMusic, 0, "RR 123"));
    list(1011).SetSelectionMark(0);
    list(1446).SetSelectionMark(0);
    // The first element spells out the pair type, and the bare braces after it take the same type.
    for (const auto& [command, button] : {std::pair{"Import", 1185}, {"Add", 1089}, {"Delete", 1090}}) {
        SCOPED_TRACE(command);
        boxes.clear();
        asked = 0;
        // The switch is static and would outlast this page, so it is on only for the click and off
        // again before anything is checked.
        CDbAccess::SetReadOnly(true);
        click(button);
        CDbAccess::SetReadOnly(false);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(boxes, std::vector<std::string>{"Nothing can be stored in " + dir.file("mirtal.db") +
                                                  ": Mirtal runs on this data folder read-only, as it said at "
                                                  "start.\nThe marriages are unchanged."});
        // Selecting the literals formats the expected row just as query() formats the stored one.
        EXPECT_EQ(query("SELECT * FROM marry;"), query("SELECT '/m/kept.mp3', '/l/kept.htm';"));
        EXPECT_EQ(col(CToolsMarry::kMarriages, 0), (Texts{"kept"}));
    }
}

TEST_F(ToolsMarryTest, LayoutFollowsTheClientSize)
{
    exec("INSERT INTO marry VALUES ('/m/RR 123 - Happy Song.mp3','[db]ABC 101');");
    open();
    // The flags make the call ignore its zeros: the page keeps the place and size open() gave it.
    page->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOSIZE);
    CRect client;
    page->GetClientRect(client);
    const int w = client.Width(), h = client.Height(), a = w / 2;
    // Window rectangles come in screen coordinates and are turned into the page's own before
    // comparing.
    const auto place = [&](int id) {
        CRect r;
        page->GetDlgItem(id)->GetWindowRect(r);
        page->ScreenToClient(r);
        return r;
    };
    // For a client 1000 wide, a is 500: music spans 22 to 432 and lyrics 568 to 978, both from 55
    // down to 315.
    EXPECT_EQ(place(1009), CRect(22, 55, 22 + a - 90, 55 + 260));
    EXPECT_EQ(place(1011), CRect(a + 68, 55, a + 68 + a - 90, 315));
    // Right and bottom work out to w - 20 and h - 20, so this list takes up all growth in height.
    EXPECT_EQ(place(1446), CRect(120, 398, 120 + w - 140, 398 + h - 418));
    EXPECT_EQ(place(1185), CRect(22, 520, 114, 562));
    EXPECT_EQ(list(1446).GetColumnWidth(0), (w - 162) / 2);
    EXPECT_EQ(list(1009).GetColumnWidth(1), a - 182);

    win::PumpMessages(20);
    const QImage shot = page->frameWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is saved only when the variable names a folder; otherwise the test merely checks
    // that the page can be drawn.
    if (const char* out = std::getenv("MIRTAL_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString((std::filesystem::path(out) / "marry-manager.png").string()));
}

} // namespace
