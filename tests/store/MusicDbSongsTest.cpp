// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "SongDataFixture.h"

#include "store/SongSettingsNotifier.h"

#include <sqlite3.h>

#include <array>

namespace {

using storetest::SongData;

// The path holds both kinds of quotes, so every test that uses it also checks the escaping of
// paths.
const std::string kSong = "/music/Caller's \"Best\" Song.mp3";
// The same path as the table holds it. Direct SQL has to use this form, whereas the methods of db
// take the plain one.
const std::string kStoredSong = "/music/Caller[\xC2\xA4]s [\xC2\xA3]Best[\xC2\xA3] Song.mp3";

// Records what loading a song asks of the main window.
class RecordingNotifier : public CSongSettingsNotifier {
public:
    // The object installs itself while it lives and uninstalls itself at its end, so that loading
    // a song never calls a notifier that is gone.
    RecordingNotifier() { SetSongSettingsNotifier(this); }
    ~RecordingNotifier() override { SetSongSettingsNotifier(nullptr); }
    // Each call is appended with a blank, so the string shows the order and number of calls as
    // well as their kind.
    void SwitchEqualizer(bool on) override { calls += on ? "on " : "off "; }
    std::string calls;
};

// Saving and loading pass a song's values through global player variables and not through
// arguments. The helpers fill these before a save and spoil them before a load.
class Songs : public SongData {
protected:
    // The fractions are sums of powers of two, such as 2.5 and -1.75, so a float holds them
    // exactly and their stored text can be compared.
    void SetPlayer()
    {
        g_speedHz = 48000;
        g_tempo = 2.5f;
        g_pitch = -1.75f;
        g_songVolume = 80;
        g_loopStart = 10.5f;
        g_loopEnd = 20.25f;
        g_eqBass = 3;
        g_eqMid = -2;
        g_eqTreble = 1;
        g_eqOn = 1;
        g_songMarkers = "0:10;r1:05;";
        g_songRating = 4;
        g_songLength = 200;
        g_songComment = "it's \"fine\"";
        g_keychangeSteps = 2;
        g_keychangeTime = 95.5f;
    }
    // Overwrites the globals with values that SetPlayer doesn't use, so a field that the load
    // skips is noticed.
    void ClearPlayer()
    {
        g_speedHz = 1;
        g_tempo = g_pitch = g_loopStart = g_loopEnd = g_keychangeTime = 9.f;
        g_songVolume = g_eqBass = g_eqMid = g_eqTreble = g_songRating = g_keychangeSteps = 9;
        g_songMarkers = g_songComment = "x";
    }
    // Takes the path in its stored form and returns how many rows it has. More than 1 would mean
    // that a save inserted where it should have updated.
    int Rows(const std::string& storedPath)
    {
        return Count("select count(*) from music where path='" + CDbAccess::Sql(storedPath) + "';");
    }
};

// The first save inserts, the second finds the row and updates it. The whole-number pitch column
// is written at the insert alone, while pitchfloat follows every save.
TEST_F(Songs, FirstSaveInsertsAllColumnsAndTheSecondUpdatesTheSameRow)
{
    SetPlayer();
    db.SaveSongSettings(kSong, 1);
    std::vector<std::string> row = Row("select * from music where path<>'dummydb';");
    ASSERT_EQ(row.size(), 25u);
    // The values are in column order. Pitch -1.75 appears twice: cut to -1 in the old whole-number
    // column at index 2, and in full in pitchfloat at index 24. Index 15, eq4, holds the equalizer
    // switch.
    const std::vector<std::string> expected = {
        kStoredSong, "48000", "-1",   "2.5",         "80", "10.5", "20.25",
        "3",         "-2",    "1",    "0:10;r1:05;", "4",  "200",  "it[\xC2\xA4]s [\xC2\xA3]fine[\xC2\xA3]",
        "",          "1",     "0",    "0",           "0",  "0",    "0",
        "0",         "2",     "95.5", "-1.75"};
    for (size_t i = 0; i < expected.size(); ++i) {
        // Index 14 is the date, which differs on every run; its length is checked below instead.
        if (i == 14)
            continue;
        EXPECT_EQ(row[i], expected[i]) << "column " << i;
    }
    EXPECT_EQ(row[14].size(), 19u); // the date of the save

    // An old date is planted because two saves within the same second would otherwise carry equal
    // dates and hide a missing update.
    Exec("update music set date='2000-01-01 00:00:00';");
    g_tempo = -3.f;
    g_pitch = 2.5f;
    g_eqOn = 0;
    db.SaveSongSettings(kSong, 1);
    EXPECT_EQ(Rows(kStoredSong), 1);
    row = Row("select pitch, tempo, pitchfloat, eq4, date from music where path<>'dummydb';");
    EXPECT_EQ(row[0], "-1"); // the whole-number pitch keeps its inserted value
    EXPECT_EQ(row[1], "-3.0");
    EXPECT_EQ(row[2], "2.5");
    EXPECT_EQ(row[3], "0");
    EXPECT_NE(row[4], "2000-01-01 00:00:00");
}

TEST_F(Songs, EmptyPathSavesNothing)
{
    SetPlayer();
    db.SaveSongSettings("", 0); // not even a connection: with no batch open it would raise
    EXPECT_EQ(Count("select count(*) from music;"), 1);
}

// LoadSongSettings leaves the comment escaped in g_songComment, unlike GetCommentText, which
// restores it. Code that shows the global has to unescape it first.
TEST_F(Songs, LoadBringsBackWhatWasSavedWithTheCommentInStoredForm)
{
    SetPlayer();
    db.SaveSongSettings(kSong, 1);
    ClearPlayer();
    ASSERT_TRUE(db.LoadSongSettings(kSong, 1));
    EXPECT_EQ(g_speedHz, 48000);
    EXPECT_FLOAT_EQ(g_tempo, 2.5f);
    // The fraction shows that the value is read from pitchfloat, since the pitch column holds just
    // -1.
    EXPECT_FLOAT_EQ(g_pitch, -1.75f);
    EXPECT_EQ(g_songVolume, 80);
    EXPECT_FLOAT_EQ(g_loopStart, 10.5f);
    EXPECT_FLOAT_EQ(g_loopEnd, 20.25f);
    EXPECT_EQ(g_songMarkers, "0:10;r1:05;");
    EXPECT_EQ(g_songRating, 4);
    EXPECT_EQ(g_songComment, "it[\xC2\xA4]s [\xC2\xA3]fine[\xC2\xA3]");
    EXPECT_EQ(g_keychangeSteps, 2);
    EXPECT_FLOAT_EQ(g_keychangeTime, 95.5f);
    EXPECT_EQ(db.GetCommentText(kSong, 1), "it's \"fine\"");

    // Saving the loaded (stored) comment again leaves it as it was.
    db.SaveSongSettings(kSong, 1);
    EXPECT_EQ(Row("select comment from music where path<>'dummydb';")[0], "it[\xC2\xA4]s [\xC2\xA3]fine[\xC2\xA3]");
}

TEST_F(Songs, OneSongOneRowPathsMatchExactly)
{
    // Loading, the getters and the writers all match a path the same way: exactly.
    SetPlayer();
    db.SaveSongSettings("/Music/Song.mp3", 1);
    g_songRating = 2;
    g_songLength = 99;
    db.SaveSongSettings("/music/song.mp3", 1); // another file on this platform
    EXPECT_EQ(Rows("/Music/Song.mp3"), 1);
    EXPECT_EQ(Rows("/music/song.mp3"), 1);

    ClearPlayer();
    ASSERT_TRUE(db.LoadSongSettings("/Music/Song.mp3", 1));
    EXPECT_EQ(g_songRating, 4);
    EXPECT_EQ(db.GetRateText("/music/song.mp3", 1), "2");
    EXPECT_EQ(db.GetLength("/music/song.mp3", 1), 99);
    EXPECT_EQ(db.GetLength("/Music/Song.mp3", 1), 200);

    EXPECT_FALSE(db.LoadSongSettings("/MUSIC/SONG.MP3", 1));
    EXPECT_FALSE(db.HasMusicRow("/MUSIC/SONG.MP3", 1));
    // Without a row the getters give "0" and an empty text, and the range check is false even for
    // 0 to 10, so a missing song doesn't pass as one rated 0.
    EXPECT_EQ(db.GetRateText("/MUSIC/SONG.MP3", 1), "0");
    EXPECT_EQ(db.GetCommentText("/MUSIC/SONG.MP3", 1), "");
    EXPECT_FALSE(db.IsRateInRange("/MUSIC/SONG.MP3", 0, 10, 1));
}

// NULL doesn't load as the same default everywhere: the volume becomes 100 and the tempo 0, but
// the speed keeps the value it had before the load.
TEST_F(Songs, NullColumnsLoadAsTheirDefaults)
{
    Exec("insert into music (path) values ('/a.mp3');");
    g_speedHz = 22050; // the previous song's rate
    g_songVolume = 5;
    g_tempo = 7.f;
    ASSERT_TRUE(db.LoadSongSettings("/a.mp3", 1));
    EXPECT_EQ(g_speedHz, 22050);
    EXPECT_EQ(g_songVolume, 100);
    EXPECT_FLOAT_EQ(g_tempo, 0.f);
    EXPECT_EQ(g_songComment, "");
    EXPECT_EQ(db.GetRateText("/a.mp3", 1), "0");
    EXPECT_EQ(db.GetLength("/a.mp3", 1), 0);
}

// With g_eqEachSong set, the load takes the three bands from the row and switches the equalizer by
// eq4. A song without a row switches it off and leaves the bands alone. With it unset, neither the
// bands nor the switch are touched.
TEST_F(Songs, EqualizerPerSongOnAndOff)
{
    Exec("insert into music (path, eq1, eq2, eq3, eq4) values ('/on.mp3', 4, 5, 6, 1);"
         "insert into music (path, eq1, eq2, eq3, eq4) values ('/off.mp3', -4, -5, -6, 0);");
    const struct {
        int eachSong;
        const char* path;
        bool found;
        const char* calls;
        int bass, mid, treble;
    } cases[] = {
        {1, "/on.mp3", true, "on ", 4, 5, 6},     {1, "/off.mp3", true, "off ", -4, -5, -6},
        {1, "/none.mp3", false, "off ", 1, 2, 3}, {0, "/on.mp3", true, "", 1, 2, 3},
        {0, "/none.mp3", false, "", 1, 2, 3},
    };
    for (const auto& c : cases) {
        // A new notifier for each case starts with an empty record. It goes out of scope at the
        // end of the pass, so none is installed after the loop.
        RecordingNotifier notifier;
        g_eqEachSong = c.eachSong;
        g_eqBass = 1;
        g_eqMid = 2;
        g_eqTreble = 3;
        EXPECT_EQ(db.LoadSongSettings(c.path, 1), c.found) << c.path << c.eachSong;
        EXPECT_EQ(notifier.calls, c.calls) << c.path << c.eachSong;
        EXPECT_EQ(g_eqBass, c.bass) << c.path << c.eachSong;
        EXPECT_EQ(g_eqMid, c.mid) << c.path << c.eachSong;
        EXPECT_EQ(g_eqTreble, c.treble) << c.path << c.eachSong;
    }
    // Without a notifier installed, loading still works and sends nothing.
    g_eqEachSong = 1;
    EXPECT_TRUE(db.LoadSongSettings("/on.mp3", 1));
}

// An insert stores empty number fields as 0. Saving the path again updates the row, except for
// pitch.
TEST_F(Songs, SaveMusicRowFillsEmptyFieldsAndUpdatesAllButPitch)
{
    db.SaveMusicRow("/b.mp3", "44100", "2", "1.5", "90", "1", "2", "0", "0", "0", "it's;1:00;", "", "", "c", "", "", "",
                    "", "", "", "", "", "", "", 1);
    std::vector<std::string> row = Row("select * from music where path='/b.mp3';");
    ASSERT_EQ(row.size(), 25u);
    EXPECT_EQ(row[10], "it's;1:00;"); // the marker text is stored as it is
    for (int i : {11, 12, 15, 16, 17, 18, 19, 20, 21, 22})
        EXPECT_EQ(row[i], "0") << i;
    EXPECT_EQ(row[23], "0.0");
    EXPECT_EQ(row[24], "0.0");

    db.BeginBatch();
    // Numbers may have blanks around them or lack digits on one side of the point: " -2.25 " is
    // stored as -2.25, ".5" as 0.5 and "9." as 9.0. The pitch 7 is ignored, and the row keeps 2.
    db.SaveMusicRow("/b.mp3", "48000", "7", " -2.25 ", "50", ".5", "9.", "1", "2", "3", "", "5", "180", "d", "1", "0",
                    "0", "0", "0", "0", "0", "3", "12.5", "-1.5", 0);
    db.CommitBatch();
    row = Row("select speed, pitch, tempo, loopset, loopstop, rate, pitchfloat from music where path='/b.mp3';");
    EXPECT_EQ(row, (std::vector<std::string>{"48000", "2", "-2.25", "0.5", "9.0", "5", "-1.5"}));
    EXPECT_EQ(Count("select count(*) from music where path='/b.mp3';"), 1);
}

// A song saved again with the values it holds, however its numbers are written, keeps its row
// and its date: an import read a second time writes nothing. Any one value changed is written,
// with the date of the change.
TEST_F(Songs, SaveMusicRowWritesNothingWhenEveryValueIsStoredAlready)
{
    // The values after the path, in SaveMusicRow's order: speed, pitch, tempo, volume, loopset,
    // loopstop, eq1 to eq3, markers, rate, length, comment, eq4 to eq10, keypitch, keytime, pitchfloat.
    using Values = std::array<std::string, 23>;
    const Values stored = {"44100", "0", "1.5", "90", "1", "2", "0", "0", "0", "it's;1:00;", "3",   "180",
                           "c",     "1", "0",   "0",  "0", "0", "0", "0", "2", "12.5",       "-1.5"};
    const auto save = [&](const Values& v) {
        db.SaveMusicRow("/b.mp3", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                        v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], 1);
    };
    // The rowid is read as well, so that deleting the row and inserting it again would show up
    // even with equal values.
    const std::string row = "select rowid, * from music where path='/b.mp3';";
    save(stored);
    // The date is replaced by a word no save would write. If it is still there afterwards, the
    // save wrote nothing.
    Exec("update music set date='before' where path='/b.mp3';");
    const std::vector<std::string> before = Row(row);
    Values spelt = stored;
    // From here the same numbers are spelt in other ways; 125e-1 is 12.5, for example. The
    // comparison has to go by value, because comparing text would see a change in each of them.
    spelt[0] = " 44100 ";
    spelt[2] = "1.50";
    spelt[4] = "1.0";
    spelt[21] = "125e-1";
    spelt[22] = "-1.5e0";
    save(spelt);
    EXPECT_EQ(Row(row), before);
    spelt[1] = "7"; // pitch: never updated
    save(spelt);
    EXPECT_EQ(Row(row), before);

    for (size_t i = 0; i < stored.size(); ++i) {
        // Pitch is skipped because a change to it is never written, so the date would stay as it
        // was.
        if (i == 1)
            continue;
        Values changed = stored;
        // Markers (9) and comment (12) are text and get an "x" added. The others become 7, a
        // number that none of the stored values equals, so every pass is a real change.
        changed[i] = i == 9 || i == 12 ? changed[i] + "x" : "7";
        save(changed);
        EXPECT_NE(Row("select date from music where path='/b.mp3';")[0], "before") << "value " << i;
        // Puts the old values back and plants the date again, so the next pass starts from the
        // same row and tests one value by itself.
        save(stored);
        Exec("update music set date='before' where path='/b.mp3';");
        EXPECT_EQ(Row(row), before) << "value " << i;
    }
}

// Text that isn't a whole number or fraction raises SQLITE_MISMATCH before anything is written.
// That includes a decimal comma ("1,5") and two numbers in one field ("3 4"). An empty speed is
// refused too, although other number fields may be empty.
TEST_F(Songs, NumbersFromFilesAreCheckedBeforeTheyReachTheStatement)
{
    const struct {
        const char* speed;
        const char* rate;
    } bad[] = {{"", "0"}, {"abc", "0"}, {"44100", "1,5"}, {"1); drop table music; --", "0"}, {"44100", "3 4"}};
    for (const auto& b : bad) {
        try {
            db.SaveMusicRow("/c.mp3", b.speed, "0", "0", "100", "0", "0", "0", "0", "0", "", b.rate, "", "", "", "", "",
                            "", "", "", "", "", "", "", 1);
            ADD_FAILURE() << "accepted " << b.speed << " / " << b.rate;
        } catch (const CppSQLite3Exception& e) {
            EXPECT_EQ(e.ErrorCode(), SQLITE_MISMATCH) << b.speed;
        }
    }
    // The one row is the placeholder, so no refused call left a partly filled song, and the table
    // still exists.
    EXPECT_EQ(Count("select count(*) from music;"), 1);
    EXPECT_THROW(db.ImportLoopRow("/c.mp3", "x", "", "", "", "", "", "", "", "", "", "", 1), CppSQLite3Exception);
    EXPECT_EQ(Count("select count(*) from music;"), 1);
}

// Both ends of the range count: for 3 to 5, ratings 3 and 5 are in and 2 and 6 are out. A NULL
// rating is outside, as is a song without a row.
TEST_F(Songs, RatingRange)
{
    const struct {
        const char* rate;
        bool inRange;
    } cases[] = {{"2", false}, {"3", true}, {"4", true}, {"5", true}, {"6", false}, {"NULL", false}};
    for (const auto& c : cases) {
        // The rating is put in without quotes, so that "NULL" becomes a real NULL and not a text.
        Exec(std::string("delete from music where path='/r.mp3'; insert into music (path, rate) values ('/r.mp3',") +
             c.rate + ");");
        EXPECT_EQ(db.IsRateInRange("/r.mp3", 3, 5, 1), c.inRange) << c.rate;
    }
    EXPECT_FALSE(db.IsRateInRange("/none.mp3", 3, 5, 1));
}

// These setters update and never insert, so a caller that needs the value kept must make sure that
// the song has a row first.
TEST_F(Songs, SmallSettersTouchOnlyExistingRows)
{
    db.SetLength("/x.mp3", 100, 1);
    db.SetPitchFloat("/x.mp3", 1.5, 1);
    EXPECT_FALSE(db.HasMusicRow("/x.mp3", 1));

    Exec("insert into music (path, length, pitchfloat) values ('/x.mp3', 1, 0);");
    db.SetLength("/x.mp3", 245, 1);
    db.SetPitchFloat("/x.mp3", -0.25, 1);
    EXPECT_EQ(Row("select length, pitchfloat from music where path='/x.mp3';"),
              (std::vector<std::string>{"245", "-0.25"}));
}

// For a new path this inserts a row with the given sample rate and defaults such as volume 100.
// For a known path it changes the comment and leaves the speed at 48000, although 22050 is passed.
TEST_F(Songs, CommentAndRateFromTheTagsWindow)
{
    db.SetCommentAndRate("/t's.mp3", "48000", "first", 1);
    EXPECT_EQ(
        Row("select speed, volume, markers, rate, comment, pitchfloat from music where path='/t[\xC2\xA4]s.mp3';"),
        (std::vector<std::string>{"48000", "100", "0", "0", "first", "0.0"}));
    // A volume other than the default shows whether the second call updates the row or builds it
    // anew.
    Exec("update music set volume=70 where path='/t[\xC2\xA4]s.mp3';");
    db.SetCommentAndRate("/t's.mp3", "22050", "it's second", 1);
    EXPECT_EQ(Row("select speed, volume, comment from music where path='/t[\xC2\xA4]s.mp3';"),
              (std::vector<std::string>{"48000", "70", "it[\xC2\xA4]s second"}));
    EXPECT_THROW(db.SetCommentAndRate("/new.mp3", "", "c", 1), CppSQLite3Exception); // no sample rate
}

// Empty fields are filled with defaults here, including a speed of 44100, where SaveMusicRow
// refuses an empty speed. An existing row is left untouched, so an import can't overwrite settings
// already saved.
TEST_F(Songs, ImportLoopRowOnlyForNewPaths)
{
    db.ImportLoopRow("/l.mp3", "", "", "", "", "", "", "", "", "", "", "", 1);
    EXPECT_EQ(Row("select speed, pitch, tempo, volume, loopset, markers, length, comment, eq4, keytime from music "
                  "where path='/l.mp3';"),
              (std::vector<std::string>{"44100", "0", "0.0", "100", "0.0", "", "0", "", "0", "0.0"}));
    db.ImportLoopRow("/l.mp3", "22050", "3", "4", "50", "1", "2", "1:00;", "5", "1", "2", "3", 1);
    EXPECT_EQ(Row("select speed, markers from music where path='/l.mp3';"), (std::vector<std::string>{"44100", ""}));
    // The placeholder and the imported song; the second import added no row.
    EXPECT_EQ(Count("select count(*) from music;"), 2);
}

// The placeholder row isn't filtered out, so a caller that lists songs has to expect it: one saved
// song gives two rows.
TEST_F(Songs, GetAllMusicHoldsThePlaceholderRow)
{
    SetPlayer();
    db.SaveSongSettings("/a.mp3", 1);
    CppSQLite3Table t = db.GetAllMusic(1);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.FieldCount(), 25);
}

} // namespace
