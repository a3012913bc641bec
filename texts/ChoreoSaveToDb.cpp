// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/ChoreoSaveToDb.h"

#include "texts/ChoreoFromDbIds.h"
#include "store/ChoreoRef.h"
#include "store/ResourceIds.h"
#include "platform/win/DataExchange.h"

#include <algorithm>

// Runs one dialog in three modes. OnInitDialog turns the start reference into level, name and
// type, and FillNames lists the names of that level. Choosing another level refills the list, and
// choosing a name copies it into the Name field. OnOK takes the final values and asks where
// something stored would be lost. FillNames and OnNameChosen read the controls before they write
// them back, so typed text survives.
BEGIN_MESSAGE_MAP(CChoreoSaveToDb, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
    ON_CBN_SELCHANGE(IDC_CHOREO_LEVEL, OnLevelChanged)
    ON_CBN_SELCHANGE(IDC_CHOREO_DATABASE, OnNameChosen)
    ON_EN_KILLFOCUS(IDC_CHOREO_NAME, TakeValues)
    ON_EN_KILLFOCUS(IDC_CHOREO_TYPE, TakeValues)
END_MESSAGE_MAP()

CChoreoSaveToDb::CChoreoSaveToDb(const std::string& reference, int mode, CWnd* parent)
    : CDialogEx(IDD, parent), m_reference(reference), m_mode(mode)
{
}

void CChoreoSaveToDb::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHOREO_LEVEL, m_levelCombo);
    DDX_Control(dx, IDC_CHOREO_DATABASE, m_namesCombo);
    DDX_Control(dx, IDC_OK, m_ok);
    DDX_Control(dx, IDC_CANCEL, m_cancel);
    DDX_CBIndex(dx, IDC_CHOREO_LEVEL, m_levelSel);
    DDX_Text(dx, IDC_CHOREO_NAME, m_name);
    DDX_Text(dx, IDC_CHOREO_TYPE, m_type);
}

BOOL CChoreoSaveToDb::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    const CChoreoRef ref(m_reference);
    m_level = 1;
    m_type.clear();
    if (!m_reference.empty()) {
        // A level below 1 is raised to 1, so that the list row, one less than the level, is never
        // negative here.
        m_level = std::max(1, m_fn.LevelFromText(ref.GetTable()));
        m_type = m_db.GetEntryType(m_reference, 1);
    }
    for (int level = 1; level <= 10; ++level)
        m_levelCombo.AddString(m_fn.LevelDisplayName(level));
    m_levelSel = m_level - 1;
    // Names are shown as the user typed them, not in their stored form.
    m_name = m_fn.UnescapeSql(ref.GetName());

    const bool save = m_mode == kSave;
    if (CWnd* edit = GetDlgItem(IDC_CHOREO_NAME))
        edit->EnableWindow(save);
    for (int id : {IDC_CHOREO_TYPE, IDC_CHOREO_TYPE_LABEL})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(save ? SW_SHOW : SW_HIDE);
    SetWindowText(save              ? "Mirtal - Save Choreography"
                  : m_mode == kOpen ? "Mirtal - Open Choreography"
                                    : "Mirtal - Delete Choreography");
    // The controls must hold the values before FillNames runs: it starts by reading them back, and
    // empty controls would wipe the name and type set above.
    UpdateData(FALSE);
    FillNames(m_level);
    return TRUE;
}

// The first exchange saves what the controls show. Without it, a change from row 0 to row 3 would
// be undone by the last exchange, which would write the old row 0 back.
void CChoreoSaveToDb::FillNames(int level)
{
    UpdateData(TRUE);
    m_namesCombo.ResetContent();
    CppSQLite3Table rows = m_db.Search(CChoreoRef(m_fn.LevelCode(level), "", "", "").GetEncoded(), 1);
    for (int row = 0; row < rows.RowCount(); ++row) {
        rows.SetRow(row);
        m_namesCombo.AddString(m_fn.UnescapeSql(rows.FieldTextOr(0, "")));
    }
    // Setting the selection from code sends no change message, so OnNameChosen does not run and
    // the Name field keeps its text.
    m_namesCombo.SetCurSel(0);
    UpdateData(FALSE);
}

void CChoreoSaveToDb::OnLevelChanged()
{
    m_level = m_levelCombo.GetCurSel() + 1;
    FillNames(m_level);
}

void CChoreoSaveToDb::OnNameChosen()
{
    UpdateData(TRUE);
    const int chosen = m_namesCombo.GetCurSel();
    if (chosen >= 0)
        m_name = m_namesCombo.GetLBText(chosen);
    UpdateData(FALSE);
}

bool CChoreoSaveToDb::Confirm(const std::string& verb)
{
    const std::string question = "Do you want to " + verb + " " + m_fn.LevelDisplayName(m_level) + " - " + m_name + "?";
    return ::MessageBox(m_hWnd, question, "Mirtal", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CChoreoSaveToDb::OnOK()
{
    UpdateData(TRUE);
    m_level = m_levelSel + 1;
    if (m_name.empty()) {
        ::MessageBox(m_hWnd, "Enter a name!", "Mirtal", MB_ICONINFORMATION);
        return;
    }
    // The store is asked only when saving, and the question appears only if the entry exists.
    // Confirm names m_level and m_name, so both must be taken over first.
    if (m_mode == kSave && m_db.HasEntry(m_fn.LevelCode(m_level), m_name, 1) && !Confirm("overwrite"))
        return;
    if (m_mode == kDelete && !Confirm("delete"))
        return;
    EndDialog(IDOK);
}
