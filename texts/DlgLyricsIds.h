// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the lyrics page (CDlgLyrics).
// template: res/texts.rc 129

inline constexpr int IDC_LYRICS_ENTER = 1096;     // hidden default button: Enter parks the focus
inline constexpr int IDC_LYRICS_FIND = 1261;      // opens Find Lyrics
inline constexpr int IDC_LYRICS_EDIT = 1269;      // opens the editor
inline constexpr int IDC_LYRICS_SAVE_HTML = 1200; // saves the shown document as HTML
