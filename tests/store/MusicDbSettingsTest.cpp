// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MusicDb.h"

#include "StoreFixture.h"

namespace {

using storetest::DataFolder;

// Each test starts from CreateSchema alone. Init's upgrade steps aren't run, so the tests see the
// tables as the schema makes them.
class Settings : public DataFolder {
protected:
    void SetUp() override { db.CreateSchema(); }
    CMusicDb db;
};

// Values are escaped when written and restored when read, so the caller gets the same text back
// while the table holds the replaced form. The stored form is checked too, because existing
// databases contain it.
TEST_F(Settings, TextRoundTripsInItsStoredForm)
{
    const struct {
        std::string value;
        std::string stored;
    } cases[] = {
        {"it's", "it[\xC2\xA4]s"},
        {"say \"hi\"", "say [\xC2\xA3]hi[\xC2\xA3]"},
        {"two\nlines", "two[$]lines"},
        {"C:\\Music\\it's \"x\"\n", "C:\\Music\\it[\xC2\xA4]s [\xC2\xA3]x[\xC2\xA3][$]"},
        {"x'); drop table ini; --", "x[\xC2\xA4]); drop table ini; --"},
        {"", ""},
    };
    for (const auto& c : cases) {
        db.SetSetting("lyrics - latestdir", c.value, 1);
        EXPECT_EQ(db.GetSetting("lyrics - latestdir", 1), c.value);
        EXPECT_EQ(Column("select value from ini where name='lyrics - latestdir';"), std::vector<std::string>{c.stored});
    }
    // The six writes went to one name, so each after the first updated the row and none added
    // another.
    EXPECT_EQ(Count("select count(*) from ini where name='lyrics - latestdir';"), 1);
}

// Unlike values, names are stored as given, with their apostrophe.
TEST_F(Settings, NamesWithQuotesNeitherBreakNorChangeStatements)
{
    db.SetSetting("music - o'neil", "1", 1);
    // Were this name pasted into the statement as it is, its condition would match every row and
    // overwrite the setting above. It has to count as one odd name.
    db.SetSetting("x' or '1'='1", "2", 1);
    EXPECT_EQ(db.GetSetting("music - o'neil", 1), "1");
    EXPECT_EQ(db.GetSetting("x' or '1'='1", 1), "2");
    EXPECT_EQ(db.GetSetting("music - other", 1), "");
    EXPECT_EQ(Column("select name from ini where value='1';"), std::vector<std::string>{"music - o'neil"});
}

// The boolean is true for exactly "true" in lower case. The number takes leading digits after any
// blanks and stops at the first other character, so "12abc" gives 12, "  7" gives 7, and text
// without a number gives 0.
TEST_F(Settings, BooleansAndNumbersReadTheStoredText)
{
    const struct {
        const char* stored;
        bool asBool;
        int asInt;
    } cases[] = {
        {"true", true, 0},   {"True", false, 0},   {"TRUE", false, 0}, {"false", false, 0},
        {"-11", false, -11}, {"12abc", false, 12}, {"  7", false, 7},  {"x[\xC2\xA4]", false, 0},
    };
    for (const auto& c : cases) {
        Exec("delete from ini;");
        // The row is written directly, since SetSetting would escape the value and the test needs
        // this exact text in the table.
        Exec(std::string("insert into ini values ('general - x', '") + c.stored + "');");
        EXPECT_EQ(db.GetSettingBool("general - x", 1), c.asBool) << c.stored;
        EXPECT_EQ(db.GetSettingInt("general - x", 1), c.asInt) << c.stored;
    }
    EXPECT_FALSE(db.GetSettingBool("general - missing", 1));
    EXPECT_EQ(db.GetSettingInt("general - missing", 1), 0);
    EXPECT_EQ(Count("select count(*) from ini where name='general - missing';"), 0); // reading creates nothing
}

// Nothing in the table keeps a name from occurring twice. The setter updates all such rows, so a
// read gives the new value whichever row it meets.
TEST_F(Settings, SetterUpdatesEveryRowOfTheName)
{
    Exec("insert into ini values ('music - fade', 'a'), ('music - fade', 'b');");
    db.SetSetting("music - fade", "c", 1);
    EXPECT_EQ(Column("select value from ini where name='music - fade';"), (std::vector<std::string>{"c", "c"}));
    // Names are compared exactly.
    db.SetSetting("Music - Fade", "d", 1);
    EXPECT_EQ(db.GetSetting("music - fade", 1), "c");
}

// Calls with 0 between BeginBatch and CommitBatch must see the writes made earlier in the same
// batch, before they are committed. Repeating them shows that a statement used again carries
// nothing over from the round before.
TEST_F(Settings, ABatchWritesAndReadsOnItsOwnConnectionUntilTheCommit)
{
    // One connection runs the same statements many times over, as a start does.
    db.BeginBatch();
    for (int round = 0; round < 3; ++round) {
        db.SetSetting("music - fade", std::to_string(round), 0);
        db.SetSetting("music - o'neil", "it's " + std::to_string(round), 0);
        EXPECT_EQ(db.GetSettingInt("music - fade", 0), round);
        EXPECT_EQ(db.GetSetting("music - o'neil", 0), "it's " + std::to_string(round));
    }
    // The same value again still leaves one row.
    db.SetSetting("music - fade", "2", 0);
    // A name that isn't found must give the empty string, not the value left from the read before.
    EXPECT_EQ(db.GetSetting("music - missing", 0), "");
    db.CommitBatch();
    EXPECT_EQ(Count("select count(*) from ini where name='music - fade';"), 1);
    EXPECT_EQ(db.GetSetting("music - o'neil", 1), "it's 2");
    // A name or value holding a NUL is stored without it, as before.
    db.SetSetting(std::string("general - a\0b", 13), std::string("x\0y", 3), 1);
    EXPECT_EQ(db.GetSetting("general - ab", 1), "xy");
    // A batch after the first prepares on its new connection.
    db.BeginBatch();
    db.SetSetting("music - fade", "9", 0);
    db.CommitBatch();
    EXPECT_EQ(db.GetSettingInt("music - fade", 1), 9);
}

// A missing table must reach the caller as an exception and not look like an empty setting. The
// message names the error, its code and the database file.
TEST_F(Settings, MissingIniFailsWithSqliteError)
{
    Exec("drop table ini;");
    try {
        db.GetSetting("music - fade", 1);
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        // Searching backwards from position 0 can match at the start only, so this checks what the
        // message begins with.
        EXPECT_EQ(e.ErrorMessage().rfind("SQLITE_ERROR[1]: no such table: ini (file \"", 0), 0u) << e.ErrorMessage();
        EXPECT_NE(e.ErrorMessage().find("mirtal.db\")"), std::string::npos) << e.ErrorMessage();
    }
}

// ResetStylesheet replaces the whole table: it restores changed defaults and drops names that were
// added since. It can run on a filled table, and the index still exists exactly once.
TEST_F(Settings, StyleSheetDefaultsAndUpdates)
{
    db.ResetStylesheet();
    EXPECT_EQ(Count("select count(*) from stylesheet;"), 57);
    EXPECT_EQ(Count("select count(*) from sqlite_master where name='idx_stylesheet';"), 1);
    const struct {
        const char* name;
        const char* value;
    } defaults[] = {
        {"titlefontweight", "Bold"}, {"titlefontsize", "6"},
        {"labelcolorB", "255"},      {"headercolorR", "255"},
        {"lyricscolorbgG", "192"},   {"textfontname", "Comic Sans MS"},
        {"textcolorbgB", "224"},     {"choreofontname4", "Comic Sans MS"},
        {"choreocolorB3", "0"},      {"csspath", "0"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(db.GetStyle(d.name, 1), d.value) << d.name;
    EXPECT_EQ(db.GetStyleInt("lyricscolorbgG", 1), 192);
    EXPECT_EQ(db.GetStyle("titlecolorbgR", 1), ""); // title has no background
    // A style that isn't there reads as an empty string, and as 0 when asked for as a number.
    EXPECT_EQ(db.GetStyleInt("missing", 1), 0);

    db.SetStyle("newstyle", "1", 1);
    db.SetStyle("titlefontsize", "7", 1);
    // A new name adds a row and a known one is updated, so 57 rows become 58 and not 59.
    EXPECT_EQ(Count("select count(*) from stylesheet;"), 58);
    EXPECT_EQ(db.GetStyle("titlefontsize", 1), "7");
    // A font name with an apostrophe is stored as it is, and no longer breaks the statement.
    db.SetStyle("textfontname", "Jim's Font", 1);
    EXPECT_EQ(db.GetStyle("textfontname", 1), "Jim's Font");

    db.ResetStylesheet();
    EXPECT_EQ(Count("select count(*) from stylesheet;"), 57);
    EXPECT_EQ(db.GetStyle("titlefontsize", 1), "6");
}

// The rows must match DefaultHotkeys in content and in order, so that table is the one place to
// change a default. A reset brings back an assigned key: k goes from 40 to 29.
TEST_F(Settings, HotkeyDefaultsAndAssignments)
{
    db.ResetHotkeys();
    EXPECT_EQ(Count("select count(*) from hotkeys;"), 28);
    const std::vector<std::string> keys = Column("select name from hotkeys;");
    ASSERT_EQ(keys.size(), 28u);
    const auto& defaults = CMusicDb::DefaultHotkeys();
    for (size_t i = 0; i < defaults.size(); ++i) {
        // The names are read without "order by", so this compares the order in which the reset
        // inserted them.
        EXPECT_EQ(keys[i], defaults[i].key);
        EXPECT_EQ(db.GetHotkey(defaults[i].key, 1), defaults[i].function) << defaults[i].key;
    }
    const struct {
        const char* key;
        int function;
    } samples[] = {{"a", 20}, {"g", 0}, {"i", 2}, {"u", 7}, {"dot", 26}, {"minus", 0}, {"t", 0}};
    for (const auto& s : samples)
        EXPECT_EQ(db.GetHotkey(s.key, 1), s.function) << s.key;

    db.SetHotkey("k", 40, 1);
    EXPECT_EQ(db.GetHotkey("k", 1), 40);

    db.ResetHotkeys();
    EXPECT_EQ(Count("select count(*) from hotkeys;"), 28);
    EXPECT_EQ(Count("select count(*) from sqlite_master where name='idx_hotkeys';"), 1);
    EXPECT_EQ(db.GetHotkey("k", 1), 29);
}

// SetHotkey must insert when the key has no row. A plain update would change nothing and lose the
// choice without an error.
TEST_F(Settings, HotkeyAssignmentIsStoredInATableMadeEmpty)
{
    // A hotkeys table an older schema made without rows must still take the options page's choices.
    Exec("delete from hotkeys;");
    db.BeginBatch();
    db.SetHotkey("b", 12, 0);
    db.SetHotkey("comma", 5, 0);
    db.CommitBatch();
    EXPECT_EQ(db.GetHotkey("b", 1), 12);
    EXPECT_EQ(db.GetHotkey("comma", 1), 5);
    // Now the row exists, so this call has to update it; the count of 1 shows that no second row
    // for b was added.
    db.SetHotkey("b", 13, 1);
    EXPECT_EQ(Count("select count(*) from hotkeys where name='b';"), 1);
    EXPECT_EQ(db.GetHotkey("b", 1), 13);
}

} // namespace
