// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the timers: the dance timer (CTimer), the timer beside the markers panel (CTimerMarkers)
// and the break timer (CBreakTime).
// template: res/app.rc 183
// template: res/app.rc 304
// template: res/app.rc 398

inline constexpr int IDC_TIMER_READOUT = 1125;        // the time shown (the left one beside the markers)
inline constexpr int IDC_TIMER_SECOND_READOUT = 1126; // the right one beside the markers
