// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Tool windows keep the keyboard focus in a hidden edit (IDC_FOCUS_SINK unless
// they name another) so that typed keys reach the main window's dispatcher instead of a control.
#include "platform/win/Wnd.h"
#include "store/ResourceIds.h"

inline void ParkFocusOnSink(CWnd& dialog, int sinkId = IDC_FOCUS_SINK)
{
    if (CWnd* sink = dialog.GetDlgItem(sinkId))
        sink->SetFocus();
    dialog.UpdateData(FALSE);
}
