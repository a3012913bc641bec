// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: the calls lists, imported from a grouped text list and read level by level.
#include "store/UtilityDb.h"

#include "platform/win/MessageBox.h"
#include "store/ImportChooser.h"
#include "store/UtilityDbDetail.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>

namespace {

// A call name is a short line of text.
constexpr size_t kMaxCallChars = 100;

size_t chars(const std::string& text)
{
    return size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

bool CUtilityDb::NamesALevel(const std::string& group) const
{
    // The show-calls window finds a group by a level's name anywhere in it.
    const std::string g = win::AsciiLower(group);
    for (int level = 1; level <= 10; ++level)
        if (g.find(win::AsciiLower(m_fn.LevelDisplayName(level))) != std::string::npos)
            return true;
    return false;
}

int CUtilityDb::ImportCallsList(CImportChooser& chooser)
{
    if (!CanStore("The calls are unchanged."))
        return 0;
    const std::string path = chooser.ChooseFile("dat", "Data files (*.dat)|*.dat|All Files (*.*)|*.*||");
    if (path.empty())
        return 0;
    std::vector<std::string> lines;
    if (!utilitydb::ReadTextLines(path, lines)) {
        AfxMessageBox("Can't read the calls list " + path + ".\nThe calls are unchanged.", MB_ICONEXCLAMATION);
        return 0;
    }

    // The whole list is looked at before the calls are touched: a file that is no calls
    // list (empty, binary, text without a group naming a level) keeps them.
    struct Call {
        std::string group, name;
    };
    std::vector<Call> calls;
    int refused = 0;
    int grouped = 0; // named calls in a group of a level
    bool levelGroup = false;
    std::string group;
    for (const std::string& raw : lines) {
        const std::string line = utilitydb::TrimRight(raw);
        if (!utilitydb::IsTextLine(line, utilitydb::kMaxLineBytes)) {
            ++refused;
            continue;
        }
        if (!line.empty() && line[0] == '[') {
            group = line.size() > 1 ? line.substr(1, line.size() - 2) : std::string();
            // Judged by the whole line: "[Basic" without its bracket is a Basic group too.
            levelGroup = NamesALevel(line.substr(1));
            continue;
        }
        if (chars(line) > kMaxCallChars) {
            ++refused;
            continue;
        }
        calls.push_back({group, line});
        if (levelGroup && !line.empty())
            ++grouped;
    }
    const auto named = std::count_if(calls.begin(), calls.end(), [](const Call& c) { return !c.name.empty(); });
    if (named == 0 && refused == 0) {
        AfxMessageBox("The calls list " + path + " holds no calls.\nThe calls are unchanged.", MB_ICONEXCLAMATION);
        return 0;
    }
    if (refused > 0 && size_t(refused) >= calls.size()) {
        AfxMessageBox("The file " + path + " is not a calls list: " + m_fn.IntToString(refused) +
                          " of its lines are no call names (no text, or far too long).\nThe calls are unchanged.",
                      MB_ICONEXCLAMATION);
        return 0;
    }
    if (grouped == 0) {
        AfxMessageBox("The file " + path +
                          " is not a calls list: it has no level group with calls in it "
                          "(a line such as [Plus] before the calls of that level).\nThe calls are unchanged.",
                      MB_ICONEXCLAMATION);
        return 0;
    }
    if (refused > 0)
        AfxMessageBox(m_fn.IntToString(refused) + (refused == 1 ? " line" : " lines") + " of the calls list " + path +
                          " passed over: no call names (binary data or far too long).",
                      MB_ICONEXCLAMATION);

    // Dropped and filled in one transaction: a failure leaves the old calls.
    const int stored = ReplaceTables(
        [&](CppSQLite3DB& db) {
            if (db.TableExists("calls"))
                db.Execute("drop table calls;");
            CreateMissingTables(db);
            for (const Call& c : calls)
                db.Execute("insert into calls values('" + Sql(c.group) + "','" + Sql(m_fn.EscapeSql(c.name)) + "');");
            db.Execute("create index idx_calls on calls (level);");
        },
        "SELECT count(*) FROM calls WHERE name<>'';");
    StampVersion();
    return stored;
}

CppSQLite3Table CUtilityDb::GetCallsOfLevel(const std::string& level, int own)
{
    const std::string sql = "SELECT DISTINCT* FROM calls WHERE level LIKE '%" + Sql(level) + "%';";
    return Run(own, [&](CppSQLite3DB& db) { return db.GetTable(sql); });
}
