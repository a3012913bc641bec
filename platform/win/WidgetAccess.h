// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Small services of the window layer that the program reaches without Qt:
// a control's look and tip, the bell, work
// run once the current event is over, and the toolkit's lifetime in main().
#include "platform/win/Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win {

// The tip shown while the mouse rests on the control; empty removes it.
void SetToolTip(CWnd* control, const std::string& tip);
// Mouse moves reach the window also while no button is held (as on Windows);
// an owner-drawn control that tracks the item under the mouse turns this on.
void TrackMouseMoves(CWnd* control);

// The control's paint covers its whole window, as a window's own paint does on
// Windows: its repaint draws nothing of its parent or siblings beneath it.
void PaintsWholeClient(CWnd* control);

// Paints the stretch of the control at once instead of at the event loop's next
// turn: a timer's lone repaint then costs no wake-up message to the loop.
// Repaints waiting elsewhere in its window come along.
void PaintNow(CWnd* control, const std::vector<CRect>& rects);

// Ends every wait cursor still shown (after a handler failed between Begin and End).
void EndAllWaitCursors();

// The system bell.
void Beep();

// Runs the work on the user-interface thread once the current event is over (and at least
// `afterMs` later).
void CallSoon(std::function<void()> work, int afterMs = 0);
// Whether an event loop runs on this thread now, so that work given to CallSoon runs at its next turn.
bool InEventLoop();

// The program's own icon, at each size of the resources' "linux/icons/<size>.png", for
// every window of the program: the desktop picks the size it shows (a title bar, the
// task bar, the window switcher). A window's own resource icon does not replace it.
// Done by Application; false when the resources hold no such icon.
bool UseProgramIcon();

// Before Application: why the toolkit would find no display to show windows on (for a
// line such as "no display was found (DISPLAY is not set)"), with each platform it would
// try (QT_QPA_PLATFORM, else Wayland where a Wayland display is set, then X) found missing
// or not answering; empty when one of them can start.
std::string WhyNoDisplay();

// The toolkit of the program's run: made first in main(), gone last.
class Application {
public:
    Application(int& argc, char** argv, const char* name);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace win
