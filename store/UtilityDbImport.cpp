// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: what the imports share: the transaction that replaces tables and is undone at
// once when it fails.
#include "store/UtilityDb.h"

#include "store/Transaction.h"

int CUtilityDb::ReplaceTables(const std::function<void(CppSQLite3DB&)>& fill, const std::string& countSql)
{
    CppSQLite3DB db;
    OpenLocal(db);
    try {
        db.Execute("PRAGMA synchronous = 1");
        store::InTransaction(db, fill);
        return db.QueryScalar(countSql);
    } catch (...) {
        // A write the disk refused leaves SQLite unable to roll back on this connection: the
        // journal and the grown file stay until the file is opened again. Opened again now,
        // the old tables are put back and the space is free before anyone is told.
        db.Close();
        try {
            CppSQLite3DB again;
            OpenLocal(again);
            again.QueryScalar("SELECT count(*) FROM sqlite_master;");
        } catch (...) {
            // Left to the next open, which rolls back all the same.
        }
        throw;
    }
}
