// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CChoreoDb: the tables of choreo.db and the operations on one entry.
#include "store/ChoreoDb.h"

#include "ImportFixture.h"

namespace {

using storetest::kApos;
using storetest::kQuote;
using storetest::Rows;

// Builds a reference with empty type and text parts, which is enough for GetEntryValue and
// GetEntryType to find an entry by table and name. The name goes in as given, so the caller
// decides between the typed and the stored form.
std::string ref(const std::string& table, const std::string& name)
{
    return "[choreotable]" + table + "[choreoname]" + name + "[choreotype][choreocall]";
}

class Choreo : public storetest::DbFolder {
protected:
    Choreo() : DbFolder("choreo.db") {}
    // A fatal failure in SetUp keeps the test body from running, so no test works on a database
    // that did not open.
    void SetUp() override { ASSERT_EQ(db.Open(), 1); }
    CChoreoDb db;
};

TEST_F(Choreo, OpenCreatesTheElevenTablesOnceAndKeepsTheirRows)
{
    // The rowid order is the order in which the tables were made.
    EXPECT_EQ(Col("select name from sqlite_master where type='table' order by rowid;"),
              (std::vector<std::string>{"basic", "main", "plus", "a1", "a2", "c1", "c2", "c3a", "c3b", "c4", "any"}));
    // table_info gives one row per column, so this says that a level table has three.
    EXPECT_EQ(Query("PRAGMA table_info(any);").size(), 3u);
    Run("insert into c4 values('x','','y');");
    // Opening again must neither empty the tables nor add to them; the row put into c4 just before
    // proves the first.
    EXPECT_EQ(db.Open(), 1);
    EXPECT_EQ(Col("select name from c4;"), std::vector<std::string>{"x"});
    EXPECT_EQ(Col("select count(*) from sqlite_master;"), std::vector<std::string>{"11"});
}

TEST_F(Choreo, NamesAreStoredInLowerCaseAndFoundInAnyCase)
{
    // Name and type are lower-cased on saving, while the text keeps its capitals.
    db.SaveEntry("basic", "Start_1", "Easy", "Heads Square Thru", 0, 1);
    EXPECT_EQ(Query("select * from basic;"), (Rows{{"start_1", "easy", "Heads Square Thru"}}));
    EXPECT_EQ(db.GetEntryValue(ref("basic", "Start_1"), 1), "Heads Square Thru");
    EXPECT_EQ(db.GetEntryType(ref("BASIC", "START_1"), 1), "easy");
    // The name is compared as it is stored, so a mixed-case name is found ...
    EXPECT_TRUE(db.HasEntry("basic", "Start_1", 1));
    EXPECT_TRUE(db.HasEntry("basic", "START_1", 1));
    EXPECT_FALSE(db.HasEntry("main", "Start_1", 1));
    // ... and a save without overwrite of it changes nothing.
    db.SaveEntry("basic", "START_1", "hard", "other", 0, 1);
    EXPECT_EQ(Query("select * from basic;"), (Rows{{"start_1", "easy", "Heads Square Thru"}}));
}

TEST_F(Choreo, ASecondSaveReplacesOnlyWithOverwrite)
{
    const struct {
        int overwrite;
        Rows expected;
    } cases[] = {
        {0, {{"f", "easy", "one"}}},
        {1, {{"f", "hard", "two"}}},
    };
    for (const auto& c : cases) {
        // Without this the first save of the second case would meet the row the first case left
        // behind.
        Run("delete from plus;");
        db.SaveEntry("plus", "f", "easy", "one", 0, 1);
        db.SaveEntry("plus", "f", "hard", "two", c.overwrite, 1);
        EXPECT_EQ(Query("select * from plus;"), c.expected) << c.overwrite;
    }
}

TEST_F(Choreo, QuotesAndLineBreaksAreStoredEscapedAndComeBackUnchanged)
{
    const std::string value = "Girl's \"turn\"\nthen 'home'";
    db.SaveEntry("main", "O'Neil \"1\"", "it's", value, 1, 1);
    const std::string storedName = "o" + kApos + "neil " + kQuote + "1" + kQuote;
    // The raw row shows what the escaping does: both kinds of quotes get their stored form in
    // name, type and text, and the line break becomes [$]. The getters below undo it.
    EXPECT_EQ(Query("select * from main;"),
              (Rows{{storedName, "it" + kApos + "s",
                     "Girl" + kApos + "s " + kQuote + "turn" + kQuote + "[$]then " + kApos + "home" + kApos}}));
    // References carry the stored form; one typed with the quotes finds the entry as well.
    EXPECT_EQ(db.GetEntryValue(ref("main", storedName), 1), value);
    EXPECT_EQ(db.GetEntryValue(ref("main", "o'neil \"1\""), 1), value);
    EXPECT_EQ(db.GetEntryType(ref("main", storedName), 1), "it's");
    EXPECT_TRUE(db.HasEntry("main", "O'NEIL \"1\"", 1));
    // Deleting takes the name as typed, capitals and quotes included, and has to bring it to the
    // stored form itself to hit the row.
    db.DeleteEntry("main", "O'Neil \"1\"", 1);
    EXPECT_TRUE(Query("select * from main;").empty());
}

TEST_F(Choreo, TextsThatWouldBreakAStatementAreStoredAndFoundAsTyped)
{
    // The name and text hold what could end a literal, start a comment or pass for a parameter.
    // Apart from the apostrophe, which gets its stored form, all of it must come through as plain
    // text.
    const std::string name = "x'); drop table plus; -- ?1 :a";
    const std::string value = "50% of ? then '||'";
    db.SaveEntry("plus", name, "it's", value, 0, 1);
    EXPECT_TRUE(db.HasEntry("plus", name, 1));
    const std::string stored = "x" + kApos + "); drop table plus; -- ?1 :a";
    EXPECT_EQ(Col("select name from plus;"), std::vector<std::string>{stored});
    EXPECT_EQ(db.GetEntryValue(ref("plus", stored), 1), value);
    // Typed apostrophes are brought to the stored form in the type and text parts too, or this
    // search would count 0.
    EXPECT_EQ(db.Search("[choreotable]plus[choreoname]drop table plus[choreotype]it's[choreocall]'||'", 1).RowCount(),
              1);
    // Appending joins the old and new type with a comma and a blank, and the getter shows both
    // apostrophes as typed.
    db.SetEntryType("plus", name, "a'b", 1, 1);
    EXPECT_EQ(db.GetEntryType(ref("plus", stored), 1), "it's, a'b");
    db.SaveEntry("plus", name, "", "new 'text'", 1, 1);
    EXPECT_EQ(db.GetEntryValue(ref("plus", name), 1), "new 'text'");
    db.DeleteEntry("plus", name, 1);
    // Still 11 tables, so the "drop table plus" in the name was never run as SQL.
    EXPECT_EQ(Col("select count(*) from sqlite_master;"), std::vector<std::string>{"11"});
    EXPECT_TRUE(Query("select * from plus;").empty());
}

// Rows written earlier in the stored form are read, found, replaced and deleted by the names as typed.
TEST_F(Choreo, RowsStoredEarlierKeepWorking)
{
    // The row is written by plain SQL, already in stored form, so it does not pass through
    // SaveEntry.
    Run("insert into a1 values('o" + kApos + "hara', 'hard', 'Swing" + kApos + "s[$]end');");
    EXPECT_TRUE(db.HasEntry("a1", "O'Hara", 1));
    EXPECT_EQ(db.GetEntryValue(ref("a1", "o'hara"), 1), "Swing's\nend");
    EXPECT_EQ(db.Search("[choreotable]a1[choreoname]o'h[choreotype]hard[choreocall]swing's", 1).RowCount(), 1);
    // The typed O'Hara must hit the existing row: the query below expects one row with the new
    // type and text, not a second one beside the old.
    db.SaveEntry("a1", "O'Hara", "easy", "x", 1, 1);
    EXPECT_EQ(Query("select * from a1;"), (Rows{{"o" + kApos + "hara", "easy", "x"}}));
    db.DeleteEntry("a1", "O'HARA", 1);
    EXPECT_TRUE(Query("select * from a1;").empty());
}

TEST_F(Choreo, SetEntryTypeReplacesOrAppendsAndNeverInserts)
{
    // Appending puts the comma in front without looking at what is stored, so an empty type
    // becomes ", hard". The last case writes out the bytes that stand for an apostrophe and shows
    // that the stored part stays as it is while the new part is escaped.
    const struct {
        const char* stored;
        int append;
        const char* type;
        const char* expected;
    } cases[] = {
        {"", 1, "Hard", ", hard"},
        {"easy", 1, "hard", "easy, hard"},
        {"easy", 0, "Extreme", "extreme"},
        {"it"
         "[\xC2\xA4]"
         "s",
         1, "x'y",
         "it"
         "[\xC2\xA4]"
         "s, x"
         "[\xC2\xA4]"
         "y"},
    };
    for (const auto& c : cases) {
        Run("delete from c1;");
        Run(std::string("insert into c1 values('f','") + c.stored + "','v');");
        db.SetEntryType("c1", "F", c.type, c.append, 1);
        EXPECT_EQ(Col("select typ from c1;"), std::vector<std::string>{c.expected}) << c.stored << c.type;
    }
    // The type of an unknown name is dropped silently; a row is never made for it.
    db.SetEntryType("c1", "missing", "hard", 1, 1);
    EXPECT_EQ(Col("select name from c1;"), std::vector<std::string>{"f"});
}

TEST_F(Choreo, MissingEntriesAnswerEmptyTexts)
{
    EXPECT_EQ(db.GetEntryValue(ref("basic", "nothing"), 1), "");
    EXPECT_EQ(db.GetEntryType(ref("basic", "nothing"), 1), "");
    // A text without any tags is no reference and also gives an empty answer instead of an error.
    EXPECT_EQ(db.GetEntryValue("C:/lists/start.txt", 1), "");
    db.DeleteEntry("basic", "nothing", 1); // no error
}

TEST_F(Choreo, OnlyTheElevenTablesReachAStatement)
{
    db.SaveEntry("basic", "a", "", "v", 0, 1);
    const std::string bad = "basic where 1; drop table main; --";
    // A table name cannot be bound as an SQL parameter, so it has to be checked against the known
    // names. The writing methods throw for any other name, HasEntry just says no. The match is
    // exact here, so even "BASIC" is refused.
    for (const std::string& table : {bad, std::string("nosuch"), std::string("BASIC"), std::string("")}) {
        EXPECT_THROW(db.SaveEntry(table, "a", "", "v", 1, 1), CppSQLite3Exception) << table;
        EXPECT_THROW(db.DeleteEntry(table, "a", 1), CppSQLite3Exception) << table;
        EXPECT_THROW(db.SetEntryType(table, "a", "x", 0, 1), CppSQLite3Exception) << table;
        EXPECT_FALSE(db.HasEntry(table, "a", 1)) << table;
    }
    // "BASIC" is left out of this list because a reference lower-cases its table and would find
    // the entry.
    for (const std::string& table : {bad, std::string("nosuch"), std::string("")})
        EXPECT_EQ(db.GetEntryValue(ref(table, "a"), 1), "") << table;
    EXPECT_EQ(db.GetEntryValue(ref("BASIC", "a"), 1), "v"); // a reference's table is read in lower case
    EXPECT_EQ(Col("select count(*) from sqlite_master;"), std::vector<std::string>{"11"});
    EXPECT_EQ(Query("select * from basic;"), (Rows{{"a", "", "v"}}));
}

TEST_F(Choreo, NamePrefixIsTheTextBeforeTheFirstUnderscore)
{
    // Only the first underscore counts, so b_figure_2 gives "b". A name without an underscore and
    // one that starts with it both give an empty prefix.
    const struct {
        const char* name;
        const char* prefix;
    } cases[] = {{"b_figure_2", "b"}, {"figure", ""}, {"_x", ""}, {"c3a_", "c3a"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CChoreoDb::NamePrefix(c.name), c.prefix) << c.name;
}

TEST_F(Choreo, BatchWritesLandTogetherAtTheCommit)
{
    // A write with own at 0 needs an open batch and throws without one. Nothing of it is stored,
    // so the same name can be saved again below.
    EXPECT_THROW(db.SaveEntry("basic", "a", "", "v", 0, 0), CppSQLite3Exception); // no batch open
    db.BeginBatch();
    db.SaveEntry("basic", "a", "", "1", 0, 0);
    db.SaveEntry("basic", "b", "", "2", 0, 0);
    // The batch sees its own pending row, while the private read below does not until CommitBatch
    // has run.
    EXPECT_TRUE(db.HasEntry("basic", "a", 0));
    EXPECT_FALSE(db.HasEntry("basic", "a", 1)); // a private read sees the committed state
    db.CommitBatch();
    EXPECT_EQ(Col("select name from basic order by name;"), (std::vector<std::string>{"a", "b"}));
}

} // namespace
