// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The names of the settings in table ini of mirtal.db, each spelled once. Stored databases
// hold these texts: a name never changes, or the setting reads its default from then on.
// A colour the Options pages edit is three rows, its name followed by "R", "G" and "B"
// (kMusicListColor); a font is four, its name followed by "fontsize", "fontbold",
// "fontitalic" and "fontname" (kMusicList gives "music - listfontname").
#include <array>
#include <string>
#include <string_view>

namespace keys {

// The database file itself: its version and the first start.
inline constexpr const char* kSystemModified = "system - modified";
// These constants are plain pointers to text. Comparing two of them with == compares addresses, so
// compare through std::string_view or std::string, and make one side a std::string before
// appending a suffix with +.
inline constexpr const char* kSystemSetup = "system - setup";
inline constexpr const char* kSystemVersion = "system - version";
// The source of an import from an older version while it runs; empty once it has ended.
inline constexpr const char* kSystemImportCutShort = "system - import cut short";

// The program as a whole: look, clock, scrolling, tool programs and the places of its windows.
inline constexpr const char* kGeneralAboutPosX = "general - aboutpos_x";
// A window's place is spread over several rows. Most windows here have an "_x" and a "_y" row; the
// calls, karaoke, lyrics and music control windows add two more for their size. Code that stores
// or resets a place has to handle all rows of the window together, or it mixes an old coordinate
// with a new one.
inline constexpr const char* kGeneralAboutPosY = "general - aboutpos_y";
inline constexpr const char* kGeneralArrowScrollHtml = "general - arrowscrollhtml";
inline constexpr const char* kGeneralArrowScrollText = "general - arrowscrolltext";
// The spelling "autoschroll" is part of the stored name, here and in the next line. Correcting it
// in the text would leave the value saved in existing databases unread; the C++ name can change
// freely, as it is not stored.
inline constexpr const char* kGeneralAutoSchrollSec = "general - autoschroll_sec";
inline constexpr const char* kGeneralAutoSchrollUnits = "general - autoschroll_units";
inline constexpr const char* kGeneralCallsCombo = "general - callscombo";
// The calls window has four rows, its size under "_height" and "_width" in full words. The endings
// differ between windows, so a name can't be derived from another window's by swapping the middle
// part.
inline constexpr const char* kGeneralCallsPosHeight = "general - callspos_height";
inline constexpr const char* kGeneralCallsPosWidth = "general - callspos_width";
inline constexpr const char* kGeneralCallsPosX = "general - callspos_x";
inline constexpr const char* kGeneralCallsPosY = "general - callspos_y";
inline constexpr const char* kGeneralCheckerPath = "general - checkerpath";
// The name without a letter is the stem from which the component names are formed: "general -
// clockbgcolor" followed by "R" gives the text of kGeneralClockBgColorR. The stem and its three
// component constants must therefore change together, and the letters must stay upper case.
inline constexpr const char* kGeneralClockBgColor = "general - clockbgcolor";
inline constexpr const char* kGeneralClockBgColorB = "general - clockbgcolorB";
inline constexpr const char* kGeneralClockBgColorG = "general - clockbgcolorG";
inline constexpr const char* kGeneralClockBgColorR = "general - clockbgcolorR";
// Same pattern as the clock's background, with a stem of its own: the stem plus "G" is the text of
// kGeneralClockTxtColorG.
inline constexpr const char* kGeneralClockTxtColor = "general - clocktxtcolor";
inline constexpr const char* kGeneralClockTxtColorB = "general - clocktxtcolorB";
inline constexpr const char* kGeneralClockTxtColorG = "general - clocktxtcolorG";
inline constexpr const char* kGeneralClockTxtColorR = "general - clocktxtcolorR";
inline constexpr const char* kGeneralCompressedView = "general - compressedview";
inline constexpr const char* kGeneralComputerCardsPosX = "general - computercardspos_x";
inline constexpr const char* kGeneralComputerCardsPosY = "general - computercardspos_y";
inline constexpr const char* kGeneralCurrentDrive = "general - currentdrive";
inline constexpr const char* kGeneralDigitalClock = "general - digitalclock";
inline constexpr const char* kGeneralDingPath = "general - dingpath";
// Another colour stem followed by its components. They are listed B, G, R because the constants
// are in alphabetical order, so don't take the order of the lines for the order of the arguments
// when building an RGB value.
inline constexpr const char* kGeneralDlgColor = "general - dlgcolor";
inline constexpr const char* kGeneralDlgColorB = "general - dlgcolorB";
inline constexpr const char* kGeneralDlgColorG = "general - dlgcolorG";
inline constexpr const char* kGeneralDlgColorR = "general - dlgcolorR";
inline constexpr const char* kGeneralDpiMsg = "general - dpimsg";
inline constexpr const char* kGeneralEqualizerPosX = "general - equalizerpos_x";
inline constexpr const char* kGeneralEqualizerPosY = "general - equalizerpos_y";
inline constexpr const char* kGeneralFocus = "general - focus";
inline constexpr const char* kGeneralHexagon = "general - hexagon";
inline constexpr const char* kGeneralHotkeyPosX = "general - hotkeypos_x";
inline constexpr const char* kGeneralHotkeyPosY = "general - hotkeypos_y";
inline constexpr const char* kGeneralJapanese = "general - japanese";
inline constexpr const char* kGeneralJukeboxPosX = "general - jukeboxpos_x";
inline constexpr const char* kGeneralJukeboxPosY = "general - jukeboxpos_y";
// Unlike "equalizerpos_x" or "callspos_x", the karaoke names have no "pos" before the underscore.
// The lyrics window names below leave it out too.
inline constexpr const char* kGeneralKaraokeHeight = "general - karaoke_height";
inline constexpr const char* kGeneralKaraokeWidth = "general - karaoke_width";
inline constexpr const char* kGeneralKaraokeX = "general - karaoke_x";
inline constexpr const char* kGeneralKaraokeY = "general - karaoke_y";
inline constexpr const char* kGeneralLevel = "general - level";
inline constexpr const char* kGeneralListDefFormat = "general - listdefformat";
inline constexpr const char* kGeneralMarkerPosX = "general - markerpos_x";
inline constexpr const char* kGeneralMarkerPosY = "general - markerpos_y";
inline constexpr const char* kGeneralMaxStart = "general - maxstart";
// Two lyrics windows have separate sets of four rows. The second has its "2" before the
// underscore, as in "modelesslyrics2_x", and the first has no number at all, so
// "modelesslyrics1_x" matches nothing.
inline constexpr const char* kGeneralModelessLyrics2Height = "general - modelesslyrics2_height";
inline constexpr const char* kGeneralModelessLyrics2Width = "general - modelesslyrics2_width";
inline constexpr const char* kGeneralModelessLyrics2X = "general - modelesslyrics2_x";
inline constexpr const char* kGeneralModelessLyrics2Y = "general - modelesslyrics2_y";
inline constexpr const char* kGeneralModelessLyricsHeight = "general - modelesslyrics_height";
inline constexpr const char* kGeneralModelessLyricsWidth = "general - modelesslyrics_width";
inline constexpr const char* kGeneralModelessLyricsX = "general - modelesslyrics_x";
inline constexpr const char* kGeneralModelessLyricsY = "general - modelesslyrics_y";
// The music control window abbreviates its size to "_h" and "_w", where the other windows with a
// stored size use "_height" and "_width". A helper that appends the long endings to "general -
// musicctrlpos" would miss these two rows.
inline constexpr const char* kGeneralMusicCtrlPosH = "general - musicctrlpos_h";
inline constexpr const char* kGeneralMusicCtrlPosW = "general - musicctrlpos_w";
inline constexpr const char* kGeneralMusicCtrlPosX = "general - musicctrlpos_x";
inline constexpr const char* kGeneralMusicCtrlPosY = "general - musicctrlpos_y";
inline constexpr const char* kGeneralPageScrollHtml = "general - pagescrollhtml";
inline constexpr const char* kGeneralPageScrollText = "general - pagescrolltext";
inline constexpr const char* kGeneralPausePosX = "general - pausepos_x";
inline constexpr const char* kGeneralPausePosY = "general - pausepos_y";
inline constexpr const char* kGeneralRecordPosX = "general - recordpos_x";
inline constexpr const char* kGeneralRecordPosY = "general - recordpos_y";
inline constexpr const char* kGeneralRightAlignClock = "general - rightalignclock";
inline constexpr const char* kGeneralSdPath = "general - sdpath";
inline constexpr const char* kGeneralShowCallsSec = "general - showcallssec";
inline constexpr const char* kGeneralSquareIdPosX = "general - squareidpos_x";
inline constexpr const char* kGeneralSquareIdPosY = "general - squareidpos_y";
inline constexpr const char* kGeneralTagsPosX = "general - tagspos_x";
inline constexpr const char* kGeneralTagsPosY = "general - tagspos_y";
inline constexpr const char* kGeneralTimerPosX = "general - timerpos_x";
inline constexpr const char* kGeneralTimerPosY = "general - timerpos_y";
inline constexpr const char* kGeneralTooltip = "general - tooltip";

// The list tabs every level shares.
inline constexpr const char* kGlobalLyricsDir = "global - lyricsdir";
// The counterpart of LevelTabCount, which puts the level's number in front: level 3 reads "3 -
// nrtabs", the shared tabs "global - nrtabs". The captions of the shared tabs come from
// GlobalHeadTab, whose tabs count from 0, so a count of 4 covers "global - headtab0" to "global -
// headtab3".
inline constexpr const char* kGlobalNrTabs = "global - nrtabs";

// The lyrics page and the lyrics found for the songs.
inline constexpr const char* kLyricsFirstIfAny = "lyrics - firstifany";
inline constexpr const char* kLyricsFullScreen = "lyrics - fullscreen";
// The word after the dash may occur in more than one group: "music - headname" exists as well. The
// group before " - " is what keeps the two settings apart, so the full text has to be used in
// every lookup.
inline constexpr const char* kLyricsHeadName = "lyrics - headname";
inline constexpr const char* kLyricsLatestDir = "lyrics - latestdir";
// Stem of the lyrics list's font: followed by "fontbold", "fontitalic", "fontname" and "fontsize"
// it gives the texts of the four constants below. Changing the stem alone would make code that
// builds the names and code that uses the constants address different rows.
inline constexpr const char* kLyricsList = "lyrics - list";
inline constexpr const char* kLyricsListFontBold = "lyrics - listfontbold";
inline constexpr const char* kLyricsListFontItalic = "lyrics - listfontitalic";
inline constexpr const char* kLyricsListFontName = "lyrics - listfontname";
inline constexpr const char* kLyricsListFontSize = "lyrics - listfontsize";
inline constexpr const char* kLyricsLoadStart = "lyrics - loadstart";
inline constexpr const char* kLyricsMarryDlg = "lyrics - marrydlg";
// The word "global" stands where LyricsPath puts a list number: "lyrics - pathglobal" beside
// "lyrics - path1" to "lyrics - path3". As LyricsPath appends digits, it can't produce this name.
// The next constant stands in the same relation to LyricsSearchFor.
inline constexpr const char* kLyricsPathGlobal = "lyrics - pathglobal";
inline constexpr const char* kLyricsSearchForGlobal = "lyrics - searchforglobal";
inline constexpr const char* kLyricsSearchOrder = "lyrics - searchorder";
inline constexpr const char* kLyricsSearchQueue = "lyrics - searchqueue";
inline constexpr const char* kLyricsSeparatePath = "lyrics - separatepath";
inline constexpr const char* kLyricsShort = "lyrics - short";
inline constexpr const char* kLyricsShow = "lyrics - show";
inline constexpr const char* kLyricsSubDir = "lyrics - subdir";

// The markers of the song playing.
inline constexpr const char* kMarkersAutoMem = "markers - automem";
inline constexpr const char* kMarkersFadeIn = "markers - fadein";
inline constexpr const char* kMarkersLock = "markers - lock";
// This name and the next differ by one word, "off" and "on", and are separate rows. Their old
// spellings, at the end of the constants, are separate from both.
inline constexpr const char* kMarkersLockOffSel = "markers - lockoffsel";
inline constexpr const char* kMarkersLockOnSel = "markers - lockonsel";
inline constexpr const char* kMarkersScroll = "markers - scroll";
inline constexpr const char* kMarkersShow = "markers - show";
inline constexpr const char* kMarkersTimer = "markers - timer";
inline constexpr const char* kMarkersValue = "markers - value";
inline constexpr const char* kMarkersVisible = "markers - visible";

// The music page: song lists, queue, transport, tempo, timers, breaks and sound.
inline constexpr const char* kMusic66ProcentBpm = "music - 66procentbpm";
inline constexpr const char* kMusicActivateOnStop = "music - activateonstop";
inline constexpr const char* kMusicAdjustColWidth = "music - adjustcolwidth";
// Not the stem of MusicAdjustPitch. That method appends a list number to "music - adjustpitch", as
// in "music - adjustpitch1", while this name goes on with "value" and has no number, so the two
// never meet.
inline constexpr const char* kMusicAdjustPitchValue = "music - adjustpitchvalue";
inline constexpr const char* kMusicAfterBreakPlayFromQue = "music - afterbreakplayfromque";
inline constexpr const char* kMusicAlarmPling = "music - alarmpling";
inline constexpr const char* kMusicAlwaysFadeOutMusic = "music - alwaysfadeoutmusic";
inline constexpr const char* kMusicAlwaysLoopValue = "music - alwaysloopvalue";
inline constexpr const char* kMusicAutoBreakTime = "music - autobreaktime";
inline constexpr const char* kMusicAutoLoopTime = "music - autolooptime";
inline constexpr const char* kMusicAutoLoopTimeStop = "music - autolooptimestop";
inline constexpr const char* kMusicAutoStart = "music - autostart";
inline constexpr const char* kMusicAutoStartOpt = "music - autostartopt";
inline constexpr const char* kMusicAutoStartQueue = "music - autostartqueue";
inline constexpr const char* kMusicBassBuffer = "music - bassbuffer";
inline constexpr const char* kMusicBassMono = "music - bassmono";
inline constexpr const char* kMusicBothTempoValues = "music - bothtempovalues";
inline constexpr const char* kMusicBreakTimerVisible = "music - breaktimervisible";
// Shared forms beside the numbered ones of MusicCol1Name, MusicCol2Name and MusicColName. In
// "col1nameglobal" the 1 is the column and "global" takes the place of the list number; in "music
// - col1name3" the 1 is still the column and the 3 is the list.
inline constexpr const char* kMusicCol1NameGlobal = "music - col1nameglobal";
inline constexpr const char* kMusicCol2NameGlobal = "music - col2nameglobal";
inline constexpr const char* kMusicColNameGlobal = "music - colnameglobal";
inline constexpr const char* kMusicColorAllRows = "music - colorallrows";
inline constexpr const char* kMusicColSortGlobal = "music - colsortglobal";
inline constexpr const char* kMusicCommentActive = "music - commentactive";
// The volume behind g_defaultVolume, whose range is 0 to 100. The ceiling in g_maxVolume has a row
// of its own, "music - maxvolume", so changing one of the two leaves the other as it was.
inline constexpr const char* kMusicDefaultVolume = "music - defaultvolume";
inline constexpr const char* kMusicDelaySingingCall = "music - delaysingingcall";
// "deletemarksersstart" is the stored spelling and has to stay so, letter for letter; a tidied
// text would be a different setting.
inline constexpr const char* kMusicDeleteMarksersStart = "music - deletemarksersstart";
inline constexpr const char* kMusicDeletePlayedFiles = "music - deleteplayedfiles";
inline constexpr const char* kMusicDoubleBpm = "music - doublebpm";
// Read into g_eqEachSong. It is a row apart from the equalizer's name and saved state below.
inline constexpr const char* kMusicEqEachSong = "music - eqeachsong";
inline constexpr const char* kMusicEqName = "music - eqname";
inline constexpr const char* kMusicEqSaveState = "music - eqsavestate";
inline constexpr const char* kMusicFade = "music - fade";
inline constexpr const char* kMusicFastForwardRewind = "music - fastforwardrewind";
// Has two roles. As it stands it is the row of song list 1, and it is also the stem from which
// MusicFixBpm builds the rows of lists 2 and 3. A change here would move all three lists at once.
inline constexpr const char* kMusicFixBpm = "music - fixbpm";
// A separate setting, not a fourth list: MusicFixBpm adds a number or nothing, never "value". New
// names that extend this stem with digits would collide with the lists, so extend it with words.
inline constexpr const char* kMusicFixBpmValue = "music - fixbpmvalue";
// Colour stem with its three components, built like the clock colours: "music - flagcolor" plus
// "B" is the next constant.
inline constexpr const char* kMusicFlagColor = "music - flagcolor";
inline constexpr const char* kMusicFlagColorB = "music - flagcolorB";
inline constexpr const char* kMusicFlagColorG = "music - flagcolorG";
inline constexpr const char* kMusicFlagColorR = "music - flagcolorR";
inline constexpr const char* kMusicGridLines = "music - gridlines";
inline constexpr const char* kMusicHeadName = "music - headname";
inline constexpr const char* kMusicJumpBack = "music - jumpback";
inline constexpr const char* kMusicKaraokeMillie = "music - karaokemillie";
inline constexpr const char* kMusicKeyChangeVisible = "music - keychangevisible";
inline constexpr const char* kMusicLengthActive = "music - lengthactive";
// Stem of the song lists' font names: "music - list" plus "fontsize" is the text of
// kMusicListFontSize. It has no list number, so lists 1 to 3 have one set of font rows between
// them, unlike their column settings.
inline constexpr const char* kMusicList = "music - list";
// A colour stem that itself begins with the font stem above. The suffixes keep them apart: fonts
// continue with "font...", this colour with "color" and a letter, the text colour with "textcolor"
// and a letter.
inline constexpr const char* kMusicListColor = "music - listcolor";
inline constexpr const char* kMusicListColorB = "music - listcolorB";
inline constexpr const char* kMusicListColorG = "music - listcolorG";
inline constexpr const char* kMusicListColorR = "music - listcolorR";
inline constexpr const char* kMusicListFontBold = "music - listfontbold";
inline constexpr const char* kMusicListFontItalic = "music - listfontitalic";
inline constexpr const char* kMusicListFontName = "music - listfontname";
inline constexpr const char* kMusicListFontSize = "music - listfontsize";
// The colour of the text is a second stem with its own three rows. Passing kMusicListColor where
// this one is meant still gives valid names, so the mistake shows up as the wrong colour and not
// as a failed lookup.
inline constexpr const char* kMusicListTextColor = "music - listtextcolor";
inline constexpr const char* kMusicListTextColorB = "music - listtextcolorB";
inline constexpr const char* kMusicListTextColorG = "music - listtextcolorG";
inline constexpr const char* kMusicListTextColorR = "music - listtextcolorR";
inline constexpr const char* kMusicLoop = "music - loop";
inline constexpr const char* kMusicLyricsOnPlay = "music - lyricsonplay";
// Colour stem for "music - markcolor". It shares its first letters with the marker settings below
// but none of their rows.
inline constexpr const char* kMusicMarkColor = "music - markcolor";
inline constexpr const char* kMusicMarkColorB = "music - markcolorB";
inline constexpr const char* kMusicMarkColorG = "music - markcolorG";
inline constexpr const char* kMusicMarkColorR = "music - markcolorR";
// Font stem of the marker list, so its four font rows are in the "music" group, although the other
// marker settings have a "markers" group of their own. "markers - fontname" names nothing here.
inline constexpr const char* kMusicMarkers = "music - markers";
inline constexpr const char* kMusicMarkersFontBold = "music - markersfontbold";
inline constexpr const char* kMusicMarkersFontItalic = "music - markersfontitalic";
inline constexpr const char* kMusicMarkersFontName = "music - markersfontname";
inline constexpr const char* kMusicMarkersFontSize = "music - markersfontsize";
inline constexpr const char* kMusicMarksListDir = "music - markslistdir";
inline constexpr const char* kMusicMarrySave = "music - marrysave";
// Read into g_maxVolume. It is kept apart from the default volume, the pause volume and the lowest
// volume, which have rows of their own.
inline constexpr const char* kMusicMaxVolume = "music - maxvolume";
inline constexpr const char* kMusicNoNrLabel = "music - nonrlabel";
inline constexpr const char* kMusicNoTrackLevel = "music - notracklevel";
inline constexpr const char* kMusicNrListboxes = "music - nrlistboxes";
inline constexpr const char* kMusicNrLoops = "music - nrloops";
inline constexpr const char* kMusicOnlyShowPathThatExist = "music - onlyshowpaththatexist";
inline constexpr const char* kMusicOutputDevice = "music - outputdevice";
inline constexpr const char* kMusicPathDefaultMusicFolder = "music - pathdefaultmusicfolder";
inline constexpr const char* kMusicPauseMin = "music - pausemin";
inline constexpr const char* kMusicPausePath = "music - pausepath";
inline constexpr const char* kMusicPausePling = "music - pausepling";
inline constexpr const char* kMusicPauseStart = "music - pausestart";
inline constexpr const char* kMusicPauseVolume = "music - pausevolume";
inline constexpr const char* kMusicPlaylistTrack = "music - playlisttrack";
inline constexpr const char* kMusicPlayMusic1 = "music - playmusic1";
inline constexpr const char* kMusicPlayMusic2 = "music - playmusic2";
inline constexpr const char* kMusicPlingHoedown = "music - plinghoedown";
inline constexpr const char* kMusicProgressBar = "music - progressbar";
// Font stem of the queue, formed like the song lists' one: "music - queuelist" plus "fontname".
// The queue thus has a font independent of the lists, and a reset of the fonts has to write both
// sets.
inline constexpr const char* kMusicQueueList = "music - queuelist";
inline constexpr const char* kMusicQueueListFontBold = "music - queuelistfontbold";
inline constexpr const char* kMusicQueueListFontItalic = "music - queuelistfontitalic";
inline constexpr const char* kMusicQueueListFontName = "music - queuelistfontname";
inline constexpr const char* kMusicQueueListFontSize = "music - queuelistfontsize";
inline constexpr const char* kMusicRateActive = "music - rateactive";
inline constexpr const char* kMusicResetTimerZero = "music - resettimerzero";
inline constexpr const char* kMusicRestart = "music - restart";
inline constexpr const char* kMusicSaveQueuedFiles = "music - savequeuedfiles";
inline constexpr const char* kMusicSelectOutputStart = "music - selectoutputstart";
inline constexpr const char* kMusicShowListboxNr = "music - showlistboxnr";
inline constexpr const char* kMusicSingleDeleteList = "music - singledeletelist";
inline constexpr const char* kMusicSingleDeleteQueue = "music - singledeletequeue";
inline constexpr const char* kMusicSongMark123 = "music - songmark123";
inline constexpr const char* kMusicSortPlaylist = "music - sortplaylist";
// Read into g_soundFontPath, so the value is a path and must be handled as text, not as a number.
inline constexpr const char* kMusicSoundFont = "music - soundfont";
inline constexpr const char* kMusicSquareIdList = "music - squareidlist";
// The first of these two lists has no number and the second ends in 2, as with the rows of
// MusicFixBpm. Here both texts are written out, so a loop that appends 1 and 2 to the stem would
// miss the first.
inline constexpr const char* kMusicSquareIdList2 = "music - squareidlist2";
inline constexpr const char* kMusicSubDir = "music - subdir";
inline constexpr const char* kMusicTempoProcent = "music - tempoprocent";
inline constexpr const char* kMusicTimerRed = "music - timerred";
inline constexpr const char* kMusicTimerRestart = "music - timerrestart";
inline constexpr const char* kMusicTimerSeparateLevel = "music - timerseparatelevel";
inline constexpr const char* kMusicTimerStop = "music - timerstop";
// Both a name in itself and the stem of LevelTimerTime, which puts the level's code directly
// behind it: "music - timertime" and "main" give "music - timertimemain". No separator stands
// between them, so a new name must not extend this one with a level code.
inline constexpr const char* kMusicTimerTime = "music - timertime";
inline constexpr const char* kMusicTimerUp = "music - timerup";
inline constexpr const char* kMusicTimerVisible = "music - timervisible";
// Font stem of the tool windows' lists, the third set in this group after the song lists and the
// queue. The same four endings follow it, in the same lower-case spelling.
inline constexpr const char* kMusicToolsList = "music - toolslist";
inline constexpr const char* kMusicToolsListFontBold = "music - toolslistfontbold";
inline constexpr const char* kMusicToolsListFontItalic = "music - toolslistfontitalic";
inline constexpr const char* kMusicToolsListFontName = "music - toolslistfontname";
inline constexpr const char* kMusicToolsListFontSize = "music - toolslistfontsize";
inline constexpr const char* kMusicTrackDateTime = "music - trackdatetime";
// Stem of MusicTrackFilter. Here list 1 is numbered as well, "music - trackfilter1", so unlike
// kMusicFixBpm the bare text is not the name of list 1.
inline constexpr const char* kMusicTrackFilter = "music - trackfilter";
inline constexpr const char* kMusicTracking = "music - tracking";
inline constexpr const char* kMusicTrackLevel = "music - tracklevel";
inline constexpr const char* kMusicTrackName = "music - trackname";
inline constexpr const char* kMusicTrackPrompt = "music - trackprompt";
inline constexpr const char* kMusicTrackTime = "music - tracktime";
inline constexpr const char* kMusicUseDefaultMusicFolder = "music - usedefaultmusicfolder";
inline constexpr const char* kMusicVolumeDecrease = "music - volumedecrease";
inline constexpr const char* kMusicVolumeLowest = "music - volumelowest";
inline constexpr const char* kMusicVolumePlusMinus = "music - volumeplusminus";

// The jukebox.
inline constexpr const char* kJukeboxShortTime = "jukebox - shorttime";

// The recorder.
inline constexpr const char* kRecordCounter = "record - counter";
inline constexpr const char* kRecordDateName = "record - datename";
inline constexpr const char* kRecordDevice = "record - device";
inline constexpr const char* kRecordFileName = "record - filename";
inline constexpr const char* kRecordInput = "record - input";
inline constexpr const char* kRecordPath = "record - path";
inline constexpr const char* kRecordVolume = "record - volume";
inline constexpr const char* kRecordVolumeRec = "record - volumerec";

// The text editor.
inline constexpr const char* kEditDlgFontBold = "editdlg - fontbold";
// The editor's font has no stem constant: the four endings follow "editdlg - " directly. A caller
// that builds the names from a stem has to pass that text, including its closing space, or it gets
// "editdlg -fontbold".
inline constexpr const char* kEditDlgFontItalic = "editdlg - fontitalic";
inline constexpr const char* kEditDlgFontName = "editdlg - fontname";
inline constexpr const char* kEditDlgFontSize = "editdlg - fontsize";

// The choreography manager.
inline constexpr const char* kChoreoDlgDirPath = "choreodlg - dirpath";
// The marry and playlist managers use the same two words, "dirpath" and "listpath". The group in
// front keeps the three pairs of paths independent, so each manager reopens with its own values.
inline constexpr const char* kChoreoDlgListPath = "choreodlg - listpath";
inline constexpr const char* kChoreoDlgRelative = "choreodlg - relative";

// The marry manager.
inline constexpr const char* kMarryDlgDirPath = "marrydlg - dirpath";
inline constexpr const char* kMarryDlgListPath = "marrydlg - listpath";
inline constexpr const char* kMarryDlgLyricsDirStart = "marrydlg - lyricsdirstart";
// The manager's own lyrics path, apart from "lyrics - path1" to "lyrics - path3" of the song lists
// and "lyrics - pathglobal".
inline constexpr const char* kMarryDlgLyricsPath = "marrydlg - lyricspath";
inline constexpr const char* kMarryDlgStart = "marrydlg - start";

// The playlist manager.
inline constexpr const char* kPlaylistDlgDirPath = "playlistdlg - dirpath";
inline constexpr const char* kPlaylistDlgListPath = "playlistdlg - listpath";
inline constexpr const char* kPlaylistDlgPlaylistPath = "playlistdlg - playlistpath";
inline constexpr const char* kPlaylistDlgStartDir = "playlistdlg - startdir";

// Old spellings the import of an old settings file writes; nothing else reads them.
inline constexpr const char* kOldMusicFadeInMusic = "Music - FadeInMusic";
// The old texts differ from today's in their words as well as in their capitals: "Music -
// MarkersAutoMem" against "markers - automem". Even a search that ignores case would not find one
// under the other, so these rows can't stand in for the current settings.
inline constexpr const char* kOldMusicMarkersAutoMem = "Music - MarkersAutoMem";
inline constexpr const char* kOldMusicMarkersLockOffSel = "Music - MarkersLockOffSel";
inline constexpr const char* kOldMusicMarkersLockOnSel = "Music - MarkersLockOnSel";
inline constexpr const char* kOldMusicMarkersTimer = "Music - MarkersTimer";

// ---- levels: the settings each level has of its own begin with its code

// The level codes, level 1 ("basic") to level 10 ("c4").
inline constexpr std::array<const char*, 10> kLevelCodes = {"basic", "main", "plus", "a1",  "a2",
                                                            "c1",    "c2",   "c3a",  "c3b", "c4"};

// "basic - levelname": the level's name in the title bar.
std::string LevelName(std::string_view code);
// "basic - lyricsdir": the level's own lyrics folder.
std::string LevelLyricsDir(std::string_view code);
// "basic - headtab2": the caption of the level's list tab, tab 0 first.
std::string LevelHeadTab(std::string_view code, int tab);
// "basic - playlist1": the level's playlist for song list 1 to 3.
std::string LevelPlaylist(std::string_view code, int list);
// "music - timertimebasic": the break timer's minutes at the level.
std::string LevelTimerTime(std::string_view code);
// "3 - nrtabs": the number of list tabs of level 1 to 10, named by the level's number.
std::string LevelTabCount(int level);
// "general - callspath_b" .. "general - callspath_c4": the calls list of level 1 to 10.
std::string CallsPath(int level);
// "global - headtab0": the caption of list tab 0.. where a level names none of its own.
std::string GlobalHeadTab(int tab);

// The settings of a level's list tab, for ListTab.
inline constexpr const char* kListTabPath = "path";
// These are endings, not whole names, and are of use only as the third argument of ListTab: tab 1
// of level "c3a" with this one gives "1list_c3a - type". Used alone in a lookup, "type" would
// match no setting of any tab.
inline constexpr const char* kListTabType = "type";
inline constexpr const char* kListTabIndex = "index";
inline constexpr const char* kListTabFullScreen = "fullscreen";
// The four font endings are spelled as for the other fonts, so "0list_basic - " can serve as a
// font stem: with "fontsize" added it equals ListTab(0, "basic", kListTabFontSize). Keep both
// spellings the same.
inline constexpr const char* kListTabFontSize = "fontsize";
inline constexpr const char* kListTabFontBold = "fontbold";
inline constexpr const char* kListTabFontItalic = "fontitalic";
inline constexpr const char* kListTabFontName = "fontname";
// "0list_basic - path": a setting (kListTab...) of list tab 0.. of the level.
std::string ListTab(int tab, std::string_view code, std::string_view setting);

// ---- song lists 1 to 3 of the music page: each has these of its own, the list's number last

std::string MusicListDir(int list);          // "music - listdir1": "list" or "dir"
// These functions return new strings, unlike the constants, which last for the whole run. Keep the
// result in a variable before taking a pointer or a string_view to it; one taken from the bare
// call dangles once the statement ends. The list number isn't checked: 0 gives "music -
// listpath0".
std::string MusicListPath(int list);         // "music - listpath1": the playlist shown
std::string MusicDirPath(int list);          // "music - dirpath1": the folder shown
std::string MusicSearchLyricsList(int list); // "music - searchlyricslist1"
// Easily confused with the next but one: "music - colname1" has only the list's number, while
// "music - col1name1" has the column's first and the list's last.
std::string MusicColName(int list);          // "music - colname1": the file name format
std::string MusicColSort(int list);          // "music - colsort1"
std::string MusicCol1Name(int list);         // "music - col1name1": the heading of column 1
std::string MusicCol2Name(int list);         // "music - col2name1": the heading of column 2
std::string MusicListboxSortDesc(int list);  // "music - listboxsortdesc1"
// "columetype" is the stored spelling, not a slip to correct here.
std::string MusicColumeType(int list);       // "music - columetype1": the types listed
std::string MusicSongMarker(int list);       // "music - songmarker1"
std::string MusicTrackFilter(int list);      // "music - trackfilter1"
// The number keeps this apart from kMusicAdjustPitchValue: "music - adjustpitch2" belongs to list
// 2, "music - adjustpitchvalue" to no single list.
std::string MusicAdjustPitch(int list);      // "music - adjustpitch1"
// "music - fixbpm" for list 1, "music - fixbpm2" and "music - fixbpm3" for the others.
std::string MusicFixBpm(int list);
// "music - combo1_0": entry 0..9 of the history of list 1..3's source box.
std::string MusicCombo(int list, int entry);
// "music - colwidth1_0": the width of column 0..4 of list 1..3.
std::string MusicColWidth(int list, int column);
// Takes the number of a song list, 1 to 3, though the names are in the "lyrics" group. The shared
// variants of this and the next one end in "global" and are the constants kLyricsPathGlobal and
// kLyricsSearchForGlobal.
std::string LyricsPath(int list);      // "lyrics - path1": the lyrics folder of the list
std::string LyricsSearchFor(int list); // "lyrics - searchfor1"
std::string LyricsNaming(int list);    // "lyrics - naming1"

// "music - CompareRateLow1": a setting (Selection, TextExact, RateLow, RateHigh, Search) of compare preset 1..3.
std::string MusicCompare(std::string_view what, int preset);

} // namespace keys
