// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "import/ImportOld.h"

#include "import/ImportOldIds.h"
#include "store/MyFunctions.h"
#include "store/ResourceIds.h"
#include "store/StoreGlobals.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"

BEGIN_MESSAGE_MAP(CImportOld, CDialogEx)
    ON_BN_CLICKED(IDC_IMPORT_SETTINGS, OnClickedSettings)
    ON_BN_CLICKED(IDC_IMPORT_MUSIC, OnClickedMusic)
    ON_BN_CLICKED(IDC_IMPORT_MARRY, OnClickedMarry)
    ON_BN_CLICKED(IDC_IMPORT_MARKED, OnClickedMarked)
    ON_BN_CLICKED(IDC_IMPORT_TRACK, OnClickedTrack)
    ON_BN_CLICKED(IDC_IMPORT_MEMORY, OnClickedMemory)
    ON_BN_CLICKED(IDC_IMPORT_STYLESHEET, OnClickedStylesheet)
    ON_BN_CLICKED(IDC_IMPORT_HOTKEYS, OnClickedHotkeys)
    ON_BN_CLICKED(IDC_OK, OnClickedOk)
    ON_BN_CLICKED(IDC_CANCEL, OnClickedCancel)
END_MESSAGE_MAP()

CImportOld::CImportOld(int mode, CWnd* parent) : CDialogEx(IDD, parent), m_mode(mode) {}

void CImportOld::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Check(dx, IDC_IMPORT_SETTINGS, m_importSettings);
    DDX_Check(dx, IDC_IMPORT_MUSIC, m_importMusic);
    DDX_Check(dx, IDC_IMPORT_MARRY, m_importMarry);
    DDX_Check(dx, IDC_IMPORT_MARKED, m_importMarked);
    DDX_Check(dx, IDC_IMPORT_TRACK, m_importTrack);
    DDX_Check(dx, IDC_IMPORT_MEMORY, m_importMemory);
    DDX_Check(dx, IDC_IMPORT_HOTKEYS, m_importHotkeys);
    DDX_Check(dx, IDC_IMPORT_STYLESHEET, m_importStylesheet);
    DDX_Control(dx, IDC_IMPORT_FOLDER, m_folderBrowse);
    DDX_Control(dx, IDC_IMPORT_DATABASE, m_fileBrowse);
    DDX_Control(dx, IDC_OK, m_ok);
    DDX_Control(dx, IDC_CANCEL, m_cancel);
    DDX_Text(dx, IDC_IMPORT_FOLDER, m_folderPath);
    DDX_Text(dx, IDC_IMPORT_DATABASE, m_databasePath);
}

BOOL CImportOld::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_folderBrowse.EnableFolderBrowseButton();
    m_fileBrowse.EnableFileBrowseButton();
    m_ok.SetImage(206);
    m_cancel.SetImage(211);
    for (int* flag : {&m_importSettings, &m_importMusic, &m_importMarry, &m_importMarked, &m_importTrack,
                      &m_importMemory, &m_importHotkeys, &m_importStylesheet})
        *flag = 1;
    // The older version kept its files where it ran (C:\Mirtal on Windows); here they are copied
    // into the data folder, or chosen from there with the browse buttons. The data folder's own
    // mirtal.db is the database the import writes to, so the file edit names only the folder.
    const std::string data = g_baseFolder.empty() ? win::GetCurrentDirectory() : g_baseFolder;
    m_folderPath = data;
    m_databasePath = MyFunctions().AddBackslash(data);
    const bool database = m_mode == 1;
    if (database)
        SetWindowText("Mirtal - Import from Mirtal Database");
    // Each mode hides what belongs to the other: the folder note and edit, or the file
    // hint and edit with the two parts only a database holds.
    for (int id : {IDC_IMPORT_NOTE_1, IDC_IMPORT_NOTE_2, IDC_IMPORT_NOTE_FRAME, IDC_IMPORT_FOLDER})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(database ? SW_HIDE : SW_SHOW);
    for (int id : {IDC_IMPORT_DATABASE_HINT, IDC_IMPORT_DATABASE, IDC_IMPORT_STYLESHEET, IDC_IMPORT_HOTKEYS})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(database ? SW_SHOW : SW_HIDE);
    UpdateData(FALSE);
    return TRUE;
}

void CImportOld::Toggle(int& flag)
{
    // What the user typed into the edits stays: they are read before the fields are written back.
    GetDlgItemText(IDC_IMPORT_FOLDER, m_folderPath);
    GetDlgItemText(IDC_IMPORT_DATABASE, m_databasePath);
    flag = flag ? 0 : 1;
    UpdateData(FALSE);
}

void CImportOld::OnClickedOk()
{
    if (!UpdateData(TRUE))
        return;
    if (m_mode == 1) {
        const std::string& p = m_databasePath;
        const std::string end = p.size() >= 3 ? p.substr(p.size() - 3) : p;
        if (end != ".db") {
            MessageBox(m_hWnd, "A database file (.db) is not selected.", kAppCaption, MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    OnOK();
}
