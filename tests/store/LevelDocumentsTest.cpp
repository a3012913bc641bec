// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The level documents delivered with the program, their calls and the calls lists a new utility.db starts with.
#include "store/LevelDocuments.h"

#include "ImportFixture.h"
#include "platform/win/ShellLink.h"
#include "store/MyFunctions.h"
#include "store/UtilityDb.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// Ten names in the order of level numbers 1 to 10, so kLevels[level - 1] belongs to MyFunctions
// level number level. The spelling must match LevelCall::level exactly, because the tests use
// these strings as map keys.
const Texts kLevels = {"Basic",       "Mainstream",  "Plus",         "Advance 1",    "Advance 2",
                       "Challenge 1", "Challenge 2", "Challenge 3A", "Challenge 3B", "Challenge 4"};

// Groups the delivered calls by level name and keeps their order within a level. A level without
// calls gets no key at all, so levels.at() on it throws std::out_of_range rather than giving an
// empty list.
std::map<std::string, Texts> callsByLevel()
{
    std::map<std::string, Texts> levels;
    for (const leveldocs::LevelCall& call : leveldocs::Calls())
        levels[call.level].push_back(call.name);
    return levels;
}

// Reads in binary, so that the text can be compared byte for byte with what was written or
// recorded. A file that cannot be opened gives an empty string, which makes the searches of the
// tests fail instead of throwing.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of the source tree: MIRTAL_TEST_SOURCE names the tree under ctest.
fs::path sourceTree(const std::string& relative)
{
    if (const char* source = std::getenv("MIRTAL_TEST_SOURCE"))
        return fs::path(source) / relative;
    // Without the variable the tree is found from this source file: three parent_path() steps go
    // from tests/store/LevelDocumentsTest.cpp to tests/store, tests and the root.
    return (fs::path(__FILE__).parent_path().parent_path().parent_path() / relative).lexically_normal();
}

// What a data folder got from the version before the lists followed their sources: a few of
// its documents (mlist.htm from the version before that) and its calls lists.
const char* const kBefore = "tests/store/levels-before";

// Compiled in from a list of initializers. The upgrade test writes these rows into a calls table
// to stand for an earlier seed, so they must stay as they were then and not follow
// leveldocs::Calls().
const std::vector<leveldocs::LevelCall> kSeededBefore = {
#include "levels-before/LevelCalls.inc"
};

// A call as a list document writes it.
std::string inHtml(const std::string& call)
{
    std::string out;
    // Going through the call once, character by character, keeps the ampersand of an entity just
    // written from being escaped a second time. Double quotes pass unchanged.
    for (char c : call)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '\'' ? "&#x27;" : std::string(1, c);
    return out;
}

// Parentheses delimit a string in PDF and a backslash escapes, so these three get a backslash in
// front: (Anything) and Spread is looked for as \(Anything\) and Spread. The result is searched in
// the raw bytes, so the documents must hold their text uncompressed.
std::string inPdf(const std::string& call)
{
    std::string out;
    // The braces in std::string{'\\', c} matter: they make a string of two characters, where round
    // brackets would mean a repeat count and a character.
    for (char c : call)
        out += c == '(' || c == ')' || c == '\\' ? std::string{'\\', c} : std::string(1, c);
    return out;
}

std::string lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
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
        // The count() test comes first so that a missing level is reported as 0 against the 15
        // wanted, instead of ending the test with an exception from at().
        EXPECT_GE(levels.count(kLevels[size_t(level - 1)]) ? levels.at(kLevels[size_t(level - 1)]).size() : 0u, 15u)
            << kLevels[size_t(level - 1)];
    }
    // Together with the loop above, which finds all ten names, this shows that no call carries a
    // level name outside kLevels.
    EXPECT_EQ(levels.size(), 10u);
    // A level adds to the levels before it in its program.
    const std::vector<Texts> programs = {{"Basic", "Mainstream", "Plus"},
                                         {"Advance 1", "Advance 2"},
                                         {"Challenge 1", "Challenge 2", "Challenge 3A", "Challenge 3B", "Challenge 4"}};
    for (const Texts& program : programs) {
        // A fresh map for each program: a call may stand in two programs, but not twice within
        // one, whether in two levels or in the same one.
        std::map<std::string, std::string> seen;
        for (const std::string& level : program)
            for (const std::string& call : levels.at(level)) {
                EXPECT_FALSE(call.empty()) << level;
                // The key is in lower case, so two spellings that differ only in case count as one
                // call. When the key is there already, emplace changes nothing and at points to
                // the earlier entry, whose level the message names.
                const auto [at, added] = seen.emplace(lower(call), level);
                EXPECT_TRUE(added) << "\"" << call << "\" is a call of " << at->second << " and of " << level;
            }
    }
}

// Where the sources the lists follow (Taminations, SquareDesk, and Sd from Advance 1 on) agree
// on a call's level; most of these calls stood elsewhere in earlier lists.
TEST(LevelCalls, EachCallStandsAtTheLevelTheSourcesAgreeOn)
{
    const struct {
        const char* call;
        const char* level;
    } agreed[] = {
        {"Chain Down the Line", "Basic"},
        {"Extend", "Basic"},
        {"Left Swing Thru", "Basic"},
        {"Pass the Ocean", "Basic"},
        {"Touch a Quarter", "Basic"},
        {"Cross Trail Thru", "Advance 1"},
        {"Scoot and Dodge", "Advance 1"},
        {"Square Chain Thru", "Advance 1"},
        {"Triple Trade", "Advance 1"},
        {"Box Transfer", "Advance 2"},
        {"Checkmate the Column", "Advance 2"},
        {"Scoot and Weave", "Advance 2"},
        {"Trail Off", "Advance 2"},
        {"Ah So", "Challenge 1"},
        {"Chisel Thru", "Challenge 2"},
        {"Grand Chain Eight", "Challenge 2"},
        {"Tag Your Neighbor", "Challenge 2"},
        {"Bias Circulate", "Challenge 3A"},
        {"Rally", "Challenge 3A"},
        {"Snap the Lock", "Challenge 3A"},
        // Two sources of three.
        {"Cut the Galaxy", "Challenge 1"},
        {"Flip the Galaxy", "Challenge 1"},
        {"Rotate", "Challenge 1"},
    };
    // A set of levels for each call shows both kinds of error: a call that is missing gives an
    // empty set through operator[], and a call listed at a second level gives a set of two.
    // Neither equals the set of one that is expected.
    std::map<std::string, std::set<std::string>> levelsOf;
    for (const leveldocs::LevelCall& call : leveldocs::Calls())
        levelsOf[call.name].insert(call.level);
    for (const auto& a : agreed)
        EXPECT_EQ(levelsOf[a.call], std::set<std::string>{a.level}) << a.call;
    // Calls that come with their current programs; a Plus list of an older revision lacked them.
    for (const char* call :
         {"Shoot the Star", "Spin Chain the Gears", "(Anything) and Spread", "Explode and (Anything)"})
        EXPECT_EQ(levelsOf[call].size(), 1u) << call;
}

TEST(LevelCalls, TheDocumentsBesideTheProgramListTheCallsOfTheirLevel)
{
    const std::string folder = leveldocs::SourceFolder(win::ProgramPath());
    // Stops here, because with an empty folder the paths below would be relative to the working
    // directory and each document would be reported on its own.
    ASSERT_FALSE(folder.empty()) << "no ListAndDefHtml/ beside " << win::ProgramPath();
    const auto levels = callsByLevel();
    // Both Advance levels name the same PDF, so Advance_List.pdf is read twice and must hold the
    // calls of the two levels together, while each has an HTML list to itself.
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
        // rfind with position 0 can match only at the very start, so this is a test for a prefix.
        // A missing file reads as empty, gives npos and ends the test before a failure is added
        // for every call.
        ASSERT_EQ(pdf.rfind("%PDF-1.4", 0), 0u) << d.pdf;
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << d.pdf;
        // Each call is looked for in the form its document writes it, escaped for HTML in one and
        // for PDF in the other; the raw name would miss calls with brackets or apostrophes.
        for (const std::string& call : levels.at(d.level)) {
            EXPECT_NE(html.find(inHtml(call)), std::string::npos) << d.html << " lacks " << call;
            EXPECT_NE(pdf.find(inPdf(call)), std::string::npos) << d.pdf << " lacks " << call;
        }
    }
    // Each list says what it follows; Basic to Plus name the revision, the next one and how to
    // put a list of one's own in place.
    const struct {
        const char* html;
        const char* says;
    } follows[] = {
        {"blist.htm", "in force until 31 August 2026"},
        {"mlist.htm", "From 1 September 2026"},
        {"plist.htm", "save it in place of this file, ListAndDefHtml/plist.htm"},
        {"a2list.htm", "Advanced program"},
        {"c3blist.htm", "Challenge program"},
        {"c4list.htm", "Challenge 4 has no CALLERLAB list"},
    };
    // A file that is missing fails here too, since its empty text contains none of the phrases.
    for (const auto& f : follows)
        EXPECT_NE(readFile(fs::path(folder) / leveldocs::kHtmlFolder / f.html).find(f.says), std::string::npos)
            << f.html << " does not say: " << f.says;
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

// Two temporary folders: dir, from DataFolder, plays the caller's data folder, and source plays
// the folder the documents are delivered from. Tests can so fill both sides freely without
// touching the real documents.
class LevelDocuments : public storetest::DataFolder {
protected:
    void write(const fs::path& path, const std::string& text)
    {
        // Makes the folders on the way, so tests need not create them first. An existing file is
        // overwritten, and the temporary stream closes at the end of its statement, so the text is
        // on file before the next line reads it.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    testsupport::TempDir source;
};

TEST_F(LevelDocuments, DeliverCopiesWhatTheDataFolderLacksAndKeepsTheCallersFiles)
{
    const fs::path from = source.path();
    write(from / "ListAndDefHtml" / "blist.htm", "delivered list");
    write(from / "ListAndDefHtml" / "bdef.htm", "delivered definitions");
    write(from / "ListAndDef" / "B_List.pdf", "delivered pdf");
    write(from / "ListAndDef" / "C-4_List.pdf", "delivered c4");
    // A folder among the documents must be neither copied nor counted.
    fs::create_directories(from / "ListAndDef" / "a folder");

    const fs::path data = dir.path();
    write(data / "ListAndDefHtml" / "bdef.htm", "the caller's own");
    fs::create_directories(data / "ListAndDef");
    // The link points to a file that does not exist. A check that follows links would call
    // B_List.pdf missing, so this case holds Deliver to looking at the link itself.
    fs::create_symlink(data / "nowhere.pdf", data / "ListAndDef" / "B_List.pdf");

    // Of five entries two are copied, blist.htm and C-4_List.pdf. The caller's bdef.htm, the
    // dangling link and the folder are passed over.
    EXPECT_EQ(leveldocs::Deliver(from.string(), data.string()), 2);
    EXPECT_EQ(readFile(data / "ListAndDefHtml" / "blist.htm"), "delivered list");
    EXPECT_EQ(readFile(data / "ListAndDefHtml" / "bdef.htm"), "the caller's own");
    // is_symlink looks at the link and not at its target; fs::exists would be false here even with
    // the link in place.
    EXPECT_TRUE(fs::is_symlink(data / "ListAndDef" / "B_List.pdf"));
    EXPECT_EQ(readFile(data / "ListAndDef" / "C-4_List.pdf"), "delivered c4");
    EXPECT_FALSE(fs::exists(data / "ListAndDef" / "a folder"));

    // Again: everything is there, nothing is copied or changed.
    write(data / "ListAndDefHtml" / "blist.htm", "edited by the caller");
    // blist.htm came from the first run but now holds text that was never delivered, so it counts
    // as the caller's and stays.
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
    // Neither place holds documents yet, so the answer is an empty string. The program file itself
    // is never created: its path alone is enough.
    EXPECT_EQ(leveldocs::SourceFolder(program, "../../share/mirtal"), "");
    write(root / "share" / "mirtal" / "ListAndDef" / "B_List.pdf", "pdf");
    // One of the two document folders is enough to make a place the source; here it is ListAndDef
    // alone. The result is compared as text, so the ../../ steps must be resolved, from lib/mirtal
    // up to the root and down to share/mirtal.
    EXPECT_EQ(leveldocs::SourceFolder(program, "../../share/mirtal"), (root / "share" / "mirtal").string());
    write(root / "lib" / "mirtal" / "ListAndDefHtml" / "blist.htm", "html");
    // Both places now have documents, and the one beside the program wins.
    EXPECT_EQ(leveldocs::SourceFolder(program, "../../share/mirtal"), (root / "lib" / "mirtal").string());
}

TEST_F(LevelDocuments, AFolderOfAnEarlierVersionGetsTheNewDocumentsAndKeepsWhatTheCallerChanged)
{
    const fs::path delivered = leveldocs::SourceFolder(win::ProgramPath());
    ASSERT_FALSE(delivered.empty());
    // Read from the source tree, not from beside the program, since these older documents are test
    // data.
    const fs::path before = sourceTree(kBefore);
    const fs::path data = dir.path();
    fs::copy(before / "ListAndDefHtml", data / "ListAndDefHtml");
    fs::copy(before / "ListAndDef", data / "ListAndDef");
    // The caller's: an earlier list changed by one letter, an earlier list under another
    // name, a link to an earlier list.
    std::string changed = readFile(before / "ListAndDefHtml" / "plist.htm");
    // Acey becomes ACEY, so the length stays the same and only the content tells this file from
    // the delivered one. If the list lacked the words, replace would throw at position npos.
    changed.replace(changed.find("Acey Deucey"), 4, "ACEY");
    write(data / "ListAndDefHtml" / "plist.htm", changed);
    // The text is a delivered one, but of blist.htm. Under the name c1list.htm it must count as
    // the caller's, so name and content have to match together.
    write(data / "ListAndDefHtml" / "c1list.htm", readFile(before / "ListAndDefHtml" / "blist.htm"));
    // The target is an earlier delivered document, yet a link is something the caller made and
    // must stay a link.
    fs::create_symlink(before / "ListAndDef" / "Advance_List.pdf", data / "ListAndDef" / "C-2_List.pdf");

    int documents = 0;
    for (const char* sub : {leveldocs::kHtmlFolder, leveldocs::kPdfFolder})
        for (const fs::directory_entry& entry : fs::directory_iterator(delivered / sub))
            documents += entry.is_regular_file() ? 1 : 0;
    // All but the caller's three: copied where missing, put in place of the earlier ones.
    EXPECT_EQ(leveldocs::Deliver(delivered.string(), data.string()), documents - 3);
    for (const char* name : {"ListAndDefHtml/blist.htm", "ListAndDefHtml/mlist.htm", "ListAndDef/Advance_List.pdf",
                             "ListAndDefHtml/a2list.htm"})
        EXPECT_EQ(readFile(data / name), readFile(delivered / name)) << name;
    EXPECT_EQ(readFile(data / "ListAndDefHtml" / "plist.htm"), changed);
    EXPECT_EQ(readFile(data / "ListAndDefHtml" / "c1list.htm"), readFile(before / "ListAndDefHtml" / "blist.htm"));
    EXPECT_TRUE(fs::is_symlink(data / "ListAndDef" / "C-2_List.pdf"));
    // The next start finds nothing to do.
    EXPECT_EQ(leveldocs::Deliver(delivered.string(), data.string()), 0);
    // Names that begin with a dot would be leftovers of the replacing, so none may remain among
    // the HTML documents.
    for (const fs::directory_entry& entry : fs::directory_iterator(data / leveldocs::kHtmlFolder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
}

// A later version knows a data folder's documents and lists as this one's only if this one
// recorded them (res/levels/delivered.txt).
TEST(LevelCalls, WhatThisVersionDeliversIsRecordedForTheVersionsAfterIt)
{
    const fs::path folder = leveldocs::SourceFolder(win::ProgramPath());
    ASSERT_FALSE(folder.empty());
    // Added to the failure messages, so that whoever changes a document or a list sees the command
    // that records it.
    const char* const record = "; record it: scripts/make-level-documents.py --record build/bin "
                               "build/generated/LevelCalls.inc res/levels/delivered.txt";
    for (const char* sub : {leveldocs::kHtmlFolder, leveldocs::kPdfFolder})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / sub)) {
            // The record knows a document by its sub folder, a slash and its file name, and this
            // must be built the same way here. Every entry of the two folders is checked, with no
            // filter for kinds of file.
            const std::string name = std::string(sub) + "/" + entry.path().filename().string();
            EXPECT_TRUE(leveldocs::WasDelivered(name, readFile(entry.path()))) << name << " is not recorded" << record;
        }
    leveldocs::CallRows rows;
    for (const leveldocs::LevelCall& call : leveldocs::Calls())
        rows.emplace_back(call.level, call.name);
    EXPECT_TRUE(leveldocs::WasSeeded(rows)) << "the calls lists are not recorded" << record;
    // The current rows are a known seed but not an earlier one. The two answers must differ here,
    // since an earlier seed is what gets replaced by the current lists.
    EXPECT_FALSE(leveldocs::IsEarlierSeed(rows));
    // A list of one call more or less, or another order, is no seed or the same seed.
    std::reverse(rows.begin(), rows.end());
    // Reversing the rows changes nothing, so the comparison does not depend on the order in which
    // a database returns them.
    EXPECT_TRUE(leveldocs::WasSeeded(rows));
    rows.pop_back();
    // After the reversal this drops the call that came first. One missing row is enough for the
    // list to count as changed by the caller.
    EXPECT_FALSE(leveldocs::WasSeeded(rows));
}

// Runs CUtilityDb on a file in the temporary data folder, while Query, Col and Run reach the same
// utility.db through connections of their own. The tests thus check what is really stored and not
// what the object remembers.
class SeededCalls : public storetest::DbFolder {
protected:
    SeededCalls() : DbFolder("utility.db") {}
    Texts Names(const std::string& level)
    {
        // The table needs a name of its own because RowsOf takes a reference it can change, moving
        // through the rows with SetRow. The call's name is in the second column and in its stored
        // form, so it is unescaped before it is compared with the delivered names.
        CppSQLite3Table t = db.GetCallsOfLevel(level, 1);
        Texts names;
        for (const auto& row : RowsOf(t))
            names.push_back(MyFunctions().UnescapeSql(row.at(1)));
        return names;
    }
    CUtilityDb db;
};

TEST_F(SeededCalls, ANewFileGetsTheDeliveredCallsOnceAndEachLevelFindsOnlyItsOwn)
{
    db.Init();
    const auto levels = callsByLevel();
    // The return value is the number of calls stored, here the whole delivered list.
    EXPECT_EQ(db.SeedCalls(), int(leveldocs::Calls().size()));
    for (const std::string& level : kLevels) {
        Texts names = Names(level);
        Texts expected = levels.at(level);
        // Both sides are sorted, so the order of the query does not matter, but a call stored
        // twice or under a wrong level still shows.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        // "Advance 1" finds no call of Advance 2, "Challenge 3A" none of 3B.
        EXPECT_EQ(names, expected) << level;
    }
    // The next start keeps them: no call is stored twice.
    EXPECT_EQ(db.SeedCalls(), 0);
    // The count is read from the file itself and comes back as text, hence the comparison with a
    // string.
    EXPECT_EQ(Col("select count(*) from calls;"), Texts{std::to_string(leveldocs::Calls().size())});
    EXPECT_EQ(Col("select count(*) from sqlite_master where name='idx_calls';"), Texts{"1"});
    // Seeding is no import: the file keeps "no import yet".
    EXPECT_EQ(db.GetVersionText(), ".");
}

TEST_F(SeededCalls, ListsAsTheVersionBeforeSeededThemGetTheNewOnesAndTheCallersAreKept)
{
    MyFunctions fn;
    // Takes its rows by value, so sorting leaves the caller's own in their order.
    const auto sorted = [](storetest::Rows rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    storetest::Rows current;
    // Names are escaped here because Query returns them as the table stores them, unlike Names,
    // which unescapes.
    for (const leveldocs::LevelCall& call : leveldocs::Calls())
        current.push_back({call.level, fn.EscapeSql(call.name)});
    enum Change { None, CallAdded, CallRemoved };
    // One round for the untouched earlier seed and one each for a call more and a call less. A
    // failure prints the change as a number: 1 for added, 2 for removed.
    for (Change change : {None, CallAdded, CallRemoved}) {
        // Each round starts without a file, so rows of the round before cannot count; removing a
        // file that is not there is no error.
        fs::remove(dir.file("utility.db"));
        db.Init();
        {
            // The block closes this connection before SeedCalls runs, so the file is not held by
            // the test while the object writes to it.
            CppSQLite3DB file;
            Open(file, "utility.db");
            // One transaction for all the inserts; otherwise SQLite would commit each row by
            // itself, which is much slower.
            file.Execute("begin;");
            // CallRemoved starts at index 1 and so leaves out the first earlier call; the other
            // two rounds store the full list.
            for (size_t i = change == CallRemoved ? 1 : 0; i < kSeededBefore.size(); ++i)
                file.Execute(std::string("insert into calls values('") + kSeededBefore[i].level + "','" +
                             fn.EscapeSql(kSeededBefore[i].name) + "');");
            if (change == CallAdded)
                file.Execute("insert into calls values('Plus','My Own Call');");
            file.Execute("commit;");
        }
        // Taken before SeedCalls runs, to compare with afterwards.
        const storetest::Rows stored = Query("select level, name from calls;");
        if (change == None) {
            // The count is that of the whole new list, not of the difference, and the comparison
            // below shows that no earlier row is left beside the new ones.
            EXPECT_EQ(db.SeedCalls(), int(leveldocs::Calls().size()));
            EXPECT_EQ(sorted(Query("select level, name from calls;")), sorted(current));
        } else {
            EXPECT_EQ(db.SeedCalls(), 0) << change;
            // Compared without sorting: the caller's rows must be left alone, not removed and
            // written again in another order.
            EXPECT_EQ(Query("select level, name from calls;"), stored) << change;
        }
    }
}

TEST_F(SeededCalls, ImportedCallsAreNeverReplaced)
{
    // An imported list, and a file made before the calls table existed.
    for (bool imported : {true, false}) {
        fs::remove(dir.file("utility.db"));
        if (imported) {
            db.Init();
            // A single row of the caller's is enough to keep the delivered calls out, although all
            // the other levels are empty.
            Run("insert into calls values('Plus','My Own Call');");
        } else {
            // This file has only the table ini, and Init is not called, so SeedCalls has to create
            // the calls table itself before it can fill it.
            Run("create table ini(name varchar(75), value varchar(75));");
        }
        const int stored = db.SeedCalls();
        if (imported) {
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(Query("select * from calls;"), (storetest::Rows{{"Plus", "My Own Call"}}));
        } else {
            EXPECT_EQ(stored, int(leveldocs::Calls().size()));
            // Reading the last level back through the object shows that the new table also serves
            // its normal queries.
            EXPECT_FALSE(Names("Challenge 4").empty());
        }
    }
}

} // namespace
