// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/ToolWindowKit.h"

#include "store/AppGlobals.h"

namespace toolkit {

// Tool windows register their balloon tips once here, skipping ids the dialog lacks, then pass
// each message to RelayAndForwardKeys, while FocusSinkText clears their hidden edit.
void CreateBalloonTips(CPPToolTip& tooltip, CWnd& dialog, std::initializer_list<Tip> tips)
{
    tooltip.Create(&dialog, TRUE);
    tooltip.SetShadow(10, 10, 50, TRUE, 7, 7);
    for (const Tip& t : tips)
        if (CWnd* control = dialog.GetDlgItem(t.id))
            tooltip.AddTool(control, t.text);
}

void RelayAndForwardKeys(CPPToolTip& tooltip, const MSG* msg)
{
    if (g_tooltipsOn && tooltip.m_hWnd)
        tooltip.RelayEvent(const_cast<MSG*>(msg));
    // The lParam goes as 0, so the repeat count and scan code don't travel with the key.
    if (msg->message == WM_KEYDOWN && g_mainWnd)
        ::SendMessage(g_mainWnd, WM_KEYDOWN, msg->wParam, 0);
}

void FocusSinkText::Empty(CWnd& dialog, int sinkId)
{
    // Emptying the edit changes it again.
    if (m_emptying)
        return;
    // Set before SetWindowText, whose change notice can re-enter Empty.
    m_emptying = true;
    text.clear();
    if (CWnd* sink = dialog.GetDlgItem(sinkId))
        sink->SetWindowText("");
    m_emptying = false;
}

} // namespace toolkit
