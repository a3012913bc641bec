// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CChoreoDb: the tables of choreo.db and the operations on one entry.
#include "store/ChoreoDb.h"
#include "store/Transaction.h"

#include "store/ChoreoRef.h"

#include "platform/win/UnicodeText.h"

#include <algorithm>

#include <unistd.h>

namespace {

// The table is one of the known eleven; the name goes in as a bound text.
CppSQLite3Table rowsByName(CppSQLite3DB& db, const std::string& table, const std::string& storedName)
{
    // A table name can't be a bound parameter in SQLite, so it is joined into the text and callers
    // must check it with IsTable or requireTable first. The columns come in the order Create
    // declares them: 0 name, 1 typ, 2 value; the readers below count on these indexes.
    return db.GetTable("SELECT * FROM " + table + " WHERE name = ?;", {storedName});
}

// Writes go only to a known table; anything else is refused before a statement is built.
void requireTable(const std::string& table)
{
    if (!CChoreoDb::IsTable(table))
        throw CppSQLite3Exception(CPPSQLITE_ERROR, ("Unknown choreography table: " + table).c_str());
}

} // namespace

// auto_vacuum 2 is SQLite's incremental mode: freed pages stay in the file until a vacuum step is
// asked for. synchronous 1 is NORMAL, which with the write-ahead log syncs less often than FULL.
CChoreoDb::CChoreoDb() : CDbAccess("choreo.db", {"PRAGMA auto_vacuum = 2", "PRAGMA synchronous = 1"}) {}

CChoreoDb::~CChoreoDb() = default;

const std::array<const char*, 11>& CChoreoDb::Tables()
{
    // These names are joined into SQL unquoted, so each must stay a plain identifier. A name added
    // here also gets its table at the next Create.
    static const std::array<const char*, 11> tables = {"basic", "main", "plus", "a1", "a2", "c1",
                                                       "c2",    "c3a",  "c3b",  "c4", "any"};
    return tables;
}

bool CChoreoDb::IsTable(const std::string& table)
{
    // The match is exact and case-sensitive: "c3a" is known, "C3A" is not.
    return std::find(Tables().begin(), Tables().end(), table) != Tables().end();
}

void CChoreoDb::Create()
{
    const Connection connection(*this);
    CppSQLite3DB& db = connection.Db();
    // Set before the log mode and the tables, so that a lock held by another connection is waited
    // for, up to 10000 ms, instead of failing at once.
    db.SetBusyTimeout(10000);
    UseWriteAheadLog(db);
    // One transaction: a new file is written to the disk once, not once per table.
    store::InTransaction(db, [](CppSQLite3DB& d) {
        for (const char* table : Tables()) {
            // Makes Create repeatable: Open and ImportTextFolder call it on a file that may
            // already have its tables. The name has no UNIQUE constraint, so SaveEntry has to keep
            // names single.
            if (!d.TableExists(table))
                d.Execute(std::string("create table ") + table +
                          "(name varchar(100) NOT NULL, typ varchar(100), value varchar(500) NOT NULL);");
        }
    });
}

int CChoreoDb::Open()
{
    Create();
    // Create left the current directory at the data folder.
    return ::access(FileName().c_str(), R_OK) == 0 ? 1 : 0;
}

void CChoreoDb::SaveEntry(const std::string& table, const std::string& name, const std::string& type,
                          const std::string& value, int overwrite, int own)
{
    requireTable(table);
    // Escape first, then lower-case: the lookups in DeleteEntry, SetEntryType and HasEntry build
    // the name the same way, and a change in one alone would miss stored rows. The value keeps its
    // case.
    const std::string storedName = win::ToLower(m_fn.EscapeSql(name));
    const std::string storedType = win::ToLower(m_fn.EscapeSql(type));
    const std::string storedValue = m_fn.EscapeSql(value);
    Run(own, [&](CppSQLite3DB& db) {
        // This lookup is what prevents a second row for a name. With overwrite 0 an existing row
        // is left as it is, without an error.
        if (rowsByName(db, table, storedName).RowCount() < 1)
            db.Execute("INSERT INTO " + table + " VALUES (?, ?, ?);", {storedName, storedType, storedValue});
        else if (overwrite)
            db.Execute("UPDATE " + table + " SET typ = ?, value = ? WHERE name = ?;",
                       {storedType, storedValue, storedName});
    });
}

void CChoreoDb::DeleteEntry(const std::string& table, const std::string& name, int own)
{
    requireTable(table);
    const std::string storedName = win::ToLower(m_fn.EscapeSql(name));
    // A name that is not stored matches no row, and nothing is raised.
    Run(own, [&](CppSQLite3DB& db) { db.Execute("DELETE FROM " + table + " WHERE name = ?;", {storedName}); });
}

void CChoreoDb::SetEntryType(const std::string& table, const std::string& name, const std::string& type, int append,
                             int own)
{
    requireTable(table);
    const std::string storedName = win::ToLower(m_fn.EscapeSql(name));
    const std::string storedType = win::ToLower(m_fn.EscapeSql(type));
    Run(own, [&](CppSQLite3DB& db) {
        const CppSQLite3Table t = rowsByName(db, table, storedName);
        if (t.RowCount() < 1)
            return;
        // The old type is read first because append builds on it: stored "a" with type "B" becomes
        // "a, b"; without append it becomes "b".
        const std::string newType = append ? std::string(t.FieldTextOr(1, "")) + ", " + storedType : storedType;
        db.Execute("UPDATE " + table + " SET typ = ? WHERE name = ?;", {newType, storedName});
    });
}

bool CChoreoDb::HasEntry(const std::string& table, const std::string& name, int own)
{
    if (!IsTable(table))
        return false;
    // With own 0 the lookup runs on the open batch, so ImportTextFolder also finds names it saved
    // earlier in the same import.
    const std::string storedName = win::ToLower(m_fn.EscapeSql(name));
    return Run(own, [&](CppSQLite3DB& db) { return rowsByName(db, table, storedName).RowCount() > 0; });
}

// Unlike HasEntry, this does not lower-case the name, so a reference with capitals finds no row
// stored in lower case.
std::string CChoreoDb::GetEntryColumn(const std::string& reference, int column, int own)
{
    const CChoreoRef ref(reference);
    if (!IsTable(ref.GetTable()))
        return std::string();
    // References carry names in their stored form; escaping leaves that form as it is.
    const std::string storedName = m_fn.EscapeSql(ref.GetName());
    const std::string stored = Run(own, [&](CppSQLite3DB& db) {
        const CppSQLite3Table t = rowsByName(db, ref.GetTable(), storedName);
        // A missing row and a NULL column both answer an empty text, so callers can't tell them
        // apart. The text leaves the lambda as its own string, since the result table ends with
        // it.
        return t.RowCount() < 1 ? std::string() : t.FieldTextOr(column, "");
    });
    return m_fn.UnescapeSql(stored);
}

std::string CChoreoDb::GetEntryValue(const std::string& reference, int own)
{
    return GetEntryColumn(reference, 2, own);
}

std::string CChoreoDb::GetEntryType(const std::string& reference, int own) { return GetEntryColumn(reference, 1, own); }

std::string CChoreoDb::NamePrefix(const std::string& name)
{
    // Only the first "_" counts: "c3a_x_y" gives "c3a". A name that begins with "_" gives an empty
    // text, as does one without any.
    const size_t underscore = name.find('_');
    return underscore == std::string::npos ? std::string() : name.substr(0, underscore);
}
