// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Dialog templates, dialog units, modal and modeless dialogs, data exchange
// and the pre-translation of keys.
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/Display.h"
#include "platform/win/Hook.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resources.h"
#include "platform/win/WidgetAccess.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/Gdi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleHints>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace dialog_test {

namespace {

constexpr UINT kTestDialog = 9001;
constexpr UINT kNestedDialog = 9002;

// This template is the child page that one test places inside another dialog. DS_CONTROL with
// WS_CHILD lets it live in a parent window, and its field has an id of its own, 1201, so that it
// cannot be mistaken for a field of the outer dialog.
constexpr UINT kPageDialog = 9003;

// The order of the controls matters, since the parsing test reaches them by position: items[7] is
// the label 1008 and items[8] the hidden frame 1009. The line starting with // inside the literal
// is part of the script, so the parser has to skip such comments as well.
const char* kScript = R"rc(
9003 DIALOGEX 0, 0, 100, 60
STYLE DS_SETFONT | DS_CONTROL | WS_CHILD
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT        1201, 5, 5, 60, 14, ES_AUTOHSCROLL
END

// A dialog of each kind of control the program's dialogs use.
9001 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Test ""Dialog"""
FONT 8, "MS Shell Dlg"
BEGIN
    EDITTEXT        1001, 10, 10, 60, 14, ES_AUTOHSCROLL
    EDITTEXT        1002, 10, 30, 60, 14, ES_AUTOHSCROLL | ES_NUMBER
    AUTOCHECKBOX    "Check", 1003, 10, 50, 60, 10
    AUTORADIOBUTTON "One", 1004, 80, 10, 40, 10, WS_GROUP
    AUTORADIOBUTTON "Two", 1005, 80, 22, 40, 10
    AUTORADIOBUTTON "Three", 1006, 80, 34, 40, 10
    AUTORADIOBUTTON "Other group", 1007, 80, 46, 40, 10, WS_GROUP
    LTEXT           "&Label", 1008, 130, 10, 60, 8
    CONTROL         "", 1009, "Static", SS_BLACKFRAME | NOT WS_VISIBLE, 130, 20, 20, 20
    DEFPUSHBUTTON   "OK", IDOK, 90, 100, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 145, 100, 50, 14
END

9002 DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_CAPTION
CAPTION "Nested"
BEGIN
    PUSHBUTTON "Open", 1101, 5, 5, 40, 14
END
)rc";

// Registration sits in a constructor so that a static object can run it.
struct Registered {
    Registered() { win::AddResourceScript(kScript); }
};

// The static local is built on the first call alone. Later calls must add nothing, because a
// dialog id that is already registered makes AddResourceScript throw a ResourceError.
void registerTemplates() { static Registered r; }

TEST(ResourceScript, ReadsDialogsWithTheLanguagesDefaultStyles)
{
    // Parsing returns a set of its own, so this test reads the templates from that set and does
    // not depend on registerTemplates having run.
    const win::ResourceSet set = win::ParseResourceScript(kScript);
    const win::DialogTemplate& d = set.dialogs.at(kTestDialog);
    EXPECT_EQ(d.caption, "Test \"Dialog\"");
    EXPECT_EQ(d.fontName, "MS Shell Dlg");
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_EQ(d.cx, 200);
    ASSERT_EQ(d.items.size(), 11u);
    struct ItemCase {
        size_t index;
        const char* className;
        int id;
        // The style must hold all bits of mustHave, which is why the masked value is compared with
        // the mask itself and not with zero. A mustLack of 0 makes that check pass for rows with
        // nothing to exclude.
        DWORD mustHave;
        DWORD mustLack;
    };
    // Several expected bits are not written in the script and come from the control keyword:
    // EDITTEXT brings WS_BORDER and WS_TABSTOP, LTEXT brings WS_GROUP. In the other direction, NOT
    // WS_VISIBLE on 1009 has to remove a default. 1004 opens a radio group and 1005 continues it,
    // so only the first carries WS_GROUP.
    const ItemCase cases[] = {
        {0, "Edit", 1001, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {1, "Edit", 1002, ES_NUMBER, 0},
        {2, "Button", 1003, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
        {3, "Button", 1004, BS_AUTORADIOBUTTON | WS_GROUP, WS_TABSTOP},
        {4, "Button", 1005, BS_AUTORADIOBUTTON, WS_GROUP},
        {7, "Static", 1008, WS_GROUP | WS_VISIBLE, 0},
        {8, "Static", 1009, SS_BLACKFRAME | WS_CHILD, WS_VISIBLE},
        {9, "Button", IDOK, BS_DEFPUSHBUTTON, 0},
    };
    for (const auto& c : cases) {
        const win::DialogItemTemplate& it = d.items[c.index];
        EXPECT_EQ(it.className, c.className) << c.index;
        EXPECT_EQ(it.id, c.id) << c.index;
        EXPECT_EQ(it.style & c.mustHave, c.mustHave) << c.index;
        EXPECT_EQ(it.style & c.mustLack, 0u) << c.index;
    }
    // The ampersand stays in the text, as it marks the access key and is not an escape to be
    // removed while parsing.
    EXPECT_EQ(d.items[7].text, "&Label");
}

TEST(ResourceScript, ReadsMenusStringsAndImages)
{
    // The literal is raw, so the parser receives a backslash followed by t or n and must turn the
    // pair into one character; the expected strings below hold the real tab and newline. The
    // string table has one entry without a comma after its id and one with it, and both forms must
    // be read.
    const win::ResourceSet set = win::ParseResourceScript(R"rc(
        195 MENU
        BEGIN
            POPUP "&File"
            BEGIN
                MENUITEM "&Open\tCtrl+O", 10, CHECKED
                MENUITEM SEPARATOR
                MENUITEM "E&xit", 11, GRAYED
            END
            MENUITEM "Top", 12
        END
        STRINGTABLE
        BEGIN
            101 "&About Mirtal..."
            102, "Line\nbreak"
        END
        194 BITMAP "bitmaps/194.bmp"
    )rc");
    const auto& menu = set.menus.at(195);
    ASSERT_EQ(menu.size(), 2u);
    // The separator counts as a child, so the popup has three entries and Exit is at index 2.
    ASSERT_EQ(menu[0].children.size(), 3u);
    EXPECT_EQ(menu[0].children[0].text, "&Open\tCtrl+O");
    EXPECT_TRUE(menu[0].children[0].checked);
    EXPECT_TRUE(menu[0].children[1].separator);
    EXPECT_TRUE(menu[0].children[2].grayed);
    EXPECT_EQ(menu[1].id, 12u);
    EXPECT_EQ(set.strings.at(102), "Line\nbreak");
    EXPECT_EQ(set.images.at(194), "bitmaps/194.bmp");
}

TEST(ResourceScript, AMistakeNamesItsLine)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_NOSUCH\nBEGIN\nEND", "script:2: unknown style 'WS_NOSUCH'"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"unterminated, 1, 0, 0, 1, 1\nEND", "script:3: unterminated string"},
        {"1 WHATEVER", "script:1: unknown resource kind 'WHATEVER'"},
        {"1 MENU\nBEGIN\n  MENUITEM \"x\"\nEND", "script:4: expected ','"},
        {"7 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n7 DIALOG 0, 0, 20, 20\nBEGIN\nEND", "script:4: dialog 7 is defined twice"},
    };
    for (const auto& c : cases) {
        try {
            win::ParseResourceScript(c.script);
            // Reached only when the parser accepted the script, which is a failure for each of
            // these cases.
            ADD_FAILURE() << c.script;
        } catch (const win::ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ResourceScript, ADialogIdTakenAlreadyIsRefusedAndTheFirstTemplateStays)
{
    registerTemplates();
    // The first dialog clashes with a registered one and the second, 9199, is new. The pair shows
    // that a script is added as a whole or not at all, even where only one of its templates is
    // refused.
    const char* again = "9002 DIALOG 0, 0, 10, 10\nCAPTION \"Second\"\nBEGIN\nEND\n"
                        "9199 DIALOG 0, 0, 10, 10\nBEGIN\nEND";
    try {
        win::AddResourceScript(again);
        ADD_FAILURE() << "a second template 9002 was taken";
    } catch (const win::ResourceError& e) {
        // This message has no script name or line, unlike the one for a dialog defined twice
        // within a single script, because here the clash is with what was registered earlier.
        EXPECT_STREQ(e.what(), "dialog 9002 is defined twice");
    }
    EXPECT_EQ(win::FindDialogTemplate(kNestedDialog)->caption, "Nested");
    EXPECT_EQ(win::FindDialogTemplate(9199), nullptr) << "nothing of the refused script was added";
}

TEST(ResourceScript, TheProgramsOwnScriptsParse)
{
    // Reading any resource parses every script built into the program.
    EXPECT_EQ(LoadResourceString(101), "&About Mirtal...");
}

// The position and size are in dialog units, while the expected rectangle is in pixels and given
// by its edges: left, top, right, bottom.
struct UnitCase {
    int dpi;
    int x, y, cx, cy;
    CRect expected;
};

TEST(DialogUnits, ScaleWithTheBaseUnitsAndTheDisplaysDpi)
{
    // At 96 dpi a horizontal unit is 6/4 pixel and a vertical one 13/8. Position and size are
    // rounded separately and then added: for the slider, x 7 gives 10.5, so 11, and width 667
    // gives 1000.5, so 1001, which puts the right edge at 1012. Rounding the edge 674 directly
    // would give 1011. Other resolutions scale before the rounding: at 144 dpi, 205 * 1.5 * 1.5 =
    // 461.25, so 461.
    const UnitCase cases[] = {
        {96, 4, 8, 4, 8, CRect(6, 13, 12, 26)},           // one base unit each way
        {96, 0, 0, 681, 410, CRect(0, 0, 1022, 666)},     // the main window: 1021.5 and 666.25 rounded
        {96, 7, 297, 667, 13, CRect(11, 483, 1012, 504)}, // its position slider
        {120, 4, 8, 4, 8, CRect(8, 16, 16, 32)},          // 7.5 rounds up, 16.25 down
        {144, 0, 0, 205, 174, CRect(0, 0, 461, 424)},     // the splash window at 150 %
    };
    for (const auto& c : cases) {
        win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, c.dpi, c.dpi});
        EXPECT_EQ(win::DialogRectToPixels(c.x, c.y, c.cx, c.cy), c.expected) << c.dpi << " " << c.cx;
    }
    // The override is shared by the whole process and would change the layout of dialogs made by
    // later tests if it stayed.
    win::SetDisplayOverride(std::nullopt);
}

// The dialog under test, with a binding of every kind.
class TestDialog : public CDialogEx {
public:
    TestDialog() : CDialogEx(kTestDialog) {}
    // The starting values differ from what an empty control would give, so a test can tell a
    // control filled from its member from one left alone.
    std::string name = "start";
    int number = 7;
    int checked = 1;
    int choice = 2;
    int initCalls = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // The base class exchanges its own data first, then each line below ties one control to
        // one member. The same function serves both directions: members to controls when the
        // dialog opens, controls to members on OK.
        CDialogEx::DoDataExchange(dx);
        DDX_Text(dx, 1001, name);
        DDX_Text(dx, 1002, number);
        DDX_Check(dx, 1003, checked);
        // The member is a zero-based index into the group that starts at 1004, not a control id.
        // The start value 2 therefore checks 1006, and choosing 1004 gives 0. The WS_GROUP on 1007
        // ends the group, so that button is never counted.
        DDX_Radio(dx, 1004, choice);
    }
    BOOL OnInitDialog() override
    {
        // Counted so that a test can show the dialog is initialised once for a single run.
        ++initCalls;
        return CDialogEx::OnInitDialog();
    }
};

std::optional<int> answerWith(const win::MessageBoxRequest& r, UINT dialogId,
                              const std::function<std::optional<int>(CDialog&)>& act)
{
    // Requests of another kind or for another dialog get no answer, so a message box raised while
    // the dialog is open is left to the default handling. The check also has to come before the
    // cast below, which is valid only for a request that comes from a dialog.
    if (r.kind != win::DialogKind::Dialog || r.dialogId != dialogId)
        return std::nullopt;
    // A value returned by act is the answer to the dialog. An empty one leaves the outcome to what
    // act did to the dialog, or to a cancel if it ended nothing.
    return act(*static_cast<CDialog*>(r.window));
}

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTemplates();
        // The tests count entries and read the log by index, so it has to start empty.
        win::ClearMessageBoxLog();
    }
    // Some answerers capture locals of their test by reference; one left installed would refer to
    // variables that no longer exist.
    void TearDown() override { win::SetMessageBoxAnswerer({}); }
};

using ModalDialog = DialogFixture;

TEST_F(ModalDialog, ATestAnswersItByIdAfterItsControlsAreFilled)
{
    TestDialog dlg;
    // DoModal calls the answerer once the window and its controls exist, so the function can play
    // the user: it reads what is shown, changes it and presses OK, without an event loop.
    win::SetMessageBoxAnswerer([](const win::MessageBoxRequest& r) {
        return answerWith(r, kTestDialog, [](CDialog& d) -> std::optional<int> {
            // The controls show the members.
            EXPECT_EQ(d.GetWindowText(), "Test \"Dialog\"");
            std::string text;
            d.GetDlgItemText(1001, text);
            EXPECT_EQ(text, "start");
            EXPECT_EQ(d.GetDlgItemInt(1002), 7u);
            EXPECT_EQ(d.IsDlgButtonChecked(1003), 1u);
            // The member choice is 2, the third button of the group.
            EXPECT_EQ(d.GetCheckedRadioButton(1004, 1006), 1006);
            // The user types and chooses, then presses OK.
            d.SetDlgItemText(1001, "it's \"done\"");
            d.SetDlgItemText(1002, "42");
            d.CheckDlgButton(1003, 0);
            d.CheckRadioButton(1004, 1006, 1004);
            // SendMessage returns after the command has been handled, so the controls have been
            // read into the members before the lambda returns.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return IDOK;
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(dlg.name, "it's \"done\"");
    EXPECT_EQ(dlg.number, 42);
    EXPECT_EQ(dlg.checked, 0);
    EXPECT_EQ(dlg.choice, 0);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is gone after DoModal";
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win::MessageBoxLog()[0].dialogId, kTestDialog);
}

TEST_F(ModalDialog, HeadlessAndUnansweredItIsCancelledAndKeepsTheMembers)
{
    TestDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.name, "start");
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win::MessageBoxLog()[0].kind, win::DialogKind::Dialog);
}

TEST_F(ModalDialog, ABadNumberIsRefusedWithAMessageAndTheDialogStays)
{
    TestDialog dlg;
    // A value that GetDialogResult does not give here, so the later check for -1 also proves that
    // the lambda ran.
    int okResult = -5;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& r) {
        return answerWith(r, kTestDialog, [&](CDialog& d) -> std::optional<int> {
            d.SetDlgItemText(1002, "12x");
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // -1 means that the dialog has not ended. The refused number must leave it so,
            // otherwise the second attempt below would have no dialog to act on.
            okResult = static_cast<TestDialog&>(d).GetDialogResult();
            // Setting the text from code bypasses the digits-only typing rule of ES_NUMBER. The
            // data exchange itself reads a signed integer, so -3 is accepted where "12x" was not.
            d.SetDlgItemText(1002, "-3");
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return std::nullopt; // already ended by OK
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(okResult, -1) << "the first OK did not end the dialog";
    EXPECT_EQ(dlg.number, -3);
    bool warned = false;
    for (const auto& box : win::MessageBoxLog())
        warned |= box.kind == win::DialogKind::MessageBox && box.text == "Please enter an integer.";
    EXPECT_TRUE(warned);
}

// Opens a nested modal dialog from its button, inside its own modal loop.
class NestingDialog : public CDialog {
public:
    NestingDialog() : CDialog(kNestedDialog) {}
    INT_PTR innerResult = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnOpen()
    {
        // The inner dialog runs to its end inside this handler, and only then does the outer one
        // end. The value 77 is no button's id, so DoModal can have got it only from here.
        TestDialog inner;
        innerResult = inner.DoModal();
        EndDialog(77);
    }
};

BEGIN_MESSAGE_MAP(NestingDialog, CDialog)
    ON_BN_CLICKED(1101, OnOpen)
END_MESSAGE_MAP()

TEST_F(ModalDialog, RunsItsOwnLoopWhenAskedAndNestsAnother)
{
    NestingDialog outer;
    // One answerer serves both dialogs and tells them apart by id. For each it queues a click and
    // asks for a real modal loop instead of giving a result.
    win::SetMessageBoxAnswerer([](const win::MessageBoxRequest& r) -> std::optional<int> {
        if (r.kind != win::DialogKind::Dialog)
            return std::nullopt;
        if (r.dialogId == kNestedDialog) {
            // Click the button once the loop runs.
            CDialog* d = static_cast<CDialog*>(r.window);
            const HWND h = d->m_hWnd;
            // A zero timer fires only when events are processed, so the click arrives after the
            // loop has started. This call does not return until the inner dialog has closed,
            // because OnOpen runs the inner loop within it.
            QTimer::singleShot(0, [h] { ::SendMessage(h, WM_COMMAND, MAKEWPARAM(1101, BN_CLICKED), 0); });
            return win::kRunModalLoop;
        }
        if (r.dialogId == kTestDialog) {
            const HWND h = r.window->m_hWnd;
            // By now the outer click is still being handled, so this timer is served by the inner
            // loop, which it then ends with Cancel.
            QTimer::singleShot(0, [h] { ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
            return win::kRunModalLoop;
        }
        return std::nullopt;
    });
    EXPECT_EQ(outer.DoModal(), 77);
    EXPECT_EQ(outer.innerResult, IDCANCEL);
}

TEST_F(ModalDialog, ClosingItIsItsCancel)
{
    TestDialog dlg;
    win::SetMessageBoxAnswerer([](const win::MessageBoxRequest& r) {
        return answerWith(r, kTestDialog, [](CDialog& d) -> std::optional<int> {
            // The close command of the system menu is sent instead of a button click, and DoModal
            // has to report it as IDCANCEL.
            d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return std::nullopt;
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Sends a key press to the widget that has the focus, as the keyboard does.
void pressKey(QWidget* target, Qt::Key key, const QString& text = {})
{
    // sendEvent delivers at once, so callers can check the effect on the next line. It does not
    // take ownership, which is why the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // The release goes to the same widget even if the press ended the dialog. A modeless dialog is
    // only hidden by that, so the widget still exists.
    QApplication::sendEvent(target, &release);
}

// Counts key-downs (with Alt too) it sees before the focused control, and eats F5.
class KeyDialog : public TestDialog {
public:
    std::vector<UINT> seen;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
            // The key is recorded before any decision, so a swallowed key shows up in the list as
            // well.
            seen.push_back(UINT(msg->wParam));
            if (msg->wParam == VK_F1 + 4)
                return TRUE;
        }
        // Other keys must go on to the base class, where Enter becomes the default button and Esc
        // becomes Cancel.
        return TestDialog::PreTranslateMessage(msg);
    }
};

using ModelessDialog = DialogFixture;

TEST_F(ModelessDialog, KeysPassPreTranslateMessageBeforeTheFocusedControl)
{
    KeyDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.ShowWindow(SW_SHOW);
    CWnd* edit = dlg.GetDlgItem(1001);
    ASSERT_NE(edit, nullptr);
    auto* line = qobject_cast<QLineEdit*>(edit->widget());
    ASSERT_NE(line, nullptr);
    // The data exchange has put "start" in the field, which would otherwise stand beside the typed
    // letter.
    line->clear();

    pressKey(line, Qt::Key_A, "a");
    EXPECT_EQ(line->text(), "a") << "a typed key is the field's";
    pressKey(line, Qt::Key_F5);
    // Two keys were pressed but one was seen: the letter went straight to the field, and F5 passed
    // through the dialog.
    ASSERT_EQ(dlg.seen.size(), 1u);
    EXPECT_EQ(dlg.seen[0], VK_F1 + 4);

    // Enter presses the default button (OK), which ends the dialog: a modeless one hides.
    line->setText("typed");
    // OK also reads the number field, which still holds the valid 7, so the exchange succeeds and
    // the dialog can end.
    pressKey(line, Qt::Key_Return, "\r");
    EXPECT_EQ(dlg.GetDialogResult(), IDOK);
    EXPECT_EQ(dlg.name, "typed");
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Ending a modeless dialog leaves its window in existence, so it has to be destroyed
    // explicitly.
    dlg.DestroyWindow();
}

// The desktop shows the program's icon at the size it needs; a window's own icon of one
// size (the main window's) does not take its place.
TEST_F(ModelessDialog, WindowsShowTheProgramIconAtEveryDesktopSize)
{
    ASSERT_TRUE(win::UseProgramIcon());
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.SetIcon(LoadIconResource(135), TRUE);
    dlg.ShowWindow(SW_SHOW);
    // A Qt window without an icon of its own reports the application's. The full list of sizes
    // appears here only if SetIcon did not hand its single-size icon to the Qt window.
    const QList<QSize> sizes = dlg.widget()->window()->windowIcon().availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    EXPECT_EQ(dlg.GetIcon(TRUE), LoadIconResource(135)) << "still the window's own to draw";
    dlg.DestroyWindow();
    // The application icon is shared by all windows of the process, so it is cleared for the tests
    // that follow.
    QApplication::setWindowIcon(QIcon());
}

// The hook is a plain function with no place for a context pointer, so its count has to be a
// global.
int g_hookedKeys = 0;

LRESULT countingHook(int code, WPARAM wParam, LPARAM lParam)
{
    // The top bit of lParam is set when a key is released. Leaving those out makes one press and
    // release count as one.
    if (code == HC_ACTION && !(DWORD(lParam) & 0x80000000u))
        ++g_hookedKeys;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Counts the key presses the thread's keyboard hook sees while it lives.
struct KeyHook {
    // The hook is installed as the object is built and removed when it goes out of scope. Made
    // anew inside a loop, it gives each round a count from zero and leaves no second hook to count
    // the same key twice.
    HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, &countingHook, nullptr, 0);
    KeyHook() { g_hookedKeys = 0; }
    ~KeyHook() { UnhookWindowsHookEx(hook); }
};

TEST_F(ModelessDialog, KeysATextFieldTakesPassNoPreTranslationNorHook)
{
    KeyDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.ShowWindow(SW_SHOW);
    CWnd* edit = dlg.GetDlgItem(1001);
    auto* line = qobject_cast<QLineEdit*>(edit->widget());
    ASSERT_NE(line, nullptr);
    // ReadOnly is still a visible text field and keeps its typing keys. HiddenSink is the same
    // field hidden, where even a plain letter counts as a command.
    enum Field { Shown, ReadOnly, HiddenSink };
    struct Case {
        Field field;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
        bool commands; // the dialog's pre-translation and the hook see it
    };
    // What decides is whether a shown single-line field has a use for the key. Letters, Backspace,
    // Home and Ctrl+V are its own; F5, Up and Alt+V are not and go to the dialog. A read-only
    // field keeps R and Space although it inserts nothing, so they do not trigger commands there.
    const Case cases[] = {
        {Shown, Qt::Key_R, Qt::NoModifier, "r", false},          {Shown, Qt::Key_Space, Qt::NoModifier, " ", false},
        {Shown, Qt::Key_Period, Qt::NoModifier, ".", false},     {Shown, Qt::Key_1, Qt::KeypadModifier, "1", false},
        {Shown, Qt::Key_Backspace, Qt::NoModifier, "\b", false}, {Shown, Qt::Key_Home, Qt::NoModifier, "", false},
        {Shown, Qt::Key_V, Qt::ControlModifier, "\x16", false},  {Shown, Qt::Key_F5, Qt::NoModifier, "", true},
        {Shown, Qt::Key_Up, Qt::NoModifier, "", true},           {Shown, Qt::Key_V, Qt::AltModifier, "v", true},
        {ReadOnly, Qt::Key_R, Qt::NoModifier, "r", false},       {ReadOnly, Qt::Key_Space, Qt::NoModifier, " ", false},
        {ReadOnly, Qt::Key_F5, Qt::NoModifier, "", true},        {HiddenSink, Qt::Key_R, Qt::NoModifier, "r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.field)) + " key " + std::to_string(c.key));
        // Each row sets both the read-only state and the visibility again, so no row depends on
        // the one before it.
        line->setReadOnly(c.field == ReadOnly);
        edit->ShowWindow(c.field == HiddenSink ? SW_HIDE : SW_SHOW);
        edit->SetFocus();
        dlg.seen.clear();
        KeyHook hook;
        // Only the press is sent, so a key that counts as a command is seen exactly once by the
        // dialog and once by the hook.
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        QApplication::sendEvent(line, &press);
        EXPECT_EQ(dlg.seen.size(), c.commands ? 1u : 0u);
        EXPECT_EQ(g_hookedKeys, c.commands ? 1 : 0);
    }
    dlg.DestroyWindow();
}

TEST_F(ModelessDialog, InputOfAWindowQtMadeForItselfPassesNoPreTranslation)
{
    KeyDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.ShowWindow(SW_SHOW);
    // As Qt's file dialog is made: a window of its own over the dialog's.
    auto own = std::make_unique<QDialog>(dlg.frameWidget());
    auto* name = new QLineEdit(own.get());
    auto* list = new QListWidget(own.get());
    own->show();
    // No window handle belongs to these widgets, although their parent is the dialog's frame. That
    // is what sets them apart from the dialog's own controls.
    EXPECT_EQ(win::detail::HandleOfWidget(name), nullptr);
    EXPECT_EQ(win::detail::HandleOfWidget(list), nullptr);
    KeyHook hook;
    for (QWidget* target : {static_cast<QWidget*>(name), static_cast<QWidget*>(list)})
        for (Qt::Key key : {Qt::Key_R, Qt::Key_F5, Qt::Key_Period})
            pressKey(target, key, key == Qt::Key_R ? "r" : (key == Qt::Key_Period ? "." : ""));
    EXPECT_TRUE(dlg.seen.empty());
    EXPECT_EQ(g_hookedKeys, 0);
    // The field got R, F5 and the period, and F5 inserts nothing. The keys sent to the list leave
    // no trace here.
    EXPECT_EQ(name->text(), "r.");
    // The Qt dialog is a child of the frame widget and is owned by the unique_ptr too. It has to
    // go first, since a parent deletes its children and the pointer would then delete it a second
    // time.
    own.reset();
    dlg.DestroyWindow();
}

TEST_F(ModelessDialog, EscCancelsAndTheNumericKeypadHasItsOwnCodes)
{
    KeyDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.ShowWindow(SW_SHOW);
    QWidget* line = dlg.GetDlgItem(1001)->widget();
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        UINT vk;
    };
    // The same Qt key gives different codes depending on the keypad modifier alone: Key_1 is '1'
    // from the main row and 0x61 from the keypad.
    const KeyCase cases[] = {
        {Qt::Key_1, Qt::NoModifier, '1'},          {Qt::Key_1, Qt::KeypadModifier, 0x61},
        {Qt::Key_Plus, Qt::NoModifier, 0xBB},      {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Comma, Qt::NoModifier, 0xBC},     {Qt::Key_Minus, Qt::NoModifier, 0xBD},
        {Qt::Key_Period, Qt::NoModifier, 0xBE},    {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {Qt::Key_F12, Qt::NoModifier, VK_F1 + 11},
    };
    for (const auto& c : cases) {
        dlg.seen.clear();
        // The event carries no text, unlike the typed keys of the text-field test. There a keypad
        // 1 with its text stays with the field, while here each key has to reach the dialog once.
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        QApplication::sendEvent(line, &press);
        ASSERT_EQ(dlg.seen.size(), 1u) << c.key;
        EXPECT_EQ(dlg.seen[0], c.vk) << c.key;
    }
    pressKey(line, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(dlg.GetDialogResult(), IDCANCEL);
    dlg.DestroyWindow();
}

// A dialog whose hidden field holds the focus, as the program's command sinks do.
class SinkDialog : public TestDialog {
public:
    std::vector<UINT> keys;
    int helps = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnHelpInfo(HELPINFO*)
    {
        // Returning TRUE marks the request as handled.
        ++helps;
        return TRUE;
    }
};

BEGIN_MESSAGE_MAP(SinkDialog, TestDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

TEST_F(ModelessDialog, AHiddenFieldHoldsTheFocusAndStaysHidden)
{
    SinkDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.ShowWindow(SW_SHOW);
    CWnd* sink = dlg.GetDlgItem(1001);
    sink->ShowWindow(SW_HIDE);
    CRect before;
    // The place is taken after hiding and before focusing, so the comparison below shows that
    // giving the focus to a hidden field does not move it as far as callers can tell.
    sink->GetWindowRect(before);
    sink->SetFocus();
    win::PumpMessages(20);
    EXPECT_EQ(CWnd::GetFocus(), sink);
    EXPECT_FALSE(sink->IsWindowVisible());
    // The style bit and the visibility query are checked separately, since both have to keep
    // saying hidden while Qt's focus is really on the widget.
    EXPECT_FALSE(sink->GetStyle() & WS_VISIBLE);
    CRect after;
    sink->GetWindowRect(after);
    EXPECT_EQ(after, before);

    // Keys reach the dialog's pre-translation and the field; F1 becomes a help request
    // that travels up to the dialog.
    QWidget* w = QApplication::focusWidget();
    ASSERT_EQ(w, sink->widget());
    pressKey(w, Qt::Key_F1);
    EXPECT_EQ(dlg.helps, 1);
    // Shown again for real, it has its place back.
    sink->ShowWindow(SW_SHOW);
    EXPECT_TRUE(sink->IsWindowVisible());
    CRect shown;
    sink->GetWindowRect(shown);
    EXPECT_EQ(shown, before);
    dlg.DestroyWindow();
}

// Counts the cursor blinks of a field while messages are pumped.
int cursorBlinks(CWnd* field, int ms)
{
    // The filter lives on the stack. Qt drops a destroyed filter object from the objects it
    // watched, so nothing has to be removed at the end.
    struct Counter : QObject {
        int ticks = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            ticks += e->type() == QEvent::Timer;
            // The event is passed on, so counting does not stop the blink being measured.
            return false;
        }
    } counter;
    // The blink is the timer of the line edit's text control.
    for (QObject* child : field->widget()->children())
        if (QByteArray(child->metaObject()->className()).contains("LineControl"))
            child->installEventFilter(&counter);
    win::PumpMessages(ms);
    // Zero also comes out if no child matched the class name. The steps that demand at least two
    // ticks from a shown field prove that the filter does find the text control.
    return counter.ticks;
}

TEST_F(ModelessDialog, AHiddenFieldWithTheFocusHasNoBlinkAndShownFieldsStillBlink)
{
    SinkDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.ShowWindow(SW_SHOW);
    CWnd* sink = dlg.GetDlgItem(1001);
    CWnd* field = dlg.GetDlgItem(1002);
    sink->ShowWindow(SW_HIDE);
    // A quick blink keeps the test short.
    const int systemBlink = QGuiApplication::styleHints()->cursorFlashTime();
    // Qt's flash time covers a full on and off cycle, so the timer runs at half of it, 50 ms. The
    // 150 ms measured for a shown field hold about three ticks, and asking for two leaves room for
    // a late one.
    const int blink = 100;
    QGuiApplication::styleHints()->setCursorFlashTime(blink);
    // Each step: who takes the focus, and whether the field's cursor blinks after it.
    for (CWnd* focus : {sink, field, sink, field}) {
        // The focus goes back and forth twice, so that the blink is seen to return after the sink
        // has suppressed it, and to stop again.
        focus->SetFocus();
        win::PumpMessages(20);
        ASSERT_EQ(CWnd::GetFocus(), focus);
        if (focus == sink)
            EXPECT_EQ(cursorBlinks(sink, blink), 0);
        else
            EXPECT_GE(cursorBlinks(field, blink * 3 / 2), 2);
    }
    // A dialog closed while its sink holds the focus leaves no field without a blink.
    sink->SetFocus();
    // The pumping lets the sink's focus take full effect before the dialog is destroyed with the
    // blink still suppressed.
    win::PumpMessages(20);
    dlg.DestroyWindow();
    SinkDialog other;
    ASSERT_TRUE(other.Create(kTestDialog));
    other.ShowWindow(SW_SHOW);
    other.GetDlgItem(1002)->SetFocus();
    win::PumpMessages(20);
    EXPECT_GE(cursorBlinks(other.GetDlgItem(1002), blink * 3 / 2), 2);
    other.DestroyWindow();
    // The flash time belongs to the whole application, so the value read at the start is put back.
    QGuiApplication::styleHints()->setCursorFlashTime(systemBlink);
}

TEST_F(ModelessDialog, KeysInAPageReachThePreTranslationOfTheDialogAroundIt)
{
    KeyDialog outer;
    ASSERT_TRUE(outer.Create(kTestDialog));
    outer.ShowWindow(SW_SHOW);
    CDialog page(kPageDialog);
    // The page gets the outer dialog as its parent, and its keys find their way outwards along
    // this link.
    ASSERT_TRUE(page.Create(kPageDialog, &outer));
    page.ShowWindow(SW_SHOW);
    QWidget* field = page.GetDlgItem(1201)->widget();
    pressKey(field, Qt::Key_F5);
    ASSERT_EQ(outer.seen.size(), 1u);
    EXPECT_EQ(outer.seen[0], VK_F1 + 4);
    // Esc in the page is the outer dialog's Cancel, not the page's.
    pressKey(field, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(outer.GetDialogResult(), IDCANCEL);
    // -1 shows that the page was not ended, although the key was pressed in its field.
    EXPECT_EQ(page.GetDialogResult(), -1);
    outer.DestroyWindow();
}

// A dialog whose map names handlers it inherits: OnOK and OnCancel of
// CDialog, two classes up. The check box (1003) cancels, Enter's OK still
// runs the data exchange.
class InheritedHandlers : public TestDialog {
protected:
    DECLARE_MESSAGE_MAP()
    int helper() const { return 1; } // stays protected after the map's declaration
};

// The map sends two button ids to protected handlers that this class does not define itself, so
// naming them here has to work through inheritance.
BEGIN_MESSAGE_MAP(InheritedHandlers, TestDialog)
    ON_BN_CLICKED(IDOK, OnOK)
    ON_BN_CLICKED(1003, OnCancel)
END_MESSAGE_MAP()

class UsesTheProtectedHelper : public InheritedHandlers {
public:
    // This compiles only if helper is accessible to a derived class, that is, if
    // DECLARE_MESSAGE_MAP leaves the access level after it at protected.
    int call() const { return helper(); }
};

TEST_F(ModelessDialog, AMapNamesHandlersInheritedFromTheBase)
{
    EXPECT_EQ(UsesTheProtectedHelper().call(), 1);
    InheritedHandlers dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.SetDlgItemText(1001, "via OK");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(dlg.GetDialogResult(), IDOK);
    EXPECT_EQ(dlg.name, "via OK") << "the inherited OnOK ran the data exchange";
    // The first OK has only hidden the window, so it still takes commands, and the later result
    // replaces the earlier one.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), 0);
    EXPECT_EQ(dlg.GetDialogResult(), IDCANCEL);
    dlg.DestroyWindow();
}

TEST_F(ModelessDialog, AutoRadioButtonsKeepToTheirGroup)
{
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    dlg.CheckRadioButton(1007, 1007, 1007);
    auto click = [&](int id) {
        dlg.GetDlgItem(id)->widget()->setFocus();
        // Clicking the Qt button follows the user's path, where the buttons have to uncheck each
        // other by themselves. CheckRadioButton would do the unchecking for them.
        static_cast<QAbstractButton*>(dlg.GetDlgItem(id)->widget())->click();
    };
    click(1005);
    EXPECT_EQ(dlg.GetCheckedRadioButton(1004, 1006), 1005);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), 1u) << "another group is left alone";
    click(1004);
    EXPECT_EQ(dlg.GetCheckedRadioButton(1004, 1006), 1004);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1005), 0u);
    dlg.DestroyWindow();
}

TEST_F(ModelessDialog, TemplateControlsHaveTheirPlacesInPixels)
{
    // The override comes before Create, which turns the template's units into pixels, so the
    // numbers below do not depend on the display the test runs on.
    win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kTestDialog));
    CRect client;
    dlg.GetClientRect(client);
    // The template's size is that of the client area, without caption and border: 200 * 6 / 4 =
    // 300 and 120 * 13 / 8 = 195.
    EXPECT_EQ(client.Size(), CSize(300, 195));
    CRect ok;
    dlg.GetDlgItem(IDOK)->GetWindowRect(ok);
    dlg.ScreenToClient(ok);
    // The template places OK at 90, 100 with size 50 by 14. The top is 162.5, rounded to 163, and
    // the height 22.75, rounded to 23, so the bottom is 186. Across, 135 plus 75 gives 210.
    EXPECT_EQ(ok, CRect(135, 163, 210, 186));
    EXPECT_FALSE(dlg.GetDlgItem(1009)->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(dlg.GetDlgItem(1008)->GetWindowText(), "&Label");
    dlg.DestroyWindow();
    win::SetDisplayOverride(std::nullopt);
}

} // namespace

} // namespace dialog_test
