// CUtilityDb: the calls lists, imported from a grouped text list and read level by level.
#include "store/UtilityDb.h"

#include "platform/win/MessageBox.h"
#include "store/ImportChooser.h"
#include "store/UtilityDbDetail.h"

#include <algorithm>

namespace {

// A group line or a call name is a short line of text.
constexpr size_t kMaxLineBytes = 1024;

} // namespace

bool CUtilityDb::ImportCallsList(CImportChooser& chooser)
{
    const std::string path = chooser.ChooseFile("dat", "Data files (*.dat)|*.dat|All Files (*.*)|*.*||");
    if (path.empty())
        return false;
    std::vector<std::string> lines;
    if (!utilitydb::ReadTextLines(path, lines)) {
        AfxMessageBox("Can't read the calls list " + path + ".\nThe calls are unchanged.", MB_ICONEXCLAMATION);
        return false;
    }

    // The whole list is looked at before the calls are touched: a file that is
    // no calls list (empty, binary, text without level groups) keeps them.
    struct Call {
        std::string group, name;
    };
    std::vector<Call> calls;
    int refused = 0;
    bool grouped = false;
    std::string group;
    for (const std::string& raw : lines) {
        const std::string line = utilitydb::TrimRight(raw);
        if (!utilitydb::IsTextLine(line, kMaxLineBytes)) {
            ++refused;
            continue;
        }
        if (!line.empty() && line[0] == '[') {
            group = line.size() > 1 ? line.substr(1, line.size() - 2) : std::string();
            grouped = grouped || !group.empty();
            continue;
        }
        calls.push_back({group, line});
    }
    const auto named = std::count_if(calls.begin(), calls.end(), [](const Call& c) { return !c.name.empty(); });
    if (named == 0) {
        AfxMessageBox("The calls list " + path + " holds no calls.\nThe calls are unchanged.", MB_ICONEXCLAMATION);
        return false;
    }
    if (refused > 0 && size_t(refused) >= calls.size()) {
        AfxMessageBox("The file " + path + " is not a calls list: " + m_fn.IntToString(refused) +
                          " of its lines are no text.\nThe calls are unchanged.",
                      MB_ICONEXCLAMATION);
        return false;
    }
    if (!grouped) {
        AfxMessageBox("The file " + path + " is not a calls list: it has no level group line such as [Plus].\n"
                      "The calls are unchanged.",
                      MB_ICONEXCLAMATION);
        return false;
    }
    if (refused > 0)
        AfxMessageBox(m_fn.IntToString(refused) + (refused == 1 ? " line" : " lines") + " of the calls list " +
                          path + " passed over: no text (binary data or far too long).",
                      MB_ICONEXCLAMATION);

    {
        // Dropped and filled in one transaction: a failure leaves the old calls.
        CppSQLite3DB db;
        OpenLocal(db);
        db.Execute("PRAGMA synchronous = 1");
        db.Execute("BEGIN");
        if (db.TableExists("calls"))
            db.Execute("drop table calls;");
        CreateMissingTables(db);
        for (const Call& c : calls)
            db.Execute("insert into calls values('" + Sql(c.group) + "','" + Sql(m_fn.EscapeSql(c.name)) + "');");
        db.Execute("create index idx_calls on calls (level);");
        db.Execute("COMMIT");
    }
    StampVersion();
    return true;
}

CppSQLite3Table CUtilityDb::GetCallsOfLevel(const std::string& level, int own)
{
    const std::string sql = "SELECT DISTINCT* FROM calls WHERE level LIKE '%" + Sql(level) + "%';";
    return Run(own, [&](CppSQLite3DB& db) { return db.GetTable(sql); });
}
