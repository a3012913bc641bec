// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CChoreoDb::ImportTextFolder: a folder of text files read into one level table.
#include "store/ChoreoDb.h"

#include "ImportFixture.h"
#include "platform/win/MessageBox.h"

#include <filesystem>

namespace {

using storetest::kApos;
using storetest::kQuote;
using storetest::Rows;
using testsupport::writeFile;

// Each test gets a text folder of its own next to the database folder, and a chooser that answers
// that folder and level "plus" unless the test changes it. The constructor leaves the tables
// unmade, so tests that save or count rows before any import has run must call Create first.
class ChoreoImport : public storetest::DbFolder {
protected:
    ChoreoImport() : DbFolder("choreo.db")
    {
        // The sub-folder is there in every test, so it must neither be read nor turn up among the
        // files a message names.
        std::filesystem::create_directories(texts.path() / "old");
        chooser.folder = texts.str();
        chooser.level = "plus";
    }

    testsupport::TempDir texts;
    storetest::FakeChooser chooser;
    CChoreoDb db;
};

TEST_F(ChoreoImport, EveryTextFileBecomesAnEntryNamedAfterIt)
{
    // The name is lower-cased, the extension is matched in either case, and the "m53_" in front
    // becomes "b_": M53_Intro.TXT is stored as b_intro.
    writeFile(texts.file("M53_Intro.TXT"), "Heads Square Thru\r\nSwing Thru\r\n");
    writeFile(texts.file("notes.doc"), "not a choreography");
    writeFile(texts.file("old/inside.txt"), "sub-folders are not entered");
    writeFile(texts.file("txt"), "no extension");
    writeFile(texts.file("empty.txt"), "");
    writeFile(texts.file("quotes.txt"), "Girl's \"turn\"\nlast line without break");

    // Counted are M53_Intro.TXT, the file called just "txt", empty.txt and quotes.txt. An empty
    // file is an entry with an empty text, not a refused one.
    EXPECT_EQ(db.ImportTextFolder(chooser), 4);
    EXPECT_EQ(chooser.asked, (std::vector<std::string>{"folder", "level"}));
    // The raw rows show the stored form: each line ends in <br>, even a last line that had no
    // break, and quotes are escaped. GetEntryValue turns the quotes back but leaves <br> as it is.
    EXPECT_EQ(
        Query("select * from plus order by name;"),
        (Rows{{"b_intro", "", "Heads Square Thru<br>Swing Thru<br>"},
              {"empty", "", ""},
              {"quotes", "", "Girl" + kApos + "s " + kQuote + "turn" + kQuote + "<br>last line without break<br>"},
              {"txt", "", "no extension<br>"}}));
    EXPECT_EQ(db.GetEntryValue("[choreotable]plus[choreoname]quotes[choreotype][choreocall]", 1),
              "Girl's \"turn\"<br>last line without break<br>");
    // The import made the other level tables too, since nothing else here did, but wrote to the
    // chosen one alone.
    EXPECT_EQ(Col("select count(*) from basic;"), std::vector<std::string>{"0"});
}

TEST_F(ChoreoImport, StoredNamesKeepTheirEntryAndTheFirstOfTwoNamesWins)
{
    db.Create();
    // This is the name m53_intro.txt is mapped to, so that file meets a stored entry. The entry
    // keeps both its type and its text, and the file is not counted.
    db.SaveEntry("plus", "b_intro", "easy", "kept", 0, 1);
    writeFile(texts.file("m53_intro.txt"), "new");
    // Both names become "dup" in lower case. The test needs a file system that keeps Dup.txt and
    // dup.txt apart.
    writeFile(texts.file("Dup.txt"), "first");
    writeFile(texts.file("dup.txt"), "second");

    EXPECT_EQ(db.ImportTextFolder(chooser), 1);
    EXPECT_EQ(Query("select * from plus order by name;"),
              (Rows{{"b_intro", "easy", "kept"}, {"dup", "", "first<br>"}}));
}

// Files that only have the name of a text are passed over and named; a text beside them still imports.
TEST_F(ChoreoImport, FilesThatHoldNoTextAreNamedAndPassedOver)
{
    // The fixed seed gives the same bytes in every run. Bits 16 to 23 are taken because the low
    // bits of such a generator repeat after short periods; with a 32-bit unsigned the first byte
    // is 0x85.
    std::string random(4096, '\0');
    unsigned seed = 11;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    writeFile(texts.file("random.txt"), random);
    writeFile(texts.file("nul.txt"), std::string(512, '\0'));
    // The length is taken from the array, less its terminator, because a string built from the
    // bare pointer would end at the first zero byte.
    static const char mp3[] = "ID3\x03\0\0\0\0\x0F\x76TIT2\0\0\0\x05\0\0Song\xFF\xFB\x90\x64";
    writeFile(texts.file("song.txt"), std::string(mp3, sizeof mp3 - 1));
    // One control character among 20 bytes is enough to refuse a file, while stray.txt below has
    // one among 303 and passes.
    writeFile(texts.file("bell.txt"), "Heads Square Thru\a\r\n");
    // A tab, a form feed, a byte that is not valid UTF-8 and a closing 0x1A do not get even this
    // short text refused.
    writeFile(texts.file("good.txt"), "Heads Square Thru\tfour\r\n\fPage two\r\nCaf\xE9\r\n\x1A");
    std::string stray; // one control character in a long text is forgiven
    for (int i = 0; i < 10; ++i)
        stray += "Sides Pass The Ocean, Extend\r\n";
    writeFile(texts.file("stray.txt"), stray + "\x1B\r\n");
    win::ClearMessageBoxLog();

    EXPECT_EQ(db.ImportTextFolder(chooser), 2);
    EXPECT_EQ(Col("select name from plus order by name;"), (std::vector<std::string>{"good", "stray"}));
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    // One box covers the whole import. The refused files are listed by name, not in the order they
    // were written above.
    EXPECT_EQ(win::MessageBoxLog()[0].text, "2 choreographies of " + texts.str() +
                                                " imported into plus.\n4 files hold no text and were not imported:"
                                                "\nbell.txt\nnul.txt\nrandom.txt\nsong.txt");

    // Nothing refused: what was stored is said all the same, also when it is nothing.
    win::ClearMessageBoxLog();
    // Only good.txt and stray.txt are left, and both are stored already, so the second import
    // counts 0 and has no refused file to name.
    for (const char* name : {"random.txt", "nul.txt", "song.txt", "bell.txt"})
        std::filesystem::remove(texts.file(name));
    EXPECT_EQ(db.ImportTextFolder(chooser), 0);
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win::MessageBoxLog()[0].text, "No choreography of " + texts.str() + " was imported into plus.");
}

// On a data folder Mirtal runs on read-only the import says at once that nothing can be
// stored, asks for nothing and claims nothing: neither the text files nor the junk beside them.
TEST_F(ChoreoImport, OnAReadOnlyFolderTheImportSaysNothingCanBeStored)
{
    db.Create();
    writeFile(texts.file("good.txt"), "Heads Square Thru\r\n");
    writeFile(texts.file("nul.txt"), std::string(512, '\0'));
    win::ClearMessageBoxLog();
    // The flag is static and outlives this test. Only EXPECT checks may stand before it is
    // cleared: a failing ASSERT would return early and leave later tests read-only.
    CDbAccess::SetReadOnly(true);
    EXPECT_EQ(db.ImportTextFolder(chooser), 0);
    CDbAccess::SetReadOnly(false);
    // An empty list proves that the read-only check comes before the first question.
    EXPECT_TRUE(chooser.asked.empty());
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win::MessageBoxLog()[0].text, "Nothing can be stored in " + dir.file("choreo.db") +
                                                ": Mirtal runs on this data folder read-only, as it said at start.\n"
                                                "The choreographies are unchanged.");
    EXPECT_EQ(Col("select count(*) from plus;"), std::vector<std::string>{"0"});
}

TEST_F(ChoreoImport, ACancelledChoiceImportsNothing)
{
    writeFile(texts.file("a.txt"), "x");
    // The asked list shows how far each import got. An empty or missing folder ends it before the
    // level question; a level must be spelled exactly as one of the dance levels, so "Plus" is
    // refused, and so is "any" although a table has that name.
    const struct {
        std::string folder;
        std::string level;
        std::vector<std::string> asked;
    } cases[] = {
        {"", "plus", {"folder"}},
        {texts.file("missing"), "plus", {"folder"}},
        {texts.str(), "", {"folder", "level"}},    // cancelled level: not Basic
        {texts.str(), "any", {"folder", "level"}}, // no dance level
        {texts.str(), "Plus", {"folder", "level"}},
    };
    for (const auto& c : cases) {
        // A new chooser for each case keeps the questions of one case out of the next one's list.
        storetest::FakeChooser answers;
        answers.folder = c.folder;
        answers.level = c.level;
        EXPECT_EQ(db.ImportTextFolder(answers), 0) << c.folder << " " << c.level;
        EXPECT_EQ(answers.asked, c.asked);
    }
    // Counting needs all the tables to exist, whatever the refused imports did or did not make.
    db.Create();
    for (const char* table : CChoreoDb::Tables())
        EXPECT_EQ(Col(std::string("select count(*) from ") + table + ";"), std::vector<std::string>{"0"}) << table;
}

} // namespace
