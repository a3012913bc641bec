// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The connection frame of the access objects, shown on CMusicDb.
#include "store/ChoreoDb.h"
#include "store/DatabaseBackup.h"
#include "store/MusicDb.h"
#include "store/UtilityDb.h"

#include "StoreFixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using storetest::DataFolder;

class Connections : public DataFolder {
protected:
    void SetUp() override { db.CreateSchema(); }
    CMusicDb db;
};

TEST_F(Connections, BatchCallWithoutABatchRaisesDatabaseNotOpen)
{
    try {
        db.GetSetting("music - fade", 0);
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(e.ErrorCode(), CPPSQLITE_ERROR);
        EXPECT_EQ(e.ErrorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
    }
}

TEST_F(Connections, FailedStatementInABatchRollsBackAndLeavesTheFileWritable)
{
    Exec("drop table temp;");
    db.BeginBatch();
    db.SetSetting("music - fade", "5", 0);
    EXPECT_THROW(db.AddTempRow("s", "k", "v", 0), CppSQLite3Exception);
    EXPECT_FALSE(db.IsBatchOpen());

    // The batch's earlier write is gone, and the next private write does not wait on a lock.
    EXPECT_EQ(db.GetSetting("music - fade", 1), "");
    CMusicDb other;
    other.SetSetting("music - fade", "7", 1);
    EXPECT_EQ(db.GetSetting("music - fade", 1), "7");
}

TEST_F(Connections, BatchWritesAreSeenByOthersOnlyAfterTheCommit)
{
    db.SetSetting("music - fade", "1", 1);
    db.BeginBatch();
    db.SetSetting("music - fade", "2", 0);
    EXPECT_EQ(db.GetSetting("music - fade", 0), "2");
    EXPECT_EQ(db.GetSetting("music - fade", 1), "1"); // a private read sees the committed value
    db.CommitBatch();
    EXPECT_FALSE(db.IsBatchOpen());
    EXPECT_EQ(db.GetSetting("music - fade", 1), "2");
}

TEST_F(Connections, SecondBeginKeepsOneConnection)
{
    db.BeginBatch();
    db.SetSetting("music - fade", "3", 0);
    db.BeginBatch(); // the open batch is committed, not stranded with its lock
    db.SetSetting("music - pause", "4", 0);
    db.CommitBatch();

    CMusicDb other;
    other.SetSetting("music - fade", "9", 1); // would fail with SQLITE_BUSY behind a stranded batch
    EXPECT_EQ(other.GetSetting("music - pause", 1), "4");
}

TEST_F(Connections, UncommittedBatchIsLostWhenTheObjectGoes)
{
    {
        CMusicDb shortLived;
        shortLived.BeginBatch();
        shortLived.SetSetting("music - fade", "8", 0);
    }
    EXPECT_EQ(db.GetSetting("music - fade", 1), "");
    db.SetSetting("music - fade", "1", 1);
    EXPECT_EQ(db.GetSetting("music - fade", 1), "1");
}

TEST_F(Connections, CommitWithoutABatchRaises) { EXPECT_THROW(db.CommitBatch(), CppSQLite3Exception); }

// The opens of the files in a folder, as the system reports them to anyone watching it.
class OpensWatched {
public:
    explicit OpensWatched(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Closes are watched too, so that two opens of one file in a row are never merged into one event.
        if (m_fd < 0 || inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CLOSE) < 0)
            ADD_FAILURE() << "the folder cannot be watched";
    }
    ~OpensWatched() { ::close(m_fd); }
    OpensWatched(const OpensWatched&) = delete;
    OpensWatched& operator=(const OpensWatched&) = delete;

    // The opens of each file since the watch began.
    const std::map<std::string, int>& Opens()
    {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (const char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_OPEN) && event->len > 0)
                    ++m_opens[event->name];
                at += sizeof(inotify_event) + event->len;
            }
        return m_opens;
    }

private:
    int m_fd;
    std::map<std::string, int> m_opens;
};

using Opens = std::map<std::string, int>;

const std::vector<std::string> kDatabases{"mirtal.db", "utility.db", "choreo.db"};

// What the access objects do at a start and after it: the checks of the schema, settings read
// and written one at a time and in batches, by several objects, the other two files' tables and
// rows. Each file is opened once: no call or batch opens it again.
TEST_F(DataFolder, EachDatabaseIsOpenedOnceForTheRun)
{
    OpensWatched watch(dir.str());
    const auto filesOpened = [&] {
        Opens opens;
        for (const auto& [name, count] : watch.Opens())
            if (std::find(kDatabases.begin(), kDatabases.end(), name) != kDatabases.end())
                opens[name] = count;
        return opens;
    };
    const Opens once{{"mirtal.db", 1}, {"utility.db", 1}, {"choreo.db", 1}};
    {
        CMusicDb music;
        music.Init();
        CUtilityDb().Init();
        CChoreoDb().Open();
        for (int i = 0; i < 20; ++i) {
            music.SetSetting("music - fade", std::to_string(i), 1);
            CMusicDb().GetSetting("music - fade", 1);
            music.BeginBatch();
            music.SetSetting("music - pause", std::to_string(i), 0);
            music.CommitBatch();
        }
        CUtilityDb utility;
        utility.CountRecords(1);
        utility.StampVersion();
        CChoreoDb choreo;
        choreo.SaveEntry("basic", "a square", "", "heads square thru", 1, 1);
        EXPECT_TRUE(choreo.HasEntry("basic", "a square", 1));
        EXPECT_EQ(filesOpened(), once);
    }
    CMusicDb().GetSetting("music - fade", 1);
    EXPECT_EQ(filesOpened(), once) << "the objects go, their files' connections stay";
}

// The end of the run (and a check that moves a file) closes the connections: each log is
// emptied into its file, so that the file alone holds every write.
TEST_F(DataFolder, TheEndOfTheRunLeavesEachFileWholeWithItsLogEmpty)
{
    CMusicDb music;
    music.Init();
    music.SetSetting("music - fade", "stored", 1);
    CUtilityDb().Init();
    CChoreoDb().Open();
    CDbAccess::CloseConnections();
    for (const std::string& name : kDatabases)
        EXPECT_EQ(std::filesystem::file_size(dir.file(name + "-wal")), 0u) << name;
    testsupport::TempDir elsewhere;
    std::filesystem::copy_file(dir.file("mirtal.db"), elsewhere.file("mirtal.db"));
    CppSQLite3DB copy;
    copy.Open(elsewhere.file("mirtal.db"));
    EXPECT_EQ(copy.GetTable("SELECT value FROM ini WHERE name='music - fade';").FieldTextOr(0), std::string("stored"));
    EXPECT_EQ(music.GetSetting("music - fade", 1), "stored") << "opened again after the end";
}

// Between calls the file alone holds what they wrote; the writes of the saves at the end go
// into it together, once.
TEST_F(DataFolder, TheLogIsEmptiedIntoTheFileAfterEachWriteOrOnceForWritesTogether)
{
    const auto logSize = [&] { return std::filesystem::file_size(dir.file("mirtal.db-wal")); };
    const auto fadeInTheFileAlone = [&] {
        testsupport::TempDir elsewhere;
        std::filesystem::copy_file(dir.file("mirtal.db"), elsewhere.file("mirtal.db"));
        CppSQLite3DB copy;
        copy.Open(elsewhere.file("mirtal.db"));
        return std::string(copy.GetTable("SELECT value FROM ini WHERE name='music - fade';").FieldTextOr(0));
    };
    CMusicDb music;
    music.Init();
    music.SetSetting("music - fade", "alone", 1);
    EXPECT_EQ(logSize(), 0u);
    EXPECT_EQ(fadeInTheFileAlone(), "alone");
    {
        const CDbAccess::WritesTogether together;
        music.SetSetting("music - fade", "together", 1);
        music.BeginBatch();
        music.SetSetting("music - pause", "together", 0);
        music.CommitBatch();
        EXPECT_GT(logSize(), 0u) << "emptied once, as the last write ends";
        EXPECT_EQ(music.GetSetting("music - fade", 1), "together");
    }
    EXPECT_EQ(logSize(), 0u);
    EXPECT_EQ(fadeInTheFileAlone(), "together");
}

// The connection follows the data folder, not a file that left it: a file moved away and
// another put in its place, or another data folder, is read and written at the next call,
// and the file moved away keeps what was written to it.
TEST_F(DataFolder, AFileMovedOrReplacedWhileTheProgramRunsIsTheOneInTheFolderAfter)
{
    const auto make = [](const std::string& path, const std::string& fade) {
        CppSQLite3DB db;
        db.Open(path);
        db.Execute("CREATE TABLE ini(name, value); INSERT INTO ini VALUES('music - fade', '" + fade + "');");
    };
    const auto fadeIn = [](const std::string& path) {
        CppSQLite3DB db;
        db.Open(path);
        return std::string(db.GetTable("SELECT value FROM ini WHERE name='music - fade';").FieldTextOr(0));
    };
    CMusicDb music;
    music.Init();
    music.SetSetting("music - fade", "first", 1);

    testsupport::TempDir other;
    make(other.file("other.db"), "replaced");
    std::filesystem::rename(dir.file("mirtal.db"), dir.file("moved.db"));
    std::filesystem::copy_file(other.file("other.db"), dir.file("mirtal.db"));
    EXPECT_EQ(music.GetSetting("music - fade", 1), "replaced");
    music.SetSetting("music - fade", "second", 1);
    EXPECT_EQ(fadeIn(dir.file("moved.db")), "first");
    EXPECT_EQ(fadeIn(dir.file("mirtal.db")), "second");

    make(other.file("mirtal.db"), "elsewhere");
    g_baseFolder = other.str();
    EXPECT_EQ(music.GetSetting("music - fade", 1), "elsewhere");
    music.BeginBatch();
    music.SetSetting("music - fade", "written elsewhere", 0);
    music.CommitBatch();
    EXPECT_EQ(fadeIn(other.file("mirtal.db")), "written elsewhere");
    EXPECT_EQ(fadeIn(dir.file("mirtal.db")), "second");
}

// A run killed in the middle of a batch large enough to reach the file (or its log): the
// batch is gone, every committed value is there, and a run beside it that kept its connection
// open all along reads and writes on without a lock left behind.
TEST_F(DataFolder, ABatchCutByAKillIsRolledBackBesideAConnectionKeptOpen)
{
    CMusicDb music;
    music.Init();
    music.SetSetting("music - fade", "committed", 1);
    const int rowsBefore = Count("SELECT count(*) FROM ini;");
    const pid_t child = fork();
    if (child == 0) {
        // The child has the parent's connection by inheritance only: it opens its own.
        CMusicDb cut;
        cut.BeginBatch();
        cut.SetSetting("music - fade", "cut", 0);
        for (int i = 0; i < 20000; ++i)
            cut.SetSetting("cut " + std::to_string(i), std::string(150, 'c'), 0);
        ::kill(::getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed";
    EXPECT_EQ(music.GetSetting("music - fade", 1), "committed");
    music.SetSetting("music - pause", "after the kill", 1);
    EXPECT_EQ(CMusicDb().GetSetting("music - pause", 1), "after the kill");
    CDbAccess::CloseConnections();
    EXPECT_EQ(Count("SELECT count(*) FROM ini;"), rowsBefore + 1);
    EXPECT_EQ(store::CheckDatabaseFile(dir.file("mirtal.db")), store::DbState::Good);
}

TEST(SqlLiteralBody, DoublesApostrophes)
{
    EXPECT_EQ(CDbAccess::Sql("it's"), "it''s");
    EXPECT_EQ(CDbAccess::Sql("''"), "''''");
    EXPECT_EQ(CDbAccess::Sql(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(CDbAccess::Sql(""), "");
}

} // namespace
