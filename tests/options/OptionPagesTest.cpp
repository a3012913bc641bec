// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The four Options pages: what they write on OK (every key, in one
// transaction, the choreography page in one per group), that Cancel, Esc and
// the close box write nothing, the stored forms and their conversions,
// Default, database errors, and the rows that share or lack a key.
#include "OptionsFixture.h"

#include "options/OptionChoreo.h"
#include "options/OptionHotkeys.h"
#include "options/OptionLyrics.h"
#include "options/OptionMusic.h"
#include "options/OptionSeed.h"
#include "store/AppGlobals.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <set>

namespace optionstest {
namespace {

using Keys = std::set<std::string>;

// Builds names in the form "table:name", such as "ini:general - focus", so that a key set can be
// compared directly with what written() returns. The target is a set, so adding a name twice
// leaves one entry; tests that care about repeated writes must count them separately.
void add(Keys& k, const std::string& table, const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        k.insert(table + ":" + n);
}
// A colour is stored as three rows, one per channel: "general - dlgcolor" becomes "general -
// dlgcolorR", "general - dlgcolorG" and "general - dlgcolorB". The suffix letters are capitals.
std::vector<std::string> rgb(const std::string& stem) { return {stem + "R", stem + "G", stem + "B"}; }
// The keys of font rows, which write back only what changed.
std::set<std::string>& fontRowKeys()
{
    // One set for the whole test program, created on first use and only ever added to. It is
    // filled as a side effect of fontKeys(), so the key set of a page has to be built before a
    // test looks a key up here.
    static std::set<std::string> keys;
    return keys;
}
// Returns the four keys of one font row and also registers them in fontRowKeys(). The registration
// uses the "ini:" prefix, so this helper suits only fonts kept in that table; the stylesheet fonts
// are listed by hand and count as ordinary keys.
std::vector<std::string> fontKeys(const std::string& stem)
{
    std::vector<std::string> k = {stem + "fontsize", stem + "fontbold", stem + "fontitalic", stem + "fontname"};
    for (const std::string& key : k)
        fontRowKeys().insert("ini:" + key);
    return k;
}
// The order matters: group g of the choreography page, for g from 1 to 10, uses kCodes[g - 1].
// Group 6, for example, is "c1".
const char* const kCodes[10] = {"basic", "main", "plus", "a1", "a2", "c1", "c2", "c3a", "c3b", "c4"};

// The keys the music page writes, as its groups list them.
Keys musicKeys()
{
    Keys k;
    // Shorthand that fixes the table; the keys collected in this function are all in "ini".
    const auto ini = [&](std::vector<std::string> n) { add(k, "ini", n); };
    ini({"music - colnameglobal", "music - colsortglobal", "general - checkerpath", "general - maxstart",
         "music - playmusic1", "music - playmusic2", "general - digitalclock", "general - rightalignclock",
         "general - tooltip", "general - currentdrive", "general - compressedview", "general - dingpath",
         "general - listdefformat", "general - japanese", "general - arrowscrolltext", "general - pagescrolltext",
         "general - arrowscrollhtml", "general - pagescrollhtml", "general - hexagon"});
    ini(rgb("general - dlgcolor"));
    ini(rgb("general - clockbgcolor"));
    ini(rgb("general - clocktxtcolor"));
    ini(fontKeys("music - toolslist"));
    // These names get the "music - " prefix in the loop body. A key with another prefix, such as
    // "general - focus", has to be added by its own call.
    for (const char* w : {"headname",
                          "fade",
                          "restart",
                          "autostartopt",
                          "trackprompt",
                          "trackdatetime",
                          "notracklevel",
                          "tracktime",
                          "soundfont",
                          "defaultvolume",
                          "volumedecrease",
                          "volumeplusminus",
                          "volumelowest",
                          "maxvolume",
                          "bassbuffer",
                          "delaysingingcall",
                          "autolooptime",
                          "autolooptimestop",
                          "progressbar",
                          "tempoprocent",
                          "bothtempovalues",
                          "fastforwardrewind",
                          "keychangevisible",
                          "activateonstop",
                          "bassmono",
                          "karaokemillie",
                          "jumpback",
                          "alwaysloopvalue",
                          "subdir",
                          "nrloops",
                          "doublebpm",
                          "66procentbpm",
                          "alwaysfadeoutmusic",
                          "selectoutputstart",
                          "autostartqueue",
                          "savequeuedfiles",
                          "singledeletelist",
                          "deletemarksersstart",
                          "songmark123",
                          "markslistdir",
                          "adjustcolwidth",
                          "nrlistboxes",
                          "rateactive",
                          "lengthactive",
                          "commentactive",
                          "gridlines",
                          "colorallrows",
                          "deleteplayedfiles",
                          "onlyshowpaththatexist",
                          "showlistboxnr",
                          "nonrlabel",
                          "timerup",
                          "timertime",
                          "timerseparatelevel",
                          "timerred",
                          "timerstop",
                          "timerrestart",
                          "alarmpling",
                          "plinghoedown",
                          "resettimerzero",
                          "pausemin",
                          "pausepling",
                          "pausestart",
                          "afterbreakplayfromque",
                          "autobreaktime",
                          "pausepath",
                          "pausevolume",
                          "breaktimervisible"})
        ini({std::string("music - ") + w});
    ini({"general - focus"});
    ini(fontKeys("music - markers"));
    ini(fontKeys("music - queuelist"));
    ini(fontKeys("music - list"));
    for (const char* c : {"listcolor", "listtextcolor", "markcolor", "flagcolor"})
        ini(rgb(std::string("music - ") + c));
    // Eight names for each of three list boxes give 24 keys, from "music - columetype1" to "music
    // - trackfilter3".
    for (int n = 1; n <= 3; ++n)
        for (const char* w : {"columetype", "songmarker", "colname", "colsort", "listboxsortdesc", "col1name",
                              "col2name", "trackfilter"})
            ini({std::string("music - ") + w + std::to_string(n)});
    // One timer time per level code, ten keys in all, such as "music - timertimebasic".
    for (const char* code : kCodes)
        ini({std::string("music - timertime") + code});
    // "markers - value" appears once here although two rows of the page save to it. The set cannot
    // show that, so the OK test adds one to the number of writes it expects.
    ini({"markers - timer", "markers - fadein", "markers - lockonsel", "markers - lockoffsel", "markers - scroll",
         "markers - value", "markers - show"});
    return k;
}

// Collects from two tables, because a lyrics page save covers both "ini" and "stylesheet". Only
// the list font goes through fontKeys(); the stylesheet rows are expected on every OK, changed or
// not.
Keys lyricsKeys()
{
    Keys k;
    add(k, "ini",
        {"lyrics - pathglobal", "lyrics - searchforglobal", "lyrics - headname", "lyrics - separatepath",
         "lyrics - subdir", "lyrics - show", "lyrics - searchorder", "lyrics - searchqueue", "lyrics - firstifany",
         "lyrics - short", "general - autoschroll_sec", "general - autoschroll_units", "lyrics - loadstart"});
    add(k, "ini", fontKeys("lyrics - list"));
    for (int n = 1; n <= 3; ++n)
        for (const char* w : {"lyrics - path", "lyrics - naming", "lyrics - searchfor"})
            add(k, "ini", {w + std::to_string(n)});
    // Five parts with a size, a weight and three colour channels each give 25 keys. The "text"
    // part has a font name and a background colour besides, added after the loop.
    for (const char* part : {"title", "label", "header", "lyrics", "text"}) {
        add(k, "stylesheet", {std::string(part) + "fontsize", std::string(part) + "fontweight"});
        add(k, "stylesheet", rgb(std::string(part) + "color"));
    }
    add(k, "stylesheet", {"textfontname"});
    add(k, "stylesheet", rgb("lyricscolorbg"));
    add(k, "stylesheet", rgb("textcolorbg"));
    return k;
}

// The keys of one choreography group: 0 "Global", 1..10 the levels, 11 "Stylesheet".
Keys choreoGroupKeys(int group)
{
    // The page saves one group per transaction, so the keys are split the same way. The sizes are
    // 17 keys for group 0, 96 for each of the ten levels (6 + 15 tabs * 6) and 25 for group 11,
    // which makes 17 + 960 + 25 = 1002.
    Keys k;
    if (group == 0) {
        add(k, "ini", {"global - nrtabs", "global - lyricsdir"});
        for (int t = 0; t < 15; ++t)
            add(k, "ini", {"global - headtab" + std::to_string(t)});
    } else if (group <= 10) {
        const std::string code = kCodes[group - 1];
        // The tab count is stored under the group's number, the other level keys under its code:
        // group 1 has "1 - nrtabs" but "basic - levelname".
        add(k, "ini",
            {std::to_string(group) + " - nrtabs", code + " - levelname", code + " - lyricsdir", code + " - playlist1",
             code + " - playlist2", code + " - playlist3"});
        for (int t = 0; t < 15; ++t) {
            // The tab number comes first and counts from 0, so the first tab of group 1 has
            // "0list_basic - fullscreen" and "0list_basic - fontsize".
            const std::string stem = std::to_string(t) + "list_" + code + " - ";
            add(k, "ini", {code + " - headtab" + std::to_string(t), stem + "fullscreen"});
            add(k, "ini", fontKeys(stem));
        }
    } else {
        for (int n = 1; n <= 4; ++n) {
            const std::string s = std::to_string(n);
            add(k, "stylesheet",
                {"choreofontname" + s, "choreofontsize" + s, "choreofontweight" + s, "choreocolorR" + s,
                 "choreocolorG" + s, "choreocolorB" + s});
        }
        // This key lives in "ini" although it belongs to the stylesheet group, so the transaction
        // of group 11 touches two tables.
        add(k, "ini", {"csspath"});
    }
    return k;
}

// The letters without "t", which makes 25, plus "comma", "dot" and "minus": 28 keys, the same
// number as the rows of the hotkeys page.
Keys hotkeyKeys()
{
    Keys k;
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",     "m",   "n",
                          "o", "p", "q", "r", "s", "u", "v", "w", "x", "y", "z", "comma", "dot", "minus"})
        k.insert(std::string("hotkeys:") + n);
    return k;
}

// Drops the order and the repeats of a write log, which leaves only the question of which keys
// were written. Callers compare the size of the original vector when repeats matter.
Keys asSet(const std::vector<std::string>& v) { return Keys(v.begin(), v.end()); }

TEST_F(OptionsTest, CancelEscAndTheCloseBoxWriteNothing)
{
    // The log is not cleared between the runs below, so the single check at the end covers four
    // ways of leaving on four pages, 16 runs together.
    recordWrites();
    enum How { CancelButton, Esc, CloseBox, DefaultThenCancel };
    for (How how : {CancelButton, Esc, CloseBox, DefaultThenCancel}) {
        // Takes the base class so that one function serves the four pages. The buttons are 1097
        // for OK, 1098 for Cancel and 1099 for Default. Esc is sent to the tree, where the
        // keyboard input goes, and the result is then read from the page because no press()
        // returns it.
        const auto leave = [how](COptionPage& page) {
            switch (how) {
            case CancelButton: return press(page, 1098);
            case Esc: key(tree(page), Qt::Key_Escape); break;
            case CloseBox: page.SendMessage(WM_CLOSE); break;
            // Default changes the values shown in the rows; leaving with Cancel afterwards must
            // still keep them out of the database.
            case DefaultThenCancel: press(page, 1099); return press(page, 1098);
            }
            return page.GetDialogResult();
        };
        EXPECT_EQ(run<COptionMusic>(leave), IDCANCEL) << how;
        EXPECT_EQ(run<COptionLyrics>(leave), IDCANCEL) << how;
        EXPECT_EQ(run<COptionChoreo>(leave), IDCANCEL) << how;
        EXPECT_EQ(run<COptionHotkeys>(leave), IDCANCEL) << how;
    }
    EXPECT_TRUE(written().empty());
}

TEST_F(OptionsTest, OkWritesExactlyTheKeysOfThePage)
{
    recordWrites();
    const auto ok = [](COptionPage& page) { return press(page, 1097); };
    struct Case {
        const char* page;
        std::function<int()> open;
        Keys keys;
        // The number of writes is kept apart from the keys because a set hides a key that is
        // written twice.
        size_t writes;
    };
    // The union of the twelve groups. Its size is checked against 1002 at the end of the test,
    // which shows that no two groups share a key: a shared one would make the union smaller than
    // the sum 17 + 960 + 25.
    Keys choreo;
    for (int g = 0; g < 12; ++g) {
        const Keys k = choreoGroupKeys(g);
        choreo.insert(k.begin(), k.end());
    }
    const Keys music = musicKeys();
    // The key sets are built here, before the loop runs, and building them also fills
    // fontRowKeys(), which the loop relies on.
    const Case cases[] = {
        {"music", [&] { return run<COptionMusic>(ok); }, music, music.size() + 1}, // "markers - value" twice
        {"lyrics", [&] { return run<COptionLyrics>(ok); }, lyricsKeys(), lyricsKeys().size()},
        {"choreography", [&] { return run<COptionChoreo>(ok); }, choreo, 1002},
        {"hotkeys", [&] { return run<COptionHotkeys>(ok); }, hotkeyKeys(), 28},
    };
    for (const Case& c : cases) {
        // Empties the log so that the writes of the previous page do not count for this one.
        exec("DELETE FROM written;");
        EXPECT_EQ(c.open(), IDOK) << c.page;
        const std::vector<std::string> w = written();
        // Every key once, changed or not; a font row only when it changed.
        Keys expected = c.keys;
        // Counts the font keys that were left out of the log, not those that were written. Adding
        // this number back to the log size gives a total that does not depend on which font rows
        // happened to change.
        size_t fontWrites = 0;
        for (const std::string& k : c.keys)
            if (fontRowKeys().count(k) && !std::count(w.begin(), w.end(), k)) {
                expected.erase(k);
                ++fontWrites;
            }
        // The set comparison finds missing and unexpected keys, and the count after it finds
        // repeats. With n font keys left out, the music page must have logged music.size() + 1 - n
        // writes, the extra one being the second "markers - value".
        EXPECT_EQ(asSet(w), expected) << c.page;
        EXPECT_EQ(w.size() + fontWrites, c.writes) << c.page;
    }
    EXPECT_EQ(choreo.size(), 1002u);
}

TEST_F(OptionsTest, AFailedSaveRollsBackItsTransactionAndKeepsThePageOpen)
{
    recordWrites();
    struct Case {
        const char* table;
        // Failing on the last key is the hardest case for the rollback: the other writes of the
        // transaction have already been made and have to be undone.
        const char* key; // the last key the page writes
        std::function<int(OptionsTest&)> open;
    };
    // Sends the OK command and checks from inside the page that it has not ended: a result of -1
    // means that no button has closed it yet. Returning IDCANCEL then lets run() finish.
    const auto okStaysOpen = [](COptionPage& page) {
        page.SendMessage(WM_COMMAND, 1097, 0);
        EXPECT_EQ(page.GetDialogResult(), -1) << "the page stays open";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor left";
        return IDCANCEL;
    };
    const Case cases[] = {
        {"ini", "markers - show", [&](OptionsTest& t) { return t.run<COptionMusic>(okStaysOpen); }},
        {"stylesheet", "textcolorbgB", [&](OptionsTest& t) { return t.run<COptionLyrics>(okStaysOpen); }},
        {"hotkeys", "minus", [&](OptionsTest& t) { return t.run<COptionHotkeys>(okStaysOpen); }},
    };
    // Remembered because the music page copies the saved background colour into this global after
    // a save. A failed save must leave the global as it was, in step with the database.
    const int colourBefore = g_dlgColorR;
    for (const Case& c : cases) {
        // Removes the failure set up for the previous case, so that only one key fails at a time.
        // IF EXISTS covers the first round, when there is no trigger yet.
        exec("DROP TRIGGER IF EXISTS fail_INSERT; DROP TRIGGER IF EXISTS fail_UPDATE;");
        failOn(c.table, c.key);
        boxes.clear();
        c.open(*this);
        EXPECT_TRUE(written().empty()) << c.key << ": nothing of the transaction stays";
        // Exactly one message box per failed save. The list is cleared before each case, so a box
        // from an earlier page cannot satisfy this check.
        ASSERT_EQ(boxes.size(), 1u) << c.key;
        EXPECT_NE(boxes[0].find("injected failure"), std::string::npos);
    }
    EXPECT_EQ(g_dlgColorR, colourBefore) << "a failed save does not change the dialog colour";

    // The choreography page saves group by group: a failure in group 6 (Challenge 1) keeps groups 0 to 5.
    exec("DROP TRIGGER IF EXISTS fail_INSERT; DROP TRIGGER IF EXISTS fail_UPDATE;");
    // "c1" is kCodes[5] and therefore group 6. Whatever that group wrote before the failing key is
    // rolled back with it, and the groups after it must not be saved at all.
    failOn("ini", "c1 - levelname");
    run<COptionChoreo>(okStaysOpen);
    Keys before;
    // Groups 0 to 5 are complete, font keys included: 17 + 5 * 96 = 497 keys. The log needs no
    // clearing first, since the failed saves above left it empty.
    for (int g = 0; g < 6; ++g) {
        const Keys k = choreoGroupKeys(g);
        before.insert(k.begin(), k.end());
    }
    EXPECT_EQ(asSet(written()), before);
}

// The page reads two tables and only one of them is broken here. The stored "Words" is still
// readable in "ini", yet the row shows its construction value: a failed load is dropped as a whole
// instead of leaving the page half filled.
TEST_F(OptionsTest, AFailedLoadOpensThePageWithItsConstructionValues)
{
    set("lyrics - headname", "Words");
    // Makes the read of the stylesheet fail while the "ini" table stays intact.
    exec("DROP TABLE stylesheet;");
    run<COptionLyrics>([&](COptionLyrics& page) {
        EXPECT_EQ(row(page.m_lyricsGroup, 0)->GetValue().Text(), "2 - Lyrics");
        EXPECT_EQ(row(page.m_stylesheetGroup, 1)->GetValue().Text(), "6 (24pt)");
        return IDCANCEL;
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("could not be read"), std::string::npos);
    // The page shows construction values at this point, but Cancel keeps them from replacing what
    // the user had stored.
    EXPECT_EQ(setting("lyrics - headname"), "Words");
}

// Stores values that their rows cannot represent and follows them through loading and OK. Some are
// replaced by a valid value (a clock of "3" becomes "0"), others come back as they were (the
// global column choice "3", a volume of 150). Which of the two happens depends on the row, so a
// change to the conversions has to keep the difference.
TEST_F(OptionsTest, MusicPageConversionsAndMissingKeys)
{
    set("general - digitalclock", "3");
    set("music - colnameglobal", "3");
    set("music - colsortglobal", "4");
    set("general - listdefformat", "TRUE");
    set("music - restart", "7");
    set("music - pausevolume", "150");
    set("markers - show", "2");
    // Removes one plain number, one channel of a colour and one part of a font, to show that the
    // fallback works for a single key and not only for a whole row.
    exec("DELETE FROM ini WHERE name IN ('music - fade', 'music - markcolorR', 'music - listfontname');");
    run<COptionMusic>([](COptionMusic& page) {
        EXPECT_EQ(row(page.m_generalGroup, 5)->GetValue().Text(), "Analog Clock");
        EXPECT_EQ(row(page.m_globalGroup, 0)->GetValue().Text(), "Global") << "no option of the row, shown";
        // The row shows "Global" for the stored 4, but the number itself is kept and written back
        // on OK, so opening and confirming the page does not lose it.
        EXPECT_EQ(row(page.m_globalGroup, 1)->GetValue().Text(), "Global");
        // The stored text is "TRUE" in capitals, which does not count as true: the row shows "PDF"
        // and OK stores "false".
        EXPECT_EQ(row(page.m_generalGroup, 13)->GetValue().Text(), "PDF");
        EXPECT_EQ(row(page.m_breakTimerGroup, 6)->GetValue().Int(), 150);
        // A missing key loads the construction value, not 0, "" or black.
        EXPECT_EQ(row(page.m_musicGroup, 1)->GetValue().Int(), 3);
        auto* marked = dynamic_cast<CMFCPropertyGridColorProperty*>(row(page.m_listboxGeneralGroup, 8));
        if (!marked)
            return IDCANCEL;
        // The red channel has no row and takes its construction value 0, while green still comes
        // from the database. The channels are filled in one by one.
        EXPECT_EQ(GetRValue(marked->GetColor()), 0);
        EXPECT_EQ(GetGValue(marked->GetColor()), 255) << "the stored green";
        auto* font = dynamic_cast<CMFCPropertyGridFontProperty*>(row(page.m_listboxGeneralGroup, 10));
        EXPECT_STREQ(font->GetLogFont()->lfFaceName, "MS Sans Serif");
        EXPECT_FALSE(page.Grid().IsShownBold(row(page.m_musicGroup, 1))) << "loading marks nothing";
        return press(page, 1097);
    });
    // From here on the database is checked after OK: corrected values, values passed through
    // unchanged, and the three deleted keys, which exist again with their construction values.
    EXPECT_EQ(setting("general - digitalclock"), "0");
    EXPECT_EQ(setting("music - colnameglobal"), "3");
    EXPECT_EQ(setting("music - colsortglobal"), "4");
    EXPECT_EQ(setting("general - listdefformat"), "false");
    EXPECT_EQ(setting("music - restart"), "0");
    EXPECT_EQ(setting("music - pausevolume"), "150");
    EXPECT_EQ(setting("markers - show"), "0");
    EXPECT_EQ(setting("music - fade"), "3");
    EXPECT_EQ(setting("music - markcolorR"), "0");
    EXPECT_EQ(setting("music - listfontname"), "MS Sans Serif");

    set("general - digitalclock", "-1");
    // A negative number takes the same way as one that is too large.
    run<COptionMusic>([](COptionMusic& page) {
        EXPECT_EQ(row(page.m_generalGroup, 5)->GetValue().Text(), "Analog Clock");
        return IDCANCEL;
    });
}

// A face name longer than a LOGFONT holds (31 characters) comes back whole, and an
// OK that changed nothing writes nothing at all.
TEST_F(OptionsTest, FontRowsKeepLongFaceNamesAndAnUnchangedOkWritesNothing)
{
    // 49 characters long. A LOGFONT keeps 31 of them and a terminating zero, which cuts the name
    // to "Noto Sans Canadian Aboriginal S".
    const std::string longFace = "Noto Sans Canadian Aboriginal Syllabics Condensed";
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"fontname", longFace}, {"fontsize", "-16"}, {"fontbold", "700"}, {"fontitalic", "1"}})
        set("music - list" + key, value);
    // Started after the four font keys are stored, so that the preparation itself does not show up
    // in the log.
    recordWrites();
    run<COptionMusic>([&](COptionMusic& page) {
        auto* font = dynamic_cast<CMFCPropertyGridFontProperty*>(row(page.m_listboxGeneralGroup, 10));
        if (!font)
            return IDCANCEL;
        EXPECT_EQ(std::string(font->GetLogFont()->lfFaceName), longFace.substr(0, 31));
        return press(page, 1097);
    });
    // Had the row written its LOGFONT back, the stored name would now be the one cut to 31
    // characters.
    EXPECT_EQ(setting("music - listfontname"), longFace);
    // Only the four list font keys are looked for. Other rows of the page are written on OK even
    // when unchanged, so the log as a whole is not empty.
    for (const std::string& w : written())
        EXPECT_EQ(w.find("music - listfont"), std::string::npos) << w << " was written back unchanged";
}

TEST_F(OptionsTest, MusicPageKeepsItsTwoMarkingTimesInStepAndItsKeylessRowReadOnly)
{
    // Set to 0 so that the 212 expected at the end can only come from the save in this test.
    g_dlgColorR = g_dlgColorG = g_dlgColorB = 0;
    set("markers - value", "4");
    run<COptionMusic>([](COptionMusic& page) {
        // Both rows are bound to "markers - value" and both are written on OK. If the second still
        // held 4 after the first was changed to 9, its later write would undo the user's change.
        CMFCPropertyGridProperty* listCopy = row(page.m_listboxGeneralGroup, 4);
        CMFCPropertyGridProperty* markersCopy = row(page.m_markersGroup, 5);
        EXPECT_EQ(listCopy->GetValue().Int(), 4);
        EXPECT_EQ(markersCopy->GetValue().Int(), 4);
        // The user changes the first copy: the second follows, so OK keeps the change.
        EXPECT_TRUE(page.Grid().EditItem(listCopy));
        // Goes through the real in-place editor, with Return to confirm, because the copying
        // between the two rows has to work for typed input and not just for values set by code.
        QLineEdit* line = page.Grid().widget()->findChild<QLineEdit*>("propertyEdit");
        line->setText("9");
        key(line, Qt::Key_Return);
        EXPECT_EQ(markersCopy->GetValue().Int(), 9);
        EXPECT_FALSE(page.Grid().EditItem(row(page.m_musicGroup, 36))) << "no key: not editable";
        return press(page, 1097);
    });
    EXPECT_EQ(setting("markers - value"), "9");
    EXPECT_EQ(g_dlgColorR, 212) << "the dialog colour follows the saved background";
}

TEST_F(OptionsTest, TextWithQuotesAndLineBreaksRoundTrips)
{
    // Holds both kinds of quotes and a line break. A single quote would end an SQL string literal
    // if the value were pasted into the statement text.
    const std::string text = "It's \"my\"\nmusic";
    set("music - headname", text);
    setStyle("textfontname", "Courier's");
    run<COptionMusic>([&](COptionMusic& page) {
        EXPECT_EQ(row(page.m_musicGroup, 0)->GetValue().Text(), text);
        return press(page, 1097);
    });
    EXPECT_EQ(setting("music - headname"), text);
    run<COptionLyrics>([](COptionLyrics& page) { return press(page, 1097); });
    EXPECT_EQ(style("textfontname"), "Courier's") << "a stored text that is no option comes back";
}

// A stored size may be a step or a point value: "6" and "24" both show as "6 (24pt)", and "16"
// shows as "4 (14pt)". On OK the title and label go back as steps, "6" and "4", whereas the body
// text goes back in points, so its "6" becomes "24".
TEST_F(OptionsTest, LyricsPageSizesAndNumberChoices)
{
    setStyle("titlefontsize", "24");
    setStyle("textfontsize", "6");
    setStyle("labelfontsize", "16");
    set("lyrics - show", "5");
    set("lyrics - searchforglobal", "3");
    run<COptionLyrics>([](COptionLyrics& page) {
        EXPECT_EQ(row(page.m_stylesheetGroup, 1)->GetValue().Text(), "6 (24pt)");
        EXPECT_EQ(row(page.m_stylesheetGroup, 14)->GetValue().Text(), "6 (24pt)");
        EXPECT_EQ(row(page.m_stylesheetGroup, 4)->GetValue().Text(), "4 (14pt)");
        EXPECT_EQ(row(page.m_lyricsGroup, 3)->GetValue().Text(), "Lyrics Tab");
        EXPECT_EQ(row(page.m_globalGroup, 1)->GetValue().Text(), "Global");
        return press(page, 1097);
    });
    EXPECT_EQ(style("titlefontsize"), "6");
    EXPECT_EQ(style("textfontsize"), "24") << "the body text size is stored in points";
    EXPECT_EQ(style("labelfontsize"), "4");
    // 5 is no choice of this row and is replaced by 0, while the 3 in the next check is kept
    // although its row shows "Global".
    EXPECT_EQ(setting("lyrics - show"), "0");
    EXPECT_EQ(setting("lyrics - searchforglobal"), "3");
}

TEST_F(OptionsTest, ChoreographyPageCaptionsColoursAndDefault)
{
    set("plus - levelname", "Mirtal - Plus");
    set("a1 - levelname", "Club Mirtal - Plus");
    set("a2 - levelname", "Plus Night");
    setStyle("choreocolorR2", "300");
    setStyle("choreofontsize1", "24");
    set("0list_basic - fullscreen", "TRUE");
    run<COptionChoreo>([](COptionChoreo& page) {
        // The caption is the level name without "Mirtal - ", even when that stands in the middle:
        // "Club Mirtal - Plus" gives "Club Plus". A name without it is used whole. The array
        // counts from 0, so index 2 is the level "plus", which is group 3 in choreoGroupKeys().
        EXPECT_EQ(page.m_levelGroups[2]->GetName(), "Plus");
        EXPECT_EQ(page.m_levelGroups[3]->GetName(), "Club Plus");
        EXPECT_EQ(page.m_levelGroups[4]->GetName(), "Plus Night");
        EXPECT_FALSE(page.m_globalGroup->IsExpanded()) << "the page opens collapsed";
        auto* colour = dynamic_cast<CMFCPropertyGridColorProperty*>(row(page.m_stylesheetGroup, 7));
        // A channel holds one byte, so a stored 300 becomes 300 - 256 = 44.
        EXPECT_EQ(colour ? GetRValue(colour->GetColor()) : -1, 44);
        EXPECT_EQ(row(page.m_stylesheetGroup, 1)->GetValue().Text(), "6 (24pt)");
        // "TRUE" in capitals reads as false here too. Default then turns the row on, which is why
        // the database holds "true" at the end.
        EXPECT_FALSE(row(page.m_levelGroups[0], 7)->GetValue().Bool());
        // Default: the level name from the caption.
        row(page.m_levelGroups[4], 1)->SetValue(COleVariant("changed"));
        press(page, 1099);
        EXPECT_EQ(row(page.m_levelGroups[2], 1)->GetValue().Text(), "Mirtal - Plus");
        // Default puts "Mirtal - " before the caption, so neither the edited "changed" nor the
        // stored "Plus Night" comes back.
        EXPECT_EQ(row(page.m_levelGroups[4], 1)->GetValue().Text(), "Mirtal - Plus Night");
        EXPECT_EQ(row(page.m_globalGroup, 0)->GetValue().Int(), 9);
        return press(page, 1097);
    });
    EXPECT_EQ(setting("a2 - levelname"), "Mirtal - Plus Night");
    EXPECT_EQ(style("choreofontsize1"), "6");
    EXPECT_EQ(setting("0list_basic - fullscreen"), "true") << "reset by Default";
    EXPECT_EQ(setting("csspath"), dir.str() + "/cuesheetchoreo.css");
}

TEST_F(OptionsTest, HotkeysPageNamesAndDefaults)
{
    // Two values outside the list, one on each side, and 86, the last valid index of 87 options.
    // The first two show "*** No Function ***" and must not reach past the ends of the list.
    exec("UPDATE hotkeys SET value=99 WHERE name='a';");
    exec("UPDATE hotkeys SET value=-1 WHERE name='b';");
    exec("UPDATE hotkeys SET value=86 WHERE name='c';");
    run<COptionHotkeys>([](COptionHotkeys& page) {
        CMFCPropertyGridProperty* group = page.m_hotkeysGroup;
        EXPECT_EQ(group->GetSubItemsCount(), 28);
        for (int i = 0; i < 28; ++i) {
            EXPECT_EQ(row(group, i)->GetOptionCount(), 87);
            EXPECT_FALSE(row(group, i)->IsAllowEdit());
        }
        EXPECT_EQ(row(group, 0)->GetValue().Text(), "*** No Function ***");
        EXPECT_EQ(row(group, 1)->GetValue().Text(), "*** No Function ***");
        EXPECT_EQ(row(group, 2)->GetValue().Text(), "Show Calls - Next");
        EXPECT_EQ(row(group, 27)->GetName(), "MINUS");
        // Default followed by OK, so the table afterwards holds the default assignments whatever
        // was stored before.
        press(page, 1099);
        return press(page, 1097);
    });
    const std::map<std::string, std::string> expected = {
        {"a", "20"}, {"b", "33"}, {"c", "37"}, {"d", "35"}, {"e", "31"},    {"f", "34"},   {"g", "0"},
        {"h", "0"},  {"i", "2"},  {"j", "49"}, {"k", "29"}, {"l", "27"},    {"m", "0"},    {"n", "32"},
        {"o", "0"},  {"p", "0"},  {"q", "22"}, {"r", "30"}, {"s", "19"},    {"u", "7"},    {"v", "36"},
        {"w", "21"}, {"x", "23"}, {"y", "25"}, {"z", "24"}, {"comma", "0"}, {"dot", "26"}, {"minus", "0"},
    };
    // Compares the complete table, so a hotkey too many fails the test as well as a wrong or
    // missing one.
    EXPECT_EQ(table("hotkeys"), expected);
}

TEST_F(OptionsTest, AnOldDataFolderGainsTheKeysItLacksAndKeepsItsOwn)
{
    // An older folder: some keys stored with the user's values, others missing.
    set("music - headname", "Songs");
    set("general - dlgcolorR", "10");
    setStyle("titlefontsize", "5");
    exec("UPDATE hotkeys SET value=5 WHERE name='a';");
    // Five keys are removed here and two more below, hence the 7 expected from the seeding. The
    // check asks for at least 7, which leaves room for other keys the folder may lack.
    exec("DELETE FROM ini WHERE name IN ('music - fade', 'plus - levelname', 'general - dlgcolorG', "
         "'music - outputdevice', 'music - col1nameglobal');");
    exec("DELETE FROM stylesheet WHERE name='labelfontsize';");
    exec("DELETE FROM hotkeys WHERE name='z';");
    recordWrites();
    CMusicDb db;
    EXPECT_GE(options::SeedSettings(db, dir.str(), 96), 7);
    EXPECT_EQ(setting("music - fade"), "3");
    EXPECT_EQ(setting("plus - levelname"), "Mirtal - Plus");
    // Filled in although its red channel is the user's own 10: seeding goes by single keys and
    // does not treat a colour as a unit.
    EXPECT_EQ(setting("general - dlgcolorG"), "212");
    EXPECT_EQ(setting("music - outputdevice"), "-1") << "the default device, not the silent one";
    EXPECT_EQ(setting("music - col1nameglobal"), "Label");
    EXPECT_EQ(style("labelfontsize"), "2");
    EXPECT_EQ(table("hotkeys").at("z"), "24");
    // What was stored stays.
    EXPECT_EQ(setting("music - headname"), "Songs");
    EXPECT_EQ(setting("general - dlgcolorR"), "10");
    EXPECT_EQ(style("titlefontsize"), "5");
    EXPECT_EQ(table("hotkeys").at("a"), "5");
    for (const std::string& w : written())
        EXPECT_TRUE(w != "ini:music - headname" && w != "hotkeys:a") << w << " was rewritten";
    // A second run has nothing to add.
    EXPECT_EQ(options::SeedSettings(db, dir.str(), 96), 0);
}

TEST_F(OptionsTest, TheGridHasTheFocusSoonAfterThePageOpens)
{
    run<COptionHotkeys>([](COptionHotkeys& page) {
        page.ShowWindow(SW_SHOW);
        QElapsedTimer t;
        t.start();
        // The focus may arrive through the event loop only after the page is shown, so events are
        // handled in slices of at most 20 ms until the grid has it. The limit of one second keeps
        // a failure from hanging the test.
        while (t.elapsed() < 1000 && CWnd::GetFocus() != &page.Grid())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(CWnd::GetFocus(), &page.Grid());
        return press(page, 1098);
    });
}

} // namespace
} // namespace optionstest

namespace optionstest {
namespace {

// Taken during static initialisation, before a test runs, so a later change of the working
// directory does not move the pictures.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// The environment variable wins over the start folder. The folder has to exist already, since
// saving a QImage does not create it.
std::string shotPath(const std::string& name)
{
    const char* out = std::getenv("MIRTAL_SCREENSHOT_DIR");
    return ((out ? std::filesystem::path(out) : kStartFolder) / name).string();
}

TEST_F(OptionsTest, ScreenshotsOfTheFourPages)
{
    // colourPopup: 0 none, 1 the background colour (no "Default"), 2 the marked-row colour (with "Default").
    const auto shoot = [](const std::string& name, int colourPopup) {
        // Captures by value because the returned function is called after shoot() has ended.
        return [name, colourPopup](COptionPage& page) {
            page.ShowWindow(SW_SHOW);
            QApplication::processEvents();
            if (colourPopup) {
                // The cast holds only because a colourPopup other than 0 is passed for the music
                // page alone; a call for another page must keep passing 0.
                auto& music = static_cast<COptionMusic&>(page);
                CMFCPropertyGridProperty* colour =
                    colourPopup == 1 ? row(music.m_generalGroup, 1) : row(music.m_listboxGeneralGroup, 8);
                page.Grid().SetCurSel(colour);
                page.Grid().ClickButton(colour);
                EXPECT_NE(page.Grid().ColorPopup(), nullptr);
            } else {
                page.Grid().SetCurSel(page.Grid().GetProperty(0)->GetSubItem(0));
            }
            // Lets the selection and an opened popup be drawn before the picture is taken.
            QApplication::processEvents();
            EXPECT_TRUE(page.frameWidget()->grab().toImage().save(QString::fromStdString(shotPath(name))));
            return IDCANCEL;
        };
    };
    run<COptionMusic>(shoot("options-music.png", 0));
    run<COptionMusic>(shoot("options-music-colour.png", 1));
    run<COptionMusic>(shoot("options-music-colour-default.png", 2));
    run<COptionLyrics>(shoot("options-lyrics.png", 0));
    run<COptionChoreo>(shoot("options-choreography.png", 0));
    run<COptionHotkeys>(shoot("options-hotkeys.png", 0));
}

} // namespace
TEST_F(OptionsTest, TheButtonsCarryTheirPicturesLeftOfTheText)
{
    run<COptionLyrics>([](COptionLyrics& page) {
        // Two empty images compare equal, so the comparison of "OK" with "Default" would also pass
        // with both pictures missing. The isNull() check in the loop rules that out.
        QImage pictures[3];
        for (int i = 0; i < 3; ++i) {
            CWnd* button = page.GetDlgItem(1097 + i);
            auto* qt = button ? qobject_cast<QPushButton*>(button->widget()) : nullptr;
            EXPECT_TRUE(qt && !qt->icon().isNull()) << 1097 + i;
            if (qt)
                pictures[i] = qt->icon().pixmap(16, 16).toImage();
        }
        // "OK" and "Default" show the check picture; "Cancel" another.
        EXPECT_EQ(pictures[0], pictures[2]);
        EXPECT_NE(pictures[0], pictures[1]);
        return IDCANCEL;
    });
}

} // namespace optionstest

namespace optionstest {
// Runs only the seeding and opens no page, so the values checked are the ones in force before the
// user has ever pressed OK.
TEST_F(OptionsTest, AFreshDataFolderLoopsAsTheOptionsPageSays)
{
    CMusicDb db;
    options::SeedSettings(db, dir.str(), 96);
    EXPECT_EQ(setting("music - autolooptime"), "15");
    EXPECT_EQ(setting("music - autolooptimestop"), "15") << "not 0: the loop would end at the song's very end";
}
} // namespace optionstest
