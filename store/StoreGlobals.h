// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Shared globals owned by the data store.
#include "platform/win/WinTypes.h"

#include <atomic>
#include <string>

// The data folder: the working directory at start. Every database file and the log live here.
extern std::string g_baseFolder;
// While set, MyFunctions::WriteLog writes its records to "mirtal.log".
extern BYTE g_logEnabled;
// 1: the list and definition documents are the HTML ones, 0: the PDF ones ("general - listdefformat").
extern int g_listDefFormatHtml;
// How the run may write the files of the data folder, set at start (CDbAccess::SetReadOnly):
// 0 all of them, 1 all but mirtal.db, 2 none (the log tells no failure the start told already).
extern std::atomic<int> g_dataReadOnly;
