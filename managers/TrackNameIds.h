// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the track name dialog (CTrackName).
// template: res/manager-track.rc 227

inline constexpr int IDC_TRACKNAME_NAME = 1086;
inline constexpr int IDC_TRACKNAME_LIST = 1191;
