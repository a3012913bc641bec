// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The readers of an older version's data files: one table of cases per kind of
// file, each file written as the Windows version wrote it (CR LF, Windows-1252).
#include "ImportFixture.h"

#include "common/ForeignFiles.h"
#include "import/LegacyText.h"

#include <functional>

#include <sys/stat.h>

namespace importtest {
namespace {

using Rows = std::vector<std::string>;

// Feeds each kind of old data file to its import method on the worker and compares the rows in the
// database, and in places the message box, with what is expected. Well-formed files come first,
// then files with spoilt lines, pure junk and paths that cannot be read. The result of an import
// only tells whether the file could be read: junk still returns true and is reported in a box, an
// unreadable path returns false. Boxes pile up in a log shared by the imports of a test, so tests
// that run several either clear it in between or count on the sum.
TEST_F(ImportTest, MarkedFilesAddEachSongOnceAndLeaveMarksThatArePresent)
{
    // The 7 shows that a song already present is skipped rather than replaced, since newly added
    // songs get 0.
    exec("insert into markext2 values ('/music/kept.mp3', 7, '');");
    // Covers a repeated song, blank lines, trailing blanks that must go, and a Windows-1252 letter
    // that must come out as UTF-8.
    const std::string file = oldFile("mark2.dat", "C:\\Music\\a.mp3\r\n\r\n/music/kept.mp3\r\nCaf\xE9.mp3  \r\n"
                                                  "\r\nC:\\Music\\a.mp3\r\n");
    EXPECT_TRUE(worker.ImportMarkedFile(file, 2));
    EXPECT_EQ(rows("SELECT * FROM markext2 ORDER BY rowid;"),
              (Rows{"/music/kept.mp3|7|", "C:\\Music\\a.mp3|0|", "Café.mp3|0|"}))
        << "blank lines name no song; the old path stays as it was written";
    // The number passed to the import picks the table, so the other two stay empty.
    EXPECT_TRUE(rows("SELECT * FROM markext1;").empty());
    EXPECT_TRUE(rows("SELECT * FROM markext3;").empty());
}

TEST_F(ImportTest, TheMemoryListTakesEachLineOnce)
{
    const std::string file =
        oldFile("MirtalMem.txt", "C:\\L\\first.htm\r\n\r\nC:\\L\\second's.htm\r\nC:\\L\\first.htm\r\n");
    EXPECT_TRUE(worker.ImportMemoryFile(file));
    // The first occurrence sets the place in the list. An apostrophe is stored as [¤], which a
    // query on the raw table gets to see.
    EXPECT_EQ(rows("SELECT * FROM memory ORDER BY rowid;"), (Rows{"C:\\L\\first.htm", "C:\\L\\second[¤]s.htm"}));
}

// The section name is the music and its Lyrics line the partner. Of two Lyrics lines in one
// section the later one wins, unlike a repeated key in the settings file, where the first counts.
TEST_F(ImportTest, MarriagesPairEachSectionWithItsLyrics)
{
    exec("insert into marry values ('C:\\M\\kept.mp3', 'C:\\L\\kept.htm');");
    const std::string file = oldFile("Marry.ini",
                                     "Lyrics=C:\\L\\before.htm\r\n" // before any section: no music
                                     "[C:\\M\\one.mp3]\r\n"
                                     "Lyrics=C:\\L\\one.htm\r\n"
                                     "[abc]\r\n" // 5 characters: ignored
                                     "Lyric\r\n" // short: ignored
                                     "[C:\\M\\kept.mp3]\r\n"
                                     "Lyrics=\r\n" // no lyrics: the pairing stays
                                     "[C:\\M\\two.mp3]\r\n"
                                     "Lyrics=C:\\L\\two first.htm\r\n"
                                     "Lyrics=C:\\L\\two.htm\r\n");
    EXPECT_TRUE(worker.ImportMarryFile(file));
    EXPECT_EQ(
        rows("SELECT * FROM marry ORDER BY path;"),
        (Rows{"C:\\M\\kept.mp3|C:\\L\\kept.htm", "C:\\M\\one.mp3|C:\\L\\one.htm", "C:\\M\\two.mp3|C:\\L\\two.htm"}));
}

TEST_F(ImportTest, PlayedSongsAreStoredWithTheirFullPathOrTheirTitle)
{
    // The fields are date, time, title, level, list and, if present, the full path. Three
    // semicolons are enough, so the Hoedown line is taken although it ends after the level.
    const std::string file = oldFile("TrackDatabase.txt",
                                     "2009-03-01;20:15;Don't Stop;Plus;2;\r\n"
                                     "2009-03-01;20:20;Hoedown;Basic\r\n"                // no list: 0
                                     "2009-03-02;19:00;Song;Main;3;C:\\M\\song.mp3;\r\n" // with the full path
                                     ";20:00;No date;Plus;1;\r\n"                        // empty first field
                                     "2009-03-03;20:00;Too few\r\n"                      // fewer than three ";"
                                     "\r\n"
                                     "2009-03-01;20:15;Don't Stop;Plus;2;\r\n"); // already there
    EXPECT_TRUE(worker.ImportTrackFile(file));
    // Without a full path the title fills the path column as well, which is why it appears twice
    // in the first two rows.
    EXPECT_EQ(rows("SELECT * FROM track ORDER BY rowid;"),
              (Rows{"2009-03-01|20:15|Don[¤]t Stop|Plus|2|Don[¤]t Stop|0", "2009-03-01|20:20|Hoedown|Basic|0|Hoedown|0",
                    "2009-03-02|19:00|Song|Main|3|C:\\M\\song.mp3|0"}));
    CMusicDb db;
    EXPECT_TRUE(db.IsInTrackLog(0, "Don't Stop", "Plus", 1, 1)) << "the apostrophe reads back as one";
}

TEST_F(ImportTest, TheSettingsFileGoesIntoTempLineByLine)
{
    // A row from an earlier run must be gone afterwards, or old settings would mix with those of
    // the new file.
    exec("insert into temp values ('stale','row','x');");
    // A line is split at its first "=", so the path keeps its second one, and blanks around the
    // sign stay in both halves. A line without "=" is stored as a value with an empty key, the
    // two-letter line is dropped, and repeated lines are both kept.
    const std::string file = oldFile("Mirtal.ini", "Top=before any section\r\n"
                                                   "[Music]\r\n"
                                                   "Fade = 3\r\n"
                                                   "Fade=4\r\n"
                                                   "Fade=4\r\n"
                                                   ";Note=kept\r\n"
                                                   "Fade\r\n"
                                                   "ab\r\n"
                                                   "Path=C:\\Mirtal=old\r\n");
    EXPECT_TRUE(worker.ImportSettingsFile(file));
    EXPECT_EQ(rows("SELECT * FROM temp ORDER BY rowid;"),
              (Rows{"|Top|before any section", "Music|Fade | 3", "Music|Fade|4", "Music|Fade|4", "Music|;Note|kept",
                    "Music||Fade", "Music|Path|C:\\Mirtal=old"}));
}

TEST_F(ImportTest, LoopFileSectionsBecomeSongRows)
{
    // This song already has a row, so the Speed in its section must change nothing.
    exec("insert into music values "
         "('C:\\M\\kept.mp3',22050,1,2,50,1.0,2.0,0,0,0,'',3,100,'c','d',0,0,0,0,0,0,0,0,0,0);");
    // SpeedUp fills the speed column but Speed does not: the second song keeps the default 44100
    // despite its 8000. Each Mem line adds a marker, so 65 and 600 become 01:05;10:00; in that
    // order.
    const std::string file = oldFile("LoopDatabase.txt",
                                     "Volume=80\r\n" // before the first section: goes with it
                                     "[C:\\M\\one.mp3]\r\n"
                                     "SpeedUp=48000\r\n"
                                     "Pitch=2\r\n"
                                     "Keychange_value=1.5\r\n"
                                     "Keychange=2\r\n"
                                     "Mem=65\r\n"
                                     "Mem=600\r\n"
                                     "Rate=4\r\n"
                                     "[C:\\M\\two.mp3]\r\n"
                                     "Speed=8000\r\n"
                                     "Mem=5\r\n"
                                     "[C:\\M\\kept.mp3]\r\n"
                                     "Speed=44100\r\n");
    EXPECT_TRUE(worker.ImportLoopFile(file));
    // The music table also holds a row named dummydb, which is no imported song and is left out.
    const std::string columns =
        "SELECT path,speed,pitch,tempo,volume,loopset,loopstop,markers,rate,keypitch,keytime,pitchfloat,length,comment "
        "FROM music WHERE path<>'dummydb' ORDER BY path;";
    // Volume 80 belongs to the first song alone; the second one shows the default of 100.
    // Keychange ends in keypitch and Keychange_value in keytime.
    EXPECT_EQ(rows(columns), (Rows{"C:\\M\\kept.mp3|22050|1|2.0|50|1.0|2.0||3|0|0.0|0.0|100|c",
                                   "C:\\M\\one.mp3|48000|2|0.0|80|0.0|0.0|01:05;10:00;|4|2|1.5|0.0|0|",
                                   "C:\\M\\two.mp3|44100|0|0.0|100|0.0|0.0|00:05;|0|0|0.0|0.0|0|"}));
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ImportTest, ALoopSectionWithAValueThatIsNoNumberIsPassedOverAndReported)
{
    // One bad value costs the whole section, while the songs before and after it are still stored.
    // A value must be a number from start to end, so beginning with a digit is not enough, and it
    // must fit: 9.9e20 is too large for an integer column, and 1e400 lies beyond the range of a
    // double.
    const std::string file = oldFile("LoopDatabase.txt", "[/m/a.mp3]\r\nVolume=90\r\n"
                                                         "[/m/bad.mp3]\r\nTempo=1);DROP TABLE music;--\r\n"
                                                         "[/m/c.mp3]\r\nPitch=x\r\n"
                                                         "[/m/d.mp3]\r\nRate=5\r\n"
                                                         "[/m/e.mp3]\r\nSpeed=9.9e20\r\n"
                                                         "[/m/f.mp3]\r\nTempo=1e400\r\n");
    EXPECT_TRUE(worker.ImportLoopFile(file));
    EXPECT_EQ(rows("SELECT path FROM music WHERE path<>'dummydb' ORDER BY path;"), (Rows{"/m/a.mp3", "/m/d.mp3"}));
    EXPECT_EQ(worker.Skipped(), (Rows{"[/m/bad.mp3] Tempo=1);DROP TABLE music;--", "[/m/c.mp3] Pitch=x",
                                      "[/m/e.mp3] Speed=9.9e20", "[/m/f.mp3] Tempo=1e400"}));
    const Rows texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "4 entries of " + file +
                            " could not be imported:\n[/m/bad.mp3] Tempo=1);DROP TABLE music;--\n[/m/c.mp3] Pitch=x"
                            "\n[/m/e.mp3] Speed=9.9e20\n[/m/f.mp3] Tempo=1e400");
    // Reading the first entry relies on the ASSERT on the count above.
    EXPECT_EQ(win::MessageBoxLog()[0].caption, "Mirtal");
}

// Junk where an old data file should be (empty, random bytes, another kind of
// file) stores nothing; what was passed over is counted in the box.
TEST_F(ImportTest, JunkOldFilesStoreNothingAndSaySo)
{
    std::string random(64 * 1024, '\0');
    // A fixed start value gives the same junk on each run, so a failure can be repeated. Unsigned
    // arithmetic is needed because the multiplication is meant to wrap around.
    unsigned seed = 7;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        // Takes higher bits, as the lowest bits of such a generator repeat after very few steps.
        c = char(seed >> 16);
    }
    const std::string prose = "Dear caller,\r\nthe dance on Friday starts at eight.\r\nBring your records.\r\n"
                              "See you there; and bring a friend!\r\n";
    // Each line has two semicolons, one short of the three that a line of played songs needs.
    const std::string csv = "label;title;caller\r\nESP 100;Sunny;Ann\r\nESP 101;Rainy;Bob\r\n";
    // Printable text with brackets and "=" at random, Windows-1252 letters among it.
    std::string randomText;
    for (int line = 0; line < 400; ++line) {
        // "[" is listed twice, so about two lines in five start like a section header.
        const char* const kStarts[] = {"[", "[", "", "Mem", "x="};
        seed = seed * 1103515245u + 12345u;
        randomText += kStarts[(seed >> 16) % 5];
        for (int i = 0; i < 12; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned b = (seed >> 16) % 100;
            // Values below 95 give the printable ASCII characters 0x20 to 0x7E; 95 to 99 pick one
            // of the five characters in the string.
            randomText += b < 95 ? char(0x20 + b) : "\xE9\xFC=]\\"[b - 95];
        }
        // Each line ends in "]", so those that began with "[" have the full shape of a section and
        // must be refused for their content.
        randomText += "\xE9]\r\n";
    }
    const std::string musicCsv = testsupport::MusicCsvFile(100);
    // The import methods do not all take the same arguments, as the one for marked songs needs a
    // table number, so each is wrapped in a function of the path alone.
    struct Reader {
        const char* file;
        std::function<bool(const std::string&)> import;
    };
    const Reader readers[] = {
        {"mark1.dat", [&](const std::string& f) { return worker.ImportMarkedFile(f, 1); }},
        {"MirtalMem.txt", [&](const std::string& f) { return worker.ImportMemoryFile(f); }},
        {"Marry.ini", [&](const std::string& f) { return worker.ImportMarryFile(f); }},
        {"TrackDatabase.txt", [&](const std::string& f) { return worker.ImportTrackFile(f); }},
        {"Mirtal.ini", [&](const std::string& f) { return worker.ImportSettingsFile(f); }},
        {"LoopDatabase.txt", [&](const std::string& f) { return worker.ImportLoopFile(f); }},
    };
    // A section that the settings file really uses, but without a single key: the header alone
    // must not make the file count as settings.
    const std::string basic = "[Basic]\r\n";
    const std::string letter = "x\r\n";
    const std::string otherIni = testsupport::kIniFile;
    // The two tables need not be empty at the start, so they are compared with this copy instead.
    // It also shows that a refused settings file does not set the tab counts, which any accepted
    // one would.
    const Rows settings = rows("SELECT name, value FROM ini ORDER BY name;");
    const Rows music = rows("SELECT * FROM music;");
    for (const Reader& r : readers)
        for (const std::string* junk : std::initializer_list<const std::string*>{
                 &random, &prose, &csv, &randomText, &musicCsv, &basic, &letter, &otherIni}) {
            win::ClearMessageBoxLog();
            const std::string file = oldFile(r.file, *junk);
            EXPECT_TRUE(r.import(file)) << r.file;
            const Rows texts = boxTexts();
            // The start of the junk is printed because one file name is tried with eight kinds of
            // content.
            ASSERT_EQ(texts.size(), 1u) << r.file << " " << junk->substr(0, 20);
            // A result of 0 means that the box begins with the path of the file.
            EXPECT_EQ(texts[0].rfind(file + " is no ", 0), 0u) << texts[0];
            EXPECT_NE(texts[0].find(": none of its "), std::string::npos) << texts[0];
        }
    // The table temp is included: a refused settings file must not leave its lines there either.
    for (const char* table : {"markext1", "memory", "marry", "track", "temp"})
        EXPECT_TRUE(rows(std::string("SELECT * FROM ") + table + ";").empty()) << table;
    EXPECT_EQ(rows("SELECT * FROM music;"), music) << "no song row";
    EXPECT_EQ(rows("SELECT name, value FROM ini ORDER BY name;"), settings) << "no setting changed";

    // An empty file stores nothing and needs no box.
    for (const Reader& r : readers) {
        win::ClearMessageBoxLog();
        EXPECT_TRUE(r.import(oldFile(r.file, ""))) << r.file;
        EXPECT_TRUE(boxTexts().empty()) << r.file;
    }

    // A good list with one line of junk takes the rest and counts the junk.
    win::ClearMessageBoxLog();
    // The control characters stand on the third line, and lines are counted from 1 in the report.
    const std::string file = oldFile("mark3.dat", "C:\\M\\a.mp3\r\nC:\\M\\b.mp3\r\n\x01\x02\x03\r\n");
    EXPECT_TRUE(worker.ImportMarkedFile(file, 3));
    EXPECT_EQ(rows("SELECT path FROM markext3 ORDER BY rowid;"), (Rows{"C:\\M\\a.mp3", "C:\\M\\b.mp3"}));
    const Rows texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "1 entry of " + file + " could not be imported:\nline 3: no text");
}

// A file of its kind with spoilt lines: the good lines are taken, the others
// skipped and counted, up to twice as many as the good ones.
TEST_F(ImportTest, SpoiltLinesOfAFileOfItsKindAreSkippedAndTheRestTaken)
{
    // The braces in the box text stand for the path of the file, which is known only once the test
    // has its directory.
    struct Case {
        const char* file;
        std::function<bool(const std::string&)> import;
        std::string text;
        const char* query;
        Rows stored;
        std::string box;
    };
    // In Marry.ini two good lines face four bad ones, exactly the limit of twice as many. Its
    // fifth line lacks the closing bracket, so the Lyrics line after it has no section and must
    // not replace the lyrics of one.mp3. In the track file, "tomorrow;later" has enough semicolons
    // and still fails on its date and time.
    const Case cases[] = {
        {"TrackDatabase.txt", [&](const std::string& f) { return worker.ImportTrackFile(f); },
         "2009-03-01;20:15;Hoedown;Plus;2;\r\nHoedown at the hall\r\n2009-03-02;19:00;Bop;Main;1;\r\n"
         "tomorrow;later;Sunny;Plus;1;\r\n",
         "SELECT date, path FROM track ORDER BY rowid;", Rows{"2009-03-01|Hoedown", "2009-03-02|Bop"},
         "2 entries of {} could not be imported:\nline 2: not an entry of a log of played songs\n"
         "line 4: not an entry of a log of played songs"},
        {"Marry.ini", [&](const std::string& f) { return worker.ImportMarryFile(f); },
         "[C:\\M\\one.mp3]\r\nLyrics=my lyrics\r\nLyrics=nothing here\r\nLyrics=C:\\L\\one.htm\r\n"
         "[C:\\M\\two.mp\xE9\r\nLyrics=C:\\L\\two.htm\r\n",
         "SELECT * FROM marry;", Rows{"C:\\M\\one.mp3|C:\\L\\one.htm"},
         "4 entries of {} could not be imported:\nline 2: not an entry of a list of married lyrics\n"
         "line 3: not an entry of a list of married lyrics\nline 5: not an entry of a list of married lyrics\n"
         "line 6: not an entry of a list of married lyrics"},
        {"mark1.dat", [&](const std::string& f) { return worker.ImportMarkedFile(f, 1); },
         "C:\\M\\a.mp3\r\n\x01\x02\r\n\x03\x04\r\nC:\\M\\b.mp3\r\n", "SELECT path FROM markext1 ORDER BY rowid;",
         Rows{"C:\\M\\a.mp3", "C:\\M\\b.mp3"},
         "2 entries of {} could not be imported:\nline 2: no text\nline 3: no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        win::ClearMessageBoxLog();
        const std::string file = oldFile(c.file, c.text);
        EXPECT_TRUE(c.import(file));
        EXPECT_EQ(rows(c.query), c.stored);
        const Rows texts = boxTexts();
        ASSERT_EQ(texts.size(), 1u);
        std::string box = c.box;
        // Works on a copy, as the cases are const. Each box text needs its braces: without them
        // find returns npos and replace throws.
        box.replace(box.find("{}"), 2, file);
        EXPECT_EQ(texts[0], box);
    }
}

// A file refused leaves the next one alone: a good loop file after a junk one is taken whole.
TEST_F(ImportTest, AGoodFileAfterARefusedOneStillImports)
{
    // The section name is no path, so the header and the key below it are both refused, which
    // makes the 2 lines of the first box.
    EXPECT_TRUE(worker.ImportLoopFile(oldFile("LoopDatabase.txt", "[no path\xE9]\r\nVolume=80\r\n")));
    // The same worker goes on with a file that has a bad section between two good ones. Volume=10
    // must neither reach the song above, which keeps 80, nor the one below, which gets the default
    // 100.
    EXPECT_TRUE(worker.ImportLoopFile(oldFile("LoopDatabase.txt", "[C:\\M\\a\xE9.mp3]\r\nVolume=80\r\n"
                                                                  "[junk]\r\nVolume=10\r\n"
                                                                  "[C:\\M\\b.mp3]\r\nPitch=1\r\n")));
    EXPECT_EQ(rows("SELECT path, volume, pitch FROM music WHERE path<>'dummydb' ORDER BY path;"),
              (Rows{"C:\\M\\aé.mp3|80|0", "C:\\M\\b.mp3|100|1"}))
        << "the keys of a section that is none never reach the song before it";
    const Rows texts = boxTexts();
    // The log is not cleared between the two imports, so it holds one box for each, in order.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(" is no list of song settings: none of its 2 lines were imported."), std::string::npos);
    EXPECT_NE(texts[1].find("2 entries of "), std::string::npos) << texts[1];
}

TEST_F(ImportTest, AFileThatCannotBeReadWritesNothing)
{
    // /proc/self/mem opens, but reading its start fails.
    std::filesystem::create_symlink("/proc/self/mem", dir.file("unreadable.dat"));
    const std::string missing = dir.file("missing.dat");
    const std::string unreadable = dir.file("unreadable.dat");
    // A named pipe would wait for a writer: refused without being opened.
    const std::string pipe = dir.file("pipe.dat");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The last path is the test directory itself, which exists but has no content to read as a
    // file.
    for (const std::string& file : {missing, unreadable, pipe, dir.str()}) {
        SCOPED_TRACE(file);
        // All six readers must return false here, in contrast to junk, which can be read and
        // returns true.
        EXPECT_FALSE(worker.ImportMarkedFile(file, 1));
        EXPECT_FALSE(worker.ImportMemoryFile(file));
        EXPECT_FALSE(worker.ImportMarryFile(file));
        EXPECT_FALSE(worker.ImportTrackFile(file));
        EXPECT_FALSE(worker.ImportSettingsFile(file));
        EXPECT_FALSE(worker.ImportLoopFile(file));
    }
    EXPECT_TRUE(rows("SELECT * FROM markext1;").empty());
    EXPECT_TRUE(rows("SELECT * FROM memory;").empty());
}

TEST(LegacyLines, Utf8AndWindows1252LinesBothBecomeProgramText)
{
    testsupport::TempDir dir;
    // The encoding is settled line by line: the first line is UTF-8, the second has a lone E9 that
    // is only valid as Windows-1252, and byte 80 in the last is the euro sign there. Trailing
    // blanks, the mark at the start of the file, a bare LF and a last line without an end are
    // covered too. The literal is split after BF because the C that follows would be read as
    // another hex digit.
    testsupport::writeFile(dir.file("a.txt"), "\xEF\xBB\xBF"
                                              "Caf\xC3\xA9\r\nCaf\xE9 \t\r\n\xE2\x82\xAC\nlast \x80");
    std::vector<std::string> lines;
    ASSERT_TRUE(legacy::ReadLines(dir.file("a.txt"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"Café", "Café", "€", "last €"}));
}

} // namespace
} // namespace importtest
