// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A list file a Tools page writes where it cannot be (Marry Lyrics' Export, Save in the
// Memory, Playlist and Choreography Managers): the box names the file and why, as the Music
// and Track Managers' Export do, and no file is left there.
#include "ManagersFixture.h"
#include "common/FileFaults.h"
#include "managers/ToolsChoreo.h"
#include "managers/ToolsChoreoIds.h"
#include "managers/ToolsMarry.h"
#include "managers/ToolsMarryIds.h"
#include "managers/ToolsMemory.h"
#include "managers/ToolsMemoryIds.h"
#include "managers/ToolsPlaylist.h"
#include "managers/ToolsPlaylistIds.h"
#include "store/ChoreoDb.h"
#include "store/UtilityDb.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class ListFileSaveTest : public managerstest::ManagersTest {
protected:
    void SetUp() override
    {
        ManagersTest::SetUp();
        CUtilityDb().Init();
        CChoreoDb().Create();
    }

    template <class Page> static std::unique_ptr<CWnd> open()
    {
        auto page = std::make_unique<Page>();
        EXPECT_TRUE(page->Create(Page::IDD, nullptr));
        page->ShowWindow(SW_SHOW);
        win::PumpMessages(10);
        return page;
    }
};

TEST_F(ListFileSaveTest, AFileThatCannotBeWrittenIsNamedWithWhy)
{
    const std::string locked = dir.file("locked");
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms(0555));
    const struct {
        const char* command;
        std::function<std::unique_ptr<CWnd>()> open;
        int button;
    } cases[] = {
        {"Marry Lyrics > Export", open<CToolsMarry>, IDC_MARRYMGR_EXPORT},
        {"Memory Manager > Save", open<CToolsMemory>, IDC_MEMORYMGR_SAVE},
        {"Playlist Manager > Save", open<CToolsPlaylist>, IDC_PLAYLISTMGR_SAVE},
        {"Choreography Manager > Save", open<CToolsChoreo>, IDC_CHOREOMGR_SAVE},
    };
    const struct {
        std::string file;
        std::string why;
    } places[] = {
        {locked + "/list.csv", "you may not write there (permissions)."},
        {dir.file("gone/list.csv"), "its folder is missing."},
    };
    std::string chosen;
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        EXPECT_FALSE(r.open);
        return std::vector<std::string>{chosen};
    });
    for (const auto& c : cases) {
        std::unique_ptr<CWnd> page = c.open();
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(c.command) + " into " + place.file);
            chosen = place.file;
            boxes.clear();
            {
                testsupport::OwnerRights asOwner; // root writes everywhere; a caller does not
                page->SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
            }
            EXPECT_EQ(boxes, std::vector<std::string>{"Unable To Open The File!\n\n" + place.file + ": " + place.why});
            EXPECT_FALSE(fs::exists(place.file));
        }
        page->DestroyWindow();
    }
    fs::permissions(locked, fs::perms(0755));
}

} // namespace
