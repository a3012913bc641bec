// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the one-line name prompt (CGetName).
// template: res/app.rc 351

inline constexpr int IDC_GET_NAME_PROMPT = 1012;
inline constexpr int IDC_GET_NAME = 1067; // the name
