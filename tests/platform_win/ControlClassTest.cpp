// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Control kinds as window classes: each template control gets the object of
// its class; text and check state go through the window procedure, so an
// owner-drawn subclass can answer them itself; data exchange insists on the
// class it needs; trackbars report to their parent.
#include "common/ScriptDialog.h"
#include "platform/win/ControlClass.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/Resources.h"

#include <QSlider>
#include <gtest/gtest.h>
#include <stdexcept>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace control_class_test {

namespace {

// Runs each test against one dialog built from the script below. The fixture registers the script,
// the test may put a lambda into the dialog's exchange hook, and Create then builds the controls
// and runs that hook once to fill them. UpdateData runs the hook again in either direction, so a
// lambda that should take part in the filling must be set before Create. Trackbar reports travel
// the other way, from control to dialog, and are kept as strings for comparison.
constexpr UINT kKindsDialog = 9101;

// Control 1008 names a class that this test never registers. WS_GROUP on 1009 opens the radio
// group that 1010 continues, so an exchanged index of 0 means 1009 and 1 means 1010.
const char* kScript = R"rc(
9101 DIALOGEX 0, 0, 200, 150
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT        1001, 10, 10, 60, 14, ES_AUTOHSCROLL
    AUTOCHECKBOX    "Check", 1002, 10, 30, 60, 10
    LTEXT           "Label", 1003, 10, 45, 60, 8
    COMBOBOX        1004, 10, 60, 60, 50, CBS_DROPDOWNLIST | WS_TABSTOP
    LISTBOX         1005, 80, 10, 60, 40, LBS_NOTIFY
    CONTROL         "", 1006, "msctls_trackbar32", WS_TABSTOP, 80, 60, 60, 14
    CONTROL         "", 1007, "msctls_progress32", 0, 80, 80, 60, 10
    CONTROL         "", 1008, "MirtalOwnDrawn", 0, 80, 95, 60, 10
    AUTORADIOBUTTON "One", 1009, 10, 100, 40, 10, WS_GROUP
    AUTORADIOBUTTON "Two", 1010, 10, 112, 40, 10
    DEFPUSHBUTTON   "OK", IDOK, 140, 130, 50, 14
END
)rc";

void registerTemplates() { testsupport::AddScriptOnce(kScript); }

// A label that draws its text itself: it keeps the text in upper case and
// never hands it to the static control underneath.
class OwnerLabel : public CStatic {
public:
    std::string own;

    // Messages that no handler takes end here, so overriding this one function covers text that
    // arrives from the dialog, from data exchange or from the label's own methods.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_SETTEXT:
            own = reinterpret_cast<const char*>(lParam);
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char can hold.
            for (char& c : own)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            // Returning here leaves the static control's own text untouched, so a reader that
            // bypassed the window procedure would not see the new text.
            return TRUE;
        // The length leaves out the terminator: "MIXED CASE" gives 10.
        case WM_GETTEXTLENGTH: return LRESULT(own.size());
        case WM_GETTEXT: {
            // wParam is the buffer size including the terminator, so one place is kept back. A
            // buffer of 11 takes all ten characters of "MIXED CASE", one of 5 gets "MIXE".
            const size_t n = std::min(own.size(), size_t(wParam) - 1);
            own.copy(reinterpret_cast<char*>(lParam), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return LRESULT(n);
        }
        default: return CStatic::DefWindowProc(message, wParam, lParam);
        }
    }
};

// A check box drawn by its owner with a state of its own (0, 1, 2 in turn).
class OwnerCheck : public CButton {
public:
    // Public so that a test can change it without sending a message.
    int state = 0;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnGetCheck(WPARAM, LPARAM) { return state; }
    LRESULT OnSetCheck(WPARAM check, LPARAM)
    {
        state = int(check);
        return 0;
    }
};

// Both check messages are answered in this map and not passed on, so the check state kept by
// CButton plays no part.
BEGIN_MESSAGE_MAP(OwnerCheck, CButton)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
END_MESSAGE_MAP()

class KindsDialog : public CDialog {
public:
    KindsDialog() : CDialog(kKindsDialog) {}
    // Called for both directions; the callee reads m_bSaveAndValidate to tell them apart. It may
    // stay empty.
    std::function<void(CDataExchange*)> exchange;
    // One entry for each report in order of arrival, written as code@position and the sender.
    std::vector<std::string> scrolls;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // Calling an empty std::function would throw, and some tests create the dialog without a
        // hook.
        if (exchange)
            exchange(dx);
    }
    DECLARE_MESSAGE_MAP()
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        scrolls.push_back(std::to_string(code) + "@" + std::to_string(pos) +
                          (bar && bar->GetDlgCtrlID() == 1006 ? " from 1006" : " from ?"));
    }
};

BEGIN_MESSAGE_MAP(KindsDialog, CDialog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

class ControlClasses : public ::testing::Test {
protected:
    void SetUp() override { registerTemplates(); }
    void TearDown() override
    {
        // The window exists only if the test got as far as creating it.
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
    KindsDialog dlg;
};

TEST_F(ControlClasses, EachTemplateControlIsAnObjectOfItsClass)
{
    ASSERT_TRUE(dlg.Create(kKindsDialog));
    EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(1001)), nullptr);
    EXPECT_NE(dynamic_cast<CButton*>(dlg.GetDlgItem(1002)), nullptr);
    EXPECT_NE(dynamic_cast<CStatic*>(dlg.GetDlgItem(1003)), nullptr);
    EXPECT_NE(dynamic_cast<CComboBox*>(dlg.GetDlgItem(1004)), nullptr);
    EXPECT_NE(dynamic_cast<CListBox*>(dlg.GetDlgItem(1005)), nullptr);
    EXPECT_NE(dynamic_cast<CSliderCtrl*>(dlg.GetDlgItem(1006)), nullptr);
    EXPECT_NE(dynamic_cast<CProgressCtrl*>(dlg.GetDlgItem(1007)), nullptr);
    CWnd* own = dlg.GetDlgItem(1008);
    ASSERT_NE(own, nullptr) << "a class nobody registered still gets a window";
    EXPECT_EQ(dynamic_cast<CStatic*>(own), nullptr);

    // Names are found whatever their case; a name registered twice is a mistake.
    ASSERT_NE(win::FindControlClass("BUTTON"), nullptr);
    EXPECT_EQ(win::FindControlClass("nothing"), nullptr);
    // "button" differs from the "BUTTON" found above only in case, so it counts as the same name
    // and is refused.
    EXPECT_THROW(win::RegisterControlClass<CButton>("button"), std::logic_error);
}

TEST_F(ControlClasses, AnOwnerDrawnSubclassAnswersTextAndCheckThroughItsWindowProcedure)
{
    OwnerLabel label;
    OwnerCheck check;
    std::string text = "set by exchange";
    int checked = 2;
    // The two DDX_Control calls come first so that the text and check values are sent to the
    // subclasses and not to plain controls.
    dlg.exchange = [&](CDataExchange* dx) {
        DDX_Control(dx, 1003, label);
        DDX_Control(dx, 1002, check);
        DDX_Text(dx, 1003, text);
        DDX_Check(dx, 1002, checked);
    };
    ASSERT_TRUE(dlg.Create(kKindsDialog));

    // Filling the controls went through the subclass.
    EXPECT_EQ(label.own, "SET BY EXCHANGE");
    EXPECT_EQ(check.state, 2);
    dlg.SetDlgItemText(1003, "mixed Case");
    EXPECT_EQ(label.GetWindowText(), "MIXED CASE");
    std::string read;
    dlg.GetDlgItemText(1003, read);
    EXPECT_EQ(read, "MIXED CASE");
    EXPECT_EQ(label.GetWindowTextLength(), 10);

    dlg.CheckDlgButton(1002, BST_INDETERMINATE);
    EXPECT_EQ(check.state, BST_INDETERMINATE);
    // The state changes without any message, so the dialog can report it only by asking the
    // control.
    check.state = BST_CHECKED;
    EXPECT_EQ(dlg.IsDlgButtonChecked(1002), UINT(BST_CHECKED));
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(text, "MIXED CASE");
    EXPECT_EQ(checked, BST_CHECKED);
}

TEST_F(ControlClasses, DataExchangeRoundTripsThroughTheClassInterface)
{
    std::string edit = "typed";
    int check = 1, radio = 1, combo = 1;
    dlg.exchange = [&](CDataExchange* dx) {
        // The combo box needs its entries before DDX_CBIndex can select one. The count check keeps
        // a second filling from adding them twice.
        if (!dx->m_bSaveAndValidate) {
            auto* c = static_cast<CComboBox*>(dlg.GetDlgItem(1004));
            if (c->GetCount() == 0)
                for (const char* s : {"Alpha", "Beta", "Gamma"})
                    c->AddString(s);
        }
        DDX_Text(dx, 1001, edit);
        DDX_Check(dx, 1002, check);
        DDX_Radio(dx, 1009, radio);
        DDX_CBIndex(dx, 1004, combo);
    };
    ASSERT_TRUE(dlg.Create(kKindsDialog));
    EXPECT_EQ(dlg.GetDlgItem(1004)->GetWindowText(), "Beta");
    // Index 1 counts from the group's first button: 1009 + 1 = 1010.
    EXPECT_EQ(dlg.GetCheckedRadioButton(1009, 1010), 1010);
    // Spoil every variable first, so that the values checked below can only have come from the
    // controls.
    edit = "x";
    check = radio = combo = -5;
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(edit, "typed");
    EXPECT_EQ(check, 1);
    EXPECT_EQ(radio, 1);
    EXPECT_EQ(combo, 1);
}

TEST_F(ControlClasses, DataExchangeOnAControlOfAnotherClassFailsNamingIt)
{
    // The hook is still empty here, so creation succeeds and the failing exchanges run only in the
    // loop.
    ASSERT_TRUE(dlg.Create(kKindsDialog));
    struct Case {
        const char* what;
        std::function<void(CDataExchange*)> exchange;
        const char* message;
    };
    int value = 0;
    const Case cases[] = {
        {"check on an edit", [&](CDataExchange* dx) { DDX_Check(dx, 1001, value); },
         "DDX_Check: control 1001 is not a CButton"},
        {"index on a list box", [&](CDataExchange* dx) { DDX_CBIndex(dx, 1005, value); },
         "DDX_CBIndex: control 1005 is not a CComboBox"},
        {"radio on a check box", [&](CDataExchange* dx) { DDX_Radio(dx, 1002, value); },
         "DDX_Radio: control 1002 is not a radio button"},
        {"a missing control", [&](CDataExchange* dx) { DDX_Check(dx, 4242, value); }, "the dialog has no control 4242"},
    };
    for (const Case& c : cases) {
        dlg.exchange = c.exchange;
        // The class is checked when filling as well as when saving, with the same message.
        for (const BOOL save : {FALSE, TRUE}) {
            try {
                dlg.UpdateData(save);
                // Reached only when nothing was thrown; it records the failure and lets the
                // remaining cases run.
                ADD_FAILURE() << c.what << ": no failure";
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), c.message) << c.what;
            }
        }
    }
}

TEST_F(ControlClasses, ATemplateTrackbarReportsWhatTheUserDoesToItsParent)
{
    ASSERT_TRUE(dlg.Create(kKindsDialog));
    auto* bar = static_cast<CSliderCtrl*>(dlg.GetDlgItem(1006));
    bar->SetRange(0, 100);
    bar->SetPageSize(10);
    bar->SetPos(50);
    EXPECT_TRUE(dlg.scrolls.empty()) << "the program's own changes are not reported";
    EXPECT_EQ(bar->GetPos(), 50);

    // The Qt slider is driven directly because its actions stand for the user's, unlike SetPos
    // above.
    auto* s = qobject_cast<QSlider*>(bar->widget());
    ASSERT_NE(s, nullptr);
    s->triggerAction(QAbstractSlider::SliderPageStepAdd);
    s->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // Each action gives its own code and then 8, the end of scrolling. A page right (3) moves 50 +
    // 10 = 60, a line left (0) moves 60 - 1 = 59.
    const std::vector<std::string> expected = {"3@60 from 1006", "8@60 from 1006", "0@59 from 1006", "8@59 from 1006"};
    EXPECT_EQ(dlg.scrolls, expected);

    // Dragging the thumb: tracking while down, then the final place and the end.
    dlg.scrolls.clear();
    s->setSliderDown(true);
    s->setSliderPosition(70);
    s->setSliderDown(false);
    // Code 5 is tracking, 4 the final thumb position and 8 the end.
    const std::vector<std::string> dragged = {"5@70 from 1006", "4@70 from 1006", "8@70 from 1006"};
    EXPECT_EQ(dlg.scrolls, dragged);
}

} // namespace

} // namespace control_class_test
