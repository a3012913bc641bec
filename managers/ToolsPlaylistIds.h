// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the Playlist Manager (CToolsPlaylist).
// template: res/managers-lists.rc 251

inline constexpr int IDC_PLAYLISTMGR_LEFT_COUNT = 1061;
// These numbers must agree with dialog template 251, because a control is found by its id at run
// time; a number changed only here no longer reaches its control.
inline constexpr int IDC_PLAYLISTMGR_RIGHT_COUNT = 1062;
inline constexpr int IDC_PLAYLISTMGR_SEARCH = 1067;
inline constexpr int IDC_PLAYLISTMGR_ADD = 1089;
// The two lists of this template are not among these ids: they are IDC_TWOLIST_LEFT (1009) and
// IDC_TWOLIST_RIGHT (1011) in managers/TwoListPageIds.h, so an id added here has to avoid those
// two as well.
inline constexpr int IDC_PLAYLISTMGR_LEFT_GROUP = 1091;
inline constexpr int IDC_PLAYLISTMGR_RIGHT_GROUP = 1092;
inline constexpr int IDC_PLAYLISTMGR_DOWN = 1093;
inline constexpr int IDC_PLAYLISTMGR_TO_DIR = 1094;
inline constexpr int IDC_PLAYLISTMGR_TRACK_INFO = 1177;
inline constexpr int IDC_PLAYLISTMGR_DIR = 1195;
inline constexpr int IDC_PLAYLISTMGR_LIST = 1196;
inline constexpr int IDC_PLAYLISTMGR_RELOAD = 1197;
inline constexpr int IDC_PLAYLISTMGR_SEARCH_BUTTON = 1198;
inline constexpr int IDC_PLAYLISTMGR_OPEN_RIGHT = 1199;
inline constexpr int IDC_PLAYLISTMGR_SAVE = 1200;
inline constexpr int IDC_PLAYLISTMGR_DELETE = 1201;
inline constexpr int IDC_PLAYLISTMGR_RESET = 1202;
inline constexpr int IDC_PLAYLISTMGR_UP = 1203;
inline constexpr int IDC_PLAYLISTMGR_RIGHT_PATH = 1204;
inline constexpr int IDC_PLAYLISTMGR_LEFT_PATH = 1205;
inline constexpr int IDC_PLAYLISTMGR_PLAY_LEFT = 1237;
inline constexpr int IDC_PLAYLISTMGR_PLAY_RIGHT = 1238;
