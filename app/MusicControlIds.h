// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of Music Control (CMusicControl).
// template: res/app.rc 385

inline constexpr int IDC_CONTROL_TITLE = 1275;      // the song playing
inline constexpr int IDC_CONTROL_REWIND = 1239;     // "Rewind"
inline constexpr int IDC_CONTROL_PLAY = 1237;       // "Play"
inline constexpr int IDC_CONTROL_STOP = 1265;       // "Stop"
inline constexpr int IDC_CONTROL_FORWARD = 1240;    // "Forward"
inline constexpr int IDC_CONTROL_LYRICS = 1243;     // "Lyrics"
inline constexpr int IDC_CONTROL_FADE = 1268;       // "Fade"
inline constexpr int IDC_CONTROL_TEMPO_DOWN = 1269; // "Tempo -"
inline constexpr int IDC_CONTROL_TEMPO_UP = 1270;   // "Tempo +"
