// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The hotkeys view: its text from table hotkeys, its place on small screens,
// and its close report.
#include "MainWindowFixture.h"

#include "store/AppGlobals.h"
#include "app/ViewHotkeys.h"


using namespace mainwindowtest;

namespace {

// Finds the function number the built-in table gives a key name, or -1 when the name is absent, so
// expectations follow that table instead of repeating its numbers.
int byDefault(const std::string& key)
{
    for (const auto& d : CMusicDb::DefaultHotkeys())
        if (key == d.key)
            return d.function;
    return -1;
}

// Each test calls start(), then open(), and reads the view through Text(), its controls or its
// window rectangle. Rows a test wants in the first text must be in the database before open(),
// since later changes wait for BuildText().
class ViewHotkeysTest : public MainWindowTest {
protected:
    // The cast gives null when the slot holds no window or one of another type, so callers assert
    // the result before using it.
    CViewHotkeys* open()
    {
        menu(32852);
        return dynamic_cast<CViewHotkeys*>(dlg->ToolSlotOfItem(32852)->Window());
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        // n breaks give n + 1 entries: "a\r\nb" gives two, a text ending in a break gets an empty
        // last entry, and an empty text gives one empty entry.
        std::vector<std::string> out;
        size_t from = 0;
        for (;;) {
            const size_t at = text.find("\r\n", from);
            out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos)
                return out;
            from = at + 2;
        }
    }
};

TEST_F(ViewHotkeysTest, ListsFixedKeysThenEveryAssignableKeyByName)
{
    start();
    {
        CMusicDb db;
        db.SetHotkey("b", 0, 1);
        db.SetHotkey("c", 86, 1);
        // 86 still has a name in the expected lines below, while 87, like 0 and -3, must fall back
        // to the "No Function" text.
        db.SetHotkey("d", 87, 1); // no such function
        db.SetHotkey("e", -3, 1);
        db.SetHotkey("minus", 57, 1);
    }
    CViewHotkeys* view = open();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> l = lines(view->Text());
    // Fixed keys take indexes 0 to 10 and assignable keys 11 to 39. Letters run from 11, so S is
    // 11 + 18 = 29 and Z is 36; comma and minus follow at 37 and 39.
    ASSERT_EQ(l.size(), 11u + 29u);
    const std::pair<size_t, std::string> expected[] = {
        {0, "F1 - Open the helpfile"},
        {3, "F8 - Play sound 1"},
        {10, "TAB - Switch winow focus"},
        {11, "A - Choreography - Back file"},
        {12, "B - *** No Function ***"},
        {13, "C - Show Calls - Next"},
        {14, "D - *** No Function ***"},
        {15, "E - *** No Function ***"},
        {29, "S - " + CViewHotkeys::FunctionName(byDefault("s"))},
        {30, "T - Show lyrics"},
        {31, "U - " + CViewHotkeys::FunctionName(byDefault("u"))},
        {37, ", - " + CViewHotkeys::FunctionName(byDefault("comma"))},
        {39, "- - Markers - Play From Last Marker Without Loop"},
    };
    for (const auto& [i, text] : expected)
        EXPECT_EQ(l[i], text) << i;
    // The last line has no break after it, and keys without a function line are absent.
    EXPECT_NE(view->Text().substr(view->Text().size() - 2), "\r\n");
    for (const std::string& line : l)
        for (const char* absent : {"F7", "F10", "F11", "F12"})
            EXPECT_NE(line.rfind(absent, 0), 0u) << line;
}

TEST_F(ViewHotkeysTest, TextIsASnapshotUntilRebuilt)
{
    start();
    CViewHotkeys* view = open();
    ASSERT_NE(view, nullptr);
    CMusicDb db;
    db.SetHotkey("z", 10, 1);
    // rfind from position 0 matches only at the start of the line, so npos means that Z still
    // shows its earlier function.
    EXPECT_EQ(lines(view->Text())[36].rfind("Z - View Hotkeys", 0), std::string::npos);
    view->BuildText();
    EXPECT_EQ(lines(view->Text())[36], "Z - View Hotkeys");
    std::string shown;
    view->GetDlgItemText(1277, shown);
    EXPECT_NE(shown.find("Z - View Hotkeys"), std::string::npos);
}

TEST_F(ViewHotkeysTest, PlaceKeepsTheWindowOnTheScreen)
{
    // The small layout is 260 by 580: x 2000 is pulled back to 1280 - 260 = 1020, y 900 to 414.
    // Negative positions stay as given. The large layout is 300 wide; on the 700 high screen its
    // top becomes -10 and its height 700.
    struct Case {
        int large, screenW, screenH, x, y;
        CRect want;
    } cases[] = {
        {0, 1280, 1024, 100, 50, {100, 50, 360, 630}},   {0, 1280, 1024, 2000, 900, {1020, 414, 1280, 994}},
        {0, 1280, 1024, -40, -20, {-40, -20, 220, 560}}, {1, 1280, 1024, 2000, 900, {980, 314, 1280, 1024}},
        {1, 1024, 700, 10, 300, {10, -10, 310, 690}},
    };
    start();
    CViewHotkeys* view = open();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        win::SetDisplayOverride(win::DisplayMetrics{c.screenW, c.screenH, 96, 96});
        // PlaceWindow() takes layout and position from these globals and writes the corrected
        // position back, so they are set afresh for each case.
        g_largeLayout = c.large;
        g_hotkeysPosX = c.x;
        g_hotkeysPosY = c.y;
        view->PlaceWindow();
        CRect r;
        view->GetWindowRect(&r);
        EXPECT_EQ(r, c.want) << c.large << " " << c.screenH << " " << c.x;
        EXPECT_EQ(g_hotkeysPosX, c.want.left);
        EXPECT_EQ(g_hotkeysPosY, c.want.top);
        EXPECT_TRUE(view->IsWindowVisible());
    }
    // The last case leaves the large layout on, and the global would carry over into later tests
    // in the same process.
    g_largeLayout = 0;
}

TEST_F(ViewHotkeysTest, CloseBoxReportsAndTypingNeverStaysInTheSink)
{
    start();
    CViewHotkeys* view = open();
    ASSERT_NE(view, nullptr);
    CWnd* sink = view->GetDlgItem(1004);
    ASSERT_NE(sink, nullptr);
    sink->SetWindowText("x");
    EXPECT_EQ(sink->GetWindowText(), "");
    EXPECT_EQ(lines(view->Text()).size(), 40u) << "reading the controls back keeps the list";

    view->SendMessage(WM_CLOSE);
    // Lets queued messages run before the slot and the menu check mark are read; view must not be
    // used from here on.
    win::PumpMessages();
    EXPECT_FALSE(dlg->ToolSlotOfItem(32852)->Exists());
    EXPECT_FALSE(checked(32852));
}

} // namespace
