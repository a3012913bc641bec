// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/FileWatch.h"

#include <algorithm>

#include <sys/inotify.h>
#include <unistd.h>

namespace store {

FileWatch& FileWatch::Instance()
{
    static FileWatch watch;
    return watch;
}

FileWatch::FileWatch() { OwnInstance(); }

void FileWatch::OwnInstance()
{
    if (m_pid == ::getpid())
        return;
    if (m_fd >= 0)
        ::close(m_fd); // the parent's instance, which this process's copy of the handle only shares
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_pid = ::getpid();
    m_seen.clear();
}

int FileWatch::Watch(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    OwnInstance();
    if (m_fd < 0)
        return -1;
    Drain();
    // IN_MODIFY comes with every write and every cut of the content (truncate, O_TRUNC), never
    // with a change of times or rights alone. The same file watched again keeps its number.
    const int file = ::inotify_add_watch(m_fd, path.c_str(), IN_MODIFY);
    if (file < 0)
        return -1;
    Seen* seen = Find(file);
    if (!seen) {
        m_seen.push_back(Seen{});
        seen = &m_seen.back();
    }
    *seen = Seen{file, false, m_drops};
    return file;
}

FileWatch::Seen* FileWatch::Find(int file)
{
    for (Seen& seen : m_seen)
        if (seen.file == file)
            return &seen;
    return nullptr;
}

void FileWatch::Drain()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (const char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & IN_Q_OVERFLOW) {
                ++m_drops;
            } else if (event->mask & IN_IGNORED) {
                // The file is gone, and its number may be given to another.
                m_seen.erase(std::remove_if(m_seen.begin(), m_seen.end(),
                                            [event](const Seen& seen) { return seen.file == event->wd; }),
                             m_seen.end());
            } else if (event->mask & IN_MODIFY) {
                if (Seen* seen = Find(event->wd))
                    seen->written = true;
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
}

FileWatch::Wrote FileWatch::ContentWritten(int file)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    OwnInstance();
    if (m_fd < 0 || file < 0)
        return Wrote::Unknown;
    Drain();
    const Seen* seen = Find(file);
    if (!seen || seen->drops != m_drops)
        return Wrote::Unknown;
    return seen->written ? Wrote::Yes : Wrote::No;
}

void FileWatch::Forget(int file)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    OwnInstance();
    if (m_fd < 0 || file < 0)
        return;
    Drain();
    if (Seen* seen = Find(file)) {
        seen->written = false;
        seen->drops = m_drops;
    }
}

} // namespace store
