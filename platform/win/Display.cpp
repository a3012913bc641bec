// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Display.h"

#include "platform/win/Menu.h"
#include "platform/win/WinDefs.h"

#include <QGuiApplication>
#include <QScreen>

namespace win {
namespace {

// Answers questions about the screen from one place: the installed override if there is one, else
// Qt's primary screen. The dialog unit conversions and GetSystemMetrics read through
// CurrentDisplay, so setting the override changes them together with the work area. Nothing is
// cached, so a changed screen or override takes effect at the next call.
std::optional<DisplayMetrics>& override()
{
    static std::optional<DisplayMetrics> o;
    return o;
}

} // namespace

DisplayMetrics CurrentDisplay()
{
    if (override())
        return *override();
    DisplayMetrics m;
    // Without an application object or a screen, the metrics keep their defaults: size 0 by 0 at
    // 96 dots per inch.
    if (QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr) {
        m.width = s->geometry().width();
        m.height = s->geometry().height();
        // The cast cuts off the fraction, so adding 0.5 rounds to the nearest: 119.6 becomes 120.
        m.dpiX = int(s->logicalDotsPerInchX() + 0.5);
        m.dpiY = int(s->logicalDotsPerInchY() + 0.5);
    }
    return m;
}

void SetDisplayOverride(std::optional<DisplayMetrics> metrics) { override() = metrics; }

CRect WorkArea()
{
    if (override())
        return CRect(0, 0, override()->width, override()->height);
    if (QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr) {
        const QRect r = s->availableGeometry();
        // QRect::right() is left + width - 1, so the outer edges are worked out from the size
        // instead.
        return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    return CRect();
}

// 100 units at 96 dots per inch give 100 * 576 / 384 = 150 pixels.
int DialogUnitsToPixelsX(int units) { return MulDiv(units, 6 * CurrentDisplay().dpiX, 4 * 96); }
int DialogUnitsToPixelsY(int units) { return MulDiv(units, 13 * CurrentDisplay().dpiY, 8 * 96); }

CRect DialogRectToPixels(int x, int y, int width, int height)
{
    const int px = DialogUnitsToPixelsX(x);
    const int py = DialogUnitsToPixelsY(y);
    // The size is converted apart from the position, so equal widths stay equal in pixels wherever
    // they start.
    return CRect(px, py, px + DialogUnitsToPixelsX(width), py + DialogUnitsToPixelsY(height));
}

} // namespace win

int GetSystemMetrics(int index)
{
    const win::DisplayMetrics m = win::CurrentDisplay();
    switch (index) {
    case SM_CXSCREEN: return m.width;
    case SM_CYSCREEN: return m.height;
    case SM_CXFULLSCREEN: return win::WorkArea().Width();
    case SM_CYFULLSCREEN: return win::WorkArea().Height();
    case SM_CXICON:
    case SM_CYICON: return MulDiv(32, m.dpiX, 96);
    case SM_CYMENU: return MulDiv(19, m.dpiY, 96);
    // One screen: the virtual screen is the primary screen.
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVIRTUALSCREEN: return m.width;
    case SM_CYVIRTUALSCREEN: return m.height;
    default: return 0;
    }
}
