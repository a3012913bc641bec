// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the output-device choice.
// template: res/player.rc 237

inline constexpr int IDC_DEVICE_LIST = 1009;
