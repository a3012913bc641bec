// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/DpiMsg.h"

#include "controls/DpiMsgIds.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "store/SettingKeys.h"
#include "store/FailureReport.h"

#include <exception>

// Lets the user silence the display-scale warning and stores that choice. The state of the check
// box lives in m_dontShow: OnDontShow flips it and writes it back to the box, and OnOkButton
// stores it before the dialog closes.
BEGIN_MESSAGE_MAP(CDpiMsg, CDialogEx)
    ON_BN_CLICKED(IDC_DPI_DONT_SHOW, OnDontShow)
    ON_BN_CLICKED(IDC_DPI_OK, OnOkButton)
END_MESSAGE_MAP()

CDpiMsg::CDpiMsg(CWnd* parent) : CDialogEx(IDD, parent) {}

void CDpiMsg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Check(dx, IDC_DPI_DONT_SHOW, m_dontShow);
}

void CDpiMsg::OnDontShow()
{
    m_dontShow = m_dontShow ? 0 : 1;
    UpdateData(FALSE);
}

void CDpiMsg::OnOkButton()
{
    // Nothing is written while the box is clear. A failed write does not keep the dialog open: the
    // exception ends here and EndDialog still runs.
    if (m_dontShow) {
        try {
            m_db.SetSetting(keys::kGeneralDpiMsg, "true", 1);
        } catch (const std::exception& e) {
            // The warning comes again next time; say why rather than pretend.
            if (!failure::AlreadyTold(e))
                AfxMessageBox(failure::Describe("\"Don't show this message again\" could not be stored.", e),
                              MB_OK | MB_ICONEXCLAMATION);
        }
    }
    EndDialog(IDOK);
}
