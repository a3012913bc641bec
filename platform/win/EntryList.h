// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the list box and the combo box share: text entries, each with an item
// datum, and the member functions that send their messages. Each control names
// its own messages and answers them from its widget (EntryListImpl.h).
#include "platform/win/Wnd.h"

#include <string>

class CEntryList : public CWnd {
public:
    // The control's own message for each request (a table that lives as long as the program).
    struct Messages {
        UINT add, insert, remove, reset, count, curSel, setCurSel, text, textLength, find, findExact, select, data,
            setData;
    };

    // Appends the entry, or puts it in its sorted place with the control's sort style; its index.
    int AddString(const std::string& text);
    // Puts the entry at the index (-1: at the end), never sorting; its index or -1.
    int InsertString(int index, const std::string& text);
    // The number of entries left, -1 for a bad index.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    // The selected entry, -1 for none.
    int GetCurSel() const;
    // The first entry after start (-1: from the top), wrapping round, that begins with the text, ignoring case.
    int FindString(int start, const std::string& text) const;
    // As FindString, for the entry equal to the text, ignoring case.
    int FindStringExact(int start, const std::string& text) const;
    // Selects what FindString finds; its index, or -1 leaving the selection as it was.
    int SelectString(int start, const std::string& text);
    // The entry's datum (0 until set); -1 for a bad index.
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);

protected:
    explicit CEntryList(const Messages& messages) : m_messages(messages) {}
    // The entry's length in bytes, -1 for a bad index.
    int EntryTextLength(int index) const;
    // The entry's text; the length copied, -1 for a bad index (the text is then emptied).
    int EntryText(int index, std::string& text) const;
    std::string EntryText(int index) const;
    LRESULT Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    const Messages& m_messages;
};
