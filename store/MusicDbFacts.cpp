// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: the facts the song lists show for many songs, gathered in one statement.
#include "store/MusicDb.h"

#include "store/NumberParse.h"
#include "store/TextKey.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// From this many paths on, the rows of table music are read in file order.
constexpr std::size_t kRowOrderFrom = 5000;

// A text that is its own stored form and its own JSON string body: none of ' " \ and no
// control byte. Nearly every path is one.
bool plain(std::string_view text)
{
    static const auto special = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c)
            table[static_cast<std::size_t>(c)] = true;
        table['\''] = table['"'] = table['\\'] = true;
        return table;
    }();
    bool any = false;
    for (const char c : text)
        any |= special[static_cast<unsigned char>(c)];
    return !any;
}

// The paths as one JSON array text for json_each: the statement stays the same whatever
// the number of songs, and no path ever becomes part of the SQL. The array holds the paths
// (stored forms) sorted, so that the lookups walk every index in its own order and read each
// of its pages once; order[i] is the place in the caller's list of the array's element i.
// A flat array of texts: json_each hands out each element's place and text without parsing
// the element again (a pair per path took three times as long for a whole list).
std::string jsonArray(const MyFunctions& fn, const std::vector<std::string>& paths, std::vector<std::size_t>& order)
{
    // The stored forms are gathered into one text in the caller's order (most paths hold
    // nothing the stored form changes and are copied as they are), then sorted as compact
    // records whose keys hold the bytes past the folder all paths share: the sort and the
    // array read the paths from one place instead of from every path's own memory.
    struct Entry {
        store::TextKey key;
        std::size_t from;
        std::size_t size;
        std::size_t place;
    };
    std::string stored;
    std::size_t total = 0;
    for (const std::string& p : paths)
        total += p.size();
    stored.reserve(total + total / 8);
    std::vector<Entry> entries(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        entries[i].from = stored.size();
        if (plain(paths[i]))
            stored += paths[i];
        else
            stored += fn.EscapeSql(paths[i]);
        entries[i].size = stored.size() - entries[i].from;
        entries[i].place = i;
    }
    const auto text = [&stored](const Entry& e) { return std::string_view(stored).substr(e.from, e.size); };
    const std::size_t shared = store::SharedPrefix(entries.size(), [&](std::size_t i) { return text(entries[i]); });
    for (Entry& e : entries)
        e.key = store::TextKey(text(e), shared);
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int c = a.key.Compare(b.key);
        return c != 0 ? c < 0 : text(a) < text(b);
    });

    std::string out;
    out.reserve(stored.size() + 3 * entries.size() + 2);
    order.resize(entries.size());
    out += '[';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        order[i] = entries[i].place;
        if (i)
            out += ',';
        out += '"';
        const std::string_view t = text(entries[i]);
        if (plain(t)) {
            out += t;
            out += '"';
            continue;
        }
        std::size_t from = 0;
        for (std::size_t at = 0; at < t.size(); ++at) {
            const unsigned char c = static_cast<unsigned char>(t[at]);
            if (c != '"' && c != '\\' && c >= 0x20)
                continue;
            out.append(t, from, at - from);
            from = at + 1;
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out += code;
            }
        }
        out.append(t.substr(from));
        out += '"';
    }
    out += ']';
    return out;
}

// The facts of many songs read thousands of pages spread over the file, each of them once;
// only the upper levels of the indexes are read again, and they fit in a few dozen pages. A
// page cache of the usual size (about 500 pages) would gain nothing but fresh memory, faulted
// in page by page and handed back to the system when the connection closes: that cost more
// than the reading itself. The statement runs with a small cache; a batch connection gets its
// sizes back afterwards, and keeps spilling its changes to the file only where it did before.
constexpr int kFactsCachePages = 64;

class SmallPageCache {
public:
    SmallPageCache(CppSQLite3DB& db, int pages)
        : m_db(db), m_cache(db.QueryScalar("PRAGMA cache_size;")), m_spill(db.QueryScalar("PRAGMA cache_spill;"))
    {
        if (m_spill > 0)
            m_db.Execute("PRAGMA cache_spill = " + std::to_string(m_spill) + ";");
        m_db.Execute("PRAGMA cache_size = " + std::to_string(pages) + ";");
    }
    SmallPageCache(const SmallPageCache&) = delete;
    SmallPageCache& operator=(const SmallPageCache&) = delete;
    ~SmallPageCache()
    {
        try {
            m_db.Execute("PRAGMA cache_size = " + std::to_string(m_cache) + ";");
        } catch (...) {
            // The connection stays usable with the small cache.
        }
    }

private:
    CppSQLite3DB& m_db;
    int m_cache;
    int m_spill;
};

// The statement of a request and the column of each fact in its rows (-1: not asked for).
// Column 0 is the place in the array.
struct FactsStatement {
    std::string sql;
    bool fileOrder = false; // the rows of table music are read by a second statement
    int idColumn = -1;      // the rowid of the path's row of table music (fileOrder)
    int songColumn = -1;    // whether there is a row, then rate, length and comment
    int playColumn = -1;
    int flagColumn = -1;
    std::array<int, 3> markColumn{-1, -1, -1};
};

FactsStatement factsStatement(const SongFactsRequest& request, std::size_t pathCount)
{
    // Only the facts asked for: each one is a lookup per row.
    std::vector<std::string> lookups;
    if (request.lastPlayed)
        lookups.emplace_back("(SELECT ifnull(t.date, '') || ', ' || ifnull(t.time, '') FROM track t "
                             "WHERE t.fullpath = p.path AND t.name = ?2 ORDER BY t.date DESC, t.time DESC LIMIT 1)");
    if (request.flag)
        lookups.emplace_back("(SELECT f.value FROM flag f WHERE f.path = p.path LIMIT 1)");
    for (int n = 0; n < 3; ++n) {
        if (!request.marks[static_cast<std::size_t>(n)])
            continue;
        std::string exists = "EXISTS (SELECT 1 FROM markext" + std::to_string(n + 1) + " k WHERE k.path = p.path";
        if (request.marksBySource)
            exists += " AND k.playlist = ?" + std::to_string(n + 3);
        lookups.push_back(exists + ")");
    }
    // A long list reads the rows of table music in the order they lie in the file (by rowid),
    // after the path lookups in path order: read in path order, it would fetch the same table
    // pages again and again. Its path lookups give the rowids; they are sorted and the rows
    // read by a second statement (a sort of them inside SQLite cost several times as much).
    FactsStatement st;
    st.fileOrder = request.songRow && pathCount >= kRowOrderFrom;
    int column = 1;
    st.idColumn = st.fileOrder ? column++ : -1;
    st.songColumn = request.songRow && !st.fileOrder ? column : -1;
    if (st.songColumn > 0)
        column += 4;
    st.playColumn = request.lastPlayed ? column++ : -1;
    st.flagColumn = request.flag ? column++ : -1;
    for (std::size_t n = 0; n < 3; ++n)
        if (request.marks[n])
            st.markColumn[n] = column++;

    // Not materialized: json_each hands its elements to the lookups as it steps; a table of
    // them first would be written out to a temporary file for a whole list.
    st.sql = "WITH p(k, path) AS (SELECT key, value FROM json_each(?1)) SELECT p.k";
    // The first row of a path, as every single-song lookup takes it.
    if (st.fileOrder)
        st.sql += ", (SELECT rowid FROM music WHERE path = p.path LIMIT 1)";
    else if (request.songRow)
        st.sql += ", m.rowid IS NOT NULL, m.rate, m.length, m.comment";
    for (const std::string& lookup : lookups)
        st.sql += ", " + lookup;
    st.sql += " FROM p";
    if (st.songColumn > 0)
        st.sql += " LEFT JOIN music m ON m.rowid = (SELECT rowid FROM music WHERE path = p.path LIMIT 1)";
    st.sql += ";";
    return st;
}

// The rows come in the order the statement reads them, far from the order of their places
// in a long list: they are gathered as they come (their texts in one pool), then written
// to their places with the memory of the places some rows ahead fetched first.
class FactsArrivals {
public:
    FactsArrivals(const MyFunctions& fn, const FactsStatement& statement, const std::vector<std::size_t>& order)
        : m_fn(fn), m_st(statement), m_order(order)
    {
        m_arrivals.reserve(order.size());
    }

    void Take(const char* const* field)
    {
        const int place = field[0] ? store::LeadingInt(field[0]) : -1;
        if (place < 0 || place >= static_cast<int>(m_order.size()))
            return;
        Arrival a;
        a.place = m_order[static_cast<std::size_t>(place)];
        if (m_st.idColumn > 0 && field[m_st.idColumn])
            a.id = std::strtoll(field[m_st.idColumn], nullptr, 10);
        if (m_st.songColumn > 0 && number(field[m_st.songColumn]) != 0)
            song(a, field + m_st.songColumn + 1);
        if (m_st.playColumn > 0 && field[m_st.playColumn]) {
            a.played = true;
            keep(field[m_st.playColumn], a.lastPlayed, a.lastPlayedSize);
        }
        if (m_st.flagColumn > 0)
            a.flag = number(field[m_st.flagColumn]);
        for (std::size_t n = 0; n < 3; ++n)
            if (m_st.markColumn[n] > 0)
                a.marked[n] = number(field[m_st.markColumn[n]]) != 0;
        m_arrivals.push_back(a);
    }

    // A long list's rows of table music, read by rowid after the statement gave the rowids.
    void ReadSongRowsInFileOrder(CppSQLite3DB& db)
    {
        std::vector<std::uint32_t> byRow;
        byRow.reserve(m_arrivals.size());
        for (std::size_t i = 0; i < m_arrivals.size(); ++i)
            if (m_arrivals[i].id >= 0)
                byRow.push_back(static_cast<std::uint32_t>(i));
        std::sort(byRow.begin(), byRow.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return m_arrivals[a].id < m_arrivals[b].id; });
        std::string rows = "[";
        for (const std::uint32_t i : byRow)
            rows.append(rows.size() > 1 ? "," : "").append(std::to_string(m_arrivals[i].id));
        rows += ']';
        // The rows come in the order of the array: the arrivals some rows ahead are fetched first.
        db.ForEachRow("SELECT j.key, m.rate, m.length, m.comment FROM json_each(?1) AS j "
                      "CROSS JOIN music AS m ON m.rowid = j.value;",
                      {rows}, [&](const char* const* field, int) {
                          const int n = field[0] ? store::LeadingInt(field[0]) : -1;
                          if (n < 0 || n >= static_cast<int>(byRow.size()))
                              return;
                          if (static_cast<std::size_t>(n) + kAhead < byRow.size())
                              fetch(&m_arrivals[byRow[static_cast<std::size_t>(n) + kAhead]]);
                          song(m_arrivals[byRow[static_cast<std::size_t>(n)]], field + 1);
                      });
    }

    void WriteTo(std::vector<SongFacts>& facts, bool songRow) const
    {
        for (std::size_t i = 0; i < m_arrivals.size(); ++i) {
            if (i + kAhead < m_arrivals.size())
                fetch(&facts[m_arrivals[i + kAhead].place]);
            const Arrival& a = m_arrivals[i];
            SongFacts& f = facts[a.place];
            if (songRow) {
                f.known = a.known;
                f.rate = a.rate;
                f.length = a.length;
                f.comment.assign(m_texts, a.comment, a.commentSize);
            }
            if (a.played)
                f.lastPlayed.assign(m_texts, a.lastPlayed, a.lastPlayedSize);
            f.flag = a.flag;
            f.marked = a.marked;
        }
    }

private:
    struct Arrival {
        std::size_t place = 0;
        long long id = -1; // the row of table music (a long list)
        int rate = 0, length = 0, flag = 0;
        bool known = false, played = false;
        std::array<bool, 3> marked{};
        std::size_t comment = 0, commentSize = 0, lastPlayed = 0, lastPlayedSize = 0;
    };
    static constexpr std::size_t kAhead = 8;

    template <class T> static void fetch(const T* item)
    {
        const char* at = reinterpret_cast<const char*>(item);
        for (std::size_t line = 0; line < sizeof(*item); line += 64)
            __builtin_prefetch(at + line, 1);
    }
    static int number(const char* text) { return text ? store::LeadingInt(text) : 0; }
    void keep(std::string_view text, std::size_t& at, std::size_t& size)
    {
        at = m_texts.size();
        m_texts += text;
        size = text.size();
    }
    void song(Arrival& a, const char* const* field)
    {
        a.known = true;
        a.rate = number(field[0]);
        a.length = number(field[1]);
        // Only a text with a bracket holds anything the stored form changes.
        if (const char* comment = field[2]) {
            if (std::strchr(comment, '['))
                keep(m_fn.UnescapeSql(comment), a.comment, a.commentSize);
            else
                keep(comment, a.comment, a.commentSize);
        }
    }

    const MyFunctions& m_fn;
    const FactsStatement& m_st;
    const std::vector<std::size_t>& m_order;
    std::vector<Arrival> m_arrivals;
    std::string m_texts;
};

} // namespace

std::vector<SongFacts> CMusicDb::GetSongFacts(const std::vector<std::string>& paths, const SongFactsRequest& request,
                                              int own)
{
    std::vector<SongFacts> facts(paths.size());
    if (paths.empty())
        return facts;
    std::vector<std::size_t> order;
    // ?1 the paths (as jsonArray gives them), ?2 the dance name, ?3..?5 the sources of lists 1..3 (stored forms).
    std::vector<std::string> params{jsonArray(m_fn, paths, order), m_fn.EscapeSql(request.danceName)};
    for (const std::string& source : request.sources)
        params.push_back(m_fn.EscapeSql(source));
    const FactsStatement statement = factsStatement(request, paths.size());
    FactsArrivals arrivals(m_fn, statement, order);
    Run(own, [&](CppSQLite3DB& db) {
        const SmallPageCache small(db, kFactsCachePages);
        // A long list's two statements see the same data.
        if (statement.fileOrder && own)
            db.Execute("BEGIN;");
        db.ForEachRow(statement.sql, params, [&](const char* const* field, int) { arrivals.Take(field); });
        if (!statement.fileOrder)
            return;
        arrivals.ReadSongRowsInFileOrder(db);
        if (own)
            db.Execute("COMMIT;");
    });
    arrivals.WriteTo(facts, request.songRow);
    return facts;
}
