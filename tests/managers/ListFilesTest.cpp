// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The line files of the Tools pages: choreography lists and "MarryLyrics.csv".
#include "ManagerFixture.h"
#include "managers/ChoreoListFile.h"
#include "managers/MarriageCsv.h"
#include "common/ForeignFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using managerstest::DataTest;
using testsupport::readFile;

// Checks two line-based formats: lists of choreography entries, and pairs of a music file and its
// lyrics. For each, a file is written and compared byte for byte, then read back, and later files
// of other kinds are fed in, which must be refused as a whole. Reading a list returns rows with
// the title in column 0 and the entry in column 1. Importing pairs writes to the database instead,
// inside a batch that the caller opens and commits.
std::vector<std::string> entriesOf(const std::vector<CMemArray>& rows, int col)
{
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.GetCol(col));
    return out;
}

using ChoreoListFile = DataTest;

TEST_F(ChoreoListFile, ThreeRowsAreThreeCrLfLinesAndReadBackTheSame)
{
    const std::vector<std::string> entries = {"/data/Choreo/a b.htm", "Choreo/rel.txt",
                                              "[choreotable]plus[choreoname]figure_1[choreotype]easy"};
    const std::string path = dir.file("list.ini");
    ASSERT_TRUE(choreolist::Write(path, entries));
    EXPECT_EQ(readFile(path), entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n");
    const auto rows = choreolist::Read(path);
    EXPECT_EQ(entriesOf(rows, 1), entries);
    // The title is the file name without folder and extension, so "/data/Choreo/a b.htm" gives "a
    // b". A database entry has no file name and serves as its own title.
    EXPECT_EQ(entriesOf(rows, 0), (std::vector<std::string>{"a b", "rel", entries[2]}));

    // Writing an empty list replaces the three lines with an empty file, so old entries cannot
    // come back.
    ASSERT_TRUE(choreolist::Write(path, {}));
    EXPECT_EQ(readFile(path), "");
    EXPECT_TRUE(choreolist::Read(path).empty());
}

TEST_F(ChoreoListFile, ReadingSkipsExtLinesUnescapesAndTrimsTrailingBlanks)
{
    // Six lines give four rows: the two #EXT lines are dropped, the blank one stays as an empty
    // entry, and the last counts although no line end follows it. The bracketed currency sign is
    // the escaped form of an apostrophe.
    const std::string path = write("mix.m3u", "#EXTM3U\r\n#EXTINF:123,Song\r\n/m/Bob[\xC2\xA4]s song.htm  \t\r\n"
                                              "\r\n[choreotable]c1[choreoname]x_1[choreotype]\r\n/m/last.pdf");
    const auto rows = choreolist::Read(path);
    EXPECT_EQ(entriesOf(rows, 1),
              (std::vector<std::string>{"/m/Bob's song.htm", "", "[choreotable]c1[choreoname]x_1[choreotype]",
                                        "/m/last.pdf"}));
    EXPECT_EQ(entriesOf(rows, 0),
              (std::vector<std::string>{"Bob's song", "", "[choreotable]c1[choreoname]x_1[choreotype]", "last"}));
}

TEST_F(ChoreoListFile, ShortPathsAndMissingFilesGiveNoRowsAndUnwritableFilesFail)
{
    write("a.in", "/x/y.htm\r\n");
    EXPECT_TRUE(choreolist::Read("a.in").empty()); // four characters
    EXPECT_TRUE(choreolist::Read(dir.file("missing.ini")).empty());
    // Missing folders are not created; the caller learns of the failure from the result.
    EXPECT_FALSE(choreolist::Write(dir.file("no/such/folder/list.ini"), {"x"}));
}

// Files of other kinds picked by mistake are no lists: nothing of them is taken.
TEST_F(ChoreoListFile, AFileThatIsNoListGivesNoRowsAndNamesItsFirstStrayLine)
{
    std::string random(64 * 1024, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    uint32_t seed = 99;
    for (char& c : random) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        c = char(seed >> 24);
    }
    // The text must not be longer than n: the unsigned difference would wrap around and ask for an
    // enormous string.
    const auto pad = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
    std::string records;
    for (int i = 0; i < 5; ++i)
        records += pad("RYL " + std::to_string(100 + i), 11) +
                   pad(i == 2 ? "MR. SANDMAN" : "SONG " + std::to_string(i), 53) + pad("CALLER", 50) +
                   pad("ROYAL CO.", 24) + "\r\n";
    // Line numbers in firstStray start at 1. The text is a std::string because some cases contain
    // zero bytes, at which a plain C string would end; the PNG case passes its length of 20 for
    // the same reason.
    const struct {
        const char* what;
        std::string text;
        int firstStray;
    } cases[] = {
        {"random bytes", random, 1},
        {"a PNG image", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20), 1},
        {"a record list", records, 1},
        {"running text", testsupport::Prose(12), 1},
        {"an INI file", testsupport::kIniFile, 1},
        {"music CSV lines ending in a decimal",
         "/m/RR 1 - A.mp3;44100;0;0;100;0.00;0.00;0;0;0;0;;0;184;;0;0.00;0.0\r\n", 1},
        {"a list with a line of text in it", "/c/a.htm\r\nFigures for Friday\r\n/c/b.htm\r\n", 2},
    };
    for (const auto& c : cases) {
        const std::string path = write("other.ini", c.text);
        const choreolist::ListRead got = choreolist::ReadList(path);
        EXPECT_TRUE(got.read) << c.what;
        EXPECT_FALSE(got.IsList()) << c.what;
        EXPECT_TRUE(got.rows.empty()) << c.what;
        EXPECT_EQ(got.firstStray, c.firstStray) << c.what;
        EXPECT_TRUE(choreolist::Read(path).empty()) << c.what;
    }

    // What the program and other players write is a list.
    const std::string lists[] = {
        "",
        "/data/Choreo/a b.htm\r\nChoreo/rel.txt\r\nC:\\Choreo\\Plus\\x.PDF\r\n\\\\server\\c\\y.rtf\r\n",
        "[choreotable]plus[choreoname]figure_1[choreotype]easy\r\n[choreotable]c1[choreoname]x[choreotype]\r\n",
        "https://www.example.org/plus/\r\nhttp://example.org/figures?level=plus\r\n",
        std::string(testsupport::kPlaylist) + "# a comment\r\n\r\n/m/Bob[\xC2\xA4]s song.htm\r\n",
    };
    // The empty text must pass, since that is what saving an empty list writes. Windows and
    // network paths, web addresses and comment lines are no strays either.
    for (const std::string& text : lists) {
        const choreolist::ListRead got = choreolist::ReadList(write("good.ini", text));
        EXPECT_TRUE(got.IsList()) << text;
        // Zero stands for no stray line.
        EXPECT_EQ(got.firstStray, 0) << text;
    }
}

using MarriageCsv = DataTest;

// Copies the stored pairs into plain strings, so the states before and after an import can be
// compared with ==.
std::vector<std::vector<std::string>> marriages(CMusicDb& db)
{
    CppSQLite3Table t = db.GetAllMarriages(1);
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < t.RowCount(); ++r) {
        t.SetRow(r);
        out.push_back({t.FieldTextOr(0, ""), t.FieldTextOr(1, "")});
    }
    return out;
}

TEST_F(MarriageCsv, TwoMarriagesAreTwoLinesAndAReimportChangesNothing)
{
    const std::vector<marrycsv::Marriage> list = {{"/m/RR 1 - A.mp3", "/l/A.htm"}, {"/m/B's.mp3", "[db]ABC 101"}};
    const std::string path = dir.file("MarryLyrics.csv");
    ASSERT_TRUE(marrycsv::Write(path, list));
    EXPECT_EQ(readFile(path), "/m/RR 1 - A.mp3;/l/A.htm;\r\n/m/B's.mp3;[db]ABC 101;\r\n");

    // The same pairs are stored before the import, so it must count both lines as taken and still
    // leave the table as it was, without duplicates.
    for (const auto& m : list)
        db.SetMarriage(m.music, m.lyrics, 1);
    const auto before = marriages(db);
    db.BeginBatch();
    EXPECT_EQ(marrycsv::Import(path, db).taken, 2);
    db.CommitBatch();
    EXPECT_EQ(marriages(db), before);

    ASSERT_TRUE(marrycsv::Write(path, {}));
    EXPECT_EQ(readFile(path), "");
}

TEST_F(MarriageCsv, TheReaderTakesOnlyLinesWithAMusicPartAndStripsOnlyAClosingSemicolon)
{
    // The line splits at its first semicolon. In "/m/a.mp3;/l/a;b.htm;  \r" the trailing blanks
    // and the carriage return go first, then the one closing semicolon, and the semicolon inside
    // the lyrics name stays. Empty lyrics still parse here; it is the import that refuses such a
    // pair.
    const struct {
        const char* line;
        bool taken;
        const char* music;
        const char* lyrics;
    } cases[] = {
        {"/m/a.mp3;/l/a.htm;", true, "/m/a.mp3", "/l/a.htm"},
        {"/m/a.mp3;/l/a.htm", true, "/m/a.mp3", "/l/a.htm"}, // no closing ";": nothing lost
        {"/m/a.mp3;/l/a;b.htm;  \r", true, "/m/a.mp3", "/l/a;b.htm"},
        {"/m/a.mp3;[db]ABC 101;", true, "/m/a.mp3", "[db]ABC 101"},
        {"/m/a.mp3;;", true, "/m/a.mp3", ""},
        {";/l/a.htm;", false, "", ""},
        {"no semicolon at all", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        const auto m = marrycsv::ParseLine(c.line);
        // Stops the test on a mismatch, so the fields are compared only where a pair was expected
        // and returned.
        ASSERT_EQ(m.has_value(), c.taken) << c.line;
        if (m) {
            EXPECT_EQ(m->music, c.music) << c.line;
            EXPECT_EQ(m->lyrics, c.lyrics) << c.line;
        }
    }
}

TEST_F(MarriageCsv, ImportStoresTheGoodLinesOfAMixedFileAndIgnoresAMissingOne)
{
    const std::string path = write("in.csv", ";skipped;\r\n\r\n/m/x.mp3;/l/x.htm\r\njunk\r\n/m/y.mp3;[db]XY 9;\r\n");
    db.BeginBatch();
    const marrycsv::Imported mixed = marrycsv::Import(path, db);
    EXPECT_EQ(mixed.taken, 2);
    EXPECT_EQ(mixed.refused, 2) << "the line without a music part and the junk; the blank one is not counted";
    // Nothing there, a folder, a named pipe (which would wait for a writer): refused unopened.
    ASSERT_EQ(mkfifo(dir.file("pipe.csv").c_str(), 0600), 0);
    // The empty name yields the test folder itself.
    const std::pair<const char*, const char*> unread[] = {{"none.csv", "There is no such file."},
                                                          {"", "It is a folder, not a file."},
                                                          {"pipe.csv", "It is a named pipe (FIFO), not a file."}};
    for (const auto& [name, why] : unread) {
        // These refusals happen in the same batch as the good import above, and the comparison
        // after the commit shows that they did not cost its two pairs.
        const marrycsv::Imported none = marrycsv::Import(dir.file(name), db);
        EXPECT_FALSE(none.read) << name;
        EXPECT_EQ(none.why, why) << name;
        EXPECT_EQ(none.taken, 0) << name;
    }
    db.CommitBatch();
    EXPECT_EQ(marriages(db),
              (std::vector<std::vector<std::string>>{{"/m/x.mp3", "/l/x.htm"}, {"/m/y.mp3", "[db]XY 9"}}));
}

// Files of other kinds picked by mistake store nothing, and the pairs stay as they were.
TEST_F(MarriageCsv, AFileOfAnotherKindStoresNothing)
{
    // Several cases below name these same music files, so a line taken by mistake would show as
    // changed lyrics: "/m/b.mp3;;", for one, would empty the second pair.
    db.SetMarriage("/home/caller/Music/RR 100 - Song 0.mp3", "/l/song.htm", 1);
    db.SetMarriage("/m/b.mp3", "[db]AB 1", 1);
    const auto before = marriages(db);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"the music manager's CSV file", testsupport::MusicCsvFile(10)},
        {"running text", testsupport::Prose(100)},
        {"running text with semicolons", "Dear caller; thanks for the dance.\r\nSee you; Friday; 8 pm.\r\n"},
        {"an INI file", testsupport::kIniFile},
        {"a playlist", testsupport::kPlaylist},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR;x;\r\n", 20)},
        {"lines without lyrics", "/m/b.mp3;;\r\n/m/c.mp3;\r\n"},
        {"music CSV lines ending in a decimal",
         "/home/caller/Music/RR 100 - Song 0.mp3;44100;0;0;100;0.00;0.00;0;0;0;0;;0;184;;0;0.00;0.0\r\n"
         "/m/b.mp3;44100;0;0;100;0.00;0.00;0;0;0;0;;0;184;;0;0.0\r\n"},
        {"pairs of other files", "x.txt;y.doc\r\nreport.doc;summary.txt;\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = write("other.csv", c.text);
        db.BeginBatch();
        const marrycsv::Imported got = marrycsv::Import(path, db);
        db.CommitBatch();
        // Being readable and being a list of pairs are separate answers, and the count of refused
        // lines tells this outcome from an empty file.
        EXPECT_TRUE(got.read) << c.what;
        EXPECT_FALSE(got.IsMarriageCsv()) << c.what;
        EXPECT_GT(got.refused, 0) << c.what;
        EXPECT_EQ(marriages(db), before) << c.what;
    }
}

TEST_F(MarriageCsv, AMarriagePairsAMusicFileWithALyricsFileOrACueSheet)
{
    // Each refusal breaks one rule: "[db]" names no record, the dot in "/m.d/a" belongs to the
    // folder, "/l/.htm" has no name before its extension, and \x01 is a control character. The
    // long numeric texts are what a music CSV line leaves after its first semicolon; the one
    // ending in "0.0" seems to have an extension, so only known kinds may count. Upper and lower
    // case make no difference.
    const struct {
        marrycsv::Marriage m;
        bool is;
    } cases[] = {
        {{"/m/RR 1 - A.mp3", "/l/A.htm"}, true},
        {{"C:\\Music\\a.MP3", "C:\\Lyrics\\a.html"}, true},
        {{"/m/a.mp3", "[db]ABC 101"}, true},
        {{"/m/a.mp3", "/l/a;b.htm"}, true},
        {{"/m/a.mp3", "[db]"}, false},
        {{"/m/a.mp3", ""}, false},
        {{"/m/a", "/l/a.htm"}, false},
        {{"/m.d/a", "/l/a.htm"}, false},
        {{"Dear caller", " thanks for the dance."}, false},
        {{"/m/a.mp3", "44100;0;0;100;0.00;0.00;0;0;0;0;;0;184;;0;0.00;0"}, false},
        {{"/m/a.mp3", "/l/a.htm\x01"}, false},
        // Only a song of a kind the program plays, with lyrics of a kind it shows.
        {{"/m/a.mp3", "44100;0;0;100;0.00;0.00;0;0;0;0;;0;184;;0;0.00;0.0"}, false},
        {{"x.txt", "y.doc"}, false},
        {{"/m/notes.txt", "/l/a.htm"}, false},
        {{"/m/a.mp3", "/l/a.doc"}, false},
        {{"/m/a.mp3", "/l/.htm"}, false},
        {{"/m/.mp3", "/l/a.htm"}, false},
        {{"/m/a.ogg", "/l/a.PDF"}, true},
        {{"/m/a.MID", "/l/a.rtf"}, true},
        {{"/m/a.flac", "/l/a.txt"}, true},
        {{"/m/a.m4a", "/l/a.mht"}, true},
        {{"/m/a.wav", "/l/a.HTML"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marrycsv::IsMarriage(c.m), c.is) << c.m.music << " | " << c.m.lyrics;
}

} // namespace
