// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The program's wrapper of SQLite: a connection, a whole result held in memory, a one-row query
// and the error they raise; every failure is raised as CppSQLite3Exception. Only the soundness
// check of store/DatabaseBackup.cpp calls SQLite itself (a file opened read-only, a state back).
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Code of the errors that come from this layer rather than from SQLite.
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception : public std::exception {
public:
    // The message reads "<code name>[<code>]: <detail>", followed by ` (file "<file>")` when a file is named.
    CppSQLite3Exception(int code, const char* detail, bool freeDetail = false, const std::string& file = {});
    CppSQLite3Exception(const CppSQLite3Exception&) = default;
    CppSQLite3Exception& operator=(const CppSQLite3Exception&) = default;
    ~CppSQLite3Exception() override = default;

    int ErrorCode() const { return m_code; }
    // A lock another program held, which the user was asked about already and chose to leave
    // (LockWait): nothing more needs saying.
    bool Told() const { return m_told; }
    void SetTold() { m_told = true; }
    // The database file the failing statement ran on ("" when not known).
    const std::string& FileName() const { return m_file; }
    const std::string& ErrorMessage() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

    // "SQLITE_ERROR" for 1, "CPPSQLITE_ERROR" for 1000, the primary code's name for an extended
    // code (SQLITE_IOERR_READ: "SQLITE_IOERR"), "UNKNOWN_ERROR" for codes SQLite does not have.
    static const char* CodeName(int code);
    // SQLite's own words for a result code (also for codes CodeName does not name).
    static std::string ResultText(int code);

private:
    int m_code;
    std::string m_message;
    std::string m_file;
    bool m_told = false;
};

// A whole query result. Copying or assigning a table hands its results over:
// the source is left empty, so exactly one table frees them.
class CppSQLite3Table {
public:
    CppSQLite3Table();
    CppSQLite3Table(char** results, int rows, int cols);
    CppSQLite3Table(CppSQLite3Table& other) noexcept;
    CppSQLite3Table(CppSQLite3Table&& other) noexcept;
    CppSQLite3Table& operator=(CppSQLite3Table& other) noexcept;
    CppSQLite3Table& operator=(CppSQLite3Table&& other) noexcept;
    virtual ~CppSQLite3Table();

    int FieldCount() const;
    int RowCount() const;
    // The fields read are those of the current row: the first until SetRow moves it.
    void SetRow(int row);
    // Null for SQL NULL.
    const char* FieldText(int field) const;
    int FieldInt(int field, int nullValue = 0) const;
    double FieldFloat(int field, double nullValue = 0.0) const;
    const char* FieldTextOr(int field, const char* nullValue = "") const;
    bool FieldIsNull(int field) const;
    void Finalize();

private:
    friend class CppSQLite3DB;
    void RequireResults() const;
    void Take(CppSQLite3Table& other) noexcept;

    int m_cols = 0;
    int m_rows = 0;
    int m_currentRow = 0;
    char** m_results = nullptr;
    // A table stepped row by row holds its texts here instead of in SQLite's block.
    std::vector<std::optional<std::string>> m_texts;
    std::vector<char*> m_fields;
};

// One prepared statement stepped once; the table-exists test uses it.
class CppSQLite3Query {
public:
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool ownStatement = true);
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    bool IsEof() const;
    int FieldCount() const;
    const char* FieldText(int field) const;
    void Finalize();

private:
    void RequireStatement() const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    bool m_eof;
    int m_cols;
    bool m_ownStatement;
};

class CppSQLite3DB {
public:
    CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // A relative name resolves against the current directory; a missing file is created.
    void Open(const std::string& fileName);
    // The same for a file that must be there: a missing one is an error, never made.
    void OpenExisting(const std::string& fileName);
    // Reading only: a missing file is an error and nothing is ever created or written.
    void OpenReadOnly(const std::string& fileName);
    // Reading only, and every statement that would write is passed over (0 rows changed)
    // instead of failing: for a data folder that cannot be written, where the caller was
    // told that nothing will be saved.
    void OpenDroppingWrites(const std::string& fileName);
    bool DropsWrites() const { return m_dropWrites; }
    void Close();
    // Closes without emptying the log into the file: for a file another program wrote over
    // while this connection had it open, whose old pages must never reach it.
    void CloseWithoutWriting();
    bool IsOpen() const { return m_db != nullptr; }
    // Whether a transaction is open on the connection (a BEGIN not yet committed or rolled back).
    bool InTransaction() const;
    // No transaction and no statement but its own: closing it now ends nothing a caller holds.
    bool Idle() const;
    // Inside a wait for a lock another program holds (see SetBusyTimeout): not to be used or closed now.
    bool IsWaiting() const { return m_waiting; }

    // How long a statement waits for a lock another connection holds. On the user-interface
    // thread it waits at most about a second unseen, then LockWait shows that it waits and
    // asks; a lock this program's own connection holds is never waited for.
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return m_busyTimeoutMs; }

    // Opens a file for reading only as the connections above do: a write-ahead-log database
    // in a folder this process cannot write is read as it stands (SQLite could not make its
    // shared-memory file there). Answers SQLite's code; *db is set either way.
    static int OpenForReading(const std::string& fileName, sqlite3** db);
    // Whether the file is a database in write-ahead-log mode (its header says so).
    static bool UsesWriteAheadLog(const std::string& fileName);
    // Whether another program holds a database file now, so that this one could not write it
    // (a backup or sync tool, the sqlite3 shell, a second copy of the program); asks without waiting.
    static bool HeldByAnother(const std::string& path);

    // Runs every statement of the text; returns the rows changed by the last one.
    int Execute(const std::string& sql);
    CppSQLite3Table GetTable(const std::string& sql);
    // One statement whose ?1..?n take the texts of params, bound: no value becomes part of the SQL.
    // Texts past the statement's highest parameter number are left unused.
    CppSQLite3Table GetTable(const std::string& sql, const std::vector<std::string>& params);
    // The same for a statement that writes; returns the rows it changed.
    int Execute(const std::string& sql, const std::vector<std::string>& params);
    // The same two for a statement run many times over on this connection (a setting read
    // or written by name): prepared once and kept until the connection closes.
    CppSQLite3Table GetTableKept(const std::string& sql, const std::vector<std::string>& params);
    int ExecuteKept(const std::string& sql, const std::vector<std::string>& params);
    // One bound statement whose rows go to onRow as they come (field texts, null for NULL;
    // valid during the call only): a large result is never held whole.
    void ForEachRow(const std::string& sql, const std::vector<std::string>& params,
                    const std::function<void(const char* const* fields, int count)>& onRow);
    // One statement typed by the user: stopped with SQLITE_INTERRUPT after maxMilliseconds,
    // or with CPPSQLITE_ERROR past maxRows rows (a recursive query runs for ever).
    CppSQLite3Table GetTableLimited(const std::string& sql, int maxRows, int maxMilliseconds);
    // In place of SQLite emptying the log into the file by itself after a commit that leaves
    // 1000 pages or more in it: the same, between `emptying` and `emptied`; `committed` after
    // every commit of the connection's. Kept until the connection closes.
    void GuardLogEmptying(std::function<void()> emptying, std::function<void()> emptied,
                          std::function<void()> committed = nullptr);
    // Lets go of the pages the connection keeps of the file between its transactions: the next
    // read takes them from the file (and its log) as they stand.
    void ForgetPages();
    // The file the connection has open ("" when none).
    const std::string& FileName() const { return m_fileName; }
    bool TableExists(const std::string& table);
    int QueryScalar(const std::string& sql);
    // The file's first 100 bytes, SQLite's header, as the file this connection has open holds
    // them now; false when it is shorter. Read through SQLite's own handle of the file.
    bool ReadHeader(unsigned char (&header)[100]) const { return ReadAt(0, header, sizeof header); }
    // `size` bytes of the file from `offset`, read the same way.
    bool ReadAt(long long offset, void* into, int size) const;
    // The first `size` bytes of the index of the file's write-ahead log, as SQLite's own mapping
    // of the shared memory holds them now; false when the connection keeps no such index (a file
    // in the older journal mode, one read as it stands, a run whose writes nobody follows). Never
    // maps the index itself: mapped for a connection whose SQLite keeps none, SQLite would never
    // let it go.
    bool ReadLogIndex(unsigned char* index, size_t size) const;
    // The file control of the file system laid over SQLite's own (WatchOwnWrites) that hands
    // out SQLite's mapping of the log's index where SQLite has it mapped, null where not.
    static constexpr int kMappedLogIndex = 0x4d694c49;
    // The error a write answers that the watcher refused (OwnWrites): told by the watcher, no disk's.
    static constexpr int kWriteRefused = 10 | (200 << 8);
    // How many connections of this process, `except` aside, have the file open (known by its
    // device and inode as they were when each opened it).
    static int OpenOn(unsigned long long device, unsigned long long inode, const CppSQLite3DB* except = nullptr);

    // Told of every write this process's SQLite makes into a database file (not its log or
    // journal), on the writing thread: before it (false refuses it: it fails as a disk error would,
    // SQLite keeping its log) and after it.
    class OwnWrites {
    public:
        enum class Kind { Write, Cut, Grow };
        struct Place {
            unsigned long long device = 0;
            unsigned long long inode = 0;
        };
        // The file the write goes into, read through SQLite's own handle.
        class Access {
        public:
            virtual bool Read(long long offset, void* into, int size) const = 0;
            // The file's size now, -1 where it cannot be asked.
            virtual long long Size() const = 0;

        protected:
            ~Access() = default;
        };
        // A Write puts `amount` bytes at `offset` (`data`, after it); Cut and Grow set the file's size to `offset`.
        virtual bool Before(const Place& file, Kind kind, long long offset, int amount, const Access& access) = 0;
        virtual void After(const Place& file, Kind kind, long long offset, const void* data, int amount,
                           const Access& access) = 0;
        // Before the log's frame that commits a transaction, and its header (`begins`): false refuses.
        virtual bool BeforeLogWrite(const Place& /*file*/, bool /*begins*/) { return true; }
        // As a checkpoint of the process's own takes SQLite's checkpoint lock (no other runs meanwhile).
        virtual void CheckpointBegins(const Place& file) { (void)file; }

    protected:
        ~OwnWrites() = default;
    };
    // From now on every connection the process opens tells `watcher` of its writes; answers the
    // watcher told until now (null for none).
    static OwnWrites* WatchOwnWrites(OwnWrites* watcher);
    // How many times a connection of the process closed a database file since (SQLite keeps the
    // handle open beside another connection of the process until that one lets go of its locks).
    static unsigned long long DatabaseFilesClosed();

    // Removes a file with what SQLite keeps beside it (its journal, log and shared memory): a
    // copy that is no database of the program's yet.
    static void RemoveWithSides(const std::string& path);
    // A consistent copy of the database file at source, made with SQLite's backup
    // interface (so a connection writing meanwhile cannot tear it), built beside target
    // and renamed over it at the end: a failed copy leaves target as it was.
    // `detail` gets SQLite's words when the copy fails. A copy given `stopped` goes a few pages
    // at a time and ends, false and target as it was, once it answers true.
    static bool CopyDatabase(const std::string& source, const std::string& target, std::string* detail = nullptr,
                             const std::function<bool()>& stopped = nullptr);
    // The same from this open connection, as it sees the database, into a new file in
    // write-ahead-log mode at `path`: built beside (a copy cut short is removed first) and renamed
    // to `path` only when whole, so that a file under that name is always a whole copy.
    bool CopyInto(const std::string& path, std::string* detail = nullptr);

private:
    CppSQLite3Query Query(const std::string& sql);
    sqlite3_stmt* Prepare(const std::string& sql);
    // Prepared with the texts bound to ?1..?n.
    sqlite3_stmt* PrepareBound(const std::string& sql, const std::vector<std::string>& params);
    // The kept statement of the text, with the texts bound.
    sqlite3_stmt* KeptBound(const std::string& sql, const std::vector<std::string>& params);
    // Binds the texts to ?1..?n; answers SQLite's code.
    static int Bind(sqlite3_stmt* stmt, const std::vector<std::string>& params);
    // Runs a prepared statement to its end; answers the rows changed.
    int RunToEnd(sqlite3_stmt* stmt, bool kept);
    // Execute on a connection that drops writes: statement by statement.
    int ExecuteReading(const std::string& sql);
    bool Dropped(sqlite3_stmt* stmt) const;
    CppSQLite3Table TableOf(sqlite3_stmt* stmt, bool kept);
    static void Release(sqlite3_stmt* stmt, bool kept);
    // Steps the statement to its end (or past maxRows rows) into the table; answers the last step's code.
    // kNeverStep gives the empty result of its columns.
    static constexpr int kNeverStep = -1;
    int StepInto(sqlite3_stmt* stmt, CppSQLite3Table& table, int maxRows, bool& tooMany);
    // One step of a statement; a write that met another connection's write lock is run again once
    // WaitToWrite has taken the lock.
    int Step(sqlite3_stmt* stmt);
    // After a write failed with `rc` inside a transaction that has only read so far ("BEGIN", then a
    // read: a batch, say): SQLite fails it at once where another connection holds the write lock (it
    // will not wait holding a read, which could hold that one up in turn) or committed since the
    // read (the view is no longer the file's). The read is ended and the write lock waited for with
    // "BEGIN IMMEDIATE", through the busy handler as every write waits. Answers SQLITE_OK once it is
    // taken (the write to be run again), else the code to raise, the connection's message saying
    // why; `rc` with the transaction as it was where no wait can help.
    int WaitToWrite(int rc);
    void RequireOpen() const;
    void RequireNotWaiting() const;

    // SQLite's own message for the failing statement, with the file named.
    [[noreturn]] void Raise(int code, const char* detail = nullptr) const;

    // SQLite's busy handler: answers whether to try the lock again.
    static int OnBusy(void* self, int count);
    // Whether another connection of this thread holds the write lock of this one's file.
    bool HeldHere() const;
    // Whether the connection waits to write (or holds its write lock already).
    bool Writing() const;
    void Register();
    void Unregister();
    void OpenWith(const std::string& fileName, int flags);

    sqlite3* m_db = nullptr;
    // The file as the operating system knows it (device and inode), to tell this process's
    // connections to one file.
    unsigned long long m_fileKey[2] = {0, 0};
    std::thread::id m_thread;  // the thread that opened it
    long long m_busySince = 0; // milliseconds, when the present wait for a lock began
    // The present wait ended in the user's Cancel: its exception says it was told.
    mutable bool m_userAsked = false;
    // Set while the connection waits inside its busy handler: SQLite must not be called on it.
    bool m_waiting = false;
    // Kept statements by their text (a few per connection).
    std::vector<std::pair<std::string, sqlite3_stmt*>> m_kept;
    int m_busyTimeoutMs = 60000;
    std::function<void()> m_logEmptying;
    std::function<void()> m_committed;
    std::function<void()> m_logEmptied;
    std::string m_fileName;
    bool m_dropWrites = false;
};
