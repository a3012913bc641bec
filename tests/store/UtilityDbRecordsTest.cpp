// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: the record catalogue imported from a fixed-width list, and its queries.
#include "store/UtilityDb.h"

#include "ImportFixture.h"
#include "common/FileFaults.h"
#include "common/ForeignFiles.h"
#include "platform/win/MessageBox.h"
#include "store/FailureReport.h"

#include <functional>
#include <sys/stat.h>

namespace {

using storetest::kApos;
using storetest::Rows;
using Texts = std::vector<std::string>;

std::string pad(const std::string& text, size_t chars)
{
    // Counted in characters: the list is text, not bytes.
    size_t count = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. They are skipped,
    // so "É", stored as C3 89, counts once.
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // The comparison keeps the unsigned difference from wrapping. A text longer than its field is
    // not cut, so it pushes the following fields to the right.
    return text + std::string(chars > count ? chars - count : 0, ' ');
}

// The widths 11, 53, 50 and 24 are the columns of the list and add up to 138; what is passed as
// "after" starts beyond them. A change of the layout has to be made here as well.
std::string line(const std::string& label, const std::string& title, const std::string& caller,
                 const std::string& company, const std::string& after = "")
{
    return pad(label, 11) + pad(title, 53) + pad(caller, 50) + pad(company, 24) + after + "\r\n";
}

// Import writes to the path the chooser answers with. Tests that need another path set
// chooser.file and call the database themselves.
class Records : public storetest::DbFolder {
protected:
    Records() : DbFolder("utility.db")
    {
        win::ClearMessageBoxLog();
        chooser.file = dir.file("records.txt");
    }

    // Imports a list of these lines.
    CUtilityDb::RecordImport Import(const std::string& text)
    {
        testsupport::writeFile(chooser.file, text);
        return db.ImportRecordList(chooser);
    }

    storetest::FakeChooser chooser;
    CUtilityDb db;
};

TEST_F(Records, AListLineBecomesARecordAndItsCallers)
{
    // The empty line and the line of blanks at the end are neither records nor refused lines, as
    // the absence of a box at the end shows.
    const auto result = Import(line("AB 123", "MY SONG", "JOHN DOE/JANE ROE", "ACME") +
                               line("AB 124", "other song", "JOHN DOE", "Acme Records") + "\r\n   \r\n");
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(chooser.asked, Texts{"file *.* All Files (*.*)|*.*||"});
    // Title and caller are stored with capital initials, while the company keeps the spelling of
    // the list. A new record starts without a cue sheet.
    EXPECT_EQ(Query("select * from sqrecord;"),
              (Rows{{"AB 123", "My Song", "John Doe/Jane Roe", "ACME", "AB 123 - My Song", "[no]"},
                    {"AB 124", "Other Song", "John Doe", "Acme Records", "AB 124 - Other Song", "[no]"}}));
    // The caller table keeps the capitals of the list, unlike the record itself, and JOHN DOE,
    // named in both lines, is there once.
    EXPECT_EQ(Col("select caller from caller order by caller;"), (Texts{"JANE ROE", "JOHN DOE"}));
    EXPECT_EQ(Col("select name from sqlite_master where type='index';"), Texts{"idx_sqrecord"});
    // The scratch table is part of the refill and has to be empty again afterwards.
    EXPECT_EQ(Col("select count(*) from temp;"), Texts{"0"});
    EXPECT_EQ(db.GetVersionText(), "2.03");
    EXPECT_TRUE(win::MessageBoxLog().empty());
}

TEST_F(Records, FieldsAreCutByCharacterAndQuotesDoNotShiftThem)
{
    // The fields must be cut before quotes become tokens: a token is longer than the one character
    // it replaces and would shift the columns after it. A short line leaves its missing fields
    // empty. Of "LONGLABEL12345" the first 11 characters are the label and "345" falls into the
    // title. An apostrophe does not begin a new word, so "O'BRIEN'S" becomes "O'brien's".
    const struct {
        std::string line;
        Texts expected; // label, title, caller, company, labeltitle
    } cases[] = {
        {line("O'K 1", "O'BRIEN'S \"BEST\"", "PAT O'NEIL", "IT'S MUSIC"),
         {"O" + kApos + "K 1", "O" + kApos + "brien" + kApos + "s [\xC2\xA3]best[\xC2\xA3]", "Pat O" + kApos + "neil",
          "IT" + kApos + "S MUSIC", "O" + kApos + "K 1 - O" + kApos + "brien" + kApos + "s [\xC2\xA3]best[\xC2\xA3]"}},
        {line("CÉ 7", "ÉTÉ À PARIS", "RENÉ", "DÉJÀ"), {"CÉ 7", "Été À Paris", "René", "DÉJÀ", "CÉ 7 - Été À Paris"}},
        {line("X 1", "A", "B", "x'); drop table t; --"),
         {"X 1", "A", "B", "x" + kApos + "); drop table t; --", "X 1 - A"}},
        {"AB 1       T\r\n", {"AB 1", "T", "", "", "AB 1 - T"}},
        {pad("LONGLABEL12345", 11) + "\r\n", {"LONGLABEL12", "345", "", "", "LONGLABEL12 - 345"}},
        {line("L 1", "T", "C", "COMPANY", "ignored beyond column 138"), {"L 1", "T", "C", "COMPANY", "L 1 - T"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Import(c.line).replaced) << c.line;
        const Rows rows = Query("select label, title, caller, company, labeltitle from sqrecord;");
        // Asserted before the first row is used, as an empty result has none.
        ASSERT_EQ(rows.size(), 1u) << c.line;
        EXPECT_EQ(rows[0], c.expected) << c.line;
    }
}

TEST_F(Records, CallerFieldsAreCutAtSlashesIntoDistinctNames)
{
    // Blanks round a slash stay part of the names. A field that begins with a slash is not cut at
    // all, and an empty one adds no name.
    const struct {
        std::string caller;
        Texts names;
    } cases[] = {
        {"A / B", {"A ", " B"}},
        {"/A/B", {"/A/B"}},
        {"A/B/C", {"A", "B", "C"}},
        {"PAT O'NEIL", {"PAT O" + kApos + "NEIL"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Two records with the same caller field show that a name is stored once. Sorting by rowid
        // then gives the order in which the names were met.
        Import(line("L1", "T", c.caller, "C") + line("L2", "T", c.caller, "C"));
        EXPECT_EQ(Col("select caller from caller order by rowid;"), c.names) << c.caller;
    }
}

TEST_F(Records, ADuplicateLabelKeepsTheFirstRecordAndIsReported)
{
    // The third line repeats the label of the first. It is left out entirely: its title is not
    // stored, it is not counted as a record, and its caller Z does not reach the caller table
    // either.
    const auto result =
        Import(line("AB 1", "FIRST", "X", "C") + line("AB 2", "SECOND", "Y", "C") + line("AB 1", "THIRD", "Z", "C"));
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(result.duplicates, Texts{"AB 1"});
    EXPECT_EQ(Col("select title from sqrecord order by label;"), (Texts{"First", "Second"}));
    EXPECT_EQ(Col("select caller from caller order by caller;"), (Texts{"X", "Y"}));
    // The import succeeds, yet the user is told which label was given twice.
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_NE(win::MessageBoxLog()[0].text.find("AB 1"), std::string::npos);
}

TEST_F(Records, AListThatCannotBeReadKeepsTheCatalogue)
{
    Import(line("AB 1", "KEEP", "X", "C"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0); // reading it would wait for a writer
    // Files that can be opened but hold no record, here one without a byte and one with blank
    // lines, are treated like unreadable ones.
    testsupport::writeFile(dir.file("empty.txt"), "");
    testsupport::writeFile(dir.file("blank.txt"), "\r\n   \r\n");
    for (const std::string& path :
         {dir.file("missing.txt"), dir.str(), dir.file("pipe"), dir.file("empty.txt"), dir.file("blank.txt")}) {
        // Cleared in each round, because each path must give exactly one box.
        win::ClearMessageBoxLog();
        chooser.file = path;
        EXPECT_FALSE(db.ImportRecordList(chooser).replaced);
        EXPECT_EQ(Col("select title from sqrecord;"), Texts{"Keep"});
        EXPECT_EQ(Col("select caller from caller;"), Texts{"X"});
        ASSERT_EQ(win::MessageBoxLog().size(), 1u) << path;
        EXPECT_NE(win::MessageBoxLog()[0].text.find("unchanged"), std::string::npos);
    }
    // Cancelled: nothing happens and nothing is said.
    win::ClearMessageBoxLog();
    // An empty path is the answer of a cancelled dialog.
    chooser.file.clear();
    EXPECT_FALSE(db.ImportRecordList(chooser).replaced);
    EXPECT_EQ(Col("select title from sqrecord;"), Texts{"Keep"});
    EXPECT_TRUE(win::MessageBoxLog().empty());
}

TEST_F(Records, AFailureWhileRefillingKeepsTheCatalogue)
{
    Import(line("AB 1", "KEEP", "X", "C"));
    // The stamp is taken before the failure so that the test can tell whether it was rolled back
    // together with the rows.
    const std::string stamp = db.GetModifiedText();
    // A view where the scratch table belongs makes the refill fail half-way.
    Run("drop table temp;");
    Run("create view temp as select 1 as name;");
    // The error reaches the caller as an exception and not as a result with replaced set to false.
    // The old rows have to be back all the same, which needs the deletion and the refill in one
    // transaction.
    EXPECT_THROW(Import(line("NEW 1", "NEW", "Y", "C")), CppSQLite3Exception);
    EXPECT_EQ(Col("select title from sqrecord;"), Texts{"Keep"});
    EXPECT_EQ(Col("select caller from caller;"), Texts{"X"});
    EXPECT_EQ(db.GetModifiedText(), stamp);
}

TEST_F(Records, RandomBytesAreNoRecordListAndKeepTheCatalogue)
{
    Import(line("AB 1", "KEEP", "X", "C"));
    std::string bytes;
    // The fixed start value makes the bytes the same on each run, so a failure can be repeated.
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        bytes += char(x >> 24);
    }
    win::ClearMessageBoxLog();
    const auto result = Import(bytes);
    EXPECT_FALSE(result.replaced);
    // How many lines the bytes form depends on where line breaks happen to fall, so the test asks
    // for a lower bound and not for a number.
    EXPECT_GT(result.refused, 100);
    EXPECT_EQ(Col("select title from sqrecord;"), Texts{"Keep"});
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_NE(win::MessageBoxLog()[0].text.find("unchanged"), std::string::npos);
}

// Text of another kind has no fixed columns: running text, the music manager's CSV file
// and an INI file are refused whole, and the catalogue stays.
TEST_F(Records, TextOfAnotherKindIsNoRecordListAndKeepsTheCatalogue)
{
    Import(line("AB 1", "KEEP", "X", "C"));
    // These texts are readable, so a check for binary content would let them pass; it is the
    // missing columns that have to give them away. The last one has the right fields, but
    // separated by tabs.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"running text", testsupport::Prose(400)},
        {"short running text", testsupport::Prose(3, 99)},
        {"a music CSV file", testsupport::MusicCsvFile(50)},
        {"an INI file", testsupport::kIniFile},
        {"a playlist", testsupport::kPlaylist},
        {"tab-separated fields", "AB 2\tTITLE\tCALLER\tCOMPANY\r\nAB 3\tTITLE\tCALLER\tCOMPANY\r\n"},
    };
    for (const auto& c : cases) {
        win::ClearMessageBoxLog();
        const auto result = Import(c.text);
        EXPECT_FALSE(result.replaced) << c.what;
        EXPECT_EQ(Col("select title from sqrecord;"), Texts{"Keep"}) << c.what;
        EXPECT_EQ(Col("select caller from caller;"), Texts{"X"}) << c.what;
        ASSERT_EQ(win::MessageBoxLog().size(), 1u) << c.what;
        const std::string& box = win::MessageBoxLog()[0].text;
        // The box has to name the file as well as the reason, so the user can see which choice was
        // wrong.
        EXPECT_NE(box.find(chooser.file), std::string::npos) << box;
        EXPECT_NE(box.find("not a record list"), std::string::npos) << c.what << ": " << box;
    }

    // A list with a few lines of text among its records takes the records and counts the rest.
    win::ClearMessageBoxLog();
    // The same kind of text that is refused on its own is passed over here, where three records
    // stand against two lines of prose.
    const auto result = Import(line("AB 7", "ONE", "X", "C") + testsupport::Prose(2) + line("AB 8", "TWO", "Y", "C") +
                               line("AB 9", "THREE", "Z", "C"));
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(result.refused, 2);
    EXPECT_EQ(Col("select label from sqrecord order by label;"), (Texts{"AB 7", "AB 8", "AB 9"}));
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_NE(win::MessageBoxLog()[0].text.find("2 lines"), std::string::npos);
}

TEST_F(Records, LinesThatAreNotRecordsArePassedOverAndReported)
{
    // One line is refused for its control and invalid bytes, the other for its 5000 characters.
    // The good records round them show that reading goes on after each.
    const auto result =
        Import(line("AB 1", "GOOD", "X", "C") + "\x01\x02\xFF\xFE binary\x7F junk\r\n" + std::string(5000, 'A') +
               "\r\n" + line("AB 2", "ALSO GOOD", "Y", "C") + line("AB 3", "THIRD", "Z", "C"));
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(result.refused, 2);
    EXPECT_EQ(Col("select label from sqrecord order by label;"), (Texts{"AB 1", "AB 2", "AB 3"}));
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_NE(win::MessageBoxLog()[0].text.find("2 lines"), std::string::npos);
}

TEST_F(Records, LabelsDifferingOnlyByANulByteAreADuplicate)
{
    // The length 6 is given because the literal would otherwise end at the NUL. The labels differ
    // only after it, and a label ends there, so both are "AB 1" and the second line is the
    // duplicate.
    const auto result = Import(line(std::string("AB 1\0x", 6), "FIRST", "X", "C") +
                               line(std::string("AB 1\0y", 6), "SECOND", "Y", "C") + line("AB 2", "THIRD", "Z", "C"));
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(result.duplicates, Texts{"AB 1"});
    EXPECT_EQ(Col("select title from sqrecord order by label;"), (Texts{"First", "Third"}));
}

// A line that ends within the label's columns is too short for the list: a file of such
// lines is no record list, however many, and the catalogue stays.
TEST_F(Records, LinesTooShortForTheColumnsAreNoRecords)
{
    Import(line("AB 1", "KEEP", "X", "C"));
    std::string text;
    // Odd numbers give a bare label and even ones add a word, so both shapes of a short line are
    // covered.
    for (int i = 1; i <= 200; ++i)
        text += "ZZ " + std::to_string(i) + (i % 2 ? "" : " short") + "\r\n";
    win::ClearMessageBoxLog();
    const auto result = Import(text);
    EXPECT_FALSE(result.replaced);
    // Each line is counted as refused, none is dropped silently.
    EXPECT_EQ(result.refused, 200);
    EXPECT_EQ(Col("select title from sqrecord;"), Texts{"Keep"});
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    const std::string& box = win::MessageBoxLog()[0].text;
    EXPECT_NE(box.find(chooser.file), std::string::npos) << box;
    EXPECT_NE(box.find("unchanged"), std::string::npos) << box;

    // Among records, such a line is counted and passed over.
    const auto mixed = Import(line("AB 7", "ONE", "X", "C") + "ZZ 1\r\n" + line("AB 8", "TWO", "Y", "C"));
    // The list is accepted with two records against one short line, and the record KEEP is
    // replaced.
    EXPECT_EQ(mixed.records, 2);
    EXPECT_EQ(mixed.refused, 1);
    EXPECT_EQ(Col("select label from sqrecord order by label;"), (Texts{"AB 7", "AB 8"}));
}

// On a data folder Mirtal runs on read-only nothing can be stored: each import says so
// before it asks for anything, claims nothing and leaves the tables.
TEST_F(Records, OnAReadOnlyFolderNoImportClaimsWhatItCouldNotStore)
{
    // The record is stored while writing is still possible; it is what the refused imports must
    // leave in place.
    Import(line("AB 1", "KEEP", "X", "C"));
    testsupport::TempDir sheets;
    testsupport::writeFile(sheets.file("AB 1 - Keep.html"), "<p class=hdr>OPENER</p>");
    testsupport::writeFile(dir.file("calls.dat"), "[Basic]\r\nCircle Left\r\n");
    chooser.folder = sheets.str();
    // The flag is shared by all database access. Resetting it in a destructor makes sure it is
    // cleared even when an import throws, so later tests can write again.
    struct ReadOnly {
        ReadOnly() { CDbAccess::SetReadOnly(true); }
        ~ReadOnly() { CDbAccess::SetReadOnly(false); }
    };
    const struct {
        const char* what;
        // Each import reports success in its own way, two by a flag and one by a count; the
        // functions bring them down to one answer.
        std::function<bool()> import;
    } cases[] = {
        {"The record catalogue is unchanged.", [&] { return db.ImportRecordList(chooser).replaced; }},
        {"The calls are unchanged.", [&] { return db.ImportCallsList(chooser) > 0; }},
        {"The cue sheets are unchanged.", [&] { return db.ImportCueSheets(chooser).replaced; }},
    };
    // The list is a valid one, so the record import cannot be refused because of its content.
    testsupport::writeFile(chooser.file, line("NEW 1", "NEW", "Y", "C"));
    for (const auto& c : cases) {
        win::ClearMessageBoxLog();
        chooser.asked.clear();
        {
            // The block ends the read-only state right after the import, before the checks.
            const ReadOnly readOnly;
            EXPECT_FALSE(c.import()) << c.what;
        }
        // No question was asked, so the refusal came before the user had to choose a file or
        // folder.
        EXPECT_TRUE(chooser.asked.empty()) << c.what;
        ASSERT_EQ(win::MessageBoxLog().size(), 1u) << c.what;
        const std::string& box = win::MessageBoxLog()[0].text;
        // A find from the end limited to position 0 succeeds only if the box begins with this
        // text.
        EXPECT_EQ(box.rfind("Nothing can be stored in " + dir.file("utility.db") + ": ", 0), 0u) << box;
        EXPECT_NE(box.find(c.what), std::string::npos) << box;
    }
    EXPECT_EQ(Col("select title from sqrecord;"), Texts{"Keep"});
    EXPECT_EQ(Col("select count(*) from calls;"), Texts{"0"});
    EXPECT_EQ(Col("select count(*) from cuesheet;"), Texts{"0"});
}

// A catalogue the disk cannot hold: the old one stays, and the file is back to its size with
// no journal left the moment the import fails, not at the next open.
TEST_F(Records, AnImportTheDiskCannotHoldIsUndoneAtOnce)
{
    testsupport::SmallDisk disk(dir.file("small"), 2048);
    // Mounting needs rights that an ordinary run does not have, so the test is skipped there and
    // not failed.
    if (!disk.Available())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (not root)";
    // From here on the database is opened on the small disk. The list file stays in the test
    // folder, where the fixture put it, so it takes none of the scarce room.
    g_baseFolder = disk.Folder();
    const auto list = [](const std::string& prefix, int records) {
        std::string text;
        for (int i = 0; i < records; ++i)
            text += line(prefix + std::to_string(i), "TITLE " + std::to_string(i), "CALLER " + std::to_string(i), "CO");
        return text;
    };
    // An old catalogue the journal must keep, and a new one larger than SQLite's page cache, so
    // that the disk fills while pages are written before the commit.
    ASSERT_EQ(Import(list("O ", 10000)).records, 10000);
    // Size and free room are noted after the old catalogue is stored; the failed import has to
    // give back both exactly.
    const auto size = std::filesystem::file_size(disk.File("utility.db"));
    const auto room = std::filesystem::space(disk.Folder()).available;
    try {
        Import(list("N ", 60000));
        // Reached only if the import did not throw, which would mean that the list was too small
        // to fill the disk.
        ADD_FAILURE() << "the disk took it all";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_TRUE(failure::IsDiskFull(e)) << e.what();
    }
    // The files are examined before the next query on purpose: SQLite rolls back a leftover
    // journal when the database is next read, which would hide an import that did not clean up
    // after itself.
    EXPECT_FALSE(std::filesystem::exists(disk.File("utility.db-journal")));
    EXPECT_EQ(std::filesystem::file_size(disk.File("utility.db")), size);
    EXPECT_EQ(std::filesystem::space(disk.Folder()).available, room);
    EXPECT_EQ(db.CountRecords(1), 10000);
    std::filesystem::current_path(dir.path()); // off the small disk, which goes with the test
}

class RecordQueries : public Records {
protected:
    void SetUp() override
    {
        // Company spellings differ in case, one title has apostrophes and one record has two
        // callers, so the queries below have something to tell apart.
        Import(line("AB 123", "MY SONG", "JOHN DOE", "ACME") + line("AB 124", "O'BRIEN'S SONG", "JANE ROE", "Acme") +
               line("XY 9", "OTHER", "JOHN DOE/JANE ROE", "Big Beat"));
        // An import leaves the flag at [no], so it is set by hand for two of the three records.
        Run("update sqrecord set cuesheet='[yes]' where label in ('AB 124','XY 9');");
    }
};

TEST_F(RecordQueries, SearchRecordsMatchesAFieldAndTheFilters)
{
    // Field 0 searches the title, 1 the label and 3 the company, for a part of the text in any
    // case. The filters narrow the result further: "ab" finds AB 123 and AB 124, the company
    // "acme" keeps both, and the caller "john" leaves AB 123. A field outside the range gives no
    // rows, even for an empty text that would match everything.
    const struct {
        std::string text;
        int field;
        std::string company;
        std::string caller;
        Texts labels;
    } cases[] = {
        {"acm", 3, "", "", {"AB 123", "AB 124"}},
        {"song", 0, "", "", {"AB 123", "AB 124"}},
        {"o'brien", 0, "", "", {"AB 124"}},
        {"", 1, "Big", "", {"XY 9"}},
        {"", 2, "", "jane", {"AB 124", "XY 9"}},
        {"ab", 1, "acme", "john", {"AB 123"}},
        {"x' OR '1'='1", 0, "", "", {}},
        {"", 7, "", "", {}},
        {"", -1, "", "", {}},
    };
    for (const auto& c : cases) {
        CppSQLite3Table t = db.SearchRecords(c.text, c.field, c.company, c.caller);
        Texts labels;
        for (const auto& row : RowsOf(t))
            labels.push_back(row.at(0));
        EXPECT_EQ(labels, c.labels) << c.text << " " << c.field;
    }
}

TEST_F(RecordQueries, AnUnknownFieldAnswersNoRowsWithoutTheFile)
{
    testsupport::TempDir other;
    const std::string saved = g_baseFolder;
    // The new folder is empty, and SQLite would create the file there on opening and writing, so
    // its absence below shows that no database was made.
    g_baseFolder = other.str();
    CppSQLite3Table t = db.SearchRecords("x", 7, "", "");
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(other.file("utility.db")));
    // Put back before the temporary folder goes out of scope, so that later access does not look
    // in a folder that is gone.
    g_baseFolder = saved;
}

TEST_F(RecordQueries, RecordsWithCueSheetsAreFoundInTheStoredForm)
{
    // Modes 0 to 2 want the whole label, title or combined text, and 3 to 5 accept a part. "b 12"
    // is in the labels of AB 123 and AB 124, but AB 123 has no cue sheet and is left out. Mode 6
    // ignores the text and lists all records with a sheet, and mode 7 finds nothing. Apostrophes
    // are typed plainly and have to be converted to match.
    const struct {
        std::string text;
        int mode;
        Texts labels;
    } cases[] = {
        {"AB 124", 0, {"AB 124"}},
        {"AB 123", 0, {}}, // no cue sheet
        {"O'brien's Song", 1, {"AB 124"}},
        {"AB 124 - O'brien's Song", 2, {"AB 124"}},
        {"b 12", 3, {"AB 124"}},
        {"brien", 4, {"AB 124"}},
        {"'s song", 5, {"AB 124"}},
        {"ignored", 6, {"AB 124", "XY 9"}},
        {"", 7, {}},
    };
    for (const auto& c : cases) {
        CppSQLite3Table t = db.FindRecordsWithCueSheet(c.text, c.mode, 1);
        Texts labels;
        for (const auto& row : RowsOf(t))
            labels.push_back(row.at(0));
        EXPECT_EQ(labels, c.labels) << c.text << " " << c.mode;
    }
    CppSQLite3Table one = db.FindRecordsWithCueSheet("XY 9", 0, 1);
    EXPECT_EQ(RowsOf(one), (Rows{{"XY 9", "Other", "John Doe/Jane Roe", "Big Beat", "XY 9 - Other"}}));
    // This listing has three columns, label, title and the combined text, where the search above
    // returns five.
    CppSQLite3Table all = db.GetRecordsWithCueSheet();
    EXPECT_EQ(RowsOf(all), (Rows{{"AB 124", "O" + kApos + "brien" + kApos + "s Song",
                                  "AB 124 - O" + kApos + "brien" + kApos + "s Song"},
                                 {"XY 9", "Other", "XY 9 - Other"}}));
}

TEST_F(RecordQueries, ListingsOnTheBatchAndOnTheirOwn)
{
    // With the argument 0 the reads use the open batch, with 1 a read stands on its own, as the
    // titles do after the commit.
    db.BeginBatch();
    EXPECT_EQ(db.CountRecords(0), 3);
    CppSQLite3Table companies = db.GetCompanies(0);
    CppSQLite3Table callers = db.GetCallers(0);
    db.CommitBatch();
    // Companies are distinct by exact spelling, so ACME and Acme are both listed.
    EXPECT_EQ(RowsOf(companies), (Rows{{"ACME"}, {"Acme"}, {"Big Beat"}}));
    // The callers come in the order in which the import met them, not by the alphabet.
    EXPECT_EQ(RowsOf(callers), (Rows{{"JOHN DOE"}, {"JANE ROE"}}));
    CppSQLite3Table titles = db.GetRecordTitles(1);
    EXPECT_EQ(RowsOf(titles).at(0), (Texts{"AB 123", "My Song", "John Doe"}));
}

} // namespace
