// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of Find Lyrics (CMarryDlg).
// template: res/texts.rc 231

inline constexpr int IDC_FIND_FIRST_CAPTION = 1120;  // "Label:"
inline constexpr int IDC_FIND_SECOND_CAPTION = 1121; // "Title:"
inline constexpr int IDC_FIND_FIRST = 1267;
inline constexpr int IDC_FIND_SECOND = 1268;
inline constexpr int IDC_FIND_CLEAR = 1264;
inline constexpr int IDC_FIND_SEARCH_FIRST = 1265;
inline constexpr int IDC_FIND_SEARCH_SECOND = 1266;
inline constexpr int IDC_FIND_VIEW = 1271;
inline constexpr int IDC_FIND_DATABASE = 1136;   // "Database"
inline constexpr int IDC_FIND_DIRECTORY = 1137;  // "Directory"
inline constexpr int IDC_FIND_ALL_LEVELS = 1138; // "Search all levels Directories"
inline constexpr int IDC_FIND_RESET_FOLDER = 1096;
inline constexpr int IDC_FIND_CHOOSE_FOLDER = 1273;
inline constexpr int IDC_FIND_ALWAYS_SHOW = 1174; // "Always show selected lyrics"
inline constexpr int IDC_FIND_SHOW_MODE = 1272;
inline constexpr int IDC_FIND_LIST = 1009; // the candidates
