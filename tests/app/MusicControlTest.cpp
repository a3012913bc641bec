// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music control panel: its place kept on the screen, the two rows of
// buttons laid out over its client area, the codes its buttons send and the
// title line.
#include "MainWindowFixture.h"
#include "common/TextWidth.h"

#include "app/MusicControl.h"

#include <QImage>
#include <QWidget>
#include <set>

using namespace mainwindowtest;

namespace {

// Checks where the music control panel opens, how it lays out its controls and what its buttons
// do. The place travels through four globals: Create reads them, and opening or moving the panel
// writes the real place back, so place has to run before Create. Most tests create a panel on its
// own and destroy it themselves. The others open it with menu item 32851, so that the main window
// owns it and the button codes reach the music page.
class MusicControlTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        g_baseFolder = dir.str();
    }
    void place(int x, int y, int w, int h)
    {
        g_musicControlX = x;
        g_musicControlY = y;
        g_musicControlWidth = w;
        g_musicControlHeight = h;
    }
    // Sends what a real button sends: the id and BN_CLICKED packed in one parameter, the button's
    // handle in the other. SendMessage returns after the handling, so results can be checked at
    // once. The id must exist in the panel, as the control is used unchecked.
    static void click(CWnd& w, int id)
    {
        w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(w.GetDlgItem(id)->m_hWnd));
    }
};

TEST_F(MusicControlTest, StoredPlacesAreKeptOnTheScreenAndTheMoveIsRemembered)
{
    // The first four values go into the globals; left and top are the corner expected once the
    // panel has been moved onto the screen. The size is expected unchanged.
    struct Row {
        int x, y, w, h;
        int left, top;
    };
    // A 1280 x 1024 screen.
    const Row rows[] = {
        {100, 120, 500, 400, 100, 120},
        {1000, 900, 500, 400, 780, 624},
        {-40, -5, 500, 400, 0, 0},
        {1000, -30, 1400, 400, 0, 0}, // wider than the screen: the left edge wins
    };
    for (const Row& r : rows) {
        place(r.x, r.y, r.w, r.h);
        CMusicControl panel;
        ASSERT_TRUE(panel.Create(CMusicControl::IDD));
        CRect rect;
        panel.GetWindowRect(rect);
        // A panel reaching past the right or bottom edge is pushed back: 1280 - 500 gives 780 and
        // 1024 - 400 gives 624. At a width of 1400 the same sum gives -120, which is raised to 0.
        EXPECT_EQ(rect.left, r.left) << r.x;
        EXPECT_EQ(rect.top, r.top) << r.y;
        EXPECT_EQ(rect.Width(), r.w);
        EXPECT_EQ(rect.Height(), r.h);
        // Opening alone already stores the corrected corner, before any move.
        EXPECT_EQ(g_musicControlX, r.left);
        EXPECT_EQ(g_musicControlY, r.top);
        panel.MoveWindow(30, 40, 600, 450);
        EXPECT_EQ(g_musicControlX, 30);
        EXPECT_EQ(g_musicControlY, 40);
        EXPECT_EQ(g_musicControlWidth, 600);
        EXPECT_EQ(g_musicControlHeight, 450);
        panel.DestroyWindow();
    }
}

TEST_F(MusicControlTest, AMissingZeroOrLostPlaceOpensAtTheTemplateSizeOnTheScreen)
{
    struct Row {
        int x, y, w, h;
    };
    // A fresh data folder has no place at all; a place can also point off every screen.
    const Row rows[] = {{0, 0, 0, 0}, {200, 100, 0, 300}, {-5000, -4000, 500, 400}, {9000, 9000, 500, 400}};
    for (const Row& r : rows) {
        place(r.x, r.y, r.w, r.h);
        CMusicControl panel;
        ASSERT_TRUE(panel.Create(CMusicControl::IDD));
        CRect rect;
        panel.GetWindowRect(rect);
        // The template is 400 by 260 dialog units.
        EXPECT_EQ(rect.Width(), r.w ? r.w : win::DialogUnitsToPixelsX(400)) << r.x;
        // Each side falls back by itself: the row with width 0 and height 300 gets the template's
        // width but keeps its 300.
        EXPECT_EQ(rect.Height(), r.h ? r.h : win::DialogUnitsToPixelsY(260)) << r.x;
        // The result is true only if the two rectangles overlap. The checks after it then ask for
        // more than an overlap at the left, right and bottom edges.
        EXPECT_TRUE(CRect(0, 0, 1280, 1024).IntersectRect(rect, CRect(0, 0, 1280, 1024)));
        EXPECT_GE(rect.left, 0);
        EXPECT_LE(rect.right, 1280);
        EXPECT_LE(rect.bottom, 1024);
        EXPECT_TRUE(panel.IsWindowVisible());
        // The size really used is stored, so a zero does not survive the first opening.
        EXPECT_EQ(g_musicControlWidth, rect.Width());
        EXPECT_EQ(g_musicControlHeight, rect.Height());
        panel.DestroyWindow();
    }
}

TEST_F(MusicControlTest, OnAFreshDataFolderThePanelOpensWhereItCanBeSeen)
{
    // No place is set beforehand, so the panel has to cope with what a start on an empty data
    // folder leaves in the globals.
    start();
    menu(32851);
    CMusicControl* panel = dlg->m_musicControl.Get();
    ASSERT_NE(panel, nullptr);
    CRect rect;
    panel->GetWindowRect(rect);
    EXPECT_GT(rect.Width(), 100);
    EXPECT_GT(rect.Height(), 100);
    EXPECT_TRUE(panel->IsWindowVisible());
    // Each caption stands whole on one line beside its 83-pixel picture ("Rewinc", "Tempo" over "-").
    win::PumpMessages();
    for (int id : {1239, 1237, 1265, 1240, 1243, 1268, 1269, 1270}) {
        CWnd& button = *panel->GetDlgItem(id);
        const std::string caption = button.GetWindowText();
        // The picture and the 3 pixels on either side take 89 pixels, and the caption must fit in
        // the rest of the button's client area.
        EXPECT_LE(83 + 2 * 3 + testsupport::TextWidthIn(button, caption), testsupport::ClientWidth(button)) << caption;
    }
}

TEST_F(MusicControlTest, PictureButtonsBalloonTipsAndTheTitleLine)
{
    place(50, 50, 640, 420);
    // Set before Create, because the title line takes its text while the panel is made.
    g_statusDanceText = "Song.mp3 - Waltz";
    CMusicControl panel;
    ASSERT_TRUE(panel.Create(CMusicControl::IDD));
    const std::pair<int, const char*> tips[] = {
        {1239, "Fast rewind the music"},  {1237, "Play the music"},     {1265, "Stop the music"},
        {1240, "Fast forward the music"}, {1243, "Show lyrics"},        {1268, "Fade out the music"},
        {1269, "Decrease the tempo"},     {1270, "Increase the tempo"},
    };
    for (const auto& [id, text] : tips) {
        const auto* tools = panel.Tips().GetTools(panel.GetDlgItem(id));
        // Asserted, not just expected, since the next line reads the first tool and would fail on
        // a missing or empty list.
        ASSERT_TRUE(tools && tools->size() == 1) << id;
        EXPECT_EQ(tools->front().text, text);
    }
    for (int i = 0; i < 8; ++i) {
        COLORREF fg = 0;
        // The colour starts as black, so a call that filled in nothing would not pass for green.
        panel.Button(i).GetColor(CButtonST::BTNST_COLOR_FG_IN, &fg);
        EXPECT_EQ(fg, RGB(0, 128, 0)) << i;
    }
    EXPECT_EQ(panel.Title().GetText(), "Song.mp3 - Waltz");
    EXPECT_EQ(panel.Title().GetTextColor(), RGB(0, 0, 255));
    win::PumpMessages(20);
    const QImage shot = panel.frameWidget()->grab().toImage();
    screenshot(shot, "music-control.png");
    // The play button shows its picture, not a plain caption on the button face.
    const QImage play = panel.Button(1).widget()->grab().toImage();
    // Every third pixel in both directions is sampled. A flat button face would give only a few
    // different colours, a picture gives many.
    std::set<QRgb> colours;
    for (int y = 0; y < play.height(); y += 3)
        for (int x = 0; x < play.width(); x += 3)
            colours.insert(play.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    // The text is a global and would otherwise show up in the title of a panel made by a later
    // test.
    g_statusDanceText.clear();
    panel.DestroyWindow();
}

TEST_F(MusicControlTest, ButtonsFillTwoRowsOfFourCellsUnderTheTitle)
{
    place(50, 50, 400, 300);
    CMusicControl panel;
    ASSERT_TRUE(panel.Create(CMusicControl::IDD));
    // Sizes of the client area, the last ones too small for any cell.
    const std::pair<int, int> sizes[] = {{430, 295}, {631, 500}, {20, 60}};
    for (const auto& [cw, ch] : sizes) {
        CRect outer, client;
        panel.GetWindowRect(outer);
        panel.GetClientRect(client);
        // MoveWindow takes the outer size, so the frame's share, outer less client, is added to
        // the client size wanted.
        panel.MoveWindow(outer.left, outer.top, outer.Width() - client.Width() + cw,
                         outer.Height() - client.Height() + ch);
        panel.GetClientRect(client);
        ASSERT_EQ(client.Width(), cw);
        ASSERT_EQ(client.Height(), ch);
        // The 30 is a margin of 15 on both sides; the 95 is the 80 above the buttons and 15 below.
        // A client area of 430 by 295 gives cells of 100 by 100. At 631 by 500 the division drops
        // the remainder: 150 by 202.
        const int w = (cw - 30) / 4, h = (ch - 95) / 2;
        const int ids[2][4] = {{1239, 1237, 1265, 1240}, {1243, 1268, 1269, 1270}};
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col) {
                CRect b;
                CWnd* button = panel.GetDlgItem(ids[row][col]);
                button->GetWindowRect(b);
                // GetWindowRect answers in screen coordinates, while the expected places are
                // counted from the panel's client corner.
                panel.ScreenToClient(b);
                EXPECT_EQ(b.left, 15 + col * w) << ids[row][col] << " at " << cw;
                EXPECT_EQ(b.top, 80 + row * h) << ids[row][col];
                // At 20 by 60 the cell comes out as -2 by -17. The size is then held at 0, but the
                // position still follows the negative step, so the last column stands at 15 - 6 =
                // 9.
                EXPECT_EQ(b.Width(), std::max(w, 0)) << ids[row][col];
                EXPECT_EQ(b.Height(), std::max(h, 0)) << ids[row][col];
            }
        CRect title;
        panel.GetDlgItem(1275)->GetWindowRect(title);
        panel.ScreenToClient(title);
        EXPECT_EQ(title.left, 15);
        EXPECT_EQ(title.top, 15);
        EXPECT_EQ(title.Width(), std::max(cw - 30, 0));
        // The title keeps its height of 50 even when the client area is only 60 high; only its
        // width follows the panel.
        EXPECT_EQ(title.Height(), 50);
    }
    panel.DestroyWindow();
}

TEST_F(MusicControlTest, EachButtonSendsItsCodeToTheMusicPageAndTheTitleFollowsTheStatus)
{
    place(50, 50, 500, 400);
    start();
    loadSong();
    menu(32851);
    CMusicControl* panel = dlg->m_musicControl.Get();
    ASSERT_NE(panel, nullptr);
    const int cases[] = {
        {1239}, {1237}, {1265}, {1240}, {1243}, {1268}, {1269}, {1270},
    };
    // Starting at 30 leaves room to see the rewind.
    g_position = 30;
    g_tempo = 0;
    // The order matters, as each click starts from what the last one left. Stop comes before
    // forward, which therefore counts from the start, and before 1268, which fades in because
    // nothing is playing. Tempo down to -0.5 comes before tempo up, which brings it back to 0.
    for (const int id : cases) {
        click(*panel, id);
        if (id == 1239) {
            EXPECT_LT(g_position, 30.0f) << "back";
        }
        if (id == 1237) {
            EXPECT_EQ(g_playing, 1) << "play";
        }
        if (id == 1265) {
            EXPECT_EQ(g_playing, 0) << "stop";
        }
        if (id == 1240) {
            EXPECT_GT(g_position, 1.0f) << "forward from the start";
        }
        if (id == 1268) {
            EXPECT_EQ(g_playing, 1) << "fade in";
        }
        if (id == 1269) {
            EXPECT_FLOAT_EQ(g_tempo, -0.5f) << "tempo down";
        }
        if (id == 1270) {
            EXPECT_FLOAT_EQ(g_tempo, 0.0f) << "tempo up";
        }
    }
    g_statusDanceText = "Song.mp3 - Waltz";
    // The panel was opened before the status text changed, so it is told to take the new text.
    panel->RefreshText();
    EXPECT_EQ(panel->GetDlgItem(1275)->GetWindowText(), "Song.mp3 - Waltz");
    g_statusDanceText.clear();

    // The close box reports the panel closed; the main window destroys it.
    panel->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    // The panel pointer must not be used from here on, so the check goes through the main window's
    // member. The menu mark has to go out together with the panel.
    EXPECT_FALSE(dlg->m_musicControl);
    EXPECT_FALSE(checked(32851));
}

} // namespace
