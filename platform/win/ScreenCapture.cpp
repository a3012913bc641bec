// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ScreenCapture.h"

#include "platform/win/MessageBox.h"

#include "platform/win/WidgetGlue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

// The display's own pixels: they keep the windows' stacking and show what the
// windows cannot draw of themselves (views the display server composes). Null
// where the display cannot be read or the left-out window would be in it.
QImage grabDisplay(const QRect& area, const QWidget* skip)
{
    if (win::IsHeadless() || QGuiApplication::platformName() != "xcb")
        return {};
    if (skip && skip->isVisible() && skip->geometry().intersects(area))
        return {};
    QScreen* screen = QGuiApplication::screenAt(area.topLeft());
    if (!screen || !screen->geometry().contains(area))
        return {};
    const QPoint at = area.topLeft() - screen->geometry().topLeft();
    QImage image = screen->grabWindow(0, at.x(), at.y(), area.width(), area.height()).toImage();
    if (image.size() != area.size())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

namespace win {

HBITMAP CaptureScreenArea(const RECT& screen, HWND exclude)
{
    const int width = std::max<int>(screen.right - screen.left, 1);
    const int height = std::max<int>(screen.bottom - screen.top, 1);
    QImage image(width, height, QImage::Format_ARGB32);
    const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    image.fill(QColor(GetRValue(desktop), GetGValue(desktop), GetBValue(desktop)));
    const CWnd* left = CWnd::FromHandle(exclude);
    const QWidget* skip = left ? left->frameWidget() : nullptr;
    const QRect area(screen.left, screen.top, width, height);
    if (QImage shown = grabDisplay(area, skip); !shown.isNull())
        return CreateBitmapHandle(shown);
    {
        QPainter painter(&image);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // An embedded window shows in the grab of the window it is embedded in.
            if (top == skip || !top->isVisible() || win::detail::IsEmbedded(top) || !top->geometry().intersects(area))
                continue;
            painter.drawPixmap(top->geometry().topLeft() - area.topLeft(), top->grab());
        }
    }
    return CreateBitmapHandle(image);
}

} // namespace win
