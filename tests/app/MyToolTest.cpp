// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The text-case tool: what each button makes of the text shown, and the
// clipboard.
#include "MainWindowFixture.h"
#include "app/MyTool.h"
#include "platform/win/Clipboard.h"

#include <gtest/gtest.h>

namespace {

// Drives the text-case tool through its own controls and reads the result back from both the edit
// and GetText. A click goes out as the WM_COMMAND a real button sends, and SendMessage returns
// after it is handled, so the next line can check the outcome. The tests create and destroy their
// own tool.
void click(CWnd& w, int id) { w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(w.GetDlgItem(id)->m_hWnd)); }

struct CaseRow {
    const char* text;
    int button;
    const char* expected;
};

TEST(MyToolTest, EachButtonChangesTheCaseOfWhatTheEditShows)
{
    // The third row covers two rules at once: the leading blanks are dropped, and the letter after
    // the slash gets a capital as after a space.
    const CaseRow rows[] = {
        {"Hello World", 1329, "hello world"},         {"Hello World", 1331, "HELLO WORLD"},
        {"  rock/ROLL song", 1330, "Rock/Roll Song"}, {"Ärger über Öl", 1331, "ÄRGER ÜBER ÖL"},
        {"ÄRGER ÜBER ÖL", 1329, "ärger über öl"},     {"", 1330, ""},
    };
    for (const CaseRow& r : rows) {
        CMyTool tool;
        ASSERT_TRUE(tool.Create(CMyTool::IDD));
        tool.GetDlgItem(1328)->SetWindowText(r.text);
        EXPECT_EQ(tool.GetText(), r.text) << "the edit's change reaches the text";
        click(tool, r.button);
        EXPECT_EQ(tool.GetDlgItem(1328)->GetWindowText(), r.expected) << r.text << " / " << r.button;
        EXPECT_EQ(tool.GetText(), r.expected);
        // Just one row has button 1330 and a text, so one picture is written.
        if (r.button == 1330 && *r.text)
            mainwindowtest::screenshot(tool.frameWidget()->grab().toImage(), "text-case-tool.png");
        tool.DestroyWindow();
    }
}

TEST(MyToolTest, StartsEmptyAtItsPlaceAndCopiesToTheClipboardStayingOpen)
{
    // The first tool leaves text behind so that the second would show it if text outlived its
    // window.
    CMyTool first;
    ASSERT_TRUE(first.Create(CMyTool::IDD));
    first.GetDlgItem(1328)->SetWindowText("left over");
    first.DestroyWindow();

    CMyTool tool;
    ASSERT_TRUE(tool.Create(CMyTool::IDD));
    EXPECT_EQ(tool.GetText(), "");
    EXPECT_EQ(tool.GetDlgItem(1328)->GetWindowText(), "");
    EXPECT_TRUE(tool.IsWindowVisible());
    CRect r;
    tool.GetWindowRect(r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.Width(), 490);
    EXPECT_EQ(r.Height(), 260);

    tool.GetDlgItem(1328)->SetWindowText("square dance");
    click(tool, 1330);
    click(tool, 1235);
    EXPECT_EQ(win::GetClipboardText(), "Square Dance");
    EXPECT_TRUE(tool.IsWindowVisible());
    tool.DestroyWindow();
}

} // namespace
