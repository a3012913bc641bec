// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DbAccess.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WidgetAccess.h"
#include "store/DatabaseFiles.h"
#include "store/FollowedFile.h"
#include "store/LockWait.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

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

// How often a kept file is looked at while the program waits for events: what another hand did
// to it is told within about a second, with no key; a moment after the program's own writes, and
// soon again while another hand is still writing it or a reader holds its log.
constexpr int kLookMs = 1000;
constexpr int kLookSoonMs = 100;

// A kept connection: the file it follows (which owns the connection), and how the calls use it.
struct Kept {
    explicit Kept(const std::string& name) : file(name) {}
    store::FollowedFile file;
    // What a call runs with: the busy timeout and synchronous level the connection opened with.
    int busyTimeout = 0;
    int synchronous = 2;
    bool relaxed = false;      // a batch or a call lowered the synchronous level
    bool emptyPending = false; // its log is emptied once the current event is over
    bool lookDue = false;      // a look is on its way
    int looksHeld = 0;         // looks since a reader held the log
    bool inUse = false;
    // When the look on its way comes, and its turn: a look asked for sooner takes its place, and
    // the one it replaced is void when it comes.
    std::chrono::steady_clock::time_point lookAt;
    unsigned lookTurn = 0;
};

// A thread's kept connections (each in a place of its own: the files' writes find them there);
// the user-interface thread is the only one that takes any.
thread_local std::vector<std::unique_ptr<Kept>> t_kept;
// The WritesTogether alive on this thread.
thread_local int t_together = 0;

Kept* keptNamed(const std::string& name)
{
    for (const auto& kept : t_kept)
        if (kept->file.Name() == name)
            return kept.get();
    return nullptr;
}

void look(const std::string& name, unsigned turn);

// The next look at a kept file, while an event loop runs and the file is followed.
void lookLater(Kept& kept, int afterMs)
{
    if (!win::InEventLoop() || !kept.file.Followed())
        return;
    // A look wanted sooner than the one on its way (a moment after the program's writes, while the
    // next look of every second is due later) comes sooner, in its place.
    const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
    if (kept.lookDue && kept.lookAt <= at)
        return;
    kept.lookDue = true;
    kept.lookAt = at;
    win::CallSoon([name = kept.file.Name(), turn = ++kept.lookTurn] { look(name, turn); }, afterMs);
}

// The log of a kept connection emptied, unless another use holds the connection now (it asks
// again as it gives the connection back). Never into a file that is not the one it read.
void emptyKeptLog(Kept& kept)
{
    kept.emptyPending = false;
    if (kept.inUse || !kept.file.Followed())
        return;
    const store::FollowedFile::Outcome outcome = kept.file.Follow(false);
    // Looked at again a moment later: another hand still writing the file, a reader that held the
    // log (the start's backup, another program), a copy that follows the program's own writes.
    const bool held = outcome == store::FollowedFile::Outcome::Go && kept.file.HasLog() && kept.file.EmptyLog();
    kept.looksHeld = held ? kept.looksHeld + 1 : 0;
    const bool soon = outcome == store::FollowedFile::Outcome::Later || kept.looksHeld == 1;
    lookLater(kept, soon ? kLookSoonMs : kLookMs);
}

void look(const std::string& name, unsigned turn)
{
    Kept* kept = keptNamed(name);
    if (!kept || kept->lookTurn != turn)
        return;
    kept->lookDue = false;
    if (kept->inUse || t_together > 0 || lockwait::Waiting()) {
        lookLater(*kept, kLookSoonMs);
        return;
    }
    emptyKeptLog(*kept);
}

// Raised to every use of a file whose content another hand replaced while another program has
// it open: the caller was told, and nothing can be read or stored until it is let go.
constexpr int kBusy = 5; // SQLite's code for a file another connection holds

[[noreturn]] void raiseWaiting(const std::string& name)
{
    CppSQLite3Exception error(kBusy,
                              (name + " is held by another program after its content was replaced, or holds no "
                                      "database; Mirtal waits for it")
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

CDbAccess::CDbAccess(std::string fileName, std::vector<std::string> batchPragmas)
    : m_fileName(std::move(fileName)), m_batchPragmas(std::move(batchPragmas))
{
    liveObjects().push_back(this);
}

CDbAccess::~CDbAccess()
{
    // An unfinished batch is not committed: it is rolled back.
    AbortBatch();
    std::erase(liveObjects(), this);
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
    // A file of the data folder the program has had open is never made again by a call's own
    // connection: where it is missing, its kept connection finds out what became of it.
    const Kept* kept = keptNamed(fileName);
    const bool followed = kept && !kept->file.MayMake(g_baseFolder);
    try {
        OpenPath(db, fileName, fileName, !followed);
    } catch (CppSQLite3Exception& e) {
        // Gone from the name: no disk failed, and the kept connection says what became of it.
        if (followed && !std::filesystem::exists(fileName))
            e.SetTold();
        throw;
    }
}

void CDbAccess::OpenPath(CppSQLite3DB& db, const std::string& path, const std::string& name, bool mayMake)
{
    if (dropsWrites(name)) {
        db.OpenDroppingWrites(path);
        return;
    }
    if (mayMake)
        db.Open(path);
    else
        db.OpenExisting(path);
    // What SQLite writes into the file by itself (a large commit) is the program's own.
    db.GuardLogEmptying(nullptr, [name] {
        if (Kept* kept = keptNamed(name); kept && kept->file.IsOpen())
            kept->file.Emptied();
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

void CDbAccess::DeleteWhere(CppSQLite3DB& db, const std::string& table, const std::string& where)
{
    if (db.GetTable("SELECT * FROM " + table + " WHERE " + where + ";").RowCount() > 0)
        db.Execute("DELETE from " + table + " WHERE " + where + ";");
}

// ---------------------------------------------------------------- the kept connections

CppSQLite3DB& CDbAccess::TakeKept(int& at, CppSQLite3DB& own) const
{
    m_fn.EnterDataFolder();
    Kept* kept = keptNamed(m_fileName);
    if (!kept) {
        t_kept.push_back(std::make_unique<Kept>(m_fileName));
        kept = t_kept.back().get();
    }
    if (kept->inUse) {
        at = -1;
        OpenLocal(own, m_fileName);
        return own;
    }
    const bool readOnly = dropsWrites(m_fileName);
    store::FollowedFile& file = kept->file;
    if (file.IsOpen() && file.Process() != store::ThisProcess())
        file.Abandon();
    else if (file.Now() != store::FollowedFile::State::Closed &&
             (file.Folder() != g_baseFolder || readOnly != file.ReadOnly()))
        file.Close(); // another data folder, or the run went read-only
    else if (file.Follow() == store::FollowedFile::Outcome::Held)
        raiseWaiting(m_fileName);
    if (!file.IsOpen()) {
        try {
            file.Open(g_baseFolder, readOnly);
        } catch (const CppSQLite3Exception&) {
            lookLater(*kept, kLookMs); // no database stands there: looked at until one does
            throw;
        }
        kept->busyTimeout = file.Db().BusyTimeout();
        kept->relaxed = false;
        kept->emptyPending = false;
        try {
            kept->synchronous = file.Db().QueryScalar("PRAGMA synchronous;");
        } catch (...) {
            kept->synchronous = 2;
        }
    }
    kept->inUse = true;
    at = int(std::find_if(t_kept.begin(), t_kept.end(), [kept](const auto& k) { return k.get() == kept; }) -
             t_kept.begin());
    return file.Db();
}

void CDbAccess::GiveBack(int at) noexcept
{
    if (at < 0 || size_t(at) >= t_kept.size())
        return;
    Kept& kept = *t_kept[size_t(at)];
    kept.inUse = false;
    if (!kept.file.IsOpen())
        return;
    CppSQLite3DB& db = kept.file.Db();
    // The next one to take it finds no transaction of another's open.
    if (db.InTransaction()) {
        try {
            db.Execute("ROLLBACK");
        } catch (...) {
        }
        if (db.InTransaction()) {
            kept.file.Close();
            return;
        }
    }
    db.SetBusyTimeout(kept.busyTimeout);
    if (kept.relaxed) {
        kept.relaxed = false;
        try {
            db.Execute("PRAGMA synchronous = " + std::to_string(kept.synchronous) + ";");
        } catch (...) {
            kept.file.Close(); // opened again, it has its own level
            return;
        }
    }
    // Between events the file alone holds every write, as when each call closed its connection:
    // a copy of it is whole, and a file moved away or replaced meanwhile takes its writes along
    // (SQLite never writes a moved file, and a log left by the name would be read into the file
    // that takes the name next). The writes of one event (the saves at the end: three
    // transactions) go into the file together, once it is over; without an event loop at once.
    // Before it, the file is looked at: nothing goes into content another hand put there.
    if (kept.file.ReadOnly() || kept.emptyPending || !kept.file.HasLog()) {
        lookLater(kept, kLookMs);
        return;
    }
    if (t_together > 0) {
        kept.emptyPending = true;
    } else if (!win::InEventLoop()) {
        emptyKeptLog(kept);
    } else {
        kept.emptyPending = true;
        win::CallSoon([name = kept.file.Name()] {
            if (Kept* again = keptNamed(name); again && again->emptyPending)
                emptyKeptLog(*again);
        });
    }
}

CDbAccess::WritesTogether::WritesTogether() { ++t_together; }

CDbAccess::WritesTogether::~WritesTogether()
{
    if (--t_together > 0)
        return;
    for (size_t at = 0; at < t_kept.size(); ++at)
        if (t_kept[at]->emptyPending)
            emptyKeptLog(*t_kept[at]);
}

void CDbAccess::BeginLooks()
{
    win::CallSoon([] {
        for (const auto& kept : t_kept)
            lookLater(*kept, kLookMs);
    });
}

unsigned CDbAccess::LostWrites(const std::string& fileName)
{
    const Kept* kept = keptNamed(fileName);
    return kept ? kept->file.Lost() : 0;
}

void CDbAccess::CloseConnections(const std::string& fileName) noexcept
{
    const std::string name = std::filesystem::path(fileName).filename().string();
    for (size_t at = 0; at < t_kept.size(); ++at) {
        Kept& kept = *t_kept[at];
        if ((!name.empty() && kept.file.Name() != name) || kept.inUse)
            continue;
        kept.file.Close(name.empty());
    }
}

CDbAccess::Connection::Connection(const CDbAccess& owner) : m_owner(owner) { m_db = &owner.TakeKept(m_kept, m_own); }

CDbAccess::Connection::~Connection() { GiveBack(m_kept); }

void CDbAccess::Connection::Relax()
{
    m_db->Execute("PRAGMA synchronous = 1;");
    if (m_kept >= 0)
        t_kept[size_t(m_kept)]->relaxed = true;
}

void CDbAccess::Connection::Reopen()
{
    if (m_kept < 0) {
        m_own.Close();
        m_owner.OpenLocal(m_own, m_owner.m_fileName);
        return;
    }
    // The kept connection is closed as the program closes it itself: what it follows knows.
    t_kept[size_t(m_kept)]->file.Close();
    GiveBack(m_kept);
    m_kept = -1;
    m_db = &m_owner.TakeKept(m_kept, m_own);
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
    m_batchDb = &TakeKept(m_batchKept, m_own);
    if (m_batchKept >= 0)
        t_kept[size_t(m_batchKept)]->relaxed = !m_batchPragmas.empty();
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
    if (!dropsWrites(m_fileName))
        return true;
    AfxMessageBox("Nothing can be stored in " + m_fn.AddBackslash(g_baseFolder) + m_fileName + ": Mirtal runs on " +
                      (g_dataReadOnly == 2 ? "this data folder" : "this database") +
                      " read-only, as it said at start.\n" + unchanged,
                  MB_ICONEXCLAMATION);
    return false;
}
