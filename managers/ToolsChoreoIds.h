// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the Choreography Manager (CToolsChoreo).
// template: res/managers-lists.rc 262

inline constexpr int IDC_CHOREOMGR_LEFT_COUNT = 1061;
// Each number has to equal the control's id in dialog template 262. Windows finds dialog controls
// by number at run time, so a value changed on one side alone still compiles but no longer reaches
// its control.
inline constexpr int IDC_CHOREOMGR_RIGHT_COUNT = 1062;
inline constexpr int IDC_CHOREOMGR_SEARCH = 1067;
inline constexpr int IDC_CHOREOMGR_ADD = 1089;
inline constexpr int IDC_CHOREOMGR_CHECKERS = 1090;
inline constexpr int IDC_CHOREOMGR_LEFT_GROUP = 1091;
inline constexpr int IDC_CHOREOMGR_RIGHT_GROUP = 1092;
inline constexpr int IDC_CHOREOMGR_DOWN = 1093;
inline constexpr int IDC_CHOREOMGR_CHOREO = 1094;
// An id must stay unique within the template. The run has gaps, 1196 and 1205 for example, so look
// in the template before giving such a number to a new control.
inline constexpr int IDC_CHOREOMGR_DIR = 1195;
inline constexpr int IDC_CHOREOMGR_RELOAD = 1197;
inline constexpr int IDC_CHOREOMGR_FIND_CALL = 1198;
inline constexpr int IDC_CHOREOMGR_LIST = 1199;
inline constexpr int IDC_CHOREOMGR_SAVE = 1200;
inline constexpr int IDC_CHOREOMGR_DELETE = 1201;
inline constexpr int IDC_CHOREOMGR_RELOAD_LIST = 1202;
inline constexpr int IDC_CHOREOMGR_UP = 1203;
inline constexpr int IDC_CHOREOMGR_RIGHT_PATH = 1204;
inline constexpr int IDC_CHOREOMGR_VIEW = 1206;
inline constexpr int IDC_CHOREOMGR_FIND_FILE = 1207;
inline constexpr int IDC_CHOREOMGR_RELATIVE = 1208;
inline constexpr int IDC_CHOREOMGR_SOURCE = 1209;
inline constexpr int IDC_CHOREOMGR_DATABASE = 1272;
