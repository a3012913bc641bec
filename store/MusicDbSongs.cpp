// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: the per-song settings of table music, one row per song file.
#include "store/MusicDb.h"

#include "store/PlayerGlobals.h"
#include "store/SongSettingsNotifier.h"
#include "store/SqlValue.h"

#include <filesystem>
#include <iterator>
#include <string>

namespace {

// Every lookup of a song matches its path exactly (and so finds it through idx_music).
std::string selectSong(const std::string& quotedPath) { return "SELECT * FROM music WHERE path='" + quotedPath + "';"; }

// True for one or more rows of the path; the text must already be escaped and quoted by the
// caller.
bool hasSong(CppSQLite3DB& db, const std::string& quotedPath)
{
    return db.GetTable(selectSong(quotedPath)).RowCount() > 0;
}

// One column of the first row of the path, or nothing.
CppSQLite3Table selectColumn(CppSQLite3DB& db, const char* column, const std::string& quotedPath)
{
    // The column name goes into the SQL unchecked, so pass fixed names as the callers here do.
    // Every row of the path is fetched; the callers read the first.
    return db.GetTable(std::string("SELECT ") + column + " FROM music WHERE path='" + quotedPath + "';");
}

// Without whenEmpty an empty text reaches SqlNumber as it is. A default replaces nothing but an
// empty text, and passes the same check.
std::string number(const std::string& text, const char* column, const char* whenEmpty = nullptr)
{
    return store::SqlNumber(text.empty() && whenEmpty ? std::string(whenEmpty) : text, column);
}

// Does nothing while no notifier is set.
void switchEqualizer(bool on)
{
    if (CSongSettingsNotifier* notifier = SongSettingsNotifier())
        notifier->SwitchEqualizer(on);
}

} // namespace

// Writes the player's current globals as the row of this path, so they must belong to this song at
// the time of the call. A path whose stored form is empty is logged but not saved.
void CMusicDb::SaveSongSettings(const std::string& path, int own)
{
    // Its seven records go to the log in one write.
    const MyFunctions::LogBatch logBatch(m_fn);
    m_fn.WriteLog(path);
    const std::string stored = m_fn.EscapeSql(path);
    m_fn.WriteLog("Replace char");
    m_fn.WriteLog(stored);
    // Column eq4 holds the on/off state of the equalizer, not a band; LoadSongSettings reads it
    // back from column 15.
    const std::string eq4 = g_eqOn ? "1" : "0";
    if (stored.empty())
        return;

    const std::string p = Sql(stored);
    const std::string speed = m_fn.IntToString(g_speedHz);
    // The whole-number column gets 2 for a pitch of 2.7 and -2 for -2.7; pitchfloat below keeps
    // the fraction, and that is the one LoadSongSettings reads.
    const std::string pitch = m_fn.IntToString(static_cast<int>(g_pitch)); // toward zero
    const std::string tempo = m_fn.FloatToString(g_tempo);
    const std::string volume = m_fn.IntToString(g_songVolume);
    const std::string loopset = m_fn.FloatToString(g_loopStart);
    const std::string loopstop = m_fn.FloatToString(g_loopEnd);
    const std::string eq1 = m_fn.IntToString(g_eqBass);
    const std::string eq2 = m_fn.IntToString(g_eqMid);
    const std::string eq3 = m_fn.IntToString(g_eqTreble);
    // Markers are quoted for the statement but not put through EscapeSql; LoadSongSettings
    // accordingly takes them back without unescaping.
    const std::string markers = Sql(g_songMarkers);
    const std::string rate = m_fn.IntToString(g_songRating);
    const std::string length = m_fn.IntToString(g_songLength);
    const std::string comment = Sql(m_fn.EscapeSql(g_songComment)); // a stored form stays as it is
    const std::string keypitch = m_fn.IntToString(g_keychangeSteps);
    const std::string keytime = m_fn.FloatToString(g_keychangeTime);
    const std::string pitchfloat = m_fn.FloatToString(g_pitch);
    const std::string now = m_fn.NowText();

    // An existing row keeps its old value in column pitch, as that is not in the list. The bands
    // eq5 to eq10 are set to 0 at each save.
    const std::string update = "UPDATE music SET speed=" + speed + "," + "tempo=" + tempo + ", volume=" + volume +
                               ", loopset=" + loopset + "," + "loopstop=" + loopstop + ",eq1=" + eq1 + ",eq2=" + eq2 +
                               ",eq3=" + eq3 + ",markers='" + markers + "', rate=" + rate + ", length=" + length +
                               ", comment='" + comment + "', date='" + now + "'," + "eq4=" + eq4 +
                               ",eq5=0,eq6=0,eq7=0,eq8=0,eq9=0,eq10=0,keypitch=" + keypitch + ",keytime=" + keytime +
                               ", pitchfloat=" + pitchfloat + " WHERE path = '" + p + "'; ";
    // The values have no column names, so their order must be that of the create statement of
    // table music: 25 values, from path to pitchfloat. A column added to the table has to be added
    // here, in SaveMusicRow and in ImportLoopRow.
    const std::string insert = "insert into music values ('" + p + "'," + speed + "," + pitch + "," + tempo + "," +
                               volume + "," + loopset + "," + loopstop + "," + eq1 + "," + eq2 + "," + eq3 + ",'" +
                               markers + "'," + rate + "," + length + ",'" + comment + "','" + now + "'," + eq4 +
                               ",0,0,0,0,0,0," + keypitch + "," + keytime + "," + pitchfloat + "); ";
    // Both statements are logged before the row is looked up; the later record "update" or
    // "insert" tells which of them ran.
    m_fn.WriteLog(update);
    m_fn.WriteLog(insert);
    m_fn.WriteLog(own ? "Open true" : "Open false");
    Run(own, [&](CppSQLite3DB& db) {
        if (hasSong(db, p)) {
            m_fn.WriteLog("update");
            db.Execute(update);
        } else {
            m_fn.WriteLog("insert");
            db.Execute(insert);
        }
    });
}

// Copies the first row of the path into the player's globals. Without a row it returns false and
// leaves them as the song before set them, apart from switching the equalizer off when each song
// has its own.
bool CMusicDb::LoadSongSettings(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    CppSQLite3Table t = Run(own, [&](CppSQLite3DB& db) { return db.GetTable(selectSong(p)); });
    if (t.RowCount() < 1) {
        if (g_eqEachSong)
            switchEqualizer(false);
        return false;
    }
    // Fields are read by their position in table music, counted from 0 at path. The second
    // argument stands in for NULL: a NULL speed keeps the present one, a NULL volume becomes 100.
    // Length, column 12, is not loaded, so g_songLength keeps its value.
    g_speedHz = t.FieldInt(1, g_speedHz);
    g_tempo = static_cast<float>(t.FieldFloat(3, 0.0));
    g_songVolume = t.FieldInt(4, 100);
    g_loopStart = static_cast<float>(t.FieldFloat(5, 0.0));
    g_loopEnd = static_cast<float>(t.FieldFloat(6, 0.0));
    g_songMarkers = t.FieldTextOr(10, "");
    g_songRating = t.FieldInt(11, 0);
    // SaveSongSettings escapes this text again when it writes it, so EscapeSql must leave an
    // escaped text unchanged, or a comment would alter with each load and save.
    g_songComment = t.FieldTextOr(13, ""); // kept in its stored form
    g_keychangeSteps = t.FieldInt(22, 0);
    g_keychangeTime = static_cast<float>(t.FieldFloat(23, 0.0));
    g_pitch = static_cast<float>(t.FieldFloat(24, 0.0));
    // When the equalizer is not kept per song, the bands and the switch stay as they are, whatever
    // the row holds. Otherwise the bands are set before the switch is called.
    if (g_eqEachSong) {
        g_eqBass = t.FieldInt(7, 0);
        g_eqMid = t.FieldInt(8, 0);
        g_eqTreble = t.FieldInt(9, 0);
        switchEqualizer(t.FieldInt(15, 0) != 0);
    }
    return true;
}

// Inserts a row for a new path, or updates the existing one if a value differs. The numbers come
// as text and are put into the SQL without quotes, which is why each one goes through number()
// first.
void CMusicDb::SaveMusicRow(const std::string& path, const std::string& speed, const std::string& pitch,
                            const std::string& tempo, const std::string& volume, const std::string& loopset,
                            const std::string& loopstop, const std::string& eq1, const std::string& eq2,
                            const std::string& eq3, const std::string& markers, const std::string& rate,
                            const std::string& length, const std::string& comment, const std::string& eq4,
                            const std::string& eq5, const std::string& eq6, const std::string& eq7,
                            const std::string& eq8, const std::string& eq9, const std::string& eq10,
                            const std::string& keypitch, const std::string& keytime, const std::string& pitchfloat,
                            int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    const std::string c = Sql(m_fn.EscapeSql(comment));
    // Rows come from the music manager and from CSV files: every number is checked first.
    const std::string sp = number(speed, "speed");
    const std::string pi = number(pitch, "pitch");
    const std::string te = number(tempo, "tempo");
    const std::string vo = number(volume, "volume");
    const std::string ls = number(loopset, "loopset");
    const std::string le = number(loopstop, "loopstop");
    const std::string e1 = number(eq1, "eq1");
    const std::string e2 = number(eq2, "eq2");
    const std::string e3 = number(eq3, "eq3");
    // From here on an empty number becomes zero, and SetCommentAndRate relies on that by passing
    // empty texts from eq4 onwards. The numbers above have no default.
    const std::string ra = number(rate, "rate", "0");
    const std::string le2 = number(length, "length", "0");
    const std::string e4 = number(eq4, "eq4", "0");
    const std::string e5 = number(eq5, "eq5", "0");
    const std::string e6 = number(eq6, "eq6", "0");
    const std::string e7 = number(eq7, "eq7", "0");
    const std::string e8 = number(eq8, "eq8", "0");
    const std::string e9 = number(eq9, "eq9", "0");
    const std::string e10 = number(eq10, "eq10", "0");
    const std::string kp = number(keypitch, "keypitch", "0");
    const std::string kt = number(keytime, "keytime", "0.0");
    const std::string pf = number(pitchfloat, "pitchfloat", "0.0");
    // Not escaped, as in SaveSongSettings, so that both ways of saving leave the same text in the
    // column.
    const std::string m = Sql(markers);
    const std::string now = m_fn.NowText();

    // Column pitch is missing here as well: the checked pitch is used by the insert alone.
    const std::string update = "UPDATE music SET speed=" + sp + "," + "tempo=" + te + ", volume=" + vo +
                               ", loopset=" + ls + "," + "loopstop=" + le + ",eq1=" + e1 + ",eq2=" + e2 + ",eq3=" + e3 +
                               ",markers='" + m + "', rate=" + ra + ", length=" + le2 + ",comment='" + c + "', date='" +
                               now + "',eq4=" + e4 + ",eq5=" + e5 + ",eq6=" + e6 + ",eq7=" + e7 + ",eq8=" + e8 +
                               ",eq9=" + e9 + ",eq10=" + e10 + ",keypitch=" + kp + ",keytime=" + kt +
                               ",pitchfloat=" + pf + " WHERE path='" + p + "';";
    // Values by position again, in the column order of table music; here eq5 to eq10 come from the
    // caller.
    const std::string insert = "insert into music values ('" + p + "'," + sp + "," + pi + "," + te + "," + vo + "," +
                               ls + "," + le + "," + e1 + "," + e2 + "," + e3 + ",'" + m + "'," + ra + "," + le2 +
                               ",'" + c + "','" + now + "'," + e4 + "," + e5 + "," + e6 + "," + e7 + "," + e8 + "," +
                               e9 + "," + e10 + "," + kp + "," + kt + "," + pf + ");";
    // One of three things happens: no row, so insert; a row with some other value, so update; a
    // row with the same values, so nothing is written. Pitch is not compared because the update
    // would not change it, and date because it differs by its nature.
    Run(own, [&](CppSQLite3DB& db) {
        // A song stored with these values already keeps its row, its date too: a file imported
        // again changes nothing.
        const CppSQLite3Table stored = db.GetTableKept(
            "SELECT speed, tempo, volume, loopset, loopstop, eq1, eq2, eq3, markers, rate, length, comment, eq4, eq5, "
            "eq6, eq7, eq8, eq9, eq10, keypitch, keytime, pitchfloat FROM music WHERE path=?1;",
            {m_fn.EscapeSql(path)});
        if (stored.RowCount() == 0) {
            db.Execute(insert);
            return;
        }
        // Same order as the columns of the SELECT above, since both are walked with one index. The
        // two texts stand here in the form the column holds: the comment escaped, neither of them
        // passed through Sql(), which serves the quoted literals.
        const std::string values[] = {sp, te, vo, ls, le, e1, e2,  e3, markers, ra, le2, m_fn.EscapeSql(comment),
                                      e4, e5, e6, e7, e8, e9, e10, kp, kt,      pf};
        // Positions in that SELECT, counted from 0 at speed; a column added or moved before them
        // shifts these too.
        constexpr int kMarkers = 8;
        constexpr int kComment = 11;
        for (int field = 0; field < int(std::size(values)); ++field) {
            // A NULL counts as different, so such a row is rewritten. So does a stored text that
            // is no number: IsSqlNumber is asked first, because std::stod throws on a text it
            // cannot read. A stored 5.0 against a new "5.00" is the same.
            const char* was = stored.FieldText(field);
            // Texts the same to the letter; numbers as SQLite compares them (2 and 2.0 are one).
            const bool same = was && (field == kMarkers || field == kComment
                                          ? values[field] == was
                                          : store::IsSqlNumber(was) && std::stod(values[field]) == std::stod(was));
            if (!same) {
                // One difference is enough, since the update writes all its columns and the new
                // date together. It reaches every row of the path, while the comparison looked at
                // the first.
                db.Execute(update);
                return;
            }
        }
    });
}

// Includes the placeholder row 'dummydb' that CreateSchema puts into a new table, as long as
// nobody has deleted it.
CppSQLite3Table CMusicDb::GetAllMusic(int own)
{
    return Run(own, [](CppSQLite3DB& db) { return db.GetTable("SELECT * FROM music;"); });
}

// Reads the database of the given folder, or of the current folder when it is empty, through a
// connection of its own instead of Run. The callbacks come in a fixed order: atStart if given,
// onCount once, onFlag for each flag, then onSong for each song. The caller thus knows the number
// of rows and all flags before the first song arrives.
void CMusicDb::ReadMusicList(const std::string& folder, const std::function<void(int rows)>& onCount,
                             const std::function<void(const char* path, const char* value)>& onFlag,
                             const std::function<void(const char* const* fields)>& onSong,
                             const std::function<void(CppSQLite3DB& db)>& atStart)
{
    CppSQLite3DB db;
    OpenPath(db, (std::filesystem::path(folder.empty() ? "." : folder) / "mirtal.db").string(), "mirtal.db");
    // One snapshot: a save between the two reads cannot pair a song with another time's flag.
    db.Execute("BEGIN");
    // In SQLite a plain BEGIN takes no snapshot yet; the first read does. If atStart reads from
    // the database, that read fixes the state, otherwise the count below does.
    if (atStart)
        atStart(db);
    // Counted within the same snapshot, so the number agrees with the calls of onSong that follow.
    onCount(db.QueryScalar("SELECT count(*) FROM music;"));
    // Flags come in rowid order, so for a path with several flags the sequence is the same at each
    // read. They are not joined to music: a flag whose path has no song is passed on too.
    db.ForEachRow("SELECT path, value FROM flag ORDER BY rowid;", {},
                  [&](const char* const* f, int) { onFlag(f[0], f[1]); });
    // The fields follow the order of kMusicListColumns, so a change of that list has to be made in
    // every onSong as well. The songs come in no promised order.
    db.ForEachRow(std::string("SELECT ") + kMusicListColumns + " FROM music;", {},
                  [&](const char* const* f, int) { onSong(f); });
    db.Execute("COMMIT");
}

bool CMusicDb::HasMusicRow(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    return Run(own, [&](CppSQLite3DB& db) { return hasSong(db, p); });
}

// A missing song, a NULL rate and a rate of 0 all give the text of 0; HasMusicRow tells the first
// case apart.
std::string CMusicDb::GetRateText(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    const int rate = Run(own, [&](CppSQLite3DB& db) {
        const CppSQLite3Table t = selectColumn(db, "rate", p);
        return t.RowCount() < 1 ? 0 : t.FieldInt(0, 0);
    });
    return m_fn.IntToString(rate);
}

// Both ends belong to the range. With 0 to 3 a song whose rate is NULL counts as 0 and is inside,
// while a song without a row is outside.
bool CMusicDb::IsRateInRange(const std::string& path, int low, int high, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    return Run(own, [&](CppSQLite3DB& db) {
        const CppSQLite3Table t = selectColumn(db, "rate", p);
        if (t.RowCount() < 1)
            return false;
        const int rate = t.FieldInt(0, 0);
        return low <= rate && rate <= high;
    });
}

// Gives 0 for a song without a row as well as for a length that is NULL or 0.
int CMusicDb::GetLength(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    return Run(own, [&](CppSQLite3DB& db) {
        const CppSQLite3Table t = selectColumn(db, "length", p);
        return t.RowCount() < 1 ? 0 : t.FieldInt(0, 0);
    });
}

// A song without a row is left without one: the length is dropped silently.
void CMusicDb::SetLength(const std::string& path, int length, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    Run(own, [&](CppSQLite3DB& db) {
        if (hasSong(db, p))
            db.Execute("UPDATE music SET length=" + m_fn.IntToString(length) + " WHERE path='" + p + "';");
    });
}

// Returns the readable text, unlike LoadSongSettings, which leaves the stored form in
// g_songComment.
std::string CMusicDb::GetCommentText(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    const std::string stored = Run(own, [&](CppSQLite3DB& db) {
        const CppSQLite3Table t = selectColumn(db, "comment", p);
        return t.RowCount() < 1 ? std::string() : t.FieldTextOr(0, "");
    });
    return m_fn.UnescapeSql(stored);
}

// For a song with a row just the comment changes, and sampleRate is ignored. For a new song
// sampleRate becomes its speed; the column rate, which GetRateText reads, is set to 0.
void CMusicDb::SetCommentAndRate(const std::string& path, const std::string& sampleRate, const std::string& comment,
                                 int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    const std::string c = Sql(m_fn.EscapeSql(comment));
    // The result is carried out of Run so that SaveMusicRow, which calls Run itself, starts after
    // this one has ended.
    const bool updated = Run(own, [&](CppSQLite3DB& db) {
        if (!hasSong(db, p))
            return false;
        db.Execute("UPDATE music SET comment='" + c + "' WHERE path='" + p + "';");
        return true;
    });
    // Arguments by position: pitch and tempo 0, volume 100, then zeros from loopset to length. The
    // ten empty texts run from eq4 to pitchfloat and become zeros in SaveMusicRow.
    if (!updated)
        SaveMusicRow(path, sampleRate, "0", "0", "100", "0", "0", "0", "0", "0", "0", "0", "0", comment, "", "", "", "",
                     "", "", "", "", "", "", own);
}

// Changes pitchfloat alone; the whole-number pitch keeps its value, and a song without a row gets
// none.
void CMusicDb::SetPitchFloat(const std::string& path, double value, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    const std::string v = store::SqlNumber(m_fn.DoubleToString(value), "pitchfloat");
    Run(own, [&](CppSQLite3DB& db) {
        if (hasSong(db, p))
            db.Execute("UPDATE music SET pitchfloat=" + v + " WHERE path='" + p + "';");
    });
}

// Adds songs that are not stored yet. A song that has a row keeps all of its values, even where
// the imported ones differ; SaveMusicRow is the method that overwrites.
void CMusicDb::ImportLoopRow(const std::string& path, const std::string& speed, const std::string& pitch,
                             const std::string& tempo, const std::string& volume, const std::string& loopset,
                             const std::string& loopstop, const std::string& markers, const std::string& rate,
                             const std::string& keypitch, const std::string& keytime, const std::string& pitchfloat,
                             int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    // Every number has a default here, so a row with empty fields can be imported: an empty speed
    // becomes 44100, an empty volume 100, the rest zero. Bands, equalizer switch and length start
    // at 0 and the comment empty. The numbers are checked before the lookup, and so also for a
    // song that is then skipped.
    const std::string insert = "insert into music values ('" + p + "'," + number(speed, "speed", "44100") + "," +
                               number(pitch, "pitch", "0") + "," + number(tempo, "tempo", "0") + "," +
                               number(volume, "volume", "100") + "," + number(loopset, "loopset", "0.00") + "," +
                               number(loopstop, "loopstop", "0.00") + ",0,0,0,'" + Sql(markers) + "'," +
                               number(rate, "rate", "0") + ",0,'','" + m_fn.NowText() + "',0,0,0,0,0,0,0," +
                               number(keypitch, "keypitch", "0") + "," + number(keytime, "keytime", "0.00") + "," +
                               number(pitchfloat, "pitchfloat", "0.00") + "); ";
    Run(own, [&](CppSQLite3DB& db) {
        if (!hasSong(db, p))
            db.Execute(insert);
    });
}
