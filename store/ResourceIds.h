// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids that several windows share: the View and Tools menu items that open and
// close the tool windows, the hidden edit in which pages and tool windows park
// the keyboard focus (typed keys go from it to the main window), the dialogs'
// OK, Cancel and Default buttons, and the templates of the tool windows (each
// class's `IDD`). A window's own ids are named in its `<Class>Ids.h`;
// scripts/check-ids.py checks them all against the templates named here.
// template: res/app.rc 102
// template: res/app.rc 195
// template: res/app.rc 407
// template: res/app.rc 178
// template: res/app.rc 183
// template: res/app.rc 184
// template: res/app.rc 294
// template: res/app.rc 304
// template: res/app.rc 385
// template: res/app.rc 394
// template: res/app.rc 398
// template: res/app.rc 465
#include "platform/win/WinTypes.h"

// The hidden focus-sink edit of pages and tool windows
inline constexpr int IDC_FOCUS_SINK = 1004;

// The buttons that close a dialog, where its template has them
inline constexpr int IDC_OK = 1097;      // "OK"
inline constexpr int IDC_CANCEL = 1098;  // "Cancel"
inline constexpr int IDC_DEFAULT = 1099; // "Default": the values the program ships with

// View menu
inline constexpr UINT ID_VIEW_JUKEBOX = 32803;       // "Music Jukebox"
inline constexpr UINT ID_VIEW_RECORDER = 32804;      // "Music Recording"
inline constexpr UINT ID_VIEW_TIMER = 32805;         // "Music Timer"
inline constexpr UINT ID_VIEW_EQUALIZER = 32811;     // "Music Equalizer"
inline constexpr UINT ID_VIEW_MUSIC_CONTROL = 32851; // "Music Control"
inline constexpr UINT ID_VIEW_MARKERS = 32806;       // "Music Markers"
inline constexpr UINT ID_VIEW_SQUAREID = 32807;      // "Square Identification"
inline constexpr UINT ID_VIEW_CALLS = 32808;         // "Show Calls"
inline constexpr UINT ID_VIEW_CARDS = 32848;         // "Computer Cards"
inline constexpr UINT ID_VIEW_HOTKEYS = 32852;       // "Hotkeys"
inline constexpr UINT ID_VIEW_KARAOKE = 32856;       // "Karaoke"
inline constexpr UINT ID_VIEW_TAGS = 32963;          // "Tags"

// Tools menu
inline constexpr UINT ID_TOOLS_MUSIC_MANAGER = 32823;    // "Music Manager"
inline constexpr UINT ID_TOOLS_PLAYLIST_MANAGER = 32824; // "Playlist Manager"
inline constexpr UINT ID_TOOLS_CHOREO_MANAGER = 32825;   // "Choreography Manager"
inline constexpr UINT ID_TOOLS_MEMORY_MANAGER = 32826;   // "Memory Manager"
inline constexpr UINT ID_TOOLS_TRACK_MANAGER = 32827;    // "Track Manager"
inline constexpr UINT ID_TOOLS_MARRY_LYRICS = 32828;     // "Marry Lyrics"
inline constexpr UINT ID_TOOLS_CUESHEETS = 32829;        // "Cuesheets"
inline constexpr UINT ID_TOOLS_RECORD_DATABASE = 32846;  // "Record Database"

// Dialog templates of the tool windows
inline constexpr UINT IDD_CALLS = 178;         // show calls
inline constexpr UINT IDD_TIMER = 183;         // dance timer
inline constexpr UINT IDD_LYRICS_WINDOW = 184; // lyrics windows 1 and 2
inline constexpr UINT IDD_CARDS = 294;         // computer cards
inline constexpr UINT IDD_MARKER_TIMER = 304;  // timer beside the markers panel
inline constexpr UINT IDD_MUSIC_CONTROL = 385; // music control
inline constexpr UINT IDD_HOTKEYS_VIEW = 394;  // hotkeys
inline constexpr UINT IDD_BREAK_TIME = 398;    // break timer
inline constexpr UINT IDD_TAGS = 465;          // tags
