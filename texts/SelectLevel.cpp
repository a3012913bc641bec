// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/SelectLevel.h"

#include "texts/SelectLevelIds.h"
#include "store/MyFunctions.h"
#include "platform/win/DataExchange.h"

// Lets the user pick one of ten dance levels by radio button and returns its code; m_selected
// holds the zero-based choice throughout.
BEGIN_MESSAGE_MAP(CSelectLevel, CDialogEx)
    ON_COMMAND_RANGE(IDC_LEVEL_BASIC, IDC_LEVEL_CHALLENGE_4, OnRadio)
    ON_BN_CLICKED(IDC_LEVEL_OK, OnOkButton)
END_MESSAGE_MAP()

CSelectLevel::CSelectLevel(CWnd* parent) : CDialogEx(IDD, parent) {}

void CSelectLevel::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Radio(dx, IDC_LEVEL_BASIC, m_selected);
}

BOOL CSelectLevel::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_selected = 0;
    UpdateData(FALSE);
    return TRUE;
}

void CSelectLevel::OnRadio(UINT id)
{
    // Works only while the level ids are consecutive and in button order.
    m_selected = int(id) - IDC_LEVEL_BASIC;
    UpdateData(FALSE);
}

void CSelectLevel::OnOkButton()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

std::string CSelectLevel::GetLevelCode() const
{
    // Codes count from 1, so button 0 asks for level 1; a selection outside 0 to 9 gives an empty
    // string.
    return m_selected >= 0 && m_selected <= 9 ? MyFunctions().LevelCode(m_selected + 1) : std::string();
}
