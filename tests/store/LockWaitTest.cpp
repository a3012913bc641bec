// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A wait on the user-interface thread for a file another program holds (the sqlite3 shell in
// the middle of a write): what runs inside it and meets a held file.
#include "OtherProgram.h"

#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"
#include "store/CppSQLite3.h"
#include "store/LockWait.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using storetest::OtherProgram;
using testsupport::TempDir;

// A handler run inside the wait (a timer's) that writes to the held file fails at once, and
// its failure is not marked as told: its handler says that its change was not stored. The wait
// itself ends as the other program lets go, and its write is stored.
TEST(LockWait, AWriteInsideTheWaitFailsUntoldAndTheWaitGoesOn)
{
    if (!OtherProgram::Available())
        GTEST_SKIP() << "no sqlite3 shell";
    TempDir dir;
    const std::string path = dir.file("mirtal.db");
    CppSQLite3DB db;
    db.Open(path);
    db.Execute("PRAGMA journal_mode=WAL; CREATE TABLE ini(name, value);");
    OtherProgram shell(path);
    shell.Run("BEGIN IMMEDIATE; INSERT INTO ini VALUES('the shell''s', 'x');");
    // The other program lets go long before the note would ask; should it not, the box answers Cancel.
    lockwait::SetNoteSpan(30000);
    win::ClearMessageBoxLog();
    win::SetMessageBoxAnswerer([](const win::MessageBoxRequest&) -> std::optional<int> { return IDCANCEL; });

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
    lockwait::SetNoteSpan(5000);
    win::SetMessageBoxAnswerer({});
}

} // namespace
