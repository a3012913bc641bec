// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/WaitNote.h"

#include "platform/win/EndSignals.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace win {

WaitNote::WaitNote(const std::string& caption, const std::string& text)
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowDoesNotAcceptFocus))
{
    // The keyboard stays with the window the caller typed into: what is typed meanwhile is
    // that window's, handled once the wait is over.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(24, 18, 24, 18);
    auto* line = new QLabel(QString::fromStdString(text), m_window.get());
    line->setTextInteractionFlags(Qt::NoTextInteraction);
    line->setWordWrap(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        line->setMaximumWidth(screen->availableGeometry().width() / 2);
    layout->addWidget(line);
    m_window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = m_window->frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        m_window->move(place.topLeft());
    }
    m_window->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitNote::~WaitNote()
{
    QApplication::restoreOverrideCursor();
    m_window->hide();
}

bool WaitNote::CanShow()
{
    return !DisplayClosed() && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

void WaitNote::Wait(int milliseconds)
{
    // The event loop never runs again once the display is gone.
    if (DisplayClosed()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, milliseconds)));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace win
