// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of Show Calls (CCalls).
// template: res/app.rc 178

inline constexpr int IDC_CALLS_HIDE = 1124;          // "Hide"
inline constexpr int IDC_CALLS_SCROLLING = 1123;     // "Scrolling On"
inline constexpr int IDC_CALLS_SECONDS_LABEL = 1091; // "Scroll time (sec):"
inline constexpr int IDC_CALLS_SECONDS = 1159;
inline constexpr int IDC_CALLS_SECONDS_SPIN = 1160;
inline constexpr int IDC_CALLS_SOURCE = 1223;      // database, file or both
inline constexpr int IDC_CALLS_PATH = 1227;        // the calls file
inline constexpr int IDC_CALLS_CHOOSE_FILE = 1226; // "..."
inline constexpr int IDC_CALLS_LINE_1 = 1120;      // the three calls shown, top to bottom
inline constexpr int IDC_CALLS_LINE_2 = 1121;
inline constexpr int IDC_CALLS_LINE_3 = 1122;
