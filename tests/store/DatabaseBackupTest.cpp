// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The safety of mirtal.db at start: its check, the backups kept beside it,
// the backup offered in its place, and a data folder that cannot be written.
#include "store/DatabaseBackup.h"

#include "common/TestSupport.h"
#include "store/CppSQLite3.h"
#include "store/DbAccess.h"
#include "store/ChoreoDb.h"
#include "store/MusicDb.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using store::BackupResult;
using store::DbState;

namespace {

class DatabaseBackup : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir.file(name); }

    // A database of settings and a songs table of many pages, marked with `mark`.
    void makeDb(const std::string& name, const std::string& mark)
    {
        CppSQLite3DB db;
        db.Open(file(name));
        db.Execute("create table ini(name, value); create table songs(path, title);");
        db.Execute("insert into ini values('mark', '" + mark + "');");
        db.Execute("begin;");
        for (int i = 0; i < 2000; ++i)
            db.Execute("insert into songs values('/music/song" + std::to_string(i) + ".mp3', '" +
                       std::string(150, char('a' + i % 26)) + "');");
        db.Execute("commit;");
    }

    std::string markOf(const std::string& name)
    {
        CppSQLite3DB db;
        db.Open(file(name));
        CppSQLite3Table t = db.GetTable("select value from ini where name='mark';");
        return t.RowCount() ? t.FieldTextOr(0) : "";
    }

    // Garbage over one page in the middle of the songs table; the settings still read.
    void damagePage(const std::string& name)
    {
        const std::string path = file(name);
        std::string bytes = testsupport::readFile(path);
        const size_t page = 4096;
        ASSERT_GT(bytes.size(), 40 * page);
        for (size_t i = 30 * page; i < 31 * page; ++i)
            bytes[i] = char((i * 131) & 0xFF);
        testsupport::writeFile(path, bytes);
    }

    // A file of the folder that SQLite finds good and that holds the mark.
    bool someGoodFileHolds(const std::string& mark)
    {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.find("-journal") != std::string::npos)
                continue;
            try {
                // Opened for writing first: a copy cut short by a kill leaves a journal to roll back.
                if (markOf(name) == mark && store::CheckDatabaseFile(file(name)) == DbState::Good)
                    return true;
            } catch (const CppSQLite3Exception&) {
            }
        }
        return false;
    }

    // A start enters the data folder; the tests after this one must not be left in a deleted one.
    testsupport::ScopedCwd keepCwd{std::filesystem::current_path()};
    testsupport::TempDir dir;
};

// Runs body in a child process (its answer is the exit code), as an ordinary user when
// asked and the tests run as root, so that permissions hold.
int inChild(const std::function<int()>& body, bool asUser = false)
{
    const pid_t child = fork();
    if (child == 0) {
        if (asUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        int code = 101;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another process that holds a read on each file (BEGIN and a SELECT, as the sqlite3 shell leaves
// it) until Release; it then ends without closing anything, as a killed program ends.
class ReadHeld {
public:
    explicit ReadHeld(const std::vector<std::string>& paths)
    {
        if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_reader = fork();
        if (m_reader == 0) {
            std::vector<std::unique_ptr<CppSQLite3DB>> open;
            for (const std::string& path : paths) {
                open.push_back(std::make_unique<CppSQLite3DB>());
                open.back()->Open(path);
                open.back()->Execute("BEGIN;");
                open.back()->GetTable("SELECT count(*) FROM sqlite_master;");
            }
            char byte = 1;
            if (::write(m_ready[1], &byte, 1) != 1 || ::read(m_release[0], &byte, 1) != 1)
                _exit(1);
            _exit(0);
        }
        char byte = 0;
        m_holding = m_reader > 0 && ::read(m_ready[0], &byte, 1) == 1;
    }
    ~ReadHeld() { Release(); }
    ReadHeld(const ReadHeld&) = delete;
    ReadHeld& operator=(const ReadHeld&) = delete;

    bool Holding() const { return m_holding; }
    void Release()
    {
        if (m_reader <= 0)
            return;
        char byte = 0;
        if (::write(m_release[1], &byte, 1) == 1)
            waitpid(m_reader, nullptr, 0);
        for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            ::close(fd);
        m_reader = -1;
        m_holding = false;
    }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_reader = -1;
    bool m_holding = false;
};

} // namespace

TEST_F(DatabaseBackup, TheCheckTellsMissingEmptyDamagedAndGood)
{
    testsupport::writeFile(file("zero.db"), "");
    testsupport::writeFile(file("text.db"), std::string(5000, 'x'));
    {
        CppSQLite3DB db;
        db.Open(file("notables.db"));
        db.Execute("pragma user_version = 3;");
    }
    makeDb("good.db", "g");
    makeDb("paged.db", "p");
    damagePage("paged.db");
    struct Case {
        const char* name;
        DbState state;
    } cases[] = {
        {"none.db", DbState::Missing}, {"zero.db", DbState::Empty},    {"notables.db", DbState::Empty},
        {"text.db", DbState::Damaged}, {"paged.db", DbState::Damaged}, {"good.db", DbState::Good},
    };
    for (const Case& c : cases) {
        std::string detail;
        EXPECT_EQ(store::CheckDatabaseFile(file(c.name), &detail), c.state) << c.name << ": " << detail;
        if (c.state == DbState::Damaged) {
            EXPECT_FALSE(detail.empty()) << c.name;
        }
    }
    // The damage sits where reading the settings never goes.
    EXPECT_EQ(markOf("paged.db"), "p");
}

TEST_F(DatabaseBackup, AnEmptyOrDamagedDatabaseNeverReplacesTheBackup)
{
    makeDb("mirtal.dbtmp", "backup");
    for (const std::string kind : {"empty", "damaged", "an index that lacks rows"}) {
        SCOPED_TRACE(kind);
        if (kind == "empty") {
            testsupport::writeFile(file("mirtal.db"), "");
        } else {
            fs::remove(file("mirtal.db"));
            makeDb("mirtal.db", "current");
        }
        if (kind == "damaged")
            damagePage("mirtal.db");
        if (kind == "an index that lacks rows") {
            // Every page reads; only the index and its table disagree, which SQLite's quick check
            // does not compare.
            CppSQLite3DB db;
            db.Open(file("mirtal.db"));
            db.Execute("create index idx_ini on ini(name);");
            db.Execute("pragma writable_schema = 1; update sqlite_master set sql='create index idx_ini on "
                       "ini(value)' where name='idx_ini'; pragma writable_schema = 0;");
            db.Close();
            ASSERT_EQ(store::CheckDatabaseFile(file("mirtal.db")), DbState::Good) << "the quick check passes it";
        }
        // Start after start: the backup stays, and the start after the finding offers it.
        for (int start = 1; start <= 3; ++start) {
            std::string detail;
            EXPECT_EQ(store::BackupAtStart(dir.str(), &detail), BackupResult::SourceBad) << start;
            EXPECT_EQ(markOf("mirtal.dbtmp"), "backup");
            EXPECT_FALSE(fs::exists(file("mirtal.dbtmp1")));
            if (kind == "an index that lacks rows") {
                EXPECT_NE(detail.find("idx_ini"), std::string::npos) << detail;
            }
            const store::StartCheck check = store::CheckAtStart(dir.str());
            EXPECT_NE(check.state, DbState::Good) << detail;
            EXPECT_EQ(check.backup, file("mirtal.dbtmp"));
        }
    }
}

// A run cut short while it wrote a moved or deleted mirtal.db back under its name leaves the whole
// copy as mirtal.db.saved, and maybe the log and index the file had beside the name: the next start
// puts the copy in place; a log left beside a missing name never joins the file that takes it.
TEST_F(DatabaseBackup, AWriteBackCutShortIsTakenBackAndNoStrayLogJoinsTheFileThatTakesTheName)
{
    makeDb("mirtal.dbtmp", "backup");
    struct Case {
        const char* what;
        bool saved;      // the write-back's whole copy lies beside
        std::string log; // what stands as mirtal.db-wal
    } cases[] = {
        {"the copy beside, a spent log", true, ""},
        {"the copy beside, a log with frames", true, std::string(8192, 'f')},
        {"no copy, a log with frames: the backup is put back", false, std::string(8192, 'f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"mirtal.db", "mirtal.db-wal", "mirtal.db-shm", "mirtal.db.saved"})
            fs::remove(file(name));
        for (const auto& entry : fs::directory_iterator(dir.path()))
            for (const char* aside : {"mirtal.db.damaged", "mirtal.db.old-wal"})
                if (entry.path().filename().string().rfind(aside, 0) == 0)
                    fs::remove(entry.path());
        if (c.saved) {
            makeDb("mirtal.db.saved", "written back");
            // As the write-back writes it: in write-ahead-log mode, nothing beside it.
            CppSQLite3DB saved;
            saved.Open(file("mirtal.db.saved"));
            saved.GetTable("pragma journal_mode=wal;");
        }
        testsupport::writeFile(file("mirtal.db-wal"), c.log);
        testsupport::writeFile(file("mirtal.db-shm"), std::string(32768, '\0'));

        store::StartCheck check = store::CheckAtStart(dir.str());
        if (c.saved) {
            EXPECT_EQ(check.takenBack, std::vector<std::string>{"mirtal.db"});
            EXPECT_EQ(check.state, DbState::Good);
            EXPECT_EQ(markOf("mirtal.db"), "written back");
            // Its check, read-only, left no log nor index under the name it had.
            for (const char* name : {"mirtal.db.saved", "mirtal.db.saved-wal", "mirtal.db.saved-shm"})
                EXPECT_FALSE(fs::exists(file(name))) << name;
        } else {
            ASSERT_EQ(check.state, DbState::Missing);
            ASSERT_TRUE(store::RestoreBackup(dir.str(), check.backup));
            EXPECT_EQ(markOf("mirtal.db"), "backup");
        }
        EXPECT_EQ(store::CheckDatabaseFile(file("mirtal.db")), DbState::Good);
        if (!c.log.empty()) {
            EXPECT_EQ(testsupport::readFile(file("mirtal.db.old-wal")), c.log) << "kept, beside no file";
            const std::vector<std::pair<std::string, std::string>> named{{"mirtal.db", file("mirtal.db.old-wal")}};
            EXPECT_EQ(check.logsKept, named) << "and named";
        } else {
            EXPECT_TRUE(check.logsKept.empty());
        }
    }
}

// A file that left its name while another program held it leaves its log beside the name, and
// that program's close never writes the log into the file that left: while it still holds the
// log, nothing is made under the name (the start waits, as for a held file); once it let go, the
// log is kept aside and named, and a file made under the name begins with a log of its own.
TEST_F(DatabaseBackup, ALogLeftBesideAMissingFileIsWaitedForThenKeptAside)
{
    const char* const files[] = {"mirtal.db", "utility.db", "choreo.db"};
    makeDb("mirtal.dbtmp", "backup");
    for (const char* name : files) {
        makeDb(name, "kept");
        CppSQLite3DB db;
        db.Open(file(name));
        db.GetTable("pragma journal_mode=wal;");
    }
    ReadHeld reader({file(files[0]), file(files[1]), file(files[2])});
    ASSERT_TRUE(reader.Holding());
    std::map<std::string, std::string> logs;
    for (const char* name : files) {
        {
            // A row that waits in the log beside the reader, as the program's last change did.
            CppSQLite3DB db;
            db.Open(file(name));
            db.Execute("insert into ini values('waited', 'in the log');");
        }
        fs::rename(file(name), file(std::string(name) + ".moved"));
        logs[name] = testsupport::readFile(file(std::string(name) + "-wal"));
        ASSERT_FALSE(logs[name].empty()) << name;
    }

    store::StartCheck check = store::CheckAtStart(dir.str());
    EXPECT_EQ(check.state, DbState::Locked);
    EXPECT_EQ(check.backup, "") << "no backup offered for a file whose log another program holds";
    for (const store::OtherCheck& other : check.others)
        EXPECT_EQ(other.state, DbState::Locked) << other.file;
    EXPECT_TRUE(check.logsKept.empty());
    for (const char* name : files) {
        EXPECT_TRUE(store::StrayLogHeld(file(name))) << name;
        EXPECT_FALSE(fs::exists(file(name))) << name;
        EXPECT_TRUE(testsupport::readFile(file(std::string(name) + "-wal")) == logs[name]) << name << ": as it was";
    }

    reader.Release();
    check = store::CheckAtStart(dir.str());
    EXPECT_EQ(check.state, DbState::Missing);
    EXPECT_EQ(check.backup, file("mirtal.dbtmp"));
    ASSERT_EQ(check.logsKept.size(), 3u);
    for (const auto& [name, kept] : check.logsKept) {
        EXPECT_FALSE(store::StrayLogHeld(file(name))) << name;
        EXPECT_EQ(kept, file(name + ".old-wal"));
        EXPECT_TRUE(testsupport::readFile(kept) == logs[name]) << name << ": kept whole";
        for (const char* side : {"-wal", "-shm"})
            EXPECT_FALSE(fs::exists(file(name + side))) << name << side;
    }
    EXPECT_TRUE(store::CheckAtStart(dir.str()).logsKept.empty()) << "named once";
}

// A whole copy written back that found another file under the name (it took the name while the
// copy was on its way): the file under the name stays as it is, the copy is kept aside under a
// name of its own and named by that start only.
TEST_F(DatabaseBackup, AWrittenBackCopyBesideAFileUnderItsNameIsKeptAsideAndNamedOnce)
{
    makeDb("mirtal.db", "under the name");
    makeDb("mirtal.db.saved", "written back");
    store::StartCheck check = store::CheckAtStart(dir.str());
    ASSERT_EQ(check.savedBeside.size(), 1u);
    EXPECT_EQ(check.savedBeside[0].first, "mirtal.db");
    EXPECT_EQ(check.savedBeside[0].second, file("mirtal.db.saved.kept"));
    EXPECT_TRUE(check.takenBack.empty());
    EXPECT_EQ(markOf("mirtal.db"), "under the name");
    EXPECT_EQ(markOf("mirtal.db.saved.kept"), "written back");
    EXPECT_FALSE(fs::exists(file("mirtal.db.saved")));
    EXPECT_TRUE(store::CheckAtStart(dir.str()).savedBeside.empty()) << "named once";
}

TEST_F(DatabaseBackup, TheLastGoodCopiesAreKept)
{
    for (int start = 1; start <= 4; ++start) {
        fs::remove(file("mirtal.db"));
        makeDb("mirtal.db", "start " + std::to_string(start));
        ASSERT_EQ(store::BackupAtStart(dir.str()), BackupResult::Copied);
    }
    EXPECT_EQ(markOf("mirtal.dbtmp"), "start 4");
    EXPECT_EQ(markOf("mirtal.dbtmp1"), "start 3");
    EXPECT_EQ(markOf("mirtal.dbtmp2"), "start 2");
    EXPECT_FALSE(fs::exists(file("mirtal.dbtmp3")));
    EXPECT_FALSE(fs::exists(file("mirtal.dbtmp.new")));

    // Something that is no backup where one belongs: nothing is moved.
    fs::remove(file("mirtal.dbtmp1"));
    fs::create_directory(file("mirtal.dbtmp1"));
    EXPECT_EQ(store::BackupAtStart(dir.str()), BackupResult::Failed);
    EXPECT_EQ(markOf("mirtal.dbtmp"), "start 4");
    EXPECT_TRUE(fs::is_directory(file("mirtal.dbtmp1")));
}

// The backups after a run of starts: a copy whose content a backup holds already (that backup
// put back at start, a run that changed nothing, the start after either) costs none of the older
// ones; only new content pushes the oldest out, and a damaged mirtal.db nothing.
TEST_F(DatabaseBackup, ACopyThatABackupHoldsAlreadyCostsNoOlderOne)
{
    const auto setMark = [this](const std::string& mark) {
        CppSQLite3DB db;
        db.Open(file("mirtal.db"));
        db.Execute("update ini set value = '" + mark + "' where name = 'mark';");
    };
    // A start as the main window makes it: the newest good backup put back, when offered.
    const auto putBack = [this] {
        const store::StartCheck check = store::CheckAtStart(dir.str());
        ASSERT_FALSE(check.backup.empty());
        ASSERT_TRUE(store::RestoreBackup(dir.str(), check.backup));
    };
    using Marks = std::vector<std::string>; // of mirtal.dbtmp, .dbtmp1 and .dbtmp2; "" where none lies
    struct Start {
        const char* what;
        std::function<void()> before; // what happened to the folder since the start before
        BackupResult result;
        Marks backups;
    } starts[] = {
        {"the first", [] {}, BackupResult::Copied, {"one", "", ""}},
        {"a changed copy", [&] { setMark("two"); }, BackupResult::Copied, {"two", "one", ""}},
        {"another", [&] { setMark("three"); }, BackupResult::Copied, {"three", "two", "one"}},
        {"an identical copy", [] {}, BackupResult::Copied, {"three", "two", "one"}},
        {"a run that wrote each value as it was, the file in the log's mode",
         [this] {
             CppSQLite3DB db;
             db.Open(file("mirtal.db"));
             db.Execute("pragma journal_mode = wal; update ini set value = value;");
         },
         BackupResult::Copied,
         {"three", "two", "one"}},
        {"a damaged copy", [this] { damagePage("mirtal.db"); }, BackupResult::SourceBad, {"three", "two", "one"}},
        {"the newest backup put back", putBack, BackupResult::Copied, {"three", "two", "one"}},
        {"the start after it", [] {}, BackupResult::Copied, {"three", "two", "one"}},
        {"the newest backup damaged, mirtal.db emptied: the next one put back",
         [&] {
             damagePage("mirtal.dbtmp");
             testsupport::writeFile(file("mirtal.db"), "");
             putBack();
         },
         BackupResult::Copied,
         {"two", "three", "one"}},
        {"the start after it", [] {}, BackupResult::Copied, {"two", "three", "one"}},
        {"a changed copy", [&] { setMark("four"); }, BackupResult::Copied, {"four", "two", "three"}},
    };
    makeDb("mirtal.db", "one");
    int n = 0;
    for (const Start& start : starts) {
        SCOPED_TRACE(std::to_string(++n) + ": " + start.what);
        start.before();
        std::string detail;
        EXPECT_EQ(store::BackupAtStart(dir.str(), &detail), start.result) << detail;
        Marks marks;
        for (const std::string& backup : store::BackupFiles(dir.str()))
            marks.push_back(fs::exists(backup) ? markOf(fs::path(backup).filename().string()) : "");
        EXPECT_EQ(marks, start.backups);
        EXPECT_FALSE(fs::exists(file("mirtal.dbtmp.new")));
    }
}

// The program's end stops a backup under way at any moment: the copy, unfinished or not yet
// checked, is removed and the backups stay as they were; the check of a whole copy is
// interrupted, not waited for.
TEST_F(DatabaseBackup, AStoppedBackupLeavesNoCopyAndTheBackupsAsTheyWere)
{
    {
        // Large enough for the copy and its checks to take a while: an index in another order than its table.
        CppSQLite3DB db;
        db.Open(file("mirtal.db"));
        db.Execute("create table ini(name, value); insert into ini values('mark', 'large');"
                   "create table songs(path, title); create index songs_title on songs(title);"
                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                   "insert into songs select '/music/' || i || '.mp3', abs(random()) || printf('%.100c', 't') from n;");
    }
    makeDb("mirtal.dbtmp", "older");
    const std::string backup = testsupport::readFile(file("mirtal.dbtmp"));
    const auto leftAsTheyWere = [&] {
        EXPECT_TRUE(testsupport::readFile(file("mirtal.dbtmp")) == backup);
        for (const char* name : {"mirtal.dbtmp1", "mirtal.dbtmp.new", "mirtal.dbtmp.new-journal"})
            EXPECT_FALSE(fs::exists(file(name))) << name;
    };
    // Stopped as the program's end stops it, once `when` holds, the stop said again until it ends.
    const auto stopWhen = [&](const std::function<bool()>& when) {
        store::BackupStop stop;
        std::future<BackupResult> result =
            std::async(std::launch::async, [&] { return store::BackupAtStart(dir.str(), nullptr, &stop); });
        bool stopped = false;
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            if (stopped || (stopped = when()))
                stop.Stop();
        return std::make_pair(stopped, result.get());
    };

    store::BackupStop before;
    before.Stop();
    EXPECT_EQ(store::BackupAtStart(dir.str(), nullptr, &before), BackupResult::Stopped);
    leftAsTheyWere();

    // Stopped once the copy is whole (its journal gone) and its check reads it. A busy machine
    // may let the check end first: tried again then.
    const auto whole = fs::file_size(file("mirtal.db"));
    bool checking = false;
    for (int attempt = 0; attempt < 5 && !checking; ++attempt) {
        const auto [stopped, result] = stopWhen([&] {
            std::error_code ec;
            const bool copied = fs::file_size(file("mirtal.dbtmp.new"), ec) == whole;
            return copied && !fs::exists(file("mirtal.dbtmp.new-journal"));
        });
        checking = stopped;
        if (!stopped)
            continue;
        EXPECT_EQ(result, BackupResult::Stopped);
        leftAsTheyWere();
    }
    EXPECT_TRUE(checking) << "the check was never seen running";

    // Stopped at other moments: removed unless the backup was over.
    std::mt19937 random(11);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 400);
        const auto [stopped, result] = stopWhen([at] { return std::chrono::steady_clock::now() >= at; });
        if (result == BackupResult::Copied) {
            EXPECT_EQ(markOf("mirtal.dbtmp"), "large");
            EXPECT_EQ(markOf("mirtal.dbtmp1"), "older");
            return;
        }
        EXPECT_EQ(result, BackupResult::Stopped);
        EXPECT_TRUE(stopped);
        leftAsTheyWere();
    }
}

// What a kill leaves of a copy under way (the write-back of a moved or deleted file, the backup,
// a backup put in place, the copy of a damaged file) is removed by the next start, which would
// otherwise neither use it nor name it; a write-back's copy that was whole, cut only before its
// rename, is taken back as its whole copy is.
TEST_F(DatabaseBackup, WhatAKillLeavesOfACopyIsRemovedAtTheNextStart)
{
    const char* const files[] = {"mirtal.db", "utility.db", "choreo.db"};
    makeDb("mirtal.dbtmp", "backup");
    makeDb("mirtal.db.damaged", "kept damaged");
    const auto folder = [this] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    struct Case {
        const char* what;
        bool fileThere;                                // the file under its name
        std::function<void(const std::string&)> leave; // what the kill left, given "<file>.saved.part"
        bool takenBack;
    } cases[] = {
        {"cut in the middle, its journal beside", false,
         [this](const std::string& part) {
             const int answer = inChild([&] {
                 CppSQLite3DB db;
                 db.Open(file(part));
                 db.Execute("pragma cache_size = 8; create table ini(name, value); create table songs(path, title);");
                 db.Execute("begin;");
                 for (int i = 0; i < 3000; ++i)
                     db.Execute("insert into songs values('/cut/" + std::to_string(i) + ".mp3', '" +
                                std::string(150, 'c') + "');");
                 ::kill(::getpid(), SIGKILL);
                 return 0;
             });
             ASSERT_EQ(answer, -1) << "killed";
             ASSERT_TRUE(fs::exists(file(part + "-journal")));
         },
         false},
        {"cut before its journal was made", false,
         [this](const std::string& part) {
             makeDb(part, "half");
             fs::resize_file(file(part), fs::file_size(file(part)) / 2);
         },
         false},
        {"whole, the file in place", true, [this](const std::string& part) { makeDb(part, "written back"); }, false},
        {"whole, cut before its rename", false, [this](const std::string& part) { makeDb(part, "written back"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : files) {
            for (const std::string& gone : {std::string(name), std::string(name) + ".saved"})
                fs::remove(file(gone));
            if (c.fileThere)
                makeDb(name, "in place");
            c.leave(std::string(name) + ".saved.part");
        }
        // The backup's copy before its check, and the copies a kill cut before their rename.
        makeDb("mirtal.dbtmp.new", "fresh");
        testsupport::writeFile(file("mirtal.dbtmp.new-journal"), std::string(512, 'j'));
        for (const char* copy : {"mirtal.dbtmp.new.part", "mirtal.db.part", "mirtal.db.damaged.part"})
            testsupport::writeFile(file(copy), std::string(4096, 'p'));
        testsupport::writeFile(file("mirtal.db.part-journal"), std::string(512, 'j'));
        std::set<std::string> expected = {"mirtal.dbtmp", "mirtal.db.damaged"};
        for (const char* name : files)
            if (c.fileThere || c.takenBack)
                expected.insert(name);

        const store::StartCheck check = store::CheckAtStart(dir.str());
        EXPECT_EQ(folder(), expected);
        EXPECT_EQ(check.takenBack.size(), c.takenBack ? 3u : 0u);
        for (const char* name : files)
            if (c.fileThere || c.takenBack) {
                EXPECT_EQ(markOf(name), c.takenBack ? "written back" : "in place") << name;
            }
        EXPECT_EQ(check.state, c.fileThere || c.takenBack ? DbState::Good : DbState::Missing);
        EXPECT_EQ(markOf("mirtal.dbtmp"), "backup");
    }
}

TEST_F(DatabaseBackup, AStartOffersTheNewestGoodBackupInPlaceOfABadDatabase)
{
    // No backups: a first start, nothing to offer.
    EXPECT_EQ(store::CheckAtStart(dir.str()).state, DbState::Missing);
    EXPECT_EQ(store::CheckAtStart(dir.str()).backup, "");

    makeDb("mirtal.dbtmp1", "older");
    makeDb("mirtal.dbtmp", "newest but damaged");
    damagePage("mirtal.dbtmp");
    struct Case {
        const char* kind;
        DbState state;
    } cases[] = {{"missing", DbState::Missing}, {"empty", DbState::Empty}, {"damaged", DbState::Damaged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove(file("mirtal.db"));
        if (c.state == DbState::Empty)
            testsupport::writeFile(file("mirtal.db"), "");
        if (c.state == DbState::Damaged) {
            makeDb("mirtal.db", "current");
            damagePage("mirtal.db");
        }
        const store::StartCheck check = store::CheckAtStart(dir.str());
        EXPECT_EQ(check.state, c.state);
        EXPECT_EQ(check.backup, file("mirtal.dbtmp1"));
        // Begun on a worker as the program starts: the same answer.
        store::BeginCheckAtStart(dir.str());
        const store::StartCheck begun = store::TakeCheckAtStart(dir.str());
        EXPECT_EQ(begun.state, c.state);
        EXPECT_EQ(begun.backup, file("mirtal.dbtmp1"));
    }
    // A check begun for another folder is not this folder's answer.
    testsupport::TempDir other;
    fs::copy_file(file("mirtal.dbtmp1"), other.file("mirtal.db"));
    store::BeginCheckAtStart(other.str());
    EXPECT_EQ(store::TakeCheckAtStart(dir.str()).state, DbState::Damaged);

    // Taken: the backup's data in place, the damaged file kept aside.
    ASSERT_TRUE(store::RestoreBackup(dir.str(), file("mirtal.dbtmp1")));
    EXPECT_EQ(markOf("mirtal.db"), "older");
    EXPECT_EQ(store::CheckDatabaseFile(file("mirtal.db")), DbState::Good);
    EXPECT_EQ(markOf("mirtal.db.damaged"), "current");
    EXPECT_EQ(store::CheckAtStart(dir.str()).backup, "") << "nothing to offer for a good database";
}

TEST_F(DatabaseBackup, EveryDamagedDatabaseIsKeptUnderANameOfItsOwn)
{
    makeDb("mirtal.dbtmp", "backup");
    for (const char* mark : {"first", "second", "third"}) {
        fs::remove(file("mirtal.db"));
        makeDb("mirtal.db", mark);
        damagePage("mirtal.db");
        ASSERT_TRUE(store::RestoreBackup(dir.str(), file("mirtal.dbtmp"))) << mark;
        EXPECT_EQ(markOf("mirtal.db"), "backup");
    }
    EXPECT_EQ(markOf("mirtal.db.damaged"), "first");
    EXPECT_EQ(markOf("mirtal.db.damaged1"), "second");
    EXPECT_EQ(markOf("mirtal.db.damaged2"), "third");
}

// utility.db and choreo.db are checked with mirtal.db, each on its own clean-end note;
// a damaged one is set aside with its journal, never overwritten.
TEST_F(DatabaseBackup, TheOtherDatabasesAreCheckedAtStartAndADamagedOneIsSetAside)
{
    const std::string folder = dir.path();
    makeDb("mirtal.db", "m");
    const auto states = [&] {
        std::vector<std::pair<std::string, DbState>> out;
        for (const store::OtherCheck& c : store::CheckAtStart(folder).others)
            out.emplace_back(c.file, c.state);
        return out;
    };
    using States = std::vector<std::pair<std::string, DbState>>;
    EXPECT_EQ(states(), (States{{"utility.db", DbState::Missing}, {"choreo.db", DbState::Missing}}));

    makeDb("utility.db", "u");
    testsupport::writeFile(file("choreo.db"), std::string(5000, 'x'));
    EXPECT_EQ(states(), (States{{"utility.db", DbState::Good}, {"choreo.db", DbState::Damaged}}));
    damagePage("utility.db");
    EXPECT_EQ(states(), (States{{"utility.db", DbState::Damaged}, {"choreo.db", DbState::Damaged}}));
    EXPECT_EQ(store::CheckAtStart(folder).state, DbState::Good) << "mirtal.db is judged on its own";

    // A clean end noted for the file spares its full read while it stays as it was.
    store::NoteCleanEnd(folder, "utility.db");
    EXPECT_TRUE(fs::exists(file("utility.dbclean")));
    EXPECT_EQ(states()[0].second, DbState::Good);
    testsupport::writeFile(file("utility.db-journal"), "x");
    EXPECT_EQ(states()[0].second, DbState::Damaged);

    // The check rolled that journal back (one of nothing); a journal beside moves with its file.
    testsupport::writeFile(file("utility.db-journal"), "x");
    const std::string bytes = testsupport::readFile(file("utility.db"));
    EXPECT_EQ(store::SetAside(file("utility.db")), file("utility.db.damaged"));
    EXPECT_FALSE(fs::exists(file("utility.db")));
    EXPECT_FALSE(fs::exists(file("utility.db-journal")));
    EXPECT_EQ(testsupport::readFile(file("utility.db.damaged")), bytes);
    EXPECT_EQ(testsupport::readFile(file("utility.db.damaged-journal")), "x");
    testsupport::writeFile(file("utility.db"), "second");
    EXPECT_EQ(store::SetAside(file("utility.db")), file("utility.db.damaged1"));
    EXPECT_EQ(testsupport::readFile(file("utility.db.damaged1")), "second");

    std::string why;
    EXPECT_EQ(store::SetAside(file("none.db"), &why), "");
    EXPECT_FALSE(why.empty());
}

TEST_F(DatabaseBackup, ABackupThatCannotBePutInPlaceLeavesTheDatabaseAsItWas)
{
    makeDb("mirtal.dbtmp", "backup");
    makeDb("mirtal.db", "current");
    damagePage("mirtal.db");
    const std::string before = testsupport::readFile(file("mirtal.db"));
    // The copy is built beside mirtal.db: a folder in its way makes it fail.
    fs::create_directories(file("mirtal.db.part") + "/in the way");

    std::string detail;
    EXPECT_FALSE(store::RestoreBackup(dir.str(), file("mirtal.dbtmp"), &detail));
    EXPECT_FALSE(detail.empty());
    EXPECT_EQ(testsupport::readFile(file("mirtal.db")), before) << "the start must not go on without it";
    EXPECT_FALSE(fs::exists(file("mirtal.db.damaged")));
    EXPECT_EQ(markOf("mirtal.dbtmp"), "backup");

    // Missing before, missing after: no empty database in its place.
    fs::remove(file("mirtal.db"));
    EXPECT_FALSE(store::RestoreBackup(dir.str(), file("mirtal.dbtmp")));
    EXPECT_FALSE(fs::exists(file("mirtal.db")));
}

TEST_F(DatabaseBackup, TheCallersDataSurvivesStartsAnswersAndKills)
{
    // One start as the main window makes it: the check, the caller's answer to the
    // backup offered, a new database where none is left, the copy.
    const auto startOnce = [this](bool yes) {
        const store::StartCheck check = store::CheckAtStart(dir.str());
        if (!check.backup.empty()) {
            if (yes)
                store::RestoreBackup(dir.str(), check.backup);
            else
                store::KeepBackupAside(dir.str(), check.backup);
        }
        if (store::CheckDatabaseFile(file("mirtal.db")) != DbState::Good) {
            fs::remove(file("mirtal.db"));
            CppSQLite3DB db;
            db.Open(file("mirtal.db"));
            db.Execute("create table ini(name, value); insert into ini values('mark', 'new');");
        }
        store::BackupAtStart(dir.str());
    };
    const auto small = [this](const std::string& name, const std::string& mark) {
        CppSQLite3DB db;
        db.Open(file(name));
        db.Execute("create table ini(name, value); insert into ini values('mark', '" + mark + "');");
    };

    // Answers alone: No each time loses nothing either.
    for (const char* answers : {"NNNN", "NYNN", "YNNN", "NNYN"}) {
        SCOPED_TRACE(answers);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        small("mirtal.db", "caller");
        startOnce(false);
        for (const char* a = answers; *a; ++a) {
            testsupport::writeFile(file("mirtal.db"), ""); // emptied between two starts
            startOnce(*a == 'Y');
            startOnce(false);
            startOnce(false);
            ASSERT_TRUE(someGoodFileHolds("caller")) << "after answer " << (a - answers + 1);
        }
    }

    // Kills at any moment of starts that keep finding mirtal.db emptied, with either answer.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        fs::remove_all(entry.path());
    small("mirtal.db", "caller");
    startOnce(false);
    std::mt19937 random(48);
    for (int kill = 0; kill < 40; ++kill) {
        const unsigned seed = random();
        const pid_t child = fork();
        if (child == 0) {
            std::mt19937 own(seed);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < end) {
                if (own() % 2)
                    testsupport::writeFile(file("mirtal.db"), "");
                startOnce(own() % 3 == 0);
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(someGoodFileHolds("caller")) << "after kill " << kill;
    }
}

TEST_F(DatabaseBackup, ARunOnAFolderThatCannotBeWrittenReadsAndDropsItsWrites)
{
    g_baseFolder = dir.str();
    CMusicDb().Init();
    CMusicDb().SetSetting("music - headname", "stored", 1);
    chmod(dir.str().c_str(), 0555);
    chmod(file("mirtal.db").c_str(), 0444);
    const std::string before = testsupport::readFile(file("mirtal.db"));

    const int answer = inChild(
        [] {
            CDbAccess::SetReadOnly(true);
            CMusicDb db;
            db.Init();
            db.SetSetting("music - headname", "changed", 1);
            db.BeginBatch();
            db.SetSetting("music - headname", "in a batch", 0);
            db.SetSetting("a new key", "x", 0);
            db.CommitBatch();
            if (!db.SetSettings({{"music - headname", "all at once"}}).empty())
                return 2;
            return db.GetSetting("music - headname", 1) == "stored" && db.GetSetting("a new key", 1).empty() ? 0 : 3;
        },
        true);
    chmod(dir.str().c_str(), 0755);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(testsupport::readFile(file("mirtal.db")), before);
    // Nothing is tried on a run that is read-only.
    CDbAccess::SetReadOnly(true);
    EXPECT_EQ(store::BackupAtStart(dir.str()), BackupResult::Skipped);
    CDbAccess::SetReadOnly(false);
    EXPECT_FALSE(fs::exists(file("mirtal.dbtmp")));
}

TEST_F(DatabaseBackup, SettingsThatDoNotFitAreNamedAndWhatFitsIsKept)
{
    // Settings on pages half empty: a few longer values fit where they are, all of them
    // need new pages at the end of the file.
    CppSQLite3DB made;
    made.Open(file("mirtal.db"));
    made.Execute("create table ini(name varchar(75), value varchar(75));");
    made.Execute("begin;");
    for (int i = 0; i < 600; ++i)
        made.Execute("insert into ini values('key " + std::to_string(i) + "', 'old " + std::string(60, 'o') + "');");
    made.Execute("delete from ini where rowid % 2 = 0; commit;");
    made.Close();
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 0; i < 600; i += 2)
        values.emplace_back("key " + std::to_string(i), "new " + std::string(300, 'n'));
    const auto size = static_cast<rlim_t>(fs::file_size(file("mirtal.db")));

    struct Case {
        const char* what;
        rlim_t limit; // the largest file the disk takes
        int answer;   // 11: nothing stored, 12: some stored
    } cases[] = {
        {"not even a journal fits", 1024, 11},
        {"the file cannot grow", size, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int answer = inChild([&] {
            g_baseFolder = dir.str();
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string error;
            const std::vector<std::string> lost = CMusicDb().SetSettings(values, &error);
            if (error.empty())
                return 2;
            return lost.empty() ? 10 : (lost.size() == values.size() ? 11 : 12);
        });
        EXPECT_EQ(answer, c.answer);
        // Never a torn file: each setting holds its old value or its new one.
        CppSQLite3DB db;
        db.Open(file("mirtal.db"));
        EXPECT_STREQ(db.GetTable("PRAGMA integrity_check;").FieldTextOr(0), "ok");
        const int stored = db.QueryScalar("select count(*) from ini where value like 'new %';");
        EXPECT_EQ(stored + db.QueryScalar("select count(*) from ini where value like 'old %';"), 300);
        if (c.answer == 11)
            EXPECT_EQ(stored, 0);
        else
            EXPECT_GT(stored, 0);
        db.Close();
    }
}

TEST_F(DatabaseBackup, AFolderThatCannotBeWrittenIsNamed)
{
    makeDb("mirtal.db", "x");
    EXPECT_EQ(MyFunctions().WhyNotWritable(dir.str()), "");

    // Permissions hold for an ordinary user only: the check runs as one.
    const auto whyAsUser = [&](const std::string& folder) {
        const std::string out = file("answer.txt");
        const pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
            std::ofstream(out) << MyFunctions().WhyNotWritable(folder);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return testsupport::readFile(out);
    };
    // The answer goes to a file the child can write.
    chmod(dir.str().c_str(), 0777);
    testsupport::writeFile(file("answer.txt"), "");
    chmod(file("answer.txt").c_str(), 0666);

    const std::string ro = file("readonly");
    fs::create_directory(ro);
    testsupport::writeFile(ro + "/mirtal.db", "");
    chmod(ro.c_str(), 0555);
    chmod((ro + "/mirtal.db").c_str(), 0444);
    const std::string folderWhy = whyAsUser(ro);
    EXPECT_NE(folderWhy.find("the data folder " + ro + " cannot be written"), std::string::npos) << folderWhy;

    const std::string rw = file("rwfolder");
    fs::create_directory(rw);
    testsupport::writeFile(rw + "/mirtal.db", "");
    chmod(rw.c_str(), 0777);
    chmod((rw + "/mirtal.db").c_str(), 0444);
    const std::string fileWhy = whyAsUser(rw);
    EXPECT_NE(fileWhy.find(rw + "/mirtal.db cannot be written"), std::string::npos) << fileWhy;
    chmod(ro.c_str(), 0755);
}

// The pages of a file the last clean end left untouched are not read again (the damage below
// is where only a full read finds it); anything that touched the file since brings the full read back.
TEST_F(DatabaseBackup, OnlyAFileAsTheLastCleanEndLeftItSkipsTheFullRead)
{
    const std::string folder = dir.path();
    const std::function<void()> noFurtherChange = [] {};
    struct Case {
        const char* name;
        bool noted;
        std::function<void()> after; // what happens to the folder after the clean end
        DbState state;
    } cases[] = {
        {"no clean end noted", false, noFurtherChange, DbState::Damaged},
        {"untouched since", true, noFurtherChange, DbState::Good},
        {"written again since", true,
         [&] { testsupport::writeFile(file("mirtal.db"), testsupport::readFile(file("mirtal.db"))); },
         DbState::Damaged},
        {"a journal of an unfinished write", true, [&] { testsupport::writeFile(file("mirtal.db-journal"), "x"); },
         DbState::Damaged},
        {"a write-ahead log beside it", true, [&] { testsupport::writeFile(file("mirtal.db-wal"), "x"); },
         DbState::Damaged},
        {"a note cut short", true,
         [&] {
             testsupport::writeFile(file("mirtal.dbclean"), testsupport::readFile(file("mirtal.dbclean")).substr(0, 5));
         },
         DbState::Damaged},
    };
    for (const Case& c : cases) {
        for (const char* name : {"mirtal.db", "mirtal.db-journal", "mirtal.db-wal", "mirtal.dbclean"})
            fs::remove(file(name));
        makeDb("mirtal.db", "m");
        damagePage("mirtal.db");
        if (c.noted)
            store::NoteCleanEnd(folder);
        c.after();
        EXPECT_EQ(store::CheckAtStart(folder).state, c.state) << c.name;
    }
}

// A write cut short by a kill leaves SQLite's journal beside the file: it is part of the
// database, never damage. The check lets SQLite roll it back and then judges the file.
TEST_F(DatabaseBackup, AJournalLeftByAKillIsRolledBackAndTheFileJudgedGood)
{
    const char* const files[] = {"mirtal.db", "utility.db", "choreo.db"};
    makeDb("mirtal.dbtmp", "backup");
    std::map<std::string, std::string> committed;
    for (const char* name : files) {
        makeDb(name, "committed");
        committed[name] = testsupport::readFile(file(name));
    }
    // Each file in the middle of a write large enough to spill pages into the file itself.
    const int answer = inChild([&] {
        std::vector<std::unique_ptr<CppSQLite3DB>> open;
        for (const char* name : files) {
            open.push_back(std::make_unique<CppSQLite3DB>());
            CppSQLite3DB& db = *open.back();
            db.Open(file(name));
            db.Execute("pragma cache_size = 8; begin; update ini set value = 'cut';");
            for (int i = 0; i < 3000; ++i)
                db.Execute("insert into songs values('/cut/" + std::to_string(i) + ".mp3', '" + std::string(150, 'c') +
                           "');");
        }
        ::kill(::getpid(), SIGKILL);
        return 0;
    });
    ASSERT_EQ(answer, -1) << "killed";
    for (const char* name : files) {
        ASSERT_GT(fs::file_size(file(std::string(name) + "-journal")), 0u) << name;
        ASSERT_FALSE(testsupport::readFile(file(name)) == committed[name])
            << name << ": the cut write reached the file";
    }

    const store::StartCheck check = store::CheckAtStart(dir.str());
    EXPECT_EQ(check.state, DbState::Good) << check.detail;
    EXPECT_EQ(check.backup, "") << "no backup is offered for a whole database";
    for (const store::OtherCheck& other : check.others)
        EXPECT_EQ(other.state, DbState::Good) << other.file << ": " << other.detail;
    for (const char* name : files) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(file(std::string(name) + "-journal")));
        EXPECT_TRUE(testsupport::readFile(file(name)) == committed[name]) << "the file as its last commit left it";
        EXPECT_EQ(markOf(name), "committed");
    }
}

// Another program's lock says nothing of a file's health: it is never judged damaged, no backup
// is offered for it, and whether it is held is asked without waiting.
TEST_F(DatabaseBackup, AFileHeldByAnotherProgramIsNeitherDamagedNorReplaced)
{
    const char* const files[] = {"mirtal.db", "utility.db", "choreo.db"};
    makeDb("mirtal.dbtmp", "backup");
    for (const char* name : files)
        makeDb(name, "kept");
    const std::string backup = testsupport::readFile(file("mirtal.dbtmp"));
    struct Case {
        bool wal; // the file in write-ahead-log mode, as the program leaves its files
        const char* hold;
        DbState state; // what the check finds while it is held
        bool held;     // the program could not write it
    } cases[] = {
        {false, "begin exclusive; insert into ini values('held', 'x');", DbState::Locked, true},
        {false, "begin immediate; insert into ini values('held', 'x');", DbState::Good, true},
        // In the old mode a reader stops every commit, and the file cannot change its mode under it.
        {false, "begin; select count(*) from songs;", DbState::Good, true},
        {true, "begin immediate; insert into ini values('held', 'x');", DbState::Good, true},
        {true, "begin; select count(*) from songs;", DbState::Good, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wal ? "write-ahead log: " : "") + c.hold);
        for (const char* name : files) {
            CppSQLite3DB db;
            db.Open(file(name));
            db.GetTable(c.wal ? "pragma journal_mode=wal;" : "pragma journal_mode=delete;");
        }
        int ready[2], release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            std::vector<std::unique_ptr<CppSQLite3DB>> open;
            for (const char* name : files) {
                open.push_back(std::make_unique<CppSQLite3DB>());
                open.back()->Open(file(name));
                open.back()->GetTable(c.hold);
            }
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1)
                _exit(1);
            _exit(0); // the transactions end unfinished, as a program that is killed leaves them
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);

        const store::StartCheck check = store::CheckAtStart(dir.str());
        EXPECT_EQ(check.state, c.state) << check.detail;
        EXPECT_EQ(check.backup, "");
        for (const store::OtherCheck& other : check.others)
            EXPECT_EQ(other.state, c.state) << other.file << ": " << other.detail;
        for (const char* name : files)
            EXPECT_EQ(CppSQLite3DB::HeldByAnother(file(name)), c.held) << name;
        std::string detail;
        const BackupResult copied = store::BackupAtStart(dir.str(), &detail);
        EXPECT_NE(copied, BackupResult::SourceBad) << detail;
        if (c.state == DbState::Locked) {
            EXPECT_TRUE(testsupport::readFile(file("mirtal.dbtmp")) == backup) << "the backups stay as they were";
        }
        if (c.wal) {
            // Beside a reader or a writer the copy is made, of the committed state, as one file.
            EXPECT_EQ(copied, BackupResult::Copied) << detail;
            EXPECT_EQ(markOf("mirtal.dbtmp"), "kept");
            EXPECT_FALSE(CppSQLite3DB::UsesWriteAheadLog(file("mirtal.dbtmp")));
        }

        ASSERT_EQ(::write(release[1], &byte, 1), 1);
        waitpid(holder, nullptr, 0);
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
        for (const char* name : files) {
            EXPECT_FALSE(CppSQLite3DB::HeldByAnother(file(name))) << name;
            EXPECT_EQ(markOf(name), "kept");
        }
        EXPECT_EQ(store::CheckAtStart(dir.str()).state, DbState::Good);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    }
}

// The program's files are kept in write-ahead-log mode: a program that only reads them (a
// backup or sync tool, the sqlite3 shell with a transaction left open) never stops a write,
// and the start's copy beside it is the committed state, in one file.
TEST_F(DatabaseBackup, AReaderOfTheFilesNeverStopsTheProgramsWrites)
{
    g_baseFolder = dir.str();
    CMusicDb music;
    music.Init();
    CUtilityDb().Init();
    CChoreoDb().Open();
    const char* const files[] = {"mirtal.db", "utility.db", "choreo.db"};
    for (const char* name : files)
        EXPECT_TRUE(CppSQLite3DB::UsesWriteAheadLog(file(name))) << name;

    ReadHeld reader({file(files[0]), file(files[1]), file(files[2])});
    ASSERT_TRUE(reader.Holding());

    // The old mode made each of these wait for the reader, then fail.
    EXPECT_FALSE(CppSQLite3DB::HeldByAnother(file("mirtal.db")));
    music.SetSetting("music - headname", "beside a reader", 1);
    music.BeginBatch();
    music.SetSetting("music - fade", "7", 0);
    music.CommitBatch();
    for (const char* name : {"utility.db", "choreo.db"}) {
        CppSQLite3DB db;
        db.Open(file(name));
        db.Execute("CREATE TABLE written(x); INSERT INTO written VALUES (1);");
    }
    std::string detail;
    EXPECT_EQ(store::BackupAtStart(dir.str(), &detail), BackupResult::Copied) << detail;

    reader.Release();
    EXPECT_EQ(music.GetSetting("music - headname", 1), "beside a reader");
    EXPECT_EQ(music.GetSetting("music - fade", 1), "7");
    CppSQLite3DB copy;
    copy.Open(file("mirtal.dbtmp"));
    EXPECT_EQ(copy.GetTable("SELECT value FROM ini WHERE name='music - headname';").FieldTextOr(0),
              std::string("beside a reader"));
    copy.Close();
    EXPECT_FALSE(CppSQLite3DB::UsesWriteAheadLog(file("mirtal.dbtmp"))) << "the copy is one file";
    EXPECT_FALSE(fs::exists(file("mirtal.dbtmp-wal")));
}

// A file that is no database, found again at each start without a backup, is kept once.
TEST_F(DatabaseBackup, TheSameDamagedFileIsKeptOnce)
{
    const std::string junk(300000, 'x');
    testsupport::writeFile(file("mirtal.db"), junk);
    const std::string first = store::KeepCopy(file("mirtal.db"));
    EXPECT_EQ(first, file("mirtal.db.damaged"));
    EXPECT_EQ(store::KeepCopy(file("mirtal.db")), first) << "the same bytes: no second copy";
    EXPECT_FALSE(fs::exists(file("mirtal.db.damaged1")));
    EXPECT_TRUE(testsupport::readFile(first) == junk);
    // Other bytes are another file: kept beside, the first copy untouched.
    testsupport::writeFile(file("mirtal.db"), std::string(300000, 'y'));
    EXPECT_EQ(store::KeepCopy(file("mirtal.db")), file("mirtal.db.damaged1"));
    EXPECT_TRUE(testsupport::readFile(first) == junk);
    EXPECT_EQ(store::KeepCopy(file("mirtal.db")), file("mirtal.db.damaged1"));
    EXPECT_FALSE(fs::exists(file("mirtal.db.damaged2")));
}
