// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the display-scale warning (CDpiMsg).
// template: res/app.rc 404

inline constexpr int IDC_DPI_DONT_SHOW = 1284; // "Don´t show this message again."
inline constexpr int IDC_DPI_OK = 1075;        // "OK"
