// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The lists' sort state and the sort on their own: each list's key order and
// descending flag, a column promoted to the first key, the byte order of the
// texts, and rows that compare equal keeping their order.
#include "player/SongSort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SongSortTest : public ::testing::Test {
protected:
    void SetUp() override { songsort::TakeSettings({0, 0, 0}, true); }
    void TearDown() override { songsort::TakeSettings({0, 0, 0}, true); }

    static CMemArray Row(const std::string& c0, const std::string& c1, const std::string& tag)
    {
        CMemArray r;
        r.SetAll(c0, c1, "", "", "", "", "", "", "", tag); // column 9: no sort key reaches it
        return r;
    }
    static std::vector<std::string> Tags(const std::vector<CMemArray>& rows)
    {
        std::vector<std::string> out;
        for (const CMemArray& r : rows)
            out.push_back(r.GetCol(9));
        return out;
    }
};

TEST_F(SongSortTest, EachListKeepsItsOwnKeyOrderAndFlag)
{
    songsort::TakeSettings({1, 0, 1}, true);
    EXPECT_EQ(songsort::DescendingFlag(1), 1);
    EXPECT_EQ(songsort::DescendingFlag(2), 0);
    EXPECT_EQ(songsort::DescendingFlag(3), 1);
    EXPECT_EQ(&songsort::DescendingFlag(7), &songsort::DescendingFlag(3)) << "any other number is list 3";

    songsort::PromoteKey(2, 4);
    const int* keys = songsort::KeyOrder(2);
    EXPECT_EQ(std::vector<int>(keys, keys + 6), (std::vector<int>{4, 0, 1, 2, 3, 5}));
    EXPECT_EQ(songsort::KeyOrder(1)[0], 0) << "the other lists keep their order";
    EXPECT_EQ(g_sortKeys[0], 4) << "the promoted list's keys are the ones compared";
    songsort::PromoteKey(2, 1);
    EXPECT_EQ(std::vector<int>(keys, keys + 6), (std::vector<int>{1, 4, 0, 2, 3, 5}));
}

TEST_F(SongSortTest, RowsSortByTheirKeysAsBytesAndEqualRowsKeepTheirOrder)
{
    songsort::PromoteKey(1, 1);
    std::vector<CMemArray> rows = {Row("b", "B", "1"), Row("a", "a", "2"), Row("a", "B", "3"), Row("c", "B", "4"),
                                   Row("a", "\xC3\xA4", "5")};
    // Column 1 first: "B" (0x42) before "a" (0x61) before "ä" (0xC3); then column 0.
    songsort::SortRows(rows);
    EXPECT_EQ(Tags(rows), (std::vector<std::string>{"3", "1", "4", "2", "5"}));
    EXPECT_EQ(songsort::CompareRows(rows[0], rows[1]), -1);
    EXPECT_EQ(songsort::CompareRows(rows[1], rows[0]), 1);

    std::vector<CMemArray> equal = {Row("x", "y", "1"), Row("x", "y", "2"), Row("x", "y", "3")};
    songsort::SortRows(equal);
    EXPECT_EQ(Tags(equal), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(songsort::CompareRows(equal[0], equal[1]), 0);

    g_sortDescending = 1;
    songsort::SortRows(rows);
    EXPECT_EQ(Tags(rows), (std::vector<std::string>{"5", "2", "4", "1", "3"}));
    g_sortDescending = 0;
}

} // namespace
