// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The level documents delivered with the program, their calls and the calls lists a new utility.db starts with.
#include "store/LevelDocuments.h"

#include "ImportFixture.h"
#include "platform/win/ShellLink.h"
#include "store/MyFunctions.h"
#include "store/UtilityDb.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

const Texts kLevels = {"Basic",       "Mainstream",  "Plus",         "Advance 1",    "Advance 2",
                       "Challenge 1", "Challenge 2", "Challenge 3A", "Challenge 3B", "Challenge 4"};

std::map<std::string, Texts> callsByLevel()
{
    std::map<std::string, Texts> levels;
    for (const leveldocs::LevelCall& call : leveldocs::Calls())
        levels[call.level].push_back(call.name);
    return levels;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

TEST(LevelCalls, EveryLevelListsCallsAndNoProgramListsACallTwice)
{
    const auto levels = callsByLevel();
    MyFunctions fn;
    for (int level = 1; level <= 10; ++level) {
        // The names the show-calls window looks the levels up by.
        EXPECT_EQ(fn.LevelDisplayName(level), kLevels[size_t(level - 1)]);
        EXPECT_GE(levels.count(kLevels[size_t(level - 1)]) ? levels.at(kLevels[size_t(level - 1)]).size() : 0u, 15u)
            << kLevels[size_t(level - 1)];
    }
    EXPECT_EQ(levels.size(), 10u);
    // A level adds to the levels before it in its program.
    const std::vector<Texts> programs = {{"Basic", "Mainstream", "Plus"},
                                         {"Advance 1", "Advance 2"},
                                         {"Challenge 1", "Challenge 2", "Challenge 3A", "Challenge 3B", "Challenge 4"}};
    for (const Texts& program : programs) {
        std::map<std::string, std::string> seen;
        for (const std::string& level : program)
            for (const std::string& call : levels.at(level)) {
                EXPECT_FALSE(call.empty()) << level;
                const auto [at, added] = seen.emplace(lower(call), level);
                EXPECT_TRUE(added) << "\"" << call << "\" is a call of " << at->second << " and of " << level;
            }
    }
}

TEST(LevelCalls, TheDocumentsBesideTheProgramListTheCallsOfTheirLevel)
{
    const std::string folder = leveldocs::SourceFolder(win::ProgramPath());
    ASSERT_FALSE(folder.empty()) << "no ListAndDefHtml/ beside " << win::ProgramPath();
    const auto levels = callsByLevel();
    const struct {
        const char* level;
        const char* html;
        const char* pdf;
    } docs[] = {
        {"Basic", "blist.htm", "B_List.pdf"},
        {"Mainstream", "mlist.htm", "M_List.pdf"},
        {"Plus", "plist.htm", "Plus_List.pdf"},
        {"Advance 1", "a1list.htm", "Advance_List.pdf"},
        {"Advance 2", "a2list.htm", "Advance_List.pdf"},
        {"Challenge 1", "c1list.htm", "C-1_List.pdf"},
        {"Challenge 2", "c2list.htm", "C-2_List.pdf"},
        {"Challenge 3A", "c3alist.htm", "C-3A_List.pdf"},
        {"Challenge 3B", "c3blist.htm", "C-3B_List.pdf"},
        {"Challenge 4", "c4list.htm", "C-4_List.pdf"},
    };
    for (const auto& d : docs) {
        const std::string html = readFile(fs::path(folder) / leveldocs::kHtmlFolder / d.html);
        const std::string pdf = readFile(fs::path(folder) / leveldocs::kPdfFolder / d.pdf);
        EXPECT_NE(html.find("<title>" + std::string(d.level) + " - List of Calls</title>"), std::string::npos)
            << d.html;
        ASSERT_EQ(pdf.rfind("%PDF-1.4", 0), 0u) << d.pdf;
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << d.pdf;
        for (const std::string& call : levels.at(d.level)) {
            EXPECT_NE(html.find(call), std::string::npos) << d.html << " lacks " << call;
            EXPECT_NE(pdf.find(call), std::string::npos) << d.pdf << " lacks " << call;
        }
    }
    // Every definitions document says that none are included, in both forms.
    for (const char* name : {"bdef.htm", "c4def.htm"})
        EXPECT_NE(readFile(fs::path(folder) / leveldocs::kHtmlFolder / name).find("does not include the definitions"),
                  std::string::npos)
            << name;
    for (const char* name : {"B_Definitions.pdf", "Advance_Definitions.pdf", "C-4_Definitions.pdf"})
        EXPECT_NE(readFile(fs::path(folder) / leveldocs::kPdfFolder / name).find("does not include the definitions"),
                  std::string::npos)
            << name;
}

class LevelDocuments : public storetest::DataFolder {
protected:
    void write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    testsupport::TempDir source;
};

TEST_F(LevelDocuments, DeliverCopiesWhatTheDataFolderLacksAndNeverReplacesAFile)
{
    const fs::path from = source.path();
    write(from / "ListAndDefHtml" / "blist.htm", "delivered list");
    write(from / "ListAndDefHtml" / "bdef.htm", "delivered definitions");
    write(from / "ListAndDef" / "B_List.pdf", "delivered pdf");
    write(from / "ListAndDef" / "C-4_List.pdf", "delivered c4");
    fs::create_directories(from / "ListAndDef" / "a folder");

    const fs::path data = dir.path();
    write(data / "ListAndDefHtml" / "bdef.htm", "the caller's own");
    fs::create_directories(data / "ListAndDef");
    fs::create_symlink(data / "nowhere.pdf", data / "ListAndDef" / "B_List.pdf");

    EXPECT_EQ(leveldocs::Deliver(from.string(), data.string()), 2);
    EXPECT_EQ(readFile(data / "ListAndDefHtml" / "blist.htm"), "delivered list");
    EXPECT_EQ(readFile(data / "ListAndDefHtml" / "bdef.htm"), "the caller's own");
    EXPECT_TRUE(fs::is_symlink(data / "ListAndDef" / "B_List.pdf"));
    EXPECT_EQ(readFile(data / "ListAndDef" / "C-4_List.pdf"), "delivered c4");
    EXPECT_FALSE(fs::exists(data / "ListAndDef" / "a folder"));

    // Again: everything is there, nothing is copied or changed.
    write(data / "ListAndDefHtml" / "blist.htm", "edited by the caller");
    EXPECT_EQ(leveldocs::Deliver(from.string(), data.string()), 0);
    EXPECT_EQ(readFile(data / "ListAndDefHtml" / "blist.htm"), "edited by the caller");
    // Nothing to deliver from.
    EXPECT_EQ(leveldocs::Deliver("", data.string()), 0);
    EXPECT_EQ(leveldocs::Deliver((from / "missing").string(), data.string()), 0);
}

TEST_F(LevelDocuments, TheSourceIsBesideTheProgramOrInItsInstalledFolder)
{
    const fs::path root = source.path();
    fs::create_directories(root / "lib" / "mirtal");
    const std::string program = (root / "lib" / "mirtal" / "mirtal").string();
    EXPECT_EQ(leveldocs::SourceFolder(program, "../../share/mirtal"), "");
    write(root / "share" / "mirtal" / "ListAndDef" / "B_List.pdf", "pdf");
    EXPECT_EQ(leveldocs::SourceFolder(program, "../../share/mirtal"), (root / "share" / "mirtal").string());
    write(root / "lib" / "mirtal" / "ListAndDefHtml" / "blist.htm", "html");
    EXPECT_EQ(leveldocs::SourceFolder(program, "../../share/mirtal"), (root / "lib" / "mirtal").string());
}

class SeededCalls : public storetest::DbFolder {
protected:
    SeededCalls() : DbFolder("utility.db") {}
    Texts Names(const std::string& level)
    {
        CppSQLite3Table t = db.GetCallsOfLevel(level, 1);
        Texts names;
        for (const auto& row : RowsOf(t))
            names.push_back(row.at(1));
        return names;
    }
    CUtilityDb db;
};

TEST_F(SeededCalls, ANewFileGetsTheDeliveredCallsOnceAndEachLevelFindsOnlyItsOwn)
{
    db.Init();
    const auto levels = callsByLevel();
    EXPECT_EQ(db.SeedCalls(), int(leveldocs::Calls().size()));
    for (const std::string& level : kLevels) {
        Texts names = Names(level);
        Texts expected = levels.at(level);
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        // "Advance 1" finds no call of Advance 2, "Challenge 3A" none of 3B.
        EXPECT_EQ(names, expected) << level;
    }
    // The next start keeps them: no call is stored twice.
    EXPECT_EQ(db.SeedCalls(), 0);
    EXPECT_EQ(Col("select count(*) from calls;"), Texts{std::to_string(leveldocs::Calls().size())});
    EXPECT_EQ(Col("select count(*) from sqlite_master where name='idx_calls';"), Texts{"1"});
    // Seeding is no import: the file keeps "no import yet".
    EXPECT_EQ(db.GetVersionText(), ".");
}

TEST_F(SeededCalls, ImportedCallsAreNeverReplaced)
{
    // An imported list, and a file made before the calls table existed.
    for (bool imported : {true, false}) {
        fs::remove(dir.file("utility.db"));
        if (imported) {
            db.Init();
            Run("insert into calls values('Plus','My Own Call');");
        } else {
            Run("create table ini(name varchar(75), value varchar(75));");
        }
        const int stored = db.SeedCalls();
        if (imported) {
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(Query("select * from calls;"), (storetest::Rows{{"Plus", "My Own Call"}}));
        } else {
            EXPECT_EQ(stored, int(leveldocs::Calls().size()));
            EXPECT_FALSE(Names("Challenge 4").empty());
        }
    }
}

} // namespace
