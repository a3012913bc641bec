// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: the calls lists a utility.db starts with, from the level lists delivered with the program.
#include "store/UtilityDb.h"

#include "store/LevelDocuments.h"
#include "store/Transaction.h"

int CUtilityDb::SeedCalls()
{
    const Connection connection(*this);
    CppSQLite3DB& db = connection.Db();
    int stored = 0;
    store::InTransaction(db, [&](CppSQLite3DB& d) {
        CreateMissingTables(d);
        // Any call there, imported or seeded before, is kept: an import never stores none.
        if (d.GetTable("SELECT 1 FROM calls LIMIT 1;").RowCount() > 0)
            return;
        for (const leveldocs::LevelCall& call : leveldocs::Calls()) {
            d.Execute("insert into calls values('" + Sql(call.level) + "','" + Sql(m_fn.EscapeSql(call.name)) + "');");
            ++stored;
        }
        d.Execute("create index if not exists idx_calls on calls (level);");
    });
    return stored;
}
