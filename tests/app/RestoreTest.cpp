// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The File menu's commands on the stored data: Restore Database, Restore All
// Paths and the two imports of an older version's data.
#include "player/DlgMp3.h"
#include "player/Mp3Sources.h"
#include "ServicesFixture.h"
#include "common/ForeignFiles.h"
#include "import/ImportOldWorker.h"
#include "store/SettingKeys.h"


#include <algorithm>
#include <set>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace servicestest {
namespace {

constexpr const char* kQuestion = "Do you want restore all the Databases? \r\nYour settings will be lost.";

class RestoreTest : public ServicesTest {
protected:
    // Started, with timer 1's wait over, and a few rows in the tables a restore empties.
    void startWithData()
    {
        start();
        endStartWait();
        CMusicDb db;
        db.AddMemory("a memory entry", 1);
        db.SetMarriage("/music/song.mp3", "/lyrics/song.htm", 1);
        db.SetHotkey("a", 77, 1);
        db.SetSetting("general - jukeboxpos_x", "321", 1);
        db.SetSetting("my own setting", "kept", 1);
        testsupport::writeFile(dir.file("cuesheet2.css"), "old");
        g_jukeboxPosX = 5;
        win::ClearMessageBoxLog();
        dialogs.clear();
    }
};

TEST_F(RestoreTest, NoToTheQuestionChangesNothing)
{
    startWithData();
    boxAnswers[kQuestion] = IDNO;
    dlg->RestoreDatabase();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(win::MessageBoxLog().front().type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(win::MessageBoxLog().front().caption, "Mirtal");
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(count("SELECT count(*) FROM memory;"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM marry;"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM hotkeys WHERE name='a' AND value='77';"), 1);
    EXPECT_EQ(testsupport::readFile(dir.file("cuesheet2.css")), "old");
}

TEST_F(RestoreTest, YesEmptiesTheTablesKeepsTheSettingsAndReadsTheDefaultsAtOnce)
{
    startWithData();
    dlg->MusicPage().Sources().AddComboHistory(1, "/old/list.m3u");
    boxAnswers[kQuestion] = IDYES;
    dlg->RestoreDatabase();

    EXPECT_EQ(count("SELECT count(*) FROM memory;"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM marry;"), 0);
    EXPECT_EQ(setting("my own setting"), "kept");
    // The hotkey table holds the default assignments at once.
    const auto& defaults = CMusicDb::DefaultHotkeys();
    for (size_t i = 0; i < defaults.size(); ++i)
        EXPECT_EQ(dlg->GetHotkeyEntry(int(i)), defaults[i].function) << defaults[i].key;
    EXPECT_EQ(g_jukeboxPosX, 321) << "window places read again";
    EXPECT_NE(testsupport::readFile(dir.file("cuesheet2.css")), "old") << "style sheets rewritten";
    EXPECT_EQ(dialogs, std::vector<UINT>{407}) << "the user settings are walked through";
    EXPECT_EQ(dlg->MusicPage().Sources().ComboHistory(1, 0), "") << "the source histories are cleared";
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kQuestion, "The Database is restored."}));
    EXPECT_EQ(win::MessageBoxLog().back().type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RestoreTest, RestoreAllPathsAsksNothingAndSetsTheLevelDocumentsBack)
{
    preset({{"general - listdefformat", "false"}});
    startWithData();
    set("0list_basic - path", "/somewhere/else.pdf");
    set("basic - playlist1", dir.file("basic.m3u"));
    dlg->MusicPage().Sources().AddComboHistory(1, "/old/list.m3u");
    dlg->RestoreAllPaths();
    EXPECT_EQ(setting("0list_basic - path"), dir.str() + "/ListAndDef/B_List.pdf");
    EXPECT_NE(dlg->MusicPage().Sources().ComboHistory(1, 1), "/old/list.m3u") << "the source histories are cleared";
    EXPECT_EQ(setting("music - listpath1"), dir.file("basic.m3u")) << "the level is applied again";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The Paths are restored."});
    EXPECT_EQ(win::MessageBoxLog().back().type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RestoreTest, ADatabaseErrorEndsTheCommandAndTheWaitCursorWithIt)
{
    startWithData();
    {
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON ini BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
        db.Close();
    }
    dlg->SendMessage(WM_COMMAND, 32844, 0); // File > Restore All Paths
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("refused by the test"), std::string::npos) << texts[0];
    EXPECT_EQ(win::MessageBoxLog().back().caption, "Mirtal");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor ends with the command";
    EXPECT_TRUE(IsWindow(dlg->m_hWnd));
}

// Ticks the boxes named and no others, types the path and presses OK.
std::function<int(CWnd*)> answerImport(const std::string& path, const std::vector<int>& boxes)
{
    return [path, boxes](CWnd* w) {
        for (int id : {1179, 1032, 1180, 1175, 1177, 1178, 1183, 1184})
            w->CheckDlgButton(id,
                              std::find(boxes.begin(), boxes.end(), id) != boxes.end() ? BST_CHECKED : BST_UNCHECKED);
        w->SetDlgItemText(1181, path);
        w->SetDlgItemText(1182, path);
        w->SendMessage(WM_COMMAND, 1097, 0);
        return static_cast<CDialog*>(w)->GetDialogResult();
    };
}

const std::vector<int> kAllBoxes = {1179, 1032, 1180, 1175, 1177, 1178, 1183, 1184};

// An old database with one row in each table the import reads.
std::string makeOldDatabase(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    CppSQLite3DB db;
    db.Open(path);
    db.Execute("CREATE TABLE markext1 (path text, row int, playlist text);"
               "insert into markext1 values ('/old/marked.mp3', 1, '');"
               "CREATE TABLE memory (szpath text); insert into memory values ('/old/memory.mp3');"
               "CREATE TABLE track (date text, time text, path text, name text, list int, fullpath text, level int);"
               "insert into track values ('2001-01-01','20:00','Old','Plus',1,'/old/track.mp3',3);"
               "CREATE TABLE hotkeys (name text, value int); insert into hotkeys values ('b', 55);"
               "CREATE TABLE stylesheet (name text, value text); insert into stylesheet values ('oldstyle', 'x');"
               "CREATE TABLE marry (path text, html text); insert into marry values ('/old/song.mp3', '/old/l.htm');"
               "CREATE TABLE ini (name text, value text); insert into ini values ('old setting', 'y');"
               "CREATE TABLE music (path text, speed int, pitch int, tempo double, volume int, loopset double, "
               "loopstop double, eq1 int, eq2 int, eq3 int, markers text, rate int, length int, comment text, "
               "date text);"
               "insert into music values ('/old/music.mp3',44100,0,0,100,0,0,0,0,0,'',0,0,'','x');");
    return path;
}

TEST_F(RestoreTest, AnImportFromADatabaseTakesTheTickedTables)
{
    start();
    endStartWait();
    const std::string old = makeOldDatabase(dir.file("old/mirtal.db"));
    // What each box brings, seen in the current database.
    const std::map<int, std::string> effects = {
        {1175, "SELECT count(*) FROM markext1 WHERE path='/old/marked.mp3';"},
        {1178, "SELECT count(*) FROM memory WHERE szpath='/old/memory.mp3';"},
        {1177, "SELECT count(*) FROM track WHERE fullpath='/old/track.mp3' AND level=3;"},
        {1183, "SELECT count(*) FROM hotkeys WHERE name='b' AND value=55;"},
        {1184, "SELECT count(*) FROM stylesheet WHERE name='oldstyle';"},
        {1180, "SELECT count(*) FROM marry WHERE path='/old/song.mp3';"},
        {1179, "SELECT count(*) FROM ini WHERE name='old setting';"},
        {1032, "SELECT count(*) FROM music WHERE path='/old/music.mp3';"},
    };
    struct Case {
        std::vector<int> boxes;
        bool ok;
        std::vector<std::string> said; // the boxes
    };
    const std::string restart = "\nRestart Mirtal for all the changes to apply.";
    const Case cases[] = {
        {kAllBoxes, false, {}},
        {{}, true, {"Nothing was imported from " + old + "; the database is unchanged."}},
        {{1184, 1032},
         true,
         {"Imported from " + old + ":\n1 value of the style sheet\n1 song with its settings" + restart}},
        // What the database holds already (the style value, the song) counts for nothing.
        {kAllBoxes,
         true,
         {"Imported from " + old +
          ":\n1 marked song\n1 entry of the memory list\n1 song married to its lyrics\n1 played song\n1 hotkey\n"
          "1 setting" +
          restart}},
        // Rows there already, and values written again as they were, are nothing imported.
        {kAllBoxes, true, {"Nothing was imported from " + old + "; the database is unchanged."}},
    };
    // Every row of the tables an import writes, the songs' dates among them; not the mark of an
    // import under way, which is empty again once it is over.
    const auto stored = [&] {
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        std::string out;
        for (const char* table : {"markext1", "markext2", "markext3", "memory", "track", "hotkeys", "stylesheet",
                                  "marry", "ini", "music", "flag"}) {
            CppSQLite3Table t = db.GetTable(std::string("SELECT rowid, * FROM ") + table +
                                            (table == std::string("ini")
                                                 ? " WHERE name <> '" + std::string(keys::kSystemImportCutShort) + "'"
                                                 : "") +
                                            " ORDER BY rowid;");
            for (int r = 0; r < t.RowCount(); ++r) {
                t.SetRow(r);
                out += table;
                for (int f = 0; f < t.FieldCount(); ++f)
                    out += std::string(",") + t.FieldTextOr(f, "NULL");
                out += "\n";
            }
        }
        return out;
    };
    std::set<int> done;
    for (const auto& c : cases) {
        win::ClearMessageBoxLog();
        dialogAnswers[233] = c.ok ? answerImport(old, c.boxes) : [](CWnd*) { return IDCANCEL; };
        // A date of its own: a song written again within the same second would show none.
        {
            CppSQLite3DB db;
            db.Open(dir.file("mirtal.db"));
            db.Execute("UPDATE music SET date='before';");
        }
        const std::string before = stored();
        dlg->ImportFromOldDatabase();
        if (c.said.size() == 1 && c.said[0].rfind("Nothing was imported", 0) == 0) {
            EXPECT_EQ(stored(), before) << "the database is unchanged, as the box says";
        }
        if (c.ok)
            done.insert(c.boxes.begin(), c.boxes.end());
        for (const auto& [box, sql] : effects)
            EXPECT_EQ(count(sql), done.count(box) ? 1 : 0) << box << " after " << c.boxes.size() << " boxes";
        EXPECT_EQ(boxTexts(), c.said);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An import is kept whole or not at all: a step that fails takes the steps before it with it.
TEST_F(RestoreTest, ADatabaseErrorInAnImportStepKeepsNothingOfItAndEndsTheWaitCursor)
{
    start();
    endStartWait();
    const std::string old = makeOldDatabase(dir.file("old/mirtal.db"));
    {
        CppSQLite3DB db;
        db.Open(dir.file("mirtal.db"));
        db.Execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON marry BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    }
    dialogAnswers[233] = answerImport(old, kAllBoxes);
    win::ClearMessageBoxLog();
    dlg->SendMessage(WM_COMMAND, 32849, 0); // File > Import from Mirtal Database
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("The import from " + old + " failed; nothing of it was kept.", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("refused by the test"), std::string::npos) << texts[0];
    EXPECT_EQ(count("SELECT count(*) FROM stylesheet WHERE name='oldstyle';"), 0) << "the steps before are undone";
    EXPECT_EQ(count("SELECT count(*) FROM markext1 WHERE path='/old/marked.mp3';"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ini WHERE name='old setting';"), 0) << "the steps after do not run";
    EXPECT_EQ(setting("system - import cut short"), "") << "no mark is left for the next start";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An old database that is not there: an error, and no file appears.
    const std::string gone = dir.file("gone/mirtal.db");
    dialogAnswers[233] = answerImport(gone, {1178});
    win::ClearMessageBoxLog();
    dlg->SendMessage(WM_COMMAND, 32849, 0);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_NE(boxTexts()[0].find(gone), std::string::npos) << boxTexts()[0];
    EXPECT_FALSE(fs::exists(dir.file("gone")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RestoreTest, AFolderImportTakesTheFilesThatAreThereInStepOrder)
{
    start();
    fs::create_directories(dir.path() / "old");
    testsupport::writeFile(dir.file("old/mark2.dat"), "/music/a.mp3\r\n");
    testsupport::writeFile(dir.file("old/Marry.ini"), "[/music/a.mp3]\r\nLyrics=/lyrics/a.htm\r\n");
    testsupport::writeFile(dir.file("old/LoopDatabase.txt"), "[/music/loop.mp3]\r\nVolume=80\r\n");
    // Two files that are there but cannot be read: each is named, in the order of the steps.
    fs::create_symlink("/proc/self/mem", dir.path() / "old/mark1.dat");
    fs::create_symlink("/proc/self/mem", dir.path() / "old/Mirtal.ini");
    // A named pipe would wait for a writer: it is refused unopened, and named.
    ASSERT_EQ(mkfifo(dir.file("old/MirtalMem.txt").c_str(), 0600), 0);
    set("music - fade", "5");
    dialogAnswers[233] = answerImport(dir.file("old"), {1179, 1180, 1175, 1177, 1178, 1183, 1184});
    dlg->ImportFromOldFiles();
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{
                  "Open " + dir.file("old/mark1.dat") + " failed!",
                  "Open " + dir.file("old/MirtalMem.txt") + " failed!\nIt is a named pipe (FIFO), not a file.",
                  "Open " + dir.file("old/Mirtal.ini") + " failed!",
                  "Imported from " + dir.file("old") +
                      ":\n1 marked song\n1 song married to its lyrics\nRestart Mirtal for the changes to apply."}));
    EXPECT_EQ(win::MessageBoxLog()[1].type, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(count("SELECT count(*) FROM markext2 WHERE path='/music/a.mp3';"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM marry WHERE path='/music/a.mp3';"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM music WHERE path='/music/loop.mp3';"), 0) << "not asked for";
    EXPECT_EQ(setting("music - fade"), "5") << "an unread settings file converts nothing";

    // A folder holding none of the files: nothing stored, and no restart asked for.
    win::ClearMessageBoxLog();
    dialogAnswers[233] = answerImport(dir.file("empty"), kAllBoxes);
    dlg->ImportFromOldFiles();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Nothing was imported from " + dir.file("empty") +
                                                   "; the database is unchanged."});
    EXPECT_EQ(count("SELECT count(*) FROM music WHERE path='/music/loop.mp3';"), 0);
}


// The box counts what changed: a song's second lyrics line replaces its first (one marriage), a
// setting the file holds at the value it has now is none imported, the tab count every level
// gets is no setting of the file's, and the same folder a second time imports nothing.
TEST_F(RestoreTest, AFolderImportCountsWhatItChanged)
{
    preset({{"music - autostart", "true"}, {"music - loop", "true"}, {"lyrics - show", "true"}});
    start();
    endStartWait();
    fs::create_directories(dir.path() / "old");
    testsupport::writeFile(dir.file("old/Marry.ini"), "[/music/a.mp3]\r\nLyrics=/lyrics/a1.htm\r\n"
                                                      "Lyrics=/lyrics/a2.htm\r\n"
                                                      "[/music/b.mp3]\r\nLyrics=/lyrics/b.htm\r\n");
    testsupport::writeFile(dir.file("old/Mirtal.ini"),
                           "[Music]\r\nAutostart=true\r\nEnableLoop=false\r\n[General]\r\nShowLyrics=false\r\n");
    const std::string restart = "\nRestart Mirtal for the changes to apply.";
    const struct {
        std::string said;
        UINT icon;
    } imports[] = {
        {"Imported from " + dir.file("old") +
             ":\n2 songs married to their lyrics\n2 settings\n10 levels set to show 10 tabs" + restart,
         MB_ICONINFORMATION},
        {"Nothing was imported from " + dir.file("old") + "; the database is unchanged.", MB_ICONEXCLAMATION},
    };
    for (const auto& i : imports) {
        win::ClearMessageBoxLog();
        dialogAnswers[233] = answerImport(dir.file("old"), kAllBoxes);
        dlg->ImportFromOldFiles();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{i.said});
        EXPECT_EQ(win::MessageBoxLog().back().type, UINT(MB_OK) | i.icon);
        EXPECT_EQ(count("SELECT count(*) FROM marry;"), 2);
        EXPECT_EQ(count("SELECT count(*) FROM marry WHERE path='/music/a.mp3' AND html='/lyrics/a2.htm';"), 1);
        EXPECT_EQ(setting("music - loop"), "false");
        EXPECT_EQ(setting("lyrics - show"), "false");
        EXPECT_EQ(setting("7 - nrtabs"), "10");
    }
}

// Every file of the folder is of another kind: each is named, and the end says that nothing was
// stored instead of asking for a restart.
TEST_F(RestoreTest, AFolderImportWhoseFilesAreAllRefusedSaysThatNothingWasImported)
{
    start();
    endStartWait();
    fs::create_directories(dir.path() / "old");
    const std::string names[] = {"mark1.dat", "MirtalMem.txt", "Marry.ini", "TrackDatabase.txt", "LoopDatabase.txt"};
    for (const std::string& name : names)
        testsupport::writeFile(dir.file("old/" + name), testsupport::Prose(12));
    win::ClearMessageBoxLog();
    dialogAnswers[233] = answerImport(dir.file("old"), kAllBoxes);
    dlg->ImportFromOldFiles();
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(texts[i].rfind(dir.file("old/" + names[i]) + " is no ", 0), 0u) << texts[i];
    EXPECT_EQ(texts[5], "Nothing was imported from " + dir.file("old") + "; the database is unchanged.");
    EXPECT_EQ(win::MessageBoxLog().back().type, UINT(MB_OK | MB_ICONEXCLAMATION));
}

// An import cut short (the program killed half-way, here after the memory list and the
// marriages were written) keeps nothing, and the next start says so once.
TEST_F(RestoreTest, AnImportCutShortKeepsNothingAndTheNextStartSaysSo)
{
    preset({});
    fs::create_directories(dir.path() / "old");
    testsupport::writeFile(dir.file("old/MirtalMem.txt"), "/music/memory.mp3\r\n");
    testsupport::writeFile(dir.file("old/Marry.ini"), "[/music/a.mp3]\r\nLyrics=/lyrics/a.htm\r\n");
    // The child is the program that dies: it opens connections of its own, and this process
    // touches no database until it is gone.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        int code = 2;
        try {
            CImportOldWorker worker;
            worker.BeginImport(dir.file("old"));
            worker.ImportMemoryFile(dir.file("old/MirtalMem.txt"));
            worker.ImportMarryFile(dir.file("old/Marry.ini"));
            if (worker.StoredAny())
                kill(getpid(), SIGKILL);
        } catch (...) {
            code = 3;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the import was not under way: " << status;

    win::ClearMessageBoxLog();
    start();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The import from " + dir.file("old") +
                                                   " was cut short; nothing of it was kept."});
    EXPECT_EQ(count("SELECT count(*) FROM memory WHERE szpath='/music/memory.mp3';"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM marry;"), 0);

    // Said once: the start after says nothing of it.
    dlg->DestroyWindow();
    dlg.reset();
    win::ClearMessageBoxLog();
    start();
    EXPECT_TRUE(boxTexts().empty()) << boxTexts().front();
}

} // namespace
} // namespace servicestest
