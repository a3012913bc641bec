// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/FolderOrder.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <string>

namespace folderorder {

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A text whose plain byte order is the natural order of the name: letters folded to
// lower case; a run of digits becomes '0', its length without leading zeros and those
// digits, so it sorts against other characters as any digit does and against another
// number by its value. File names are at most 255 bytes, so one byte holds a length.
std::string naturalKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size() + 4);
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!isDigit(c)) {
            key += win::AsciiLower(name[i]);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < name.size() && isDigit(static_cast<unsigned char>(name[end])))
            ++end;
        while (i + 1 < end && name[i] == '0')
            ++i;
        key += '0';
        key += static_cast<char>(std::min<size_t>(end - i, 255));
        key.append(name.substr(i, end - i));
        i = end;
    }
    return key;
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const std::string ka = naturalKey(a), kb = naturalKey(b);
    // Names alike but for case or leading zeros go by their bytes.
    return ka != kb ? ka < kb : a < b;
}

std::vector<FolderEntry> SortedEntries(const std::filesystem::path& folder, std::error_code& ec)
{
    namespace fs = std::filesystem;
    // Paths kept as text: a copied fs::path copies each of its parts as well.
    std::vector<FolderEntry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        entries.push_back({it->path().native(), it->is_directory(kind)});
    }
    // Each name's key made once, not once per comparison; the entries move once, at the end.
    std::vector<std::string_view> names(entries.size());
    std::vector<std::string> keys(entries.size());
    std::vector<size_t> order(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        const std::string& full = entries[k].path;
        const size_t slash = full.rfind('/');
        names[k] = std::string_view(full).substr(slash == std::string::npos ? 0 : slash + 1);
        keys[k] = naturalKey(names[k]);
        order[k] = k;
    }
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const int c = keys[x].compare(keys[y]);
        return c != 0 ? c < 0 : names[x] < names[y];
    });
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const size_t k : order)
        sorted.push_back(std::move(entries[k]));
    return sorted;
}

} // namespace folderorder
