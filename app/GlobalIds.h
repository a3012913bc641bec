// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the user settings (CGlobal).
// template: res/app.rc 407

// Music naming
inline constexpr int IDC_USER_NAMING_LABEL_TITLE = 1292; // "Label - Title.xxx"
inline constexpr int IDC_USER_NAMING_TITLE_LABEL = 1293; // "Title - Label.xxx"
inline constexpr int IDC_USER_NAMING_TITLE = 1294;       // "Title.xxx"
// Path music
inline constexpr int IDC_USER_MUSIC_LATEST = 1303;  // "Use latest selected folder."
inline constexpr int IDC_USER_MUSIC_DEFAULT = 1138; // "Default Folder:"
inline constexpr int IDC_USER_MUSIC_FOLDER = 1296;
inline constexpr int IDC_USER_MUSIC_BROWSE = 1297;
// Path lyrics
inline constexpr int IDC_USER_LYRICS_SELECT = 1302;  // "Select lyrics folder:"
inline constexpr int IDC_USER_LYRICS_DEFAULT = 1137; // "Use default path."
inline constexpr int IDC_USER_LYRICS_FOLDER = 1286;
inline constexpr int IDC_USER_LYRICS_BROWSE = 1285;
// Lyrics search order
inline constexpr int IDC_USER_DATABASE_FIRST = 1287;  // "Database first, Directory second"
inline constexpr int IDC_USER_DIRECTORY_FIRST = 1288; // "Directory first, Database second"
inline constexpr int IDC_USER_DATABASE_ONLY = 1289;   // "Database only"
inline constexpr int IDC_USER_DIRECTORY_ONLY = 1290;  // "Directory only"
// Lyrics search
inline constexpr int IDC_USER_SEARCH_LABEL = 1291;    // "Label (e.g. RR 274)"
inline constexpr int IDC_USER_SEARCH_TITLE = 1148;    // "Title (e.g. Bop)"
inline constexpr int IDC_USER_SEARCH_FILENAME = 1149; // "Filename (e.g. Bop Rhythm)"

inline constexpr int IDC_USER_SHORTCUT = 1295; // "Create Mirtal shortcut on the desktop."
