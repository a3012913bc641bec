// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// How the viewer page shows an entry, arranges itself, and takes drops and
// edit requests.
#include "DlgListFixture.h"
#include "DropFile.h"

#include "store/ChoreoRef.h"
#include "store/CommandCodes.h"
#include "store/LevelDocuments.h"
#include "platform/win/ShellLink.h"
#include "platform/win/ChoiceDialogs.h"
#include "platform/win/Shell.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QFontInfo>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <tuple>

using namespace dlglisttest;

namespace {

// The first line the text view shows.
int firstVisibleLine(CRichEditCtrl& view)
{
    // The line under the view's first pixel row (its lines are short: one row each), the
    // document laid out to its end first.
    auto* edit = qobject_cast<QTextEdit*>(view.widget());
    if (!edit)
        return -1;
    // The result is not used. Asking for the last block's place makes Qt lay out the whole
    // document, which it otherwise does lazily, so the lookup below works on final positions.
    edit->document()->documentLayout()->blockBoundingRect(edit->document()->lastBlock());
    return edit->cursorForPosition(QPoint(4, 1)).blockNumber();
}

// The rows run on one page, one after another, so each also shows that the page lets go of what
// the row before it displayed.
TEST_F(DlgListTest, EntriesGoToTheBrowserOrTheTextViewByKind)
{
    CChoreoDb db;
    // Saved as "Page" and "Easy", the entry is asked for below in small letters and must still be
    // found. The "[html]" at the front of the text sends it to the browser.
    db.SaveEntry("plus", "Page", "Easy", "[html]<p>Hello</p>", 0, 1);
    // Without "[html]" the text goes to the text view, where the <br> becomes a line break.
    db.SaveEntry("plus", "lines", "", "a<br>b", 0, 1);
    testsupport::writeFile(dir.file("notes.Rtf"), "{\\rtf1 plain}\r\n");
    testsupport::writeFile(dir.file("real.rtf"), "{\\rtf1 Bold {\\b text}}");
    testsupport::writeFile(dir.file("tip.txt"), "first  \r\nsecond\r\n");

    // browser picks the one view that must be visible; the other must be hidden.
    struct Case {
        std::string entry;
        bool browser;     // the browser shows, else the text view
        std::string name; // the Name field
        std::string text; // the text view's text (text entries only)
    };
    // A reference with an empty type is valid, and the Name field then leaves out ", Type:". The
    // web address ends in ".txt" yet goes to the browser, so its prefix counts before its ending.
    // An entry the database does not have gives an empty text view.
    const Case cases[] = {
        {"[choreotable]plus[choreoname]page[choreotype]easy", true, "page, Type:easy", ""},
        {"[choreotable]plus[choreoname]lines[choreotype]", false, "lines", "a\nb"},
        {"notes.Rtf", false, "notes", "{\\rtf1 plain}\n"}, // read as plain text lines
        {"real.rtf", false, "real", "Bold text"},
        {"tip.txt", false, "tip", "first\nsecond\n"},
        {"gone.txt", false, "gone", "Open gone.txt failed!"},
        // A missing document says so in place of the browser's error page.
        {"gone.htm", false, "gone", "Open gone.htm failed!"},
        {"gone.pdf", false, "gone", "Open gone.pdf failed!"},
        {"gone.rtf", false, "gone", "Open gone.rtf failed!"},
        {"http://127.0.0.1:9/page.txt", true, "page", ""},
        {"[choreotable]plus[choreoname]unknown[choreotype]", false, "unknown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        source(CDlgList::kDocument, c.entry);
        EXPECT_EQ(browserShown(), c.browser);
        EXPECT_EQ(textShown(), !c.browser);
        EXPECT_EQ(field(1086), c.name);
        // Rows for the browser leave the text column empty, as there is nothing in the text view
        // to compare.
        if (!c.browser) {
            EXPECT_EQ(shownText(), c.text);
        }
    }
    // Failures are told in the text view, so not one of the rows may raise a message box.
    EXPECT_TRUE(boxes.empty());
}

// The page (from 0) where a PDF's outline entry of this title points, read from the file.
int outlinePage(const std::string& pdf, const std::string& title)
{
    // The /Kids array lists the pages' object numbers in page order, as in "3 0 R 8 0 R 12 0 R",
    // and the outline entry's /Dest names one of them. Its place in the list is the page number.
    std::smatch kids;
    std::smatch entry;
    // This reads the PDF as plain text, so it needs the outline uncompressed and all pages in the
    // first /Kids array. The title goes into the pattern as it is, so it must not hold characters
    // special to a regular expression. Excluding ">" keeps the match inside one entry.
    if (!std::regex_search(pdf, kids, std::regex(R"(/Kids \[([^\]]*)\])")) ||
        !std::regex_search(pdf, entry, std::regex("/Title \\(" + title + R"(\) [^>]*/Dest \[(\d+) 0 R)")))
        return -1;
    const std::string pages = kids[1];
    // The spaces around the list and the number make whole numbers match, so 8 is not found inside
    // 18.
    const size_t at = (" " + pages + " ").find(" " + entry[1].str() + " 0 R");
    // Each page before the match contributes one "R". With "3 0 R 8 0 R 12 0 R" and object 8, the
    // match is at 6, the six characters before it hold one "R", and the result is 1.
    return at == std::string::npos ? -1 : int(std::count(pages.begin(), pages.begin() + long(at), 'R'));
}

// Three levels point to the same file. The page each must open at is checked first after loading,
// then after two changes of size, and at the end after scrolling.
TEST_F(DlgListTest, ASharedLevelPdfOpensAtTheLevelsOwnPart)
{
    const std::string shared = leveldocs::SourceFolder(win::ProgramPath()) + "/ListAndDef/Advance_List.pdf";
    // The page is worked out from the file itself, so a document with more or fewer pages before
    // this part does not break the test.
    const int advance2 = outlinePage(testsupport::readFile(shared), "Advance 2");
    // It must lie past page 0, or the test could not tell the level's part from the start of the
    // document. The -1 for a title not found stops here too.
    ASSERT_GT(advance2, 0) << shared << " has no part of Advance 2 after the first page";
    const struct {
        int level;
        const char* code;
        int page;
    } levels[] = {{5, "a2", advance2}, {4, "a1", 0}, {3, "plus", 0}};
    // A level is put in place as the globals and two settings whose names contain its code, such
    // as "0list_a2 - path". LoadSettings() comes last because it reads them.
    const auto show = [&](int level, const std::string& code) {
        g_danceLevel = level;
        g_levelCode = code;
        CMusicDb().SetSetting("0list_" + code + " - type", "3", 1);
        CMusicDb().SetSetting("0list_" + code + " - path", shared, 1);
        page->LoadSettings();
    };
    // The level with the later page comes first, so the two after it also prove that the view goes
    // back to page 0 and does not stay where the last level was.
    for (const auto& l : levels) {
        SCOPED_TRACE(l.code);
        show(l.level, l.code);
        ASSERT_TRUE(page->GetBrowser()->IsShowingPdf());
        EXPECT_EQ(page->GetBrowser()->GetPdfPage(), l.page);
        // Laid out anew for another width, the view stays at the part.
        page->MoveWindow(CRect(0, 0, 700, 560));
        EXPECT_EQ(page->GetBrowser()->GetPdfPage(), l.page);
        page->MoveWindow(CRect(0, 0, 900, 700));
        EXPECT_EQ(page->GetBrowser()->GetPdfPage(), l.page);
    }
    // Where the reader scrolled to, the view stays.
    QAbstractScrollArea* view = nullptr;
    // The browser's widget may have several scroll areas below it, hidden ones included. The
    // visible one is the one showing the PDF.
    for (auto* area : page->GetBrowser()->widget()->findChildren<QAbstractScrollArea*>())
        if (area->isVisible())
            view = area;
    ASSERT_TRUE(view);
    // triggerAction() moves the bar as a user's action does, with the signals that go with it.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    const int last = page->GetBrowser()->GetPdfPage();
    // The last level opened at page 0, so the scrolling must have reached a later page, or the
    // check after the resize would prove nothing.
    EXPECT_GT(last, 0);
    page->MoveWindow(CRect(0, 0, 700, 560));
    EXPECT_EQ(page->GetBrowser()->GetPdfPage(), last);
    // These globals outlive the test, so they are set back to the Plus level for the tests that
    // follow.
    g_danceLevel = 3;
    g_levelCode = "plus";
}

TEST_F(DlgListTest, ALevelWithoutASourceShowsNothingOfTheLastOne)
{
    testsupport::writeFile(dir.file("page.htm"), "<p>Plus page</p>");
    source(CDlgList::kDocument, dir.file("page.htm"));
    // The browser must be showing first, or its absence after the change would say nothing.
    ASSERT_TRUE(browserShown());
    // This is a level with neither a source type nor a path.
    source(0, "");
    EXPECT_FALSE(browserShown()) << "the last level's page is gone";
    EXPECT_TRUE(textShown());
    EXPECT_EQ(shownText(), "");
}

TEST_F(DlgListTest, AnHtmlChoreographyIsShownThroughEditHtml)
{
    // The entry takes a detour over a file: its text, without the "[html]" mark, is written to
    // edit.html, and the browser loads that file.
    CChoreoDb().SaveEntry("plus", "Page", "", "[html]<p>Hello</p>", 0, 1);
    source(CDlgList::kDocument, "[choreotable]plus[choreoname]page[choreotype]");
    // The stored text has no line end; the file gets one.
    EXPECT_EQ(testsupport::readFile(dir.file("edit.html")), "<p>Hello</p>\n");
    EXPECT_EQ(page->GetWindowText(), "Database Choreography: page");
    ASSERT_TRUE(page->GetBrowser());
    std::string html;
    // The document must be there before its address is asked for.
    ASSERT_TRUE(page->GetBrowser()->EnsureDocument());
    EXPECT_EQ(page->GetBrowser()->GetLocationURL(), dir.file("edit.html"));
}

TEST_F(DlgListTest, AnotherExtensionGoesToTheShellAndTheViewStays)
{
    testsupport::writeFile(dir.file("tip.txt"), "kept\n");
    testsupport::writeFile(dir.file("sheet.doc"), "x");
    // The list opens on tip.txt, so there is a text in the view that the step to sheet.doc could
    // disturb.
    source(CDlgList::kListFile, listFile({"tip.txt", "sheet.doc"}));
    // Clearing the log here means that the single record expected below comes from the step alone.
    win::ClearShellLog();
    page->OnIndexPlus1();
    ASSERT_EQ(win::ShellLog().size(), 1u);
    EXPECT_EQ(win::ShellLog()[0].verb, "open");
    EXPECT_EQ(shownText(), "kept\n");
    EXPECT_TRUE(textShown());
}

TEST_F(DlgListTest, ClocksNeedRoomAndFullScreenKeepsOnlyTheDocument)
{
    // clock tells whether a clock has room at this height. Which of the two it is comes from the
    // setting in the outer loop.
    struct Case {
        int screenHeight;
        int large;
        bool clock;
        int viewX;
    };
    // The rows sit on both sides of each limit: 700 against 699 in the normal layout, 800 against
    // 799 in the large one. The text view keeps its left edge whether or not a clock is shown.
    const Case cases[] = {{700, 0, true, 196}, {699, 0, false, 196}, {800, 1, true, 231}, {799, 1, false, 231}};
    for (const bool digital : {false, true}) {
        CMusicDb().SetSetting("general - digitalclock", digital ? "2" : "0", 1);
        page->MarkFontReload();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.screenHeight) + (digital ? " digital" : " analog"));
            // The display size and the layout flag are set before LoadSettings(), which arranges
            // the page by them.
            win::SetDisplayOverride(win::DisplayMetrics{1280, c.screenHeight, 96, 96});
            g_largeLayout = c.large;
            page->LoadSettings();
            // 1131 is the digital clock and 1036 the analog one. At most one is visible, and
            // neither when the screen is too low.
            EXPECT_EQ(page->GetDlgItem(1131)->IsWindowVisible(), c.clock && digital);
            EXPECT_EQ(page->GetDlgItem(1036)->IsWindowVisible(), c.clock && !digital);
            CRect view;
            page->GetTextView().GetWindowRect(view);
            // GetWindowRect() gives screen coordinates, so they are converted to the page's own
            // before they are compared.
            page->ScreenToClient(view);
            EXPECT_EQ(view.left, c.viewX);
            EXPECT_EQ(view.top, 11);
        }
    }

    // The loop ends with the large layout on a low screen, so a roomy normal one is set up before
    // full screen is tried.
    g_largeLayout = 0;
    win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
    page->ToggleFullScreen();
    EXPECT_EQ(key("fullscreen"), "true");
    CRect client;
    page->GetClientRect(client);
    CRect view;
    page->GetTextView().GetWindowRect(view);
    page->ScreenToClient(view);
    // The view starts at 11 and is 20 smaller than the client area in both directions. In a client
    // area 900 wide it would run from 11 to 891.
    EXPECT_EQ(view, CRect(11, 11, 11 + client.Width() - 20, 11 + client.Height() - 20));
    // Both clocks are on the list, so full screen hides the chosen one even though this screen has
    // room for it.
    for (int id : {1261, 1272, 1086, 1087, 1088, 1131, 1036, 1091})
        EXPECT_FALSE(page->GetDlgItem(id)->IsWindowVisible()) << id;
    page->ToggleFullScreen();
    EXPECT_EQ(key("fullscreen"), "false");
    EXPECT_TRUE(page->GetDlgItem(1261)->IsWindowVisible());
}

// The setting takes three values here: "1" is digital with twelve hours, "2" digital without
// twelve-hour mode, and "0" analog.
TEST_F(DlgListTest, ClockSettingsChooseTheClockAndItsColours)
{
    CMusicDb db;
    // The settings are written as one batch: inside it SetSetting() gets 0 as its last argument,
    // where the single writes further down pass 1. The commit comes before the page reads them.
    db.BeginBatch();
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{{"general - digitalclock", "1"},
                                                                               {"general - clockbgcolorR", "10"},
                                                                               {"general - clockbgcolorG", "20"},
                                                                               {"general - clockbgcolorB", "30"},
                                                                               {"general - clocktxtcolorR", "200"},
                                                                               {"general - clocktxtcolorG", "210"},
                                                                               {"general - clocktxtcolorB", "220"}})
        db.SetSetting(k, v, 0);
    db.CommitBatch();
    // The page takes up new clock settings when this is called, so it follows every write in this
    // test.
    page->ApplyClockSettings();
    EXPECT_FALSE(page->IsAnalogClockChosen());
    EXPECT_TRUE(page->IsTwelveHourClock());
    EXPECT_EQ(page->GetClockBackColor(), RGB(10, 20, 30));
    EXPECT_EQ(page->GetClockTextColor(), RGB(200, 210, 220));
    CDigiClock& digital = page->GetDigitalClock();
    EXPECT_EQ(digital.GetBackColor(), RGB(10, 20, 30));
    // With the background's colour the unlit segments cannot be seen, and only the lit ones form
    // the digits.
    EXPECT_EQ(digital.GetOffColor(), RGB(10, 20, 30)) << "unlit segments in the background colour";
    EXPECT_EQ(digital.GetOnColor(), RGB(200, 210, 220));
    EXPECT_TRUE(digital.GetTwelveHourMode());
    EXPECT_TRUE(digital.IsWindowVisible());
    EXPECT_FALSE(page->GetAnalogClock().IsWindowVisible());
    CMusicDb().SetSetting("general - digitalclock", "2", 1);
    page->ApplyClockSettings();
    EXPECT_FALSE(page->IsTwelveHourClock());
    CMusicDb().SetSetting("general - digitalclock", "0", 1);
    page->ApplyClockSettings();
    EXPECT_TRUE(page->IsAnalogClockChosen());
    EXPECT_TRUE(page->GetAnalogClock().IsWindowVisible());
    // Being visible is not enough: the analog clock must also be running once it is chosen.
    EXPECT_FALSE(page->GetAnalogClock().IsStopped());
    CRect analog;
    page->GetAnalogClock().GetClientRect(analog);
    EXPECT_EQ(analog.Size(), page->GetAnalogClock().GetWindowSize()) << "the clock takes its face's size";
}

TEST_F(DlgListTest, StoredFontsGiveTheTextViewItsFont)
{
    struct Case {
        const char* size;
        const char* face;
        int height;
        const char* shownFace;
    };
    // A stored -13 becomes 17, since 13 * 96 / 72 = 17.33 loses its fraction. Zero and positive
    // heights give 12.
    const Case cases[] = {{"-13", "Arial", 17, "Arial"}, {"0", "", 12, "MS Sans Serif"}, {"15", "Arial", 12, "Arial"}};
    for (const Case& c : cases) {
        setKey("fontsize", c.size);
        setKey("fontname", c.face);
        // The setting holds the weight itself, not a yes or no, and goes into lfWeight unchanged.
        setKey("fontbold", "700");
        // The mark makes the next LoadSettings() take up the font settings again, and
        // LoadSettings() clears it, as the last check in the loop shows.
        page->MarkFontReload();
        page->LoadSettings();
        EXPECT_EQ(page->GetPageFont().lfHeight, c.height) << c.size;
        EXPECT_EQ(std::string(page->GetPageFont().lfFaceName), c.shownFace);
        EXPECT_EQ(page->GetPageFont().lfWeight, 700);
        EXPECT_FALSE(page->IsFontReloadMarked());
    }
    // A font chosen in the dialog is stored and used at once.
    win::SetFontDialogAnswerer([](const win::FontDialogRequest& r) -> std::optional<LOGFONT> {
        LOGFONT lf = r.initial;
        lf.lfHeight = -16;
        lf.lfItalic = 1;
        return lf;
    });
    page->OnChangeFont();
    // The answerer is shared by the whole program, so it is removed before another test could meet
    // it.
    win::SetFontDialogAnswerer({});
    EXPECT_EQ(key("fontsize"), "-16");
    EXPECT_EQ(key("fontitalic"), "1");
    EXPECT_EQ(key("fontname"), "Arial");
    // The setting keeps the dialog's -16 while the font in use has 21, from 16 * 96 / 72 = 21.33.
    EXPECT_EQ(page->GetPageFont().lfHeight, 21);
}

// An RTF's own look belongs to it alone: every plain text after it shows in the page font.
TEST_F(DlgListTest, TextsAfterAnRtfShowInThePageFont)
{
    CChoreoDb().SaveEntry("plus", "lines", "", "Heads<br>Sides", 0, 1);
    // The RTF differs from the page font in face, size, weight and colour, so whichever of these
    // stayed behind would show in the texts after it.
    testsupport::writeFile(dir.file("small.rtf"), "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
                                                  "\\f0\\fs16\\b\\cf1 Small bold\\par}");
    testsupport::writeFile(dir.file("tip.txt"), "Circle left\r\n");
    setKey("fontsize", "-24");
    setKey("fontname", "DejaVu Serif");
    setKey("fontbold", "400");
    page->MarkFontReload();
    // The order matters to the steps below: the RTF is entry 1, the text file 2 and the database
    // text 3.
    const std::string list = listFile({"small.rtf", "tip.txt", "[choreotable]plus[choreoname]lines[choreotype]"});
    source(CDlgList::kListFile, list, 1);

    auto* edit = qobject_cast<QTextEdit*>(page->GetTextView().widget());
    ASSERT_NE(edit, nullptr);
    // The font each shown character is drawn in, as its format and the view's font give it.
    const auto shownFonts = [&] {
        // Each entry is family, pixel size, bold, and whether the text has a colour of its own.
        // Equal ones fall together in the set, so a text wholly in the page font leaves exactly
        // one.
        std::set<std::tuple<std::string, int, bool, bool>> fonts;
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                // A fragment is a run of characters with the same format, so one look at each run
                // covers all of its characters.
                const QTextCharFormat f = it.fragment().charFormat();
                // A format may leave parts of the font open. resolve() fills these from the
                // document's default font, which gives the font the text is really drawn in.
                const QFont font = f.font().resolve(edit->document()->defaultFont());
                // Sizes may be set in points or in pixels. QFontInfo turns both into pixels, so
                // they can be compared.
                fonts.insert({font.family().toStdString(), QFontInfo(font).pixelSize(), font.bold(),
                              f.hasProperty(QTextFormat::ForegroundBrush)});
            }
        return fonts;
    };
    const QFont pageFont = edit->document()->defaultFont();
    const std::set<std::tuple<std::string, int, bool, bool>> inPageFont = {
        {pageFont.family().toStdString(), QFontInfo(pageFont).pixelSize(), false, false}};
    // The RTF must really be the text on show, or the difference checked next would mean nothing.
    ASSERT_EQ(shownText().substr(0, 10), "Small bold");
    EXPECT_NE(shownFonts(), inPageFont) << "the RTF keeps its own look";

    // The steps build on each other, each starting where the last one ended. From entry 1 they go
    // to 2, then 3, then back over 2 and 1 to 2, and at last to 1 for the drop.
    const struct {
        const char* step;
        std::function<void()> act;
        const char* text;
    } steps[] = {
        {"next entry, a text file", [&] { page->OnIndexPlus1(); }, "Circle left\n"},
        {"next entry, a database text", [&] { page->OnIndexPlus1(); }, "Heads\nSides"},
        {"back to the RTF, then reload on the text file",
         [&] {
             page->OnIndexMinus1();
             page->OnIndexMinus1();
             page->OnIndexPlus1();
             page->OnReload();
         },
         "Circle left\n"},
        {"the RTF, then a dropped text file",
         [&] {
             page->OnIndexMinus1();
             texttest::DropFile(*page, dir.file("tip.txt"));
         },
         "Circle left\n"},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(shownText(), step.text) << step.step;
        EXPECT_EQ(shownFonts(), inPageFont) << step.step;
    }
}

// Three outcomes of a drop are told apart: a song is passed on to the main window, an unsuitable
// file raises a box, and a document is shown without joining the list.
TEST_F(DlgListTest, DroppedDocumentsShowSongsGoToThePlayerAndOtherFilesAreRefused)
{
    testsupport::writeFile(dir.file("tip.txt"), "tip\n");
    testsupport::writeFile(dir.file("dropped.pdf"), "%PDF-1.4\n");
    source(CDlgList::kListFile, listFile({"tip.txt"}));
    // The second name shows that the ending is recognised in capitals too.
    for (const char* song : {"song.mp3", "Song.FLAC"}) {
        // The path and the recorded commands are cleared for each song, so the first one's result
        // cannot satisfy the checks for the second.
        g_droppedFilePath.clear();
        mainWnd.codes.clear();
        testsupport::writeFile(dir.file(song), "x");
        texttest::DropFile(*page, dir.file(song));
        EXPECT_EQ(mainWnd.count(CMD_PLAY_DROPPED_FILE), 1) << song;
        EXPECT_EQ(g_droppedFilePath, dir.file(song));
    }
    EXPECT_TRUE(boxes.empty());

    g_droppedFilePath.clear();
    mainWnd.codes.clear();
    testsupport::writeFile(dir.file("letter.doc"), "x");
    // A ".doc" in a list goes to the shell, but as a drop it is refused with a box that names the
    // file.
    texttest::DropFile(*page, dir.file("letter.doc"));
    EXPECT_EQ(mainWnd.count(CMD_PLAY_DROPPED_FILE), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("letter.doc"), std::string::npos);

    texttest::DropFile(*page, dir.file("dropped.pdf"));
    EXPECT_TRUE(browserShown());
    // The page now shows a file that is not in the list, so the list is checked to still have its
    // one old entry.
    EXPECT_EQ(page->GetEntryCount(), 1) << "the list stays";
    EXPECT_EQ(page->GetFileList()[0].GetCol1(), "tip.txt");
}

// The editor gets its document in two parts: the path is left in g_htmlPath and the command tells
// the main window to use it.
TEST_F(DlgListTest, EditSendsTheEntryAsAPathOrAReference)
{
    const std::string reference = "[choreotable]plus[choreoname]x[choreotype]";
    source(CDlgList::kListFile, listFile({"sub/tip.txt", "/abs/tip.txt", reference}));
    // A relative entry is completed with the list's folder, so "sub/tip.txt" becomes the folder
    // plus "/sub/tip.txt". An absolute path and a reference pass unchanged. No file is created, so
    // the path is sent without the file having to exist.
    const std::string expected[] = {dir.str() + "/sub/tip.txt", "/abs/tip.txt", reference};
    for (const std::string& path : expected) {
        mainWnd.codes.clear();
        page->OnEdit();
        // Comparing the whole list makes sure that one edit request sends one command and nothing
        // else.
        EXPECT_EQ(mainWnd.codes, std::vector<UINT>{CMD_EDIT_HTML});
        EXPECT_EQ(g_htmlPath, path);
        page->OnIndexPlus1();
    }
}

TEST_F(DlgListTest, ScrollingMovesTheTextViewByLines)
{
    std::string text;
    // With 300 lines the text is far longer than the view, so there is room to scroll down by
    // five.
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    testsupport::writeFile(dir.file("long.txt"), text);
    source(CDlgList::kDocument, dir.file("long.txt"));
    const int before = firstVisibleLine(page->GetTextView());
    // The second number counts lines down.
    page->ScrollBy(40, 5);
    EXPECT_EQ(firstVisibleLine(page->GetTextView()), before + 5);
    // A distance far past the start must stop at the first line.
    page->ScrollBy(-9999, -9999);
    EXPECT_EQ(firstVisibleLine(page->GetTextView()), 0);
}

// Clicks the left mouse button in the middle of a control, as the user would.
void clickOn(CWnd& control)
{
    QWidget* w = control.widget();
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    // On release Qt reports the button as the cause of the event but no longer as held down, so
    // the last but one argument differs between the two events.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, centre, w->mapToGlobal(centre), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent() returns after the event has been handled, so the click's effect can be
        // checked straight away.
        QApplication::sendEvent(w, &e);
    }
}

TEST_F(DlgListTest, PictureButtonsShowTheirPicturesCarryBalloonsAndStep)
{
    // The position in this table is the index passed to GetButton(), and it does not follow the
    // control ids: 1267 stands before 1266, for example.
    const std::pair<int, const char*> tips[] = {
        {1261, "Decrease the index with 10 and shows the new file"},
        {1262, "Increase the index with 10 and shows the new file"},
        {1263, "Decrease the index with 1 and shows the new file"},
        {1264, "Increase the index with 1 and shows the new file"},
        {1267, "Change the font for RTF and TXT files"},
        {1266, "Save the file path for a later review"},
        {1195, "Select a new directory"},
        {1196, "Select a new chorography file"},
        {1269, "Display the Edit dialog"},
        {1270, "Random selection of the next file to display"},
        {1197, "Reload the list/directory"},
        {1272, "Display choreography from the database"},
    };
    for (int i = 0; i < 12; ++i) {
        CButtonST& button = page->GetButton(i);
        EXPECT_EQ(button.GetDlgCtrlID(), tips[i].first);
        const auto* tools = page->Tips().GetTools(&button);
        // A control without a balloon may give a null pointer, so that is ruled out before the
        // size and the text are read.
        ASSERT_TRUE(tools && tools->size() == 1) << tips[i].first;
        EXPECT_EQ(tools->front().text, tips[i].second);
        // The colour starts as black, so a call that left it untouched could not pass for the
        // green expected.
        COLORREF fg = 0;
        button.GetColor(CButtonST::BTNST_COLOR_FG_IN, &fg);
        EXPECT_EQ(fg, RGB(0, 128, 0)) << tips[i].first;
        EXPECT_EQ(button.GetWindowText(), "") << "the picture carries the words";
    }

    // The picture is drawn: its face and letters cover the button, not the page's grey.
    win::PumpMessages(20);
    const QImage picture = page->GetButton(3).widget()->grab().toImage();
    std::set<QRgb> colours;
    int grey = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            colours.insert(picture.pixel(x, y));
            grey += picture.pixel(x, y) == qRgb(212, 212, 212);
        }
    EXPECT_GE(colours.size(), 3u);
    // Every second pixel is sampled both ways, a quarter of them all, and at most a quarter of
    // those may be the page's grey. A button of 40 by 40 has 1,600 pixels and 400 samples, so the
    // limit is 100.
    EXPECT_LT(grey, picture.width() * picture.height() / 4 / 4);

    // A click steps through the list; the name and source fields' balloons follow the entry.
    const std::string list = listFile({"one.txt", "two.txt", "three.txt"}, "steps.ini");
    source(CDlgList::kListFile, list);
    clickOn(page->GetButton(3)); // +1
    // The index counts from 1: the list opened at entry 1, and the click moved it to 2.
    EXPECT_EQ(page->GetCurrentIndex(), 2);
    EXPECT_EQ(field(1088), "2");
    clickOn(page->GetButton(2)); // -1
    EXPECT_EQ(page->GetCurrentIndex(), 1);
    // The balloons are read after stepping away and back, so they must have followed both clicks.
    // The name loses its ending here as in the field itself.
    const auto* nameTips = page->Tips().GetTools(page->GetDlgItem(1086));
    ASSERT_TRUE(nameTips && nameTips->size() == 1);
    EXPECT_EQ(nameTips->front().text, "one");
    const auto* sourceTips = page->Tips().GetTools(page->GetDlgItem(1087));
    ASSERT_TRUE(sourceTips && sourceTips->size() == 1);
    // For an entry from a list, the source balloon gives the path of the list file, not that of
    // the entry.
    EXPECT_EQ(sourceTips->front().text, list);
}

// A Plus page with a list of three choreographies, one of them from the
// database, as the caller sees it. Keeps viewer-plus.png where the tests run
// (or in MIRTAL_SCREENSHOT_DIR).
TEST_F(DlgListTest, APlusPageWithThreeChoreographiesLooksRight)
{
    // The name and type are saved with capitals but looked up in small letters, and the Name field
    // shows them as the reference spells them.
    CChoreoDb().SaveEntry("plus", "Plus_Relay", "Figure",
                          "Heads square thru four<br>Swing thru, boys run<br>Ferris wheel, centers pass thru<br>"
                          "Relay the deucey<br>Left allemande",
                          0, 1);
    testsupport::writeFile(dir.file("Plus Singers.txt"), "Heads promenade half way\r\nSides square thru\r\n");
    testsupport::writeFile(dir.file("Plus Calls.htm"),
                           "<html><body><h2>Plus calls</h2><p>Acey deucey</p></body></html>");
    // The list mixes a database reference with two files given by full path. The first entry is
    // the one on show in the picture.
    source(CDlgList::kListFile, listFile({"[choreotable]plus[choreoname]plus_relay[choreotype]figure",
                                          dir.file("Plus Singers.txt"), dir.file("Plus Calls.htm")},
                                         "Plus Evening.ini"));
    // Field 1068 holds the number of entries in the list.
    EXPECT_EQ(field(1068), "3");
    EXPECT_EQ(field(1086), "plus_relay, Type:figure");
    const QImage shot = page->widget()->grab().toImage();
    const char* folder = std::getenv("MIRTAL_SCREENSHOT_DIR");
    shot.save(QString::fromStdString((folder ? std::string(folder) + "/" : std::string()) + "viewer-plus.png"));
    EXPECT_FALSE(shot.isNull());
}

} // namespace
