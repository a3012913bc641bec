// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The worker of the legacy import: an access object of the main database
// with the operations that bring an older version's data in, from the data
// files of its folder or from its database file. A whole import runs in one
// transaction on the worker's batch connection (BeginImport to CommitImport):
// it is kept whole or not at all, also when the program is killed half-way.
// A step called outside an import runs in a transaction of its own. A database
// error leaves the step as CppSQLite3Exception with the transaction rolled back.
//
// Old paths are stored as the older version wrote them (drive letters and
// backslashes included); see docs/platform.md. Rows whose numbers are no
// numbers are passed over, counted and reported at the end of their step.
#include "platform/win/WinTypes.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CImportOldWorker {
public:
    CImportOldWorker() = default;
    CImportOldWorker(const CImportOldWorker&) = delete;
    CImportOldWorker& operator=(const CImportOldWorker&) = delete;
    // An import not committed is rolled back, its mark removed.
    ~CImportOldWorker();

    // Opens the one transaction of an import from `source` (a folder or a database file).
    // Before it, a mark naming the source is committed in the settings; CommitImport clears it
    // in the import's own transaction. So an import cut short (the program killed, the power
    // gone) leaves nothing of itself but the mark, which the next start finds.
    void BeginImport(const std::string& source);
    // Commits the whole import; on a failure everything is rolled back and the error travels on.
    void CommitImport();
    // Rolls an open import back and removes its mark; never raises.
    void AbortImport() noexcept;
    // At start: the source of an import that was cut short ("" when none), its mark removed.
    static std::string TakeCutShortMark(CMusicDb& db);

    // While an import is open its boxes are held back (a box must not wait on the user while
    // the transaction holds mirtal.db): a step's own, and those the caller adds here. The
    // caller shows them in order once the import has ended.
    void HoldBox(const std::string& text, UINT type);
    const std::vector<std::pair<std::string, UINT>>& HeldBoxes() const { return m_heldBoxes; }

    // What the committed import stored, in words: "Imported from <source>:" and a line per
    // kind of row that took any, or "Nothing was imported from <source>." when none did.
    // Counted from what the transaction changed: rows added and values that differ; a row the
    // database held already, written again as it was, is no row imported.
    std::string StoredText(const std::string& source) const;
    bool StoredAny() const;

    // From an older database file, opened for reading only: a missing file is an error
    // (nothing is created), a missing table counts as empty. True when the step ran to its end.
    bool ImportMarkedFromDb(const std::string& dbPath);
    bool ImportMemoryFromDb(const std::string& dbPath);
    bool ImportTrackFromDb(const std::string& dbPath);
    bool ImportHotkeysFromDb(const std::string& dbPath);
    bool ImportStylesheetFromDb(const std::string& dbPath);
    bool ImportMarryFromDb(const std::string& dbPath);
    bool ImportSettingsFromDb(const std::string& dbPath);
    bool ImportMusicFromDb(const std::string& dbPath);

    // From an older data file; false when the file could not be read.
    bool ImportMarkedFile(const std::string& file, int list);
    bool ImportMemoryFile(const std::string& file);
    bool ImportMarryFile(const std::string& file);
    bool ImportTrackFile(const std::string& file);
    // The old settings into table temp, then ConvertSettings (not when the file could not be read).
    bool ImportSettingsFile(const std::string& file);
    bool ImportLoopFile(const std::string& file);

    // Table temp into the current settings: only the keys the old file has are written, and
    // each level's tab count. A value no conversion can take (a fade that is no number) is
    // refused and noted in Skipped(); the setting then gets its default.
    void ConvertSettings();

    // What a reader makes of a line: passed by as the older version did (blank
    // or too short), taken and showing the file is of its kind, taken without
    // showing it, or junk that is passed over and counted.
    enum class LineKind { Ignored, Good, Neutral, Junk };

    // Everything passed over since the worker was made, one line per row or section.
    const std::vector<std::string>& Skipped() const { return m_skipped; }

private:
    // The kinds of rows a step writes, counted for StoredText. The tab counts every level gets
    // are no setting of the old file's and are counted apart.
    enum Kind {
        kMarks,
        kMemory,
        kMarriages,
        kPlays,
        kHotkeys,
        kStyles,
        kSettings,
        kSongs,
        kTabCounts,
        kKindCount,
        kUncounted
    };

    // The tables a kind of row is stored in.
    static const std::vector<std::string>& TablesOf(Kind kind);
    // Runs rows() in the import's transaction, or in one of its own outside an import (in the
    // enclosing one when called inside another InBatch); what it changes in the tables of
    // `kind` counts as `kind`. An error rolls the transaction back and travels on.
    void InBatch(Kind kind, const std::function<void()>& rows);
    // The old database opened for reading, handed to rows() inside the transaction.
    bool FromOldDb(const std::string& dbPath, Kind kind, const std::function<void(CppSQLite3DB&)>& rows);
    // The settings of the general part (music, lyrics, timer, markers, recorder).
    void ConvertGeneral();
    void ConvertLevel(const char* section, const char* code);
    // A key of the old settings file that the conversion reads ([Music] Fade, any key of a level ...).
    static bool IsSettingsKey(const std::string& section, const std::string& key);
    // Tells the user what a step passed over, when it passed anything over;
    // headline, when given, says why the whole file was passed over.
    void ReportSkipped(const std::string& source, size_t firstOfStep, const std::string& headline = "");

    // The lines a reader takes, in order. Junk lines are skipped, noted and
    // counted in the box; the rest of the file is taken. A file with no good
    // line, with more lines that are no text than good ones, or with more than
    // twice as many junk lines as good ones, is no file of its kind (random
    // bytes or text, another file): then nothing is taken, every line it had
    // is noted and the box says so. Answers false then.
    bool TakeLines(const std::string& file, const char* kind, const std::vector<std::string>& lines,
                   const std::function<LineKind(const std::string&)>& judge, std::vector<std::string>& taken);

    CMusicDb m_musicDb;
    MyFunctions m_fn;
    std::vector<std::string> m_skipped;
    bool m_importing = false;
    std::array<int, kKindCount> m_stored{};
    std::vector<std::pair<std::string, UINT>> m_heldBoxes;
};
