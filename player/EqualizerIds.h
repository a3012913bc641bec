// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the equalizer window and of its configuration-name prompt.
// template: res/player.rc 189
// template: res/player.rc 461

// The window
inline constexpr int IDC_EQ_ON_OFF = 1143;        // "Equlizer Off", the on/off button
inline constexpr int IDC_EQ_CONFIGS = 1304;       // named configurations
inline constexpr int IDC_EQ_SAVE = 1200;          // "Save" the configuration
inline constexpr int IDC_EQ_DELETE = 1201;        // "Delete" the configuration
inline constexpr int IDC_EQ_EACH_SONG = 1305;     // "On/Off for each song"
inline constexpr int IDC_EQ_BASS_SLIDER = 1158;   // "Bass"
inline constexpr int IDC_EQ_MID_SLIDER = 1161;    // "Mid"
inline constexpr int IDC_EQ_TREBLE_SLIDER = 1162; // "Treble"
inline constexpr int IDC_EQ_VOLUME_SLIDER = 1041; // "Master Volume"
inline constexpr int IDC_EQ_TEMPO_SLIDER = 1038;  // "Master Tempo"
inline constexpr int IDC_EQ_PITCH_SLIDER = 1039;  // "Master Pitch"
inline constexpr int IDC_EQ_BASS_VALUE = 1301;    // the value above each slider
inline constexpr int IDC_EQ_MID_VALUE = 1466;
inline constexpr int IDC_EQ_TREBLE_VALUE = 1303;
inline constexpr int IDC_EQ_VOLUME_VALUE = 1027;
inline constexpr int IDC_EQ_TEMPO_VALUE = 1024;
inline constexpr int IDC_EQ_PITCH_VALUE = 1025;

// The name prompt (its OK and Cancel are the shared IDC_OK and IDC_CANCEL)
inline constexpr int IDC_EQ_NAME = 1086;
