// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the lists the playlist and choreography managers share (CTwoListPage):
// the source list on the left and the list being built on the right.
// template: res/managers-lists.rc 251
// template: res/managers-lists.rc 262

inline constexpr int IDC_TWOLIST_LEFT = 1009;
inline constexpr int IDC_TWOLIST_RIGHT = 1011;
