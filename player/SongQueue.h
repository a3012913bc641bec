// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's queue: the songs to play next, in play order, shown one to
// one in the page's queue box. Entry i of the box is record i, so two files of the same
// name stay two songs; the box may not exist yet (or at all, in tests).
#include "platform/win/ListBox.h"
#include "store/MemArray.h"

#include <cstddef>
#include <vector>

class CSongQueue {
public:
    CListBox& Box() { return m_box; }
    const std::vector<MemoryList2>& Records() const { return m_records; }
    bool Empty() const { return m_records.empty(); }
    std::size_t Size() const { return m_records.size(); }
    const MemoryList2& At(int index) const { return m_records[std::size_t(index)]; }

    void Append(const MemoryList2& record);
    // Nothing happens for an index outside the queue.
    void Remove(int index);
    // The record moves to the place and its entry is selected.
    void Move(int from, int to);
    void Clear();
    // The entry selected in the box, -1 for none (or no box).
    int Selected() const;
    void Select(int index);

private:
    CListBox m_box;
    std::vector<MemoryList2> m_records;
};
