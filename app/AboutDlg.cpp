// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/AboutDlg.h"

#include "app/AboutDlgIds.h"
#include "controls/ToolDialog.h"
#include "platform/win/DataExchange.h"
#include "store/FailureReport.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

// Shows version and date texts taken from two database objects. OnInitDialog builds the four
// strings, and its closing UpdateData(FALSE) sends them to the controls through DoDataExchange.
// The window is placed from g_aboutPosX and g_aboutPosY, and OnWindowPosChanged writes every later
// position back to them.
BEGIN_MESSAGE_MAP(CAboutDlg, CDialogEx)
    ON_WM_WINDOWPOSCHANGED()
    ON_BN_CLICKED(IDC_ABOUT_OK, OnOkButton)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialogEx(IDD) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_ABOUT_MAIN_VERSION, m_mainVersion);
    DDX_Text(dx, IDC_ABOUT_UTILITY_VERSION, m_utilityVersion);
    DDX_Text(dx, IDC_ABOUT_MAIN_MODIFIED, m_mainModified);
    DDX_Text(dx, IDC_ABOUT_UTILITY_MODIFIED, m_utilityModified);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    // The two databases have separate try blocks, so a failure in one leaves the other's lines
    // intact. The handler sets the version line again because GetModifiedText can throw after that
    // line was already filled.
    try {
        m_mainVersion = "Mirtal Database Version: " + m_musicDb.GetVersionText();
        m_mainModified = "Last modified: " + m_musicDb.GetModifiedText();
    } catch (const std::exception& e) {
        m_mainVersion = "Mirtal Database Version: unknown";
        m_mainModified = failure::Words(e);
    }
    try {
        // A file no import has stamped yet holds the tables of this program's version.
        const std::string stored = m_utilityDb.GetSetting(keys::kSystemVersion);
        const std::string modified = m_utilityDb.GetModifiedText();
        m_utilityVersion =
            "Utility Database Version: " + CUtilityDb::VersionText(stored.empty() ? g_utilityDbVersion : stored);
        m_utilityModified = "Last modified: " + (modified.empty() ? std::string("never") : modified);
    } catch (const std::exception& e) {
        m_utilityVersion = "Utility Database Version: unknown";
        m_utilityModified = failure::Words(e);
    }
    SetWindowPos(nullptr, g_aboutPosX, g_aboutPosY, 330, 310, SWP_SHOWWINDOW);
    // Must follow SetWindowPos, whose fixed 330 by 310 would undo any growth.
    GrowToHoldControls(*this);
    UpdateData(FALSE);
    return TRUE;
}

void CAboutDlg::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    // Without a window handle there is no rectangle to read, and the saved place keeps its value.
    if (!m_hWnd)
        return;
    CRect r;
    GetWindowRect(r);
    g_aboutPosX = r.left;
    g_aboutPosY = r.top;
}

// F1 is consumed here; without a main window it goes to the base class like other messages.
BOOL CAboutDlg::PreTranslateMessage(MSG* msg)
{
    // F1 asks the main window for the help file.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && g_mainWnd) {
        SendCommand(CMD_HELP);
        return TRUE;
    }
    return CDialogEx::PreTranslateMessage(msg);
}
