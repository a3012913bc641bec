// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the import from an old version or a Mirtal database (CImportOld).
// template: res/import.rc 233

inline constexpr int IDC_IMPORT_SETTINGS = 1179;      // "Mirtal Settings"
inline constexpr int IDC_IMPORT_MUSIC = 1032;         // "Music Database"
inline constexpr int IDC_IMPORT_MARRY = 1180;         // "Marry Music-Lyrics"
inline constexpr int IDC_IMPORT_HOTKEYS = 1183;       // "Hotkeys"
inline constexpr int IDC_IMPORT_MARKED = 1175;        // "Marked Music"
inline constexpr int IDC_IMPORT_TRACK = 1177;         // "Track Database"
inline constexpr int IDC_IMPORT_MEMORY = 1178;        // "Memory Database"
inline constexpr int IDC_IMPORT_STYLESHEET = 1184;    // "Stylesheet"
inline constexpr int IDC_IMPORT_FOLDER = 1181;        // the old version's folder
inline constexpr int IDC_IMPORT_NOTE_FRAME = 1093;    // frame of the note below
inline constexpr int IDC_IMPORT_NOTE_1 = 1091;        // "Equalizer, hotkey and stylesheet settings will not"
inline constexpr int IDC_IMPORT_NOTE_2 = 1092;        // "be transfered."
inline constexpr int IDC_IMPORT_DATABASE = 1182;      // the "Mirtal.db" file
inline constexpr int IDC_IMPORT_DATABASE_HINT = 1094; // "Select a ""Mirtal.db"" file."
