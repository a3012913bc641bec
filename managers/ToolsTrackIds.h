// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the track (played songs) manager (CToolsTrack).
// template: res/manager-track.rc 244

inline constexpr int IDC_TRACKMGR_LIST = 1009;
inline constexpr int IDC_TRACKMGR_COUNT = 1068;
inline constexpr int IDC_TRACKMGR_DELETE = 1183;
inline constexpr int IDC_TRACKMGR_EXPORT = 1184;
inline constexpr int IDC_TRACKMGR_IMPORT = 1185;
