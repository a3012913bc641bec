// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The tool windows, one line each: the View or Tools menu item
// that opens and closes the window, the code its close reports, and the
// globals and settings that keep its place. The main window's table
// (CMirtalDlg::ToolWindows) pairs each with its slot; the main window reads
// and stores the places through kAll (app/MirtalDlgPlaces.h).
#include "controls/ToolDialog.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/ResourceIds.h"
#include "store/SettingKeys.h"

namespace toolwindows {

// Holds compile-time data only: a record stores the addresses of globals, not their values, so
// code that walks kAll reads and writes the live places through them. A place list runs x, y and,
// where a size is kept too, width, height; an empty list means that no place is kept. A menu id of
// 0 marks a window without a menu item. The records are inline variables, so the program has one
// object of each, and a pointer from kAll equals the address of the named record in any source
// file. A new record is reached through kAll only once it is added there.
inline constexpr ToolWindowInfo kJukebox{
    ID_VIEW_JUKEBOX,
    CMD_JUKEBOX_CLOSED,
    {{&g_jukeboxPosX, keys::kGeneralJukeboxPosX}, {&g_jukeboxPosY, keys::kGeneralJukeboxPosY}}};
// The keys say Record where the globals say recorder. This pairing is what links the two, so each
// global has to stand beside the key of its own axis.
inline constexpr ToolWindowInfo kRecorder{
    ID_VIEW_RECORDER,
    CMD_RECORDER_CLOSED,
    {{&g_recorderPosX, keys::kGeneralRecordPosX}, {&g_recorderPosY, keys::kGeneralRecordPosY}}};
inline constexpr ToolWindowInfo kTimer{
    ID_VIEW_TIMER,
    CMD_TIMER_CLOSED,
    {{&g_timerPosX, keys::kGeneralTimerPosX}, {&g_timerPosY, keys::kGeneralTimerPosY}}};
inline constexpr ToolWindowInfo kMarkers{
    ID_VIEW_MARKERS,
    CMD_MARKERS_CLOSED,
    {{&g_markersPosX, keys::kGeneralMarkerPosX}, {&g_markersPosY, keys::kGeneralMarkerPosY}}};
inline constexpr ToolWindowInfo kSquareId{
    ID_VIEW_SQUAREID,
    CMD_SQUAREID_CLOSED,
    {{&g_squareIdPosX, keys::kGeneralSquareIdPosX}, {&g_squareIdPosY, keys::kGeneralSquareIdPosY}}};
// Four pairs instead of two: this window keeps its size along with its position, in the order x,
// y, width, height.
inline constexpr ToolWindowInfo kCalls{ID_VIEW_CALLS,
                                       CMD_CALLS_CLOSED,
                                       {{&g_callsX, keys::kGeneralCallsPosX},
                                        {&g_callsY, keys::kGeneralCallsPosY},
                                        {&g_callsWidth, keys::kGeneralCallsPosWidth},
                                        {&g_callsHeight, keys::kGeneralCallsPosHeight}}};
inline constexpr ToolWindowInfo kEqualizer{
    ID_VIEW_EQUALIZER,
    CMD_EQUALIZER_CLOSED,
    {{&g_equalizerPosX, keys::kGeneralEqualizerPosX}, {&g_equalizerPosY, keys::kGeneralEqualizerPosY}}};
// With an empty place list, a walk over kAll finds no global and no key to load or store for this
// window. The same holds for the records down to kRecordDatabase. To keep a place for one of them,
// list a global and a key here for each coordinate.
inline constexpr ToolWindowInfo kMusicManager{ID_TOOLS_MUSIC_MANAGER, CMD_MUSIC_MGR_CLOSED, {}};
inline constexpr ToolWindowInfo kPlaylistManager{ID_TOOLS_PLAYLIST_MANAGER, CMD_PLAYLIST_MGR_CLOSED, {}};
inline constexpr ToolWindowInfo kChoreoManager{ID_TOOLS_CHOREO_MANAGER, CMD_CHOREO_MGR_CLOSED, {}};
inline constexpr ToolWindowInfo kMemoryManager{ID_TOOLS_MEMORY_MANAGER, CMD_MEMORY_CLOSED, {}};
inline constexpr ToolWindowInfo kTrackManager{ID_TOOLS_TRACK_MANAGER, CMD_TRACK_MGR_CLOSED, {}};
inline constexpr ToolWindowInfo kMarryLyrics{ID_TOOLS_MARRY_LYRICS, CMD_MARRY_MGR_CLOSED, {}};
inline constexpr ToolWindowInfo kCueSheets{ID_TOOLS_CUESHEETS, CMD_CUESHEET_CLOSED, {}};
inline constexpr ToolWindowInfo kRecordDatabase{ID_TOOLS_RECORD_DATABASE, CMD_RECORDDB_CLOSED, {}};
// From here the records have View menu items and kept places again. This one lists x and y alone,
// so no size is kept for it.
inline constexpr ToolWindowInfo kCards{
    ID_VIEW_CARDS,
    CMD_CARDS_CLOSED,
    {{&g_cardsPosX, keys::kGeneralComputerCardsPosX}, {&g_cardsPosY, keys::kGeneralComputerCardsPosY}}};
// Width and height follow the position here too. A global set beside the wrong key would store one
// measure under the name of another.
inline constexpr ToolWindowInfo kMusicControl{ID_VIEW_MUSIC_CONTROL,
                                              CMD_MUSIC_CONTROL_CLOSED,
                                              {{&g_musicControlX, keys::kGeneralMusicCtrlPosX},
                                               {&g_musicControlY, keys::kGeneralMusicCtrlPosY},
                                               {&g_musicControlWidth, keys::kGeneralMusicCtrlPosW},
                                               {&g_musicControlHeight, keys::kGeneralMusicCtrlPosH}}};
inline constexpr ToolWindowInfo kHotkeys{
    ID_VIEW_HOTKEYS,
    CMD_HOTKEYS_VIEW_CLOSED,
    {{&g_hotkeysPosX, keys::kGeneralHotkeyPosX}, {&g_hotkeysPosY, keys::kGeneralHotkeyPosY}}};
// Keeps position and size, so all four pairs are needed to bring the window back as it was.
inline constexpr ToolWindowInfo kKaraoke{ID_VIEW_KARAOKE,
                                         CMD_KARAOKE_CLOSED,
                                         {{&g_karaokeX, keys::kGeneralKaraokeX},
                                          {&g_karaokeY, keys::kGeneralKaraokeY},
                                          {&g_karaokeWidth, keys::kGeneralKaraokeWidth},
                                          {&g_karaokeHeight, keys::kGeneralKaraokeHeight}}};
inline constexpr ToolWindowInfo kTags{
    ID_VIEW_TAGS, CMD_TAGS_CLOSED, {{&g_tagsPosX, keys::kGeneralTagsPosX}, {&g_tagsPosY, keys::kGeneralTagsPosY}}};

// The two separate lyrics windows, opened by commands of the main window.
inline constexpr ToolWindowInfo kLyricsWindow1{0,
                                               CMD_LYRICS_WINDOW_CLOSED,
                                               {{&g_lyricsWindowX, keys::kGeneralModelessLyricsX},
                                                {&g_lyricsWindowY, keys::kGeneralModelessLyricsY},
                                                {&g_lyricsWindowWidth, keys::kGeneralModelessLyricsWidth},
                                                {&g_lyricsWindowHeight, keys::kGeneralModelessLyricsHeight}}};
// Has its own close code, globals and keys, so its place is kept apart from that of the first
// lyrics window. The menu id 0 cannot tell the two apart; the close code can.
inline constexpr ToolWindowInfo kLyricsWindow2{0,
                                               CMD_LYRICS_WINDOW2_CLOSED,
                                               {{&g_lyricsWindow2X, keys::kGeneralModelessLyrics2X},
                                                {&g_lyricsWindow2Y, keys::kGeneralModelessLyrics2Y},
                                                {&g_lyricsWindow2Width, keys::kGeneralModelessLyrics2Width},
                                                {&g_lyricsWindow2Height, keys::kGeneralModelessLyrics2Height}}};

// Opened by the music page, not from a menu: the break timer's close asks the
// main window to destroy it; the marker timer bar has neither close nor place.
inline constexpr ToolWindowInfo kBreakTime{
    0, CMD_BREAK_CLOSE, {{&g_breakPosX, keys::kGeneralPausePosX}, {&g_breakPosY, keys::kGeneralPausePosY}}};
// The one record whose close code is 0 as well. It stands in kAll like the others, so a search
// there by menu id or close code has to take 0 as none: four records share the menu id 0.
inline constexpr ToolWindowInfo kMarkerTimer{0, 0, {}};

// Every tool window above.
inline constexpr const ToolWindowInfo* kAll[] = {
    &kJukebox,     &kRecorder,     &kTimer,           &kMarkers,       &kSquareId,      &kCalls,
    &kEqualizer,   &kMusicManager, &kPlaylistManager, &kChoreoManager, &kMemoryManager, &kTrackManager,
    &kMarryLyrics, &kCueSheets,    &kRecordDatabase,  &kCards,         &kMusicControl,  &kHotkeys,
    &kKaraoke,     &kTags,         &kLyricsWindow1,   &kLyricsWindow2, &kBreakTime,     &kMarkerTimer,
};

} // namespace toolwindows
