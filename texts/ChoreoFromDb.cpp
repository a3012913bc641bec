// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/ChoreoFromDb.h"

#include "texts/ChoreoFromDbIds.h"
#include "store/ChoreoRef.h"
#include "store/ResourceIds.h"
#include "platform/win/DataExchange.h"

namespace {
// A text shorter than four characters compares as different instead of failing, so "sql" or an
// empty text is not an own query. The match is case-sensitive and looks only at the start.
bool isOwnQuery(const std::string& text) { return text.compare(0, 4, "sql=") == 0; }
} // namespace

BEGIN_MESSAGE_MAP(CChoreoFromDb, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
    ON_CBN_SELCHANGE(IDC_CHOREO_LEVEL, TakeValues)
    ON_EN_KILLFOCUS(IDC_CHOREO_TYPE, TakeValues)
    ON_EN_KILLFOCUS(IDC_CHOREO_NAME, TakeValues)
    ON_EN_KILLFOCUS(IDC_CHOREO_CALL, TakeValues)
END_MESSAGE_MAP()

CChoreoFromDb::CChoreoFromDb(const std::string& start, CWnd* parent) : CDialogEx(IDD, parent), m_result(start) {}

void CChoreoFromDb::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHOREO_LEVEL, m_levelCombo);
    DDX_Control(dx, IDC_OK, m_ok);
    DDX_Control(dx, IDC_CANCEL, m_cancel);
    DDX_CBIndex(dx, IDC_CHOREO_LEVEL, m_level);
    DDX_Text(dx, IDC_CHOREO_NAME, m_name);
    DDX_Text(dx, IDC_CHOREO_TYPE, m_type);
    DDX_Text(dx, IDC_CHOREO_CALL, m_call);
}

BOOL CChoreoFromDb::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    if (isOwnQuery(m_result)) {
        m_name.clear();
        m_type.clear();
        m_call = m_result;
        m_level = -1;
    } else {
        const CChoreoRef ref(m_result);
        m_name = ref.GetName();
        m_type = ref.GetType();
        m_call = ref.GetCall();
        // Levels count from 1 and list rows from 0: level 3 becomes row 2, and a result of 0
        // becomes -1, no selection.
        m_level = m_fn.LevelFromText(ref.GetTable()) - 1;
    }
    for (int level = 1; level <= 10; ++level)
        m_levelCombo.AddString(m_fn.LevelDisplayName(level));
    // The row can be selected only once the list has its entries, so the values go to the controls
    // after the loop.
    UpdateData(FALSE);
    return TRUE;
}

// m_result changes only on the two accepted paths, so after Cancel GetResult still gives the start
// text. Refused input leaves the dialog open. An own query skips the level and character checks.
void CChoreoFromDb::OnOK()
{
    UpdateData(TRUE);
    if (isOwnQuery(m_call)) {
        m_result = m_call;
        EndDialog(IDOK);
        return;
    }
    const std::string code = m_fn.LevelCode(m_level + 1);
    if (code.empty()) {
        ::MessageBox(m_hWnd, "Wrong Level!", "Mirtal", MB_ICONINFORMATION);
        return;
    }
    const CChoreoRef ref(code, m_name, m_type, m_call);
    // The search puts the parts into its statement as they are.
    if (ref.GetEncoded().find_first_of("\\'\"%") != std::string::npos) {
        ::MessageBox(m_hWnd, "Illegal character is used. (\\, ', \" / or %)", "Mirtal", MB_ICONINFORMATION);
        return;
    }
    m_result = ref.GetEncoded();
    EndDialog(IDOK);
}

// Enter runs OnOK whichever control has the focus. No field has to lose the focus first, because
// OnOK reads the controls itself; TRUE ends the handling of the key.
BOOL CChoreoFromDb::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        OnOK();
        return TRUE;
    }
    return CDialogEx::PreTranslateMessage(msg);
}
