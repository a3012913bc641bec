// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/WinApp.h"

#include "platform/win/Gdi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WndImpl.h"

#include <QApplication>
#include <cstdio>

namespace {
// The slot is a function-local static, so an application object built during static initialization
// can already register itself. Callers get a reference and may assign through it.
CWinApp*& theApp()
{
    static CWinApp* app = nullptr;
    return app;
}

void writeError(const std::string& text, HWND hwnd, UINT message)
{
    std::fprintf(stderr, "Mirtal: %s (window %p, message 0x%04X)\n", text.c_str(), static_cast<void*>(hwnd), message);
}
} // namespace

CWinApp::CWinApp() { theApp() = this; }

CWinApp::~CWinApp()
{
    // An object that a later one has replaced leaves the later registration alone.
    if (theApp() == this)
        theApp() = nullptr;
}

HICON CWinApp::LoadIcon(UINT id) const { return LoadIconResource(id); }

void CWinApp::OnHandlerException(std::exception_ptr error, HWND hwnd, UINT message)
{
    static bool boxOpen = false;
    // Override cursors form a stack, and a throw may have skipped several restores, so this
    // empties it.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const std::string text = win::DescribeException(error);
    // Written before the boxOpen check, so an error that arrives while a box shows still leaves a
    // trace.
    writeError(text, hwnd, message);
    if (boxOpen)
        return;
    boxOpen = true;
    // The destructor clears the flag even when AfxMessageBox throws; otherwise later errors would
    // get no box.
    struct Close {
        ~Close() { boxOpen = false; }
    } close;
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

CWinApp* AfxGetApp() { return theApp(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = theApp();
    return app ? app->m_pMainWnd : nullptr;
}

namespace win {

std::string DescribeException(std::exception_ptr error)
{
    // Rethrowing is how an exception_ptr reveals its type. A null pointer or a non-standard
    // exception falls through to the last return.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "Unknown error";
}

namespace detail {

void ReportHandlerException(std::exception_ptr error, HWND hwnd, UINT message)
{
    try {
        if (CWinApp* app = AfxGetApp())
            app->OnHandlerException(error, hwnd, message);
        else
            writeError(DescribeException(error), hwnd, message);
    } catch (...) {
        // The hook itself failed: nothing is left to tell but standard error.
        writeError("error while reporting an error: " + DescribeException(std::current_exception()), hwnd, message);
    }
}

} // namespace detail
} // namespace win
