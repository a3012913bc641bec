// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The frame every Tools page shares: row colours, the key-order sort with its
// direction, the list font's height, the close report, scroll keys, and a
// failed database operation caught at its handler.
#include "ManagersFixture.h"
#include "managers/ManagerPage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Resources.h"
#include "store/ResourceIds.h"

namespace managerstest {
namespace {

// Runs a real page window, built from a dialog template registered at run time, and checks what
// its list, its row order and the recording main window show. Each fixture test starts with a
// fresh page and no rows, then fills rows, sends messages or calls a handler, and reads back cells
// or recorded codes. The row vector and the list's item count are separate state, so whoever
// changes one must bring the other in line. The sort and font helpers are also tested directly,
// without a window.
constexpr UINT kPageId = 9351;
constexpr UINT kCloseCode = 933;

void addTemplate()
{
    // SetUp calls this before each test, but the script registry outlives a test, so the flag lets
    // the template in once per process.
    static bool added = false;
    if (added)
        return;
    added = true;
    win::AddResourceScript(R"rc(
9351 DIALOGEX 0, 0, 300, 200
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
CAPTION "Frame"
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT        1004, 0, 0, 8, 12, ES_AUTOHSCROLL | NOT WS_VISIBLE
    CONTROL         "", 1009, "SysListView32", LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                                               5, 20, 290, 170
END
)rc");
}

// A page of one list of large rows, sorted in key order like the music manager.
class TestPage : public CManagerPage {
public:
    TestPage() : CManagerPage(kPageId, kCloseCode, nullptr) {}
    CQuickList list;
    // The list is LVS_OWNERDATA: it knows a count and asks SupplyCell for texts, which come from
    // here.
    std::vector<CMemArrayLarge> rows;
    managers::KeyOrder sort;
    int closedBefore = 0;
    // Makes fill() throw after it has emptied the rows, the moment when the list's count is out of
    // date.
    bool failFill = false;

    // Puts each text in the given column and "p" plus the text in column 1, so "9" with column 2
    // gives "p9" in column 1 and "9" in column 2. Column 1 is written last and would overwrite a
    // text placed there.
    void setRows(const std::vector<std::string>& texts, int column = 0)
    {
        rows.clear();
        for (const std::string& t : texts) {
            CMemArrayLarge r;
            r.SetCol(column, t);
            r.SetCol(1, "p" + t);
            rows.push_back(r);
        }
        // The count follows the filled vector, so the list is not told of rows that do not exist
        // yet.
        list.SetItemCount(int(rows.size()));
    }
    // Joins one column from top to bottom with a blank after every value, which is why the
    // expected strings end in a blank.
    std::string column(int c) const
    {
        std::string out;
        for (const CMemArrayLarge& r : rows)
            out += r.GetCol(c) + " ";
        return out;
    }
    void fill()
    {
        Guarded("Reading the songs", [&] {
            rows.clear();
            // Thrown between clearing and refilling: the vector is empty while the list still has
            // the count of the last fill.
            if (failFill)
                throw CppSQLite3Exception(1, "boom");
            setRows({"a", "b"});
        });
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        CManagerPage::DoDataExchange(dx);
        DDX_Control(dx, 1009, list);
    }
    BOOL OnInitDialog() override
    {
        // The base call comes first because dialog initialisation runs the data exchange that
        // attaches the list to its control; the calls below need that window.
        CManagerPage::OnInitDialog();
        managers::CreateTips(m_tips, this);
        AddList(list);
        managers::StyleList(list);
        for (const char* heading : {"C0", "C1", "C2"})
            list.InsertColumn(list.GetColumnCount(), heading, LVCFMT_LEFT, 60);
        sort.Reset(21, 20);
        ApplyListFont(1);
        StartFocusTimer(500);
        return TRUE;
    }
    void SupplyCell(HWND, ListCellData& cell) override
    {
        // The list may ask for a row outside the vector while count and rows differ; such a cell
        // keeps its text untouched instead of indexing past the end.
        if (cell.GetItem() >= 0 && cell.GetItem() < int(rows.size()))
            cell.text = rows[cell.GetItem()].GetCol(cell.GetSubItem());
    }
    void HeaderClicked(CListCtrl*, int column) override
    {
        // Leaves before Promote, so a click on an empty list changes neither the key order nor the
        // direction.
        if (rows.empty())
            return;
        sort.Promote(column, true);
        managers::SortRows(rows, sort.Keys(), sort.descending);
    }
    void BeforeClose() override { ++closedBefore; }
    // Sets the count to the rows that survived the failure, so an emptied vector shows an empty
    // list.
    void AfterFailure() override { list.SetItemCount(int(rows.size())); }
};

class ManagerPageTest : public ManagersTest {
protected:
    std::unique_ptr<TestPage> page;
    void SetUp() override
    {
        ManagersTest::SetUp();
        // The template must be registered before Create looks it up by its number.
        addTemplate();
        page = std::make_unique<TestPage>();
        ASSERT_TRUE(page->Create(kPageId, &mainWnd));
        page->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // A test may already have destroyed the window through the close code. A window still
        // there goes before the base class destroys the main window it was created under.
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        g_colorAllRows = 0;
        ManagersTest::TearDown();
    }
    // Sends the list the notification its header control would send on a click, so no mouse
    // position or visible header is needed.
    void clickHeader(int column)
    {
        NMHEADER nm;
        nm.hdr.hwndFrom = page->list.GetHeaderCtrl()->m_hWnd;
        nm.hdr.code = HDN_ITEMCLICK;
        nm.iItem = column;
        page->list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
    }
    ListCellData cell(int row, int column) { return *page->list.RequestCell(row, column); }
};

TEST_F(ManagerPageTest, EvenRowsGetTheFixedColoursAndAllRowsWhenAsked)
{
    page->setRows({"a", "b", "c", "d"});
    // The same three values that ManagersTest::SetUp puts into the dialog colour globals.
    const COLORREF back = RGB(212, 208, 200);
    for (int r = 0; r < 4; ++r) {
        const ListCellData c = cell(r, 0);
        if (r % 2 == 0) {
            EXPECT_EQ(c.textColor, RGB(10, 5, 20)) << r;
            EXPECT_EQ(c.backColor, back);
            EXPECT_EQ(c.hotTextColor, RGB(170, 10, 150));
            EXPECT_EQ(c.selTextColor, RGB(240, 200, 128));
            EXPECT_EQ(c.selBackColor, RGB(30, 0, 96));
            EXPECT_EQ(c.selBackColorNoFocus, RGB(20, 20, 120));
        } else {
            EXPECT_EQ(c.textColor, CLR_DEFAULT) << r;
            EXPECT_EQ(c.backColor, CLR_DEFAULT);
        }
        EXPECT_EQ(c.text, std::string(1, char('a' + r)));
    }
    // Rows 1 and 3 had the default colours above; with the switch on they take those of the even
    // rows.
    g_colorAllRows = 1;
    EXPECT_EQ(cell(1, 0).backColor, back);
    EXPECT_EQ(cell(3, 2).textColor, RGB(10, 5, 20));
}

TEST_F(ManagerPageTest, HeaderClicksSortTextsByteWiseAndToggleTheDirection)
{
    page->setRows({"9", "10", "100"}, 2);
    clickHeader(2);
    // Bytes decide: "1" is below "9", and "10" is a prefix of "100", so it comes first.
    EXPECT_EQ(page->column(2), "10 100 9 ") << "numbers sort as texts, ascending first";
    clickHeader(2);
    EXPECT_EQ(page->column(2), "9 100 10 ") << "the same column again: descending";
    clickHeader(1);
    EXPECT_EQ(page->sort.descending, 0) << "another column starts ascending";
    EXPECT_EQ(page->column(1), "p10 p100 p9 ");
    // Column 2 was last sorted descending, but column 1 was clicked in between, so this counts as
    // a new column and starts ascending.
    clickHeader(2);
    EXPECT_EQ(page->sort.descending, 0);
    EXPECT_EQ(page->column(2), "10 100 9 ");
    EXPECT_EQ(page->sort.order[0], 2);
    EXPECT_EQ(page->sort.order[1], 1) << "the earlier keys follow in their order";
    EXPECT_EQ(page->sort.order[2], 0);

    // Nothing happens with no rows (the direction stays).
    page->setRows({});
    // Column 2 is the leading key here, so a click that counted would have turned the direction to
    // descending.
    clickHeader(2);
    EXPECT_EQ(page->sort.descending, 0);
}

TEST_F(ManagerPageTest, LaterKeysDecideTiesAndCaseMatters)
{
    TestPage& p = *page;
    p.rows.clear();
    for (auto [a, b] : {std::pair{"x", "2"}, {"X", "9"}, {"x", "1"}, {"a", "5"}}) {
        CMemArrayLarge r;
        r.SetCol(0, a);
        r.SetCol(1, b);
        p.rows.push_back(r);
    }
    managers::SortRows(p.rows, {0, 1}, false);
    // "X" is byte 0x58, "a" 0x61 and "x" 0x78, so the capital leads; the two "x" rows are then
    // ordered by column 1, "1" before "2".
    EXPECT_EQ(p.column(0), "X a x x ");
    EXPECT_EQ(p.column(1), "9 5 1 2 ");
    managers::SortRows(p.rows, {0, 1}, true);
    // Descending turns round the later keys too: the tied "x" rows now come as 2, 1.
    EXPECT_EQ(p.column(1), "2 1 5 9 ");
}

// Many rows in long move cycles, the leading key often tied: the order equals a
// plain sort by every key, each row whole.
TEST(ManagerFrame, SortMatchesAPlainSortOfWholeRows)
{
    std::vector<CMemArrayLarge> rows;
    for (int i = 0; i < 300; ++i) {
        CMemArrayLarge r;
        r.SetCol(0, std::to_string((i * 37) % 11));
        // 53 and 300 share no factor, so each of the 300 rows gets a different text. No two rows
        // tie on both keys, and the expected order is unique.
        r.SetCol(1, "a fairly long text beyond the short form " + std::to_string((i * 53) % 300));
        // The original index is not a sort key; comparing it shows whether the columns of a row
        // stayed together while rows moved.
        r.SetCol(2, std::to_string(i));
        rows.push_back(r);
    }
    for (bool descending : {false, true}) {
        std::vector<CMemArrayLarge> expected = rows;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return managers::CompareRows(a, b, {0, 1}, descending) < 0;
        });
        std::vector<CMemArrayLarge> sorted = rows;
        managers::SortRows(sorted, {0, 1}, descending);
        for (size_t i = 0; i < rows.size(); ++i)
            for (int c : {0, 1, 2})
                ASSERT_EQ(sorted[i].Col(c), expected[i].Col(c)) << descending << " row " << i << " col " << c;
    }
}

TEST(ManagerFrame, ClickedColumnFirstKeysAndListFontHeight)
{
    EXPECT_EQ(managers::ClickedFirstKeys(3), (std::vector<int>{3, 0, 1, 2, 4, 5}));
    EXPECT_EQ(managers::ClickedFirstKeys(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Negative sizes match points turned into pixels, size * dpi / 72: 11 * 96 / 72 = 14.67 gives
    // 15, and 16 * 120 / 72 = 26.67 gives 27. Zero and the positive sizes tried give 12.
    EXPECT_EQ(managers::ListFontHeight(-11, 96), 15);
    EXPECT_EQ(managers::ListFontHeight(-16, 120), 27);
    for (int size : {0, 1, 11, 40})
        EXPECT_EQ(managers::ListFontHeight(size, 96), 12) << size;
}

TEST_F(ManagerPageTest, TheListGetsTheToolsListFont)
{
    LOGFONT lf{};
    page->list.GetFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 15) << "the seeded \"-11\" at 96 dpi";
    EXPECT_EQ(lf.lfPitchAndFamily, 0x20);
}

TEST_F(ManagerPageTest, CloseReportsOnceAndNeverTouchesTheDestroyedWindow)
{
    mainWnd.onCode = [&](UINT code) {
        // This runs while the page is still handling WM_CLOSE, so the window is gone when control
        // returns to the page's close handler. The page object itself lives on in the fixture.
        if (code == kCloseCode)
            page->DestroyWindow(); // as the main window does
    };
    page->SendMessage(WM_CLOSE);
    EXPECT_EQ(page->m_hWnd, nullptr);
    EXPECT_EQ(mainWnd.codes, std::vector<UINT>{kCloseCode});
    EXPECT_EQ(page->closedBefore, 1);
}

TEST_F(ManagerPageTest, EscClosesLikeTheCloseBoxAndWithoutAMainWindowThePageHides)
{
    // The main window still exists; clearing the global leaves the page no one to report to. It
    // must then hide itself, keep its window and still run BeforeClose.
    g_mainWnd = nullptr;
    page->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_EQ(page->closedBefore, 1);
}

TEST_F(ManagerPageTest, HelpAndTheFocusTimer)
{
    page->SendMessage(WM_HELP);
    EXPECT_EQ(mainWnd.codes, std::vector<UINT>{CMD_HELP});
    page->list.SetFocus();
    win::PumpMessages(10);
    // The system may refuse the focus to a test window, so the check below applies just when the
    // list really had it.
    const bool listHadFocus = CWnd::GetFocus() == &page->list;
    // Sent by hand, so the test need not wait for the 500 ms timer.
    page->SendMessage(WM_TIMER, CManagerPage::kFocusTimer);
    win::PumpMessages(10);
    if (listHadFocus) {
        EXPECT_NE(CWnd::GetFocus(), &page->list) << "the timer parks the focus away from the list";
    }
}

TEST_F(ManagerPageTest, ScrollKeysAndWheelMoveTheListByOneStep)
{
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(std::to_string(i));
    page->setRows(many);
    win::PumpMessages(10);
    EXPECT_EQ(page->list.GetTopIndex(), 0);
    MSG down{};
    down.hwnd = page->list.m_hWnd;
    down.message = WM_KEYDOWN;
    down.wParam = VK_NEXT;
    // Called directly because a message sent with SendMessage does not pass through
    // PreTranslateMessage.
    page->PreTranslateMessage(&down);
    const int afterKey = page->list.GetTopIndex();
    EXPECT_GT(afterKey, 0);
    // The wheel distance sits in the high word; WORD(-120) keeps the sign bits for one notch
    // towards the end of the list.
    page->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_GT(page->list.GetTopIndex(), afterKey);
    page->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(page->list.GetTopIndex(), afterKey);
}

TEST_F(ManagerPageTest, AFailedFillIsReportedAndTheListShowsTheRowsItHolds)
{
    page->fill();
    EXPECT_EQ(page->list.GetItemCount(), 2);
    page->failFill = true;
    page->fill();
    EXPECT_EQ(page->list.GetItemCount(), 0) << "never the old count after the rows were emptied";
    // One box in all: the first, successful fill reported nothing. Its text holds both the task
    // named to Guarded and the exception's message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Reading the songs"), std::string::npos);
    EXPECT_NE(boxes[0].find("boom"), std::string::npos);
}

TEST_F(ManagerPageTest, StaleSelectionMarksAndSelectionsAreRangeChecked)
{
    page->setRows({"a", "b", "c"});
    page->list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    page->list.SetSelectionMark(2);
    EXPECT_EQ(managers::SelectionMark(page->list, 3), 2);
    // With two rows held the valid indexes are 0 and 1, so the mark 2 the control still has is
    // reported as none.
    EXPECT_EQ(managers::SelectionMark(page->list, 2), -1) << "a mark past the rows held";
    EXPECT_EQ(managers::SelectedRows(page->list, 2), std::vector<int>{});
    page->list.SetSelectionMark(-1);
    EXPECT_EQ(managers::SelectionMark(page->list, 3), -1);
    managers::SelectAll(page->list);
    EXPECT_EQ(managers::SelectedRows(page->list, 3), (std::vector<int>{0, 1, 2}));
}

} // namespace
} // namespace managerstest
