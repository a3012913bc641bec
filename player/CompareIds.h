// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the music search of a song list.
// template: res/player.rc 229

inline constexpr int IDC_SEARCH_NO_LYRICS = 1136;      // "Music not Lyrics database?"
inline constexpr int IDC_SEARCH_NOT_IN_MUSIC = 1137;   // "Music not in the Music database?"
inline constexpr int IDC_SEARCH_MARKED = 1138;         // "Music marked as used?"
inline constexpr int IDC_SEARCH_NOT_MARKED = 1139;     // "Music not marked as used?"
inline constexpr int IDC_SEARCH_BY_TITLE = 1144;       // "Find title:"
inline constexpr int IDC_SEARCH_BY_RATE = 1145;        // "Rate filter:"
inline constexpr int IDC_SEARCH_IN_TRACKS = 1146;      // "Music in the Track database?"
inline constexpr int IDC_SEARCH_MATCH_DANCE = 1147;    // "Match the dance name in Track database?"
inline constexpr int IDC_SEARCH_NO_MATCH_DANCE = 1140; // "Don´t match the dance name in Track database?"
inline constexpr int IDC_SEARCH_USED_BETWEEN = 1141;   // "Last used after/before?"
inline constexpr int IDC_SEARCH_USED_BEFORE = 1142;    // "Last used before?"
inline constexpr int IDC_SEARCH_TITLE = 1173;
inline constexpr int IDC_SEARCH_RATE_LOW = 1332;
inline constexpr int IDC_SEARCH_RATE_LOW_SPIN = 1333;
inline constexpr int IDC_SEARCH_RATE_HIGH = 1222;
inline constexpr int IDC_SEARCH_RATE_HIGH_SPIN = 1223;
inline constexpr int IDC_SEARCH_AFTER = 1311;
inline constexpr int IDC_SEARCH_BEFORE = 1312;
inline constexpr int IDC_SEARCH_DANCE_NAME = 1171;  // "Find dancename:"
inline constexpr int IDC_SEARCH_WHOLE_NAME = 1172;  // "Match only whole name "
inline constexpr int IDC_SEARCH_DANCE_NAMES = 1168; // "Dancename:" list
