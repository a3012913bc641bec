// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The window procedure's side of the entry lists: the sorted place, the search
// and the text handed out work alike over a combo box's and a list box's items.
#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <algorithm>

namespace win::detail {

inline QString EntryTextOf(LPARAM lParam)
{
    return QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : "");
}

// Where a sorted list puts the text: after the entries that compare equal or less, ignoring case.
template <class TextAt> int SortedEntryPlace(int count, const QString& text, TextAt textAt)
{
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(textAt(mid), text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The first entry after the start (-1 and out of range: from the top), wrapping round,
// that begins with the text or, exact, equals it, ignoring case; -1 for none.
template <class TextAt> int FindEntry(int count, WPARAM startParam, const QString& text, bool exact, TextAt textAt)
{
    int start = int(startParam);
    if (start < -1 || start >= count)
        start = -1;
    for (int k = 1; k <= count; ++k) {
        const int i = (start + k) % count;
        const QString item = textAt(i);
        if (exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Like Windows, the buffer must hold the entry's length plus its terminating zero.
inline LRESULT CopyEntryText(const QString& entry, LPARAM lParam)
{
    const QByteArray t = entry.toUtf8();
    char* out = reinterpret_cast<char*>(lParam);
    std::copy(t.begin(), t.end(), out);
    out[t.size()] = '\0';
    return t.size();
}

} // namespace win::detail
