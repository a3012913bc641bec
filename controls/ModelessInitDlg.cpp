// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/ModelessInitDlg.h"

#include "controls/ModelessInitDlgIds.h"
#include "platform/win/ProgressCtrl.h"
#include "store/AppGlobals.h"

// Shows a text and a progress bar during long work, updating the window at once instead of waiting
// for the message loop. StartProgress comes before the steps, since it sets the limit and the step
// width that Step and StepAndTest use.
CModelessInitDlg::CModelessInitDlg(CWnd* parent) : CDialogEx(IDD, parent) {}

BOOL CModelessInitDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    m_max = 0;
    return TRUE;
}

void CModelessInitDlg::PostNcDestroy()
{
    CDialogEx::PostNcDestroy();
    // The object must therefore come from new, and nothing may touch it once its window is
    // destroyed.
    delete this;
}

void CModelessInitDlg::Show()
{
    if (CWnd* w = GetDlgItem(IDC_PROGRESS_TEXT))
        w->UpdateWindow();
    UpdateWindow();
}

void CModelessInitDlg::SetText(const std::string& text)
{
    SetDlgItemText(IDC_PROGRESS_TEXT, text);
    Show();
}

void CModelessInitDlg::StartProgress(int low, int high, int step)
{
    m_max = high;
    m_step = step;
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_BAR))) {
        bar->ShowWindow(SW_SHOW);
        bar->SetRange(low, high);
        bar->SetPos(low);
    }
    Show();
}

void CModelessInitDlg::Step()
{
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_BAR)))
        if (bar->GetPos() < m_max)
            bar->SetPos(bar->GetPos() + m_step);
}

bool CModelessInitDlg::StepAndTest()
{
    auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_BAR));
    // A missing bar counts as finished, so a loop waiting for true ends. With a range of 0 to 10
    // and a step of 5, two calls answer false and the third true.
    if (!bar || bar->GetPos() >= m_max)
        return true;
    bar->SetPos(bar->GetPos() + m_step);
    Show();
    return false;
}
