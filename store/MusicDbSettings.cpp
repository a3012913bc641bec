// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: the settings of table ini, one row per setting, read and written by name.
#include "store/MusicDb.h"
#include "store/FailureReport.h"

#include <sqlite3.h>

namespace {

// Statements kept prepared on the connection: a start reads and writes hundreds of settings.
constexpr const char* kSelectSetting = "SELECT * FROM ini WHERE name=?1;";
constexpr const char* kUpdateSetting = "UPDATE ini SET value=?2 WHERE name=?1;";
constexpr const char* kInsertSetting = "INSERT INTO ini VALUES (?1, ?2);";

// A text as a statement stores it: without NUL characters, which SQL text cannot carry.
std::string withoutNul(std::string text)
{
    std::erase(text, '\0');
    return text;
}

// The stored value of the first row of the name; empty when there is none.
std::string storedSetting(CppSQLite3DB& db, const std::string& name)
{
    const CppSQLite3Table t = db.GetTableKept(kSelectSetting, {withoutNul(name)});
    return t.RowCount() < 1 ? std::string() : t.FieldTextOr(1, "");
}

} // namespace

std::string CMusicDb::GetSetting(const std::string& name, int own)
{
    return m_fn.UnescapeSql(Run(own, [&](CppSQLite3DB& db) { return storedSetting(db, name); }));
}

bool CMusicDb::GetSettingBool(const std::string& name, int own) { return GetSetting(name, own) == "true"; }

int CMusicDb::GetSettingInt(const std::string& name, int own)
{
    return m_fn.StringToInt(Run(own, [&](CppSQLite3DB& db) { return storedSetting(db, name); }));
}

void CMusicDb::SetSetting(const std::string& name, const std::string& value, int own)
{
    const std::vector<std::string> params{withoutNul(name), withoutNul(m_fn.EscapeSql(value))};
    Run(own, [&](CppSQLite3DB& db) {
        // Every row of the name takes the value; a name not stored yet gets its row.
        if (db.ExecuteKept(kUpdateSetting, params) == 0)
            db.ExecuteKept(kInsertSetting, params);
    });
}

std::vector<std::string> CMusicDb::SetSettings(const std::vector<std::pair<std::string, std::string>>& values,
                                               std::string* error)
{
    int code = 0;
    try {
        BeginBatch();
        for (const auto& [name, value] : values)
            SetSetting(name, value, 0);
        CommitBatch();
        return {};
    } catch (const CppSQLite3Exception& e) {
        AbortBatch();
        code = e.ErrorCode() & 0xFF;
        if (error)
            *error = failure::Words(e);
    }
    std::vector<std::string> lost;
    // Only room is worth a second try: another program holding the file would make each
    // value wait its turn in vain.
    const bool retry = code == SQLITE_FULL || code == SQLITE_IOERR;
    for (const auto& [name, value] : values) {
        try {
            if (retry) {
                SetSetting(name, value, 1);
                continue;
            }
        } catch (const CppSQLite3Exception&) {
        }
        lost.push_back(name);
    }
    return lost;
}

std::vector<std::string> CMusicDb::GetRowNames(const std::string& table, int own)
{
    std::vector<std::string> names;
    if (table != "ini" && table != "stylesheet" && table != "hotkeys")
        return names;
    Run(own, [&](CppSQLite3DB& db) {
        CppSQLite3Table t = db.GetTable("SELECT name FROM " + table + ";");
        names.reserve(size_t(t.RowCount()));
        for (int r = 0; r < t.RowCount(); ++r) {
            t.SetRow(r);
            names.push_back(t.FieldTextOr(0, ""));
        }
    });
    return names;
}
