// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The list box: sorted and unsorted entries, item data, the selection as
// Windows keeps it, and LBN_SELCHANGE and LBN_DBLCLK for what the user does.
#include "common/ScriptDialog.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Resources.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace list_box_test {

namespace {

// Checks the list box wrapper inside a dialog built from a resource script. The tests fill its two
// boxes through the program's own calls and send Qt key and mouse events to the widget underneath
// for what a user does. Notifications come back through the dialog's message map to record(),
// which adds a line to the events log. That log keeps growing through a test, so it is cleared
// before a later step is judged on its own.
constexpr UINT kListDialog = 9162;

// Both boxes have the same styles except LBS_SORT, so the same calls on each show what sorting
// changes. A Windows list box reports selections and double clicks to its parent when it has
// LBS_NOTIFY, which the events log depends on.
const char* kScript = R"rc(
9162 DIALOGEX 0, 0, 200, 150
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    LISTBOX         1401, 10, 10, 80, 100, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_TABSTOP
    LISTBOX         1402, 100, 10, 80, 100, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
END
)rc";

class ListDialog : public CDialog {
public:
    ListDialog() : CDialog(kListDialog) {}
    // "change id:selection" or "dblclk id:selection", the selection read while handling it.
    std::vector<std::string> events;

protected:
    DECLARE_MESSAGE_MAP()
    void record(const char* what, int id)
    {
        // The selection is read inside the handler, so the log also shows that the box had already
        // moved it when the notification went out: a click on row 0 must give 0 here, not the row
        // selected before.
        events.push_back(std::string(what) + " " + std::to_string(id) + ":" +
                         std::to_string(static_cast<CListBox*>(GetDlgItem(id))->GetCurSel()));
    }
    void OnChange1() { record("change", 1401); }
    void OnChange2() { record("change", 1402); }
    void OnDouble2() { record("dblclk", 1402); }
};

BEGIN_MESSAGE_MAP(ListDialog, CDialog)
    ON_LBN_SELCHANGE(1401, OnChange1)
    ON_LBN_SELCHANGE(1402, OnChange2)
    ON_LBN_DBLCLK(1402, OnDouble2)
END_MESSAGE_MAP()

class ListBoxes : public testsupport::ScriptDialogTest<ListDialog> {
protected:
    ListBoxes() : ScriptDialogTest(kScript, kListDialog, true) {}
    CListBox* box(int id) { return dynamic_cast<CListBox*>(dlg.GetDlgItem(id)); }
    std::vector<std::string> entries(int id)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box(id)->GetCount(); ++i)
            out.push_back(box(id)->GetText(i));
        return out;
    }
    void press(int id, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box(id)->widget(), &down);
    }
    // The mouse on the entry's centre: a click, or a click and a double click.
    void click(int id, int row, bool twice)
    {
        auto* l = qobject_cast<QListWidget*>(box(id)->widget());
        // visualItemRect answers in viewport coordinates, so the events below go to the viewport
        // and not to the list widget itself.
        const QPointF at = l->visualItemRect(l->item(row)).center();
        auto send = [&](QEvent::Type type) {
            QMouseEvent e(type, at, l->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(l->viewport(), &e);
        };
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        if (twice) {
            // Qt reports the second press of a double click as an event type of its own, in place
            // of another MouseButtonPress.
            send(QEvent::MouseButtonDblClick);
            send(QEvent::MouseButtonRelease);
        }
    }
};

TEST_F(ListBoxes, ASortedListPlacesEntriesIgnoringCaseAndItemDataFollowsThem)
{
    const std::vector<std::string> added = {"delta", "Alpha", "charlie", "bravo"};
    std::vector<int> sortedAt, plainAt;
    for (const auto& s : added) {
        sortedAt.push_back(box(1401)->AddString(s));
        plainAt.push_back(box(1402)->AddString(s));
        box(1401)->SetItemData(sortedAt.back(), s.size());
    }
    // "delta" enters an empty list at 0, "Alpha" goes before it at 0, "charlie" between the two at
    // 1, and "bravo" before "charlie", again at 1. Each result is the place at that moment; later
    // entries may push it down.
    EXPECT_EQ(sortedAt, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(plainAt, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(entries(1401), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
    EXPECT_EQ(entries(1402), added);
    // The data is each text's length: 7 belongs to "charlie", stored when it was at row 1 and
    // found at row 2 after "bravo" came in above it.
    EXPECT_EQ(box(1401)->GetItemData(2), 7u);
    EXPECT_EQ(box(1401)->GetItemData(3), 5u);
    // InsertString takes the given row even in a sorted list. The new entry starts with data 0,
    // and "charlie" moves on from row 2 to row 3 with its 7.
    EXPECT_EQ(box(1401)->InsertString(0, "zulu"), 0);
    EXPECT_EQ(box(1401)->GetItemData(0), 0u);
    EXPECT_EQ(box(1401)->GetItemData(3), 7u);
    EXPECT_EQ(box(1401)->SetItemData(9, 1), LB_ERR);
    EXPECT_EQ(box(1401)->GetText(9), "");
    EXPECT_EQ(box(1401)->FindString(-1, "CH"), 3);
    // The search begins after row 3 and wraps past the end, so it still finds row 0.
    EXPECT_EQ(box(1401)->FindStringExact(3, "zulu"), 0);
    // The result is the number of entries left, 4, so row 4 is already out of range in the next
    // call.
    EXPECT_EQ(box(1401)->DeleteString(0), 4);
    EXPECT_EQ(box(1401)->DeleteString(4), LB_ERR);
    EXPECT_TRUE(dlg.events.empty());
}

TEST_F(ListBoxes, TheProgramsSelectionsStaySilentTheUsersChangesAndDoubleClicksAreReported)
{
    for (const char* s : {"one", "two", "three"})
        box(1402)->AddString(s);
    EXPECT_EQ(box(1402)->GetCurSel(), LB_ERR) << "nothing is selected when entries arrive";
    box(1402)->widget()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box(1402)->GetCurSel(), LB_ERR) << "taking the focus selects nothing";

    EXPECT_EQ(box(1402)->SetCurSel(1), 1);
    EXPECT_EQ(box(1402)->SelectString(-1, "TH"), 2);
    // A search without a match leaves the selection at 2, while the out-of-range SetCurSel below
    // clears it.
    EXPECT_EQ(box(1402)->SelectString(-1, "four"), LB_ERR);
    EXPECT_EQ(box(1402)->GetCurSel(), 2);
    EXPECT_EQ(box(1402)->SetCurSel(7), LB_ERR);
    EXPECT_EQ(box(1402)->GetCurSel(), LB_ERR);
    EXPECT_TRUE(dlg.events.empty()) << "the program's selections are not reported";

    click(1402, 0, false);
    press(1402, Qt::Key_Down);
    // The first press moves the selection from 1 to 2 and gives the change; the double click finds
    // row 2 selected already and adds no second change.
    click(1402, 2, true);
    const std::vector<std::string> expected = {"change 1402:0", "change 1402:1", "change 1402:2", "dblclk 1402:2"};
    EXPECT_EQ(dlg.events, expected);

    // Deleting the selected entry leaves none selected; a deletion above moves the selection with its entry.
    dlg.events.clear();
    box(1402)->DeleteString(2);
    EXPECT_EQ(box(1402)->GetCurSel(), LB_ERR);
    // Row 1 is "two"; with "one" deleted above it, it becomes row 0 and stays selected.
    box(1402)->SetCurSel(1);
    box(1402)->DeleteString(0);
    EXPECT_EQ(box(1402)->GetCurSel(), 0);
    box(1402)->ResetContent();
    EXPECT_EQ(box(1402)->GetCount(), 0);
    EXPECT_TRUE(dlg.events.empty());
}

} // namespace

} // namespace list_box_test
