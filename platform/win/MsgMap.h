// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Message maps: a static table per class that routes window messages,
// commands and notifications to typed member handlers, chained to the base
// class's table. A class declares DECLARE_MESSAGE_MAP() and defines its table
// between BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP().
//
// Each entry holds a small thunk, instantiated per handler, that unpacks the
// message parameters and calls the member; the handler's signature is checked
// at compile time by the static_cast in each macro. Handlers may be the
// class's own or inherited from a base class.
#include "platform/win/WinDefs.h"

// Builds the static tables that connect a message to a member function. Each ON_ macro writes one
// entry: the message, an optional notification code and id range, and a pointer to a thunk from
// the detail namespace. WIN_HANDLER makes that thunk by passing a captureless lambda type as Call,
// so the member to call is part of the type and the entry needs no extra data. At dispatch the
// thunk unpacks wParam and lParam, calls the member on the target, stores a result where the
// message has one, and tells by its return value whether the message is finished.
class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;

namespace win {

// Calls the handler; returns false when the message should go on to the
// next handler (only the *_EX reflection entries do that).
using MessageThunk = bool (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The macros fill this by position, so the order of the fields cannot change without changing each
// of them. Plain window messages leave code and both ids at 0.
struct MessageMapEntry {
    UINT message; // WM_xxx (WM_COMMAND and WM_NOTIFY for commands and notifications)
    UINT code;    // control notification code
    UINT id;      // first control or command id
    UINT lastId;  // last id of a range
    // Null only in the closing entry that END_MESSAGE_MAP adds, which marks the end of the table.
    MessageThunk thunk;
};

// One class's link in the chain: its own entries, and the way to the table of its base.
struct MessageMap {
    // A function and not a pointer to a map: the base table is a local static that comes into
    // being when its function is first called, so no order of initialisation between source files
    // matters.
    const MessageMap* (*base)();
    const MessageMapEntry* entries;
};

namespace detail {

// Both are only declared here, as CWnd is an incomplete type in this header and the thunks just
// pass its pointer along.
CWnd* WndFromLParam(LPARAM l);
CWnd* WndFromHandle(HWND h);

// For handlers that take and return nothing. The message counts as handled, and the result keeps
// whatever value the caller gave it.
template <class Call> bool VoidNoArgs(CCmdTarget* t, WPARAM, LPARAM, LRESULT*)
{
    // Call is a captureless lambda's type, which can be default-constructed since C++20; the
    // object is empty and exists only to be called.
    Call{}(t);
    return true;
}
// Used by ON_CONTROL_REFLECT_EX: a handler returning FALSE makes the thunk return false, so the
// notification goes on to the parent.
template <class Call> bool BoolNoArgs(CCmdTarget* t, WPARAM, LPARAM, LRESULT* r)
{
    const bool handled = Call{}(t);
    *r = handled;
    return handled;
}
template <class Call> bool CommandRange(CCmdTarget* t, WPARAM w, LPARAM, LRESULT*)
{
    // The low word of wParam holds the id and the high word the notification code. For a range 100
    // to 109, id 103 arrives as fn(103).
    Call{}(t, UINT(LOWORD(w)));
    return true;
}
// The handler writes its answer through the result pointer itself; the thunk reports the message
// as handled whatever that answer is.
template <class Call> bool Notify(CCmdTarget* t, WPARAM, LPARAM l, LRESULT* r)
{
    Call{}(t, reinterpret_cast<NMHDR*>(l), r);
    return true;
}
// Two separate answers: the BOOL returned decides whether the message stops here, and the value
// written through r is the result of the notification.
template <class Call> bool NotifyEx(CCmdTarget* t, WPARAM, LPARAM l, LRESULT* r)
{
    return Call{}(t, reinterpret_cast<NMHDR*>(l), r);
}
// The parameters go through unpacked, and the handler's return value becomes the result. Even 0
// counts as handled.
template <class Call> bool Message(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT* r)
{
    *r = Call{}(t, w, l);
    return true;
}
template <class Call> bool Paint(CCmdTarget* t, WPARAM, LPARAM, LRESULT* r)
{
    Call{}(t);
    *r = 0;
    return true;
}
// Width and height are taken as unsigned words: lParam 0x012C0190 gives cx = 0x190 = 400 and cy =
// 0x12C = 300.
template <class Call> bool Size(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT*)
{
    Call{}(t, UINT(w), int(LOWORD(l)), int(HIWORD(l)));
    return true;
}
// Positions are read as signed words, unlike sizes: a low word of 0xFFF6 is x = -10, where LOWORD
// would give 65526. Windows on a monitor left of or above the primary one need this.
template <class Call> bool Move(CCmdTarget* t, WPARAM, LPARAM l, LRESULT*)
{
    Call{}(t, int(GET_X_LPARAM(l)), int(GET_Y_LPARAM(l)));
    return true;
}
template <class Call> bool Timer(CCmdTarget* t, WPARAM w, LPARAM, LRESULT*)
{
    Call{}(t, UINT_PTR(w));
    return true;
}
// Shared by key down, key up and character messages. wParam is the virtual key or, for WM_CHAR,
// the character; lParam splits into the repeat count (low word) and the key flags (high word).
template <class Call> bool Key(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT*)
{
    Call{}(t, UINT(w), UINT(LOWORD(l)), UINT(HIWORD(l)));
    return true;
}
// wParam is handed over whole. On Windows its low four bits are used by the system, so a handler
// comparing with an SC_ value masks them off with 0xFFF0.
template <class Call> bool SysCommand(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT*)
{
    Call{}(t, UINT(w), l);
    return true;
}
template <class Call> bool QueryDragIcon(CCmdTarget* t, WPARAM, LPARAM, LRESULT* r)
{
    *r = reinterpret_cast<LRESULT>(Call{}(t));
    return true;
}
template <class Call> bool WindowPosChanged(CCmdTarget* t, WPARAM, LPARAM l, LRESULT*)
{
    Call{}(t, reinterpret_cast<WINDOWPOS*>(l));
    return true;
}
// The handler's int becomes the result of WM_CREATE; by the Windows convention 0 lets creation
// continue and -1 stops it.
template <class Call> bool Create(CCmdTarget* t, WPARAM, LPARAM l, LRESULT* r)
{
    *r = Call{}(t, reinterpret_cast<LPCREATESTRUCT>(l));
    return true;
}
template <class Call> bool HelpInfo(CCmdTarget* t, WPARAM, LPARAM l, LRESULT* r)
{
    *r = Call{}(t, reinterpret_cast<HELPINFO*>(l));
    return true;
}
// The rotation is the signed high word: wParam 0xFF880008 gives flags 8 and a delta of -120. The
// BOOL goes into the result only, so returning FALSE does not pass the message on to another
// handler.
template <class Call> bool MouseWheel(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT* r)
{
    *r = Call{}(t, UINT(LOWORD(w)), short(HIWORD(w)), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
    return true;
}
// Signed coordinates matter here as well: while a window has captured the mouse, points left of or
// above its client area are negative.
template <class Call> bool Mouse(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT*)
{
    Call{}(t, UINT(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
    return true;
}
template <class Call> bool Scroll(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT*)
{
    // CScrollBar is incomplete here, so static_cast is not possible. The reinterpret_cast leaves
    // the address as it is and therefore relies on the CWnd part lying at the very start of a
    // CScrollBar. The position is the high word, so it carries 16 bits.
    Call{}(t, UINT(LOWORD(w)), UINT(HIWORD(w)), reinterpret_cast<CScrollBar*>(WndFromLParam(l)));
    return true;
}
template <class Call> bool ShowWindow(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT*)
{
    Call{}(t, BOOL(w), UINT(l));
    return true;
}
// The TRUE result tells the sender that the item has been drawn; the handler itself returns
// nothing.
template <class Call> bool DrawItem(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT* r)
{
    Call{}(t, int(w), reinterpret_cast<DRAWITEMSTRUCT*>(l));
    *r = TRUE;
    return true;
}
template <class Call> bool DropFiles(CCmdTarget* t, WPARAM w, LPARAM, LRESULT*)
{
    Call{}(t, reinterpret_cast<HDROP>(w));
    return true;
}
// wParam names the other window of the change: the one losing the focus for WM_SETFOCUS, the one
// receiving it for WM_KILLFOCUS.
template <class Call> bool Focus(CCmdTarget* t, WPARAM w, LPARAM, LRESULT*)
{
    Call{}(t, WndFromHandle(reinterpret_cast<HWND>(w)));
    return true;
}

// lParam carries the hit-test code in its low word and the mouse message in its high word. FALSE
// from the handler becomes the result but does not send the message on, so a handler that wants
// the standard cursor has to ask for it.
template <class Call> bool SetCursor(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT* r)
{
    *r = Call{}(t, WndFromHandle(reinterpret_cast<HWND>(w)), UINT(LOWORD(l)), UINT(HIWORD(l)));
    return true;
}
template <class Call> bool GetDlgCode(CCmdTarget* t, WPARAM, LPARAM, LRESULT* r)
{
    *r = LRESULT(Call{}(t));
    return true;
}
// wParam carries a CDC pointer, not a device context handle, so whoever sends the reflected
// message must pass the object. The brush returned becomes the result, and a null brush still
// counts as handled.
template <class Call> bool CtlColorReflect(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT* r)
{
    *r = reinterpret_cast<LRESULT>(Call{}(t, reinterpret_cast<CDC*>(w), UINT(l)));
    return true;
}
// The handler returns its measurements by filling in the structure lParam points to; the TRUE
// result only says that this was done.
template <class Call> bool MeasureItem(CCmdTarget* t, WPARAM w, LPARAM l, LRESULT* r)
{
    Call{}(t, int(w), reinterpret_cast<MEASUREITEMSTRUCT*>(l));
    *r = TRUE;
    return true;
}

} // namespace detail
} // namespace win

// Leaves the class in its protected section.
#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const ::win::MessageMap* GetThisMessageMap();                                                               \
    const ::win::MessageMap* GetMessageMap() const override;

// Opens the function and the entry array and leaves both open, so only entry macros may follow
// until END_MESSAGE_MAP. The virtual GetMessageMap finds the table of the object's real class,
// while the static one can be named by a derived class as its base. The aliases ThisClass and
// TheBaseClass are what the later macros refer to.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const ::win::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }                           \
    const ::win::MessageMap* theClass::GetThisMessageMap()                                                             \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static const ::win::MessageMapEntry entries[] = {

// Adds the closing entry with a null thunk, then ties the entries to the base's table. The base
// class must have a GetThisMessageMap of its own or by inheritance, or this does not compile.
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, nullptr                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const ::win::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                                  \
    return &map;                                                                                                       \
    }

// The handler is named through the class of the map, so a handler the class
// inherits from its base serves as well as its own; the static_cast picks
// the overload and checks the signature at compile time.
#define WIN_HANDLER(kind, sig, fn)                                                                                     \
    &::win::detail::kind<decltype([](::CCmdTarget* target, auto... args) {                                             \
        return (static_cast<ThisClass*>(target)->*static_cast<sig>(&ThisClass::fn))(args...);                          \
    })>

// Commands and control notifications (WM_COMMAND)
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, UINT(id), UINT(id), WIN_HANDLER(VoidNoArgs, void(ThisClass::*)(), fn)},
// The handler receives the id that arrived, so one function can serve a whole block of commands.
#define ON_COMMAND_RANGE(first, last, fn)                                                                              \
    {WM_COMMAND, 0, UINT(first), UINT(last), WIN_HANDLER(CommandRange, void(ThisClass::*)(UINT), fn)},
// Matches one notification code of one control. The handler gets neither, so a function shared by
// several controls cannot tell them apart; ON_CONTROL_RANGE passes the id.
#define ON_CONTROL(code, id, fn)                                                                                       \
    {WM_COMMAND, UINT(code), UINT(id), UINT(id), WIN_HANDLER(VoidNoArgs, void(ThisClass::*)(), fn)},
#define ON_CONTROL_RANGE(code, first, last, fn)                                                                        \
    {WM_COMMAND, UINT(code), UINT(first), UINT(last), WIN_HANDLER(CommandRange, void(ThisClass::*)(UINT), fn)},
// BN_CLICKED is 0 on Windows, so this gives the same kind of entry as ON_COMMAND: a button's click
// and a menu command with the same id look alike.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)

// Notifications (WM_NOTIFY): void fn(NMHDR*, LRESULT*)
#define ON_NOTIFY(code, id, fn)                                                                                        \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(id), WIN_HANDLER(Notify, void(ThisClass::*)(NMHDR*, LRESULT*), fn)},

// Reflected to the control that sent them; the _EX forms return FALSE to let
// the parent handle the notification too.
#define ON_CONTROL_REFLECT(code, fn)                                                                                   \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, WIN_HANDLER(VoidNoArgs, void(ThisClass::*)(), fn)},
// The ids are 0 because the control itself is the target. The WM_REFLECT_BASE offset keeps a
// control's own notifications apart from the WM_COMMAND messages its children send to it.
#define ON_CONTROL_REFLECT_EX(code, fn)                                                                                \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, WIN_HANDLER(BoolNoArgs, BOOL(ThisClass::*)(), fn)},
#define ON_NOTIFY_REFLECT(code, fn)                                                                                    \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, WIN_HANDLER(Notify, void(ThisClass::*)(NMHDR*, LRESULT*), fn)},
// The handler must return a BOOL; the cast in WIN_HANDLER rejects the void form that
// ON_NOTIFY_REFLECT takes.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                                 \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, WIN_HANDLER(NotifyEx, BOOL(ThisClass::*)(NMHDR*, LRESULT*), fn)},

// Any message: LRESULT fn(WPARAM, LPARAM)
#define ON_MESSAGE(msg, fn) {UINT(msg), 0, 0, 0, WIN_HANDLER(Message, LRESULT(ThisClass::*)(WPARAM, LPARAM), fn)},

// Window messages with unpacked parameters
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, WIN_HANDLER(Create, int(ThisClass::*)(LPCREATESTRUCT), OnCreate)},
// The ON_WM_ macros fix the name of the handler as well as its signature: the class or one of its
// bases must have an accessible OnDestroy taking nothing and returning void.
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, WIN_HANDLER(VoidNoArgs, void(ThisClass::*)(), OnDestroy)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, WIN_HANDLER(VoidNoArgs, void(ThisClass::*)(), OnClose)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, WIN_HANDLER(Paint, void(ThisClass::*)(), OnPaint)},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, WIN_HANDLER(Size, void(ThisClass::*)(UINT, int, int), OnSize)},
#define ON_WM_MOVE() {WM_MOVE, 0, 0, 0, WIN_HANDLER(Move, void(ThisClass::*)(int, int), OnMove)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, WIN_HANDLER(Timer, void(ThisClass::*)(UINT_PTR), OnTimer)},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, WIN_HANDLER(Key, void(ThisClass::*)(UINT, UINT, UINT), OnKeyDown)},
#define ON_WM_KEYUP() {WM_KEYUP, 0, 0, 0, WIN_HANDLER(Key, void(ThisClass::*)(UINT, UINT, UINT), OnKeyUp)},
// Uses the same thunk as the key messages, but the first argument is a character, not a virtual
// key code.
#define ON_WM_CHAR() {WM_CHAR, 0, 0, 0, WIN_HANDLER(Key, void(ThisClass::*)(UINT, UINT, UINT), OnChar)},
#define ON_WM_SYSCOMMAND()                                                                                             \
    {WM_SYSCOMMAND, 0, 0, 0, WIN_HANDLER(SysCommand, void(ThisClass::*)(UINT, LPARAM), OnSysCommand)},
#define ON_WM_QUERYDRAGICON()                                                                                          \
    {WM_QUERYDRAGICON, 0, 0, 0, WIN_HANDLER(QueryDragIcon, HCURSOR(ThisClass::*)(), OnQueryDragIcon)},
#define ON_WM_WINDOWPOSCHANGED()                                                                                       \
    {WM_WINDOWPOSCHANGED, 0, 0, 0, WIN_HANDLER(WindowPosChanged, void(ThisClass::*)(WINDOWPOS*), OnWindowPosChanged)},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, WIN_HANDLER(HelpInfo, BOOL(ThisClass::*)(HELPINFO*), OnHelpInfo)},
// The point is in screen coordinates on Windows, unlike that of the other mouse messages here,
// which is relative to the client area.
#define ON_WM_MOUSEWHEEL()                                                                                             \
    {WM_MOUSEWHEEL, 0, 0, 0, WIN_HANDLER(MouseWheel, BOOL(ThisClass::*)(UINT, short, CPoint), OnMouseWheel)},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, WIN_HANDLER(Mouse, void(ThisClass::*)(UINT, CPoint), OnMouseMove)},
#define ON_WM_LBUTTONDOWN()                                                                                            \
    {WM_LBUTTONDOWN, 0, 0, 0, WIN_HANDLER(Mouse, void(ThisClass::*)(UINT, CPoint), OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, WIN_HANDLER(Mouse, void(ThisClass::*)(UINT, CPoint), OnLButtonUp)},
#define ON_WM_LBUTTONDBLCLK()                                                                                          \
    {WM_LBUTTONDBLCLK, 0, 0, 0, WIN_HANDLER(Mouse, void(ThisClass::*)(UINT, CPoint), OnLButtonDblClk)},
#define ON_WM_RBUTTONDOWN()                                                                                            \
    {WM_RBUTTONDOWN, 0, 0, 0, WIN_HANDLER(Mouse, void(ThisClass::*)(UINT, CPoint), OnRButtonDown)},
#define ON_WM_RBUTTONUP() {WM_RBUTTONUP, 0, 0, 0, WIN_HANDLER(Mouse, void(ThisClass::*)(UINT, CPoint), OnRButtonUp)},
#define ON_WM_HSCROLL()                                                                                                \
    {WM_HSCROLL, 0, 0, 0, WIN_HANDLER(Scroll, void(ThisClass::*)(UINT, UINT, CScrollBar*), OnHScroll)},
#define ON_WM_VSCROLL()                                                                                                \
    {WM_VSCROLL, 0, 0, 0, WIN_HANDLER(Scroll, void(ThisClass::*)(UINT, UINT, CScrollBar*), OnVScroll)},
#define ON_WM_SHOWWINDOW()                                                                                             \
    {WM_SHOWWINDOW, 0, 0, 0, WIN_HANDLER(ShowWindow, void(ThisClass::*)(BOOL, UINT), OnShowWindow)},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, WIN_HANDLER(Focus, void(ThisClass::*)(CWnd*), OnSetFocus)},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, 0, 0, 0, WIN_HANDLER(Focus, void(ThisClass::*)(CWnd*), OnKillFocus)},
// Carries no parameters. On Windows it arrives only after tracking was requested, and each request
// yields one message.
#define ON_WM_MOUSELEAVE() {WM_MOUSELEAVE, 0, 0, 0, WIN_HANDLER(VoidNoArgs, void(ThisClass::*)(), OnMouseLeave)},
#define ON_WM_DRAWITEM()                                                                                               \
    {WM_DRAWITEM, 0, 0, 0, WIN_HANDLER(DrawItem, void(ThisClass::*)(int, DRAWITEMSTRUCT*), OnDrawItem)},
// Handlers call Default() for the standard handling.
#define ON_WM_SETCURSOR()                                                                                              \
    {WM_SETCURSOR, 0, 0, 0, WIN_HANDLER(SetCursor, BOOL(ThisClass::*)(CWnd*, UINT, UINT), OnSetCursor)},
// The handler returns a set of DLGC_ bits saying which keys the control wants for itself instead
// of leaving them to dialog navigation.
#define ON_WM_GETDLGCODE() {WM_GETDLGCODE, 0, 0, 0, WIN_HANDLER(GetDlgCode, UINT(ThisClass::*)(), OnGetDlgCode)},
#define ON_WM_MEASUREITEM()                                                                                            \
    {WM_MEASUREITEM, 0, 0, 0, WIN_HANDLER(MeasureItem, void(ThisClass::*)(int, MEASUREITEMSTRUCT*), OnMeasureItem)},
// The control answers the colour question its parent reflects (lParam of the reflected message: CTLCOLOR_...).
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, WIN_HANDLER(CtlColorReflect, HBRUSH(ThisClass::*)(CDC*, UINT), CtlColor)},
// The drop handle travels in wParam and reaches the handler as it came; the thunk does not release
// it.
#define ON_WM_DROPFILES() {WM_DROPFILES, 0, 0, 0, WIN_HANDLER(DropFiles, void(ThisClass::*)(HDROP), OnDropFiles)},
