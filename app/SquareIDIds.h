// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of Square Identification (CSquareID).
// template: res/app.rc 260

inline constexpr int IDC_SQUARE_EDIT = 1105;            // "Edit"
// This id lies between the colour button ids 1123 and 1125, so a handler for the whole range 1123
// to 1131 would catch the Hide button as well.
inline constexpr int IDC_SQUARE_HIDE = 1124;            // "Hide"
inline constexpr int IDC_SQUARE_RESET = 1084;           // "Reset"
inline constexpr int IDC_SQUARE_PICTURE = 1093;         // the square
inline constexpr int IDC_SQUARE_HEXAGON_PICTURE = 1094; // the hexagon
inline constexpr int IDC_SQUARE_BOYS_LABEL = 1091;      // "List with boys:"
inline constexpr int IDC_SQUARE_BOYS_PATH = 1227;
// The button's id comes before the id of its path field here (1226, then 1227) but after it for
// the girls (1228, then 1229), so one fixed offset can't lead from path to button.
inline constexpr int IDC_SQUARE_PICK_BOYS = 1226;   // "..."
inline constexpr int IDC_SQUARE_GIRLS_LABEL = 1092; // "List with girls:"
inline constexpr int IDC_SQUARE_GIRLS_PATH = 1228;
inline constexpr int IDC_SQUARE_PICK_GIRLS = 1229; // "..."

// Each dancer: label, colour button, upper and lower name box
inline constexpr int IDC_SQUARE_BOY_1_LABEL = 1449; // "Boy #1"
inline constexpr int IDC_SQUARE_BOY_1_COLOR = 1126;
// The name boxes of the twelve dancers fill 1308 to 1331 without a gap, so one id range covers the
// 24 boxes. Their order inside it isn't that of the couples: 1312 belongs to girl 2, 1314 to boy 2
// and 1316 to boy 4. Find the dancer of an id by table, not by arithmetic.
inline constexpr int IDC_SQUARE_BOY_1_UPPER = 1308;
inline constexpr int IDC_SQUARE_BOY_1_LOWER = 1309;
inline constexpr int IDC_SQUARE_GIRL_1_LABEL = 1450; // "Girl #1"
inline constexpr int IDC_SQUARE_GIRL_1_COLOR = 1127;
inline constexpr int IDC_SQUARE_GIRL_1_UPPER = 1310;
inline constexpr int IDC_SQUARE_GIRL_1_LOWER = 1311;
inline constexpr int IDC_SQUARE_BOY_2_LABEL = 1456; // "Boy #2"
inline constexpr int IDC_SQUARE_BOY_2_COLOR = 1130;
inline constexpr int IDC_SQUARE_BOY_2_UPPER = 1314;
inline constexpr int IDC_SQUARE_BOY_2_LOWER = 1315;
inline constexpr int IDC_SQUARE_GIRL_2_LABEL = 1455; // "Girl #2"
inline constexpr int IDC_SQUARE_GIRL_2_COLOR = 1131;
// The tags window uses the same number for its import button. The two don't clash, because a
// control id has to be unique just within its own dialog.
inline constexpr int IDC_SQUARE_GIRL_2_UPPER = 1312;
inline constexpr int IDC_SQUARE_GIRL_2_LOWER = 1313;
inline constexpr int IDC_SQUARE_BOY_3_LABEL = 1454; // "Boy #3"
inline constexpr int IDC_SQUARE_BOY_3_COLOR = 1125;
inline constexpr int IDC_SQUARE_BOY_3_UPPER = 1322;
inline constexpr int IDC_SQUARE_BOY_3_LOWER = 1323;
inline constexpr int IDC_SQUARE_GIRL_3_LABEL = 1453; // "Girl #3"
inline constexpr int IDC_SQUARE_GIRL_3_COLOR = 1123;
inline constexpr int IDC_SQUARE_GIRL_3_UPPER = 1320;
inline constexpr int IDC_SQUARE_GIRL_3_LOWER = 1321;
inline constexpr int IDC_SQUARE_BOY_4_LABEL = 1452; // "Boy #4"
inline constexpr int IDC_SQUARE_BOY_4_COLOR = 1128;
inline constexpr int IDC_SQUARE_BOY_4_UPPER = 1316;
inline constexpr int IDC_SQUARE_BOY_4_LOWER = 1317;
inline constexpr int IDC_SQUARE_GIRL_4_LABEL = 1451; // "Girl #4"
inline constexpr int IDC_SQUARE_GIRL_4_COLOR = 1129;
inline constexpr int IDC_SQUARE_GIRL_4_UPPER = 1318;
inline constexpr int IDC_SQUARE_GIRL_4_LOWER = 1319;
inline constexpr int IDC_SQUARE_BOY_5_LABEL = 1457; // "Boy #5"
inline constexpr int IDC_SQUARE_BOY_5_COLOR = 1136;
// For couples 5 and 6 the boxes are interleaved: the boys' upper boxes are 1324 and 1325, their
// lower ones 1326 and 1327. Lower is therefore upper plus 2 here, but upper plus 1 for couples 1
// to 4.
inline constexpr int IDC_SQUARE_BOY_5_UPPER = 1324;
inline constexpr int IDC_SQUARE_BOY_5_LOWER = 1326;
inline constexpr int IDC_SQUARE_GIRL_5_LABEL = 1459; // "Girl #5"
inline constexpr int IDC_SQUARE_GIRL_5_COLOR = 1134;
inline constexpr int IDC_SQUARE_GIRL_5_UPPER = 1328;
inline constexpr int IDC_SQUARE_GIRL_5_LOWER = 1330;
inline constexpr int IDC_SQUARE_BOY_6_LABEL = 1458; // "Boy #6"
inline constexpr int IDC_SQUARE_BOY_6_COLOR = 1137;
inline constexpr int IDC_SQUARE_BOY_6_UPPER = 1325;
inline constexpr int IDC_SQUARE_BOY_6_LOWER = 1327;
inline constexpr int IDC_SQUARE_GIRL_6_LABEL = 1460; // "Girl #6"
inline constexpr int IDC_SQUARE_GIRL_6_COLOR = 1135;
inline constexpr int IDC_SQUARE_GIRL_6_UPPER = 1329;
inline constexpr int IDC_SQUARE_GIRL_6_LOWER = 1331;
