// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/HeldInput.h"

#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace win {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

// Input reaches a window (QWindow) before its widgets: held there, a key has not yet been
// matched against shortcuts nor a click against a popup, and handed on to the same window it
// takes the whole way a key or click takes.
class InputHolder : public QObject {
public:
    static InputHolder& Get()
    {
        static auto* holder = [] {
            auto* h = new InputHolder;
            qApp->installEventFilter(h);
            return h;
        }();
        return *holder;
    }

    void Begin()
    {
        // The handler that waited is the one to return before anything is handed on: the
        // outermost of the waits while input stays held.
        const int depth = detail::EventDepth();
        m_depth = Holding() ? std::min(m_depth, depth) : depth;
        ++m_waits;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && std::find(m_shown.begin(), m_shown.end(), w) == m_shown.end())
                m_shown.emplace_back(w);
    }

    void End()
    {
        if (--m_waits == 0)
            handOnSoon(0);
    }

    bool Holding() const { return m_waits > 0 || m_handing || !m_queue.empty(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!isUserInput(e->type()) || !o->isWindowType() || e == m_passing || !Holding() ||
            QApplication::activePopupWidget())
            return false;
        auto* window = static_cast<QWindow*>(o);
        if (std::find(m_shown.begin(), m_shown.end(), window) == m_shown.end())
            return false;
        m_queue.push_back({window, std::unique_ptr<QEvent>(e->clone())});
        if (m_waits == 0)
            handOnSoon(kLaterMs);
        return true;
    }

private:
    static constexpr int kLaterMs = 20;

    struct Kept {
        QPointer<QWindow> to;
        std::unique_ptr<QEvent> event;
    };

    void handOnSoon(int milliseconds)
    {
        if (m_due)
            return;
        m_due = true;
        QTimer::singleShot(milliseconds, this, [this] {
            m_due = false;
            handOn();
        });
    }

    void handOn()
    {
        if (m_waits > 0 || m_handing)
            return; // the end of the wait, or the loop below, goes on with it
        // A nested event loop of the handler that waited (a page it loads, a box it shows)
        // runs timers too: its own input comes after it.
        if (detail::EventDepth() >= std::max(m_depth, 1)) {
            handOnSoon(kLaterMs);
            return;
        }
        m_handing = true;
        // Held input must never stay held for good, whatever a handler lets out.
        struct Done {
            InputHolder& holder;
            ~Done()
            {
                holder.m_handing = false;
                holder.m_passing = nullptr;
                if (holder.m_queue.empty())
                    holder.m_shown.clear();
                else
                    holder.handOnSoon(0);
            }
        } done{*this};
        while (!m_queue.empty()) {
            Kept next = std::move(m_queue.front());
            m_queue.pop_front();
            if (!next.to)
                continue;
            m_passing = next.event.get();
            QCoreApplication::sendEvent(next.to, next.event.get());
        }
    }

    int m_waits = 0;
    int m_depth = 0;
    bool m_handing = false;
    bool m_due = false;
    const QEvent* m_passing = nullptr;
    std::vector<QPointer<QWindow>> m_shown;
    std::deque<Kept> m_queue;
};

} // namespace

HeldInput::HeldInput() : m_on(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (m_on)
        InputHolder::Get().Begin();
}

HeldInput::~HeldInput()
{
    if (m_on)
        InputHolder::Get().End();
}

} // namespace win
