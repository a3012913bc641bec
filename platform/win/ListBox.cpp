// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ListBox.h"

#include "platform/win/EntryListImpl.h"
#include "platform/win/WidgetGlue.h"

#include <QListWidget>

using namespace win::detail;

namespace {

// Holds the number the program attaches to an entry, apart from the roles Qt uses for text and
// looks.
constexpr int kDataRole = Qt::UserRole + 1;

// Null while there is no widget, or when it is of another kind; DefWindowProc then leaves the
// message to the base class.
QListWidget* list(const CWnd* w) { return qobject_cast<QListWidget*>(w->widget()); }

// Goes by the selection, not by Qt's current row, which can remain set when nothing is selected.
int selectedRow(const QListWidget* l)
{
    const QList<QListWidgetItem*> items = l->selectedItems();
    return items.isEmpty() ? LB_ERR : l->row(items.first());
}

// Selects the row (or none) without a word to the parent: only the user's changes are reported.
void selectRow(QListWidget* l, int row)
{
    const QSignalBlocker quiet(l);
    l->clearSelection();
    if (row >= 0) {
        l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        l->scrollToItem(l->item(row));
    }
}

// The entries' texts by index, for the shared sort and search.
auto entries(const QListWidget* l)
{
    // The function keeps the bare list pointer, so it is meant to be used up within the call it is
    // passed to.
    return [l](int i) { return l->item(i)->text(); };
}

// Matched by position: each message must stand where CEntryList::Messages expects that operation.
constexpr CEntryList::Messages kMessages = {LB_ADDSTRING,   LB_INSERTSTRING, LB_DELETESTRING,    LB_RESETCONTENT,
                                            LB_GETCOUNT,    LB_GETCURSEL,    LB_SETCURSEL,       LB_GETTEXT,
                                            LB_GETTEXTLEN,  LB_FINDSTRING,   LB_FINDSTRINGEXACT, LB_SELECTSTRING,
                                            LB_GETITEMDATA, LB_SETITEMDATA};

} // namespace

CListBox::CListBox() : CEntryList(kMessages) {}

// Without LBS_NOTIFY nothing is connected, and the parent hears of neither selection changes nor
// double clicks.
QWidget* CListBox::CreateWidget(QWidget* parent, DWORD style)
{
    auto* l = new Widget<QListWidget>(parent);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    if (style & LBS_NOTIFY) {
        // The program's own changes run with the widget's signals blocked.
        QObject::connect(l, &QListWidget::itemSelectionChanged, [l] { NotifyParentOf(l, LBN_SELCHANGE); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [l] { NotifyParentOf(l, LBN_DBLCLK); });
    }
    ApplyFocusPolicy(l, style, Qt::ClickFocus);
    return l;
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QListWidget* l = list(this);
    if (!l)
        return CWnd::DefWindowProc(message, wParam, lParam);
    const int n = l->count();
    const int index = int(wParam);
    // Judged against the count before any change. A wParam of WPARAM(-1) becomes -1 here and is
    // not valid, so cases that give it a meaning test for it themselves.
    const bool valid = index >= 0 && index < n;
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const QString t = EntryTextOf(lParam);
        int at;
        // Only LB_ADDSTRING heeds LBS_SORT; LB_INSERTSTRING takes the place it is given. With 3
        // entries, 0 to 2 insert before an entry, 3 and -1 append, and 4 gives LB_ERR.
        if (message == LB_ADDSTRING)
            at = (GetStyle() & LBS_SORT) ? SortedEntryPlace(n, t, entries(l)) : n;
        else if (wParam == WPARAM(-1))
            at = n;
        else if (valid || index == n)
            at = index;
        else
            return LB_ERR;
        const QSignalBlocker quiet(l);
        auto* item = new QListWidgetItem(t);
        item->setData(kDataRole, QVariant::fromValue<qulonglong>(0));
        l->insertItem(at, item);
        return at;
    }
    case LB_DELETESTRING: {
        if (!valid)
            return LB_ERR;
        const QSignalBlocker quiet(l);
        // Read before the entry goes, because Qt may select a neighbour in its place. Clearing
        // afterwards leaves nothing selected; a selection on another entry stays.
        const bool wasSelected = selectedRow(l) == index;
        // takeItem gives up ownership, so the item must be deleted here.
        delete l->takeItem(index);
        if (wasSelected)
            l->clearSelection();
        return l->count();
    }
    case LB_RESETCONTENT: {
        const QSignalBlocker quiet(l);
        l->clear();
        return 0;
    }
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL: return selectedRow(l);
    // Any invalid index clears the selection, but only -1 counts as a proper request to do so;
    // others return LB_ERR.
    case LB_SETCURSEL: selectRow(l, valid ? index : -1); return valid || index == -1 ? index : LB_ERR;
    // Counts UTF-8 bytes, not characters: "é" gives 2.
    case LB_GETTEXTLEN: return valid ? LRESULT(l->item(index)->text().toUtf8().size()) : LB_ERR;
    case LB_GETTEXT: return valid ? CopyEntryText(l->item(index)->text(), lParam) : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return FindEntry(n, wParam, EntryTextOf(lParam), message == LB_FINDSTRINGEXACT, entries(l));
    case LB_SELECTSTRING: {
        const int found = FindEntry(n, wParam, EntryTextOf(lParam), false, entries(l));
        // When nothing matches, the present selection stays.
        if (found != LB_ERR)
            selectRow(l, found);
        return found;
    }
    case LB_GETITEMDATA: return valid ? LRESULT(l->item(index)->data(kDataRole).toULongLong()) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        // Stored as 64 bits without a sign, so a pointer or a negative number comes back unchanged
        // from LB_GETITEMDATA.
        l->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(qulonglong(lParam)));
        return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// The message answers -1 when asked to clear the selection, which would look like a failure; it is
// turned into 0 here.
int CListBox::SetCurSel(int index)
{
    const int r = int(SendMessage(LB_SETCURSEL, WPARAM(index)));
    return index == -1 ? 0 : r;
}

// Only a QListWidget will do, as list() would give null for anything else and the messages above
// would go unanswered here.
bool CListBox::AcceptsWidget(const QWidget* w) const { return qobject_cast<const QListWidget*>(w) != nullptr; }
