// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The settings the main window reads at start into its members and the shared globals.
#include "app/MirtalDlg.h"
#include "app/MirtalDlgIds.h"
#include "app/MirtalDlgPlaces.h"
#include "store/SettingKeys.h"

#include "platform/win/Menu.h"
#include "store/PlayerGlobals.h"
#include "store/StoreGlobals.h"

#include <cctype>

namespace {

// Gives the first nine characters in upper case, the length of "MIRTAL - ", so callers can test
// for that prefix whatever its case. A shorter or empty text comes back whole and cannot match.
std::string upperPrefix(const std::string& s)
{
    std::string p = s.substr(0, 9);
    // The cast matters for accented letters: toupper is undefined for a negative char.
    for (char& c : p)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return p;
}

} // namespace

// Reads nearly everything in one batch and returns the current-drive setting; acting on it is left
// to the caller.
bool CMirtalDlg::ReadStartupSettings()
{
    CMusicDb& db = m_musicDb;
    db.BeginBatch();

    // First run: the default paths, written on a connection of their own.
    if (db.GetSettingBool(keys::kSystemSetup, 0)) {
        // The open batch ends before the other connection writes, and a new one starts afterwards
        // for the remaining reads.
        db.CommitBatch();
        m_firstRun = 1;
        db.SetDefaultPaths(1);
        db.BeginBatch();
        // Cleared only after the default paths are set: a start that breaks off before this still
        // finds the flag and sets them again.
        db.SetSetting(keys::kSystemSetup, "false", 0);
    }

    // Both copies start out equal; ApplyLevelNames then makes the menu name and the window title
    // differ.
    for (int i = 0; i < 10; ++i) {
        const std::string name = db.GetSetting(keys::LevelName(keys::kLevelCodes[size_t(i)]), 0);
        m_levelTitles[size_t(i)] = name;
        m_levelMenuNames[size_t(i)] = name;
    }
    ApplyLevelNames();

    // SaveWindowState writes these widths back under the same keys, so both loops must cover the
    // same lists and columns.
    for (int list = 0; list < 3; ++list)
        for (int column = 0; column < 5; ++column)
            *mainplaces::kColumnWidths[list][column] = db.GetSettingInt(mainplaces::ColumnWidthKey(list, column), 0);

    toolplaces::ForgetUnstored();
    for (const mainplaces::Place& place : mainplaces::kPlaces) {
        // Read as text because an empty text tells a place that was never stored from a stored 0.
        // SaveWindowState leaves out the places still marked as unstored.
        const std::string stored = db.GetSetting(place.key, 0);
        *place.value = m_fn.StringToInt(stored);
        if (stored.empty())
            toolplaces::MarkUnstored(place.value);
    }

    g_tooltipsOn = db.GetSettingBool(keys::kGeneralTooltip, 0);
    g_autoScrollUnits = db.GetSettingInt(keys::kGeneralAutoSchrollUnits, 0);
    g_autoScrollSec = db.GetSettingInt(keys::kGeneralAutoSchrollSec, 0);
    g_compressedView = db.GetSettingBool(keys::kGeneralCompressedView, 0);
    g_timerVisible = db.GetSettingBool(keys::kMusicTimerVisible, 0);
    g_lyricsShort = db.GetSettingBool(keys::kLyricsShort, 0);
    g_markersShow = db.GetSettingInt(keys::kMarkersShow, 0);
    g_hexagon = db.GetSettingBool(keys::kGeneralHexagon, 0);
    g_listDefFormatHtml = db.GetSettingBool(keys::kGeneralListDefFormat, 0);
    g_lyricsPathGlobal = db.GetSetting(keys::kLyricsPathGlobal, 0);
    g_gridLines = db.GetSettingBool(keys::kMusicGridLines, 0);
    g_colorAllRows = db.GetSettingBool(keys::kMusicColorAllRows, 0);
    g_japanese = db.GetSettingBool(keys::kGeneralJapanese, 0);
    g_markersTimer = db.GetSettingBool(keys::kMarkersTimer, 0);
    m_maxStart = db.GetSettingBool(keys::kGeneralMaxStart, 0);
    g_dlgColorR = db.GetSettingInt(keys::kGeneralDlgColorR, 0);
    g_dlgColorG = db.GetSettingInt(keys::kGeneralDlgColorG, 0);
    g_dlgColorB = db.GetSettingInt(keys::kGeneralDlgColorB, 0);
    g_jukeboxShortTime = db.GetSettingInt(keys::kJukeboxShortTime, 0);
    g_lyricsShowMode = db.GetSettingInt(keys::kLyricsShow, 0);
    // A percentage: PlaySoundFile multiplies it by 0.01, so 80 plays at 0.8.
    g_defaultVolume = db.GetSettingInt(keys::kMusicDefaultVolume, 0);
    g_maxVolume = db.GetSettingBool(keys::kMusicMaxVolume, 0);
    m_f8SoundPath = db.GetSetting(keys::kMusicPlayMusic1, 0);
    m_f9SoundPath = db.GetSetting(keys::kMusicPlayMusic2, 0);
    g_outputDevice = db.GetSettingInt(keys::kMusicOutputDevice, 0);
    g_soundFontPath = db.GetSetting(keys::kMusicSoundFont, 0);
    // Works before the slider has a window too: the style number is kept and only the bitmaps are
    // skipped.
    SetSliderStyle(db.GetSettingInt(keys::kMusicProgressBar, 0));
    g_dingPath = db.GetSetting(keys::kGeneralDingPath, 0);
    m_markersPanel = db.GetSettingBool(keys::kMarkersVisible, 0);
    g_eqEachSong = db.GetSettingBool(keys::kMusicEqEachSong, 0);
    m_eqSaveState = db.GetSettingBool(keys::kMusicEqSaveState, 0);
    m_breakMusicPath = db.GetSetting(keys::kMusicPausePath, 0);
    m_selectOutputAtStart = db.GetSettingBool(keys::kMusicSelectOutputStart, 0);
    // This helper and the next open no batch of their own; they read within the one open here.
    ReadScrollAmounts(db);
    ReadStyleSheetValues(db);

    const bool relocate = db.GetSettingBool(keys::kGeneralCurrentDrive, 0);
    db.CommitBatch();
    return relocate;
}

// Leaves the menu name without the prefix and the title with it. "Plus" gives the menu "Plus" and
// the title "Mirtal - Plus"; "MIRTAL - Plus" gives the menu "Plus" and keeps its title as stored.
void CMirtalDlg::ApplyLevelNames()
{
    CMenu* menu = GetMenu();
    for (int i = 0; i < 10; ++i) {
        std::string& menuName = m_levelMenuNames[size_t(i)];
        std::string& title = m_levelTitles[size_t(i)];
        if (upperPrefix(menuName) == "MIRTAL - ")
            menuName = menuName.substr(9);
        if (upperPrefix(title) != "MIRTAL - ")
            title = "Mirtal - " + title;
        // The item keeps its command ID, and the level at index i belongs to ID_PROGRAM_BASIC + i,
        // so the IDs must stay consecutive and in the order of kLevelCodes.
        if (menu)
            menu->ModifyMenu(ID_PROGRAM_BASIC + UINT(i), MF_BYCOMMAND | MF_STRING, ID_PROGRAM_BASIC + UINT(i),
                             menuName.c_str());
    }
}

// Styles 0 to 2 are lasting choices. Style 3, set by ShowTimerTick, changes the look but not
// m_sliderStyle, so the chosen style is still known afterwards. Other numbers change neither.
void CMirtalDlg::SetSliderStyle(int style)
{
    struct Look {
        UINT channel, activeChannel, thumb, activeThumb;
        BOOL transparentThumb;
    };
    static const Look looks[4] = {
        {272, 158, 164, 163, TRUE},
        {364, 158, 164, 163, TRUE},
        {365, 158, 164, 163, TRUE},
        {157, 0, 146, 0, FALSE}, // a dance timer over its time
    };
    if (style >= 0 && style <= 3 && m_slider.m_hWnd) {
        const Look& l = looks[style];
        // The member follows only when the control accepts the bitmap, so it names the channel
        // really in use.
        if (m_slider.SetBitmapChannel(l.channel, l.activeChannel))
            m_sliderChannel = l.channel;
        // A transparent thumb takes the colour of its pixel at 0,0.
        if (m_slider.SetBitmapThumb(l.thumb, l.activeThumb, l.transparentThumb, 0xFF000000, 0, 0))
            m_sliderThumb = l.thumb;
    }
    if (style >= 0 && style <= 2)
        m_sliderStyle = style;
    UpdateData(FALSE);
}

// Slot i of m_hotkeys belongs to entry i of DefaultHotkeys, so m_hotkeys needs a slot for each
// entry.
void CMirtalDlg::LoadHotkeyTable()
{
    m_musicDb.BeginBatch();
    // This local hides the keys namespace for the rest of the method.
    const auto& keys = CMusicDb::DefaultHotkeys();
    for (size_t i = 0; i < keys.size(); ++i)
        m_hotkeys[i] = m_musicDb.GetHotkey(keys[i].key, 0);
    m_musicDb.CommitBatch();
}

void CMirtalDlg::ReadScrollAmounts(CMusicDb& db)
{
    m_arrowScrollText = db.GetSettingInt(keys::kGeneralArrowScrollText, 0);
    m_pageScrollText = db.GetSettingInt(keys::kGeneralPageScrollText, 0);
    m_arrowScrollHtml = db.GetSettingInt(keys::kGeneralArrowScrollHtml, 0);
    m_pageScrollHtml = db.GetSettingInt(keys::kGeneralPageScrollHtml, 0);
}

void CMirtalDlg::LoadFixedBpmMenu()
{
    m_musicDb.BeginBatch();
    const int value = m_musicDb.GetSettingInt(keys::kMusicFixBpmValue, 0);
    // The first list has a key constant of its own; lists 2 and 3 use numbered keys and land at
    // index 1 and 2.
    m_fixBpm[0] = m_musicDb.GetSettingBool(keys::kMusicFixBpm, 0);
    m_fixBpm[1] = m_musicDb.GetSettingBool(keys::MusicFixBpm(2), 0);
    m_fixBpm[2] = m_musicDb.GetSettingBool(keys::MusicFixBpm(3), 0);
    m_musicDb.CommitBatch();
    // Without a menu the flags are already loaded; only the check marks are left out.
    CMenu* menu = GetMenu();
    if (!menu)
        return;
    // Marks are only set here, never removed: an item checked earlier stays checked.
    for (int i = 0; i < 3; ++i)
        if (m_fixBpm[size_t(i)])
            menu->CheckMenuItem(ID_FIXED_BPM_LIST_1 + UINT(i), MF_BYCOMMAND | MF_CHECKED);
    // The eleven tempo items need consecutive IDs: 125 checks ID_FIXED_BPM_122 + 3. A value
    // outside 122 to 132 checks none.
    if (value >= 122 && value <= 132)
        menu->CheckMenuItem(ID_FIXED_BPM_122 + UINT(value - 122), MF_BYCOMMAND | MF_CHECKED);
}

void CMirtalDlg::LoadPitchMenu()
{
    m_musicDb.BeginBatch();
    // Picks one pitch item below: 3 checks ID_PITCH_PLUS_5 + 2 and -2 checks ID_PITCH_MINUS_1 + 1.
    // Zero, or a value beyond 5 either way, checks none.
    const int value = m_musicDb.GetSettingInt(keys::kMusicAdjustPitchValue, 0);
    m_adjustPitch[0] = m_musicDb.GetSettingBool(keys::MusicAdjustPitch(1), 0);
    m_adjustPitch[1] = m_musicDb.GetSettingBool(keys::MusicAdjustPitch(2), 0);
    m_adjustPitch[2] = m_musicDb.GetSettingBool(keys::MusicAdjustPitch(3), 0);
    m_musicDb.CommitBatch();
    CMenu* menu = GetMenu();
    if (!menu)
        return;
    for (int i = 0; i < 3; ++i)
        if (m_adjustPitch[size_t(i)])
            menu->CheckMenuItem(ID_PITCH_LIST_1 + UINT(i), MF_BYCOMMAND | MF_CHECKED);
    // The items run from +5 down to +1, then from -1 down to -5.
    if (value >= 1 && value <= 5)
        menu->CheckMenuItem(ID_PITCH_PLUS_5 + UINT(5 - value), MF_BYCOMMAND | MF_CHECKED);
    else if (value <= -1 && value >= -5)
        menu->CheckMenuItem(ID_PITCH_MINUS_1 + UINT(-value - 1), MF_BYCOMMAND | MF_CHECKED);
}
