// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A file of the data folder that another hand writes over, empties, moves or deletes while the
// program has it open: nothing the program held is written into what stands there now, nothing
// is mixed, nothing lost, and the caller is told once.
#include "platform/win/MessageBox.h"
#include "store/ChoreoDb.h"
#include "store/DatabaseBackup.h"
#include "store/MusicDb.h"
#include "store/UtilityDb.h"

#include "OtherHand.h"
#include "OtherProgram.h"
#include "HandsOnFile.h"
#include "common/WaitFor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using storetest::DataFolder;
using storetest::IntegrityOf;
using storetest::OtherProgram;
using storetest::SettingIn;

class AnotherHand : public storetest::HandsOnFile {};

// A copy put over mirtal.db in place (a backup restored with cp, a sync tool): the program goes
// on with what it holds, never with the pages it had read before, and ends with it whole.
TEST_F(AnotherHand, ACopyWrittenOverTheFileInPlaceIsReadAfreshAndNothingOfTheOldIsWrittenIntoIt)
{
    struct Case {
        const char* what;
        bool rowsOfItsOwn; // another database, with rows in ini and music the running file never had
        bool writeAfter;   // a change made after the copy (else the run just ends)
    };
    const Case cases[] = {
        {"a backup of the same file", false, true},
        {"another database with rows of its own", true, true},
        {"a copy, then the end of the run", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        music.SetSetting("music - pause", "", 1);
        Marks("before");
        testsupport::TempDir elsewhere;
        const std::string copy = elsewhere.file("copy.db");
        fs::copy_file(File(), copy);
        int ownRows = 0;
        if (c.rowsOfItsOwn) {
            CppSQLite3DB db;
            db.Open(copy);
            db.Execute("INSERT OR REPLACE INTO ini VALUES('own - setting', 'of the copy');");
            db.Execute("BEGIN;");
            for (int i = 0; i < 300; ++i)
                db.Execute("INSERT INTO music(path, comment) VALUES('/own/song" + std::to_string(i) + ".mp3', 'own');");
            db.Execute("COMMIT;");
            ownRows = db.QueryScalar("SELECT count(*) FROM music WHERE comment='own';");
        }
        CDbAccess::CloseConnections(copy);
        const std::string copied = storetest::BytesOf(copy);
        // The running file moves on past the copy, so that the copy differs from it.
        Marks("changed");
        win::ClearMessageBoxLog();

        storetest::CopyOver(File(), copied);
        if (c.writeAfter)
            music.SetSetting("music - pause", "after the copy", 1);
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(MarksAt(File(), "before"), 40) << "no value of the file before the copy came back";
        if (c.writeAfter) {
            EXPECT_EQ(SettingIn(File(), "music - pause"), "after the copy");
        } else {
            EXPECT_EQ(storetest::BytesOf(File()), copied) << "the end wrote nothing into the copy";
        }
        if (c.rowsOfItsOwn) {
            EXPECT_EQ(SettingIn(File(), "own - setting"), "of the copy");
            CppSQLite3DB db;
            db.Open(File());
            EXPECT_EQ(db.QueryScalar("SELECT count(*) FROM music WHERE comment='own';"), ownRows);
        }
        // Found as the run ends, it is told in mirtal.log alone: no box stands in the way of the end.
        const std::string told = File() + " was changed by another program while Mirtal ran";
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.writeAfter ? 1u : 0u) << AllBoxes();
        if (c.writeAfter) {
            EXPECT_NE(boxes[0].find(told), std::string::npos) << boxes[0];
        }
        EXPECT_NE(storetest::BytesOf(File("mirtal.log")).find(told), std::string::npos);
        // What the file holds now is what the next change reads and writes.
        music.SetSetting("music - pause", "next", 1);
        EXPECT_EQ(SettingIn(File(), "music - pause"), "next");
    }
}

// Written over while a batch of the program's is open (a long import, say): what the batch wrote
// on the file before stays out of the one put there.
TEST_F(AnotherHand, ACopyWrittenOverTheFileDuringABatchGetsNothingOfTheBatch)
{
    for (const bool backup : {false, true}) {
        // A copy of the file as it was, or the start's backup (one file, in the older journal
        // mode): the batch writes its log all along, and neither copy is SQLite's writing.
        SCOPED_TRACE(backup ? "the backup" : "a copy");
        Exec("DELETE FROM ini WHERE name LIKE 'batch %';");
        std::string copied;
        if (backup) {
            ASSERT_EQ(store::BackupAtStart(dir.str()), store::BackupResult::Copied);
            copied = storetest::BytesOf(store::BackupFiles(dir.str()).front());
        } else {
            CDbAccess::CloseConnections();
            copied = storetest::BytesOf(File());
            // The running file moves on past the copy: the copy is of the file as it was.
            music.SetSetting("music - pause", "after the copy was taken", 1);
        }
        win::ClearMessageBoxLog();
        music.BeginBatch();
        for (int i = 0; i < 3000; ++i) // past the size at which a log is emptied after a commit
            music.SetSetting("batch " + std::to_string(i), std::string(300, 'b'), 0);
        storetest::CopyOver(File(), copied);
        music.CommitBatch();
        music.SetSetting("music - pause", "after the batch", 1);
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "batch 0"), "<none>");
        EXPECT_EQ(SettingIn(File(), "music - fade"), "before");
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after the batch");
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(File() + " was changed by another program"), std::string::npos) << boxes[0];
    }
}

// Emptied in place, or written over with something that is not a database: what it held is gone
// from it. The program leaves what stands there as it is (never removed, replaced or made anew,
// no backup put in place), stores nothing until a database stands there again, tells it once, and
// then reads what was put back; the backups stay for the next start to offer.
TEST_F(AnotherHand, AFileEmptiedOrWrittenOverWithNoDatabaseStopsTheStoringUntilADatabaseStandsThere)
{
    struct Case {
        const char* what;
        std::string bytes; // what is written over mirtal.db
    };
    const Case cases[] = {{"emptied", ""}, {"written over with text", "not a database\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& backup : store::BackupFiles(dir.str()))
            fs::remove(backup);
        music.SetSetting("music - fade", "backed up", 1);
        ASSERT_EQ(store::BackupAtStart(dir.str()), store::BackupResult::Copied);
        const std::string backup = storetest::BytesOf(store::BackupFiles(dir.str()).front());
        music.SetSetting("music - fade", "since the backup", 1);
        win::ClearMessageBoxLog();

        storetest::CopyOver(File(), c.bytes);
        for (const char* value : {"stopped", "still stopped"})
            EXPECT_THROW(music.SetSetting("music - pause", value, 1), CppSQLite3Exception);
        EXPECT_EQ(storetest::BytesOf(File()), c.bytes) << "what was put there stays as it is";
        EXPECT_EQ(storetest::BytesOf(store::BackupFiles(dir.str()).front()), backup)
            << "the backup stays for the next start";
        std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << AllBoxes();
        EXPECT_NE(boxes[0].find(c.bytes.empty() ? File() + " was emptied by another program"
                                                : File() + " was written over with something that is not a database"),
                  std::string::npos)
            << boxes[0];
        EXPECT_NE(boxes[0].find("nothing can be read from mirtal.db or stored in it"), std::string::npos) << boxes[0];

        // A copy put back: read, told, and stored in from then on.
        storetest::CopyOver(File(), backup);
        music.SetSetting("music - pause", "after", 1);
        CDbAccess::CloseConnections();
        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(SettingIn(File(), "music - fade"), "backed up");
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after");
        boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u) << AllBoxes();
        EXPECT_NE(boxes[1].find(File() + " holds a database again"), std::string::npos) << boxes[1];
        EXPECT_FALSE(fs::exists(File("mirtal.db.damaged")));
    }
}

// Moved aside or deleted: the data the program has open is written back under the name, a moved
// file keeps what it held, and no empty database takes the name.
TEST_F(AnotherHand, AFileMovedAwayOrDeletedIsWrittenBackUnderItsName)
{
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "deleted");
        Marks("before");
        win::ClearMessageBoxLog();
        if (moved)
            fs::rename(File(), File("moved.db"));
        else
            fs::remove(File());
        music.SetSetting("music - pause", "after", 1);
        CDbAccess::CloseConnections();

        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(MarksAt(File(), "before"), 40);
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after");
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(moved ? File() + " was moved to " + File("moved.db") : File() + " was deleted"),
                  std::string::npos)
            << boxes[0];
        EXPECT_NE(boxes[0].find("Mirtal wrote what it holds back to " + File()), std::string::npos) << boxes[0];
        if (moved) {
            EXPECT_EQ(IntegrityOf(File("moved.db")), "ok");
            EXPECT_EQ(MarksAt(File("moved.db"), "before"), 40) << "the moved file keeps what it held";
            fs::remove(File("moved.db"));
        }
    }
}

// The other two databases are followed the same way: a choreography import after a copy put over
// choreo.db imports into that copy; an emptied utility.db stays empty, and nothing is stored in it.
TEST_F(AnotherHand, TheOtherDatabasesAreFollowedTheSameWay)
{
    CChoreoDb choreo;
    choreo.Open();
    choreo.SaveEntry("plus", "before", "", "a sequence", 1, 1);
    testsupport::TempDir elsewhere;
    fs::copy_file(File("choreo.db"), elsewhere.file("choreo.db"));
    {
        CppSQLite3DB copy;
        copy.Open(elsewhere.file("choreo.db"));
        copy.Execute("INSERT INTO plus VALUES('of the copy', '', 'its own');");
    }
    choreo.SaveEntry("plus", "changed", "", "written before the copy", 1, 1);
    storetest::CopyOver(File("choreo.db"), storetest::BytesOf(elsewhere.file("choreo.db")));
    choreo.SaveEntry("plus", "after", "", "written after the copy", 1, 1);

    CUtilityDb utility;
    utility.Init();
    utility.SeedCalls();
    storetest::CopyOver(File("utility.db"), "");
    EXPECT_THROW(utility.GetVersionText(), CppSQLite3Exception);
    CDbAccess::CloseConnections();

    EXPECT_EQ(IntegrityOf(File("choreo.db")), "ok");
    CppSQLite3DB db;
    db.Open(File("choreo.db"));
    EXPECT_EQ(db.QueryScalar("SELECT count(*) FROM plus WHERE name IN ('before', 'of the copy', 'after');"), 3);
    EXPECT_EQ(db.QueryScalar("SELECT count(*) FROM plus WHERE name='changed';"), 0);
    EXPECT_EQ(fs::file_size(File("utility.db")), 0u) << "left as the other hand left it";
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << AllBoxes();
    EXPECT_NE(boxes[0].find(File("choreo.db") + " was changed by another program"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(File("utility.db") + " was emptied"), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[1].find("nothing can be read from utility.db or stored in it"), std::string::npos) << boxes[1];
}

// utility.db and choreo.db are read and written as the main window is made, before its event loop
// runs, and maybe not again for the whole run: another program moving, deleting or writing over
// either while the program waits for events is told, and a file that left its name is written back
// under it, within a few looks and with no further use of it.
TEST_F(AnotherHand, TheOtherDatabasesUsedOnlyBeforeTheEventLoopAreFollowedOnceItRuns)
{
    enum class Act { Move, Remove, CopyOver };
    struct Case {
        const char* file;
        Act act;
    };
    const Case cases[] = {
        {"utility.db", Act::Move}, {"utility.db", Act::Remove}, {"utility.db", Act::CopyOver},
        {"choreo.db", Act::Move},  {"choreo.db", Act::Remove},  {"choreo.db", Act::CopyOver},
    };
    testsupport::TempDir elsewhere;
    CUtilityDb utility;
    CChoreoDb choreo;
    for (const Case& c : cases) {
        const std::string name = c.file;
        const std::string path = File(name);
        const std::string aside = File("aside.db");
        const std::string copy = elsewhere.file(name);
        SCOPED_TRACE(name + (c.act == Act::Move ? " moved" : c.act == Act::Remove ? " deleted" : " copied over"));
        // What the program holds, and a row it can be told by.
        const std::string own = name == "utility.db" ? "SELECT count(*) FROM calls;"
                                                     : "SELECT count(*) FROM plus WHERE name='before the loop';";
        if (name == "utility.db") {
            utility.Init();
            utility.SeedCalls();
        } else {
            choreo.Open();
            choreo.SaveEntry("plus", "before the loop", "", "a sequence", 1, 1);
        }
        win::ClearMessageBoxLog();
        CDbAccess::BeginLooks(); // as the main window's loop is about to run

        std::unique_ptr<storetest::Hand> hand;
        if (c.act == Act::Move) {
            hand = storetest::Hand::Rename(path, aside, {});
        } else if (c.act == Act::Remove) {
            hand = storetest::Hand::Remove(path, {});
        } else {
            ASSERT_EQ(storetest::Hand::Cp(path, copy, {})->Finish().result, 0);
            CppSQLite3DB db;
            db.Open(copy);
            db.Execute("CREATE TABLE of_the_copy(x); INSERT INTO of_the_copy VALUES(1);");
            db.Close();
            hand = storetest::Hand::Cp(copy, path, {});
        }
        ASSERT_EQ(hand->Finish().result, 0);
        EXPECT_TRUE(testsupport::inEventLoopUntil([&] { return !Boxes().empty() && fs::exists(path); }, 15000))
            << "told with no use of the file";

        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << AllBoxes();
        const std::string told = c.act == Act::Move     ? path + " was moved to " + aside
                                 : c.act == Act::Remove ? path + " was deleted"
                                                        : path + " was changed by another program";
        EXPECT_NE(boxes[0].find(told), std::string::npos) << boxes[0];
        CDbAccess::CloseConnections();
        ASSERT_EQ(IntegrityOf(path), "ok");
        CppSQLite3DB db;
        db.Open(path);
        EXPECT_GT(db.QueryScalar(own), 0) << "what the program held is under the name";
        if (c.act == Act::CopyOver) {
            EXPECT_EQ(db.QueryScalar("SELECT count(*) FROM of_the_copy;"), 1) << "the copy stands as it was put";
        } else {
            EXPECT_NE(boxes[0].find("Mirtal wrote what it holds back to " + path), std::string::npos) << boxes[0];
        }
        db.Close();
        if (c.act == Act::Move) {
            EXPECT_EQ(IntegrityOf(aside), "ok");
            fs::remove(aside);
        }
    }
}

// In a folder shared by a group (the file another member's, the group's to write), what the program
// writes back for one moved away or deleted is the group's to write as the file before it was, also
// where the write-back waits as <name>.saved for the next start: no member loses the write.
TEST_F(AnotherHand, WhatIsWrittenBackKeepsTheOwnerGroupAndRightsOfTheFileBefore)
{
    // Where the process may give files away (root), another user's; else (a user, or root of a
    // namespace that knows no other user) the process's own, with rights it would not give a new file.
    const bool root = ::chown(File().c_str(), 4321, 4322) == 0;
    const uid_t owner = root ? 4321 : ::geteuid();
    const gid_t group = root ? 4322 : ::getegid();
    enum class Hand { Move, Remove, MoveWhileOpen };
    for (const Hand hand : {Hand::Move, Hand::Remove, Hand::MoveWhileOpen}) {
        SCOPED_TRACE(int(hand));
        music.SetSetting("music - fade", "noted", 1);
        // Given away after the program last looked at the file: what it is when it leaves counts.
        ASSERT_EQ(::chown(File().c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(File().c_str(), 0664), 0);
        win::ClearMessageBoxLog();
        std::string written = File();
        {
            // Another program that reads the moved file keeps the name from being written back: the
            // run ends with the copy as mirtal.db.saved, which the next start puts in place.
            std::unique_ptr<OtherProgram> reader;
            if (hand == Hand::MoveWhileOpen) {
                if (!OtherProgram::Available())
                    continue;
                reader = std::make_unique<OtherProgram>(File());
                reader->Run("BEGIN; SELECT count(*) FROM ini;");
                written = File("mirtal.db.saved");
            }
            if (hand == Hand::Remove)
                fs::remove(File());
            else
                fs::rename(File(), File("away.db"));
            music.SetSetting("music - pause", "after", 1);
            CDbAccess::CloseConnections();
        }
        struct stat st {};
        ASSERT_EQ(::stat(written.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(SettingIn(written, "music - pause"), "after");
        EXPECT_EQ(Boxes().size(), 1u) << AllBoxes();
        if (written != File())
            fs::rename(written, File());
        fs::remove(File("away.db"));
    }
}

// The sqlite3 shell writing beside the program, its log emptied into the file as it goes, is no
// other hand: the program reads what it wrote on the connection it has, opens nothing again and
// tells nothing.
TEST_F(AnotherHand, AnotherProgramWritingThroughSQLiteIsNeitherAReplacementNorAReopen)
{
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no sqlite3 shell";
    if (storetest::InRunWithoutFileWatch())
        GTEST_SKIP() << "the test counts the opens the kernel reports";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.str().c_str(), IN_OPEN), 0);
    // Enough rows to go past the shell's automatic emptying of its log, and an emptying asked for.
    const std::string sql = "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO ini SELECT 'shell ' || i, printf('%.500c', 'x') FROM n; COMMIT; "
                            "UPDATE ini SET value='from the shell' WHERE name='music - fade'; "
                            "PRAGMA wal_checkpoint(PASSIVE);";
    ASSERT_EQ(std::system(("sqlite3 '" + File() + "' \"" + sql + "\" >/dev/null").c_str()), 0);

    EXPECT_EQ(music.GetSetting("music - fade", 1), "from the shell");
    music.SetSetting("music - pause", "beside the shell", 1);
    EXPECT_EQ(music.GetSetting("shell 3000", 1), std::string(500, 'x'));
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (const char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            opens += event->len > 0 && std::string(event->name) == "mirtal.db";
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(opens, 1) << "the shell's open only: the program kept its connection";
    EXPECT_TRUE(Boxes().empty());
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "music - pause"), "beside the shell");
}

// Programs beside it that go through SQLite: readers holding their view for a while, a writer, a
// checkpoint of every mode, a VACUUM. None of it is another hand: no box, no row lost, the file
// whole, whatever moment it meets the program's own writes at.
class BesideSQLite : public AnotherHand {
protected:
    void SetUp() override
    {
        AnotherHand::SetUp();
        if (!OtherProgram::Available())
            GTEST_SKIP() << "no sqlite3 shell";
    }
    // The rows the shell added to ini, as the program reads them.
    int ShellRows() { return music.GetSettingInt("shell rows", 1); }
    static std::string Rows(int from, int to)
    {
        return "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(to) + ") INSERT INTO ini SELECT 'shell ' || i, printf('%.200c', 'x') FROM n;";
    }
    int ShellRowsIn(const std::string& path)
    {
        CppSQLite3DB db;
        db.Open(path);
        return db.QueryScalar("SELECT count(*) FROM ini WHERE name LIKE 'shell %';");
    }
    // A copy of mirtal.db as it stands (the program's connections closed), with a row of its own
    // (name = 'own').
    std::string CopyOfItsOwn(const std::string& path, const std::string& name)
    {
        CDbAccess::CloseConnections();
        fs::copy_file(File(), path);
        CppSQLite3DB db;
        db.Open(path);
        db.Execute("INSERT INTO ini VALUES('" + name + "', 'own');");
        return path;
    }
    // Another database to put under the name ('of the new file' = 'own'); the program's
    // connection then opened again.
    std::string NewerDatabase()
    {
        const std::string newer = CopyOfItsOwn(File("newer.db"), "of the new file");
        music.GetSetting("music - fade", 1);
        return newer;
    }
};

// What an idle connection of another program does (a database browser left open, a script's
// connection kept for hours: the file open for reading and writing, no lock held), and an open that
// writes nothing (an editor, a hex viewer, a backup agent), beside the program's level keys and the
// shell's rows with its checkpoints: nothing. No box, no line in mirtal.log, nothing set aside or
// read afresh, every row either program committed kept. So too in the older journal mode (a backup
// put back while a browser had it open, so that the program cannot bring it back to the log).
TEST_F(BesideSQLite, ConnectionsKeptOpenIdleAndOpensThatWriteNothingLeaveNoTrace)
{
    enum class Beside { IdleConnection, IdleAfterARead, OpenForWriting, OpenForReading, IdleInTheOlderMode };
    for (const Beside beside : {Beside::IdleConnection, Beside::IdleAfterARead, Beside::OpenForWriting,
                                Beside::OpenForReading, Beside::IdleInTheOlderMode}) {
        SCOPED_TRACE(int(beside));
        fs::remove(File("mirtal.log"));
        std::unique_ptr<OtherProgram> idle;
        std::unique_ptr<storetest::HoldOpen> open;
        if (beside == Beside::IdleInTheOlderMode) {
            CDbAccess::CloseConnections();
            {
                CppSQLite3DB db;
                db.Open(File());
                db.Execute("PRAGMA journal_mode=DELETE;");
            }
            // A read held as the program opens it keeps it there; the shell's first row below is
            // written into the file itself, with SQLite's journal beside it.
            idle = std::make_unique<OtherProgram>(File());
            idle->Run("BEGIN; SELECT count(*) FROM ini;");
            EXPECT_EQ(music.GetSetting("level 0.0", 1), "key");
            EXPECT_EQ(idle->One("PRAGMA journal_mode;"), "delete");
            idle->Run("COMMIT;");
        } else if (beside == Beside::IdleConnection || beside == Beside::IdleAfterARead) {
            idle = std::make_unique<OtherProgram>(File());
            if (beside == Beside::IdleAfterARead)
                idle->Run("SELECT count(*) FROM ini;");
        } else {
            open = std::make_unique<storetest::HoldOpen>(File(), beside == Beside::OpenForWriting);
        }
        OtherProgram writer(File());
        const std::string round = std::to_string(int(beside));
        for (int i = 0; i < 12; ++i) {
            const std::string row = round + "." + std::to_string(i);
            writer.Run("INSERT INTO ini VALUES('shell " + row + "', 'x');");
            if (i % 4 == 3)
                writer.Run(i % 8 == 3 ? "PRAGMA wal_checkpoint(PASSIVE);" : "PRAGMA wal_checkpoint(TRUNCATE);");
            music.SetSetting("level " + row, "key", 1);
        }
        open.reset(); // the holder lets go, the idle connection stays
        music.SetSetting("level " + round + ".last", "key", 1);
        writer.Quit();
        idle.reset();
        CDbAccess::CloseConnections();

        EXPECT_TRUE(Boxes().empty()) << AllBoxes();
        EXPECT_FALSE(fs::exists(File("mirtal.log")) &&
                     storetest::BytesOf(File("mirtal.log")).find("mirtal.db") != std::string::npos)
            << storetest::BytesOf(File("mirtal.log"));
        for (const char* aside : {"mirtal.db.old-wal", "mirtal.db.damaged", "mirtal.db.saved"})
            EXPECT_FALSE(fs::exists(File(aside))) << aside;
        EXPECT_EQ(IntegrityOf(File()), "ok");
        for (int i = 0; i < 12; ++i) {
            const std::string row = round + "." + std::to_string(i);
            EXPECT_EQ(SettingIn(File(), "shell " + row), "x") << row;
            EXPECT_EQ(SettingIn(File(), "level " + row), "key") << row;
        }
        EXPECT_EQ(SettingIn(File(), "level " + round + ".last"), "key");
    }
}

TEST_F(BesideSQLite, ACheckpointOfAnotherProgramAfterReadersHeldTheLogCostsNothing)
{
    const std::string copy = File("copy.db");
    for (const std::string& last : std::vector<std::string>{
             "PRAGMA wal_checkpoint(PASSIVE);", "PRAGMA wal_checkpoint(FULL);", "PRAGMA wal_checkpoint(RESTART);",
             "PRAGMA wal_checkpoint(TRUNCATE);", "VACUUM;", ".backup '" + copy + "'"}) {
        SCOPED_TRACE(last);
        Exec("DELETE FROM ini WHERE name LIKE 'shell %';");
        music.GetSetting("music - fade", 1);
        win::ClearMessageBoxLog();
        OtherProgram writer(File());
        OtherProgram first(File());
        OtherProgram second(File());
        // A backup tool's or a browser's read, held while the others write: the program cannot
        // empty its log into the file meanwhile.
        first.Run("BEGIN; SELECT count(*) FROM ini;");
        writer.Run(Rows(1, 50));
        music.SetSetting("dance level", "plus", 1);
        second.Run("BEGIN; SELECT count(*) FROM ini;");
        writer.Run(Rows(51, 100));
        music.SetSetting("dance level", "a1", 1);
        first.Run("COMMIT;");
        // At once, whatever readers there are: each mode does what it can.
        writer.Run(".timeout 0");
        writer.Run(last);
        second.Run("COMMIT;");
        music.SetSetting("music - pause", "after", 1);

        EXPECT_EQ(music.GetSetting("dance level", 1), "a1");
        EXPECT_EQ(music.GetSetting("shell 100", 1), std::string(200, 'x'));
        EXPECT_EQ(writer.One("SELECT value FROM ini WHERE name='music - pause';"), "after");
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
        writer.Quit();
        first.Quit();
        second.Quit();
        CDbAccess::CloseConnections();
        EXPECT_EQ(IntegrityOf(File()), "ok");
        EXPECT_EQ(ShellRowsIn(File()), 100);
        EXPECT_EQ(SettingIn(File(), "dance level"), "a1");
        EXPECT_EQ(SettingIn(File(), "music - pause"), "after");
    }
}

// Another program's VACUUM that leaves the database smaller, emptied into the file by the program's
// own checkpoint: the file keeps its length (the pages past the database are free), and nothing of
// it, nor the shell's later rows and checkpoints beside the program's keys, is taken for a copy.
TEST_F(BesideSQLite, AVacuumThatShrinksTheDatabaseCostsNothing)
{
    OtherProgram writer(File());
    writer.Run(Rows(1, 400));
    writer.Run("PRAGMA wal_checkpoint(TRUNCATE);");
    music.SetSetting("dance level", "plus", 1);
    writer.Run("DELETE FROM ini WHERE name LIKE 'shell %';");
    writer.Run("VACUUM;");
    music.SetSetting("dance level", "a1", 1);
    const long long pages = std::stoll(writer.One("PRAGMA page_count;"));
    const long long pageSize = std::stoll(writer.One("PRAGMA page_size;"));
    EXPECT_GT(static_cast<long long>(fs::file_size(File())), pages * pageSize) << "the file kept its length";
    const std::vector<std::string> after = {"", "PRAGMA wal_checkpoint(PASSIVE);", "PRAGMA wal_checkpoint(TRUNCATE);"};
    for (size_t i = 0; i < after.size(); ++i) {
        writer.Run(Rows(int(i) * 10 + 1, int(i) * 10 + 10));
        writer.Run(after[i]);
        music.SetSetting("music - pause", std::to_string(i), 1);
        EXPECT_EQ(music.GetSetting("shell " + std::to_string(i * 10 + 10), 1), std::string(200, 'x'));
    }
    writer.Quit();
    CDbAccess::CloseConnections();
    EXPECT_TRUE(Boxes().empty()) << AllBoxes();
    for (const char* aside : {"mirtal.db.old-wal", "mirtal.db.damaged", "mirtal.db.saved"})
        EXPECT_FALSE(fs::exists(File(aside))) << aside;
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(ShellRowsIn(File()), 30);
    EXPECT_EQ(SettingIn(File(), "dance level"), "a1");
    EXPECT_EQ(SettingIn(File(), "music - pause"), "2");
}

// A touch sets the file's times and writes nothing: whatever the log holds that the file does
// not yet is still the file's.
TEST_F(BesideSQLite, ATouchAfterAReaderHeldTheLogCostsNothing)
{
    OtherProgram writer(File());
    OtherProgram reader(File());
    reader.Run("BEGIN; SELECT count(*) FROM ini;");
    writer.Run(Rows(1, 100));
    music.SetSetting("dance level", "plus", 1);
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), nullptr, 0), 0); // touch
    reader.Run("COMMIT;");
    music.SetSetting("music - pause", "after the touch", 1);

    EXPECT_EQ(music.GetSetting("shell 100", 1), std::string(200, 'x'));
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    writer.Quit();
    reader.Quit();
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(ShellRowsIn(File()), 100);
    EXPECT_EQ(SettingIn(File(), "dance level"), "plus");
    EXPECT_EQ(SettingIn(File(), "music - pause"), "after the touch");
}

// Moved aside while another program has it open: that program keeps the file's log beside the
// name, so nothing takes the name until it lets go; then the program writes it back there.
TEST_F(BesideSQLite, AFileMovedWhileAnotherProgramHasItOpenSharesNoLog)
{
    OtherProgram other(File());
    other.Run("SELECT count(*) FROM ini;");
    fs::rename(File(), File("moved.db"));
    other.Run("INSERT INTO ini VALUES('of the other program', 'one');");
    music.SetSetting("dance level", "plus", 1);

    EXPECT_FALSE(fs::exists(File())) << "nothing under the name while the other has the moved file open";
    EXPECT_EQ(music.GetSetting("of the other program", 1), "one");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(File() + " was moved to " + File("moved.db")), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("once that program has let go of it"), std::string::npos) << Boxes()[0];

    other.Quit();
    music.SetSetting("music - pause", "after", 1);
    CDbAccess::CloseConnections();
    for (const std::string& path : {File(), File("moved.db")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(IntegrityOf(path), "ok");
        EXPECT_EQ(SettingIn(path, "of the other program"), "one");
        EXPECT_EQ(SettingIn(path, "dance level"), "plus");
    }
    EXPECT_EQ(SettingIn(File(), "music - pause"), "after") << "written back under the name";
    EXPECT_EQ(Boxes().size(), 1u) << "the write-back the first box promised is not told again";
}

// Another database renamed over mirtal.db (as sync tools replace a file) while another program
// still has the old one open: the new file keeps its own rows and never gets the old one's.
TEST_F(BesideSQLite, AFileRenamedOverWhileAnotherProgramHoldsTheOldOneKeepsItsOwnRows)
{
    const std::string newer = NewerDatabase();
    OtherProgram other(File());
    other.Run("SELECT count(*) FROM ini;");
    fs::rename(newer, File());
    other.Run("INSERT INTO ini VALUES('of the old file', 'old');");
    music.SetSetting("dance level", "before the switch", 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("was replaced by another file"), std::string::npos) << Boxes()[0];

    other.Quit();
    music.SetSetting("dance level", "after the switch", 1);
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "of the new file"), "own");
    EXPECT_EQ(SettingIn(File(), "of the old file"), "<none>");
    EXPECT_EQ(SettingIn(File(), "dance level"), "after the switch");
}

// Another database renamed over mirtal.db the moment the program's last writes are committed, before
// they went from the log into the file: the program judges the new file once it has settled, but a
// program that opens it through SQLite at once (and closes it, as the last) takes nothing of the
// log beside the name, which the program wrote into the file it has open as soon as it saw the name
// hold another.
TEST_F(BesideSQLite, ADatabaseRenamedOverAsTheProgramCommitsGetsNoneOfItsChangesFromAProgramOpeningIt)
{
    const std::string newer = NewerDatabase();
    {
        // The log goes into the file once the writes together are over, just after the rename.
        const CDbAccess::WritesTogether together;
        music.SetSetting("dance level", "before the switch", 1);
        fs::rename(newer, File());
    }
    {
        OtherProgram other(File());
        EXPECT_EQ(other.One("SELECT value FROM ini WHERE name = 'of the new file';"), "own");
        other.Quit();
    }
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "of the new file"), "own");
    EXPECT_NE(SettingIn(File(), "dance level"), "before the switch");

    music.SetSetting("dance level", "after the switch", 1);
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "of the new file"), "own");
    EXPECT_EQ(SettingIn(File(), "dance level"), "after the switch");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("was replaced by another file"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("Mirtal goes on with the file now in its place. As it ends"), std::string::npos)
        << Boxes()[0];
}

// A copy put over mirtal.db while another program reads it, Mirtal's last changes still in the log
// only: the log belongs to the file as it was, and the other program uses it. Mirtal leaves both
// alone (and stays open, so that the other program is not the last to close the file, which would
// write the log into the copy), says so once, and reads the copy afresh once that program is gone.
TEST_F(BesideSQLite, ACopyPutOverWhileAnotherProgramReadsWaitsForItAndKeepsTheCopyWhole)
{
    testsupport::TempDir elsewhere;
    const std::string copied = storetest::BytesOf(CopyOfItsOwn(elsewhere.file("copy.db"), "of the copy"));
    OtherProgram reader(File());
    reader.Run("BEGIN; SELECT count(*) FROM ini;");
    music.SetSetting("dance level", "in the log only", 1); // the reader keeps it out of the file
    storetest::CopyOver(File(), copied);

    EXPECT_THROW(music.GetSetting("music - fade", 1), CppSQLite3Exception);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Another program still has it open"), std::string::npos) << Boxes()[0];
    EXPECT_THROW(music.SetSetting("music - pause", "while it waits", 1), CppSQLite3Exception);
    EXPECT_EQ(Boxes().size(), 1u) << "told once";

    reader.Quit();
    music.SetSetting("music - pause", "after", 1);
    EXPECT_EQ(music.GetSetting("of the copy", 1), "own");
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "of the copy"), "own");
    EXPECT_EQ(SettingIn(File(), "dance level"), "<none>") << "the log of the file as it was stays out of the copy";
    EXPECT_EQ(SettingIn(File(), "music - pause"), "after");
    EXPECT_EQ(Boxes().size(), 1u);
}

// Another program's rows still in the log (a read kept them out of the file) when a copy is put
// over the file: that log belongs to the file as it was. Where it cannot be kept aside (no room for
// mirtal.db.old-wal), nothing is cut and nothing read or stored meanwhile, and a box says so; once
// it can be, it is kept whole with those rows, and the copy is read afresh.
TEST_F(BesideSQLite, ALogThatCannotBeKeptAsideIsNeverCut)
{
    testsupport::TempDir elsewhere;
    const std::string copied = storetest::BytesOf(CopyOfItsOwn(elsewhere.file("copy.db"), "of the copy"));
    music.GetSetting("music - fade", 1);
    {
        OtherProgram reader(File());
        reader.Run("BEGIN; SELECT count(*) FROM ini;");
        OtherProgram writer(File());
        writer.Run(Rows(1, 60));
        writer.Quit();
        music.SetSetting("dance level", "in the log", 1); // the reader keeps both out of the file
        reader.Quit();
    }
    const std::string log = storetest::BytesOf(File("mirtal.db-wal"));
    ASSERT_NE(log.find("shell 60"), std::string::npos) << "the shell's rows wait in the log";
    storetest::CopyOver(File(), copied);

    // No file may grow past a few bytes: the log cannot be copied aside.
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto noRoom = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = was;
    tight.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    EXPECT_THROW(music.GetSetting("music - fade", 1), CppSQLite3Exception);
    EXPECT_THROW(music.SetSetting("music - pause", "while no room", 1), CppSQLite3Exception);
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, noRoom);
    EXPECT_EQ(storetest::BytesOf(File("mirtal.db-wal")), log) << "the log is left as it was";
    EXPECT_FALSE(fs::exists(File("mirtal.db.old-wal")));
    ASSERT_EQ(Boxes().size(), 1u) << AllBoxes();
    EXPECT_NE(Boxes()[0].find("could not keep that log aside"), std::string::npos) << Boxes()[0];

    music.SetSetting("music - pause", "after", 1);
    EXPECT_EQ(storetest::BytesOf(File("mirtal.db.old-wal")), log) << "kept whole, the shell's rows with it";
    CDbAccess::CloseConnections();
    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "of the copy"), "own");
    EXPECT_EQ(SettingIn(File(), "shell 1"), "<none>") << "nothing of the file as it was in the copy";
    EXPECT_EQ(SettingIn(File(), "dance level"), "<none>");
    EXPECT_EQ(SettingIn(File(), "music - pause"), "after");
}

// Written over in place with a file of the same size, its time set back as a disk with coarse
// times (FAT: two seconds) leaves it: the write itself is seen, not the file's times.
TEST_F(AnotherHand, ACopyOfTheSameSizeWithTheSameTimeIsStillSeen)
{
    music.SetSetting("dance level", "plus", 1);
    CDbAccess::CloseConnections();
    const std::string copied = storetest::BytesOf(File());
    music.SetSetting("dance level", "a2 a", 1); // as long: the same pages, the same size
    struct stat before {};
    ASSERT_EQ(::stat(File().c_str(), &before), 0);
    ASSERT_EQ(copied.size(), size_t(before.st_size));
    storetest::CopyOver(File(), copied);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    music.SetSetting("music - pause", "after the copy", 1);
    CDbAccess::CloseConnections();

    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(SettingIn(File(), "dance level"), "plus") << "the copy's";
    EXPECT_EQ(SettingIn(File(), "music - pause"), "after the copy");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("was changed by another program"), std::string::npos) << Boxes()[0];
}

// A backup put back in place is in the older journal mode: the program puts it back in the log's,
// so that a reader beside never holds its writes up.
TEST_F(BesideSQLite, ABackupPutInPlaceGoesBackToTheLogSoAReaderHoldsNothingUp)
{
    ASSERT_EQ(store::BackupAtStart(dir.str()), store::BackupResult::Copied);
    storetest::CopyOver(File(), storetest::BytesOf(store::BackupFiles(dir.str()).front()));
    music.SetSetting("dance level", "plus", 1);
    EXPECT_TRUE(CppSQLite3DB::UsesWriteAheadLog(File()));
    OtherProgram reader(File());
    reader.Run("BEGIN; SELECT count(*) FROM ini;");
    music.SetSetting("dance level", "a1", 1); // would wait for the reader in the older mode
    EXPECT_EQ(reader.One("SELECT value FROM ini WHERE name='dance level';"), "plus") << "its own view";
    reader.Run("COMMIT;");
    EXPECT_EQ(reader.One("SELECT value FROM ini WHERE name='dance level';"), "a1");
}

// Moved aside while the program waits for events, and again once the program wrote it back: the
// file written back is followed as the one before was, so it is written back again, and the next
// change finds everything the program held under the name (never a file made anew there).
TEST_F(AnotherHand, AFileWrittenBackIsFollowedThereAndWrittenBackAgain)
{
    Marks("before");
    CDbAccess::BeginLooks(); // as the main window's loop is about to run
    win::ClearMessageBoxLog();
    const std::string aside[] = {File("aside1.db"), File("aside2.db")};
    for (size_t time = 0; time < std::size(aside); ++time) {
        ASSERT_EQ(storetest::Hand::Rename(File(), aside[time], {})->Finish().result, 0);
        EXPECT_TRUE(
            testsupport::inEventLoopUntil([&] { return Boxes().size() == time + 1 && fs::exists(File()); }, 10000))
            << "written back with no use of the file, time " << time + 1 << ": " << AllBoxes();
    }
    EXPECT_NO_THROW(music.SetSetting("music - pause", "after", 1));
    EXPECT_EQ(music.GetSetting("mark 0", 1), "before");
    CDbAccess::CloseConnections();

    EXPECT_EQ(IntegrityOf(File()), "ok");
    EXPECT_EQ(MarksAt(File(), "before"), 40);
    EXPECT_EQ(SettingIn(File(), "music - pause"), "after");
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << AllBoxes();
    for (size_t time = 0; time < std::size(aside); ++time) {
        EXPECT_NE(boxes[time].find(File() + " was moved to " + aside[time]), std::string::npos) << boxes[time];
        EXPECT_NE(boxes[time].find("Mirtal wrote what it holds back to " + File()), std::string::npos) << boxes[time];
        EXPECT_EQ(MarksAt(aside[time], "before"), 40) << "the moved file keeps what it held";
    }
}

} // namespace
