// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The property grid of the settings pages: addressing, the value kinds and
// their editors, the modified marks, reset, the colour pop-up, fonts, file
// filters and the keys an open editor keeps from the dialog.
#include "platform/win/ChoiceDialogs.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/Display.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PropertyGrid.h"
#include "platform/win/Resources.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Drives the property grid inside real dialogs, by calls on the grid and by key and mouse events
// sent to its Qt widgets, and then reads back values, shown texts and bold marks. Most tests share
// a fixture that registers the dialog templates, fixes the display at 96 dots per inch and creates
// a GridDialog, whose OnInitDialog builds the rows they address. Colour, font and file dialogs are
// replaced by answerer callbacks that outlive a test body, so TearDown clears them. The last test
// builds its own dialog from a template that holds two grid controls.
constexpr UINT kGridDialog = 9301;
constexpr UINT kTemplateGridDialog = 9302;

// The fixture makes one of these for each test, and the last test makes another. The static flag
// lets only the first one add the script, so the two templates are registered once for the
// process.
struct Registered {
    Registered()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        win::AddResourceScript(R"rc(
9301 DIALOGEX 0, 0, 260, 300
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Grid"
FONT 8, "MS Shell Dlg"
BEGIN
    DEFPUSHBUTTON   "OK", IDOK, 140, 280, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 200, 280, 50, 14
END
9302 DIALOGEX 0, 0, 200, 160
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL         "", 1201, "MFCPropertyGrid", WS_BORDER | WS_TABSTOP, 5, 5, 190, 70
    CONTROL         "", 1202, "MFCPropertyGrid", WS_BORDER | WS_TABSTOP, 5, 80, 190, 70
END
)rc");
    }
};

// A negative height gives the character height in pixels, without the internal leading. At 96 dots
// per inch, -21 is the 16 point font the tests expect to see.
LOGFONT makeFont(const char* face, int height)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = 400;
    win::SetFaceName(lf, face);
    return lf;
}

// A dialog with a grid of one row of every kind in group "All" and a sub-group.
class GridDialog : public CDialog {
public:
    GridDialog() : CDialog(kGridDialog) {}
    CMFCPropertyGridCtrl grid;
    // These pointers are there so that tests can address the rows. They stay null until
    // OnInitDialog has run, and nothing here deletes them.
    CMFCPropertyGridProperty* group = nullptr;
    CMFCPropertyGridProperty *text = nullptr, *flag = nullptr, *number = nullptr, *choice = nullptr;
    CMFCPropertyGridColorProperty* colour = nullptr;
    CMFCPropertyGridFontProperty* font = nullptr;
    CMFCPropertyGridFileProperty *file = nullptr, *folder = nullptr;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 385, 400), this, UINT(-1));
        grid.EnableHeaderCtrl(TRUE, "Property", "Value");
        grid.EnableDescriptionArea(TRUE);
        grid.MarkModifiedProperties(TRUE, TRUE);
        group = new CMFCPropertyGridProperty("All");
        grid.AddProperty(group); // rows come after the group is in the grid
        text = new CMFCPropertyGridProperty("Text", COleVariant("one"), "A text");
        flag = new CMFCPropertyGridProperty("Flag", COleVariant(true), "A flag");
        number = new CMFCPropertyGridProperty("Number", COleVariant(130), "A number");
        // The value 130 is outside this range on purpose: the tests need a row whose value from
        // code breaks the limits that its editor applies.
        number->EnableSpinControl(TRUE, 0, 30);
        choice = new CMFCPropertyGridProperty("Choice", COleVariant("Red"), "A choice");
        for (const char* o : {"Red", "Green", "Blue"})
            choice->AddOption(o);
        // The user can then only pick from the list, while SetValue may still store a text that is
        // no option.
        choice->AllowEdit(FALSE);
        colour = new CMFCPropertyGridColorProperty("Colour", RGB(0, 255, 0), nullptr, "A colour");
        colour->EnableOtherButton("Other...");
        // The same colour as the row starts with, so choosing the automatic button and resetting
        // the row both lead to RGB(0, 255, 0).
        colour->EnableAutomaticButton("Default", RGB(0, 255, 0));
        font = new CMFCPropertyGridFontProperty("Font", makeFont("Times New Roman", -21), CF_SCREENFONTS, "A font");
        file = new CMFCPropertyGridFileProperty("File", TRUE, "/data/sd.exe", "exe", 0,
                                                "Exe Files(*.exe)|*.exe|All Files(*.*)|*.*||", "A file");
        // The form without the open flag, extension and filter makes a folder row; its dialog
        // request arrives with r.folder set.
        folder = new CMFCPropertyGridFileProperty("Folder", "/data/Text", 0, "A folder");
        for (CMFCPropertyGridProperty* p : {text, flag, number, choice})
            group->AddSubItem(p);
        // Added to its parent while still empty and filled afterwards, so a nested group also
        // takes rows after it is attached.
        auto* sub = new CMFCPropertyGridProperty("Sub");
        group->AddSubItem(sub);
        for (CMFCPropertyGridProperty* p : std::initializer_list<CMFCPropertyGridProperty*>{colour, font, file, folder})
            sub->AddSubItem(p);
        // The key test relies on open groups: Down, Up and End move over the visible rows only.
        grid.ExpandAll(TRUE);
        return TRUE;
    }
};

class PropertyGridTest : public ::testing::Test {
protected:
    Registered registered;
    GridDialog dlg;

    void SetUp() override
    {
        // Set before the dialog exists, because font points depend on it: a height of -21 shows as
        // 16 points only at 96 dots per inch.
        win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
        win::SetMessageBoxAnswerer([](const win::MessageBoxRequest& r) -> std::optional<int> {
            if (r.kind == win::DialogKind::Dialog)
                return win::kRunModalLoop;
            return std::nullopt;
        });
        // Create runs OnInitDialog, so every row pointer is set when a test body starts. No modal
        // loop runs, and the tests send their events themselves.
        ASSERT_TRUE(dlg.Create(kGridDialog));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The Esc test ends the dialog itself, so the window may already be gone.
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
        win::SetMessageBoxAnswerer({});
        // This must not be left for the next test: the colour test's answerer holds a reference to
        // a local variable of that test.
        win::SetColorDialogAnswerer({});
        win::SetFontDialogAnswerer({});
        win::SetFileDialogAnswerer({});
        win::SetDisplayOverride(std::nullopt);
    }

    QWidget* grid() { return dlg.grid.widget(); }
    // Looks up a child by type and object name and gives null when there is none, so callers check
    // the cell editors before they use them.
    template <class W> W* find(const char* name) { return grid()->findChild<W*>(name); }
    // The events go directly to w, whichever widget has the focus, and are handled before
    // sendEvent returns. Checks can therefore follow at once.
    void key(QWidget* w, Qt::Key k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    // Types a text into a row's cell editor and presses Enter, as the user does.
    void typeInto(CMFCPropertyGridProperty* p, const std::string& text)
    {
        ASSERT_TRUE(dlg.grid.EditItem(p));
        QLineEdit* line = find<QLineEdit>("propertyEdit");
        ASSERT_NE(line, nullptr);
        line->setText(QString::fromStdString(text));
        key(line, Qt::Key_Return);
        // Enter closes the editor even when the text is refused, as with "twelve" in a number row.
        EXPECT_FALSE(dlg.grid.IsEditing());
    }
    // For rows edited through a list, the flag row included, whose options are "True" and "False"
    // texts. On a list that can't be typed into, setCurrentText selects a matching entry and
    // ignores a text that has none.
    void choose(CMFCPropertyGridProperty* p, const std::string& option)
    {
        ASSERT_TRUE(dlg.grid.EditItem(p));
        QComboBox* combo = find<QComboBox>("propertyCombo");
        ASSERT_NE(combo, nullptr);
        combo->setCurrentText(QString::fromStdString(option));
        key(combo, Qt::Key_Return);
    }
};

TEST_F(PropertyGridTest, ItemsAreAddressedByInsertionOrderWithSubGroupsCountingAsItems)
{
    ASSERT_EQ(dlg.grid.GetPropertyCount(), 1);
    EXPECT_EQ(dlg.grid.GetProperty(0), dlg.group);
    // The four rows text, flag, number and choice, and then Sub, which counts as one item however
    // many rows it holds.
    ASSERT_EQ(dlg.group->GetSubItemsCount(), 5);
    EXPECT_EQ(dlg.group->GetSubItem(2), dlg.number);
    CMFCPropertyGridProperty* sub = dlg.group->GetSubItem(4);
    ASSERT_TRUE(sub && sub->IsGroup());
    EXPECT_EQ(sub->GetName(), "Sub");
    EXPECT_EQ(sub->GetSubItem(1), dlg.font);
    // One past the last index gives null.
    EXPECT_EQ(dlg.group->GetSubItem(5), nullptr);
    EXPECT_EQ(dlg.grid.ShownValue(dlg.font), "Times New Roman(16)") << "rows added to an attached group are shown";

    // The header and the description pane.
    auto* tree = find<QTreeWidget>("propertyTree");
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->isHeaderHidden());
    EXPECT_EQ(tree->headerItem()->text(0), "Property");
    EXPECT_EQ(tree->headerItem()->text(1), "Value");
    dlg.grid.SetCurSel(dlg.text);
    EXPECT_EQ(dlg.grid.DescriptionText(), "<b>Text</b><br>A text");

    // Sub lies inside another group, so this shows that ExpandAll reaches nested groups in both
    // directions.
    dlg.grid.ExpandAll(FALSE);
    EXPECT_FALSE(sub->IsExpanded());
    dlg.grid.ExpandAll(TRUE);
    EXPECT_TRUE(sub->IsExpanded());
}

TEST_F(PropertyGridTest, KeysMoveThroughTheRowsAndTheSplitterFollowsTheMouse)
{
    auto* tree = find<QTreeWidget>("propertyTree");
    ASSERT_NE(tree, nullptr);
    dlg.grid.SetCurSel(dlg.text);
    key(tree, Qt::Key_Down);
    EXPECT_EQ(dlg.grid.GetCurSel(), dlg.flag);
    key(tree, Qt::Key_Up);
    // Two steps up from flag: first to text, then to the group's own row, which can be selected
    // too.
    key(tree, Qt::Key_Up);
    EXPECT_EQ(dlg.grid.GetCurSel(), dlg.group);
    key(tree, Qt::Key_Left);
    EXPECT_FALSE(dlg.group->IsExpanded()) << "Left closes a group";
    key(tree, Qt::Key_Right);
    EXPECT_TRUE(dlg.group->IsExpanded()) << "Right opens it";
    // The last visible row is folder only because Right has just opened the group again.
    key(tree, Qt::Key_End);
    EXPECT_EQ(dlg.grid.GetCurSel(), dlg.folder);

    // Dragging the line between the two columns resizes them while the mouse moves.
    QHeaderView* header = tree->header();
    const int before = dlg.grid.GetLeftColumnWidth();
    // One pixel inside the right edge of the first section, close enough to the border for the
    // header to take the press as the start of a resize.
    const QPoint line(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
    QWidget* target = header->viewport();
    QMouseEvent down(QEvent::MouseButtonPress, line, target->mapToGlobal(line), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    const QPoint to = line + QPoint(-40, 0);
    // A move reports no button of its own, but the left one must be in the set of held buttons, or
    // the header would not see a drag.
    QMouseEvent moved(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &moved);
    EXPECT_EQ(dlg.grid.GetLeftColumnWidth(), before - 40) << "before the button is released";
    QMouseEvent up(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(target, &up);
    EXPECT_EQ(dlg.grid.GetLeftColumnWidth(), before - 40);
}

TEST_F(PropertyGridTest, ValuesFromCodeComeBackUnchangedWhileEditorsKeepToRangeAndOptions)
{
    // 130 lies outside 0..30: shown and returned as it is, also through an editor left alone.
    EXPECT_EQ(dlg.grid.ShownValue(dlg.number), "130");
    // Opening the editor and confirming the same text is no change, so the range is not applied
    // and the row is not marked.
    typeInto(dlg.number, "130");
    EXPECT_EQ(dlg.number->GetValue().Int(), 130);
    EXPECT_FALSE(dlg.grid.IsShownBold(dlg.number));
    // The spin keeps to the range.
    ASSERT_TRUE(dlg.grid.EditItem(dlg.number));
    // One step up from 130 does not give 131: the result is brought back to the upper limit, 30.
    find<QToolButton>("spinUp")->click();
    dlg.grid.EndEditItem(TRUE);
    EXPECT_EQ(dlg.number->GetValue().Int(), 30);
    // A newly typed number is held to the range, so -4 becomes 0. That 0 is also what the refused
    // "twelve" leaves in place below.
    typeInto(dlg.number, "-4");
    EXPECT_EQ(dlg.number->GetValue().Int(), 0);
    typeInto(dlg.number, "twelve");
    EXPECT_EQ(dlg.number->GetValue().Int(), 0) << "no number: refused";

    // A text that is no option, set from code, is shown and returned unchanged.
    dlg.choice->SetValue(COleVariant("Purple"));
    EXPECT_EQ(dlg.grid.ShownValue(dlg.choice), "Purple");
    // Opens and commits the list without choosing anything. The list has no "Purple", yet the row
    // must not fall back to one of its options.
    ASSERT_TRUE(dlg.grid.EditItem(dlg.choice));
    dlg.grid.EndEditItem(TRUE);
    EXPECT_EQ(dlg.choice->GetValue().Text(), "Purple");
    choose(dlg.choice, "Blue");
    EXPECT_EQ(dlg.choice->GetValue().Text(), "Blue");

    // SetValue takes only a value of the row's own type.
    dlg.text->SetValue(COleVariant(5));
    EXPECT_EQ(dlg.text->GetValue().Text(), "one");
}

TEST_F(PropertyGridTest, OnlyAUserEditMarksARowBoldAndResetRestoresEveryKind)
{
    dlg.text->SetValue(COleVariant("loaded"));
    EXPECT_FALSE(dlg.grid.IsShownBold(dlg.text)) << "loading marks nothing";
    typeInto(dlg.text, "typed");
    EXPECT_TRUE(dlg.grid.IsShownBold(dlg.text));
    // The mark compares with the value given at construction, "one", and not with "loaded", which
    // SetValue stored later.
    typeInto(dlg.text, "one");
    EXPECT_FALSE(dlg.grid.IsShownBold(dlg.text)) << "back at the construction value";

    typeInto(dlg.text, "two");
    choose(dlg.flag, "False");
    typeInto(dlg.number, "7");
    choose(dlg.choice, "Green");
    // Counts as a user's choice, so the row must appear among the bold ones below.
    dlg.colour->ChooseColor(RGB(1, 2, 3));
    win::SetFontDialogAnswerer([](const win::FontDialogRequest&) { return makeFont("Arial", -13); });
    dlg.grid.ClickButton(dlg.font);
    win::SetFileDialogAnswerer([](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        // One answerer serves both rows and tells them apart by r.folder. The file answer has no
        // extension, so the row has to add "exe" itself.
        return std::vector<std::string>{r.folder ? "/elsewhere" : "/tools/checker"};
    });
    dlg.grid.ClickButton(dlg.file);
    dlg.grid.ClickButton(dlg.folder);
    EXPECT_EQ(dlg.file->GetValue().Text(), "/tools/checker.exe") << "the default extension";
    EXPECT_EQ(dlg.folder->GetValue().Text(), "/elsewhere");
    EXPECT_STREQ(dlg.font->GetLogFont()->lfFaceName, "Arial");
    for (auto* p : std::initializer_list<CMFCPropertyGridProperty*>{dlg.text, dlg.flag, dlg.number, dlg.choice,
                                                                    dlg.colour, dlg.font, dlg.file, dlg.folder})
        EXPECT_TRUE(dlg.grid.IsShownBold(p)) << p->GetName();

    dlg.grid.ResetOriginalValues(TRUE);
    EXPECT_EQ(dlg.text->GetValue().Text(), "one");
    EXPECT_TRUE(dlg.flag->GetValue().Bool());
    // Reset brings back 130 although it lies outside 0..30, so the range does not apply here
    // either.
    EXPECT_EQ(dlg.number->GetValue().Int(), 130);
    EXPECT_EQ(dlg.choice->GetValue().Text(), "Red");
    EXPECT_EQ(dlg.colour->GetColor(), RGB(0, 255, 0));
    EXPECT_STREQ(dlg.font->GetLogFont()->lfFaceName, "Times New Roman");
    EXPECT_EQ(dlg.font->GetLogFont()->lfHeight, -21);
    EXPECT_EQ(dlg.file->GetValue().Text(), "/data/sd.exe");
    EXPECT_EQ(dlg.folder->GetValue().Text(), "/data/Text");
    for (auto* p : std::initializer_list<CMFCPropertyGridProperty*>{dlg.text, dlg.flag, dlg.number, dlg.choice,
                                                                    dlg.colour, dlg.font, dlg.file, dlg.folder})
        EXPECT_FALSE(dlg.grid.IsShownBold(p)) << p->GetName();
}

TEST_F(PropertyGridTest, TheColourPopUpOffersDefaultAndTheColourDialog)
{
    // Moves the row away from its default first, or the click on the automatic button would prove
    // nothing.
    dlg.colour->SetColor(RGB(9, 9, 9));
    dlg.grid.ClickButton(dlg.colour);
    QWidget* popup = dlg.grid.ColorPopup();
    ASSERT_NE(popup, nullptr);
    auto* automatic = popup->findChild<QPushButton*>("automatic");
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->text(), "Default");
    automatic->click();
    EXPECT_EQ(dlg.colour->GetColor(), RGB(0, 255, 0));
    EXPECT_EQ(dlg.grid.ShownValue(dlg.colour), "Default") << "the word beside the swatch";

    // "Other..." opens the colour dialog; Cancel there changes nothing.
    win::ClearChoiceDialogLogs();
    // Empty stands for Cancel. The lambda captures it by reference, so assigning a colour later
    // changes the next answer without installing a new answerer.
    std::optional<COLORREF> answer;
    win::SetColorDialogAnswerer([&](const win::ColorDialogRequest&) { return answer; });
    dlg.grid.ClickButton(dlg.colour);
    // The pop-up is looked up again after each ClickButton, since a pointer from an earlier
    // opening may no longer be valid.
    dlg.grid.ColorPopup()->findChild<QPushButton*>("other")->click();
    EXPECT_EQ(dlg.colour->GetColor(), RGB(0, 255, 0));
    answer = RGB(10, 20, 30);
    dlg.grid.ClickButton(dlg.colour);
    dlg.grid.ColorPopup()->findChild<QPushButton*>("other")->click();
    EXPECT_EQ(dlg.colour->GetColor(), RGB(10, 20, 30));
    ASSERT_EQ(win::ColorDialogLog().size(), 2u);
    // The second dialog starts from the row's current colour, which is still the default because
    // the first one was cancelled.
    EXPECT_EQ(win::ColorDialogLog()[1].initial, RGB(0, 255, 0));
    // The word appears only while the colour equals the automatic one; any other colour shows just
    // its swatch.
    EXPECT_EQ(dlg.grid.ShownValue(dlg.colour), "");

    // Esc closes the pop-up and nothing else.
    dlg.grid.ClickButton(dlg.colour);
    ASSERT_NE(dlg.grid.ColorPopup(), nullptr);
    // Sent to a button inside the pop-up, so the key has to work from a child too. Events still
    // waiting are then processed before the pop-up is expected to be gone.
    key(dlg.grid.ColorPopup()->findChild<QPushButton*>("other"), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dlg.grid.ColorPopup(), nullptr);
    EXPECT_TRUE(dlg.m_hWnd != nullptr && dlg.IsWindowVisible());
}

TEST_F(PropertyGridTest, FontPointsAndHeightsConvertAtTheDotsPerInch)
{
    // The height is -(points * dpi / 72), rounded to the nearest pixel: 8 points at 96 give 10.67,
    // so -11. Back again, 11 * 72 / 96 is 8.25, so 8. Cutting off the fraction would fail for 16
    // points, since 21 pixels give 15.75.
    struct Case {
        int points, dpi, height;
    };
    for (const Case c : {Case{8, 96, -11}, Case{16, 96, -21}, Case{8, 120, -13}, Case{10, 144, -20}}) {
        EXPECT_EQ(win::FontHeightFromPoints(c.points, c.dpi), c.height) << c.points << " " << c.dpi;
        EXPECT_EQ(win::FontPointsFromHeight(c.height, c.dpi), c.points) << c.points << " " << c.dpi;
    }
    // The font dialog starts from the row's font and its answer replaces height, weight, italic and face.
    win::SetFontDialogAnswerer([](const win::FontDialogRequest& r) {
        EXPECT_STREQ(r.initial.lfFaceName, "Times New Roman");
        EXPECT_EQ(r.dpi, 96);
        LOGFONT lf = makeFont("DejaVu Sans", -11);
        lf.lfWeight = 700;
        lf.lfItalic = 1;
        lf.lfUnderline = 1; // no effects: not taken
        return lf;
    });
    dlg.grid.ClickButton(dlg.font);
    const LOGFONT* lf = dlg.font->GetLogFont();
    EXPECT_EQ(lf->lfHeight, -11);
    EXPECT_EQ(lf->lfWeight, 700);
    EXPECT_EQ(lf->lfItalic, 1);
    EXPECT_EQ(lf->lfUnderline, 0);
    EXPECT_EQ(dlg.grid.ShownValue(dlg.font), "DejaVu Sans(8)");

    // A face longer than 31 bytes is cut, never inside a character.
    LOGFONT cut;
    // The array holds 31 bytes and a terminator. After 30 letters the next character needs two
    // bytes in UTF-8 and only one is left, so it is dropped whole and the length stays 30.
    win::SetFaceName(cut, std::string(30, 'a') + "\xC3\xA9" + "tail");
    EXPECT_EQ(std::strlen(cut.lfFaceName), 30u);
}

TEST_F(PropertyGridTest, FileFiltersBecomeQtsForm)
{
    // The source is pairs of name and pattern, separated by bars and ended by two. The pattern
    // replaces the one in the name's brackets, and *.* becomes * because in Qt it would miss names
    // without a dot.
    EXPECT_EQ(win::QtFileFilter("Exe Files(*.exe)|*.exe|All Files(*.*)|*.*||"), "Exe Files (*.exe);;All Files (*)");
    EXPECT_EQ(win::QtFileFilter("Wave Files(*.wav)|*.wav|MP3 Files(*.mp3)|*.mp3||"),
              "Wave Files (*.wav);;MP3 Files (*.mp3)");
    // A name without brackets gets them added, and several patterns are separated by spaces
    // instead of semicolons.
    EXPECT_EQ(win::QtFileFilter("Music|*.mp3;*.wav||"), "Music (*.mp3 *.wav)");
    // The file row hands its filter and default extension to the file dialog.
    win::ClearFileDialogLog();
    win::SetFileDialogAnswerer([](const win::FileDialogRequest&) { return std::nullopt; });
    dlg.grid.ClickButton(dlg.file);
    ASSERT_EQ(win::FileDialogLog().size(), 1u);
    // The request carries the filter as the row was given it, not yet in Qt's form.
    EXPECT_EQ(win::FileDialogLog()[0].filter, "Exe Files(*.exe)|*.exe|All Files(*.*)|*.*||");
    EXPECT_EQ(win::FileDialogLog()[0].defaultExt, "exe");
    EXPECT_EQ(dlg.file->GetValue().Text(), "/data/sd.exe") << "cancelled: unchanged";
}

TEST_F(PropertyGridTest, EscClosesOnlyTheOpenCellEditor)
{
    ASSERT_TRUE(dlg.grid.EditItem(dlg.text));
    QLineEdit* line = find<QLineEdit>("propertyEdit");
    ASSERT_NE(line, nullptr);
    // Changes only the editor's text; the row would take it on Enter, so Esc has to discard it.
    line->setText("not taken");
    key(line, Qt::Key_Escape);
    EXPECT_FALSE(dlg.grid.IsEditing());
    EXPECT_EQ(dlg.text->GetValue().Text(), "one");
    // The result is -1 as long as nothing has ended the dialog.
    EXPECT_EQ(dlg.GetDialogResult(), -1) << "the dialog stays open";

    // Enter on a row opens its editor; without an editor Esc reaches the dialog.
    dlg.grid.SetCurSel(dlg.number);
    auto* tree = find<QTreeWidget>("propertyTree");
    key(tree, Qt::Key_Return);
    EXPECT_TRUE(dlg.grid.IsEditing());
    key(find<QLineEdit>("propertyEdit"), Qt::Key_Escape);
    EXPECT_EQ(dlg.GetDialogResult(), -1);
    // The same key on the tree, now with no editor open, passes on to the dialog and ends it as
    // Cancel does.
    key(tree, Qt::Key_Escape);
    EXPECT_EQ(dlg.GetDialogResult(), IDCANCEL);
}

// The grid is a window class: a template control of it makes a grid, which
// works as it is or taken over by a member through data exchange.
TEST(PropertyGridClass, ATemplateControlMakesAGridAndAMemberCanTakeItOver)
{
    Registered registered;
    win::SetDisplayOverride(win::DisplayMetrics{1280, 1024, 96, 96});
    // Only 1202 is tied to a member. Control 1201 stays with the grid object that the window class
    // made for it, so one dialog covers both cases.
    class Dlg : public CDialog {
    public:
        Dlg() : CDialog(kTemplateGridDialog) {}
        CMFCPropertyGridCtrl member;
        // Runs while the dialog initialises, when the template's controls already exist, so the
        // member can take over the window that was made for 1202.
        void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1202, member); }
    } dlg;
    ASSERT_TRUE(dlg.Create(kTemplateGridDialog));
    dlg.ShowWindow(SW_SHOW);
    QApplication::processEvents();

    // The cast succeeds only if the class name in the template produced a real grid object and not
    // a plain window.
    auto* own = dynamic_cast<CMFCPropertyGridCtrl*>(dlg.GetDlgItem(1201));
    ASSERT_NE(own, nullptr) << "the template control is a grid";
    ASSERT_NE(dlg.GetDlgItem(1202), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(1202), &dlg.member);

    for (CMFCPropertyGridCtrl* grid : {own, &dlg.member}) {
        auto* group = new CMFCPropertyGridProperty("Group");
        auto* number = new CMFCPropertyGridProperty("Number", COleVariant(7), "A number");
        // The row joins the group before the group joins the grid, the opposite order to
        // GridDialog; both have to show the row.
        group->AddSubItem(number);
        grid->AddProperty(group);
        grid->ExpandAll(TRUE);
        // Lets pending layout work finish, so that the widths compared below are the final ones.
        QApplication::processEvents();
        EXPECT_EQ(grid->ShownValue(number), "7");
        EXPECT_TRUE(grid->widget()->isVisible());
        // The tolerance of two pixels leaves room for the frame and for halving an odd width.
        EXPECT_NEAR(grid->GetLeftColumnWidth(), grid->widget()->width() / 2, 2)
            << "the columns start equal at the size the template gives";
        grid->SetCurSel(number);
        EXPECT_EQ(grid->GetCurSel(), number);
    }
    // There is no fixture here, so the test closes its window and removes the display override
    // itself, or later tests would inherit it.
    dlg.DestroyWindow();
    win::SetDisplayOverride(std::nullopt);
}

} // namespace
