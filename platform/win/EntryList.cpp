// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/EntryList.h"

// Turns list calls into window messages and casts the replies back. The message numbers come from
// the table given at construction, so one set of methods serves different controls. Ask casts
// const away because getters need SendMessage too. Failures come back as the control's negative
// reply.
LRESULT CEntryList::Ask(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return const_cast<CEntryList*>(this)->SendMessage(message, wParam, lParam);
}

int CEntryList::AddString(const std::string& text) { return int(Ask(m_messages.add, 0, LPARAM(text.c_str()))); }

int CEntryList::InsertString(int index, const std::string& text)
{
    return int(Ask(m_messages.insert, WPARAM(index), LPARAM(text.c_str())));
}

int CEntryList::DeleteString(int index) { return int(Ask(m_messages.remove, WPARAM(index))); }

void CEntryList::ResetContent() { Ask(m_messages.reset); }

int CEntryList::GetCount() const { return int(Ask(m_messages.count)); }

int CEntryList::GetCurSel() const { return int(Ask(m_messages.curSel)); }

int CEntryList::EntryTextLength(int index) const { return int(Ask(m_messages.textLength, WPARAM(index))); }

int CEntryList::EntryText(int index, std::string& text) const
{
    text.clear();
    const int len = EntryTextLength(index);
    // A bad index ends here, before -1 could size the buffer, and the text is already empty.
    if (len < 0)
        return -1;
    // The extra byte holds the terminating zero the control writes: "abc" needs 4 bytes.
    std::string buffer(size_t(len) + 1, '\0');
    const int got = int(Ask(m_messages.text, WPARAM(index), LPARAM(buffer.data())));
    if (got < 0)
        return -1;
    text.assign(buffer.data(), size_t(got));
    return got;
}

std::string CEntryList::EntryText(int index) const
{
    std::string text;
    // A bad index gives an empty string, just like an empty entry; the other overload tells them
    // apart.
    EntryText(index, text);
    return text;
}

int CEntryList::FindString(int start, const std::string& text) const
{
    return int(Ask(m_messages.find, WPARAM(start), LPARAM(text.c_str())));
}

int CEntryList::FindStringExact(int start, const std::string& text) const
{
    return int(Ask(m_messages.findExact, WPARAM(start), LPARAM(text.c_str())));
}

int CEntryList::SelectString(int start, const std::string& text)
{
    return int(Ask(m_messages.select, WPARAM(start), LPARAM(text.c_str())));
}

// The -1 of a bad index arrives as a value with all bits set, which a stored datum could equal.
DWORD_PTR CEntryList::GetItemData(int index) const { return DWORD_PTR(Ask(m_messages.data, WPARAM(index))); }

int CEntryList::SetItemData(int index, DWORD_PTR data)
{
    return int(Ask(m_messages.setData, WPARAM(index), LPARAM(data)));
}
