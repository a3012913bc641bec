// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the music page (CDlgMp3).
// template: res/player.rc 130

inline constexpr int IDC_MUSIC_ENTER = 1096; // hidden default button: Enter on the page ends here

// Group frames
inline constexpr int IDC_MUSIC_PLAYER_GROUP = 1120;   // title, transport and queue
inline constexpr int IDC_MUSIC_SETTINGS_GROUP = 1121; // song settings, loop, keychange, tempo and pitch
inline constexpr int IDC_MUSIC_TIME_GROUP = 1122;     // position, square id, break and the toggles
inline constexpr int IDC_MUSIC_CLOCK_GROUP = 1232;    // clocks and dance timer

// Title and transport
inline constexpr int IDC_MUSIC_TITLE = 1010; // "Welcome to Mirtal", then the song's title
inline constexpr int IDC_MUSIC_PLAY_PAUSE = 1237;
inline constexpr int IDC_MUSIC_STOP = 1238;
inline constexpr int IDC_MUSIC_REWIND = 1239;
inline constexpr int IDC_MUSIC_FORWARD = 1240;
inline constexpr int IDC_MUSIC_PLAY_NEXT_QUEUED = 1242;
inline constexpr int IDC_MUSIC_FADE_IN = 1269;  // shown while the song is silent
inline constexpr int IDC_MUSIC_FADE_OUT = 1270; // in the same place, shown while it plays
inline constexpr int IDC_MUSIC_FIND_LYRICS = 1261;
inline constexpr int IDC_MUSIC_SHOW_LYRICS = 1243;
inline constexpr int IDC_MUSIC_POSITION = 1020;
inline constexpr int IDC_MUSIC_OF_CAPTION = 1296; // "of" between position and length
inline constexpr int IDC_MUSIC_LENGTH = 1021;
inline constexpr int IDC_MUSIC_PEAK_METER = 1034;

// The queue
inline constexpr int IDC_MUSIC_QUEUE = 1218;
inline constexpr int IDC_MUSIC_QUEUE_UP = 1271;
inline constexpr int IDC_MUSIC_QUEUE_DOWN = 1272;
inline constexpr int IDC_MUSIC_QUEUE_LYRICS = 1245;
inline constexpr int IDC_MUSIC_QUEUE_DELETE = 1244;
inline constexpr int IDC_MUSIC_QUEUE_DELETE_ALL = 1309; // "Delete All"

// Song settings
inline constexpr int IDC_MUSIC_RESET = 1246;
inline constexpr int IDC_MUSIC_SAVE_SETTINGS = 1200;
inline constexpr int IDC_MUSIC_COMMENT = 1204;
inline constexpr int IDC_MUSIC_RATE_CAPTION = 1222; // "Rate"
inline constexpr int IDC_MUSIC_RATE = 1221;
inline constexpr int IDC_MUSIC_RATE_SPIN = 1220;

// Loop
inline constexpr int IDC_MUSIC_AUTO_LOOP = 1248;
inline constexpr int IDC_MUSIC_LOOP_START_HERE = 1249;
inline constexpr int IDC_MUSIC_LOOP_STOP_HERE = 1250;
inline constexpr int IDC_MUSIC_LOOP = 1032;               // "Loop"
inline constexpr int IDC_MUSIC_LOOP_START_CAPTION = 1233; // "Start"
inline constexpr int IDC_MUSIC_LOOP_START = 1022;
inline constexpr int IDC_MUSIC_LOOP_STOP_CAPTION = 1234; // "Stop"
inline constexpr int IDC_MUSIC_LOOP_STOP = 1023;

// Keychange
inline constexpr int IDC_MUSIC_KEYCHANGE_CAPTION = 1225; // "Keychange"
inline constexpr int IDC_MUSIC_KEYCHANGE_STEPS = 1223;
inline constexpr int IDC_MUSIC_KEYCHANGE_SPIN = 1224;
inline constexpr int IDC_MUSIC_KEYCHANGE_HERE = 1262;
inline constexpr int IDC_MUSIC_KEYCHANGE_TIME = 1033;

// Tempo, pitch, speed and volume
inline constexpr int IDC_MUSIC_TEMPO_CAPTION = 1024; // "Tempo"
inline constexpr int IDC_MUSIC_BPM = 1028;
inline constexpr int IDC_MUSIC_TEMPO_SLIDER = 1038;
inline constexpr int IDC_MUSIC_PITCH_CAPTION = 1025; // "Pitch"
inline constexpr int IDC_MUSIC_PITCH = 1029;
inline constexpr int IDC_MUSIC_PITCH_SLIDER = 1039;
inline constexpr int IDC_MUSIC_SPEED_CAPTION = 1026; // "Speed"
inline constexpr int IDC_MUSIC_SPEED = 1030;
inline constexpr int IDC_MUSIC_SPEED_SLIDER = 1040;
inline constexpr int IDC_MUSIC_VOLUME_CAPTION = 1027; // "Volume"
inline constexpr int IDC_MUSIC_VOLUME = 1031;
inline constexpr int IDC_MUSIC_VOLUME_SLIDER = 1041;

// The markers panel, shown in place of the loop and volume controls
inline constexpr int IDC_MUSIC_MARKER_LIST = 1146;
inline constexpr int IDC_MUSIC_MARKER_PREVIOUS = 1273;
inline constexpr int IDC_MUSIC_MARKER_NEXT = 1274;
inline constexpr int IDC_MUSIC_MARKER_MAKE = 1253;
inline constexpr int IDC_MUSIC_MARKER_DELETE = 1254;
inline constexpr int IDC_MUSIC_MARKER_FLAG = 1275;
inline constexpr int IDC_MUSIC_MARKER_COMMENT = 1276;
inline constexpr int IDC_MUSIC_MARKER_AUTO_MEMORY = 1144; // "Auto Memory"
inline constexpr int IDC_MUSIC_MARKER_LOCK = 1145;        // "Lock"
inline constexpr int IDC_MUSIC_MARKER_FADE_IN = 1152;     // "Fade in on Play"
inline constexpr int IDC_MUSIC_MARKER_TIME = 1151;        // time since the last marker

// Square id, break and the toggles
inline constexpr int IDC_MUSIC_SQUARE_ID = 1260;
inline constexpr int IDC_MUSIC_BREAK = 1241;
inline constexpr int IDC_MUSIC_BREAK_MINUTES = 1281;
inline constexpr int IDC_MUSIC_BREAK_SPIN = 1280;
inline constexpr int IDC_MUSIC_TRACKING = 1072;       // "Tracking"
inline constexpr int IDC_MUSIC_MARKERS = 1175;        // "Markers": shows the markers panel
inline constexpr int IDC_MUSIC_AUTOSTART = 1064;      // "Autostart"
inline constexpr int IDC_MUSIC_LYRICS_ON_PLAY = 1071; // "Lyrics - Play"

// Clocks
inline constexpr int IDC_MUSIC_ANALOG_CLOCK = 1036;
inline constexpr int IDC_MUSIC_DIGITAL_CLOCK = 1131;
inline constexpr int IDC_MUSIC_DANCE_TIMER = 1037;

// The three song lists: the list, the source above it, its row count and its buttons
inline constexpr int IDC_MUSIC_LIST1 = 1009;
inline constexpr int IDC_MUSIC_LIST2 = 1011;
inline constexpr int IDC_MUSIC_LIST3 = 1012;
inline constexpr int IDC_MUSIC_LIST1_SOURCE = 1016;
inline constexpr int IDC_MUSIC_LIST2_SOURCE = 1017;
inline constexpr int IDC_MUSIC_LIST3_SOURCE = 1018;
inline constexpr int IDC_MUSIC_LIST1_COUNT = 1061;
inline constexpr int IDC_MUSIC_LIST2_COUNT = 1062;
inline constexpr int IDC_MUSIC_LIST3_COUNT = 1063;
inline constexpr int IDC_MUSIC_LIST1_OPEN_PLAYLIST = 1247;
inline constexpr int IDC_MUSIC_LIST2_OPEN_PLAYLIST = 1199;
inline constexpr int IDC_MUSIC_LIST3_OPEN_PLAYLIST = 1201;
inline constexpr int IDC_MUSIC_LIST1_BROWSE_FOLDER = 1255;
inline constexpr int IDC_MUSIC_LIST2_BROWSE_FOLDER = 1263;
inline constexpr int IDC_MUSIC_LIST3_BROWSE_FOLDER = 1265;
inline constexpr int IDC_MUSIC_LIST1_SAVE_PLAYLIST = 1256;
inline constexpr int IDC_MUSIC_LIST2_SAVE_PLAYLIST = 1264;
inline constexpr int IDC_MUSIC_LIST3_SAVE_PLAYLIST = 1266;
inline constexpr int IDC_MUSIC_LIST1_SEARCH = 1257;
inline constexpr int IDC_MUSIC_LIST2_SEARCH = 1207;
inline constexpr int IDC_MUSIC_LIST3_SEARCH = 1208;
inline constexpr int IDC_MUSIC_LIST1_RELOAD = 1258;
inline constexpr int IDC_MUSIC_LIST2_RELOAD = 1202;
inline constexpr int IDC_MUSIC_LIST3_RELOAD = 1203;
inline constexpr int IDC_MUSIC_LIST1_UNMARK = 1259;
inline constexpr int IDC_MUSIC_LIST2_UNMARK = 1267;
inline constexpr int IDC_MUSIC_LIST3_UNMARK = 1268;
inline constexpr int IDC_MUSIC_LIST1_LYRICS_SEARCH = 1115; // lyrics search of the list on or off
inline constexpr int IDC_MUSIC_LIST2_LYRICS_SEARCH = 1116;
inline constexpr int IDC_MUSIC_LIST3_LYRICS_SEARCH = 1117;
