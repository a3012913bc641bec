// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The record database search as a caller uses it: counts and choices at
// opening, searches with filters, sorting by header clicks, row colours, the
// layout, and the maintenance keywords typed as search text.
#include "texts/SqRecord.h"

#include "RecordWindowsFixture.h"
#include "store/ChoreoDb.h"
#include "platform/win/FileDialog.h"

#include <filesystem>
#include <memory>

namespace {

// Control ids of the field the search text is typed into, the text showing the number of hits, and
// the button that starts the search.
constexpr int kSearchField = 1067;
constexpr int kHits = 1114;
constexpr int kSearch = 1117;

// Opens the search window on five known records and drives it through its controls, as the tests
// do from there. Text goes into the field, choices into the lists, and results are read back from
// the list control, the counters, the collected boxes and the main window's codes. File dialogs
// take their answers from fileAnswers, front first, so a test fills it before the keyword that
// asks.
class SqRecordTest : public recordtest::RecordWindowsTest {
protected:
    std::unique_ptr<CSqRecord> window;
    std::vector<std::string> fileAnswers; // the next file-dialog answers; empty: cancel
    // Counts cancelled questions too, so zero proves that no file dialog came up.
    int fileQuestions = 0;

    void SetUp() override
    {
        RecordWindowsTest::SetUp();
        // The rows are chosen for the edge cases: an apostrophe in a caller, two titles that
        // differ just in the case of one letter, and companies and callers that repeat, which
        // leaves three of each. They go in before open(), because the window shows its counts as
        // soon as it is opened.
        addRecords({{"AB 123", "Sunny Day", "John O'Neil", "ACME", ""},
                    {"RR 7", "apple Tree", "Ann", "Red", ""},
                    {"CD 1", "Apple Tree", "Bob", "Blue", ""},
                    {"AB 99", "Moon", "Ann", "ACME", ""},
                    {"ZZ 1", "Sunrise", "Bob", "Red", ""}});
        addCallers({"JOHN O'NEIL", "ANN", "BOB"});
        win::SetFileDialogAnswerer([this](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
            ++fileQuestions;
            if (fileAnswers.empty())
                return std::nullopt;
            // An answer is a list of paths; here it holds one, and it is used up, so a second
            // question needs a second entry.
            std::vector<std::string> answer{fileAnswers.front()};
            fileAnswers.erase(fileAnswers.begin());
            return answer;
        });
        open();
    }
    void TearDown() override
    {
        // A test may have closed the window already, so the handle is checked. The window goes
        // before the base TearDown destroys its parent, mainWnd.
        if (window && window->m_hWnd)
            window->DestroyWindow();
        window.reset();
        RecordWindowsTest::TearDown();
    }
    // Also serves to reopen: a window still open is destroyed first, and a new CSqRecord starts
    // without the old one's sort order. The ASSERT leaves just this function on failure, not the
    // test that called it.
    void open()
    {
        if (window && window->m_hWnd)
            window->DestroyWindow();
        window = std::make_unique<CSqRecord>(&mainWnd);
        ASSERT_TRUE(window->Create(CSqRecord::IDD, &mainWnd));
        window->ShowWindow(SW_SHOW);
        win::PumpMessages(10);
    }
    CWnd& w() { return *window; }
    CQuickList& list() { return *static_cast<CQuickList*>(w().GetDlgItem(1009)); }
    // Sets the text and the column to search, then presses the button. The company and caller
    // lists are left as they stand, so a test that wants a filter sets it before the call. The
    // type is 0 for title, 1 for label, 2 for caller and 3 for company.
    void search(const std::string& what, int type = 0)
    {
        type_(what);
        choose(w(), 1110, type);
        click(w(), kSearch);
    }
    // The parameter named type in search hides the fixture's type(), so search goes through this
    // wrapper.
    void type_(const std::string& what) { type(w(), kSearchField, what); }
    // The listed rows' labels, read through the list.
    std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (int i = 0; i < list().GetItemCount(); ++i)
            out.push_back(list().GetItemText(i, 0));
        return out;
    }
    // A header click belongs to no row, hence item -1; the column travels as the subitem.
    void clickHeader(int column) { notify(w(), 1009, LVN_COLUMNCLICK, -1, column); }
    // The search starts at the top of the list and gives -1 when the item is missing, which as a
    // selection would mean no choice.
    static int comboIndex(CWnd& w, int id, const std::string& item) { return combo(w, id).FindStringExact(-1, item); }
};

using Labels = std::vector<std::string>;

TEST_F(SqRecordTest, OpeningCountsTheCatalogueAndFillsTheChoices)
{
    EXPECT_EQ(w().GetWindowText(), "Mirtal - Record Database");
    EXPECT_EQ(text(w(), 1068), "5");
    EXPECT_EQ(text(w(), 1115), "3");
    EXPECT_EQ(text(w(), 1116), "3");
    EXPECT_EQ(text(w(), kHits), "0");
    EXPECT_EQ(combo(w(), 1110).GetLBText(combo(w(), 1110).GetCurSel()), "Title");
    CComboBox& companies = combo(w(), 1111);
    // Three companies and the entry that stands for no filter.
    ASSERT_EQ(companies.GetCount(), 4);
    EXPECT_EQ(companies.GetLBText(0), "(All Companys)");
    EXPECT_EQ(companies.GetCurSel(), 0);
    CComboBox& callers = combo(w(), 1112);
    ASSERT_EQ(callers.GetCount(), 4);
    EXPECT_EQ(callers.GetLBText(0), "(All Callers)");
    EXPECT_GE(comboIndex(w(), 1112, "JOHN O'NEIL"), 1) << "callers are shown unescaped";
}

// Results come in the order the records were added, and upper and lower case count as equal: "sun"
// finds Sunny Day and Sunrise. Filters narrow the text search: "tree" alone fits RR 7 and CD 1,
// and with Red and ANN just RR 7 remains.
TEST_F(SqRecordTest, SearchesByColumnWithCompanyAndCallerFilters)
{
    struct Case {
        const char* text;
        int type;
        const char* company; // empty: (All Companys)
        const char* caller;  // empty: (All Callers)
        Labels labels;
    };
    const Case cases[] = {
        {"", 0, "", "", {"AB 123", "RR 7", "CD 1", "AB 99", "ZZ 1"}},
        {"sun", 0, "", "", {"AB 123", "ZZ 1"}},
        {"ann", 2, "", "", {"RR 7", "AB 99"}},
        {"o'neil", 2, "", "", {"AB 123"}},
        {"ab", 1, "", "", {"AB 123", "AB 99"}},
        {"", 3, "Red", "", {"RR 7", "ZZ 1"}},
        {"", 0, "", "BOB", {"CD 1", "ZZ 1"}},
        {"tree", 0, "Red", "ANN", {"RR 7"}},
        {"nothing like it", 0, "", "", {}},
        {"loadtrebquemix ", 0, "", "", {}}, // a keyword with a trailing blank is text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // These two lists are set without a selection notice, so the search has to take the
        // filters from the lists themselves.
        combo(w(), 1111).SetCurSel(*c.company ? comboIndex(w(), 1111, c.company) : 0);
        combo(w(), 1112).SetCurSel(*c.caller ? comboIndex(w(), 1112, c.caller) : 0);
        search(c.text, c.type);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(text(w(), kHits), std::to_string(c.labels.size()));
        EXPECT_EQ(text(w(), kSearchField), c.text);
    }
    EXPECT_TRUE(boxes.empty());
    // The keyword with the trailing blank would have asked for a file, had it been taken as a
    // keyword.
    EXPECT_EQ(fileQuestions, 0);

    // A company typed into the list's field, no item chosen, narrows as well.
    combo(w(), 1111).SetCurSel(-1);
    // The trailing blank does not keep the typed name from matching the company Blue.
    combo(w(), 1111).SetWindowText("Blue ");
    combo(w(), 1112).SetCurSel(0);
    search("");
    EXPECT_EQ(labels(), Labels{"CD 1"});

    // This button puts the window back to its start: no rows, zero hits, an empty text and the
    // first entry in the company and type lists.
    click(w(), 1118);
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_EQ(text(w(), kHits), "0");
    EXPECT_EQ(text(w(), kSearchField), "");
    EXPECT_EQ(combo(w(), 1111).GetCurSel(), 0);
    EXPECT_EQ(combo(w(), 1110).GetCurSel(), 0);
}

TEST_F(SqRecordTest, HeaderClicksSortByTheLatestColumnsAndToggleTheDirection)
{
    // If this click counted, the first click after the search would be the second on the same
    // column and would sort downwards.
    clickHeader(1); // no hits: nothing to sort, and the order stays fresh
    search("");
    clickHeader(1);
    // Bytes compare as Apple Tree, Moon, Sunny Day, Sunrise, apple Tree; the lower-case a comes
    // after the capitals.
    EXPECT_EQ(labels(), (Labels{"CD 1", "AB 99", "AB 123", "ZZ 1", "RR 7"})) << "byte order: upper case first";
    clickHeader(1);
    EXPECT_EQ(labels(), (Labels{"RR 7", "ZZ 1", "AB 123", "AB 99", "CD 1"}));
    // The title now only breaks ties, and it does so upwards again although its last click had
    // reversed it: Ann's Moon (AB 99) comes before her apple Tree (RR 7). The reversed order would
    // put RR 7 first.
    clickHeader(2);
    EXPECT_EQ(labels(), (Labels{"AB 99", "RR 7", "CD 1", "ZZ 1", "AB 123"})) << "caller, then title, then label";

    // A new window starts with the plain order again.
    open();
    search("");
    clickHeader(2);
    EXPECT_EQ(labels(), (Labels{"AB 99", "RR 7", "CD 1", "ZZ 1", "AB 123"})) << "caller, then label";
}

TEST_F(SqRecordTest, EvenRowsWearTheDialogColour)
{
    search("");
    for (int row = 0; row < 4; ++row) {
        // The cell is asked for as the list does when drawing, and the result is used unchecked,
        // so the row must exist; five hits cover rows 0 to 3.
        const ListCellData cell = *list().RequestCell(row, 1);
        if (row % 2 == 0) {
            EXPECT_EQ(cell.backColor, RGB(200, 220, 240)) << row;
            EXPECT_EQ(cell.textColor, RGB(10, 5, 20)) << row;
            EXPECT_EQ(cell.selBackColor, RGB(30, 0, 96)) << row;
            EXPECT_EQ(cell.selBackColorNoFocus, RGB(20, 20, 120)) << row;
        } else {
            EXPECT_EQ(cell.backColor, CLR_DEFAULT) << row;
            EXPECT_EQ(cell.textColor, CLR_DEFAULT) << row;
        }
    }
    // Row 3 is AB 99, the fourth record added, and column 2 holds the caller.
    EXPECT_EQ(list().RequestCell(3, 2)->text, "Ann");
    g_dlgColorR = 1;
    g_dlgColorG = 2;
    g_dlgColorB = 3;
    // The colour globals are changed first, since the refresh takes the new background from them;
    // the even rows must follow without a new search.
    window->RefreshBackground();
    EXPECT_EQ(window->GetBackgroundColor(), RGB(1, 2, 3));
    EXPECT_EQ(list().RequestCell(0, 0)->backColor, RGB(1, 2, 3));
}

TEST_F(SqRecordTest, TheListFillsTheWindowBesideTheFields)
{
    for (const int large : {0, 1}) {
        SCOPED_TRACE(large);
        // Set before the resize, because the layout is worked out while the window takes its new
        // size. The width differs between the passes, so the second one is a real change of size
        // too.
        g_largeLayout = large;
        w().SetWindowPos(nullptr, 0, 0, 1000 + 40 * large, 600, SWP_NOMOVE | SWP_NOZORDER);
        CRect client;
        w().GetClientRect(client);
        CRect at;
        list().GetWindowRect(at);
        w().ScreenToClient(at);
        const int left = large ? 300 : 270;
        // The sums come down to a margin of 10 on the top, right and bottom; the left edge leaves
        // room for the fields, and more of it in the large layout.
        EXPECT_EQ(at, CRect(left, 10, left + client.Width() - left - 10, 10 + client.Height() - 20));
        // The label column is fixed at 80 and the other three share the rest in whole pixels. With
        // a client width of 982, a third is (982 - 382) / 3 = 200, and the large layout then gives
        // the caller 185 and the company 180.
        const int third = (client.Width() - 382) / 3;
        EXPECT_EQ(list().GetColumnWidth(0), 80);
        EXPECT_EQ(list().GetColumnWidth(1), third);
        EXPECT_EQ(list().GetColumnWidth(2), large ? third - 15 : third);
        EXPECT_EQ(list().GetColumnWidth(3), large ? third - 20 : third);
    }
    // The base TearDown does not restore this global, so the test does.
    g_largeLayout = 0;
}

TEST_F(SqRecordTest, PageKeysScrollTheListOnlyFromTheHiddenField)
{
    std::vector<recordtest::Record> many;
    // Sixty rows are more than the list can show at once, so there is something to scroll. The
    // word Many appears in no title of the five standard records.
    for (int i = 0; i < 60; ++i)
        many.push_back({"M " + std::to_string(100 + i), "Many " + std::to_string(i), "X", "Y", ""});
    addRecords(many);
    search("Many");
    ASSERT_EQ(list().GetItemCount(), 60);
    MSG key{};
    key.message = WM_KEYDOWN;
    key.wParam = VK_NEXT;
    w().GetDlgItem(kSearchField)->SetFocus();
    key.hwnd = w().GetDlgItem(kSearchField)->m_hWnd;
    // The message is handed straight to the window's filter, as the message loop would do before
    // dispatch. With the focus in the search field, Page Down must leave the list alone.
    w().PreTranslateMessage(&key);
    EXPECT_EQ(list().GetTopIndex(), 0);
    w().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 240)); // a click on the background parks the focus
    win::PumpMessages(10);
    ASSERT_EQ(CWnd::GetFocus(), w().GetDlgItem(1004));
    key.hwnd = w().GetDlgItem(1004)->m_hWnd;
    w().PreTranslateMessage(&key);
    const int down = list().GetTopIndex();
    EXPECT_GT(down, 0);
    MSG wheel{};
    wheel.hwnd = key.hwnd;
    wheel.message = WM_MOUSEWHEEL;
    // The high word is the turn, 120 for one notch, positive when turned away from the user; the
    // low word says that no key is held.
    wheel.wParam = MAKEWPARAM(0, 120);
    EXPECT_TRUE(w().PreTranslateMessage(&wheel));
    EXPECT_LT(list().GetTopIndex(), down) << "a notch away from the user scrolls up";
}

// A search text that equals a keyword, or starts with one that takes a folder, runs a task in
// place of the search. Each case runs in the same window, so the checks after it also show that
// the text, the focus and the empty list survive the task.
TEST_F(SqRecordTest, MaintenanceKeywordsDoWhatTheyNameAndSaySo)
{
    // The statistics keyword works on the choreography database, so it is created first.
    CChoreoDb().Create();
    struct Case {
        std::string text;
        std::string box;     // the start of the one box expected
        std::string written; // a file in the data folder it leaves
    };
    const Case cases[] = {
        {"zestgoblinry-", "Write the tablet's music folder after \"zestgoblinry-\".", ""},
        {"zestgoblinry-/sdcard/music", "The tablet database mirtaltablet.db is written for the folder /sdcard/music.",
         "mirtaltablet.db"},
        {"hollyvanecropsteamy", "The short cue sheets are rebuilt.", ""},
        {"quiltmarbdoven",
         "Written in " + dir.str() + ":\ncuesheet.txt\ncuesheetshort.txt\ncuesheetcsv.csv\ncuesheetshortcsv.csv",
         "cuesheetshortcsv.csv"},
        {"driftwelkpon", "The choreography statistics are written to " + dir.file("driftwelkpon.csv") + ".",
         "driftwelkpon.csv"},
        {"vapkern", "The text-case tool is not available here.", ""},
        {"loadtrebquemix", "", ""}, // the file choice cancelled: nothing happens, nothing is said
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        // fileAnswers stays empty in this test, so a keyword that asks for a file meets a
        // cancelled dialog.
        search(c.text);
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        }
        win::PumpMessages(10);
        if (!c.written.empty()) {
            EXPECT_TRUE(std::filesystem::exists(dir.file(c.written)));
        }
        EXPECT_EQ(text(w(), kSearchField), c.text) << "the keyword stays";
        EXPECT_EQ(CWnd::GetFocus(), w().GetDlgItem(kSearchField));
        EXPECT_EQ(list().GetItemCount(), 0) << "no search ran";
    }
    // The cancelled import has left the five records in place.
    EXPECT_EQ(text(w(), 1068), "5");

    // The text-case tool opens with this window as parent, a new one each time.
    std::vector<HWND> parents;
    // Once an opener is set, the keyword calls it with the search window, where before it showed
    // the box about the missing tool.
    window->SetTextCaseToolOpener([&](CWnd& parent) { parents.push_back(parent.m_hWnd); });
    search("vapkern");
    search("vapkern");
    EXPECT_EQ(parents, (std::vector<HWND>{w().m_hWnd, w().m_hWnd}));
}

TEST_F(SqRecordTest, ARecordListImportReplacesTheCatalogueAndAFailureIsAMessage)
{
    // Fills a column of the record list with blanks to its fixed width. The text must not be
    // longer than n, since the unsigned difference would wrap to a huge count. "NEW 1" gets six
    // blanks to reach 11, and the four columns make a line of 138 characters.
    const auto pad = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
    testsupport::writeFile(dir.file("records.txt"),
                           pad("NEW 1", 11) + pad("NEW SONG", 53) + pad("NEW CALLER", 50) + pad("NEWCO", 24) + "\r\n");
    fileAnswers = {dir.file("records.txt")};
    search("loadtrebquemix");
    EXPECT_EQ(boxes, std::vector<std::string>{"The record catalogue now holds 1 records."});
    // One line in the list replaces five records, so the import does not add to the old catalogue.
    EXPECT_EQ(text(w(), 1068), "1");
    EXPECT_EQ(text(w(), 1115), "1");

    // An import that fails half-way (a view where the scratch table belongs) is undone, and
    // the box says so.
    boxes.clear();
    {
        // The block closes this connection before the import opens the database. SQLite refuses to
        // write to a view, which makes the import fail at its scratch table.
        CppSQLite3DB utility;
        utility.Open(dir.file("utility.db"));
        utility.Execute("drop table temp; create view temp as select 1 as name;");
    }
    // The first import has used up its answer, so the path is supplied again.
    fileAnswers = {dir.file("records.txt")};
    search("loadtrebquemix");
    ASSERT_EQ(boxes.size(), 1u);
    // A search that may match just at position 0 tests how the text begins; the reason in the
    // middle of the box is left open.
    EXPECT_EQ(boxes[0].rfind("Importing the record list failed.", 0), 0u) << boxes[0];
    const std::string undone = "\n\nThe import was undone: the record catalogue is as it was.";
    // Compares the end of the box. The min keeps the start position from wrapping below zero when
    // the box is shorter than the expected ending.
    EXPECT_EQ(boxes[0].substr(boxes[0].size() - std::min(boxes[0].size(), undone.size())), undone) << boxes[0];

    // A database that cannot be read: the keyword says so and the window goes on.
    boxes.clear();
    std::filesystem::remove(dir.file("choreo.db"));
    // A folder under the database's name cannot be opened as a database file, so the keyword is
    // bound to fail.
    std::filesystem::create_directory(dir.file("choreo.db"));
    search("driftwelkpon");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Writing the choreography statistics failed.", 0), 0u) << boxes[0];
    search("");
    // Finding the one imported record shows both that the failed import changed nothing and that
    // the window still searches.
    EXPECT_EQ(labels(), Labels{"NEW 1"});
}

TEST_F(SqRecordTest, ACueSheetImportSaysWhatItReadAndAnEmptyFolderReplacesNothing)
{
    testsupport::TempDir sheets;
    // The file name without its ending equals the label and title text that addRecords stores for
    // the first record, so this page is kept.
    testsupport::writeFile(sheets.file("AB 123 - Sunny Day.html"), "<html><p class=hdr>OPENER</p></html>");
    // The length is given because the data holds zero bytes, at which a plain C string would end:
    // eight bytes of PNG signature and two zeros. The content decides here, not the .html ending.
    testsupport::writeFile(sheets.file("RR 7 - Apple Tree.html"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    fileAnswers = {sheets.str()};
    search("glenpodwarbcut");
    EXPECT_EQ(boxes, std::vector<std::string>{"The cue sheets are replaced: 1 page read, 1 kept for records of the "
                                              "catalogue, 1 file left out (not HTML text)."});

    testsupport::TempDir empty;
    fileAnswers = {empty.str()};
    boxes.clear();
    search("glenpodwarbcut");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The folder " + empty.str() + " holds no cue sheet", 0), 0u) << boxes[0];
    // The records were added without cue sheets, so the one counted here comes from the first
    // import.
    EXPECT_EQ(CUtilityDb().GetRecordsWithCueSheet().RowCount(), 1) << "the sheet stays";
}

// Esc arrives as IDCANCEL and hides the window without a word to the main window, so it can be
// shown again. Help and the close box send the codes 201 and 702, collected in that order.
TEST_F(SqRecordTest, HelpAndTheCloseBoxTellTheMainWindowAndEscOnlyHides)
{
    w().SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(w().IsWindowVisible());
    EXPECT_TRUE(mainWnd.codes.empty());
    w().ShowWindow(SW_SHOW);
    w().SendMessage(WM_HELP, 0, 0);
    w().SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(mainWnd.codes, (std::vector<UINT>{201, 702}));
}

// Takes a picture of a sorted result at a fixed size for a person to look at; the test itself
// fails only if the window cannot be set up or gives no image.
TEST_F(SqRecordTest, LooksRight)
{
    search("");
    clickHeader(0);
    w().SetWindowPos(nullptr, 0, 0, 1000, 420, SWP_NOMOVE | SWP_NOZORDER);
    shoot(w(), "record-search.png");
}

} // namespace
