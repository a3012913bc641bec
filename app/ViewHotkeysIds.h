// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the hotkeys window (CViewHotkeys).
// template: res/app.rc 394

inline constexpr int IDC_HOTKEYS_LIST = 1277; // the hotkeys as text
