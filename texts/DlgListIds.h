// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the choreography viewer pages (CDlgList).
// template: res/texts.rc 198

inline constexpr int IDC_VIEWER_NAME_LABEL = 1091; // "Name:"
inline constexpr int IDC_VIEWER_NAME = 1086;
inline constexpr int IDC_VIEWER_INDEX_LABEL = 1092; // "Index:"
inline constexpr int IDC_VIEWER_INDEX = 1088;
inline constexpr int IDC_VIEWER_TOTAL_LABEL = 1093; // "Total:"
inline constexpr int IDC_VIEWER_TOTAL = 1068;
inline constexpr int IDC_VIEWER_SOURCE_LABEL = 1094; // "File / Directory / Database:"
inline constexpr int IDC_VIEWER_SOURCE = 1087;
inline constexpr int IDC_VIEWER_TYPE_LABEL = 1135; // "Type:"
inline constexpr int IDC_VIEWER_TYPE = 1271;
inline constexpr int IDC_VIEWER_MINUS_10 = 1261; // "-10"
inline constexpr int IDC_VIEWER_PLUS_10 = 1262;  // "+10"
inline constexpr int IDC_VIEWER_MINUS_1 = 1263;  // "-1"
inline constexpr int IDC_VIEWER_PLUS_1 = 1264;   // "+1"
inline constexpr int IDC_VIEWER_FONT = 1267;     // "Font"
inline constexpr int IDC_VIEWER_REVIEW = 1266;   // "Review"
inline constexpr int IDC_VIEWER_FOLDER = 1195;   // "Folder"
inline constexpr int IDC_VIEWER_FILE = 1196;     // "File"
inline constexpr int IDC_VIEWER_EDIT = 1269;     // "Edit"
inline constexpr int IDC_VIEWER_RANDOM = 1270;   // "Random"
inline constexpr int IDC_VIEWER_RELOAD = 1197;   // "Reload"
inline constexpr int IDC_VIEWER_DATABASE = 1272; // "Database"
inline constexpr int IDC_VIEWER_DIGITAL_CLOCK = 1131;
inline constexpr int IDC_VIEWER_ANALOG_CLOCK = 1036;
inline constexpr int IDC_VIEWER_TEXT = 1070;  // the entry's text (rich text)
inline constexpr int IDC_VIEWER_ENTER = 1096; // hidden default button: Enter parks the focus
