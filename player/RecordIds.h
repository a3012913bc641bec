// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the recording window.
// template: res/player.rc 185

inline constexpr int IDC_REC_FOCUS_SINK = 1225; // the hidden edit that holds the focus
inline constexpr int IDC_REC_NAME_LABEL = 1130; // the file being recorded
inline constexpr int IDC_REC_TIME = 1131;
inline constexpr int IDC_REC_DEVICE = 1132;
inline constexpr int IDC_REC_INPUT = 1139;
inline constexpr int IDC_REC_LEVEL_SLIDER = 1134; // "Volume" of the input
inline constexpr int IDC_REC_LEVEL_VALUE = 1031;
inline constexpr int IDC_REC_GAIN_SLIDER = 1135; // "Recording" volume
inline constexpr int IDC_REC_GAIN_VALUE = 1032;
inline constexpr int IDC_REC_METER = 1034;
inline constexpr int IDC_REC_LINK_TO_PLAYER = 1133; // "Start/Stop recording on PLAY/STOP"
inline constexpr int IDC_REC_HIDE = 1124;
inline constexpr int IDC_REC_START = 1240;
inline constexpr int IDC_REC_STOP = 1239;
inline constexpr int IDC_REC_PAUSE = 1238;
inline constexpr int IDC_REC_PLAY = 1274; // plays the recorded file
inline constexpr int IDC_REC_FOLDER = 1209;
inline constexpr int IDC_REC_CHOOSE_FOLDER = 1265;
inline constexpr int IDC_REC_NAME_BY_DATE = 1136;     // "Date/Time"
inline constexpr int IDC_REC_NAME_BY_TEMPLATE = 1137; // the chosen name and a counter
inline constexpr int IDC_REC_TEMPLATE = 1114;
inline constexpr int IDC_REC_CHOOSE_NAME = 1264;
inline constexpr int IDC_REC_COUNTER_SPIN = 1138;
