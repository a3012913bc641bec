// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/CppSQLite3.h"

#include "store/LockWait.h"
#include "store/NumberParse.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <chrono>
#include <limits>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Every open connection of the process, so that a wait for a lock can tell when this
// process holds it itself (waiting for that would never end).
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<CppSQLite3DB*>& registry()
{
    static std::vector<CppSQLite3DB*> open;
    return open;
}

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The path as the body of an SQLite URI: the characters a URI gives a meaning escaped.
std::string uriPath(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

const char* const kNotOpen = "Database not open";
const char* const kNullResults = "Null Results pointer";
const char* const kBadRow = "Invalid row index requested";
const char* const kBadField = "Invalid field index requested";
const char* const kNullStatement = "Null Virtual Machine pointer";
const char* const kBadScalar = "Invalid scalar query";

} // namespace

// ---------------------------------------------------------------- exception

CppSQLite3Exception::CppSQLite3Exception(int code, const char* detail, bool freeDetail, const std::string& file)
    : m_code(code), m_file(file)
{
    m_message = std::string(CodeName(code)) + "[" + std::to_string(code) + "]: " + (detail ? detail : "");
    if (!file.empty())
        m_message += " (file \"" + file + "\")";
    if (freeDetail && detail)
        sqlite3_free(const_cast<char*>(detail));
}

const char* CppSQLite3Exception::CodeName(int code)
{
    static const char* const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE",    "SQLITE_NOTADB",  "SQLITE_NOTICE",   "SQLITE_WARNING",
    };
    if (code >= 0 && code <= 28)
        return names[code];
    // An extended code carries its primary code in the low byte.
    if (code > 255 && code < 0x10000 && (code & 0xFF) <= 28)
        return names[code & 0xFF];
    switch (code) {
    case 100: return "SQLITE_ROW";
    case 101: return "SQLITE_DONE";
    case CPPSQLITE_ERROR: return "CPPSQLITE_ERROR";
    default: return "UNKNOWN_ERROR";
    }
}

// ---------------------------------------------------------------- table

CppSQLite3Table::CppSQLite3Table() = default;

CppSQLite3Table::CppSQLite3Table(char** results, int rows, int cols) : m_cols(cols), m_rows(rows), m_results(results) {}

CppSQLite3Table::CppSQLite3Table(CppSQLite3Table& other) noexcept { Take(other); }
CppSQLite3Table::CppSQLite3Table(CppSQLite3Table&& other) noexcept { Take(other); }

CppSQLite3Table& CppSQLite3Table::operator=(CppSQLite3Table& other) noexcept
{
    if (this != &other) {
        Finalize();
        Take(other);
    }
    return *this;
}

CppSQLite3Table& CppSQLite3Table::operator=(CppSQLite3Table&& other) noexcept
{
    return *this = static_cast<CppSQLite3Table&>(other);
}

CppSQLite3Table::~CppSQLite3Table() { Finalize(); }

void CppSQLite3Table::Take(CppSQLite3Table& other) noexcept
{
    m_results = other.m_results;
    m_rows = other.m_rows;
    m_cols = other.m_cols;
    m_currentRow = other.m_currentRow;
    // Moved vectors keep their blocks, so the field pointers stay valid.
    m_texts = std::move(other.m_texts);
    m_fields = std::move(other.m_fields);
    other.m_results = nullptr;
    other.m_texts.clear();
    other.m_fields.clear();
}

void CppSQLite3Table::Finalize()
{
    if (m_results && m_fields.empty())
        sqlite3_free_table(m_results);
    m_results = nullptr;
    m_texts.clear();
    m_fields.clear();
}

void CppSQLite3Table::RequireResults() const
{
    if (!m_results)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kNullResults);
}

int CppSQLite3Table::FieldCount() const
{
    RequireResults();
    return m_cols;
}

int CppSQLite3Table::RowCount() const
{
    RequireResults();
    return m_rows;
}

void CppSQLite3Table::SetRow(int row)
{
    RequireResults();
    if (row < 0 || row > m_rows - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kBadRow);
    m_currentRow = row;
}

const char* CppSQLite3Table::FieldText(int field) const
{
    RequireResults();
    if (field < 0 || field > m_cols - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kBadField);
    return m_results[(m_currentRow + 1) * m_cols + field];
}

int CppSQLite3Table::FieldInt(int field, int nullValue) const
{
    const char* text = FieldText(field);
    return text ? store::LeadingInt(text) : nullValue;
}

double CppSQLite3Table::FieldFloat(int field, double nullValue) const
{
    const char* text = FieldText(field);
    return text ? store::LeadingDouble(text) : nullValue;
}

const char* CppSQLite3Table::FieldTextOr(int field, const char* nullValue) const
{
    const char* text = FieldText(field);
    return text ? text : nullValue;
}

bool CppSQLite3Table::FieldIsNull(int field) const { return FieldText(field) == nullptr; }

// ---------------------------------------------------------------- query

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool ownStatement)
    : m_db(db), m_stmt(stmt), m_eof(eof), m_cols(sqlite3_column_count(stmt)), m_ownStatement(ownStatement)
{
}

CppSQLite3Query::~CppSQLite3Query()
{
    try {
        Finalize();
    } catch (...) {
    }
}

void CppSQLite3Query::RequireStatement() const
{
    if (!m_stmt)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kNullStatement);
}

bool CppSQLite3Query::IsEof() const
{
    RequireStatement();
    return m_eof;
}

int CppSQLite3Query::FieldCount() const
{
    RequireStatement();
    return m_cols;
}

const char* CppSQLite3Query::FieldText(int field) const
{
    RequireStatement();
    if (field < 0 || field > m_cols - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kBadField);
    return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, field));
}

void CppSQLite3Query::Finalize()
{
    if (m_stmt && m_ownStatement) {
        const int rc = sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
    }
}

// ---------------------------------------------------------------- connection

CppSQLite3DB::CppSQLite3DB() = default;

CppSQLite3DB::~CppSQLite3DB()
{
    try {
        Close();
    } catch (...) {
    }
}

void CppSQLite3DB::Open(const std::string& fileName) { OpenWith(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

void CppSQLite3DB::OpenExisting(const std::string& fileName) { OpenWith(fileName, SQLITE_OPEN_READWRITE); }

void CppSQLite3DB::OpenWith(const std::string& fileName, int flags)
{
    RequireNotWaiting();
    // A second open must not strand the first connection (and its locks).
    Close();
    m_fileName = fileName;
    const int rc = sqlite3_open_v2(fileName.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a handle even on failure; it carries the reason.
        const std::string detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw CppSQLite3Exception(rc, detail.c_str(), false, fileName);
    }
    Register();
}

void CppSQLite3DB::OpenReadOnly(const std::string& fileName)
{
    RequireNotWaiting();
    Close();
    m_fileName = fileName;
    const int rc = OpenForReading(fileName, &m_db);
    if (rc != SQLITE_OK) {
        const std::string detail = (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)) + std::string(": ") + fileName;
        Close();
        throw CppSQLite3Exception(rc, detail.c_str());
    }
    Register();
}

namespace {

// Whether an open connection's file is in write-ahead-log mode (its header says so), read
// through SQLite's own handle of the file: a handle of this process's own, opened and closed
// beside SQLite's, would end every lock SQLite holds on the file (POSIX locks are the
// process's), and another program would then take the log for its own and remove it.
bool headerSaysWal(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    unsigned char header[20] = {};
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
        return false;
    return std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

} // namespace

bool CppSQLite3DB::UsesWriteAheadLog(const std::string& fileName)
{
    sqlite3* db = nullptr;
    const bool wal =
        sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && headerSaysWal(db);
    sqlite3_close(db);
    return wal;
}

int CppSQLite3DB::OpenForReading(const std::string& fileName, sqlite3** db)
{
    const int rc = sqlite3_open_v2(fileName.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // A write-ahead-log database needs its shared-memory file beside it, even to be read. Where
    // none lies and none can be made (a read-only folder or disk, a full disk), nothing can write
    // the file either: it is read as it stands, never judged damaged for want of room.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = fs::absolute(fileName, ec);
    const std::string folder = path.parent_path().string();
    struct statvfs disk {};
    const bool noRoom = ::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail * disk.f_frsize < (1u << 20);
    if (ec || fs::exists(fileName + "-shm", ec) || (!noRoom && ::access(folder.c_str(), W_OK) == 0) ||
        !headerSaysWal(*db))
        return rc;
    sqlite3_close(*db);
    *db = nullptr;
    return sqlite3_open_v2(("file:" + uriPath(path.string()) + "?immutable=1").c_str(), db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

bool CppSQLite3DB::HeldByAnother(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    sqlite3* db = nullptr;
    bool held = false;
    // A write lock asked for and given back at once. In write-ahead-log mode a reader beside does
    // not stop the program's writes, a writer does. In the old mode a reader stops every commit
    // too, and the file cannot be put into the new mode while anyone has it open: so any lock
    // holds it. Where the file cannot be written, only a lock that stops reading counts.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Only a question: closed, it leaves the file, its log and its shared memory as they lie
        // (as the last connection SQLite would empty the log into the file and remove both, and
        // on a full disk the next open would find no room to make the shared memory again).
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, 0);
        const char* ask = headerSaysWal(db) ? "BEGIN IMMEDIATE;" : "BEGIN EXCLUSIVE;";
        held = (sqlite3_exec(db, ask, nullptr, nullptr, nullptr) & 0xff) == SQLITE_BUSY;
        if (!held)
            sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    } else {
        sqlite3_close(db);
        db = nullptr;
        if (OpenForReading(path, &db) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 0);
            held = (sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr) & 0xff) ==
                   SQLITE_BUSY;
        }
    }
    sqlite3_close(db);
    return held;
}

void CppSQLite3DB::Register()
{
    struct stat st {};
    if (::stat(m_fileName.c_str(), &st) == 0) {
        m_fileKey[0] = st.st_dev;
        m_fileKey[1] = st.st_ino;
    } else {
        m_fileKey[0] = m_fileKey[1] = 0;
    }
    sqlite3_busy_handler(m_db, &CppSQLite3DB::OnBusy, this);
    // The write-ahead log and its shared memory stay beside the file when the last connection
    // closes (the log emptied): reading the file again never needs room on the disk, so a full
    // disk still lets every song and setting be read.
    // Emptied, not just spent: an untouched file after a clean end needs no full check at start.
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_exec(m_db, "PRAGMA journal_size_limit=0;", nullptr, nullptr, nullptr);
    m_thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(registryLock());
    registry().push_back(this);
}

void CppSQLite3DB::Unregister()
{
    std::lock_guard<std::mutex> hold(registryLock());
    std::erase(registry(), this);
}

bool CppSQLite3DB::HeldHere() const
{
    if (m_fileKey[0] == 0 && m_fileKey[1] == 0)
        return false;
    std::lock_guard<std::mutex> hold(registryLock());
    for (const CppSQLite3DB* other : registry())
        if (other != this && other->m_db && other->m_thread == m_thread && other->m_fileKey[0] == m_fileKey[0] &&
            other->m_fileKey[1] == m_fileKey[1] && sqlite3_txn_state(other->m_db, "main") == SQLITE_TXN_WRITE)
            return true;
    return false;
}

bool CppSQLite3DB::Writing() const
{
    if (sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE)
        return true;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
        if (sqlite3_stmt_busy(stmt) && !sqlite3_stmt_readonly(stmt))
            return true;
    // A commit (which SQLite counts as reading) only waits when it has writes to make.
    return false;
}

int CppSQLite3DB::OnBusy(void* self, int count)
{
    auto* db = static_cast<CppSQLite3DB*>(self);
    const long long now = nowMs();
    if (count == 0) {
        if (db->m_userAsked && !sqlite3_get_autocommit(db->m_db))
            return 0; // Cancel stands for the rest of the transaction it was answered in (see Step)
        db->m_busySince = now;
        db->m_userAsked = false;
    }
    // Nobody will let it go while this thread waits for itself.
    if (db->HeldHere())
        return 0;
    const bool canAsk = lockwait::CanAsk();
    // Met by a handler run inside another wait (a timer's): waiting there would hold up that
    // wait's own end; its failure is told by its handler.
    if (canAsk && lockwait::Waiting())
        return 0;
    const long long waited = now - db->m_busySince;
    const long long unseen =
        canAsk ? std::min<long long>(db->m_busyTimeoutMs, lockwait::kUnseenMs) : db->m_busyTimeoutMs;
    if (waited < unseen) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(10, unseen - waited)));
        return 1;
    }
    // A short wait asked for (a check that must not wait) ends here.
    if (!canAsk || db->m_busyTimeoutMs < lockwait::kUnseenMs)
        return 0;
    db->m_waiting = true;
    const lockwait::Answer answer = lockwait::WhileHeld(db->m_fileName, db->Writing(), HeldByAnother);
    const bool again = answer == lockwait::Answer::Again;
    db->m_waiting = false;
    db->m_userAsked = answer == lockwait::Answer::Told;
    if (again)
        db->m_busySince = nowMs();
    return again ? 1 : 0;
}

int CppSQLite3DB::Step(sqlite3_stmt* stmt)
{
    int rc = sqlite3_step(stmt);
    if ((rc & 0xff) == SQLITE_BUSY && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_reset(stmt);
        if ((rc = WaitToWrite(rc)) == SQLITE_OK)
            rc = sqlite3_step(stmt);
    }
    // A transaction cancelled at a spill of SQLite's cache (which gives up quietly) fails here.
    return m_userAsked && !sqlite3_get_autocommit(m_db) && rc == SQLITE_DONE ? SQLITE_BUSY : rc;
}

int CppSQLite3DB::WaitToWrite(int rc)
{
    // Only a transaction that has read and written nothing, where the wait would not give up at once.
    if ((rc & 0xff) != SQLITE_BUSY || sqlite3_get_autocommit(m_db) ||
        sqlite3_txn_state(m_db, nullptr) != SQLITE_TXN_READ || HeldHere() ||
        (lockwait::CanAsk() && lockwait::Waiting()))
        return rc;
    // A statement still reading would keep the read open.
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
        if (sqlite3_stmt_busy(stmt))
            return rc;
    rc = sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) : rc;
}

void CppSQLite3DB::OpenDroppingWrites(const std::string& fileName)
{
    OpenReadOnly(fileName);
    m_dropWrites = true;
}

bool CppSQLite3DB::Dropped(sqlite3_stmt* stmt) const { return m_dropWrites && !sqlite3_stmt_readonly(stmt); }

int CppSQLite3DB::ExecuteReading(const std::string& sql)
{
    const char* at = sql.c_str();
    while (*at) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, at, -1, &stmt, &tail);
        if (rc != SQLITE_OK) {
            const std::string detail = sqlite3_errmsg(m_db);
            sqlite3_finalize(stmt);
            Raise(rc, detail.c_str());
        }
        if (!tail || tail == at) {
            sqlite3_finalize(stmt);
            break;
        }
        at = tail;
        if (stmt)
            RunToEnd(stmt, false);
    }
    return 0;
}

void CppSQLite3DB::Raise(int code, const char* detail) const
{
    const bool cancelled = (code & 0xff) == SQLITE_BUSY && m_userAsked; // by the caller: its statement may have run
    const char* words = cancelled || !(detail || m_db) ? sqlite3_errstr(code) : detail ? detail : sqlite3_errmsg(m_db);
    CppSQLite3Exception error(code, words, false, m_fileName);
    if (cancelled || (m_db && sqlite3_extended_errcode(m_db) == kWriteRefused))
        error.SetTold();
    m_userAsked = false;
    throw error;
}

void CppSQLite3DB::Close()
{
    // Closed under its own wait SQLite would go on with a freed connection; its owner closes it after.
    if (m_waiting)
        return;
    Unregister();
    for (auto& kept : m_kept)
        sqlite3_finalize(kept.second);
    m_kept.clear();
    m_logEmptying = nullptr;
    m_logEmptied = nullptr;
    m_committed = nullptr;
    if (m_db) {
        // close_v2 cannot fail with a busy connection: statements left over are finished by SQLite.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_dropWrites = false;
}

bool CppSQLite3DB::InTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

bool CppSQLite3DB::Idle() const
{
    if (!m_db || m_waiting || InTransaction())
        return false;
    // The connection's own kept statements end with it; any other is a caller's.
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
        if (sqlite3_stmt_busy(stmt) ||
            std::none_of(m_kept.begin(), m_kept.end(), [stmt](const auto& kept) { return kept.second == stmt; }))
            return false;
    return true;
}

void CppSQLite3DB::SetBusyTimeout(int milliseconds)
{
    // The busy handler reads it.
    m_busyTimeoutMs = milliseconds;
}

void CppSQLite3DB::RequireOpen() const
{
    if (!m_db)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kNotOpen);
    RequireNotWaiting();
}

void CppSQLite3DB::RequireNotWaiting() const
{
    // A window's handler run while this connection waits for a lock (the note's events)
    // must not use it: SQLite's connection is inside the wait.
    if (m_waiting)
        throw CppSQLite3Exception(SQLITE_BUSY, "database is locked", false, m_fileName);
}

int CppSQLite3DB::Execute(const std::string& sql)
{
    RequireOpen();
    if (m_dropWrites)
        return ExecuteReading(sql);
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    // The statements before a write that had to wait only read: the text runs again whole.
    if (rc != SQLITE_OK && (rc = WaitToWrite(rc)) == SQLITE_OK)
        rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || (m_userAsked && !sqlite3_get_autocommit(m_db)))
        Raise(rc == SQLITE_OK ? SQLITE_BUSY : rc); // a transaction cancelled at a spill (see Step)
    return sqlite3_changes(m_db);
}

CppSQLite3Table CppSQLite3DB::GetTable(const std::string& sql)
{
    RequireOpen();
    if (m_dropWrites) {
        // One statement (what every caller gives); a write answers no rows.
        sqlite3_stmt* stmt = Prepare(sql);
        if (Dropped(stmt))
            return TableOf(stmt, false);
        sqlite3_finalize(stmt);
    }
    char* error = nullptr;
    char** results = nullptr;
    int rows = 0;
    int cols = 0;
    int rc = sqlite3_get_table(m_db, sql.c_str(), &results, &rows, &cols, &error);
    if (rc != SQLITE_OK && (rc & 0xff) == SQLITE_BUSY) {
        sqlite3_free_table(results);
        sqlite3_free(error);
        results = nullptr;
        error = nullptr;
        if ((rc = WaitToWrite(rc)) == SQLITE_OK)
            rc = sqlite3_get_table(m_db, sql.c_str(), &results, &rows, &cols, &error);
    }
    if (rc != SQLITE_OK) {
        sqlite3_free_table(results);
        const std::string detail = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        Raise(rc, detail.c_str());
    }
    return CppSQLite3Table(results, rows, cols);
}

CppSQLite3Table CppSQLite3DB::GetTableLimited(const std::string& sql, int maxRows, int maxMilliseconds)
{
    RequireOpen();
    sqlite3_stmt* stmt = Prepare(sql);
    struct Deadline {
        std::chrono::steady_clock::time_point end;
    } deadline{std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMilliseconds)};
    // Checked every few thousand steps of SQLite's machine: a query that builds rows for ever
    // without handing one out is stopped as well.
    sqlite3_progress_handler(
        m_db, 4000, [](void* d) { return std::chrono::steady_clock::now() > static_cast<Deadline*>(d)->end ? 1 : 0; },
        &deadline);
    CppSQLite3Table table;
    bool tooMany = false;
    const int rc = StepInto(stmt, table, maxRows, tooMany);
    const std::string detail = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (tooMany)
        Raise(CPPSQLITE_ERROR,
              ("The query was stopped: it gives more than " + std::to_string(maxRows) + " rows.").c_str());
    if (rc == SQLITE_INTERRUPT)
        Raise(SQLITE_INTERRUPT,
              ("The query was stopped: it ran longer than " + std::to_string(maxMilliseconds / 1000) + " seconds.")
                  .c_str());
    if (rc != SQLITE_DONE)
        Raise(rc, detail.c_str());
    return table;
}

CppSQLite3Table CppSQLite3DB::GetTable(const std::string& sql, const std::vector<std::string>& params)
{
    return TableOf(PrepareBound(sql, params), false);
}

CppSQLite3Table CppSQLite3DB::GetTableKept(const std::string& sql, const std::vector<std::string>& params)
{
    return TableOf(KeptBound(sql, params), true);
}

CppSQLite3Table CppSQLite3DB::TableOf(sqlite3_stmt* stmt, bool kept)
{
    CppSQLite3Table table;
    bool tooMany = false;
    // A write passed over is never stepped: an empty result.
    const int rc = StepInto(stmt, table, Dropped(stmt) ? kNeverStep : std::numeric_limits<int>::max(), tooMany);
    const std::string detail = sqlite3_errmsg(m_db);
    Release(stmt, kept);
    if (rc != SQLITE_DONE)
        Raise(rc, detail.c_str());
    return table;
}

int CppSQLite3DB::Execute(const std::string& sql, const std::vector<std::string>& params)
{
    return RunToEnd(PrepareBound(sql, params), false);
}

int CppSQLite3DB::ExecuteKept(const std::string& sql, const std::vector<std::string>& params)
{
    return RunToEnd(KeptBound(sql, params), true);
}

int CppSQLite3DB::RunToEnd(sqlite3_stmt* stmt, bool kept)
{
    if (Dropped(stmt)) {
        Release(stmt, kept);
        return 0;
    }
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = Step(stmt);
    const std::string detail = sqlite3_errmsg(m_db);
    Release(stmt, kept);
    if (rc != SQLITE_DONE)
        Raise(rc, detail.c_str());
    return sqlite3_changes(m_db);
}

void CppSQLite3DB::ForEachRow(const std::string& sql, const std::vector<std::string>& params,
                              const std::function<void(const char* const* fields, int count)>& onRow)
{
    sqlite3_stmt* stmt = PrepareBound(sql, params);
    const int cols = sqlite3_column_count(stmt);
    std::vector<const char*> fields(static_cast<std::size_t>(cols));
    // Numbers are handed out as SQLite writes them, but SQLite writes a real anew for every
    // field (most of a large read's time); a real already seen takes the text SQLite gave it.
    std::unordered_map<std::uint64_t, std::string> reals;
    std::vector<std::array<char, 24>> integers(static_cast<std::size_t>(cols));
    int rc = SQLITE_OK;
    try {
        while ((rc = Step(stmt)) == SQLITE_ROW) {
            // The texts of the row before are no longer in use.
            if (reals.size() > 4096)
                reals.clear();
            for (int c = 0; c < cols; ++c) {
                const auto at = static_cast<std::size_t>(c);
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: {
                    char* text = integers[at].data();
                    *std::to_chars(text, text + integers[at].size() - 1, sqlite3_column_int64(stmt, c)).ptr = '\0';
                    fields[at] = text;
                    break;
                }
                case SQLITE_FLOAT: {
                    const double value = sqlite3_column_double(stmt, c);
                    std::uint64_t bits;
                    std::memcpy(&bits, &value, sizeof bits);
                    auto [it, added] = reals.try_emplace(bits);
                    if (added)
                        it->second = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    fields[at] = it->second.c_str();
                    break;
                }
                default: fields[at] = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)); break;
                }
            }
            onRow(fields.data(), cols);
        }
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    const std::string detail = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        Raise(rc, detail.c_str());
}

sqlite3_stmt* CppSQLite3DB::PrepareBound(const std::string& sql, const std::vector<std::string>& params)
{
    RequireOpen();
    sqlite3_stmt* stmt = Prepare(sql);
    if (const int rc = Bind(stmt, params); rc != SQLITE_OK) {
        const std::string detail = sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        Raise(rc, detail.c_str());
    }
    return stmt;
}

sqlite3_stmt* CppSQLite3DB::KeptBound(const std::string& sql, const std::vector<std::string>& params)
{
    RequireOpen();
    auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&sql](const auto& k) { return k.first == sql; });
    if (kept == m_kept.end())
        kept = m_kept.insert(kept, {sql, Prepare(sql)});
    sqlite3_stmt* stmt = kept->second;
    if (const int rc = Bind(stmt, params); rc != SQLITE_OK) {
        const std::string detail = sqlite3_errmsg(m_db);
        sqlite3_clear_bindings(stmt);
        Raise(rc, detail.c_str());
    }
    return stmt;
}

void CppSQLite3DB::Release(sqlite3_stmt* stmt, bool kept)
{
    // A kept statement is only reset: that ends its read as finalizing would.
    if (kept)
        sqlite3_reset(stmt);
    else
        sqlite3_finalize(stmt);
}

int CppSQLite3DB::Bind(sqlite3_stmt* stmt, const std::vector<std::string>& params)
{
    // Texts past the statement's highest parameter are not needed by it.
    const std::size_t used = std::min(params.size(), static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)));
    for (std::size_t i = 0; i < used; ++i) {
        const int rc = sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(),
                                         static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int CppSQLite3DB::StepInto(sqlite3_stmt* stmt, CppSQLite3Table& table, int maxRows, bool& tooMany)
{
    const int cols = sqlite3_column_count(stmt);
    table.m_cols = cols;
    for (int c = 0; c < cols; ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        table.m_texts.emplace_back(name ? std::optional<std::string>(name) : std::nullopt);
    }
    int rows = 0;
    int rc = maxRows == kNeverStep ? SQLITE_DONE : SQLITE_OK;
    tooMany = false;
    while (rc != SQLITE_DONE && (rc = Step(stmt)) == SQLITE_ROW) {
        if (rows >= maxRows) {
            tooMany = true;
            break;
        }
        for (int c = 0; c < cols; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            table.m_texts.emplace_back(text ? std::optional<std::string>(text) : std::nullopt);
        }
        ++rows;
    }
    table.m_rows = rows;
    for (auto& text : table.m_texts)
        table.m_fields.push_back(text ? text->data() : nullptr);
    // An empty result still needs a block, so that the table counts as holding results.
    if (table.m_fields.empty())
        table.m_fields.push_back(nullptr);
    table.m_results = table.m_fields.data();
    return rc;
}

bool CppSQLite3DB::ReadAt(long long offset, void* into, int size) const
{
    sqlite3_file* file = nullptr;
    return m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
           file->pMethods && file->pMethods->xRead(file, into, size, offset) == SQLITE_OK;
}

bool CppSQLite3DB::ReadLogIndex(unsigned char* index, size_t size) const
{
    if (!m_db || m_dropWrites || size > 32768)
        return false;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    // Asked afresh each time: SQLite lets its mapping go when the connection leaves the mode.
    void volatile* region = nullptr;
    if (file->pMethods->xFileControl(file, kMappedLogIndex, &region) != SQLITE_OK || !region)
        return false;
    // Other programs write it meanwhile: read afresh each time, never from what the compiler kept.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(index, const_cast<const void*>(region), size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return true;
}

void CppSQLite3DB::ForgetPages()
{
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

int CppSQLite3DB::OpenOn(unsigned long long device, unsigned long long inode, const CppSQLite3DB* except)
{
    std::lock_guard<std::mutex> hold(registryLock());
    int count = 0;
    for (const CppSQLite3DB* other : registry())
        count += other != except && other->m_db && other->m_fileKey[0] == device && other->m_fileKey[1] == inode;
    return count;
}

void CppSQLite3DB::GuardLogEmptying(std::function<void()> emptying, std::function<void()> emptied,
                                    std::function<void()> committed)
{
    RequireOpen();
    m_committed = std::move(committed);
    m_logEmptying = std::move(emptying);
    m_logEmptied = std::move(emptied);
    sqlite3_wal_hook(
        m_db,
        [](void* self, sqlite3* db, const char* name, int pages) {
            auto* connection = static_cast<CppSQLite3DB*>(self);
            if (connection->m_committed)
                connection->m_committed();
            // SQLite's own rule: past 1000 pages, each commit empties what it can.
            if (pages < 1000)
                return SQLITE_OK;
            if (connection->m_logEmptying)
                connection->m_logEmptying();
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (connection->m_logEmptied)
                connection->m_logEmptied();
            return SQLITE_OK;
        },
        this);
}

void CppSQLite3DB::CloseWithoutWriting()
{
    if (m_db && !m_waiting)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
}

bool CppSQLite3DB::TableExists(const std::string& table)
{
    // SQLite's own quoting: any name, of any length, stays one literal.
    char* sql = sqlite3_mprintf("select count(*) from sqlite_master where type='table' and name=%Q", table.c_str());
    std::string text = sql ? sql : "";
    sqlite3_free(sql);
    return QueryScalar(text) >= 1;
}

int CppSQLite3DB::QueryScalar(const std::string& sql)
{
    CppSQLite3Query q = Query(sql);
    if (q.IsEof() || q.FieldCount() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kBadScalar);
    const char* text = q.FieldText(0);
    return text ? store::LeadingInt(text) : 0;
}

CppSQLite3Query CppSQLite3DB::Query(const std::string& sql)
{
    RequireOpen();
    sqlite3_stmt* stmt = Prepare(sql);
    const int rc = Step(stmt);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(m_db, stmt, true);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(m_db, stmt, false);
    const std::string detail = sqlite3_errmsg(m_db);
    const int finalRc = sqlite3_finalize(stmt);
    Raise(finalRc != SQLITE_OK ? finalRc : rc, detail.c_str());
}

sqlite3_stmt* CppSQLite3DB::Prepare(const std::string& sql)
{
    RequireOpen();
    sqlite3_stmt* stmt = nullptr;
    // The v2 interface re-prepares after a schema change made by another connection.
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        const std::string detail = sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        Raise(rc, detail.c_str());
    }
    if (!stmt) // an empty statement text: nothing to step
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kNullStatement);
    return stmt;
}

namespace {

// Pages of a copy that can be stopped between two looks at the stop: a few megabytes.
constexpr int kPagesPerStep = 1024;

// Copies the database `from` sees into a new file at `part` with SQLite's backup interface, in
// the journal mode `mode` ("DELETE": one file, to be moved or copied alone). Answers SQLite's
// words for a failure, empty when the copy is whole or stopped (`stopped` says which): one that
// can be stopped goes a few pages at a time.
std::string backupInto(sqlite3* from, const std::string& part, const char* mode,
                       const std::function<bool()>& stopped = nullptr)
{
    std::string words;
    const auto failed = [&words](sqlite3* db, int rc) {
        if (words.empty())
            words = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return false;
    };
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(part.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK || failed(to, rc);
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        ok = backup != nullptr || failed(to, SQLITE_ERROR);
        const auto stop = [&stopped] { return stopped && stopped(); };
        if (backup) {
            rc = SQLITE_OK;
            for (int tries = 0; tries < 200 && !stop();) {
                rc = sqlite3_backup_step(backup, stopped ? kPagesPerStep : -1);
                if (rc == SQLITE_OK)
                    continue;
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                ++tries;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ok = rc == SQLITE_DONE || (rc == SQLITE_OK && stop()) || failed(nullptr, rc);
            if (const int finish = sqlite3_backup_finish(backup); finish != SQLITE_OK)
                ok = failed(to, finish);
        }
        if (ok && rc == SQLITE_DONE &&
            sqlite3_exec(to, (std::string("PRAGMA journal_mode=") + mode + ";").c_str(), nullptr, nullptr, nullptr) !=
                SQLITE_OK)
            ok = failed(to, SQLITE_ERROR);
    }
    if (const int closed = sqlite3_close(to); closed != SQLITE_OK)
        ok = failed(nullptr, closed);
    if (ok)
        return std::string();
    return words.empty() ? std::string(sqlite3_errstr(SQLITE_ERROR)) : words;
}

// Renames the copy built at `part` to `target` where `words` says nothing failed; else, or where the
// rename fails, removes what was built. `detail` gets the words; answers whether the copy stands.
bool placeCopy(const std::string& part, const std::string& target, std::string words, std::string* detail)
{
    if (words.empty()) {
        std::error_code ec;
        std::filesystem::rename(part, target, ec);
        if (ec)
            words = ec.message();
    }
    if (!words.empty())
        CppSQLite3DB::RemoveWithSides(part);
    if (detail)
        *detail = words;
    return words.empty();
}

} // namespace

void CppSQLite3DB::RemoveWithSides(const std::string& path)
{
    std::error_code ec;
    for (const char* side : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path + side, ec);
}

bool CppSQLite3DB::CopyDatabase(const std::string& source, const std::string& target, std::string* detail,
                                const std::function<bool()>& stopped)
{
    const std::string part = target + ".part";
    RemoveWithSides(part);

    std::string words;
    sqlite3* from = nullptr;
    if (const int rc = OpenForReading(source, &from); rc != SQLITE_OK) {
        words = from ? sqlite3_errmsg(from) : sqlite3_errstr(rc);
    } else {
        sqlite3_busy_timeout(from, 2000);
        // Read in one transaction from the first step to the last: the copy is the database at
        // one moment, whatever is committed meanwhile.
        const char* read = "BEGIN; SELECT count(*) FROM sqlite_master;";
        // The copy is one file, whatever log the source keeps beside it: it can be moved or
        // copied alone.
        words = sqlite3_exec(from, read, nullptr, nullptr, nullptr) != SQLITE_OK
                    ? std::string(sqlite3_errmsg(from))
                    : backupInto(from, part, "DELETE", stopped);
    }
    sqlite3_close(from);
    if (words.empty() && stopped && stopped())
        words = "stopped";
    return placeCopy(part, target, words, detail);
}

bool CppSQLite3DB::CopyInto(const std::string& path, std::string* detail)
{
    const std::string part = path + ".part";
    RemoveWithSides(part);
    const std::string words = m_db ? backupInto(m_db, part, "WAL") : std::string(kNotOpen);
    std::error_code ec;
    // Its log and shared memory are spent: the file makes its own under its final name.
    for (const char* side : {"-wal", "-shm"})
        std::filesystem::remove(part + side, ec);
    return placeCopy(part, path, words, detail);
}

std::string CppSQLite3Exception::ResultText(int code) { return sqlite3_errstr(code & 0xFF); }
