// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the editor (CDlgEdit): its views, menu and toolbar.
// template: res/texts.rc 219
// template: res/texts.rc 220
// template: res/texts.rc 456
#include "platform/win/WinTypes.h"

inline constexpr int IDC_EDITOR_TEXT = 1070;   // the document (rich text)
inline constexpr int IDC_EDITOR_SOURCE = 1217; // the HTML source pane

// Menu
inline constexpr UINT ID_EDITOR_NEW = 32838;              // "New"
inline constexpr UINT ID_EDITOR_OPEN_FILE = 32830;        // "Open From File..."
inline constexpr UINT ID_EDITOR_SAVE_FILE = 32815;        // "Save To File..."
inline constexpr UINT ID_EDITOR_OPEN_CUESHEET_DB = 32857; // "Open From Cuesheet Database..."
inline constexpr UINT ID_EDITOR_OPEN_CHOREO_DB = 32966;   // "Open From Choreography Database..."
inline constexpr UINT ID_EDITOR_SAVE_CHOREO_DB = 32850;   // "Save To Choreography Database..."
inline constexpr UINT ID_EDITOR_DELETE_CHOREO_DB = 32968; // "Delete From Choreography Database..."
inline constexpr UINT ID_EDITOR_PRINT = 32839;            // "Print..."
inline constexpr UINT ID_EDITOR_EXIT = 32812;             // "Exit"
inline constexpr UINT ID_EDITOR_UNDO = 32840;
inline constexpr UINT ID_EDITOR_REDO = 32841;
inline constexpr UINT ID_EDITOR_CUT = 32834;
inline constexpr UINT ID_EDITOR_COPY = 32835;
inline constexpr UINT ID_EDITOR_PASTE = 32836;
inline constexpr UINT ID_EDITOR_DELETE = 32837;
inline constexpr UINT ID_EDITOR_FONT = 32833;        // "Font..."
inline constexpr UINT ID_EDITOR_GET_FROM_SD = 32831; // "Get From SD..."
inline constexpr UINT ID_EDITOR_FORMAT_SD = 32832;   // SD "Format"
inline constexpr UINT ID_EDITOR_RELOAD = 32842;
inline constexpr UINT ID_EDITOR_HTML = 32843; // View "HTML": the source pane

// Toolbar
inline constexpr UINT ID_EDITOR_BAR_SAVE = 32934;
inline constexpr UINT ID_EDITOR_BAR_SAVE_AS = 32935;
inline constexpr UINT ID_EDITOR_BAR_CUT = 32936;
inline constexpr UINT ID_EDITOR_BAR_COPY = 32937;
inline constexpr UINT ID_EDITOR_BAR_PASTE = 32938;
inline constexpr UINT ID_EDITOR_BAR_RELOAD = 32939;
inline constexpr UINT ID_EDITOR_BAR_BOLD = 32940;
inline constexpr UINT ID_EDITOR_BAR_ITALIC = 32941;
inline constexpr UINT ID_EDITOR_BAR_UNDERLINE = 32942;
inline constexpr UINT ID_EDITOR_BAR_UNDO = 32943;
inline constexpr UINT ID_EDITOR_BAR_REDO = 32944;
inline constexpr UINT ID_EDITOR_BAR_LINE_BREAK = 32946;
