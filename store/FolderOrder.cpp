#include "store/FolderOrder.h"

#include <algorithm>

namespace folderorder {

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The end of the run of digits that starts at i.
size_t digitsEnd(std::string_view s, size_t i)
{
    while (i < s.size() && isDigit(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// Below, equal or above zero as a comes before, with or after b.
int compare(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (isDigit(ca) && isDigit(cb)) {
            // By value: without leading zeros the longer run is the larger number.
            const size_t endA = digitsEnd(a, i), endB = digitsEnd(b, j);
            while (i + 1 < endA && a[i] == '0')
                ++i;
            while (j + 1 < endB && b[j] == '0')
                ++j;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            if (const int c = a.substr(i, endA - i).compare(b.substr(j, endB - j)); c != 0)
                return c;
            i = endA;
            j = endB;
            continue;
        }
        if (folded(ca) != folded(cb))
            return folded(ca) < folded(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const int c = compare(a, b);
    return c != 0 ? c < 0 : a < b;
}

std::vector<std::filesystem::directory_entry> SortedEntries(const std::filesystem::path& folder,
                                                            std::error_code& ec)
{
    namespace fs = std::filesystem;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // Each name once, not once per comparison.
    std::vector<std::pair<std::string, size_t>> names;
    names.reserve(entries.size());
    for (size_t k = 0; k < entries.size(); ++k)
        names.emplace_back(entries[k].path().filename().string(), k);
    std::sort(names.begin(), names.end(), [](const auto& x, const auto& y) { return NaturalLess(x.first, y.first); });
    std::vector<fs::directory_entry> sorted;
    sorted.reserve(entries.size());
    for (const auto& n : names)
        sorted.push_back(std::move(entries[n.second]));
    return sorted;
}

} // namespace folderorder
