// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// How wide a text comes out in a control's own font, and the room the control
// gives it: for the tests that check a caption or a number is shown whole.
#include "platform/win/Dc.h"
#include "platform/win/Wnd.h"

#include <string>

namespace testsupport {

inline int TextWidthIn(CWnd& control, const std::string& text)
{
    CClientDC dc(&control);
    CFont* old = dc.SelectObject(control.GetFont());
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

inline int ClientWidth(CWnd& control)
{
    CRect r;
    control.GetClientRect(r);
    return r.Width();
}

} // namespace testsupport
