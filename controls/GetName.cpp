// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/GetName.h"

#include "controls/GetNameIds.h"
#include "store/ResourceIds.h"
#include "platform/win/DataExchange.h"

// Moves a name between the caller and the edit field: the field is filled from m_name and read
// back when it loses the focus and on OK.
BEGIN_MESSAGE_MAP(CGetName, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOkButton)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
    ON_EN_KILLFOCUS(IDC_GET_NAME, OnNameKillFocus)
END_MESSAGE_MAP()

CGetName::CGetName(const std::string& name, const std::string& prompt, CWnd* parent)
    : CDialogEx(IDD, parent), m_name(name), m_prompt(prompt)
{
}

void CGetName::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_GET_NAME, m_name);
    DDX_Text(dx, IDC_GET_NAME_PROMPT, m_prompt);
}

void CGetName::OnOkButton()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CGetName::OnCancel()
{
    // Needed because the field may already have copied typed text into m_name when it lost the
    // focus.
    m_name.clear();
    CDialogEx::OnCancel();
}
