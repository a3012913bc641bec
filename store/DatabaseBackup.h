// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The safety of mirtal.db at start: its check, the backup copies beside it
// (mirtal.dbtmp newest, then mirtal.dbtmp1, mirtal.dbtmp2), the choice of a
// backup when mirtal.db is missing, empty or damaged, and whether the data
// folder can be written at all. No file that may hold the caller's data is
// ever overwritten: a damaged mirtal.db and a backup the caller chose not to
// take are each kept under a name of their own (mirtal.db.damaged,
// mirtal.db.damaged1, ...; mirtal.dbtmp.kept, mirtal.dbtmp.kept1, ...).
#include "store/DatabaseFiles.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace store {

enum class DbState {
    Missing, // no file
    Empty,   // zero bytes, or a database without tables
    Damaged, // not a database, or SQLite's quick check finds faults
    Good,
    Locked, // another program holds it: it cannot be read now, which says nothing of its health
};

// SQLite's quick check of a database file; `detail` gets SQLite's words for a fault,
// `readable` whether its tables can be listed at all (a damaged file may still be read in part).
// The file is only read, unless a journal lies beside it: that is the rollback data of a
// write cut short, part of the database, and SQLite rolls it back before the file is judged.
DbState CheckDatabaseFile(const std::string& path, std::string* detail = nullptr, bool* readable = nullptr);

constexpr int kKeptBackups = 3;
// The backup files of mirtal.db in a folder, newest first (whether they exist or not).
std::vector<std::string> BackupFiles(const std::string& folder);
// The backups set aside when the caller went on without them, newest first (those that exist).
std::vector<std::string> KeptBackups(const std::string& folder);

// The databases beside mirtal.db, which the program can start without: their content
// is lost to it, never the start.
inline const char* const kOtherDatabases[] = {"utility.db", "choreo.db"};

struct OtherCheck {
    std::string file; // its name in the data folder
    DbState state = DbState::Good;
    std::string detail; // SQLite's words when damaged
};

struct StartCheck {
    DbState state = DbState::Good;  // of mirtal.db
    std::string detail;             // SQLite's words when damaged
    bool readable = true;           // a damaged mirtal.db's tables can still be listed
    std::string backup;             // the newest good backup, when mirtal.db is missing, empty or damaged
    std::vector<OtherCheck> others; // utility.db and choreo.db, in the order of kOtherDatabases
    // Files found missing beside the whole copy of them that a run wrote back ("<file>.saved")
    // when the file left its name while it ran, and put in place from it.
    std::vector<std::string> takenBack;
    // A whole "<file>.saved" found beside a file that stands under its name (another file took
    // the name while a run wrote it back): kept under the name given here (in the data folder),
    // so that the start names it once.
    std::vector<std::pair<std::string, std::string>> savedBeside; // file, where its copy is kept
    // Logs of changes found beside the name of a missing file (they belong to the file that left
    // the name while another program held it) and kept aside: file, where its log is kept.
    std::vector<std::pair<std::string, std::string>> logsKept;
};
// Before the databases are opened at start. Every page is read, unless the file is exactly
// as the last run that ended cleanly left it (NoteCleanEnd): then its header and tables are.
// A missing file with a whole "<file>.saved" beside it (a run that ended while it wrote a file
// back under its name) gets that copy first. What a kill left of a copy under way (the
// write-back's "<file>.saved.part", the backup's mirtal.dbtmp.new, the copies of RestoreBackup
// and KeepCopy, each with its journal) is removed: none of them is whole. A write-back's copy
// that was whole but not yet renamed, where neither the file nor "<file>.saved" lies, becomes
// "<file>.saved".
// A missing file whose log another program still holds beside its name is Locked: nothing is
// made under the name until that program lets go (StrayLogHeld).
StartCheck CheckAtStart(const std::string& folder);
// Whether the file at `path` is missing while another program holds the log or index beside its name.
bool StrayLogHeld(const std::string& path);
// At the clean end of a run that held a sound database file (checked at start, or made or
// put in place then, and written by SQLite alone): notes the file as it stands (size, time,
// SQLite's change counter) in "<file>clean" (mirtal.dbclean), so the next start need not
// read every page while nothing else touched it.
void NoteCleanEnd(const std::string& folder, const std::string& file = "mirtal.db");

// Copies a damaged database file as it is, beside it, to the next free name of
// "<path>.damaged" (FreeName) and answers that name; empty, with `why`, when it cannot.
std::string KeepCopy(const std::string& path, std::string* why = nullptr);

// Moves a damaged database file out of the way, its journal and write-ahead log with it,
// to the next free name of "<path>.damaged" (FreeName), and answers that name; empty, with
// `why`, when it cannot be moved (then it is where it was).
std::string SetAside(const std::string& path, std::string* why = nullptr);
// The same check begun on a worker thread as the program starts, so it reads the
// file while the window layer and the main window are made.
void BeginCheckAtStart(const std::string& folder);
// The check begun for this folder (waited for), else one made now.
StartCheck TakeCheckAtStart(const std::string& folder);

// Puts a backup in place of mirtal.db; a damaged or empty mirtal.db is kept under the next free
// name of mirtal.db.damaged (its journal with it). When the copy fails, mirtal.db is put back as
// it was and `detail` says why.
bool RestoreBackup(const std::string& folder, const std::string& backup, std::string* detail = nullptr);

// Where KeepBackupAside would put the backup: its own name when it is set aside already.
std::string KeptName(const std::string& folder, const std::string& backup);
// The caller goes on without the backup offered: it leaves the rotation for the name of
// KeptName, so that the starts to come, which copy the new database, never replace it.
bool KeepBackupAside(const std::string& folder, const std::string& backup);

enum class BackupResult {
    Copied,    // mirtal.db is now the newest backup, the older ones moved down
    SourceBad, // mirtal.db is damaged or empty: the backups were left as they are
    Failed,    // the copy could not be made (also while another program holds mirtal.db): the backups
               // were left as they are
    Skipped,   // the program runs read-only (CDbAccess::IsReadOnly): nothing was tried
    Stopped,   // stopped (BackupStop) before the copy was whole: it was removed, the backups left as they are
};

// Stops a backup under way from another thread (the program's end): the read in hand is
// interrupted, the copy, unfinished, is removed and never takes a backup's place.
class BackupStop {
public:
    // Any thread. SQLite forgets an interruption as a statement begins, so a read begun in the
    // very moment of the stop may miss it: said again until the backup has ended.
    void Stop();
    bool Stopped() const { return m_stopped; }
    // Stopped to give way to the program's own writing (StopBackupsOf, which the followed file
    // asks): to be made again later.
    void GiveWay();
    bool GaveWay() const { return m_gaveWay; }
    // The connection the backup reads with now, which a stop interrupts; nullptr before it is closed.
    void Reading(sqlite3* db);

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_gaveWay{false};
    std::mutex m_lock;
    sqlite3* m_db = nullptr;
};

// The copy made at each start. A damaged or empty mirtal.db never replaces a backup. A copy
// whose content a backup holds already (a backup put back at start, a run that changed nothing)
// costs none of them: that backup comes to the front instead, the newer ones each one down.
BackupResult BackupAtStart(const std::string& folder, std::string* detail = nullptr, BackupStop* stop = nullptr);

// Makes the backups under way of the database file at `path` give way (any thread): while the
// backup reads, the program's changes wait in the log beside the file instead of going into it,
// and another hand's copy put over it meets that log; where another hand replaced its content, a
// copy would mix the file as it was with what stands there now. The backup is made again later.
void StopBackupsOf(const std::string& path);

} // namespace store
