// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/CppSQLite3.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

// Runs the action and answers the exception it raised.
CppSQLite3Exception Raised(const std::function<void()>& action)
{
    // Exceptions of other types are not caught here; they leave the helper and fail the test on
    // their own.
    try {
        action();
    } catch (const CppSQLite3Exception& e) {
        return e;
    }
    // The ASSERT and FAIL macros need a function returning void, so the failure is recorded
    // without leaving, and a placeholder with code 0 lets the caller's comparisons run on.
    ADD_FAILURE() << "no exception";
    return CppSQLite3Exception(0, "none");
}

// Gives each test a new database file with three rows: a full one, one of NULLs in the middle, and
// one whose text is no number. Tests rely on these positions, row index 1 being the NULL row.
class SqliteLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(dir.file("t.db"));
        // One Execute call runs the whole list of statements. Later tests count from these three
        // rows.
        db.Execute("create table t(a int, b varchar(20), c double);"
                   "insert into t values (1, 'one', 1.5);"
                   "insert into t values (NULL, NULL, NULL);"
                   "insert into t values (3, 'true', -2.25);");
    }
    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, while the folder object still exists.
    TempDir dir;
    CppSQLite3DB db;
};

TEST(SqliteException, MessageCarriesCodeNameCodeAndDetail)
{
    struct Case {
        int code;
        const char* detail;
        const char* message;
    };
    // The name is looked up from the low byte of the code, while the full number is printed: 266
    // is 256 + 10, and 10 is SQLITE_IOERR. A null detail reads as an empty one, and a code without
    // a name gives UNKNOWN_ERROR.
    const Case cases[] = {
        {1000, "Database not open", "CPPSQLITE_ERROR[1000]: Database not open"},
        {1, "near \"x\": syntax error", "SQLITE_ERROR[1]: near \"x\": syntax error"},
        {5, "database is locked", "SQLITE_BUSY[5]: database is locked"},
        {25, nullptr, "SQLITE_RANGE[25]: "},
        {26, "x", "SQLITE_NOTADB[26]: x"},
        {266, "disk I/O error", "SQLITE_IOERR[266]: disk I/O error"}, // SQLITE_IOERR_READ
        {99, "z", "UNKNOWN_ERROR[99]: z"},
        {100, "", "SQLITE_ROW[100]: "},
        {101, "", "SQLITE_DONE[101]: "},
        {-1, "y", "UNKNOWN_ERROR[-1]: y"},
    };
    for (const Case& c : cases) {
        const CppSQLite3Exception e(c.code, c.detail);
        EXPECT_EQ(e.ErrorCode(), c.code);
        EXPECT_EQ(e.ErrorMessage(), c.message);
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_STREQ(CppSQLite3Exception::CodeName(0), "SQLITE_OK");
    EXPECT_STREQ(CppSQLite3Exception::CodeName(14), "SQLITE_CANTOPEN");
}

TEST(SqliteErrors, EveryFailingStatementCarriesSqlitesMessageAndTheFile)
{
    // A file that is no database: SQLite finds out at the first statement.
    TempDir dir;
    const std::string path = dir.file("mirtal.db");
    // The content does not begin with SQLite's file header. Open still succeeds, because SQLite
    // reads the header only when a statement needs it.
    testsupport::writeFile(path, std::string(4096, 'x'));
    CppSQLite3DB db;
    db.Open(path);
    // Each entry takes another public way into the layer, so the code, SQLite's message and the
    // file name have to be attached on all of these paths. They share one connection, which must
    // fail the same way again after a failure.
    const std::function<void()> statements[] = {
        [&] { db.QueryScalar("select count(*) from sqlite_master;"); },
        [&] { db.TableExists("t"); },
        [&] { db.Execute("create table t(a);"); },
        [&] { db.GetTable("select 1 from sqlite_master;"); },
        [&] { db.GetTableLimited("select 1 from sqlite_master;", 10, 1000); },
    };
    for (const auto& statement : statements) {
        const CppSQLite3Exception e = Raised(statement);
        EXPECT_EQ(e.ErrorCode(), 26);
        EXPECT_EQ(e.ErrorMessage(), "SQLITE_NOTADB[26]: file is not a database (file \"" + path + "\")");
    }
}

// Before the start opens a data file it asks whether another program holds it. The question
// writes nothing: a log with frames beside the file (a folder copied while Mirtal ran) stays as
// it lies, and so do the file and its shared memory. On a full disk the pages a checkpoint adds
// to the file take the room that the shared memory, removed with the log and made anew at the
// next open, then cannot find, and the file cannot be read at all.
TEST(SqliteProbes, AskingWhetherAFileIsHeldWritesNothing)
{
    TempDir dir;
    const std::string path = dir.file("utility.db");
    {
        CppSQLite3DB db;
        db.Open(path);
        db.GetTable("PRAGMA journal_mode=WAL;");
        db.Execute("create table t(x);");
        // The rows come to about 400000 bytes, some 100 pages of 4096. That is below the 1000
        // pages at which SQLite by default checkpoints after a commit, so they stay in the log.
        db.Execute("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO t SELECT printf('%.200c', 'x') FROM n; COMMIT;");
        // An ordinary close of the last connection would copy the log into the file and delete it,
        // leaving nothing to test.
        db.CloseWithoutWriting();
    }
    // Measures the file, its log and its shared memory in that order. A missing one counts as -1,
    // so a removed log differs from an empty one.
    const auto sizes = [&] {
        std::vector<long long> out;
        for (const char* side : {"", "-wal", "-shm"}) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(path + side, ec);
            out.push_back(ec ? -1 : static_cast<long long>(size));
        }
        return out;
    };
    const std::vector<long long> before = sizes();
    // Sizes alone would miss a page overwritten in place, so the bytes are kept as well.
    const std::string bytes = testsupport::readFile(path);
    // These two must hold before the probes run; without a filled log the comparison afterwards
    // would prove nothing.
    ASSERT_GT(before[1], before[0]) << "the log holds pages past the file's end";
    ASSERT_GT(before[2], 0) << "the shared memory lies beside it";

    EXPECT_FALSE(CppSQLite3DB::HeldByAnother(path));
    EXPECT_TRUE(CppSQLite3DB::UsesWriteAheadLog(path));
    EXPECT_EQ(sizes(), before) << "the file, its log and its shared memory as they lay";
    // Compared as a bool so that a failure does not print the whole binary file.
    EXPECT_TRUE(testsupport::readFile(path) == bytes) << "nothing written into the file";
    CppSQLite3DB db;
    // A real open comes last because it may change the files. Finding all 2000 rows shows that the
    // log could still be read.
    db.Open(path);
    EXPECT_EQ(db.QueryScalar("select count(*) from t;"), 2000);
}

TEST_F(SqliteLayer, TypedQueriesAreStoppedByTimeAndRows)
{
    // The second argument bounds the rows and the third the time. Three rows stay under the limit
    // of 10, so the result comes back whole.
    CppSQLite3Table all = db.GetTableLimited("select a, b from t order by rowid;", 10, 5000);
    ASSERT_EQ(all.RowCount(), 3);
    ASSERT_EQ(all.FieldCount(), 2);
    EXPECT_STREQ(all.FieldText(1), "one");
    all.SetRow(1);
    EXPECT_EQ(all.FieldText(0), nullptr);
    CppSQLite3Table moved = all; // hands the rows over
    moved.SetRow(2);
    EXPECT_STREQ(moved.FieldText(1), "true");
    EXPECT_EQ(db.GetTableLimited("select a from t where a = 99;", 10, 5000).RowCount(), 0);

    // The recursion has no end condition and yields a row at each step, so the row limit of 1000
    // is reached long before the time limit.
    const std::string endless = "with recursive n(i) as (select 1 union all select i + 1 from n) select i from n;";
    const CppSQLite3Exception rows = Raised([&] { db.GetTableLimited(endless, 1000, 60000); });
    EXPECT_EQ(rows.ErrorCode(), CPPSQLITE_ERROR);
    EXPECT_NE(rows.ErrorMessage().find("more than 1000 rows"), std::string::npos);

    // Rows that never come out: only the clock stops it.
    const std::string silent = "with recursive n(i) as (select 1 union all select i + 1 from n) "
                               "select count(*) from n;";
    // The count would give its single row only after the endless recursion, so the row limit
    // cannot apply. Code 9 is SQLITE_INTERRUPT.
    const CppSQLite3Exception time = Raised([&] { db.GetTableLimited(silent, 1000, 300); });
    EXPECT_EQ(time.ErrorCode(), 9);
    // The connection works on afterwards.
    EXPECT_EQ(db.QueryScalar("select count(*) from t;"), 3);
}

TEST_F(SqliteLayer, MisuseRaisesTheLayersOwnErrors)
{
    // Four different states: a connection that was never opened, a table without results, a result
    // without rows, and a filled result. The cases below capture them by reference.
    CppSQLite3DB closed;
    CppSQLite3Table empty;
    CppSQLite3Table none = db.GetTable("select * from t where a = 99;");
    CppSQLite3Table rows = db.GetTable("select * from t;");

    struct Case {
        const char* name;
        std::function<void()> action;
        const char* text;
    };
    // Indexes run from 0 to the count less one. With three rows and three columns, index 3 is the
    // first one refused, and -1 is refused as well. The result without rows has no fields either,
    // so even field 0 is invalid.
    const Case cases[] = {
        {"execute closed", [&] { closed.Execute("select 1;"); }, "Database not open"},
        {"get table closed", [&] { closed.GetTable("select 1;"); }, "Database not open"},
        {"table exists closed", [&] { closed.TableExists("t"); }, "Database not open"},
        {"empty table rows", [&] { empty.RowCount(); }, "Null Results pointer"},
        {"empty table fields", [&] { empty.FieldCount(); }, "Null Results pointer"},
        {"no-row result field", [&] { none.FieldText(0); }, "Invalid field index requested"},
        {"row past end", [&] { rows.SetRow(rows.RowCount()); }, "Invalid row index requested"},
        {"negative row", [&] { rows.SetRow(-1); }, "Invalid row index requested"},
        {"field past end", [&] { rows.FieldText(3); }, "Invalid field index requested"},
        {"scalar of no row", [&] { db.QueryScalar("select a from t where a = 99;"); }, "Invalid scalar query"},
    };
    for (const Case& c : cases) {
        const CppSQLite3Exception e = Raised(c.action);
        // The layer's own errors share the code 1000, which keeps them apart from SQLite's codes;
        // the text tells them from one another.
        EXPECT_EQ(e.ErrorCode(), CPPSQLITE_ERROR) << c.name;
        EXPECT_EQ(e.ErrorMessage(), std::string("CPPSQLITE_ERROR[1000]: ") + c.text) << c.name;
    }
}

TEST_F(SqliteLayer, SqliteErrorsKeepSqlitesCodeAndText)
{
    const CppSQLite3Exception syntax = Raised([&] { db.Execute("selec * from t;"); });
    EXPECT_EQ(syntax.ErrorCode(), 1);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of SQLite's wording open.
    EXPECT_EQ(syntax.ErrorMessage().rfind("SQLITE_ERROR[1]: ", 0), 0u) << syntax.ErrorMessage();
    EXPECT_NE(syntax.ErrorMessage().find("syntax error"), std::string::npos);

    const CppSQLite3Exception missing = Raised([&] { db.GetTable("select * from nothere;"); });
    EXPECT_EQ(missing.ErrorMessage(), "SQLITE_ERROR[1]: no such table: nothere (file \"" + dir.file("t.db") + "\")");
    EXPECT_EQ(missing.FileName(), dir.file("t.db"));

    // The folders do not exist and SQLite does not create them, so the error arises while opening,
    // unlike with a file that is no database. Code 14 is SQLITE_CANTOPEN.
    const CppSQLite3Exception cantOpen = Raised([&] {
        CppSQLite3DB other;
        other.Open(dir.file("no/such/folder/x.db"));
    });
    EXPECT_EQ(cantOpen.ErrorCode(), 14);
}

TEST_F(SqliteLayer, TableHoldsTheWholeResultAndNullsReadAsDefaults)
{
    // A new table stands on row 0, so its fields can be read before any SetRow.
    CppSQLite3Table t = db.GetTable("select a, b, c from t;");
    ASSERT_EQ(t.RowCount(), 3);
    ASSERT_EQ(t.FieldCount(), 3);
    EXPECT_STREQ(t.FieldText(1), "one");

    t.SetRow(1);
    EXPECT_EQ(t.FieldText(0), nullptr);
    EXPECT_TRUE(t.FieldIsNull(1));
    // The second argument is the answer for NULL. FieldText takes none and answers a null pointer,
    // which callers must check for.
    EXPECT_EQ(t.FieldInt(0, 7), 7);
    EXPECT_EQ(t.FieldFloat(2, 0.5), 0.5);
    EXPECT_STREQ(t.FieldTextOr(1, "none"), "none");

    t.SetRow(2);
    // The default covers NULL alone: a text that is no number reads as 0, not as the 9 passed in.
    EXPECT_EQ(t.FieldInt(1, 9), 0); // "true" is no number
    EXPECT_EQ(t.FieldFloat(2), -2.25);
    EXPECT_FALSE(t.FieldIsNull(0));

    CppSQLite3Table none = db.GetTable("select * from t where a = 99;");
    // With no rows the column count is 0 too, although the query selects three columns.
    EXPECT_EQ(none.RowCount(), 0);
    EXPECT_EQ(none.FieldCount(), 0);
}

TEST_F(SqliteLayer, BoundTextsStayValues)
{
    // The second text would match each row with a b value if it were pasted into the SQL; bound,
    // it is compared as a plain value and matches none. The third text has no placeholder and is
    // ignored.
    CppSQLite3Table t =
        db.GetTable("SELECT b FROM t WHERE b = ?1 OR b = ?2 ORDER BY a;", {"one", "x' OR '1'='1", "unused"});
    ASSERT_EQ(t.RowCount(), 1);
    t.SetRow(0);
    EXPECT_STREQ(t.FieldText(0), "one");
    EXPECT_EQ(db.GetTable("SELECT ?1;", {"it's"}).FieldCount(), 1);
    EXPECT_EQ(Raised([&] { db.GetTable("SELECT * FROM missing WHERE a = ?1;", {"1"}); }).ErrorCode(), 1);
}

TEST_F(SqliteLayer, AssigningATableHandsItsResultsOver)
{
    CppSQLite3Table source = db.GetTable("select * from t;");
    CppSQLite3Table target;
    // Plain assignment moves the results, so the source is left empty and raises an error when
    // read. Copying through the constructor does the same.
    target = source;
    EXPECT_EQ(target.RowCount(), 3);
    EXPECT_EQ(Raised([&] { source.RowCount(); }).ErrorMessage(), "CPPSQLITE_ERROR[1000]: Null Results pointer");

    CppSQLite3Table copied(target);
    EXPECT_EQ(copied.RowCount(), 3);
    EXPECT_EQ(Raised([&] { target.FieldCount(); }).ErrorCode(), CPPSQLITE_ERROR);

    // Assigning over a table that holds results releases them first (the sanitizer build sees leaks).
    CppSQLite3Table other = db.GetTable("select a from t;");
    // The field counts show whose results are held: a alone gives 1, the full select handed over
    // gives 3, and the assignment from a temporary brings it back to 1.
    other = copied;
    EXPECT_EQ(other.FieldCount(), 3);
    other = db.GetTable("select b from t;");
    EXPECT_EQ(other.FieldCount(), 1);
}

TEST_F(SqliteLayer, ExecuteReportsChangedRowsAndTableExistsQuotesTheName)
{
    // The NULL row fails the condition, so two of the three rows are changed.
    EXPECT_EQ(db.Execute("update t set b = 'x' where a is not null;"), 2);
    EXPECT_TRUE(db.TableExists("t"));
    EXPECT_FALSE(db.TableExists("missing"));
    // Names that would not fit a fixed buffer or that hold a quote stay one literal.
    EXPECT_FALSE(db.TableExists(std::string(200, 'n')));
    // Pasted in unquoted, this name would make the condition true for any table. It has to be
    // treated as one odd name that does not exist.
    EXPECT_FALSE(db.TableExists("t' or '1'='1"));
    db.Execute("create table \"it's\"(x int);");
    EXPECT_TRUE(db.TableExists("it's"));
    EXPECT_EQ(db.QueryScalar("select count(*) from t;"), 3);
}

TEST_F(SqliteLayer, BoundWritesStoreTheTextsAsTheyAre)
{
    // Holds a closing quote, a statement end, a comment mark, two placeholder forms and a percent
    // sign, each of which would act on the SQL if the text were inserted into it.
    const std::string nasty = "x'); drop table t; -- ? :a 50%";
    // The 7 is bound as text, but the int column turns it into a number. The comparison with a
    // bound 7 below converts in the same way and finds the row.
    EXPECT_EQ(db.Execute("insert into t(a, b) values (?, ?);", {"7", nasty}), 1);
    CppSQLite3Table found = db.GetTable("select b from t where b = ? and a = ?;", {nasty, "7"});
    ASSERT_EQ(found.RowCount(), 1);
    EXPECT_EQ(found.FieldText(0), nasty);
    // The wildcards stand in the SQL and are joined to the bound value, so the text itself needs
    // no quoting.
    EXPECT_EQ(db.GetTable("select b from t where b like '%' || ? || '%';", {"drop table"}).RowCount(), 1);
    EXPECT_EQ(db.Execute("update t set b = ? where b = ?;", {"plain", nasty}), 1);
    EXPECT_EQ(db.GetTable("select * from t where b = ?;", {"nothing"}).RowCount(), 0);

    // Only the first statement runs: a second one after it never does.
    EXPECT_EQ(db.Execute("update t set b = ? where b = ?; drop table t;", {"again", "plain"}), 1);
    EXPECT_TRUE(db.TableExists("t"));
    EXPECT_EQ(Raised([&] { db.Execute("insert into nosuch values (?);", {"1"}); }).ErrorCode(), 1);
    // Three rows from the fixture and the one inserted; the failed insert added nothing.
    EXPECT_EQ(db.QueryScalar("select count(*) from t;"), 4);
}

TEST_F(SqliteLayer, KeptStatementsRunAgainWithNewTextsAndEndWithTheConnection)
{
    const char* select = "select a from t where b = ?1;";
    const char* update = "update t set b = ?2 where b = ?1;";
    // Each round renames the row to the next text: one to v0, v0 to v1, v1 to v2. The number 1 in
    // column a identifies the row throughout.
    const std::vector<std::string> names{"one", "v0", "v1", "v2"};
    for (size_t round = 1; round < names.size(); ++round) {
        const std::string& from = names[round - 1];
        // Numbered placeholders take the texts by number, not by place in the SQL: ?1 is the old
        // text although ?2 comes first in the statement.
        EXPECT_EQ(db.ExecuteKept(update, {from, names[round]}), 1);
        CppSQLite3Table t = db.GetTableKept(select, {names[round]});
        ASSERT_EQ(t.RowCount(), 1);
        EXPECT_STREQ(t.FieldText(0), "1");
        // The same kept statement runs again with the old text and must find nothing, so neither
        // its earlier text nor its earlier rows may linger.
        EXPECT_EQ(db.GetTableKept(select, {from}).RowCount(), 0);
    }
    // A kept statement holds no read open: another connection can write.
    CppSQLite3DB second;
    second.Open(dir.file("t.db"));
    // With a short wait, a lock still held by the kept statement would show as a quick failure.
    second.SetBusyTimeout(50);
    EXPECT_EQ(second.Execute("insert into t values (4, 'four', 0);"), 1);
    EXPECT_EQ(db.GetTableKept(select, {"four"}).RowCount(), 1);
    // A failed run leaves the statement usable.
    EXPECT_EQ(Raised([&] { db.ExecuteKept("insert into nosuch values (?1);", {"1"}); }).ErrorCode(), 1);
    db.Execute("create table u(a int unique);");
    const char* insert = "insert into u values (?1);";
    EXPECT_EQ(db.ExecuteKept(insert, {"1"}), 1);
    // Code 19 is SQLITE_CONSTRAINT, from the unique column. The statement has to be reset after
    // this, or the next run could not bind the 2.
    EXPECT_EQ(Raised([&] { db.ExecuteKept(insert, {"1"}); }).ErrorCode(), 19);
    EXPECT_EQ(db.ExecuteKept(insert, {"2"}), 1);
    // Another file on the same object prepares against its own tables.
    db.Open(dir.file("other.db"));
    // The columns are in the other order here and the SQL text is the same as before, so a
    // statement kept from the first file would not fit. The 7 must come from this file's column a.
    db.Execute("create table t(b varchar(20), a int);");
    db.Execute("insert into t values ('x', 7);");
    CppSQLite3Table t = db.GetTableKept(select, {"x"});
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_STREQ(t.FieldText(0), "7");
}

TEST_F(SqliteLayer, BusyTimeoutBoundsTheWaitForALockedFile)
{
    // The transaction is left open on purpose: it holds the write lock until the commit below.
    db.Execute("begin; insert into t values (4, 'four', 0);");
    CppSQLite3DB second;
    second.Open(dir.file("t.db"));
    second.SetBusyTimeout(50);
    EXPECT_EQ(second.BusyTimeout(), 50);
    const CppSQLite3Exception e = Raised([&] { second.Execute("insert into t values (5, 'five', 0);"); });
    // Code 5 is SQLITE_BUSY, raised once the wait of 50 has run out.
    EXPECT_EQ(e.ErrorCode(), 5);
    EXPECT_EQ(e.ErrorMessage().rfind("SQLITE_BUSY[5]: ", 0), 0u);
    // Readers still see the committed state.
    EXPECT_EQ(second.QueryScalar("select count(*) from t;"), 3);
    db.Execute("commit;");
    // Only the first connection's row was added; the refused insert left no trace.
    EXPECT_EQ(second.QueryScalar("select count(*) from t;"), 4);
}

TEST_F(SqliteLayer, ReopeningAndClosingAreSafe)
{
    EXPECT_EQ(CppSQLite3DB().BusyTimeout(), 60000);
    db.Open(dir.file("t.db")); // reopen: the first connection is released, not stranded
    EXPECT_EQ(db.QueryScalar("select count(*) from t;"), 3);
    db.Close();
    // A second close on a closed connection must do nothing.
    db.Close();
    EXPECT_FALSE(db.IsOpen());
}

// Rows handed out one by one read as the whole table reads them, field for field: numbers
// as SQLite writes them (reals too, also once more distinct reals went by than the
// row-by-row read keeps), NULL as null, texts byte for byte.
TEST_F(SqliteLayer, RowsHandedOutReadAsTheWholeTable)
{
    // The columns have no type, so SQLite converts nothing on insert: '12' stays a text and 15
    // stays a number in the text column.
    db.Execute("create table v(i, r, t);");
    db.Execute("BEGIN");
    // Covers the ends of the 64-bit integer range, a negative zero, an empty text beside NULL,
    // non-ASCII text, a blob starting with a zero byte and a text of 100000 characters. The blob
    // compares as an empty string, since the comparison stops at the zero.
    const char* const odd[] = {
        "NULL, NULL, NULL",
        "0, 0.0, ''",
        "-9223372036854775808, -0.0, 'It''s \"quoted\"'",
        "9223372036854775807, 1e300, 'Ärger – Café ☕'",
        "-1, 0.1, '  spaced  '",
        "42, 12.5, x'00ff'",
        "7, 2.0, printf('%.*c', 100000, 'x')",
        "'12', '3.5', 15",
    };
    for (const char* values : odd)
        db.Execute(std::string("insert into v values (") + values + ");");
    // More distinct reals than the read keeps texts for, then the first ones again.
    db.Execute("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 6000) "
               "INSERT INTO v SELECT n, n / 7.0 + 0.125, NULL FROM k;");
    // The odd rows took rowids 1 to 8, so 9 to 40 are the first 32 generated rows. Copied to the
    // end, their reals come round again after 6000 distinct ones.
    db.Execute("INSERT INTO v SELECT i, r, t FROM v WHERE rowid BETWEEN 9 AND 40;");
    db.Execute("COMMIT");

    CppSQLite3Table table = db.GetTable("select i, r, t from v;");
    int row = 0;
    db.ForEachRow("select i, r, t from v;", {}, [&](const char* const* fields, int count) {
        ASSERT_EQ(count, 3);
        // Keeps SetRow within range if more rows arrive than the table has. A failed ASSERT leaves
        // just this callback, not the test.
        ASSERT_LT(row, table.RowCount());
        table.SetRow(row);
        for (int f = 0; f < 3; ++f) {
            const char* expected = table.FieldText(f);
            if (!expected)
                EXPECT_EQ(fields[f], nullptr) << "row " << row << " field " << f;
            else
                EXPECT_STREQ(fields[f], expected) << "row " << row << " field " << f;
        }
        ++row;
    });
    // Catches a read that ends early, which the comparison inside the callback cannot notice.
    EXPECT_EQ(row, table.RowCount());
}

} // namespace
