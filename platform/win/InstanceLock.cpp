// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/InstanceLock.h"

#include "platform/win/WidgetGlue.h"
#include "platform/win/WinApp.h"
#include "platform/win/WindowSystem.h"
#include "platform/win/WndImpl.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {
namespace {

std::string realPath(const std::string& folder)
{
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

// FNV-1a: the same name from every build of the program, whichever library hashes strings.
std::string hashName(const std::string& text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

bool fitsSocketAddress(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

sockaddr_un socketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The minimised window restored, then on top of the others and given the keyboard.
void bringToFront(QWidget* w)
{
    if (w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    w->activateWindow();
    detail::ActivateAsAsked(w);
}

// The main window, then the box or dialog the program waits on above it; before the main
// window shows, whatever the start shows (a question, a note).
void raiseProgram()
{
    QWidget* main = nullptr;
    if (CWnd* wnd = AfxGetMainWnd(); wnd && wnd->m_hWnd)
        main = wnd->frameWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (main && main->isVisible())
        bringToFront(main);
    if (modal && modal != main && modal->isVisible()) {
        bringToFront(modal);
    } else if (!main || !main->isVisible()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !(w->windowFlags() & Qt::ToolTip) && w->windowType() != Qt::Popup)
                bringToFront(w);
    }
}

} // namespace

struct InstanceLock::Impl {
    std::string folder;
    int lockFd = -1;
    bool held = false;
    bool unguarded = false; // the folder cannot be locked: this process runs beside any other
    int listenFd = -1;
    std::string channel;
    bool ending = false; // the program ends: later starts wait for it
    QPointer<QSocketNotifier> notifier;

    bool TryLock()
    {
        if (held || unguarded)
            return true;
        if (lockFd < 0) {
            lockFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (lockFd < 0) {
                unguarded = true;
                return true;
            }
        }
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            held = true;
            OpenChannel();
            return true;
        }
        if (errno == EWOULDBLOCK)
            return false;
        unguarded = true;
        return true;
    }

    // The channel is bound as soon as the folder is held: a later start's request waits in
    // its queue until the toolkit runs and Listen takes it, so a later start that reaches
    // nothing knows at once the program is out of its reach (another runtime folder, or one
    // the holder could not write in).
    void OpenChannel()
    {
        if (!fitsSocketAddress(channel))
            return;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return;
        // A socket left by a program on this folder that ended without removing it: the lock
        // says none runs now.
        ::unlink(channel.c_str());
        const sockaddr_un address = socketAddress(channel);
        const mode_t mask = ::umask(0077);
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::umask(mask);
        if (!bound || ::listen(fd, 8) != 0) {
            ::close(fd);
            return;
        }
        listenFd = fd;
    }
};

namespace {
// The process's lock (one at most), for Ending.
InstanceLock* g_live = nullptr;
} // namespace

InstanceLock::InstanceLock(const std::string& folder) : m_impl(std::make_unique<Impl>())
{
    g_live = this;
    m_impl->folder = realPath(folder);
    m_impl->channel = ChannelPath(folder);
    m_impl->TryLock();
}

void InstanceLock::Ending()
{
    if (!g_live)
        return;
    InstanceLock::Impl& impl = *g_live->m_impl;
    if (impl.notifier)
        delete impl.notifier.data();
    if (impl.listenFd >= 0) {
        ::close(impl.listenFd);
        ::unlink(impl.channel.c_str());
        impl.listenFd = -1;
        // Said to later starts: they wait for this program's end, however long its saves take.
        const int mark = ::open((impl.channel + ".ending").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (mark >= 0) {
            ::close(mark);
            impl.ending = true;
        }
    }
}

InstanceLock::~InstanceLock()
{
    if (g_live == this)
        g_live = nullptr;
    if (m_impl->notifier)
        delete m_impl->notifier.data();
    if (m_impl->listenFd >= 0) {
        ::close(m_impl->listenFd);
        ::unlink(m_impl->channel.c_str());
    }
    if (m_impl->ending)
        ::unlink((m_impl->channel + ".ending").c_str());
    if (m_impl->lockFd >= 0)
        ::close(m_impl->lockFd);
}

bool InstanceLock::Taken() const { return m_impl->held || m_impl->unguarded; }

InstanceLock::Answer InstanceLock::RaiseHolder(int waitMs)
{
    // A program ending waits at most for a box of its own saves to be answered.
    constexpr int kEndingWaitMs = 60000;
    const std::string& path = m_impl->channel;
    constexpr int kStepMs = 50;
    for (int waited = 0;; waited += kStepMs) {
        if (m_impl->TryLock())
            return Answer::Taken;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd >= 0 && fitsSocketAddress(path)) {
            const sockaddr_un address = socketAddress(path);
            // A connection is the whole request; the holder takes it when its events next run.
            // A full queue (many starts at once) is the holder's answer too.
            const bool reached =
                ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN;
            ::close(fd);
            if (reached)
                return Answer::Raised;
        } else if (fd >= 0) {
            ::close(fd);
        }
        // The holder binds its channel a moment after it takes the lock, and lets go of the
        // lock a moment after it removes the channel: a short wait covers both. A holder that
        // ends (its window gone, its saves under way) is waited for longer.
        struct stat ending {};
        const bool ends = ::stat((path + ".ending").c_str(), &ending) == 0;
        if (waited >= (ends ? kEndingWaitMs : waitMs))
            return Answer::NoAnswer;
        const timespec step{0, kStepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
}

void InstanceLock::Listen()
{
    if (m_impl->notifier || m_impl->listenFd < 0 || !QCoreApplication::instance())
        return;
    const int fd = m_impl->listenFd;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    m_impl->notifier = notifier;
    QObject::connect(notifier, &QSocketNotifier::activated, [fd] {
        bool asked = false;
        for (int c; (c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; asked = true)
            ::close(c);
        if (asked)
            detail::Guarded(nullptr, 0, raiseProgram);
    });
}

std::string InstanceLock::ChannelPath(const std::string& folder)
{
    const std::string name = "mirtal-" + std::to_string(::getuid()) + "-" + hashName(realPath(folder)) + ".sock";
    struct stat info {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
        std::string path = std::string(runtime) + "/" + name;
        if (fitsSocketAddress(path))
            return path;
    }
    return "/tmp/" + name;
}

} // namespace win
