// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/StoreGlobals.h"

std::string g_baseFolder;
BYTE g_logEnabled = 1;
int g_listDefFormatHtml = 0;
std::atomic<int> g_dataReadOnly{0};
