// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Dance levels and tab pages: the level switch, the number of list tabs, the
// tab captions, selecting pages and the lyrics shown where the mode says.
#include "player/Mp3Lyrics.h"
#include "MainWindowFixture.h"

#include "app/ModelessLyrics.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace mainwindowtest;

namespace {

// Where the tests run; the screenshot stays there (the data folders go away).
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// The tests set stored settings, open the main window and switch levels or pages, then read back
// the globals, the settings, the tabs and the list pages. Settings go in through preset() before
// start(), because the window reads them as it opens. The music and lyrics pages come first, so
// ListPage(n) belongs to tab n + 2. A test that needs a second window destroys the first and
// resets dlg before it calls start() again.
class LevelTest : public MainWindowTest {
protected:
    // The texts come in tab order as the control holds them, with two spaces on either side, so
    // the expected values carry those spaces too.
    std::vector<std::string> captions()
    {
        std::vector<std::string> c;
        TabCtrlComplex& tabs = dlg->TabControl();
        for (int i = 0; i < tabs.GetCount(); ++i)
            c.push_back(tabs.GetTabText(tabs.GetTab(i)));
        return c;
    }
    // Handles tell kept tabs from rebuilt ones, which captions could not do when the names stay
    // the same.
    std::vector<HTAB> tabs()
    {
        std::vector<HTAB> t;
        for (int i = 0; i < dlg->TabControl().GetCount(); ++i)
            t.push_back(dlg->TabControl().GetTab(i));
        return t;
    }
};

TEST_F(LevelTest, AnyLevelIsClampedStoredAndShownInTitleAndMenu)
{
    preset({{"plus - levelname", "Plus Program"}, {"c4 - levelname", "MIRTAL - Challenge Four"}});
    start();
    struct Case {
        int asked, level;
        const char* code;
    };
    // Levels run from 1 to 10 and anything outside goes to the nearer end. From the second case
    // on, each case ends on another level than the one before, so a value left over from that one
    // would fail.
    const Case cases[] = {{0, 1, "basic"}, {11, 10, "c4"}, {-3, 1, "basic"}, {3, 3, "plus"}, {1000, 10, "c4"}};
    for (const Case& c : cases) {
        dlg->SetLevel(c.asked);
        EXPECT_EQ(g_danceLevel, c.level) << c.asked;
        EXPECT_EQ(g_levelCode, c.code);
        EXPECT_EQ(setting("general - level"), std::to_string(c.level));
        // Going through all ten items also proves that the previous level lost its tick.
        for (int level = 1; level <= 10; ++level)
            EXPECT_EQ(checked(32786 + UINT(level)), level == c.level) << c.asked << " " << level;
        EXPECT_EQ(dlg->GetWindowText(), dlg->LevelTitle(c.level));
    }
    // A plain level name gets the program's name in front of it; one that already starts with it,
    // in capitals here, is shown as stored.
    dlg->SetLevel(3);
    EXPECT_EQ(dlg->GetWindowText(), "Mirtal - Plus Program");
    dlg->SetLevel(10);
    EXPECT_EQ(dlg->GetWindowText(), "MIRTAL - Challenge Four");
}

TEST_F(LevelTest, TheChangeProgramItemsSwitchLevels)
{
    start();
    for (UINT id = 32787; id <= 32796; ++id) {
        menu(id);
        // The item's id carries the level: 32789 - 32786 = 3.
        EXPECT_EQ(g_danceLevel, int(id - 32786));
        EXPECT_TRUE(checked(id));
    }
}

// The page count is the list tabs plus the music and lyrics pages. A level value other than 0
// wins, even a negative one: "-1" gives 2 pages although the global key says 7. A level value of
// 0, or "x", which counts as 0, falls back to the global one. List tabs stay within 0 to 15, so
// "20" gives 17 pages.
TEST_F(LevelTest, TheNumberOfListTabsComesFromTheLevelOrTheGlobalSetting)
{
    struct Case {
        const char* levelTabs;  // "3 - nrtabs" (Plus); null: missing
        const char* globalTabs; // "global - nrtabs"; null: missing
        int pages;
    };
    const Case cases[] = {
        {"4", "9", 6},
        {"0", "9", 11},
        {nullptr, "9", 11},
        {nullptr, "20", 17},
        // Missing keys are seeded at start: the level with 0, "global - nrtabs" with 9.
        {nullptr, "-5", 2},
        {nullptr, nullptr, 11},
        {"15", "0", 17},
        {"-1", "7", 2},
        {"x", "3", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.levelTabs ? c.levelTabs : "-") + " " + (c.globalTabs ? c.globalTabs : "-"));
        preset({{"general - level", "3"}});
        {
            // The start of the case before seeded these keys, and preset() only sets values.
            // Deleting the rows is what makes a null in the table mean a missing key.
            CppSQLite3DB db;
            db.Open(dir.file("mirtal.db"));
            db.Execute("DELETE FROM ini WHERE name LIKE '% - nrtabs';");
            db.Close();
        }
        if (c.levelTabs)
            preset({{"3 - nrtabs", c.levelTabs}});
        if (c.globalTabs)
            preset({{"global - nrtabs", c.globalTabs}});
        start();
        EXPECT_EQ(dlg->GetPageCount(), c.pages);
        EXPECT_EQ(dlg->TabControl().GetCount(), c.pages);
        // The next case needs a window of its own, since the count under test is the one found at
        // the start.
        dlg->DestroyWindow();
        dlg.reset();
    }
}

TEST_F(LevelTest, ASwitchKeepsTheTabsWhenTheirNumberStaysAndRebuildsThemWhenItChanges)
{
    // Levels 1 and 2 both give 5 + 2 = 7 pages, level 3 gives 4.
    preset({{"1 - nrtabs", "5"}, {"2 - nrtabs", "5"}, {"3 - nrtabs", "2"}, {"general - level", "1"}});
    start();
    ASSERT_EQ(dlg->GetPageCount(), 7);
    // The last page is chosen because it outlives the switch to level 2 but not the one to level
    // 3.
    dlg->SelectPage(6);
    const auto before = tabs();
    dlg->SetLevel(2);
    EXPECT_EQ(tabs(), before) << "the same tabs";
    EXPECT_EQ(dlg->GetCurrentPage(), 6);

    dlg->SetLevel(3);
    EXPECT_EQ(dlg->GetPageCount(), 4);
    EXPECT_EQ(dlg->TabControl().GetCount(), 4);
    EXPECT_EQ(dlg->GetCurrentPage(), 0) << "the selected page is gone: the music page shows";
    EXPECT_TRUE(dlg->MusicPage().IsWindowVisible());
    // The list pages keep their windows, hidden, without a tab.
    EXPECT_NE(dlg->ListPage(4).m_hWnd, nullptr);
    // With four pages, indexes 0 to 3 have tabs; page 6 is ListPage(4), whose window was just seen
    // to exist still.
    EXPECT_FALSE(dlg->IsPageInTabs(6));
    EXPECT_TRUE(dlg->IsPageInTabs(3));
}

// What a list page holds and wears: a page made when its level is first chosen
// must come out as one made at the start.
std::string look(CDlgList& page)
{
    // Everything goes into one string, so a single comparison covers it and a failure prints both
    // looks in full. The load count is part of it: a page that read its settings twice would
    // differ.
    std::ostringstream s;
    const LOGFONT& font = page.GetPageFont();
    s << "id " << page.GetDlgCtrlID() << " number " << page.GetPageNumber() << " font " << font.lfFaceName << " "
      << font.lfHeight << " " << font.lfWeight << " " << int(font.lfItalic) << " clock " << page.IsAnalogClockChosen()
      << page.IsTwelveHourClock() << " " << page.GetClockBackColor() << " " << page.GetClockTextColor() << " back "
      << page.GetBackgroundColor() << " source " << page.GetSourcePath() << " entries " << page.GetEntryCount()
      << " at " << page.GetCurrentIndex() << " loads " << page.GetLoadCount() << " reload "
      << page.IsFontReloadMarked();
    return s.str();
}

// Level 1 shows nine list tabs and level 4 asks for twelve, so list pages 9, 10 and 11 are the
// ones made late. Numbers in the keys count from 0 like ListPage(n): "10list_a1" is for
// ListPage(10), and "headtab9" names tab 11.
TEST_F(LevelTest, ALevelWithMoreTabsMakesItsPagesAsTheStartWould)
{
    std::ofstream(dir.file("late.txt")) << "a page made late";
    preset({{"general - level", "1"},
            {"4 - nrtabs", "12"},
            {"a1 - headtab9", "A1 Ten"},
            {"a1 - headtab11", "A1 Twelve"},
            {"general - digitalclock", "1"},
            {"general - clockbgcolorR", "200"},
            {"general - clocktxtcolorB", "90"},
            {"general - dlgcolorR", "12"},
            {"general - dlgcolorG", "34"},
            {"general - dlgcolorB", "56"},
            {"10list_a1 - fontname", "Courier"},
            {"10list_a1 - fontsize", "-21"},
            {"10list_a1 - fontbold", "700"},
            {"10list_a1 - fontitalic", "1"},
            {"10list_a1 - type", "3"},
            {"10list_a1 - path", dir.file("late.txt")},
            {"9list_a1 - fontname", "Serif"}});
    start();
    ASSERT_EQ(dlg->GetPageCount(), 11);
    EXPECT_EQ(dlg->ListPage(9).m_hWnd, nullptr) << "a page no tab shows is not made";
    dlg->SelectPage(3);
    dlg->SetLevel(4);
    ASSERT_EQ(dlg->GetPageCount(), 14);
    EXPECT_EQ(dlg->TabControl().GetCount(), 14);
    EXPECT_EQ(captions()[11], "  A1 Ten  ");
    EXPECT_EQ(captions()[13], "  A1 Twelve  ");
    EXPECT_EQ(dlg->GetCurrentPage(), 3) << "the page shown stays";
    EXPECT_TRUE(dlg->ListPage(1).IsWindowVisible());
    std::vector<std::string> late;
    for (int n = 9; n < 12; ++n) {
        ASSERT_NE(dlg->ListPage(n).m_hWnd, nullptr) << n;
        EXPECT_FALSE(dlg->ListPage(n).IsWindowVisible()) << n;
        // The looks are taken before any of these pages is selected, to match the second window
        // below, where they are not selected either.
        late.push_back(look(dlg->ListPage(n)));
    }
    // rfind with position 0 matches only at the very start, so this asks whether the text begins
    // with the file's words.
    EXPECT_EQ(dlg->ListPage(10).GetTextView().GetWindowText().rfind("a page made late", 0), 0u);
    dlg->SelectPage(12);
    EXPECT_TRUE(dlg->ListPage(10).IsWindowVisible());

    // Back to fewer tabs and up again: the pages stay made, hidden in between.
    const HWND kept = dlg->ListPage(10).m_hWnd;
    // Page 12 is showing and level 1 ends at page 10, so its tab goes away while it is the current
    // one. The same handle after the return to level 4 proves the window was reused.
    dlg->SetLevel(1);
    EXPECT_EQ(dlg->TabControl().GetCount(), 11);
    EXPECT_FALSE(dlg->ListPage(10).IsWindowVisible());
    dlg->SetLevel(4);
    EXPECT_EQ(dlg->ListPage(10).m_hWnd, kept);

    // The same pages made at the start of a window on A1.
    dlg->DestroyWindow();
    dlg.reset();
    // Only the level is set again; the page settings are still in the database from the first
    // preset.
    preset({{"general - level", "4"}});
    start();
    for (int n = 9; n < 12; ++n)
        EXPECT_EQ(look(dlg->ListPage(n)), late[size_t(n - 9)]) << n;
}

TEST_F(LevelTest, CaptionsComeFromTheLevelOrElseTheGlobalKeys)
{
    // An empty level name counts as none: "plus - headtab0" is empty, so tab 2 shows the global
    // "Singing". The prefix is the level's code, which for level 2 is "main" and not "mainstream".
    preset({{"global - nrtabs", "3"},
            {"music - headname", "Music"},
            {"lyrics - headname", "Lyrics"},
            {"global - headtab0", "Singing"},
            {"plus - headtab0", ""},
            {"global - headtab1", "Global One"},
            {"plus - headtab1", "Plus Calls"},
            {"mainstream - headtab1", "never read"},
            {"main - headtab1", "MS Calls"}});
    {
        // The rows are deleted in the database itself because a missing key is the case wanted
        // here, and an empty one is another case.
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        db.Execute("DELETE FROM ini WHERE name IN ('global - headtab2', 'plus - headtab2');");
        db.Close();
    }
    start();
    // The deleted keys are seeded again at start: the level's tab name empty, the global one "5 - Start".
    dlg->SetLevel(3);
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"  Music  ", "  Lyrics  ", "  Singing  ", "  Plus Calls  ", "  5 - Start  "}));
    dlg->SetLevel(2);
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"  Music  ", "  Lyrics  ", "  Singing  ", "  MS Calls  ", "  5 - Start  "}));
}

TEST_F(LevelTest, ASwitchReloadsTheLevelsListsPathsAndPages)
{
    // Four list tabs are shown at each level used here, so list pages 0 to 3 should reload on a
    // switch and the other eleven should not.
    preset({{"global - nrtabs", "4"},
            {"global - lyricsdir", "/lyrics/all"},
            {"a1 - lyricsdir", "/lyrics/a1"},
            {"lyrics - separatepath", "true"},
            {"a1 - playlist2", dir.file("a1.m3u")}});
    start();
    // Counts are noted after the start and compared by difference, so the test does not depend on
    // how often the start itself loads a page.
    std::vector<int> loads;
    for (int n = 0; n < 15; ++n)
        loads.push_back(dlg->ListPage(n).GetLoadCount());
    dlg->SetLevel(4);
    EXPECT_EQ(g_lyricsDir, "/lyrics/a1");
    EXPECT_EQ(g_lyricsSeparatePath, 1);
    // The playlist file is never written by this test; what is checked is that its path was taken
    // over for list 2.
    EXPECT_EQ(CMusicDb().GetSetting("music - listpath2", 1), dir.file("a1.m3u")) << "the level's playlists load";
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(dlg->ListPage(n).GetLoadCount(), loads[size_t(n)] + (n < 4 ? 1 : 0)) << n;
    // Level 5 has no lyrics folder of its own, so the global one must come back and the A1 folder
    // must not linger.
    dlg->SetLevel(5);
    EXPECT_EQ(g_lyricsDir, "/lyrics/all");
}

TEST_F(LevelTest, SelectingAPageGivesItTheFocusUpToTheTwelfthTab)
{
    preset({{"global - nrtabs", "15"}});
    start();
    endStartWait();
    // Page 11 is the twelfth tab and holds ListPage(9), the last one to take the focus. Page 12
    // shows but leaves the focus alone.
    dlg->SelectPage(11);
    win::PumpMessages(20);
    EXPECT_EQ(dlg->GetCurrentPage(), 11);
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus()->GetParent(), &dlg->ListPage(9));

    dlg->SelectPage(12);
    win::PumpMessages(20);
    EXPECT_EQ(dlg->GetCurrentPage(), 12);
    EXPECT_TRUE(dlg->ListPage(10).IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus()->GetParent(), &dlg->ListPage(9)) << "the focus stays where it was";

    // Fifteen list tabs make pages 0 to 16, so 17 is the first index past the end and leads to the
    // music page, as -1 does.
    dlg->SelectPage(17);
    EXPECT_EQ(dlg->GetCurrentPage(), 0);
    dlg->SelectPage(-1);
    EXPECT_EQ(dlg->GetCurrentPage(), 0);
}

// The list pages' button pictures are made when a page first shows; a page made at
// the start and shown later has them as one shown at once would.
TEST_F(LevelTest, AListPageShownAfterTheStartHasItsButtonPictures)
{
    preset({{"global - nrtabs", "3"}});
    start();
    CDlgList& page = dlg->ListPage(1);
    ASSERT_NE(page.m_hWnd, nullptr);
    EXPECT_FALSE(page.IsWindowVisible());
    dlg->SelectPage(3);
    win::PumpMessages(20);
    ASSERT_TRUE(page.IsWindowVisible());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(page.GetButton(i).GetWindowText(), "") << "the picture carries the words";
    // The +1 button shows its picture: the picture's green face is most of it.
    const QImage picture = page.GetButton(3).widget()->grab().toImage();
    // Counting every colour avoids relying on one pixel, which might fall on the lettering or the
    // border.
    std::map<QRgb, int> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++colours[picture.pixel(x, y)];
    // The comparison uses the count, not the colour value. An empty picture would leave the map
    // empty and the result at end(), hence the check before it is read.
    const auto most = std::max_element(colours.begin(), colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(most, colours.end());
    EXPECT_EQ(most->first, qRgb(40, 130, 90));
}

// The list pages have their tabs from the start and their windows from when a tab first
// shows: the page then holds and wears its level's settings, read once, as the level's other
// pages do; a page made after a switch reads the new level's.
TEST_F(LevelTest, AListPageIsMadeWhenItsTabFirstShowsWithTheSettingsOfTheLevelShown)
{
    std::ofstream(dir.file("a1.txt")) << "the A1 page";
    std::ofstream(dir.file("basic.txt")) << "the Basic page";
    // The two pages get different fonts and files at different levels: ListPage(1) is set up for
    // A1 and ListPage(2) for Basic. A page that read the wrong level's keys would show it.
    preset({{"general - level", "4"},
            {"global - nrtabs", "3"},
            {"a1 - headtab1", "A1 Two"},
            {"general - dlgcolorR", "12"},
            {"general - dlgcolorG", "34"},
            {"general - dlgcolorB", "56"},
            {"general - digitalclock", "1"},
            {"1list_a1 - fontname", "Courier"},
            {"1list_a1 - fontsize", "-21"},
            {"1list_a1 - type", "3"},
            {"1list_a1 - path", dir.file("a1.txt")},
            {"2list_basic - fontname", "Serif"},
            {"2list_basic - type", "3"},
            {"2list_basic - path", dir.file("basic.txt")}});
    start();
    TabCtrlComplex& tabs = dlg->TabControl();
    ASSERT_EQ(tabs.GetCount(), 5);
    EXPECT_EQ(captions()[3], "  A1 Two  ");
    // IsListPageMade() is asked first because ListPage(n) is no neutral question: in the tests
    // above it gives a page with a window although its tab was never selected.
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(dlg->IsListPageMade(n)) << n;

    // A click on the fourth tab.
    CRect r = tabs.GetTabRect(tabs.GetTab(3));
    // The click is sent as move, press and release at the middle of the tab, so the tab control's
    // own mouse handling selects the page and not a call to SelectPage().
    tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(r.CenterPoint().x), WORD(r.CenterPoint().y)));
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(r.CenterPoint().x), WORD(r.CenterPoint().y)));
    tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(WORD(r.CenterPoint().x), WORD(r.CenterPoint().y)));
    win::PumpMessages(20);
    ASSERT_EQ(dlg->GetCurrentPage(), 3);
    ASSERT_TRUE(dlg->IsListPageMade(1));
    EXPECT_FALSE(dlg->IsListPageMade(0));
    EXPECT_FALSE(dlg->IsListPageMade(2));
    CDlgList& page = dlg->ListPage(1);
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_FALSE(dlg->MusicPage().IsWindowVisible());
    EXPECT_EQ(page.GetDlgCtrlID(), 3013);
    EXPECT_EQ(page.GetPageNumber(), 1);
    EXPECT_EQ(page.GetLoadCount(), 1) << "read once";
    EXPECT_STREQ(page.GetPageFont().lfFaceName, "Courier");
    EXPECT_EQ(page.GetTextView().GetWindowText().rfind("the A1 page", 0), 0u);
    EXPECT_EQ(page.GetBackgroundColor(), RGB(12, 34, 56));
    EXPECT_FALSE(page.IsAnalogClockChosen());
    EXPECT_EQ(page.GetButton(3).GetWindowText(), "") << "its button pictures";
    CRect shown, music;
    page.GetWindowRect(shown);
    dlg->MusicPage().GetWindowRect(music);
    // A page made late must still take the place the other pages have, so its rectangle is held
    // against the music page's.
    EXPECT_EQ(shown, music) << "where the pages show";

    // Another level: the made page reloads, the page made after it reads that level's settings.
    dlg->SetLevel(1);
    // The second load is the level switch. ListPage(2) has a tab at both levels, yet the switch
    // does not make it.
    EXPECT_EQ(page.GetLoadCount(), 2);
    EXPECT_FALSE(dlg->IsListPageMade(2));
    dlg->SelectPage(4);
    ASSERT_TRUE(dlg->IsListPageMade(2));
    CDlgList& late = dlg->ListPage(2);
    EXPECT_TRUE(late.IsWindowVisible());
    EXPECT_FALSE(page.IsWindowVisible());
    // One load means it read the Basic settings alone, never those of A1, the level at which the
    // window started.
    EXPECT_EQ(late.GetLoadCount(), 1);
    EXPECT_STREQ(late.GetPageFont().lfFaceName, "Serif");
    EXPECT_EQ(late.GetTextView().GetWindowText().rfind("the Basic page", 0), 0u);
    EXPECT_FALSE(dlg->IsListPageMade(0));
}

// The second argument of ShowLyrics forces showing. Without it, a repeated call in mode 2 hides
// the window; with it, the lyrics stay however often the call comes.
TEST_F(LevelTest, LyricsGoWhereTheLyricsModeSays)
{
    start();
    g_lyricsShowMode = 1;
    dlg->ShowLyrics("/l/a.htm", true);
    EXPECT_EQ(dlg->MusicPage().Lyrics().LyricsDocumentPath(), "/l/a.htm");
    EXPECT_TRUE(dlg->MusicPage().Lyrics().IsLyricsViewShown());
    EXPECT_TRUE(dlg->MusicPage().GetDlgItem(1243)->IsWindowVisible()) << "the show-lyrics button";
    dlg->ShowLyrics("/l/a.htm", true);
    EXPECT_TRUE(dlg->MusicPage().Lyrics().IsLyricsViewShown()) << "forced, the view stays";

    // Mode 2 without force: shown, then hidden; the window gets the document both times.
    g_lyricsShowMode = 2;
    dlg->ShowLyrics("/l/b.htm", false);
    CModelessLyrics* window = dlg->m_lyricsWindow1.Get();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    dlg->ShowLyrics("/l/b.htm", false);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(window->GetDocument(), "/l/b.htm") << "given the document also when hidden";
    // Forced, a visible window stays shown.
    dlg->ShowLyrics("/l/c.htm", true);
    // The first forced call brings the hidden window back; this one finds it visible and must not
    // switch it off.
    dlg->ShowLyrics("/l/c.htm", true);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(dlg->GetLyricsWindowKeys());

    // A level switch leaves lyrics window 1 as it is.
    dlg->SetLevel(5);
    EXPECT_EQ(dlg->m_lyricsWindow1.Get(), window);
    EXPECT_TRUE(window->IsWindowVisible());

    // Any other mode: nothing.
    g_lyricsShowMode = 3;
    dlg->ShowLyrics("/l/d.htm", true);
    // The mode is a global that outlives the window, so it is put back.
    g_lyricsShowMode = 0;
}

TEST_F(LevelTest, AScreenshotAtPlusWithItsListTabs)
{
    // Four list tabs make six captions. "Plus List" wins over the global name of the same tab, and
    // "Singing Calls" is the global name used where Plus has none.
    preset({{"general - level", "3"},
            {"3 - nrtabs", "4"},
            {"music - headname", "Music"},
            {"lyrics - headname", "Lyrics"},
            {"global - headtab0", "Basic List"},
            {"plus - headtab0", "Plus List"},
            {"plus - headtab1", "Plus Definitions"},
            {"global - headtab2", "Singing Calls"},
            {"plus - headtab3", "Plus Modules"}});
    start();
    EXPECT_EQ(dlg->GetWindowText(), dlg->LevelTitle(3));
    EXPECT_EQ(captions(), (std::vector<std::string>{"  Music  ", "  Lyrics  ", "  Plus List  ", "  Plus Definitions  ",
                                                    "  Singing Calls  ", "  Plus Modules  "}));
    win::PumpMessages(20);
    const QImage shot = dlg->frameWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Without the variable the picture goes to the folder noted when the program started, not to
    // the current one. The target folder must exist: QImage::save() makes none and returns false,
    // which fails the test.
    const char* out = std::getenv("MIRTAL_SCREENSHOT_DIR");
    const std::filesystem::path path = (out ? std::filesystem::path(out) : kStartFolder) / "main-window-plus.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(path.string())));
}

} // namespace
