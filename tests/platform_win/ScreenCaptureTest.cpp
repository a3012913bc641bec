// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// What lies beneath a popup, as the screen shows it.
#include "platform/win/ScreenCapture.h"

#include "common/WaitFor.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QWidget> solidWindow(const QRect& place, Qt::GlobalColor colour)
{
    auto w = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setGeometry(place);
    w->show();
    return w;
}

QRgb middleOf(HBITMAP bitmap)
{
    const QImage* image = ImageOfBitmap(bitmap);
    return image ? image->pixel(image->width() / 2, image->height() / 2) : 0;
}

} // namespace

// Two windows overlap; the one made first is raised over the other. The capture
// of the overlap shows the raised one, as the caller sees it.
TEST(ScreenCapture, TheOverlapShowsTheWindowOnTop)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "stacking is the display's (run with QT_QPA_PLATFORM=xcb on a display)";
    auto below = solidWindow(QRect(40, 40, 200, 200), Qt::blue);
    auto above = solidWindow(QRect(140, 140, 200, 200), Qt::red);
    below->raise();
    const RECT overlap{160, 160, 220, 220};
    QRgb seen = 0;
    EXPECT_TRUE(testsupport::waitFor([&] {
        CBitmap shot;
        shot.Attach(win::CaptureScreenArea(overlap, nullptr));
        seen = middleOf(shot.GetSafeHandle());
        return qBlue(seen) > 200 && qRed(seen) < 60;
    })) << "middle of the overlap: #"
        << std::hex << seen;
}
