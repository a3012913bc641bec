// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The report list: an owner-data list asks only for the cells it shows,
// custom draw reaches the painted pixels, hit tests, the header's clicks,
// mouse and keyboard as the parent hears them, and sorting.
#include "common/ScriptDialog.h"
#include "common/WaitFor.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Dialog.h"
#include "platform/win/Resources.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableView>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace list_ctrl_test {

namespace {

// Checks the report list control in a scripted dialog with two lists: an owner-data list that asks
// for its cells while painting, and one that stores its rows itself. Qt events sent to the list,
// its viewport or its header stand for the user, and notifications arrive in the dialog's
// OnNotify, which writes them to the events log as short strings. Painting is checked by grabbing
// the widget and comparing single pixels at places worked out from the list's own rectangles.
// Calls made by the program can log events too, so tests clear the log after preparing a state and
// before the action they judge.
constexpr UINT kListDialog = 9163;

// Neither list has LVS_SINGLESEL, so several rows can be selected at once, which the Shift and
// drag tests need. LVS_OWNERDATA on 1009 means that list stores a row count but no texts.
const char* kScript = R"rc(
9163 DIALOGEX 0, 0, 260, 200
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL         "", 1009, "SysListView32", LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                                               5, 5, 250, 90
    CONTROL         "", 1011, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 5, 100, 250, 90
END
)rc";

// The owner-data list as the program's own list classes use it: cells answered through reflection.
class CountingList : public CListCtrl {
public:
    // A row is entered once per cell asked for, so count(row) gives the number of its columns that
    // were painted, and the last element is the highest row asked for.
    std::multiset<int> rowsAsked;
    int cellsAsked = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnGetDispInfo(NMHDR* hdr, LRESULT* result)
    {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        rowsAsked.insert(info->item.iItem);
        ++cellsAsked;
        const std::string text = "row " + std::to_string(info->item.iItem) + "." + std::to_string(info->item.iSubItem);
        // The text goes into the buffer that came with the request; snprintf cuts it to cchTextMax
        // and ends it with a null, so a long text cannot run past the buffer.
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
        *result = 0;
    }
};

BEGIN_MESSAGE_MAP(CountingList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
END_MESSAGE_MAP()

// A list class of the program's kind: it paints everything itself, refuses hover
// selection and hears its header's right clicks before its parent does.
class SelfDrawnList : public CListCtrl {
public:
    int headerRightClicks = 0;
    int hotTracks = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnCustomDraw(NMHDR* hdr, LRESULT* result)
    {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        // The whole list is filled at the first stage, and CDRF_SKIPDEFAULT then keeps the control
        // from drawing rows over it.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
            CRect r(cd->nmcd.rc);
            cd->nmcd.hdc->FillSolidRect(&r, RGB(10, 20, 30));
        }
        *result = CDRF_SKIPDEFAULT;
    }
    // A nonzero result tells the list not to select the row the pointer rests on.
    void OnHotTrack(NMHDR*, LRESULT* result)
    {
        ++hotTracks;
        *result = 1;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        // The header's notifications come to the list as its parent, with id 0. The window handle
        // is compared as well, so that a control that merely shares the id is not counted. The
        // base call afterwards lets the notification go on to the dialog.
        if (h->code == NM_RCLICK && h->idFrom == 0 && GetHeaderCtrl() && h->hwndFrom == GetHeaderCtrl()->GetSafeHwnd())
            ++headerRightClicks;
        return CListCtrl::OnNotify(wParam, lParam, result);
    }
};

BEGIN_MESSAGE_MAP(SelfDrawnList, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT(LVN_HOTTRACK, OnHotTrack)
END_MESSAGE_MAP()

class ListDialog : public CDialog {
public:
    ListDialog() : CDialog(kListDialog) {}
    CountingList big;
    // What the dialog heard: "code id item.sub".
    std::vector<std::string> events;
    // Custom draw of list 1011: colours for cell (1, 1), row 2's first cell painted green and skipped.
    bool customDraw = false;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        CDialog::DoDataExchange(dx);
        // Ties the CountingList member to the control made from the script, so that the list's
        // requests for cell text reach its reflected handler.
        DDX_Control(dx, 1009, big);
    }
    // Logs the notification and then still hands it to the base class, so handling goes on as it
    // would without the log. Custom draw of list 1011 is the exception: it is answered here, with
    // TRUE to say that the result has been set.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        auto record = [&](const char* what, int item, int sub) {
            events.push_back(std::string(what) + " " + std::to_string(h->idFrom) + " " + std::to_string(item) + "." +
                             std::to_string(sub));
        };
        switch (h->code) {
        case NM_CLICK:
            record("click", reinterpret_cast<NMITEMACTIVATE*>(h)->iItem,
                   reinterpret_cast<NMITEMACTIVATE*>(h)->iSubItem);
            break;
        case NM_DBLCLK:
            record("dblclk", reinterpret_cast<NMITEMACTIVATE*>(h)->iItem,
                   reinterpret_cast<NMITEMACTIVATE*>(h)->iSubItem);
            break;
        // A right click from the header (id 0) is a bare NMHDR with no item fields behind it, so
        // iItem must not be read there and -1 is logged instead.
        case NM_RCLICK: record("rclick", h->idFrom == 0 ? -1 : reinterpret_cast<NMITEMACTIVATE*>(h)->iItem, 0); break;
        case LVN_COLUMNCLICK:
            record("columnclick", reinterpret_cast<NMLISTVIEW*>(h)->iItem, reinterpret_cast<NMLISTVIEW*>(h)->iSubItem);
            break;
        case LVN_BEGINDRAG: record("begindrag", reinterpret_cast<NMLISTVIEW*>(h)->iItem, 0); break;
        case HDN_ITEMCLICK: record("headerclick", reinterpret_cast<NMHEADER*>(h)->iItem, 0); break;
        case HDN_ITEMCHANGED:
            // The second number is the new width here, not a sub-item: "headerwidth 0 1.0" means
            // column 1 now has width 0.
            record("headerwidth", reinterpret_cast<NMHEADER*>(h)->iItem, reinterpret_cast<NMHEADER*>(h)->pitem->cxy);
            break;
        case LVN_ITEMCHANGED: {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
            // The exclusive or leaves the state bits that changed. Going from nothing to selected
            // and focused is logged once as "selected"; a change of the focus bit alone gives no
            // entry.
            if ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED)
                record((nm->uNewState & LVIS_SELECTED) ? "selected" : "deselected", nm->iItem, 0);
            break;
        }
        case NM_CUSTOMDRAW:
            if (customDraw && h->idFrom == 1011) {
                *result = drawStage(reinterpret_cast<NMLVCUSTOMDRAW*>(h));
                return TRUE;
            }
            break;
        default: break;
        }
        return CDialog::OnNotify(wParam, lParam, result);
    }
    // Custom draw goes down a level only when asked: the answer at pre-paint requests a call per
    // row, and the answer per row requests a call per cell. Were either to return CDRF_DODEFAULT,
    // the cell stage with the colours would not be reached.
    LRESULT drawStage(NMLVCUSTOMDRAW* cd)
    {
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int row = int(cd->nmcd.dwItemSpec);
            if (row == 1 && cd->iSubItem == 1) {
                // Colours set in the structure are used by the default drawing that follows, so
                // this cell returns CDRF_DODEFAULT, whereas the green cell is painted here and has
                // to skip that drawing.
                cd->clrTextBk = RGB(200, 0, 0);
                cd->clrText = RGB(255, 255, 0);
            }
            if (row == 2 && cd->iSubItem == 0) {
                CRect r(cd->nmcd.rc);
                cd->nmcd.hdc->FillSolidRect(&r, RGB(0, 160, 0));
                return CDRF_SKIPDEFAULT;
            }
            return CDRF_DODEFAULT;
        }
        default: return CDRF_DODEFAULT;
        }
    }
};

class ListCtrls : public testsupport::ScriptDialogTest<ListDialog> {
protected:
    ListCtrls() : ScriptDialogTest(kScript, kListDialog, true) {}
    void SetUp() override
    {
        ScriptDialogTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the lists of a dialog that may not exist are touched.
        if (HasFatalFailure())
            return;
        big().InsertColumn(0, "Title", LVCFMT_LEFT, 120);
        // Width 0 makes this a closed column: it keeps its index but shows nothing, which leaves
        // two columns per row to be asked for.
        big().InsertColumn(1, "Path", LVCFMT_LEFT, 0);
        big().InsertColumn(2, "Rate", LVCFMT_RIGHT, 60);
        big().SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        small().InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        small().InsertColumn(1, "Kind", LVCFMT_CENTER, 80);
        small().InsertColumn(2, "Size", LVCFMT_RIGHT, 60);
        small().SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    }
    CountingList& big() { return dlg.big; }
    // Looked up again on each call and dereferenced without a check, so the dialog must exist and
    // control 1011 must be a CListCtrl.
    CListCtrl& small() { return *dynamic_cast<CListCtrl*>(dlg.GetDlgItem(1011)); }
    static QAbstractScrollArea* area(CListCtrl& l) { return qobject_cast<QAbstractScrollArea*>(l.widget()); }
    static QHeaderView* header(CListCtrl& l) { return qobject_cast<QTableView*>(l.widget())->horizontalHeader(); }
    // Paints the list as the screen would and returns its pixels.
    static QImage paint(CListCtrl& l) { return l.widget()->grab().toImage(); }
    static COLORREF pixel(const QImage& img, POINT p)
    {
        const QRgb c = img.pixel(p.x, p.y);
        // QRgb and COLORREF keep red and blue at opposite ends of the value, so the channels are
        // taken apart and put together again; comparing the raw numbers would mix the two up.
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    void key(CListCtrl& l, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(l.widget(), &down);
    }
    // A mouse event at a client point of the list (its viewport receives it).
    void mouse(CListCtrl& l, QEvent::Type type, POINT client, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* vp = area(l)->viewport();
        // Client coordinates start at the list's own corner and include the header, while the
        // viewport lies below it. With the viewport at (0, 20), client point (50, 60) becomes (50,
        // 40).
        const QPointF at = QPointF(client.x, client.y) - QPointF(vp->pos());
        // Qt wants the buttons as they are after the event: none after this release, the button
        // itself after a press. A move names no button as its cause but still carries the held
        // one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, at, vp->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void fillSmall(int n)
    {
        for (int i = 0; i < n; ++i) {
            small().InsertItem(i, "item " + std::to_string(i));
            // Row 1 has no text in its middle column, so a pixel at the centre of that cell shows
            // its background and not a letter.
            small().SetItemText(i, 1, i == 1 ? "" : "kind");
            small().SetItemText(i, 2, std::to_string(100 - i));
            // The data falls as the row number rises, so sorting by it in ascending order turns
            // the list round, and a row can be recognised by its data after it has moved.
            small().SetItemData(i, DWORD_PTR(100 - i));
        }
    }
    std::vector<std::string> texts(CListCtrl& l, int col)
    {
        std::vector<std::string> out;
        for (int i = 0; i < l.GetItemCount(); ++i)
            out.push_back(l.GetItemText(i, col));
        return out;
    }
};

TEST_F(ListCtrls, AnOwnerDataListOfAHundredThousandRowsAsksOnlyForTheRowsItShows)
{
    ASSERT_TRUE(big().SetItemCount(100000));
    EXPECT_EQ(big().GetItemCount(), 100000);
    // Whatever was asked while the dialog came up would show here too, as the counter has not been
    // reset yet.
    EXPECT_EQ(big().cellsAsked, 0) << "setting the count asks for nothing";

    const int perPage = big().GetCountPerPage();
    ASSERT_GT(perPage, 2);
    CRect client, headerItem;
    big().GetClientRect(&client);
    big().GetHeaderCtrl()->GetItemRect(0, &headerItem);
    // Clears the counters, paints once, and checks that each row asked for overlaps the area
    // between the header's lower edge and the bottom of the client area. A row cut off at either
    // edge still counts as shown.
    auto checkShown = [&](const char* when) {
        big().rowsAsked.clear();
        big().cellsAsked = 0;
        paint(big());
        ASSERT_FALSE(big().rowsAsked.empty()) << when;
        for (int row : big().rowsAsked) {
            CRect r;
            big().GetItemRect(row, &r, LVIR_BOUNDS);
            EXPECT_TRUE(r.bottom > headerItem.bottom && r.top < client.bottom)
                << when << ": row " << row << " is not shown";
        }
        // Two open columns per shown row (the closed column is never asked), each once per paint.
        EXPECT_LE(big().cellsAsked, 2 * (perPage + 2)) << when;
        EXPECT_GE(big().cellsAsked, 2 * perPage) << when;
    };
    checkShown("first paint");
    EXPECT_EQ(big().GetTopIndex(), 0);

    big().SetFocus();
    win::PumpMessages(20);
    // The first Down puts the selection on the first row; the two page steps then have to scroll.
    key(big(), Qt::Key_Down);
    key(big(), Qt::Key_PageDown);
    key(big(), Qt::Key_PageDown);
    EXPECT_GT(big().GetTopIndex(), 0);
    checkShown("after page-down");

    big().EnsureVisible(99999, FALSE);
    // The last row ends up at the bottom of a full page: with 5 rows per page the top row is
    // 99995.
    EXPECT_EQ(big().GetTopIndex(), 100000 - perPage);
    checkShown("after showing the last row");
    EXPECT_EQ(*big().rowsAsked.rbegin(), 99999);

    // Row 77777 is not in view, so its text cannot be left over from painting and has to come from
    // OnGetDispInfo.
    EXPECT_EQ(big().GetItemText(77777, 2), "row 77777.2") << "a caller's text request is asked from the parent";
}

TEST_F(ListCtrls, CustomDrawColoursAndSkippedCellsReachThePaintedPixels)
{
    fillSmall(4);
    dlg.customDraw = true;
    const QImage img = paint(small());
    // These rectangles are used for the later grabs as well, which holds because neither the
    // scroll position nor the column widths change in this test.
    CRect coloured, skipped, plain;
    ASSERT_TRUE(small().GetSubItemRect(1, 1, LVIR_LABEL, coloured));
    ASSERT_TRUE(small().GetSubItemRect(2, 0, LVIR_LABEL, skipped));
    ASSERT_TRUE(small().GetSubItemRect(3, 1, LVIR_LABEL, plain));
    EXPECT_EQ(pixel(img, coloured.CenterPoint()), RGB(200, 0, 0));
    // The points lie a few pixels inside a cell's corner, away from text and from the grid line on
    // its last pixel row.
    EXPECT_EQ(pixel(img, CPoint(skipped.left + 3, skipped.top + 2)), RGB(0, 160, 0));
    EXPECT_EQ(pixel(img, CPoint(plain.left + 2, plain.top + 2)), GetSysColor(COLOR_WINDOW));
    // Grid lines run along the bottom of each row.
    EXPECT_EQ(pixel(img, CPoint(plain.left + 20, plain.bottom - 1)), GetSysColor(COLOR_BTNFACE));

    CRect client;
    small().GetClientRect(&client);
    // Four rows leave room at the bottom of the list, and that strip has to take the list's
    // background colour too, as the next grab shows.
    EXPECT_EQ(pixel(img, CPoint(plain.left + 2, client.bottom - 4)), GetSysColor(COLOR_WINDOW)) << "below the rows";
    small().SetBkColor(RGB(1, 2, 3));
    EXPECT_EQ(pixel(paint(small()), CPoint(plain.left + 2, client.bottom - 4)), RGB(1, 2, 3));
    small().SetBkColor(CLR_DEFAULT);

    // The default drawing shows the selection in the highlight colour while the list has the focus.
    dlg.customDraw = false;
    // This makes a notification of its own, hence the clearing of the log below.
    small().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);

    dlg.events.clear();
    small().SetFocus();
    win::PumpMessages(20);
    const QImage selected = paint(small());
    // The pixel lies in column 1, so the highlight must reach beyond the first column, as full-row
    // select demands.
    EXPECT_EQ(pixel(selected, CPoint(plain.right - 3, plain.top + 3)), GetSysColor(COLOR_HIGHLIGHT));
    // A drop target row is highlighted; without full-row select only the first column shows the selection.
    small().SetItemState(3, 0, LVIS_SELECTED);
    small().SetItemState(2, LVIS_DROPHILITED, LVIS_DROPHILITED);
    // The first argument names the style bits to change and the second gives their new values, so
    // this switches full-row select off.
    small().SetExtendedStyle(LVS_EX_FULLROWSELECT, 0);
    small().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const QImage marked = paint(small());
    CRect drop, firstCell;
    small().GetSubItemRect(2, 2, LVIR_LABEL, drop);
    small().GetSubItemRect(1, 0, LVIR_LABEL, firstCell);
    // In the drop target row, column 2 keeps the window colour while column 0 is highlighted; row
    // 1 shows the same for a selected row, in columns 1 and 0.
    EXPECT_EQ(pixel(marked, CPoint(drop.left + 2, drop.top + 2)), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pixel(marked, CPoint(skipped.left + 2, skipped.top + 2)), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(pixel(marked, CPoint(firstCell.right - 3, firstCell.top + 3)), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(pixel(marked, CPoint(coloured.right - 3, coloured.top + 3)), GetSysColor(COLOR_WINDOW));
}

// What the list shows may change without a call the list hears (the parent's rows): the
// window invalidated, whole or in part, paints its rows again and asks for them afresh.
TEST_F(ListCtrls, AnInvalidatedListPaintsItsRowsAgain)
{
    ASSERT_TRUE(big().SetItemCount(10));
    // Pending paints are let through before the set is cleared, or they would pass for an answer
    // to the invalidation. The wait ends with the first row asked for, and the set is returned as
    // a copy, so a later call cannot change an earlier result.
    const auto repainted = [&](const std::function<void()>& invalidate, int waitMs = 5000) {
        win::PumpMessages(20);
        big().rowsAsked.clear();
        invalidate();
        testsupport::waitFor([&] { return !big().rowsAsked.empty(); }, waitMs);
        return big().rowsAsked;
    };
    // Here the wait has to run out in full to show that nothing comes, so it is kept to 200 ms.
    EXPECT_TRUE(repainted([] {}, 200).empty()) << "nothing asked again unless invalidated";
    EXPECT_EQ(repainted([&] { big().Invalidate(); }).count(3), 2u) << "row 3, both open columns";
    CRect row4;
    ASSERT_TRUE(big().GetItemRect(4, &row4, LVIR_BOUNDS));
    // Row 4's rectangle brings two requests for row 4, one for column 0 and one for column 2, and
    // none for row 1.
    const std::multiset<int> part = repainted([&] { big().InvalidateRect(&row4); });
    EXPECT_EQ(part.count(4), 2u);
    EXPECT_EQ(part.count(1), 0u) << "a row outside the rectangle is not painted again";
}

TEST_F(ListCtrls, HitTestsAndRectanglesUseClientCoordinatesBelowTheHeader)
{
    fillSmall(20);
    CRect cell;
    ASSERT_TRUE(small().GetSubItemRect(5, 2, LVIR_LABEL, cell));
    LVHITTESTINFO info;
    info.pt = cell.CenterPoint();
    EXPECT_EQ(small().SubItemHitTest(&info), 5);
    EXPECT_EQ(info.iSubItem, 2);
    EXPECT_EQ(info.flags, LVHT_ONITEMLABEL);

    CRect row, first;
    ASSERT_TRUE(small().GetSubItemRect(0, 0, LVIR_BOUNDS, row));
    ASSERT_TRUE(small().GetSubItemRect(0, 0, LVIR_LABEL, first));
    // The widths set up for the three columns are 100, 80 and 60, together 240, while the label
    // rectangle of the same cell covers its column's 100.
    EXPECT_EQ(row.Width(), 240) << "column 0's bounds are the whole row";
    EXPECT_EQ(first.Width(), 100);
    CRect headerItem;
    ASSERT_TRUE(small().GetHeaderCtrl()->GetItemRect(1, &headerItem));
    EXPECT_EQ(headerItem.Width(), 80);
    EXPECT_GE(row.top, headerItem.bottom) << "the first row sits below the header";

    UINT flags = 0;
    EXPECT_EQ(small().HitTest(CPoint(10, headerItem.bottom / 2), &flags), -1) << "the header is no row";
    EXPECT_EQ(small().HitTest(CPoint(row.right + 5, row.top + 2), &flags), -1) << "right of the columns";
    EXPECT_EQ(flags, LVHT_NOWHERE);
    EXPECT_EQ(small().HitTest(CPoint(first.left + 5, row.top + 2)), 0);

    const int top = small().GetTopIndex();
    // Twenty rows do not fit in the list, so there is something to scroll; the 30 pixels must be
    // enough to move the top row on.
    small().Scroll(CSize(0, 30));
    EXPECT_GT(small().GetTopIndex(), top);
    CRect after;
    small().GetSubItemRect(5, 2, LVIR_LABEL, after);
    EXPECT_LT(after.top, cell.top) << "rectangles follow the scrolling";
}

TEST_F(ListCtrls, HeaderClicksReachTheParentAsColumnClicksAndWidthsAsChanges)
{
    fillSmall(3);
    QHeaderView* h = header(small());
    // Column 2 goes first so that the logged number cannot be a mere count of the clicks.
    for (int column : {2, 0}) {
        const QPoint at(h->sectionViewportPosition(column) + 5, h->height() / 2);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, h->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(h->viewport(), &e);
        }
    }
    // One click gives two notifications in a fixed order: the header's own, with id 0 and the
    // column as its item, then the list's, with item -1 and the column as sub-item.
    const std::vector<std::string> clicks = {"headerclick 0 2.0", "columnclick 1011 -1.2", "headerclick 0 0.0",
                                             "columnclick 1011 -1.0"};
    EXPECT_EQ(dlg.events, clicks);

    dlg.events.clear();
    small().SetColumnWidth(1, 0);
    EXPECT_EQ(small().GetColumnWidth(1), 0);
    // A width set by the program is reported like one changed by the user, unlike the list box's
    // selections, which stay silent.
    EXPECT_EQ(dlg.events, std::vector<std::string>{"headerwidth 0 1.0"});
    HDITEM item;
    item.mask = HDI_FORMAT | HDI_WIDTH;
    ASSERT_TRUE(small().GetHeaderCtrl()->GetItem(2, &item));
    // The header item takes its alignment from the column, inserted as LVCFMT_RIGHT.
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(item.cxy, 60);
}

TEST_F(ListCtrls, ClicksDoubleClicksAndDragsReachTheParent)
{
    fillSmall(10);
    CRect cell;
    small().GetSubItemRect(3, 2, LVIR_LABEL, cell);
    const CPoint at = cell.CenterPoint();
    mouse(small(), QEvent::MouseButtonPress, at);
    mouse(small(), QEvent::MouseButtonRelease, at);
    EXPECT_EQ(small().GetSelectionMark(), 3);
    EXPECT_EQ(small().GetNextItem(-1, LVNI_SELECTED), 3);
    mouse(small(), QEvent::MouseButtonDblClick, at);
    mouse(small(), QEvent::MouseButtonRelease, at);
    CRect below;
    small().GetSubItemRect(9, 0, LVIR_LABEL, below);
    // Eight pixels below the last of the ten rows, so the point hits no row.
    const CPoint empty(below.left + 5, below.bottom + 8);
    mouse(small(), QEvent::MouseButtonPress, at, Qt::RightButton);
    mouse(small(), QEvent::MouseButtonRelease, at, Qt::RightButton);
    mouse(small(), QEvent::MouseButtonPress, empty, Qt::RightButton);
    mouse(small(), QEvent::MouseButtonRelease, empty, Qt::RightButton);
    // The release after the double click brings no second "click", and the right click on row 3
    // logs no selection change because that row is selected already.
    const std::vector<std::string> clicks = {"selected 1011 3.0", "click 1011 3.2",      "dblclk 1011 3.2",
                                             "rclick 1011 3.0",   "deselected 1011 3.0", "rclick 1011 -1.0"};
    EXPECT_EQ(dlg.events, clicks) << "a click on no row reports row -1 and clears the selection";
    // Row 3 is selected again so that the press on row 6 has a selection to take away.
    small().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);

    dlg.events.clear();
    CRect other;
    small().GetSubItemRect(6, 0, LVIR_LABEL, other);
    mouse(small(), QEvent::MouseButtonPress, other.CenterPoint());
    // The pointer goes 4, 16, 28 and 40 pixels down from the start. Several moves are sent to show
    // that one drag is announced once, and that rows the pointer passes over are not selected.
    for (int dy = 4; dy <= 40; dy += 12) {
        QWidget* vp = area(small())->viewport();
        const QPointF p = QPointF(other.CenterPoint().x, other.CenterPoint().y + dy) - QPointF(vp->pos());
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    mouse(small(), QEvent::MouseButtonRelease, other.CenterPoint());
    const std::vector<std::string> drag = {"deselected 1011 3.0", "selected 1011 6.0", "begindrag 1011 6.0"};
    EXPECT_EQ(dlg.events, drag) << "one begin-drag, no click, and the selection stays on the dragged row";
    EXPECT_EQ(small().GetSelectedCount(), 1u);

    // Dragging one of several selected rows keeps them all selected, as the owner counts them.
    small().SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
    small().SetItemState(8, LVIS_SELECTED, LVIS_SELECTED);
    dlg.events.clear();
    small().GetSubItemRect(7, 1, LVIR_LABEL, other);
    mouse(small(), QEvent::MouseButtonPress, other.CenterPoint());
    {
        QWidget* vp = area(small())->viewport();
        // The move goes sideways and stays in row 7. The press on an already selected row must not
        // drop the others, so the log holds the begin-drag and no "deselected".
        const QPointF p = QPointF(other.CenterPoint().x + 30, other.CenterPoint().y) - QPointF(vp->pos());
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    mouse(small(), QEvent::MouseButtonRelease, CPoint(other.CenterPoint().x + 30, other.CenterPoint().y));
    EXPECT_EQ(dlg.events, std::vector<std::string>{"begindrag 1011 7.0"});
    EXPECT_EQ(small().GetSelectedCount(), 3u);
}

TEST_F(ListCtrls, KeyboardMovesTheSelectionAsAListDoes)
{
    fillSmall(30);
    small().SetFocus();
    win::PumpMessages(20);
    key(small(), Qt::Key_Down);
    EXPECT_EQ(small().GetNextItem(-1, LVNI_SELECTED), 0) << "the first key press selects the first row";
    key(small(), Qt::Key_Down);
    key(small(), Qt::Key_Down);
    EXPECT_EQ(small().GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(small().GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(small().GetSelectionMark(), 2);
    // From mark 2, two Shift steps select rows 2, 3 and 4. The mark stays at 2 while the focus
    // moves on; were it to follow, the range would not grow from a fixed end.
    key(small(), Qt::Key_Down, Qt::ShiftModifier);
    key(small(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(small().GetSelectedCount(), 3u) << "Shift extends from the mark";
    EXPECT_EQ(small().GetSelectionMark(), 2);
    // Without Shift the range collapses: row 29 alone is selected, and the list scrolls until it
    // is the last row of a full page.
    key(small(), Qt::Key_End);
    EXPECT_EQ(small().GetNextItem(-1, LVNI_SELECTED), 29);
    EXPECT_EQ(small().GetSelectedCount(), 1u);
    EXPECT_EQ(small().GetTopIndex(), 30 - small().GetCountPerPage());
    key(small(), Qt::Key_Home);
    EXPECT_EQ(small().GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(small().GetTopIndex(), 0);
    key(small(), Qt::Key_PageDown);
    // One page down from row 0 lands at least on the last row of the first page: row 4 or further
    // with 5 rows per page.
    EXPECT_GE(small().GetNextItem(-1, LVNI_SELECTED), small().GetCountPerPage() - 1);
}

TEST_F(ListCtrls, ASubclassTakingOverAFilledListKeepsItsStateAndHearsItsNotificationsFirst)
{
    fillSmall(6);
    small().SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    dlg.events.clear();
    const HWND hwnd = small().m_hWnd;
    SelfDrawnList list;
    // The list was made and filled under another object; the new one takes over the same window
    // handle, so rows, columns and selection must be found in it unchanged.
    ASSERT_TRUE(list.SubclassWindow(hwnd));
    EXPECT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(list.GetColumnCount(), 3);
    // Row 4's size text is 100 - 4.
    EXPECT_EQ(list.GetItemText(4, 2), "96");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);

    // Skip-default at pre-paint: nothing but what the class painted.
    const QImage img = paint(list);
    CRect cell;
    list.GetSubItemRect(4, 1, LVIR_LABEL, cell);
    // This cell holds the centred text "kind"; its middle showing the fill colour means that no
    // default text was drawn over it.
    EXPECT_EQ(pixel(img, cell.CenterPoint()), RGB(10, 20, 30));

    // The header's right click: first the list's own handling, then the parent.
    QHeaderView* h = header(list);
    const QPoint at(h->sectionViewportPosition(1) + 5, h->height() / 2);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, h->viewport()->mapToGlobal(at), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &e);
    }
    EXPECT_EQ(list.headerRightClicks, 1);
    // The counter above shows that the list heard the click, and this entry that it was still
    // passed on to the dialog.
    EXPECT_EQ(dlg.events, std::vector<std::string>{"rclick 0 -1.0"});

    // Hover with track-select: the class refuses the hover selection.
    dlg.events.clear();
    list.SetExtendedStyle(LVS_EX_TRACKSELECT, LVS_EX_TRACKSELECT);
    list.GetSubItemRect(1, 0, LVIR_LABEL, cell);
    mouse(list, QEvent::MouseMove, cell.CenterPoint());
    EXPECT_EQ(list.hotTracks, 1);
    EXPECT_EQ(list.GetHotItem(), 1);
    // Row 1 becomes the hot row but the selection stays on 4. The dialog does not log hot tracking
    // itself, so the empty log below speaks for the selection alone.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_TRUE(dlg.events.empty());
}

int CALLBACK_byData(LPARAM a, LPARAM b, LPARAM descending)
{
    // Compares instead of subtracting, because a difference of two LPARAM values may not fit the
    // int returned. Any nonzero third argument reverses the order: 96 against 100 gives -1, and 1
    // when descending.
    const int r = a < b ? -1 : (a > b ? 1 : 0);
    return descending ? -r : r;
}

TEST_F(ListCtrls, SortingOrdersRowsByTheirDataAndKeepsTheSelectionOnItsRow)
{
    fillSmall(5); // data 100, 99, 98, 97, 96
    // With five rows reversed, row i moves to 4 - i: the selected and focused row 1 must turn up
    // at 3, and the drop target row 4 at 0.
    small().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    small().SetItemState(4, LVIS_DROPHILITED, LVIS_DROPHILITED);
    dlg.events.clear();
    ASSERT_TRUE(small().SortItems(CALLBACK_byData, 0));
    EXPECT_EQ(texts(small(), 0), (std::vector<std::string>{"item 4", "item 3", "item 2", "item 1", "item 0"}));
    // "100" comes last because the numeric data is compared; sorted as text it would come first.
    EXPECT_EQ(texts(small(), 2), (std::vector<std::string>{"96", "97", "98", "99", "100"}));
    EXPECT_EQ(small().GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(small().GetItemState(0, LVIS_DROPHILITED), LVIS_DROPHILITED);
    EXPECT_EQ(small().GetSelectedCount(), 1u);
    EXPECT_TRUE(dlg.events.empty()) << "sorting changes no item's state";
    EXPECT_FALSE(big().SortItems(CALLBACK_byData, 0)) << "an owner-data list's parent sorts its rows";

    small().DeleteItem(0);
    EXPECT_EQ(small().GetItemText(0, 0), "item 3");
    EXPECT_EQ(small().GetItemData(0), 97u);
    // The selected "item 1" was at row 3 and moves up to 2 with the deletion above it.
    EXPECT_EQ(small().GetNextItem(-1, LVNI_SELECTED), 2);
    small().DeleteAllItems();
    EXPECT_EQ(small().GetItemCount(), 0);
}

TEST_F(ListCtrls, ADragImageFollowsThePointerWithItsHotSpotAndAMask)
{
    // A picture whose white pixels are its mask.
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(8, 4, 1, 32, nullptr));
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&picture);
        dc.FillSolidRect(0, 0, 8, 4, RGB(255, 255, 255));
        dc.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 255));
        // The bitmap is taken out of the device context before the image list reads it, as a
        // bitmap selected into a context is not free for other uses.
        dc.SelectObject(old);
    }
    CImageList list;
    ASSERT_TRUE(list.Create(8, 4, ILC_COLOR32 | ILC_MASK, 1, 0));
    // The same picture serves as image and mask: the left four columns are blue and drawn, the
    // right four are white and left out.
    ASSERT_EQ(list.Add(&picture, &picture), 0);
    CBitmap target;
    target.CreateBitmap(10, 6, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&target);
    dc.FillSolidRect(0, 0, 10, 6, RGB(0, 128, 0));
    ASSERT_TRUE(list.Draw(&dc, 0, CPoint(1, 1), ILD_TRANSPARENT));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));
    // Drawn at (1, 1), the picture covers x from 1 to 8. Point x = 7 is the picture's column 6, in
    // its white half, so the green beneath must remain; x = 2 is column 1, in the blue half.
    EXPECT_EQ(dc.GetPixel(7, 2), RGB(0, 128, 0)) << "masked pixels leave what was there";
    dc.SelectObject(old);

    ASSERT_TRUE(list.BeginDrag(0, CPoint(-10, -14)));
    ASSERT_TRUE(CImageList::DragEnter(nullptr, CPoint(300, 200)));
    // The image's corner is the pointer less the hot spot: 300 + 10 and 200 + 14 give (310, 214),
    // and the 8 by 4 size gives the far corner (318, 218).
    EXPECT_EQ(win::DragImageRect(), CRect(310, 214, 318, 218));
    CImageList::DragMove(CPoint(320, 250));
    EXPECT_EQ(win::DragImageRect(), CRect(330, 264, 338, 268));
    CImageList::DragShowNolock(FALSE);
    EXPECT_TRUE(win::DragImageRect().IsRectEmpty());
    // Shown again before leaving, so that the empty rectangle checked after EndDrag comes from the
    // drag's end and not from the hiding above.
    CImageList::DragShowNolock(TRUE);
    CImageList::DragLeave(nullptr);
    CImageList::EndDrag();
    EXPECT_TRUE(win::DragImageRect().IsRectEmpty());
    EXPECT_TRUE(list.BeginDrag(0, CPoint(0, 0))) << "a new drag can begin after the end";
    CImageList::EndDrag();
}

} // namespace

} // namespace list_ctrl_test
