// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Keys and clicks that come while the program waits for something outside it wait too:
// they reach their window once the handler that waited has returned, in the order they
// came, also past the event loops that handler runs after its wait. A window shown during
// the wait (its note) takes its own input at once.
#include "platform/win/HeldInput.h"
#include "platform/win/Wnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that notes the input it gets.
class Noting : public QWidget {
public:
    Noting(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

protected:
    void keyPressEvent(QKeyEvent* e) override { m_log.push_back(m_name + " key " + e->text().toStdString()); }
    void keyReleaseEvent(QKeyEvent*) override {}
    void mousePressEvent(QMouseEvent*) override { m_log.push_back(m_name + " click"); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Input as the window system hands it to a window.
void send(QWidget& w, QEvent&& e) { QCoreApplication::sendEvent(w.windowHandle(), &e); }

void typeInto(QWidget& w, const char* text)
{
    send(w, QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text));
    send(w, QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text));
}

void clickInto(QWidget& w)
{
    const QPointF at(5, 5);
    send(w,
         QMouseEvent(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    send(w,
         QMouseEvent(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(HeldInput, InputDuringAWaitReachesItsWindowInOrderOnceTheHandlerThatWaitedReturned)
{
    std::vector<std::string> log;
    Noting main(log, "main");
    main.resize(100, 60);
    main.show();
    ASSERT_TRUE(main.windowHandle());
    bool handlerDone = false;
    // A handler of the window layer (as a key's or a timer's) that waits, then goes on with
    // an event loop of its own (a page it loads).
    win::CallSoon([&] {
        {
            win::HeldInput held;
            typeInto(main, "1");
            clickInto(main);
            Noting note(log, "note");
            note.resize(80, 30);
            note.show();
            typeInto(note, "n");
            runEvents(50);
            typeInto(main, "2");
            runEvents(50);
        }
        log.push_back("wait over");
        typeInto(main, "3");
        runEvents(50);
        log.push_back("handler done");
        handlerDone = true;
    });
    for (int i = 0; i < 500 && (log.empty() || log.back() != "main key 3"); ++i)
        runEvents(10);
    EXPECT_TRUE(handlerDone);
    const std::vector<std::string> want{"note key n", "wait over",  "handler done", "main key 1",
                                        "main click", "main key 2", "main key 3"};
    EXPECT_EQ(log, want);

    // Nothing is held once the wait is over: input goes straight to its window.
    log.clear();
    typeInto(main, "5");
    EXPECT_EQ(log, std::vector<std::string>{"main key 5"});
}

} // namespace
