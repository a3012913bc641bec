// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ComboBox.h"

#include "platform/win/EntryListImpl.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QComboBox>
#include <QLineEdit>

using namespace win::detail;

namespace {

// Qt::UserRole is the role QComboBox itself uses for user data by default, so the item datum sits
// one above it.
constexpr int kDataRole = Qt::UserRole + 1;

// Null when there is no widget yet or it is not a combo box, because qobject_cast passes null
// through.
QComboBox* combo(const CWnd* w) { return qobject_cast<QComboBox*>(w->widget()); }

// Qt selects the first entry put into an empty box and moves the selection
// off a removed one; Windows does neither, and keeps the edit field's text.
class KeepSelection {
public:
    // Must be built before the entries change, since it records the selected index and the shown
    // text as they are at that moment.
    explicit KeepSelection(QComboBox* c) : m_c(c), m_index(c->currentIndex()), m_text(c->currentText())
    {
        // Keeps the previous blocking state, so a guard used while signals are already blocked
        // does not unblock them at its end.
        m_blocker = c->blockSignals(true);
    }
    ~KeepSelection()
    {
        // With an entry still selected nothing is restored: Qt shifts the index itself, so
        // inserting at 0 with entry 2 selected leaves 3 selected, the same entry. Only "nothing
        // selected" and "the selected entry was deleted" need forcing back to -1.
        if (m_clear || m_index < 0) {
            m_c->setCurrentIndex(-1);
            // Setting the index to -1 empties the edit field, so the saved text has to be put back
            // after it, not before.
            if (m_c->isEditable())
                m_c->setEditText(m_text);
        }
        m_c->blockSignals(m_blocker);
    }
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;
    int index() const { return m_index; }
    void clear() { m_clear = true; }

private:
    QComboBox* m_c;
    int m_index;
    QString m_text;
    bool m_blocker = false;
    bool m_clear = false;
};

// The entries' texts by index, for the shared sort and search.
auto entries(const QComboBox* c)
{
    // The returned function holds only the pointer and reads the live entries, so it must not
    // outlive the box.
    return [c](int i) { return c->itemText(i); };
}

// The values are matched by position to the fields of CEntryList::Messages; a changed order would
// make the shared list functions send the wrong message.
constexpr CEntryList::Messages kMessages = {CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING,    CB_RESETCONTENT,
                                            CB_GETCOUNT,     CB_GETCURSEL,    CB_SETCURSEL,       CB_GETLBTEXT,
                                            CB_GETLBTEXTLEN, CB_FINDSTRING,   CB_FINDSTRINGEXACT, CB_SELECTSTRING,
                                            CB_GETITEMDATA,  CB_SETITEMDATA};

} // namespace

CComboBox::CComboBox() : CEntryList(kMessages) {}

QWidget* CComboBox::CreateWidget(QWidget* parent, DWORD style)
{
    auto* c = new Widget<QComboBox>(parent);
    // The low two style bits hold the box's kind as one number, so they are compared whole, not
    // tested bit by bit. This must come before lineEdit(), which is null for a box that is not
    // editable.
    c->setEditable((style & 0x3) != CBS_DROPDOWNLIST);
    if (QLineEdit* edit = c->lineEdit()) {
        // No completion and no entries added by Enter: the box holds what the program puts in.
        c->setCompleter(nullptr);
        c->setInsertPolicy(QComboBox::NoInsert);
        // textEdited fires for typing but not for setEditText, so text set by the program is not
        // reported as a change.
        QObject::connect(edit, &QLineEdit::textEdited, [c] { NotifyParentOf(c, CBN_EDITCHANGE); });
    }
    // activated comes from the user only; the program's selections stay silent.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), [c] { NotifyParentOf(c, CBN_SELCHANGE); });
    ApplyFocusPolicy(c, style, Qt::ClickFocus);
    return c;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QComboBox* c = combo(this);
    if (!c)
        return CWnd::DefWindowProc(message, wParam, lParam);
    const int n = c->count();
    const int index = int(wParam);
    const bool valid = index >= 0 && index < n;
    switch (message) {
    case WM_SETTEXT: {
        const QString t = EntryTextOf(lParam);
        // A drop-down list can only show one of its entries: a text that findText does not find
        // gives -1 and clears the selection.
        if (c->isEditable())
            c->setEditText(t);
        else
            c->setCurrentIndex(c->findText(t));
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // The length is counted in UTF-8 bytes, not characters: "é" counts as 2.
        const std::string text = c->currentText().toStdString();
        return message == WM_GETTEXTLENGTH ? LRESULT(text.size()) : CopyTextOut(text, wParam, lParam);
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const QString t = EntryTextOf(lParam);
        int at;
        if (message == CB_ADDSTRING)
            at = (GetStyle() & CBS_SORT) ? SortedEntryPlace(n, t, entries(c)) : n;
        else if (wParam == WPARAM(-1))
            at = n;
        else if (valid || index == n)
            at = index;
        else
            return CB_ERR;
        // The guard's destructor runs on return, after the entry and its datum are in.
        KeepSelection keep(c);
        c->insertItem(at, t);
        c->setItemData(at, QVariant::fromValue<qulonglong>(0), kDataRole);
        return at;
    }
    case CB_DELETESTRING: {
        if (!valid)
            return CB_ERR;
        KeepSelection keep(c);
        // Deleting the selected entry leaves nothing selected, where Qt would move on to a
        // neighbour. The result is the number of entries left.
        if (keep.index() == index)
            keep.clear();
        c->removeItem(index);
        return c->count();
    }
    case CB_RESETCONTENT: {
        const QSignalBlocker quiet(c);
        c->clear();
        // Unlike a deletion, a reset also empties the edit field.
        if (c->isEditable())
            c->setEditText(QString());
        return 0;
    }
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
    case CB_SETCURSEL: {
        const QSignalBlocker quiet(c);
        // Index -1 arrives here too, so clearing the selection on purpose also answers CB_ERR.
        if (!valid) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(QString());
            return CB_ERR;
        }
        c->setCurrentIndex(index);
        return index;
    }
    case CB_GETLBTEXTLEN: return valid ? LRESULT(c->itemText(index).toUtf8().size()) : CB_ERR;
    case CB_GETLBTEXT: return valid ? CopyEntryText(c->itemText(index), lParam) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return FindEntry(n, wParam, EntryTextOf(lParam), message == CB_FINDSTRINGEXACT, entries(c));
    case CB_SELECTSTRING: {
        const int found = FindEntry(n, wParam, EntryTextOf(lParam), false, entries(c));
        if (found != CB_ERR) {
            const QSignalBlocker quiet(c);
            c->setCurrentIndex(found);
        }
        return found;
    }
    case CB_GETITEMDATA: return valid ? LRESULT(c->itemData(index, kDataRole).toULongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid)
            return CB_ERR;
        // The datum is stored as 64 unsigned bits and cast back on reading, so a negative value
        // such as -1 comes back unchanged.
        c->setItemData(index, QVariant::fromValue<qulonglong>(qulonglong(lParam)), kDataRole);
        return TRUE;
    // The parent hears when the box gains and loses the keyboard focus.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        NotifyParentOf(c, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return CWnd::DefWindowProc(message, wParam, lParam);
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

int CComboBox::SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }

bool CComboBox::AcceptsWidget(const QWidget* w) const { return qobject_cast<const QComboBox*>(w) != nullptr; }
