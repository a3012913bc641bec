// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the lyrics windows (CModelessLyrics): the text and the menu.
// template: res/app.rc 184
// template: res/app.rc 221
#include "platform/win/WinTypes.h"

inline constexpr int IDC_LYRICS_WINDOW_TEXT = 1262;    // the lyrics (rich text)
inline constexpr UINT ID_LYRICS_OPEN_FILE = 32830;     // "Open From File..."
inline constexpr UINT ID_LYRICS_OPEN_DATABASE = 32857; // "Open From Database..."
inline constexpr UINT ID_LYRICS_PRINT = 32839;         // "Print..."
inline constexpr UINT ID_LYRICS_EXIT = 32812;          // "Exit"
inline constexpr UINT ID_LYRICS_EDIT_CUESHEET = 32945; // "Edit Cuesheet..."
