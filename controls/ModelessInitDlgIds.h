// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the progress window (CModelessInitDlg).
// template: res/manager-music.rc 138

inline constexpr int IDC_PROGRESS_BAR = 1011;
inline constexpr int IDC_PROGRESS_TEXT = 1012;
