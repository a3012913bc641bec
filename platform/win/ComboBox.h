// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The combo box ("ComboBox"): a drop-down list, editable unless
// CBS_DROPDOWNLIST, its entries in the order added or, with CBS_SORT, sorted
// without regard to case. Each entry carries an item datum. Reports
// CBN_SELCHANGE when the user picks an entry (never for the program's own
// selection, as on Windows), CBN_EDITCHANGE when the user edits the text and
// CBN_SETFOCUS / CBN_KILLFOCUS when it gains or loses the keyboard focus.
// Its window text is the text shown in its field. The member functions send
// the CB_ messages, which the window procedure answers from the widget.
#include "platform/win/EntryList.h"

#include <string>

constexpr int CB_ERR = -1;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

class CComboBox : public CEntryList {
public:
    CComboBox();
    // Selects an entry (-1 clears the selection); CB_ERR when out of range (the selection is cleared).
    int SetCurSel(int index);
    // The entry's text; the length copied, CB_ERR for a bad index (the text is then emptied).
    int GetLBText(int index, std::string& text) const { return EntryText(index, text); }
    std::string GetLBText(int index) const { return EntryText(index); }

    bool AcceptsWidget(const QWidget* widget) const override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
};
