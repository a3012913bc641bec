// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the main window (CMirtalDlg) and its menu; the View and Tools items are in store/ResourceIds.h.
// template: res/app.rc 102
// template: res/app.rc 195
#include "platform/win/WinTypes.h"

inline constexpr int IDC_MAIN_PAGE_AREA = 1001;       // placeholder frame where the pages go
inline constexpr int IDC_MAIN_POSITION_SLIDER = 1002; // the song's position
inline constexpr int IDC_MAIN_ENTER = 1263;           // hidden default button: Enter parks the focus

// File menu
inline constexpr UINT ID_FILE_IMPORT_DATABASE = 32849;       // "Import from Mirtal Database"
inline constexpr UINT ID_FILE_IMPORT_OLD = 32819;            // "Import from old version of Mirtal"
inline constexpr UINT ID_FILE_RESTORE_PATHS = 32844;         // "Restore All Paths"
inline constexpr UINT ID_FILE_RESTORE_DATABASE = 32821;      // "Restore Database"
inline constexpr UINT ID_FILE_CLEAR_MUSIC_COMBOS = 32947;    // "Remove content from Music Combo"
inline constexpr UINT ID_FILE_RESTORE_WINDOW_PLACES = 32969; // "Restore Windows Positions"
inline constexpr UINT ID_FILE_EXIT = 32784;                  // "Exit"

// Change Program menu: levels 1 to 10 in order
inline constexpr UINT ID_PROGRAM_BASIC = 32787;
inline constexpr UINT ID_PROGRAM_MAINSTREAM = 32788;
inline constexpr UINT ID_PROGRAM_PLUS = 32789;
inline constexpr UINT ID_PROGRAM_ADVANCE_1 = 32790;
inline constexpr UINT ID_PROGRAM_ADVANCE_2 = 32791;
inline constexpr UINT ID_PROGRAM_CHALLENGE_1 = 32792;
inline constexpr UINT ID_PROGRAM_CHALLENGE_2 = 32793;
inline constexpr UINT ID_PROGRAM_CHALLENGE_3A = 32794;
inline constexpr UINT ID_PROGRAM_CHALLENGE_3B = 32795;
inline constexpr UINT ID_PROGRAM_CHALLENGE_4 = 32796;

inline constexpr UINT ID_TOOLS_CHECKERS = 32847; // Tools "Checkers"

// Options menu
inline constexpr UINT ID_OPTIONS_USER_SETTINGS = 32854; // "User Settings"
inline constexpr UINT ID_OPTIONS_MUSIC = 32785;         // "Music"
inline constexpr UINT ID_OPTIONS_LYRICS = 32853;        // "Lyrics"
inline constexpr UINT ID_OPTIONS_CHOREOGRAPHY = 32786;  // "Choreography"
inline constexpr UINT ID_OPTIONS_HOTKEYS = 32813;       // "Hotkeys"
inline constexpr UINT ID_OPTIONS_OUTPUT_DEVICE = 32820; // "Select Output Device"

// Fixed BPM menu: the three lists, then the values 122 to 132 in order
inline constexpr UINT ID_FIXED_BPM_LIST_1 = 32949; // "Enable Listbox 1"
inline constexpr UINT ID_FIXED_BPM_LIST_2 = 32950; // "Enable Listbox 2"
inline constexpr UINT ID_FIXED_BPM_LIST_3 = 32951; // "Enable Listbox 3"
inline constexpr UINT ID_FIXED_BPM_122 = 32952;    // "122"
inline constexpr UINT ID_FIXED_BPM_132 = 32962;    // "132"

// Pitch menu: the three lists, then +5 down to +1 and -1 down to -5 in order
inline constexpr UINT ID_PITCH_LIST_1 = 32971;  // "Enable Listbox 1"
inline constexpr UINT ID_PITCH_LIST_2 = 32972;  // "Enable Listbox 2"
inline constexpr UINT ID_PITCH_LIST_3 = 32973;  // "Enable Listbox 3"
inline constexpr UINT ID_PITCH_PLUS_5 = 32984;  // "+5"
inline constexpr UINT ID_PITCH_MINUS_1 = 32989; // "-1"
inline constexpr UINT ID_PITCH_MINUS_5 = 32993; // "-5"

// Help menu
inline constexpr UINT ID_HELP_CONTENTS = 32800; // "Contents"
inline constexpr UINT ID_HELP_ABOUT = 32802;    // "About Mirtal"
