// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The lyrics page: what it shows for each kind of document, scrolling, drops,
// Find Lyrics, edit requests and Save as HTML.
#include "LyricsFixture.h"
#include "DropFile.h"

#include "texts/DlgLyrics.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/MarryDlg.h"
#include "store/CommandCodes.h"
#include "platform/win/WholeFile.h"
#include "common/WaitFor.h"

#include <QApplication>

#include <filesystem>
#include <memory>

using namespace lyricstest;

namespace {

// Adds the lyrics page to the windows, database and answerers of LyricsTest. The page is built
// last and removed first, because its parent window belongs to the base.
class DlgLyricsTest : public LyricsTest {
protected:
    std::unique_ptr<CDlgLyrics> page;

    void SetUp() override
    {
        LyricsTest::SetUp();
        // Tests reach this record as "[db]RR 7". It is entered before the page exists.
        record("RR 7", "Sunny", "<p>Circle left, the sun is high</p>");
        page = std::make_unique<CDlgLyrics>();
        ASSERT_TRUE(page->Create(CDlgLyrics::IDD, &mainWnd));
        page->MoveWindow(CRect(0, 0, 900, 640));
        page->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The page's window must go while its parent still exists, so the base's TearDown comes
        // last.
        page->DestroyWindow();
        page.reset();
        LyricsTest::TearDown();
    }
    std::string shownHtml()
    {
        std::string html;
        // Without a browser the result is empty, so a search for expected text fails in the test
        // instead of following a null pointer.
        if (page->GetBrowser())
            page->GetBrowser()->GetDocumentHtml(html);
        return html;
    }
    std::string longPage()
    {
        std::string html = "<html><body>";
        for (int i = 0; i < 120; ++i)
            html += "<p>Line " + std::to_string(i) + " of the song</p>";
        testsupport::writeFile(dir.file("long.htm"), html + "</body></html>");
        return dir.file("long.htm");
    }
    // The command is handled before SendMessage returns, so results can be checked straight after
    // a click. Whatever the handler needs, such as saveAnswer or the candidates, must be set
    // beforehand.
    void click(int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(DlgLyricsTest, StartsOnTheScratchPageWithItsButtonsAndNoDocument)
{
    ASSERT_NE(page->GetBrowser(), nullptr);
    EXPECT_TRUE(page->GetBrowser()->EnsureDocument());
    EXPECT_EQ(page->GetBrowser()->GetLocationURL(), dir.file("temp.htm"));
    // The browser already stands on temp.htm, but that does not count as a shown document until
    // ShowFile is called with it.
    EXPECT_EQ(page->GetShownFile(), "");
    for (int id : {1261, 1269, 1200})
        EXPECT_TRUE(page->GetDlgItem(id)->IsWindowVisible()) << id;
    // The browser sits right of the button column, 9 pixels from the right and bottom.
    CRect place;
    page->GetBrowser()->GetWindowRect(place);
    // GetWindowRect gives screen coordinates, which are turned into the page's own. With a page of
    // 900 by 640 the margins of 9 give 900 - 9 = 891 and 640 - 9 = 631.
    page->ScreenToClient(place);
    EXPECT_EQ(place, CRect(61, 11, 891, 631));
}

TEST_F(DlgLyricsTest, ACueSheetReferenceRendersTheStyledSheetOfTheRecord)
{
    g_cssTextBgColor = "#FFFFE0";
    // For showing, the prefix is accepted in either case, and GetShownFile returns the reference
    // as it was given. Saving is stricter about the case.
    for (const std::string reference : {"[db]RR 7", "[DB]RR 7"}) {
        page->ShowFile(reference);
        EXPECT_EQ(page->GetShownFile(), reference);
        const std::string html = shownHtml();
        EXPECT_NE(html.find("Circle left, the sun is high"), std::string::npos) << reference;
        EXPECT_NE(html.find("Sunny"), std::string::npos) << reference;
        EXPECT_NE(html.find("#FFFFE0"), std::string::npos) << "styled inline, no style sheet: " << reference;
    }
}

TEST_F(DlgLyricsTest, TheDocumentAfterAPdfGetsAFreshBrowserAndPdfsDoNotScroll)
{
    testsupport::writeFile(dir.file("sheet.pdf"), "%PDF-1.4\n");
    const std::string html = longPage();
    page->ShowFile(html);
    ASSERT_TRUE(page->GetBrowser()->EnsureDocument());
    // The window handle identifies the browser: an unchanged handle means it was kept, a different
    // one that it was replaced.
    const HWND first = page->GetBrowser()->m_hWnd;

    page->ShowFile(dir.file("sheet.pdf"));
    EXPECT_TRUE(page->IsPdfShown());
    EXPECT_EQ(page->GetBrowser()->m_hWnd, first) << "a PDF itself needs no new browser";
    page->ScrollBy(400, 10);

    // The replacement happens here, on the way out of the PDF, and not when the PDF is opened.
    // Pointers to the browser taken before this call are no longer usable.
    page->ShowFile(html);
    EXPECT_FALSE(page->IsPdfShown());
    ASSERT_NE(page->GetBrowser(), nullptr);
    EXPECT_NE(page->GetBrowser()->m_hWnd, first);
    EXPECT_FALSE(page->GetBrowser()->IsShowingPdf());
    EXPECT_NE(shownHtml().find("Line 119"), std::string::npos);
}

TEST_F(DlgLyricsTest, ScrollingMovesTheDocumentAndHomeAndEndGoToItsEnds)
{
    page->ShowFile(longPage());
    // The reference stays valid because no PDF is shown in this test; leaving one would replace
    // the browser.
    CHtmlEditCtrl2& browser = *page->GetBrowser();
    ASSERT_TRUE(browser.EnsureDocument());
    page->ScrollBy(40, 1);
    EXPECT_EQ(browser.GetDocumentScrollY(), 40);
    // 9999 in both arguments means the end and -9999 the start. The exact end depends on the
    // layout, so it is read back and used for the next comparison.
    page->ScrollBy(9999, 9999); // End
    const int bottom = browser.GetDocumentScrollY();
    EXPECT_GT(bottom, 1000);
    page->ScrollBy(400, 10);
    EXPECT_EQ(browser.GetDocumentScrollY(), bottom) << "nothing beyond the end";
    page->ScrollBy(-9999, -9999); // Home
    EXPECT_EQ(browser.GetDocumentScrollY(), 0);
}

TEST_F(DlgLyricsTest, DropsShowDocumentsHandSongsToThePlayerAndRefuseTheRest)
{
    // One row per dropped file. In every row exactly one of the three outcomes is true, and the
    // test also checks that the other two did not happen.
    struct Case {
        std::string file;
        bool shown;   // the page shows it
        bool played;  // 800 with the file
        bool refused; // a box names it
    };
    // The extension alone decides, since all files get the same content below. Upper case
    // spellings count too, and a name without an extension is refused like an unknown one.
    const Case cases[] = {
        {"Lyrics.HTM", true, false, false}, {"notes.txt", true, false, false},  {"Song.mp3", false, true, false},
        {"Song.FLAC", false, true, false},  {"letter.doc", false, false, true}, {"noextension", false, false, true},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.file);
        testsupport::writeFile(path, "<p>x</p>");
        // Back to the scratch page, and the command list, boxes and path are emptied, so that an
        // outcome cannot be left over from the previous row.
        page->ShowFile(dir.file("temp.htm"));
        mainWnd.codes.clear();
        boxes.clear();
        g_droppedFilePath.clear();
        texttest::DropFile(*page, path);
        EXPECT_EQ(page->GetShownFile() == path, c.shown) << c.file;
        EXPECT_EQ(mainWnd.count(CMD_PLAY_DROPPED_FILE), c.played ? 1 : 0) << c.file;
        EXPECT_EQ(g_droppedFilePath, c.played ? path : "") << c.file;
        // This check is fatal because boxes[0] is read next and must exist.
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.file;
        if (c.refused) {
            EXPECT_NE(boxes[0].find(c.file), std::string::npos);
        }
    }
}

TEST_F(DlgLyricsTest, EditAsksTheMainWindowForAnEditorOnTheShownDocument)
{
    for (const std::string& shown : {std::string("[db]RR 7"), dir.file("temp.htm")}) {
        page->ShowFile(shown);
        mainWnd.codes.clear();
        click(1269);
        EXPECT_EQ(mainWnd.codes, std::vector<UINT>{CMD_EDIT_HTML});
        // The command goes with the document's name in g_htmlPath. A cue sheet reference is passed
        // on as it stands, not as a file.
        EXPECT_EQ(g_htmlPath, shown);
    }
}

TEST_F(DlgLyricsTest, FindLyricsOpensOneWindowMarkedAsThePagesAndShowsItsChoices)
{
    testsupport::writeFile(dir.file("RR 7 - Sunny.htm"), "<p>Sunny lyrics</p>");
    // The finder takes the candidates and the song path when the button is clicked, so they are
    // set before each click. Empty candidates give no row: two are filled, two rows appear.
    g_lyricsCandidates[0] = dir.file("RR 7 - Sunny.htm");
    g_lyricsCandidates[1] = "[db]RR 7 - Sunny";
    g_currentSongPath = "/music/RR 7 - Sunny.mp3";
    click(1261);
    CMarryDlg* finder = page->GetFindLyricsDialog();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->IsWindowVisible());
    EXPECT_EQ(finder->GetRowCount(), 2);

    // OK hands the choice to the lyrics page (921), which the main window asks to show it.
    finder->GetList().SetSelectionMark(1);
    finder->OnOK();
    EXPECT_EQ(mainWnd.count(CMD_LYRICS_PAGE_PICKED), 1);
    EXPECT_FALSE(finder->IsWindowVisible());
    // OK merely sends the command. The test plays the main window's part and asks the page to show
    // the choice.
    page->ShowFindLyricsChoice();
    // The candidate "[db]RR 7 - Sunny" is shown as "[db]RR 7": the title after the label is for
    // the list and is not part of the reference.
    EXPECT_EQ(page->GetShownFile(), "[db]RR 7");

    // The next click sets the same window up again with the new song.
    g_lyricsCandidates.fill("");
    g_currentSongPath = "/music/Just A Title.mp3";
    click(1261);
    EXPECT_EQ(page->GetFindLyricsDialog(), finder);
    EXPECT_TRUE(finder->IsWindowVisible());
    EXPECT_EQ(finder->GetRowCount(), 0);
    // With no candidate, the dialog still offers a title, made from the song path without its
    // folder and extension.
    EXPECT_EQ(finder->GetDlgItem(1268)->GetWindowText(), "Just A Title");

    // View shows the selection at once (922 to the main window).
    g_lyricsCandidates[0] = dir.file("RR 7 - Sunny.htm");
    click(1261);
    finder->GetList().SetSelectionMark(0);
    finder->OnView();
    EXPECT_EQ(mainWnd.count(CMD_LYRICS_PAGE_FOUND), 1);
    page->ShowFoundLyrics();
    EXPECT_EQ(page->GetShownFile(), dir.file("RR 7 - Sunny.htm"));
}

// The browser cannot show RTF: the page shows the file's text with its
// formatting instead of keeping the previous song's lyrics.
TEST_F(DlgLyricsTest, RtfLyricsReplaceThePreviousDocumentWithTheirFormatting)
{
    testsupport::writeFile(dir.file("old.htm"), "<p>Previous song</p>");
    // The values can be followed into the page: \fs28 counts half points, so 28 / 2 = 14pt; \cf1
    // takes the first colour after the empty entry, and red 200 is c8 in hex, hence #c80000. The
    // characters <, > and & must arrive escaped, or the browser would read <left> as a tag.
    testsupport::writeFile(dir.file("Sunny.rtf"),
                           "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
                           "\\f0\\fs28 Circle <left> & \\b swing\\b0\\par\\par\\cf1 All\\tab promenade\\par}");
    page->ShowFile(dir.file("old.htm"));
    // The old text has to be there first, otherwise its absence further down would prove nothing.
    ASSERT_NE(shownHtml().find("Previous song"), std::string::npos);

    g_lyricsCandidates[0] = dir.file("Sunny.rtf");
    click(1261);
    CMarryDlg* finder = page->GetFindLyricsDialog();
    ASSERT_NE(finder, nullptr);
    finder->GetList().SetSelectionMark(0);
    finder->OnView();
    page->ShowFoundLyrics();
    EXPECT_EQ(page->GetShownFile(), dir.file("Sunny.rtf"));
    const std::string html = shownHtml();
    EXPECT_EQ(html.find("Previous song"), std::string::npos);
    EXPECT_NE(html.find("Circle &lt;left&gt; &amp; "), std::string::npos) << html;
    EXPECT_NE(html.find("font-weight:bold"), std::string::npos);
    EXPECT_NE(html.find(">swing<"), std::string::npos);
    EXPECT_NE(html.find("color:#c80000"), std::string::npos);
    EXPECT_NE(html.find("All\tpromenade"), std::string::npos) << "tabs keep their width";
    EXPECT_NE(html.find("font-size:14pt"), std::string::npos);

    // A file that is gone says so in the page.
    page->ShowFile(dir.file("gone.rtf"));
    EXPECT_NE(shownHtml().find("Open " + dir.file("gone.rtf") + " failed!"), std::string::npos);
}

// Has no members of its own; it gathers the Save as HTML tests under one suite name on the same
// page set-up.
class SaveAsHtmlTest : public DlgLyricsTest {};

TEST_F(SaveAsHtmlTest, AnRtfDocumentIsSavedAsThePageShowsIt)
{
    testsupport::writeFile(dir.file("Sunny.rtf"), "{\\rtf1\\ansi \\b Sunny\\b0  day\\par}");
    page->ShowFile(dir.file("Sunny.rtf"));
    saveAnswer = dir.file("Sunny.html");
    click(1200);
    const std::string saved = testsupport::readFile(saveAnswer);
    EXPECT_EQ(saved.find("rtf1"), std::string::npos) << "no RTF source under an HTML name";
    // The first blank after \b0 ends the control word and the second is text, so one blank remains
    // between the closing span and "day".
    EXPECT_NE(saved.find("<span style=\"font-weight:bold;\">Sunny</span> day"), std::string::npos) << saved;
}

TEST_F(SaveAsHtmlTest, ACueSheetIsProposedUnderItsLabelTitleAndWrittenWithTheStyleSheetLink)
{
    page->ShowFile("[db]RR 7");
    saveAnswer = dir.file("out/RR 7 - Sunny.html");
    // Saving does not create folders, so the target's folder is made before the click.
    std::filesystem::create_directories(dir.file("out"));
    click(1200);
    ASSERT_EQ(fileChoices.size(), 1u);
    // The proposed name joins label and title and has no extension; that is given separately as
    // the default.
    EXPECT_EQ(fileChoices[0].fileName, "RR 7 - Sunny");
    EXPECT_FALSE(fileChoices[0].open);
    EXPECT_EQ(fileChoices[0].defaultExt, ".html");
    // The saved sheet differs from the shown one: it links cuesheet2.css, while the page carries
    // its colours inline.
    EXPECT_EQ(testsupport::readFile(saveAnswer), CUtilityDb().RenderCueSheetCss("RR 7"));
    EXPECT_NE(testsupport::readFile(saveAnswer).find("cuesheet2.css"), std::string::npos);
    // The text is first written to a scratch file, which must be gone once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(win::WholeFileScratch(saveAnswer)));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveAsHtmlTest, AFileIsCopiedLineByLineWithoutTrailingBlanksOverAnOlderFile)
{
    testsupport::writeFile(dir.file("song.htm"), "<p>one</p>  \r\n<p>two</p>\t\n");
    testsupport::writeFile(dir.file("copy.html"), "older");
    page->ShowFile(dir.file("song.htm"));
    saveAnswer = dir.file("copy.html");
    click(1200);
    ASSERT_EQ(fileChoices.size(), 1u);
    // For a file the full path is proposed, extension included, unlike the label and title of a
    // cue sheet.
    EXPECT_EQ(fileChoices[0].fileName, dir.file("song.htm"));
    // Blanks, tabs and the carriage return before each line end are dropped, and nothing of
    // "older" remains.
    EXPECT_EQ(testsupport::readFile(saveAnswer), "<p>one</p>\n<p>two</p>\n");
}

TEST_F(SaveAsHtmlTest, WhatHasNoTextIsRefusedWithAMessageAndWritesNothing)
{
    testsupport::writeFile(dir.file("sheet.pdf"), "%PDF-1.4\n");
    // These are turned down before any file choice, which is why fileChoices must stay empty while
    // one box names the document.
    const std::string refused[] = {dir.file("sheet.pdf"), "http://example.org/cues", "www.example.org/x.htm"};
    saveAnswer = dir.file("never.html");
    for (const std::string& shown : refused) {
        page->ShowFile(shown);
        boxes.clear();
        fileChoices.clear();
        click(1200);
        EXPECT_TRUE(fileChoices.empty()) << shown;
        ASSERT_EQ(boxes.size(), 1u) << shown;
        EXPECT_NE(boxes[0].find(shown), std::string::npos);
    }
    // A shown file that cannot be read: the box says so after the choice.
    page->ShowFile(dir.file("gone.htm"));
    boxes.clear();
    click(1200);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("gone.htm"), std::string::npos);
    // "[DB]" is no cue sheet to save: the exact prefix is.
    page->ShowFile("[DB]RR 7");
    // The page shows this spelling, but saving does not take it for a cue sheet, so it ends in a
    // message.
    boxes.clear();
    click(1200);
    EXPECT_EQ(boxes.size(), 1u);
    // saveAnswer is the same path throughout, so this one check covers all the refusals and
    // failures above.
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.html")));
}

TEST_F(SaveAsHtmlTest, AFailedWriteIsReportedAndLeavesTheOlderFileWhole)
{
    testsupport::writeFile(dir.file("song.htm"), "<p>new</p>\n");
    testsupport::writeFile(dir.file("keep.html"), "the older file");
    // The scratch file's place is taken by a folder: the write cannot start.
    std::filesystem::create_directories(win::WholeFileScratch(dir.file("keep.html")));
    page->ShowFile(dir.file("song.htm"));
    saveAnswer = dir.file("keep.html");
    click(1200);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("keep.html"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(dir.file("keep.html")), "the older file");

    boxes.clear();
    // The other way to fail: the target's folder does not exist. This too ends in one message.
    saveAnswer = dir.file("no/such/folder/x.html");
    click(1200);
    EXPECT_EQ(boxes.size(), 1u);
}

// The lyrics page with a cue sheet of the catalogue, as the caller sees it. Keeps
// lyrics-page.png where the tests run (or in MIRTAL_SCREENSHOT_DIR).
TEST_F(DlgLyricsTest, APageWithACueSheetLooksRight)
{
    g_cssTextBgColor = "#FFFFE0";
    g_cssLyricsBgColor = "#FFC0CB";
    CppSQLite3DB db;
    db.Open(dir.file("utility.db"));
    // The record from SetUp gets a longer sheet by a direct update. The [header] and [lyrics]
    // marks give the picture both kinds of text, and the database is closed before the page reads
    // it.
    db.Execute("update cuesheet set cuesheet='<br>[header]OPENER, MIDDLE BREAK, CLOSER</FONT><br>[lyrics]Circle "
               "left, left allemande, weave the ring<br>Swing and promenade, the sun is high</span></FONT><br>"
               "[header]FIGURE</FONT><br>[lyrics]Heads promenade half way, down the middle square thru four<br>"
               "Right and left thru, veer left, ferris wheel<br>Swing the corner, promenade</span></FONT>' "
               "where label='RR 7';");
    db.Close();
    page->ShowFile("[db]RR 7");
    ASSERT_TRUE(page->GetBrowser()->EnsureDocument());
    // The condition is never true, so this waits for the full time limit of 800.
    testsupport::waitFor([&] { return false; }, 800); // let the engine paint
    screenshot(*page, "lyrics-page.png");
    // The check covers the text alone; colours and layout have to be judged from the saved
    // picture.
    EXPECT_NE(shownHtml().find("FIGURE"), std::string::npos);
}

} // namespace
