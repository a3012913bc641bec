// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MusicDb.h"

#include "StoreFixture.h"

#include <filesystem>

namespace {

using storetest::DataFolder;

// The tables a complete database must have. A table added to the schema needs a line here, or its
// absence goes unnoticed.
const char* const kAllTables[] = {"music",   "markext1", "markext2", "markext3",    "flag",
                                  "eq",      "memory",   "marry",    "ini",         "stylesheet",
                                  "hotkeys", "temp",     "track",    "queuedfiles", "musicmarkers"};

// The database object is made without Init or CreateSchema, so that each test can first lay down
// old tables through Exec and then choose which of the two calls meets them.
class Schema : public DataFolder {
protected:
    int Columns(const std::string& table) { return Count("select count(*) from pragma_table_info('" + table + "');"); }
    bool Has(const std::string& type, const std::string& name)
    {
        return Count("select count(*) from sqlite_master where type='" + type + "' and name='" + name + "';") == 1;
    }
    CMusicDb db;
};

// Init on an empty folder must both create the tables and run every upgrade step, ending at the
// current version. A second Init on the result must find nothing left to do.
TEST_F(Schema, NewFolderStartsCompleteAtTheCurrentVersion)
{
    ASSERT_TRUE(db.Init());
    for (const char* table : kAllTables)
        EXPECT_TRUE(Has("table", table)) << table;
    EXPECT_TRUE(Has("index", "idx_music"));
    EXPECT_TRUE(Has("index", "idx_marry"));
    EXPECT_TRUE(Has("index", "idx_ini"));
    EXPECT_EQ(Columns("music"), 25);
    EXPECT_EQ(Columns("track"), 7);
    // A new music table isn't empty: it holds one placeholder row. Other tests therefore count one
    // more row than the songs they add.
    EXPECT_EQ(Column("select path from music;"), std::vector<std::string>{"dummydb"});

    EXPECT_EQ(db.GetSetting("system - version", 1), "92207");
    // The stored version is a run of digits, and the text form splits it: 92207 is shown as
    // 9.22.07.
    EXPECT_EQ(db.GetVersionText(), "9.22.07");
    // Nineteen characters is the length of a date and time such as 2000-01-01 00:00:00.
    EXPECT_EQ(db.GetModifiedText().size(), 19u);
    // A new database is a first run.
    EXPECT_TRUE(db.GetSettingBool("system - setup", 1));
    // Settings of the first and the last step are there.
    EXPECT_EQ(db.GetSetting("music - timervisible", 1), "false");
    EXPECT_EQ(db.GetSetting("general - focus", 1), "false");
    EXPECT_EQ(db.GetSetting("lyrics - latestdir", 1), dir.str() + "/text");
    // The start rows of style sheet and hotkeys, and rows for the first run's default paths.
    EXPECT_EQ(Count("select count(*) from stylesheet;"), 57);
    EXPECT_EQ(Count("select count(*) from hotkeys;"), 28);
    EXPECT_EQ(db.GetHotkey("a", 1), 20);
    EXPECT_EQ(Count("select count(*) from ini where name='music - dirpath1';"), 1);

    // A second start runs no step and changes nothing.
    const std::string modified = db.GetModifiedText();
    // The row count would rise if a step ran again and inserted its settings a second time.
    const int rows = Count("select count(*) from ini;");
    ASSERT_TRUE(db.Init());
    EXPECT_EQ(Count("select count(*) from ini;"), rows);
    EXPECT_EQ(db.GetModifiedText(), modified);
}

// CreateSchema may run on a database that already has its tables, so it must neither alter them
// nor add the start rows again. Comparing the stored SQL of every table and index also catches a
// changed column.
TEST_F(Schema, CreateSchemaTwiceChangesNothing)
{
    db.CreateSchema();
    const auto before = Column("select sql from sqlite_master order by name;");
    const int styles = Count("select count(*) from stylesheet;");
    db.CreateSchema();
    EXPECT_EQ(Column("select sql from sqlite_master order by name;"), before);
    EXPECT_EQ(Count("select count(*) from stylesheet;"), styles);
    // The one row is the placeholder, which the second call didn't add again.
    EXPECT_EQ(Count("select count(*) from music;"), 1);
}

// music as an older version left it: 24 columns (up to keytime).
const char* const kMusic24 =
    "create table music(path varchar(100),speed int, pitch int, tempo double, volume int, loopset double, "
    "loopstop double, eq1 int, eq2 int, eq3 int, markers varchar(150), rate int, length int, comment "
    "varchar(150), date varchar (20), eq4 int, eq5 int, eq6 int, eq7 int, eq8 int, eq9 int, eq10 int, keypitch "
    "int, keytime double);";

// The column pitchfloat is filled from the whole-number pitch when it is added: -3 becomes -3.0,
// and NULL becomes 0.0 instead of staying NULL. The three values returned also show that an
// existing table with rows gets no placeholder row.
TEST_F(Schema, TwentyFourColumnsGainPitchfloatFromPitch)
{
    Exec(kMusic24);
    Exec("insert into music (path, pitch) values ('a', -3), ('b', 2), ('c', NULL);");
    db.CreateSchema();
    EXPECT_EQ(Columns("music"), 25);
    EXPECT_EQ(Column("select pitchfloat from music order by path;"), (std::vector<std::string>{"-3.0", "2.0", "0.0"}));
}

TEST_F(Schema, EmptyTwentyFourColumnTableGainsPitchfloatToo)
{
    // Column checks ask SQLite for the columns, so an empty table is upgraded as well.
    Exec(kMusic24);
    db.CreateSchema();
    EXPECT_EQ(Columns("music"), 25);
}

// CreateSchema adds only the last column, and only to a table with 24. A table with 15 keeps its
// shape here and is brought to 25 by Init, as the last test of this fixture shows.
TEST_F(Schema, FifteenColumnsAreLeftToTheUpgradeChain)
{
    Exec("create table music(path varchar(100),speed int, pitch int, tempo double, volume int, loopset double, "
         "loopstop double, eq1 int, eq2 int, eq3 int, markers varchar(150), rate int, length int, comment "
         "varchar(150), date varchar (20));");
    db.CreateSchema();
    EXPECT_EQ(Columns("music"), 15);
}

// Each path of the old table becomes one mark with row 0 and an empty playlist, and the old table
// is then dropped. The two rows of 'a' end up as one, and mark2 feeds markext2 alone.
TEST_F(Schema, OldMarkTablesMoveIntoTheCurrentOnes)
{
    Exec("create table mark2(path varchar(75));");
    Exec("insert into mark2 values ('a'), ('a'), ('b'), ('it''s');");
    db.CreateSchema();
    EXPECT_FALSE(Has("table", "mark2"));
    // The columns are joined with bars so that one string shows the whole row: "a|0|" is path a,
    // row 0, no playlist.
    EXPECT_EQ(Column("select path || '|' || row || '|' || playlist from markext2 order by path;"),
              (std::vector<std::string>{"a|0|", "b|0|", "it's|0|"}));
    EXPECT_EQ(Count("select count(*) from markext1;"), 0);
}

// CreateTabletDb doesn't upgrade what it finds: the old row is gone, and the table has seven
// columns where the old one had one.
TEST_F(Schema, TabletDatabaseIsMadeAfresh)
{
    CppSQLite3DB old;
    Open(old, "mirtaltablet.db");
    old.Execute("create table music(path varchar(100)); insert into music values ('x');");
    // The connection is closed first, so that CreateTabletDb meets the file with no other
    // connection open on it.
    old.Close();

    db.CreateTabletDb();
    CppSQLite3DB tablet;
    Open(tablet, "mirtaltablet.db");
    EXPECT_EQ(tablet.QueryScalar("select count(*) from music;"), 0);
    EXPECT_EQ(tablet.QueryScalar("select count(*) from pragma_table_info('music');"), 7);
    EXPECT_EQ(tablet.QueryScalar("select count(*) from sqlite_master where name='idx_music';"), 1);
}

// Init has to cope with a file where some tables exist in an old shape and others are missing. It
// must create the missing ones, run the steps from the stored version on, and keep the song
// already there.
TEST_F(Schema, FileWithSettingsButNoTablesIsCompleted)
{
    // An older file: settings at an early version, no style sheet, old music and track tables.
    Exec("create table ini(name varchar(75), value varchar(75));");
    Exec("insert into ini values ('system - version', '90101');");
    Exec("create table music(path varchar(100),speed int, pitch int, tempo double, volume int, loopset double, "
         "loopstop double, eq1 int, eq2 int, eq3 int, markers varchar(150), rate int, length int, comment "
         "varchar(150), date varchar (20));");
    Exec("insert into music (path, pitch) values ('C:\\a.mp3', 4);");
    Exec("create table track(date varchar(50), time varchar(50),path varchar(75), name varchar(50), list "
         "varchar(10), fullpath varchar(100));");
    ASSERT_TRUE(db.Init());
    EXPECT_EQ(Columns("music"), 25);
    EXPECT_EQ(Columns("track"), 7);
    // The table went from 15 to 25 columns, and the old pitch 4 was carried into pitchfloat.
    EXPECT_EQ(Column("select pitchfloat from music where path='C:\\a.mp3';"), std::vector<std::string>{"4.0"});
    EXPECT_EQ(db.GetSetting("system - version", 1), "92207");
    EXPECT_FALSE(db.GetSettingBool("system - setup", 1)); // not a new database
    // The style sheet table was missing, so it was created together with its default rows.
    EXPECT_EQ(db.GetStyle("titlefontweight", 1), "Bold");
}

} // namespace
