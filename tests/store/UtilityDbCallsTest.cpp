// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: calls lists imported from a grouped text list and read level by level.
#include "store/UtilityDb.h"

#include "ImportFixture.h"
#include "common/ForeignFiles.h"
#include "platform/win/MessageBox.h"

namespace {

using storetest::kApos;
using storetest::Rows;
using Texts = std::vector<std::string>;

class Calls : public storetest::DbFolder {
protected:
    Calls() : DbFolder("utility.db")
    {
        // The box log outlives a test, and the tests below compare its exact size, so it has to
        // start empty.
        win::ClearMessageBoxLog();
        chooser.file = dir.file("calls.dat");
    }

    int Import(const std::string& text)
    {
        testsupport::writeFile(chooser.file, text);
        return db.ImportCallsList(chooser);
    }
    Texts Names(const std::string& level)
    {
        // The second argument is 1 when the read stands on its own and 0 when it runs inside an
        // open batch. Column 0 of a row is the group, column 1 the call.
        CppSQLite3Table t = db.GetCallsOfLevel(level, 1);
        Texts names;
        for (const auto& row : RowsOf(t))
            names.push_back(row.at(1));
        return names;
    }

    storetest::FakeChooser chooser;
    CUtilityDb db;
};

TEST_F(Calls, GroupLinesNameTheCallsThatFollowThem)
{
    // Rows are group and call. A group line loses its last character whether or not that is the
    // bracket, so "[Basic" gives "Basi", and trailing blanks go first, so "[x]  " gives "x". A
    // lone "[" gives the empty group, the same one calls before the first group get. The blank
    // line in the first case is stored as an empty call.
    const struct {
        std::string text;
        Rows rows;
    } cases[] = {
        {"[Basic]\r\nCircle Left\r\n\r\n[Plus]\r\nSpin Chain Thru\r\n",
         {{"Basic", "Circle Left"}, {"Basic", ""}, {"Plus", "Spin Chain Thru"}}},
        {"[Basic\nCircle Left  \t\n", {{"Basi", "Circle Left"}}},
        {"Before Any Group\n[\nA\n[x]  \nB\n[Plus]\nC",
         {{"", "Before Any Group"}, {"", "A"}, {"x", "B"}, {"Plus", "C"}}},
        {"[Rock'n Roll Plus]\nBoy's Turn \"Thru\"\n",
         {{"Rock'n Roll Plus", "Boy" + kApos + "s Turn [\xC2\xA3]Thru[\xC2\xA3]"}}},
    };
    for (const auto& c : cases) {
        // The number of calls serves as the truth value here. As the next check compares the whole
        // table, rows left over from the case before would fail it.
        ASSERT_TRUE(Import(c.text)) << c.text;
        EXPECT_EQ(Query("select * from calls order by rowid;"), c.rows) << c.text;
    }
    EXPECT_EQ(chooser.asked.at(0), "file dat Data files (*.dat)|*.dat|All Files (*.*)|*.*||");
    // The import has run four times by now, so it must cope with an index that already exists and
    // still end with this single one.
    EXPECT_EQ(Col("select name from sqlite_master where type='index';"), Texts{"idx_calls"});
    EXPECT_EQ(db.GetVersionText(), "2.03");
}

TEST_F(Calls, ALevelFindsEveryGroupThatNamesItOnce)
{
    // The repeated call and the group "Plus Calls" are there for the lookup: a level matches any
    // group that contains its name, in any case, and a call listed twice comes back once.
    Import("Ungrouped\n[Plus]\nSpin Chain Thru\nSpin Chain Thru\n[Plus Calls]\nDixie Grand\n"
           "[Basic and Mainstream]\nCircle Left\n[Rock'n Roll]\nBoy's Turn\n");
    EXPECT_EQ(Names("Plus"), (Texts{"Spin Chain Thru", "Dixie Grand"}));
    EXPECT_EQ(Names("plus"), (Texts{"Spin Chain Thru", "Dixie Grand"}));
    EXPECT_EQ(Names("Mainstream"), Texts{"Circle Left"});
    EXPECT_EQ(Names("Rock'n"), Texts{"Boy" + kApos + "s Turn"});
    // Ungrouped calls have an empty group, which must not count as containing a level's name.
    for (const char* level : {"Basic", "Mainstream", "Plus", "Advance 1", "Advance 2", "Challenge 1", "Challenge 2",
                              "Challenge 3A", "Challenge 3B", "Challenge 4"})
        for (const std::string& name : Names(level))
            EXPECT_NE(name, "Ungrouped") << level;
    db.BeginBatch();
    // The rows are read after the commit, which works because the table holds its results in
    // memory.
    CppSQLite3Table t = db.GetCallsOfLevel("Basic", 0);
    db.CommitBatch();
    EXPECT_EQ(RowsOf(t), (Rows{{"Basic and Mainstream", "Circle Left"}}));
}

TEST_F(Calls, AListThatCannotBeReadKeepsTheCalls)
{
    Import("[Basic]\nCircle Left\n");
    for (const std::string& path : {dir.file("missing.dat"), dir.str()}) {
        win::ClearMessageBoxLog();
        // Set directly, as Import would create the missing file by writing it.
        chooser.file = path;
        EXPECT_FALSE(db.ImportCallsList(chooser));
        EXPECT_EQ(Names("Basic"), Texts{"Circle Left"});
        EXPECT_EQ(win::MessageBoxLog().size(), 1u) << path;
    }
    win::ClearMessageBoxLog();
    // An empty path stands for a cancelled choice: the import fails like the others, but without a
    // box.
    chooser.file.clear();
    EXPECT_FALSE(db.ImportCallsList(chooser));
    EXPECT_EQ(Names("Basic"), Texts{"Circle Left"});
    EXPECT_TRUE(win::MessageBoxLog().empty());
}

// A file that is no calls list is refused with a box and the calls stay; a list with a
// few lines that are no text takes the rest and says how many it passed over.
TEST_F(Calls, AFileThatIsNoCallsListKeepsTheCalls)
{
    Import("[Basic]\nCircle Left\n");
    std::string random(200 * 1024, '\0');
    // A fixed seed gives the same bytes on each run; the unsigned product wraps by definition.
    unsigned seed = 12345;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    const std::string mp3 = "ID3\x03\0\0\0\0\x0f\x76TIT2\0\0\0\x05\0\0\0Song" + std::string("\xff\xfb\x90\x64", 4) +
                            random.substr(0, 20000);
    // The three verdicts differ in what is lacking: calls, text, or a level group. A bracketed
    // line amid running text does not make the text a list.
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "holds no calls"},
        {"only blank lines and a group", "[Plus]\n\n\n", "holds no calls"},
        {"random bytes", random, "is not a calls list"},
        {"an MP3", mp3, "is not a calls list"},
        {"text without groups", "Dear caller,\nhere are the notes of the dance.\nSee you\n", "no level group"},
        {"a letter with one [x] line", "Dear caller,\n[x] I come on Friday\nSee you at the dance\n", "no level group"},
        {"running text with a [ line", testsupport::Prose(40) + "[Notes]\r\n" + testsupport::Prose(40, 3),
         "no level group"},
        {"an INI file", testsupport::kIniFile, "no level group"},
        {"a music CSV file", testsupport::MusicCsvFile(20), "no level group"},
    };
    for (const auto& c : cases) {
        win::ClearMessageBoxLog();
        EXPECT_EQ(Import(c.text), 0) << c.what;
        EXPECT_EQ(Names("Basic"), Texts{"Circle Left"}) << c.what;
        ASSERT_EQ(win::MessageBoxLog().size(), 1u) << c.what;
        EXPECT_NE(win::MessageBoxLog()[0].text.find(c.says), std::string::npos) << win::MessageBoxLog()[0].text;
        EXPECT_NE(win::MessageBoxLog()[0].text.find(chooser.file), std::string::npos) << c.what;
    }

    win::ClearMessageBoxLog();
    // Three calls are taken and two lines passed over, one for its control bytes and one of 150
    // characters.
    EXPECT_EQ(
        Import("[Plus]\nSpin Chain Thru\nDixie Grand\nTag the Line\n\x01\x02\x03junk\n" + std::string(150, 'x') + "\n"),
        3);
    EXPECT_EQ(Names("Plus"), (Texts{"Spin Chain Thru", "Dixie Grand", "Tag the Line"}));
    // A list that is accepted replaces the whole table, so the group stored at the start is gone.
    EXPECT_TRUE(Names("Basic").empty());
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win::MessageBoxLog()[0].text.rfind("2 lines of the calls list", 0), 0u) << win::MessageBoxLog()[0].text;
}

} // namespace
