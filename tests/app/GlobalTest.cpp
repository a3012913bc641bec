// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The user settings dialog: its values round-trip through the settings, the
// default folder's choice, Default, Cancel, the desktop shortcut, and the
// main window taking the settings after OK.
#include "MainWindowFixture.h"

#include "app/Global.h"
#include "controls/ButtonST.h"
#include "platform/win/Button.h"
#include "platform/win/ShellLink.h"
#include "store/AppGlobals.h"

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace mainwindowtest;

namespace {

// Drives the user settings dialog through its window messages and checks what it shows, what
// reaches the settings table and what the running program takes over. A test stores its starting
// values, opens the dialog through run() or through the main window, clicks controls by id and
// reads the settings back. The fixture stands in for the folder chooser and moves the desktop
// folder into the test's own directory. Both replacements hold beyond one dialog, so TearDown
// takes them back.
class GlobalTest : public MainWindowTest {
protected:
    std::string folderAnswer; // what the folder choice answers; empty: Cancel
    // Collects the requests of the whole test and is not emptied between two openings, so a count
    // covers all of them.
    std::vector<win::FileDialogRequest> folderRequests;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        preset({});
        g_dlgColorR = 236, g_dlgColorG = 233, g_dlgColorB = 216;
        // Points the desktop into the test's directory, so a shortcut written on OK does not land
        // on the desktop of whoever runs the tests.
        win::SetDesktopFolderOverride(dir.file("Desktop"));
        std::filesystem::create_directories(dir.file("Desktop"));
        win::SetFileDialogAnswerer([this](const win::FileDialogRequest& q) -> std::optional<std::vector<std::string>> {
            folderRequests.push_back(q);
            // Read at the moment of the request, so a test can change the answer while the dialog
            // is open.
            if (folderAnswer.empty())
                return std::nullopt;
            return std::vector<std::string>{folderAnswer};
        });
    }
    void TearDown() override
    {
        // The answerer holds this fixture's address, so it must be gone before the fixture is.
        win::SetFileDialogAnswerer({});
        win::SetDesktopFolderOverride("");
        MainWindowTest::TearDown();
    }
    // Sends the dialog the notice a clicked button gives its parent; the button itself is not
    // pressed, so the marks read afterwards are the work of the dialog's handler.
    static void click(CWnd& w, int id) { w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static bool isChecked(CWnd& w, int id)
    {
        return static_cast<CButton*>(w.GetDlgItem(id))->GetCheck() == BST_CHECKED;
    }
    // Runs the dialog; the steps act on the open window, which is then cancelled unless they end it.
    int run(const std::function<void(CWnd&)>& steps)
    {
        // Refers to steps by reference, so the entry is good only until run() returns. A test that
        // opens the dialog another way afterwards has to set an entry of its own first.
        dialogAnswers[CGlobal::IDD] = [&](CWnd* w) {
            steps(*w);
            // Counts only while the dialog is still open: when the steps click 1097, DoModal gives
            // IDOK in spite of it.
            return IDCANCEL;
        };
        CGlobal dialog;
        return int(dialog.DoModal());
    }
    // Call it before the dialog opens, since the tests expect the controls to show what was stored
    // by then.
    void settings(const std::vector<std::pair<std::string, std::string>>& values)
    {
        CMusicDb db;
        for (const auto& [k, v] : values)
            db.SetSetting(k, v, 1);
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(GlobalTest, TheStoredValuesAreShownAndOkStoresTheChangedOnesWithTheFixedValues)
{
    // The last three values differ from the fixed ones that OK writes, so that overwriting them
    // can be seen: "music - colname2" goes from 0 to 3, "lyrics - path3" from /elsewhere to
    // Global, and "music - col1nameglobal" from Nr to Label.
    settings({{"music - colnameglobal", "2"},
              {"music - usedefaultmusicfolder", "1"},
              {"music - pathdefaultmusicfolder", "/music/dance"},
              {"lyrics - pathglobal", "/texts/lyrics"},
              {"lyrics - searchorder", "3"},
              {"lyrics - searchforglobal", "1"},
              {"music - colname2", "0"},
              {"lyrics - path3", "/elsewhere"},
              {"music - col1nameglobal", "Nr"}});
    folderAnswer = "/music/new folder";
    const int result = run([&](CWnd& w) {
        // Shown as stored.
        for (int id : {1294, 1138, 1302, 1290, 1148})
            EXPECT_TRUE(isChecked(w, id)) << id;
        for (int id : {1292, 1293, 1303, 1137, 1287, 1288, 1289, 1291, 1149, 1295})
            EXPECT_FALSE(isChecked(w, id)) << id;
        EXPECT_EQ(w.GetDlgItem(1296)->GetWindowText(), "/music/dance");
        EXPECT_EQ(w.GetDlgItem(1286)->GetWindowText(), "/texts/lyrics");
        EXPECT_NE(dynamic_cast<CButtonST*>(w.GetDlgItem(1285)), nullptr) << "the kit's picture button";
        EXPECT_NE(dynamic_cast<CButtonST*>(w.GetDlgItem(1297)), nullptr);
        screenshot(w.frameWidget()->grab().toImage(), "user-settings.png");

        // Changed by the user.
        click(w, 1293);
        // Takes the choice away from 1138, so that finding 1138 checked after the browse below
        // proves the browse brought it back.
        click(w, 1303);
        click(w, 1288);
        click(w, 1149);
        click(w, 1297); // the music folder's browse picks a folder: "Default Folder:" again
        EXPECT_TRUE(isChecked(w, 1138));
        EXPECT_EQ(w.GetDlgItem(1296)->GetWindowText(), "/music/new folder");
        click(w, 1097);
    });
    EXPECT_EQ(result, IDOK);
    // One request for one browse click: neither opening the dialog nor OK may ask for a folder.
    ASSERT_EQ(folderRequests.size(), 1u);
    EXPECT_TRUE(folderRequests[0].folder);
    EXPECT_EQ(folderRequests[0].title, "Select a folder:");
    // Three values follow from the clicks: 1293 turns the column name from 2 to 1, 1288 the search
    // order from 3 to 1, and 1149 the search choice from 1 to 2. The lyrics path was not touched
    // and must come back as it was.
    const std::pair<const char*, const char*> stored[] = {
        {"music - colnameglobal", "1"},
        {"music - usedefaultmusicfolder", "1"},
        {"music - pathdefaultmusicfolder", "/music/new folder"},
        {"lyrics - pathglobal", "/texts/lyrics"},
        {"lyrics - searchorder", "1"},
        {"lyrics - searchforglobal", "2"},
        {"music - colname1", "3"},
        {"music - colname2", "3"},
        {"music - colname3", "3"},
        {"lyrics - searchfor1", "3"},
        {"lyrics - searchfor2", "3"},
        {"lyrics - searchfor3", "3"},
        {"lyrics - path1", "Global"},
        {"lyrics - path2", "Global"},
        {"lyrics - path3", "Global"},
        {"music - col1nameglobal", "Label"},
        {"music - col2nameglobal", "Title"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(setting(key), value) << key;
    EXPECT_FALSE(std::filesystem::exists(dir.file("Desktop/mirtal.desktop"))) << "no shortcut unless asked";
}

TEST_F(GlobalTest, OnlyTheDataFoldersOwnTextFolderCountsAsTheDefaultPath)
{
    const std::pair<std::string, int> cases[] = {
        {dir.file("text"), 1137},
        {dir.file("Text"), 1302}, // another folder here, whatever the letter case
        {"/texts/lyrics", 1302},
    };
    for (const auto& [folder, checked] : cases) {
        // Stored anew before each opening; the last case leaves /texts/lyrics behind, with which
        // the browsing part below starts.
        settings({{"lyrics - pathglobal", folder}});
        run([&](CWnd& w) { EXPECT_TRUE(isChecked(w, checked)) << folder; });
    }
    // Browsing for a lyrics folder chooses "Select lyrics folder:"; a cancelled choice keeps the folder.
    folderAnswer = "/songs/words";
    run([&](CWnd& w) {
        // Moves the choice to the default path first, otherwise 1302 would be checked already and
        // the browse would prove nothing.
        click(w, 1137);
        click(w, 1285);
        EXPECT_TRUE(isChecked(w, 1302));
        EXPECT_EQ(w.GetDlgItem(1286)->GetWindowText(), "/songs/words");
        // An empty answer makes the next folder choice a cancelled one, with the dialog still
        // open.
        folderAnswer.clear();
        click(w, 1285);
        EXPECT_EQ(w.GetDlgItem(1286)->GetWindowText(), "/songs/words");
    });
}

TEST_F(GlobalTest, DefaultStoresNothingUntilOk)
{
    // All three start away from their defaults, so a value written too early, or one not written
    // on OK, shows up.
    settings({{"lyrics - searchforglobal", "0"}, {"lyrics - pathglobal", "/texts/lyrics"}, {"music - colname1", "1"}});
    // The steps do not end the dialog, so run() cancels it and returns IDCANCEL.
    EXPECT_EQ(run([&](CWnd& w) {
                  click(w, 1099);
                  EXPECT_TRUE(isChecked(w, 1149));
                  EXPECT_TRUE(isChecked(w, 1137));
              }),
              IDCANCEL);
    EXPECT_EQ(setting("lyrics - searchforglobal"), "0");
    EXPECT_EQ(setting("lyrics - pathglobal"), "/texts/lyrics");
    EXPECT_EQ(setting("music - colname1"), "1") << "Cancel stores nothing";

    // A new opening shows the stored values again, so Default has to be clicked once more before
    // OK.
    run([&](CWnd& w) {
        click(w, 1099);
        click(w, 1097);
    });
    EXPECT_EQ(setting("lyrics - searchforglobal"), "2");
    EXPECT_EQ(setting("lyrics - searchorder"), "0");
    EXPECT_EQ(setting("music - colnameglobal"), "0");
    EXPECT_EQ(setting("music - usedefaultmusicfolder"), "0");
    // The default folders lie in the data folder, here the test's directory: text for lyrics and
    // mp3 for music.
    EXPECT_EQ(setting("lyrics - pathglobal"), dir.file("text"));
    EXPECT_EQ(setting("music - pathdefaultmusicfolder"), dir.file("mp3"));
}

TEST_F(GlobalTest, TheShortcutIsWrittenOnlyWhenTickedInThisOpening)
{
    const std::string link = dir.file("Desktop/mirtal.desktop");
    // Ticked twice: cleared again.
    run([&](CWnd& w) {
        click(w, 1295);
        click(w, 1295);
        EXPECT_FALSE(isChecked(w, 1295));
        click(w, 1097);
    });
    EXPECT_FALSE(std::filesystem::exists(link));

    // Leaves a file where the shortcut goes, so the checks below also show that OK replaces an
    // existing one.
    testsupport::writeFile(link, "an older shortcut");
    run([&](CWnd& w) {
        click(w, 1295);
        EXPECT_TRUE(isChecked(w, 1295));
        click(w, 1097);
    });
    const std::string text = readFile(link);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Comment=Mirtal for Square Dance Callers\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=" + win::ProgramPath() + "\n"), std::string::npos) << text;
    // The folder the program is started in, which has to be the data folder.
    EXPECT_NE(text.find("Path=" + g_baseFolder + "\n"), std::string::npos);
    EXPECT_NE(text.find("Icon=mirtal\n"), std::string::npos) << "the icon theme's name outside an install: " << text;
    EXPECT_TRUE((std::filesystem::status(link).permissions() & std::filesystem::perms::owner_exec) !=
                std::filesystem::perms::none);

    // The next opening starts unticked.
    run([&](CWnd& w) { EXPECT_FALSE(isChecked(w, 1295)); });
}

// A new account has no desktop folder yet: the shortcut asked for makes it.
TEST_F(GlobalTest, TheShortcutMakesAMissingDesktopFolder)
{
    // SetUp has made the folder, so it is removed here to get the state of a new account.
    std::filesystem::remove_all(dir.file("Desktop"));
    run([&](CWnd& w) {
        click(w, 1295);
        click(w, 1097);
    });
    EXPECT_TRUE(std::filesystem::exists(dir.file("Desktop/mirtal.desktop")));
}

TEST_F(GlobalTest, TheShortcutShowsTheInstalledIcon)
{
    const std::string prefix = dir.file("prefix");
    std::filesystem::create_directories(prefix + "/lib/mirtal");
    std::filesystem::create_directories(prefix + "/share/icons/hicolor/256x256/apps");
    testsupport::writeFile(prefix + "/share/icons/hicolor/256x256/apps/mirtal.png", "png");
    // The icon is looked for from the program's own path: prefix/lib/mirtal/mirtal leads to
    // prefix/share/icons. The second call has no such tree beside it and gets the bare theme name.
    EXPECT_EQ(CGlobal::ShortcutIcon(prefix + "/lib/mirtal/mirtal"),
              prefix + "/share/icons/hicolor/256x256/apps/mirtal.png");
    EXPECT_EQ(CGlobal::ShortcutIcon(dir.file("mirtal")), "mirtal");
}

// The first run's User Settings count at once: the lyrics folder chosen there is
// where this session looks for lyrics and keeps its style sheet.
TEST_F(GlobalTest, OkOnTheFirstRunMakesTheProgramTakeTheSettingsAtOnce)
{
    // Marks the database as not yet set up, which makes start() open the dialog by itself.
    settings({{"system - setup", "true"}});
    folderAnswer = dir.file("my lyrics");
    std::filesystem::create_directories(folderAnswer);
    dialogAnswers[CGlobal::IDD] = [](CWnd* w) {
        click(*w, 1285);
        click(*w, 1097);
        return IDOK;
    };
    start();
    // The list must match exactly: the settings dialog came up once and no other dialog with it.
    ASSERT_EQ(dialogs, std::vector<UINT>{CGlobal::IDD});
    EXPECT_EQ(setting("lyrics - pathglobal"), folderAnswer);
    EXPECT_EQ(g_lyricsPathGlobal, folderAnswer);
    // OK stores "Global" as the path of each of the three lists, and the music page must have
    // turned that into the folder just chosen.
    for (int list = 0; list < 3; ++list)
        EXPECT_EQ(dlg->MusicPage().Settings().lyricsPath[list], folderAnswer) << "list " << list + 1;
    EXPECT_TRUE(std::filesystem::exists(folderAnswer + "/cuesheet2.css"));
}

TEST_F(GlobalTest, OkFromTheOptionsMenuMakesTheProgramTakeTheSettings)
{
    // Started before the dialog is opened, so the program already holds the old lyrics folder and
    // has to replace it after OK.
    start();
    folderAnswer = dir.file("my lyrics");
    std::filesystem::create_directories(folderAnswer);
    dialogAnswers[CGlobal::IDD] = [](CWnd* w) {
        click(*w, 1285);
        click(*w, 1097);
        return IDOK;
    };
    menu(32854);
    EXPECT_EQ(setting("lyrics - pathglobal"), folderAnswer);
    EXPECT_EQ(g_lyricsPathGlobal, folderAnswer) << "re-applied after OK";

    // Cancel leaves the program's settings as they are.
    folderAnswer = dir.file("other");
    // Replaces the entry that pressed OK. The browse changes the field in the dialog, and the
    // cancel that follows must keep it from both the table and the global.
    dialogAnswers[CGlobal::IDD] = [](CWnd* w) {
        click(*w, 1285);
        return IDCANCEL;
    };
    menu(32854);
    EXPECT_EQ(setting("lyrics - pathglobal"), dir.file("my lyrics"));
    EXPECT_EQ(g_lyricsPathGlobal, dir.file("my lyrics"));
}

} // namespace
