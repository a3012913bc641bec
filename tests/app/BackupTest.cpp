// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The backup copy of the main database at each start, the backup offered in
// place of a bad database, and the window state saved at exit.
#include "player/DlgMp3.h"
#include "ServicesFixture.h"

#include "app/MirtalDlgPlaces.h"
#include "common/FileFaults.h"
#include "store/DatabaseBackup.h"
#include "store/DbAccess.h"
#include "store/LevelDocuments.h"
#include "store/UtilityDb.h"

#include <csignal>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace servicestest {
namespace {

class BackupTest : public ServicesTest {
protected:
    // An emptied data folder started once and closed: its backup holds the heading.
    void startedOnceAfresh(const std::string& headname)
    {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        preset({{"music - headname", headname}});
        start();
        dlg->DestroyWindow();
        dlg.reset();
    }
};

std::string backupSetting(const std::string& file, const std::string& key)
{
    CppSQLite3DB db;
    db.Open(file);
    CppSQLite3Table t = db.GetTable("SELECT value FROM ini WHERE name='" + key + "';");
    std::string value = t.RowCount() ? t.FieldTextOr(0) : "";
    db.Close();
    return value;
}

TEST_F(BackupTest, EachStartCopiesTheCurrentDatabase)
{
    preset({{"music - headname", "first"}});
    start();
    ASSERT_TRUE(fileExists("mirtal.dbtmp"));
    EXPECT_EQ(backupSetting(dir.file("mirtal.dbtmp"), "music - headname"), "first");
    dlg->DestroyWindow();

    set("music - headname", "second");
    start();
    EXPECT_EQ(backupSetting(dir.file("mirtal.dbtmp"), "music - headname"), "second") << "the old copy is overwritten";
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_FALSE(fileExists("mirtal.dbtmp.part"));
}

TEST_F(BackupTest, ACopyTakenDuringAWriteHoldsOnlyCommittedData)
{
    start();
    CppSQLite3DB writer;
    writer.Open(dir.file("mirtal.db"));
    writer.Execute("BEGIN IMMEDIATE;");
    writer.Execute("INSERT INTO ini VALUES('half written', 'x');");
    dlg->BackupDatabase();
    writer.Execute("COMMIT;");
    writer.Close();

    EXPECT_TRUE(boxTexts().empty());
    CppSQLite3DB copy;
    copy.Open(dir.file("mirtal.dbtmp"));
    CppSQLite3Table check = copy.GetTable("PRAGMA integrity_check;");
    EXPECT_STREQ(check.FieldTextOr(0), "ok");
    EXPECT_EQ(copy.QueryScalar("SELECT count(*) FROM ini WHERE name='half written';"), 0);
    EXPECT_GT(copy.QueryScalar("SELECT count(*) FROM ini;"), 100);
    copy.Close();
}

TEST_F(BackupTest, AFailedCopyIsReportedAndTheStartGoesOn)
{
    preset({});
    fs::create_directories(dir.path() / "mirtal.dbtmp" / "in the way");
    start();
    EXPECT_TRUE(dlg->IsFirstPaintDone());
    // The box names the file and the cause.
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0].rfind("Can't copy mirtal.db to mirtal.dbtmp\n\n" + dir.file("mirtal.dbtmp") +
                                      " is in the way: it is not a file",
                                  0),
              0u)
        << boxTexts()[0];
    EXPECT_EQ(win::MessageBoxLog().back().type, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(fileExists("mirtal.dbtmp.part")) << "no half copy is left behind";
    EXPECT_TRUE(fs::is_directory(dir.path() / "mirtal.dbtmp" / "in the way"));
    // Timer 1 still ends the wait.
    EXPECT_TRUE(waitFor([] { return QApplication::overrideCursor() == nullptr; }, 3000));
}

TEST_F(BackupTest, ACopyOnAFullDiskSaysSoAndLeavesTheDatabaseAsItWas)
{
    start();
    testsupport::SmallDisk disk(dir.file("small"), 1024);
    if (!disk.Available())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (not root)";
    fs::copy_file(dir.file("mirtal.db"), disk.File("mirtal.db"));
    const std::string before = testsupport::readFile(disk.File("mirtal.db"));
    disk.Fill();
    const std::string saved = g_baseFolder;
    g_baseFolder = disk.Folder();
    win::ClearMessageBoxLog();
    dlg->BackupDatabase();
    g_baseFolder = saved;
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], "Can't copy mirtal.db to mirtal.dbtmp\n\n" + disk.File("mirtal.dbtmp") +
                                 " could not be written: the disk is full.\n\nmirtal.db itself is unchanged; the "
                                 "backups of earlier starts are kept.");
    EXPECT_EQ(testsupport::readFile(disk.File("mirtal.db")), before);
    for (const char* left : {"mirtal.dbtmp", "mirtal.dbtmp.new", "mirtal.dbtmp.new.part"})
        EXPECT_FALSE(fs::exists(disk.File(left))) << left;
}

// A damaged utility.db or choreo.db does not stop the start: each is kept under a name of its
// own, a new one takes its place, and a box names it and says what the caller goes without.
TEST_F(BackupTest, ADamagedUtilityOrChoreographyDatabaseIsKeptAsideAndNamed)
{
    preset({});
    const std::string notADatabase(5000, 'x');
    const std::string damagedHeader = std::string("SQLite format 3", 16) + std::string(8192, '\x5a');
    testsupport::writeFile(dir.file("utility.db"), notADatabase);
    testsupport::writeFile(dir.file("choreo.db"), damagedHeader);
    win::ClearMessageBoxLog();
    start();
    ASSERT_FALSE(dlg->StartupFailed());
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The new utility.db holds the calls lists Mirtal comes with, and the box says so.
    const std::string calls = std::to_string(leveldocs::Calls().size());
    const struct {
        const char* file;
        std::string bytes;
        std::string loss;
    } cases[] = {
        {"utility.db", notADatabase,
         "goes on with a new utility.db: the record catalogue and the cue sheets are empty; the calls lists hold the " +
             calls + " calls of the level lists that come with Mirtal."},
        {"choreo.db", damagedHeader, "goes on with a new, empty choreo.db: the choreography it held is not available."},
    };
    for (size_t i = 0; i < 2; ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(texts[i].rfind(dir.file(c.file) + " is damaged", 0), 0u) << texts[i];
        EXPECT_NE(texts[i].find("It is kept as " + dir.file(std::string(c.file) + ".damaged")), std::string::npos)
            << texts[i];
        EXPECT_NE(texts[i].find(c.loss), std::string::npos) << texts[i];
        EXPECT_EQ(testsupport::readFile(dir.file(std::string(c.file) + ".damaged")), c.bytes) << c.file;
        EXPECT_EQ(store::CheckDatabaseFile(dir.file(c.file)), store::DbState::Good) << c.file;
    }
    EXPECT_EQ(CUtilityDb().CountRecords(1), 0);
    EXPECT_EQ(count("SELECT count(*) FROM calls;", "utility.db"), int(leveldocs::Calls().size()));
    dlg->DestroyWindow();
    dlg.reset();

    // The new files are sound: the next start says nothing.
    win::ClearMessageBoxLog();
    start();
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_FALSE(fileExists("utility.db.damaged1"));
}

// Rows enough that copying and checking the database take a while.
void addFiller(const std::string& path, int rows)
{
    CppSQLite3DB db;
    db.Open(path);
    db.Execute("CREATE TABLE IF NOT EXISTS filler(a);");
    db.Execute("BEGIN;");
    for (int i = 0; i < rows; ++i)
        db.Execute("INSERT INTO filler VALUES('" + std::string(150, char('a' + i % 26)) + "');");
    db.Execute("COMMIT;");
}

TEST_F(BackupTest, TheWindowIsPlacedWhileTheCopyIsMadeAndClosingItLeavesNoHalfCopy)
{
    preset({{"music - headname", "earlier"}, {"general - maxstart", "false"}});
    ASSERT_TRUE(CppSQLite3DB::CopyDatabase(dir.file("mirtal.db"), dir.file("mirtal.dbtmp")));
    set("music - headname", "kept");
    addFiller(dir.file("mirtal.db"), 60000);
    dlg = std::make_unique<CMirtalDlg>();
    ASSERT_TRUE(dlg->Create(CMirtalDlg::IDD));
    ASSERT_TRUE(waitFor([&] { return dlg->IsBackupRunning() || dlg->IsFirstPaintDone(); }, testsupport::kStartWaitMs));
    // The window does not wait for the copy: placed, its level applied.
    win::PumpMessages();
    CRect r;
    dlg->GetWindowRect(r);
    EXPECT_EQ(r.Size(), CSize(1024, 730));
    EXPECT_EQ(g_danceLevel, 1);
    // Closed at once: the copy is stopped and removed, the backup of before stays; or, over
    // first, it is the newest backup.
    dlg->DestroyWindow();
    for (const char* half :
         {"mirtal.dbtmp.new", "mirtal.dbtmp.new-journal", "mirtal.dbtmp.new.part", "mirtal.dbtmp.part"})
        EXPECT_FALSE(fileExists(half)) << half;
    const std::string newest = backupSetting(dir.file("mirtal.dbtmp"), "music - headname");
    EXPECT_TRUE(newest == "earlier" || newest == "kept") << newest;
    EXPECT_EQ(fileExists("mirtal.dbtmp1"), newest == "kept");
    EXPECT_TRUE(boxTexts().empty());
}

// Garbage over a page near the end, in a table the start never reads.
void damageLatePage(const std::string& path)
{
    std::string bytes = testsupport::readFile(path);
    const size_t page = 4096;
    ASSERT_GT(bytes.size(), 40 * page);
    const size_t at = (bytes.size() / page - 5) * page;
    for (size_t i = at; i < at + page; ++i)
        bytes[i] = char((i * 131) & 0xFF);
    testsupport::writeFile(path, bytes);
}

TEST_F(BackupTest, ABadDatabaseBesideAGoodBackupGetsTheBackupOffered)
{
    for (const char* kind : {"empty", "damaged"}) {
        SCOPED_TRACE(kind);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        win::ClearMessageBoxLog();
        preset({{"music - headname", "kept"}});
        {
            // Enough songs for pages the start never reads.
            CppSQLite3DB db;
            db.Open(dir.file("mirtal.db"));
            db.Execute("CREATE TABLE IF NOT EXISTS filler(a);");
            db.Execute("BEGIN;");
            for (int i = 0; i < 2000; ++i)
                db.Execute("INSERT INTO filler VALUES('" + std::string(150, char('a' + i % 26)) + "');");
            db.Execute("COMMIT;");
        }
        start();
        dlg->DestroyWindow();
        dlg.reset();
        ASSERT_EQ(backupSetting(dir.file("mirtal.dbtmp"), "music - headname"), "kept");

        if (std::string(kind) == "empty")
            testsupport::writeFile(dir.file("mirtal.db"), "");
        else
            damageLatePage(dir.file("mirtal.db"));
        win::ClearMessageBoxLog();
        // The answer: take the backup.
        win::SetMessageBoxAnswerer([](const win::MessageBoxRequest& r) -> std::optional<int> {
            if (r.kind == win::DialogKind::MessageBox && r.text.rfind("mirtal.db is ", 0) == 0)
                return IDYES;
            return r.kind == win::DialogKind::Dialog ? std::optional<int>(IDCANCEL) : std::nullopt;
        });
        start();
        const auto texts = boxTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind(std::string("mirtal.db is ") + kind, 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find("Start with the backup?"), std::string::npos);
        EXPECT_EQ(setting("music - headname"), "kept");
        EXPECT_EQ(backupSetting(dir.file("mirtal.dbtmp"), "music - headname"), "kept");
        dlg->DestroyWindow();
        dlg.reset();
    }
}

// Answers the backup offered at start; other boxes get their default, dialogs Cancel.
void answerTheOffer(int answer)
{
    win::SetMessageBoxAnswerer([answer](const win::MessageBoxRequest& r) -> std::optional<int> {
        if (r.kind == win::DialogKind::MessageBox && r.text.rfind("mirtal.db is ", 0) == 0)
            return answer;
        return r.kind == win::DialogKind::Dialog ? std::optional<int>(IDCANCEL) : std::nullopt;
    });
}

TEST_F(BackupTest, NoKeepsTheOfferedBackupThroughTheStartsThatFollow)
{
    // Started on the folder as it is: no database made beforehand.
    const auto startAsItIs = [this] {
        dlg = std::make_unique<CMirtalDlg>();
        ASSERT_TRUE(dlg->Create(CMirtalDlg::IDD));
        ASSERT_TRUE(
            waitFor([&] { return dlg->IsFirstPaintDone() || dlg->StartupFailed(); }, testsupport::kStartWaitMs));
    };
    for (const char* kind : {"missing", "empty"}) {
        SCOPED_TRACE(kind);
        startedOnceAfresh("the caller");

        fs::remove(dir.file("mirtal.db"));
        if (std::string(kind) == "empty")
            testsupport::writeFile(dir.file("mirtal.db"), "");
        win::ClearMessageBoxLog();
        answerTheOffer(IDNO);
        startAsItIs();
        ASSERT_FALSE(dlg->StartupFailed());
        ASSERT_FALSE(boxTexts().empty());
        EXPECT_NE(boxTexts()[0].find("No starts with an empty database; the backup is kept as " +
                                     dir.file("mirtal.dbtmp.kept") + "."),
                  std::string::npos)
            << boxTexts()[0];
        dlg->DestroyWindow();
        dlg.reset();
        // The new database is copied at every start; the caller data stays where it was kept.
        for (int again = 0; again < 4; ++again) {
            startAsItIs();
            dlg->DestroyWindow();
            dlg.reset();
        }
        EXPECT_EQ(backupSetting(dir.file("mirtal.dbtmp.kept"), "music - headname"), "the caller");
    }
}

TEST_F(BackupTest, ABackupThatCannotBePutInPlaceStopsTheStartWithTheDatabaseAsItWas)
{
    preset({{"music - headname", "kept"}});
    addFiller(dir.file("mirtal.db"), 2000);
    start();
    dlg->DestroyWindow();
    dlg.reset();
    damageLatePage(dir.file("mirtal.db"));
    const std::string damaged = testsupport::readFile(dir.file("mirtal.db"));
    // The copy is built beside mirtal.db: a folder in its way makes it fail.
    fs::create_directories(dir.path() / "mirtal.db.part" / "in the way");

    win::ClearMessageBoxLog();
    answerTheOffer(IDYES);
    start();
    EXPECT_TRUE(dlg->StartupFailed()) << "no start on an empty database while a good copy exists";
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].rfind("The backup " + dir.file("mirtal.dbtmp") + " could not be put in place of mirtal.db (", 0),
              0u)
        << texts[1];
    EXPECT_NE(texts[1].find("Mirtal stops"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(dir.file("mirtal.db")), damaged);
    EXPECT_EQ(backupSetting(dir.file("mirtal.dbtmp"), "music - headname"), "kept");
}

// Garbage over one page of a database file (pages counted from 1).
void damagePageNumber(const std::string& path, size_t number)
{
    std::string bytes = testsupport::readFile(path);
    const size_t page = 4096;
    ASSERT_GE(bytes.size(), number * page);
    for (size_t i = (number - 1) * page; i < number * page; ++i)
        bytes[i] = char((i * 131) & 0xFF);
    testsupport::writeFile(path, bytes);
}

TEST_F(BackupTest, NoOnADamagedDatabaseStartsWithItAsItIsOrSaysItCannot)
{
    const std::string startsReadOnly = "No starts with the damaged database as it is, read-only (no change to it "
                                       "will be saved), or ends Mirtal if what a start reads is damaged.";
    struct Case {
        const char* damage;
        const char* promise; // what the box says No does
        bool starts;
    } cases[] = {
        {"a page of songs the start never reads", startsReadOnly.c_str(), true},
        {"the settings", startsReadOnly.c_str(), false},
        {"all of it", "No leaves it as it is, and Mirtal cannot start.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        startedOnceAfresh("kept");
        // Songs added after everything the start writes: their pages are the last ones.
        const size_t settingsPages = fs::file_size(dir.file("mirtal.db")) / 4096;
        addFiller(dir.file("mirtal.db"), 3000);
        const size_t pages = fs::file_size(dir.file("mirtal.db")) / 4096;
        const std::string damage = c.damage;
        if (damage == "all of it") {
            testsupport::writeFile(dir.file("mirtal.db"), std::string(300000, 'x'));
        } else if (damage == "the settings") {
            CppSQLite3DB db;
            db.Open(dir.file("mirtal.db"));
            const int root = db.QueryScalar("SELECT rootpage FROM sqlite_master WHERE name='ini';");
            db.Close();
            damagePageNumber(dir.file("mirtal.db"), size_t(root));
        } else {
            damagePageNumber(dir.file("mirtal.db"), (settingsPages + pages) / 2);
        }
        const std::string damaged = testsupport::readFile(dir.file("mirtal.db"));
        const std::string backup = testsupport::readFile(dir.file("mirtal.dbtmp"));
        fs::remove(dir.file("utility.db"));

        win::ClearMessageBoxLog();
        answerTheOffer(IDNO);
        start();
        const auto texts = boxTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts[0].find(c.promise), std::string::npos) << texts[0];
        EXPECT_EQ(dlg->StartupFailed(), !c.starts) << texts.back();
        if (c.starts) {
            EXPECT_TRUE(dlg->IsFirstPaintDone());
            EXPECT_EQ(texts.size(), 1u) << texts.back();
            EXPECT_TRUE(dlg->MusicPage().IsWindowVisible());
            EXPECT_TRUE(CDbAccess::IsReadOnly());
            EXPECT_TRUE(fileExists("utility.db")) << "only mirtal.db is read-only";
        } else {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1].rfind("Mirtal cannot start", 0), 0u) << texts[1];
        }
        dlg->DestroyWindow();
        dlg.reset();
        EXPECT_FALSE(CDbAccess::IsReadOnly()) << "the next run starts afresh";
        EXPECT_EQ(testsupport::readFile(dir.file("mirtal.db")), damaged);
        EXPECT_EQ(testsupport::readFile(dir.file("mirtal.dbtmp")), backup);
    }
}

TEST_F(BackupTest, AFullDiskAtExitIsSaidAndTheStoredStateStaysWhole)
{
    preset({});
    start();
    endStartWait();
    *mainplaces::kPlaces[0].value = 4321;
    const std::string key = mainplaces::kPlaces[0].key;
    const std::string before = setting(key);
    win::ClearMessageBoxLog();

    // No file can grow past 1 KB while the window closes: not even SQLite's journal fits.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full{1024, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    dlg->DestroyWindow();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    // One box for all that the next start would have read back.
    for (const char* line : {"The list histories could not be saved: ", "The queue could not be saved: ",
                             "The window places and column widths could not be saved"})
        EXPECT_NE(texts[0].find(line), std::string::npos) << line << "\n" << texts[0];
    EXPECT_EQ(texts[0].find("SQLITE"), std::string::npos) << "in words, not the database's codes: " << texts[0];
    EXPECT_EQ(setting(key), before);
    EXPECT_EQ(count("SELECT count(*) FROM ini WHERE name='" + key + "';"), 1);
}

// Without a backup a damaged mirtal.db is all there is: copied as it is before anything writes it.
TEST_F(BackupTest, ADamagedDatabaseWithoutABackupIsCopiedBeforeAnythingWritesIt)
{
    startedOnceAfresh("kept");
    addFiller(dir.file("mirtal.db"), 3000);
    for (const std::string& backup : store::BackupFiles(dir.str()))
        fs::remove(backup);
    damageLatePage(dir.file("mirtal.db"));
    const std::string damaged = testsupport::readFile(dir.file("mirtal.db"));

    win::ClearMessageBoxLog();
    start();
    ASSERT_FALSE(dlg->StartupFailed());
    ASSERT_TRUE(dlg->IsFirstPaintDone()) << "the backup's check at the first paint has found it too";
    const auto texts = boxTexts();
    // One box, in words: which file, what was done with it, what follows.
    ASSERT_EQ(texts.size(), 1u) << texts.back();
    EXPECT_EQ(texts[0].rfind(dir.file("mirtal.db") + " is damaged", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("no backup"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("kept as " + dir.file("mirtal.db.damaged")), std::string::npos) << texts[0];
    for (const char* report : {"***", "Page ", "btree", "SQLITE"})
        EXPECT_EQ(texts[0].find(report), std::string::npos) << "SQLite's report quoted: " << texts[0];
    dlg->DestroyWindow();
    dlg.reset();
    EXPECT_TRUE(testsupport::readFile(dir.file("mirtal.db.damaged")) == damaged) << "the file as it was before the run";
}

// A mirtal.db that is no database at all, and no backup: the start cannot go on. One box says
// which file, that one copy of it is kept, and how to start afresh; each start keeps no more.
TEST_F(BackupTest, AFileThatIsNoDatabaseWithoutABackupSaysHowToStartAfresh)
{
    startedOnceAfresh("kept");
    for (const std::string& backup : store::BackupFiles(dir.str()))
        fs::remove(backup);
    const std::string junk(300000, 'x');
    testsupport::writeFile(dir.file("mirtal.db"), junk);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "second start");
        win::ClearMessageBoxLog();
        start();
        EXPECT_TRUE(dlg->StartupFailed());
        const auto texts = boxTexts();
        ASSERT_EQ(texts.size(), 1u) << texts.back();
        EXPECT_EQ(texts[0].rfind("Mirtal cannot start: " + dir.file("mirtal.db") + " is damaged", 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find("kept as " + dir.file("mirtal.db.damaged")), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("move " + dir.file("mirtal.db") + " out of the data folder"), std::string::npos)
            << texts[0];
        for (const char* code : {"SQLITE", "file is not a database"})
            EXPECT_EQ(texts[0].find(code), std::string::npos) << texts[0];
        dlg->DestroyWindow();
        dlg.reset();
    }
    EXPECT_TRUE(testsupport::readFile(dir.file("mirtal.db")) == junk) << "nothing written to it";
    EXPECT_TRUE(testsupport::readFile(dir.file("mirtal.db.damaged")) == junk);
    EXPECT_FALSE(fileExists("mirtal.db.damaged1")) << "one copy of the same bytes";
}

// Another program holding BEGIN EXCLUSIVE on files of the folder, for `ms` or until released.
struct Holder {
    pid_t pid = -1;
    int release = -1;
    void end()
    {
        // Closed, the pipe lets the holder go (a holder that let go already never reads it).
        ::close(release);
        waitpid(pid, nullptr, 0);
    }
};

Holder holdFiles(const std::vector<std::string>& paths, int ms)
{
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(release[1]);
        std::vector<sqlite3*> open;
        for (const std::string& path : paths) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, "begin exclusive; create table held(x);", nullptr, nullptr, nullptr);
            open.push_back(db);
        }
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            _exit(1);
        if (ms >= 0)
            ::usleep(useconds_t(ms) * 1000);
        else if (::read(release[0], &byte, 1) < 0)
            _exit(1);
        _exit(0); // unfinished: the writes roll back
    }
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    for (int fd : {ready[0], ready[1], release[0]})
        ::close(fd);
    EXPECT_TRUE(started);
    return {pid, release[1]};
}

// A lock is no damage: the start waits for the file, and a file still held after the wait gets
// a box with Retry and Quit; nothing held is ever renamed, replaced or judged.
TEST_F(BackupTest, ADatabaseAnotherProgramHoldsIsWaitedForAndNeverSetAside)
{
    struct Case {
        const char* what;
        int holdMs; // -1: past the start's wait
    } cases[] = {{"let go after a while", 1500}, {"held past the wait", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startedOnceAfresh("kept");
        const std::vector<std::string> files = {dir.file("mirtal.db"), dir.file("choreo.db"), dir.file("utility.db")};
        win::ClearMessageBoxLog();
        Holder holder = holdFiles(files, c.holdMs);
        start();
        const auto texts = boxTexts();
        if (c.holdMs >= 0) {
            EXPECT_FALSE(dlg->StartupFailed());
            EXPECT_TRUE(texts.empty()) << texts.front();
            EXPECT_EQ(setting("music - headname"), "kept");
        } else {
            EXPECT_TRUE(dlg->StartupFailed()) << "Quit, the box's default, ends the start";
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].rfind(dir.file("mirtal.db") + ", " + dir.file("utility.db") + " and " +
                                         dir.file("choreo.db") + " are used by another program",
                                     0),
                      0u)
                << texts[0];
            EXPECT_EQ(win::MessageBoxLog().back().type & 0xf, UINT(MB_RETRYQUIT));
        }
        dlg->DestroyWindow();
        dlg.reset();
        holder.end();
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
        for (const std::string& file : files)
            EXPECT_EQ(store::CheckDatabaseFile(file), store::DbState::Good) << file;
        EXPECT_EQ(backupSetting(dir.file("mirtal.db"), "music - headname"), "kept");
    }
}

} // namespace
} // namespace servicestest
