// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DbAccess.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WidgetAccess.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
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

// The connection kept to one file of the data folder, known by its bare name.
struct Kept {
    std::string name;
    std::unique_ptr<CppSQLite3DB> db;
    // The file it has open, as the operating system knows it, and the process that opened it.
    unsigned long long device = 0;
    unsigned long long inode = 0;
    pid_t process = 0;
    bool dropsWrites = false;
    std::string log; // its write-ahead log, by full path
    // What a call runs with: the busy timeout and synchronous level the connection opened with.
    int busyTimeout = 0;
    int synchronous = 2;
    bool relaxed = false;      // a batch or a call lowered the synchronous level
    bool emptyPending = false; // its log is emptied once the current event is over
    bool inUse = false;
};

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
// again as it gives the connection back).
void emptyKeptLog(const std::string& name)
{
    for (Kept& kept : t_kept.files)
        if (kept.name == name) {
            kept.emptyPending = false;
            if (!kept.inUse && kept.db && kept.db->IsOpen() && kept.process == ::getpid())
                emptyLog(*kept.db);
        }
}

bool fileKey(const std::string& name, unsigned long long& device, unsigned long long& inode)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}
} // namespace

void CDbAccess::SetReadOnly(bool readOnly, bool mainDatabaseOnly)
{
    g_dataReadOnly = !readOnly ? 0 : (mainDatabaseOnly ? 1 : 2);
}

bool CDbAccess::IsReadOnly() { return g_dataReadOnly != 0; }

CDbAccess::CDbAccess(std::string fileName, std::vector<std::string> batchPragmas)
    : m_fileName(std::move(fileName)), m_batchPragmas(std::move(batchPragmas))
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
    if (dropsWrites(name))
        db.OpenDroppingWrites(path);
    else
        db.Open(path);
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
    auto found = std::find_if(files.begin(), files.end(), [&](const Kept& k) { return k.name == m_fileName; });
    if (found == files.end()) {
        files.push_back(Kept{});
        files.back().name = m_fileName;
        found = files.end() - 1;
    }
    Kept& kept = *found;
    if (kept.inUse)
        return -1;
    const bool readOnly = dropsWrites(m_fileName);
    if (kept.db && kept.db->IsOpen()) {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        if (kept.process != ::getpid())
            abandon(kept);
        else if (!fileKey(m_fileName, device, inode) || device != kept.device || inode != kept.inode ||
                 readOnly != kept.dropsWrites)
            kept.db->Close(); // moved, replaced, another data folder, or the run went read-only
    }
    if (!kept.db)
        kept.db = std::make_unique<CppSQLite3DB>();
    if (!kept.db->IsOpen()) {
        OpenPath(*kept.db, m_fileName, m_fileName);
        if (!fileKey(m_fileName, kept.device, kept.inode))
            kept.device = kept.inode = 0;
        kept.process = ::getpid();
        kept.dropsWrites = readOnly;
        std::error_code ec;
        kept.log = std::filesystem::absolute(m_fileName + "-wal", ec).string();
        kept.busyTimeout = kept.db->BusyTimeout();
        kept.relaxed = false;
        kept.emptyPending = false;
        try {
            kept.synchronous = kept.db->QueryScalar("PRAGMA synchronous;");
        } catch (...) {
            kept.synchronous = 2;
        }
    }
    kept.inUse = true;
    return int(found - files.begin());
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
    std::error_code ec;
    if (kept.dropsWrites || kept.emptyPending || std::filesystem::file_size(kept.log, ec) == 0 || ec)
        return;
    if (t_together > 0) {
        kept.emptyPending = true;
        return;
    }
    if (!win::InEventLoop()) {
        emptyLog(db);
        return;
    }
    kept.emptyPending = true;
    win::CallSoon([name = kept.name] { emptyKeptLog(name); });
}

CDbAccess::WritesTogether::WritesTogether() { ++t_together; }

CDbAccess::WritesTogether::~WritesTogether()
{
    if (--t_together > 0)
        return;
    for (Kept& kept : t_kept.files)
        if (kept.emptyPending)
            emptyKeptLog(kept.name);
}

void CDbAccess::CloseConnections(const std::string& fileName) noexcept
{
    const std::string name = std::filesystem::path(fileName).filename().string();
    for (Kept& kept : t_kept.files) {
        if ((!name.empty() && kept.name != name) || kept.inUse || !kept.db)
            continue;
        if (kept.process != ::getpid())
            abandon(kept);
        else
            kept.db->Close();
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
