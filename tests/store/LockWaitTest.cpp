// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A wait on the user-interface thread for a file another program holds (the sqlite3 shell in
// the middle of a write): what runs inside it and meets a held file.
#include "OtherProgram.h"
#include "StoreFixture.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"
#include "store/CppSQLite3.h"
#include "store/LockWait.h"
#include "store/MusicDb.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using storetest::OtherProgram;
using testsupport::TempDir;

// A database of one table beside the sqlite3 shell that has run `held` on it; the wait's note
// comes after `noteMs`, and its box is answered Cancel. Both are set back as it ends.
struct BesideAShell {
    BesideAShell(const std::string& pragmas, const std::string& held, int noteMs) : path(dir.file("mirtal.db"))
    {
        db.Open(path);
        db.Execute(pragmas + " CREATE TABLE ini(name, value);");
        shell = std::make_unique<OtherProgram>(path);
        shell->Run(held);
        lockwait::SetNoteSpan(noteMs);
        win::ClearMessageBoxLog();
        win::SetMessageBoxAnswerer([](const win::MessageBoxRequest&) -> std::optional<int> { return IDCANCEL; });
    }
    ~BesideAShell()
    {
        lockwait::SetNoteSpan(5000);
        win::SetMessageBoxAnswerer({});
    }
    TempDir dir;
    std::string path;
    CppSQLite3DB db;
    std::unique_ptr<OtherProgram> shell;
};

// A handler run inside the wait (a timer's) that writes to the held file fails at once, and
// its failure is not marked as told: its handler says that its change was not stored. The wait
// itself ends as the other program lets go, and its write is stored.
TEST(LockWait, AWriteInsideTheWaitFailsUntoldAndTheWaitGoesOn)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    // The other program lets go long before the note would ask; should it not, the box answers Cancel.
    BesideAShell beside("PRAGMA journal_mode=WAL;", "BEGIN IMMEDIATE; INSERT INTO ini VALUES('the shell''s', 'x');",
                        30000);
    const std::string& path = beside.path;
    CppSQLite3DB& db = beside.db;
    OtherProgram& shell = *beside.shell;

    std::optional<CppSQLite3Exception> inside;
    bool waiting = false;
    QTimer::singleShot(0, [&] {
        waiting = lockwait::Waiting();
        CppSQLite3DB other;
        other.Open(path);
        try {
            other.Execute("INSERT INTO ini VALUES('the timer''s', 'y');");
        } catch (const CppSQLite3Exception& e) {
            inside = e;
        }
        shell.Run("COMMIT;");
    });
    EXPECT_EQ(db.Execute("INSERT INTO ini VALUES('the waiting one''s', 'z');"), 1);

    EXPECT_TRUE(waiting) << "the timer ran before the wait";
    ASSERT_TRUE(inside.has_value()) << "the write inside the wait went through";
    EXPECT_EQ(inside->ErrorCode() & 0xff, 5);
    EXPECT_FALSE(inside->Told()) << "nobody told the caller that the timer's change was not stored";
    EXPECT_TRUE(win::MessageBoxLog().empty());
    EXPECT_FALSE(lockwait::Waiting());
    EXPECT_EQ(db.QueryScalar("SELECT count(*) FROM ini WHERE name IN ('the shell''s', 'the waiting one''s');"), 2);
    EXPECT_EQ(db.QueryScalar("SELECT count(*) FROM ini WHERE name = 'the timer''s';"), 0);
}

// Many rows written beside another program that reads a file in the older journal mode: SQLite
// spills its cache into the file on the way, which needs the file to itself, and gives up quietly
// where it cannot. Cancel in the box that says so ends the whole transaction there, once: no wait
// and no box again at each spill after it, and nothing of it stored.
TEST(LockWait, CancelAtASpillOfTheCacheEndsTheTransactionOnce)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    BesideAShell beside("PRAGMA journal_mode=DELETE; PRAGMA cache_size=10;", "BEGIN; SELECT count(*) FROM ini;", 50);
    CppSQLite3DB& db = beside.db;

    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "statements run as text" : "statements with parameters");
        win::ClearMessageBoxLog();
        db.Execute("BEGIN;");
        std::optional<CppSQLite3Exception> failed;
        try {
            for (int row = 0; row < 40; ++row) {
                const std::string name = "row " + std::to_string(row);
                if (plain)
                    db.Execute("INSERT INTO ini VALUES('" + name + "', zeroblob(3000));");
                else
                    db.Execute("INSERT INTO ini VALUES(?, ?);", {name, std::string(3000, 'x')});
            }
            db.Execute("COMMIT;");
        } catch (const CppSQLite3Exception& e) {
            failed = e;
            db.Execute("ROLLBACK;");
        }
        ASSERT_TRUE(failed.has_value()) << "stored beside the reader";
        EXPECT_TRUE(failed->Told()) << failed->ErrorMessage();
        EXPECT_NE(failed->ErrorMessage().find("database is locked"), std::string::npos) << failed->ErrorMessage();
        EXPECT_EQ(win::MessageBoxLog().size(), 1u);
    }
    beside.shell->Quit();
    EXPECT_EQ(db.QueryScalar("SELECT count(*) FROM ini;"), 0);
}

// The music manager's Save beside another program that writes through SQLite: its batch reads
// (a setting, then the song's row) before it writes, and still waits its turn and stores, whether
// the other program holds a write for a moment, committed since the batch's read, or empties its
// log into the file (a TRUNCATE checkpoint, which waits for every reader). No box, the other
// program's row kept too.
using LockWaitBeside = storetest::DataFolder;

TEST_F(LockWaitBeside, ABatchThatReadsBeforeItWritesWaitsForAnotherProgramAndStores)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    CMusicDb music;
    music.CreateSchema();
    const std::string path = dir.file("mirtal.db");
    const std::string song = "/music/A Song.mp3";
    const auto save = [&](const std::string& comment, int own) {
        music.SaveMusicRow(song, "44100", "0", "2.5", "100", "0", "0", "0", "0", "0", "", "0", "100", comment, "0", "0",
                           "0", "0", "0", "0", "0", "0", "0.0", "0.0", own);
    };
    save("before", 1);
    lockwait::SetNoteSpan(30000);
    win::ClearMessageBoxLog();
    win::SetMessageBoxAnswerer([](const win::MessageBoxRequest&) -> std::optional<int> { return IDCANCEL; });

    enum class Other { HoldsAWrite, CommittedSinceTheRead, Checkpoints };
    for (const Other other : {Other::HoldsAWrite, Other::CommittedSinceTheRead, Other::Checkpoints}) {
        SCOPED_TRACE(int(other));
        const std::string row = "shell " + std::to_string(int(other));
        const std::string insert = "INSERT INTO ini VALUES('" + row + "', 'x');";
        const std::string comment = "saved beside " + std::to_string(int(other));
        OtherProgram shell(path);
        std::thread lettingGo;
        music.BeginBatch();
        music.GetSettingInt("music - colsortglobal", 0);
        switch (other) {
        case Other::HoldsAWrite:
            shell.Run("BEGIN IMMEDIATE; " + insert);
            lettingGo = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                shell.Run("COMMIT;");
            });
            break;
        case Other::CommittedSinceTheRead: shell.Run(insert); break;
        case Other::Checkpoints:
            lettingGo = std::thread([&] { shell.Run(insert + " PRAGMA wal_checkpoint(TRUNCATE);"); });
            // Its write lock taken: the checkpoint holds it while it waits for the batch's read.
            for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                 !CppSQLite3DB::HeldByAnother(path);)
                if (std::chrono::steady_clock::now() > end) {
                    ADD_FAILURE() << "the shell never held the file";
                    break;
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            break;
        }
        try {
            save(comment, 0);
            music.CommitBatch();
        } catch (const CppSQLite3Exception& e) {
            ADD_FAILURE() << "the Save failed: " << e.ErrorMessage();
            music.AbortBatch();
        }
        if (lettingGo.joinable())
            lettingGo.join();
        shell.Quit();
        EXPECT_EQ(music.GetCommentText(song, 1), comment);
        EXPECT_EQ(music.GetSetting(row, 1), "x");
    }
    EXPECT_TRUE(win::MessageBoxLog().empty());
    lockwait::SetNoteSpan(5000);
    win::SetMessageBoxAnswerer({});
}

} // namespace
