// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/Comment.h"

#include "controls/CommentIds.h"
#include "store/ResourceIds.h"
#include "platform/win/DataExchange.h"

// Shows the comment text in the prompt's control and takes it back, marked as confirmed, only when
// the user presses OK.
BEGIN_MESSAGE_MAP(CComment, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOkButton)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CComment::CComment(const std::string& text, CWnd* parent) : CDialogEx(IDD, parent), m_text(text) {}

void CComment::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_COMMENT_TEXT, m_text);
}

void CComment::OnOkButton()
{
    // The text must be read while the control still exists; GetText later returns this copy.
    UpdateData(TRUE);
    m_confirmed = 1;
    EndDialog(IDOK);
}
