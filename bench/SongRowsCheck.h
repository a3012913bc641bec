// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// What the song-list load benchmarks check of the rows they got.
#pragma once

#include "store/MemArray.h"

#include <algorithm>
#include <vector>

namespace bench {

// Rows whose length (text 4) came from the store: the rigs store 02:00 to 05:19, and their
// empty files would measure 00:00.
inline long StoredLengthRows(const std::vector<CMemArray>& rows)
{
    return long(std::count_if(rows.begin(), rows.end(), [](const CMemArray& r) {
        return r.Col(4).size() == 5 && r.Col(4) >= "02:00" && r.Col(4) <= "05:19";
    }));
}

} // namespace bench
