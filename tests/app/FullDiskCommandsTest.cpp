// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The data folder's disk full while the caller gives commands that store: the
// one box of a full disk went to a write of the program's own (its log), yet
// each command whose change could not be saved says so, every time, and keeps
// what was stored; the program's own writes stay quiet.
#include "MainWindowFixture.h"

#include "app/MirtalDlgIds.h"
#include "common/FileFaults.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsMusicIds.h"
#include "store/CppSQLite3.h"
#include "store/FailureReport.h"
#include "store/MyFunctions.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"

#include <QAbstractButton>

namespace {

using namespace mainwindowtest;

class FullDiskCommandsTest : public MainWindowTest {
protected:
    std::unique_ptr<testsupport::SmallDisk> disk;

    void SetUp() override
    {
        // The data folder itself on a small disk, mounted before the test enters it.
        disk = std::make_unique<testsupport::SmallDisk>(dir.str(), 16384);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        disk.reset();
    }

    std::string stored(const std::string& sql)
    {
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        const std::string value = db.GetTable(sql).FieldText(0);
        db.Close();
        return value;
    }
};

TEST_F(FullDiskCommandsTest, EachCommandWhoseChangeCannotBeSavedSaysSoEveryTime)
{
    if (!disk->Available())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (not root)";
    preset({{"music - outputdevice", "0"}, {"markers - show", "0"}});
    {
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        db.Execute("INSERT INTO music (path, speed, pitch, tempo, volume, loopset, loopstop, eq1, eq2, eq3, markers, "
                   "rate, length, comment, date, eq4, eq5, eq6, eq7, eq8, eq9, eq10, keypitch, keytime, pitchfloat) "
                   "VALUES ('/music/other.mp3', 44100, 0, 2.5, 100, 0, 0, 0, 0, 0, '', 0, 10, '', '', 0, 0, 0, 0, "
                   "0, 0, 0, 0, 0, 0);");
    }
    start();
    endStartWait();
    loadSong(5);
    dlg->ToggleToolWindow(ID_TOOLS_MUSIC_MANAGER);
    CToolsMusic* music = dlg->m_musicManager.Get();
    ASSERT_NE(music, nullptr);
    music->AwaitFill();
    int row = -1;
    for (size_t i = 0; i < music->Rows().size(); ++i)
        if (music->Rows()[i].GetCol(1) == "/music/other.mp3")
            row = int(i);
    ASSERT_GE(row, 0);
    const auto chooseRow = [&] {
        music->List().SetItemState(-1, 0, LVIS_SELECTED);
        music->List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        music->List().SetSelectionMark(row);
    };
    chooseRow();
    NMITEMACTIVATE open{};
    open.hdr.hwndFrom = music->List().m_hWnd;
    open.hdr.idFrom = 1009;
    open.hdr.code = NM_DBLCLK;
    music->SendMessage(WM_NOTIFY, 1009, reinterpret_cast<LPARAM>(&open.hdr));
    music->GetDlgItem(1189)->SetWindowText("4.5"); // the tempo, 2.5 as stored
    const std::string fixBpm = CMusicDb().GetSetting(keys::MusicFixBpm(1), 1);
    dlg->SetLevel(3);
    const std::string level = CMusicDb().GetSetting(keys::kGeneralLevel, 1);
    auto* songSave = qobject_cast<QAbstractButton*>(dlg->MusicPage().GetDlgItem(1200)->widget());
    ASSERT_NE(songSave, nullptr);
    const std::string kSongs = "SELECT group_concat(path || ':' || speed || ':' || tempo || ':' || volume || ':' || "
                               "markers || ':' || comment, '|') FROM music;";
    const std::string songs = stored(kSongs);

    // The first full disk of the run is told by the log, a write of the program's own.
    disk->Fill();
    const BYTE logging = g_logEnabled;
    g_logEnabled = 1;
    win::ClearMessageBoxLog();
    MyFunctions().WriteLog("A record the full disk refuses");
    g_logEnabled = logging;
    ASSERT_EQ(boxes().size(), 1u);
    ASSERT_EQ(boxes()[0].second.rfind("The disk is full: \"" + dir.file("mirtal.log") + "\"", 0), 0u)
        << boxes()[0].second;

    const std::string refused = "The disk is full: \"" + dir.file("mirtal.db") + "\" could not be written.";
    const struct {
        std::string command;
        std::function<void()> run;
    } cases[] = {
        {"Music Manager > Save", [&] { music->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MUSICMGR_SAVE, BN_CLICKED), 0); }},
        {"Music Manager > Delete",
         [&] {
             chooseRow();
             music->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MUSICMGR_DELETE, BN_CLICKED), 0);
         }},
        {"Fixed BPM > Enable Listbox 1", [&] { dlg->SendMessage(WM_COMMAND, ID_FIXED_BPM_LIST_1, 0); }},
        {"Music page > Save", [&] { songSave->click(); }},
        // The level switches all the same (checked below).
        {"F4", [&] { press(Qt::Key_F4); }},
        {"Change Program", [&] { menu(g_danceLevel == 2 ? ID_PROGRAM_BASIC : ID_PROGRAM_MAINSTREAM); }},
        {"File > Remove content from Music Combo", [&] { menu(ID_FILE_CLEAR_MUSIC_COMBOS); }},
        {"File > Restore Windows Positions", [&] { menu(ID_FILE_RESTORE_WINDOW_PLACES); }},
    };
    for (const auto& c : cases)
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(c.command + ", time " + std::to_string(time));
            win::ClearMessageBoxLog();
            c.run();
            music->AwaitFill();
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].first, "Mirtal");
            EXPECT_EQ(boxes()[0].second.rfind(refused, 0), 0u) << boxes()[0].second;
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    // What each would have changed is as it was stored.
    EXPECT_EQ(stored(kSongs), songs);
    EXPECT_EQ(stored("SELECT tempo FROM music WHERE path = '/music/other.mp3';"), "2.5");
    EXPECT_EQ(CMusicDb().GetSetting(keys::MusicFixBpm(1), 1), fixBpm);
    // F4 twice from 3, then Mainstream and Basic: the title shows the last, the level stored stays.
    EXPECT_EQ(g_danceLevel, 1);
    EXPECT_EQ(dlg->GetWindowText(), dlg->LevelTitle(1));
    EXPECT_EQ(CMusicDb().GetSetting(keys::kGeneralLevel, 1), level);

    // The program's own writes say nothing more of the full disk.
    win::ClearMessageBoxLog();
    failure::WriteOrTell("The song's played mark could not be stored.",
                         [] { CMusicDb().SetSetting("test - background", "1", 1); });
    dlg->SetLevel(3);
    EXPECT_TRUE(boxes().empty());
    disk->Free();
}

} // namespace
