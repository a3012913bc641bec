// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the Options pages (COptionPage): music, lyrics, choreography and hotkeys.
// template: res/options.rc 179
// template: res/options.rc 399
// template: res/options.rc 176
// template: res/options.rc 235

inline constexpr int IDC_OPTIONS_GRID_FRAME = 1096; // placeholder the property grid covers
