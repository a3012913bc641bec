// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: the scratch table of the legacy settings import, the removal of a
// song's settings row, and the resets of single tables.
#include "store/MusicDb.h"

#include <algorithm>
#include <iterator>
#include <utility>

void CMusicDb::AddTempRow(const std::string& section, const std::string& key, const std::string& value, int own)
{
    const std::string s = Sql(m_fn.EscapeSql(section));
    const std::string k = Sql(m_fn.EscapeSql(key));
    const std::string v = Sql(m_fn.EscapeSql(value));
    const std::string insert = "insert into temp values ('" + s + "','" + k + "','" + v + "');";
    Run(own, [&](CppSQLite3DB& db) {
        if (!own) {
            db.Execute(insert);
            return;
        }
        // A single call keeps the first key of each section only.
        if (db.GetTable("SELECT * FROM temp WHERE key='" + s + "';").RowCount() == 0)
            db.Execute(insert);
    });
}

std::string CMusicDb::GetTempValue(const std::string& section, const std::string& key, int own)
{
    std::string value;
    FindTempValue(section, key, value, own);
    return value;
}

bool CMusicDb::FindTempValue(const std::string& section, const std::string& key, std::string& value, int own)
{
    const auto found = Run(own, [&](CppSQLite3DB& db) -> std::pair<bool, std::string> {
        const CppSQLite3Table t = db.GetTable("SELECT value FROM temp WHERE key='" + Sql(m_fn.EscapeSql(section)) +
                                              "' AND name='" + Sql(m_fn.EscapeSql(key)) + "';");
        if (t.RowCount() < 1)
            return {false, std::string()};
        return {true, std::string(t.FieldTextOr(0, ""))};
    });
    value = m_fn.UnescapeSql(found.second);
    return found.first;
}

void CMusicDb::DeleteMusicRow(const std::string& path, int own)
{
    const std::string p = Sql(m_fn.EscapeSql(path));
    Run(own, [&](CppSQLite3DB& db) { DeleteWhere(db, "music", "path='" + p + "'"); });
}

void CMusicDb::DropTablesAndRecreate(std::initializer_list<const char*> tables)
{
    {
        const Connection connection(*this);
        CppSQLite3DB& db = connection.Db();
        for (const char* table : tables)
            if (db.TableExists(table))
                db.Execute(std::string("drop table ") + table + ";");
    }
    CreateSchema();
}

void CMusicDb::ResetTrack() { DropTablesAndRecreate({"track"}); }
void CMusicDb::ResetMusicMarkers() { DropTablesAndRecreate({"musicmarkers"}); }
void CMusicDb::ResetMarks() { DropTablesAndRecreate({"markext1", "markext2", "markext3"}); }
void CMusicDb::ResetFlags() { DropTablesAndRecreate({"flag"}); }
void CMusicDb::ResetEqPresets() { DropTablesAndRecreate({"eq"}); }
void CMusicDb::ResetMarriages() { DropTablesAndRecreate({"marry"}); }
void CMusicDb::ResetQueuedFiles() { DropTablesAndRecreate({"queuedfiles"}); }
void CMusicDb::ResetMemory() { DropTablesAndRecreate({"memory"}); }
void CMusicDb::ResetTemp() { DropTablesAndRecreate({"temp"}); }
void CMusicDb::ResetMusic() { DropTablesAndRecreate({"music"}); }

namespace {

// The tables whose changes are counted: only these names reach a statement.
void checkCountedTable(const std::string& table)
{
    static const char* const kTables[] = {"music", "markext1", "markext2", "markext3",   "flag", "memory",
                                          "marry", "track",    "hotkeys",  "stylesheet", "ini"};
    if (std::find(std::begin(kTables), std::end(kTables), table) == std::end(kTables))
        throw CppSQLite3Exception(CPPSQLITE_ERROR, ("No counted table: " + table).c_str());
}

// The table's columns that are compared, quoted; none when the table is missing.
std::vector<std::string> comparedColumns(CppSQLite3DB& db, const std::string& table)
{
    CppSQLite3Table t = db.GetTable("SELECT name FROM pragma_table_info('" + table + "');");
    std::vector<std::string> columns;
    for (int r = 0; r < t.RowCount(); ++r) {
        t.SetRow(r);
        const std::string name = t.FieldTextOr(0, "");
        if (!(table == "music" && name == "date"))
            columns.push_back("\"" + name + "\"");
    }
    return columns;
}

std::string joined(const std::vector<std::string>& columns, const std::string& prefix = "")
{
    std::string list;
    for (const std::string& column : columns)
        list += (list.empty() ? "" : ",") + prefix + column;
    return list;
}

// What the batch's connection keeps of a table while its changes are counted: the rows added,
// the first values of each row updated or removed, and which rows that were there before are
// gone, filled by triggers of its own.
struct Noted {
    explicit Noted(const std::string& table)
        : table(table), added("noted_" + table + "_added"), before("noted_" + table + "_before"),
          gone("noted_" + table + "_gone"), onInsert("noted_" + table + "_insert"),
          onUpdate("noted_" + table + "_update"), onDelete("noted_" + table + "_delete")
    {
    }
    std::string table, added, before, gone, onInsert, onUpdate, onDelete;

    void Forget(CppSQLite3DB& db) const
    {
        db.Execute("DROP TRIGGER IF EXISTS temp." + onInsert + ";");
        db.Execute("DROP TRIGGER IF EXISTS temp." + onUpdate + ";");
        db.Execute("DROP TRIGGER IF EXISTS temp." + onDelete + ";");
        db.Execute("DROP TABLE IF EXISTS temp." + added + ";");
        db.Execute("DROP TABLE IF EXISTS temp." + before + ";");
        db.Execute("DROP TABLE IF EXISTS temp." + gone + ";");
    }
    // The rowids of the rows added, and of the rows whose values now differ from their first.
    // Joined by rowid: a lookup per row noted, never a pass over a large table.
    std::string ChangedRowids(const std::vector<std::string>& columns) const
    {
        return "SELECT a.id FROM temp." + added + " AS a JOIN main." + table +
               " AS m ON m.rowid = a.id UNION ALL SELECT id FROM (SELECT b.id," + joined(columns, "m.") +
               " FROM temp." + before + " AS b JOIN main." + table +
               " AS m ON m.rowid = b.id WHERE b.id NOT IN (SELECT id FROM temp." + added +
               ") EXCEPT SELECT * FROM temp." + before + ")";
    }
    // The first column's value (a song's path) each removed row had before the batch.
    std::string GoneKeys(const std::vector<std::string>& columns) const
    {
        return "SELECT b." + columns.front() + " FROM temp." + before + " AS b JOIN temp." + gone +
               " AS g ON g.id = b.id";
    }
};

} // namespace

void CMusicDb::NoteRows(const std::vector<std::string>& tables)
{
    Run(0, [&](CppSQLite3DB& db) {
        for (const std::string& table : tables) {
            checkCountedTable(table);
            const Noted noted(table);
            noted.Forget(db);
            const std::vector<std::string> columns = comparedColumns(db, table);
            if (columns.empty())
                continue;
            // Only what the batch touches is kept: a large table costs nothing more.
            db.Execute("CREATE TABLE temp." + noted.added + "(id INTEGER PRIMARY KEY);");
            db.Execute("CREATE TABLE temp." + noted.before + "(id INTEGER PRIMARY KEY," + joined(columns) + ");");
            db.Execute("CREATE TABLE temp." + noted.gone + "(id INTEGER PRIMARY KEY);");
            db.Execute("CREATE TEMP TRIGGER " + noted.onInsert + " AFTER INSERT ON main." + table +
                       " BEGIN INSERT OR IGNORE INTO " + noted.added + " VALUES (new.rowid); END;");
            db.Execute("CREATE TEMP TRIGGER " + noted.onUpdate + " BEFORE UPDATE ON main." + table +
                       " BEGIN INSERT OR IGNORE INTO " + noted.before + " VALUES (old.rowid," +
                       joined(columns, "old.") + "); END;");
            // A row the batch added and removed again was never there.
            db.Execute("CREATE TEMP TRIGGER " + noted.onDelete + " BEFORE DELETE ON main." + table +
                       " BEGIN INSERT OR IGNORE INTO " + noted.before + " VALUES (old.rowid," +
                       joined(columns, "old.") + "); INSERT OR IGNORE INTO " + noted.gone +
                       " SELECT old.rowid WHERE old.rowid NOT IN (SELECT id FROM " + noted.added + "); END;");
        }
    });
}

int CMusicDb::ChangedRows(const std::vector<std::string>& tables, bool byFirstColumn)
{
    return Run(0, [&](CppSQLite3DB& db) {
        std::string rows; // the changed rows of every table, or their first columns
        for (const std::string& table : tables) {
            checkCountedTable(table);
            const Noted noted(table);
            // Not there when the run drops its writes: nothing was changed.
            if (db.QueryScalar("SELECT count(*) FROM temp.sqlite_master WHERE name='" + noted.added + "';") == 0)
                continue;
            const std::vector<std::string> columns = comparedColumns(db, table);
            const std::string changed = noted.ChangedRowids(columns);
            rows += rows.empty() ? "" : (byFirstColumn ? " UNION " : " UNION ALL ");
            rows += byFirstColumn ? "SELECT " + columns.front() + " FROM main." + table + " WHERE rowid IN (" +
                                        changed + ") UNION " + noted.GoneKeys(columns)
                                  : "SELECT '" + table + "', id FROM (" + changed + ") UNION ALL SELECT '" + table +
                                        "', id FROM temp." + noted.gone;
        }
        const int count = rows.empty() ? 0 : db.QueryScalar("SELECT count(*) FROM (" + rows + ");");
        for (const std::string& table : tables)
            Noted(table).Forget(db);
        return count;
    });
}
