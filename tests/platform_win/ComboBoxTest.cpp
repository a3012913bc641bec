// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The combo box: sorted and unsorted entries, prefix search, item data, the
// selection as Windows keeps it, and CBN_SELCHANGE for the user's picks only.
#include "common/ScriptDialog.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/Resources.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace combo_box_test {

namespace {

// Checks combo boxes in a dialog built from kScript, from the program's side and from the user's.
// The tests call the CComboBox methods directly and imitate the user by sending key events to the
// Qt widget beneath. ComboDialog's message map turns the notifications into records in changes,
// edits and focus. Comparing these with the calls made shows which actions the parent hears of and
// in what order.
constexpr UINT kComboDialog = 9161;

// The three boxes differ on purpose in the tests: 1301 sorts and starts disabled, 1302 is a list
// without an edit field, 1303 has an edit field and keeps its entries in the order added.
const char* kScript = R"rc(
9161 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    COMBOBOX        1301, 10, 10, 80, 60, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_DISABLED | WS_TABSTOP
    COMBOBOX        1302, 10, 30, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP
    COMBOBOX        1303, 10, 50, 80, 60, CBS_DROPDOWN | WS_TABSTOP
END
)rc";

// Reads the selection inside the handler, so a notification sent before the new selection is in
// place would be recorded with the old index.
class ComboDialog : public CDialog {
public:
    ComboDialog() : CDialog(kComboDialog) {}
    // "id:selection" per CBN_SELCHANGE, the selection read while handling it.
    std::vector<std::string> changes;
    // Counts CBN_EDITCHANGE from 1303, the only box whose edit notification is mapped.
    int edits = 0;
    // "+id" when a box gains the focus, "-id" when it loses it.
    std::vector<std::string> focus;

protected:
    DECLARE_MESSAGE_MAP()
    void record(int id) { changes.push_back(std::to_string(id) + ":" + std::to_string(box(id)->GetCurSel())); }
    CComboBox* box(int id) { return static_cast<CComboBox*>(GetDlgItem(id)); }
    void OnChange1() { record(1301); }
    void OnChange2() { record(1302); }
    void OnChange3() { record(1303); }
    void OnEdit3() { ++edits; }
    void OnFocus2() { focus.push_back("+1302"); }
    void OnLeave2() { focus.push_back("-1302"); }
    void OnFocus3() { focus.push_back("+1303"); }
    void OnLeave3() { focus.push_back("-1303"); }
};

BEGIN_MESSAGE_MAP(ComboDialog, CDialog)
    ON_CBN_SELCHANGE(1301, OnChange1)
    ON_CBN_SELCHANGE(1302, OnChange2)
    ON_CBN_SELCHANGE(1303, OnChange3)
    ON_CBN_EDITCHANGE(1303, OnEdit3)
    ON_CONTROL(CBN_SETFOCUS, 1302, OnFocus2)
    ON_CBN_KILLFOCUS(1302, OnLeave2)
    ON_CONTROL(CBN_SETFOCUS, 1303, OnFocus3)
    ON_CBN_KILLFOCUS(1303, OnLeave3)
END_MESSAGE_MAP()

class ComboBoxes : public testsupport::ScriptDialogTest<ComboDialog> {
protected:
    ComboBoxes() : ScriptDialogTest(kScript, kComboDialog, false) {}
    // Gives null when the id is not that of a combo box, and the tests use the result directly, so
    // pass only 1301 to 1303.
    CComboBox* box(int id) { return dynamic_cast<CComboBox*>(dlg.GetDlgItem(id)); }
    std::vector<std::string> entries(int id)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box(id)->GetCount(); ++i)
            out.push_back(box(id)->GetLBText(i));
        return out;
    }
    // What the user does: a key pressed on the closed box.
    void press(int id, int key)
    {
        // Goes to the widget itself, whichever box has the focus; a press alone is enough, no
        // release follows.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box(id)->widget(), &down);
    }
};

TEST_F(ComboBoxes, ASortedBoxPlacesEntriesIgnoringCaseAnUnsortedOneKeepsTheirOrder)
{
    const std::vector<std::string> added = {"delta", "Alpha", "charlie", "bravo", "Charlie"};
    std::vector<int> sortedAt, plainAt;
    for (const auto& s : added) {
        sortedAt.push_back(box(1301)->AddString(s));
        plainAt.push_back(box(1302)->AddString(s));
    }
    // Each number is the place at the time of adding. "delta" and then "Alpha" go to 0, "charlie"
    // to 1 between them, "bravo" to 1 before "charlie", and "Charlie" to 3, behind the entry equal
    // to it but for case.
    EXPECT_EQ(sortedAt, (std::vector<int>{0, 0, 1, 1, 3}));
    EXPECT_EQ(plainAt, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(entries(1301), (std::vector<std::string>{"Alpha", "bravo", "charlie", "Charlie", "delta"}));
    EXPECT_EQ(entries(1302), added);

    // InsertString never sorts; -1 appends; past the end fails.
    EXPECT_EQ(box(1301)->InsertString(0, "zulu"), 0);
    // "zulu" made six entries, so the appended one gets index 6 and the count becomes 7. Index 9
    // is then past the end.
    EXPECT_EQ(box(1301)->InsertString(-1, "able"), 6);
    EXPECT_EQ(box(1301)->InsertString(9, "x"), CB_ERR);
    EXPECT_EQ(box(1301)->GetLBText(0), "zulu");
    std::string text = "old";
    // Index 7 is one past the last entry. The failed read also empties the string passed in, so a
    // caller finds no stale text there.
    EXPECT_EQ(box(1301)->GetLBText(7, text), CB_ERR);
    EXPECT_EQ(text, "");
    // Returns the number of entries left, not the index deleted; with six left, index 6 is out of
    // range in the next line.
    EXPECT_EQ(box(1301)->DeleteString(0), 6);
    EXPECT_EQ(box(1301)->DeleteString(6), CB_ERR);
}

TEST_F(ComboBoxes, PrefixSearchStartsAfterTheGivenEntryWrapsRoundAndIgnoresCase)
{
    for (const char* s : {"Smith, Anne", "smith, Bob", "Jones", "Smithers", "Ann"})
        box(1302)->AddString(s);
    struct Case {
        int start;
        const char* text;
        bool exact;
        int expected;
    };
    // From 1, "smith" passes "Jones" at 2 and finds "Smithers" at 3; from 3 it passes "Ann" and
    // wraps round to 0. A start of 99 is out of range and searches from the top. The empty prefix
    // matches the first entry, while an exact "smith" fails although three entries begin with it.
    const Case cases[] = {
        {-1, "smith", false, 0}, {0, "SMITH", false, 1}, {1, "smith", false, 3},      {3, "smith", false, 0},
        {-1, "Ann", false, 4},   {-1, "ann", true, 4},   {-1, "smith", true, CB_ERR}, {-1, "Brown", false, CB_ERR},
        {99, "Jones", false, 2}, {-1, "", false, 0},
    };
    for (const Case& c : cases) {
        const int found =
            c.exact ? box(1302)->FindStringExact(c.start, c.text) : box(1302)->FindString(c.start, c.text);
        EXPECT_EQ(found, c.expected) << c.start << " '" << c.text << "' exact " << c.exact;
    }
    EXPECT_EQ(box(1302)->SelectString(-1, "jon"), 2);
    // SelectString finds like FindString but also moves the selection, and the box then shows the
    // whole entry, not the "jon" searched for.
    EXPECT_EQ(box(1302)->GetCurSel(), 2);
    EXPECT_EQ(box(1302)->GetWindowText(), "Jones");
    EXPECT_EQ(box(1302)->SelectString(-1, "Brown"), CB_ERR);
    EXPECT_EQ(box(1302)->GetCurSel(), 2) << "a failed search leaves the selection";
    // The same through the messages a dialog sends its items.
    EXPECT_EQ(dlg.SendDlgItemMessage(1302, CB_FINDSTRING, WPARAM(-1), LPARAM("SMITHE")), 3);
    EXPECT_TRUE(dlg.changes.empty()) << "the program's selections are not reported";
}

TEST_F(ComboBoxes, TheProgramsSelectionsStaySilentTheUsersPicksAreReported)
{
    for (const char* s : {"one", "two", "three"}) {
        box(1302)->AddString(s);
        box(1303)->AddString(s);
    }
    // Windows selects nothing when entries arrive; an edit field keeps its text.
    box(1303)->SetWindowText("typed");
    EXPECT_EQ(box(1303)->GetWindowText(), "typed");
    box(1303)->AddString("four");
    EXPECT_EQ(box(1302)->GetCurSel(), CB_ERR);
    EXPECT_EQ(box(1303)->GetCurSel(), CB_ERR);
    EXPECT_EQ(box(1303)->GetWindowText(), "typed");

    // Three ways for the program to select, none of which may be reported. In a box without an
    // edit field, setting the text "one" selects the entry of that text, hence index 0 below.
    box(1302)->SetCurSel(1);
    box(1302)->SelectString(-1, "thr");
    box(1302)->SetWindowText("one");
    EXPECT_EQ(box(1302)->GetCurSel(), 0);
    EXPECT_EQ(box(1302)->SetCurSel(5), CB_ERR);
    EXPECT_EQ(box(1302)->GetCurSel(), CB_ERR) << "a bad index clears the selection";
    EXPECT_TRUE(dlg.changes.empty());
    EXPECT_EQ(dlg.edits, 0) << "the program's own text is no edit";

    // The bad index above left nothing selected, so this sets a known start: the two Down keys
    // then go to 1 and 2.
    box(1302)->SetCurSel(0);
    press(1302, Qt::Key_Down);
    press(1302, Qt::Key_Down);
    // Nothing is selected in 1303, so the first Down picks entry 0.
    press(1303, Qt::Key_Down);
    press(1302, Qt::Key_Down); // already at the last entry: nothing changes
    EXPECT_EQ(dlg.changes, (std::vector<std::string>{"1302:1", "1302:2", "1303:0"}));

    // Deleting the selected entry leaves none selected, as on Windows.
    box(1302)->DeleteString(2);
    EXPECT_EQ(box(1302)->GetCurSel(), CB_ERR);
    // Two entries are left, "one" and "two". With "two" selected, deleting "one" moves it from 1
    // to 0.
    box(1302)->SetCurSel(1);
    box(1302)->DeleteString(0);
    EXPECT_EQ(box(1302)->GetCurSel(), 0) << "a deletion above moves the selection with its entry";
    // Still the three picks from the keys: neither the deletions nor the SetCurSel calls added a
    // report.
    EXPECT_EQ(dlg.changes.size(), 3u);
}

TEST_F(ComboBoxes, TheParentHearsWhenABoxGainsAndLosesTheFocus)
{
    // The boxes need a visible window to take the focus. The first focus change only sets the
    // start, and its records are cleared once the events have been processed.
    dlg.ShowWindow(SW_SHOW);
    box(1302)->SetFocus();
    QApplication::processEvents();
    dlg.focus.clear();
    box(1303)->SetFocus();
    QApplication::processEvents();
    // Set while 1303 has the focus, to show that losing it does not put the text back or replace
    // it with an entry.
    box(1303)->SetWindowText("typed");
    box(1302)->SetFocus();
    QApplication::processEvents();
    // The box losing the focus reports before the one gaining it, at both changes.
    EXPECT_EQ(dlg.focus, (std::vector<std::string>{"-1302", "+1303", "-1303", "+1302"}));
    EXPECT_EQ(box(1303)->GetWindowText(), "typed");
}

TEST_F(ComboBoxes, ItemDataFollowsItsEntryAndEnablingReachesTheWidget)
{
    auto* b = box(1301);
    // AddString returns the place the entry was sorted to, which is the index SetItemData needs.
    // Later additions may move the entry, so such an index holds only until the next one.
    b->SetItemData(b->AddString("m"), 13);
    b->SetItemData(b->AddString("z"), 26);
    b->SetItemData(b->AddString("a"), 1); // sorted in front of both
    EXPECT_EQ(b->GetItemData(0), 1u);
    EXPECT_EQ(b->GetItemData(1), 13u);
    EXPECT_EQ(b->GetItemData(2), 26u);
    // "b" sorts between "a" and "m" and pushes 13 and 26 down to indexes 2 and 3; it must not take
    // over the 13 that was at index 1.
    EXPECT_EQ(b->AddString("b"), 1);
    EXPECT_EQ(b->GetItemData(1), 0u) << "a new entry has no datum";
    EXPECT_EQ(b->SetItemData(4, 5), CB_ERR);
    // The result type is unsigned, so the error has to be compared as CB_ERR cast to DWORD_PTR.
    // With four entries, index 4 is the first one out of range.
    EXPECT_EQ(b->GetItemData(4), DWORD_PTR(CB_ERR));
    b->ResetContent();
    EXPECT_EQ(b->GetCount(), 0);

    // The template makes it disabled; the program turns it on and off.
    EXPECT_FALSE(b->IsWindowEnabled());
    EXPECT_FALSE(b->widget()->isEnabled());
    // The state is checked twice, in the window and in the Qt widget, since the widget is what
    // decides whether the user can operate the box.
    b->EnableWindow(TRUE);
    EXPECT_TRUE(b->IsWindowEnabled());
    EXPECT_TRUE(b->widget()->isEnabled());
    b->EnableWindow(FALSE);
    EXPECT_FALSE(b->widget()->isEnabled());
}

} // namespace

} // namespace combo_box_test
