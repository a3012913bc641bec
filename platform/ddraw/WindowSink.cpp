// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/ddraw/WindowSink.h"

#include "platform/win/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>

#include <functional>
#include <map>

namespace ddraw::detail {
namespace {

// Keeps one shared Sink per window handle and shows its pixels through a Qt child widget. SinkOf
// makes the entry and has attach hang a Tracker on the window's widget; the Tracker keeps the
// client rectangle current and, when destroyed, marks the sink dead and drops it from the map.
// PostRepaint queues showView, which places a PresentView over the drawn rectangle, and
// ReleaseSink removes that view. g_sinksMutex guards the map, while each sink's own mutex guards
// its pixels and geometry.
std::mutex g_sinksMutex;
std::map<HWND, std::shared_ptr<Sink>>& sinks()
{
    static std::map<HWND, std::shared_ptr<Sink>> map;
    return map;
}

// Compares the pointer as well as the handle, so a late call for an old sink leaves a newer one
// under the same handle in place.
void eraseSink(const std::shared_ptr<Sink>& sink)
{
    std::lock_guard lock(g_sinksMutex);
    auto it = sinks().find(sink->window);
    if (it != sinks().end() && it->second == sink)
        sinks().erase(it);
}

bool onUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs on the user-interface thread: at once when called there, else queued.
void runOnUi(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (onUiThread())
        fn();
    else
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

QWidget* widgetOf(HWND window)
{
    CWnd* wnd = CWnd::FromHandle(window);
    return wnd ? wnd->widget() : nullptr;
}

// Follows the client widget's place on the screen; dies with the widget.
class Tracker : public QObject {
public:
    Tracker(std::shared_ptr<Sink> sink, QWidget* widget) : QObject(widget), m_sink(std::move(sink)), m_widget(widget) {}
    ~Tracker() override
    {
        {
            std::lock_guard lock(m_sink->mutex);
            m_sink->alive = false;
            m_sink->known = false;
        }
        eraseSink(m_sink);
    }

    void update()
    {
        const QRect r(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
        std::lock_guard lock(m_sink->mutex);
        m_sink->client = r;
        m_sink->known = true;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ParentChange: update(); break;
        default: break;
        }
        return false;
    }

private:
    std::shared_ptr<Sink> m_sink;
    QWidget* m_widget;
};

// Shows the sink's pixels over the client area, as a screen would.
class PresentView : public QWidget {
public:
    PresentView(std::shared_ptr<Sink> sink, QWidget* parent) : QWidget(parent), m_sink(std::move(sink))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        std::lock_guard lock(m_sink->mutex);
        // pos() is the view's offset in the client area and so picks the matching part of the
        // client-sized image: a view at (40, 30) shows the image from (40, 30) on.
        if (!m_sink->image.isNull())
            painter.drawImage(rect(), m_sink->image, QRect(pos(), size()));
    }

private:
    std::shared_ptr<Sink> m_sink;
};

void attach(const std::shared_ptr<Sink>& sink)
{
    if (sink->attached)
        return;
    QWidget* widget = widgetOf(sink->window);
    // A handle without a widget makes this sink dead for good; a later SinkOf starts a new one.
    if (!widget) {
        {
            std::lock_guard lock(sink->mutex);
            sink->alive = false;
        }
        eraseSink(sink);
        return;
    }
    sink->attached = true;
    auto* tracker = new Tracker(sink, widget);
    // A widget gets no Move event when an ancestor moves, though its place on the screen changes,
    // so the filter sits on the whole parent chain.
    for (QWidget* w = widget; w; w = w->parentWidget())
        w->installEventFilter(tracker);
    tracker->update();
}

void showView(const std::shared_ptr<Sink>& sink)
{
    attach(sink);
    QRect drawn;
    {
        // The rectangle is copied out so that the widget calls below run without the lock, which
        // paintEvent takes too.
        std::lock_guard lock(sink->mutex);
        if (!sink->alive)
            return;
        drawn = sink->drawn;
    }
    QWidget* widget = widgetOf(sink->window);
    if (!widget || drawn.isEmpty() || sink->clippers.load() == 0)
        return;
    if (!sink->view)
        sink->view = new PresentView(sink, widget);
    sink->view->setGeometry(drawn);
    sink->view->raise();
    sink->view->show();
    sink->view->update();
}

} // namespace

std::shared_ptr<Sink> FindSink(HWND window)
{
    std::lock_guard lock(g_sinksMutex);
    auto it = sinks().find(window);
    return it == sinks().end() ? nullptr : it->second;
}

std::shared_ptr<Sink> SinkOf(HWND window)
{
    std::shared_ptr<Sink> sink;
    {
        std::lock_guard lock(g_sinksMutex);
        auto& slot = sinks()[window];
        if (!slot)
            slot = std::make_shared<Sink>(window);
        sink = slot;
    }
    // Must run after the map lock is released: attach may call eraseSink, which takes g_sinksMutex
    // again.
    runOnUi([sink] { attach(sink); });
    return sink;
}

void PostRepaint(const std::shared_ptr<Sink>& sink)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || sink->repaintPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [sink] {
            // Cleared before the view is updated, so pixels changed during showView queue another
            // repaint instead of being missed.
            sink->repaintPosted = false;
            showView(sink);
        },
        Qt::QueuedConnection);
}

void ReleaseSink(const std::shared_ptr<Sink>& sink)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last clipper.
    if (sink->clippers.fetch_sub(1) != 1)
        return;
    runOnUi([sink] {
        // A clipper may have been bound while this call waited in the queue; the view then stays.
        if (sink->clippers.load() != 0)
            return;
        if (sink->view) {
            sink->view->hide();
            sink->view->deleteLater();
            sink->view = nullptr;
        }
        std::lock_guard lock(sink->mutex);
        sink->drawn = QRect();
    });
}

} // namespace ddraw::detail
