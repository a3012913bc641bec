// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Access object of the utility database "utility.db" in the data folder: the
// record catalogue (sqrecord, caller), the cue sheets of the records
// (cuesheet, cuesheetshort), the calls lists (calls) and the version stamp of
// the last import (ini). Every window that reads the file embeds its own
// CUtilityDb.
//
// The last argument `own` of an operation: nonzero runs the call by itself,
// outside any batch (store/DbAccess.h), 0 on the batch opened with BeginBatch. Failures raise
// CppSQLite3Exception; a failure on the batch rolls it back and closes it.
//
// The imports read their whole file or folder first and then replace their
// tables in one transaction: a file that cannot be read, or a failure on the
// way, leaves the old rows as they were. What they say they stored is counted
// in the file after the commit.
//
// Files: UtilityDb.cpp (schema, batch, version stamp), UtilityDbImport.cpp (what
// the imports share), UtilityDbRecords.cpp, UtilityDbCalls.cpp, UtilityDbSeed.cpp,
// UtilityDbCueSheets.cpp, UtilityDbPages.cpp.
#include "store/DbAccess.h"

#include <functional>
#include <string>
#include <vector>

class CImportChooser;

// The schema version stamped into utility.db by every import.
extern const std::string g_utilityDbVersion;

class CUtilityDb : public CDbAccess {
public:
    CUtilityDb();
    ~CUtilityDb();

    // ---- the file (UtilityDb.cpp)
    // Creates the missing tables; answers true.
    bool Init();
    void CreateSchema();
    // Writes "system - version" and "system - modified" (now) into ini.
    void StampVersion();
    std::string GetSetting(const std::string& name);
    // "203" -> "2.03", "1203" -> "12.03"; "." before the first import stamps the file.
    std::string GetVersionText();
    // A stored version as GetVersionText shows it.
    static std::string VersionText(const std::string& version);
    std::string GetModifiedText();

    // ---- record catalogue (UtilityDbRecords.cpp)
    struct RecordImport {
        bool replaced = false;               // false: cancelled, or the list could not be read or was empty
        int records = 0;                     // records the catalogue holds after the import
        std::vector<std::string> duplicates; // stored labels of lines passed over: listed before
        int refused = 0;                     // lines that are no record lines (control bytes, absurd length)
    };
    // Replaces the catalogue by a fixed-width record list the user chooses. A list that
    // cannot be read or holds no record leaves the old catalogue, and a box says so; so does a label listed twice,
    // whose first record is kept, and lines that are not records, which are passed over.
    RecordImport ImportRecordList(CImportChooser& chooser);
    // field: 0 title, 1 label, 2 caller, 3 company; another field answers no rows.
    CppSQLite3Table SearchRecords(const std::string& text, int field, const std::string& company,
                                  const std::string& caller);
    // mode 0..2 label, title or label and title equal to the text, 3..5 containing it, 6 all.
    CppSQLite3Table FindRecordsWithCueSheet(const std::string& text, int mode, int own);
    CppSQLite3Table GetRecordsWithCueSheet();
    // The record with its cue sheet, the short one while "lyrics - short" is on.
    CppSQLite3Table GetRecordWithCueSheet(const std::string& label);
    int CountRecords(int own);
    CppSQLite3Table GetCompanies(int own);
    CppSQLite3Table GetRecordTitles(int own);
    CppSQLite3Table GetCallers(int own);

    // ---- calls lists (UtilityDbCalls.cpp)
    // Replaces the calls by a list the user chooses: "[group]" lines, then one call per line.
    // A file without a group naming a level (Basic ... Challenge 4) with calls in it is no
    // calls list and keeps the calls, as does one that cannot be read; a box says so. Answers
    // the number of named calls the file holds after the import, 0 when the calls are unchanged.
    int ImportCallsList(CImportChooser& chooser);
    // Whether the show-calls window finds a group of this name for a level.
    bool NamesALevel(const std::string& group) const;
    // The distinct (level, name) rows whose group name contains the level text.
    CppSQLite3Table GetCallsOfLevel(const std::string& level, int own);
    // When the calls lists hold no call (a new file), or are still as an earlier version seeded
    // them, fills them with the calls of the level lists delivered with the program
    // (UtilityDbSeed.cpp); answers the number stored. Calls the caller imported are kept.
    int SeedCalls();

    // ---- cue sheets (UtilityDbCueSheets.cpp)
    struct CueSheetImport {
        bool replaced = false; // false: cancelled, the folder unreadable, or no sheet to keep
        int read = 0;          // pages read as HTML text
        int kept = 0;          // of those, stored: their label is a record of the catalogue
        int leftOut = 0;       // files of the folder that are no HTML text or cannot be read
        // "3 pages read, 2 kept for records of the catalogue, 1 file left out (not HTML text)."
        std::string Counts() const;
    };
    // Replaces the cue sheets by the "label - title.html" files of a folder the user chooses,
    // once the whole folder is read: a folder without a sheet for a record of the catalogue
    // keeps the old sheets, and a box naming the folder says so (as does a data folder that cannot
    // be written). `kept` is counted in the file after the commit. The records' flags then
    // follow the table: "[yes]" for a label with a sheet, "[no]" for the others.
    CueSheetImport ImportCueSheets(CImportChooser& chooser);
    // Builds cuesheetshort from cuesheet: only the header and lyrics blocks.
    void BuildShortCueSheets();
    // 1 cuesheet.txt, 2 cuesheetshort.txt, 3 cuesheetcsv.csv, 4 cuesheetshortcsv.csv in the
    // data folder; false when the type is unknown or the file cannot be written.
    bool WriteCueSheetFiles(int type);

    // ---- cue-sheet pages (UtilityDbPages.cpp)
    // The page of a stored cue sheet linking "cuesheet2.css".
    std::string RenderCueSheetCss(const std::string& label);
    // The page with the style-sheet values written into it.
    std::string RenderCueSheetStyled(const std::string& label);
    std::string BuildCssHead();
    std::string BuildStyledHead();
    // Whether a document path names a stored cue sheet: it begins with "[db]" in any case.
    static bool IsDbReference(const std::string& path);

private:
    // Runs `fill` in one transaction on a connection of its own and answers the number that
    // `countSql` reads after the commit. A failure (a full disk) is undone at once, the file
    // given back its size, before it travels on.
    int ReplaceTables(const std::function<void(CppSQLite3DB&)>& fill, const std::string& countSql);
    static void CreateMissingTables(CppSQLite3DB& db);
    // `head` followed by the stored cue sheet of a label, with its title, label and caller filled in
    // (unescaped; empty where the label has none).
    std::string CueSheetPage(const std::string& label, const std::string& head);
};
