// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: what the imports share: the transaction that replaces tables and is undone at
// once when it fails.
#include "store/UtilityDb.h"

#include "store/Transaction.h"

int CUtilityDb::ReplaceTables(const std::function<void(CppSQLite3DB&)>& fill, const std::string& countSql)
{
    Connection call(*this);
    try {
        call.Relax();
        store::InTransaction(call.Db(), fill);
        return call.Db().QueryScalar(countSql);
    } catch (...) {
        // A write the disk refused leaves SQLite unable to roll back on this connection: the
        // journal and the grown file stay until the file is opened again. Opened again now,
        // the old tables are put back and the space is free before anyone is told.
        try {
            call.Reopen();
            call.Db().QueryScalar("SELECT count(*) FROM sqlite_master;");
        } catch (...) {
            // Left to the next open, which rolls back all the same.
        }
        throw;
    }
}
