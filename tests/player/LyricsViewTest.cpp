// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's lyrics: the lookup of an opened song (marriage, record
// catalogue, lyrics folders in the four orders, the chooser), the view made for
// the first document, scrolling, the switches and the page's Find Lyrics.
#include "player/Mp3Layout.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Jukebox.h"
#include "player/Mp3Lyrics.h"
#include "MusicPageFixture.h"

#include "common/WaitFor.h"
#include "platform/win/Input.h"
#include "platform/win/Shell.h"
#include "platform/win/WebBrowser.h"
#include "store/CppSQLite3.h"
#include "store/UtilityDb.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/MarryDlg.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

using namespace musicpagetest;

namespace {

// Runs the music page against temporary lyrics folders and a small record catalogue, and checks
// which document a song gets, when the chooser opens and how the lyrics view behaves. A test first
// writes its files, records and marriages, then opens the page with start() or startWith(), and
// works through page->Lyrics(), the other page parts or button messages. Results come back as
// return values, as entries in dialogs and through process-wide globals such as g_lyricsPath and
// g_lyricsCandidates. Because those globals outlive a test, SetUp puts the lyrics ones into a
// known state and TearDown resets some again.
class LyricsViewTest : public MusicPageTest {
protected:
    std::vector<UINT> dialogs; // the modal dialogs the page opened
    std::string levelFolder, listFolder;

    void SetUp() override
    {
        MusicPageTest::SetUp();
        g_lyricsShowMode = 0;
        g_lyricsSeparatePath = 0;
        g_lyricsDir.clear();
        // An empty slot means no candidate, so a list that is still empty after a lookup shows
        // that no search filled it.
        g_lyricsCandidates.fill("");
        g_jukeboxMode = 0;
        levelFolder = dir.file("level");
        listFolder = dir.file("lyrics");
        // The queue case (list 4) finds its document through this global folder; list 1 gets the
        // same folder through its own "lyrics - path1" setting.
        g_lyricsPathGlobal = listFolder;
        std::filesystem::create_directories(levelFolder);
        std::filesystem::create_directories(listFolder);
        testsupport::writeFile(dir.file("temp.htm"), "<html><body></body></html>");
        // Every modal request is answered here, so no test hangs on an open window. Plain message
        // boxes leave their text in boxes, other dialogs leave their id in dialogs, and both are
        // cancelled. A test that needs another answer installs its own answerer, after which
        // dialogs grows only if that one fills it.
        win::SetMessageBoxAnswerer([this](const win::MessageBoxRequest& q) -> std::optional<int> {
            if (q.kind == win::DialogKind::MessageBox)
                boxes.push_back(q.text);
            else
                dialogs.push_back(q.dialogId);
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        // These resets come before the base TearDown, so the page is no longer in jukebox mode or
        // tied to a level folder while the fixture is taken down.
        g_jukeboxMode = 0;
        g_lyricsDir.clear();
        g_lyricsSeparatePath = 0;
        MusicPageTest::TearDown();
    }
    // The page with lyrics search on for every list, the lyrics folder of list 1 and
    // the given order; the level folder is used when asked.
    void startWith(int order, bool useLevelFolder = false, std::vector<std::pair<std::string, std::string>> more = {})
    {
        // Later entries win: the test's own come last.
        more.insert(more.begin(), {{"music - searchlyricslist1", "true"},
                                   {"music - searchlyricslist2", "true"},
                                   {"music - searchlyricslist3", "true"},
                                   {"lyrics - path1", listFolder},
                                   {"lyrics - searchorder", std::to_string(order)},
                                   {"lyrics - firstifany", "false"}});
        start(more);
        // Set after start(), so these values hold whatever the start of the page left in the two
        // globals. Without the level folder the path is empty and the flag 0, which leaves the
        // list's own folder to search.
        g_lyricsDir = useLevelFolder ? levelFolder : std::string();
        g_lyricsSeparatePath = useLevelFolder ? 1 : 0;
    }
    // A record of the catalogue with a cue sheet.
    void record(const std::string& label, const std::string& title)
    {
        // Adds one row to each of two tables: sqrecord, which the lookup searches, and cuesheet,
        // whose HTML the view shows for "[db]" plus the label. Label and title go into the SQL
        // text as they are, so they must not contain a single quote. The connection is closed
        // again before the page reads the data.
        CppSQLite3DB db;
        db.Open(dir.file("utility.db"));
        db.Execute("insert into sqrecord values('" + label + "','" + title + "','Pat','Co','" + label + " - " + title +
                   "','[yes]');");
        db.Execute("insert into cuesheet values('" + label + "','<p>Circle left, " + title + "</p>');");
        db.Close();
    }
    std::string lyricsFile(const std::string& folder, const std::string& name)
    {
        // The content is HTML whatever the extension, so a "RR 7.mp3" or "rr 7.pdf" made here
        // tests the choice by file name only. The folder is joined with a plain "/", the same form
        // the expected paths use.
        const std::string path = folder + "/" + name;
        testsupport::writeFile(path, "<html><body><p>" + name + "</p></body></html>");
        return path;
    }
    std::vector<std::string> candidates() const
    {
        // Collects only the filled slots and sorts them, because the order in which a folder lists
        // its files is not fixed and a direct comparison could fail by chance.
        std::vector<std::string> out;
        for (const std::string& c : g_lyricsCandidates)
            if (!c.empty())
                out.push_back(c);
        std::sort(out.begin(), out.end());
        return out;
    }
    void screenshot(const std::string& name)
    {
        // Without the variable the bare name is used, so the picture lands in the current
        // directory. The whole top-level window is grabbed, not just the page.
        const char* folder = std::getenv("MIRTAL_SCREENSHOT_DIR");
        mainWnd.widget()->window()->grab().save(
            QString::fromStdString((folder ? std::string(folder) + "/" : std::string()) + name));
    }
};

// Format 0 reads "label - title", format 1 "title - label", and format 2 takes the whole name
// without splitting. Part 0 asks for the label and part 1 for the title; part 2 gives the second
// half in either format, so "Sunny Day" for format 0 but "RR 7" for format 1. The split is at the
// first " - ", hence "B - C" from "A - B - C", and a name without a separator is returned whole.
TEST_F(LyricsViewTest, TheSearchNameIsThePartOfTheTitleTheListAsksFor)
{
    start();
    struct Case {
        const char* file;
        int format, part;
        const char* name;
    } cases[] = {
        {"/m/RR 7 - Sunny Day.mp3", 0, 0, "RR 7"},
        {"/m/RR 7 - Sunny Day.mp3", 0, 1, "Sunny Day"},
        {"/m/RR 7 - Sunny Day.mp3", 0, 2, "Sunny Day"},
        {"/m/Sunny Day - RR 7.mp3", 1, 0, "RR 7"},
        {"/m/Sunny Day - RR 7.mp3", 1, 1, "Sunny Day"},
        {"/m/Sunny Day - RR 7.mp3", 1, 2, "RR 7"},
        {"/m/RR 7 - Sunny Day.mp3", 2, 0, "RR 7 - Sunny Day"},
        {"/m/RR 7 - Sunny Day.mp3", 2, 1, "RR 7 - Sunny Day"},
        {"/m/A - B - C.mp3", 0, 1, "B - C"},
        {"/m/Sunny.mp3", 0, 0, "Sunny"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page->Lyrics().LyricsLookup().SearchName(c.file, c.format, c.part), c.name)
            << c.file << " " << c.format << c.part;
}

// Each row is a complete lookup with its own files, catalogue and page, so rows do not depend on
// what an earlier one found.
TEST_F(LyricsViewTest, TheLookupFollowsMarriageOrderAndFolders)
{
    struct Case {
        const char* what;
        // Order 0 asks the catalogue first and then the folders, 1 the folders first and then the
        // catalogue, 2 the catalogue only, 3 the folders only. Within the folders, a hit in the
        // level folder ends the search before the list folder.
        int order;
        bool level;
        std::vector<std::string> levelFiles, listFiles;
        // 1 to 3 are the page's lists, 4 is the queue and 0 a song that belongs to none of them,
        // for which nothing is searched.
        int list;
        bool takeFirst;
        // A path relative to the temporary directory, "[db]" plus the label for a catalogue hit,
        // or empty when nothing is found.
        std::string expected;
        int candidateCount;
    } cases[] = {
        {"order 0, one record: its label, no folder scanned",
         0,
         true,
         {"RR 7 - Sunny Day.htm"},
         {},
         1,
         false,
         "[db]RR 7",
         1},
        {"order 0, no record: the level folder",
         0,
         true,
         {"rr 7 - Rain.htm"},
         {"RR 7 - Rain.txt"},
         1,
         false,
         "level/rr 7 - Rain.htm",
         1},
        {"order 1, a level-folder hit: neither list folder nor catalogue",
         1,
         true,
         {"RR 7 - Sunny Day.htm"},
         {"RR 7 - Sunny Day.txt"},
         1,
         false,
         "level/RR 7 - Sunny Day.htm",
         1},
        {"order 1 without the level folder: the list folder",
         1,
         false,
         {"RR 7 lyrics.htm"},
         {"rr 7.pdf"},
         1,
         false,
         "lyrics/rr 7.pdf",
         1},
        {"order 1, no file: the catalogue", 1, true, {}, {}, 1, false, "[db]RR 7", 1},
        {"order 2: the catalogue only", 2, true, {"RR 7.htm"}, {}, 1, false, "[db]RR 7", 1},
        {"order 3: the folders only", 3, true, {}, {"RR 7.htm"}, 1, false, "lyrics/RR 7.htm", 1},
        {"audio files are never candidates",
         3,
         false,
         {},
         {"RR 7.mp3", "RR 7.wav", "RR 7.htm"},
         1,
         false,
         "lyrics/RR 7.htm",
         1},
        {"two files and take first: the first, no chooser",
         3,
         false,
         {},
         {"RR 7 a.htm", "RR 7 b.htm"},
         1,
         true,
         "lyrics/RR 7 a.htm",
         2},
        {"list 2 with its search off: nothing", 3, false, {}, {"RR 7.htm"}, 2, false, "", 0},
        {"the queue searches the global folder by label", 3, false, {}, {"RR 7.htm"}, 4, false, "lyrics/RR 7.htm", 1},
        {"a song of no list: nothing", 3, false, {}, {"RR 7.htm"}, 0, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied and made anew, since a file left from the row before would
        // count as a further candidate.
        std::filesystem::remove_all(levelFolder);
        std::filesystem::remove_all(listFolder);
        std::filesystem::create_directories(levelFolder);
        std::filesystem::create_directories(listFolder);
        for (const std::string& f : c.levelFiles)
            lyricsFile(levelFolder, f);
        for (const std::string& f : c.listFiles)
            lyricsFile(listFolder, f);
        // The page of the previous row goes before the catalogue is changed and startWith() opens
        // the next one; in the first row there is none yet.
        if (page)
            page->DestroyWindow();
        CppSQLite3DB db;
        db.Open(dir.file("utility.db"));
        // Only sqrecord is emptied, as that table decides the hits here; the cue sheet rows may
        // pile up without changing a result.
        db.Execute("delete from sqrecord;");
        db.Close();
        // Just one row goes without the "RR 7" record: order 0 with "rr 7 - Rain.htm" as its first
        // level file. The catalogue then has no match, and the search must go on to the level
        // folder.
        if (c.order != 0 || c.levelFiles.empty() || c.levelFiles[0] != "rr 7 - Rain.htm")
            record("RR 7", "Sunny Day");
        // A record that does not match is present in every row, so a hit has to come from the
        // label and not from the catalogue merely having an entry.
        record("ZZ 1", "Other");
        // The list 2 switch appears twice in the settings; this one comes after the helper's
        // "true" and therefore decides.
        startWith(c.order, c.level, {{"music - searchlyricslist2", c.list == 2 ? "false" : "true"}});
        dialogs.clear();
        std::string found = page->Lyrics().FindLyricsForSong("/music/RR 7 - Sunny Day.mp3", c.list, c.takeFirst);
        // Only file hits start with "/". Cutting the directory and its slash turns
        // "<dir>/lyrics/RR 7.htm" into "lyrics/RR 7.htm", while "[db]RR 7" stays untouched.
        if (!found.empty() && found.front() == '/')
            found = found.substr(dir.str().size() + 1);
        // Two files listed in either order: the one the folder listed first is taken.
        if (c.candidateCount == 2)
            EXPECT_TRUE(found == "lyrics/RR 7 a.htm" || found == "lyrics/RR 7 b.htm") << found;
        else
            EXPECT_EQ(found, c.expected);
        EXPECT_EQ(page->Lyrics().LyricsLookup().CandidateCount(), c.candidateCount);
        // No row may open the chooser: each ends with one hit, with two hits and takeFirst, or
        // with a list that is not searched at all.
        EXPECT_TRUE(dialogs.empty());
    }
}

TEST_F(LyricsViewTest, AMarriedSongNeedsNoSearchAndAnUndecidedOneAsksTheChooser)
{
    // Two matching files are there from the start, so an ordinary search for the married song
    // would be undecided; getting its document without a dialog shows that the marriage is looked
    // up first.
    lyricsFile(listFolder, "RR 7 a.htm");
    lyricsFile(listFolder, "RR 7 b.htm");
    CMusicDb().SetMarriage("/music/RR 7 - Sunny Day.mp3", "/docs/sunny.htm", 1);
    startWith(3);
    EXPECT_EQ(page->Lyrics().FindLyricsForSong("/music/RR 7 - Sunny Day.mp3", 1, false), "/docs/sunny.htm");
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(candidates(), std::vector<std::string>{}) << "no search ran";

    // Two candidates and nobody said "first": Find Lyrics asks; Cancel gives nothing.
    EXPECT_EQ(page->Lyrics().FindLyricsForSong("/music/RR 7 - Other.mp3", 1, false), "");
    EXPECT_EQ(dialogs, std::vector<UINT>{CMarryDlg::IDD});
    // Cancelling the chooser gives no document but leaves the candidates in place.
    EXPECT_EQ(candidates(), (std::vector<std::string>{listFolder + "/RR 7 a.htm", listFolder + "/RR 7 b.htm"}));

    // OK takes the marked row; with no candidate the chooser starts empty.
    std::vector<int> rowsOffered;
    // Replaces the fixture's answerer, so from here on the choosers are counted in rowsOffered and
    // no longer in dialogs.
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& q) -> std::optional<int> {
        auto* chooser = dynamic_cast<CMarryDlg*>(q.window);
        if (!chooser)
            return IDCANCEL;
        rowsOffered.push_back(chooser->GetRowCount());
        if (chooser->GetRowCount() == 0)
            return IDCANCEL;
        // Row 1 is the second of two, which exists only because the empty chooser has already been
        // cancelled above. The mark is set before the button message, so the handler finds a
        // marked row.
        chooser->GetList().SetSelectionMark(1);
        chooser->SendMessage(WM_COMMAND, MAKEWPARAM(1097, BN_CLICKED), 0);
        return IDOK;
    });
    const std::string taken = page->Lyrics().FindLyricsForSong("/music/RR 7 - Other.mp3", 1, false);
    // Either file is right, because the rows follow the order in which the folder was listed.
    EXPECT_TRUE(taken == listFolder + "/RR 7 a.htm" || taken == listFolder + "/RR 7 b.htm") << taken;
    EXPECT_EQ(page->Lyrics().FindLyricsForSong("/music/Nobody - Here.mp3", 1, false), "");
    // The 0 matters as much as the 2: a search without any match still opens the chooser, only
    // with no rows.
    EXPECT_EQ(rowsOffered, (std::vector<int>{2, 0}));
}

// Covers three ways a song starts by itself, namely list autostart, the jukebox and the queue. Two
// files match the label "RR 7" of both songs, so each lookup is undecided and would open the
// chooser if it were allowed to ask.
TEST_F(LyricsViewTest, ASongThatPlaysByItselfNeverWaitsForTheChooser)
{
    const std::string a = wav("RR 7 - Sunny Day.wav", 3), b = wav("RR 7 - Rain.wav", 3);
    lyricsFile(listFolder, "RR 7 a.htm");
    lyricsFile(listFolder, "RR 7 b.htm");

    // Autostart on: the song opens, finds two candidates, asks nobody and plays.
    startWith(3, false, {{"music - autostart", "true"}});
    rows(1, {a, b});
    page->OpenListRow(1, 0);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(g_playing, 1);
    // An undecided lookup leaves the song without lyrics instead of picking one of the two.
    EXPECT_EQ(g_lyricsPath, "");
    EXPECT_EQ(page->Lyrics().LyricsLookup().CandidateCount(), 2) << "kept for the Find Lyrics window";

    // The jukebox's next song: the same.
    g_jukeboxMode = 1;
    // The first row is open, so the jukebox moves on to the second, b.
    page->Jukebox().JukeboxPlayNext();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(g_currentSongPath, b);
    EXPECT_EQ(g_playing, 1);

    // The queue with its autostart.
    page->DestroyWindow();
    g_jukeboxMode = 0;
    // List autostart is off this time, so the queue has to stay silent on the strength of its own
    // autostart setting. The page is closed and opened again to take up the changed settings.
    startWith(3, false, {{"music - autostart", "false"}, {"music - autostartqueue", "true"}});
    page->Queue().QueueSong(a, 1, 0, "0", 0);
    page->Queue().PlayNextQueued();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(g_playing, 1);

    // A song the caller opens without autostart may ask.
    rows(1, {a, b});
    // The counterpart on the same page: with list autostart off the same two candidates do bring
    // up the chooser. dialogs was empty until now, so exactly one entry is expected.
    page->OpenListRow(1, 1);
    EXPECT_EQ(dialogs, std::vector<UINT>{CMarryDlg::IDD});
}

TEST_F(LyricsViewTest, ThePleaseWaitWindowIsGoneWhileTheChooserAsks)
{
    const std::string a = wav("RR 7 - Sunny Day.wav", 3);
    lyricsFile(listFolder, "RR 7 a.htm");
    lyricsFile(listFolder, "RR 7 b.htm");
    startWith(3);
    rows(1, {a});
    // The chooser is modal: a progress window beside it would stand still as long as it is open.
    std::vector<std::string> standing;
    // The answerer runs while the chooser is being shown, which is the one moment to see what else
    // is on screen. The chooser itself is left out, and the titles of all other visible top-level
    // windows are kept.
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& q) -> std::optional<int> {
        dialogs.push_back(q.dialogId);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != q.window->widget())
                standing.push_back(w->windowTitle().toStdString());
        return IDCANCEL;
    });
    page->OpenListRow(1, 0);
    EXPECT_EQ(dialogs, std::vector<UINT>{CMarryDlg::IDD});
    // Other windows, such as the main one, may be in the list; only this exact title counts, so a
    // change to the progress window's title has to be made here too.
    EXPECT_EQ(std::count(standing.begin(), standing.end(), "Mirtal - Please Wait"), 0);
    EXPECT_EQ(g_currentSongPath, a) << "the song is opened all the same";
}

TEST_F(LyricsViewTest, TheViewIsMadeForTheFirstDocumentAndAfreshAfterAPdf)
{
    win::StartWebEngineNow();
    record("RR 7", "Sunny Day");
    start();
    EXPECT_EQ(page->Lyrics().LyricsView(), nullptr) << "no browser before a document";
    // An empty path is no document and must not bring the browser into being.
    page->Lyrics().LoadLyricsDocument("");
    EXPECT_EQ(page->Lyrics().LyricsView(), nullptr);

    // The prefix is written in capitals here and in small letters elsewhere; both lead to the
    // catalogue, and the path is kept as it was given.
    page->Lyrics().LoadLyricsDocument("[DB]RR 7");
    CHtmlEditCtrl2* view = page->Lyrics().LyricsView();
    ASSERT_NE(view, nullptr);
    std::string html;
    view->GetDocumentHtml(html);
    EXPECT_NE(html.find("Circle left, Sunny Day"), std::string::npos) << html;
    EXPECT_EQ(page->Lyrics().LyricsDocumentPath(), "[DB]RR 7");

    const std::string pdf = dir.file("sheet.pdf");
    testsupport::writeFile(pdf, "%PDF-1.4\n%%EOF\n");
    page->Lyrics().LoadLyricsDocument(pdf);
    EXPECT_EQ(page->Lyrics().LyricsView(), view) << "the view stays for the PDF";
    page->Lyrics().ShowLyricsView();
    page->Lyrics().ScrollLyricsOrList(80, 80); // nothing to scroll in a PDF, and no failure

    const std::string htm = lyricsFile(listFolder, "long.htm");
    page->Lyrics().LoadLyricsDocument(htm);
    // The view may be a different object after the PDF, so it is fetched anew from here on and the
    // earlier pointer is not used again.
    ASSERT_NE(page->Lyrics().LyricsView(), nullptr);
    EXPECT_TRUE(page->Lyrics().LyricsView()->EnsureDocument());
    EXPECT_EQ(page->Lyrics().LyricsView()->GetLocationURL(), htm);

    // A kind the view does not show goes to its program.
    std::vector<std::string> opened;
    // Records the file instead of starting a program on the machine that runs the tests.
    win::SetShellLauncher([&](const win::ShellRequest& r) {
        opened.push_back(r.file);
        return SE_OK;
    });
    testsupport::writeFile(dir.file("sheet.rtf"), "{\\rtf1 x}");
    page->Lyrics().LoadLyricsDocument(dir.file("sheet.rtf"));
    // The launcher refers to the local list opened, so it is taken out before that list goes out
    // of scope.
    win::SetShellLauncher({});
    EXPECT_EQ(opened, std::vector<std::string>{dir.file("sheet.rtf")});
}

TEST_F(LyricsViewTest, TheViewScrollsItsDocument)
{
    win::StartWebEngineNow();
    start();
    std::string body = "<html><body>";
    // 150 paragraphs make the page much taller than the 496 pixel view set below; a short one
    // could not be scrolled by 240.
    for (int i = 0; i < 150; ++i)
        body += "<p>Line " + std::to_string(i) + " of the song</p>";
    const std::string htm = dir.file("long.htm");
    testsupport::writeFile(htm, body + "</body></html>");
    page->Lyrics().LoadLyricsDocument(htm);
    page->Lyrics().ShowLyricsView();
    ASSERT_NE(page->Lyrics().LyricsView(), nullptr);
    page->Lyrics().LyricsView()->MoveWindow(9, 194, 1082, 496);
    ASSERT_TRUE(page->Lyrics().LyricsView()->EnsureDocument());
    page->Lyrics().ScrollLyricsOrList(240, 240);
    // The engine scrolls in its own time, so the position is waited for rather than read once.
    EXPECT_TRUE(testsupport::waitFor([&] { return page->Lyrics().LyricsView()->GetDocumentScrollY() == 240; }))
        << page->Lyrics().LyricsView()->GetDocumentScrollY();
    // The amounts are relative to the current position: 240 less 80 gives 160.
    page->Lyrics().ScrollLyricsOrList(-80, -80);
    EXPECT_TRUE(testsupport::waitFor([&] { return page->Lyrics().LyricsView()->GetDocumentScrollY() == 160; }));
}

// No document is loaded here, so the scroll calls go to the lists. 200 rows in each give all three
// room to move.
TEST_F(LyricsViewTest, TheScrollKeysMoveTheListUnderThePointerUnlessAListHasTheFocus)
{
    start({{"music - nrlistboxes", "3"}});
    for (int l = 1; l <= 3; ++l) {
        std::vector<std::string> many;
        for (int i = 0; i < 200; ++i)
            many.push_back("/m/song " + std::to_string(i) + ".mp3");
        rows(l, many);
    }
    CRect place;
    page->GetWindowRect(&place);
    auto top = [&](int id) { return static_cast<CListCtrl*>(page->GetDlgItem(id))->GetTopIndex(); };
    struct Case {
        // 10, 50 and 90 percent fall into the left, middle and right list, whatever the width of
        // the page.
        int x; // a share of the page's width, in percent
        int id;
    } cases[] = {{10, 1009}, {50, 1011}, {90, 1012}};
    for (const Case& c : cases) {
        // The top rows are read again for each position, because a list scrolled in an earlier
        // round stays where it was.
        const int before[3] = {top(1009), top(1011), top(1012)};
        ::SetCursorPos(place.left + place.Width() * c.x / 100, place.top + 300);
        for (int i = 0; i < 5; ++i)
            page->Lyrics().ScrollLyricsOrList(80, 80);
        for (int l = 0; l < 3; ++l) {
            // The control ids have a gap, 1009, 1011 and 1012, so they cannot be computed from the
            // list number.
            const int id = l == 0 ? 1009 : (l == 1 ? 1011 : 1012);
            if (id == c.id)
                EXPECT_GT(top(id), before[l]) << c.x;
            else
                EXPECT_EQ(top(id), before[l]) << c.x << " " << id;
        }
    }
    // The pointer still stands over list 1012 from the last round, so without the focus rule the
    // next scroll would move exactly this list.
    const int before = top(1012);
    page->GetDlgItem(1011)->SetFocus();
    // Focus may arrive late. The test stops if it does not, as the check below would otherwise run
    // without its condition.
    ASSERT_TRUE(testsupport::waitFor([&] { return CWnd::GetFocus() == page->GetDlgItem(1011); }, 2000));
    page->Lyrics().ScrollLyricsOrList(80, 80);
    EXPECT_EQ(top(1012), before) << "a list has the focus: the keys are its own";
}

TEST_F(LyricsViewTest, SwitchesAreStoredAtOnce)
{
    start({{"lyrics - show", "0"}, {"music - lyricsonplay", "false"}, {"music - searchlyricslist2", "false"}});
    g_lyricsShowMode = 0;
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
        page->Lyrics().CycleLyricsShowMode();
        modes.push_back(g_lyricsShowMode);
        // Read through a separate CMusicDb and not from the page, after each step, so a mode that
        // is kept only in memory would be noticed.
        EXPECT_EQ(CMusicDb().GetSetting("lyrics - show", 1), std::to_string(g_lyricsShowMode));
    }
    // Starting from 0, three steps go through 1 and 2 and back to 0.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));

    // Each switch is turned on through its button message and off through a direct call, so the
    // message routing is checked along with the stored text.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1071, BN_CLICKED), 0);
    EXPECT_TRUE(page->Lyrics().IsLyricsOnPlayOn());
    EXPECT_EQ(CMusicDb().GetSetting("music - lyricsonplay", 1), "true");
    page->Lyrics().OnLyricsOnPlayToggle();
    EXPECT_EQ(CMusicDb().GetSetting("music - lyricsonplay", 1), "false");

    page->SendMessage(WM_COMMAND, MAKEWPARAM(1116, BN_CLICKED), 0);
    EXPECT_EQ(page->Lyrics().IsLyricsSearchOn(2), 1);
    EXPECT_EQ(CMusicDb().GetSetting("music - searchlyricslist2", 1), "true");
    page->Lyrics().ToggleLyricsSearch(2);
    EXPECT_EQ(page->Lyrics().IsLyricsSearchOn(2), 0);
    EXPECT_EQ(CMusicDb().GetSetting("music - searchlyricslist2", 1), "false");
}

TEST_F(LyricsViewTest, ThePagesFindLyricsWindowOffersTheCandidatesAndHandsBackItsChoice)
{
    lyricsFile(listFolder, "RR 7 a.htm");
    lyricsFile(listFolder, "RR 7 b.htm");
    startWith(3, false, {{"lyrics - firstifany", "false"}});
    // No song is opened in this test, so the current song is set by hand.
    g_currentSongPath = "/music/RR 7 - Sunny Day.mp3";
    // With takeFirst the lookup answers without asking but still keeps both candidates, which the
    // window needs next.
    page->Lyrics().FindLyricsForSong(g_currentSongPath, 1, true);
    ASSERT_EQ(page->Lyrics().LyricsLookup().CandidateCount(), 2);

    page->SendMessage(WM_COMMAND, MAKEWPARAM(1261, BN_CLICKED), 0);
    CMarryDlg* window = page->Lyrics().FindLyricsDialog();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetRowCount(), 2);
    // The window has taken over the candidates as its rows, so the lookup no longer holds them.
    EXPECT_EQ(page->Lyrics().LyricsLookup().CandidateCount(), 0);
    window->ShowWindow(SW_HIDE);
    page->Lyrics().ShowFindLyricsWindow();
    EXPECT_EQ(page->Lyrics().FindLyricsDialog(), window) << "one window, set up again";
    EXPECT_TRUE(window->IsWindowVisible());

    window->GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    window->GetList().SetSelectionMark(1);
    window->OnOK();
    // Cleared first, so that a path found below can only have come from TakeFoundLyrics().
    g_lyricsPath.clear();
    page->Lyrics().TakeFoundLyrics();
    // The search text ends after "RR 7 " and so fits either of the two files, whichever stands in
    // row 1.
    EXPECT_NE(g_lyricsPath.find(listFolder + "/RR 7 "), std::string::npos) << g_lyricsPath;
    EXPECT_TRUE(page->GetDlgItem(1243)->IsWindowVisible());

    // Closing ends the window's life, unlike hiding it above, so the local pointer must not be
    // used after this.
    page->Lyrics().CloseFindLyricsWindow();
    EXPECT_EQ(page->Lyrics().FindLyricsDialog(), nullptr);
    page->Lyrics().ShowFindLyricsWindow();
    ASSERT_NE(page->Lyrics().FindLyricsDialog(), nullptr) << "a new one after closing";
}

// The page with a generated cue sheet in its view; keeps music-page-lyrics.png where the
// tests run (or in MIRTAL_SCREENSHOT_DIR).
TEST_F(LyricsViewTest, ThePageShowsACueSheetInItsView)
{
    win::StartWebEngineNow();
    g_cssTextBgColor = "#FFFFE0";
    g_cssLyricsBgColor = "#FFC0CB";
    g_cssTextColor = "#000000";
    record("RR 7", "Sunny Day");
    CppSQLite3DB db;
    db.Open(dir.file("utility.db"));
    // Replaces the simple sheet that record() has just stored with one that has headers and
    // lyrics; the row must exist already for the update to have an effect.
    db.Execute("update cuesheet set cuesheet='<br>[header]OPENER</FONT><br>[lyrics]Walk around the corner, "
               "see saw your own<br>Join hands and circle, the sun is shining down</span></FONT><br>[header]FIGURE"
               "</FONT><br>[lyrics]Sides square thru four, meet the heads, star thru<br>Pass thru, trade by, swing "
               "and promenade home</span></FONT>' where label='RR 7';");
    db.Close();
    start();
    page->Lyrics().LoadLyricsDocument("[db]RR 7");
    page->Lyrics().ShowLyricsView();
    page->Layout().ApplyLayout();
    ASSERT_NE(page->Lyrics().LyricsView(), nullptr);
    EXPECT_TRUE(page->Lyrics().LyricsView()->IsWindowVisible());
    CRect place;
    page->Lyrics().LyricsView()->GetWindowRect(&place);
    // The window rectangle is in screen coordinates and has to be converted before it is compared
    // with the page's client area.
    page->ScreenToClient(&place);
    CRect client;
    page->GetClientRect(&client);
    // The view keeps margins of 9 at the sides and 10 at the bottom and starts at 194. A client
    // area of 1100 by 700 would give 9, 194, 1091, 690, a view of 1082 by 496.
    EXPECT_EQ(place, CRect(9, 194, client.Width() - 9, client.Height() - 10));
    EXPECT_FALSE(page->GetDlgItem(1009)->IsWindowVisible()) << "the view takes the lists' place";
    ASSERT_TRUE(page->Lyrics().LyricsView()->EnsureDocument());
    // The condition is never true, so this waits out the full 800 ms, and the result is of no
    // interest.
    testsupport::waitFor([] { return false; }, 800); // let the engine paint
    screenshot("music-page-lyrics.png");
}

} // namespace
