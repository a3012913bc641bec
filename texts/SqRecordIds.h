// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Ids of the record database search (CSqRecord).
// template: res/records.rc 173

inline constexpr int IDC_RECORDS_SEARCH = 1067;        // "Search For:"
inline constexpr int IDC_RECORDS_TYPE = 1110;          // "Type:"
inline constexpr int IDC_RECORDS_COMPANY = 1111;       // "Label:"
inline constexpr int IDC_RECORDS_CALLER = 1112;        // "Caller:"
inline constexpr int IDC_RECORDS_COUNT = 1068;         // "Records:"
inline constexpr int IDC_RECORDS_HITS = 1114;          // "Hits:"
inline constexpr int IDC_RECORDS_COMPANIES = 1115;     // "Companys:"
inline constexpr int IDC_RECORDS_CALLERS = 1116;       // "Callers:"
inline constexpr int IDC_RECORDS_SEARCH_BUTTON = 1117; // "Search"
inline constexpr int IDC_RECORDS_CLEAR = 1118;         // "Clear All"
inline constexpr int IDC_RECORDS_LIST = 1009;
