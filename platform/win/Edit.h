// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The edit control ("Edit"): one line, or several with ES_MULTILINE (lines
// break with CR LF). Reports EN_CHANGE to its parent when its text changes,
// EN_SETFOCUS and EN_KILLFOCUS when it gains and loses the keyboard focus.
#include "platform/win/Wnd.h"

#include <string>

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    bool AcceptsWidget(const QWidget* widget) const override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
};
