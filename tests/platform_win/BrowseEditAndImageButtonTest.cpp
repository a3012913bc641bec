// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The edit with a browse button (folder and file modes, answered like any
// file choice) and the image button in push, check and radio styles.
#include "common/ScriptDialog.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/EditBrowseCtrl.h"
#include "platform/win/MFCButton.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resources.h"

#include <QAction>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Drives a dialog built from kScript and checks what its controls report. The data exchange ties
// the CMFC members to the control ids, and the message map writes each edit change and button
// click into a vector of ids. The browse tests install an answerer in place of the user, trigger
// the edit's browse action, then compare the logged request, the edit's text and the recorded
// changes. The answerer and the log live outside the dialog, so the fixture clears the log before
// each test and removes the answerer after it.
constexpr UINT kDialog = 9172;

// WS_GROUP at 1511 opens the radio group and the one at 1513 closes it, so only 1511 and 1512
// exclude each other.
const char* kScript = R"rc(
9172 DIALOGEX 0, 0, 220, 120
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT        1501, 7, 10, 180, 14, ES_AUTOHSCROLL
    EDITTEXT        1502, 7, 30, 180, 14, ES_AUTOHSCROLL
    AUTORADIOBUTTON "List 1", 1511, 7, 50, 50, 14, WS_GROUP
    AUTORADIOBUTTON "List 2", 1512, 60, 50, 50, 14
    AUTOCHECKBOX    "Random", 1513, 120, 50, 50, 14, WS_GROUP
    PUSHBUTTON      "OK", 1514, 7, 80, 50, 14
END
)rc";

class BrowseDialog : public CDialog {
public:
    BrowseDialog() : CDialog(kDialog) {}
    CMFCEditBrowseCtrl folder, file;
    CMFCButton list1, list2, random, ok;
    std::vector<int> changed, clicked;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override
    {
        // The members are tied to their controls here, so a test can use them only after
        // UpdateData has run, which SetUp sees to.
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, 1501, folder);
        DDX_Control(dx, 1502, file);
        DDX_Control(dx, 1511, list1);
        DDX_Control(dx, 1512, list2);
        DDX_Control(dx, 1513, random);
        DDX_Control(dx, 1514, ok);
    }
    void OnFolderChange() { changed.push_back(1501); }
    void OnFileChange() { changed.push_back(1502); }
    // One handler serves all four buttons; the id it is passed tells them apart, and clicked keeps
    // the order of the clicks.
    void OnClick(UINT id) { clicked.push_back(int(id)); }
};

BEGIN_MESSAGE_MAP(BrowseDialog, CDialog)
    ON_EN_CHANGE(1501, OnFolderChange)
    ON_EN_CHANGE(1502, OnFileChange)
    ON_COMMAND_RANGE(1511, 1514, OnClick)
END_MESSAGE_MAP()

class BrowseEdits : public testsupport::ScriptDialogTest<BrowseDialog> {
protected:
    BrowseEdits() : ScriptDialogTest(kScript, kDialog, false) {}
    void SetUp() override
    {
        ScriptDialogTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // code below would go on with a dialog that was not set up.
        if (HasFatalFailure())
            return;
        dlg.UpdateData(FALSE);
        // The tests check the exact size of the log, so entries of an earlier test must not
        // remain.
        win::ClearFileDialogLog();
    }
    void TearDown() override
    {
        win::SetFileDialogAnswerer(nullptr);
        ScriptDialogTest::TearDown();
    }
    // Finds the action by its object name and triggers it without a mouse. A failed ASSERT here
    // returns from this helper only; the calling test runs on.
    static void pressBrowse(CWnd& edit)
    {
        auto* button = edit.widget()->findChild<QAction*>("browse");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        button->trigger();
    }
};

TEST_F(BrowseEdits, TheFolderButtonAsksForAFolderFromTheEditsOwnAndPutsTheChoiceIn)
{
    dlg.folder.EnableFolderBrowseButton();
    EXPECT_EQ(dlg.folder.GetMode(), CMFCEditBrowseCtrl::BrowseMode_Folder);
    dlg.folder.SetWindowText("/old/data");
    // Drops any change that setting the text reported, so that what is left comes from the browse
    // button alone.
    dlg.changed.clear();
    // Answers folder requests only. Were the button to ask for a file, the answer would be a
    // cancel, and the old text would fail the checks below.
    win::SetFileDialogAnswerer([](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        if (!r.folder)
            return std::nullopt;
        return std::vector<std::string>{"/home/caller/Old Mirtal"};
    });
    pressBrowse(dlg.folder);
    ASSERT_EQ(win::FileDialogLog().size(), 1u);
    EXPECT_TRUE(win::FileDialogLog()[0].folder);
    EXPECT_EQ(win::FileDialogLog()[0].initialDir, "/old/data");
    // The owner is the dialog, not the edit whose button was pressed.
    EXPECT_EQ(win::FileDialogLog()[0].owner, dlg.m_hWnd);
    EXPECT_EQ(dlg.folder.GetWindowText(), "/home/caller/Old Mirtal");
    // One entry: putting the choice in reports a change just once, as typing by the user would
    // have to be noticed too.
    EXPECT_EQ(dlg.changed, (std::vector<int>{1501}));

    // Cancel leaves the text as it was and reports nothing.
    win::SetFileDialogAnswerer([](const win::FileDialogRequest&) { return std::nullopt; });
    dlg.changed.clear();
    pressBrowse(dlg.folder);
    EXPECT_EQ(dlg.folder.GetWindowText(), "/home/caller/Old Mirtal");
    EXPECT_TRUE(dlg.changed.empty());
}

TEST_F(BrowseEdits, TheFileButtonAsksToOpenAFileAtTheOneInTheEdit)
{
    dlg.file.EnableFileBrowseButton();
    dlg.file.SetWindowText("/old/Mirtal.db");
    dlg.changed.clear();
    win::SetFileDialogAnswerer([](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        if (r.folder || !r.open)
            return std::nullopt;
        return std::vector<std::string>{"/old/backup/Mirtal.db"};
    });
    pressBrowse(dlg.file);
    ASSERT_EQ(win::FileDialogLog().size(), 1u);
    // The edit's path is split at its last slash: "/old" becomes the starting folder and
    // "Mirtal.db" the proposed name.
    EXPECT_EQ(win::FileDialogLog()[0].initialDir, "/old");
    EXPECT_EQ(win::FileDialogLog()[0].fileName, "Mirtal.db");
    EXPECT_EQ(dlg.file.GetWindowText(), "/old/backup/Mirtal.db");
    EXPECT_EQ(dlg.changed, (std::vector<int>{1502}));
}

TEST_F(BrowseEdits, AFolderChoiceNobodyAnswersIsCancelledAndATestAnswerIsReturned)
{
    // No answerer is set at this point, so the call returns an empty string at once. It is logged
    // all the same, which is why the log holds two requests below.
    EXPECT_EQ(win::BrowseForFolder(dlg.m_hWnd, "Select a folder:", "/nowhere/at/all"), "");
    win::SetFileDialogAnswerer([](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        // Built from the request, so the result "/music/chosen" also shows that the starting
        // folder got through.
        return std::vector<std::string>{r.initialDir + "/chosen"};
    });
    EXPECT_EQ(win::BrowseForFolder(dlg.m_hWnd, "Select a folder:", "/music"), "/music/chosen");
    ASSERT_EQ(win::FileDialogLog().size(), 2u);
    EXPECT_EQ(win::FileDialogLog()[1].title, "Select a folder:");
}

TEST_F(BrowseEdits, ImageButtonsInCheckAndRadioStyleStayDownWhileChecked)
{
    // Later lines use these casts without a check, so a widget of another class has to stop the
    // test here.
    for (CMFCButton* b : {&dlg.list1, &dlg.list2, &dlg.random, &dlg.ok})
        ASSERT_NE(qobject_cast<QPushButton*>(b->widget()), nullptr);
    // Checked by the program, to give the click on list2 something to undo.
    dlg.list1.SetCheck(BST_CHECKED);
    qobject_cast<QPushButton*>(dlg.list2.widget())->click();
    EXPECT_EQ(dlg.list1.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dlg.list2.GetCheck(), BST_CHECKED);
    // Either state counts as staying down, as the test does not fix which of the two the widget
    // uses.
    EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.list2.widget())->isDown() ||
                qobject_cast<QPushButton*>(dlg.list2.widget())->isChecked());

    // Three clicks take the box to checked, unchecked and checked again; an even number would end
    // where it began.
    qobject_cast<QPushButton*>(dlg.random.widget())->click();
    qobject_cast<QPushButton*>(dlg.random.widget())->click();
    qobject_cast<QPushButton*>(dlg.random.widget())->click();
    EXPECT_EQ(dlg.random.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.list2.GetCheck(), BST_CHECKED); // another group

    qobject_cast<QPushButton*>(dlg.ok.widget())->click();
    EXPECT_EQ(dlg.ok.GetCheck(), BST_UNCHECKED); // a push button never stays down
    // 1511 is missing because SetCheck and the automatic uncheck report no click; the check box
    // reports all three of its own.
    EXPECT_EQ(dlg.clicked, (std::vector<int>{1512, 1513, 1513, 1513, 1514}));
    EXPECT_EQ(dlg.list1.GetWindowText(), "List 1");
}

} // namespace
