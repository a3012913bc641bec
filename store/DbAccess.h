// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The frame every database access object (CMusicDb, CChoreoDb, CUtilityDb)
// shares: a batch kept open from BeginBatch to CommitBatch, a call of its own
// when an operation's `own` argument is nonzero, and the data folder entered
// before any file is opened (the files are opened by bare name).
//
// Each file of the data folder has one connection, opened at its first use and kept for the
// run (CloseConnections at the end): the access objects take turns on it. A call or a batch that
// finds it in use (another object's batch, a call inside a call, a wait for a lock) gets one of
// its own for its span: a call's read never sees another's uncommitted batch. Once the event that
// wrote is over (at once without an event loop) the log is emptied into the file, so that between
// events the file alone holds the data. What another hand may have done to the file, and what the
// program then does, is store::FollowedFile's (store/FollowedFile.h).
//
// A failure inside a batch rolls the batch back before the exception travels on, so a
// failed handler never leaves the file locked; a call that leaves a transaction open on the
// kept connection has it rolled back as it ends.
#include "store/CppSQLite3.h"
#include "store/MyFunctions.h"

#include <string>
#include <utility>
#include <vector>

class CDbAccess {
public:
    CDbAccess(const CDbAccess&) = delete;
    CDbAccess& operator=(const CDbAccess&) = delete;

    // Enters the data folder, takes the file's connection, runs the batch pragmas and
    // "BEGIN". A batch still open is committed first.
    void BeginBatch();
    // "COMMIT". A failed commit rolls back before it raises.
    void CommitBatch();
    bool IsBatchOpen() const { return m_batchDb != nullptr; }
    void AbortBatch() noexcept;
    // Rolls back the open batch of every access object alive (a handler that failed
    // half-way leaves nothing half-written and no file locked); never raises.
    static void AbortAllBatches() noexcept;

    // Closes the kept connections of this thread (each checkpoints its log into the file and
    // empties it), or only that of one file of the data folder ("mirtal.db"): the end of the
    // run (after which a start may make a missing file anew), and a file about to be moved or
    // replaced. A connection in use stays open.
    static void CloseConnections(const std::string& fileName = std::string()) noexcept;

    // Just before the main window's event loop runs: from its first turn every kept file is looked at
    // while the program waits for events, also one used only before it (as the window was made),
    // which no look follows otherwise. Looks come only inside the loop, where the following never
    // shows a box inside a database call.
    static void BeginLooks();

    // While one lives, the logs of the writes go into their files together as the last one
    // ends, not after each call or batch (the saves at the end of the run: one emptying, not
    // one per transaction).
    class WritesTogether {
    public:
        WritesTogether();
        ~WritesTogether();
        WritesTogether(const WritesTogether&) = delete;
        WritesTogether& operator=(const WritesTogether&) = delete;
    };

    const std::string& FileName() const { return m_fileName; }

    // How often, this run, what the program had written into a file of the data folder was left
    // out of what stands under its name now, because another hand emptied it or wrote over it
    // (told in a box each time). A long write compares it before and after.
    static unsigned LostWrites(const std::string& fileName);

    // While set, every file of the data folder (or mirtal.db alone) opens read-only and its
    // writes are passed over: the program runs on a folder it cannot write (or a damaged
    // database it must not write) as the caller was told. Set at start, for the whole run.
    static void SetReadOnly(bool readOnly, bool mainDatabaseOnly = false);
    static bool IsReadOnly();
    // Whether this object's file takes writes. When it does not (Mirtal runs read-only), a box
    // says that nothing can be stored in it and that `unchanged` ("The calls are unchanged.")
    // holds: a command that stores says so before it asks for anything, and claims nothing.
    bool CanStore(const std::string& unchanged);

    // Text as the body of an SQL literal: apostrophes doubled, so no value can end the literal.
    static std::string Sql(const std::string& text);

protected:
    CDbAccess(std::string fileName, std::vector<std::string> batchPragmas);
    virtual ~CDbAccess();

    // The connection one call runs on: this object's file's kept connection while nobody else
    // uses it, else one of the call's own. As it ends, a transaction the call left open is
    // rolled back and the busy timeout and synchronous level it set are put back.
    class Connection {
    public:
        explicit Connection(const CDbAccess& owner);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        CppSQLite3DB& Db() const { return *m_db; }
        // Commits need not reach the disk at once (as in a batch) for the rest of the call.
        void Relax();
        // Closes the connection and opens it again: SQLite then rolls back what a write the
        // disk refused left behind.
        void Reopen();

    private:
        const CDbAccess& m_owner;
        int m_kept = -1; // the kept connection's place, -1 for one of the call's own
        CppSQLite3DB m_own;
        CppSQLite3DB* m_db = nullptr;
    };

    // Runs f(CppSQLite3DB&) on the connection of a call (own nonzero) or on the batch
    // (own 0); answers what f answers.
    template <class F> decltype(auto) Run(int own, F&& f)
    {
        if (own) {
            const Connection call(*this);
            return f(call.Db()); // a transaction left open is rolled back as the result or the exception leaves
        }
        try {
            // Without a batch: a closed connection, which raises "Database not open".
            return f(m_batchDb ? *m_batchDb : m_own);
        } catch (...) {
            AbortBatch();
            throw;
        }
    }

    // Enters the data folder and opens another file of it ("mirtaltablet.db") on a connection of the caller's.
    void OpenLocal(CppSQLite3DB& db, const std::string& fileName) const;
    // Opens the file at `path`, known in the data folder as `name`, as OpenLocal does but
    // without entering the data folder (a worker thread must not move the current folder). A
    // missing file is an error unless `mayMake`: a reader never makes the caller's database.
    static void OpenPath(CppSQLite3DB& db, const std::string& path, const std::string& name, bool mayMake = false);
    // Puts the file in write-ahead-log mode, where another program's reading never stops this
    // program's writes (nor a write its reading). Needs the file to itself for a moment: while
    // another program reads or writes a file of the old mode it stays as it is, and so does a
    // file on a disk that cannot share memory between programs; the program works on in the old
    // mode then. Schema creators call it at every start.
    static void UseWriteAheadLog(CppSQLite3DB& db) noexcept;
    // The number of columns SQLite knows for a table, also when the table has no rows; 0 when missing.
    static int ColumnCount(CppSQLite3DB& db, const std::string& table);
    // Removes the rows of `table` that `where` picks ("path='...'"), looked for first: where there
    // are none, nothing is written.
    static void DeleteWhere(CppSQLite3DB& db, const std::string& table, const std::string& where);

    MyFunctions m_fn;

private:
    // Takes this file's kept connection (opened, or opened again, as needed), its place in `at`; where
    // it is in use, `own` opened on the file instead (`at` -1).
    CppSQLite3DB& TakeKept(int& at, CppSQLite3DB& own) const;
    // Gives the kept connection back with no transaction open on it.
    static void GiveBack(int kept) noexcept;
    // Ends the batch's hold on its connection.
    void EndBatch() noexcept;

    std::string m_fileName;
    std::vector<std::string> m_batchPragmas;
    // The batch's connection (the kept one, or m_own), null while no batch is open.
    CppSQLite3DB* m_batchDb = nullptr;
    int m_batchKept = -1;
    // A batch's own connection when the kept one was in use; closed otherwise.
    CppSQLite3DB m_own;
};
