// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/MusicManagerExport.h"
#include "managers/MusicManagerExportIds.h"
#include "store/ResourceIds.h"

#include "platform/win/Button.h"
#include "platform/win/DataExchange.h"
#include "store/AppGlobals.h"

namespace {
} // namespace

// Lets the user pick one file or several and leaves the answer in m_mode and m_includeSubdirs for
// the caller to read once the dialog has closed. The click handlers change these members first and
// then push them to the controls with UpdateData(FALSE), while OnOK pulls the controls back into
// them.
BEGIN_MESSAGE_MAP(CMusicManagerExport, CDialogEx)
    ON_BN_CLICKED(IDC_MUSICEXPORT_ONE_FILE, OnOneFile)
    ON_BN_CLICKED(IDC_MUSICEXPORT_MULTIPLE, OnMultipleFiles)
    ON_BN_CLICKED(IDC_MUSICEXPORT_SUBDIRS, OnIncludeSubdirs)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_BN_CLICKED(IDC_CANCEL, OnCancel)
END_MESSAGE_MAP()

CMusicManagerExport::CMusicManagerExport(int importForm, CWnd* parent) : CDialogEx(IDD, parent), m_import(importForm) {}

BOOL CMusicManagerExport::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    SetDefID(IDC_OK);
    if (m_import == 1) {
        SetDlgItemText(IDC_MUSICEXPORT_ONE_FILE, "Import from one CSV file");
        SetDlgItemText(IDC_MUSICEXPORT_MULTIPLE, "Import from multiple CSV files");
        GetDlgItem(IDC_MUSICEXPORT_SUBDIRS)->EnableWindow(FALSE);
    } else {
        GetDlgItem(IDC_MUSICEXPORT_SUBDIRS)->ShowWindow(SW_HIDE);
    }
    // Set before UpdateData(FALSE), so the dialog opens with the first radio button chosen and the
    // box clear.
    m_includeSubdirs = 0;
    m_mode = 0;
    UpdateData(FALSE);
    return TRUE;
}

void CMusicManagerExport::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Radio(dx, IDC_MUSICEXPORT_ONE_FILE, m_mode);
    DDX_Check(dx, IDC_MUSICEXPORT_SUBDIRS, m_includeSubdirs);
}

void CMusicManagerExport::OnOneFile()
{
    m_mode = 0;
    // Only the box is disabled; its tick is kept, so m_includeSubdirs can still be 1 in mode 0.
    if (m_import == 1)
        GetDlgItem(IDC_MUSICEXPORT_SUBDIRS)->EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CMusicManagerExport::OnMultipleFiles()
{
    m_mode = 1;
    if (m_import == 1)
        GetDlgItem(IDC_MUSICEXPORT_SUBDIRS)->EnableWindow(TRUE);
    UpdateData(FALSE);
}

void CMusicManagerExport::OnIncludeSubdirs()
{
    m_includeSubdirs = m_includeSubdirs ? 0 : 1;
    UpdateData(FALSE);
}

void CMusicManagerExport::OnOK()
{
    UpdateData(TRUE);
    // DDX_Radio yields -1 when no button is chosen, which would read as Cancel.
    if (m_mode < 0)
        m_mode = 0;
    EndDialog(IDOK);
}

void CMusicManagerExport::OnCancel()
{
    m_mode = -1;
    EndDialog(IDCANCEL);
}
