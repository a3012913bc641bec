// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The generated style sheets: the cue-sheet sheet and where its copies go,
// the choreography sheet, and the preview document.
#include "ServicesFixture.h"

namespace fs = std::filesystem;

namespace servicestest {
namespace {

using StyleSheetTest = ServicesTest;

// The comparison is exact, so spacing, the order of the rules and the CRLF after each rule are all
// part of what this test fixes. A change to the layout of the sheet needs the same change here.
TEST_F(StyleSheetTest, TheDefaultStyleRowsGiveThisSheet)
{
    preset({});
    {
        // The inner block ends the life of db before start(), so the reset style rows are in place
        // when the main window comes up.
        CMusicDb db;
        db.ResetStylesheet();
    }
    start();
    // An assertion that stops the test, because the text comparison below means nothing if no
    // sheet was written.
    ASSERT_TRUE(dlg->WriteCueSheetCss(false, dir.file("sheet.css")));
    EXPECT_EQ(testsupport::readFile(dir.file("sheet.css")),
              "body, p, font { font-family: Comic Sans MS; font-size: 18pt; font-weight: Normal;line-height: 140%; "
              "background: #FFFFE0; color: #000000; }\r\n"
              ".lyrics    { font-family: Comic Sans MS; font-size: 18pt;font-weight: Normal; color: #000000; "
              "background-color: #FFC0CB;}\r\n"
              ".hdr    { font-family: Comic Sans MS; font-size: 18pt;font-weight: Normal; color: #FF0000; "
              "margin-left: 25px; margin-bottom: -40}\r\n"
              ".artist    { font-family: Comic Sans MS; font-size: 10pt;font-weight: Normal; color: #0000FF;}\r\n"
              ".label    { font-family: Comic Sans MS; font-size: 10pt;font-weight: Normal; color: #0000FF;}\r\n"
              ".title    { font-family: Comic Sans MS; font-size: 24pt;font-weight: Bold; color: #000000;}\r\n");
}

TEST_F(StyleSheetTest, KeepExistingLeavesAnyFileByteForByte)
{
    start();
    // The length is passed because the text holds a NUL: built from the bare literal, the string
    // would end after the 10 bytes of "old\r\nsheet". The full 12 bytes, with NUL and 0xFF, show
    // that the file is not treated as text.
    const std::string bytes = std::string("old\r\nsheet\0\xff", 12);
    testsupport::writeFile(dir.file("kept.css"), bytes);
    // With true as the first argument an existing file counts as success: the call returns true
    // although it leaves the file alone.
    EXPECT_TRUE(dlg->WriteCueSheetCss(true, dir.file("kept.css")));
    EXPECT_EQ(testsupport::readFile(dir.file("kept.css")), bytes);
    // An empty path writes nothing anywhere.
    EXPECT_TRUE(dlg->WriteCueSheetCss(false, ""));
}

TEST_F(StyleSheetTest, TheSheetGoesToTheDataFolderAndEveryLyricsFolderNamed)
{
    struct Folder {
        std::string key;    // the setting naming it; empty for a folder no setting names
        std::string folder; // relative to the data folder; empty for an empty setting
        // Whether the test creates the folder and puts an old sheet into it.
        bool exists;
        // Whether the old sheet must be replaced. It is only looked at for folders that exist.
        bool written;
    };
    // "global" and "two" are each named by two settings, so the rows also cover a folder that
    // turns up twice. The last row has a sheet but no setting, and must keep it.
    const std::vector<Folder> folders = {
        {"lyrics - pathglobal", "global", true, true},
        {"lyrics - path1", "global", true, true}, // the same folder: written through the global one
        {"lyrics - path2", "two", true, true},
        {"lyrics - path3", "", false, false},
        {"basic - lyricsdir", "basic", true, true},
        {"c4 - lyricsdir", "missing/deeper", false, false}, // passed over
        {"global - lyricsdir", "two", true, true},
        {"", "unnamed", true, false},
    };
    preset({});
    start();
    // An empty folder is stored as an empty setting, not as a path built from the data folder. The
    // content "old" is what later tells an untouched sheet from a rewritten one.
    for (const auto& f : folders) {
        if (!f.key.empty())
            set(f.key, f.folder.empty() ? "" : dir.file(f.folder));
        if (f.exists) {
            fs::create_directories(dir.file(f.folder));
            testsupport::writeFile(dir.file(f.folder + "/cuesheet2.css"), "old");
        }
    }
    testsupport::writeFile(dir.file("cuesheet2.css"), "old");
    // Size 7 comes out as 36pt, a size the default sheet has nowhere, so finding it shows that the
    // sheet was built from the current value of this global.
    g_cssTitleFontSize = std::string(1, '7');

    dlg->WriteCssToLyricsFolders();

    // Being different from "old" is not enough: the file must also hold a title rule and the 36pt
    // size, so an empty or cut-off file does not pass.
    auto rewritten = [&](const std::string& file) {
        const std::string css = testsupport::readFile(file);
        return css != "old" && css.find(".title    { font-family: ") != std::string::npos &&
               css.find("font-size: 36pt;font-weight: ") != std::string::npos;
    };
    EXPECT_TRUE(rewritten(dir.file("cuesheet2.css"))) << "the data folder";
    for (const auto& f : folders) {
        // A folder that was never created has no sheet to read; the check after the loop covers
        // it.
        if (f.exists) {
            EXPECT_EQ(rewritten(dir.file(f.folder + "/cuesheet2.css")), f.written) << f.folder;
        }
    }
    // Passing over a missing folder also means not creating it.
    EXPECT_FALSE(fs::exists(dir.file("missing")));
    // An empty folder name joined with "/cuesheet2.css" would give this path at the root of the
    // file system.
    EXPECT_FALSE(fs::exists("/cuesheet2.css")) << "an empty setting names no folder";
}

TEST_F(StyleSheetTest, TheChoreographySheetIsOneLineOfFourRules)
{
    preset({{"csspath", dir.file("choreo.css")}});
    {
        CMusicDb db;
        // The arrays are read by column, one column for each rule: the second rule is Times, size
        // 11, Normal, colour 256, 1, 2.
        const char* names[] = {"Arial", "Times", "Courier New", "Verdana"};
        // Sizes 3 and 7 are turned into 12pt and 36pt, 11 stays 11pt, and an empty size leaves a
        // bare "pt".
        const char* sizes[] = {"3", "11", "7", ""};
        const char* weights[] = {"Bold", "Normal", "600", "Light"};
        // Each part becomes two hex digits: 18, 52, 86 gives #123456. The 256 lies just past the
        // range and comes out as 00, so the second colour is #000102.
        const int reds[] = {255, 256, 0, 18}, greens[] = {0, 1, 128, 52}, blues[] = {0, 2, 255, 86};
        for (int n = 1; n <= 4; ++n) {
            const std::string i = std::to_string(n);
            db.SetStyle("choreofontname" + i, names[n - 1], 1);
            db.SetStyle("choreofontsize" + i, sizes[n - 1], 1);
            db.SetStyle("choreofontweight" + i, weights[n - 1], 1);
            db.SetStyle("choreocolorR" + i, std::to_string(reds[n - 1]), 1);
            db.SetStyle("choreocolorG" + i, std::to_string(greens[n - 1]), 1);
            db.SetStyle("choreocolorB" + i, std::to_string(blues[n - 1]), 1);
        }
        db.SetStyle("csspath", dir.file("not-this.css"), 1);
    }
    start();
    // The exact comparison below also shows that the older text is replaced, not added to.
    testsupport::writeFile(dir.file("choreo.css"), "an older sheet\r\nwith two lines\r\n");
    dlg->WriteChoreoCss();
    EXPECT_EQ(testsupport::readFile(dir.file("choreo.css")),
              "body, p, font { font-family: Arial; font-size: 12pt;font-weight: Bold; color: #FF0000;}"
              ".font2 { font-family: Times; font-size: 11pt;font-weight: Normal; color: #000102;}"
              ".font3 { font-family: Courier New; font-size: 36pt;font-weight: 600; color: #0080FF;}"
              ".font4 { font-family: Verdana; font-size: pt;font-weight: Light; color: #123456;}\r\n");
    EXPECT_FALSE(fs::exists(dir.file("not-this.css"))) << "the path comes from the settings, not the style rows";

    // Without a path nothing is written, and the batch is closed again.
    set("csspath", "");
    // The sheet from the first call has to go, or the check below would find it.
    fs::remove(dir.file("choreo.css"));
    dlg->WriteChoreoCss();
    EXPECT_FALSE(fs::exists(dir.file("choreo.css")));
    set("csspath", dir.file("choreo.css"));
    // Reading the value back shows that a setting stored after the call without a path really
    // arrives.
    EXPECT_EQ(setting("csspath"), dir.file("choreo.css"));
}

TEST_F(StyleSheetTest, ThePreviewFileIsMadeOnceAndThenLeftAlone)
{
    start();
    // start() alone has already made the preview file. Its content is then swapped for a known
    // text, so a second writing by EnsurePreviewFile would show.
    ASSERT_TRUE(fileExists("temp.htm"));
    testsupport::writeFile(dir.file("temp.htm"), "<p>kept</p>");
    dlg->EnsurePreviewFile();
    EXPECT_EQ(testsupport::readFile(dir.file("temp.htm")), "<p>kept</p>");
}

} // namespace
} // namespace servicestest
