// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Folders in the order a person reads numbered names.
#include "store/FolderOrder.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

using testsupport::TempDir;
using testsupport::writeFile;
using Names = std::vector<std::string>;

// Digit runs count by value, the rest as text: "seq 02b.txt" stands between 2 and 9 because 02
// equals 2 and '.' comes before 'b'. Case and leading zeros decide only between names otherwise
// equal, as with "Seq 101.txt" and "teacup 00012".
TEST(FolderOrder, NamesAreOrderedAsAPersonReadsThem)
{
    // Each name comes before the next.
    const Names ordered = {"cafe 2",
                           "caf\xc3\xa9",
                           "caf\xc3\xa9 2",
                           "seq 1.txt",
                           "seq 2.txt",
                           "seq 02b.txt",
                           "seq 9.txt",
                           "seq 10.txt",
                           "seq 010a.txt",
                           "seq 11.txt",
                           "seq 100.txt",
                           "Seq 101.txt",
                           "seq 101.txt",
                           "seqa.txt",
                           "Teacup 3",
                           "teacup 3a",
                           "teacup 00012",
                           "teacup 12",
                           "teacup 99999999999999999999",  // 20 digits: more than any integer holds
                           "teacup 100000000000000000000", // 21 digits
                           "Z",
                           "zz"};
    // Each neighbouring pair is asked both ways, so a comparison that calls two different names
    // equal fails too.
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(folderorder::NaturalLess(ordered[i], ordered[i + 1])) << ordered[i] << " | " << ordered[i + 1];
        EXPECT_FALSE(folderorder::NaturalLess(ordered[i + 1], ordered[i])) << ordered[i] << " | " << ordered[i + 1];
    }
    // A total order: sorting any shuffle gives the list back, and no name is before itself.
    Names shuffled = ordered;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // std::sort leaves names that tie in no set order, so the list comes back reliably only if the
    // comparison separates every pair, not just neighbours.
    std::sort(shuffled.begin(), shuffled.end(), folderorder::NaturalLess);
    EXPECT_EQ(shuffled, ordered);
    for (const std::string& n : ordered)
        EXPECT_FALSE(folderorder::NaturalLess(n, n)) << n;
}

TEST(FolderOrder, AFolderIsListedByNameWhateverOrderItsFilesWereMadeIn)
{
    TempDir dir;
    // Plain byte order would fail here as well: it puts "seq 12.txt" before "seq 2.txt" and "sub
    // 10" before "sub 2".
    const Names made = {"seq 12.txt", "seq 3.txt", "sub 2", "seq 1.txt", "seq 20.txt", "seq 2.txt", "sub 10"};
    for (const std::string& name : made)
        if (name.compare(0, 3, "sub") == 0)
            std::filesystem::create_directories(dir.file(name));
        else
            writeFile(dir.file(name), name);
    std::error_code ec;
    Names listed;
    std::vector<bool> folders;
    for (const auto& entry : folderorder::SortedEntries(dir.path(), ec)) {
        // A search from position 0 backwards can match only at the start, so this checks that each
        // path begins with the folder and a slash.
        EXPECT_EQ(entry.path.rfind(dir.str() + "/", 0), 0u) << entry.path;
        listed.push_back(std::filesystem::path(entry.path).filename().string());
        folders.push_back(entry.folder);
    }
    EXPECT_FALSE(ec);
    EXPECT_EQ(listed, (Names{"seq 1.txt", "seq 2.txt", "seq 3.txt", "seq 12.txt", "seq 20.txt", "sub 2", "sub 10"}));
    // The flags run parallel to the names; the folders come last here because "sub" sorts after
    // "seq".
    EXPECT_EQ(folders, (std::vector<bool>{false, false, false, false, false, true, true}));

    // A missing folder is reported through the error code, still clear until this call, with an
    // empty list and no exception.
    EXPECT_TRUE(folderorder::SortedEntries(dir.path() / "missing", ec).empty());
    EXPECT_TRUE(ec);
}

} // namespace
