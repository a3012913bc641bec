// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the comment prompt (CComment).
// template: res/app.rc 414

inline constexpr int IDC_COMMENT_TEXT = 1197; // the comment
