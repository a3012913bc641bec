// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/WidgetAccess.h"

#include "platform/win/Dc.h"
#include "platform/win/DcImpl.h"
#include "platform/win/WidgetGlue.h"
#include "platform/win/WindowSystem.h"
#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QScreen>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace win {

void SetToolTip(CWnd* control, const std::string& tip)
{
    if (QWidget* w = control ? control->widget() : nullptr)
        w->setToolTip(QString::fromStdString(tip));
}

void TrackMouseMoves(CWnd* control)
{
    if (QWidget* w = control ? control->widget() : nullptr)
        w->setMouseTracking(true);
}

void PaintsWholeClient(CWnd* control)
{
    if (QWidget* w = control ? control->widget() : nullptr)
        w->setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintNow(CWnd* control, const std::vector<CRect>& rects)
{
    QWidget* w = control ? control->widget() : nullptr;
    if (!w || !w->isVisible() || rects.empty())
        return;
    QRegion region;
    for (const CRect& r : rects)
        region += QRect(r.left, r.top, r.Width(), r.Height());
    w->repaint(region);
}

void EndAllWaitCursors()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void Beep() { QApplication::beep(); }

void CallSoon(std::function<void()> work)
{
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [work = std::move(work)] {
            ++detail::EventDepth();
            detail::Guarded(nullptr, 0, work);
            --detail::EventDepth();
        });
}

bool InEventLoop() { return QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0; }

bool UseProgramIcon()
{
    QIcon icon;
    for (const QFileInfo& file : QDir(":/res/linux/icons").entryInfoList({"*.png"}, QDir::Files))
        icon.addFile(file.filePath());
    if (icon.isNull())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}

std::string WhyNoDisplay()
{
    // Qt's own choice: the platform named, else X, or Wayland where a Wayland session runs.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return {};
    std::string why;
    if (detail::ConnectToX(&why) || (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return {};
    return why;
}

namespace {

// The window layer draws in whole pixels, as GDI does: a device pixel ratio of 1.25
// leaves a control's last, partly covered column or row painted by neither the
// control nor its parent (black). So a desktop up to 125 % is not scaled by the
// toolkit: its dots per inch (120) reach the program, which lays itself out for
// them as it does on Windows. Larger desktops (150 %) stay scaled as a 96-dpi
// program, as Windows scales it there: the program's layouts know 96 and 120 dpi.
int& WholePixelScaling(int& argc)
{
    const double dpi = detail::DesktopDpi();
    if (dpi > 96 && dpi < 144)
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    return argc;
}

// Nothing of the program draws through OpenGL, and the browser engine's view draws
// in software without it. Qt's OpenGL on X would load the graphics driver into the
// process when a document is first shown (on machines without a graphics card Mesa's
// llvmpipe with LLVM: 100 MB and eight threads), and a process that holds that much
// more memory costs more on every wake of its user-interface thread on a virtual
// machine (twice as much for the clock's one wake a second). A user's own choice in
// QT_XCB_GL_INTEGRATION stands.
int& WithoutOpenGL(int& argc)
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    return argc;
}

// Qt hands X its window images through shared memory, and before it paints into a part
// it flushed before it waits for the server to have read it: a round trip, and a wake
// of the user-interface thread for its answer, on every frame of the level meters and
// the clocks while a song plays (a quarter of that thread's wakes). Through the socket
// the image is copied instead and nothing is waited for; the small repaints of a
// playing song cost less so, a whole window's paint about the same. A user's own
// choice in QT_XCB_NO_MITSHM stands.
int& WithoutSharedImages(int& argc)
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

// The last guard of every event: a handler's exception that nothing nearer caught is
// reported as a failed handler, and the program goes on (Qt itself would end it).
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            detail::ReportHandlerException(std::current_exception(), nullptr, 0);
            return false;
        }
    }
};

} // namespace

struct Application::Impl {
    Impl(int& argc, char** argv) : app(WholePixelScaling(WithoutOpenGL(WithoutSharedImages(argc))), argv)
    {
        detail::EndDesktopDpiConnection();
    }
    GuardedApplication app;
};

Application::Application(int& argc, char** argv, const char* name) : m_impl(std::make_unique<Impl>(argc, argv))
{
    QApplication::setApplicationName(name);
    QApplication::setOrganizationName(name);
    UseProgramIcon();
    // The first paints of the program's windows need window-sized buffers: their
    // memory is made ready on a worker while the windows are built.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        detail::dc::WarmImages(screen->size().width(), screen->size().height(), 2);
}

Application::~Application() = default;

} // namespace win
