// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Wnd.h"

#include "platform/win/DataExchange.h"
#include "platform/win/Gdi.h"
#include "platform/win/Menu.h"
#include "platform/win/StatusBar.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WndImpl.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <unordered_map>

// The window object's core: handles, creation, destruction, relations and styles.
// Messages are in WndMessages.cpp, place and state in WndPlace.cpp, text in WndText.cpp.

namespace win::detail {
namespace {

// The table from handle to window object. A handle counts as existing exactly while it has an
// entry here: creation adds it, subclassing points it at another object, and destroyTree removes
// it.
struct Registry {
    std::unordered_map<HWND, CWnd*> windows;
    // Starts at 1 because a handle of 0 would be null, which stands for no window.
    std::uintptr_t next = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

HWND newHandle(CWnd* wnd)
{
    Registry& r = registry();
    // The counter only goes up, so a stale handle finds no entry instead of a newer window. Counts
    // 1 and 2 give the handles 0x10 and 0x20.
    HWND h = reinterpret_cast<HWND>(r.next++ << 4);
    r.windows[h] = wnd;
    return h;
}

void setLink(QWidget* w, HWND h)
{
    // A widget that is not a WidgetLink is left as it is. A null handle cuts the link.
    if (auto* link = dynamic_cast<WidgetLink*>(w))
        link->hwnd = h;
}

} // namespace

int& EventDepth()
{
    static int depth = 0;
    return depth;
}

PaintContext*& CurrentPaint()
{
    static PaintContext* p = nullptr;
    return p;
}

CWnd* WndFromLParam(LPARAM l) { return CWnd::FromHandle(reinterpret_cast<HWND>(l)); }
CWnd* WndFromHandle(HWND h) { return CWnd::FromHandle(h); }

} // namespace win::detail

using namespace win::detail;

const CWnd CWnd::wndTop;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() : m_impl(std::make_unique<Impl>()) {}

// By now the derived part of the object is gone, so virtual calls made from DestroyWindow end in
// CWnd's own versions. A class that needs its override of PostNcDestroy or WindowProc to run must
// have its window destroyed earlier.
CWnd::~CWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    auto& w = registry().windows;
    auto it = w.find(hWnd);
    return it == w.end() ? nullptr : it->second;
}

QWidget* CWnd::widget() const { return m_impl->widget; }
QWidget* CWnd::frameWidget() const { return m_impl->frame; }

bool CWnd::AcceptsWidget(const QWidget*) const { return true; }

QWidget* CWnd::CreateWidget(QWidget* parent, DWORD)
{
    auto* w = new Widget<QWidget>(parent);
    return w;
}

namespace {

// Qt hands drags only to widgets that accept drops; a scroll area's come to its viewport.
void acceptDrops(QWidget* w, bool accept)
{
    if (!w)
        return;
    w->setAcceptDrops(accept);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->setAcceptDrops(accept);
}

} // namespace

// Gives this object a new handle and ties it to widgets that already exist. Without a separate
// frame the widget serves as both.
void CWnd::AttachNewWidget(QWidget* widget, QWidget* frame, UINT id, DWORD style, DWORD exStyle)
{
    EnsureEventFilter();
    m_hWnd = newHandle(this);
    m_impl->widget = widget;
    m_impl->frame = frame ? frame : widget;
    m_impl->id = id;
    // These two bits are not stored: GetStyle reads them from the frame widget, so they cannot
    // disagree with what Qt shows.
    m_style = style & ~(WS_VISIBLE | WS_DISABLED);
    m_exStyle = exStyle;
    setLink(widget, m_hWnd);
    if (frame && frame != widget)
        setLink(frame, m_hWnd);
    if (exStyle & WS_EX_ACCEPTFILES)
        acceptDrops(widget, true);
    // The parent (of a child) or owner (of a top-level window) from the Qt side.
    QWidget* above = m_impl->frame->parentWidget();
    if (above) {
        // A Qt parent that belongs to no window leaves the parent handle null. An owned top-level
        // window records its owner but is not entered in the owner's children, so DestroyWindow
        // has to search the registry for it.
        HWND ph = HandleOfWidget(above);
        if (CWnd* p = FromHandle(ph)) {
            m_impl->parent = ph;
            if (style & WS_CHILD)
                p->m_impl->children.push_back(m_hWnd);
        }
    }
}

// ---- Creation and destruction ---------------------------------------------------

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char*, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id)
{
    if (m_hWnd)
        return FALSE;
    const bool child = (style & WS_CHILD) != 0;
    if (child && (!parent || !parent->widget()))
        return FALSE;
    QWidget* w = CreateWidget(child ? parent->widget() : nullptr, style);
    if (!w)
        return FALSE;
    QWidget* frame = w;
    if (!child)
        frame = MakeFrame(parent ? parent->frameWidget() : nullptr, w, style, exStyle);
    AttachNewWidget(w, frame, child ? id : 0, style, exStyle);
    // States the owner from the argument, whatever Qt parent AttachNewWidget found on the frame.
    if (!child && parent)
        m_impl->parent = parent->m_hWnd;
    // The place is set quietly: a window hears of its place and size when it is shown.
    PlaceQuietly(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (windowName && *windowName)
        SetWindowText(windowName);
    if (style & WS_DISABLED)
        w->setEnabled(false);
    // Widget, place, text and enabled state are set by now, so an override can work on them.
    PreSubclassWindow();

    CREATESTRUCT cs;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = style;
    cs.dwExStyle = exStyle;
    // A WM_CREATE handler may destroy the window, and PostNcDestroy may then delete this object.
    // The checks after the message therefore use this local copy and no member.
    const HWND self = m_hWnd;
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (IsWindow(self))
            DestroyWindow();
        return FALSE;
    }
    if (!IsWindow(self))
        return FALSE;
    // A child without WS_VISIBLE is hidden explicitly; otherwise Qt would show it along with its
    // parent.
    if (child)
        w->setVisible((style & WS_VISIBLE) != 0);
    else if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

namespace {

// Sends WM_DESTROY to the window and then to its children, and takes each
// out of the handle table; widgets are deleted by the caller.
void destroyTree(CWnd* wnd, std::vector<CWnd*>& gone)
{
    const HWND h = wnd->m_hWnd;
    // The parent hears WM_DESTROY while its children still exist, and its handler may still reach
    // them.
    Dispatch(wnd, WM_DESTROY, 0, 0);
    // The handler may have destroyed the window itself; that inner call has then done the work.
    if (!IsWindow(h))
        return;
    // Walks a copy, because a handler that destroys a child removes it from the real list. Handles
    // that died meanwhile are skipped by the lookup.
    for (HWND ch : std::vector<HWND>(wnd->impl()->children))
        if (CWnd* c = CWnd::FromHandle(ch))
            destroyTree(c, gone);
    CWnd::Impl* impl = wnd->impl();
    for (auto& [id, t] : impl->timers) {
        t->stop();
        // A timer whose tick is running now is freed once the tick is over.
        if (EventDepth() > 0)
            t.release()->deleteLater();
    }
    impl->timers.clear();
    if (impl->widget)
        setLink(impl->widget, nullptr);
    if (impl->frame)
        setLink(impl->frame, nullptr);
    // Done after the children, so their handlers can still find this window by its handle.
    registry().windows.erase(h);
    wnd->m_hWnd = nullptr;
    gone.push_back(wnd);
}

} // namespace

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    const HWND self = m_hWnd;
    // Owned top-level windows go first.
    std::vector<HWND> owned;
    // The handles are collected first, since each destruction erases registry entries and would
    // upset this loop. Each is looked up again below, as one window's end may take another with
    // it.
    for (auto& [h, w] : registry().windows)
        if (w != this && w->m_impl->parent == self && !(w->m_style & WS_CHILD))
            owned.push_back(h);
    for (HWND h : owned)
        if (CWnd* w = FromHandle(h))
            w->DestroyWindow();
    // Destroying the owned windows may already have led to the end of this one.
    if (!IsWindow(self))
        return TRUE;

    // Becomes null by itself if a handler deletes the widget, which the later check relies on.
    QPointer<QWidget> top = m_impl->frame;
    if (top)
        top->hide();
    if (CWnd* parent = FromHandle(m_impl->parent)) {
        auto& siblings = parent->m_impl->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    }
    std::vector<CWnd*> gone;
    destroyTree(this, gone);
    if (IsWindow(self))
        return TRUE; // destroyed and recreated by a handler: leave it
    // Detach every window of the tree from its widgets, then let the widgets go.
    std::vector<std::unique_ptr<CWnd>> ownedObjects;
    for (CWnd* w : gone) {
        // Moved out, not freed here: the list of gone windows holds plain pointers to these
        // objects and is still walked below.
        for (auto& o : w->m_impl->ownedChildren)
            ownedObjects.push_back(std::move(o));
        w->m_impl->ownedChildren.clear();
        w->m_impl->children.clear();
        // Cleared by hand because a widget left to deleteLater outlives this call, and the window
        // must not reach it any more.
        w->m_impl->widget = nullptr;
        w->m_impl->frame = nullptr;
        w->m_impl->parent = nullptr;
    }
    std::vector<CWnd*> ownedSet;
    for (auto& o : ownedObjects)
        ownedSet.push_back(o.get());
    if (top) {
        if (EventDepth() > 0)
            top->deleteLater();
        else
            delete top.data();
    }
    // Objects held in ownedObjects are left out, because clearing that list frees them; one that
    // deleted itself in PostNcDestroy would be freed twice.
    for (CWnd* w : gone)
        if (w != this && std::find(ownedSet.begin(), ownedSet.end(), w) == ownedSet.end())
            w->PostNcDestroy();
    ownedObjects.clear();
    // Comes last, as an override may delete this object; no member may be touched afterwards.
    PostNcDestroy();
    return TRUE;
}

// Moves a live window from one object to another by swapping their state. The handle stays the
// same, so widget links and the parent's list of children remain valid. Fails for an unknown
// handle, for the object itself, or when this object already has a window.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    CWnd* old = FromHandle(hWnd);
    if (!old || m_hWnd || old == this)
        return FALSE;
    // Take over the window's state.
    std::swap(m_impl, old->m_impl);
    m_hWnd = hWnd;
    m_style = old->m_style;
    m_exStyle = old->m_exStyle;
    // Without this, the destructor of the old object, which may run below, would destroy the
    // window just taken over.
    old->m_hWnd = nullptr;
    registry().windows[hWnd] = this;

    // A control of another kind than the template made gets a widget of its own.
    QWidget* w = m_impl->widget;
    // Only a window whose widget is also its frame can have the widget exchanged.
    if (w && m_impl->frame == w && !AcceptsWidget(w)) {
        QWidget* parentWidget = w->parentWidget();
        QWidget* nw = CreateWidget(parentWidget, m_style);
        if (nw) {
            nw->setGeometry(w->geometry());
            nw->setEnabled(w->isEnabled());
            nw->setFont(w->font());
            // Keeps the place among the siblings once the old widget is gone.
            nw->stackUnder(w);
            setLink(w, nullptr);
            setLink(nw, hWnd);
            // Asks isHidden, not isVisible: a control in a dialog not yet shown is not visible,
            // yet must appear with the dialog.
            nw->setVisible(!w->isHidden());
            m_impl->widget = nw;
            m_impl->frame = nw;
            w->hide();
            if (EventDepth() > 0)
                w->deleteLater();
            else
                delete w;
            if (!m_impl->text.empty()) {
                const QSignalBlocker quiet(nw);
                // Copied because the default handling of WM_SETTEXT writes to m_impl->text, the
                // very string the pointer would otherwise point into.
                const std::string text = m_impl->text;
                SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
        }
    }
    // The template's own object for the control is no longer needed.
    if (CWnd* parent = FromHandle(m_impl->parent)) {
        auto& owned = parent->m_impl->ownedChildren;
        owned.erase(std::remove_if(owned.begin(), owned.end(), [old](auto& o) { return o.get() == old; }), owned.end());
    }
    // Runs after any exchange of widgets, so the control sets up the widget it will keep.
    PreSubclassWindow();
    return TRUE;
}

// ---- Relations ------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(m_impl->parent); }

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    // Climbs only through WS_CHILD windows: a button in an owned dialog yields the dialog, not the
    // dialog's owner.
    while (w && (w->GetStyle() & WS_CHILD) && w->GetParent())
        w = w->GetParent();
    return const_cast<CWnd*>(w);
}

// Searches direct children only. With duplicate ids the one created first wins.
CWnd* CWnd::GetDlgItem(int id) const
{
    for (HWND h : m_impl->children)
        if (CWnd* c = FromHandle(h); c && int(c->m_impl->id) == id)
            return c;
    return nullptr;
}

int CWnd::GetDlgCtrlID() const { return int(m_impl->id); }

int CWnd::SetDlgCtrlID(int id)
{
    const int old = int(m_impl->id);
    m_impl->id = UINT(id);
    return old;
}

std::vector<CWnd*> CWnd::GetChildren() const
{
    std::vector<CWnd*> out;
    for (HWND h : m_impl->children)
        if (CWnd* c = FromHandle(h))
            out.push_back(c);
    return out;
}

// ---- Styles ----------------------------------------------------------------------

DWORD CWnd::GetStyle() const
{
    DWORD s = m_style;
    if (QWidget* f = frameWidget()) {
        // A window shown merely to hold the focus still reports itself as hidden.
        if (!f->isHidden() && !m_impl->shownForFocus)
            s |= WS_VISIBLE;
        if (!f->isEnabled())
            s |= WS_DISABLED;
    }
    return s;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    const DWORD before = GetStyle();
    // A bit in both masks ends up set, since adding comes after removing. The visible and disabled
    // bits are then stripped again and go through ShowWindow and EnableWindow, which act on the
    // widget.
    m_style = (m_style & ~remove) | add;
    m_style &= ~(WS_VISIBLE | WS_DISABLED);
    if ((remove | add) & WS_VISIBLE)
        ShowWindow((add & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    if ((remove | add) & WS_DISABLED)
        EnableWindow(!(add & WS_DISABLED));
    return before != GetStyle();
}

// ---- Data exchange and control bars ----------------------------------------------

void CWnd::DoDataExchange(CDataExchange*) {}

// A Failure thrown in DoDataExchange ends the exchange at that point, so later fields are not
// processed. Other exceptions pass through to the caller.
BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchange::Failure&) {
        return FALSE;
    }
    return TRUE;
}

// Stacks the status bars upwards in creation order: in a client area 400 high, two bars of 20 land
// at 380 and 360. Other children, and bars with ids outside the range, stay where they are.
void CWnd::RepositionBars(UINT firstId, UINT lastId, UINT)
{
    CRect client;
    GetClientRect(client);
    int bottom = client.bottom;
    for (CWnd* c : GetChildren()) {
        auto* bar = dynamic_cast<CStatusBar*>(c);
        if (!bar || UINT(c->GetDlgCtrlID()) < firstId || UINT(c->GetDlgCtrlID()) > lastId)
            continue;
        const int h = bar->GetBarHeight();
        bottom -= h;
        c->MoveWindow(0, bottom, client.Width(), h);
        // Keeps siblings that reach into the strip from covering the bar.
        c->widget()->raise();
    }
}

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandle(hWnd) != nullptr; }

namespace win {

// Child windows count too, as each has its own handle.
size_t LiveWindowCount() { return registry().windows.size(); }

} // namespace win
