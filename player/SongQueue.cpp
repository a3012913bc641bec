// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/SongQueue.h"

// Changes the record vector first and repeats the change on the list box only while its window
// exists, so the queue also works without one.
void CSongQueue::Append(const MemoryList2& record)
{
    m_records.push_back(record);
    if (m_box.m_hWnd)
        m_box.AddString(record.GetCol0());
}

void CSongQueue::Remove(int index)
{
    if (index < 0 || index >= int(m_records.size()))
        return;
    m_records.erase(m_records.begin() + index);
    if (m_box.m_hWnd)
        m_box.DeleteString(index);
}

void CSongQueue::Move(int from, int to)
{
    // A copy, because Remove destroys the element; from must be a valid index.
    const MemoryList2 record = m_records[std::size_t(from)];
    Remove(from);
    // The place counts after the removal: A B C D with Move(0, 2) becomes B C A D.
    m_records.insert(m_records.begin() + to, record);
    if (m_box.m_hWnd) {
        m_box.InsertString(to, record.GetCol0());
        m_box.SetCurSel(to);
    }
}

void CSongQueue::Clear()
{
    m_records.clear();
    if (m_box.m_hWnd)
        m_box.ResetContent();
}

int CSongQueue::Selected() const { return m_box.m_hWnd ? m_box.GetCurSel() : -1; }

void CSongQueue::Select(int index)
{
    if (m_box.m_hWnd)
        m_box.SetCurSel(index);
}
