// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the two dialogs of database choreographies (CChoreoFromDb, CChoreoSaveToDb).
// template: res/texts.rc 358
// template: res/texts.rc 362

inline constexpr int IDC_CHOREO_LEVEL = 1272;    // "Level" list
inline constexpr int IDC_CHOREO_DATABASE = 1273; // "Database" list of names (saving)
inline constexpr int IDC_CHOREO_NAME = 1086;
inline constexpr int IDC_CHOREO_TYPE_LABEL = 1135; // "Type" (saving)
inline constexpr int IDC_CHOREO_TYPE = 1271;
inline constexpr int IDC_CHOREO_CALL = 1087;
