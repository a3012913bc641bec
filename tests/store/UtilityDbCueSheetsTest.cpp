// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: cue sheets imported from a folder of HTML files, their short form and their export.
#include "store/UtilityDb.h"

#include "ImportFixture.h"
#include "platform/win/MessageBox.h"

#include <filesystem>

namespace {

using storetest::kApos;
using storetest::Rows;
using testsupport::writeFile;
using Texts = std::vector<std::string>;

// An import drops everything up to and including the body tag, so nothing of this head shows in
// the stored sheet.
const std::string kHead = "<HTML><HEAD><TITLE>My Song</TITLE></HEAD>\r\n<BODY>\r\n";
// The two header paragraphs differ in case and in the quotes round the class, and both have to
// become [header]. The closing body and html tags stay in the stored text, and the word ENDING is
// stored as CLOSER.
const std::string kSheet = "<p class=\"hdr\">OPENER</p>\r\n<font class=lyrics><l>la la</l></font><br>\r\n"
                           "<P CLASS=hdr>ENDING</P>\r\n</BODY></HTML>\r\n";

// The catalogue holds three records without a cue sheet. Pages lie in a folder of their own, apart
// from the data folder with the database and the log, so neither is mistaken for a page.
class CueSheets : public storetest::DbFolder {
protected:
    CueSheets() : DbFolder("utility.db"), m_savedLog(g_logEnabled)
    {
        // Some tests read the log file, so logging is forced on. The initialiser list has already
        // saved the old value, which the destructor puts back for the tests that follow.
        g_logEnabled = 1;
        win::ClearMessageBoxLog();
        // The inserts below need the tables, so this comes first.
        db.Init();
        // The second label is in stored form, with the token for an apostrophe. A page named
        // "O'HARA 1" has to be converted the same way before it can match.
        for (const char* label : {"AB 123", "O[\xC2\xA4]HARA 1", "ZZ 1"})
            Run(std::string("insert into sqrecord values('") + label + "','T','C','Co','" + label + " - T','[no]');");
        chooser.folder = sheets.str();
    }
    ~CueSheets() override { g_logEnabled = m_savedLog; }

    std::string Log() { return testsupport::readFile(dir.file("mirtal.log")); }

    testsupport::TempDir sheets;
    storetest::FakeChooser chooser;
    CUtilityDb db;

private:
    BYTE m_savedLog;
};

TEST_F(CueSheets, AFolderOfPagesIsStoredUnderTheLabelsOfTheCatalogue)
{
    // Of the six entries four count as pages: the two with a record, XY 9 without one, and the
    // page without a label. The text file and the folder named old.html are not counted.
    writeFile(sheets.file("AB 123 - My Song.html"), kHead + kSheet);
    writeFile(sheets.file("notes.txt"), "<p class=hdr>not a cue sheet</p>");
    writeFile(sheets.file("O'HARA 1 - Irish.HTML"), "<P CLASS=\"HDR\">X</P>");
    writeFile(sheets.file("XY 9 - Unknown.htm"), kSheet);
    writeFile(sheets.file("My Song.html"), kSheet);
    std::filesystem::create_directories(sheets.path() / "old.html");

    const CUtilityDb::CueSheetImport result = db.ImportCueSheets(chooser);
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.Counts(), "4 pages read, 2 kept for records of the catalogue, 0 files left out (not HTML text).");
    EXPECT_EQ(chooser.asked, Texts{"folder"});
    // Line breaks of the page are gone, a header paragraph becomes a break and [header], its end
    // becomes the closing font tag, and the lyrics font becomes [lyrics].
    const std::string stored = "<br>[header]OPENER</FONT>[lyrics]la la</span></FONT><br><br>[header]CLOSER</FONT>";
    // The O'HARA page has no body tag, so it is kept from its first character. Its class is the
    // quoted capital HDR, which is not turned into [header]; only the end of the paragraph is
    // replaced, and the quotes are stored as tokens.
    EXPECT_EQ(Query("select * from cuesheet order by label;"),
              (Rows{{"AB 123", stored + "</BODY></HTML>"},
                    {"O" + kApos + "HARA 1", "<P CLASS=[\xC2\xA3]HDR[\xC2\xA3]>X</FONT>"}}));
    // The flag in the catalogue is set for the records that got a sheet, and ZZ 1 stays at [no].
    EXPECT_EQ(Col("select label from sqrecord where cuesheet='[yes]' order by label;"),
              (Texts{"AB 123", "O" + kApos + "HARA 1"}));
    // The short form puts a break after each block instead of before it and drops what follows the
    // last block, here the closing tags.
    EXPECT_EQ(Query("select * from cuesheetshort where label='AB 123';"),
              (Rows{{"AB 123", "[header]OPENER</FONT><br>[lyrics]la la</span></FONT><br>[header]CLOSER</FONT><br>"}}));
    EXPECT_EQ(Col("select name from sqlite_master where type='index' order by name;"),
              (Texts{"idx_cuesheet", "idx_cuesheetshort"}));

    const std::string log = Log();
    // The extension .htm is reported, yet the page is read: it is one of the four in the count
    // above.
    EXPECT_NE(log.find("Wrong extension: XY 9"), std::string::npos);
    EXPECT_NE(log.find("Don\xC2\xB4t exist in DB: XY 9"), std::string::npos);
    EXPECT_EQ(log.find("Don\xC2\xB4t exist in DB: \r"), std::string::npos); // the page without a label
    // The extension is compared without regard to case, so .HTML gives no entry.
    EXPECT_EQ(log.find("Wrong extension: O'HARA"), std::string::npos);
    EXPECT_EQ(db.GetVersionText(), "2.03");
}

TEST_F(CueSheets, ContentProblemsAreLoggedAndTheBodyKept)
{
    // This page has neither a head nor a header paragraph, and its body tag carries an attribute.
    // It is stored from the doctype on, and ENDING is replaced even outside a header.
    writeFile(sheets.file("AB 123 - Plain.html"),
              "<!DOCTYPE html PUBLIC \"x\"><html><body style=\"background-color: red\">ENDING</body></html>");
    // The colon is followed by no blank here, unlike in the page above, and the style sits on a
    // span; both spellings have to be logged.
    writeFile(sheets.file("ZZ 1 - Styled.html"),
              "<head></head><p class=hdr>A</p><span style=\"background-color:blue\">x</span>");
    EXPECT_TRUE(db.ImportCueSheets(chooser).replaced);
    EXPECT_EQ(Col("select cuesheet from cuesheet where label='AB 123';"),
              Texts{"<!DOCTYPE html PUBLIC [\xC2\xA3]x[\xC2\xA3]><html><body style=[\xC2\xA3]background-color: "
                    "red[\xC2\xA3]>CLOSER</body></html>"});
    const std::string log = Log();
    EXPECT_NE(log.find("Wrong format: AB 123"), std::string::npos);
    EXPECT_NE(log.find("!DOCTYPE HTML PUBLIC: AB 123"), std::string::npos);
    EXPECT_NE(log.find("background-color: AB 123"), std::string::npos);
    EXPECT_NE(log.find("background-color: ZZ 1"), std::string::npos);
    // This page has a head and a header paragraph, so only its background colour is reported.
    EXPECT_EQ(log.find("Wrong format: ZZ 1"), std::string::npos);
}

TEST_F(CueSheets, TwoPagesOfOneLabelAreBothStored)
{
    writeFile(sheets.file("AB 123 - One.html"), "<p class=hdr>ONE</p>");
    writeFile(sheets.file("AB 123 - Two.html"), "<p class=hdr>TWO</p>");
    db.ImportCueSheets(chooser);
    // The label is not unique in this table. Ordering by rowid shows the order of storing, so the
    // pages have to be taken by name, whatever order the folder lists them in.
    EXPECT_EQ(Col("select cuesheet from cuesheet order by rowid;"),
              (Texts{"<br>[header]ONE</FONT>", "<br>[header]TWO</FONT>"}));
}

TEST_F(CueSheets, AnotherImportReplacesTheSheetsAndTheFlagsFollowTheTable)
{
    writeFile(sheets.file("AB 123 - Old.html"), "<p class=hdr>OLD</p>");
    db.ImportCueSheets(chooser);
    // The old page has to leave the folder, or the second import would simply store it again and
    // prove nothing about replacing.
    std::filesystem::remove(sheets.file("AB 123 - Old.html"));
    writeFile(sheets.file("ZZ 1 - New.html"), "<p class=hdr>NEW</p>");
    EXPECT_TRUE(db.ImportCueSheets(chooser).replaced);
    EXPECT_EQ(Query("select * from cuesheet;"), (Rows{{"ZZ 1", "<br>[header]NEW</FONT>"}}));
    // AB 123 had [yes] after the first import. It has to fall back to [no] along with its sheet,
    // or the catalogue would promise a sheet that is gone.
    EXPECT_EQ(Query("select label, cuesheet from sqrecord order by label;"),
              (Rows{{"AB 123", "[no]"}, {"O" + kApos + "HARA 1", "[no]"}, {"ZZ 1", "[yes]"}}));
}

// A folder that holds no cue sheet of a record (empty, other files, pages of no record,
// files that are no HTML text) keeps every sheet and flag, and a box naming it says so.
TEST_F(CueSheets, AFolderWithoutASheetToKeepChangesNothingAndSaysSo)
{
    writeFile(sheets.file("AB 123 - Old.html"), "<p class=hdr>OLD</p>");
    // Without a stored sheet the comparisons below would hold trivially, hence the assertion.
    ASSERT_TRUE(db.ImportCueSheets(chooser).replaced);
    // One query takes in the sheets, the short forms, the flags and the ini table, so a refused
    // import may leave no trace in any of them. The union works because each part yields two
    // columns.
    const std::string everything = "select * from cuesheet union all select * from cuesheetshort union all "
                                   "select label, cuesheet from sqrecord union all select * from ini;";
    const Rows before = Query(everything);

    std::string random(4096, '\0');
    unsigned seed = 5;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    // Files with another extension appear in neither number. A page counts as left out when its
    // name fits but its content does not: random bytes, NUL bytes after valid markup, or text
    // without a tag. The length 21 is 18 characters of markup and three NULs, which a plain
    // literal would lose.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* counts;
    } cases[] = {
        {"an empty folder", {}, "0 pages read, 0 kept for records of the catalogue, 0 files left out (not HTML text)."},
        {"other files",
         {{"notes.txt", kSheet}, {"song.mp3", random}},
         "0 pages read, 0 kept for records of the catalogue, 0 files left out (not HTML text)."},
        {"pages of no record",
         {{"XY 9 - Unknown.html", kSheet}, {"My Song.html", kSheet}},
         "2 pages read, 0 kept for records of the catalogue, 0 files left out (not HTML text)."},
        {"files that are no HTML text",
         {{"AB 123 - My Song.html", random},
          {"ZZ 1 - Nul.htm", std::string("<p class=hdr>A</p>\0\0\0", 21)},
          {"ZZ 1 - Plain.html", "just words, no markup"}},
         "0 pages read, 0 kept for records of the catalogue, 3 files left out (not HTML text)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the files of one case out of the counts of the next.
        testsupport::TempDir folder;
        for (const auto& [name, bytes] : c.files)
            writeFile(folder.file(name), bytes);
        storetest::FakeChooser answers;
        answers.folder = folder.str();
        win::ClearMessageBoxLog();
        const CUtilityDb::CueSheetImport result = db.ImportCueSheets(answers);
        EXPECT_FALSE(result.replaced);
        EXPECT_EQ(result.Counts(), c.counts);
        EXPECT_EQ(Query(everything), before);
        ASSERT_EQ(win::MessageBoxLog().size(), 1u);
        // The whole text is compared, so the box must name the folder, give the same counts as the
        // result and say that nothing changed.
        EXPECT_EQ(win::MessageBoxLog()[0].text, "The folder " + folder.str() +
                                                    " holds no cue sheet of a record of the catalogue (an HTML page "
                                                    "named \"label - title.html\"): " +
                                                    c.counts + "\nThe cue sheets are unchanged.");
    }
}

// A file that is no HTML text is left out and counted; the rest of the folder is taken.
TEST_F(CueSheets, AFileThatIsNoHtmlTextIsLeftOutAndCounted)
{
    std::string binary = "\x89PNG\r\n\x1a\n";
    // The text contains a valid header paragraph, so a search for markup alone would accept it;
    // the NUL bytes must decide. The length is 8 bytes of chunk start and 13 of the tag.
    binary += std::string("\0\0\0\rIHDR<p class=hdr>", 21);
    writeFile(sheets.file("AB 123 - My Song.html"), binary);
    writeFile(sheets.file("ZZ 1 - Good.html"), kHead + kSheet);
    const CUtilityDb::CueSheetImport result = db.ImportCueSheets(chooser);
    EXPECT_TRUE(result.replaced);
    // One page and one file are written in the singular, while the tests above expect the plural
    // for 0, 2, 3 and 4.
    EXPECT_EQ(result.Counts(), "1 page read, 1 kept for records of the catalogue, 1 file left out (not HTML text).");
    EXPECT_EQ(Col("select label from cuesheet;"), Texts{"ZZ 1"});
    EXPECT_EQ(Col("select label from sqrecord where cuesheet='[yes]';"), Texts{"ZZ 1"});
}

TEST_F(CueSheets, ACancelledOrUnreadableFolderChangesNothing)
{
    writeFile(sheets.file("AB 123 - Old.html"), "<p class=hdr>OLD</p>");
    db.ImportCueSheets(chooser);
    const Rows before = Query("select * from cuesheet union all select * from cuesheetshort union all "
                              "select label, cuesheet from sqrecord union all select * from ini;");
    win::ClearMessageBoxLog();
    // The empty string is a cancelled choice, the second path a folder that was not created.
    for (const std::string& folder : {std::string(), sheets.file("missing")}) {
        storetest::FakeChooser answers;
        answers.folder = folder;
        EXPECT_FALSE(db.ImportCueSheets(answers).replaced) << folder;
        EXPECT_EQ(Query("select * from cuesheet union all select * from cuesheetshort union all "
                        "select label, cuesheet from sqrecord union all select * from ini;"),
                  before);
    }
    // The log is cleared before the loop and not inside it, so this one box is the total of both
    // rounds.
    EXPECT_EQ(win::MessageBoxLog().size(), 1u); // the missing folder, not the cancel
}

TEST_F(CueSheets, TheShortFormTakesHeaderAndLyricsOfTheFirstThirtyBlocks)
{
    std::string text;
    // One block more than the limit: H31 must be missing from the short form.
    for (int i = 1; i <= 31; ++i)
        text += "<br>[header]H" + std::to_string(i) + "</FONT>";
    text += "[lyrics]after the last end";
    // A block ends at a closing font tag. In the second case the first block holds both marks, so
    // it gives two pieces, the header first and then everything from [lyrics] to the end of the
    // block, which repeats the header. The block "plain" has no mark and gives nothing. Text
    // without an end tag is no block, yet the sheet still gets a row with an empty short form.
    const struct {
        std::string stored;
        std::string shortForm;
    } cases[] = {
        {"<br>[header]OPENER</FONT>", "[header]OPENER</FONT><br>"},
        {"x[lyrics]a</span>[header]b</FONT>plain</FONT>", "[header]b</FONT><br>[lyrics]a</span>[header]b</FONT><br>"},
        {"no end [header]", ""},
        {text,
         [] {
             // The expected text is built the same way but stops at 30.
             std::string s;
             for (int i = 1; i <= 30; ++i)
                 s += "[header]H" + std::to_string(i) + "</FONT><br>";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        // The short table is not emptied here, so building it has to replace the row of the case
        // before.
        Run("delete from cuesheet;");
        Run("insert into cuesheet values('AB 123','" + c.stored + "');");
        db.BuildShortCueSheets();
        EXPECT_EQ(Query("select * from cuesheetshort;"), (Rows{{"AB 123", c.shortForm}})) << c.stored;
    }
}

TEST_F(CueSheets, ExportsWriteTextAndCsvFiles)
{
    Run("insert into cuesheet values('AB 123','<br>[header]A</FONT>');");
    // This sheet has no marked block, so its short form is empty, and it carries both tokens to
    // show how the exports treat them.
    Run("insert into cuesheet values('ZZ 1','it[\xC2\xA4]s [\xC2\xA3]B[\xC2\xA3]');");
    db.BuildShortCueSheets();
    for (int type = 1; type <= 4; ++type)
        EXPECT_TRUE(db.WriteCueSheetFiles(type)) << type;
    // A type beyond the four known ones is answered with false.
    EXPECT_FALSE(db.WriteCueSheetFiles(5));
    // The tokens are written as stored, not turned back into quotes. Each sheet is followed by an
    // empty line.
    EXPECT_EQ(testsupport::readFile(dir.file("cuesheet.txt")),
              "AB 123 <br>[header]A</FONT>\r\n\r\nZZ 1 it[\xC2\xA4]s [\xC2\xA3]B[\xC2\xA3]\r\n\r\n");
    // A sheet with an empty short form still gets its line, with the blank after the label.
    EXPECT_EQ(testsupport::readFile(dir.file("cuesheetshort.txt")), "AB 123 [header]A</FONT><br>\r\n\r\nZZ 1 \r\n\r\n");
    // The heading has a blank after the semicolon and the rows have none. As quotes are stored as
    // tokens, the fields hold no double quote that would end them early.
    EXPECT_EQ(testsupport::readFile(dir.file("cuesheetcsv.csv")),
              "\"label\"; \"cuesheet\"\r\n\"AB 123\";\"<br>[header]A</FONT>\"\r\n"
              "\"ZZ 1\";\"it[\xC2\xA4]s [\xC2\xA3]B[\xC2\xA3]\"\r\n");
    EXPECT_EQ(testsupport::readFile(dir.file("cuesheetshortcsv.csv")),
              "\"label\"; \"cuesheet\"\r\n\"AB 123\";\"[header]A</FONT><br>\"\r\n\"ZZ 1\";\"\"\r\n");
}

} // namespace
