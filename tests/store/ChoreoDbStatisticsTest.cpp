// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CChoreoDb::ExportStatistics: entry counts per level and category in "driftwelkpon.csv".
#include "store/ChoreoDb.h"

#include "ImportFixture.h"

#include <algorithm>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

// The rows of one of the levels basic .. c3b as the file lists them, last counted first.
Lines levelBlock(const std::string& label, bool extreme, const std::vector<int>& counts)
{
    // The counts follow this order: Start, Easy, Hard, Extreme if the level has it, Assymetric,
    // Home, Singingcall. An empty vector stands for all zeros; one that is too short makes at()
    // throw. The labels must match the exported text letter by letter, spelling included.
    Lines rows = {label + ";Start;;", label + ";Figure;Easy;", label + ";Figure;Hard;"};
    if (extreme)
        rows.push_back(label + ";Figure;Extreme;");
    for (const char* r : {";Figure;Assymetric;", ";Home;;", ";Singingcall;;"})
        rows.push_back(label + r);
    // Two empty lines part a block from the one before it. With the total line that makes 9 lines
    // for a level without Extreme and 10 for one with it.
    Lines block = {"", ""};
    // The total adds up the rows, not the entries, so an entry that counts in three rows adds
    // three.
    int total = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        total += counts.empty() ? 0 : counts.at(i);
    block.push_back(label + ";Total;;" + std::to_string(total));
    // The index is tested before it is lowered, so the unsigned counter runs from the last row
    // down to 0 without wrapping inside the loop.
    for (size_t i = rows.size(); i-- > 0;)
        block.push_back(rows[i] + std::to_string(counts.empty() ? 0 : counts.at(i)));
    return block;
}

class ChoreoStatistics : public storetest::DbFolder {
protected:
    ChoreoStatistics() : DbFolder("choreo.db") { db.Create(); }

    Lines FileLines()
    {
        const std::string bytes = testsupport::readFile(CChoreoDb::StatisticsPath());
        // getline also accepts a last line without a break, so the end of the file needs this
        // check of its own.
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        Lines lines;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) {
            // getline removes only the \n; the \r has to be there on every line, empty ones
            // included, and is taken off before the comparison.
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line break of " << line;
            if (!line.empty())
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    CChoreoDb db;
};

TEST_F(ChoreoStatistics, AnEmptyDatabaseGivesEveryLineWithZero)
{
    db.ExportStatistics();
    EXPECT_EQ(CChoreoDb::StatisticsPath(), dir.file("driftwelkpon.csv"));
    const Lines lines = FileLines();
    // The sum is 88 lines for the grand total and the c4 block, 4 levels with Extreme at 10 lines,
    // and 5 without it at 9: 88 + 40 + 45 = 173.
    ASSERT_EQ(lines.size(), 173u);

    // From the top: the grand total, then Challenge 4's block from its last row to its first.
    const Lines top = {
        "Total;;;0",        "", "", "c4;Total;;0", "c4;Home;Module6;0", "c4;Home;Module5;0", "c4;home;Module4;0",
        "c4;Home;Module3;0"};
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + top.size()), top);
    // These lines span the point where the c4 figure rows end and the concept rows begin, which
    // neither the check of the top nor that of the last row reaches.
    const Lines c4Tail = {"c4;Figure;Week1 Assymetric;0", "c4;Figure;Week1 Extreme;0", "c4;Figure;Week1 Hard;0",
                          "c4;Figure;Week1 Easy;0", "c4;Concept;Module6;0"};
    const auto tail = std::find(lines.begin(), lines.end(), c4Tail.front());
    ASSERT_NE(tail, lines.end());
    EXPECT_EQ(Lines(tail, tail + c4Tail.size()), c4Tail);
    // Index 87 is the last line of the c4 block, so the c3b block starts at 88.
    EXPECT_EQ(lines.at(87), "c4;Start;Week1;0");

    // Then the other levels, Basic last.
    Lines rest;
    const char* const levels[] = {"c3b", "c3a", "c2", "c1", "a2", "a1", "plus", "main", "Basic"};
    // Copying each name into a std::string makes the comparisons below compare text, not pointers.
    for (const std::string level : levels) {
        const bool extreme = level == "c1" || level == "c2" || level == "c3a" || level == "c3b";
        const Lines block = levelBlock(level, extreme, {});
        rest.insert(rest.end(), block.begin(), block.end());
    }
    EXPECT_EQ(Lines(lines.begin() + 88, lines.end()), rest);
}

TEST_F(ChoreoStatistics, EntriesCountInEveryRowTheirNameAndTypeContain)
{
    // This one entry counts in Easy, Hard and Home, and b_start_1 in Start, which gives Basic a
    // total of 4.
    db.SaveEntry("basic", "b_figure_home", "easy, hard", "x", 0, 1);
    db.SaveEntry("basic", "b_start_1", "", "x", 0, 1);
    db.SaveEntry("c1", "c1_figure_2", "extreme", "x", 0, 1);
    // "figurew10" contains "figurew1", so the entry counts under Week1 Hard, and it adds to no
    // other c4 row.
    db.SaveEntry("c4", "figurew10", "Hard", "x", 0, 1);
    db.SaveEntry("c4", "homem4_a", "", "x", 0, 1);
    // Entries of the table "any" count nowhere, although this name and type would fit several
    // rows.
    db.SaveEntry("any", "start_figure_home_sing", "easy", "x", 0, 1);
    db.ExportStatistics();
    const Lines lines = FileLines();
    ASSERT_EQ(lines.size(), 173u);

    // 4 from basic, 1 from c1 and 2 from c4.
    EXPECT_EQ(lines.at(0), "Total;;;7");
    EXPECT_EQ(lines.at(3), "c4;Total;;2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "c4;home;Module4;1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "c4;Figure;Week1 Hard;1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "c4;Figure;Week1 Easy;0"), lines.end());
    const Lines c1 = levelBlock("c1", true, {0, 0, 0, 1, 0, 0, 0});
    EXPECT_NE(std::search(lines.begin(), lines.end(), c1.begin(), c1.end()), lines.end());
    const Lines basic = levelBlock("Basic", false, {1, 1, 1, 0, 1, 0});
    EXPECT_EQ(Lines(lines.end() - basic.size(), lines.end()), basic);
}

TEST_F(ChoreoStatistics, ASecondRunWritesTheSameFile)
{
    db.SaveEntry("main", "m_start", "", "x", 0, 1);
    db.ExportStatistics();
    const std::string first = testsupport::readFile(CChoreoDb::StatisticsPath());
    // The second export has to replace the file; appending to it would double the lines.
    db.ExportStatistics();
    EXPECT_EQ(testsupport::readFile(CChoreoDb::StatisticsPath()), first);
}

TEST_F(ChoreoStatistics, AMissingLevelTableCountsNothingAndTheExportGoesOn)
{
    db.SaveEntry("c4", "startw1", "", "x", 0, 1);
    // The block of the missing table is still written, with zeros, so the file keeps its 173 lines
    // and the c4 entry is still counted.
    Run("drop table c2;");
    db.ExportStatistics();
    const Lines lines = FileLines();
    ASSERT_EQ(lines.size(), 173u);
    EXPECT_EQ(lines.at(0), "Total;;;1");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "c2;Total;;0"), lines.end());
}

} // namespace
