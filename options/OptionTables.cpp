// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "options/OptionTables.h"

#include "store/MyFunctions.h"
#include "store/SettingKeys.h"

namespace options {
namespace {

// Builds the rows and groups of the Options pages from literal values. Small helpers each fill one
// kind of Row, and the group functions string these together in the order they are shown, nesting
// the Music and Lyrics details as sub-groups. A row's value argument is both what the page starts
// with and what a missing setting is seeded with, so changing it changes new data folders as well.
// Groups are returned as fresh copies, while the levels, the hotkey names and the hotkey rows are
// built once and shared by reference. Stored numbers refer to positions in these lists, so their
// order is part of the saved data.
Row text(std::string label, std::string key, std::string value, std::string description)
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::Text;
    r.key = std::move(key);
    r.text = std::move(value);
    r.description = std::move(description);
    return r;
}

// The start value goes into `flag`; `text` and `number` keep their defaults, because the kind
// decides which of the value fields counts.
Row boolean(std::string label, std::string key, bool value, std::string description)
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::Bool;
    r.key = std::move(key);
    r.flag = value;
    r.description = std::move(description);
    return r;
}

// Each number row gets a spin control limited to min..max. The fade row passes 3, 0, 30 and so
// starts at 3 within 0..30. The start value and both limits are plain ints side by side, so a
// swapped pair still compiles: keep the order value, min, max.
Row number(std::string label, std::string key, int value, int min, int max, std::string description)
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::Number;
    r.key = std::move(key);
    r.number = value;
    r.spin = true;
    r.min = min;
    r.max = max;
    r.description = std::move(description);
    return r;
}

// `value` is the shown text of the start option, not its number, and has to be spelled exactly
// like an entry of `options`. With the default Stored::Index the position is what gets saved:
// "Analog Clock" is the first clock option and is stored as 0, "24hour Digital Clock" as 2.
// Reordering such a list, or inserting in its middle, changes the meaning of values already saved.
// `numbers` is passed only where the stored positions cover more texts than the row offers.
Row choice(std::string label, std::string key, std::string value, std::vector<std::string> options,
           std::string description, Stored stored = Stored::Index, std::vector<std::string> numbers = {})
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::Choice;
    r.key = std::move(key);
    r.text = std::move(value);
    r.options = std::move(options);
    r.numbers = std::move(numbers);
    r.stored = stored;
    r.description = std::move(description);
    return r;
}

// The key is a stem, not a complete key: "titlecolor" is stored as "titlecolorR", "titlecolorG"
// and "titlecolorB", unless the caller fills `rgbKeys` afterwards. With `automatic` set, the same
// `value` also serves as the colour of the "Default" entry.
Row colour(std::string label, std::string key, COLORREF value, std::string description, bool automatic = false)
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::Colour;
    r.key = std::move(key);
    r.colour = value;
    r.automatic = automatic;
    r.description = std::move(description);
    return r;
}

// One font row stands for four settings, so the key is a stem to which the field names are added.
// The face goes into `text` and the size in points into `number`; bold and italic have no argument
// here.
Row font(std::string label, std::string stem, std::string face, int points, std::string description)
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::Font;
    r.key = std::move(stem);
    r.text = std::move(face);
    r.number = points;
    r.description = std::move(description);
    return r;
}

// The extension comes before the filter, and all six arguments are strings, so swapping two of
// them compiles without a word. An empty `defaultExt` is used for the rows that accept files of
// several kinds.
Row file(std::string label, std::string key, std::string value, std::string defaultExt, std::string filter,
         std::string description)
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::File;
    r.key = std::move(key);
    r.text = std::move(value);
    r.defaultExt = std::move(defaultExt);
    r.filter = std::move(filter);
    r.description = std::move(description);
    return r;
}

// The start value need not be a path: the lyrics folders of the single listboxes start with the
// word "Global".
Row folder(std::string label, std::string key, std::string value, std::string description)
{
    Row r;
    r.label = std::move(label);
    r.kind = Kind::Folder;
    r.key = std::move(key);
    r.text = std::move(value);
    r.description = std::move(description);
    return r;
}

// Wraps the result of any other helper and moves its keys to the Style table. The helpers all
// leave a row in Ini, so a stylesheet row built without this wrapper would be loaded from, saved
// to and seeded in the wrong table. The row is taken by value, so the caller's own copy is not
// changed.
Row style(Row r)
{
    r.table = Table::Style;
    return r;
}

// Rows using these lists store the position: "Label - Title.xxx" is 0, "Title - Label.xxx" 1 and
// "Title.xxx" 2. The longer list repeats the first three in the same order and adds "Global" as 3,
// so a number means the same format in both. A format appended to the short list alone would also
// take 3 and clash with "Global"; the two have to change together.
const std::vector<std::string> kFileNameFormats = {"Label - Title.xxx", "Title - Label.xxx", "Title.xxx"};
const std::vector<std::string> kFileNameFormatsGlobal = {"Label - Title.xxx", "Title - Label.xxx", "Title.xxx",
                                                         "Global"};
// The same pairing as for the file name formats, but "None" already takes 3 here, so "Global" is
// 4.
const std::vector<std::string> kSorts = {"Column1", "Column2", "Column3", "None"};
const std::vector<std::string> kSortsGlobal = {"Column1", "Column2", "Column3", "None", "Global"};
// Rows using this list and the weights below it are stored as the shown text, so the order may
// change freely, but a changed spelling no longer matches the values already saved.
const std::vector<std::string> kFontNames = {"Comic Sans MS", "Times New Roman", "Arial", "Verdana"};
const std::vector<std::string> kWeights = {"Normal", "Bold"};

// Windows filter form: a shown name and its pattern, each closed by a bar, with one more bar to
// end the whole list.
const char* const kAllFiles = "All Files(*.*)|*.*||";
const char* const kFormatDescription =
    "Select the formats how the files are named on disc - Don't forget to change the column heading text accordingly";
const char* const kTimerDescription = "Number of minutes before the timer is colored red ";
// The two escapes are the UTF-8 bytes of an acute accent used as an apostrophe. A hex escape takes
// in every hex digit that follows, which works here because "s" is not one. Before a letter from a
// to f or a digit the literal has to be split in two.
const char* const kMarkedDescription = "Time before the song is marked. Zero means that it\xC2\xB4s marked at once.";

// The rows of one music listbox; `n` counts from 1 and goes into the caption as well as every key,
// so the three listboxes share no setting. "Global" is stored in different ways: as 3 for the file
// name format, as 4 for the sort, and as the word itself for the two column headings, which are
// text rows.
Group listboxGroup(int n)
{
    const std::string s = std::to_string(n);
    Group g{"Listbox " + s, {}, {}};
    g.rows = {
        choice("Type", keys::MusicColumeType(n), "All types", {"All types", "Hoedown", "Singingcall"},
               "Select the type"),
        boolean("Mark used music", keys::MusicSongMarker(n), true, "Mark played music with different color"),
        choice("File Name Format", keys::MusicColName(n), "Global", kFileNameFormatsGlobal, kFormatDescription),
        choice("Sort", keys::MusicColSort(n), "Global", kSortsGlobal, "Select how the listbox shall be sorted"),
        boolean("Sort descending", keys::MusicListboxSortDesc(n), false, "Sort the listbox descending"),
        text("Header Name Column 1", keys::MusicCol1Name(n), "Global", "Select the name for column 1"),
        text("Header Name Column 2", keys::MusicCol2Name(n), "Global", "Select the name for column 2"),
        boolean("Track filter on start", keys::MusicTrackFilter(n), false,
                "Filetr the listbox with Track name on start"),
    };
    return g;
}

} // namespace

// Joins with a forward slash unless the folder already ends in a slash of either kind: "C:/Data"
// and "sd.exe" give "C:/Data/sd.exe", while "C:/Data/" gets no second slash. Nothing is checked on
// disc.
std::string InFolder(const std::string& folder, const std::string& part)
{
    // Has to come before back(), which is undefined on an empty string. Without a folder the part
    // is returned alone, as a relative name, rather than as "/sd.exe" at the root of the drive.
    if (folder.empty())
        return part;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + part : folder + "/" + part;
}

// Returns the Global, General and Music groups in page order; the listbox, timer and marker rows
// hang below Music as sub-groups. The data folder only matters for the start path of the checker
// program; the other rows are the same for any folder.
std::vector<Group> MusicGroups(const std::string& dataFolder)
{
    Group global{"Global", {}, {}};
    // Both rows offer the short list but pass the longer one as number table. So "Global", which
    // makes no sense as the global setting itself, is not offered here, while the numbers keep the
    // meaning they have in the rows of the single listboxes.
    global.rows = {
        choice("Global File Name Format", keys::kMusicColNameGlobal, "Label - Title.xxx", kFileNameFormats,
               kFormatDescription, Stored::Index, kFileNameFormatsGlobal),
        choice("Global Sort", keys::kMusicColSortGlobal, "Column1", kSorts, "Select how the listbox shall be sorted",
               Stored::Index, kSortsGlobal),
    };

    Group general{"General", {}, {}};
    // Most choices here store a position, but "List & Definitions Format" stores a truth value:
    // its start option "PDF" is saved as "false" and "HTML" as "true". Reordering those two
    // options would therefore not change what is stored, but renaming "HTML" would.
    general.rows = {
        file("Checkers", keys::kGeneralCheckerPath, InFolder(dataFolder, "sd.exe"), "exe",
             "Exe Files(*.exe)|*.exe|All Files(*.*)|*.*||", "Specifies the Checkers pogram path"),
        colour("Background Color", keys::kGeneralDlgColor, RGB(212, 212, 212),
               "Specifies the background color for all dialogs"),
        boolean("Maximaze window on start", keys::kGeneralMaxStart, true,
                "Maximaze the Main windows when the program is started. ALways true for small notbooks."),
        file("Play Music 1 (F8)", keys::kMusicPlayMusic1, "", "", kAllFiles,
             "Specifies the file that shall be played with F8"),
        file("Play Music 2 (F9)", keys::kMusicPlayMusic2, "", "", kAllFiles,
             "Specifies the file that shall be played with F9"),
        choice("Clock", keys::kGeneralDigitalClock, "Analog Clock",
               {"Analog Clock", "12hour Digital Clock", "24hour Digital Clock"}, "Select type of clock"),
        colour("Digital Clock Background", keys::kGeneralClockBgColor, RGB(0, 0, 255),
               "Specifies the background color for the digital clock"),
        colour("Digital Clock Text", keys::kGeneralClockTxtColor, RGB(255, 255, 255),
               "Specifies the text color for digital clock"),
        boolean("Right align Clock", keys::kGeneralRightAlignClock, false, "Right align the clock in the Music tab"),
        boolean("Tooltips", keys::kGeneralTooltip, true, "Show tooltips for all the buttons and other controls"),
        boolean("Change to current drive", keys::kGeneralCurrentDrive, false,
                "Change the driveletter to the current drive"),
        boolean("Compressed view", keys::kGeneralCompressedView, false, "Compress the controls for smaller screens"),
        file("Alert sound", keys::kGeneralDingPath, "", "wav",
             "Wave Files(*.wav)|*.wav|MP3 Files(*.mp3)|*.mp3|Midi Files(*.mid)|*.mid||",
             "Specifies the file that shall be used for alerting the user, if empty the default sound will be "
             "used."),
        choice("List & Definitions Format", keys::kGeneralListDefFormat, "PDF", {"PDF", "HTML"},
               "Select if the lists and definitions shall be displayed in html or pdf format.", Stored::TrueFalse),
        boolean("Japanese Character set", keys::kGeneralJapanese, false, "Japanese Character set"),
        font("Tools Listbox Font", keys::kMusicToolsList, "MS Sans Serif", 8,
             "Specifies the default font for the listboxes in Menu->Tools"),
        number("Arrow scroll textfile", keys::kGeneralArrowScrollText, 10, 0, 30,
               "Distance that the textfile will scroll when the arrow up/down key is prsssed"),
        number("Page scroll textfile", keys::kGeneralPageScrollText, 10, 0, 30,
               "Distance that the textfile will scroll when the page up/down key is prsssed"),
        number("Arrow scroll htmlfile", keys::kGeneralArrowScrollHtml, 130, 0, 30,
               "Distance that the htmlfile will scroll when the arrow up/down key is prsssed"),
        number("Page scroll htmlfile", keys::kGeneralPageScrollHtml, 130, 0, 30,
               "Distance that the htmlfile will scroll when the page up/down key is prsssed"),
        boolean("Hexagon", keys::kGeneralHexagon, false, "Square ID with 6 couples"),
    };

    Group music{"Music", {}, {}};
    // Built apart from the list below because number() has no argument for `readOnly`. The empty
    // key marks a row without a setting, so it also adds nothing to the seeded values.
    Row adjust = number("Adjust tempo when song is selected", "", 0, -15, 15, "Adjust tempo when song is selected");
    adjust.readOnly = true; // no setting holds it: an edit would be lost when the page closes
    // The braces copy `adjust` into the list, so its `readOnly` has to be set before this
    // statement; a later change to the local variable would not reach the page.
    music.rows = {
        text("Name Tab ", keys::kMusicHeadName, "1 - Music", "Select the music tab name"),
        number("Fade (sec)", keys::kMusicFade, 3, 0, 30, "Number of seconds that the music shall fade in/out"),
        choice("Restart", keys::kMusicRestart, "Restart all types",
               {"Restart all types", "Restart only Hoedown", "Rewind but don\xC2\xB4t start"},
               "Select music restart behavior"),
        choice("Autostart", keys::kMusicAutoStartOpt, "Autostart all types",
               {"Autostart all types", "Autostart only Hoedown", "Don\xC2\xB4t Autostart Singingcall"},
               "Select music Autostart behavior"),
        boolean("Track - Name on start", keys::kMusicTrackPrompt, false, "Prompt for Track name on start"),
        boolean("Track - Date & Time", keys::kMusicTrackDateTime, false,
                "Show date & time in comment field, overwrite the comment"),
        boolean("Track - Don\xC2\xB4t display levels", keys::kMusicNoTrackLevel, false,
                "Don\xC2\xB4t deisplay the levels for each dance name"),
        number("Track - Time before insert in database(sec)", keys::kMusicTrackTime, 0, 0, 500,
               "The time after the music is started before the track information is inserted in the database."),
        file("Midi Soundfont", keys::kMusicSoundFont, "default.sf2", "", "Soundfont (*.sf2)|*.sf2|All Files(*.*)|*.*||",
             "Specifies the Midi soundfont file"),
        number("Default Volume (%)", keys::kMusicDefaultVolume, 100, 0, 100, "The default volume for music"),
        number("Toogle Increase/Decrease Volume (%)", keys::kMusicVolumeDecrease, 0, 0, 100,
               "The volume value in % of the max volume that the Toogle Increase/Decrease hotkey will toggle "
               "between"),
        number("Increase/Decrease Volume (%)", keys::kMusicVolumePlusMinus, 0, 0, 100,
               "The volume value in % of the max volume that the Increase/Decrease hotkey will toggle between"),
        number("Volume Decrease Variable Lowest", keys::kMusicVolumeLowest, 10, 0, 99,
               "Set the lowest value for the volume control"),
        boolean("Maximize volume on start", keys::kMusicMaxVolume, true, "Maximize volume on program start"),
        number("BASS Buffer (msec)", keys::kMusicBassBuffer, 500, 500, 4999, "Buffer for music playback"),
        number("Delaytime Singingcall (sec)", keys::kMusicDelaySingingCall, 0, 0, 30,
               "Delaytime for singingcall, zero means function off"),
        number("Auto looptime start (sec)", keys::kMusicAutoLoopTime, 15, 1, 60,
               "Number of seconds after start that the music shall loop"),
        number("Auto looptime stop (sec)", keys::kMusicAutoLoopTimeStop, 15, 1, 60,
               "Number of seconds before stop that the music shall loop"),
        choice("Progress Bar", keys::kMusicProgressBar, "Blue Color", {"Blue Color", "Green Color", "Multi Colored"},
               "Select colors for the music progress bar"),
        boolean("Tempo and speed in percent", keys::kMusicTempoProcent, false,
                "Show the tempo and speed in percent instead of BPM"),
        boolean("Show both default and adjusted tempo", keys::kMusicBothTempoValues, false,
                "Show the default tempo for the song and the adjusted value"),
        number("Fast Forward/Fast Rewind (sec)", keys::kMusicFastForwardRewind, 5, 1, 500,
               "Number of seconds for fast forward and fast rewind"),
        boolean("Keychange controls visible", keys::kMusicKeyChangeVisible, true,
                "Display the keychange controls in the music tab"),
        boolean("Active Music tab on stop", keys::kMusicActivateOnStop, false,
                "Always activate the music tab when the music stop"),
        boolean("BASS Mono mode", keys::kMusicBassMono, false, "Init BASS in mono mode. Needs to restart to activate."),
        number("Update Karaoke (milliesec)", keys::kMusicKaraokeMillie, 150, 50, 999,
               "Number of millieseconds for updating the Karaoke text"),
        number("Back music on Stop (sec)", keys::kMusicJumpBack, 0, 0, 999,
               "Number of seconds that the music shall jump back on stop"),
        boolean("Always calculate loop values", keys::kMusicAlwaysLoopValue, false,
                "Always calculate and display the loop values"),
        boolean("Search in subdirectories", keys::kMusicSubDir, false, "Search through all subdirectroies"),
        font("Music Markers Font", keys::kMusicMarkers, "MS Sans Serif", 8,
             "Specifies the default font for Markers in the Music tab"),
        number("Number of loops", keys::kMusicNrLoops, 0, 0, 99,
               "Number of loops before the music shall play to the end"),
        boolean("Double BPM", keys::kMusicDoubleBpm, false, "Double BPM that are measured between 1-70 BPM."),
        boolean("66% BPM", keys::kMusic66ProcentBpm, false, "Use 66% of the BPM value between 180-210 BPM."),
        boolean("Always fade out the music", keys::kMusicAlwaysFadeOutMusic, false,
                "Always fade out the music when the is stopped."),
        boolean("Open Select Output Device on start", keys::kMusicSelectOutputStart, false,
                "Always open Select Output Device window on start"),
        boolean("Repaint 10sec", keys::kGeneralFocus, false, "Repaint the windows controls"),
        adjust,
    };

    Group queued{"Listbox Queued Music", {}, {}};
    queued.rows = {
        boolean("Autostart music from Queued list", keys::kMusicAutoStartQueue, true,
                "Always Play the music selected from Queued list"),
        font("Queued list Font", keys::kMusicQueueList, "MS Sans Serif", 8,
             "Specifies the default font for the queued list"),
        boolean("Save Queued Music", keys::kMusicSaveQueuedFiles, true, "Save queued music when Mirtal is closed"),
    };

    Group listGeneral{"Listbox General", {}, {}};
    // The key kMarkersValue is used here and once more in the Markers group, so two rows show one
    // setting. When the defaults are collected the first row wins, and that is this one because
    // Listbox General comes before Markers in `music.subgroups`. Keep the start value 0 and the
    // range 0..500 the same in both, or the two rows would disagree about one stored number.
    listGeneral.rows = {
        boolean("Only remove one marked song at a time", keys::kMusicSingleDeleteList, false,
                "Only remove the select marked song from the listbox instead of all"),
        boolean("Remove Marked Music On start", keys::kMusicDeleteMarksersStart, false,
                "Remove all the marked music rows when the program is started"),
        boolean("Using marks from all listboxes", keys::kMusicSongMark123, false,
                "A song that is marked in one listbox will be marked in the other listboxes also."),
        boolean("Marks shall be playlist/directory specific", keys::kMusicMarksListDir, false,
                "Filter marks after playlist or directory"),
        number("Time before the song is marked (sec)", keys::kMarkersValue, 0, 0, 500, kMarkedDescription),
        boolean("Auto adjust Column width", keys::kMusicAdjustColWidth, true,
                "Auto adjust the column with when the window is resized"),
        colour("Listbox Color", keys::kMusicListColor, RGB(212, 212, 212), "Specifies the listbox background color",
               true),
        colour("Listbox Text Color", keys::kMusicListTextColor, RGB(0, 0, 0), "Specifies the listbox text color", true),
        colour("Listbox Marked Color", keys::kMusicMarkColor, RGB(0, 255, 0), "Specifies the color for marked music",
               true),
        colour("Listbox Flaged Color", keys::kMusicFlagColor, RGB(255, 0, 0), "Specifies the color for flaged music",
               true),
        font("Font", keys::kMusicList, "MS Sans Serif", 8, "Specifies the default font for the listboxes"),
        number("Number of Listboxes", keys::kMusicNrListboxes, 3, 1, 3, "Number of listboxes in the music tab"),
        boolean("Rate visible", keys::kMusicRateActive, false, "Rate column visible in the listbox"),
        boolean("Length visible", keys::kMusicLengthActive, false, "Length column visible in the listbox"),
        boolean("Comment visible", keys::kMusicCommentActive, false, "Comment column visible in the listbox"),
        boolean("Gridlines", keys::kMusicGridLines, false, "Gridlines visible in the listbox"),
        boolean("Color all rows", keys::kMusicColorAllRows, false, "Color all rows in the same color"),
        boolean("Remove used files", keys::kMusicDeletePlayedFiles, false,
                "Remove the used file from the listbox when the music been playing 5 sec"),
        boolean("Only show files that exist", keys::kMusicOnlyShowPathThatExist, false,
                "Only display music with a path that exist on your computer."),
        boolean("Hide number of files", keys::kMusicShowListboxNr, false,
                "Hide the box with the number of files in the listbox."),
        boolean("No number for labels", keys::kMusicNoNrLabel, false,
                "Delete the number for label before displaying them in the listbox."),
    };

    Group timer{"Timer", {}, {}};
    // Only the rows above the level lengths are listed here. The rest is appended one by one,
    // because the ten level rows have to stand between "Separate value for each level" and "Red on
    // overtime".
    timer.rows = {
        choice("Counter", keys::kMusicTimerUp, "Count up",
               {"Count up", "Count down", "Count down song length", "Count down remaining song length"},
               "Select if the counter shall count up or down"),
        number("Length (min)", keys::kMusicTimerTime, 12, 0, 30, kTimerDescription),
        boolean("Separate value for each level", keys::kMusicTimerSeparateLevel, false,
                "Separate timer value for each level"),
    };
    const MyFunctions fn;
    // LevelDisplayName is called with a number from 1, while the array of levels is indexed from
    // 0: with i = 0 the label comes from level 1 and the key from the code of Levels()[0], which
    // is "Basic". The bound 10 has to stay the size of that array. Each level starts at 12
    // minutes, like the common length above.
    for (int i = 0; i < 10; ++i)
        timer.rows.push_back(number(fn.LevelDisplayName(i + 1) + " Length (min)",
                                    keys::LevelTimerTime(Levels()[size_t(i)].code), 12, 0, 30, kTimerDescription));
    timer.rows.push_back(
        boolean("Red on overtime", keys::kMusicTimerRed, true, "Select if the timer shall turn red on overtime"));
    timer.rows.push_back(
        boolean("Stop timer with music", keys::kMusicTimerStop, true, "Stop the timer when the music is not playing"));
    timer.rows.push_back(boolean("Reset timer on restart", keys::kMusicTimerRestart, true,
                                 "Reset the timer when the music is restarted"));
    timer.rows.push_back(boolean("Pling on zero", keys::kMusicAlarmPling, true, "Pling when the timer is 0:00"));
    timer.rows.push_back(
        boolean("Only pling on hoedown", keys::kMusicPlingHoedown, false, "Pling only if the song type is howdown"));
    timer.rows.push_back(boolean("Reset on zero only", keys::kMusicResetTimerZero, false,
                                 "Reset only timer at zero and not when the music is selected"));

    Group breakTimer{"Break Timer", {}, {}};
    breakTimer.rows = {
        number("Length (min)", keys::kMusicPauseMin, 5, 0, 60,
               "Number of minutes before the Break Timer is colored red "),
        boolean("Pling", keys::kMusicPausePling, true, "Select if the timer shall Pling when 0:00 is reached"),
        boolean("Play music on 0:00", keys::kMusicPauseStart, false,
                "Select if the music shall start when 0:00 is reached"),
        boolean("Play music from queued list on 0:00", keys::kMusicAfterBreakPlayFromQue, false,
                "Select if the music shall play from queued list when 0:00 is reached"),
        number("Auto start timer X min", keys::kMusicAutoBreakTime, 0, 0, 300,
               "Number of minutes before the Break Timer is auto started. Zero means no auto start"),
        file("Pling music", keys::kMusicPausePath, "", "", kAllFiles,
             "Path to music file used for pling when the counter is at zero"),
        number("Pling music volume(%)", keys::kMusicPauseVolume, 100, 0, 100,
               "Volume for the sound used when the counter is at zero"),
        boolean("Edit Breaktime visible", keys::kMusicBreakTimerVisible, false,
                "Let\xC2\xB4s the user change the Breaktime from the Music tab"),
    };

    Group markers{"Markers", {}, {}};
    markers.rows = {
        boolean("Show Large Markers Timer in Music tab", keys::kMarkersTimer, false,
                "Show large markers timer in music tab"),
        boolean("Fade in on Play", keys::kMarkersFadeIn, false, "Fade in music on Play from markers list"),
        boolean("Lock - ON on select file", keys::kMarkersLockOnSel, false, "Lock - ON on select file with markers"),
        boolean("Lock - OFF on select file", keys::kMarkersLockOffSel, false,
                "Lock - OFF on select file without markers"),
        number("Scroll (Distance)", keys::kMarkersScroll, 10, 0, 500,
               "Distance that the listbox shall scroll on update"),
        number("Time before the song is marked (sec)", keys::kMarkersValue, 0, 0, 500,
               "Time before the song is marked. Zero means that it s marked at once."),
        choice("Show Markers", keys::kMarkersShow, "Window", {"Window", "Music Tab"},
               "Select there the markers shall be displayed"),
    };

    // Copies the finished groups, so all rows, including those appended to `timer`, have to be in
    // place by now. The order is the order on the page, and it also decides which row supplies the
    // default of a key that appears twice.
    music.subgroups = {queued,          listGeneral, listboxGroup(1), listboxGroup(2),
                       listboxGroup(3), timer,       breakTimer,      markers};
    return {global, general, music};
}

// Returns the Global group and the Lyrics group, the latter with the stylesheet as its sub-group.
// The data folder is used once, for the global lyrics folder: "C:/Data" gives "C:/Data/Text".
std::vector<Group> LyricsGroups(const std::string& dataFolder)
{
    // The position is stored, so the longer list must begin with the same entries in the same
    // order: "Label" is 0 in both, and "Global" is 3 and offered only for the single listboxes.
    const std::vector<std::string> searchFor = {"Label", "Title", "Filename"};
    const std::vector<std::string> searchForGlobal = {"Label", "Title", "Filename", "Global"};
    Group global{"Global", {}, {}};
    global.rows = {
        folder("Path Listbox", keys::kLyricsPathGlobal, InFolder(dataFolder, "Text"),
               "Select a folder for the lyrics in all listboxes"),
        choice("Search for Lyrics Listbox", keys::kLyricsSearchForGlobal, "Label", searchFor,
               "Select what part of the filename the lyrics shall search for", Stored::Index, searchForGlobal),
    };

    Group lyrics{"Lyrics", {}, {}};
    lyrics.rows = {
        text("Name Tab ", keys::kLyricsHeadName, "2 - Lyrics", "Select the Lyric tab name"),
        boolean("Separate folders for each level", keys::kLyricsSeparatePath, false,
                "Separate lyrics folders for each level, defined in Option-Choreography"),
        boolean("Search all directory levels", keys::kLyricsSubDir, false,
                "Search through all directory levels as default"),
        choice("Show lyrics", keys::kLyricsShow, "Lyrics Tab", {"Lyrics Tab", "Music Tab", "Window"},
               "Select there the music shall be displayed"),
        choice(
            "Search Order", keys::kLyricsSearchOrder, "Database first, Directory second",
            {"Database first, Directory second", "Directory first, Database second", "Database only", "Directory only"},
            "Selectin which order the program shall search for lyrics"),
        boolean("Lyrics Queue tracks", keys::kLyricsSearchQueue, false,
                "Search for lyrics when music is added to queue tracks"),
        font("Font RTF", keys::kLyricsList, "Times New Roman", 16, "Specifies the default font for the RTF lyrics"),
        boolean("First If Any", keys::kLyricsFirstIfAny, false,
                "Select first cuesheet if there is a not and don\xC2\xB4t show the lyrics search window"),
        boolean("Cuesheets with only Lyrics", keys::kLyricsShort, false,
                "Short version of the lyrics with only lyrics"),
        number("Auto scroll cuesheet (milliesec)", keys::kGeneralAutoSchrollSec, 0, 0, 10000,
               "Auto scroll the cuesheet every X millieseconds. The function is active when the value is greater "
               "than zero"),
        number("Auto scroll cuesheet unit", keys::kGeneralAutoSchrollUnits, 5, 0, 1000,
               "Auto scroll the cuesheet Y units every X second"),
    };
    // One text per listbox, read with n - 1 in the loop below, so the array size and the loop's
    // upper bound belong together.
    const char* const pathDescriptions[3] = {"Select a folder for the lyrics listbox 1",
                                             "Select a folder for the lyrics listbox 2",
                                             "Select a folder for the lyrics in listbox 3"};
    // Adds the folder, the name format and the search part of one listbox before going on to the
    // next, which gives nine rows grouped by listbox. All of them start as "Global", but the
    // folder row stores the word and the two choices store position 3.
    for (int n = 1; n <= 3; ++n) {
        const std::string s = std::to_string(n);
        lyrics.rows.push_back(folder("Path Listbox " + s, keys::LyricsPath(n), "Global", pathDescriptions[n - 1]));
        lyrics.rows.push_back(choice("File Name Format Listbox " + s, keys::LyricsNaming(n), "Global",
                                     kFileNameFormatsGlobal, "Select the formats how the files are named on disk"));
        lyrics.rows.push_back(choice("Search for Lyrics Listbox " + s, keys::LyricsSearchFor(n), "Global",
                                     searchForGlobal, "Select what part of the filename the lyrics shall search for"));
    }
    // Appended after the loop so that it stands below the rows of the listboxes; its start value
    // is an empty text.
    lyrics.rows.push_back(
        text("Load file/page at startup", keys::kLyricsLoadStart, "", "Load this file/page at startup"));

    // `stored` stays an argument because the sheet needs both forms of one option: "5 (18pt)" is
    // saved as 5 with HtmlSize and as 18 with PointSize.
    const auto size = [](std::string label, std::string key, std::string value, Stored stored) {
        return style(choice(std::move(label), std::move(key), std::move(value), HtmlSizeOptions(),
                            "Specifies the font size", stored));
    };
    // Saves the shown word, "Normal" or "Bold", and not its position, so the two options must keep
    // this spelling.
    const auto weight = [](std::string label, std::string key, std::string value) {
        return style(choice(std::move(label), std::move(key), std::move(value), kWeights, "Specifies the font weight",
                            Stored::Text));
    };
    // Every colour of the sheet gets the "Default" entry, which brings back the construction
    // colour `c`. Like any colour row it covers three keys, here in the Style table.
    const auto styleColour = [](std::string label, std::string key, COLORREF c, std::string description) {
        return style(colour(std::move(label), std::move(key), c, std::move(description), true));
    };
    Group sheet{"Stylesheet", {}, {}};
    // "Text Size" is the only size stored in points, so its "5 (18pt)" becomes 18, while the same
    // option under "Lyrics Size" becomes 5. The keys of a colour and of its background differ
    // before the channel letter, as in "textcolorR" and "textcolorbgR", so the two do not overlap.
    sheet.rows = {
        style(choice("Font Name", "textfontname", "Comic Sans MS", kFontNames, "Specifies the default font",
                     Stored::Text)),
        size("Title Size", "titlefontsize", "6 (24pt)", Stored::HtmlSize),
        weight("Title Font Weight", "titlefontweight", "Bold"),
        styleColour("Title Color", "titlecolor", RGB(0, 0, 0), "Specifies the Title color"),
        size("Company/Caller Size", "labelfontsize", "2 (10pt)", Stored::HtmlSize),
        weight("Company/Caller Font Weight", "labelfontweight", "Normal"),
        styleColour("Company Color", "labelcolor", RGB(0, 0, 255), "Specifies the Company color"),
        size("Header Size", "headerfontsize", "5 (18pt)", Stored::HtmlSize),
        weight("Header Font Weight", "headerfontweight", "Normal"),
        styleColour("Header Color", "headercolor", RGB(255, 0, 0), "Specifies the Header color"),
        size("Lyrics Size", "lyricsfontsize", "5 (18pt)", Stored::HtmlSize),
        weight("Lyrics Font Weight", "lyricsfontweight", "Normal"),
        styleColour("Lyrics Color", "lyricscolor", RGB(0, 0, 0), "Specifies the Lyrics Text color"),
        styleColour("Lyrics Background Color", "lyricscolorbg", RGB(255, 192, 203),
                    "Specifies the Lyrics Background color"),
        size("Text Size", "textfontsize", "5 (18pt)", Stored::PointSize),
        weight("Text Font Weight", "textfontweight", "Normal"),
        styleColour("Text Color", "textcolor", RGB(0, 0, 0), "Specifies the Text color"),
        styleColour("Text Background Color", "textcolorbg", RGB(255, 255, 224), "Specifies the Text Background color"),
    };
    // Copies the sheet, so it has to be complete here, and `lyrics` in turn has to be complete
    // before it is copied into the returned list.
    lyrics.subgroups = {sheet};
    return {global, lyrics};
}

// The ten levels, built on the first call and then shared by reference for the life of the
// program.
const std::array<Level, 10>& Levels()
{
    // Position, number and code have to stay in step: entry i holds code i and the number i + 1.
    // The timer rows depend on this when they take the label by number and the key by position.
    // The last text is also used for the default level name, so changing it changes what a new
    // data folder is given.
    static const std::array<Level, 10> levels = {{
        {keys::kLevelCodes[0], 1, "Basic"},
        {keys::kLevelCodes[1], 2, "Mainstream"},
        {keys::kLevelCodes[2], 3, "Plus"},
        {keys::kLevelCodes[3], 4, "Advance1"},
        {keys::kLevelCodes[4], 5, "Advance2"},
        {keys::kLevelCodes[5], 6, "Challenge1"},
        {keys::kLevelCodes[6], 7, "Challenge2"},
        {keys::kLevelCodes[7], 8, "Challenge3A"},
        {keys::kLevelCodes[8], 9, "Challenge3B"},
        {keys::kLevelCodes[9], 10, "Challenge4"},
    }};
    return levels;
}

namespace {
// This text and the next one are shared by the global group and the level groups, so a row that
// appears in both is described in the same words.
const char* const kTabCountDescription = "Number of tabs for choreography (Music and Lyrics tabs are not included)";
const char* const kLevelLyricsDescription =
    "Select a folder for the level lyrics, valid when the the option <Separate folders for each level is> true";
} // namespace

// Gives seventeen rows: the number of tabs, the lyrics folder and fifteen tab names. The fifteen
// matches the upper limit of the tab count, so each tab that can be switched on has a name.
Group ChoreoGlobalGroup(const std::string& dataFolder)
{
    Group g{"Global", {}, {}};
    g.rows.push_back(number("Number of Tabs", keys::kGlobalNrTabs, 9, 0, 15, kTabCountDescription));
    g.rows.push_back(
        folder("Path Level Lyrics", keys::kGlobalLyricsDir, InFolder(dataFolder, "Text"), kLevelLyricsDescription));
    // The start names of the first nine tabs, as many as the tab count starts with.
    const char* const names[9] = {"3 - List",   "4 - Definitions", "5 - Start", "6 - Figure", "7 - Home",
                                  "8 - Getout", "9 - Sing",        "0 - Odd",   "+ - Notes"};
    // Keys count the tabs from 0 and labels from 1: k = 8 is "Name Tab 9" with "+ - Notes", and k
    // = 9 is "Name Tab 10" with "Misc". The test k < 9 also keeps the index inside `names`, so it
    // has to follow the size of that array.
    for (int k = 0; k < 15; ++k)
        g.rows.push_back(text("Name Tab " + std::to_string(k + 1), keys::GlobalHeadTab(k), k < 9 ? names[k] : "Misc",
                              "Select the tab name"));
    return g;
}

// The caption serves twice, as the title of the group and in the default of "Level Name": "Plus"
// gives "Mirtal - Plus". A caller that passes another caption therefore also changes that default,
// so the seeding passes the level's menu text. The tab count is keyed by the level's number, the
// other settings by its code.
Group ChoreoLevelGroup(const Level& level, const std::string& caption, const std::string& dataFolder)
{
    const std::string code = level.code;
    Group g{caption, {}, {}};
    g.rows.push_back(number("Number of Tabs", keys::LevelTabCount(level.number), 0, 0, 15, kTabCountDescription));
    g.rows.push_back(text("Level Name", keys::LevelName(code), "Mirtal - " + caption,
                          "Namn that will be displayed in Mirtal Titlebar"));
    g.rows.push_back(folder("Path Level Lyrics", keys::LevelLyricsDir(code), "", kLevelLyricsDescription));
    // The playlist rows count from 1 in the key and in the label alike. They start at the data
    // folder itself, without a file name.
    for (int n = 1; n <= 3; ++n)
        g.rows.push_back(file("Path Level Playlist " + std::to_string(n), keys::LevelPlaylist(code, n), dataFolder,
                              "m3u", "m3u Files(*.m3u)|*.m3u|All Files(*.*)|*.*||",
                              "Select a playlist for the level in listbox " + std::to_string(n)));
    // Adds name, full screen and font for one tab before the next, so the settings of a tab stand
    // together: 45 rows for 15 tabs. As in the global group, `k` goes into the keys from 0 and `t`
    // into the labels from 1.
    for (int k = 0; k < 15; ++k) {
        const std::string t = std::to_string(k + 1);
        // The font's four settings follow the tab's stem: "0list_basic - fontsize" ...
        const std::string stem = keys::ListTab(k, code, "");
        g.rows.push_back(text("Name Tab " + t, keys::LevelHeadTab(code, k), "", "Select the tab name"));
        // The start value is the comparison k < 2: on for tabs 1 and 2, off for tabs 3 to 15.
        // Unlike the font below, this row passes the full suffix, so its key is complete.
        g.rows.push_back(boolean("Full Screen Tab " + t, keys::ListTab(k, code, keys::kListTabFullScreen), k < 2,
                                 "Select if the file shall be displayed in Full Screen mode"));
        // Takes the stem without a suffix, since the font row adds its own four field names. A
        // complete key here would put those names after another setting's name.
        g.rows.push_back(font("Font Tab " + t, stem, "Times New Roman", 16, "Specifies the default font for the tab"));
    }
    return g;
}

// Four numbered sets of face, size, weight and colour, followed by the path of the CSS file. The
// number is the last character of each key, as in "choreofontsize1".
Group ChoreoStylesheetGroup(const std::string& dataFolder)
{
    Group g{"Stylesheet", {}, {}};
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        g.rows.push_back(style(choice("Font Name " + s, "choreofontname" + s, "Comic Sans MS", kFontNames,
                                      "Specifies the default font", Stored::Text)));
        g.rows.push_back(style(choice("Font Size " + s, "choreofontsize" + s, "6 (24pt)", HtmlSizeOptions(),
                                      "Specifies the font size", Stored::HtmlSize)));
        g.rows.push_back(style(choice("Font Weight " + s, "choreofontweight" + s, "Normal", kWeights,
                                      "Specifies the font weight", Stored::Text)));
        // The stem is the same in all four rounds, so on its own it would give each set the keys
        // "choreocolorR", "choreocolorG" and "choreocolorB", and the four colours would overwrite
        // one another.
        Row c = style(colour("Font Color " + s, "choreocolor", RGB(0, 0, 0), "Specifies the Title color", true));
        // Puts the channel before the number, which a plain stem cannot do: set 2 uses
        // "choreocolorR2", "choreocolorG2" and "choreocolorB2". This has to happen before the row
        // is copied into the group.
        c.rgbKeys = {"choreocolorR" + s, "choreocolorG" + s, "choreocolorB" + s};
        g.rows.push_back(c);
    }
    // Not wrapped in style(), so this key lives in the Ini table, unlike the rows above it.
    g.rows.push_back(file("CSS File", "csspath", InFolder(dataFolder, "cuesheetchoreo.css"), "css",
                          "CSS Files(*.css)|*.css|All Files(*.*)|*.*||", "Path to stylesheet"));
    return g;
}

// The position in this list is the function number that a hotkey stores: 0 is no function, 19
// "Choreography - Next file" and 86 "Show Calls - Next". Add new names at the end; inserting or
// removing one in the middle would give every later number another function, both in the hotkeys
// already saved and in the defaults of HotkeyRows.
const std::array<const char*, kHotkeyFunctionCount>& HotkeyFunctionNames()
{
    // kHotkeyFunctionCount has to equal the number of names. Too many names do not compile, but
    // too few leave null pointers at the end, which the two lookups below would then use as text.
    static const std::array<const char*, kHotkeyFunctionCount> names = {
        "*** No Function ***",
        "View Music Jukebox",
        "View Music Recording",
        "View Music Timer",
        "View Music Markers",
        "View Music Equalizer",
        "View Music Control",
        "View Square Identification",
        "View Computer Cards",
        "View Show Calls",
        "View Hotkeys",
        "Show Calls - Toggle Start/Stop",
        "General - Activate tab 12",
        "General - Activate tab 13",
        "General - Activate tab 14",
        "General - Activate tab 15",
        "General - Activate tab 16",
        "General - Activate tab 17",
        "Choreography - Fullscreen",
        "Choreography - Next file",
        "Choreography - Back file",
        "Choreography - Plus 10 file",
        "Choreography - Minus 10 file",
        "Choreography - Random file",
        "Choreography - Memory file",
        "Music - Fade",
        "Music - Restart music",
        "Music - Toggle Loop",
        "Music - Auto Loop",
        "Music - Play From Queued Tracks",
        "Music - Increase Tempo",
        "Music - Decrease Tempo",
        "Music - Increase Volume",
        "Music - Decrease Volume",
        "Music - Increase Pitch",
        "Music - Decrease Pitch",
        "Music - Increase Speed",
        "Music - Decrease Speed",
        "Music - Fast Rewind",
        "Music - Fast Forward",
        "Music - Toggle 1st Dir/List",
        "Music - Toggle 2nd Dir/List",
        "Music - Toggle 3rd Dir/List",
        "Music - Toggle Autostart",
        "Music - Toggle Tracking",
        "Music - Toggle Lyrics Show On Play",
        "Music - Toggle Lyrics 1st Listbox",
        "Music - Toggle Lyrics 2nd Listbox",
        "Music - Toggle Lyrics 3rd Listbox",
        "Music - Timer Count Up/Down",
        "Music - Reset Timer",
        "Music - Toggle Decrease/Increase Volume",
        "Music - Toggle Queued Lyrics",
        "Music - Lyrics Search",
        "Music - Add 1 min to the Break timer",
        "Music - Subtract 1 min from the Break timer",
        "Markers - Play From Last Marker",
        "Markers - Play From Last Marker Without Loop",
        "Markers - Play From Next Marker",
        "Markers - Play From Previous Marker",
        "Markers - Add To Markers List",
        "Markers - Toggle Auto Memory",
        "Markers - Toggle Lock",
        "Music - Focus to listbox 1",
        "Music - Focus to listbox 2",
        "Music - Focus to listbox 3",
        "View - Karaoke",
        "Music - Play next song from active list",
        "Music - Play from loop start",
        "Music - Play from loop stop",
        "Music - Flag this song",
        "Music - Play music from counter +/- X sec",
        "Music - Save settings",
        "Music - Play from the middle of the song",
        "Music - Add song from listbox 1 to queued list",
        "Music - Add song from listbox 2 to queued list",
        "Music - Add song from listbox 3 to queued list",
        "View Tags",
        "Music - Load a playlist to the queued list",
        "Music - Play previous song",
        "Open Edit choreography window",
        "Music - Start/Stop music",
        "Music - Decrease Volume variable",
        "Music - Play music F8",
        "Music - Play music F9",
        "General - Toogle tab 1 and 2",
        "Show Calls - Next",
    };
    return names;
}

// The hotkeys with their start functions: 25 letters, as T has no row, and three punctuation keys.
// A row with 0 starts without a function but is still seeded like the others.
const std::array<HotkeyRow, 28>& HotkeyRows()
{
    // The last number of a row is a position in HotkeyFunctionNames: A has 20, "Choreography -
    // Back file", and J has 49, "Music - Timer Count Up/Down". The array size is written out in
    // the return type, so a new row needs both places changed.
    static const std::array<HotkeyRow, 28> rows = {{
        {"A", "Hotkey A", "a", 20},       {"B", "Hotkey B", "b", 33},
        {"C", "Hotkey C", "c", 37},       {"D", "Hotkey D", "d", 35},
        {"E", "Hotkey E", "e", 31},       {"F", "Hotkey F", "f", 34},
        {"G", "Hotkey G", "g", 0},        {"H", "Hotkey H", "h", 0},
        {"I", "Hotkey I", "i", 2},        {"J", "Hotkey J", "j", 49},
        {"K", "Hotkey K", "k", 29},       {"L", "Hotkey L", "l", 27},
        {"M", "Hotkey M", "m", 0},        {"N", "Hotkey N", "n", 32},
        {"O", "Hotkey O", "o", 0},        {"P", "Hotkey P", "p", 0},
        {"Q", "Hotkey Q", "q", 22},       {"R", "Hotkey R", "r", 30},
        {"S", "Hotkey S", "s", 19},       {"U", "Hotkey U", "u", 7},
        {"V", "Hotkey V", "v", 36},       {"W", "Hotkey W", "w", 21},
        {"X", "Hotkey X", "x", 23},       {"Y", "Hotkey Y", "y", 25},
        {"Z", "Hotkey Z", "z", 24},       {"COMMA", "Hotkey comma", "comma", 0},
        {"DOT", "Hotkey dot", "dot", 26}, {"MINUS", "Hotkey minus", "minus", 0},
    }};
    return rows;
}

// A stored number outside the list, such as -1 or one past the end, is shown as "*** No Function
// ***" instead of being used as an index. The test for negative numbers has to come before the
// cast, which would turn -1 into a huge position.
std::string HotkeyFunctionText(int number)
{
    const auto& names = HotkeyFunctionNames();
    return number >= 0 && number < kHotkeyFunctionCount ? names[size_t(number)] : names[0];
}

// The way back from the shown text to the number, by an exact comparison with each name in turn.
// The names are all different, so every number survives the trip through HotkeyFunctionText and
// back. A text that is no name gives 0, the same answer as for no function, so a caller cannot
// tell the two apart.
int HotkeyFunctionIndex(const std::string& text)
{
    const auto& names = HotkeyFunctionNames();
    for (int i = 0; i < kHotkeyFunctionCount; ++i)
        if (text == names[size_t(i)])
            return i;
    return 0;
}

} // namespace options
