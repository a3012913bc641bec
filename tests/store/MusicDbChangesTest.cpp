// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb::NoteRows and ChangedRows: what a batch changed, counted as an import tells it.
#include "SongDataFixture.h"

#include "store/DbAccess.h"

#include <functional>

namespace {

using storetest::SongData;

using Changes = SongData;

// A song's row as the music manager and the CSV import save it.
void saveSongRow(CMusicDb& db, const std::string& path, const std::string& comment, int own = 0)
{
    db.SaveMusicRow(path, "44100", "0", "0", "100", "0", "0", "0", "0", "0", "", "0", "10", comment, "", "", "", "", "",
                    "", "", "", "", "", own);
}

TEST_F(Changes, OnlyRowsAddedAndValuesThatDifferCount)
{
    db.SetSetting("kept", "1", 1);
    db.SetMarriage("/m/a.mp3", "/l/a.htm", 1);
    saveSongRow(db, "/m/song.mp3", "old", 1);
    db.SetFlagValue("/m/kept.mp3", "1", 1);
    const struct {
        const char* what;
        std::vector<std::string> tables;
        bool byFirstColumn;
        int changed;
        std::function<void()> writes;
    } cases[] = {
        {"a value written again as it was", {"ini"}, false, 0, [&] { db.SetSetting("kept", "1", 0); }},
        {"a new row and a changed value",
         {"ini"},
         false,
         2,
         [&] {
             db.SetSetting("kept", "2", 0);
             db.SetSetting("new", "x", 0);
         }},
        {"a value changed and changed back",
         {"marry"},
         false,
         0,
         [&] {
             db.SetMarriage("/m/a.mp3", "/l/other.htm", 0);
             db.SetMarriage("/m/a.mp3", "/l/a.htm", 0);
         }},
        {"a new row changed again",
         {"marry"},
         false,
         1,
         [&] {
             db.SetMarriage("/m/b.mp3", "/l/one.htm", 0);
             db.SetMarriage("/m/b.mp3", "/l/two.htm", 0);
         }},
        // Every save stamps the song's date anew: no value of the song.
        {"a song saved again as it was", {"music", "flag"}, true, 0, [&] { saveSongRow(db, "/m/song.mp3", "old"); }},
        {"a song's row and flag",
         {"music", "flag"},
         true,
         1,
         [&] {
             saveSongRow(db, "/m/song.mp3", "new");
             db.SetFlagValue("/m/song.mp3", "3", 0);
         }},
        {"rows counted apart",
         {"music", "flag"},
         false,
         2,
         [&] {
             saveSongRow(db, "/m/song.mp3", "newer");
             db.SetFlagValue("/m/song.mp3", "4", 0);
         }},
        {"a table not noted", {"ini"}, false, 0, [&] { db.SetMarriage("/m/c.mp3", "/l/c.htm", 0); }},
        // A row that was there and is gone is a change; one the batch added and removed is none.
        {"a song's flag taken away", {"music", "flag"}, true, 1, [&] { db.DeleteFlag("/m/song.mp3", 0); }},
        {"a flag stored and taken away again",
         {"music", "flag"},
         true,
         0,
         [&] {
             db.SetFlagValue("/m/new.mp3", "2", 0);
             db.DeleteFlag("/m/new.mp3", 0);
         }},
        // The last row removed, the next one stored takes its place in the table.
        {"a flag taken away and another song's stored",
         {"music", "flag"},
         true,
         2,
         [&] {
             db.DeleteFlag("/m/kept.mp3", 0);
             db.SetFlagValue("/m/other.mp3", "1", 0);
         }},
    };
    for (const auto& c : cases) {
        db.BeginBatch();
        db.NoteRows(c.tables);
        c.writes();
        EXPECT_EQ(db.ChangedRows(c.tables, c.byFirstColumn), c.changed) << c.what;
        db.CommitBatch();
    }
    // What was noted goes with the count: later writes run as they did.
    db.SetSetting("after", "1", 1);
    EXPECT_EQ(Count("SELECT count(*) FROM ini WHERE name='after';"), 1);
}

// A run that drops its writes notes nothing, and nothing counts as changed.
TEST_F(Changes, ARunThatDropsItsWritesChangesNothing)
{
    {
        struct ReadOnly {
            ReadOnly() { CDbAccess::SetReadOnly(true); }
            ~ReadOnly() { CDbAccess::SetReadOnly(false); }
        } readOnly;
        db.BeginBatch();
        db.NoteRows({"ini"});
        db.SetSetting("dropped", "1", 0);
        EXPECT_EQ(db.ChangedRows({"ini"}), 0);
        db.CommitBatch();
    }
    EXPECT_EQ(Count("SELECT count(*) FROM ini WHERE name='dropped';"), 0);
}

} // namespace
