// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/MusicRows.h"

#include "managers/ManagerPage.h"
#include "store/CppSQLite3.h"
#include "store/MyFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace musicrows {

namespace {

// The flags by stored path, looked up by the stored text as it comes (no copy of each path).
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using Flags = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

std::string_view fieldText(const char* const* fields, int field)
{
    return std::string_view(fields[field] ? fields[field] : "");
}

// Most stored texts hold no escape: only those that do are copied to be unescaped.
std::string_view unescaped(std::string_view stored, std::string& held)
{
    if (stored.find('[') == std::string_view::npos)
        return stored;
    held = MyFunctions().UnescapeSql(std::string(stored));
    return held;
}

// The file title: no folder, no extension.
std::string_view titleOf(std::string_view path)
{
    const size_t sep = path.find_last_of("/\\");
    std::string_view title = sep == std::string_view::npos ? path : path.substr(sep + 1);
    if (const size_t dot = title.rfind('.'); dot != std::string_view::npos)
        title = title.substr(0, dot);
    return title;
}

// The field a list column shows (the path for the title), or -1 for the flag and the empty texts.
int fieldOf(int column)
{
    if (column <= 1)
        return 0;
    return column <= 17 ? column - 1 : -1;
}

// A flag as the list shows it: its value as a whole number.
void addFlag(Flags& flags, const char* path, const char* value)
{
    flags[path ? path : ""] = std::to_string(MyFunctions().StringToInt(value ? value : ""));
}

std::string_view flagOf(const Flags& flags, const char* stored)
{
    const auto flag = flags.empty() ? flags.end() : flags.find(std::string_view(stored ? stored : ""));
    return flag == flags.end() ? std::string_view("0") : std::string_view(flag->second);
}

} // namespace

std::string_view ListText(int column, const char* const* fields, std::string_view flag, std::string& held)
{
    switch (column) {
    case 0: return titleOf(unescaped(fieldText(fields, 0), held));
    case 1: return unescaped(fieldText(fields, 0), held);
    case 15: return unescaped(fieldText(fields, 14), held);
    case 18: return flag;
    default: return fieldOf(column) > 0 ? fieldText(fields, fieldOf(column)) : std::string_view();
    }
}

CMemArrayLarge FromFields(const char* const* fields, std::string_view flag)
{
    auto text = [&](int field) { return fieldText(fields, field); };
    std::string heldPath, heldComment;
    const std::string_view path = ListText(1, fields, flag, heldPath);
    CMemArrayLarge row;
    row.Assign({titleOf(path), path, text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8), text(9),
                text(10), text(11), text(12), text(13), ListText(15, fields, flag, heldComment), text(15), text(16),
                flag});
    return row;
}

CMemArrayLarge FromTable(const CppSQLite3Table& music, const std::string& flag, bool integerPitch)
{
    // The columns of a whole row of table music in the order of the list's read.
    static constexpr int kColumns[] = {0, 1, 24, 3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 12, 13, 22, 23};
    static_assert(std::size(kColumns) == size_t(CMusicDb::kMusicListFields));
    const char* fields[CMusicDb::kMusicListFields];
    for (int f = 0; f < CMusicDb::kMusicListFields; ++f)
        fields[f] = music.FieldText(kColumns[f]);
    if (integerPitch)
        fields[2] = music.FieldText(2);
    return FromFields(fields, flag);
}

std::vector<std::pair<std::string, std::string>> FlagsOf(CMusicDb& db, int own)
{
    CppSQLite3Table t = db.GetAllFlags(own);
    std::vector<std::pair<std::string, std::string>> flags;
    flags.reserve(size_t(t.RowCount()));
    for (int r = 0; r < t.RowCount(); ++r) {
        t.SetRow(r);
        const char* path = t.FieldText(0);
        const char* value = t.FieldText(1);
        flags.emplace_back(path ? path : "", std::to_string(MyFunctions().StringToInt(value ? value : "")));
    }
    return flags;
}

std::vector<CMemArrayLarge> FirstRows(CppSQLite3DB& db, const std::vector<int>& keys, bool descending, size_t count,
                                      const std::atomic<bool>& stop)
{
    if (count == 0)
        return {};
    // Rows made and sorted whole at the end: a few thousand cost a few milliseconds.
    constexpr size_t kMadeAtMost = 2000;
    std::vector<std::string> names;
    for (std::string_view rest = CMusicDb::kMusicListColumns; !rest.empty();) {
        const size_t comma = rest.find(',');
        names.emplace_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    }
    std::vector<long long> sure; // rows that come before the count-th row on a key read so far
    std::vector<long long> tied; // rows equal to the count-th row on every key read so far (sorted)
    bool everyRow = true;
    struct Key {
        std::string text;
        long long id;
    };
    // The same order as the list's sort: texts byte by byte.
    auto after = [&](std::string_view a, std::string_view b) { return descending ? a < b : b < a; };
    auto before = [&](const Key& a, const Key& b) { return after(b.text, a.text); };
    std::vector<Key> candidates;
    // Every flag, read (as the whole list reads them) only for a sort by the flag.
    Flags flags;
    bool everyFlag = false;
    for (int column : keys) {
        if (column == 18 && !everyFlag) {
            db.ForEachRow("SELECT path, value FROM flag ORDER BY rowid;", {},
                          [&](const char* const* f, int) { addFlag(flags, f[0], f[1]); });
            everyFlag = true;
        }
        const int field = fieldOf(column);
        std::string sql = "SELECT rowid, path";
        if (field > 0)
            sql.append(", ").append(names[size_t(field)]);
        sql += " FROM music;";
        const size_t need = count - sure.size();
        // Only the rows at or before the need-th of those seen so far are kept, so few texts are
        // copied; the bound is that row's text once known.
        candidates.clear();
        std::string bound;
        bool bounded = false;
        size_t compactAt = std::max<size_t>(4 * need, 256);
        auto compact = [&] {
            std::nth_element(candidates.begin(), candidates.begin() + std::ptrdiff_t(need - 1), candidates.end(),
                             before);
            bound = candidates[need - 1].text;
            bounded = true;
            std::erase_if(candidates, [&](const Key& k) { return after(k.text, bound); });
            compactAt = std::max(compactAt, 2 * candidates.size());
        };
        const char* fields[CMusicDb::kMusicListFields] = {};
        std::string held;
        db.ForEachRow(sql, {}, [&](const char* const* f, int) {
            if (stop)
                throw Stopped{};
            const long long id = std::strtoll(f[0], nullptr, 10);
            if (f[1] && std::strcmp(f[1], "dummydb") == 0)
                return;
            if (!everyRow && !std::binary_search(tied.begin(), tied.end(), id))
                return;
            fields[0] = f[1];
            if (field > 0)
                fields[field] = f[2];
            const std::string_view flag = column == 18 ? flagOf(flags, f[1]) : std::string_view();
            const std::string_view text = ListText(column, fields, flag, held);
            if (bounded && after(text, bound))
                return;
            candidates.push_back({std::string(text), id});
            if (candidates.size() >= compactAt)
                compact();
        });
        tied.clear();
        if (candidates.size() <= need) {
            for (const Key& k : candidates)
                sure.push_back(k.id);
            break;
        }
        compact();
        for (const Key& k : candidates)
            (k.text == bound ? tied : sure).push_back(k.id);
        std::sort(tied.begin(), tied.end());
        everyRow = false;
        if (sure.size() + tied.size() <= kMadeAtMost)
            break;
    }
    // Rows still tied after every key show the same texts: any of them will do.
    if (sure.size() + tied.size() > kMadeAtMost)
        tied.resize(std::min(tied.size(), count - std::min(count, sure.size())));
    sure.insert(sure.end(), tied.begin(), tied.end());
    std::vector<CMemArrayLarge> rows;
    if (sure.empty())
        return rows;
    std::string ids;
    for (long long id : sure)
        ids.append(ids.empty() ? "" : ",").append(std::to_string(id));
    rows.reserve(sure.size());
    if (!everyFlag)
        db.ForEachRow("SELECT path, value FROM flag WHERE path IN (SELECT path FROM music WHERE rowid IN (" + ids +
                          ")) ORDER BY rowid;",
                      {}, [&](const char* const* f, int) { addFlag(flags, f[0], f[1]); });
    db.ForEachRow(std::string("SELECT ") + CMusicDb::kMusicListColumns + " FROM music WHERE rowid IN (" + ids + ");",
                  {}, [&](const char* const* f, int) { rows.push_back(FromFields(f, flagOf(flags, f[0]))); });
    managers::SortRows(rows, keys, descending);
    if (rows.size() > count)
        rows.resize(count);
    return rows;
}

std::vector<CMemArrayLarge> ReadSorted(const std::string& folder, const std::vector<int>& keys, bool descending,
                                       const std::atomic<bool>& stop, const std::atomic<int>* firstCount,
                                       const std::function<void(std::vector<CMemArrayLarge>)>& onFirstRows)
{
    Flags flags;
    std::vector<CMemArrayLarge> rows;
    CMusicDb::ReadMusicList(
        folder, [&](int count) { rows.reserve(size_t(std::max(count, 0))); },
        [&](const char* path, const char* value) { addFlag(flags, path, value); },
        [&](const char* const* fields) {
            if (stop)
                throw Stopped{};
            const char* stored = fields[0] ? fields[0] : "";
            if (std::strcmp(stored, "dummydb") == 0)
                return;
            rows.push_back(FromFields(fields, flagOf(flags, stored)));
        },
        [&](CppSQLite3DB& db) {
            const int first = firstCount ? firstCount->load() : 0;
            if (first > 0 && onFirstRows)
                onFirstRows(FirstRows(db, keys, descending, size_t(first), stop));
        });
    if (stop)
        throw Stopped{};
    if (!rows.empty())
        managers::SortRows(rows, keys, descending);
    return rows;
}

} // namespace musicrows
