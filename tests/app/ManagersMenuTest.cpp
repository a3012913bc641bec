// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music and track managers as the Tools menu opens them: a closed page
// comes back new with a fresh sort order, the close box reports through the
// main window, and the refresh codes reload what the pages show.
#include "MainWindowFixture.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsChoreo.h"
#include "managers/ToolsMarry.h"
#include "managers/ToolsMemory.h"
#include "managers/ToolsPlaylist.h"
#include "managers/ToolsTrack.h"
#include "platform/win/Display.h"

#include <functional>
#include "store/CommandCodes.h"
#include "store/ResourceIds.h"

using namespace mainwindowtest;

namespace {

class ManagersMenuTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        preset({{"music - outputdevice", "0"}});
    }
    void addSong(const std::string& path)
    {
        CMusicDb db;
        db.SaveMusicRow(path, "44100", "0", "0", "100", "0", "0", "0", "0", "0", "", "0", "10", "", "", "", "", "", "",
                        "", "", "", "", "", 1);
    }
    void clickHeader(CQuickList& list, int column)
    {
        NMHEADER nm;
        nm.hdr.hwndFrom = list.GetHeaderCtrl()->m_hWnd;
        nm.hdr.code = HDN_ITEMCLICK;
        nm.iItem = column;
        list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
    }
};

TEST_F(ManagersMenuTest, TheMusicManagerClosedAndReopenedStartsWithAFreshSortOrder)
{
    addSong("/m/b.mp3");
    addSong("/m/a.mp3");
    start();
    menu(ID_TOOLS_MUSIC_MANAGER);
    CToolsMusic* page = dlg->m_musicManager.Get();
    ASSERT_NE(page, nullptr);
    page->AwaitFill(); // its songs are read on a worker
    clickHeader(page->List(), 1);
    clickHeader(page->List(), 1);
    EXPECT_EQ(page->SortState().Leading(), 1);
    EXPECT_EQ(page->SortState().descending, 1);
    EXPECT_EQ(page->Rows().front().GetCol(1), "/m/b.mp3");

    // Hidden and shown again: the same page, its order kept.
    menu(ID_TOOLS_MUSIC_MANAGER);
    menu(ID_TOOLS_MUSIC_MANAGER);
    EXPECT_EQ(dlg->m_musicManager.Get(), page);
    EXPECT_EQ(page->SortState().descending, 1);

    // The close box, as the window manager sends it.
    page->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(dlg->m_musicManager);
    EXPECT_FALSE(checked(ID_TOOLS_MUSIC_MANAGER));
    win::PumpMessages();

    menu(ID_TOOLS_MUSIC_MANAGER);
    page = dlg->m_musicManager.Get();
    ASSERT_NE(page, nullptr);
    page->AwaitFill();
    EXPECT_EQ(page->SortState().Leading(), 0);
    EXPECT_EQ(page->SortState().descending, 0);
    ASSERT_EQ(page->Rows().size(), 2u);
    EXPECT_EQ(page->Rows().front().GetCol(1), "/m/a.mp3");
}

TEST_F(ManagersMenuTest, RefreshCodesReloadTheOpenManagers)
{
    start();
    menu(ID_TOOLS_MUSIC_MANAGER);
    menu(ID_TOOLS_TRACK_MANAGER);
    ASSERT_TRUE(dlg->m_musicManager && dlg->m_trackManager);
    dlg->m_musicManager->AwaitFill(); // its songs are read on a worker
    EXPECT_EQ(dlg->m_musicManager->Rows().size(), 0u);
    addSong("/m/new.mp3");
    code(CMD_MUSIC_MGR_REFRESH);
    dlg->m_musicManager->AwaitFill();
    EXPECT_EQ(dlg->m_musicManager->Rows().size(), 1u);

    CMusicDb db;
    db.AddTrack("Song", "Fun", 0, "2024-05-01", "21:15", 2, "/m/new.mp3", 3, 1);
    code(CMD_TRACK_MGR_REFRESH);
    ASSERT_EQ(dlg->m_trackManager->Rows().size(), 1u);
    EXPECT_EQ(dlg->m_trackManager->Rows()[0].GetCol(6), "Plus");
}

} // namespace

namespace {

// A page wider than the room right of the main window is moved onto the screen, not cut by its edge.
TEST_F(ManagersMenuTest, EveryToolsPageOpensWhollyOnTheScreen)
{
    start();
    dlg->ShowWindow(SW_RESTORE);
    dlg->MoveWindow(200, 100, 1024, 730); // as placed on a 1280-pixel screen, a little right
    win::PumpMessages();
    const CRect work = win::WorkArea();
    const std::pair<UINT, std::function<CWnd*()>> pages[] = {
        {ID_TOOLS_MUSIC_MANAGER, [&]() -> CWnd* { return dlg->m_musicManager.Get(); }},
        {ID_TOOLS_PLAYLIST_MANAGER, [&]() -> CWnd* { return dlg->m_playlistManager.Get(); }},
        {ID_TOOLS_CHOREO_MANAGER, [&]() -> CWnd* { return dlg->m_choreoManager.Get(); }},
        {ID_TOOLS_MEMORY_MANAGER, [&]() -> CWnd* { return dlg->m_memoryManager.Get(); }},
        {ID_TOOLS_TRACK_MANAGER, [&]() -> CWnd* { return dlg->m_trackManager.Get(); }},
        {ID_TOOLS_MARRY_LYRICS, [&]() -> CWnd* { return dlg->m_marryManager.Get(); }},
    };
    for (const auto& [item, window] : pages) {
        menu(item);
        CWnd* page = window();
        ASSERT_NE(page, nullptr) << item;
        CRect r;
        page->GetWindowRect(r);
        EXPECT_GE(r.left, work.left) << item;
        EXPECT_GE(r.top, work.top) << item;
        EXPECT_LE(r.right, work.right) << item << ": " << r.Width() << " wide";
        EXPECT_LE(r.bottom, work.bottom) << item;
        menu(item);
    }
}

} // namespace
