// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the Music Manager (CToolsMusic).
// template: res/manager-music.rc 239

inline constexpr int IDC_MUSICMGR_LIST = 1009;
// The numbers here must equal the control ids in the dialog template, since a control is looked up
// by number alone. Change one only together with its twin there.
inline constexpr int IDC_MUSICMGR_TOTAL = 1068;
// From here to IDC_MUSICMGR_LOOP the values run without a gap, 1183 to 1205, so a new id cannot be
// squeezed in between without renumbering.
inline constexpr int IDC_MUSICMGR_DELETE = 1183;
inline constexpr int IDC_MUSICMGR_SAVE = 1184;
inline constexpr int IDC_MUSICMGR_IMPORT = 1185;
inline constexpr int IDC_MUSICMGR_PATH = 1186;
inline constexpr int IDC_MUSICMGR_SPEED = 1187;
inline constexpr int IDC_MUSICMGR_PITCH = 1188;
inline constexpr int IDC_MUSICMGR_TEMPO = 1189;
inline constexpr int IDC_MUSICMGR_VOLUME = 1190;
inline constexpr int IDC_MUSICMGR_LOOP_START = 1191;
inline constexpr int IDC_MUSICMGR_LOOP_STOP = 1192;
inline constexpr int IDC_MUSICMGR_EQ1 = 1193;
inline constexpr int IDC_MUSICMGR_EQ2 = 1194;
inline constexpr int IDC_MUSICMGR_EQ3 = 1195;
inline constexpr int IDC_MUSICMGR_MARKERS = 1196;
inline constexpr int IDC_MUSICMGR_COMMENT = 1197;
inline constexpr int IDC_MUSICMGR_LENGTH = 1198;
inline constexpr int IDC_MUSICMGR_KEY_PITCH = 1199;
inline constexpr int IDC_MUSICMGR_KEY_TIME = 1200;
inline constexpr int IDC_MUSICMGR_EXPORT = 1201;
inline constexpr int IDC_MUSICMGR_FLAGS = 1202;
inline constexpr int IDC_MUSICMGR_EQ_ON = 1203;
inline constexpr int IDC_MUSICMGR_CHECK = 1204;
inline constexpr int IDC_MUSICMGR_LOOP = 1205;
// This id stands apart from the run above, which ends at 1205. Values between the two are not
// declared in this header.
inline constexpr int IDC_MUSICMGR_RATE = 1221;
