// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the cue-sheet editor (CCueSheet).
// template: res/records.rc 323

inline constexpr int IDC_CUE_CLEAR_OPENER = 1103;
// The numbers must match the controls of template 323. They don't follow the order of the parts:
// the Clear buttons are 1103, 1102, 1091 and 1089 for opener, figure, middle break and closer, so
// a button's id can't be computed from its part.
inline constexpr int IDC_CUE_CLEAR_FIGURE = 1102;
inline constexpr int IDC_CUE_CLEAR_MIDDLE_BREAK = 1091;
inline constexpr int IDC_CUE_CLEAR_CLOSER = 1089;
inline constexpr int IDC_CUE_COPY_TO_MIDDLE_BREAK = 1104;
inline constexpr int IDC_CUE_COPY_TO_CLOSER = 1090;
inline constexpr int IDC_CUE_DATABASE = 1085;  // "Database"
inline constexpr int IDC_CUE_CLEAR_ALL = 1084; // "Clear All"
inline constexpr int IDC_CUE_VIEW = 1088;      // "View"
inline constexpr int IDC_CUE_SAVE = 1087;      // "Save"
inline constexpr int IDC_CUE_SEVEN_FIGURES = 1325;
inline constexpr int IDC_CUE_LAYOUT = 1530; // "Layout"
// The three pattern lists are consecutive in the order opener, middle break, closer, the order in
// which CCueSheet keeps its pattern arrays.
inline constexpr int IDC_CUE_OPENER_PATTERN = 1433;
inline constexpr int IDC_CUE_MIDDLE_BREAK_PATTERN = 1434;
inline constexpr int IDC_CUE_CLOSER_PATTERN = 1435;
// Unlike the pattern lists, the headings are not consecutive: 1461 is the label field, so adding 1
// to the opener's heading gives the wrong control.
inline constexpr int IDC_CUE_OPENER_HEADING = 1460;
inline constexpr int IDC_CUE_MIDDLE_BREAK_HEADING = 1466;
inline constexpr int IDC_CUE_CLOSER_HEADING = 1467;
inline constexpr int IDC_CUE_LABEL = 1461;  // "Label:"
inline constexpr int IDC_CUE_TITLE = 1086;  // "Title:"
inline constexpr int IDC_CUE_CALLER = 1009; // "Caller:"
inline constexpr int IDC_CUE_TAG = 1133;
// The marks from 1377 to 1409 form one unbroken block that includes this one and the lyrics mark
// 1393. Opener mark 1 (1174) lies outside it, so a handler for the range needs that id as well.
inline constexpr int IDC_CUE_TAG_MARK = 1409;
inline constexpr int IDC_CUE_LYRICS = 1101; // "Additional Lyrics"
inline constexpr int IDC_CUE_LYRICS_MARK = 1393;

// Opener: lines 1 to 8 and their lyrics marks
inline constexpr int IDC_CUE_OPENER_LINE_1 = 1092;
inline constexpr int IDC_CUE_OPENER_LINE_2 = 1093;
inline constexpr int IDC_CUE_OPENER_LINE_3 = 1096;
inline constexpr int IDC_CUE_OPENER_LINE_4 = 1097;
inline constexpr int IDC_CUE_OPENER_LINE_5 = 1094;
inline constexpr int IDC_CUE_OPENER_LINE_6 = 1095;
inline constexpr int IDC_CUE_OPENER_LINE_7 = 1098;
inline constexpr int IDC_CUE_OPENER_LINE_8 = 1099;
inline constexpr int IDC_CUE_OPENER_MARK_1 = 1174;
inline constexpr int IDC_CUE_OPENER_MARK_2 = 1377;
inline constexpr int IDC_CUE_OPENER_MARK_3 = 1378;
inline constexpr int IDC_CUE_OPENER_MARK_4 = 1379;
// The opener's marks skip 1380, which is mark 2 of the figure.
inline constexpr int IDC_CUE_OPENER_MARK_5 = 1381;
inline constexpr int IDC_CUE_OPENER_MARK_6 = 1382;
inline constexpr int IDC_CUE_OPENER_MARK_7 = 1383;
inline constexpr int IDC_CUE_OPENER_MARK_8 = 1384;

// Figure: lines 1 to 8 and their lyrics marks
inline constexpr int IDC_CUE_FIGURE_LINE_1 = 1110;
// The figure's lines are consecutive, so line n is 1109 + n; its marks are not.
inline constexpr int IDC_CUE_FIGURE_LINE_2 = 1111;
inline constexpr int IDC_CUE_FIGURE_LINE_3 = 1112;
inline constexpr int IDC_CUE_FIGURE_LINE_4 = 1113;
inline constexpr int IDC_CUE_FIGURE_LINE_5 = 1114;
inline constexpr int IDC_CUE_FIGURE_LINE_6 = 1115;
inline constexpr int IDC_CUE_FIGURE_LINE_7 = 1116;
inline constexpr int IDC_CUE_FIGURE_LINE_8 = 1117;
inline constexpr int IDC_CUE_FIGURE_MARK_1 = 1386;
// Mark 2 lies below mark 1: the figure's marks are 1386, 1380, then 1387 to 1392.
inline constexpr int IDC_CUE_FIGURE_MARK_2 = 1380;
inline constexpr int IDC_CUE_FIGURE_MARK_3 = 1387;
inline constexpr int IDC_CUE_FIGURE_MARK_4 = 1388;
inline constexpr int IDC_CUE_FIGURE_MARK_5 = 1389;
inline constexpr int IDC_CUE_FIGURE_MARK_6 = 1390;
inline constexpr int IDC_CUE_FIGURE_MARK_7 = 1391;
inline constexpr int IDC_CUE_FIGURE_MARK_8 = 1392;

// Middle Break: lines 1 to 8 and their lyrics marks
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_1 = 1118;
// The middle break is the one part where both lines and marks run in order: line n is 1117 + n and
// mark n is 1393 + n.
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_2 = 1119;
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_3 = 1120;
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_4 = 1121;
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_5 = 1122;
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_6 = 1123;
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_7 = 1124;
inline constexpr int IDC_CUE_MIDDLE_BREAK_LINE_8 = 1125;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_1 = 1394;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_2 = 1395;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_3 = 1396;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_4 = 1397;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_5 = 1398;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_6 = 1399;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_7 = 1400;
inline constexpr int IDC_CUE_MIDDLE_BREAK_MARK_8 = 1401;

// Closer: lines 1 to 8 and their lyrics marks
inline constexpr int IDC_CUE_CLOSER_LINE_1 = 1126;
inline constexpr int IDC_CUE_CLOSER_LINE_2 = 1127;
inline constexpr int IDC_CUE_CLOSER_LINE_3 = 1128;
inline constexpr int IDC_CUE_CLOSER_LINE_4 = 1129;
inline constexpr int IDC_CUE_CLOSER_LINE_5 = 1100;
inline constexpr int IDC_CUE_CLOSER_LINE_6 = 1130;
inline constexpr int IDC_CUE_CLOSER_LINE_7 = 1131;
inline constexpr int IDC_CUE_CLOSER_LINE_8 = 1132;
inline constexpr int IDC_CUE_CLOSER_MARK_1 = 1402;
inline constexpr int IDC_CUE_CLOSER_MARK_2 = 1403;
inline constexpr int IDC_CUE_CLOSER_MARK_3 = 1404;
inline constexpr int IDC_CUE_CLOSER_MARK_4 = 1405;
inline constexpr int IDC_CUE_CLOSER_MARK_5 = 1385;
inline constexpr int IDC_CUE_CLOSER_MARK_6 = 1406;
inline constexpr int IDC_CUE_CLOSER_MARK_7 = 1407;
inline constexpr int IDC_CUE_CLOSER_MARK_8 = 1408;
