// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/DlgMp3Settings.h"

#include "store/AppGlobals.h"
#include "store/MusicDb.h"
#include "store/SettingKeys.h"

namespace {


// A clock colour from three keys: red + green * 256 + blue * 65536, each cut to 8 bits.
unsigned long ColorOf(CMusicDb& db, const std::string& prefix)
{
    // The mask wraps and does not clamp: 300 becomes 44, and -1 becomes 255.
    const unsigned long r = unsigned(db.GetSettingInt(prefix + "R", 0)) & 0xFF;
    const unsigned long g = unsigned(db.GetSettingInt(prefix + "G", 0)) & 0xFF;
    const unsigned long b = unsigned(db.GetSettingInt(prefix + "B", 0)) & 0xFF;
    // Red sits in the lowest byte, as in a Windows COLORREF: 255, 128, 0 gives 255 + 128 * 256 =
    // 33023.
    return r | (g << 8) | (b << 16);
}

} // namespace

// Works straight down the settings, so order matters in two places: commentActive needs
// trackDateTime, and bothTempoValues needs tempoPercent. On a reload s must be the structure
// filled at start, because the start-only fields are not read again and keep what they hold.
void LoadMp3PageSettings(CMusicDb& db, Mp3PageSettings& s, bool atStart)
{
    auto text = [&](const std::string& k) { return db.GetSetting(k, 0); };
    // The switches are kept as int in the structure, so the answer is turned into exactly 1 or 0.
    auto flag = [&](const std::string& k) { return db.GetSettingBool(k, 0) ? 1 : 0; };
    auto num = [&](const std::string& k) { return db.GetSettingInt(k, 0); };

    // ---- song lists
    s.listCount = num(keys::kMusicNrListboxes);
    // There is one stored value for all lists; it is read once and copied into the three slots.
    const int subdir = flag(keys::kMusicSubDir);
    for (int i = 0; i < 3; ++i) {
        const int list = i + 1;
        // A reload after an options change leaves the source, paths and lyrics search of the lists
        // as the page has them now. Moving one of these lines out of the test would overwrite that
        // state on each reload.
        if (atStart) {
            s.listSource[i] = text(keys::MusicListDir(list));
            s.playlistPath[i] = text(keys::MusicListPath(list));
            s.folderPath[i] = text(keys::MusicDirPath(list));
            s.searchLyrics[i] = flag(keys::MusicSearchLyricsList(list));
        }
        s.subfolders[i] = subdir;
        s.namingMode[i] = num(keys::MusicColName(list));
        // A 3 sends the list to the shared setting: with 3 for list 2 and a global value of 1,
        // namingMode[1] becomes 1. The other lists keep their own values.
        if (s.namingMode[i] == 3)
            s.namingMode[i] = num(keys::kMusicColNameGlobal);
        s.sortColumn[i] = num(keys::MusicColSort(list));
        // Here the mark for the shared setting is 4, not 3 as for the naming, so a sort value of 3
        // is used as it stands.
        if (s.sortColumn[i] == 4)
            s.sortColumn[i] = num(keys::kMusicColSortGlobal);
        s.header1[i] = text(keys::MusicCol1Name(list));
        s.header2[i] = text(keys::MusicCol2Name(list));
        s.sortDescending[i] = flag(keys::MusicListboxSortDesc(list));
        s.listType[i] = num(keys::MusicColumeType(list));
        s.songMarker[i] = flag(keys::MusicSongMarker(list));
        s.trackFilter[i] = flag(keys::MusicTrackFilter(list));
        s.fixBpm[i] = flag(keys::MusicFixBpm(list));
        s.adjustPitch[i] = flag(keys::MusicAdjustPitch(list));
        const std::string lyricsFolder = text(keys::LyricsPath(list));
        // An empty entry and these two spellings are compared exactly; other text, "GLOBAL"
        // included, is used as the folder.
        s.lyricsPath[i] = (lyricsFolder.empty() || lyricsFolder == "global" || lyricsFolder == "Global")
                              ? text(keys::kLyricsPathGlobal)
                              : lyricsFolder;
        s.lyricsSearchFor[i] = num(keys::LyricsSearchFor(list));
        // As with the naming, 3 hands the choice to the shared setting, which is read only when
        // needed.
        if (s.lyricsSearchFor[i] == 3)
            s.lyricsSearchFor[i] = num(keys::kLyricsSearchForGlobal);
    }
    // Read at start only. Values such as autostart, loop and the two marker switches keep their
    // current state in s when the options are loaded again.
    if (atStart) {
        s.useDefaultMusicFolder = num(keys::kMusicUseDefaultMusicFolder);
        s.deleteMarksAtStart = flag(keys::kMusicDeleteMarksersStart);
        // The key takes the list from 1 and the entry from 0, while the array counts both from 0:
        // comboHistory[2][9] comes from MusicCombo(3, 9).
        for (int k = 0; k < 10; ++k)
            for (int c = 0; c < 3; ++c)
                s.comboHistory[c][k] = text(keys::MusicCombo(c + 1, k));
        s.lyricsOnPlay = flag(keys::kMusicLyricsOnPlay);
        s.tracking = flag(keys::kMusicTracking);
        s.trackName = text(keys::kMusicTrackName);
        s.trackLevel = num(keys::kMusicTrackLevel);
        s.trackPrompt = flag(keys::kMusicTrackPrompt);
        s.autostart = flag(keys::kMusicAutoStart);
        s.loop = flag(keys::kMusicLoop);
        s.markersAutoMemory = flag(keys::kMarkersAutoMem);
        s.markersLock = flag(keys::kMarkersLock);
        s.dpiMessage = flag(keys::kGeneralDpiMsg);
    } else {
        // The show mode is a global, not a field of s, and is written only on a reload; at start
        // this function leaves it alone.
        g_lyricsShowMode = num(keys::kLyricsShow);
    }
    // From here on the values are read in both cases, so a changed option replaces what the page
    // held.
    s.defaultMusicFolder = text(keys::kMusicPathDefaultMusicFolder);
    s.onlyExistingPaths = flag(keys::kMusicOnlyShowPathThatExist);
    s.currentDrive = flag(keys::kGeneralCurrentDrive);
    s.noNumberLabel = flag(keys::kMusicNoNrLabel);
    s.rateActive = flag(keys::kMusicRateActive);
    s.lengthActive = flag(keys::kMusicLengthActive);
    s.adjustColumnWidth = flag(keys::kMusicAdjustColWidth);
    s.songMark123 = flag(keys::kMusicSongMark123);
    s.marksPerList = flag(keys::kMusicMarksListDir);
    s.singleDeleteList = flag(keys::kMusicSingleDeleteList);
    s.hideRowCounts = flag(keys::kMusicShowListboxNr);
    const char* const rgb[3] = {"R", "G", "B"};
    // Each colour is three keys sharing a prefix: markColor[1] is the mark colour's key ending in
    // "G". The parts stay separate and are not cut to 8 bits, unlike the clock colours.
    for (int c = 0; c < 3; ++c) {
        s.markColor[c] = num(std::string(keys::kMusicMarkColor) + rgb[c]);
        s.flagColor[c] = num(std::string(keys::kMusicFlagColor) + rgb[c]);
        s.listColor[c] = num(std::string(keys::kMusicListColor) + rgb[c]);
        s.listTextColor[c] = num(std::string(keys::kMusicListTextColor) + rgb[c]);
    }

    // ---- lyrics lookup
    s.lyricsSearchOrder = num(keys::kLyricsSearchOrder);
    s.lyricsFirstIfAny = flag(keys::kLyricsFirstIfAny);
    s.lyricsSearchQueue = flag(keys::kLyricsSearchQueue);

    // ---- tracking (the comment column follows the track date)
    s.noTrackLevel = flag(keys::kMusicNoTrackLevel);
    s.trackDateTime = flag(keys::kMusicTrackDateTime);
    s.trackTime = num(keys::kMusicTrackTime);
    // Either switch turns the comment column on: a stored false with the track date on still gives
    // 1. The track date must be read first, or an old value would decide.
    s.commentActive = flag(keys::kMusicCommentActive) || s.trackDateTime;

    // ---- playback
    s.autostartOption = num(keys::kMusicAutoStartOpt);
    s.autostartQueue = flag(keys::kMusicAutoStartQueue);
    s.loopCount = num(keys::kMusicNrLoops);
    s.alwaysLoopValue = flag(keys::kMusicAlwaysLoopValue);
    s.autoLoopStart = num(keys::kMusicAutoLoopTime);
    s.autoLoopStop = num(keys::kMusicAutoLoopTimeStop);
    s.fadeSeconds = num(keys::kMusicFade);
    s.alwaysFadeOut = flag(keys::kMusicAlwaysFadeOutMusic);
    s.jumpBack = num(keys::kMusicJumpBack);
    s.fastForwardRewind = num(keys::kMusicFastForwardRewind);
    s.delaySingingCall = num(keys::kMusicDelaySingingCall);
    s.activateOnStop = flag(keys::kMusicActivateOnStop);
    s.deletePlayedFiles = flag(keys::kMusicDeletePlayedFiles);
    // The store holds a whole number, so a fraction cannot be set here; 128 becomes 128.0.
    s.fixBpmValue = float(num(keys::kMusicFixBpmValue));
    s.adjustPitchValue = num(keys::kMusicAdjustPitchValue);
    s.doubleBpm = flag(keys::kMusicDoubleBpm);
    s.twoThirdsBpm = flag(keys::kMusic66ProcentBpm);
    s.tempoPercent = flag(keys::kMusicTempoProcent);
    // The percent display wins: when it is on, this is 0 whatever is stored for both values. Its
    // line must stay above this one.
    s.bothTempoValues = s.tempoPercent ? 0 : flag(keys::kMusicBothTempoValues);
    s.keychangeVisible = flag(keys::kMusicKeyChangeVisible);
    s.volumeLowest = num(keys::kMusicVolumeLowest);
    s.volumeStep = num(keys::kMusicVolumePlusMinus);
    s.volumeDecrease = num(keys::kMusicVolumeDecrease);
    s.bassBuffer = num(keys::kMusicBassBuffer);

    // ---- dance timer, break, focus
    s.timerMinutes = num(keys::kMusicTimerTime);
    s.timerPerLevel = flag(keys::kMusicTimerSeparateLevel);
    // The slot follows the position in kLevelCodes, so code that looks up a level's minutes must
    // use the same order.
    for (int i = 0; i < 10; ++i)
        s.timerLevelMinutes[i] = num(keys::LevelTimerTime(keys::kLevelCodes[size_t(i)]));
    s.timerUp = num(keys::kMusicTimerUp);
    s.alarmPling = flag(keys::kMusicAlarmPling);
    s.plingHoedown = flag(keys::kMusicPlingHoedown);
    s.timerRed = flag(keys::kMusicTimerRed);
    s.timerStop = flag(keys::kMusicTimerStop);
    s.timerRestart = flag(keys::kMusicTimerRestart);
    s.restartMode = num(keys::kMusicRestart);
    s.resetTimerZero = flag(keys::kMusicResetTimerZero);
    s.autoBreakMinutes = num(keys::kMusicAutoBreakTime);
    s.pauseStart = flag(keys::kMusicPauseStart);
    s.afterBreakFromQueue = flag(keys::kMusicAfterBreakPlayFromQue);
    s.breakTimerVisible = flag(keys::kMusicBreakTimerVisible);
    s.breakMinutes = num(keys::kMusicPauseMin);
    s.focusTimer = flag(keys::kGeneralFocus);

    // ---- markers, queue
    s.markersSeconds = num(keys::kMarkersValue);
    // Read on each load, but PanelMarkers() copies it only when the marker list is made, so a
    // reload does not change an existing list.
    s.markersFadeIn = flag(keys::kMarkersFadeIn);
    s.markersLockOffSel = flag(keys::kMarkersLockOffSel);
    s.markersLockOnSel = flag(keys::kMarkersLockOnSel);
    // Passed on without a limit; PanelMarkers() puts 10 in place of zero or less.
    s.markersScroll = num(keys::kMarkersScroll);
    s.markersGridLines = flag(keys::kMusicGridLines);
    s.saveQueue = flag(keys::kMusicSaveQueuedFiles);
    // Compared as text with the exact word that OnDeleteAllCheck stores. An empty value or "1"
    // gives 0, which makes the delete button clear the whole queue.
    s.singleDeleteQueue = text(keys::kMusicSingleDeleteQueue) == "true";

    // ---- fonts and clocks
    s.listFontName = text(keys::kMusicListFontName);
    // Italic and bold are read as numbers here, not as switches, so a value other than 0 or 1 is
    // kept as it is.
    s.listFontItalic = num(keys::kMusicListFontItalic);
    s.listFontBold = num(keys::kMusicListFontBold);
    s.listFontSize = num(keys::kMusicListFontSize);
    s.queueFontName = text(keys::kMusicQueueListFontName);
    s.queueFontItalic = num(keys::kMusicQueueListFontItalic);
    s.queueFontBold = num(keys::kMusicQueueListFontBold);
    s.queueFontSize = num(keys::kMusicQueueListFontSize);
    s.markersFontName = text(keys::kMusicMarkersFontName);
    s.markersFontItalic = num(keys::kMusicMarkersFontItalic);
    s.markersFontBold = num(keys::kMusicMarkersFontBold);
    s.markersFontSize = num(keys::kMusicMarkersFontSize);
    // No range check is made: 0 and 1 have their own meaning, and a value such as 2 counts as the
    // 24 hour clock.
    s.digitalClock = num(keys::kGeneralDigitalClock);
    // The prefix gets "R", "G" and "B" added in ColorOf, and the three parts come back packed into
    // one number.
    s.clockBackColor = ColorOf(db, keys::kGeneralClockBgColor);
    s.clockTextColor = ColorOf(db, keys::kGeneralClockTxtColor);
    s.rightAlignClock = flag(keys::kGeneralRightAlignClock);
}
