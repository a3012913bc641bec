// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the record picker (CGetFromMusicDb).
// template: res/records.rc 247

inline constexpr int IDC_PICK_LIST = 1191;   // the records
inline constexpr int IDC_PICK_SELECT = 1097; // "Select"
