// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/MyTool.h"

#include "app/MyToolIds.h"
#include "controls/ToolDialog.h"
#include "platform/win/DataExchange.h"

#include "platform/win/UnicodeText.h"

BEGIN_MESSAGE_MAP(CMyTool, CDialogEx)
    ON_EN_CHANGE(IDC_CASE_TEXT, OnTextChanged)
    ON_BN_CLICKED(IDC_CASE_LOWER, OnLowerCase)
    ON_BN_CLICKED(IDC_CASE_FIRST_UPPER, OnFirstUpper)
    ON_BN_CLICKED(IDC_CASE_UPPER, OnUpperCase)
    ON_BN_CLICKED(IDC_CASE_TO_CLIPBOARD, OnToClipboard)
END_MESSAGE_MAP()

CMyTool::CMyTool(CWnd* parent) : CDialogEx(IDD, parent) {}

void CMyTool::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_CASE_TEXT, m_text);
}

BOOL CMyTool::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // Emptied before the UpdateData(FALSE) below, so the edit starts empty too.
    m_text.clear();
    SetWindowPos(&wndTop, 100, 100, 490, 260, SWP_SHOWWINDOW);
    // Comes after the fixed size, so the window can still grow where its controls need more room
    // than 490 by 260.
    GrowToHoldControls(*this);
    UpdateData(FALSE);
    return TRUE;
}

// Keeps the text what the edit shows, so the buttons work on it.
void CMyTool::OnTextChanged() { UpdateData(TRUE); }

void CMyTool::OnLowerCase()
{
    // m_text already holds what was typed, because OnTextChanged copies each change. The result
    // only has to be written back to the edit.
    m_text = win::ToLower(m_text);
    UpdateData(FALSE);
}

void CMyTool::OnFirstUpper()
{
    m_text = m_fn.CapitalizeWords(m_text);
    UpdateData(FALSE);
}

void CMyTool::OnUpperCase()
{
    m_text = win::ToUpper(m_text);
    UpdateData(FALSE);
}

// Copies the whole text, whatever is selected in the edit.
void CMyTool::OnToClipboard() { m_fn.CopyToClipboard(m_text); }
