// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The user's guide that comes with the program: where it lies (beside the program in
// the build, in share/mirtal when installed), and where its window opens on a desktop
// without a browser.
#include "platform/win/Geometry.h"

#include <string>

namespace helpguide {

// The caption of the guide's window: its own, not a document's path.
inline constexpr const char* kTitle = "Mirtal Help";
// Wide enough for the guide's lines (52 em of 16 px, the margins and a scroll bar).
inline constexpr int kWidth = 900;
inline constexpr int kHeight = 760;

// The guide's start page for the program at programPath: "guide/index.html" beside it
// (the build), else "index.html" in installedFolder, taken from the program's folder.
// Empty when neither is there.
std::string Path(const std::string& programPath, const std::string& installedFolder);
// The same with the install's own folders ("../../share/mirtal/guide" for lib/mirtal and
// share; the build names it from where the install puts the program and the guide).
std::string Path(const std::string& programPath);

// Where the guide's window opens: beside the main window where the screen has room
// for it, else centred over it; never above the bottom of the main window's menu bar
// (menuBottom, screen pixels), always inside the screen.
CRect Place(const CRect& main, int menuBottom, int screenWidth, int screenHeight);

// Whether a window at x, y has the place of a new data folder (none stored: 0, 0) or
// of Restore Windows Positions (100, 100), not one the caller gave it.
inline bool IsFirstPlace(int x, int y) { return (x == 0 && y == 0) || (x == 100 && y == 100); }

} // namespace helpguide
