// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the jukebox window.
// template: res/player.rc 261

inline constexpr int IDC_JUKEBOX_LIST1 = 1162;            // "List 1"
inline constexpr int IDC_JUKEBOX_LIST2 = 1163;            // "List 2"
inline constexpr int IDC_JUKEBOX_LIST3 = 1164;            // "List 3"
inline constexpr int IDC_JUKEBOX_QUEUE = 1165;            // "Queued Tracks"
inline constexpr int IDC_JUKEBOX_DISABLE = 1166;          // "Disable"
inline constexpr int IDC_JUKEBOX_RANDOM = 1100;           // "Random"
inline constexpr int IDC_JUKEBOX_SHORT = 1104;            // "Short"
inline constexpr int IDC_JUKEBOX_SHORT_TIME_LABEL = 1091; // "Short time (sec):"
inline constexpr int IDC_JUKEBOX_SHORT_TIME = 1105;       // seconds of a short play
inline constexpr int IDC_JUKEBOX_SHORT_TIME_SPIN = 1107;
inline constexpr int IDC_JUKEBOX_PLAY = 1237; // plays from the chosen source
