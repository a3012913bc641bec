// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music manager's rows: one per song of table music, made from the texts SQLite hands
// out, read whole on a worker or, for the first screen, only the rows that lead the list.
#include "store/MemArray.h"
#include "store/MusicDb.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CppSQLite3DB;
class CppSQLite3Table;

namespace musicrows {

// The list row of the current row of a table music result: 0 title, 1 path,
// 2 speed, 3 pitch (pitchfloat, or the integer pitch with integerPitch),
// 4 tempo ... 17 key-change time, 18 the flag as decimal text.
CMemArrayLarge FromTable(const CppSQLite3Table& music, const std::string& flag, bool integerPitch);

// The list row of one song as CMusicDb::ReadMusicList hands it out (the same texts).
CMemArrayLarge FromFields(const char* const* fields, std::string_view flag);

// The text of one column of that row, without making the row; `held` keeps an unescaped
// copy when the stored text needs one.
std::string_view ListText(int column, const char* const* fields, std::string_view flag, std::string& held);

// The flag value of each flagged path (stored, escaped form) as text.
std::vector<std::pair<std::string, std::string>> FlagsOf(CMusicDb& db, int own);

// Thrown once `stop` is set.
struct Stopped {};

// The first `count` rows of the sorted list of every song but "dummydb" with its flag, exactly
// as the whole list sorted by the keys begins, read on the connection: each key is read alone
// until the rows at or before the count-th are few, and only those rows are made.
std::vector<CMemArrayLarge> FirstRows(CppSQLite3DB& db, const std::vector<int>& keys, bool descending, size_t count,
                                      const std::atomic<bool>& stop);

// The music manager's rows: every song of mirtal.db in `folder` but "dummydb", with its flag,
// sorted by the keys. Touches nothing but the file, so it runs on a worker thread; it ends
// early (throwing Stopped) once `stop` is set. With `firstCount` (read when the read starts;
// 0: none), the first rows of the list go to onFirstRows before the whole list is read, from
// the same snapshot.
std::vector<CMemArrayLarge> ReadSorted(const std::string& folder, const std::vector<int>& keys, bool descending,
                                       const std::atomic<bool>& stop, const std::atomic<int>* firstCount = nullptr,
                                       const std::function<void(std::vector<CMemArrayLarge>)>& onFirstRows = {});

} // namespace musicrows
