// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the window layer needs to know of the window system it runs on
// (internal to the window layer).

#include <string>

class QWidget;

namespace win::detail {

// False on an X display where no window manager runs (nothing then resizes a
// window that asks to be maximised); true elsewhere.
bool WindowManagerRuns();

// A window shown before its owner was mapped: a window manager that took it in
// then (openbox) knows no owner for it, and the owner mapped later covers it. Once
// the owner is mapped its windows state their owner again and come up above it.
void StateOwnerAgain(QWidget* owner);
// The same once the owner is next exposed.
void StateOwnerAgainOnceShown(QWidget* owner);

// Brings a shown top-level window to the front and gives it the keyboard at the request of
// another program (a later start): as a pager asks a window manager, which does not refuse
// it as stolen focus; where no window manager runs, the window is raised and focused itself.
void ActivateAsAsked(QWidget* window);

// Before the toolkit starts: the dots per inch an X desktop gives its programs
// (QT_FONT_DPI, else the Xft.dpi resource on the display of DISPLAY); 0 when it
// gives none or no X display is used.
double DesktopDpi();
// Before the toolkit starts: opens the connection DesktopDpi asks on to the X display of
// DISPLAY; false, with the cause, when there is none.
bool ConnectToX(std::string* why);
// Once the toolkit is connected: closes the connection DesktopDpi opened.
void EndDesktopDpiConnection();

} // namespace win::detail
