// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ListCtrl.h"

#include "platform/win/Dc.h"
#include "platform/win/ImageList.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace win::detail;

namespace {

// The role sits above Qt::UserRole so that it can't clash with Qt's own roles. SetColumn writes
// the raw format through it and headerData hands it back unchanged.
constexpr int kFormatRole = Qt::UserRole + 1; // the column format (LVCFMT_...)
// Above this many rows one change of selection reports once, with item -1.
constexpr int kManyChanges = 256;

// CLR_DEFAULT stands for "no colour set" and is looked up at the moment of use. Other values pass
// through as they are, CLR_NONE included, which drawCell tests for to leave a cell unfilled.
COLORREF resolve(COLORREF c, int sysColor) { return (c == CLR_DEFAULT) ? GetSysColor(sysColor) : c; }

// The width is not kept here: it is the section size in the header view, which GetColumn and
// GetColumnWidth read.
struct Column {
    QString text;
    int fmt = LVCFMT_LEFT;
};

// texts may be shorter than the list has columns. A missing entry reads as empty in cellText, and
// SetItemText grows the vector when a later column gets its text.
struct Row {
    std::vector<std::string> texts;
    LPARAM data = 0;
    UINT state = 0; // LVIS_CUT, LVIS_DROPHILITED and the state image; selection and focus are the view's
};

class ListView;

// The table model behind the view. It serves two kinds of list: one that keeps its rows in `rows`,
// and an owner-data list that has a row count and asks the parent window for its texts. Changes of
// shape must go through the insert and remove methods, whose begin/end calls let the view and its
// selection model follow.
class ListModel : public QAbstractTableModel {
public:
    explicit ListModel(ListView* view) : m_view(view) {}

    std::vector<Column> columns;
    std::vector<Row> rows; // the rows of a list that keeps them
    int ownerCount = 0;    // the rows of an owner-data list
    bool ownerData = false;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A table has no child rows, so a valid parent gives 0; Qt asks this for cells as well as
        // for the root.
        return parent.isValid() ? 0 : (ownerData ? ownerCount : int(rows.size()));
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size()))
            return {};
        const Column& c = columns[size_t(section)];
        switch (role) {
        case Qt::DisplayRole: return c.text;
        case kFormatRole: return c.fmt;
        case Qt::TextAlignmentRole: {
            // The mask strips the other format flags, so a format with extra bits still gives its
            // alignment. Whatever is neither right nor centred counts as left.
            const int j = c.fmt & LVCFMT_JUSTIFYMASK;
            const Qt::Alignment h =
                j == LVCFMT_RIGHT ? Qt::AlignRight : (j == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
            return QVariant::fromValue(int(h | Qt::AlignVCenter));
        }
        default: return {};
        }
    }
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size()))
            return false;
        if (role == Qt::DisplayRole)
            columns[size_t(section)].text = value.toString();
        else if (role == kFormatRole)
            columns[size_t(section)].fmt = value.toInt();
        else
            return false;
        emit headerDataChanged(Qt::Horizontal, section, section);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
    }

    // Texts are held by column position, so rows that reach past the new column must shift to stay
    // under their headings. With at = 1 a row {a, b} becomes {a, "", b}, while {a} needs nothing
    // since a missing text reads as empty. The position must lie in 0..columns.size();
    // InsertColumn clamps it.
    void insertColumnAt(int at, const Column& c)
    {
        beginInsertColumns(QModelIndex(), at, at);
        columns.insert(columns.begin() + at, c);
        for (Row& r : rows)
            if (int(r.texts.size()) > at)
                r.texts.insert(r.texts.begin() + at, std::string());
        endInsertColumns();
    }
    // The reverse of insertColumnAt: with at = 1 a row {a, b, c} becomes {a, c}, and a row that
    // ends before the column is left alone. The caller must have checked the index.
    void removeColumnAt(int at)
    {
        beginRemoveColumns(QModelIndex(), at, at);
        columns.erase(columns.begin() + at);
        for (Row& r : rows)
            if (int(r.texts.size()) > at)
                r.texts.erase(r.texts.begin() + at);
        endRemoveColumns();
    }
    // Takes a position from 0 to the row count. The begin/end pair makes the selection model move
    // its ranges along with the rows, so the selection stays on the rows it was on.
    void insertRowAt(int at, Row row)
    {
        beginInsertRows(QModelIndex(), at, at);
        rows.insert(rows.begin() + at, std::move(row));
        endInsertRows();
    }
    void removeRowAt(int at)
    {
        // The view and the selection model hear of the removal before the row is erased, so
        // handlers that run from here can still read it. This erases from `rows`, so it is for
        // lists that keep their rows; DeleteItem turns the others away.
        beginRemoveRows(QModelIndex(), at, at);
        rows.erase(rows.begin() + at);
        endRemoveRows();
    }
    void removeAllRows()
    {
        // An empty list must stop here, as the range 0 to -1 is not one that beginRemoveRows
        // accepts. The count is taken through rowCount so that both kinds of list are covered.
        const int n = rowCount();
        if (n == 0)
            return;
        beginRemoveRows(QModelIndex(), 0, n - 1);
        rows.clear();
        ownerCount = 0;
        endRemoveRows();
    }
    // Rows come and go at the end, so the selection of the rows that stay is kept.
    void setOwnerCount(int n)
    {
        // Going from 7 to 10 announces rows 7 to 9 as new; going from 10 to 7 announces the same
        // rows as removed. An equal count signals nothing.
        if (n > ownerCount) {
            beginInsertRows(QModelIndex(), ownerCount, n - 1);
            ownerCount = n;
            endInsertRows();
        } else if (n < ownerCount) {
            beginRemoveRows(QModelIndex(), n, ownerCount - 1);
            ownerCount = n;
            endRemoveRows();
        }
    }
    // Tells the views to lay out again without moving any persistent index, so the selection model
    // does not follow the rows by itself. The caller has to rebuild selection and focus
    // afterwards, as SortItems does.
    void rowsReordered()
    {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }

private:
    ListView* m_view;
};

// Paints into the viewport in the list's client coordinates (the header included).
class CellDC : public CDC {
public:
    // The shifted origin lets painting code and the parent use client coordinates although the
    // painter works on the viewport. With a header 20 pixels high the origin is (0, 20), and
    // client point (5, 30) lands on viewport point (5, 10).
    CellDC(QWidget* viewport, const QFont& font, QPoint origin)
    {
        BeginWidget(viewport, &font);
        SetViewportOrg(-origin.x(), -origin.y());
    }
    ~CellDC() override { End(); }
    // Copying is barred because the destructor calls End, which would then run once for the copy
    // and once for the original.
    CellDC(const CellDC&) = delete;
    CellDC& operator=(const CellDC&) = delete;
};

// Ties Qt's cell by cell painting to the list's own drawing. The painter Qt offers is ignored:
// paintCell draws through the device context that ListView::paintEvent holds open for the cycle.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListView* view) : m_view(view) {}
    void paint(QPainter*, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Asked when the user double-clicks a column's divider: the column fits its shown texts.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override;

private:
    ListView* m_view;
};

// The header widget; its right clicks report as NM_RCLICK.
class HeaderView : public Widget<QHeaderView> {
public:
    HeaderView(QWidget* parent) : Widget<QHeaderView>(Qt::Horizontal, parent) {}
    // Set by the ListView constructor. It is tested before the call because calling an empty
    // std::function throws.
    std::function<void()> onRightClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The base class goes first so that the header has finished its own handling of the
        // release before the parent's code runs.
        Widget<QHeaderView>::mouseReleaseEvent(e);
        if (e->button() == Qt::RightButton && onRightClick)
            onRightClick();
    }
};

// The widget behind CListCtrl. Selection and focus live in Qt's selection model, the other state
// bits in the rows or in ownerStates, and stateOf puts them together. Signals and input events
// become WM_NOTIFY messages through notify. Painting runs from paintEvent through Qt and
// CellDelegate to paintCell and drawCell, with the parent asked for custom draw on the way.
class ListView : public Widget<QTableView> {
public:
    ListModel model{this};
    DWORD exStyle = 0;
    COLORREF bkColor = CLR_DEFAULT;
    COLORREF textColor = CLR_DEFAULT;
    COLORREF textBkColor = CLR_DEFAULT;
    // The state image bits land here too. A row has an entry just while its bits are nonzero:
    // setState erases one that falls to 0, and LVM_SETITEMCOUNT drops those past the new end.
    std::map<int, UINT> ownerStates; // LVIS_CUT and LVIS_DROPHILITED of an owner-data list's rows
    // The anchor row of a range selection, -1 for none. A click or a key move without Shift sets
    // it, and InsertItem, DeleteItem and SortItems move it with its row.
    int selectionMark = -1;
    // The row under the mouse when LVS_EX_TRACKSELECT is on, or the one given to SetHotItem; -1
    // for none. It does not shift when rows come and go, so it is checked with validRow before its
    // rectangle is used.
    int hotItem = -1;
    CHeaderCtrl* headerWnd = nullptr; // owned by the list window's state
    HeaderView* headerView = nullptr;
    CImageList* imageLists[3] = {nullptr, nullptr, nullptr};
    // While true, resized sections send no HDN_ITEMCHANGED. InsertColumn and DeleteColumn set it
    // around their changes, because adding or removing a section also makes the header signal
    // sizes.
    bool quietHeader = false;

    // The order matters: setModel creates the selection model, so the connections to
    // selectionModel() at the end must come after it. Calling setModel again would install another
    // selection model and leave these connections on the old one.
    explicit ListView(QWidget* parent, DWORD style) : Widget<QTableView>(parent)
    {
        model.ownerData = (style & LVS_OWNERDATA) != 0;
        headerView = new HeaderView(this);
        setHorizontalHeader(headerView);
        setModel(&model);
        setItemDelegate(new CellDelegate(this));
        setShowGrid(false);
        setWordWrap(false);
        setCornerButtonEnabled(false);
        setTabKeyNavigation(false);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
        setLineWidth(1);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        // With a minimum of 0 a column takes any small width it is given, down to closed, instead
        // of being raised to the style's minimum.
        headerView->setMinimumSectionSize(0);
        headerView->setStretchLastSection(false);
        headerView->setHighlightSections(false);
        headerView->setSectionResizeMode(QHeaderView::Interactive);
        headerView->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // An unclickable header emits no sectionClicked, so with LVS_NOSORTHEADER the parent gets
        // neither HDN_ITEMCLICK nor LVN_COLUMNCLICK. header() also derives HDS_BUTTONS from this
        // setting.
        headerView->setSectionsClickable(!(style & LVS_NOSORTHEADER));
        headerView->setVisible(!(style & LVS_NOCOLUMNHEADER));
        if (style & LVS_NOSCROLL) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        setSelectionMode((style & LVS_SINGLESEL) ? SingleSelection : ExtendedSelection);
        updateRowHeight();
        applyBackground();

        QObject::connect(headerView, &QHeaderView::sectionClicked, [this](int section) {
            Guarded(hwnd, WM_NOTIFY, [&] { headerNotify(HDN_ITEMCLICK, section, 0); });
        });
        QObject::connect(headerView, &QHeaderView::sectionResized, [this](int section, int, int size) {
            if (!quietHeader)
                Guarded(hwnd, WM_NOTIFY, [&] { headerNotify(HDN_ITEMCHANGED, section, size); });
        });
        headerView->onRightClick = [this] { Guarded(hwnd, WM_NOTIFY, [&] { headerNotify(NM_RCLICK, -1, 0); }); };
        QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged,
                         [this](const QItemSelection& on, const QItemSelection& off) {
                             Guarded(hwnd, WM_NOTIFY, [&] { reportSelection(on, off); });
                         });
        QObject::connect(selectionModel(), &QItemSelectionModel::currentRowChanged,
                         [this](const QModelIndex& now, const QModelIndex& before) {
                             // The selection model already holds the new focus here, so the old
                             // state is rebuilt by putting the flag back or taking it away. When
                             // the focus goes from row 3 to row 5, row 3 reports FOCUSED to none
                             // and then row 5 reports none to FOCUSED, with their other bits alike
                             // on both sides.
                             Guarded(hwnd, WM_NOTIFY, [&] {
                                 if (before.isValid())
                                     itemChanged(before.row(), stateOf(before.row()) | LVIS_FOCUSED,
                                                 stateOf(before.row()));
                                 if (now.isValid())
                                     itemChanged(now.row(), stateOf(now.row()) & ~LVIS_FOCUSED, stateOf(now.row()));
                             });
                         });
    }

    CWnd* self() const { return CWnd::FromHandle(hwnd); }
    // Lays out rows and scroll ranges now, so places and scrolling are current.
    void settle() { executeDelayedItemsLayout(); }
    int count() const { return model.rowCount(); }
    bool validRow(int row) const { return row >= 0 && row < count(); }
    bool fullRow() const { return (exStyle & LVS_EX_FULLROWSELECT) != 0; }
    QPoint origin() const { return viewport()->pos(); } // the viewport in client coordinates
    int rowHeightPx() const { return verticalHeader()->defaultSectionSize(); }

    // Sends a notification to the parent window; 0 without one.
    LRESULT notify(NMHDR& h, UINT code)
    {
        // The call returns after the parent has dealt with the message, so h may live on the
        // caller's stack. The parent can also write answers into the structure, which cellText and
        // paintCell read back afterwards. Without a parent the structure stays as the caller
        // filled it.
        CWnd* me = self();
        CWnd* parent = me ? me->GetParent() : nullptr;
        if (!parent)
            return 0;
        h.hwndFrom = hwnd;
        h.idFrom = UINT_PTR(me->GetDlgCtrlID());
        h.code = code;
        return parent->SendMessage(WM_NOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h));
    }

    // Makes the CHeaderCtrl on first need and hands out the same one while its window exists. If
    // that window is gone, a new wrapper is put around the same header widget. Null is returned
    // while the list itself has no window.
    CHeaderCtrl* header()
    {
        if (headerWnd && headerWnd->GetSafeHwnd())
            return headerWnd;
        CWnd* me = self();
        if (!me)
            return nullptr;
        auto h = std::make_unique<CHeaderCtrl>();
        // isHidden tells whether the header was hidden on purpose. isVisible would also be false
        // for a header whose list is not on screen yet, and WS_VISIBLE would be lost.
        const DWORD style =
            WS_CHILD | (headerView->isHidden() ? 0 : WS_VISIBLE) | (headerView->sectionsClickable() ? HDS_BUTTONS : 0);
        h->AttachNewWidget(headerView, headerView, 0, style, 0);
        headerWnd = h.get();
        // The list window's state takes ownership, so the raw pointer kept in headerWnd must be
        // fetched before the move empties h.
        me->impl()->ownedChildren.push_back(std::move(h));
        return headerWnd;
    }

    // The header tells the list, which passes it on to its parent (DefWindowProc).
    void headerNotify(UINT code, int item, int width)
    {
        // header() creates the header window if no one has asked for it yet. hwndFrom needs it,
        // because DefWindowProc recognises the header's messages by that handle.
        CHeaderCtrl* h = header();
        CWnd* me = self();
        if (!h || !me)
            return;
        HDITEM hdi;
        hdi.mask = HDI_WIDTH;
        hdi.cxy = width;
        NMHEADER nm;
        nm.hdr.hwndFrom = h->GetSafeHwnd();
        nm.hdr.idFrom = 0;
        nm.hdr.code = code;
        nm.iItem = item;
        // Just the change of width carries an item; the other codes send null. hdi and nm are
        // locals, so a receiver must not keep the pointer.
        nm.pitem = code == HDN_ITEMCHANGED ? &hdi : nullptr;
        me->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
    }

    void updateRowHeight()
    {
        // Three pixels are added to the height of the font, so a 14 pixel font gives rows of 17.
        // The constructor and a change of font call this; rowHeightPx reads the result back, and
        // the geometry and the scrolling rest on it.
        const int h = QFontMetrics(font()).height() + 3;
        verticalHeader()->setDefaultSectionSize(h);
    }

    // ---- Texts and states -------------------------------------------------------------

    std::string cellText(int row, int col)
    {
        // A bad row or column gives an empty text, so callers such as GetItemText need no check of
        // their own.
        if (!validRow(row) || col < 0 || col >= model.columnCount())
            return {};
        if (!model.ownerData) {
            const Row& r = model.rows[size_t(row)];
            return size_t(col) < r.texts.size() ? r.texts[size_t(col)] : std::string();
        }
        // An owner-data list stores no texts, so the parent is asked each time a cell is read or
        // painted. It may fill this buffer, point pszText at a text of its own or set it to null.
        // If no one answers, the buffer is still empty and so is the result.
        char buffer[LV_MAX_TEXT] = "";
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = row;
        info.item.iSubItem = col;
        info.item.pszText = buffer;
        info.item.cchTextMax = LV_MAX_TEXT;
        notify(info.hdr, LVN_GETDISPINFO);
        if (!info.item.pszText)
            return {};
        if (info.item.pszText == buffer) {
            // The last byte is forced to zero in case the parent filled the buffer to the end
            // without a terminator.
            buffer[LV_MAX_TEXT - 1] = '\0';
            return buffer;
        }
        return info.item.pszText; // the parent may point at a text of its own
    }

    // Gives 0 for a bad row and for an owner-data list, which has no datum per row.
    LPARAM itemData(int row) const { return (!model.ownerData && validRow(row)) ? model.rows[size_t(row)].data : 0; }

    // Joins the selection and focus from the selection model with the stored bits of the row. A
    // bad row has state 0. As it reads the present state, code that reports a change after the
    // fact must work out the old state itself.
    UINT stateOf(int row) const
    {
        if (!validRow(row))
            return 0;
        UINT s = 0;
        if (selectionModel()->isRowSelected(row, QModelIndex()))
            s |= LVIS_SELECTED;
        if (currentIndex().isValid() && currentIndex().row() == row)
            s |= LVIS_FOCUSED;
        if (model.ownerData) {
            auto it = ownerStates.find(row);
            if (it != ownerStates.end())
                s |= it->second;
        } else {
            s |= model.rows[size_t(row)].state;
        }
        return s;
    }

    void itemChanged(int row, UINT oldState, UINT newState)
    {
        // Equal states send nothing, so callers can pass a worked-out pair without first checking
        // that anything changed.
        if (oldState == newState)
            return;
        NMLISTVIEW nm;
        nm.iItem = row;
        nm.uOldState = oldState;
        nm.uNewState = newState;
        nm.uChanged = LVIF_STATE;
        nm.lParam = itemData(row);
        notify(nm.hdr, LVN_ITEMCHANGED);
    }

    void reportSelection(const QItemSelection& on, const QItemSelection& off)
    {
        // Runs after the selection has changed. It counts the rows turned on and off first, then
        // either sends one summary or reports row by row, the rows turned off before those turned
        // on.
        std::set<int> rowsOn, rowsOff;
        int total = 0;
        for (const QItemSelectionRange& r : on)
            total += r.height();
        for (const QItemSelectionRange& r : off)
            total += r.height();
        // Selecting 1000 rows sends one notification with item -1 instead of 1000. The limit
        // covers both directions together: 200 rows off and 57 on make 257 and are summed up,
        // while 256 are still reported singly. After a summary the parent has to ask for the
        // states itself.
        if (total > kManyChanges) {
            NMLISTVIEW nm;
            nm.iItem = -1;
            nm.uChanged = LVIF_STATE;
            nm.uNewState = on.isEmpty() ? 0 : LVIS_SELECTED;
            nm.uOldState = on.isEmpty() ? LVIS_SELECTED : 0;
            notify(nm.hdr, LVN_ITEMCHANGED);
            return;
        }
        // The sets drop duplicates from overlapping ranges and put the rows in ascending order. A
        // row found in both selections is treated as turned on.
        for (const QItemSelectionRange& r : on)
            for (int i = r.top(); i <= r.bottom(); ++i)
                rowsOn.insert(i);
        for (const QItemSelectionRange& r : off)
            for (int i = r.top(); i <= r.bottom(); ++i)
                if (!rowsOn.count(i))
                    rowsOff.insert(i);
        // stateOf already gives the new state, so the flag is put back for the old one. When a
        // click moves the selection from row 2 to row 5, row 2 reports SELECTED to none and then
        // row 5 none to SELECTED.
        for (int row : rowsOff)
            itemChanged(row, stateOf(row) | LVIS_SELECTED, stateOf(row));
        for (int row : rowsOn)
            itemChanged(row, stateOf(row) & ~LVIS_SELECTED, stateOf(row));
    }

    // Changes just the bits named in mask. Selection and focus go to the selection model, whose
    // signals report them; the remaining bits are stored and reported here. A bad row is ignored.
    void setState(int row, UINT state, UINT mask)
    {
        if (!validRow(row))
            return;
        const UINT before = stateOf(row);
        const QModelIndex index = model.index(row, 0);
        if (mask & LVIS_SELECTED)
            selectionModel()->select(
                index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                           QItemSelectionModel::Rows);
        if (mask & LVIS_FOCUSED) {
            // NoUpdate moves the focus without touching the selection. Taking the focus away acts
            // just when this row has it, so another row's focus is not lost.
            if (state & LVIS_FOCUSED)
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            else if (currentIndex().row() == row)
                selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        const UINT own = mask & (LVIS_CUT | LVIS_DROPHILITED | LVIS_STATEIMAGEMASK);
        if (own) {
            // For an owner-data list the index operator creates the entry if it is missing, which
            // is why an entry that ends at 0 is erased again. The reference must not be used after
            // that erase.
            UINT& s = model.ownerData ? ownerStates[row] : model.rows[size_t(row)].state;
            // Bits outside own stay and those inside come from state. With a stored value of
            // 0x1000, own 0xF000 and state 0x2000 the result is 0x2000.
            s = (s & ~own) | (state & own);
            if (model.ownerData && s == 0)
                ownerStates.erase(row);
            const UINT after = stateOf(row);
            // Changes of selection and focus were reported by the signals above. Both sides
            // therefore carry their present values, and this notification shows a difference in
            // the stored bits alone.
            if ((before ^ after) & own)
                itemChanged(row, (before & ~(LVIS_SELECTED | LVIS_FOCUSED)) | (after & (LVIS_SELECTED | LVIS_FOCUSED)),
                            after);
            viewport()->update(rowRectVp(row));
        }
    }

    // ---- Geometry (viewport coordinates unless said otherwise) ------------------------

    QRect rowRectVp(int row) const
    {
        // Spans the columns together and follows the sideways scrolling. With columns of 300
        // pixels in total, scrolled by 40, the rectangle starts at -40 and is 300 wide. A row
        // above the visible part has a negative y.
        const int y = verticalHeader()->sectionViewportPosition(row);
        const int left = -horizontalHeader()->offset();
        return QRect(left, y, horizontalHeader()->length(), rowHeightPx());
    }
    QRect cellRectVp(int row, int col) const
    {
        const int y = verticalHeader()->sectionViewportPosition(row);
        return QRect(horizontalHeader()->sectionViewportPosition(col), y, horizontalHeader()->sectionSize(col),
                     rowHeightPx());
    }
    // A CRect excludes its right and bottom edges, while QRect::right() is the last pixel inside.
    // Adding the width avoids losing one: left 10 and width 50 give right 60, where QRect::right()
    // would say 59.
    static CRect toRect(const QRect& r, QPoint offset)
    {
        return CRect(r.left() + offset.x(), r.top() + offset.y(), r.left() + offset.x() + r.width(),
                     r.top() + offset.y() + r.height());
    }
    // The row and column at a client point; -1 where there is none.
    void hitTest(QPoint client, int& row, int& col, UINT& flags)
    {
        // A pending layout would give stale section positions, so it is carried out first.
        settle();
        const QPoint p = client - origin();
        row = col = -1;
        // The header lies above the viewport, so a point on it has a negative y here and counts as
        // above. Row and column stay -1 in this and the other early returns.
        if (p.y() < 0) {
            flags = LVHT_ABOVE;
            return;
        }
        if (p.y() >= viewport()->height()) {
            flags = LVHT_BELOW;
            return;
        }
        const int r = verticalHeader()->logicalIndexAt(p.y());
        const int c = horizontalHeader()->logicalIndexAt(p.x());
        // A point below the last row or right of the last column is on no item, even if it is
        // level with a row.
        if (r < 0 || c < 0 || horizontalHeader()->sectionSize(c) == 0) {
            flags = LVHT_NOWHERE;
            return;
        }
        row = r;
        col = c;
        // The box takes the first 18 pixels of column 0, measured from the column's edge so that
        // it scrolls along: 17 pixels in is the box, 18 is the label.
        flags = (c == 0 && checkBoxes() && p.x() - horizontalHeader()->sectionViewportPosition(0) < kCheckWidth)
                    ? LVHT_ONITEMSTATEICON
                    : LVHT_ONITEMLABEL;
    }

    // ---- Check boxes (LVS_EX_CHECKBOXES): state image 1 unchecked, 2 checked ----------

    static constexpr int kCheckWidth = 18; // the box and its margins at the left of column 0

    bool checkBoxes() const { return (exStyle & LVS_EX_CHECKBOXES) != 0; }
    // The state image index sits in the bits from 12 up: 0x2000 >> 12 is 2, which is checked.
    // Image 0, a row with no image, counts as unchecked.
    bool checked(int row) const { return ((stateOf(row) & LVIS_STATEIMAGEMASK) >> 12) == 2; }
    void toggleCheck(int row)
    {
        // Image 2 becomes 1, anything else 2. Going through setState stores the image, notifies
        // the parent and repaints the row.
        if (validRow(row))
            setState(row, INDEXTOSTATEIMAGEMASK(checked(row) ? 1 : 2), LVIS_STATEIMAGEMASK);
    }

    void drawCheckBox(CDC& dc, const CRect& cell, bool on, COLORREF ink)
    {
        // The box is at most 13 pixels and leaves a pixel free above and below. In a row of 17 it
        // is 13 and starts 2 pixels down; in a row of 10 it is 8. Under 5 nothing is drawn.
        const int size = std::min(13, cell.Height() - 2);
        if (size < 5)
            return;
        const int left = cell.left + 2;
        const int top = cell.top + (cell.Height() - size) / 2;
        const CRect box(left, top, left + size, top + size);
        // The box has its own window-coloured ground, so a tick in the window text colour can be
        // read on a highlighted row too.
        dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
        CBrush frame(GetSysColor(COLOR_BTNSHADOW));
        dc.FrameRect(&box, &frame);
        if (!on)
            return;
        // A tick drawn as three short strokes, thick enough to read at any size.
        const int s = size - 6;
        // For a box of 13 pixels s is 7, and the points lie at (3, 6), (5, 9) and (9, 3) from its
        // top left corner.
        const POINT tick[3] = {
            {left + 3, top + 3 + s / 2}, {left + 3 + s / 3, top + 3 + s - 1}, {left + size - 4, top + 3}};
        CPen pen(PS_SOLID, 2, ink);
        CPen* old = dc.SelectObject(&pen);
        dc.Polyline(tick, 3);
        // The old pen goes back before `pen` is destroyed, since a pen must not be deleted while
        // it is selected into a device context.
        dc.SelectObject(old);
    }

    // Scrolls the row into view, never sideways.
    void ensureVisible(int row)
    {
        // The scroll range must be current, or a row that was just added might not be reached.
        // scrollTo aims at column 0 and may move the columns, so the horizontal position is saved
        // and put back.
        settle();
        const int x = horizontalScrollBar()->value();
        scrollTo(model.index(row, 0), EnsureVisible);
        horizontalScrollBar()->setValue(x);
    }

    // ---- Painting ---------------------------------------------------------------------

    struct Cycle {
        // What one run of paintEvent shares with paintCell. dc is set during that run alone. The
        // row fields hold the parent's answer for the row being painted, and row = -1 matches no
        // row, so the first cell asks afresh.
        CDC* dc = nullptr;
        LRESULT pre = 0;
        int row = -1;
        LRESULT rowResult = 0;
        COLORREF rowText = CLR_DEFAULT;
        COLORREF rowBk = CLR_DEFAULT;
    } cycle;

    COLORREF windowColor() const { return resolve(bkColor, COLOR_WINDOW); }

    // The background shows through from the viewport's own fill; cells paint themselves.
    void applyBackground()
    {
        // The colour is resolved now and stored in the palette, so a change of bkColor needs
        // another call, as SetBkColor makes.
        const COLORREF back = windowColor();
        QPalette pal = viewport()->palette();
        pal.setColor(QPalette::Base, QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
        viewport()->setPalette(pal);
        viewport()->setAutoFillBackground(true);
    }

    UINT customState(int row) const
    {
        const UINT s = stateOf(row);
        UINT cd = 0;
        if (s & LVIS_SELECTED)
            cd |= CDIS_SELECTED;
        // The focus bit is given just while the list has the keyboard focus, although LVIS_FOCUSED
        // stays with the row without it.
        if ((s & LVIS_FOCUSED) && hasFocus())
            cd |= CDIS_FOCUS;
        if (row == hotItem)
            cd |= CDIS_HOT;
        return cd;
    }

    void paintEvent(QPaintEvent* e) override
    {
        CWnd* me = self();
        // Without a window there is no parent to ask. Qt still paints the view, but paintCell
        // finds no cycle.dc and draws nothing.
        if (!me) {
            QTableView::paintEvent(e);
            return;
        }
        syncStyle();
        CellDC dc(viewport(), font(), origin());
        const QRect vp = viewport()->rect();
        const CRect client = toRect(vp, origin());
        NMLVCUSTOMDRAW cd;
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        cd.nmcd.hdc = &dc;
        cd.nmcd.rc = client;
        cycle = Cycle{};
        cycle.dc = &dc;
        // The answer steers the rest of the run: CDRF_SKIPDEFAULT leaves out the cells, the grid
        // and the focus frame, CDRF_NOTIFYITEMDRAW makes paintCell ask for each row, and
        // CDRF_NOTIFYPOSTPAINT asks for one more message at the end, even when the default
        // painting was skipped.
        cycle.pre = notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
        if (!(cycle.pre & CDRF_SKIPDEFAULT)) {
            QTableView::paintEvent(e); // the delegate paints each visible cell
            if (exStyle & LVS_EX_GRIDLINES)
                drawGrid(dc);
            // Drawn after the cells, which would otherwise paint over it. The frame covers the
            // whole row with full-row select and just column 0 without it.
            const int focused = currentIndex().isValid() ? currentIndex().row() : -1;
            if (hasFocus() && validRow(focused)) {
                CRect r = toRect(rowRectVp(focused), origin());
                if (!fullRow())
                    r = toRect(cellRectVp(focused, 0), origin());
                dc.DrawFocusRect(&r);
            }
        }
        if (cycle.pre & CDRF_NOTIFYPOSTPAINT) {
            NMLVCUSTOMDRAW post;
            post.nmcd.dwDrawStage = CDDS_POSTPAINT;
            post.nmcd.hdc = &dc;
            post.nmcd.rc = client;
            notify(post.nmcd.hdr, NM_CUSTOMDRAW);
        }
        // dc is a local of this function, so the pointer to it has to be cleared before it goes.
        cycle = Cycle{};
    }

    void drawGrid(CDC& dc)
    {
        const COLORREF line = GetSysColor(COLOR_BTNFACE);
        const QPoint o = origin();
        // The horizontal lines end with the last column: a viewport of 400 and columns of 300
        // scrolled by 40 give a width of 260.
        const int width = std::min(viewport()->width(), horizontalHeader()->length() - horizontalHeader()->offset());
        const int h = rowHeightPx();
        const int top =
            count() > 0 ? verticalHeader()->sectionViewportPosition(verticalHeader()->logicalIndexAt(0)) : 0;
        // Each line takes the bottom pixel of a row, starting from the first visible one. With
        // rows of 17 from y = 0 the lines are at 16, 33, 50 and so on, past the last row down to
        // the bottom of the viewport.
        for (int y = top + h - 1; y < viewport()->height(); y += h)
            dc.FillSolidRect(o.x(), o.y() + y, width, 1, line);
        for (int c = 0; c < model.columnCount(); ++c) {
            if (horizontalHeader()->sectionSize(c) == 0)
                continue;
            const int x = horizontalHeader()->sectionViewportPosition(c) + horizontalHeader()->sectionSize(c) - 1;
            if (x >= 0 && x < viewport()->width())
                dc.FillSolidRect(o.x() + x, o.y(), 1, viewport()->height(), line);
        }
    }

    void paintCell(int row, int col, const QRect& rectVp)
    {
        if (!cycle.dc || rectVp.width() <= 0)
            return; // a closed column shows nothing and asks nothing
        CDC& dc = *cycle.dc;
        // The parent is asked about a row at its first cell, and the answer serves the cells that
        // follow. This relies on QTableView painting row by row; in another order the same row
        // would be asked for repeatedly.
        if (row != cycle.row) {
            cycle.row = row;
            cycle.rowResult = CDRF_DODEFAULT;
            cycle.rowText = CLR_DEFAULT;
            cycle.rowBk = CLR_DEFAULT;
            if (cycle.pre & CDRF_NOTIFYITEMDRAW) {
                NMLVCUSTOMDRAW cd;
                cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
                cd.nmcd.hdc = &dc;
                cd.nmcd.rc = toRect(rowRectVp(row), origin());
                cd.nmcd.dwItemSpec = DWORD_PTR(row);
                cd.nmcd.uItemState = customState(row);
                cd.nmcd.lItemlParam = itemData(row);
                // The colours start from the list's own, already resolved, so a parent that does
                // not touch them gets the usual look.
                cd.clrText = resolve(textColor, COLOR_WINDOWTEXT);
                cd.clrTextBk = resolve(textBkColor, COLOR_WINDOW);
                cycle.rowResult = notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
                cycle.rowText = cd.clrText;
                cycle.rowBk = cd.clrTextBk;
            }
        }
        // Here the parent has drawn the row itself, or wants it left out, so each cell of the row
        // ends at this point.
        if (cycle.rowResult & CDRF_SKIPDEFAULT)
            return;
        COLORREF text = cycle.rowText;
        COLORREF back = cycle.rowBk;
        const CRect cell = toRect(rectVp, origin());
        // The parent wants a say in each cell. The cell starts from the row's colours, and its
        // answer goes into the locals text and back, so a colour set for one cell does not spread
        // to the next.
        if (cycle.rowResult & CDRF_NOTIFYSUBITEMDRAW) {
            NMLVCUSTOMDRAW cd;
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            cd.nmcd.hdc = &dc;
            cd.nmcd.rc = cell;
            cd.nmcd.dwItemSpec = DWORD_PTR(row);
            cd.nmcd.uItemState = customState(row);
            cd.nmcd.lItemlParam = itemData(row);
            cd.iSubItem = col;
            cd.clrText = text == CLR_DEFAULT ? resolve(textColor, COLOR_WINDOWTEXT) : text;
            cd.clrTextBk = back == CLR_DEFAULT ? resolve(textBkColor, COLOR_WINDOW) : back;
            // Whatever the parent selects into the device context for this cell is undone before
            // anything else is drawn. Just the two colours in cd carry over to drawCell.
            const int saved = dc.SaveDC();
            const LRESULT r = notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
            dc.RestoreDC(saved);
            if (r & CDRF_SKIPDEFAULT)
                return;
            text = cd.clrText;
            back = cd.clrTextBk;
        }
        drawCell(dc, row, col, cell, text, back);
    }

    void drawCell(CDC& dc, int row, int col, const CRect& cell, COLORREF text, COLORREF back)
    {
        const UINT s = stateOf(row);
        // Without full-row select the highlight is confined to column 0, and the other cells of a
        // selected row keep their ordinary colours.
        const bool inSelection = col == 0 || fullRow();
        const bool shown = hasFocus() || (self() && (self()->GetStyle() & LVS_SHOWSELALWAYS));
        COLORREF fill;
        COLORREF ink;
        // A drop target is highlighted with or without the keyboard focus, a selected row just
        // with it. A selected row without the focus turns grey if the window has
        // LVS_SHOWSELALWAYS; otherwise it looks unselected. In the first two cases the parent's
        // custom colours are overridden.
        if (inSelection && ((s & LVIS_DROPHILITED) || ((s & LVIS_SELECTED) && hasFocus()))) {
            fill = GetSysColor(COLOR_HIGHLIGHT);
            ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (inSelection && (s & LVIS_SELECTED) && shown) {
            fill = GetSysColor(COLOR_BTNFACE);
            ink = GetSysColor(COLOR_WINDOWTEXT);
        } else {
            fill = back == CLR_DEFAULT ? resolve(textBkColor, COLOR_WINDOW) : back;
            ink = text == CLR_DEFAULT ? resolve(textColor, COLOR_WINDOWTEXT) : text;
        }
        // CLR_NONE leaves the cell unfilled, so the viewport's background shows behind the text.
        if (fill != CLR_NONE)
            dc.FillSolidRect(&cell, fill);
        CRect r = cell;
        if (col == 0 && checkBoxes()) {
            drawCheckBox(dc, cell, checked(row), GetSysColor(COLOR_WINDOWTEXT));
            r.left += kCheckWidth;
        }
        const std::string t = cellText(row, col);
        if (t.empty())
            return;
        const int j = model.columns[size_t(col)].fmt & LVCFMT_JUSTIFYMASK;
        const UINT align = j == LVCFMT_RIGHT ? DT_RIGHT : (j == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
        // The first column's text starts 2 pixels in, after the check box if there is one, and the
        // others start 6 in; 6 are kept free on the right. In a later column 100 wide the text
        // runs from 6 to 94.
        r.DeflateRect(col == 0 ? 2 : 6, 0, 6, 0);
        const int savedMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF savedInk = dc.SetTextColor(ink);
        // DT_NOPREFIX shows an ampersand as it is instead of underlining the letter after it.
        dc.DrawText(t, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
        dc.SetTextColor(savedInk);
        dc.SetBkMode(savedMode);
    }

    // The window's style may change after creation (ModifyStyle).
    void syncStyle()
    {
        // Nothing announces a change of style here, so painting, mouse presses and key presses
        // call this first.
        CWnd* me = self();
        if (!me)
            return;
        const DWORD style = me->GetStyle();
        const auto mode = (style & LVS_SINGLESEL) ? SingleSelection : ExtendedSelection;
        if (selectionMode() != mode)
            setSelectionMode(mode);
        // The flag can be turned on this way but not off: once a list is owner-data it remains so.
        model.ownerData = model.ownerData || (style & LVS_OWNERDATA);
    }

    // ---- Input ------------------------------------------------------------------------

    QPoint pressAt;
    // The row pressed, -1 when there is none, and -2 after a double-click, which tells the next
    // release not to report a click.
    int pressRow = -1;
    bool dragStarted = false;

    QPoint clientOf(const QMouseEvent* e) const { return e->position().toPoint() + origin(); }

    void activate(UINT code, const QMouseEvent* e)
    {
        // The point is hit-tested afresh for the notification. On an empty place it is still sent,
        // with item -1, subitem 0 and datum 0, so the parent can react to clicks outside the rows.
        NMITEMACTIVATE nm;
        int row, col;
        UINT flags;
        hitTest(clientOf(e), row, col, flags);
        nm.iItem = row;
        nm.iSubItem = std::max(col, 0);
        nm.ptAction = POINT{clientOf(e).x(), clientOf(e).y()};
        nm.lParam = itemData(row);
        if (e->modifiers() & Qt::ShiftModifier)
            nm.uKeyFlags |= 0x4; // LVKF_SHIFT
        if (e->modifiers() & Qt::ControlModifier)
            nm.uKeyFlags |= 0x2; // LVKF_CONTROL
        notify(nm.hdr, code);
    }

    bool viewportEvent(QEvent* e) override
    {
        // Dragging is detected before the window sees the move, as Windows
        // detects it inside the button press: a list whose owner eats
        // WM_MOUSEMOVE still begins drags.
        if (e->type() == QEvent::MouseMove && pressRow >= 0 && !dragStarted) {
            auto* me = static_cast<QMouseEvent*>(e);
            // A drag begins once the pointer has gone far enough from the press, adding up both
            // directions: if the distance is 10, a move of 6 right and 4 down is enough. Setting
            // dragStarted first keeps it to one report per press.
            if ((me->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
                (me->position().toPoint() - pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                dragStarted = true;
                const bool left = me->buttons() & Qt::LeftButton;
                Guarded(hwnd, WM_NOTIFY, [&] {
                    NMLISTVIEW nm;
                    nm.iItem = pressRow;
                    // The report gives the point where the button went down, not where the pointer
                    // is now, so it fits the row that was pressed.
                    const QPoint c = pressAt + origin();
                    nm.ptAction = POINT{c.x(), c.y()};
                    nm.lParam = itemData(pressRow);
                    notify(nm.hdr, left ? LVN_BEGINDRAG : LVN_BEGINRDRAG);
                });
            }
        }
        return Widget<QTableView>::viewportEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        syncStyle();
        pressAt = e->position().toPoint();
        int col;
        UINT flags;
        // Tested before the base class handles the press, since that may scroll the list or run
        // the parent's handlers and put another row under the pointer.
        hitTest(clientOf(e), pressRow, col, flags);
        dragStarted = false;
        QTableView::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && (flags & LVHT_ONITEMSTATEICON) && checkBoxes())
            toggleCheck(pressRow);
        // With Shift held the mark stays, as it is the fixed end of the range being extended.
        if (pressRow >= 0 && !(e->modifiers() & Qt::ShiftModifier))
            selectionMark = pressRow;
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (dragStarted)
            return; // the drag belongs to the owner now
        if (exStyle & LVS_EX_TRACKSELECT) {
            int row, col;
            UINT flags;
            hitTest(clientOf(e), row, col, flags);
            // Acts just when the pointer reaches another row. The old and the new row are both
            // repainted because custom draw sees the hot row as CDIS_HOT; leaving the rows clears
            // the hot item without a notification.
            if (row != hotItem) {
                const int old = hotItem;
                hotItem = row;
                if (validRow(old))
                    viewport()->update(rowRectVp(old));
                if (row >= 0) {
                    NMLISTVIEW nm;
                    nm.iItem = row;
                    nm.iSubItem = col;
                    nm.ptAction = POINT{clientOf(e).x(), clientOf(e).y()};
                    // The row under the mouse is selected if the parent answers 0 and no button is
                    // held. A nonzero answer lets the parent keep the selection as it is.
                    if (notify(nm.hdr, LVN_HOTTRACK) == 0 && !(e->buttons()))
                        selectionModel()->setCurrentIndex(model.index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
                    viewport()->update(rowRectVp(row));
                }
            }
        }
        // Moves without a button stop here, so the base class sees just those that may extend a
        // selection.
        if (e->buttons())
            QTableView::mouseMoveEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The press state is copied and reset before anything else, so handlers that run from the
        // release find no press pending.
        const bool dragged = dragStarted;
        const bool pressed = pressRow != -2;
        pressRow = -1;
        dragStarted = false;
        if (dragged) {
            // The owner took the drag: the release changes no selection (Qt would select the pressed row now).
            const QItemSelection keep = selectionModel()->selection();
            const QModelIndex current = currentIndex();
            {
                // The base class has to see the release to end its press, yet it may change the
                // selection. Signals are blocked while that is put right, so the parent gets no
                // false reports; as the view hears nothing either, the viewport is repainted as a
                // whole afterwards.
                const QSignalBlocker quiet(selectionModel());
                QTableView::mouseReleaseEvent(e);
                selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect);
                selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            }
            viewport()->update();
            return;
        }
        QTableView::mouseReleaseEvent(e);
        if (!pressed)
            return;
        if (e->button() == Qt::LeftButton)
            activate(NM_CLICK, e);
        else if (e->button() == Qt::RightButton)
            activate(NM_RCLICK, e);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QTableView::mouseDoubleClickEvent(e);
        pressRow = -2; // the release that follows is no click
        if (e->button() == Qt::LeftButton)
            activate(NM_DBLCLK, e);
        else if (e->button() == Qt::RightButton)
            activate(NM_RDBLCLK, e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        syncStyle();
        // Left and right scroll the columns, as in a report list.
        if ((e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && !(e->modifiers() & Qt::ShiftModifier)) {
            // A step is three average characters: with 6 pixels each, 18 pixels. With Shift the
            // key goes on to the base class instead.
            const int step = QFontMetrics(font()).averageCharWidth() * 3;
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + (e->key() == Qt::Key_Left ? -step : step));
            e->accept();
            return;
        }
        const int before = currentIndex().isValid() ? currentIndex().row() : -1;
        // Space flips the box of the focused row and stops there, so the base class does not use
        // the key for the selection.
        if (e->key() == Qt::Key_Space && checkBoxes() && validRow(before)) {
            toggleCheck(before);
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
        const int after = currentIndex().isValid() ? currentIndex().row() : -1;
        // A plain move takes the mark along, whereas a move with Shift extends from it and leaves
        // it in place.
        if (after != before && !(e->modifiers() & Qt::ShiftModifier))
            selectionMark = after;
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // An invalid current index has column -1, which becomes 0 here.
        const int col = std::max(0, currentIndex().column());
        if (count() == 0)
            return {};
        // QTableView's own Home and End run along the row; in this list they lead to the first and
        // the last row.
        if (action == MoveHome)
            return model.index(0, col);
        if (action == MoveEnd)
            return model.index(count() - 1, col);
        if (action == MoveDown && !currentIndex().isValid())
            return model.index(0, col);
        // Taking the focus makes no row current (Qt asks for the next one then).
        if (action == MoveNext || action == MovePrevious)
            return currentIndex();
        return QTableView::moveCursor(action, modifiers);
    }

    void keyboardSearch(const QString& search) override
    {
        // Typing looks up rows this list keeps; an owner-data list's parent keeps its rows.
        if (!model.ownerData)
            QTableView::keyboardSearch(search);
    }

    void changeEvent(QEvent* e) override
    {
        Widget<QTableView>::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            updateRowHeight();
    }

    void focusInEvent(QFocusEvent* e) override
    {
        QTableView::focusInEvent(e);
        viewport()->update(); // the selection changes colour with the focus
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QTableView::focusOutEvent(e);
        viewport()->update();
    }
};

// Just the text is served; colours and alignment of the cells are settled in drawCell. Defined
// here because it needs the complete ListView. For an owner-data list each call may send the
// parent a message.
QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return QString::fromStdString(m_view->cellText(index.row(), index.column()));
}

void CellDelegate::paint(QPainter*, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    m_view->paintCell(index.row(), index.column(), option.rect);
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QString text = QString::fromStdString(m_view->cellText(index.row(), index.column()));
    // The 12 pixels match the margins of 6 and 6 that drawCell leaves in the columns after the
    // first, so a text 50 wide asks for 62.
    return QSize(QFontMetrics(m_view->font()).horizontalAdvance(text) + 12, m_view->rowHeightPx());
}

// Gives null when the window has no widget or one of another kind, so callers test the result
// before using it.
ListView* view(const CWnd* w) { return dynamic_cast<ListView*>(w->widget()); }

} // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "SysListView32", "", style, rect, parent, id);
}

QWidget* CListCtrl::CreateWidget(QWidget* parent, DWORD style)
{
    auto* v = new ListView(parent, style);
    ApplyFocusPolicy(v, style, Qt::ClickFocus);
    return v;
}

bool CListCtrl::AcceptsWidget(const QWidget* w) const { return dynamic_cast<const ListView*>(w) != nullptr; }

// Answers the list messages from the widget. Several CListCtrl members go through here by
// SendMessage, while others use the widget directly. Without a list widget everything falls to the
// base class.
LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ListView* v = view(this);
    if (!v)
        return CWnd::DefWindowProc(message, wParam, lParam);
    switch (message) {
    case WM_NOTIFY: {
        // The header's notifications go on to the list's parent; a click also becomes LVN_COLUMNCLICK.
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        // Just the list's own header is served; a notification from elsewhere ends here with 0.
        if (!h || !v->headerWnd || h->hwndFrom != v->headerWnd->GetSafeHwnd())
            return 0;
        CWnd* parent = GetParent();
        // The parent sees the header's message first and its answer is what the header gets back.
        // LVN_COLUMNCLICK follows with the column in iSubItem and -1 in iItem, and the answer to
        // it is dropped.
        const LRESULT r = parent ? parent->SendMessage(WM_NOTIFY, wParam, lParam) : 0;
        if (h->code == HDN_ITEMCLICK) {
            NMLISTVIEW nm;
            nm.iItem = -1;
            nm.iSubItem = reinterpret_cast<NMHEADER*>(h)->iItem;
            v->notify(nm.hdr, LVN_COLUMNCLICK);
        }
        return r;
    }
    case LVM_GETITEMCOUNT: return v->count();
    case LVM_SETITEMCOUNT:
        if (v->model.ownerData) {
            const int n = std::max(0, int(wParam));
            v->model.setOwnerCount(n);
            // States of rows past the new end are dropped, so rows added later don't inherit them:
            // with n = 7 the entries from row 7 on go. A list that keeps its rows ignores this
            // message, though it too answers TRUE.
            v->ownerStates.erase(v->ownerStates.lower_bound(n), v->ownerStates.end());
            if (v->selectionMark >= n)
                v->selectionMark = -1;
            v->viewport()->update();
        }
        return TRUE;
    case LVM_GETSELECTIONMARK: return v->selectionMark;
    case LVM_SETSELECTIONMARK: {
        const int old = v->selectionMark;
        v->selectionMark = v->validRow(int(lParam)) ? int(lParam) : -1;
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return v->exStyle;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = v->exStyle;
        // A mask of 0 means the whole style is replaced. Otherwise just the masked bits change:
        // old 0x20 with mask 0x4 and value 0x4 gives 0x24.
        const DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFFu;
        v->exStyle = (old & ~mask) | (DWORD(lParam) & mask);
        // When check boxes are turned on, rows without a state image get image 1, unchecked; rows
        // that have one keep it. The states are set directly, so the parent is not notified.
        if ((v->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES) && !v->model.ownerData)
            for (Row& r : v->model.rows)
                if (!(r.state & LVIS_STATEIMAGEMASK))
                    r.state |= INDEXTOSTATEIMAGEMASK(1);
        v->viewport()->update();
        return old;
    }
    case LVM_GETITEMSTATE: return v->stateOf(int(wParam)) & UINT(lParam);
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item)
            return FALSE;
        const int row = int(wParam);
        // Row -1 addresses the whole list. The selection is changed in one call, which lets
        // reportSelection sum up a large change; the other bits go row by row through setState.
        if (row == -1) {
            if (item->stateMask & LVIS_SELECTED) {
                if (item->state & LVIS_SELECTED)
                    v->selectAll();
                else
                    v->clearSelection();
            }
            const UINT rest = item->stateMask & ~LVIS_SELECTED;
            if (rest)
                for (int i = 0; i < v->count(); ++i)
                    v->setState(i, item->state, rest);
            return TRUE;
        }
        if (!v->validRow(row))
            return FALSE;
        v->setState(row, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETNEXTITEM: {
        // The search begins after start, so -1 covers the list from row 0 and passing the last
        // result continues it. With both flags the focused row must also be selected. Without
        // either, the next row is simply returned; -1 means there is none.
        const int start = int(wParam);
        const UINT flags = UINT(lParam);
        const int n = v->count();
        if (flags & LVNI_FOCUSED) {
            const int f = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
            return (f > start && (!(flags & LVNI_SELECTED) || (v->stateOf(f) & LVIS_SELECTED))) ? f : -1;
        }
        if (flags & LVNI_SELECTED) {
            int best = -1;
            for (const QItemSelectionRange& r : v->selectionModel()->selection()) {
                // The ranges are not in row order, so the smallest candidate wins. With ranges
                // 10..12 and 2..4 and start 3 the candidates are 10 and 4, and 4 is returned. The
                // cost depends on the number of ranges, not of rows.
                const int candidate = std::max(r.top(), start + 1);
                if (candidate <= r.bottom() && (best < 0 || candidate < best))
                    best = candidate;
            }
            return best;
        }
        return start + 1 < n ? start + 1 : -1;
    }
    case LVM_ENSUREVISIBLE:
        if (!v->validRow(int(wParam)))
            return FALSE;
        v->ensureVisible(int(wParam));
        return TRUE;
    case LVM_SCROLL: {
        v->settle();
        const int dx = int(wParam);
        const int dy = int(lParam);
        if (dy != 0) {
            const int h = std::max(1, v->rowHeightPx());
            // The vertical bar counts rows, so pixels are rounded to the nearest row, with at
            // least one. For rows of 17, dy = 20 gives (20 + 8) / 17 = 1, dy = 26 gives 2, and dy
            // = 3 would give 0 but is raised to 1. The horizontal bar counts pixels and takes dx
            // as it is.
            int rows = (std::abs(dy) + h / 2) / h;
            rows = std::max(rows, 1);
            v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + (dy < 0 ? -rows : rows));
        }
        if (dx != 0)
            v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + dx);
        return TRUE;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- Styles ---------------------------------------------------------------------------

DWORD CListCtrl::GetExtendedStyle() const
{
    return DWORD(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

// The mask 0 passed on here means "replace the whole style".
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) { return SetExtendedStyle(0, exStyle); }

DWORD CListCtrl::SetExtendedStyle(DWORD mask, DWORD exStyle)
{
    return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, WPARAM(mask), LPARAM(exStyle)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    ListView* v = view(this);
    return v ? v->header() : nullptr;
}

BOOL CListCtrl::SetBkColor(COLORREF color)
{
    ListView* v = view(this);
    if (!v)
        return FALSE;
    // This colours the area no cell covers. A cell is filled with its own text background, and the
    // list's colour shows through it just when that is CLR_NONE.
    v->bkColor = color;
    v->applyBackground();
    v->viewport()->update();
    return TRUE;
}

// ---- Columns --------------------------------------------------------------------------

int CListCtrl::InsertColumn(int index, const std::string& heading, int format, int width, int subItem)
{
    LVCOLUMN c;
    // A width or subitem of -1 means it was not given and leaves its mask bit out. A column
    // without a width is made 0 wide.
    c.mask = LVCF_FMT | LVCF_TEXT | (width != -1 ? LVCF_WIDTH : 0) | (subItem != -1 ? LVCF_SUBITEM : 0);
    c.fmt = format;
    c.cx = width;
    c.pszText = const_cast<char*>(heading.c_str());
    c.iSubItem = subItem;
    return InsertColumn(index, &c);
}

int CListCtrl::InsertColumn(int index, const LVCOLUMN* column)
{
    ListView* v = view(this);
    if (!v || !column || index < 0)
        return -1;
    // An index past the end appends the column, and the returned value is the place it really
    // took.
    const int at = std::min(index, v->model.columnCount());
    Column c;
    if ((column->mask & LVCF_TEXT) && column->pszText)
        c.text = QString::fromUtf8(column->pszText);
    if (column->mask & LVCF_FMT)
        c.fmt = column->fmt;
    // Set before the insertion, since both the new section and its resizing can make the header
    // signal a size that the user did not choose.
    v->quietHeader = true;
    v->model.insertColumnAt(at, c);
    v->horizontalHeader()->resizeSection(at, (column->mask & LVCF_WIDTH) ? std::max(0, column->cx) : 0);
    v->quietHeader = false;
    return at;
}

BOOL CListCtrl::DeleteColumn(int index)
{
    ListView* v = view(this);
    if (!v || index < 0 || index >= v->model.columnCount())
        return FALSE;
    v->quietHeader = true;
    v->model.removeColumnAt(index);
    v->quietHeader = false;
    return TRUE;
}

BOOL CListCtrl::GetColumn(int index, LVCOLUMN* column) const
{
    ListView* v = view(this);
    if (!v || !column || index < 0 || index >= v->model.columnCount())
        return FALSE;
    const Column& c = v->model.columns[size_t(index)];
    if (column->mask & LVCF_FMT)
        column->fmt = c.fmt;
    if (column->mask & LVCF_WIDTH)
        column->cx = v->horizontalHeader()->sectionSize(index);
    if (column->mask & LVCF_SUBITEM)
        column->iSubItem = index;
    if ((column->mask & LVCF_TEXT) && column->pszText && column->cchTextMax > 0)
        CopyTextOut(c.text.toStdString(), WPARAM(column->cchTextMax), reinterpret_cast<LPARAM>(column->pszText));
    return TRUE;
}

BOOL CListCtrl::SetColumn(int index, const LVCOLUMN* column)
{
    ListView* v = view(this);
    if (!v || !column || index < 0 || index >= v->model.columnCount())
        return FALSE;
    if (column->mask & LVCF_FMT)
        v->model.setHeaderData(index, Qt::Horizontal, column->fmt, kFormatRole);
    if ((column->mask & LVCF_TEXT) && column->pszText)
        v->model.setHeaderData(index, Qt::Horizontal, QString::fromUtf8(column->pszText), Qt::DisplayRole);
    // Unlike InsertColumn this is not silenced, so a changed width reaches the parent as
    // HDN_ITEMCHANGED. A negative width counts as 0 and closes the column.
    if (column->mask & LVCF_WIDTH)
        v->horizontalHeader()->resizeSection(index, std::max(0, column->cx));
    v->viewport()->update();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int index) const
{
    ListView* v = view(this);
    return (v && index >= 0 && index < v->model.columnCount()) ? v->horizontalHeader()->sectionSize(index) : 0;
}

BOOL CListCtrl::SetColumnWidth(int index, int width)
{
    LVCOLUMN c;
    c.mask = LVCF_WIDTH;
    c.cx = width;
    return SetColumn(index, &c);
}

int CListCtrl::GetStringWidth(const std::string& text) const
{
    ListView* v = view(this);
    return v ? QFontMetrics(v->horizontalHeader()->font()).horizontalAdvance(QString::fromStdString(text)) : 0;
}

int CListCtrl::GetColumnCount() const
{
    ListView* v = view(this);
    return v ? v->model.columnCount() : 0;
}

// ---- Items ----------------------------------------------------------------------------

int CListCtrl::InsertItem(int index, const std::string& text)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<char*>(text.c_str());
    return InsertItem(&item);
}

int CListCtrl::InsertItem(const LVITEM* item)
{
    ListView* v = view(this);
    // An owner-data list has no rows to insert into, so it refuses. An index past the end appends
    // the row, while a negative one fails.
    if (!v || !item || v->model.ownerData || item->iItem < 0)
        return -1;
    const int at = std::min(item->iItem, v->count());
    Row row;
    if ((item->mask & LVIF_TEXT) && item->pszText)
        row.texts.push_back(item->pszText);
    if (item->mask & LVIF_PARAM)
        row.data = item->lParam;
    if (v->checkBoxes())
        row.state = INDEXTOSTATEIMAGEMASK(1); // a new row of a check-box list starts unchecked
    v->model.insertRowAt(at, std::move(row));
    // Keeps the mark on its row: with the mark at 4, an insertion at 2 moves it to 5.
    if (v->selectionMark >= at)
        ++v->selectionMark;
    // Applied last because setState needs the row to exist. It may notify the parent, and a state
    // image given here replaces the unchecked one set above.
    if (item->mask & LVIF_STATE)
        v->setState(at, item->state, item->stateMask);
    return at;
}

BOOL CListCtrl::DeleteItem(int index)
{
    ListView* v = view(this);
    if (!v || !v->validRow(index))
        return FALSE;
    if (v->model.ownerData)
        return FALSE;
    v->model.removeRowAt(index);
    // A mark on the deleted row is lost, and one below it moves up with its row.
    if (v->selectionMark == index)
        v->selectionMark = -1;
    else if (v->selectionMark > index)
        --v->selectionMark;
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    ListView* v = view(this);
    if (!v)
        return FALSE;
    // Works for both kinds of list; an owner-data list ends up with a count of 0.
    v->model.removeAllRows();
    v->ownerStates.clear();
    v->selectionMark = -1;
    return TRUE;
}

BOOL CListCtrl::SetItemText(int index, int subItem, const std::string& text)
{
    ListView* v = view(this);
    // Column 0 is accepted even before the list has any columns, hence the lower bound of 1.
    if (!v || v->model.ownerData || !v->validRow(index) || subItem < 0 ||
        subItem >= std::max(1, v->model.columnCount()))
        return FALSE;
    Row& r = v->model.rows[size_t(index)];
    // Skipped columns are filled with empty texts: setting subitem 2 in a row {a} makes it {a, "",
    // text}.
    if (r.texts.size() <= size_t(subItem))
        r.texts.resize(size_t(subItem) + 1);
    r.texts[size_t(subItem)] = text;
    v->viewport()->update(v->rowRectVp(index));
    return TRUE;
}

std::string CListCtrl::GetItemText(int index, int subItem) const
{
    ListView* v = view(this);
    return v ? v->cellText(index, subItem) : std::string();
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    ListView* v = view(this);
    return v ? DWORD_PTR(v->itemData(index)) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    ListView* v = view(this);
    if (!v || v->model.ownerData || !v->validRow(index))
        return FALSE;
    v->model.rows[size_t(index)].data = LPARAM(data);
    return TRUE;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    ListView* v = view(this);
    if (!v || !compare || v->model.ownerData)
        return FALSE;
    // Selection, focus and the mark travel with their rows; sorting reports no changes.
    const int n = v->count();
    // The indices are sorted, not the rows, so that each new place still knows its old row. With
    // order {2, 0, 1} the new row 0 is the old row 2, and a mark on 2 becomes 0.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::vector<UINT> states(static_cast<size_t>(n));
    // The states are read before anything moves, because the selection model works by position and
    // is cleared further down.
    for (int i = 0; i < n; ++i)
        states[size_t(i)] = v->stateOf(i);
    std::vector<Row>& rows = v->model.rows;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // The callback gets just the two item data and the caller's value, not rows or texts. Rows
        // it finds equal keep their order. It must not add or delete rows, since the indices in
        // order refer to the list as it stands.
        return compare(rows[size_t(a)].data, rows[size_t(b)].data, LPARAM(data)) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(size_t(n));
    int mark = -1;
    for (int i = 0; i < n; ++i) {
        sorted.push_back(std::move(rows[size_t(order[size_t(i)])]));
        if (order[size_t(i)] == v->selectionMark)
            mark = i;
    }
    // Clearing and rebuilding the selection would otherwise be reported to the parent row by row.
    // The view gets no signals either, so the viewport is updated at the end.
    const QSignalBlocker quiet(v->selectionModel());
    v->model.rowsReordered();
    rows = std::move(sorted);
    v->selectionModel()->clear();
    QItemSelection selection;
    for (int i = 0; i < n; ++i) {
        const UINT s = states[size_t(order[size_t(i)])];
        // The range runs to the last column because isRowSelected, which stateOf uses, wants the
        // whole row selected.
        if (s & LVIS_SELECTED)
            selection.select(v->model.index(i, 0), v->model.index(i, std::max(0, v->model.columnCount() - 1)));
        if (s & LVIS_FOCUSED)
            v->selectionModel()->setCurrentIndex(v->model.index(i, 0), QItemSelectionModel::NoUpdate);
    }
    v->selectionModel()->select(selection, QItemSelectionModel::Select);
    v->selectionMark = mark;
    v->viewport()->update();
    return TRUE;
}

int CListCtrl::GetItemCount() const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMCOUNT)); }

BOOL CListCtrl::SetItemCount(int count) { return BOOL(SendMessage(LVM_SETITEMCOUNT, WPARAM(count))); }

// ---- States ---------------------------------------------------------------------------

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    return UINT(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMSTATE, WPARAM(index), LPARAM(mask)));
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return SetItemState(index, &item);
}

BOOL CListCtrl::SetItemState(int index, LVITEM* item)
{
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(item)));
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETNEXTITEM, WPARAM(start), LPARAM(flags)));
}

UINT CListCtrl::GetSelectedCount() const
{
    ListView* v = view(this);
    if (!v)
        return 0;
    UINT n = 0;
    // Adds up the ranges without visiting the rows. This relies on ranges covering whole rows; two
    // ranges over different columns of one row would count it twice.
    for (const QItemSelectionRange& r : v->selectionModel()->selection())
        n += UINT(r.height());
    return n;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // The position is the row plus one, so that null means none.
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // Row 0 becomes 1, and a result of -1 becomes 0, which is null.
    return reinterpret_cast<POSITION>(std::intptr_t(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Returns the row pos stands for and moves pos to the next selected one. With pos 4 the row is
    // 3; if row 7 is selected next, pos becomes 8, and if there is none it becomes null and ends
    // the caller's loop. The next row is looked up now, so later changes to the row returned don't
    // disturb the walk.
    const int row = int(reinterpret_cast<std::intptr_t>(pos)) - 1;
    const int next = GetNextItem(row, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(std::intptr_t(next + 1));
    return row;
}

int CListCtrl::GetSelectionMark() const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETSELECTIONMARK)); }

int CListCtrl::SetSelectionMark(int index) { return int(SendMessage(LVM_SETSELECTIONMARK, 0, LPARAM(index))); }

int CListCtrl::GetHotItem() const
{
    ListView* v = view(this);
    return v ? v->hotItem : -1;
}

int CListCtrl::SetHotItem(int index)
{
    ListView* v = view(this);
    if (!v)
        return -1;
    const int old = v->hotItem;
    v->hotItem = v->validRow(index) ? index : -1;
    v->viewport()->update();
    return old;
}

// Just image 2 gives 1 after the subtraction. A row without an image wraps round to the largest
// unsigned value and so counts as unchecked.
BOOL CListCtrl::GetCheck(int index) const { return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }

BOOL CListCtrl::SetCheck(int index, BOOL check)
{
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// ---- Places ---------------------------------------------------------------------------

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info;
    info.pt = point;
    const int row = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return row;
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const
{
    ListView* v = view(this);
    if (!v || !info)
        return -1;
    int row, col;
    v->hitTest(QPoint(info->pt.x, info->pt.y), row, col, info->flags);
    // Without full-row select only the first column is the item.
    if (row >= 0 && col != 0 && !v->fullRow()) {
        row = -1;
        info->flags = LVHT_NOWHERE;
    }
    info->iItem = row;
    return row;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info)
{
    ListView* v = view(this);
    if (!v || !info)
        return -1;
    // Reports the column under the point whatever the selection style, where HitTest accepts just
    // column 0 unless full-row select is on.
    v->hitTest(QPoint(info->pt.x, info->pt.y), info->iItem, info->iSubItem, info->flags);
    return info->iItem;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const
{
    ListView* v = view(this);
    if (!v || !rect || !v->validRow(index))
        return FALSE;
    v->settle();
    QRect r = v->rowRectVp(index);
    if (code == UINT(LVIR_LABEL) || code == UINT(LVIR_ICON)) {
        // A list without columns gives a rectangle of no width at the row's left edge. The icon
        // area has no width either way and marks the place where the label starts.
        const QRect c0 = v->model.columnCount() > 0 ? v->cellRectVp(index, 0) : QRect(r.left(), r.top(), 0, r.height());
        r = code == UINT(LVIR_ICON) ? QRect(c0.left(), c0.top(), 0, c0.height()) : c0;
    }
    *rect = ListView::toRect(r, v->origin());
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, CRect& rect) const
{
    ListView* v = view(this);
    if (!v || !v->validRow(index) || subItem < 0 || subItem >= std::max(1, v->model.columnCount()))
        return FALSE;
    // The bounds of subitem 0 are those of the whole row, not of the first column alone.
    if (subItem == 0 && area == LVIR_BOUNDS)
        return GetItemRect(index, &rect, LVIR_BOUNDS);
    v->settle();
    QRect r = v->cellRectVp(index, subItem);
    if (area == LVIR_ICON)
        r.setWidth(0);
    rect = ListView::toRect(r, v->origin());
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    ListView* v = view(this);
    if (!v || v->count() == 0)
        return 0;
    v->settle();
    // Rows scroll whole: the scroll position is the top row (at the end the last row sits on the bottom edge).
    return std::max(0, v->verticalScrollBar()->value());
}

int CListCtrl::GetCountPerPage() const
{
    ListView* v = view(this);
    if (!v)
        return 0;
    v->settle();
    // Counts whole rows: a viewport of 100 with rows of 17 holds 5. The result is at least 1, so a
    // caller can page by it even in a tiny window.
    return std::max(1, v->viewport()->height() / std::max(1, v->rowHeightPx()));
}

BOOL CListCtrl::EnsureVisible(int index, BOOL partialOK)
{
    return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(index), LPARAM(partialOK)));
}

BOOL CListCtrl::Scroll(CSize size) { return BOOL(SendMessage(LVM_SCROLL, WPARAM(size.cx), LPARAM(size.cy))); }

BOOL CListCtrl::RedrawItems(int first, int last)
{
    ListView* v = view(this);
    if (!v)
        return FALSE;
    // The range is cut to the rows that exist, so a last index past the end does no harm.
    for (int i = std::max(0, first); i <= last && i < v->count(); ++i)
        v->viewport()->update(v->rowRectVp(i));
    return TRUE;
}

// ---- Images ---------------------------------------------------------------------------
