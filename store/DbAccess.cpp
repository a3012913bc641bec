// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DbAccess.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WidgetAccess.h"
#include "store/DatabaseFiles.h"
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

// The connection kept to one file of the data folder, known by its bare name.
struct Kept {
    std::string name;
    std::unique_ptr<CppSQLite3DB> db;
    // The process that opened it and the data folder it was opened in.
    pid_t process = 0;
    std::string folder;
    bool dropsWrites = false;
    std::string log; // its write-ahead log, by full path
    // The file it has open as its own last use left it (size and times): anything
    // else found under the name before the next use was put there by another hand.
    store::FileStamp stamp;
    store::FileStamp logStamp; // and its write-ahead log, through which SQLite writes
    // Whether the file was in write-ahead-log mode then. In the older mode SQLite writes the file
    // itself at each commit, and sees by the file's change counter that another hand wrote it.
    bool wal = false;
    // The file it has open left the name and could not be written back there (told once).
    bool away = false;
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
void followFile(int at, const std::function<std::string()>& makeAnew);
// `log`: the log as it stands now, when known.
void noteFile(Kept& kept, const store::FileStamp* log = nullptr);
bool usesLog(const CppSQLite3DB& db);

void emptyKeptLog(const std::string& name)
{
    for (size_t at = 0; at < t_kept.files.size(); ++at) {
        Kept& kept = t_kept.files[at];
        if (kept.name != name)
            continue;
        kept.emptyPending = false;
        if (kept.inUse || !kept.db || !kept.db->IsOpen() || kept.process != ::getpid())
            continue;
        // Never into a file that is not the one the connection read.
        followFile(int(at), nullptr);
        if (kept.db->IsOpen()) {
            emptyLog(*kept.db);
            noteFile(kept);
        }
    }
}

// Notes the file under the name as this connection's use leaves it, when it is still the file
// the connection has open (one that left the name is the next check's to find).
void noteFile(Kept& kept, const store::FileStamp* log)
{
    const store::FileStamp now = store::FileStamp::Of(kept.name);
    if (!now.SameFile(kept.stamp))
        return;
    kept.logStamp = log ? *log : store::FileStamp::Of(kept.log);
    if (now.Unchanged(kept.stamp))
        return;
    kept.stamp = now;
    kept.wal = kept.db && usesLog(*kept.db);
}

// Whether the file the connection has open is in write-ahead-log mode (its header says so).
bool usesLog(const CppSQLite3DB& db)
{
    unsigned char header[100] = {};
    return db.ReadHeader(header) && store::IsDatabaseHeader(header, sizeof header) && header[18] == 2 &&
           header[19] == 2;
}

// Whether another hand wrote over the file while the connection was in use: the program notes
// the file each time it empties a log into it, and no other program has it open. (In the older
// mode each commit writes the file.)
bool writtenOverInUse(Kept& kept)
{
    const store::FileStamp now = store::FileStamp::Of(kept.name);
    return !kept.dropsWrites && kept.wal && now.SameFile(kept.stamp) && now.Written(kept.stamp) && usesLog(*kept.db) &&
           !store::OthersHold(now.device, now.inode);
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
    return !kept || !store::FileStamp::Of(name).Written(kept->stamp);
}

void noteEmptied(const std::string& name)
{
    if (Kept* kept = keptOf(name))
        noteFile(*kept);
}

// Tells the caller what became of a file of the data folder and what the program did about it,
// and notes it in the log. From an event loop the box comes once the event in hand is over,
// never inside a database call.
void tell(const std::string& text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    MyFunctions().WriteLog(line);
    const auto show = [text] { AfxMessageBox(text, MB_OK | MB_ICONWARNING); };
    if (win::InEventLoop())
        win::CallSoon(show);
    else
        show();
}

std::string inFolder(const std::string& name) { return MyFunctions().AddBackslash(g_baseFolder) + name; }

// What became of the file a connection had open, for a box: "was moved to ..." or "was deleted".
std::string whereItWent(const Kept& kept, std::string* movedTo = nullptr)
{
    const std::string now = store::WhereNow(kept.stamp.device, kept.stamp.inode);
    if (movedTo)
        *movedTo = now;
    return now.empty() ? "was deleted" : "was moved to " + now;
}

// Whether the bytes at the path begin as a database does. The file is not one this process has
// open (a handle opened and closed here would end SQLite's locks on a file it has open).
bool holdsDatabase(const std::string& path)
{
    unsigned char header[100] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(reinterpret_cast<char*>(header), sizeof header) && store::IsDatabaseHeader(header, sizeof header);
}

// Before a kept connection is used, its log emptied into the file or it is closed: whether the
// file under its name is still the one it read, as its own last use left it. When it is not,
// the connection writes nothing into what stands there now: it is closed (or the data it has
// open written back under the name first) and the next use opens the file afresh; the caller is
// told once what was found and done. `makeAnew` puts a database in place of one whose content
// is gone, and answers what it did (none at the end of the run: the next start sees to it).
void followFile(int at, const std::function<std::string()>& makeAnew)
{
    Kept* kept = &t_kept.files[size_t(at)];
    if (!kept->db || !kept->db->IsOpen() || kept->process != ::getpid())
        return;
    const store::FileStamp now = store::FileStamp::Of(kept->name);
    if (now.Unchanged(kept->stamp))
        return;
    const std::string name = kept->name;
    const std::string path = inFolder(name);
    CppSQLite3DB& db = *kept->db;
    std::error_code ec;
    if (now.SameFile(kept->stamp)) {
        // Written since the connection's last use, and not by it. SQLite (another program's, or
        // another connection of this one's) writes into the file only what it wrote to the log
        // first, and the connection reads afresh what changed there.
        // Its owner or rights changed alone is no new content.
        unsigned char header[100] = {};
        const bool database = db.ReadHeader(header) && store::IsDatabaseHeader(header, sizeof header);
        if (store::FileStamp::Of(kept->log).Written(kept->logStamp) || !now.Written(kept->stamp) ||
            (database && !kept->wal)) {
            noteFile(*kept);
            return;
        }
        // Anything else wrote over the file: the pages the connection holds may not be the file's
        // any more. It is opened afresh, having written nothing.
        const bool readOnly = kept->dropsWrites;
        db.CloseWithoutWriting();
        // What the connection logged and did not yet put into the file belongs to the file that
        // was written over: never read into the new content.
        if (!readOnly && std::filesystem::file_size(kept->log, ec) > 0 && !ec)
            std::filesystem::resize_file(kept->log, 0, ec);
        if (database) {
            tell(path + " was changed by another program while Mirtal ran (a copy put over it, say).\n\nMirtal reads "
                        "it afresh and goes on with what it holds now; nothing of the file as it was before was "
                        "written into it.");
            return;
        }
        // Emptied, or written over with something that is not a database: what the file held is
        // gone, and nothing of it is left to write back.
        std::string said = path + " " +
                           (now.size == 0 ? "was emptied" : "was written over with something that is not a database") +
                           " by another program while Mirtal ran, so what it held is gone from it.";
        if (readOnly) {
            said += "\n\nMirtal runs on this data folder read-only and changes nothing in it.";
        } else {
            if (now.size > 0) {
                std::string why;
                const std::string aside = store::SetAsideFile(name, &why);
                said += aside.empty() ? " It could not be set aside (" + why + ")."
                                      : " That file is kept as " + inFolder(aside) + ".";
            } else {
                std::filesystem::remove(name, ec);
            }
            said += "\n\n" + (makeAnew ? makeAnew()
                                       : "Mirtal wrote nothing into it; its next start offers the copy it keeps of " +
                                             name + " where there is one.");
        }
        tell(said);
        return;
    }

    // The file the connection has open left the name: moved, deleted, or another put in its place.
    std::string movedTo;
    const std::string went = whereItWent(*kept, &movedTo);
    if (now.exists && holdsDatabase(name)) {
        // From now on the file in its place. Closed, the connection empties its log into the file
        // it had open, wherever that went.
        db.Close();
        tell(path + " was replaced by another file while Mirtal ran; the file Mirtal had open " + went +
             ".\n\nMirtal goes on with the file now in its place" +
             (movedTo.empty() ? "." : "; " + movedTo + " keeps what Mirtal had written to it."));
        return;
    }
    if (kept->away)
        return; // told, and it goes on with the file it has open
    // Nothing under the name, or something that is not a database: the data the connection has
    // open is written back under the name, so that the next start finds it there.
    std::string said = path + " " + went + " while Mirtal ran.";
    const auto goOnAway = [&](const std::string& why) {
        kept->away = true;
        tell(said + "\n\n" + why + " Mirtal goes on with the file it had open" +
             (movedTo.empty() ? ": what you change now is lost when Mirtal ends."
                              : ", " + movedTo + ", and keeps what you change there."));
    };
    if (kept->dropsWrites)
        return goOnAway("Mirtal runs on this data folder read-only and writes nothing back.");
    if (now.exists) {
        std::string why;
        const std::string aside = store::SetAsideFile(name, &why);
        if (aside.empty())
            return goOnAway("What stands under its name now is not a database, and it could not be set aside (" + why +
                            ").");
        said += " What was put under its name is not a database; it is kept as " + inFolder(aside) + ".";
    }
    const std::string part = name + ".part";
    std::string why;
    if (!db.CopyInto(part, &why))
        return goOnAway("Mirtal could not write what it holds back to " + path + " (" + failure::InWords(why) + ").");
    // Closed before the copy takes the name: it empties its log (the file of that name beside the
    // new one) into the file it had open, so that the new one finds none of it.
    db.Close();
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
        tell(said + "\n\nMirtal wrote what it holds to " + inFolder(part) +
             ", but another file was put under the name meanwhile; Mirtal goes on with that one.");
        return;
    }
    tell(said + "\n\nMirtal wrote what it holds back to " + path + " and goes on with it there" +
         (movedTo.empty() ? "." : "; " + movedTo + " keeps what it held until now."));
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
    if (dropsWrites(name)) {
        db.OpenDroppingWrites(path);
        return;
    }
    db.Open(path);
    // Every connection of the program's empties the log into the file only while the file is as
    // the program's own last write left it, and notes the file as it leaves it: so whatever else
    // changes the file is another hand's.
    db.GuardLogEmptying([name] { return mayEmptyLogInto(name); }, [name] { noteEmptied(name); });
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
    const int at = int(found - files.begin());
    if (found->inUse)
        return -1;
    const bool readOnly = dropsWrites(m_fileName);
    if (found->db && found->db->IsOpen()) {
        if (found->process != ::getpid())
            abandon(*found);
        else if (found->folder != g_baseFolder || readOnly != found->dropsWrites)
            found->db->Close(); // another data folder, or the run went read-only
        else
            followFile(at, [this] { return MakeAnew(); });
    }
    // Making a file anew may have taken turns on the connection: found no longer points into files.
    Kept& kept = files[size_t(at)];
    if (!kept.db)
        kept.db = std::make_unique<CppSQLite3DB>();
    if (!kept.db->IsOpen()) {
        OpenPath(*kept.db, m_fileName, m_fileName);
        kept.stamp = store::FileStamp::Of(m_fileName);
        kept.wal = usesLog(*kept.db);
        kept.logStamp = store::FileStamp::Of(m_fileName + "-wal");
        kept.away = false;
        kept.process = ::getpid();
        kept.folder = g_baseFolder;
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
    return at;
}

std::string CDbAccess::MakeAnew() const { return "Mirtal goes on with a new, empty " + m_fileName + "."; }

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
    const store::FileStamp log = store::FileStamp::Of(kept.log);
    if (writtenOverInUse(kept)) {
        // Written over by another hand while in use (the program notes the file each time it
        // empties its log into it, and no other program has it open): nothing more goes into it.
        // What the use logged stays the program's own, for the next check to leave out.
        kept.logStamp = log;
        return;
    }
    if (kept.dropsWrites || kept.emptyPending || log.size == 0) {
        noteFile(kept, &log);
        return;
    }
    if (t_together > 0) {
        kept.emptyPending = true;
    } else if (!win::InEventLoop()) {
        emptyLog(db);
    } else {
        kept.emptyPending = true;
        win::CallSoon([name = kept.name] { emptyKeptLog(name); });
    }
    noteFile(kept);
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
    for (size_t at = 0; at < t_kept.files.size(); ++at) {
        Kept& kept = t_kept.files[at];
        if ((!name.empty() && kept.name != name) || kept.inUse || !kept.db)
            continue;
        if (kept.process != ::getpid()) {
            abandon(kept);
            continue;
        }
        // Closing empties the log into the file: only into the file the connection read.
        if (kept.db->IsOpen() && kept.folder == g_baseFolder) {
            MyFunctions().EnterDataFolder();
            kept.away = false; // a write-back that failed before is tried once more
            try {
                followFile(int(at), nullptr);
            } catch (...) {
            }
        }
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
