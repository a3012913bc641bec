// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music CSV file: the line form, the file names, the reader's checks and
// what a round trip through the table keeps.
#include "ManagersFixture.h"
#include "managers/ListFile.h"
#include "managers/MusicCsv.h"
#include "platform/win/WholeFile.h"
#include "store/MyFunctions.h"

namespace managerstest {
namespace {

// Checks the music CSV in both directions: a row becomes a line, lines become a file, and an
// import parses that file into the database, where queries and the typed getters read it back. A
// line leaves out column 0, the title, so row column n is field n - 1: the path is column 1 but
// field 0, the comment column 15 but field 14. The import tests wrap each import in BeginBatch and
// CommitBatch before querying through a second connection. This sample row supplies 25 columns,
// with a semicolon and an apostrophe in its comment.
CMemArrayLarge sampleRow()
{
    const std::string cols[25] = {"Song",
                                  "/music/Song.mp3",
                                  "44100",
                                  "1.5",
                                  "2.0",
                                  "90",
                                  "10.5",
                                  "20.25",
                                  "1",
                                  "2",
                                  "3",
                                  "1",
                                  "01:05;02:10;",
                                  "0",
                                  "205",
                                  "Nice; isn't it",
                                  "2",
                                  "30.5",
                                  "7",
                                  "Invalid",
                                  "",
                                  "",
                                  "",
                                  "",
                                  ""};
    CMemArrayLarge row;
    row.SetAll(cols);
    return row;
}

TEST(MusicCsv, LineFormAndFileNames)
{
    CMemArrayLarge row = sampleRow();
    // The sample's own comment holds a semicolon and would come out quoted; this test wants the
    // plain form.
    row.SetCol(15, "Nice");
    // Columns 1 to 18 are written. The semicolons inside the markers become "*", since ";"
    // separates the fields.
    EXPECT_EQ(musiccsv::Line(row),
              "/music/Song.mp3;44100;1.5;2.0;90;10.5;20.25;1;2;3;1;01:05*02:10*;0;205;Nice;2;30.5;7");
    // The second argument is the last column written, so 19 adds the check's result to the line.
    EXPECT_EQ(musiccsv::Line(row, 19),
              "/music/Song.mp3;44100;1.5;2.0;90;10.5;20.25;1;2;3;1;01:05*02:10*;0;205;Nice;2;30.5;7;Invalid");

    EXPECT_EQ(musiccsv::DatedFileName("/data", "2024-05-01"), "/data/20240501 MusicDatabase.csv");
    // The dot in the folder name "a.b" does not count as an extension; the next check has that dot
    // alone and gets an empty name.
    EXPECT_EQ(musiccsv::BesideFileName("/music/a.b/song.mp3"), "/music/a.b/song.csv");
    EXPECT_EQ(musiccsv::BesideFileName("/music/a.b/song"), "") << "no extension: no file beside it";
    // Folder and name come from the CSV file, the extension from the stored path, in lower case.
    // The old folder, with its backslashes, is dropped.
    EXPECT_EQ(musiccsv::MusicPathBeside("/new/song.csv", "C:\\Old\\song.MP3"), "/new/song.mp3");
}

TEST(MusicCsv, TheReaderSkipsWhatIsNoSong)
{
    // The accepted line that most cases below vary in one place, so each refusal has a single
    // cause.
    const std::string good = "/m/a.mp3;44100;0.5;0;100;0;0;0;0;0;0;01:05*;0;10;c;0;0.0;3";
    struct Case {
        std::string line;
        bool read;
        const char* why;
    };
    // An empty field is accepted where the table has a default, but not for the speed. Texts such
    // as "1e20" and "1e999" are written like numbers yet must still be refused, the one for its
    // range, the other because it overflows to infinity.
    const Case cases[] = {
        {good, true, "a line of 18 fields"},
        {good + ";Invalid path", true, "a line of the check's 19 fields"},
        {good + "  \r", true, "trailing white space and CR"},
        {"", false, "blank"},
        {"   \r", false, "only white space"},
        {";" + good, false, "begins with ;"},
        {"/m/a.mp3;44100;0.5;0;100", false, "short"},
        {";44100;0.5;0;100;0;0;0;0;0;0;;0;10;c;0;0.0;3", false, "no path"},
        {"/m/a.mp3;fast;0.5;0;100;0;0;0;0;0;0;;0;10;c;0;0.0;3", false, "speed no number"},
        {"/m/a.mp3;44100;0.5;0;100;0;0;0;0;0;0;;0;10;c;0;0.0;x", false, "flag no number"},
        {"/m/a.mp3;44100;;0;100;0;0;0;0;0;0;;;;c;;;", true, "empty fields with a table default"},
        {"/m/a.mp3;;0.5;0;100;0;0;0;0;0;0;;0;10;c;0;0.0;3", false, "empty speed"},
        {"/m/a.mp3;1e20;0.5;0;100;0;0;0;0;0;0;;0;10;c;0;0.0;3", false, "speed out of range"},
        {"/m/a.mp3;44100;0.5;1e999;100;0;0;0;0;0;0;;0;10;c;0;0.0;3", false, "tempo infinite"},
        {"/m/a.mp3;44100;0.5;0;250;0;0;0;0;0;0;;0;10;c;0;0.0;3", false, "volume out of range"},
        {"/m/a.mp3;44100;0.5;0;100;-5;0;0;0;0;0;;0;10;c;0;0.0;3", false, "loop start before the song"},
        {"/m/a.mp3;44100;0.5;0;100;0;0;0;0;0;0;;12;10;c;0;0.0;3", false, "rate out of range"},
        {"/m/a.mp3;44100;0.5;0;100;0;0;0;0;0;0;;0;10;c;40;0.0;3", false, "key change out of range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(musiccsv::ParseLine(c.line).has_value(), c.read) << c.why;
    const auto song = musiccsv::ParseLine(good);
    // Stops the test here if parsing failed, since the lines below dereference the result.
    ASSERT_TRUE(song);
    EXPECT_EQ((*song)[11], "01:05;") << "markers get their ; back";
    EXPECT_EQ((*song)[17], "3");
}

// Line ends are mixed on purpose, CR LF and a bare LF in one file. The three songs carry flag 7,
// flag 0 and an empty flag field.
TEST_F(ManagersTest, ImportStoresSongsAndFlagsAndKeepsApostrophes)
{
    const std::string file = dir.file("in.csv");
    testsupport::writeFile(file,
                           "/m/It's.mp3;44100;1.5;2.5;90;1.0;3.0;1;2;3;1;00:10*00:20*;0;205;Don't stop;2;30.5;7\r\n"
                           "\r\n"
                           "short;line\r\n"
                           "/m/b.mp3;22050;0;0;100;0;0;0;0;0;0;;0;10;;0;0.0;0\n"
                           "/m/c.mp3;22050;0;0;100;0;0;0;0;0;0;;0;10;;0;0.0;\r\n");
    CMusicDb db;
    db.BeginBatch();
    // With false the songs are stored under the paths in the lines;
    // BesideFilesStoreUnderTheMusicFileBesideThem passes true.
    const musiccsv::Imported got = musiccsv::ImportFile(db, file, false, 0);
    db.CommitBatch();
    EXPECT_EQ(got.taken, 3);
    EXPECT_EQ(got.refused, 1) << "the short line; the blank one is not counted";
    // The raw columns show the stored form: an apostrophe is kept as "[¤]", markers have their
    // semicolons again, and the line's pitch 1.5 lands in pitchfloat while pitch stays 0.
    EXPECT_EQ(query("SELECT path, speed, pitch, tempo, markers, length, comment, eq4, keypitch, keytime, pitchfloat "
                    "FROM music WHERE path LIKE '/m/%' ORDER BY path;"),
              "/m/It[¤]s.mp3,44100,0,2.5,00:10;00:20;,205,Don[¤]t stop,1,2,30.5,1.5|"
              "/m/b.mp3,22050,0,0.0,,10,,0,0,0.0,0.0|/m/c.mp3,22050,0,0.0,,10,,0,0,0.0,0.0|");
    EXPECT_EQ(query("SELECT path, value FROM flag ORDER BY path;"), "/m/It[¤]s.mp3,7|")
        << "a flag 0 is no flag, as the manager saves it; an empty field leaves the flag as it is";
    // The getter takes the path with a plain apostrophe and returns the comment with its
    // apostrophe restored.
    EXPECT_EQ(db.GetCommentText("/m/It's.mp3", 1), "Don't stop");
}

TEST_F(ManagersTest, ACraftedCsvCannotChangeAStatement)
{
    const std::string file = dir.file("evil.csv");
    // The first line has quotes and brackets in its text fields but valid numbers, so it is a
    // song. In the second the speed field is "1)", which is no number, so the line is skipped.
    testsupport::writeFile(file, "/m/x.mp3') OR 1=1 --;44100;0;0;100;0;0;0;0;0;0;a') OR ''=';"
                                 "0;10;c'), ('z') --;0;0.0;1\r\n"
                                 "/m/y.mp3;1);DROP TABLE music;--;0;0;100;0;0;0;0;0;0;;0;10;;0;0.0;1\r\n");
    // A row that was there before the import; the flag count of 2 below is this one plus the
    // imported song's, so nothing was removed.
    exec("INSERT INTO flag VALUES('/m/keep.mp3','3');");
    CMusicDb db;
    db.BeginBatch();
    EXPECT_EQ(musiccsv::ImportFile(db, file, false, 0).taken, 1) << "the line with a statement for a number is skipped";
    db.CommitBatch();
    EXPECT_EQ(query("SELECT count(*) FROM music WHERE path LIKE '/m/x.mp3%';"), "1|");
    // Markers keep the apostrophe as it is, while the comment stores it as "[¤]"; both texts
    // arrive as data, whole.
    EXPECT_EQ(query("SELECT markers, comment FROM music WHERE path LIKE '/m/x.mp3%';"),
              "a') OR ''=',c[¤]), ([¤]z[¤]) --|");
    EXPECT_EQ(query("SELECT count(*) FROM flag;"), "2|");
    EXPECT_EQ(query("SELECT count(*) FROM music;"), "2|") << "the dummy row and the one song";
}

TEST_F(ManagersTest, BesideFilesStoreUnderTheMusicFileBesideThem)
{
    // The path in the line names another folder and has a capital extension. Neither may reach the
    // table, as the song belongs to the file next to this CSV.
    testsupport::writeFile(dir.file("song.csv"), "C:\\Old\\song.MP3;44100;0;0;100;0;0;0;0;0;0;;0;10;;0;0.0;5\r\n");
    CMusicDb db;
    db.BeginBatch();
    EXPECT_EQ(musiccsv::ImportFile(db, dir.file("song.csv"), true, 0).taken, 1);
    db.CommitBatch();
    EXPECT_EQ(query("SELECT path FROM music WHERE path <> 'dummydb';"), dir.file("song.mp3") + "|");
    // The flag must follow the replaced path too, not the one written in the line.
    EXPECT_EQ(db.GetFlag(dir.file("song.mp3"), 1), 5);
}

// Every text of a row goes out and comes back as it was: fields holding ";", quotes or
// line breaks are quoted as CSV does.
TEST_F(ManagersTest, EveryStoredTextTravelsWhole)
{
    const std::string texts[] = {
        "Nice; isn't it",
        "two\r\nlines",
        "one\nbreak",
        "say \"hi\"",
        "\"quoted\" start",
        "ends with quote\"",
        ";",
        "\";\"",
        "trailing blanks  ",
        "  leading blanks",
        "tab\there",
        "star * here",
        "Grüße ½",
        "",
        "\r\n",
    };
    std::vector<std::string> lines;
    for (size_t i = 0; i < std::size(texts); ++i) {
        CMemArrayLarge row = sampleRow();
        // Even rows get a double quote in the path and odd ones a semicolon, so the first field
        // needs quoting as well as the comment.
        row.SetCol(1, "/m/" + std::to_string(i) + (i % 2 ? ";odd" : "\"even") + ".mp3");
        row.SetCol(15, texts[i]);
        lines.push_back(musiccsv::Line(row));
    }
    const std::string file = dir.file("all.csv");
    // Lines are joined by CR LF, and some comments contain that same pair. The reader has to tell
    // a break inside quotes from the end of a song.
    ASSERT_TRUE(listfile::WriteLines(file, lines));
    CMusicDb db;
    db.BeginBatch();
    const musiccsv::Imported got = musiccsv::ImportFile(db, file, false, 0);
    db.CommitBatch();
    // Every text counts as one song, also the empty comment and the one that is just a line break;
    // a record split at a break would change these counts.
    EXPECT_EQ(got.taken, int(std::size(texts)));
    EXPECT_EQ(got.refused, 0);
    for (size_t i = 0; i < std::size(texts); ++i) {
        const std::string path = "/m/" + std::to_string(i) + (i % 2 ? ";odd" : "\"even") + ".mp3";
        EXPECT_EQ(db.GetCommentText(path, 1), texts[i]) << i;
        // The flag is the last field of the line, so reading 7 shows that no separator in the path
        // or comment shifted the fields.
        EXPECT_EQ(db.GetFlag(path, 1), 7) << i;
    }
    EXPECT_EQ(musiccsv::Field("plain text"), "plain text") << "a field without ; \" or a break is written as it is";
    // A field that needs quoting is wrapped in quotes and each quote inside is doubled: a;"b"
    // becomes "a;""b""".
    EXPECT_EQ(musiccsv::Field("a;\"b\""), "\"a;\"\"b\"\"\"");
}

// Files of the older form (no quoting) read as before, a quote inside a field included.
TEST(MusicCsv, UnquotedOldLinesReadAsBefore)
{
    // Holds fields 1 to 13, so what follows it is the comment, field 14, then the two key fields
    // and the flag.
    const std::string tail = ";44100;0;0;100;0;0;0;0;0;0;;0;10;";
    struct Case {
        std::string line;
        std::string path;
        std::string comment;
    };
    // A leading quote alone does not make a field quoted. With text after the second quote, or no
    // second quote at all, the quote is an ordinary character and the semicolons still separate.
    const Case cases[] = {
        {"/m/a.mp3" + tail + "He said \"no\";0;0.0;3", "/m/a.mp3", "He said \"no\""},
        {"/m/a.mp3" + tail + "\"Best\" song;0;0.0;3", "/m/a.mp3", "\"Best\" song"},
        {"\"/m/b.mp3" + tail + "c;0;0.0;3", "\"/m/b.mp3", "c"},
        {"/m/c.mp3" + tail + "\"unclosed;0;0.0;3", "/m/c.mp3", "\"unclosed"},
    };
    for (const Case& c : cases) {
        const auto song = musiccsv::ParseLine(c.line);
        ASSERT_TRUE(song) << c.line;
        EXPECT_EQ((*song)[0], c.path) << c.line;
        EXPECT_EQ((*song)[14], c.comment) << c.line;
        EXPECT_EQ((*song)[17], "3") << c.line;
    }
}

TEST_F(ManagersTest, AFileThatIsNoMusicCsvImportsNothing)
{
    // Computed rather than random, so a failure repeats with the same bytes; the values run from 0
    // to 250 and include zero bytes and line breaks.
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"empty.csv", ""},
        {"noise.csv", noise},
        {"text.csv", "Title;Artist\r\nSunny;Someone\r\n"},
        {"mp3.csv", "ID3\x03\0\0\0\0\x0fvTIT2\0\0\0\x05\0\0\0Song\xff\xfb\x90\x64" + noise},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(dir.file(c.name), c.content);
        CMusicDb db;
        db.BeginBatch();
        const musiccsv::Imported got = musiccsv::ImportFile(db, dir.file(c.name), false, 0);
        db.CommitBatch();
        // The result keeps two answers apart: read says the file could be opened and read,
        // IsMusicCsv whether its content was recognised. An empty file is read but is no music
        // CSV.
        EXPECT_TRUE(got.read) << c.name;
        EXPECT_FALSE(got.IsMusicCsv()) << c.name;
        EXPECT_EQ(got.taken, 0) << c.name;
    }
    EXPECT_EQ(query("SELECT count(*) FROM music;"), "1|") << "only the dummy row";
    CMusicDb db;
    // A missing file is the one case here where read itself is false.
    EXPECT_FALSE(musiccsv::ImportFile(db, dir.file("missing.csv"), false, 0).read);
}

TEST(MusicCsv, WrittenLinesEndInCrLfAndAFileThatCannotBeCreatedSaysSo)
{
    testsupport::TempDir d;
    ASSERT_TRUE(listfile::WriteLines(d.file("a.csv"), {"x;y", "z"}));
    EXPECT_EQ(testsupport::readFile(d.file("a.csv")), "x;y\r\nz\r\n");
    ASSERT_TRUE(listfile::WriteLines(d.file("a.csv"), {"new"}));
    EXPECT_EQ(testsupport::readFile(d.file("a.csv")), "new\r\n") << "replaced, not appended";
    // Missing folders are not created; the failure comes back as the return value, not as an
    // exception.
    EXPECT_FALSE(listfile::WriteLines(d.file("no/such/folder/a.csv"), {"x"}));
    // A write that cannot finish keeps the older export whole.
    std::filesystem::create_directory(win::WholeFileScratch(d.file("a.csv")));
    // A folder now occupies the name of the scratch file, so the new content cannot be written
    // there. The target is replaced after a complete write, which is why "new" is still in it.
    EXPECT_FALSE(listfile::WriteLines(d.file("a.csv"), {"lost"}));
    EXPECT_EQ(testsupport::readFile(d.file("a.csv")), "new\r\n");
}

} // namespace
} // namespace managerstest
