// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of Tags (CTagsDlg).
// template: res/app.rc 465

inline constexpr int IDC_TAGS_TITLE = 1173;           // "Ttitle"
inline constexpr int IDC_TAGS_ARTIST = 1174;          // "Artist"
inline constexpr int IDC_TAGS_ALBUM = 1175;           // "Album"
inline constexpr int IDC_TAGS_GENRE = 1176;           // "Genre"
inline constexpr int IDC_TAGS_YEAR = 1177;            // "Year"
inline constexpr int IDC_TAGS_COMMENT = 1197;         // "Comment"
inline constexpr int IDC_TAGS_TRACK = 1179;           // "Track"
inline constexpr int IDC_TAGS_COMPOSER = 1180;        // "Composer"
inline constexpr int IDC_TAGS_COPYRIGHT = 1181;       // "Copyright"
inline constexpr int IDC_TAGS_IMPORT_COMMENTS = 1312; // "Import Comments"
