// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The old settings file turned into current settings.
#include "ImportFixture.h"

#include "import/LegacyText.h"

#include <map>

namespace importtest {
namespace {

using Rows = std::vector<std::string>;

// Checks how the keys and values of an old Mirtal.ini become current settings. The conversion
// functions are first tried alone, then whole files are written with oldFile, run through
// worker.ImportSettingsFile and read back with setting and hasSetting. Most of those tests store
// settings before the import, so that a value left alone can be told from one that was written.
// kGeneral serves twice, to build the old file and to check what arrives, so a new row there needs
// no further test code.
TEST(LegacyConversions, EachConversionAsATable)
{
    using F = std::string (*)(const std::string&);
    // Only the exact text "0" counts as off, so an empty value and " 0" both turn a flag on. A
    // fade of 1000 or more is cut down to whole seconds (1999 gives 1), while 999, 500 and -2000
    // pass through unchanged.
    const struct {
        F convert;
        const char* in;
        // An empty result stands for "no type known". The list type depends on length as well as
        // ending: "a.txt" with five characters gives nothing, "ab.txt" with six gives 1. Length
        // counts for "ééé.txt" too, which still gives 1. A marker is minutes and seconds, so 750
        // becomes 12:30.
        const char* out;
    } cases[] = {
        {legacy::Flag, "0", "false"},
        {legacy::Flag, "1", "true"},
        {legacy::Flag, "", "true"},
        {legacy::Flag, " 0", "true"},
        {legacy::InvertedFlag, "0", "true"},
        {legacy::InvertedFlag, "1", "false"},
        {legacy::InvertedFlag, "", "false"},
        {legacy::FadeTime, "3000", "3"},
        {legacy::FadeTime, "1999", "1"},
        {legacy::FadeTime, "1000", "1"},
        {legacy::FadeTime, "999", "999"},
        {legacy::FadeTime, "500", "500"},
        {legacy::FadeTime, "-2000", "-2000"},
        {legacy::FadeTime, "slow", "0"},
        {legacy::SortChoice, "-1", "-1"},
        {legacy::SortChoice, "1", "1"},
        {legacy::SortChoice, "0", "0"},
        {legacy::SortChoice, "2", "0"},
        {legacy::SortChoice, "3", "0"},
        {legacy::SortChoice, "x", "0"},
        {legacy::ListType, "C:\\L\\a.ini", "1"},
        {legacy::ListType, "ab.txt", "1"},
        {legacy::ListType, "C:\\Figures", "2"},
        {legacy::ListType, "C:\\a.html", "2"},
        {legacy::ListType, "a.txt", ""},
        {legacy::ListType, "", ""},
        {legacy::ListType, "ééé.txt", "1"},
        {legacy::MarkerText, "65", "01:05;"},
        {legacy::MarkerText, "600", "10:00;"},
        {legacy::MarkerText, "0", "00:00;"},
        {legacy::MarkerText, "750", "12:30;"},
        {legacy::MarkerText, "x", "00:00;"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the input is
    // printed because the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(c.convert(c.in), c.out) << c.in;
}

// Every row of the general mapping: old section, old key, the new keys.
const struct {
    // The old section does not decide the prefix of the new name: General/Alarmtid, for one, lands
    // in "music - timertime".
    const char* section;
    const char* key;
    // A list, because one old key can fill several settings: Lyrics/Path goes to all three lyrics
    // paths.
    std::vector<std::string> names;
} kGeneral[] = {
    {"Lyrics", "Marry", {"lyrics - marrydlg"}},
    {"Music", "Autostart", {"music - autostart"}},
    {"Music", "EnableLoop", {"music - loop"}},
    {"Music", "ColorMarkR", {"music - markcolorR"}},
    {"Music", "ColorMarkG", {"music - markcolorG"}},
    {"Music", "ColorMarkB", {"music - markcolorB"}},
    {"Music", "ColorListR", {"music - listcolorR"}},
    {"Music", "ColorListG", {"music - listcolorG"}},
    {"Music", "ColorListB", {"music - listcolorB"}},
    {"Music", "ColorListtextR", {"music - listtextcolorR"}},
    {"Music", "ColorListtextG", {"music - listtextcolorG"}},
    {"Music", "ColorListtextB", {"music - listtextcolorB"}},
    {"Music", "Column1type", {"music - columetype1"}},
    {"Music", "Column2type", {"music - columetype2"}},
    {"Music", "Column3type", {"music - columetype3"}},
    {"Music", "ListPath1", {"music - listpath1"}},
    {"Music", "DirPath1", {"music - dirpath1"}},
    {"Music", "ListPath2", {"music - listpath2"}},
    {"Music", "DirPath2", {"music - dirpath2"}},
    {"Music", "ListPath3", {"music - listpath3"}},
    {"Music", "DirPath3", {"music - dirpath3"}},
    {"Music", "List/Dir1", {"music - listdir1"}},
    {"Music", "List/Dir2", {"music - listdir2"}},
    {"Music", "List/Dir3", {"music - listdir3"}},
    {"Music", "Short", {"jukebox - shorttime"}},
    {"General", "Alarmtid", {"music - timertime"}},
    {"Music", "AlarmCountUp", {"music - timerup"}},
    {"Music", "AlarmOvertime", {"music - timerred"}},
    {"Music", "CountStop", {"music - timerstop"}},
    {"Music", "ResetDot", {"music - timerrestart"}},
    {"Music", "HdAutostart", {"music - restart"}},
    {"General", "ShowLyrics", {"lyrics - show"}},
    {"Music", "Music_FontSize", {"music - listfontsize"}},
    {"Music", "Music_FontBold", {"music - listfontbold"}},
    {"Music", "Music_FontItalic", {"music - listfontitalic"}},
    {"Music", "Music_FontName", {"music - listfontname"}},
    {"Music", "Lyric_FontSize", {"lyrics - listfontsize"}},
    {"Music", "Lyric_FontBold", {"lyrics - listfontbold"}},
    {"Music", "Lyric_FontItalic", {"lyrics - listfontitalic"}},
    {"Music", "Lyric_FontName", {"lyrics - listfontname"}},
    {"General", "Sd", {"general - checkerpath"}},
    {"General", "Level", {"general - level"}},
    {"Lyrics", "MaxLyricsWin", {"lyrics - fullscreen"}},
    {"Lyrics", "Path", {"lyrics - path1", "lyrics - path2", "lyrics - path3"}},
    {"Music", "MarkersAutoMem", {"Music - MarkersAutoMem"}},
    {"Music", "MarkersLockOffSel", {"Music - MarkersLockOffSel"}},
    {"Music", "MarkersLockOnSel", {"Music - MarkersLockOnSel"}},
    {"Music", "MarkersTimer", {"Music - MarkersTimer"}},
    {"Music", "FadeIn", {"Music - FadeInMusic"}},
    {"Music", "MarkersScroll", {"markers - scroll"}},
    {"Record", "Path", {"record - path"}},
    {"Record", "Device", {"record - device"}},
    {"Record", "Volume", {"record - volume"}},
    {"Record", "DateName", {"record - datename"}},
    {"Music", "PauseMin", {"music - pausemin"}},
    {"Music", "NameCol1", {"music - col1nameglobal"}},
    {"Music", "NameCol2", {"music - col2nameglobal"}},
    {"Music", "NameRadio", {"music - colnameglobal"}},
    {"Music", "TrackName", {"music - trackname"}},
};

// Builds one old file out of the whole of kGeneral, imports it once and looks up each new name.
// Keys whose value changes on the way are appended by hand and checked against their own table.
TEST_F(ImportTest, EveryCopiedOldKeyArrivesUnderItsNewKeys)
{
    // Each old key gets a value of its own, so a key mixed up with another shows.
    std::map<std::string, std::string> sections;
    // Music/Autostart, for example, gets the value "Music/Autostart it's". The section is part of
    // it because "Path" occurs under both Lyrics and Record, and the apostrophe must come back
    // unchanged from the database.
    for (const auto& m : kGeneral)
        sections[m.section] += std::string(m.key) + "=" + m.section + "/" + m.key + " it's\r\n";
    // Collecting the lines per section first gives each section of the table a single header,
    // although the rows of Music and General are interleaved.
    std::string ini;
    for (const auto& [name, lines] : sections)
        ini += "[" + name + "]\r\n" + lines;
    // This opens Music, General and Lyrics a second time in the same file, so keys must be found
    // in both parts of a repeated section.
    ini += "[Music]\r\nFade=3000\r\nSongmarker=0\r\nPausePling=0\r\nPauseStart=1\r\nSortlist1=2\r\nTrack=0\r\n"
           "DontPlayFromNext=0\r\n[General]\r\nTrackNameFilter=0\r\n[Lyrics]\r\nAutoShow=1\r\n";
    ASSERT_TRUE(worker.ImportSettingsFile(oldFile("Mirtal.ini", ini)));

    for (const auto& m : kGeneral)
        for (const std::string& name : m.names)
            EXPECT_EQ(setting(name), std::string(m.section) + "/" + m.key + " it's") << name;
    // Songmarker is spread over three settings. Sortlist1=2 falls back to 0, as only -1 and 1 are
    // kept besides it, and DontPlayFromNext=0 arrives inverted as true.
    const std::pair<const char*, const char*> converted[] = {
        {"music - fade", "3"},
        {"music - songmarker1", "false"},
        {"music - songmarker2", "false"},
        {"music - songmarker3", "false"},
        {"music - pausepling", "false"},
        {"music - pausestart", "true"},
        {"music - colsortglobal", "0"},
        {"music - tracking", "false"},
        {"music - trackfilter", "false"},
        {"music - lyricsonplay", "true"},
        {"music - autostartqueue", "true"},
    };
    for (const auto& [name, value] : converted)
        EXPECT_EQ(setting(name), value) << name;
}

TEST_F(ImportTest, KeysTheOldFileLacksLeaveTheCurrentSettingsAlone)
{
    // These values differ from what an import would write, so a setting that is overwritten by
    // mistake shows up below.
    CMusicDb db;
    db.SetSetting("music - fade", "5", 1);
    db.SetSetting("music - autostartqueue", "true", 1);
    db.SetSetting("music - listpath1", "/lists/one.m3u", 1);
    db.SetSetting("2list_basic - path", "/choreo/start", 1);
    db.SetSetting("2list_basic - type", "2", 1);
    db.SetSetting("basic - headtab3", "mine", 1);
    // The one stored value here that is meant to be lost: the number of tabs is written for each
    // level whatever the file holds.
    db.SetSetting("1 - nrtabs", "4", 1);
    db.SetSetting("0list_basic - fullscreen", "false", 1);
    db.SetSetting("9list_basic - index", "3", 1);
    // The same key twice, a key in another case, a section in another case.
    ASSERT_TRUE(worker.ImportSettingsFile(
        oldFile("Mirtal.ini", "[Music]\r\nAutostart=1\r\nAutostart=0\r\nfade=9000\r\n[music]\r\nListPath1=x\r\n")));
    EXPECT_EQ(setting("music - autostart"), "1") << "the first of two";
    // With case ignored, fade=9000 would have been taken and given 9.
    EXPECT_EQ(setting("music - fade"), "5");
    EXPECT_EQ(setting("music - autostartqueue"), "true");
    EXPECT_EQ(setting("music - listpath1"), "/lists/one.m3u");
    EXPECT_EQ(setting("2list_basic - path"), "/choreo/start");
    EXPECT_EQ(setting("2list_basic - type"), "2");
    EXPECT_EQ(setting("basic - headtab3"), "mine");
    // A missing key creates no row at all, not even one with a default value.
    EXPECT_FALSE(hasSetting("music - songmarker1"));
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(setting(std::to_string(level) + " - nrtabs"), "10") << "every level gets ten tabs";
    EXPECT_EQ(setting("0list_basic - fullscreen"), "false") << "a level the old file lacks keeps its layout";
    EXPECT_EQ(setting("9list_basic - index"), "3");
    EXPECT_FALSE(hasSetting("2list_basic - fullscreen"));
}

// A fade that is no number is refused and said so; the fade is then the options' default.
TEST_F(ImportTest, AFadeThatIsNoNumberGivesTheDefaultAndIsReported)
{
    // Only whole numbers are accepted: 3.5 and 1e9 are refused, as is 99999999999, which is more
    // than 32 bits hold. Leading blanks and a minus sign are allowed. Note that FadeTime alone
    // turns "slow" into 0, yet the setting must end as 3, so the import cannot simply store the
    // converted text.
    const struct {
        const char* old;
        const char* fade;
        bool refused;
    } cases[] = {
        {"NaN", "3", true},   {"nan", "3", true},      {"inf", "3", true},        {"", "3", true},
        {"slow", "3", true},  {"1e9", "3", true},      {"3.5", "3", true},        {"99999999999", "3", true},
        {"3000", "3", false}, {"  500", "500", false}, {"-2000", "-2000", false}, {"0", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old);
        // 7 is no expected result in the table, so a fade that was never written cannot pass. A
        // bad value thus differs from a missing key, which would leave the 7 in place.
        CMusicDb().SetSetting("music - fade", "7", 1);
        win::ClearMessageBoxLog();
        // A new worker for each case, so that Skipped() can be compared as a whole with the one
        // entry of this file.
        CImportOldWorker fresh;
        const std::string file = oldFile("Mirtal.ini", std::string("[Music]\r\nFade=") + c.old + "\r\nAutostart=1\r\n");
        ASSERT_TRUE(fresh.ImportSettingsFile(file));
        EXPECT_EQ(setting("music - fade"), c.fade);
        EXPECT_EQ(setting("music - autostart"), "1") << "the rest of the file is taken";
        if (c.refused) {
            EXPECT_EQ(fresh.Skipped(), Rows{std::string("[Music] Fade=") + c.old});
            // A single skipped entry is worded "1 entry", where several are counted as "entries".
            EXPECT_EQ(boxTexts(), Rows{"1 entry of " + file + " could not be imported:\n[Music] Fade=" + c.old});
        } else {
            EXPECT_TRUE(fresh.Skipped().empty());
            EXPECT_TRUE(boxTexts().empty());
        }
    }
}

TEST_F(ImportTest, NoConversionWhenTheOldSettingsFileCannotBeRead)
{
    CMusicDb db;
    db.SetSetting("music - fade", "5", 1);
    db.SetSetting("1 - nrtabs", "4", 1);
    // The path is only named, no file is written there. Even the tab count, which any readable
    // settings file sets to 10, must then stay at 4.
    EXPECT_FALSE(worker.ImportSettingsFile(dir.file("Mirtal.ini")));
    EXPECT_EQ(setting("music - fade"), "5");
    EXPECT_EQ(setting("1 - nrtabs"), "4");
    EXPECT_FALSE(hasSetting("music - songmarker1"));
}

// Follows one level, Plus, from its old section to its tabs. Slots 0 and 1 are the list and the
// definitions, with captions from Tab10 and Tab11 of General; Tab1 to Tab8 of the level move up by
// one to slots 2 to 9.
TEST_F(ImportTest, OneLevelBlockInFull)
{
    CMusicDb db;
    db.SetSetting("4list_plus - type", "2", 1); // a short path leaves the type as it was
    // Start=3 belongs to slot 2, so this 7 must be replaced.
    db.SetSetting("2list_plus - index", "7", 1);
    ASSERT_TRUE(worker.ImportSettingsFile(oldFile("Mirtal.ini",
                                                  "[General]\r\nTab10=List\r\nTab11=Defs\r\n"
                                                  "[Plus]\r\nTab1=Start\r\nTab2=Figure\r\nTab3=Home\r\nTab4=Getout\r\n"
                                                  "Tab5=Sing\r\nTab6=Odd\r\nTab7=Notes\r\nTab8=More\r\n"
                                                  "Path_List=C:\\Mirtal\\plist.htm\r\nPath_Def=C:\\Mirtal\\pdef.htm\r\n"
                                                  "Path_Start=C:\\Choreo\\start.txt\r\nStart=3\r\n"
                                                  "Path_Figure=C:\\Choreo\\Figures\r\nFigure=4\r\n"
                                                  "Path_Home=C:\\x\r\n"
                                                  "Path_Getout=C:\\Choreo\\getout.html\r\nGetout=5\r\n")));
    // The type of slots 2 to 5 follows the path: start.txt gives 1, the folder and the html file
    // give 2, and C:\x is too short to tell, so the stored 2 remains. The list and the definitions
    // get type 3 instead. Slot 9 has no path or number in the old file and still gets index 1.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"plus - headtab0", "List"},
        {"plus - headtab1", "Defs"},
        {"plus - headtab2", "Start"},
        {"plus - headtab3", "Figure"},
        {"plus - headtab4", "Home"},
        {"plus - headtab5", "Getout"},
        {"plus - headtab6", "Sing"},
        {"plus - headtab7", "Odd"},
        {"plus - headtab8", "Notes"},
        {"plus - headtab9", "More"},
        {"0list_plus - path", "C:\\Mirtal\\plist.htm"},
        {"0list_plus - fullscreen", "true"},
        {"0list_plus - index", "1"},
        {"0list_plus - type", "3"},
        {"1list_plus - path", "C:\\Mirtal\\pdef.htm"},
        {"1list_plus - fullscreen", "true"},
        {"1list_plus - index", "1"},
        {"1list_plus - type", "3"},
        {"2list_plus - path", "C:\\Choreo\\start.txt"},
        {"2list_plus - fullscreen", "false"},
        {"2list_plus - index", "3"},
        {"2list_plus - type", "1"},
        {"3list_plus - path", "C:\\Choreo\\Figures"},
        {"3list_plus - fullscreen", "false"},
        {"3list_plus - index", "4"},
        {"3list_plus - type", "2"},
        {"4list_plus - path", "C:\\x"},
        {"4list_plus - fullscreen", "false"},
        {"4list_plus - type", "2"},
        {"5list_plus - path", "C:\\Choreo\\getout.html"},
        {"5list_plus - index", "5"},
        {"5list_plus - type", "2"},
        {"8list_plus - fullscreen", "false"},
        {"9list_plus - fullscreen", "false"},
        {"9list_plus - index", "1"},
        // The captions of the list and the definitions go to every level.
        {"basic - headtab0", "List"},
        {"c4 - headtab1", "Defs"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(setting(name), value) << name;
    EXPECT_FALSE(hasSetting("6list_plus - path")) << "a tab the old file has no path for keeps what it had";
    EXPECT_FALSE(hasSetting("6list_plus - type"));
    // Only the two captions from General are shared between levels; those of Plus stay with Plus.
    EXPECT_FALSE(hasSetting("basic - headtab2"));
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(setting(std::to_string(n) + " - nrtabs"), "10") << "whatever levels the old file has";
    EXPECT_FALSE(hasSetting("0list_basic - fullscreen")) << "no block for a level the old file lacks";
}

} // namespace
} // namespace importtest
