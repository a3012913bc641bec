// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DbAccess.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WidgetAccess.h"
#include "store/DatabaseFiles.h"
#include "store/KeptFile.h"
#include "store/FailureReport.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Every access object alive (user-interface thread only).
std::vector<CDbAccess*>& liveObjects()
{
    static std::vector<CDbAccess*> objects;
    return objects;
}

bool dropsWrites(const std::string& name)
{
    return g_dataReadOnly == 2 || (g_dataReadOnly == 1 && name == "mirtal.db");
}

using Kept = store::KeptFile;

// A thread's kept connections; the user-interface thread is the only one that takes any.
struct KeptConnections {
    std::vector<Kept> files;
    ~KeptConnections()
    {
        for (Kept& kept : files)
            if (kept.db && kept.process != ::getpid())
                (void)kept.db.release(); // another process's: never closed here (see abandon)
    }
};

thread_local KeptConnections t_kept;
// The WritesTogether alive on this thread.
thread_local int t_together = 0;

// A connection a forked child found open: the parent's locks and log are not the child's to
// let go or checkpoint, so the child neither uses nor closes it.
void abandon(Kept& kept)
{
    static std::vector<CppSQLite3DB*> inherited;
    inherited.push_back(kept.db.release());
}

// Writes the log into the file and empties it, without waiting for a reader of another
// connection (it is emptied by a later call then).
void emptyLog(CppSQLite3DB& db) noexcept
{
    if (!db.IsOpen() || db.DropsWrites())
        return;
    const int timeout = db.BusyTimeout();
    try {
        db.SetBusyTimeout(0);
        db.GetTable("PRAGMA wal_checkpoint(TRUNCATE);");
    } catch (...) {
    }
    db.SetBusyTimeout(timeout);
}

// The log of a kept connection emptied, unless another use holds the connection now (it asks
// again as it gives the connection back). Never into a file that is not the one it read.
void emptyKeptLog(const std::string& name)
{
    for (size_t at = 0; at < t_kept.files.size(); ++at) {
        if (t_kept.files[at].name != name)
            continue;
        t_kept.files[at].emptyPending = false;
        Kept* kept = &t_kept.files[at];
        if (kept->inUse || kept->waiting || !kept->db || !kept->db->IsOpen() || kept->process != ::getpid())
            continue;
        kept->Follow();
        // Making a file anew may have taken turns on the connections: looked up again.
        kept = &t_kept.files[at];
        if (kept->db && kept->db->IsOpen()) {
            emptyLog(*kept->db);
            kept->Note();
        }
    }
}

// Whether the file is a database in the older journal mode (a new, empty file is in none yet:
// its schema's creator chooses).
bool inOlderMode(const CppSQLite3DB& db)
{
    unsigned char header[100] = {};
    return db.ReadHeader(header) && store::IsDatabaseHeader(header, sizeof header) && header[18] == 1;
}

Kept* keptOf(const std::string& name)
{
    for (Kept& kept : t_kept.files)
        if (kept.name == name && kept.db && kept.db->IsOpen() && kept.process == ::getpid())
            return &kept;
    return nullptr;
}

bool mayEmptyLogInto(const std::string& name)
{
    const Kept* kept = keptOf(name);
    return !kept || kept->MayWriteIntoFile();
}

void noteEmptied(const std::string& name)
{
    if (Kept* kept = keptOf(name))
        kept->Note();
}

// Raised to every use of a file whose content another hand replaced while another program has
// it open: the caller was told once, and nothing can be read or stored until it is let go.
constexpr int kBusy = 5; // SQLite's code for a file another connection holds

[[noreturn]] void raiseWaiting(const std::string& name)
{
    CppSQLite3Exception error(kBusy,
                              (name + " is held by another program after its content was replaced; "
                                      "Mirtal waits for it to let go")
                                  .c_str(),
                              false, name);
    error.SetTold();
    throw error;
}
} // namespace

void CDbAccess::SetReadOnly(bool readOnly, bool mainDatabaseOnly)
{
    g_dataReadOnly = !readOnly ? 0 : (mainDatabaseOnly ? 1 : 2);
}

bool CDbAccess::IsReadOnly() { return g_dataReadOnly != 0; }

CDbAccess::CDbAccess(std::string fileName, std::vector<std::string> batchPragmas, std::string (*makeAnew)())
    : m_fileName(std::move(fileName)), m_batchPragmas(std::move(batchPragmas)), m_makeAnew(makeAnew)
{
    liveObjects().push_back(this);
}

CDbAccess::~CDbAccess()
{
    // An unfinished batch is not committed: it is rolled back.
    AbortBatch();
    auto& objects = liveObjects();
    objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
}

void CDbAccess::AbortAllBatches() noexcept
{
    for (CDbAccess* object : liveObjects())
        object->AbortBatch();
}

std::string CDbAccess::Sql(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (const char c : text) {
        if (c == '\0')
            continue; // would cut the statement short
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

void CDbAccess::OpenLocal(CppSQLite3DB& db, const std::string& fileName) const
{
    m_fn.EnterDataFolder();
    OpenPath(db, fileName, fileName);
}

void CDbAccess::OpenPath(CppSQLite3DB& db, const std::string& path, const std::string& name)
{
    if (dropsWrites(name)) {
        db.OpenDroppingWrites(path);
        return;
    }
    db.Open(path);
    // Every connection of the program's empties the log into the file only while the file is as
    // the program's own last write left it, and notes the file as it leaves it: so whatever else
    // changes the file is another hand's.
    db.GuardLogEmptying([name] { return mayEmptyLogInto(name); }, [name] { noteEmptied(name); },
                        [name] {
                            if (Kept* kept = keptOf(name))
                                kept->NoteOwnWrite();
                        });
}

void CDbAccess::UseWriteAheadLog(CppSQLite3DB& db) noexcept
{
    if (db.DropsWrites())
        return;
    const int timeout = db.BusyTimeout();
    try {
        // Asked without waiting: a file held now is asked again at the next start.
        db.SetBusyTimeout(0);
        db.GetTable("PRAGMA journal_mode=WAL;");
    } catch (...) {
    }
    db.SetBusyTimeout(timeout);
}

int CDbAccess::ColumnCount(CppSQLite3DB& db, const std::string& table)
{
    return db.GetTable("PRAGMA table_info('" + Sql(table) + "');").RowCount();
}

// ---------------------------------------------------------------- the kept connections

int CDbAccess::TakeKept() const
{
    m_fn.EnterDataFolder();
    std::vector<Kept>& files = t_kept.files;
    // Room for every file of the data folder: a file made anew while its connection is followed
    // takes turns on the others, and no place moves meanwhile.
    files.reserve(8);
    auto found = std::find_if(files.begin(), files.end(), [&](const Kept& k) { return k.name == m_fileName; });
    if (found == files.end()) {
        files.push_back(Kept{});
        files.back().name = m_fileName;
        found = files.end() - 1;
    }
    const int at = int(found - files.begin());
    if (found->inUse)
        return -1;
    const bool readOnly = dropsWrites(m_fileName);
    found->makeAnew = m_makeAnew;
    if (found->db && found->db->IsOpen()) {
        if (found->process != ::getpid())
            abandon(*found);
        else if (found->waiting)
            ; // its content is gone or replaced: asked below whether the other program let go
        else if (found->folder != g_baseFolder || readOnly != found->dropsWrites)
            found->db->Close(); // another data folder, or the run went read-only
        else
            found->Follow();
    }
    // Making a file anew may have taken turns on the connection: found no longer points into files.
    Kept& kept = files[size_t(at)];
    if (kept.StillWaiting())
        raiseWaiting(m_fileName);
    if (!kept.db)
        kept.db = std::make_unique<CppSQLite3DB>();
    if (!kept.db->IsOpen()) {
        OpenPath(*kept.db, m_fileName, m_fileName);
        kept.away = false;
        kept.process = ::getpid();
        kept.folder = g_baseFolder;
        kept.log = m_fileName + "-wal";
        kept.watch = store::FileWatch::Instance().Watch(m_fileName);
        kept.dropsWrites = readOnly;
        kept.busyTimeout = kept.db->BusyTimeout();
        kept.relaxed = false;
        kept.emptyPending = false;
        try {
            kept.synchronous = kept.db->QueryScalar("PRAGMA synchronous;");
            // A file put in place in the older journal mode (a backup) goes back to the log, so that a
            // program reading it never holds the program's writes up; the first read maps the log's index.
            if (!readOnly && inOlderMode(*kept.db))
                UseWriteAheadLog(*kept.db);
            kept.db->QueryScalar("SELECT count(*) FROM sqlite_master;");
        } catch (...) {
            kept.synchronous = 2;
        }
        // The log begun anew by SQLite itself before it is noted: a log begun afresh gets new salts
        // at its first write, which would look as another program's emptying of it.
        if (!readOnly && store::UsesLog(*kept.db))
            emptyLog(*kept.db);
        kept.stamp = store::FileStamp{};
        kept.Note();
    } else if (!kept.wal && !readOnly && inOlderMode(*kept.db)) {
        // Still in the older mode: another program held the file when it was asked last.
        UseWriteAheadLog(*kept.db);
        kept.Note();
    }
    kept.inUse = true;
    return at;
}

void CDbAccess::GiveBack(int at) noexcept
{
    std::vector<Kept>& files = t_kept.files;
    if (at < 0 || size_t(at) >= files.size())
        return;
    Kept& kept = files[size_t(at)];
    kept.inUse = false;
    if (!kept.db || !kept.db->IsOpen())
        return;
    CppSQLite3DB& db = *kept.db;
    // The next one to take it finds no transaction of another's open.
    if (db.InTransaction()) {
        try {
            db.Execute("ROLLBACK");
        } catch (...) {
        }
        if (db.InTransaction()) {
            db.Close();
            return;
        }
    }
    db.SetBusyTimeout(kept.busyTimeout);
    if (kept.relaxed) {
        kept.relaxed = false;
        try {
            db.Execute("PRAGMA synchronous = " + std::to_string(kept.synchronous) + ";");
        } catch (...) {
            db.Close(); // opened again, it has its own level
            return;
        }
    }
    // Between events the file alone holds every write, as when each call closed its connection:
    // a copy of it is whole, and a file moved away or replaced meanwhile takes its writes along
    // (SQLite never writes a moved file, and a log left by the name would be read into the file
    // that takes the name next). The writes of one event (the saves at the end: three
    // transactions) go into the file together, once it is over; without an event loop at once.
    // Before it, the file is looked at: nothing goes into content another hand put there.
    if (kept.dropsWrites || kept.emptyPending || store::FileStamp::Of(kept.log).size == 0)
        return;
    if (t_together > 0) {
        kept.emptyPending = true;
    } else if (!win::InEventLoop()) {
        emptyKeptLog(kept.name);
    } else {
        kept.emptyPending = true;
        win::CallSoon([name = kept.name] { emptyKeptLog(name); });
    }
}

CDbAccess::WritesTogether::WritesTogether() { ++t_together; }

CDbAccess::WritesTogether::~WritesTogether()
{
    if (--t_together > 0)
        return;
    for (size_t at = 0; at < t_kept.files.size(); ++at)
        if (t_kept.files[at].emptyPending)
            emptyKeptLog(t_kept.files[at].name);
}

unsigned CDbAccess::LostWrites(const std::string& fileName)
{
    for (const Kept& kept : t_kept.files)
        if (kept.name == fileName)
            return kept.lost;
    return 0;
}

void CDbAccess::CloseConnections(const std::string& fileName) noexcept
{
    const std::string name = std::filesystem::path(fileName).filename().string();
    for (size_t at = 0; at < t_kept.files.size(); ++at) {
        Kept* kept = &t_kept.files[at];
        if ((!name.empty() && kept->name != name) || kept->inUse || !kept->db)
            continue;
        if (kept->process != ::getpid()) {
            abandon(*kept);
            continue;
        }
        // Closing empties the log into the file: only into the file the connection read.
        if (kept->db->IsOpen() && kept->folder == g_baseFolder) {
            MyFunctions().EnterDataFolder();
            kept->away = false; // a write-back that failed before is tried once more
            try {
                kept->Follow();
            } catch (...) {
            }
            kept = &t_kept.files[at];
        }
        // One that waits for another program holds the log of content that is gone: never
        // written into the file.
        if (kept->db && kept->waiting)
            kept->db->CloseWithoutWriting();
        else if (kept->db)
            kept->db->Close();
        kept->waiting = false;
    }
}

CDbAccess::Connection::Connection(const CDbAccess& owner) : m_owner(owner)
{
    m_kept = owner.TakeKept();
    if (m_kept >= 0) {
        m_db = t_kept.files[size_t(m_kept)].db.get();
    } else {
        owner.OpenLocal(m_own, owner.m_fileName);
        m_db = &m_own;
    }
}

CDbAccess::Connection::~Connection() { GiveBack(m_kept); }

void CDbAccess::Connection::Relax()
{
    m_db->Execute("PRAGMA synchronous = 1;");
    if (m_kept >= 0)
        t_kept.files[size_t(m_kept)].relaxed = true;
}

void CDbAccess::Connection::Reopen()
{
    m_db->Close();
    if (m_kept >= 0) {
        GiveBack(m_kept);
        m_kept = -1;
        m_kept = m_owner.TakeKept();
        if (m_kept >= 0) {
            m_db = t_kept.files[size_t(m_kept)].db.get();
            return;
        }
    }
    m_owner.OpenLocal(m_own, m_owner.m_fileName);
    m_db = &m_own;
}

// ---------------------------------------------------------------- the batch

void CDbAccess::EndBatch() noexcept
{
    if (m_batchKept >= 0)
        GiveBack(m_batchKept);
    else
        m_own.Close();
    m_batchDb = nullptr;
    m_batchKept = -1;
}

void CDbAccess::AbortBatch() noexcept
{
    // A batch waiting for a lock (a handler ran during its note) is ended by its own handler.
    if (!m_batchDb || m_batchDb->IsWaiting())
        return;
    try {
        if (m_batchDb->IsOpen())
            m_batchDb->Execute("ROLLBACK");
    } catch (...) {
        // No transaction left to roll back.
    }
    EndBatch();
}

void CDbAccess::BeginBatch()
{
    if (m_batchDb) {
        // A second begin must not strand the first batch.
        CommitBatch();
    }
    m_batchKept = TakeKept();
    if (m_batchKept >= 0) {
        Kept& kept = t_kept.files[size_t(m_batchKept)];
        m_batchDb = kept.db.get();
        kept.relaxed = !m_batchPragmas.empty();
    } else {
        OpenLocal(m_own, m_fileName);
        m_batchDb = &m_own;
    }
    try {
        for (const std::string& pragma : m_batchPragmas)
            m_batchDb->Execute(pragma);
        m_batchDb->Execute("BEGIN");
    } catch (...) {
        AbortBatch();
        throw;
    }
}

void CDbAccess::CommitBatch()
{
    try {
        // Without a batch: a closed connection, which raises "Database not open".
        (m_batchDb ? *m_batchDb : m_own).Execute("COMMIT");
    } catch (...) {
        AbortBatch();
        throw;
    }
    EndBatch();
}

bool CDbAccess::CanStore(const std::string& unchanged)
{
    // As OpenPath opens the file; a file a read-only run lacks takes nothing either.
    const int readOnly = g_dataReadOnly;
    if (readOnly == 0 || (readOnly == 1 && m_fileName != "mirtal.db"))
        return true;
    AfxMessageBox("Nothing can be stored in " + m_fn.AddBackslash(g_baseFolder) + m_fileName + ": Mirtal runs on " +
                      (readOnly == 2 ? "this data folder" : "this database") + " read-only, as it said at start.\n" +
                      unchanged,
                  MB_ICONEXCLAMATION);
    return false;
}
