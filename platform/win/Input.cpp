// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Input.h"

#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>

using namespace win::detail;

namespace {

// The handle as SetCapture last recorded it. It can name a window that is gone or whose grab Qt
// has ended; GetCapture checks for that and clears it, so ask there when the answer must be
// current.
HWND& captureWindow()
{
    static HWND h = nullptr;
    return h;
}

// Hover tracking of one window: the hover time runs again whenever the
// pointer moves more than a few pixels from where it rested.
class HoverWatch : public QObject {
public:
    // The hover time runs from construction, so a pointer that already rests needs no further move
    // to be reported.
    HoverWatch(QWidget* w, HWND hwnd, int ms) : m_widget(w), m_hwnd(hwnd)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { fire(); });
        // Without tracking, Qt sends moves only while a button is pressed, and the rest point
        // would never follow the pointer.
        w->setMouseTracking(true);
        w->installEventFilter(this);
        m_timer.start();
    }
    ~HoverWatch() override
    {
        // The widget may have been destroyed first; the QPointer is null then.
        if (m_widget)
            m_widget->removeEventFilter(this);
    }

private:
    // Only watches: it returns false throughout, so the widget still gets each event.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            // The distance is |dx| + |dy| from the rest point, not from the last move, so slow
            // drifting adds up. From (10,10), a move to (12,12) gives 4 and the time runs on;
            // (13,12) gives 5, becomes the new rest point and starts the time again.
            if ((p - m_rest).manhattanLength() > 4) {
                m_rest = p;
                m_timer.start();
            }
        } else if (e->type() == QEvent::Leave) {
            m_timer.stop();
            // The timer stops at once, but the watch leaves the map only when events next run.
            // With this as the context object, the call is dropped if the watch is deleted before
            // then.
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return false;
    }
    // A watch reports once. It leaves the map before the message goes out, so a handler that calls
    // TrackMouseEvent again starts a fresh watch; handle and point are copied first so that
    // nothing here reads the watch after finish.
    void fire()
    {
        const HWND h = m_hwnd;
        const QPoint p = m_rest;
        finish();
        if (CWnd* w = CWnd::FromHandle(h))
            Guarded(h, WM_MOUSEHOVER, [&] { w->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(WORD(p.x()), WORD(p.y()))); });
    }
    void finish();

    QPointer<QWidget> m_widget;
    HWND m_hwnd;
    QTimer m_timer;
    QPoint m_rest;
};

// At most one watch per window. The map owns its watches: whoever erases an entry also calls
// deleteLater on it.
std::map<HWND, HoverWatch*>& hoverWatches()
{
    static std::map<HWND, HoverWatch*> m;
    return m;
}

// Drops the watch only while the map still holds this very one. TrackMouseEvent may have put a
// newer watch in its place, and a late call from the old one, already due for deletion, must not
// erase that. Deletion is deferred because the call can come from the watch's own timer.
void HoverWatch::finish()
{
    auto& all = hoverWatches();
    auto it = all.find(m_hwnd);
    if (it != all.end() && it->second == this) {
        all.erase(it);
        deleteLater();
    }
}

struct CursorShape {
    std::uintptr_t id;
    Qt::CursorShape shape;
};

// A cursor handle is the address of an entry here, so the table must keep its place for the whole
// run. LoadCursor finds the entry by id, SetCursor by address: 32513 gives the second entry, which
// shows the I-beam.
const CursorShape kCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},        {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32644, Qt::SizeHorCursor},      {32645, Qt::SizeVerCursor},
    {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
};

// What SetCursor was last given, whichever widget showed it; restoring a widget's own cursor
// leaves it unchanged.
HCURSOR& currentCursor()
{
    static HCURSOR c = nullptr;
    return c;
}

// The widget whose window is asked for its cursor (WM_SETCURSOR) just now.
QPointer<QWidget>& askedWidget()
{
    static QPointer<QWidget> w;
    return w;
}

// A widget keeps the cursor it had before the program set one (a QCursor, or
// false for none), so its window's default handling can show it again.
constexpr const char* kOwnCursor = "mirtalOwnCursor";

// The own cursor is saved only the first time; a second call would otherwise save the program's
// cursor as the widget's own.
void putCursor(QWidget* w, const QCursor& cursor)
{
    if (!w->property(kOwnCursor).isValid())
        w->setProperty(kOwnCursor,
                       w->testAttribute(Qt::WA_SetCursor) ? QVariant::fromValue(w->cursor()) : QVariant(false));
    w->setCursor(cursor);
}

void restoreOwnCursor(QWidget* w)
{
    const QVariant own = w->property(kOwnCursor);
    if (!own.isValid())
        return;
    // An invalid value removes the property, so the next putCursor saves the own cursor afresh.
    w->setProperty(kOwnCursor, QVariant());
    if (own.typeId() == QMetaType::QCursor)
        w->setCursor(own.value<QCursor>());
    else
        w->unsetCursor();
}

// WM_SETCURSOR to a window whose default asks its parent in turn; true when
// one of them answered that it set the cursor.
bool askForCursor(CWnd* wnd, HWND under, LPARAM hit)
{
    bool parentSet = false;
    // The handle is kept, not the pointer: a handler may destroy the window before the parent is
    // asked, and the lookup then fails cleanly.
    const HWND self = wnd->m_hWnd;
    // Climbs one level per call and ends at a window without WS_CHILD. The window under the
    // pointer is passed on unchanged, so each ancestor learns which one it is answering for.
    const std::function<void()> askParent = [&] {
        CWnd* w = CWnd::FromHandle(self);
        if (w && (w->GetStyle() & WS_CHILD))
            if (CWnd* p = w->GetParent())
                parentSet = askForCursor(p, under, hit);
    };
    const LRESULT r = Dispatch(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), hit, &askParent);
    return r != 0 || parentSet;
}

} // namespace

// A handle without a window or widget changes nothing and returns the present capture.
HWND SetCapture(HWND hWnd)
{
    const HWND old = captureWindow();
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w || !w->widget())
        return old;
    captureWindow() = hWnd;
    // Moves without a button pressed come too, as on Windows.
    w->widget()->setMouseTracking(true);
    // Record and grab move before the old window is told, so its handler already finds the new
    // state. A window that captures again while it has the capture hears nothing.
    w->widget()->grabMouse();
    if (old && old != hWnd)
        if (CWnd* before = CWnd::FromHandle(old))
            before->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

// The record is cleared before the message, so a handler that calls GetCapture gets null. The
// result is TRUE even when nothing was captured.
BOOL ReleaseCapture()
{
    const HWND old = captureWindow();
    captureWindow() = nullptr;
    if (CWnd* w = CWnd::FromHandle(old)) {
        if (w->widget())
            w->widget()->releaseMouse();
        w->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    // A window gone, or a grab Qt ended (its window hidden), holds no capture.
    CWnd* w = CWnd::FromHandle(captureWindow());
    // A stale record is forgotten silently, without WM_CAPTURECHANGED.
    if (!w || !w->widget() || QWidget::mouseGrabber() != w->widget())
        captureWindow() = nullptr;
    return captureWindow();
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

// The flags are tested in order: a query or a cancel returns before TME_HOVER could start a watch.
// TME_LEAVE alone needs no work, since leaving is reported anyway.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track)
        return FALSE;
    CWnd* w = CWnd::FromHandle(track->hwndTrack);
    if (!w || !w->widget())
        return FALSE;
    auto& all = hoverWatches();
    auto it = all.find(track->hwndTrack);
    if (track->dwFlags & TME_QUERY) {
        // TME_LEAVE is reported every time, TME_HOVER only while a watch is in the map; the hover
        // time is not filled in.
        track->dwFlags = TME_LEAVE | (it != all.end() ? TME_HOVER : 0);
        return TRUE;
    }
    if (track->dwFlags & TME_CANCEL) {
        if ((track->dwFlags & TME_HOVER) && it != all.end()) {
            it->second->deleteLater();
            all.erase(it);
        }
        return TRUE;
    }
    if (track->dwFlags & TME_HOVER) {
        // A repeated request replaces the watch, so the hover time starts over.
        if (it != all.end()) {
            it->second->deleteLater();
            all.erase(it);
        }
        // HOVER_DEFAULT has all bits set and would turn into -1 as an int, so it is mapped to 400
        // ms first.
        const int ms = track->dwHoverTime == HOVER_DEFAULT ? 400 : int(track->dwHoverTime);
        all[track->hwndTrack] = new HoverWatch(w->widget(), track->hwndTrack, ms);
    }
    return TRUE;
}

HWND WindowFromPoint(POINT screen)
{
    QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y));
    return w ? HandleOfWidget(w) : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT client)
{
    CWnd* p = CWnd::FromHandle(parent);
    if (!p)
        return nullptr;
    CRect area;
    p->GetClientRect(area);
    if (!area.PtInRect(client))
        return nullptr;
    // The topmost child first: the last made lies over the others.
    const std::vector<CWnd*> children = p->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Where a child has a frame widget, that one's geometry counts, borders included.
        // Top-level windows are passed over because their geometry is in screen coordinates.
        QWidget* w = (*it)->frameWidget() ? (*it)->frameWidget() : (*it)->widget();
        if (w && !w->isWindow() && w->geometry().contains(QPoint(client.x, client.y)))
            return (*it)->m_hWnd;
    }
    return parent;
}

// The name is never read as text: its pointer value is the id.
HCURSOR LoadCursor(void*, const char* name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    for (const CursorShape& c : kCursors)
        if (c.id == id)
            return reinterpret_cast<HCURSOR>(const_cast<CursorShape*>(&c));
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR old = currentCursor();
    currentCursor() = cursor;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Handles are compared, never followed, so an unknown one shows the arrow. Null hides the
    // pointer.
    for (const CursorShape& c : kCursors)
        if (reinterpret_cast<HCURSOR>(const_cast<CursorShape*>(&c)) == cursor)
            shape = c.shape;
    if (!cursor)
        shape = Qt::BlankCursor;
    QWidget* target = nullptr;
    // The capture window comes first, then the widget being asked through WM_SETCURSOR, even if a
    // parent's handler answers, and last whatever lies under the pointer. With no target the
    // cursor is only recorded.
    if (CWnd* capture = CWnd::FromHandle(GetCapture()))
        target = capture->widget();
    if (!target)
        target = askedWidget();
    if (!target)
        target = QApplication::widgetAt(QCursor::pos());
    if (target)
        putCursor(target, QCursor(shape));
    return old;
}

HCURSOR GetCursor() { return currentCursor(); }

namespace win::detail {

void AskCursor(QWidget* widget, HWND hwnd, UINT mouseMessage)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd || !widget || GetCapture())
        return;
    // A handler may destroy the widget while it is asked; the pointer is null then and nothing is
    // restored.
    const QPointer<QWidget> w(widget);
    // The earlier value is put back afterwards, so one ask may run inside another.
    const QPointer<QWidget> before = askedWidget();
    askedWidget() = widget;
    const bool set = askForCursor(wnd, hwnd, MAKELPARAM(HTCLIENT, WORD(mouseMessage)));
    askedWidget() = before;
    // Nobody set one: the window's own cursor shows, as its class cursor would.
    if (!set && w)
        restoreOwnCursor(w);
}

} // namespace win::detail

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return TRUE;
}

namespace {
std::optional<UINT>& heldModifiers()
{
    static std::optional<UINT> held;
    return held;
}
} // namespace

void win::SetHeldModifiers(std::optional<UINT> mkFlags) { heldModifiers() = mkFlags; }

short GetKeyState(int virtualKey)
{
    bool down = false;
    // Held flags replace the keyboard entirely: with a value of 0, Shift reads as up even while it
    // is pressed.
    if (const std::optional<UINT>& held = heldModifiers()) {
        down = (virtualKey == VK_SHIFT && (*held & MK_SHIFT)) || (virtualKey == VK_CONTROL && (*held & MK_CONTROL)) ||
               (virtualKey == VK_MENU && (*held & 0x20));
    } else {
        // Asks for the keys as they are now, not as they stood at the last event handled.
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        down = (virtualKey == VK_SHIFT && (mods & Qt::ShiftModifier)) ||
               (virtualKey == VK_CONTROL && (mods & Qt::ControlModifier)) ||
               (virtualKey == VK_MENU && (mods & Qt::AltModifier));
    }
    // The high bit makes the short negative (-32768), so callers may test for a value below 0 as
    // well as for the bit.
    return down ? short(0x8000) : short(0);
}
