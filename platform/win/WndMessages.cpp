// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Wnd.h"

#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>

// Message dispatch: message maps, sent and posted messages, the exception boundary and timers.

namespace win::detail {
namespace {

// Stack of the dispatches now running, innermost last. The pointers refer to local variables of
// Dispatch, so an entry is valid just while its call runs. Default and DefWindowProc read the
// current message from here.
std::vector<DispatchFrame*>& frames()
{
    static std::vector<DispatchFrame*> f;
    return f;
}

// The queue of posted messages rides on Qt's event queue.
class PostedMessage : public QEvent {
public:
    // Registered once and then kept, because event() recognises its messages by comparing with
    // this same number.
    static QEvent::Type eventType()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l) : QEvent(eventType()), hwnd(h), message(m), wParam(w), lParam(l)
    {
    }
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PostedMessageReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != PostedMessage::eventType())
            return QObject::event(e);
        auto* pm = static_cast<PostedMessage*>(e);
        // Posting and delivery are apart in time, so the handle is looked up again here; a message
        // for a destroyed window is dropped and counts as consumed.
        if (!CWnd::FromHandle(pm->hwnd))
            return true; // the window went away meanwhile
        MSG msg;
        msg.hwnd = pm->hwnd;
        msg.message = pm->message;
        msg.wParam = pm->wParam;
        msg.lParam = pm->lParam;
        // A raised depth tells KillTimer that a handler may be on the call stack. Guarded catches
        // what the handler throws, so such an exception does not skip the decrement below.
        ++EventDepth();
        Guarded(pm->hwnd, pm->message, [&] {
            // Like a message loop, posted messages pass pre-translation first.
            if (WalkPreTranslateTree(&msg))
                return;
            // A second lookup is needed because a pre-translation step may have destroyed the
            // window and still returned false.
            if (CWnd* target = CWnd::FromHandle(pm->hwnd))
                Dispatch(target, pm->message, pm->wParam, pm->lParam);
        });
        --EventDepth();
        return true;
    }
};

PostedMessageReceiver& receiver()
{
    static PostedMessageReceiver* r = [] {
        auto* p = new PostedMessageReceiver;
        // Posted messages run on the user-interface thread, whoever posts first.
        if (qApp)
            p->moveToThread(qApp->thread());
        return p;
    }();
    return *r;
}

} // namespace

namespace {

// Where an exception left the window procedures: the innermost dispatch it passed.
struct ThrowSite {
    HWND hwnd = nullptr;
    UINT message = 0;
    // Marks a recorded site, since a zero message number alone could not tell one from the empty
    // state.
    bool set = false;
};

ThrowSite& throwSite()
{
    static ThrowSite site;
    return site;
}

} // namespace

// Runs work and turns an exception into a report instead of letting it reach the caller. The calls
// nest: when a handler pumps messages and an inner handler throws, the inner call reports its own
// site and then gives the outer one its saved state back.
void Guarded(HWND hwnd, UINT message, const std::function<void()>& work)
{
    const ThrowSite outer = throwSite();
    throwSite() = {};
    try {
        work();
        throwSite() = outer;
    } catch (...) {
        const ThrowSite site = throwSite();
        throwSite() = outer;
        // Without a recorded site the exception arose outside any Dispatch, for instance directly
        // in a PreTranslateMessage; the handle and message given by the caller stand in.
        ReportHandlerException(std::current_exception(), site.set ? site.hwnd : hwnd,
                               site.set ? site.message : message);
    }
}

// Runs one message through WindowProc with its frame on the stack, so that Default can find the
// parameters again. Exceptions go on to the caller after their site is noted. The frame keeps the
// qtDefault pointer itself, so the function must outlive this call.
LRESULT Dispatch(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, const std::function<void()>* qtDefault)
{
    DispatchFrame frame;
    frame.wnd = wnd;
    frame.message = message;
    frame.wParam = wParam;
    frame.lParam = lParam;
    frame.qtDefault = qtDefault;
    frames().push_back(&frame);
    // The destructor pops on a normal return and on an exception alike; otherwise the stack would
    // keep a pointer to a dead frame.
    struct Pop {
        ~Pop() { frames().pop_back(); }
    } pop;
    // Read beforehand because the handler may destroy the window, and the catch block must not
    // touch wnd.
    const HWND hwnd = wnd->m_hWnd;
    try {
        return wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        // The innermost dispatch catches first and the outer ones leave its record alone. If
        // WM_SYSCOMMAND sends WM_CLOSE and that handler throws, WM_CLOSE is what gets recorded.
        if (!throwSite().set)
            throwSite() = ThrowSite{hwnd, message, true};
        throw;
    }
}

void NotifyParent(HWND control, UINT code)
{
    CWnd* c = CWnd::FromHandle(control);
    if (!c)
        return;
    CWnd* parent = c->GetParent();
    if (!parent)
        return;
    // The id goes in the low word and the code in the high word: id 5 with code 1 gives
    // 0x00010005. The send is synchronous, so the parent's handler has finished when this returns.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(c->GetDlgCtrlID()), WORD(code)), reinterpret_cast<LPARAM>(control));
}

// Before the application object exists, every thread counts as the user-interface thread.
bool OnUiThread() { return !qApp || QThread::currentThread() == qApp->thread(); }

} // namespace win::detail

using namespace win::detail;

// ---- CCmdTarget -------------------------------------------------------------

const win::MessageMap* CCmdTarget::GetThisMessageMap()
{
    // The entry with a null thunk ends the list; DispatchMessageMap has no other bound.
    static const win::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
    static const win::MessageMap map = {nullptr, entries};
    return &map;
}

const win::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches the maps from the most derived class to its bases. The first matching entry decides,
// even when its thunk returns false: no later entry or base class is then tried, and result stays
// untouched.
bool CCmdTarget::DispatchMessageMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const bool keyed = message == WM_COMMAND || message == WM_NOTIFY;
    // OnChildNotify adds WM_REFLECT_BASE to the message, so WM_COMMAND (0x111) arrives as the base
    // plus 0x111, inside this range.
    const bool reflected = message >= WM_REFLECT_BASE && message < WM_REFLECT_BASE + 0x400;
    for (const win::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const win::MessageMapEntry* e = map->entries; e->thunk; ++e) {
            if (e->message != message)
                continue;
            // Both ends of the id range count: an entry from 100 to 105 takes 105 but not 106. An
            // entry for one id needs lastId equal to id.
            if (keyed && (e->code != code || id < e->id || id > e->lastId))
                continue;
            if (reflected && e->code != code)
                continue;
            LRESULT r = 0;
            if (e->thunk(this, wParam, lParam, &r)) {
                if (result)
                    *result = r;
                return true;
            }
            // A reflection handler that declined: the parent handles it.
            return false;
        }
    }
    return false;
}

// Qt stacks override cursors, so nested calls need as many calls of EndWaitCursor before the
// normal cursor returns.
void CCmdTarget::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CCmdTarget::EndWaitCursor()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// ---- CWnd: message map --------------------------------------------------------

const win::MessageMap* CWnd::GetThisMessageMap()
{
    static const win::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
    // The base is a function, called during the search, which leads from here to the map of
    // CCmdTarget.
    static const win::MessageMap map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

const win::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
// ---- Messages -------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    // Runs the handler at once on the calling thread, without pre-translation. No Guarded stands
    // here, so an exception passes through to the sender.
    return Dispatch(this, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The default runs when no handler took the message, including when a matching thunk returned
    // false.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        // OnNotify reads through lParam without a test of its own, so a null one must stop here.
        if (lParam && OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    return DispatchMessageMap(message, 0, 0, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // lParam carries the handle of the sending control. When it is zero, as for a menu command,
    // the command goes straight to this window's map.
    if (lParam) {
        CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam));
        LRESULT r = 0;
        // The control gets the first chance through its reflection entries; if it accepts, this
        // window's own map is not searched.
        if (control && control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
            return TRUE;
    }
    LRESULT r = 0;
    return DispatchMessageMap(WM_COMMAND, code, id, wParam, lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    CWnd* control = FromHandle(hdr->hwndFrom);
    if (control && control != this && control->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    // Code and id come from the header, not from wParam.
    return DispatchMessageMap(WM_NOTIFY, hdr->code, UINT(hdr->idFrom), wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT code = 0;
    if (message == WM_COMMAND)
        code = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        code = reinterpret_cast<NMHDR*>(lParam)->code;
    else
        return FALSE;
    return DispatchMessageMap(WM_REFLECT_BASE + message, code, 0, wParam, lParam, result);
}

// Repeats the default action for the message this window is handling, with the parameters it
// arrived with. The search runs from the innermost frame because a message to another window may
// lie on top. Outside a dispatch to this window the answer is 0.
LRESULT CWnd::Default()
{
    auto& f = frames();
    for (auto it = f.rbegin(); it != f.rend(); ++it)
        if ((*it)->wnd == this)
            return DefWindowProc((*it)->message, (*it)->wParam, (*it)->lParam);
    return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& f = frames();
    if (!f.empty()) {
        DispatchFrame* top = f.back();
        // Qt's own handling belongs to the event that started this dispatch. A nested SendMessage
        // pushes a frame without qtDefault and so falls through to the switch.
        if (top->wnd == this && top->message == message && top->qtDefault) {
            // The flag is set before the call, so a second Default, or one made from within Qt's
            // handling, does not process the event twice.
            if (!top->qtDefaultRan) {
                top->qtDefaultRan = true;
                (*top->qtDefault)();
            }
            return 0;
        }
    }
    switch (message) {
    case WM_SETTEXT:
        m_impl->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (QWidget* f = frameWidget(); f && f->isWindow())
            f->setWindowTitle(QString::fromStdString(m_impl->text));
        else if (QWidget* w = widget())
            w->update(); // a window that draws itself shows its new text
        return TRUE;
    case WM_GETTEXT: return CopyTextOut(m_impl->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(m_impl->text.size());
    // WM_MOVE and WM_SIZE originate here for this message, so a handler that does not call Default
    // suppresses both.
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos || !m_hWnd)
            return 0;
        const HWND self = m_hWnd;
        if (!(pos->flags & SWP_NOMOVE)) {
            POINT p{0, 0};
            // A child reports its position within its parent, a top-level window the screen
            // position of its client area.
            if (GetStyle() & WS_CHILD) {
                p.x = widget()->x();
                p.y = widget()->y();
            } else {
                ClientToScreen(&p);
            }
            // Negative coordinates wrap into 16 bits: -5 travels as 0xFFFB, so a receiver must
            // read each word as signed.
            SendMessage(WM_MOVE, 0, MAKELPARAM(WORD(p.x), WORD(p.y)));
        }
        // The WM_MOVE handler may have destroyed the window, so the saved handle is tested before
        // members are used again.
        if (IsWindow(self) && !(pos->flags & SWP_NOSIZE)) {
            CRect rc;
            GetClientRect(rc);
            // Minimised is tested first, since Qt can keep the maximised flag set on a minimised
            // window.
            const UINT type = IsIconic() ? SIZE_MINIMIZED : (IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED);
            SendMessage(WM_SIZE, type, MAKELPARAM(WORD(rc.Width()), WORD(rc.Height())));
        }
        return 0;
    }
    // A handler that wants to keep the window open must not call Default.
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_SYSCOMMAND:
        // Windows reserves the low four bits of the command for itself: 0xF063 is masked to
        // 0xF060, which is SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_HELP:
    case WM_MOUSEWHEEL:
        // Unhandled, these go on to the parent.
        if (GetStyle() & WS_CHILD)
            if (CWnd* p = GetParent())
                return p->SendMessage(message, wParam, lParam);
        return 0;
    default: return 0;
    }
}

// ---- Timers ---------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*)
{
    // Id 0 is refused because a return of 0 means failure.
    if (!m_hWnd || id == 0)
        return 0;
    // An id already in use keeps its QTimer and connection; the start below merely restarts it
    // with the new interval.
    auto& t = m_impl->timers[id];
    if (!t) {
        t = std::make_unique<QTimer>();
        // The callback holds the handle instead of the object, so a tick finds out whether the
        // window still exists.
        const HWND h = m_hWnd;
        QObject::connect(t.get(), &QTimer::timeout, [h, id] {
            if (CWnd* w = CWnd::FromHandle(h)) {
                ++EventDepth();
                Guarded(h, WM_TIMER, [w, id] { Dispatch(w, WM_TIMER, id, 0); });
                --EventDepth();
            }
        });
    }
    // Intervals have a floor of 10 ms: 1 becomes 10, while 50 stays 50.
    t->start(int(std::max<UINT>(elapseMs, 10)));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end())
        return FALSE;
    // The timer may be the one whose tick is running now: then it is freed later.
    it->second->stop();
    // Ownership passes to Qt and the map slot is left empty, so the erase below frees nothing.
    // With no event running, the erase deletes the timer itself.
    if (EventDepth() > 0)
        it->second.release()->deleteLater();
    m_impl->timers.erase(it);
    return TRUE;
}

// ---- Default handlers -----------------------------------------------------------

void CWnd::OnPaint() { Default(); }
// These handlers ignore their arguments, as Default takes them from the dispatch frame. An
// override that passes changed values to its base version does not change the default action.
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
// The default answer is 0, which by Windows convention lets creation go on.
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }

// ---- Handle functions -------------------------------------------------------------

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Off the user-interface thread the window is looked up when the message arrives.
    if (!hWnd || (OnUiThread() && !IsWindow(hWnd)))
        return FALSE;
    // Qt's queue takes ownership of the event, and postEvent may be called from any thread.
    QCoreApplication::postEvent(&receiver(), new PostedMessage(hWnd, message, wParam, lParam));
    return TRUE;
}

namespace win {

// Offers the message to the target and then to each parent until one takes it. The first window
// without WS_CHILD is the last one asked, so a dialog's owner is not reached.
bool WalkPreTranslateTree(MSG* msg)
{
    for (CWnd* w = CWnd::FromHandle(msg->hwnd); w;) {
        const HWND h = w->m_hWnd;
        if (w->PreTranslateMessage(msg))
            return true;
        w = CWnd::FromHandle(h); // the handler may have destroyed it
        if (!w || !(w->GetStyle() & WS_CHILD))
            break;
        w = w->GetParent();
    }
    return false;
}

// Handles events for about forMs milliseconds; with 0 it still makes one full pass. A slow handler
// can make it run over.
void PumpMessages(int forMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents leaves deleteLater objects alone, so they are freed here, among them
        // timers that KillTimer handed over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With forMs at 100 and 30 ms gone, the timer below is set for 70. An earlier event ends
        // the wait, and the next round computes the rest anew.
        const qint64 left = forMs - t.elapsed();
        if (left <= 0)
            break;
        // Sleep until the next event or the end of the time, instead of spinning: a
        // spinning wait takes the processor from the workers and timers it waits for.
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace win
