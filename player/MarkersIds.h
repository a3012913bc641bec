// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the markers window.
// template: res/player.rc 191

inline constexpr int IDC_MARKERS_LIST = 1146;
inline constexpr int IDC_MARKERS_SINCE = 1151;       // time since the last marker
inline constexpr int IDC_MARKERS_PREVIOUS = 1148;    // "<<"
inline constexpr int IDC_MARKERS_NEXT = 1147;        // ">>"
inline constexpr int IDC_MARKERS_MARK = 1149;        // "Mark"
inline constexpr int IDC_MARKERS_DELETE = 1150;      // "Delete"
inline constexpr int IDC_MARKERS_FLAG = 1201;        // "Flag"
inline constexpr int IDC_MARKERS_COMMENT = 1089;     // "Comment"
inline constexpr int IDC_MARKERS_SAVE = 1200;        // "Save"
inline constexpr int IDC_MARKERS_AUTO_MEMORY = 1144; // "Auto memory"
inline constexpr int IDC_MARKERS_LOCK = 1145;        // "Lock"
inline constexpr int IDC_MARKERS_FADE_IN = 1152;     // "Fade in"
