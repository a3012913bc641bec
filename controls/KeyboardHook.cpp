// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/KeyboardHook.h"

#include <algorithm>
#include <new>

// Passes key presses and focus changes on to registered listeners. Each hook class has one object,
// made on the first Instance call; its constructor hooks the thread making that call, so the first
// call belongs on the user-interface thread. The static HookProc reaches the object through
// Instance. The recursive lock stays held during the callbacks, which lets a listener call Add or
// Remove from one without blocking itself.
KeyboardHook& KeyboardHook::Instance()
{
    static KeyboardHook hook;
    return hook;
}

KeyboardHook::KeyboardHook()
{
    m_hook = SetWindowsHookEx(WH_KEYBOARD, &KeyboardHook::HookProc, nullptr, GetCurrentThreadId());
}

KeyboardHook::~KeyboardHook()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
}

// Adding a listener twice keeps its first place and still answers true; a failed push_back leaves
// the list as it was.
bool KeyboardHook::Add(Notify* listener)
{
    std::lock_guard lock(m_lock);
    try {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            m_listeners.push_back(listener);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void KeyboardHook::Remove(Notify* listener)
{
    std::lock_guard lock(m_lock);
    std::erase(m_listeners, listener);
}

bool KeyboardHook::IsRegistered(Notify* listener)
{
    std::lock_guard lock(m_lock);
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

LRESULT KeyboardHook::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    KeyboardHook& self = Instance();
    // Bit 31 of lParam is set when a key is released, so presses and their auto-repeats get
    // through: 0x001E0001 is reported, 0xC01E0001 is not.
    if (code == HC_ACTION && !(DWORD(lParam) & 0x80000000u)) {
        std::lock_guard lock(self.m_lock);
        // A snapshot, each entry checked again before its call: a listener
        // that removes itself or another never makes the next one skipped,
        // and a removed one is not called.
        const std::vector<Notify*> listeners = self.m_listeners;
        for (Notify* n : listeners)
            if (std::find(self.m_listeners.begin(), self.m_listeners.end(), n) != self.m_listeners.end())
                n->OnKeyDown(UINT(wParam), UINT(lParam));
    }
    return CallNextHookEx(self.m_hook, code, wParam, lParam);
}

ActivityHook& ActivityHook::Instance()
{
    static ActivityHook hook;
    return hook;
}

ActivityHook::ActivityHook()
{
    // The window layer offers no call-window-procedure hook: registration
    // works, and FocusChanged is the hook's work for whoever can call it.
    m_hook = SetWindowsHookEx(WH_CALLWNDPROC, &ActivityHook::HookProc, nullptr, GetCurrentThreadId());
}

ActivityHook::~ActivityHook()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
}

bool ActivityHook::Add(INotify* listener, HWND watched)
{
    std::lock_guard lock(m_lock);
    try {
        m_listeners[listener] = watched;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ActivityHook::Remove(INotify* listener)
{
    std::lock_guard lock(m_lock);
    m_listeners.erase(listener);
}

bool ActivityHook::IsRegistered(INotify* listener)
{
    std::lock_guard lock(m_lock);
    return m_listeners.count(listener) != 0;
}

void ActivityHook::FocusChanged(UINT message, HWND target)
{
    if (message != WM_SETFOCUS && message != WM_KILLFOCUS)
        return;
    std::lock_guard lock(m_lock);
    const auto listeners = m_listeners;
    for (const auto& [listener, watched] : listeners) {
        if (!m_listeners.count(listener))
            continue;
        // Climbs from the target through its parents and stops at the first match, so a listener
        // hears of a message once. The watched window comes from the copy: one replaced during
        // this round counts from the next message on.
        for (CWnd* w = CWnd::FromHandle(target); w; w = w->GetParent())
            if (w->m_hWnd == watched) {
                listener->OnActivityChanged(message == WM_SETFOCUS, target);
                break;
            }
    }
}

LRESULT ActivityHook::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    ActivityHook& self = Instance();
    return CallNextHookEx(self.m_hook, code, wParam, lParam);
}
