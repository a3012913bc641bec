// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A logout, kill, Ctrl+C or closed terminal ends the program through its main
// window's close, as its close box does, also while a dialog waits for an answer;
// before the main window's start is over it ends the program at once.
// Each case runs in a process of its own (the signal is the process's).
#include "platform/win/Dialog.h"
#include "platform/win/EndSignals.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Resources.h"
#include "platform/win/WinApp.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace end_signals_test {

namespace {

constexpr UINT kMainDialog = 9301;
constexpr UINT kAskingDialog = 9302;

const char* kScript = R"rc(
9301 DIALOG 0, 0, 120, 60
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Main"
BEGIN
    DEFPUSHBUTTON "OK", IDOK, 5, 40, 40, 14
END

9302 DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Asking"
BEGIN
    DEFPUSHBUTTON "OK", IDOK, 5, 30, 40, 14
    PUSHBUTTON "Cancel", IDCANCEL, 50, 30, 40, 14
END
)rc";

// The exit code tells how the main window ended: 0 closed (Cancel, as its close
// box), 2 ended otherwise, 3 the dialog inside it was not closed first.
[[noreturn]] void runUntilSignal(int signal, bool asking, bool started = true)
{
    win::AddResourceScript(kScript);
    CWinApp app;
    CDialog main(kMainDialog);
    CDialog inner(kAskingDialog);
    INT_PTR innerResult = 0;
    app.m_pMainWnd = &main;
    win::CloseMainWindowOnSignals();
    if (started)
        win::MainWindowStarted();
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& r) -> std::optional<int> {
        if (r.kind != win::DialogKind::Dialog)
            return std::nullopt;
        if (r.dialogId == kMainDialog && asking)
            QTimer::singleShot(0, [&] { innerResult = inner.DoModal(); });
        else
            QTimer::singleShot(0, [signal] { ::raise(signal); });
        return win::kRunModalLoop;
    });
    const INT_PTR result = main.DoModal();
    ::_exit(result != IDCANCEL ? 2 : (asking && innerResult != IDCANCEL ? 3 : 0));
}

TEST(EndSignals, EachEndsTheProgramThroughItsMainWindow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int signal;
        bool asking;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto& c : cases)
        EXPECT_EXIT(runUntilSignal(c.signal, c.asking), ::testing::ExitedWithCode(0), "")
            << strsignal(c.signal) << (c.asking ? " while a dialog asks" : "");
}

// A start still asking has nothing to save: the signal's own end, the box left unanswered.
TEST(EndSignals, BeforeTheStartIsOverEachEndsTheProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGHUP})
        EXPECT_EXIT(runUntilSignal(signal, true, false), ::testing::KilledBySignal(signal), "") << strsignal(signal);
}

} // namespace

} // namespace end_signals_test
