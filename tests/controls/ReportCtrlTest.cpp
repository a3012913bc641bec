// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The report list of the markers: columns from one text, typed sorting by
// header clicks, row filters, cell colours, check modes and in-place editing.
#include "ControlShots.h"
#include "KitTestSupport.h"
#include "controls/ReportCtrl.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "platform/win/Resources.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace report_ctrl_test {

namespace {

// Runs a report list inside a real dialog and checks what a user or a caller would observe. The
// fixture registers a dialog template, creates the dialog, whose data exchange attaches the list,
// and shows it. Tests then fill the list with rows, act on it through its own methods or through
// Qt mouse and key events sent straight to its widgets, and compare texts, states, pixels or
// messages. The dialog logs the list's sort and check box messages in one shared vector, so the
// order of actions within a test matters wherever that log is compared.
constexpr UINT kReportDialog = 9722;

// The numbers must agree with the code: 9722 is kReportDialog, 1146 is bound in DoDataExchange and
// 1004 is the edit that takes the focus away in the editing test. The list starts with type bits
// 0x3 and LVS_EDITLABELS, so that the first test can see both change.
const char* kScript = R"rc(
9722 DIALOGEX 0, 0, 260, 200
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL         "", 1146, "SysListView32", 0x3 | LVS_EDITLABELS | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                                               5, 5, 250, 150
    EDITTEXT        1004, 5, 160, 60, 14
END
)rc";

class ReportDialog : public CDialog {
public:
    ReportDialog() : CDialog(kReportDialog) {}
    CReportCtrl list;
    // One entry per message in order of arrival, such as "sorted 0 up" or "checkbox 2". Nothing
    // clears it between steps, so a test that looks at later messages alone has to empty it first.
    std::vector<std::string> heard;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A sort message carries the column in wParam and a non-zero lParam for ascending; a check
        // box message carries the row in wParam. Both still go on to the base class after being
        // logged.
        if (message == UWM_REPORT_SORTED)
            heard.push_back("sorted " + std::to_string(wParam) + (lParam ? " up" : " down"));
        else if (message == UWM_REPORT_CHECKBOX)
            heard.push_back("checkbox " + std::to_string(wParam));
        return CDialog::WindowProc(message, wParam, lParam);
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        CDialog::DoDataExchange(dx);
        // Binds the member to the control made from the template while the dialog is being
        // created. Without it the tests would call methods on a list that has no window.
        DDX_Control(dx, 1146, list);
    }
};

struct ReportCtrls : ::testing::Test {
    ReportDialog dlg;
    CReportCtrl& list = dlg.list;

    void SetUp() override
    {
        // The static makes the registration happen once per process, although each test builds a
        // fresh fixture and runs SetUp again.
        static const bool added = [] {
            win::AddResourceScript(kScript);
            return true;
        }();
        (void)added;
        // A fatal failure here skips the test body, but TearDown still runs, which is why that one
        // checks the window handle before destroying it.
        ASSERT_TRUE(dlg.Create(kReportDialog));
        dlg.ShowWindow(SW_SHOW);
        win::PumpMessages(10);
    }
    void TearDown() override
    {
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
    // May be called repeatedly within a test, because setting the header drops the earlier rows
    // and columns. Columns 1 and 2 record the row's original index, so a row can still be
    // recognised after sorting or deleting.
    void fill(const std::vector<std::string>& column0)
    {
        list.SetColumnHeader("Markers , 60; int, 0; Comment, 105");
        for (size_t i = 0; i < column0.size(); ++i) {
            list.InsertItem(int(i), column0[i]);
            list.SetItemText(int(i), 1, std::to_string(i));
            list.SetItemText(int(i), 2, "note " + std::to_string(i));
        }
    }
    std::vector<std::string> texts(int column)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemText(i, column));
        return out;
    }
    void clickHeader(int column)
    {
        QHeaderView* h = qobject_cast<QTableView*>(list.widget())->horizontalHeader();
        // The section position is relative to the header's viewport, as the event needs it. Column
        // 1 of fill() has width 0, so it can't be clicked this way: with widths 60, 0 and 105 its
        // point would be x = 80, inside column 2.
        const QPoint at(h->sectionViewportPosition(column) + 20, h->height() / 2); // clear of the dividers
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt reports the button that changed and the buttons still held separately. On release
            // the left button is the one that changed while none is held any more.
            QMouseEvent e(type, at, h->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(h->viewport(), &e);
        }
    }
    void clickCell(int row, int column)
    {
        CRect r;
        list.GetSubItemRect(row, column, LVIR_LABEL, r);
        clickAt(r.CenterPoint());
    }
    // A click on the check box of a row (the box sits at the left of column 0).
    void clickBox(int row)
    {
        CRect r;
        list.GetSubItemRect(row, 0, LVIR_LABEL, r);
        clickAt(CPoint(r.left + 6, r.CenterPoint().y));
    }
    // Takes a point in the list's client coordinates, as GetSubItemRect returns them, and delivers
    // a press and a release to the viewport that holds the cells.
    void clickAt(CPoint client)
    {
        QWidget* vp = qobject_cast<QAbstractScrollArea*>(list.widget())->viewport();
        // The viewport starts below the header, so its offset has to come off. With a viewport at
        // y = 20, for example, client y = 50 becomes 30; without the step the click would land too
        // low.
        const QPointF at = QPointF(client.x, client.y) - QPointF(vp->pos());
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, vp->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        }
    }
    // Sends the press alone, with no release, directly to the target's widget, so the result
    // doesn't depend on which window the system has activated.
    void key(CWnd& target, int k)
    {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target.widget(), &down);
    }
};

TEST_F(ReportCtrls, TakingOverATemplateListMakesItAReportWithFullRowSelect)
{
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_FALSE(list.GetStyle() & LVS_EDITLABELS);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    list.SetGridLines(TRUE);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    // Asking for no extended styles removes the grid lines set above, yet the two styles from the
    // takeover stay.
    list.SetExtendedStyle(0);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES) << "always kept";

    CReportCtrl made;
    ASSERT_TRUE(made.Create(&dlg, 2000));
    CRect client, own;
    dlg.GetClientRect(&client);
    made.GetClientRect(&own);
    EXPECT_EQ(own.Size(), client.Size()) << "no rectangle: the parent's client area";
    EXPECT_EQ(made.GetStyle() & (LVS_TYPEMASK | WS_VISIBLE), LVS_REPORT | WS_VISIBLE);
    made.DestroyWindow();
}

TEST_F(ReportCtrls, BuildsItsColumnsFromOneText)
{
    struct Column {
        std::string name;
        int width;
        int format;
    };
    struct Case {
        const char* spec;
        BOOL made;
        std::vector<Column> columns;
    };
    // Semicolons separate columns and commas separate name, width and alignment. Spaces in names
    // are kept, a missing width becomes 100, alignment 1 is centred, 2 is right, and 7 falls back
    // to left. Empty entries are skipped, so ";;" yields no column and a FALSE result.
    const Case cases[] = {
        {"Markers , 60; int, 0; Comment, 105",
         TRUE,
         {{"Markers ", 60, LVCFMT_LEFT}, {" int", 0, LVCFMT_LEFT}, {" Comment", 105, LVCFMT_LEFT}}},
        {"Name;Rate,40,1;Size,50,2;;Path,70,7",
         TRUE,
         {{"Name", 100, LVCFMT_LEFT},
          {"Rate", 40, LVCFMT_CENTER},
          {"Size", 50, LVCFMT_RIGHT},
          {"Path", 70, LVCFMT_LEFT}}},
        {";;", FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        // Puts rows and columns in place before each case, so that the replacement of old content
        // is tested as well, including for the text that makes no columns.
        fill({"00:15", "01:30"});
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.SetColumnHeader(c.spec), c.made);
        EXPECT_EQ(list.GetItemCount(), 0) << "the rows go with the old columns";
        ASSERT_EQ(list.GetColumnCount(), int(c.columns.size()));
        for (size_t i = 0; i < c.columns.size(); ++i) {
            char name[64] = "";
            LVCOLUMN info;
            // The mask selects which fields GetColumn fills in, and the name goes into the
            // caller's buffer, whose size has to be given.
            info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            info.pszText = name;
            info.cchTextMax = sizeof name;
            ASSERT_TRUE(list.GetColumn(int(i), &info));
            EXPECT_EQ(name, c.columns[i].name);
            EXPECT_EQ(info.cx, c.columns[i].width);
            EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, c.columns[i].format);
        }
    }
}

TEST_F(ReportCtrls, SortsNumbersDatesAndTimesByValueAndOtherTextsAsText)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> ascending;
    };
    // Each set is chosen so that plain text order would differ or a kind has to be recognised. "A"
    // counts as 10 and "10" as 16, hence 9, A, 10; "9:30" comes before "10:05" although '9' is
    // greater than '1'. In the mixed set the text comparison is case-sensitive: "Mar" precedes
    // "apple" because capitals have lower codes.
    const Case cases[] = {
        {"hexadecimal", {"10", "A", "9"}, {"9", "A", "10"}},
        {"decimal numbers and a percentage", {"10", "2%", "1.5"}, {"1.5", "2%", "10"}},
        {"times of markers", {"10:05", "9:30", "00:15"}, {"00:15", "9:30", "10:05"}},
        {"dates, day first", {"10.1.2024", "9.1.2024", "31.12.2023"}, {"31.12.2023", "9.1.2024", "10.1.2024"}},
        {"dates with month names",
         {"Jan 5, 2024", "Dec 1, 2023", "3 Feb 2024"},
         {"Dec 1, 2023", "Jan 5, 2024", "3 Feb 2024"}},
        {"dates with times",
         {"2024-03-05 9:00", "2024-03-05 10:00", "2024-03-04 23:59"},
         {"2024-03-04 23:59", "2024-03-05 9:00", "2024-03-05 10:00"}},
        {"mixed kinds compare as text", {"zeta", "Mar 5, 2024", "apple"}, {"Mar 5, 2024", "apple", "zeta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.rows);
        ASSERT_TRUE(list.SortItems(0, TRUE));
        EXPECT_EQ(texts(0), c.ascending);
        ASSERT_TRUE(list.SortItems(0, FALSE));
        // No set contains equal values, so descending order must be the exact reverse of ascending
        // order.
        EXPECT_EQ(texts(0), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
    }
    // The other cells travel with their row.
    fill({"10", "A", "9"});
    // The rows start as 10, A, 9 with notes 0, 1, 2. Sorted by value they become 9, A, 10, so the
    // notes have to read 2, 1, 0.
    list.SortItems(0, TRUE);
    EXPECT_EQ(texts(2), (std::vector<std::string>{"note 2", "note 1", "note 0"}));
}

TEST_F(ReportCtrls, HeaderClicksSortAscendingThenDescending)
{
    fill({"02:45", "00:15", "01:30"});
    clickHeader(0);
    EXPECT_EQ(texts(0), (std::vector<std::string>{"00:15", "01:30", "02:45"}));
    clickHeader(0);
    EXPECT_EQ(texts(0), (std::vector<std::string>{"02:45", "01:30", "00:15"}));
    // A different column starts ascending again, even though the last sort was descending.
    clickHeader(2);
    EXPECT_EQ(texts(2), (std::vector<std::string>{"note 0", "note 1", "note 2"}));
    // Repeating the current column and direction returns FALSE and adds no entry to the log, as
    // the four entries expected below show.
    EXPECT_FALSE(list.SortItems(2, TRUE)) << "already sorted so";
    // Inserting resets the remembered sort. The next click on column 2 therefore sorts up once
    // more instead of flipping to down.
    list.InsertItem(3, "00:01");
    clickHeader(2);
    EXPECT_EQ(dlg.heard, (std::vector<std::string>{"sorted 0 up", "sorted 0 down", "sorted 2 up", "sorted 2 up"}))
        << "a new row makes the list forget its sort";
    EXPECT_FALSE(list.SortItems(5, TRUE)) << "no such column";
}

TEST_F(ReportCtrls, CountsFindsAndDeletesRowsByTheirState)
{
    fill({"a", "b", "c", "d", "e"});
    list.SetItemStates(1, RC_ITEM_SELECTED);
    list.SetItemStates(3, RC_ITEM_SELECTED | RC_ITEM_FOCUSED);
    list.SetItemStates(4, RC_ITEM_CHECKED);
    EXPECT_EQ(list.GetItemCount(RC_ITEM_SELECTED), 2);
    // Bits in a mask must all hold for a row to count. Rows 1 and 3 are selected and row 4 is
    // checked, which leaves rows 0 and 2. An empty mask matches no row at all.
    EXPECT_EQ(list.GetItemCount(RC_ITEM_UNSELECTED | RC_ITEM_UNCHECKED), 2);
    EXPECT_EQ(list.GetItemCount(RC_ITEM_SELECTED | RC_ITEM_FOCUSED), 1);
    EXPECT_EQ(list.GetItemCount(0), 0);
    EXPECT_EQ(list.FindItem(RC_ITEM_SELECTED), 1);
    // The search begins after the given row: from 1 it finds 3, and from 3 it finds nothing and
    // returns -1.
    EXPECT_EQ(list.FindItem(RC_ITEM_SELECTED, 1), 3);
    EXPECT_EQ(list.FindItem(RC_ITEM_SELECTED, 3), -1);
    EXPECT_EQ(list.FindItem(RC_ITEM_CHECKED), 4);
    EXPECT_FALSE(list.SetItemStates(9, RC_ITEM_SELECTED));

    // Removing row 1 shifts the later rows up, yet the originally selected row 3 has to be the
    // other one that goes. The repeated call below returns 0, so the selection doesn't move on to
    // a neighbour.
    EXPECT_EQ(list.DeleteAllItems(RC_ITEM_SELECTED), 2) << "exactly the selected rows";
    EXPECT_EQ(texts(0), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(texts(2), (std::vector<std::string>{"note 0", "note 2", "note 4"}));
    EXPECT_EQ(list.DeleteAllItems(RC_ITEM_SELECTED), 0);
    // The first argument picks the rows and the second is the state they get; the result is the
    // number of rows picked, none for a mask of 0.
    EXPECT_EQ(list.SetAllItemStates(RC_ITEM_ALL, RC_ITEM_SELECTED), 3);
    EXPECT_EQ(list.SetAllItemStates(0, RC_ITEM_SELECTED), 0);
    EXPECT_EQ(list.DeleteAllItems(), 3) << "all rows: the number there were";
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.DeleteAllItems(), 0);
}

TEST_F(ReportCtrls, ChecksStaySingleInSingleModeAndClicksWithoutCheckBoxesReportNone)
{
    fill({"a", "b", "c", "d"});
    list.SetCheckboxMode(RC_CHKBOX_SINGLE);
    // Checks the later row first and then an earlier one, so the old check lies behind the new one
    // and has to be found there too.
    list.SetItemStates(3, RC_ITEM_CHECKED);
    list.SetItemStates(1, RC_ITEM_CHECKED);
    EXPECT_EQ(list.GetItemCount(RC_ITEM_CHECKED), 1) << "one checked row, also when an earlier row is checked";
    EXPECT_TRUE(list.GetCheck(1));
    list.SetAllItemStates(RC_ITEM_ALL, RC_ITEM_CHECKED);
    EXPECT_EQ(list.GetItemCount(RC_ITEM_CHECKED), 1);

    list.SetCheckboxMode(RC_CHKBOX_NORMAL);
    // The list has no check box style here, so both clicks merely select. The second lands on row
    // 0, which is then the first selected row.
    clickCell(2, 0);
    clickCell(0, 2);
    EXPECT_TRUE(dlg.heard.empty());
    EXPECT_EQ(list.FindItem(RC_ITEM_SELECTED), 0);
}

TEST_F(ReportCtrls, ClicksOnCheckBoxesFollowTheCheckMode)
{
    fill({"a", "b", "c", "d"});
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    list.SetCheckboxMode(RC_CHKBOX_NORMAL);
    clickBox(2);
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_EQ(dlg.heard, std::vector<std::string>{"checkbox 2"});
    EXPECT_EQ(list.FindItem(RC_ITEM_SELECTED | RC_ITEM_FOCUSED), 2) << "the clicked row is selected and focused";
    clickCell(1, 1);
    EXPECT_FALSE(list.GetCheck(1)) << "a click beside the box checks nothing";

    list.SetCheckboxMode(RC_CHKBOX_SINGLE);
    clickBox(0);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_EQ(list.GetItemCount(RC_ITEM_CHECKED), 1) << "single mode unchecks row 2";

    list.SetCheckboxMode(RC_CHKBOX_FIXED);
    // Drops the entries of the earlier clicks, so that an empty log proves that fixed mode reports
    // nothing.
    dlg.heard.clear();
    clickBox(3);
    clickBox(0);
    EXPECT_FALSE(list.GetCheck(3));
    EXPECT_TRUE(list.GetCheck(0)) << "fixed mode puts the check back";
    EXPECT_TRUE(dlg.heard.empty());

    // Goes back to the mode in which clicks do toggle; otherwise fixed mode alone could explain
    // why the space key changes nothing.
    list.SetCheckboxMode(RC_CHKBOX_NORMAL);
    list.SetItemStates(3, RC_ITEM_FOCUSED);
    list.SetFocus();
    key(list, Qt::Key_Space);
    EXPECT_FALSE(list.GetCheck(3)) << "the keyboard never toggles a check box";

    const QImage shot = shots::grab(list, "report-checks");
    CRect box;
    list.GetSubItemRect(0, 0, LVIR_LABEL, box);
    int ink = 0;
    // Row 0 is still checked from the single mode click. The scan covers 13 pixel columns near the
    // left edge and counts exact matches with the text colour, so the tick's precise shape is left
    // open.
    for (int x = box.left + 2; x < box.left + 15; ++x)
        for (int y = box.top; y < box.bottom; ++y)
            ink += shots::at(shot, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(ink, 4) << "a checked row shows its tick";
}

TEST_F(ReportCtrls, ColoursCellsRowsColumnsOrAllOfThem)
{
    fill({"00:15", "r01:30", "02:45"});
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // -1 stands for all rows or all columns. Later calls override earlier ones per cell: cell (1,
    // 2) turns red with its row and then blue with its column, while (2, 0) keeps this first
    // colour.
    list.SetItemBkColor(-1, -1, RGB(1, 2, 3), FALSE);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(list.GetItemBkColor(r, c), RGB(1, 2, 3)) << r << "." << c;
    list.SetItemBkColor(1, -1, RGB(255, 0, 0));
    list.SetItemBkColor(-1, 2, RGB(0, 0, 255));
    // COLORREF(-1) removes a cell's own colour, and reading it then gives the window colour. The
    // same value is returned for a row or column that doesn't exist.
    list.SetItemBkColor(0, 0, COLORREF(-1));
    EXPECT_EQ(list.GetItemBkColor(0, 0), window);
    EXPECT_EQ(list.GetItemBkColor(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(list.GetItemBkColor(1, 2), RGB(0, 0, 255));
    EXPECT_EQ(list.GetItemBkColor(2, 0), RGB(1, 2, 3));
    EXPECT_EQ(list.GetItemBkColor(3, 0), COLORREF(-1));
    EXPECT_EQ(list.GetItemBkColor(0, 3), COLORREF(-1));

    list.SetGridLines(TRUE);
    const QImage shot = shots::grab(list, "report-colours");
    for (auto [row, column, colour] : {std::tuple{1, 0, RGB(255, 0, 0)}, std::tuple{2, 2, RGB(0, 0, 255)},
                                       std::tuple{0, 0, window}, std::tuple{2, 0, RGB(1, 2, 3)}}) {
        CRect r;
        list.GetSubItemRect(row, column, LVIR_LABEL, r);
        // Samples close to the top right corner, away from the left-aligned text and a little
        // inside the grid lines.
        EXPECT_EQ(shots::at(shot, r.right - 3, r.top + 2), colour) << row << "." << column;
    }
}

// Plain text stays readable: white on a dark row (the current marker's blue), black on light ones.
TEST_F(ReportCtrls, TextOnADarkRowIsWhite)
{
    fill({"00:15", "01:30", "02:45"});
    list.SetItemBkColor(0, -1, RGB(0, 0, 255));
    list.SetItemBkColor(1, -1, RGB(255, 0, 0));
    const QImage shot = shots::grab(list, "report-dark-row");
    for (auto [row, ink] : {std::pair{0, RGB(255, 255, 255)}, std::pair{1, RGB(0, 0, 0)}, std::pair{2, RGB(0, 0, 0)}}) {
        CRect r;
        list.GetSubItemRect(row, 0, LVIR_LABEL, r);
        // Adds up the differences of the three channels, so smoothed glyph pixels count as well:
        // (230, 230, 230) is 75 away from white and passes. The backgrounds don't pass, as blue is
        // 510 away from white and red is 255 away from black.
        const auto near = [](COLORREF a, COLORREF b) {
            return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                       std::abs(GetBValue(a) - GetBValue(b)) <
                   90;
        };
        int found = 0;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                found += near(shots::at(shot, x, y), ink);
        EXPECT_GT(found, 5) << "row " << row;
    }
}

// A new row colour reaches the screen by itself (the markers panel colours
// the current marker while no pointer moves over the list).
TEST_F(ReportCtrls, ANewRowColourRepaintsTheRows)
{
    fill({"00:15", "01:30"});
    // Handles the paints still pending from filling the list; they would otherwise be counted as
    // caused by the colour change.
    win::PumpMessages(10);
    auto* area = qobject_cast<QAbstractScrollArea*>(list.widget());
    // The list's widget may be the scroll area itself or merely contain one. Cells are painted on
    // the viewport, so the filter has to go there.
    if (!area)
        area = list.widget()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
    kit::PaintCounter counter;
    area->viewport()->installEventFilter(&counter);
    list.SetItemBkColor(1, -1, RGB(0, 0, 255));
    win::PumpMessages(10);
    EXPECT_GT(counter.paints, 0);
    area->viewport()->removeEventFilter(&counter);
}

TEST_F(ReportCtrls, EditsACellInPlaceCommittingOnEnterAndFocusLossAndCancellingOnEsc)
{
    fill({"00:15", "01:30", "02:45"});
    CWnd* other = dlg.GetDlgItem(1004);
    EXPECT_FALSE(list.StartEdit(1, 2)) << "editing is off at first";
    list.SetEditable(TRUE);

    struct Case {
        const char* name;
        int key; // 0: the focus goes elsewhere
        const char* expect;
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, "edited"}, {"Esc", Qt::Key_Escape, "note 1"}, {"focus loss", 0, "edited"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the text, since the Enter case leaves "edited" behind and the Esc case has to
        // end with the original.
        list.SetItemText(1, 2, "note 1");
        ASSERT_TRUE(list.StartEdit(1, 2));
        CEdit* box = list.GetEditControl();
        EXPECT_TRUE(box->IsWindowVisible());
        EXPECT_EQ(box->GetWindowText(), "note 1");
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
        box->SetWindowText("edited");
        if (c.key) {
            key(*box, c.key);
        } else {
            other->SetFocus();
            // The commit on focus loss may need queued messages to be handled, whereas a key is
            // delivered within the call.
            win::PumpMessages(10);
        }
        EXPECT_FALSE(list.IsEditing());
        EXPECT_FALSE(box->IsWindowVisible());
        EXPECT_EQ(list.GetItemText(1, 2), c.expect);
        EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter and Esc stay with the edit";
    }

    // Tab goes on to the next cell of the row, from the last back to the first.
    ASSERT_TRUE(list.StartEdit(0, 2));
    list.GetEditControl()->SetWindowText("first");
    // Column 2 is the last one, so Tab commits "first" and wraps to column 0 of the same row,
    // where the edit opens with "00:15".
    key(*list.GetEditControl(), Qt::Key_Tab);
    EXPECT_EQ(list.GetItemText(0, 2), "first");
    EXPECT_TRUE(list.IsEditing());
    EXPECT_EQ(list.GetEditControl()->GetWindowText(), "00:15");
    key(*list.GetEditControl(), Qt::Key_Down);
    EXPECT_EQ(list.GetEditControl()->GetWindowText(), "01:30") << "Down edits the same column a row lower";
    EXPECT_TRUE(list.EndEdit(FALSE) == FALSE);

    // A click on the selected and focused row opens the cell clicked; the sort is forgotten after a change.
    list.SortItems(2, TRUE);
    // The click opens an edit because the row already has both states. After the sort, column 2
    // reads edited, first, note 2, so row 2 is the one still unedited.
    list.SetItemStates(2, RC_ITEM_SELECTED | RC_ITEM_FOCUSED);
    clickCell(2, 2);
    ASSERT_TRUE(list.IsEditing());
    CRect cell, box;
    list.GetSubItemRect(2, 2, LVIR_LABEL, cell);
    list.GetEditControl()->GetWindowRect(&box);
    // GetWindowRect gives screen coordinates while the cell rectangle is in the list's client
    // coordinates, so one has to be converted before comparing.
    list.ScreenToClient(&box);
    EXPECT_EQ(box, cell) << "the box lies over the cell";
    list.GetEditControl()->SetWindowText("changed");
    EXPECT_TRUE(list.EndEdit(TRUE));
    dlg.heard.clear();
    // Same column and direction as the sort before the edit, so TRUE shows that the changed text
    // made the list forget it.
    EXPECT_TRUE(list.SortItems(2, TRUE));
    EXPECT_EQ(texts(2), (std::vector<std::string>{"changed", "edited", "first"})) << "sorting sees the edited text";
}

} // namespace

} // namespace report_ctrl_test
