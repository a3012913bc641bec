// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The cue-sheet editor as a caller uses it: lines typed, patterns chosen,
// parts cleared and copied, and the page that View and Save write.
#include "texts/CueSheet.h"
#include "texts/GetFromMusicDb.h"

#include "RecordWindowsFixture.h"
#include "platform/win/FileDialog.h"
#include "platform/win/WholeFile.h"

#include <algorithm>
#include <memory>

namespace {

// Drives the cue-sheet editor by the ids of its controls and checks the page it produces. Text
// goes into fields, patterns are chosen from lists, and View writes tempsheet.html, which the
// tests compare piece by piece; Save takes a path from the file dialog instead. The opener, middle
// break and closer each have eight lines, and the middle break and closer can also follow another
// part. Codes sent to the main window are collected in mainWnd.codes.
constexpr int kClearAll = 1084;
constexpr int kView = 1088;
constexpr int kSave = 1087;
constexpr int kSeven = 1325;
constexpr int kOpenerList = 1433;
constexpr int kMiddleList = 1434;
constexpr int kCloserList = 1435;
constexpr int kLayoutList = 1530;
constexpr int kOpenerLines[8] = {1092, 1093, 1096, 1097, 1094, 1095, 1098, 1099};
constexpr int kOpenerMarks[8] = {1174, 1377, 1378, 1379, 1381, 1382, 1383, 1384};
constexpr int kMiddleLines[8] = {1118, 1119, 1120, 1121, 1122, 1123, 1124, 1125};
constexpr int kCloserLines[8] = {1126, 1127, 1128, 1129, 1100, 1130, 1131, 1132};
constexpr int kCloserMarks[8] = {1402, 1403, 1404, 1405, 1385, 1406, 1407, 1408};

// The head of a page whose label, title and artist are blank. Line ends are plain line feeds
// because view() removes the carriage returns.
const std::string kEmptyHead = "<HTML><HEAD><TITLE>\n - </TITLE>\n"
                               "<LINK rel=\"STYLESHEET\" type=\"text/css\" HREF=\"cuesheet2.css\"> </HEAD>\n"
                               "<BODY>\n<FONT CLASS=\"title\"></FONT>\n&nbsp;&nbsp;<NOBR>\n"
                               "<FONT CLASS=\"label\">()</FONT></NOBR>&nbsp;&nbsp;<NOBR>"
                               "<FONT CLASS=\"artist\"></FONT></NOBR><br>";
const std::string kCircleLeftOpener = "Circle Left<br>\n"
                                      "Left Allemande the corner, Dosado you own<br>\n"
                                      "Left Allemande and Weave The Ring<br>\n"
                                      "Swing your girl around and Promenade<br>\n";
// The figure that a page shows after Clear All, with its heading.
const std::string kDefaultFigure = "<P CLASS=\"hdr\">FIGURE</P><br><br>\n"
                                   "Heads Square Thru count 'em 4 hands round<br>\n"
                                   "You make a Right Hand Star<br>\n"
                                   "The Heads Star Left, roll it one time and then<br>\n"
                                   "Same pair and do a Dosado<br>\n"
                                   "Swing Thru and then the Boys Trade<br>\n"
                                   "Swing the corner lady round and Promenade<br>\n\n";

// Gives each test an open, visible editor whose parent is the fixture's main window. The helpers
// read the state of its controls and take apart the page that View writes.
class CueSheetTest : public recordtest::RecordWindowsTest {
protected:
    std::unique_ptr<CCueSheet> sheet;

    void SetUp() override
    {
        RecordWindowsTest::SetUp();
        // Stored before the editor is made. The Save test finds this folder again in the file name
        // that is proposed.
        CMusicDb().SetSetting("lyrics - pathglobal", dir.file("lyrics"), 1);
        sheet = std::make_unique<CCueSheet>(&mainWnd);
        ASSERT_TRUE(sheet->Create(CCueSheet::IDD, &mainWnd));
        sheet->ShowWindow(SW_SHOW);
    }
    // Undoes SetUp in reverse: the window goes first, then its object, and the base class cleans
    // up last, because the editor is a child of its main window.
    void TearDown() override
    {
        sheet->DestroyWindow();
        sheet.reset();
        RecordWindowsTest::TearDown();
    }
    CWnd& w() { return *sheet; }
    bool checked(int id) { return w().IsDlgButtonChecked(id) != 0; }
    bool enabled(int id) { return w().GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // View, and the page it wrote with the program's line feeds.
    std::string view()
    {
        click(w(), kView);
        std::string page = testsupport::readFile(dir.file("tempsheet.html"));
        // The file has CR LF line ends. Without the carriage returns the expected texts can be
        // written with line feeds only.
        std::erase(page, '\r');
        return page;
    }
    // The part headings of a page, in order.
    static std::vector<std::string> headings(const std::string& page)
    {
        std::vector<std::string> found;
        const std::string open = "<P CLASS=\"hdr\">";
        for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
            const size_t from = at + open.size();
            // Takes the text up to the next closing tag. If a second heading opens before the
            // first is closed, the first result contains the second one's tag as well, which the
            // layout test has to allow for.
            found.push_back(page.substr(from, page.find("</P>", from) - from));
        }
        return found;
    }
    static int count(const std::string& page, const std::string& what)
    {
        int n = 0;
        // Moves on by one character, so overlapping matches would count separately.
        for (size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(CueSheetTest, ClearAllThenViewWritesTheOpenerAndTheDefaultFigure)
{
    // Fills some fields first, so that Clear All has something to remove.
    type(w(), 1461, "RR 123");
    type(w(), kOpenerLines[0], "something");
    type(w(), 1133, "a tag");
    click(w(), kClearAll);
    EXPECT_EQ(text(w(), 1461), "");
    EXPECT_EQ(text(w(), 1133), "");
    // After Clear All the opener has the Circle Left pattern and the other two parts follow it.
    // They therefore share one heading, and the lines are written once.
    EXPECT_EQ(view(), kEmptyHead + "<br><P CLASS=\"hdr\">OPENER - MIDDLE BREAK - CLOSER</P><br><br>\n" +
                          kCircleLeftOpener + "<br>\n" + kDefaultFigure + "</BODY></HTML>\n");
    // View hands over the page in two steps: the path goes into this global, and the main window
    // gets a single code.
    EXPECT_EQ(g_htmlPath, dir.file("tempsheet.html"));
    EXPECT_EQ(mainWnd.codes, std::vector<UINT>{909});
    EXPECT_EQ(w().GetWindowText(), "Mirtal - Cuesheets");
}

TEST_F(CueSheetTest, SameAsEntriesAndSevenFiguresDecideHeadingsAndRepeats)
{
    struct Case {
        int middle;
        int closer;
        bool seven;
        std::vector<std::string> headings;
    };
    // Seven figures means four figures with the opener, middle break and closer around them.
    const std::vector<std::string> seven = {"OPENER", "FIGURE", "FIGURE", "MIDDLE BREAK", "FIGURE", "FIGURE", "CLOSER"};
    // The numbers are list positions. Middle break 0 follows the opener and 1 the closer; closer 0
    // follows the opener and 1 the middle break; patterns start at 2. Parts with the same content
    // share a heading, so 3/0 gives OPENER - CLOSER. With 0/1 the closer follows the middle break,
    // which follows the opener, and all three join. With seven figures nothing is joined, as each
    // part is written at its own place.
    const Case cases[] = {
        {0, 1, false, {"OPENER - MIDDLE BREAK - CLOSER", "FIGURE"}},
        {0, 0, false, {"OPENER - MIDDLE BREAK - CLOSER", "FIGURE"}},
        {0, 2, false, {"OPENER - MIDDLE BREAK", "FIGURE", "CLOSER"}},
        {2, 1, false, {"OPENER", "FIGURE", "MIDDLE BREAK - CLOSER"}},
        {3, 0, false, {"OPENER - CLOSER", "FIGURE", "MIDDLE BREAK"}},
        {3, 5, false, {"OPENER", "FIGURE", "MIDDLE BREAK", "CLOSER"}},
        {1, 4, false, {"OPENER", "FIGURE", "MIDDLE BREAK - CLOSER"}}, // Same as Closer
        {1, 1, false, {"OPENER - MIDDLE BREAK - CLOSER", "FIGURE"}},  // each the other: the opener
        {0, 0, true, seven},
        {0, 1, true, seven},
        {2, 1, true, seven},
        {1, 4, true, seven},
        {1, 1, true, seven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.middle) + "/" + std::to_string(c.closer) + (c.seven ? " seven" : ""));
        click(w(), kClearAll);
        choose(w(), kMiddleList, c.middle);
        choose(w(), kCloserList, c.closer);
        // Clear All leaves the check box as it was, so it is clicked only when its state differs
        // from the one wanted.
        if (c.seven != checked(kSeven))
            click(w(), kSeven);
        const std::string page = view();
        EXPECT_EQ(headings(page), c.headings);
        if (c.seven && c.middle == 0 && c.closer == 0) {
            // Following parts are written out in full here: the opener's line appears for all
            // three parts, and the figure four times.
            EXPECT_EQ(count(page, "Left Allemande the corner, Dosado you own"), 3);
            EXPECT_EQ(count(page, "Heads Square Thru"), 4);
        }
        if (c.middle == 1 && c.closer == 4 && c.seven) {
            EXPECT_EQ(count(page, "Four Ladies Chain, you turn that girl and then"), 2) << "the closer's lines twice";
        }
    }
}

TEST_F(CueSheetTest, LayoutsPutThePartsIntoTableCells)
{
    struct Case {
        int layout;
        bool seven;
        std::vector<std::string> headings;
        // Layout 1 has one seam however many figures there are. In layout 2 each further figure
        // takes its own cell, so four figures instead of one raise the seams from 3 to 6.
        int cells;  // "</TD><TD" seams
        // One figure, the middle break and the closer make 3; the three extra figures of the
        // seven-figure form make 6.
        int tables; // table paragraphs (figure, middle break, closer)
    };
    const Case cases[] = {
        {0, false, {"OPENER", "FIGURE", "MIDDLE BREAK", "CLOSER", "TAG"}, 0, 0},
        {1, false, {"OPENER", "MIDDLE BREAK", "CLOSER", "TAG", "FIGURE"}, 1, 3},
        {1, true, {"OPENER", "MIDDLE BREAK", "CLOSER", "TAG", "FIGURE", "FIGURE", "FIGURE", "FIGURE"}, 1, 6},
        {2, false, {"OPENER", "TAG", "MIDDLE BREAK", "CLOSER", "FIGURE"}, 3, 3},
        {2, true, {"OPENER", "TAG", "MIDDLE BREAK", "CLOSER", "FIGURE", "FIGURE", "FIGURE", "FIGURE"}, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        click(w(), kClearAll);
        // Entry 2 is Circle Left in this list, and entry 3 below is Grand Square in the closer's.
        // The line counts at the end of the loop depend on both.
        choose(w(), kMiddleList, 2);
        choose(w(), kCloserList, 3);
        type(w(), 1133, "Tag line");
        // No notification is sent, so the layout shown must be the one View reads from the list
        // when it writes the page.
        combo(w(), kLayoutList).SetCurSel(c.layout);
        if (c.seven != checked(kSeven))
            click(w(), kSeven);
        const std::string page = view();
        // Two leading paragraphs in the table layouts come from the table start itself.
        std::vector<std::string> shown = headings(page);
        if (c.layout != 0) {
            EXPECT_EQ(page.find(kEmptyHead + "<TABLE height=\"50%\" border=\"0\" cellspacing=\"10\"><TR><TD "
                                             "valign=\"top\"><br><P CLASS=\"hdr\"><br><P CLASS=\"hdr\">OPENER"),
                      0u);
            // The table start opens a heading paragraph that is not closed before the opener's
            // own. headings() therefore returns the opener twice, first with the inner tag in its
            // text, and that first entry is dropped.
            shown.erase(shown.begin());
            EXPECT_NE(page.find("</TD></TR></TABLE></BODY></HTML>"), std::string::npos);
        }
        EXPECT_EQ(shown, c.headings);
        EXPECT_EQ(count(page, "</TD><TD valign=\"top\">"), c.cells);
        EXPECT_EQ(count(page, "<P CLASS=\"table\">"), c.tables);
        EXPECT_EQ(count(page, "Circle Left<br>"), 2) << "the opener's and the middle break's pattern line";
        EXPECT_EQ(count(page, "Grand Square<br>"), 1);
    }
    combo(w(), kLayoutList).SetCurSel(-1);
    EXPECT_EQ(view(), kEmptyHead + "</BODY></HTML>\n") << "no layout: head and end";
}

TEST_F(CueSheetTest, LinesAreWrittenAsTypedWithTheirMarks)
{
    click(w(), kClearAll);
    // An empty pattern leaves only the typed lines in the part.
    choose(w(), kOpenerList, 3); // (Empty)
    type(w(), 1461, "AB 1");
    type(w(), 1086, "Fish & <Chips>");
    type(w(), 1009, "Jo");
    // Markup and ampersands reach the page unchanged, so a line can carry its own HTML tags.
    type(w(), kOpenerLines[0], "Heads <b>promenade</b> & swing");
    type(w(), kOpenerLines[2], "Sides face");
    click(w(), kOpenerMarks[2]);
    type(w(), 1101, "first<br>second");
    const std::string page = view();
    EXPECT_NE(page.find("<TITLE>\nFish & <Chips> - AB 1</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("<FONT CLASS=\"artist\">Jo</FONT>"), std::string::npos);
    EXPECT_NE(page.find("<br><P CLASS=\"hdr\">OPENER - MIDDLE BREAK - CLOSER</P><br><br>\n"
                        "Heads <b>promenade</b> & swing<br>\n"
                        "<FONT CLASS=\"lyrics\"><L>Sides face<br>\n</L></FONT><br>\n"),
              std::string::npos);
    EXPECT_NE(page.find("<P CLASS=\"hdr\">ADDITIONAL LYRICS</P><br><br>\n"
                        "<FONT CLASS=\"lyrics\"><L>first<br>second<br>\n</L></FONT><br>\n</BODY>"),
              std::string::npos);
}

TEST_F(CueSheetTest, PatternsFillTheirPartAndSameAsEntriesLockIt)
{
    click(w(), kClearAll);
    EXPECT_EQ(text(w(), 1460), "Circle Left");
    // After Clear All the middle break and the closer follow another part, so their own lines
    // cannot be edited.
    EXPECT_FALSE(enabled(kMiddleLines[0]));
    EXPECT_FALSE(enabled(kCloserLines[7]));

    // Typed before the pattern is chosen, to show which lines a pattern overwrites.
    type(w(), kOpenerLines[6], "kept");
    choose(w(), kOpenerList, 1);
    EXPECT_EQ(text(w(), 1460), "Grand Square");
    EXPECT_EQ(text(w(), kOpenerLines[4]), "Four Ladies Promenade one time");
    EXPECT_EQ(text(w(), kOpenerLines[6]), "kept") << "lines 7 and 8 keep their texts";
    const int grandSquareMarks[8] = {1, 1, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(checked(kOpenerMarks[i]), grandSquareMarks[i] != 0) << i;

    // Choosing a pattern of its own unlocks the part and fills its lines.
    choose(w(), kCloserList, 4); // 4 Ladies Chain
    EXPECT_TRUE(enabled(kCloserLines[0]));
    EXPECT_EQ(text(w(), 1467), "");
    EXPECT_EQ(text(w(), kCloserLines[0]), "Four Ladies Chain, you turn that girl and then");
    choose(w(), kCloserList, 1);
    EXPECT_FALSE(enabled(kCloserLines[0]));
    EXPECT_EQ(text(w(), kCloserLines[0]), "Four Ladies Chain, you turn that girl and then") << "kept while locked";

    // Copying the opener: its lines and marks, the matching pattern entry, no pattern applied.
    type(w(), kOpenerLines[0], "own line");
    click(w(), 1090);
    // The closer's list has two entries for following another part before its patterns, so opener
    // entry 1 becomes closer entry 3.
    EXPECT_EQ(combo(w(), kCloserList).GetCurSel(), 3);
    EXPECT_EQ(text(w(), 1467), "Grand Square");
    // Selecting the entry must not apply its pattern, or the copied line would be overwritten by
    // the first line of Grand Square.
    EXPECT_EQ(text(w(), kCloserLines[0]), "own line");
    EXPECT_TRUE(enabled(kCloserLines[0]));
    EXPECT_TRUE(checked(kCloserMarks[0]));

    // Clearing a part: empty lines, marks 7 and 8 on; its heading and pattern stay.
    click(w(), 1089);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(text(w(), kCloserLines[i]), "") << i;
        EXPECT_EQ(checked(kCloserMarks[i]), i >= 6) << i;
    }
    EXPECT_EQ(text(w(), 1467), "Grand Square");

    // A mark flips with each click; the seven-figures choice survives Clear All.
    click(w(), kCloserMarks[0]);
    EXPECT_TRUE(checked(kCloserMarks[0]));
    click(w(), kCloserMarks[0]);
    EXPECT_FALSE(checked(kCloserMarks[0]));
    click(w(), kSeven);
    combo(w(), kLayoutList).SetCurSel(2);
    click(w(), kClearAll);
    EXPECT_TRUE(checked(kSeven));
    EXPECT_EQ(combo(w(), kLayoutList).GetCurSel(), 2);
    // Clear All makes the closer follow another part again, which locks the lines that copying had
    // unlocked.
    EXPECT_FALSE(enabled(kCloserLines[0]));
}

TEST_F(CueSheetTest, SaveNeedsLabelAndTitleAndKeepsTheOldFileWhenItCannotWrite)
{
    std::vector<win::FileDialogRequest> asked;
    std::string answer;
    // Records each request. As long as answer is empty the dialog counts as cancelled, so one
    // answerer covers both outcomes.
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        asked.push_back(r);
        if (answer.empty())
            return std::nullopt;
        return std::vector<std::string>{answer};
    });
    // The label is checked before the title, and each press stops at the first one missing. The
    // file dialog may open only when both are there.
    click(w(), kSave);
    type(w(), 1461, "RR 7");
    click(w(), kSave);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Write the label and number!", "Write the Title of the song!"}));
    EXPECT_TRUE(asked.empty());

    type(w(), 1086, "Moon");
    click(w(), kSave); // cancelled
    ASSERT_EQ(asked.size(), 1u);
    // The proposed name is the lyrics folder, the label and the title, without an extension. The
    // folder need not exist yet; it is created only further down.
    EXPECT_EQ(asked[0].fileName, dir.file("lyrics") + "/RR 7 - Moon");
    EXPECT_FALSE(asked[0].open);
    EXPECT_EQ(asked[0].filter, "Web Page (*.html)|*.html||");

    std::filesystem::create_directory(dir.file("lyrics"));
    testsupport::writeFile(dir.file("lyrics/RR 7 - Moon.html"), "old");
    // The answer has no extension, and the page still lands in the .html file, replacing its old
    // text.
    answer = dir.file("lyrics/RR 7 - Moon");
    click(w(), kSave);
    const std::string saved = testsupport::readFile(dir.file("lyrics/RR 7 - Moon.html"));
    EXPECT_EQ(saved.find("<HTML><HEAD><TITLE>\r\nMoon - RR 7</TITLE>"), 0u);
    // The closing tags have 14 characters and the CR LF adds 2, which makes the 16 taken from the
    // end.
    EXPECT_EQ(saved.substr(saved.size() - 16), "</BODY></HTML>\r\n");
    EXPECT_EQ(boxes.size(), 2u);

    // A folder in the way of the temporary file: a box, and the saved page stays.
    std::filesystem::create_directory(win::WholeFileScratch(dir.file("lyrics/RR 7 - Moon.html")));
    type(w(), kOpenerLines[0], "changed");
    click(w(), kSave);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2], "Can't write the cuesheet " + dir.file("lyrics/RR 7 - Moon.html") + ".");
    EXPECT_EQ(testsupport::readFile(dir.file("lyrics/RR 7 - Moon.html")), saved);
    EXPECT_TRUE(mainWnd.codes.empty()) << "Save shows nothing";
}

TEST_F(CueSheetTest, DatabaseFillsThePropertiesFromThePickedRecord)
{
    // The label is stored with trailing spaces, which must be gone when it reaches the editor.
    addRecords({{"AB 5   ", "Sun & Moon", "Ann O'Hara", "ACME", ""}});
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& q) -> std::optional<int> {
        if (q.dialogId != CGetFromMusicDb::IDD)
            return std::nullopt;
        auto* list = static_cast<CListCtrl*>(q.window->GetDlgItem(1191));
        // A user's click on a row would set both the selection and the selection mark, so both are
        // set by hand before the button is pressed.
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list->SetSelectionMark(0);
        click(*q.window, 1097);
        return IDCANCEL;
    });
    click(w(), 1085);
    EXPECT_EQ(text(w(), 1461), "AB 5");
    EXPECT_EQ(text(w(), 1086), "Sun & Moon");
    EXPECT_EQ(text(w(), 1009), "Ann O'Hara");

    // Cancel changes nothing.
    win::SetMessageBoxAnswerer([](const win::MessageBoxRequest&) -> std::optional<int> { return IDCANCEL; });
    // The picker is cancelled this time, so the label from the first pick must still be there.
    click(w(), 1085);
    EXPECT_EQ(text(w(), 1461), "AB 5");
}

TEST_F(CueSheetTest, HelpAndClosingTellTheMainWindowAndEnterClosesNothing)
{
    MSG enter{};
    enter.hwnd = w().GetDlgItem(kOpenerLines[0])->m_hWnd;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    // FALSE means the key is not swallowed but goes on to normal handling. It must not reach the
    // main window as a request to close.
    EXPECT_FALSE(w().PreTranslateMessage(&enter));
    EXPECT_TRUE(mainWnd.codes.empty());
    // Help and closing each send the main window one code, and the list below also fixes their
    // order.
    w().SendMessage(WM_HELP, 0, 0);
    w().SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(mainWnd.codes, (std::vector<UINT>{201, 937}));
}

TEST_F(CueSheetTest, EscapeOnlyHidesTheEditorAndKeepsWhatWasTyped)
{
    w().ShowWindow(SW_SHOW);
    type(w(), 1461, "RYL 123");
    type(w(), kOpenerLines[7], "Typed by hand");
    w().GetDlgItem(kOpenerLines[7])->SetFocus();
    MSG esc{};
    esc.hwnd = w().GetDlgItem(kOpenerLines[7])->m_hWnd;
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    // TRUE means the key is used up here. The focus was put into a line field first, where a user
    // would press Escape while typing.
    EXPECT_TRUE(w().PreTranslateMessage(&esc));
    // Handles messages still waiting in the queue, so that the window's state is final when it is
    // checked.
    win::PumpMessages();
    // Hidden but not destroyed: the handle must still be valid, since showing the same window
    // again brings the typed texts back.
    ASSERT_TRUE(w().m_hWnd);
    EXPECT_FALSE(w().IsWindowVisible());
    EXPECT_TRUE(mainWnd.codes.empty()) << "the main window is not told to destroy it";
    w().ShowWindow(SW_SHOW);
    EXPECT_EQ(text(w(), 1461), "RYL 123");
    EXPECT_EQ(text(w(), kOpenerLines[7]), "Typed by hand");
}

// Fills the label, title, artist and tag and gives the closer a pattern of its own, so that the
// picture shows a filled sheet with an unlocked closer.
TEST_F(CueSheetTest, LooksRight)
{
    type(w(), 1461, "RYL 123");
    type(w(), 1086, "Sunny Side Of The Street");
    type(w(), 1009, "Ann Caller");
    type(w(), 1133, "Tag the line");
    choose(w(), kCloserList, 3);
    shoot(w(), "cue-sheet-editor.png");
}

} // namespace
