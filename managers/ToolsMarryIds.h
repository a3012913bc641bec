// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the Marriage Manager (CToolsMarry).
// template: res/managers-lists.rc 390

inline constexpr int IDC_MARRYMGR_MUSIC_LIST = 1009;
// Each value has to equal the id its control carries in template 390: the dialog finds its
// controls by number alone, so change both together.
inline constexpr int IDC_MARRYMGR_LYRICS_LIST = 1011;
// Ids need to be unique only within one dialog: 1009 above also numbers the list of CToolsMemory
// in template 242.
inline constexpr int IDC_MARRYMGR_MUSIC_COUNT = 1061;
inline constexpr int IDC_MARRYMGR_LYRICS_COUNT = 1062;
inline constexpr int IDC_MARRYMGR_DATABASE = 1085;
inline constexpr int IDC_MARRYMGR_LIST = 1088;
inline constexpr int IDC_MARRYMGR_ADD = 1089;
inline constexpr int IDC_MARRYMGR_DELETE = 1090;
inline constexpr int IDC_MARRYMGR_MUSIC_GROUP = 1091;
inline constexpr int IDC_MARRYMGR_LYRICS_GROUP = 1092;
inline constexpr int IDC_MARRYMGR_MARRIAGE_GROUP = 1093;
inline constexpr int IDC_MARRYMGR_IMPORT = 1185;
inline constexpr int IDC_MARRYMGR_MUSIC_DIR = 1192;
inline constexpr int IDC_MARRYMGR_LYRICS_DIR = 1193;
inline constexpr int IDC_MARRYMGR_VIEW = 1194;
inline constexpr int IDC_MARRYMGR_EXPORT = 1201;
// A different control from IDC_MARRYMGR_LIST (1088), despite the similar name; swapping the two
// compiles without complaint.
inline constexpr int IDC_MARRYMGR_MARRIAGE_LIST = 1446;
inline constexpr int IDC_MARRYMGR_MARRIAGE_COUNT = 1522;
inline constexpr int IDC_MARRYMGR_MUSIC_SOURCE = 1526;
inline constexpr int IDC_MARRYMGR_LYRICS_SOURCE = 1527;
