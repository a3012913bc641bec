// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Control ids of the music manager's export choice (CMusicManagerExport).
// template: res/manager-music.rc 466

inline constexpr int IDC_MUSICEXPORT_ONE_FILE = 1136;
inline constexpr int IDC_MUSICEXPORT_MULTIPLE = 1137;
inline constexpr int IDC_MUSICEXPORT_SUBDIRS = 1307;
