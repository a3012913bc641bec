// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/ParentBackground.h"

// Maps the window's screen rectangle into the parent's client coordinates and blits that area from
// the parent's client DC; without a parent or target DC it draws nothing.
void CopyParentBackground(CWnd* wnd, CDC* dc)
{
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    if (!parent || !dc)
        return;
    CRect r;
    wnd->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    CClientDC parentDC(parent);
    dc->BitBlt(0, 0, r.Width(), r.Height(), &parentDC, r.left, r.top, SRCCOPY);
}
