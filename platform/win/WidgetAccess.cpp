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
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QScreen>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

void CallSoon(std::function<void()> work, int afterMs)
{
    if (QCoreApplication::instance())
        QTimer::singleShot(afterMs, QCoreApplication::instance(), [work = std::move(work)] {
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

namespace {

// The names (keys) of the platform plugins Qt finds where it looks for them, read from
// their metadata without loading them; empty when none can be read.
QStringList platformPlugins()
{
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        folders << folder + "/platforms";
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    QStringList keys;
    for (const QString& folder : folders)
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(file.filePath()).metaData();
            for (const QJsonValue key : meta.value("MetaData").toObject().value("Keys").toArray())
                keys << key.toString().toLower();
        }
    return keys;
}

// Why the Wayland platform cannot show a window, or nothing.
std::string whyNoWayland(const QString& platform, const QStringList& plugins)
{
    const QString display = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QStringLiteral("wayland-0")
                                                                           : qEnvironmentVariable("WAYLAND_DISPLAY");
    const std::string name = display.toStdString();
    const std::string path =
        display.startsWith('/') ? name : qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString() + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool answers = false;
    if (path.size() < sizeof address.sun_path && path[0] == '/') {
        path.copy(address.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        answers = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (!answers)
        return "the Wayland display \"" + name + "\" does not answer";
    if (!plugins.isEmpty() && !plugins.contains(platform))
        return "the Wayland display \"" + name + "\" needs Qt's Wayland plugin, which is not installed";
    return {};
}

} // namespace

std::string WhyNoDisplay()
{
    // The platforms Qt tries in turn: those named, else Wayland where a Wayland display is
    // set (or the session says so), then X. Qt ends the program at once (a core dump)
    // when none of them can start.
    QStringList platforms;
    if (const QString named = qEnvironmentVariable("QT_QPA_PLATFORM"); !named.isEmpty()) {
        for (const QString& entry : named.split(';', Qt::SkipEmptyParts))
            platforms << entry.section(':', 0, 0).toLower(); // "xcb:option" names xcb
    } else {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland")
            platforms << QStringLiteral("wayland");
        platforms << QStringLiteral("xcb");
    }
    const QStringList plugins = platformPlugins();
    std::string why;
    for (const QString& platform : platforms) {
        std::string cause;
        if (platform == "xcb") {
            if (detail::ConnectToX(&cause) && !plugins.isEmpty() && !plugins.contains(platform))
                cause = "Qt's X plugin is not installed";
        } else if (platform.startsWith("wayland")) {
            cause = whyNoWayland(platform, plugins);
        } else if (!plugins.isEmpty() && !plugins.contains(platform)) {
            cause = "QT_QPA_PLATFORM names \"" + platform.toStdString() + "\", which no Qt plugin here provides";
        }
        if (cause.empty())
            return {};
        why += (why.empty() ? "" : "; ") + cause;
    }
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
