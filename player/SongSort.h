// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The sort state of the music page's song lists: each list's key order (row
// columns, the column sorted last first) and descending flag, the copy the
// row comparison reads, and the sort itself.
#include "store/MemArray.h"

#include <string>
#include <vector>

extern int g_sortKeys1[20];
extern int g_sortKeys2[20];
extern int g_sortKeys3[20];
extern int g_sortKeys[20];
extern int g_sortDescending1;
extern int g_sortDescending2;
extern int g_sortDescending3;
extern int g_sortDescending;
// The full paths that passed the last filter, in the order of the remembered entries.
extern std::vector<std::string> g_filterMatches;

namespace songsort {

// The key order and the descending flag of list 1..3 (any other number: list 3).
int* KeyOrder(int list);
int& DescendingFlag(int list);
// The descending flags of lists 1..3; with resetKeys the key orders start again at 0..19.
void TakeSettings(const int (&descending)[3], bool resetKeys);
// The column becomes the first key of the list, and the list's keys the ones compared.
void PromoteKey(int list, int column);
// -1, 0, 1 by the first six keys of g_sortKeys; reversed while g_sortDescending is 1.
int CompareRows(const CMemArray& a, const CMemArray& b);
// Sorts by CompareRows; rows that compare equal keep their order.
void SortRows(std::vector<CMemArray>& rows);

} // namespace songsort
