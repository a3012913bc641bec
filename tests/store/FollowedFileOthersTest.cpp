// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// What other programs do to a file of the data folder is evidence the program judges, never a
// rule of its own: another program opening the file at any moment never ends the program, and
// the program never holds a lock that keeps another program's write out while it waits.
#include "store/DatabaseBackup.h"
#include "store/FollowedFile.h"

#include "HandsOnFile.h"
#include "OtherHand.h"
#include "OtherProgram.h"
#include "common/WaitFor.h"
#include "platform/win/WidgetAccess.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>

namespace followedfileothers {

namespace fs = std::filesystem;
using storetest::IntegrityOf;
using storetest::OtherProgram;
using storetest::SettingIn;

class OthersBeside : public storetest::HandsOnFile {
protected:
    void SetUp() override
    {
        if (!OtherProgram::Available())
            GTEST_SKIP() << "no sqlite3 shell";
        HandsOnFile::SetUp();
    }
    void TearDown() override
    {
        store::FollowedFile::AtMoment(nullptr);
        HandsOnFile::TearDown();
    }
    // A connection of the process's own opened and closed after a change of the program's: SQLite
    // keeps its handle while the program's connection holds its lock, which the program lets go of
    // before its next use by opening its file afresh.
    void LeaveAHandle()
    {
        music.SetSetting("music - pause", "after the copy", 1);
        CppSQLite3DB beside;
        beside.Open(File());
        beside.QueryScalar("SELECT count(*) FROM ini;");
    }
    // A level key, with `moment` called where another program may act; a key refused is told.
    void KeyWith(std::function<void(store::FollowedFile::Moment, const std::string&)> moment)
    {
        store::FollowedFile::AtMoment(std::move(moment));
        try {
            music.SetSetting("dance level", "plus", 1);
        } catch (const CppSQLite3Exception& e) {
            EXPECT_TRUE(e.Told()) << e.what();
        }
        store::FollowedFile::AtMoment(nullptr);
    }
    // One box, with these words, and the copy whole with its own row (the program's connections closed).
    void ExpectOneBoxAndTheCopyWhole(const std::string& words)
    {
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(words), std::string::npos) << Boxes()[0];
        CDbAccess::CloseConnections();
        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "of the copy"), "own");
    }
    // A copy of mirtal.db as it stands now, with a row of its own.
    std::string CopyOfItsOwn(const std::string& path)
    {
        CDbAccess::CloseConnections();
        fs::copy_file(File(), path);
        CppSQLite3DB db;
        db.Open(path);
        db.Execute("INSERT INTO ini VALUES('of the copy', 'own');");
        db.Close();
        return storetest::BytesOf(path);
    }
};

// A copy put over the file while the program's last change waits in the log: as the program keeps
// that log aside, another program opens the file through SQLite. The program cuts nothing another
// program reads (it waits for it, and says so), ends nothing, and once that program has let go,
// reads the copy afresh with the log of the file as it was kept aside whole.
TEST_F(OthersBeside, AProgramOpeningTheFileAsItsLogIsKeptAsideEndsNothing)
{
    testsupport::TempDir elsewhere;
    const std::string copied = CopyOfItsOwn(elsewhere.file("copy.db"));
    music.GetSetting("music - fade", 1);
    std::unique_ptr<OtherProgram> reader;
    OtherProgram held(File()); // keeps the change in the log
    held.Run("BEGIN; SELECT count(*) FROM ini;");
    music.SetSetting("dance level", "in the log", 1);
    held.Quit();
    storetest::CopyOver(File(), copied);
    store::FollowedFile::AtMoment([&](store::FollowedFile::Moment moment, const std::string& path) {
        if (moment != store::FollowedFile::Moment::LogKeptAside || reader)
            return;
        reader = std::make_unique<OtherProgram>(path);
        reader->Run("BEGIN; SELECT count(*) FROM sqlite_master;");
    });

    EXPECT_THROW(music.GetSetting("music - fade", 1), CppSQLite3Exception) << "nothing read while it reads";
    store::FollowedFile::AtMoment(nullptr);
    ASSERT_TRUE(reader) << "the log was kept aside";
    ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
    EXPECT_NE(Boxes()[0].find("Another program still has it open"), std::string::npos) << Boxes()[0];

    reader->Run("COMMIT;");
    reader->Quit();
    music.SetSetting("music - pause", "after", 1);
    EXPECT_EQ(music.GetSetting("of the copy", 1), "own");
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "of the copy"), "own");
    EXPECT_EQ(SettingIn(File(), "dance level"), "<none>") << "the log of the file as it was stays out of the copy";
    EXPECT_EQ(SettingIn(File(), "music - pause"), "after");
}

// The program opens its file afresh to let go of the handles SQLite kept of its own closed
// connections. A copy put over the file as it does, and another program that reads it then and
// quits: that program's close finds nobody's lock on the file, and would take the log and SQLite's
// index away with it, leaving a log begun anew that looks like another program's checkpoint. The
// copy is told, and the key that comes next stays out of it.
TEST_F(OthersBeside, ACopyAsTheProgramOpensItsFileAfreshIsToldBesideAnotherProgramsClose)
{
    testsupport::TempDir elsewhere;
    const std::string copied = CopyOfItsOwn(elsewhere.file("copy.db"));
    LeaveAHandle();
    bool came = false;
    store::FollowedFile::AtMoment([&](store::FollowedFile::Moment moment, const std::string& path) {
        if (moment != store::FollowedFile::Moment::HandlesClosed || came)
            return;
        came = true;
        storetest::CopyOver(path, copied);
        OtherProgram reader(path);
        reader.Run("SELECT count(*) FROM ini;");
        reader.Quit();
    });
    try {
        music.SetSetting("dance level", "plus", 1);
    } catch (const CppSQLite3Exception&) {
        // refused as the copy is told
    }
    store::FollowedFile::AtMoment(nullptr);
    ASSERT_TRUE(came) << "the handles left were let go of";
    music.GetSetting("music - fade", 1);
    ExpectOneBoxAndTheCopyWhole("was changed by another program");
    EXPECT_NE(SettingIn(File(), "dance level"), "plus") << "the key's change in the copy before the box";
}

// A copy in the older journal mode (a backup put back) on its way, cut first, then written slowly,
// as the program opens its file afresh to let go of the handles SQLite kept: the new connection
// first reads an empty file, where SQLite drops the empty log, and then writes in the older mode,
// with a journal, what the following judges as in the log's. The program leaves nothing beside the
// copy for another program to roll back into it; it tells the copy once whole, which stays whole.
TEST_F(OthersBeside, ACopyOnItsWayAsTheProgramOpensItsFileAfreshGetsNothingOfIt)
{
    testsupport::TempDir elsewhere;
    CopyOfItsOwn(elsewhere.file("copy.db"));
    {
        CppSQLite3DB older;
        older.Open(elsewhere.file("copy.db"));
        older.GetTable("PRAGMA journal_mode=DELETE;");
    }
    const std::string copied = storetest::BytesOf(elsewhere.file("copy.db"));
    LeaveAHandle();
    std::unique_ptr<storetest::Hand> copy;
    KeyWith([&](store::FollowedFile::Moment moment, const std::string& path) {
        if (moment == store::FollowedFile::Moment::HandlesClosed && !copy)
            copy =
                storetest::Hand::Write(path, copied, {copied.size() / 2, copied.size()}, {300, 300}, storetest::Cue{});
    });
    ASSERT_TRUE(copy) << "the handles left were let go of";
    EXPECT_FALSE(fs::exists(File() + "-journal")) << "a journal of the program's beside the copy";
    EXPECT_EQ(copy->Finish().result, 0);
    music.GetSetting("music - fade", 1);
    EXPECT_FALSE(fs::exists(File() + "-journal")) << "a journal of the program's beside the copy";
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("was changed by another program"), std::string::npos) << AllBoxes();
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "of the copy"), "own");
}

// Another program's rows wait in the log beside the name, another database is renamed over it, and
// as the program looks at what stands there now, another program opens the new file through SQLite,
// reads and quits. SQLite pairs the log with whatever file stands under its name: that program's
// close, the last on the new file, would write the old file's log into it. The new file stays
// whole, with none of those rows.
TEST_F(OthersBeside, ADatabaseRenamedOverStaysWholeBesideAProgramThatOpensItAsTheProgramLooks)
{
    const std::string other = File("other.db");
    CopyOfItsOwn(other);
    music.GetSetting("music - fade", 1);
    OtherProgram(File()).Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                             "INSERT INTO ini SELECT 'shell row ' || i, randomblob(1000) FROM n;");
    ASSERT_GT(fs::file_size(File() + "-wal"), 60'000u) << "the shell's rows wait in the log";
    fs::rename(other, File());
    bool came = false;
    KeyWith([&](store::FollowedFile::Moment moment, const std::string& path) {
        if (moment != store::FollowedFile::Moment::Judging || came)
            return;
        came = true; // its read may fail on the log: it quits either way
        storetest::Hand::Shell(path, "SELECT count(*) FROM ini;", storetest::Cue{})->Finish();
    });
    ASSERT_TRUE(came) << "the look found another file under the name";
    ExpectOneBoxAndTheCopyWhole("was replaced by another file");
    EXPECT_EQ(SettingIn(File(), "shell row 1"), "<none>") << "the old file's log written into the new one";
}

// The start's backup put back over the file while the program's rows wait in the log, then another
// program's rows and checkpoint (which takes that log into the copy, as SQLite does with any log
// beside a file copied over), then a key: another program's next write gets through within
// seconds, whatever the program made of the file.
TEST_F(OthersBeside, AfterACopyAndAnotherProgramsCheckpointAnotherWriterGetsThrough)
{
    ASSERT_EQ(store::BackupAtStart(dir.str()), store::BackupResult::Copied);
    const std::string backup = storetest::BytesOf(store::BackupFiles(dir.str()).front());
    for (const bool byTheProgram : {false, true}) {
        SCOPED_TRACE(byTheProgram ? "the program's rows in the log" : "the shell's rows in the log");
        music.GetSetting("music - fade", 1);
        if (byTheProgram) {
            OtherProgram held(File());
            held.Run("BEGIN; SELECT count(*) FROM ini;");
            music.SetSetting("dance level", "in the log", 1);
        } else {
            OtherProgram shell(File());
            shell.Run("INSERT INTO ini VALUES('shell rows', 'x');");
        }
        storetest::CopyOver(File(), backup);
        {
            OtherProgram shell(File());
            shell.Run("INSERT INTO ini VALUES('shell row', 'x'); PRAGMA wal_checkpoint;");
        }
        try {
            music.SetSetting("dance level", "plus", 1);
        } catch (const CppSQLite3Exception&) {
        }
        auto writer = storetest::Hand::Shell(File(), "INSERT INTO ini VALUES('later row', 'y');", storetest::Cue{});
        ASSERT_TRUE(writer->Acted());
        const storetest::HandReport report = writer->Finish();
        EXPECT_EQ(report.result, 0) << "another program's write locked out; " << AllBoxes();
        CDbAccess::CloseConnections();
        EXPECT_EQ(SettingIn(File(), "later row"), "y");
        win::ClearMessageBoxLog();
    }
}

// Moved away while a batch holds the program's connection: a read beside the batch (on a
// connection of its own) finds no file under the name. The following writes the file back and says
// so; the read's own failure says nothing of a disk that failed, nor anything else.
class FileLeft : public storetest::HandsOnFile {};

TEST_F(FileLeft, AReadBesideABatchOfAFileThatLeftIsToldByTheFollowingAlone)
{
    music.BeginBatch();
    music.SetSetting("in the batch", "x", 0);
    ASSERT_EQ(storetest::Hand::Rename(File(), File("aside.db"), {})->Finish().result, 0);
    try {
        music.GetSetting("music - fade", 1);
    } catch (const CppSQLite3Exception& e) {
        EXPECT_TRUE(e.Told()) << e.what();
    }
    music.CommitBatch();
    EXPECT_EQ(music.GetSetting("in the batch", 1), "x");
    ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
    EXPECT_NE(Boxes()[0].find("was moved to"), std::string::npos) << Boxes()[0];
    CDbAccess::CloseConnections();
    EXPECT_EQ(SettingIn(File(), "in the batch"), "x");
}

// Another database renamed over the file, or a copy put over it, just before a change of the
// caller's made from the event loop: the change that finds it goes no further, and says nothing of
// its own, until the box has said what Mirtal found; changes after it go into the file now there.
TEST_F(FileLeft, AChangeThatFindsAnotherFileUnderTheNameWaitsForTheBox)
{
    for (const bool renamed : {true, false}) {
        SCOPED_TRACE(renamed ? "renamed over" : "copied over");
        win::ClearMessageBoxLog();
        const std::string other = File("other.db");
        CDbAccess::CloseConnections();
        fs::copy_file(File(), other, fs::copy_options::overwrite_existing);
        {
            CppSQLite3DB db;
            db.Open(other);
            db.Execute("INSERT OR REPLACE INTO ini VALUES('dance level', 'of the other file');");
        }
        music.GetSetting("music - fade", 1);
        if (renamed)
            ASSERT_EQ(storetest::Hand::Rename(other, File(), {})->Finish().result, 0);
        else
            storetest::CopyOver(File(), storetest::BytesOf(other));
        bool stored = false, told = false;
        win::CallSoon([&] {
            try {
                music.SetSetting("dance level", "just after", 1);
                stored = true;
            } catch (const CppSQLite3Exception& e) {
                told = e.Told();
            }
        });
        EXPECT_TRUE(testsupport::inEventLoopUntil([] { return !Boxes().empty(); }, 10000));
        EXPECT_FALSE(stored);
        EXPECT_TRUE(told);
        ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
        EXPECT_NE(Boxes()[0].find(renamed ? "was replaced by another file" : "was changed by another program"),
                  std::string::npos)
            << Boxes()[0];
        EXPECT_EQ(music.GetSetting("dance level", 1), "of the other file");
        music.SetSetting("music - pause", "after the box", 1);
        CDbAccess::CloseConnections();
        EXPECT_EQ(SettingIn(File(), "dance level"), "of the other file");
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after the box");
        EXPECT_EQ(IntegrityOf(File()), "ok");
    }
}

// Another program's rows and checkpoint, then more rows of its, and its next checkpoint landing as the
// program looks at the file that changed (on a busy machine, between the file's size and SQLite's
// index read): SQLite's writing, never a copy. No box, nothing set aside, every row of either kept.
TEST_F(OthersBeside, AnotherProgramsCheckpointAsTheProgramLooksIsNeverACopy)
{
    using store::FollowedFile;
    const auto rows = [](const std::string& tag) {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) INSERT INTO ini "
               "SELECT '" +
               tag + " ' || i, printf('%.200c', 'x') FROM n;";
    };
    for (const char* mode : {"PASSIVE", "RESTART", "TRUNCATE"}) {
        SCOPED_TRACE(mode);
        music.SetSetting("before", mode, 1);
        win::ClearMessageBoxLog();
        OtherProgram shell(File());
        shell.Run(rows(std::string(mode) + " first") + " PRAGMA wal_checkpoint(RESTART);" +
                  rows(std::string(mode) + " then"));
        bool checkpointed = false;
        FollowedFile::AtMoment([&](FollowedFile::Moment moment, const std::string&) {
            if (moment != FollowedFile::Moment::Judging || checkpointed)
                return;
            checkpointed = true;
            shell.Run(std::string("PRAGMA wal_checkpoint(") + mode + ");");
        });
        music.SetSetting("after", mode, 1);
        FollowedFile::AtMoment(nullptr);
        EXPECT_TRUE(checkpointed);
        EXPECT_EQ(AllBoxes(), "");
        EXPECT_FALSE(fs::exists(File("mirtal.db.old-wal")));
        EXPECT_EQ(music.GetSetting(std::string(mode) + " then 60", 1), std::string(200, 'x'));
        EXPECT_EQ(music.GetSetting("after", 1), mode);
    }
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "after"), "TRUNCATE");
    EXPECT_EQ(SettingIn(File(), "TRUNCATE then 1"), std::string(200, 'x'));
}

// Another program's rows and its TRUNCATE checkpoint as the program empties its log into the file:
// done just before the program's checkpoint (which then begins the log anew once more), holding
// SQLite's lock through it (that program waits on a reader) and done just after, or begun and done
// just after it. Each time SQLite wrote the file: no box, nothing set aside, every row kept, the
// next change stored.
TEST_F(OthersBeside, AnotherProgramsTruncateAsTheProgramEmptiesItsLogIsNeverACopy)
{
    using store::FollowedFile;
    using storetest::Hand;
    const auto lockHeld = [this] {
        return store::OthersHold(store::FileStamp::Of(File("mirtal.db-shm")), store::LogIndex::kCheckpointLockByte);
    };
    enum class When { Before, Through, After };
    for (const auto& [when, tag] :
         {std::pair{When::Before, "before"}, {When::Through, "through"}, {When::After, "after"}}) {
        SCOPED_TRACE(tag);
        win::ClearMessageBoxLog();
        const std::string sql = "INSERT INTO ini VALUES('" + std::string(tag) + " 1', 'x'), ('" + tag +
                                " 2', 'x'); PRAGMA wal_checkpoint(TRUNCATE);";
        std::unique_ptr<Hand> reader, checkpoint;
        // Open already (one that opens the file waits for the end of the program's writes), and gone
        // once it wrote.
        OtherProgram shell(File());
        shell.Run("SELECT count(*) FROM ini;");
        if (when == When::Through) {
            reader = Hand::Reader(File(), storetest::Cue{});
            ASSERT_TRUE(reader->Acted());
        }
        bool came = false;
        FollowedFile::AtMoment([&](FollowedFile::Moment moment, const std::string&) {
            if (came || (moment != FollowedFile::Moment::Emptying && moment != FollowedFile::Moment::Emptied))
                return;
            if (when == When::Through && moment == FollowedFile::Moment::Emptying) {
                checkpoint = Hand::Shell(File(), sql, storetest::Cue{storetest::Cue::Kind::Go, 0, {}});
                checkpoint->Go();
                for (int tries = 0; tries < 2000 && !lockHeld(); ++tries)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                EXPECT_TRUE(lockHeld());
            } else if (when == When::Through && checkpoint) {
                came = true;
                reader->Finish();
                EXPECT_EQ(checkpoint->Finish().result, 0);
            } else if ((when == When::Before) == (moment == FollowedFile::Moment::Emptying)) {
                came = true;
                shell.Run(sql);
                shell.Quit();
            }
        });
        music.SetSetting("dance level", tag, 1);
        FollowedFile::AtMoment(nullptr);
        EXPECT_TRUE(came);
        music.SetSetting("after", tag, 1);
        EXPECT_EQ(AllBoxes(), "");
        EXPECT_FALSE(fs::exists(File("mirtal.db.old-wal")));
        EXPECT_EQ(music.GetSetting(tag + std::string(" 2"), 1), "x");
        EXPECT_EQ(music.GetSetting("dance level", 1), tag);
    }
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "after"), "after");
}

// Another database renamed over the file as the program commits a batch: the commit is refused (no
// frame goes into the log beside a name that holds another file) and says nothing of its own, no
// "disk I/O error": the box of the following says what happened, and nothing of the batch is in
// the new file.
TEST_F(FileLeft, ACommitRefusedForAnotherFileUnderTheNameSaysNothingOfItsOwn)
{
    const std::string other = File("other.db");
    CDbAccess::CloseConnections();
    fs::copy_file(File(), other);
    music.BeginBatch();
    music.SetSetting("in the batch", "x", 0);
    ASSERT_EQ(storetest::Hand::Rename(other, File(), {})->Finish().result, 0);
    try {
        music.CommitBatch();
        ADD_FAILURE() << "the batch went into the file renamed over";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_TRUE(e.Told()) << e.what();
    }
    music.GetSetting("music - fade", 1);
    ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
    EXPECT_NE(Boxes()[0].find("was replaced by another file"), std::string::npos) << Boxes()[0];
    CDbAccess::CloseConnections();
    EXPECT_EQ(SettingIn(File(), "in the batch"), "<none>");
    EXPECT_EQ(IntegrityOf(File()), "ok");
}

// A rule of the following's own that breaks (here the name opened twice, which the program never
// does) ends a test program; the program itself says it in mirtal.log, keeps what it holds as
// <name>.saved at the next look, and goes on with the file.
TEST_F(FileLeft, ABrokenRuleEndsATestAndInTheProgramIsSaidAndKept)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MyFunctions().EnterDataFolder();
    const auto openTwice = [&](store::FollowedFile& file) {
        file.Open(dir.str(), false);
        file.Db().Execute("CREATE TABLE t(x); INSERT INTO t VALUES('held');");
        file.Open(dir.str(), false);
    };
    EXPECT_DEATH(
        {
            store::FollowedFile file("rules.db");
            openTwice(file);
        },
        "broke its rule");
    EXPECT_EXIT(
        {
            store::FollowedFile::GoOnAfterBrokenRules();
            store::FollowedFile file("rules.db");
            openTwice(file);
            const bool goesOn = file.Follow() == store::FollowedFile::Outcome::Go;
            file.Db().Execute("INSERT INTO t VALUES('after');");
            file.Close();
            const bool said =
                storetest::BytesOf(File("mirtal.log")).find("rules.db: the following of this file broke its rule") !=
                std::string::npos;
            CppSQLite3DB saved;
            saved.Open(File("rules.db.saved"));
            const bool kept = saved.QueryScalar("SELECT count(*) FROM t WHERE x = 'held';") == 1;
            std::exit(goesOn && said && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Inside a batch of the program's, before its first write: one program's rows and a checkpoint that
// empties the log, then another program's rows into the log begun anew, then the batch's commit
// after them. SQLite's writing, never a copy: no box, every row of the three kept.
TEST_F(OthersBeside, OtherProgramsCheckpointAndRowsBeforeABatchCommitsAreNeverACopy)
{
    for (const char* mode : {"TRUNCATE", "RESTART"}) {
        SCOPED_TRACE(mode);
        music.SetSetting("before", mode, 1);
        win::ClearMessageBoxLog();
        music.BeginBatch();
        {
            OtherProgram first(File());
            first.Run(std::string("INSERT INTO ini VALUES('first ") + mode + "', 'x'); PRAGMA wal_checkpoint(" + mode +
                      ");");
        }
        // The second program's rows a few of the disk clock's ticks after the checkpoint.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        {
            OtherProgram second(File());
            second.Run(std::string("INSERT INTO ini VALUES('second ") + mode + "', 'y');");
        }
        music.SetSetting(std::string("batch ") + mode, "z", 0);
        music.CommitBatch();
        EXPECT_EQ(AllBoxes(), "");
        EXPECT_FALSE(fs::exists(File("mirtal.db.old-wal")));
        for (const auto& [name, value] : {std::pair{"first ", "x"}, {"second ", "y"}, {"batch ", "z"}})
            EXPECT_EQ(music.GetSetting(name + std::string(mode), 1), value) << name;
    }
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "batch RESTART"), "z");
}

// A program killed as it wrote SQLite's index of the log leaves it half-written; the next program to
// read rebuilds it from the log and marks every frame there as maybe copied into the file. Another
// program's rows, in a log it began with salts of its own, and a checkpoint that copied them a few
// of the disk clock's ticks later, behind such an index, are SQLite's writing, never a copy: no box,
// nothing set aside, every row kept.
TEST_F(OthersBeside, AnotherProgramsCheckpointBehindAnIndexRebuiltIsNeverACopy)
{
    const auto shell = [&](const std::string& sql) {
        ASSERT_EQ(storetest::Hand::Shell(File(), sql, storetest::Cue{})->Finish().result, 0) << sql;
    };
    for (int round = 0; round < 2; ++round) {
        const std::string row = "rebuilt " + std::to_string(round);
        // An empty log, which the next program begins anew.
        shell("PRAGMA wal_checkpoint(TRUNCATE);");
        music.GetSetting("music - fade", 1);
        shell("INSERT INTO ini VALUES('" + row + "', 'x');");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        shell("PRAGMA wal_checkpoint(PASSIVE);");
        // The first of the header's two copies torn, as by a writer killed between them.
        std::fstream index(File("mirtal.db-shm"), std::ios::in | std::ios::out | std::ios::binary);
        index.seekp(40);
        index.write("\xff\xff\xff\xff", 4);
        index.close();
        shell("SELECT count(*) FROM ini;");
        EXPECT_EQ(music.GetSetting(row, 1), "x");
    }
    EXPECT_EQ(AllBoxes(), "");
    EXPECT_FALSE(fs::exists(File("mirtal.db.old-wal")));
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "rebuilt 1"), "x");
}

// Another hand that makes the file longer as the program's checkpoint begins (a copy sizing it
// before it writes through a mapping): the program never cuts it back, which would end that hand.
TEST_F(OthersBeside, AFileAnotherHandMadeLongerAsTheProgramWritesIsNotCutBack)
{
    music.SetSetting("music - fade", "2", 1);
    long long grown = 0;
    store::FollowedFile::AtMoment([&](store::FollowedFile::Moment moment, const std::string& path) {
        if (moment != store::FollowedFile::Moment::OwnWrite || grown > 0)
            return;
        grown = static_cast<long long>(fs::file_size(path)) + 65536;
        fs::resize_file(path, static_cast<uintmax_t>(grown));
    });
    music.SetSetting("music - fade", "3", 1);
    store::FollowedFile::AtMoment(nullptr);
    ASSERT_GT(grown, 0) << "the program wrote nothing into the file";
    EXPECT_EQ(static_cast<long long>(fs::file_size(File())), grown);
}

} // namespace followedfileothers
