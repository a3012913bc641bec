// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Lets the window layer's messages run until a condition holds or the time is
// up; for tests of windows whose work arrives through posted messages and timers.
#include "platform/win/Wnd.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

// How long a test waits for the main window's first paint: a start under the
// sanitizers, beside seven other tests, can take many seconds.
constexpr int kStartWaitMs = 60000;

template <class P> bool waitFor(P pred, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        win::PumpMessages(5);
    return pred();
}

// Runs an event loop, as the program's own runs, until a condition holds or the time is up: work
// handed to win::CallSoon (and what it hands on) runs there as it does in the program.
template <class P> bool inEventLoopUntil(P pred, int ms = 5000)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return pred();
}

} // namespace testsupport
