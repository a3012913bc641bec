// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/EndSignals.h"

#include "platform/win/WidgetGlue.h"
#include "platform/win/WinApp.h"
#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace win {
namespace {

// The handler only writes the signal's number here; the event loop reads it.
int g_pipe[2] = {-1, -1};
bool g_started = false;
bool g_ending = false;

extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

void endAsAsked(int signal)
{
    if (g_ending)
        return;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd || !g_started) {
        // Nothing open that keeps anything: the signal's own end.
        std::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    g_ending = true;
    // A box still waiting for its answer would hold the end until someone came.
    const QWidget* mainFrame = main->frameWidget();
    QList<QPointer<QWidget>> waiting;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != mainFrame && w->isVisible() && w->isModal())
            waiting.append(w);
    for (const QPointer<QWidget>& w : waiting)
        if (w)
            w->close();
    main->PostMessage(WM_CLOSE);
}

} // namespace

void MainWindowStarted() { g_started = true; }

bool EndAsked() { return g_ending; }

void CloseMainWindowOnSignals()
{
    if (g_pipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char number = 0;
        while (::read(g_pipe[0], &number, 1) == 1)
            detail::Guarded(nullptr, WM_CLOSE, [number] { endAsAsked(number); });
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the kind finds the default again: it ends the program at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace win
