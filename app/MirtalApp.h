// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The application object: it runs the main window modally; the program ends
// when the main window ends.
#include "platform/win/WinApp.h"

#include <memory>

class CMirtalDlg;

class CMirtalApp : public CWinApp {
public:
    CMirtalApp();
    ~CMirtalApp() override;
    // Runs the main dialog, then ExitInstance; always false: the program ends when the main
    // dialog has ended.
    BOOL InitInstance() override;
    // After the main dialog's window: the dialog goes, then every connection it held; the
    // databases it held sound are noted cleanly left. Answers 1 where the main dialog could
    // not start, else 0.
    int ExitInstance() override;
    // What the main dialog ended with (IDABORT when it could not start).
    INT_PTR GetMainResult() const { return m_mainResult; }

    // A handler reached from the event loop failed: HandleFailure.
    void OnHandlerException(std::exception_ptr error, HWND hwnd, UINT message) override;
    // What every failed handler or command ends with: every open batch rolled
    // back, the wait cursor ended, the error logged and shown in a box
    // captioned "Mirtal"; the program goes on. A command the caller gave (a
    // button, a menu item, a key) says so each time; what the program does by
    // itself tells the same text once per run.
    static void HandleFailure(std::exception_ptr error, bool command = false);

private:
    std::unique_ptr<CMirtalDlg> m_main;
    INT_PTR m_mainResult = 0;
};
