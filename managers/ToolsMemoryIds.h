// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the marked songs manager (CToolsMemory).
// template: res/managers-lists.rc 242

inline constexpr int IDC_MEMORYMGR_LIST = 1009;
inline constexpr int IDC_MEMORYMGR_COUNT = 1068;
inline constexpr int IDC_MEMORYMGR_DELETE = 1183;
inline constexpr int IDC_MEMORYMGR_CHECKERS = 1184;
inline constexpr int IDC_MEMORYMGR_EDIT = 1189;
inline constexpr int IDC_MEMORYMGR_SAVE = 1200;
