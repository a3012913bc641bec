// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Where the user's guide is found and where its window opens without a browser.
#include "app/HelpGuide.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Both tests call the helpguide functions directly, with no window or browser. The first builds
// small install trees in a temporary folder and asks Path() which guide belongs to a program path.
// The second gives Place() rectangles as plain numbers and checks the one it returns, so no real
// screen matters.
TEST(HelpGuideTest, TheGuideIsFoundBesideTheProgramOrInItsInstalledPlace)
{
    testsupport::TempDir dir;
    const fs::path root(dir.str());
    // Installed: the program in lib/mirtal, the guide in share/mirtal.
    fs::create_directories(root / "share/mirtal/guide");
    fs::create_directories(root / "lib/mirtal/guide");
    testsupport::writeFile((root / "share/mirtal/guide/index.html").string(), "<html></html>");
    EXPECT_EQ(helpguide::Path((root / "lib/mirtal/mirtal").string()),
              (root / "share/mirtal/guide/index.html").string());
    // The build: beside the program, which wins.
    testsupport::writeFile((root / "lib/mirtal/guide/index.html").string(), "<html></html>");
    EXPECT_EQ(helpguide::Path((root / "lib/mirtal/mirtal").string()), (root / "lib/mirtal/guide/index.html").string());
    // Neither place holds a guide for this program path, and the answer is an empty string instead
    // of a path that does not exist.
    EXPECT_EQ(helpguide::Path((root / "elsewhere/mirtal").string()), "");
    // A packager's multiarch library folder: the guide one folder further up.
    fs::create_directories(root / "usr/share/mirtal/guide");
    fs::create_directories(root / "usr/lib/x86_64-linux-gnu/mirtal");
    testsupport::writeFile((root / "usr/share/mirtal/guide/index.html").string(), "<html></html>");
    // The second argument is the installed place relative to the program's folder: three steps up
    // from mirtal lead to usr, then down into share.
    EXPECT_EQ(
        helpguide::Path((root / "usr/lib/x86_64-linux-gnu/mirtal/mirtal").string(), "../../../share/mirtal/guide"),
        (root / "usr/share/mirtal/guide/index.html").string());
}

// With room enough the guide is 900 by 760. Centred over a 1280 wide window its left edge is 640 -
// 450 = 190. The third kept on a low window is 1024 / 3 = 341, so the top moves up from 1000 to
// 683.
TEST(HelpGuideTest, TheWindowOpensBesideOrOverTheMainWindowBelowItsMenuInsideTheScreen)
{
    const struct {
        const char* what;
        CRect main;
        int menuBottom;
        int screenW, screenH;
        CRect want;
    } cases[] = {
        {"maximised: centred over it, below the menu", {0, 0, 1280, 1024}, 42, 1280, 1024, {190, 42, 1090, 802}},
        {"room on the right: beside it", {0, 0, 1024, 730}, 40, 1980, 1080, {1024, 0, 1924, 760}},
        {"room on the left only", {1000, 50, 1900, 700}, 90, 1920, 1080, {100, 50, 1000, 810}},
        {"a small screen: as wide and high as it allows", {0, 0, 800, 600}, 40, 800, 600, {0, 40, 800, 600}},
        {"off to the right: kept inside the screen", {600, 100, 1400, 800}, 140, 1280, 1024, {380, 140, 1280, 900}},
        {"low on the screen: the guide keeps a third of it",
         {0, 900, 1280, 1024},
         1000,
         1280,
         1024,
         {190, 683, 1090, 1024}},
    };
    for (const auto& c : cases) {
        const CRect got = helpguide::Place(c.main, c.menuBottom, c.screenW, c.screenH);
        EXPECT_EQ(got.left, c.want.left) << c.what;
        EXPECT_EQ(got.top, c.want.top) << c.what;
        EXPECT_EQ(got.right, c.want.right) << c.what;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.what;
    }
}
