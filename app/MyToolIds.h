// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the text-case tool (CMyTool).
// template: res/app.rc 501

inline constexpr int IDC_CASE_TEXT = 1328;
inline constexpr int IDC_CASE_LOWER = 1329;        // "Lower Case"
inline constexpr int IDC_CASE_FIRST_UPPER = 1330;  // "First Upper"
inline constexpr int IDC_CASE_UPPER = 1331;        // "Upper Case"
inline constexpr int IDC_CASE_TO_CLIPBOARD = 1235; // "To Clipboard"
