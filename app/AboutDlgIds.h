// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the About box (CAboutDlg).
// template: res/app.rc 100

inline constexpr int IDC_ABOUT_MAIN_VERSION = 1282;     // the music database's version
inline constexpr int IDC_ABOUT_MAIN_MODIFIED = 1285;    // and when it was last written
inline constexpr int IDC_ABOUT_UTILITY_VERSION = 1283;  // the utility database's version
inline constexpr int IDC_ABOUT_UTILITY_MODIFIED = 1284; // and when it was last written
inline constexpr int IDC_ABOUT_OK = 1075;               // "OK"
