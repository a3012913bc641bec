// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A run on a data folder Mirtal cannot write (set as the start sets it: every
// write passed over): each command that stores says at once that nothing can be
// stored, asks nothing, and leaves every file of the folder as it was; its list
// goes on showing what is stored.
#include "ServicesFixture.h"

#include "app/MirtalDlgIds.h"
#include "app/TagsDlg.h"
#include "controls/QuickList.h"
#include "managers/ToolsChoreo.h"
#include "managers/ToolsMarry.h"
#include "managers/ToolsMemory.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsTrack.h"
#include "player/DlgMp3.h"
#include "player/DlgMp3Ids.h"
#include "player/Equalizer.h"
#include "player/Markers.h"
#include "player/Mp3Sources.h"
#include "player/Record.h"
#include "player/RecordIds.h"
#include "store/CommandCodes.h"
#include "store/DbAccess.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "texts/DlgEdit.h"
#include "texts/DlgEditIds.h"
#include "texts/DlgList.h"
#include "texts/MarryDlg.h"
#include "texts/SqRecord.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace servicestest {
namespace {

// Runs commands that store something while writing is switched off, and compares the data folder's
// bytes before and after each one. Both tests walk a table: a row's action runs between
// SetReadOnly(true) and SetReadOnly(false), then the message box, the files and what the window
// shows are checked. Whatever the actions need, such as stored rows, open windows and chosen
// folders, is set up before the switch goes on. The first test expects a refusal without any
// question; the second lets the command act for this run and expects the same kind of box each
// time.
class ReadOnlyRunTest : public ServicesTest {
protected:
    // Raised by the installed file-dialog answerer; the first test sets it to 0 before each case
    // and expects 0 after it.
    int fileQuestions = 0;

    void SetUp() override
    {
        ServicesTest::SetUp();
        // Answers with no path and counts the call, so a command that opens a file chooser before
        // refusing is caught by the count.
        win::SetFileDialogAnswerer([this](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
            ++fileQuestions;
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        // The switch is static and outlives the fixture, so it is turned off here whatever the
        // test left behind, and before the base class tears down with writes possibly passed over.
        CDbAccess::SetReadOnly(false);
        // The second test's answerer refers to a string local to the test body, which is gone by
        // now, and both answerers use this fixture. It has to be removed before anything else
        // could call it.
        win::SetFileDialogAnswerer({});
        ServicesTest::TearDown();
    }

    // Every file of the data folder with its bytes, the databases' logs emptied into them first
    // (the log, which a read-only run leaves alone, and the logs' index files aside).
    std::map<std::string, std::string> folderFiles()
    {
        // Rows a command had written could still sit in a -wal file, which is left out below.
        // Closing the connections first brings them into the database file, where the byte
        // comparison sees them. Both tests call this with writing switched on.
        CDbAccess::CloseConnections();
        std::map<std::string, std::string> files;
        // Looks at the top level only: subfolders are not entered, and the regular-file test below
        // leaves their names out too.
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            const auto endsWith = [&](const std::string& end) {
                return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
            };
            // rfind with position 0 can match only at the start of the name, so it works as a
            // "starts with" test: "mirtal.log.1" is left out as well, while "old-mirtal.log" would
            // be kept.
            if (e.is_regular_file() && name.rfind("mirtal.log", 0) != 0 && !endsWith("-wal") && !endsWith("-shm"))
                files[name] = testsupport::readFile(e.path().string());
        }
        return files;
    }

    static void click(CWnd& w, int id)
    {
        // The control's handle is read for the message, so the id must belong to an existing child
        // of the window.
        w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(w.GetDlgItem(id)->m_hWnd));
    }
    // Types a keyword into a search field and clicks the button that runs it.
    static void keyword(CWnd& w, int field, int button, const std::string& text)
    {
        // The text has to be in the field before the click, because the click runs the command at
        // once.
        w.GetDlgItem(field)->SetWindowText(text);
        click(w, button);
    }
};

// Prepares stored rows, open windows and marked entries once, then runs every case on them in
// table order. The preparation matters: a Delete needs a row it could remove, otherwise an
// unchanged folder would prove nothing.
TEST_F(ReadOnlyRunTest, EveryCommandThatStoresIsRefusedBeforeItAsksAnything)
{
    preset({{"music - outputdevice", "0"}, {"markers - show", "0"}, {"music - marrysave", "true"}});
    start();
    endStartWait();
    // Something in each database, and the windows whose commands store.
    {
        // Gives the lists something to lose: one marriage, one played song, one memory path and
        // one equalizer configuration. The "shown" steps of the table look for these same entries
        // after a refusal. The bass value is raised only around the save and set back to 0.
        CMusicDb db;
        db.SetMarriage("/music/song.mp3", "/lyrics/song.htm", 1);
        db.AddTrack("Song", "Dance", 0, "2026-01-02", "20:00", 1, "/music/song.mp3", 1, 1);
        db.AddMemory("/docs/remember.htm", 1);
        g_eqBass = 3;
        db.SaveEqPreset("Hall", 1);
        g_eqBass = 0;
    }
    // The windows are opened after the rows above are stored, so their lists can show them.
    for (UINT item :
         {ID_TOOLS_MUSIC_MANAGER, ID_TOOLS_MARRY_LYRICS, ID_TOOLS_CHOREO_MANAGER, UINT(32846), ID_TOOLS_TRACK_MANAGER,
          ID_TOOLS_MEMORY_MANAGER, ID_VIEW_EQUALIZER, ID_VIEW_TAGS, ID_VIEW_RECORDER})
        dlg->ToggleToolWindow(item);
    dlg->SendMessage(WM_COMMAND, ID_VIEW_MARKERS, 0); // the markers as a window
    CToolsMusic* music = dlg->m_musicManager.Get();
    CToolsMarry* marry = dlg->m_marryManager.Get();
    CToolsChoreo* choreo = dlg->m_choreoManager.Get();
    CSqRecord* records = dlg->m_recordDb.Get();
    CToolsTrack* track = dlg->m_trackManager.Get();
    CToolsMemory* memory = dlg->m_memoryManager.Get();
    CEqualizer* eq = dlg->m_equalizer.Get();
    CMarkers* markers = dlg->m_markers.Get();
    CTagsDlg* tags = dlg->m_tags.Get();
    CRecord* recorder = dlg->m_recorder.Get();
    g_htmlPath.clear();
    dlg->SendMessage(WM_KEYDOWN, CMD_EDIT_HTML, 0);
    CDlgEdit* editor = dlg->m_editor.Get();
    CDlgList& choreoPage = dlg->ListPage(0);
    // The lambdas of the table use these pointers without checking them, so the test stops here if
    // one window did not open.
    ASSERT_TRUE(music && marry && choreo && records && track && memory && eq && markers && tags && recorder && editor &&
                choreoPage.m_hWnd);
    // Find Lyrics with "Always show selected lyrics" ticked, a row chosen.
    const LyricsCandidates candidatesBefore = g_lyricsCandidates;
    // The global candidates are replaced by a single path in the first place. The row count of 1
    // asserted below also shows that the empty places make no row. The earlier candidates come
    // back at the end of the test.
    g_lyricsCandidates = {};
    g_lyricsCandidates[0] = "/lyrics/other.htm";
    CMarryDlg findLyrics(dlg.get());
    ASSERT_TRUE(findLyrics.Create(CMarryDlg::IDD, dlg.get()));
    findLyrics.Setup(g_lyricsCandidates, "/music/other.mp3");
    ASSERT_EQ(findLyrics.GetRowCount(), 1);
    // Both lists must have finished filling before their rows are counted and marked below.
    music->AwaitFill();
    track->AwaitFill();
    const auto record = [&](const std::string& text) { keyword(*records, 1067, 1117, text); };
    // The rows each command would change, marked as a caller marks them.
    ASSERT_EQ(track->Rows().size(), 1u);
    // This list is marked through the item's selected state, the memory and marriage lists below
    // through their selection mark.
    track->List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(memory->Paths(), std::vector<std::string>{"/docs/remember.htm"});
    static_cast<CQuickList*>(memory->GetDlgItem(1009))->SetSelectionMark(0);
    ASSERT_EQ(marry->Rows(CToolsMarry::kMarriages).size(), 1u);
    static_cast<CQuickList*>(marry->GetDlgItem(1446))->SetSelectionMark(0);
    auto& configs = *static_cast<CComboBox*>(eq->GetDlgItem(1304));
    // Reads the box anew at each call, so the comparison after a case is with what it shows then
    // and not with an earlier copy.
    const auto configNames = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < configs.GetCount(); ++i)
            names.push_back(configs.GetLBText(i));
        return names;
    };
    // One saved configuration gives two entries, since "Default" is listed too. The same pair is
    // expected after the refused Save and the refused Delete.
    const std::vector<std::string> storedConfigs{"Default", "Hall"};
    ASSERT_EQ(configNames(), storedConfigs);
    // A song is loaded: its settings and comment would be stored.
    const std::string songBefore = g_currentSongPath;
    // The path is global and is put back after the loop, so that the invented song does not stay
    // loaded for later code.
    g_currentSongPath = "/music/song.mp3";
    const auto menu = [&](UINT id) { dlg->SendMessage(WM_COMMAND, id, 0); };
    const std::string options = "The options are unchanged.";

    // One row is one command. The name serves as the failure trace, and "file" and "unchanged"
    // build the expected box. "shown" has an empty default, so a row without a list to look at
    // simply ends after "run". The lambdas hold references to the locals above, which live until
    // the loop is over.
    const struct {
        std::string command;
        std::string file; // what the box names: a file of the data folder, or the folder itself ("")
        std::string unchanged;
        std::function<void()> run;
        std::function<void()> shown = [] {}; // what the list shows afterwards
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
        {"Music Manager > Save", "mirtal.db", "The songs' settings are unchanged.", [&] { click(*music, 1184); }},
        {"Music Manager > Delete", "mirtal.db", "The songs' settings are unchanged.", [&] { click(*music, 1183); }},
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
        {"Track Manager > Import", "mirtal.db", "The log of played songs is unchanged.", [&] { click(*track, 1185); },
         [&] { EXPECT_EQ(track->List().GetItemCount(), 1); }},
        {"Track Manager > Delete", "mirtal.db", "The log of played songs is unchanged.", [&] { click(*track, 1183); },
         [&] { EXPECT_EQ(track->List().GetItemCount(), 1); }},
        {"Music Equalizer > Save", "mirtal.db", "The equalizer configurations are unchanged.",
         [&] { click(*eq, 1200); }, [&] { EXPECT_EQ(configNames(), storedConfigs); }},
        {"Music Equalizer > Delete", "mirtal.db", "The equalizer configurations are unchanged.",
         [&] {
             // Index 1 is "Hall" in the order asserted above, the entry saved by this test, so the
             // click asks to delete a configuration that is really stored.
             configs.SetCurSel(1);
             click(*eq, 1201);
         },
         [&] { EXPECT_EQ(configNames(), storedConfigs); }},
        {"Memory Manager > Delete", "mirtal.db", "The memory list is unchanged.", [&] { click(*memory, 1183); },
         [&] { EXPECT_EQ(memory->Paths(), std::vector<std::string>{"/docs/remember.htm"}); }},
        {"Choreography page: Save for review", "mirtal.db", "The memory list is unchanged.",
         [&] { choreoPage.OnSaveForReview(); }},
        {"Marry Lyrics > Delete", "mirtal.db", "The marriages are unchanged.", [&] { click(*marry, 1090); },
         [&] { EXPECT_EQ(marry->Rows(CToolsMarry::kMarriages).size(), 1u); }},
        {"Choreography Manager: sorbetfjordlynxa", "choreo.db", "The choreographies' types are unchanged.",
         [&] { keyword(*choreo, 1067, 1198, "sorbetfjordlynxa plus*hard"); }},
        {"Editor: Save To Choreography Database", "choreo.db", "The choreographies are unchanged.",
         [&] { editor->SendMessage(WM_COMMAND, ID_EDITOR_SAVE_CHOREO_DB, 0); }},
        {"Editor: Delete From Choreography Database", "choreo.db", "The choreographies are unchanged.",
         [&] { editor->SendMessage(WM_COMMAND, ID_EDITOR_DELETE_CHOREO_DB, 0); }},
        {"Tags > Import Comments", "mirtal.db", "The songs' comments are unchanged.", [&] { click(*tags, 1312); }},
        {"Music page > Save", "mirtal.db", "The song's settings are unchanged.",
         [&] { click(dlg->MusicPage(), 1200); }},
        {"Hotkey: Music - Save settings", "mirtal.db", "The song's settings are unchanged.",
         [&] { dlg->RunHotkeyFunction(72); }},
        {"Music Markers > Save", "mirtal.db", "The song's settings are unchanged.", [&] { click(*markers, 1200); }},
        {"Music page > Comment", "mirtal.db", "The song's comment is unchanged.",
         [&] { click(dlg->MusicPage(), 1204); }},
        {"Find Lyrics > OK", "mirtal.db",
         "The marriages are unchanged: the chosen lyrics show now, and the next time the song opens its lyrics are "
         "looked for again.",
         [&] {
             // Row 0 is the one candidate given to Setup. OK refuses only the storing: the chosen
             // path must still be handed over, which the next step checks.
             findLyrics.GetList().SetSelectionMark(0);
             click(findLyrics, IDC_OK);
         },
         [&] { EXPECT_EQ(findLyrics.GetChosenLyricsPath(), "/lyrics/other.htm") << "the lyrics are still taken"; }},
        {"Music Recording > Start (the data folder)", "",
         "Nothing was recorded. Choose a folder for the recordings with the \"...\" button.",
         [&] { click(*recorder, 1240); },
         [&] {
             // Channel 0 together with the status text shows that no recording was begun, besides
             // no file having appeared in the folder.
             EXPECT_EQ(recorder->RecordingChannel(), 0u);
             EXPECT_EQ(g_statusRecordText, "Recording stopped");
         }},
        {"Options > Music", "mirtal.db", options, [&] { menu(ID_OPTIONS_MUSIC); }},
        {"Options > Lyrics", "mirtal.db", options, [&] { menu(ID_OPTIONS_LYRICS); }},
        {"Options > Choreography", "mirtal.db", options, [&] { menu(ID_OPTIONS_CHOREOGRAPHY); }},
        {"Options > Hotkeys", "mirtal.db", "The hotkeys are unchanged.", [&] { menu(ID_OPTIONS_HOTKEYS); }},
        {"Options > User Settings", "mirtal.db", "The user settings are unchanged.",
         [&] { menu(ID_OPTIONS_USER_SETTINGS); }},
        {"Fixed BPM > Enable Listbox 1", "mirtal.db", "The Fixed BPM settings are unchanged.",
         [&] { menu(ID_FIXED_BPM_LIST_1); }},
        {"Fixed BPM > 122", "mirtal.db", "The Fixed BPM settings are unchanged.", [&] { menu(ID_FIXED_BPM_122); }},
        {"Pitch Adjustment > Enable Listbox 1", "mirtal.db", "The Pitch Adjustment settings are unchanged.",
         [&] { menu(ID_PITCH_LIST_1); }},
        {"Pitch Adjustment > +5", "mirtal.db", "The Pitch Adjustment settings are unchanged.",
         [&] { menu(ID_PITCH_PLUS_5); }},
    };
    // Each case gets its own snapshot, taken just before it runs. A file changed by one command is
    // therefore reported under that command and not again under the following ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::map<std::string, std::string> before = folderFiles();
        // The box log and the dialog list add up over the test. They are emptied here because the
        // checks below expect exactly one box and no dialog from this case alone.
        win::ClearMessageBoxLog();
        dialogs.clear();
        fileQuestions = 0;
        // Writing is off for the command only. It is on again before the checks, since folderFiles
        // closes the connections and needs the logs emptied into the databases.
        CDbAccess::SetReadOnly(true);
        c.run();
        CDbAccess::SetReadOnly(false);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(dialogs.empty()) << dialogs.front();
        EXPECT_EQ(fileQuestions, 0);
        // Comparing the whole list demands one box, no more and no fewer, with this exact text.
        // With "choreo.db" the first sentence names that file's path inside the data folder; with
        // an empty name it gives the folder itself.
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Nothing can be stored in " +
                                                       (c.file.empty() ? dir.str() : dir.file(c.file)) +
                                                       ": Mirtal runs on this data folder read-only, as it said at "
                                                       "start.\n" +
                                                       c.unchanged});
        // The mask keeps the icon bits and drops the button bits. A box of type 0x34, a yes/no
        // question with the exclamation icon, would give 0x30 and still match, so this checks the
        // icon alone.
        EXPECT_EQ(win::MessageBoxLog().back().type & 0xf0u, UINT(MB_ICONEXCLAMATION));
        const std::map<std::string, std::string> after = folderFiles();
        // This pass finds files that are new or have other bytes; a file that vanished is not in
        // "after" and is found by the second pass. Going by name lets a failure say which file it
        // is instead of printing database contents.
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name << " is new or changed";
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name)) << name << " is gone";
        // A command that sets a wait cursor must also take it back on the way out through the
        // refusal.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        c.shown();
    }
    // These globals outlive the test, so both get the values they had before it.
    g_currentSongPath = songBefore;
    g_lyricsCandidates = candidatesBefore;
}

// Commands that change what the next start reads act for this run all the same, and their box
// says so each time: the level, a song list's folder or playlist, the recordings' folder and
// naming, the emptied recent sources and the window places.
TEST_F(ReadOnlyRunTest, CommandsThatActForThisRunSayEachTimeThatNothingIsKept)
{
    // Every row runs twice in a row, because the box has to come again the second time. Unlike in
    // the first test the commands take effect, so each row leaves its state to the next one.
    preset({{"music - outputdevice", "0"}, {"markers - show", "0"}, {"music - listdir1", "dir"}});
    start();
    endStartWait();
    // The table counts on this start. F4 goes from 3 to 3 + 1 = 4 and then to 5, Change Program
    // picks 2 and then 1, F5 leads from 1 to 3 and F3 from 3 to 2. Moving these rows or changing
    // this level can change what they must expect.
    dlg->SetLevel(3);
    dlg->ToggleToolWindow(ID_VIEW_RECORDER);
    CRecord* recorder = dlg->m_recorder.Get();
    ASSERT_NE(recorder, nullptr);
    CMp3Sources& sources = dlg->MusicPage().Sources();
    // What the choosers answer: two folders and a playlist of the caller's.
    std::string chosen;
    // Takes the place of the fixture's answerer, which gives no path. The string is captured by
    // reference, so a row sets "chosen" just before its click and the chooser returns that value.
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        ++fileQuestions;
        return std::vector<std::string>{chosen};
    });
    const std::string songs = dir.file("songs"), more = dir.file("more"), list = dir.file("dance.m3u");
    // The folders and the playlist are made before the first snapshot. The playlist is then in
    // both maps being compared, and the folders are in neither.
    fs::create_directories(songs);
    fs::create_directories(more);
    testsupport::writeFile(list, "/music/a.mp3\r\n");
    // Sends a press and a release straight to the widget of control 1004, so the keyboard focus
    // does not matter. sendEvent handles an event before it returns and does not take ownership,
    // which is why both can live on the stack.
    const auto key = [&](Qt::Key k) {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(dlg->MusicPage().GetDlgItem(1004)->widget(), &down);
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(dlg->MusicPage().GetDlgItem(1004)->widget(), &up);
    };
    // Checks the level itself and the title made from it, so a command that changed only one of
    // the two fails.
    const auto showsLevel = [&](int level) {
        EXPECT_EQ(g_danceLevel, level);
        EXPECT_EQ(dlg->GetWindowText(), dlg->LevelTitle(level));
    };
    const auto recorderText = [&](int id) { return recorder->GetDlgItem(id)->GetWindowText(); };
    const std::string level = "The dance level stored is unchanged: the chosen level shows now, and the next start "
                              "opens at the level stored.";
    const std::string naming = "The recordings' naming stored is unchanged: the recordings are named as you chose "
                               "now, and the next start names them as stored.";
    const std::string sourceOfList1 = "The song lists stored are unchanged: list 1 shows the folder or playlist you "
                                      "chose now, and the next start shows the one stored.";
    // "run" and "shown" both get the round, 1 or 2, so a row can choose something different the
    // second time and know which result to expect.
    const struct {
        std::string command;
        std::string notKept;
        std::function<void(int)> run; // the first time or the second
        std::function<void(int)> shown;
    } cases[] = {
        {"F4", level, [&](int) { key(Qt::Key_F4); }, [&](int time) { showsLevel(3 + time); }},
        {"Change Program", level,
         [&](int time) { dlg->SendMessage(WM_COMMAND, time == 1 ? ID_PROGRAM_MAINSTREAM : ID_PROGRAM_BASIC, 0); },
         [&](int time) { showsLevel(time == 1 ? 2 : 1); }},
        {"F5 and F3", level, [&](int time) { key(time == 1 ? Qt::Key_F5 : Qt::Key_F3); },
         [&](int time) { showsLevel(time == 1 ? 3 : 2); }},
        {"list 1's folder button", sourceOfList1,
         [&](int time) {
             // The second round picks another folder, so the text shown afterwards cannot be left
             // over from the first.
             chosen = time == 1 ? songs : more;
             click(dlg->MusicPage(), IDC_MUSIC_LIST1_BROWSE_FOLDER);
         },
         [&](int) { EXPECT_EQ(dlg->MusicPage().SourceText(1), chosen); }},
        {"list 1's playlist button", sourceOfList1,
         [&](int) {
             // Here both rounds pick the same playlist: the box is due again even when the choice
             // is the one already shown.
             chosen = list;
             click(dlg->MusicPage(), IDC_MUSIC_LIST1_OPEN_PLAYLIST);
         },
         [&](int) { EXPECT_EQ(dlg->MusicPage().SourceText(1), list); }},
        {"Music Recording > ... (folder)",
         "The recordings' folder stored is unchanged: the recordings go to the folder you chose now, and the next "
         "start sends them to the one stored.",
         [&](int time) {
             // The order is the same as for list 1: the choice is set first, then the click makes
             // the chooser answer with it.
             chosen = time == 1 ? songs : more;
             click(*recorder, IDC_REC_CHOOSE_FOLDER);
         },
         [&](int) { EXPECT_EQ(recorderText(IDC_REC_FOLDER), chosen); }},
        {"Music Recording > name, then Date/Time", naming,
         [&](int time) { click(*recorder, time == 1 ? IDC_REC_NAME_BY_TEMPLATE : IDC_REC_NAME_BY_DATE); },
         [&](int time) { EXPECT_EQ(recorder->GetDlgItem(IDC_REC_TEMPLATE)->IsWindowEnabled(), time == 1); }},
        {"File > Remove content from Music Combo",
         "The song lists' recent folders and playlists stored are unchanged: their boxes are empty now, and the next "
         "start shows them again.",
         [&](int) {
             // Puts an entry in list 2's history in each round, so there is something to remove.
             // This already runs with writing off, and as exactly one box is allowed per round,
             // adding the entry must not bring up one of its own.
             sources.AddComboHistory(2, "/music/recent");
             dlg->SendMessage(WM_COMMAND, ID_FILE_CLEAR_MUSIC_COMBOS, 0);
         },
         [&](int) { EXPECT_EQ(sources.ComboHistory(2, 0), ""); }},
        {"File > Restore Windows Positions",
         "The window places stored are unchanged: the windows stand at their first places now, and the next start "
         "puts them where they were.",
         [&](int) {
             // Moved away from its first place in each round; otherwise the second check at (100,
             // 100) would pass on the result of the first.
             recorder->MoveWindow(300, 200, 400, 300);
             dlg->SendMessage(WM_COMMAND, ID_FILE_RESTORE_WINDOW_PLACES, 0);
         },
         [&](int) {
             CRect place;
             recorder->GetWindowRect(&place);
             // Only the corner is compared; the size the window gets is left open.
             EXPECT_EQ(place.TopLeft(), CPoint(100, 100));
         }},
    };
    for (const auto& c : cases)
        for (int time = 1; time <= 2; ++time) {
            // The round is part of the trace, so a box that comes only the first time is reported
            // as "time 2".
            SCOPED_TRACE(c.command + ", time " + std::to_string(time));
            const std::map<std::string, std::string> before = folderFiles();
            win::ClearMessageBoxLog();
            // As in the first test, writing is off during the command alone, while both snapshots
            // are taken with it on.
            CDbAccess::SetReadOnly(true);
            c.run(time);
            CDbAccess::SetReadOnly(false);
            // Every row here names mirtal.db, so only the last line of the text differs. File
            // choosers are not counted against the command, since some rows have to ask for a
            // folder or playlist.
            EXPECT_EQ(boxTexts(), std::vector<std::string>{"Nothing can be stored in " + dir.file("mirtal.db") +
                                                           ": Mirtal runs on this data folder read-only, as it "
                                                           "said at start.\n" +
                                                           c.notKept});
            // Checks that the command did act for this run, which is the other half of what the
            // box says.
            c.shown(time);
            // Comparing the two maps whole covers new, changed and missing files in one step.
            EXPECT_EQ(folderFiles(), before) << "a file of the folder changed";
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
}

} // namespace
} // namespace servicestest
