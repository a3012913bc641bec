// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The label: what it takes from its template, the text it answers, how it
// aligns a block of lines, and the colours it paints in.
#include "ControlShots.h"
#include "KitTestSupport.h"
#include "controls/NewLabel.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/Resources.h"

#include <QEvent>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds a dialog from a script held in a string, attaches three labels to its static controls,
// and checks them through their getters, through messages and above all through their pixels. For
// layout, inkLines reduces a grab to one box per line of text, and the tests hold those boxes
// against the client area with a few pixels of tolerance. It compares with one exact background
// colour, so a test sets the label's colours before it measures. The fixture makes a new dialog
// for each test but adds the script once.
constexpr UINT kLabelDialog = 9721;

// The dialog number repeats kLabelDialog, and 1151 to 1153 are the numbers DoDataExchange binds:
// change them together.
const char* kScript = R"rc(
9721 DIALOGEX 0, 0, 240, 170
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT           "0:00", 1151, 5, 5, 200, 70
    CTEXT           "centred", 1152, 5, 80, 200, 20
    CONTROL         "right", 1153, "Static", SS_RIGHT | SS_CENTERIMAGE, 5, 105, 200, 20
    EDITTEXT        1154, 5, 130, 60, 14
END
)rc";

class LabelDialog : public CDialog {
public:
    LabelDialog() : CDialog(kLabelDialog) {}
    CNewLabel big, centred, right;

protected:
    // Attaches each label to the static control already made from the template, which is how the
    // script's text and styles reach it.
    void DoDataExchange(CDataExchange* dx) override
    {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, 1151, big);
        DDX_Control(dx, 1152, centred);
        DDX_Control(dx, 1153, right);
    }
};

// The extent of the pixels that are not the background, one box per line of text.
std::vector<CRect> inkLines(const QImage& image, COLORREF back)
{
    std::vector<CRect> lines;
    std::optional<CRect> current;
    for (int y = 0; y < image.height(); ++y) {
        // A right of -1 means no ink in this row; left starts past the last column so that the
        // first ink pixel lowers it.
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (shots::at(image, x, y) != back) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // A row without ink ends the box, so a gap across the whole width would split one line of
        // text in two. In "right" the gap under the dot of the i is bridged by the h beside it.
        if (right < 0) {
            if (current)
                lines.push_back(*current);
            current.reset();
            continue;
        }
        if (!current)
            current = CRect(left, y, right + 1, y + 1);
        // Right and bottom are exclusive: ink in columns 3 to 7 gives left 3 and right 8, a width
        // of 5.
        current->left = std::min<LONG>(current->left, left);
        current->right = std::max<LONG>(current->right, right + 1);
        current->bottom = y + 1;
    }
    // Ink that reaches the last row has no blank row after it to close its box.
    if (current)
        lines.push_back(*current);
    return lines;
}

struct NewLabels : ::testing::Test {
    LabelDialog dlg;

    void SetUp() override
    {
        // The static runs the lambda at the first set-up only, so later tests do not add the same
        // script again.
        static const bool added = [] {
            win::AddResourceScript(kScript);
            return true;
        }();
        (void)added;
        ASSERT_TRUE(dlg.Create(kLabelDialog));
        dlg.ShowWindow(SW_SHOW);
        win::PumpMessages(10);
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp has failed, and then there may be no
        // window to destroy.
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
};

TEST_F(NewLabels, TakeTheirTextAndAlignmentFromTheTemplate)
{
    EXPECT_EQ(dlg.big.GetText(), "0:00");
    // The script does not name SS_NOTIFY for this control, yet the style must be there.
    EXPECT_TRUE(dlg.big.GetStyle() & SS_NOTIFY);
    // White gives inkLines a known background; smoothed grey edges of the letters count as ink
    // too.
    dlg.centred.SetBkColor(RGB(255, 255, 255)).SetTextColor(RGB(0, 0, 0));
    dlg.right.SetBkColor(RGB(255, 255, 255)).SetTextColor(RGB(0, 0, 0));
    CRect client;
    // One client area serves both labels, as the script gives 1152 and 1153 the same size.
    dlg.right.GetClientRect(&client);

    const std::vector<CRect> centred = inkLines(shots::grab(dlg.centred), RGB(255, 255, 255));
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_NEAR(centred[0].CenterPoint().x, client.Width() / 2, 3);
    EXPECT_LT(centred[0].top, client.Height() / 3) << "at the top";

    const std::vector<CRect> right = inkLines(shots::grab(dlg.right), RGB(255, 255, 255));
    ASSERT_EQ(right.size(), 1u);
    EXPECT_GE(right[0].right, client.right - 3);
    EXPECT_NEAR(right[0].CenterPoint().y, client.Height() / 2, 3) << "centred vertically";
}

TEST_F(NewLabels, AnswerTheirOwnTextAndNeverWritePastABuffer)
{
    CNewLabel& label = dlg.big;
    label.SetText("12:34");
    EXPECT_EQ(label.GetWindowText(), "12:34");
    label.SetWindowText("Break 5:00");
    EXPECT_EQ(label.GetText(), "Break 5:00") << "a text set from outside is the label's text";
    EXPECT_EQ(label.GetWindowText(), "Break 5:00");

    struct Case {
        WPARAM size;
        LRESULT copied;
        const char* expect;
    };
    // The size passed with WM_GETTEXT counts the terminating zero, the result does not: size 4
    // copies "Bre" and answers 3, size 1 has room for the zero alone and answers 0.
    const Case cases[] = {{0, 0, nullptr}, {1, 0, ""}, {4, 3, "Bre"}, {64, 10, "Break 5:00"}};
    for (const Case& c : cases) {
        char buffer[80];
        // The buffer holds no zero beforehand, so the string comparison depends on the label
        // writing its own terminator.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(label.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.copied) << c.size;
        if (c.expect) {
            EXPECT_STREQ(buffer, c.expect) << c.size;
        } else {
            EXPECT_EQ(buffer[0], 'X') << "a buffer of no size gets nothing";
        }
    }
}

TEST_F(NewLabels, AlignEachLineWithinTheBlockAndTheBlockWithinTheLabel)
{
    CNewLabel& label = dlg.big;
    const COLORREF back = RGB(255, 255, 255);
    // The two lines differ in width, so the place of the short one within the block can be told
    // from the place of the block within the label.
    label.SetBkColor(back).SetTextColor(RGB(0, 0, 0)).SetFontSize(22).SetText("MM\n\nMMMMMM");
    CRect client;
    label.GetClientRect(&client);
    struct Case {
        int flags;
        int horizontal; // 0 left, 1 centred, 2 right
        int vertical;
    };
    const Case cases[] = {{CNewLabel::kLeft, 0, 0},
                          {CNewLabel::kCentre | CNewLabel::kVCentre, 1, 1},
                          {CNewLabel::kRight | CNewLabel::kBottom, 2, 2},
                          {CNewLabel::kLeft, 0, 0}}; // after centring both ways: back at left and top
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        label.SetAlignment(c.flags);
        const std::vector<CRect> lines = inkLines(shots::grab(label, "label-aligned"), back);
        ASSERT_EQ(lines.size(), 2u) << "an empty line is dropped";
        const CRect& shortLine = lines[0];
        const CRect& longLine = lines[1];
        // The short line is held against the long one for the alignment inside the block, then the
        // long one, as wide as the block, against the label.
        switch (c.horizontal) {
        case 0:
            EXPECT_NEAR(shortLine.left, longLine.left, 2);
            EXPECT_LE(longLine.left, 3);
            break;
        case 1:
            EXPECT_NEAR(shortLine.CenterPoint().x, longLine.CenterPoint().x, 2);
            EXPECT_NEAR(longLine.CenterPoint().x, client.Width() / 2, 3);
            break;
        default:
            EXPECT_NEAR(shortLine.right, longLine.right, 2);
            EXPECT_GE(longLine.right, client.right - 4);
            break;
        }
        // The block's ink runs from the top of the first line to the bottom of the last.
        const int top = shortLine.top, bottom = longLine.bottom;
        if (c.vertical == 0) {
            EXPECT_LE(top, 8);
        } else if (c.vertical == 1) {
            EXPECT_NEAR((top + bottom) / 2, client.Height() / 2, 4);
        } else {
            EXPECT_GE(bottom, client.bottom - 8);
        }
    }

    // A text longer than the label is cut at its right edge, whatever the alignment.
    label.SetText("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    label.SetAlignment(CNewLabel::kRight);
    const std::vector<CRect> cut = inkLines(shots::grab(label), back);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_LE(cut[0].left, 3) << "the text's beginning shows";
}

// A label that fits its text: a text too wide for one line in the label's font
// takes a smaller one, then two lines, and stands centred and whole.
TEST_F(NewLabels, FitATextTooWideInASmallerFontOrTwoLines)
{
    CNewLabel& label = dlg.big;
    const COLORREF back = RGB(255, 255, 255);
    // These are pixels, not the dialog units of the script, and the line counts expected below
    // depend on this size.
    label.MoveWindow(5, 5, 300, 50);
    label.SetBkColor(back).SetTextColor(RGB(0, 0, 0)).SetFontSize(36).SetFontBold(TRUE);
    label.SetAlignment(CNewLabel::kCentre | CNewLabel::kVCentre).SetFitText(TRUE);
    CRect client;
    label.GetClientRect(&client);
    struct Case {
        const char* text;
        size_t lines;
        bool fullSize;
        bool whole;
    };
    // The last text has no blank to break at: it stays on one line, in a smaller font, and is
    // still too wide, so its edges are not checked.
    const Case cases[] = {
        // Capitals only: the ink's height is the font's.
        {"HOEDOWN", 1, true, true},
        {"RR 274 - BOP RHYTHM", 1, false, true},
        {"BS 2391 - GOOD HEARTED WOMAN - DANCE TILL THE MORNING", 2, false, true},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1, false, false},
    };
    // Set by the first case and used by the later ones. A case in full size has to come first,
    // since no height is less than 0.
    int fullHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label.SetText(c.text);
        const std::vector<CRect> lines = inkLines(shots::grab(label, "label-fitted"), back);
        ASSERT_EQ(lines.size(), c.lines);
        if (c.fullSize)
            fullHeight = lines[0].Height();
        else
            EXPECT_LT(lines[0].Height(), fullHeight) << "a smaller font";
        EXPECT_EQ(label.GetText(), c.text) << "the text itself stays";
        for (const CRect& line : lines) {
            EXPECT_NEAR(line.CenterPoint().x, client.Width() / 2, 3);
            if (c.whole) {
                EXPECT_GE(line.left, 2);
                EXPECT_LE(line.right, client.right - 2);
            }
        }
    }
    // Without fitting a centred text too wide shows its start: here the capitals, not the
    // blanks that make up its middle and end.
    label.SetFitText(FALSE);
    // There is ink only at the two ends. If the middle were shown there would be no box at all,
    // and ink that stops before two thirds of the width means the full stop is out of sight.
    label.SetText("MMMM" + std::string(120, ' ') + ".");
    const std::vector<CRect> cut = inkLines(shots::grab(label), back);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_LE(cut[0].left, 3);
    EXPECT_LT(cut[0].right, client.Width() * 2 / 3);
}

TEST_F(NewLabels, KeepTheirColoursAfterASystemColourChangeAndEmbossWhenDisabled)
{
    CNewLabel& label = dlg.big;
    label.SetFontSize(40).SetFontBold(TRUE).SetText("0:00");
    // This has to come before SetBkColor, while the label still shows the system's face colour.
    EXPECT_EQ(shots::at(shots::grab(label), 2, 2), GetSysColor(COLOR_BTNFACE)) << "no colour of its own yet";

    label.SetBkColor(RGB(20, 40, 60)).SetTextColor(RGB(250, 200, 0)).SetBorder(TRUE);
    // The system announces a colour change to top-level windows, so the dialog gets the message as
    // well as the label; neither may reset the label's own colours.
    label.SendMessage(WM_SYSCOLORCHANGE);
    dlg.SendMessage(WM_SYSCOLORCHANGE);
    const QImage shot = shots::grab(label, "label-colours");
    CRect client;
    label.GetClientRect(&client);
    EXPECT_EQ(shots::at(shot, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the border";
    // This point lies inside the border and away from the text, so it shows the plain background.
    EXPECT_EQ(shots::at(shot, client.right - 3, client.bottom - 3), RGB(20, 40, 60));
    // Only exact matches count, and the smoothed edges of the letters are not among them, hence a
    // lower bound.
    EXPECT_GT(shots::count(shot, client, RGB(250, 200, 0)), 30);

    label.EnableWindow(FALSE);
    const QImage disabled = shots::grab(label, "label-disabled");
    // The label's own text colour must be gone entirely, with the shadow and the highlight colour
    // both present in its place.
    EXPECT_EQ(shots::count(disabled, client, RGB(250, 200, 0)), 0);
    EXPECT_GT(shots::count(disabled, client, GetSysColor(COLOR_BTNSHADOW)), 30);
    EXPECT_GT(shots::count(disabled, client, GetSysColor(COLOR_BTNHIGHLIGHT)), 5);
    EXPECT_EQ(shots::at(disabled, client.right - 3, client.bottom - 3), RGB(20, 40, 60));
}

TEST_F(NewLabels, RepaintOnlyWhatChangedThroughTheNormalPaint)
{
    CNewLabel& label = dlg.big;
    label.SetFontSize(30).SetText("0:00").SetTextColor(RGB(0, 0, 255));
    // Two counters tell a repaint of the label from one of the dialog beneath it.
    kit::PaintCounter onLabel, onDialog;
    label.widget()->installEventFilter(&onLabel);
    dlg.widget()->installEventFilter(&onDialog);
    // Counted from once what the set-up asked for is painted, however late a loaded
    // machine lets it come: no paint for a while.
    for (int i = 0, before = -1; i < 100 && before != onLabel.paints + onDialog.paints; ++i) {
        // The -1 lets the first round run. The loop ends when one pumping brings no new paint, or
        // after 100 rounds.
        before = onLabel.paints + onDialog.paints;
        win::PumpMessages(50);
    }
    onLabel.paints = onDialog.paints = 0;

    // A clock's tick that shows what is shown already.
    for (int i = 0; i < 5; ++i)
        label.SetText("0:00").SetTextColor(RGB(0, 0, 255)).SetFontSize(30).SetAlignment(CNewLabel::kLeft);
    // Pumping gives a requested repaint the chance to run; without it a count of zero would prove
    // nothing.
    win::PumpMessages(20);
    EXPECT_EQ(onLabel.paints, 0);

    // Text and colour change together: asked for, painted once by the next paint, alone.
    label.SetText("0:01").SetTextColor(RGB(255, 0, 0));
    EXPECT_EQ(onLabel.paints, 0) << "painted at once instead of by the normal paint";
    win::PumpMessages(20);
    EXPECT_EQ(onLabel.paints, 1);
    EXPECT_EQ(onDialog.paints, 0) << "the dialog beneath the label was painted too";
    // The grab paints the label once more and would raise onLabel.paints, so it comes after the
    // counts are checked.
    EXPECT_GT(shots::count(shots::grab(label), CRect(0, 0, 200, 60), RGB(255, 0, 0)), 10);
    label.widget()->removeEventFilter(&onLabel);
    dlg.widget()->removeEventFilter(&onDialog);
}

} // namespace
