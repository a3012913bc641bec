// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A run on a data folder Mirtal cannot write (set as the start sets it: every
// write passed over): each command that stores says at once that nothing can be
// stored, asks nothing, and leaves every file of the folder as it was.
#include "ServicesFixture.h"

#include "managers/ToolsChoreo.h"
#include "managers/ToolsMarry.h"
#include "managers/ToolsMusic.h"
#include "store/DbAccess.h"
#include "store/ResourceIds.h"
#include "texts/SqRecord.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace servicestest {
namespace {

class ReadOnlyRunTest : public ServicesTest {
protected:
    int fileQuestions = 0;

    void SetUp() override
    {
        ServicesTest::SetUp();
        win::SetFileDialogAnswerer([this](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
            ++fileQuestions;
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        CDbAccess::SetReadOnly(false);
        win::SetFileDialogAnswerer({});
        ServicesTest::TearDown();
    }

    // Every file of the data folder with its bytes, the databases' logs emptied into them first
    // (the log, which a read-only run leaves alone, and the logs' index files aside).
    std::map<std::string, std::string> folderFiles()
    {
        CDbAccess::CloseConnections();
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            const auto endsWith = [&](const std::string& end) {
                return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
            };
            if (e.is_regular_file() && name.rfind("mirtal.log", 0) != 0 && !endsWith("-wal") && !endsWith("-shm"))
                files[name] = testsupport::readFile(e.path().string());
        }
        return files;
    }

    static void click(CWnd& w, int id)
    {
        w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(w.GetDlgItem(id)->m_hWnd));
    }
    // Types a keyword into a search field and clicks the button that runs it.
    static void keyword(CWnd& w, int field, int button, const std::string& text)
    {
        w.GetDlgItem(field)->SetWindowText(text);
        click(w, button);
    }
};

TEST_F(ReadOnlyRunTest, EveryCommandThatStoresIsRefusedBeforeItAsksAnything)
{
    preset({{"music - outputdevice", "0"}});
    start();
    endStartWait();
    // Something in each database, and the tool windows whose commands store.
    CMusicDb().SetMarriage("/music/song.mp3", "/lyrics/song.htm", 1);
    for (UINT item : {ID_TOOLS_MUSIC_MANAGER, ID_TOOLS_MARRY_LYRICS, ID_TOOLS_CHOREO_MANAGER, UINT(32846)})
        dlg->ToggleToolWindow(item);
    CToolsMusic* music = dlg->m_musicManager.Get();
    CToolsMarry* marry = dlg->m_marryManager.Get();
    CToolsChoreo* choreo = dlg->m_choreoManager.Get();
    CSqRecord* records = dlg->m_recordDb.Get();
    ASSERT_TRUE(music && marry && choreo && records);
    music->AwaitFill();
    const auto record = [&](const std::string& text) { keyword(*records, 1067, 1117, text); };

    const struct {
        std::string command;
        std::string file; // what the box names: a file of the data folder, or the folder itself ("")
        std::string unchanged;
        std::function<void()> run;
    } cases[] = {
        {"File > Restore Database", "mirtal.db", "The database is unchanged.",
         [&] { dlg->SendMessage(WM_COMMAND, 32821, 0); }},
        {"File > Restore All Paths", "mirtal.db", "The paths are unchanged.",
         [&] { dlg->SendMessage(WM_COMMAND, 32844, 0); }},
        {"File > Import from Mirtal Database", "mirtal.db", "Nothing was imported.",
         [&] { dlg->SendMessage(WM_COMMAND, 32849, 0); }},
        {"File > Import from old version of Mirtal", "mirtal.db", "Nothing was imported.",
         [&] { dlg->SendMessage(WM_COMMAND, 32819, 0); }},
        {"Music Manager > Import", "mirtal.db", "The songs' settings are unchanged.", [&] { click(*music, 1185); }},
        {"Marry Lyrics > Import", "mirtal.db", "The marriages are unchanged.", [&] { click(*marry, 1185); }},
        {"Choreography Manager: plumtaxiweld", "choreo.db", "The choreographies are unchanged.",
         [&] { keyword(*choreo, 1067, 1198, "plumtaxiweld"); }},
        {"Record Database: loadtrebquemix", "utility.db", "The record catalogue is unchanged.",
         [&] { record("loadtrebquemix"); }},
        {"Record Database: brimfoxtale", "utility.db", "The calls are unchanged.", [&] { record("brimfoxtale"); }},
        {"Record Database: glenpodwarbcut", "utility.db", "The cue sheets are unchanged.",
         [&] { record("glenpodwarbcut"); }},
        {"Record Database: hollyvanecropsteamy", "utility.db", "The short cue sheets are unchanged.",
         [&] { record("hollyvanecropsteamy"); }},
        {"Record Database: quiltmarbdoven", "", "The cue-sheet files are unchanged.",
         [&] { record("quiltmarbdoven"); }},
        {"Record Database: zestgoblinry-", "mirtaltablet.db", "The tablet database is unchanged.",
         [&] { record("zestgoblinry-/sdcard/music"); }},
        {"Record Database: driftwelkpon", "driftwelkpon.csv", "The choreography statistics are unchanged.",
         [&] { record("driftwelkpon"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::map<std::string, std::string> before = folderFiles();
        win::ClearMessageBoxLog();
        dialogs.clear();
        fileQuestions = 0;
        CDbAccess::SetReadOnly(true);
        c.run();
        CDbAccess::SetReadOnly(false);
        EXPECT_TRUE(dialogs.empty()) << dialogs.front();
        EXPECT_EQ(fileQuestions, 0);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Nothing can be stored in " +
                                                       (c.file.empty() ? dir.str() : dir.file(c.file)) +
                                                       ": Mirtal runs on this data folder read-only, as it said at "
                                                       "start.\n" +
                                                       c.unchanged});
        EXPECT_EQ(win::MessageBoxLog().back().type & 0xf0u, UINT(MB_ICONEXCLAMATION));
        const std::map<std::string, std::string> after = folderFiles();
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name << " is new or changed";
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name)) << name << " is gone";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
} // namespace servicestest
