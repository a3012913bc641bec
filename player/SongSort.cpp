// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/SongSort.h"

#include "store/TextKey.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string_view>

int g_sortKeys1[20];
int g_sortKeys2[20];
int g_sortKeys3[20];
int g_sortKeys[20];
int g_sortDescending1 = 0;
int g_sortDescending2 = 0;
int g_sortDescending3 = 0;
int g_sortDescending = 0;
std::vector<std::string> g_filterMatches;

namespace songsort {

int* KeyOrder(int list) { return list == 1 ? g_sortKeys1 : (list == 2 ? g_sortKeys2 : g_sortKeys3); }

int& DescendingFlag(int list)
{
    return list == 1 ? g_sortDescending1 : (list == 2 ? g_sortDescending2 : g_sortDescending3);
}

void TakeSettings(const int (&descending)[3], bool resetKeys)
{
    for (int n = 1; n <= 3; ++n) {
        DescendingFlag(n) = descending[n - 1] ? 1 : 0;
        if (resetKeys)
            std::iota(KeyOrder(n), KeyOrder(n) + 20, 0);
    }
    if (resetKeys) {
        std::iota(std::begin(g_sortKeys), std::end(g_sortKeys), 0);
        g_sortDescending = 0;
    }
}

void PromoteKey(int list, int column)
{
    int* keys = KeyOrder(list);
    int order[20];
    order[0] = column;
    int n = 1;
    for (int i = 0; i < 19; ++i)
        if (keys[i] != column && n < 20)
            order[n++] = keys[i];
    for (int i = 0; n < 20; ++i)
        order[n++] = keys[19 - i]; // only when the column was not among the first 19
    std::copy(order, order + 20, keys);
    std::copy(keys, keys + 20, g_sortKeys);
}

int CompareRows(const CMemArray& a, const CMemArray& b)
{
    // Texts compare as unsigned bytes: rates and lengths sort as texts, dates
    // written year first in time order.
    for (int k = 0; k < 6; ++k) {
        const int c = a.Col(g_sortKeys[k]).compare(b.Col(g_sortKeys[k]));
        if (c != 0) {
            const int r = c < 0 ? -1 : 1;
            return g_sortDescending == 1 ? -r : r;
        }
    }
    return 0;
}

void SortRows(std::vector<CMemArray>& rows)
{
    // A compact record per row is sorted, not the rows of ten texts: the leading bytes of the
    // first three keys decide most comparisons without reaching the rows, the full comparison
    // runs only where they cannot, and each row moves once at the end. Rows that compare
    // equal keep their order.
    constexpr std::size_t kKeys = 3;
    struct Entry {
        std::array<store::TextKey, kKeys> key;
        std::uint32_t row;
    };
    std::array<int, kKeys> column{};
    std::array<std::size_t, kKeys> shared{};
    // Keys are taken past the bytes every row shares in their column, found for all keys in
    // one pass: the rows of a long list do not stay in the caches from one pass to the next.
    std::array<std::string_view, kKeys> first{};
    for (std::size_t k = 0; k < kKeys; ++k) {
        column[k] = g_sortKeys[k];
        if (!rows.empty())
            first[k] = rows.front().Col(column[k]);
        shared[k] = first[k].size();
    }
    for (std::size_t i = 1; i < rows.size(); ++i)
        for (std::size_t k = 0; k < kKeys; ++k)
            shared[k] = store::SharedLength(first[k], rows[i].Col(column[k]), shared[k]);
    std::vector<Entry> entries(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t k = 0; k < kKeys; ++k)
            entries[i].key[k] = store::TextKey(rows[i].Col(column[k]), shared[k]);
        entries[i].row = static_cast<std::uint32_t>(i);
    }
    const int direction = g_sortDescending == 1 ? -1 : 1;
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        for (std::size_t k = 0; k < kKeys; ++k) {
            const int c = a.key[k].Compare(b.key[k]);
            if (c != 0)
                return direction * c < 0;
            if (!a.key[k].SameText(b.key[k]))
                break;
        }
        const int c = CompareRows(rows[a.row], rows[b.row]);
        return c != 0 ? c < 0 : a.row < b.row;
    });
    // Each row moves once, along the cycles of the new order, inside the vector it is in. The
    // rows of a cycle lie far apart: a second cursor runs some steps ahead along the cycle and
    // has their memory fetched before the moves reach them.
    std::vector<std::uint32_t> source(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        source[i] = entries[i].row;
    std::vector<Entry>().swap(entries);
    const auto fetch = [&rows](std::size_t row) {
        const char* at = reinterpret_cast<const char*>(&rows[row]);
        for (std::size_t line = 0; line < sizeof(CMemArray); line += 64)
            __builtin_prefetch(at + line);
    };
    constexpr int kAhead = 8;
    std::vector<bool> placed(rows.size());
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (placed[start] || source[start] == start)
            continue;
        std::size_t ahead = start;
        for (int step = 0; step < kAhead && (step == 0 || ahead != start); ++step) {
            ahead = source[ahead];
            fetch(ahead);
        }
        CMemArray held = std::move(rows[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = source[at];
            if (from == start) {
                rows[at] = std::move(held);
                break;
            }
            if (ahead != start) {
                ahead = source[ahead];
                fetch(ahead);
            }
            rows[at] = std::move(rows[from]);
            at = from;
        }
    }
}

} // namespace songsort
