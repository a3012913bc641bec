// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MusicDb.h"

CMusicDb::CMusicDb() : CDbAccess("mirtal.db", {"PRAGMA auto_vacuum = 2", "PRAGMA synchronous = 1"}) {}

CMusicDb::~CMusicDb() = default;
