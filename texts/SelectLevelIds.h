// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the level picker (CSelectLevel).
// template: res/texts.rc 356

inline constexpr int IDC_LEVEL_BASIC = 1136;       // first of the ten level radios, in level order
inline constexpr int IDC_LEVEL_CHALLENGE_4 = 1145; // last of them
inline constexpr int IDC_LEVEL_OK = 1270;          // "OK"
