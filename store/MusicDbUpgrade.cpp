// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: the settings upgrade chain. Each step writes the start values of
// the settings it introduced and the version it brings the settings to, in
// one transaction; every step above the stored version runs, in order.
#include "store/MusicDb.h"

#include "store/MusicDbDetail.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// One link of the chain: the version it brings the settings to, then the name and value pairs for
// settings and for styles. The two lists are kept apart because they are written through different
// calls, SetSetting and SetStyle.
struct Step {
    int number;
    Values settings;
    Values styles;
};

// The chain in order. Values that depend on the data folder or on other settings are filled when a step runs.
std::vector<Step> steps(const MyFunctions& fn)
{
    const auto folder = [&fn](const char* part) { return musicdbpaths::InDataFolder(fn, part); };
    // The numbers must rise from entry to entry: UpgradeSettings runs the steps in list order, and
    // settingsOfStep reads values that earlier entries wrote, as 91302 reads the list format that
    // 90201 introduced. An entry with two empty lists still raises the stored version; some of
    // these get generated names below or have work of their own in settingsOfStep or
    // ApplyUpgradeStep.
    std::vector<Step> s = {
        {81003, {{keys::kMusicTimerVisible, "false"}}, {}},
        {81004, {{keys::kMusicBreakTimerVisible, "false"}}, {}},
        {81006, {{keys::kLyricsShort, "false"}}, {}},
        {81007, {{keys::kMusicGridLines, "true"}, {keys::kMusicColorAllRows, "false"}}, {}},
        {81008, {{keys::kLyricsLatestDir, folder("text")}}, {}},
        {81010,
         {{keys::kMusicColNameGlobal, "0"},
          {keys::kMusicColSortGlobal, "0"},
          {keys::kLyricsPathGlobal, folder("text")},
          {keys::kLyricsSearchForGlobal, "0"}},
         {}},
        {90104,
         {{keys::kGeneralClockBgColorR, "0"},
          {keys::kGeneralClockBgColorG, "0"},
          {keys::kGeneralClockBgColorB, "255"},
          {keys::kGeneralClockTxtColorR, "255"},
          {keys::kGeneralClockTxtColorG, "255"},
          {keys::kGeneralClockTxtColorB, "255"},
          {keys::kGeneralDpiMsg, "false"},
          {keys::kMusicDeletePlayedFiles, "false"}},
         {{"titlefontweight", "Bold"},
          {"labelfontweight", "Normal"},
          {"headerfontweight", "Normal"},
          {"lyricsfontweight", "Normal"},
          {"textfontweight", "Normal"}}},
        {90201,
         {{keys::kGeneralKaraokeX, "100"},
          {keys::kGeneralKaraokeY, "100"},
          {keys::kGeneralKaraokeWidth, "600"},
          {keys::kGeneralKaraokeHeight, "600"},
          {keys::kGeneralListDefFormat, "true"}},
         {}},
        {90202, {{keys::kMusicFastForwardRewind, "5"}, {keys::kMusicKeyChangeVisible, "true"}}, {}},
        {90203, {{keys::kMusicActivateOnStop, "false"}, {keys::kMusicBassMono, "false"}}, {}},
        {90206, {{keys::kMusicPlingHoedown, "false"}}, {}},
        {90208, {{keys::kMusicKaraokeMillie, "150"}}, {}},
        {90303, {{keys::kMusicJumpBack, "0"}}, {}},
        {90305, {{keys::kMusicAlwaysLoopValue, "false"}}, {}},
        {90307,
         {{keys::kGlobalNrTabs, "9"},
          {keys::kGlobalLyricsDir, ""},
          {keys::GlobalHeadTab(0), "3 - List"},
          {keys::GlobalHeadTab(1), "4 - Definitions"},
          {keys::GlobalHeadTab(2), "5 - Start"},
          {keys::GlobalHeadTab(3), "6 - Figure"},
          {keys::GlobalHeadTab(4), "7 - Home"},
          {keys::GlobalHeadTab(5), "8 - Getout"},
          {keys::GlobalHeadTab(6), "9 - Sing"},
          {keys::GlobalHeadTab(7), "0 - Odd"},
          {keys::GlobalHeadTab(8), "+ - Notes"}},
         {}},
        {90401,
         {{keys::kMusicFlagColorR, "255"},
          {keys::kMusicFlagColorG, "0"},
          {keys::kMusicFlagColorB, "0"},
          {keys::kMusicEqEachSong, "true"},
          {keys::kMusicEqSaveState, "false"},
          {keys::kMusicEqName, "Default"}},
         {}},
        {90405, {{keys::kMusicSubDir, "false"}, {keys::kMusicPlaylistTrack, "false"}}, {}},
        {90406, {{keys::kMusicFixBpm, "false"}, {keys::kMusicFixBpmValue, "127"}}, {}},
        {90503, {{keys::MusicFixBpm(2), ""}, {keys::MusicFixBpm(3), ""}, {keys::kMusicResetTimerZero, "false"}}, {}},
        {90506,
         {{keys::kMarkersValue, "0"},
          {keys::kMusicOnlyShowPathThatExist, "false"},
          {keys::kMusicTrackDateTime, "false"},
          {keys::kMusicTrackTime, "0"}},
         {}},
        {90507, {{keys::kMusicBothTempoValues, "false"}}, {}},
        {90508, {{keys::kGeneralJapanese, "false"}}, {}},
        {90604, {}, {}},
        {90701,
         {{keys::kMusicToolsListFontBold, "0"},
          {keys::kMusicToolsListFontItalic, "0"},
          {keys::kMusicToolsListFontSize, "-11"},
          {keys::kMusicToolsListFontName, "MS Sans Serif"},
          {keys::kMusicQueueListFontBold, "0"},
          {keys::kMusicQueueListFontItalic, "0"},
          {keys::kMusicQueueListFontSize, "-11"},
          {keys::kMusicQueueListFontName, "MS Sans Serif"}},
         {}},
        {90802, {{keys::kMusicUseDefaultMusicFolder, "0"}, {keys::kMusicPathDefaultMusicFolder, folder("MP3")}}, {}},
        {90804, {{keys::kGeneralTagsPosX, "100"}, {keys::kGeneralTagsPosY, "100"}}, {}},
        {90807, {{keys::kLyricsSubDir, "false"}, {keys::kMusicNrLoops, "0"}}, {}},
        {90901, {{keys::kMusicShowListboxNr, "false"}}, {}},
        {90902, {{keys::kMusicSongMark123, "false"}}, {}},
        {90903, {}, {}},
        {91001, {}, {}},
        {91003, {}, {}},
        {91005,
         {{keys::kMusicMarkersFontBold, "0"},
          {keys::kMusicMarkersFontItalic, "0"},
          {keys::kMusicMarkersFontSize, "-11"},
          {keys::kMusicMarkersFontName, "MS Sans Serif"},
          {keys::kMusicTrackLevel, ""},
          {keys::kMusicSquareIdList, ""}},
         {}},
        {91101, {{keys::kMusicSaveQueuedFiles, "false"}}, {}},
        {91102,
         {{keys::MusicListboxSortDesc(1), "false"},
          {keys::MusicListboxSortDesc(2), "false"},
          {keys::MusicListboxSortDesc(3), "false"}},
         {}},
        {91201, {{keys::kMusicNoTrackLevel, "false"}}, {}},
        {91202, {{keys::kMusicNoNrLabel, "false"}}, {}},
        {91203, {{keys::kMusicAfterBreakPlayFromQue, "false"}}, {}},
        {91205, {{keys::kMusicDoubleBpm, "false"}}, {}},
        {91302, {{keys::kGeneralCallsPosWidth, "910"}, {keys::kGeneralCallsPosHeight, "505"}}, {}},
        {91303, {}, {}},
        {91304, {{keys::kMarryDlgLyricsDirStart, "false"}}, {}},
        {91402,
         {{keys::kMusicAdjustPitchValue, "0"},
          {keys::MusicAdjustPitch(1), "false"},
          {keys::MusicAdjustPitch(2), "false"},
          {keys::MusicAdjustPitch(3), "false"}},
         {}},
        {91405, {{keys::kMusicMarksListDir, "false"}}, {}},
        {91502, {{keys::kMusic66ProcentBpm, "false"}}, {}},
        {91603, {{keys::kMusicSquareIdList2, ""}, {keys::kMusicAlwaysFadeOutMusic, "false"}}, {}},
        {91604,
         {{keys::kGeneralAboutPosX, "100"},
          {keys::kGeneralAboutPosY, "100"},
          {keys::kGeneralMarkerPosX, "100"},
          {keys::kGeneralMarkerPosY, "100"}},
         {}},
        {91703, {{keys::kMusicSelectOutputStart, "false"}}, {}},
        {91704, {{keys::kLyricsLoadStart, ""}}, {}},
        {91801, {}, {}},
        {91901, {{keys::kMusicVolumePlusMinus, "5"}}, {}},
        {92001, {}, {}},
        {92102, {}, {}},
        {92201, {{keys::kMusicAutoLoopTimeStop, ""}}, {}},
        {92202,
         {{keys::kGeneralArrowScrollText, "10"},
          {keys::kGeneralPageScrollText, "10"},
          {keys::kGeneralArrowScrollHtml, "130"},
          {keys::kGeneralPageScrollHtml, "130"}},
         {}},
        {92203, {{keys::kGeneralHexagon, "false"}}, {}},
        {92206, {{keys::kRecordInput, "0"}, {keys::kRecordVolumeRec, "90"}}, {}},
        {92207, {{keys::kGeneralFocus, "false"}}, {}},
    };

    // Names that carry a number are added here in loops. Each step is taken by reference, since
    // the additions must land in the list that is returned.
    for (Step& step : s) {
        Values& v = step.settings;
        switch (step.number) {
        case 90307:
            // Indexes 0 to 8 have their own titles in the table; these six bring the rows to 15,
            // although kGlobalNrTabs starts at 9.
            for (int i = 9; i <= 14; ++i)
                v.emplace_back(keys::GlobalHeadTab(i), "Misc");
            break;
        case 90604:
            // Counted from 1, as the dance levels are in MyFunctions, not from 0 as the tabs
            // above.
            for (int level = 1; level <= 10; ++level)
                v.emplace_back(keys::CallsPath(level), "");
            break;
        case 91801:
            // Three rows for each level code, so the number of rows follows kLevelCodes: ten codes
            // give 30.
            for (const char* code : keys::kLevelCodes)
                for (int list = 1; list <= 3; ++list)
                    v.emplace_back(keys::LevelPlaylist(code, list), "");
            v.emplace_back(keys::kMarkersShow, "1");
            break;
        case 92001:
            // Each word gets the suffixes 1 to 4, so the first pair becomes choreofontname1 to
            // choreofontname4. Six words make 24 styles, and csspath, which has no number, is the
            // 25th. They go to step.styles, not to v.
            for (const auto& [word, value] : Values{{"choreofontname", "Comic Sans MS"},
                                                    {"choreofontsize", "6"},
                                                    {"choreofontweight", "Normal"},
                                                    {"choreocolorR", "0"},
                                                    {"choreocolorG", "0"},
                                                    {"choreocolorB", "0"}})
                for (int n = 1; n <= 4; ++n)
                    step.styles.emplace_back(word + std::to_string(n), value);
            step.styles.emplace_back("csspath", "");
            break;
        case 92102:
            // Three words times three numbers make nine settings.
            for (const auto& [word, value] : Values{{"RateLow", "0"}, {"RateHigh", "9"}, {"Search", ""}})
                for (int n = 1; n <= 3; ++n)
                    v.emplace_back(keys::MusicCompare(word, n), value);
            break;
        default: break;
        }
    }
    return s;
}

// The settings a step writes, in order, with the values it gives them;
// `stored` reads a setting as the step finds it.
Values settingsOfStep(const Step& step, const MyFunctions& fn,
                      const std::function<std::string(const std::string&)>& stored)
{
    const int number = step.number;
    Values out;
    // The version is first in the list, yet it does not appear before the rest, because the
    // callers write the list inside one transaction. In WriteFreshSettings each step replaces this
    // value, so the number of the last step remains.
    out.emplace_back(keys::kSystemVersion, std::to_string(number));
    // Steps up to and including 91005 also stamp the local time; later ones leave that row as it
    // is.
    if (number <= 91005)
        out.emplace_back(keys::kSystemModified, fn.NowText());
    for (const auto& [name, value] : step.settings) {
        std::string v = value;
        // The empty values in the table are only placeholders: settings 2 and 3 both take over the
        // state of kMusicFixBpm. Any text other than exactly "true" counts as false, an empty one
        // included. The reset-timer setting keeps its table value.
        if (number == 90503 && name != keys::kMusicResetTimerZero)
            v = fn.BoolToString(stored(keys::kMusicFixBpm) == "true");
        // This step has a single setting, so no name needs checking. The way through int makes the
        // stop a plain whole number, whatever text the start was stored as.
        if (number == 92201)
            v = fn.IntToString(fn.StringToInt(stored(keys::kMusicAutoLoopTime)));
        out.emplace_back(name, v);
    }
    if (number == 91302 || number == 91303) {
        // Building the list also refreshes this global. Both steps do it for themselves, because a
        // database already at 91302 runs 91303 without the step before it.
        g_listDefFormatHtml = stored(keys::kGeneralListDefFormat) == "true" ? 1 : 0;
        Values paths;
        // 91302 writes the basic and main paths in either format. 91303 writes the c4 paths for
        // the PDF format only and otherwise adds nothing. Since 90201 starts the format at "true",
        // a fresh database gets the .htm files and no c4 path from here.
        if (number == 91302 && g_listDefFormatHtml)
            paths = {{keys::ListTab(0, "basic", keys::kListTabPath), "ListAndDefHtml/blist.htm"},
                     {keys::ListTab(1, "basic", keys::kListTabPath), "ListAndDefHtml/bdef.htm"},
                     {keys::ListTab(0, "main", keys::kListTabPath), "ListAndDefHtml/mlist.htm"},
                     {keys::ListTab(1, "main", keys::kListTabPath), "ListAndDefHtml/mdef.htm"}};
        else if (number == 91302)
            paths = {{keys::ListTab(0, "basic", keys::kListTabPath), "ListAndDef/B_List.pdf"},
                     {keys::ListTab(1, "basic", keys::kListTabPath), "ListAndDef/B_Definitions.pdf"},
                     {keys::ListTab(0, "main", keys::kListTabPath), "ListAndDef/M_List.pdf"},
                     {keys::ListTab(1, "main", keys::kListTabPath), "ListAndDef/M_Definitions.pdf"}};
        else if (!g_listDefFormatHtml)
            paths = {{keys::ListTab(0, "c4", keys::kListTabPath), "ListAndDef/C-4_List.pdf"},
                     {keys::ListTab(1, "c4", keys::kListTabPath), "ListAndDef/C-4_Definitions.pdf"}};
        // The parts above are relative; the full path is made only for the ones chosen.
        for (const auto& [name, part] : paths)
            out.emplace_back(name, musicdbpaths::InDataFolder(fn, part));
    }
    return out;
}

} // namespace

void CMusicDb::UpgradeSettings()
{
    // Read once, before any step changes it. With 91303 stored, 91304 is the first step to run;
    // with the last number stored, none does. Each step commits by itself, so a chain that stops
    // partway leaves the version of the last finished step, and the next call goes on from there.
    const int version = GetSettingInt(keys::kSystemVersion, 1);
    for (const Step& step : steps(m_fn)) {
        if (version < step.number)
            ApplyUpgradeStep(step.number);
    }
}

// Carries out one step as a unit: settings, styles, then table columns. The number must be one
// that steps() lists, since the step is looked up by it; UpgradeSettings passes no other.
void CMusicDb::ApplyUpgradeStep(int number)
{
    Step step;
    for (Step& s : steps(m_fn))
        if (s.number == number)
            step = std::move(s);

    BeginBatch();
    // Any failure below rolls the step back and closes the batch (Run on the batch connection).
    const auto stored = [this](const std::string& name) { return GetSetting(name, 0); };
    // settingsOfStep returns the finished list before the first SetSetting, so the values it reads
    // are those the previous step left, not a mixture with this step's own.
    for (const auto& [name, value] : settingsOfStep(step, m_fn, stored))
        SetSetting(name, value, 0);
    for (const auto& [name, value] : step.styles)
        SetStyle(name, value, 0);

    // The columns are added inside the same batch. SQLite rolls back ALTER TABLE like any other
    // change, so a version is not stored without the columns that belong to it.
    Run(0, [&](CppSQLite3DB& db) {
        // The column count is a quick first test; a database without the table skips the work, and
        // the lookup by name below decides for each column.
        if (number == 90202 && db.TableExists("music") && ColumnCount(db, "music") < 24) {
            for (const char* column : {"eq4 int", "eq5 int", "eq6 int", "eq7 int", "eq8 int", "eq9 int", "eq10 int",
                                       "keypitch int", "keytime double"}) {
                // "eq4 int" is cut at the blank to "eq4" for the lookup; the full text, with its
                // type, goes into the statement.
                const std::string name = std::string(column).substr(0, std::string(column).find(' '));
                // SQLite refuses a second column of the same name, which would fail the whole
                // step. A table that already has eq4 and eq5 gets just the other seven.
                if (db.QueryScalar("SELECT count(*) FROM pragma_table_info('music') WHERE name='" + name + "';") == 0)
                    db.Execute(std::string("ALTER TABLE music ADD ") + column + ";");
            }
        }
        // With one column to add, the count alone decides: a table of six columns gets level as
        // its seventh.
        if (number == 91003 && db.TableExists("track") && ColumnCount(db, "track") < 7)
            db.Execute("ALTER TABLE track ADD level int;");
    });
    CommitBatch();
}

void CMusicDb::WriteFreshSettings()
{
    // A new database is a first run; the first run fills the default paths, which only
    // update rows that exist, so their rows are made here. Then every step's values, as
    // the chain would leave them, in one transaction: a start on a new data folder
    // parses a handful of statements instead of several hundred.
    Values rows;
    // Maps a name to its index in rows. An index stays valid when the vector grows and moves its
    // elements; a pointer or iterator would not.
    std::unordered_map<std::string, size_t> at;
    const auto set = [&](const std::string& name, const std::string& value) {
        // A name set again keeps its place and takes the new value, as an update in the chain
        // would. The insert below relies on this: the version is set by every step but must end up
        // as one row.
        if (const auto it = at.find(name); it != at.end()) {
            rows[it->second].second = value;
            return;
        }
        at.emplace(name, rows.size());
        rows.emplace_back(name, value);
    };
    // Takes the place of GetSetting while nothing is in the database yet: step 90503 reads the
    // kMusicFixBpm that 90406 put into rows. A name not set so far reads as empty.
    const auto stored = [&](const std::string& name) {
        const auto it = at.find(name);
        return it == at.end() ? std::string() : rows[it->second].second;
    };
    set(keys::kSystemSetup, "true");
    // These come before the steps, so that a step which sets one of the same names replaces the
    // empty text and not the other way round.
    for (const std::string& name : musicdbpaths::DefaultPathSettings())
        set(name, "");
    Values styles;
    for (const Step& step : steps(m_fn)) {
        for (const auto& [name, value] : settingsOfStep(step, m_fn, stored)) {
            // The auto-loop stop copies the start of an older file; a new one has no start
            // yet, and a 0 would end the loop at the very end of the song. Left to the
            // seed of the Options defaults, as the start is.
            if (step.number == 92201 && at.find(keys::kMusicAutoLoopTime) == at.end())
                continue;
            set(name, value);
        }
        // Styles are not merged by name as the settings are; they keep the order of the chain.
        styles.insert(styles.end(), step.styles.begin(), step.styles.end());
    }

    // All values are worked out in memory first, so the transaction spans only the writing.
    BeginBatch();
    Run(0, [&](CppSQLite3DB& db) {
        constexpr size_t kRowsPerStatement = 200;
        // With 450 rows the statements would carry 200, 200 and 50; std::min ends the last one at
        // the final row.
        for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
            // No columns are named, so the pairs must match the column order of ini. A plain
            // insert replaces nothing: the table must not hold these names yet.
            std::string sql = "insert into ini values ";
            // The comma goes before each row except the first of its statement. A value is turned
            // into its stored form by EscapeSql before Sql is applied; a name gets Sql alone.
            for (size_t i = first; i < std::min(rows.size(), first + kRowsPerStatement); ++i)
                sql += std::string(i == first ? "" : ",") + "('" + Sql(rows[i].first) + "','" +
                       Sql(m_fn.EscapeSql(rows[i].second)) + "')";
            db.Execute(sql + ";");
        }
    });
    for (const auto& [name, value] : styles)
        SetStyle(name, value, 0);
    // Settings and styles are committed together, so a new database does not end up with one and
    // not the other.
    CommitBatch();
}
