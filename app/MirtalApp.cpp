// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/MirtalApp.h"

#include "app/MirtalDlg.h"
#include "platform/win/WidgetAccess.h"
#include "store/DatabaseBackup.h"
#include "store/DbAccess.h"
#include "store/StoreGlobals.h"
#include "store/FailureReport.h"

CMirtalApp::CMirtalApp() = default;

CMirtalApp::~CMirtalApp() = default;

BOOL CMirtalApp::InitInstance()
{
    m_main = std::make_unique<CMirtalDlg>();
    m_pMainWnd = m_main.get();
    m_mainResult = m_main->DoModal();
    ExitInstance();
    return FALSE;
}

int CMirtalApp::ExitInstance()
{
    bool sound = false;
    std::vector<std::string> soundOthers;
    if (m_main) {
        sound = m_main->HeldSoundDatabase();
        soundOthers = m_main->SoundOtherDatabases();
        m_pMainWnd = nullptr;
        m_main.reset();
    }
    // The window and every connection it held are gone (one its pages opened as they went
    // closes here): nothing writes the databases any more, so the next start can tell whether
    // anything else did.
    CDbAccess::CloseConnections();
    const std::string folder = g_baseFolder.empty() ? std::string(".") : g_baseFolder;
    if (sound)
        store::NoteCleanEnd(folder);
    for (const std::string& file : soundOthers)
        store::NoteCleanEnd(folder, file);
    return m_mainResult == IDABORT ? 1 : 0;
}

void CMirtalApp::OnHandlerException(std::exception_ptr error, HWND, UINT message)
{
    // A button or a menu item: the caller's command.
    HandleFailure(error, message == WM_COMMAND);
}

void CMirtalApp::HandleFailure(std::exception_ptr error, bool command)
{
    CDbAccess::AbortAllBatches();
    win::EndAllWaitCursors();
    // A held file whose box the user answered with Cancel: that box said it all.
    if (failure::AlreadyTold(error))
        return;
    if (command)
        failure::Tell(failure::Describe(error));
    else
        failure::Report(failure::Describe(error));
}
