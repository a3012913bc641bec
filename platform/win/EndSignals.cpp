// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/EndSignals.h"

#include "platform/win/Dialog.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WinApp.h"
#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>

namespace win {
namespace {

// The handler only writes the signal's number here; the event loop reads it.
int g_pipe[2] = {-1, -1};
bool g_started = false;
bool g_ending = false;
// Read by workers too (whether a wait may show its note).
std::atomic<bool> g_displayClosed{false};
// The X connection's socket is readable at every event (Qt's own reader takes them); an epoll
// set that holds it for its hang-up alone is readable only once the display has closed. It
// lets go of the socket by itself when Qt closes the connection at the program's end.
int g_hangUp = -1;
std::thread::id g_uiThread;
QtMessageHandler g_handlerBefore = nullptr;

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

// Never returns: the event loop must not run again, as Qt's check of the X connection there
// ends the process with exit code 1. Whatever was under way (a box, a dialog) never goes on.
[[noreturn]] void endAsDisplayClosed()
{
    g_displayClosed = true;
    g_ending = true;
    CWinApp* app = AfxGetApp();
    CWnd* main = AfxGetMainWnd();
    const auto* dialog = dynamic_cast<const CDialog*>(main);
    int code = 1;
    if (!g_started) {
        std::fputs("Mirtal: the display closed before the start was over; nothing was saved.\n", stderr);
    } else if (!app || !main || !main->m_hWnd || (dialog && !dialog->IsModalRunning())) {
        // Its end met a box or a wait that cannot go on; run again from here, it would meet
        // its own work half done.
        std::fputs("Mirtal: the display closed while Mirtal was ending; what it had not saved yet is lost.\n", stderr);
    } else {
        std::fputs("Mirtal: the display closed; Mirtal ends as at a logout.\n", stderr);
        try {
            // What the main window's DoModal does once its loop ends, then the program's end.
            detail::Guarded(main->m_hWnd, WM_DESTROY, [main] { main->DestroyWindow(); });
            code = app->ExitInstance();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Mirtal: %s\n", e.what());
        } catch (...) {
            std::fputs("Mirtal: the end failed.\n", stderr);
        }
    }
    std::fflush(nullptr);
    // Not exit(): the application object and the threads still run; Qt's teardown under them
    // is no part of the end.
    ::_exit(code);
}

bool hungUp()
{
    epoll_event event{};
    return ::epoll_wait(g_hangUp, &event, 1, 0) > 0;
}

// A round of the event loop that began before the hang-up reaches Qt's check of the connection
// without the notifier's turn; Qt says so in a warning on the user-interface thread before it
// ends the process. Only an event loop comes there: what Qt says as it closes down passes.
void endBeforeQt(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!g_displayClosed && std::this_thread::get_id() == g_uiThread && QThread::currentThread()->loopLevel() > 0 &&
        hungUp())
        endAsDisplayClosed();
    if (g_handlerBefore)
        g_handlerBefore(type, context, text);
}

} // namespace

void MainWindowStarted() { g_started = true; }

bool EndAsked() { return g_ending; }

bool DisplayClosed() { return g_displayClosed; }

void EndWhenDisplayCloses()
{
    if (g_hangUp >= 0 || !qApp)
        return;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return;
    const int set = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLRDHUP; // EPOLLHUP and EPOLLERR come unasked
    if (set < 0 || ::epoll_ctl(set, EPOLL_CTL_ADD, xcb_get_file_descriptor(connection), &event) != 0) {
        if (set >= 0)
            ::close(set);
        return;
    }
    g_hangUp = set;
    g_uiThread = std::this_thread::get_id();
    g_handlerBefore = qInstallMessageHandler(endBeforeQt);
    // An idle program hears of the hang-up here, its turn in the round before Qt's check.
    auto* notifier = new QSocketNotifier(set, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        if (hungUp())
            endAsDisplayClosed();
    });
}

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
