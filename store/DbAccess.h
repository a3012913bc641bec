// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The frame every database access object (CMusicDb, CChoreoDb, CUtilityDb)
// shares: a batch connection kept open from BeginBatch to CommitBatch, a
// private connection per call when an operation's `own` argument is nonzero,
// and the data folder entered before any file is opened (the files are opened
// by bare name).
//
// A failure inside a batch rolls the batch back and closes it before the
// exception travels on, so a failed handler never leaves the file locked.
#include "store/CppSQLite3.h"
#include "store/MyFunctions.h"

#include <string>
#include <utility>
#include <vector>

class CDbAccess {
public:
    CDbAccess(const CDbAccess&) = delete;
    CDbAccess& operator=(const CDbAccess&) = delete;

    // Enters the data folder, opens the file on the batch connection, runs the
    // batch pragmas and "BEGIN". A batch still open is committed first.
    void BeginBatch();
    // "COMMIT" and close. A failed commit rolls back and closes before it raises.
    void CommitBatch();
    bool IsBatchOpen() const { return m_batch.IsOpen(); }
    // Rolls the open batch back and closes it; never raises.
    void AbortBatch() noexcept;
    // Rolls back the open batch of every access object alive (a handler that failed
    // half-way leaves nothing half-written and no file locked); never raises.
    static void AbortAllBatches() noexcept;

    const std::string& FileName() const { return m_fileName; }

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
    ~CDbAccess();

    // Runs f(CppSQLite3DB&) on a private connection to the file (own nonzero)
    // or on the batch connection (own 0); answers what f answers.
    template <class F> decltype(auto) Run(int own, F&& f)
    {
        if (own) {
            CppSQLite3DB db;
            OpenLocal(db);
            return f(db); // the local connection closes as the result or the exception leaves
        }
        try {
            return f(m_batch);
        } catch (...) {
            AbortBatch();
            throw;
        }
    }

    // Enters the data folder and opens a file (this object's by default) on a local connection.
    void OpenLocal(CppSQLite3DB& db, const std::string& fileName = std::string()) const;
    // Opens the file at `path`, known in the data folder as `name`, as OpenLocal does but
    // without entering the data folder (a worker thread must not move the current folder).
    static void OpenPath(CppSQLite3DB& db, const std::string& path, const std::string& name);
    // Puts the file in write-ahead-log mode, where another program's reading never stops this
    // program's writes (nor a write its reading). Needs the file to itself for a moment: while
    // another program reads or writes a file of the old mode it stays as it is, and so does a
    // file on a disk that cannot share memory between programs; the program works on in the old
    // mode then. Schema creators call it at every start.
    static void UseWriteAheadLog(CppSQLite3DB& db) noexcept;
    // The number of columns SQLite knows for a table, also when the table has no rows; 0 when missing.
    static int ColumnCount(CppSQLite3DB& db, const std::string& table);

    CppSQLite3DB m_batch;
    MyFunctions m_fn;

private:
    std::string m_fileName;
    std::vector<std::string> m_batchPragmas;
};
