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
        // Calls imported or changed by the caller are kept; lists still as an earlier version
        // seeded them give way to this version's.
        CppSQLite3Table count = d.GetTable("SELECT count(*) FROM calls;");
        const long long rows = count.RowCount() > 0 ? std::stoll(count.FieldTextOr(0, "0")) : 0;
        if (rows > 0) {
            if (!leveldocs::MayBeEarlierSeed(size_t(rows)))
                return;
            CppSQLite3Table t = d.GetTable("SELECT level, name FROM calls;");
            leveldocs::CallRows seeded;
            for (int row = 0; row < t.RowCount(); ++row) {
                t.SetRow(row);
                seeded.emplace_back(t.FieldTextOr(0, ""), m_fn.UnescapeSql(t.FieldTextOr(1, "")));
            }
            if (!leveldocs::IsEarlierSeed(std::move(seeded)))
                return;
            d.Execute("delete from calls;");
        }
        for (const leveldocs::LevelCall& call : leveldocs::Calls()) {
            d.Execute("insert into calls values('" + Sql(call.level) + "','" + Sql(m_fn.EscapeSql(call.name)) + "');");
            ++stored;
        }
        d.Execute("create index if not exists idx_calls on calls (level);");
    });
    return stored;
}
