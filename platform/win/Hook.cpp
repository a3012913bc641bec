// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Hook.h"

#include "platform/win/WidgetGlue.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <vector>
#include <sys/syscall.h>
#include <unistd.h>

// Keeps the keyboard hooks in one list and runs them for each key message. Only the newest live
// hook is called directly; older ones run when it calls CallNextHookEx. Unhooking just marks an
// entry, and the entry is freed once no hook procedure is running.
struct HHOOK__ {
    int kind = 0;
    HOOKPROC proc = nullptr;
    bool removed = false;
};

namespace {

// Newest first. Entries are removed lazily so that a hook may unhook itself
// (or another) while the chain runs.
std::vector<HHOOK__*>& chain()
{
    static std::vector<HHOOK__*> hooks;
    return hooks;
}
// Counts nested hook calls, since CallNextHookEx runs inside another hook's procedure.
int g_running = 0;

void sweep()
{
    // An outer call may still use its own handle, so nothing is freed until the outermost one has
    // returned.
    if (g_running)
        return;
    auto& c = chain();
    for (auto it = c.begin(); it != c.end();) {
        if ((*it)->removed) {
            delete *it;
            it = c.erase(it);
        } else {
            ++it;
        }
    }
}

// Before the application object exists there is no thread to compare with, so any thread passes.
bool onUiThread() { return !qApp || QThread::currentThread() == qApp->thread(); }

} // namespace

DWORD GetCurrentThreadId() { return DWORD(::syscall(SYS_gettid)); }

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, void*, DWORD threadId)
{
    if (idHook != WH_KEYBOARD || !proc || !onUiThread())
        return nullptr;
    if (threadId != 0 && threadId != GetCurrentThreadId())
        return nullptr;
    win::detail::EnsureEventFilter();
    auto* h = new HHOOK__{idHook, proc, false};
    chain().insert(chain().begin(), h);
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& c = chain();
    auto it = std::find(c.begin(), c.end(), hook);
    // The handle is looked up before it is read, so one already freed gives FALSE without being
    // touched.
    if (it == c.end() || hook->removed)
        return FALSE;
    hook->removed = true;
    sweep();
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& c = chain();
    auto it = std::find(c.begin(), c.end(), hook);
    // A hook that has just unhooked itself is still found here while it runs, and can pass the key
    // on.
    if (it == c.end())
        return 0;
    for (++it; it != c.end(); ++it)
        if (!(*it)->removed && (*it)->kind == WH_KEYBOARD) {
            ++g_running;
            const LRESULT r = (*it)->proc(code, wParam, lParam);
            --g_running;
            sweep();
            return r;
        }
    return 0;
}

namespace win::detail {

void RunKeyboardHooks(WPARAM key, LPARAM flags)
{
    auto& c = chain();
    auto it = std::find_if(c.begin(), c.end(), [](HHOOK__* h) { return !h->removed && h->kind == WH_KEYBOARD; });
    if (it == c.end())
        return;
    // The procedure's result is dropped, so it cannot hold back the key.
    ++g_running;
    (*it)->proc(HC_ACTION, key, flags);
    --g_running;
    sweep();
}

} // namespace win::detail
