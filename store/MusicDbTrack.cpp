// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: the log of played songs, table track.
#include "store/MusicDb.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

namespace {

// Local midnight of a stored date "yyyy-mm-dd"; false for a text that is no
// calendar date from 1970 on (rows can come from imported files).
bool dayStart(const MyFunctions& fn, const std::string& date, std::time_t& out)
{
    const int year = fn.YearOfDate(date);
    const int month = fn.MonthOfDate(date);
    const int day = fn.LastTwoDigits(date);
    if (year < 1970 || year > 3000 || month < 1 || month > 12 || day < 1)
        return false;
    // mktime would accept 2023-02-30 and roll it over to 2 March, so the day is checked against
    // its month first. February gets its extra day in 2000 and 2024, but not in 2100.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1; // the system decides on daylight saving
    out = std::mktime(&tm);
    return out != static_cast<std::time_t>(-1);
}

// The cast drops the fraction, so a gap of less than an hour in either direction counts as 0: 30
// minutes later and 30 minutes earlier both give 0, while 90 minutes earlier gives -1.
long long wholeHours(std::time_t later, std::time_t earlier)
{
    return static_cast<long long>(std::difftime(later, earlier) / 3600.0); // toward zero
}

} // namespace

// The title goes into column path and the file's path into fullpath; the other queries on this
// table rely on that. A nonzero useClock replaces the date and time passed in with the current
// ones.
void CMusicDb::AddTrack(const std::string& title, const std::string& danceName, int useClock, const std::string& date,
                        const std::string& time, int list, const std::string& filePath, int level, int own)
{
    std::string day = date;
    std::string clock = time;
    if (useClock) {
        const std::string now = m_fn.NowText(); // "2024-03-05 09:07:02": the day and the minute
        day = now.substr(0, 10);
        // The seconds are cut off, giving "09:07" in the example, so two plays within the same
        // minute carry the same time.
        clock = now.substr(11, 5);
    }
    const std::string t = Sql(m_fn.EscapeSql(title));
    const std::string n = Sql(m_fn.EscapeSql(danceName));
    const std::string f = Sql(m_fn.EscapeSql(filePath));
    // A play without a file path is not logged, and the database is not touched.
    if (f.empty())
        return;
    // Imported dates and times are texts of a file: quoted like every other text.
    const std::string d = Sql(day);
    const std::string c = Sql(clock);
    const std::string l = m_fn.IntToString(list);
    const std::string v = m_fn.IntToString(level);
    Run(own, [&](CppSQLite3DB& db) {
        // A play that is already logged is not added again, so importing the same log twice leaves
        // one row for each play. The dance name is not compared: a play that differs only in its
        // name counts as the same one and keeps the name logged first.
        CppSQLite3Table same =
            db.GetTable("SELECT * FROM track WHERE path='" + t + "' AND date='" + d + "' AND time='" + c +
                        "' AND list=" + l + " AND fullpath='" + f + "' AND level=" + v + ";");
        if (same.RowCount() == 0)
            db.Execute("insert into track values ('" + d + "','" + c + "','" + t + "', '" + n + "', " + l + ", '" + f +
                       "'," + v + ");");
    });
}

// File path, list and level are not part of the match, so every row with this title, dance name,
// date and time goes.
void CMusicDb::DeleteTrack(const std::string& title, const std::string& date, const std::string& time,
                           const std::string& danceName, int own)
{
    const std::string t = Sql(m_fn.EscapeSql(title));
    const std::string n = Sql(m_fn.EscapeSql(danceName));
    Run(own, [&](CppSQLite3DB& db) {
        if (db.GetTable("SELECT * FROM track WHERE path='" + t + "';").RowCount() > 0)
            db.Execute("DELETE from track WHERE path='" + t + "' AND name='" + n + "' AND date='" + Sql(date) +
                       "' AND time='" + Sql(time) + "';");
    });
}

// A limit of 0 or less returns the whole log, newest play first.
CppSQLite3Table CMusicDb::GetTrackLog(int own, int limit)
{
    // With a limit SQLite keeps only the newest rows while it reads, instead of sorting the whole log.
    const std::string sql = "SELECT * FROM track ORDER BY date DESC, time DESC" +
                            (limit > 0 ? " LIMIT " + std::to_string(limit) : std::string()) + ";";
    return Run(own, [&sql](CppSQLite3DB& db) { return db.GetTable(sql); });
}

// Works on a connection of its own to the mirtal.db in the given folder, or in the current
// directory when the folder is empty. onCount is called once, before the first onPlay, so the
// caller can make room for the plays. These then arrive in file order, each with its place in the
// log, where 0 is the newest.
void CMusicDb::ReadTrackLog(const std::string& folder, int limit, const std::function<void(int plays)>& onCount,
                            const std::function<void(int place, const char* const* fields)>& onPlay)
{
    CppSQLite3DB db;
    OpenPath(db, (std::filesystem::path(folder.empty() ? "." : folder) / "mirtal.db").string(), "mirtal.db");
    // Both queries run in one transaction and so see the same state of the log; a play added by
    // another connection between them could otherwise shift the newest rows away from the places
    // noted.
    db.Execute("BEGIN");
    // The order from the index alone; the rows then in the order of the file, so that each page
    // of the log is read once rather than once for every play on it.
    const std::string newest =
        "SELECT rowid FROM track ORDER BY date DESC, time DESC LIMIT " + std::to_string(std::max(limit, 0));
    // Maps a rowid to its place. If the newest plays are rows 9, 4 and 7, they get places 0, 1 and
    // 2; the second query then visits rows 4, 7 and 9 and reports places 1, 2 and 0.
    std::unordered_map<long long, int> places;
    db.ForEachRow(newest + ";", {}, [&](const char* const* f, int) {
        places.emplace(std::strtoll(f[0], nullptr, 10), int(places.size()));
    });
    onCount(int(places.size()));
    db.ForEachRow("SELECT rowid, * FROM track WHERE rowid IN (" + newest + ") ORDER BY rowid;", {},
                  [&](const char* const* f, int) {
                      const auto place = places.find(std::strtoll(f[0], nullptr, 10));
                      if (place != places.end())
                          onPlay(place->second, f + 1);
                  });
    db.Execute("COMMIT");
}

CppSQLite3Table CMusicDb::GetTrackNamesWithLevel(int own)
{
    // Distinct applies to the pair: a name logged at two levels gives two rows.
    return Run(own, [](CppSQLite3DB& db) { return db.GetTable("SELECT DISTINCT name, level FROM track;"); });
}

CppSQLite3Table CMusicDb::GetTrackNames(int own)
{
    return Run(own, [](CppSQLite3DB& db) { return db.GetTable("SELECT DISTINCT name FROM track;"); });
}

std::string CMusicDb::CountTracksForFile(const std::string& filePath, int own)
{
    const std::string f = Sql(m_fn.EscapeSql(filePath));
    const int count = Run(own, [&](CppSQLite3DB& db) {
        return db.QueryScalar("SELECT count(*) FROM track WHERE fullpath = '" + f + "';");
    });
    return m_fn.IntToString(count);
}

// From mode 4 on only the title counts and danceName is ignored. Below that, a nonzero exact asks
// for the same name, and otherwise the name only has to occur in the logged one: "Waltz" also
// finds "Slow Waltz", and an empty name fits any name that is not NULL.
bool CMusicDb::IsInTrackLog(int mode, const std::string& title, const std::string& danceName, int exact, int own)
{
    const std::string t = Sql(m_fn.EscapeSql(title));
    const std::string n = Sql(m_fn.EscapeSql(danceName));
    std::string sql;
    if (mode >= 4)
        sql = "SELECT * FROM track WHERE path='" + t + "';";
    else if (exact)
        sql = "SELECT * FROM track WHERE path='" + t + "' AND name='" + n + "';";
    else
        sql = "SELECT * FROM track WHERE path='" + t + "' AND name LIKE '%" + n + "%';";
    return Run(own, [&](CppSQLite3DB& db) { return db.GetTable(sql).RowCount() > 0; });
}

// The result has the form "2024-03-05, 09:07", or is empty when the file was never logged under
// this dance name.
std::string CMusicDb::GetLastTrackDate(const std::string& filePath, const std::string& danceName, int own)
{
    const std::string f = Sql(m_fn.EscapeSql(filePath));
    const std::string n = Sql(m_fn.EscapeSql(danceName));
    return Run(own, [&](CppSQLite3DB& db) {
        // Only the newest play is wanted; the zero-padded texts sort in time order.
        const CppSQLite3Table t = db.GetTable("SELECT date, time FROM track WHERE fullpath = '" + f + "' AND name = '" +
                                              n + "' ORDER BY date DESC, time DESC LIMIT 1;");
        return t.RowCount() < 1 ? std::string() : std::string(t.FieldTextOr(0, "")) + ", " + t.FieldTextOr(1, "");
    });
}

// Kind 0 asks whether some play lies between start and end. Any other kind ignores start and asks
// whether the file was played up to end and not after it. Without a usable row both answers are
// false. The list narrows the search only when own is nonzero.
bool CMusicDb::IsTrackInDateRange(const std::string& filePath, std::time_t start, std::time_t end, int kind, int list,
                                  int own)
{
    const std::string f = Sql(m_fn.EscapeSql(filePath));
    const std::string sql = own ? "SELECT date FROM track WHERE fullpath = '" + f +
                                      "' and list=" + m_fn.IntToString(list) + " ORDER BY date ASC, time ASC ;"
                                : "SELECT date FROM track WHERE fullpath = '" + f + "' ORDER BY date ASC, time ASC ;";
    CppSQLite3Table t = Run(own, [&](CppSQLite3DB& db) { return db.GetTable(sql); });

    bool inside = false;
    bool upToEnd = false;
    bool afterEnd = false;
    for (int r = 0; r < t.RowCount(); ++r) {
        t.SetRow(r);
        std::time_t played = 0;
        if (!dayStart(m_fn, t.FieldTextOr(0, ""), played))
            continue; // a malformed date tells nothing about when the song was played
        // Plays count by the midnight of their day, the logged time is not used. A positive result
        // means the play came before the limit, a negative one after it.
        const long long beforeStart = wholeHours(start, played);
        const long long beforeEnd = wholeHours(end, played);
        // Start is exclusive and end inclusive: with start at midnight of 5 March and end at
        // midnight of 7 March, a play on the 5th gives beforeStart 0 and is outside, one on the
        // 6th is inside, and one on the 7th gives beforeEnd 0 and is still inside.
        inside = inside || (beforeStart < 0 && beforeEnd >= 0);
        (beforeEnd >= 0 ? upToEnd : afterEnd) = true;
    }
    return kind == 0 ? inside : upToEnd && !afterEnd;
}
