// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The main menu: the Options dialogs and what follows them, Fixed BPM and
// Pitch Adjustment with their check marks, Checkers, the music combos, About.
#include "player/Mp3Sources.h"
#include "player/OutputDevice.h"
#include "MainWindowFixture.h"

#include "app/ViewHotkeys.h"
#include "platform/win/Shell.h"

using namespace mainwindowtest;

namespace {

// Drives the main window by menu command ids and checks the effect wherever it can show: the
// stored setting, the check marks, the music page's own settings and the globals. Tests store what
// the window should find with preset before start, then send items with menu. Dialogs are answered
// by the functions in dialogAnswers, keyed by dialog id, and the opened ids collect in dialogs in
// their order. Settings written after start reach the running program only when a command makes it
// read them again, which the Options tests rely on.
class MenuTest : public MainWindowTest {
protected:
    void set(const std::string& key, const std::string& value)
    {
        CMusicDb db;
        db.SetSetting(key, value, 1);
    }
    // Both ends of the range are included and the ids come back in ascending order. Comparing the
    // whole vector therefore also proves that no other item in the range is marked.
    std::vector<UINT> checkedAmong(UINT first, UINT last)
    {
        std::vector<UINT> ids;
        for (UINT id = first; id <= last; ++id)
            if (checked(id))
                ids.push_back(id);
        return ids;
    }
};

TEST_F(MenuTest, FixedBpmValueItemsStoreTheValueAndCarryTheOnlyMark)
{
    start();
    menu(32956);
    EXPECT_EQ(setting("music - fixbpmvalue"), "126");
    // The item ids run in step with the values: 32952 is 122, 32956 is 126 and 32962 is 132.
    EXPECT_EQ(checkedAmong(32952, 32962), std::vector<UINT>{32956});
    EXPECT_FLOAT_EQ(dlg->MusicPage().Settings().fixBpmValue, 126) << "the music page takes it";
    menu(32962);
    EXPECT_EQ(setting("music - fixbpmvalue"), "132");
    EXPECT_FLOAT_EQ(dlg->MusicPage().Settings().fixBpmValue, 132);
    // If the first mark had stayed, the vector would hold 32956 as well.
    EXPECT_EQ(checkedAmong(32952, 32962), std::vector<UINT>{32962});
}

TEST_F(MenuTest, TheListSwitchesFlipTheirSettingAndMark)
{
    start();
    struct Case {
        UINT item;
        const char* key;
        bool fixBpm; // else the pitch adjustment
        int list;
    };
    const Case cases[] = {
        {32949, "music - fixbpm", true, 1},        {32950, "music - fixbpm2", true, 2},
        {32951, "music - fixbpm3", true, 3},       {32971, "music - adjustpitch1", false, 1},
        {32972, "music - adjustpitch2", false, 2}, {32973, "music - adjustpitch3", false, 3},
    };
    for (const Case& c : cases) {
        // The starting state is read, not assumed, so the test holds whichever way a switch is set
        // by default.
        const bool before = checked(c.item);
        menu(c.item);
        EXPECT_EQ(checked(c.item), !before) << c.item;
        EXPECT_EQ(setting(c.key), before ? "false" : "true") << c.item;
        // The music page applies the list's switch from now on.
        const Mp3PageSettings& page = dlg->MusicPage().Settings();
        // Lists count from 1 but the page's arrays from 0, so list 3 is looked up at index 2.
        EXPECT_EQ(c.fixBpm ? page.fixBpm[c.list - 1] : page.adjustPitch[c.list - 1], before ? 0 : 1) << c.item;
        // The second click must undo the first. An item that merely switched its setting on would
        // pass one of the two rounds but not both.
        menu(c.item);
        EXPECT_EQ(checked(c.item), before) << c.item;
        EXPECT_EQ(setting(c.key), before ? "true" : "false") << c.item;
    }
}

TEST_F(MenuTest, PitchStepItemsStoreTheirStep)
{
    start();
    struct Case {
        UINT item;
        const char* stored;
    };
    // There is no item for zero, so the ids skip it: 32988 is 1 and the next one, 32989, is
    // already -1. The last case goes back from -5 to 3, so the mark has to cross that gap too.
    const Case cases[] = {{32984, "5"},  {32985, "4"},  {32988, "1"},  {32989, "-1"},
                          {32990, "-2"}, {32992, "-4"}, {32993, "-5"}, {32986, "3"}};
    for (const Case& c : cases) {
        menu(c.item);
        EXPECT_EQ(setting("music - adjustpitchvalue"), c.stored) << c.item;
        EXPECT_EQ(std::to_string(dlg->MusicPage().Settings().adjustPitchValue), c.stored) << c.item;
        EXPECT_EQ(checkedAmong(32984, 32993), std::vector<UINT>{c.item});
    }
}

TEST_F(MenuTest, TheStoredValuesMarkTheirItemsAtStart)
{
    struct Case {
        const char* bpm;
        const char* pitch;
        std::vector<UINT> bpmMarks, pitchMarks;
    };
    // The BPM values 122 and 132 are the first and last items, and 121 and 133 lie just outside
    // them. The pitches -6 and 6 are likewise one step beyond the items, so nothing may be marked.
    // Pitch 0 has no item either.
    const std::vector<Case> cases = {
        {"126", "0", {32956}, {}},      {"122", "-3", {32952}, {32991}},
        {"132", "5", {32962}, {32984}}, {"121", "-6", {}, {}},
        {"133", "6", {}, {}},           {"", "", {}, {}},
    };
    for (const Case& c : cases) {
        preset({{"music - fixbpmvalue", c.bpm},
                {"music - adjustpitchvalue", c.pitch},
                {"music - fixbpm2", "true"},
                {"music - adjustpitch3", "true"}});
        start();
        EXPECT_EQ(checkedAmong(32952, 32962), c.bpmMarks) << c.bpm;
        EXPECT_EQ(checkedAmong(32984, 32993), c.pitchMarks) << c.pitch;
        // The second BPM list and the third pitch list are switched on in each round, so these
        // marks must not depend on the values being valid.
        EXPECT_EQ(checkedAmong(32949, 32951), std::vector<UINT>{32950});
        EXPECT_EQ(checkedAmong(32971, 32973), std::vector<UINT>{32973});
        // The marks under test are those set at start, so each round needs a new window. The old
        // one is destroyed before its object is released.
        dlg->DestroyWindow();
        dlg.reset();
    }
}

TEST_F(MenuTest, OptionsLeftWithCancelHaveNoFollowUp)
{
    preset({{"general - tooltip", "true"}, {"basic - levelname", "Basic"}});
    start();
    set("general - tooltip", "false");
    set("basic - levelname", "Starters");
    {
        CMusicDb db;
        db.SetHotkey("a", 44, 1);
    }
    // Taken after the database already holds 44 for this key, but the running program still has
    // the table from its start. A reload after Cancel would change this entry.
    const int hotkeyA = dlg->GetHotkeyEntry(0);
    for (UINT item : {32854u, 32785u, 32853u, 32786u, 32813u, 32820u})
        menu(item);
    // One dialog for each item, in the order sent: 32854 opens 407, 32785 opens 179, and so on to
    // 32820 with 237.
    EXPECT_EQ(dialogs, (std::vector<UINT>{407, 179, 399, 176, 235, 237}));
    // The database now says false, Starters and 44. Any dialog that re-read it in spite of Cancel
    // would show here as 0, as another title or as a changed hotkey.
    EXPECT_EQ(g_tooltipsOn, 1);
    EXPECT_EQ(dlg->GetWindowText(), "Mirtal - Basic");
    EXPECT_EQ(dlg->GetHotkeyEntry(0), hotkeyA);
}

TEST_F(MenuTest, OptionsEndedWithOkMakeTheProgramTakeTheNewSettings)
{
    preset({{"general - tooltip", "true"}});
    start();
    // The answers touch no control, so whatever changes below comes from the program reading the
    // database again and not from the dialog.
    for (UINT id : {407u, 179u, 399u, 176u, 235u, 237u})
        dialogAnswers[id] = [](CWnd*) { return IDOK; };

    // User Settings and Music re-read the shared settings.
    for (UINT item : {32854u, 32785u}) {
        set("general - tooltip", "false");
        // Each item is sent twice with opposite stored values, so both directions are seen. The
        // round ends with true, which gives the next item the same starting point.
        menu(item);
        EXPECT_EQ(g_tooltipsOn, 0) << item;
        set("general - tooltip", "true");
        menu(item);
        EXPECT_EQ(g_tooltipsOn, 1) << item;
    }

    // Lyrics also writes the style sheets again.
    std::filesystem::remove(dir.file("cuesheet2.css"));
    set("general - tooltip", "false");
    menu(32853);
    EXPECT_EQ(g_tooltipsOn, 0);
    // The file was removed before the command, so finding it again proves that it was written
    // anew.
    EXPECT_TRUE(std::filesystem::exists(dir.file("cuesheet2.css")));

    // Choreography takes the level names again and shows the level's title.
    set("basic - levelname", "Starters");
    dlg->SetLevel(1);
    menu(32786);
    EXPECT_EQ(dlg->GetWindowText(), "Mirtal - Starters");
    std::string item;
    // The level's own menu item carries its name too, so the new name has to reach both the title
    // and the menu.
    dlg->GetMenu()->GetMenuString(32787, item, MF_BYCOMMAND);
    EXPECT_EQ(item, "Starters");

    // Hotkeys reloads the table, and the open hotkeys view rebuilds its text.
    menu(32852);
    // The view must be open before the table changes, otherwise it would be built from the new
    // table and show nothing about a refresh.
    ASSERT_TRUE(dlg->m_hotkeysView);
    const std::string before = dlg->m_hotkeysView->Text();
    {
        CMusicDb db;
        db.SetHotkey("a", 44, 1);
        db.SetHotkey("minus", 73, 1);
    }
    menu(32813);
    EXPECT_EQ(dlg->GetHotkeyEntry(0), 44);
    // Table entries are found by index: 0 is the key "a" and 27 is "minus".
    EXPECT_EQ(dlg->GetHotkeyEntry(27), 73);
    EXPECT_NE(dlg->m_hotkeysView->Text(), before) << "the open view shows the new table";
    EXPECT_NE(dlg->m_hotkeysView->Text().find("A - " + CViewHotkeys::FunctionName(44)), std::string::npos)
        << dlg->m_hotkeysView->Text();
}

// OK opens the chosen output afresh, the one in use too (how a caller gets the
// sound back from an output that stopped taking it); Cancel leaves it.
TEST_F(MenuTest, OkInTheOutputDeviceChoiceRestartsTheAudioTheSameDeviceToo)
{
    preset({{"music - outputdevice", "0"}});
    start();
    // The devices the audio start opens (the silent one stands in for each).
    std::vector<int> opened;
    // Installed after start, so the list holds only the openings that the choices below cause. It
    // records the device asked for, while the silent device is what really opens.
    CDlgMp3::InitHook() = [&](int device, DWORD freq, DWORD flags) {
        opened.push_back(device);
        return BASS_Init(0, freq, flags, nullptr, nullptr);
    };
    // Five devices; the choice is a click on its row and on OK, as a caller makes it.
    COutputDevice::SetDeviceSource([](DWORD device, BASS_DEVICEINFO* info) -> BOOL {
        if (device > 4)
            return FALSE;
        info->name = "Device";
        info->driver = "";
        info->flags = BASS_DEVICE_ENABLED;
        return TRUE;
    });
    std::string chosen;
    int answer = IDOK;
    dialogAnswers[COutputDevice::IDD] = [&](CWnd* w) {
        if (answer == IDOK) {
            auto& choice = *static_cast<COutputDevice*>(w);
            const std::vector<int>& rows = choice.RowDevices();
            // The list box works with rows, not device numbers, so the number is looked up among
            // the rows. A device not listed would give a row one past the last.
            const int row = int(std::find(rows.begin(), rows.end(), std::stoi(chosen)) - rows.begin());
            static_cast<CListBox*>(choice.GetDlgItem(1009))->SetCurSel(row);
            // SetCurSel does not notify the parent, so the selection message is sent by hand
            // before the click on OK.
            choice.SendMessage(WM_COMMAND, MAKEWPARAM(1009, LBN_SELCHANGE), LPARAM(choice.GetDlgItem(1009)->m_hWnd));
            choice.SendMessage(WM_COMMAND, MAKEWPARAM(1097, BN_CLICKED), LPARAM(choice.GetDlgItem(1097)->m_hWnd));
        }
        return answer;
    };
    // The device opens on a worker; the page's wait for it ends the start.
    auto menuAndOpen = [&](UINT id) {
        menu(id);
        // Without this wait the checks could read the list before the worker has added its device.
        dlg->MusicPage().AwaitAudio();
    };
    auto codeAndOpen = [&](int c) {
        code(c);
        dlg->MusicPage().AwaitAudio();
    };
    answer = IDCANCEL;
    menuAndOpen(32820);
    EXPECT_TRUE(opened.empty());
    answer = IDOK;
    chosen = "0";
    menuAndOpen(32820);
    // Device 0 was already in use and is opened again all the same.
    EXPECT_EQ(opened, std::vector<int>{0});
    chosen = "2";
    menuAndOpen(32820);
    EXPECT_EQ(g_outputDevice, 2);
    EXPECT_EQ(opened, (std::vector<int>{0, 2}));
    // The codes 742 and 815 ask the same.
    chosen = "3";
    codeAndOpen(742);
    chosen = "4";
    codeAndOpen(815);
    EXPECT_EQ(g_outputDevice, 4);
    EXPECT_EQ(opened, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(setting("music - outputdevice"), "4");
    // The hook refers to the local list of opened devices and would outlive it, so it is taken out
    // before the test returns.
    CDlgMp3::InitHook() = nullptr;
    COutputDevice::SetDeviceSource({});
}

TEST_F(MenuTest, CheckersCombosAndAbout)
{
    preset({{"general - checkerpath", dir.str() + "/tools/sdcheck"}});
    start();
    std::filesystem::create_directory(dir.file("tools"));
    // An empty file is enough, as the launch is only logged here and the path merely has to exist.
    testsupport::writeFile(dir.file("tools/sdcheck"), "");
    win::ClearShellLog();
    menu(32847);
    ASSERT_EQ(win::ShellLog().size(), 1u);
    EXPECT_EQ(win::ShellLog()[0].verb, "run") << "the checker is the one program the program starts";
    EXPECT_EQ(win::ShellLog()[0].file, dir.str() + "/tools/sdcheck");
    EXPECT_EQ(win::ShellLog()[0].show, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(boxes().empty()) << "whatever the checker does, the program says nothing";

    // The first start's checker (the data folder's sd.exe) is not there: a box names it and says why.
    set("general - checkerpath", dir.str() + "/sd.exe");
    // The path was changed after start without any dialog, so the item must read the setting at
    // each use.
    menu(32847);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].second, "Unable to open File:\n\n" + dir.str() +
                                     "/sd.exe\n\nThe specified file was not found.\n\nThe checker program is chosen "
                                     "in Options > Music (\"Checkers\").");
    // Emptied so that the check after the next item sees only that item's boxes.
    win::ClearMessageBoxLog();

    // Gives the history an entry first, so that an empty answer afterwards means it was cleared.
    dlg->MusicPage().Sources().AddComboHistory(2, "/old/list.m3u");
    menu(32947);
    EXPECT_EQ(dlg->MusicPage().Sources().ComboHistory(2, 0), "") << "the source histories are cleared";
    EXPECT_TRUE(boxes().empty());

    menu(32802);
    EXPECT_EQ(dialogs.back(), 100u);
}

} // namespace
