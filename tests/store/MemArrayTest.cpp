// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MemArray.h"

#include <gtest/gtest.h>

namespace {

// The plain row has ten columns, 0 to 9, and the large row 25, 0 to 24. An index outside that
// range must read as an empty text and be ignored on writing.
TEST(ListRecords, ColumnsOutsideTheRowReadEmptyAndAreNotWritten)
{
    CMemArray row;
    row.SetAll("0", "1", "2", "3", "4", "5", "6", "7", "8", "9");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(row.GetCol(i), std::to_string(i));
    // One index just below the range, one just above it, and one far beyond.
    for (int i : {-1, 10, 25})
        EXPECT_EQ(row.GetCol(i), "");
    // Both writes must be dropped. Column 9 is read afterwards because it lies next to the first
    // index outside.
    row.SetCol(10, "x");
    row.SetCol(-1, "x");
    EXPECT_EQ(row.GetCol(9), "9");
    EXPECT_EQ(row.GetCol6(), "6");

    CMemArrayLarge large;
    std::string cols[25];
    for (int i = 0; i < 25; ++i)
        cols[i] = std::string("c") + std::to_string(i);
    large.SetAll(cols);
    // 20 and 24 are valid here though outside the plain row; 25 is the first index past the end.
    EXPECT_EQ(large.GetCol(20), "c20");
    EXPECT_EQ(large.GetCol(24), "c24");
    EXPECT_EQ(large.GetCol(25), "");
    EXPECT_EQ(large.GetCol20(), "c20");
}

// The large row keeps its texts in one block: a text changed, grown or emptied in the middle
// leaves every other text as it was.
TEST(ListRecords, LargeRowTextsChangeInPlace)
{
    CMemArrayLarge row;
    row.Assign({"title", "/p/a.mp3", "44100"});
    EXPECT_EQ(row.GetCol(1), "/p/a.mp3");
    EXPECT_EQ(row.GetCol(3), "") << "texts not given are empty";
    // Longer than 65535 characters, so a 16-bit length or offset could not hold it.
    const std::string longText(70000, 'x');
    struct Step {
        int col;
        std::string text;
    };
    // The last text is set first, so the long text in column 1 and the emptied column 0 must both
    // leave it intact. Column 1 then shrinks again to two characters. Column 25 is outside the
    // row, so expected does not change for it.
    const Step steps[] = {{24, "last"}, {1, longText}, {0, ""}, {2, "Ärger ☕"}, {1, "/q"}, {12, "01:05;"}, {25, "no"}};
    std::string expected[25] = {"title", "/p/a.mp3", "44100"};
    for (const Step& s : steps) {
        row.SetCol(s.col, s.text);
        if (s.col >= 0 && s.col < 25)
            expected[s.col] = s.text;
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ(row.GetCol(i), expected[i]) << "after text " << s.col << ", text " << i;
    }
    CMemArrayLarge copy = row;
    row.Assign({"a", "b"});
    EXPECT_EQ(copy.GetCol(24), "last");
    EXPECT_EQ(row.GetCol(24), "") << "a new assignment empties the texts it does not give";
}

TEST(ListRecords, CopiesAreIndependent)
{
    CMemArray source;
    source.SetCol(3, "original");
    CMemArray copy = source;
    copy.SetCol(3, "changed");
    EXPECT_EQ(source.GetCol(3), "original");

    MemoryList2 entry;
    EXPECT_EQ(entry.GetCol0(), "");
    EXPECT_EQ(entry.GetList() + entry.GetRow() + entry.GetNaming() + entry.GetNr(), 0);
    entry.SetAll("name", "/p.mp3", "1", "/l.htm", 2, 5, 1, 9);
    MemoryList2 other;
    other = entry;
    // Overwriting the source after the assignment shows that other holds its own values.
    entry.SetAll("", "", "", "", 0, 0, 0, 0);
    EXPECT_EQ(other.GetCol1(), "/p.mp3");
    EXPECT_EQ(other.GetCol3(), "/l.htm");
    EXPECT_EQ(other.GetNaming(), 1);
    EXPECT_EQ(other.GetNr(), 9);

    CFileList file;
    EXPECT_EQ(file.GetNr(), 0);
    EXPECT_EQ(file.GetCol2(), "");
    file.SetAll(3, "/x.htm", "0");
    file.SetShown("1");
    EXPECT_EQ(file.GetCol1(), "/x.htm");
    EXPECT_EQ(file.GetCol2(), "1");
}

} // namespace
