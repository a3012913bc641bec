// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MemArray.h"

#include <utility>

// Fills and edits the row records, with column numbers checked so that a bad index reads as empty
// and writes nothing. The ten-text row keeps a string per column. The twenty-five-text row packs
// its texts into one block, where a column runs from the previous column's end to its own, so each
// change of text must keep the ends in step. The file list and queue records simply take all their
// values at once.
void CMemArray::SetAll(const std::string& c0, const std::string& c1, const std::string& c2, const std::string& c3,
                       const std::string& c4, const std::string& c5, const std::string& c6, const std::string& c7,
                       const std::string& c8, const std::string& c9)
{
    const std::string* cols[10] = {&c0, &c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9};
    for (int i = 0; i < 10; ++i)
        m_col[i] = *cols[i];
}

std::string CMemArray::GetCol(int i) const { return i >= 0 && i < 10 ? m_col[i] : std::string(); }

void CMemArray::SetCol(int i, const std::string& text)
{
    if (i >= 0 && i < 10)
        m_col[i] = text;
}

void CMemArray::SetCol(int i, std::string&& text)
{
    if (i >= 0 && i < 10)
        m_col[i] = std::move(text);
}

namespace {
// Col returns a reference, so a bad index needs an empty string that outlives the call.
const std::string kNoText;
}

const std::string& CMemArray::Col(int i) const { return i >= 0 && i < 10 ? m_col[i] : kNoText; }

void CMemArrayLarge::SetAll(const std::string (&cols)[25])
{
    Assign({cols[0],  cols[1],  cols[2],  cols[3],  cols[4],  cols[5],  cols[6],  cols[7],  cols[8],
            cols[9],  cols[10], cols[11], cols[12], cols[13], cols[14], cols[15], cols[16], cols[17],
            cols[18], cols[19], cols[20], cols[21], cols[22], cols[23], cols[24]});
}

// The texts must not be views into this row's own block, which is cleared before they are copied.
void CMemArrayLarge::Assign(std::initializer_list<std::string_view> texts)
{
    size_t size = 0;
    for (std::string_view t : texts)
        size += t.size();
    m_text.clear();
    m_text.reserve(size);
    size_t i = 0;
    for (std::string_view t : texts) {
        if (i == size_t(kCols))
            break;
        m_text.append(t);
        m_end[i++] = uint32_t(m_text.size());
    }
    // Columns left over get the end of the last text, hence length 0: "ab", "c" gives the ends 2,
    // 3, 3 and so on.
    for (; i < size_t(kCols); ++i)
        m_end[i] = uint32_t(m_text.size());
}

void CMemArrayLarge::SetCol(int i, std::string_view text)
{
    if (i < 0 || i >= kCols)
        return;
    const uint32_t start = i == 0 ? 0 : m_end[size_t(i) - 1];
    const uint32_t old = m_end[size_t(i)] - start;
    m_text.replace(start, old, text);
    // Later texts moved with the replacement, so their ends shift too: putting "xyz" over "ab"
    // turns 2, 3, 3 into 3, 4, 4. Subtracting the old length first never drops below zero.
    for (size_t k = size_t(i); k < size_t(kCols); ++k)
        m_end[k] = uint32_t(m_end[k] - old + text.size());
}

void CFileList::SetAll(int nr, const std::string& entry, const std::string& shown)
{
    m_nr = nr;
    m_entry = entry;
    m_shown = shown;
}

void MemoryList2::SetAll(const std::string& name, const std::string& path, const std::string& type,
                         const std::string& lyrics, int list, int row, int naming, int nr)
{
    m_name = name;
    m_path = path;
    m_type = type;
    m_lyrics = lyrics;
    m_list = list;
    m_row = row;
    m_naming = naming;
    m_nr = nr;
}
