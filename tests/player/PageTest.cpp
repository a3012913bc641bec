// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The page itself: its kit controls, the settings it reads with their
// substitutions, the focus sink, and a picture of the page with a song playing.
#include "player/Mp3Transport.h"
#include "player/Mp3Lyrics.h"
#include "MusicPageFixture.h"

#include "controls/BitmapSlider.h"
#include "controls/NewLabel.h"
#include "controls/PeakMeterCtrl.h"
#include "controls/QuickList.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace {

using namespace musicpagetest;

// Starts the music page with chosen settings and checks what the finished page shows, what it made
// of the settings and how it reacts to stray input. Settings and globals have to be in place
// before start, because the page takes them in while it is being set up. One test plays a song and
// saves a picture of the page. A second fixture, further down, covers the display-scale notice by
// driving the page's timer by hand.
class PageTest : public MusicPageTest {};

TEST_F(PageTest, TheControlsAreTheKitsAndStartWithTheirValues)
{
    // Set before start: the volume slider, checked below, takes its first position from it.
    g_defaultVolume = 80;
    start({{"general - digitalclock", "2"}, {"music - showlistboxnr", "true"}, {"music - singledeletequeue", "true"}});
    // FromHandlePermanent finds only an object really attached to the window, never a temporary
    // wrapper, so the cast proves which class runs the control.
    for (UINT id : {1009u, 1011u, 1012u})
        EXPECT_NE(dynamic_cast<CQuickList*>(CWnd::FromHandlePermanent(page->GetDlgItem(id)->m_hWnd)), nullptr) << id;
    for (UINT id : {1038u, 1039u, 1040u, 1041u})
        EXPECT_NE(dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(page->GetDlgItem(id)->m_hWnd)), nullptr) << id;
    auto* meter = dynamic_cast<CPeakMeterCtrl*>(CWnd::FromHandlePermanent(page->GetDlgItem(1034)->m_hWnd));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetBandCount(), 1);
    EXPECT_EQ(meter->GetSegmentCount(), 10);
    auto* volume = dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(page->GetDlgItem(1041)->m_hWnd));
    EXPECT_EQ(volume->GetPos(), 80);
    auto* title = dynamic_cast<CNewLabel*>(CWnd::FromHandlePermanent(page->GetDlgItem(1010)->m_hWnd));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Welcome to Mirtal");
    EXPECT_FALSE(page->IsSongLoaded());
    EXPECT_FALSE(page->GetDlgItem(1036)->IsWindowVisible()) << "digital clock in 24-hour mode";
    EXPECT_TRUE(page->GetDlgItem(1131)->IsWindowVisible());
    EXPECT_FALSE(page->GetDlgItem(1061)->IsWindowVisible()) << "row counts hidden";
    EXPECT_TRUE(page->GetDlgItem(1269)->IsWindowVisible());
    EXPECT_FALSE(page->GetDlgItem(1270)->IsWindowVisible());
    EXPECT_FALSE(page->GetDlgItem(1243)->IsWindowVisible());
    EXPECT_EQ(page->GetDlgItem(1309)->SendMessage(BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(PageTest, GlobalEntriesOfTheSettingsAreSubstituted)
{
    start({{"music - colname2", "3"},
           {"music - colnameglobal", "1"},
           {"music - colsort1", "4"},
           {"music - colsortglobal", "2"},
           {"lyrics - searchfor3", "3"},
           {"lyrics - searchforglobal", "2"},
           {"lyrics - path1", ""},
           {"lyrics - path2", "Global"},
           {"lyrics - path3", "GLOBAL"},
           {"lyrics - pathglobal", "/lyrics"},
           {"music - trackdatetime", "true"},
           {"music - commentactive", "false"},
           {"music - tempoprocent", "true"},
           {"music - bothtempovalues", "true"},
           {"music - listboxsortdesc3", "true"}});
    // The keys count lists from 1 and the arrays from 0. So colname2 lands in namingMode[1], where
    // its 3 is replaced by the global 1; likewise the 4 of colsort1 becomes 2. The path word is
    // matched by case: Global is replaced by /lyrics, while GLOBAL stays as a plain path.
    const Mp3PageSettings& s = page->Settings();
    EXPECT_EQ(s.namingMode[1], 1);
    EXPECT_EQ(s.sortColumn[0], 2);
    EXPECT_EQ(s.lyricsSearchFor[2], 2);
    EXPECT_EQ(s.lyricsPath[0], "/lyrics");
    EXPECT_EQ(s.lyricsPath[1], "/lyrics");
    EXPECT_EQ(s.lyricsPath[2], "GLOBAL");
    // Two values come back unlike their stored text: commentActive is 1 although false was given,
    // with trackdatetime on, and bothTempoValues is 0 although true was given, with tempoprocent
    // on.
    EXPECT_EQ(s.commentActive, 1);
    EXPECT_EQ(s.bothTempoValues, 0);
    EXPECT_EQ(s.sortDescending[0] + s.sortDescending[1], 0);
    EXPECT_EQ(s.sortDescending[2], 1);
    // Lists run from 1 to 3; a number on either side of that answers 0.
    EXPECT_EQ(page->Lyrics().IsLyricsSearchOn(0), 0);
    EXPECT_EQ(page->Lyrics().IsLyricsSearchOn(4), 0);
}

TEST_F(PageTest, EscEnterAndTypingLeaveThePageWithAnEmptySink)
{
    start();
    CWnd* sink = page->GetDlgItem(1004);
    sink->SetWindowText("abc");
    EXPECT_EQ(sink->GetWindowText(), "");
    // A dialog closes on IDCANCEL by default, so the page must swallow it, or Esc would take the
    // whole page away.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1096, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(page->m_hWnd));
    EXPECT_TRUE(page->IsWindowVisible());
    NMHDR hdr{page->GetDlgItem(1009)->m_hWnd, 1009, NM_RDBLCLK};
    page->SendMessage(WM_NOTIFY, 1009, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(page->IsSongLoaded()) << "a right double click opens nothing";
}

TEST_F(PageTest, PictureOfThePageWithASongPlaying)
{
    // With autostart off, opening the row does not start the song, so Play alone does.
    start({{"music - autostart", "false"}});
    rows(1, {wav("Red Boots - Hoedown.wav", 30), wav("Blue Moon - Singing call.wav", 30)});
    page->OpenListRow(1, 0);
    page->Transport().Play();
    pollAt(12);
    QApplication::processEvents();
    const QImage shot = page->widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Without the variable the picture goes to the test's own folder.
    const char* keep = std::getenv("MIRTAL_SCREENSHOT_DIR");
    const std::string path = keep ? std::string(keep) + "/music-page.png" : dir.file("music-page.png");
    EXPECT_TRUE(shot.save(QString::fromStdString(path)));
    EXPECT_EQ(page->GetDlgItem(1010)->GetWindowText(), "Red Boots - Hoedown");
}

} // namespace

namespace {

using namespace musicpagetest;

class DisplayNoticeTest : public MusicPageTest {};

// On a large layout the display-scale notice opens once, shortly after the start.
TEST_F(DisplayNoticeTest, TheLargeLayoutShowsTheNoticeOnceUnlessSwitchedOff)
{
    std::vector<UINT> shown;
    // This replaces the base fixture's answerer, so boxes stays empty here and dialogs are
    // recorded by id instead.
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& q) -> std::optional<int> {
        if (q.kind == win::DialogKind::Dialog)
            shown.push_back(q.dialogId);
        return IDOK;
    });
    // This is a global that outlives the page, so it is set before start and put back to 0 at the
    // end.
    g_largeLayout = 1;
    start({{"general - dpimsg", "false"}});
    ASSERT_TRUE(page->Timers().IsArmed(kTimerDpiNotice));
    EXPECT_EQ(page->Timers().Period(kTimerDpiNotice), 400u);
    // Ticking by hand avoids the 400 ms wait. The second tick must open nothing more, so 404 is
    // recorded once.
    page->Tick(kTimerDpiNotice);
    page->Tick(kTimerDpiNotice);
    EXPECT_EQ(shown, std::vector<UINT>{404});
    page->DestroyWindow();
    start({{"general - dpimsg", "true"}});
    EXPECT_FALSE(page->Timers().IsArmed(kTimerDpiNotice));
    g_largeLayout = 0;
}

} // namespace
