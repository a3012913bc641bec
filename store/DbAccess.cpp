// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DbAccess.h"

#include "platform/win/MessageBox.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <atomic>

namespace {
// Every access object alive (user-interface thread only).
std::vector<CDbAccess*>& liveObjects()
{
    static std::vector<CDbAccess*> objects;
    return objects;
}

// 0: writable, 1: mirtal.db read-only, 2: every file read-only.
std::atomic<int> g_readOnly{0};
} // namespace

void CDbAccess::SetReadOnly(bool readOnly, bool mainDatabaseOnly)
{
    g_readOnly = !readOnly ? 0 : (mainDatabaseOnly ? 1 : 2);
}

bool CDbAccess::IsReadOnly() { return g_readOnly != 0; }

CDbAccess::CDbAccess(std::string fileName, std::vector<std::string> batchPragmas)
    : m_fileName(std::move(fileName)), m_batchPragmas(std::move(batchPragmas))
{
    liveObjects().push_back(this);
}

CDbAccess::~CDbAccess()
{
    // An unfinished batch is not committed: closing rolls it back.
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
    const std::string& name = fileName.empty() ? m_fileName : fileName;
    OpenPath(db, name, name);
}

void CDbAccess::OpenPath(CppSQLite3DB& db, const std::string& path, const std::string& name)
{
    if (g_readOnly == 2 || (g_readOnly == 1 && name == "mirtal.db"))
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

void CDbAccess::AbortBatch() noexcept
{
    // A batch waiting for a lock (a handler ran during its note) is ended by its own handler.
    if (!m_batch.IsOpen() || m_batch.IsWaiting())
        return;
    try {
        m_batch.Execute("ROLLBACK");
    } catch (...) {
        // No transaction left to roll back; closing is what matters.
    }
    m_batch.Close();
}

void CDbAccess::BeginBatch()
{
    if (m_batch.IsOpen()) {
        // A second begin must not open a second connection over the first.
        CommitBatch();
    }
    try {
        OpenLocal(m_batch);
        for (const std::string& pragma : m_batchPragmas)
            m_batch.Execute(pragma);
        m_batch.Execute("BEGIN");
    } catch (...) {
        AbortBatch();
        throw;
    }
}

void CDbAccess::CommitBatch()
{
    try {
        m_batch.Execute("COMMIT");
    } catch (...) {
        AbortBatch();
        throw;
    }
    m_batch.Close();
}

bool CDbAccess::CanStore(const std::string& unchanged)
{
    // As OpenPath opens the file; a file a read-only run lacks takes nothing either.
    const int readOnly = g_readOnly;
    if (readOnly == 0 || (readOnly == 1 && m_fileName != "mirtal.db"))
        return true;
    AfxMessageBox("Nothing can be stored in " + m_fn.AddBackslash(g_baseFolder) + m_fileName + ": Mirtal runs on " +
                      (readOnly == 2 ? "this data folder" : "this database") + " read-only, as it said at start.\n" +
                      unchanged,
                  MB_ICONEXCLAMATION);
    return false;
}
