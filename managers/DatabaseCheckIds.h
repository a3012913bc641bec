// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the database check (CDatabaseCheck).
// template: res/manager-music.rc 463

inline constexpr int IDC_DBCHECK_LIST = 1009;
inline constexpr int IDC_DBCHECK_DELETE_ALL = 1183;
inline constexpr int IDC_DBCHECK_SAVE = 1184;
