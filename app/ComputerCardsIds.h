// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of Computer Cards (CComputerCards).
// template: res/app.rc 294

inline constexpr int IDC_CARDS_TIP_LABEL = 1230;    // "Tip"
inline constexpr int IDC_CARDS_NUMBER_LABEL = 1229; // "Number"
inline constexpr int IDC_CARDS_TIP = 1231;
inline constexpr int IDC_CARDS_NUMBER = 1461;
inline constexpr int IDC_CARDS_NUMBER_SPIN = 1228;
inline constexpr int IDC_CARDS_HIDE = 1124; // "Hide"
