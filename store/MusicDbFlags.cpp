// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: flagged songs (table flag) and named equalizer settings (table eq).
#include "store/MusicDb.h"

#include "store/PlayerGlobals.h"

namespace {

// Keeps two small tables keyed by text, flag by path and eq by preset name. Keys go through
// EscapeSql for their stored form, then Sql for the quoted literal, so writes, lookups and deletes
// must build them alike to meet the same row. Writers look for the row first and then choose the
// statement, both inside one Run call.
std::string selectFlag(const std::string& quotedPath) { return "SELECT * FROM flag WHERE path='" + quotedPath + "';"; }
std::string selectPreset(const std::string& quotedName) { return "SELECT * FROM eq WHERE name='" + quotedName + "';"; }

} // namespace

// The value counts only when the path has no row: with "1" stored, a call with "2" removes the
// flag instead of changing it.
void CMusicDb::SetFlag(const std::string& path, const std::string& value, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    Run(own, [&](CppSQLite3DB& db) {
        // The player's "flag this song": a second press takes the flag away again.
        if (db.GetTable(selectFlag(p)).RowCount() > 0)
            db.Execute("DELETE from flag WHERE path='" + p + "';");
        else
            db.Execute("insert into flag values ('" + p + "','" + Sql(value) + "');");
    });
}

// Unlike SetFlag, repeating this call keeps the flag: an existing row takes the new value.
void CMusicDb::SetFlagValue(const std::string& path, const std::string& value, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    const std::string v = Sql(value);
    Run(own, [&](CppSQLite3DB& db) {
        if (db.GetTable(selectFlag(p)).RowCount() > 0)
            db.Execute("UPDATE flag SET value='" + v + "' WHERE path='" + p + "';");
        else
            db.Execute("insert into flag values ('" + p + "','" + v + "');");
    });
}

void CMusicDb::DeleteFlag(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    Run(own, [&](CppSQLite3DB& db) { DeleteWhere(db, "flag", "path='" + p + "'"); });
}

// A result of 0 can mean no row or a stored 0; callers cannot tell them apart.
int CMusicDb::GetFlag(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    return Run(own, [&](CppSQLite3DB& db) {
        const CppSQLite3Table t = db.GetTable(selectFlag(p));
        return t.RowCount() < 1 ? 0 : t.FieldInt(1, 0);
    });
}

// Paths come back in their stored form, not converted by UnescapeSql.
CppSQLite3Table CMusicDb::GetAllFlags(int own)
{
    return Run(own, [&](CppSQLite3DB& db) { return db.GetTable("SELECT path, value FROM flag;"); });
}

// The bands come from the globals, so they must be set before the call. A new preset fills the
// remaining seven columns with '0'; overwriting one leaves those seven as they were.
void CMusicDb::SaveEqPreset(const std::string& name, int own)
{
    const std::string n = Sql(m_fn.EscapeSql(name));
    const std::string b1 = m_fn.IntToString(g_eqBass);
    const std::string b2 = m_fn.IntToString(g_eqMid);
    const std::string b3 = m_fn.IntToString(g_eqTreble);
    Run(own, [&](CppSQLite3DB& db) {
        if (db.GetTable(selectPreset(n)).RowCount() > 0)
            db.Execute("UPDATE eq SET eq1='" + b1 + "', eq2='" + b2 + "', eq3='" + b3 + "' WHERE name='" + n + "';");
        else
            db.Execute("insert into eq values ('" + n + "','" + b1 + "','" + b2 + "','" + b3 +
                       "','0','0','0','0','0','0','0');");
    });
}

CppSQLite3Table CMusicDb::GetEqPresets(int own)
{
    return Run(own, [](CppSQLite3DB& db) { return db.GetTable("SELECT * FROM eq ORDER BY name DESC;"); });
}

// An unknown name gives a table without rows, so check RowCount before reading fields.
CppSQLite3Table CMusicDb::GetEqPreset(const std::string& name, int own)
{
    const std::string n = Sql(m_fn.EscapeSql(name));
    return Run(own, [&](CppSQLite3DB& db) { return db.GetTable(selectPreset(n)); });
}

void CMusicDb::DeleteEqPreset(const std::string& name, int own)
{
    const std::string n = Sql(m_fn.EscapeSql(name));
    Run(own, [&](CppSQLite3DB& db) { DeleteWhere(db, "eq", "name='" + n + "'"); });
}
