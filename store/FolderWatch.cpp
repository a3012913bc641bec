// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/FolderWatch.h"

#include <cstring>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace store {

namespace {

std::mutex& watchesLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<FolderWatch>& current()
{
    static std::unique_ptr<FolderWatch> watch;
    return watch;
}

} // namespace

FolderWatch& FolderWatch::Of(const std::string& folder)
{
    const std::lock_guard<std::mutex> hold(watchesLock());
    std::unique_ptr<FolderWatch>& watch = current();
    if (!watch || watch->m_folder != folder)
        watch.reset(new FolderWatch(folder));
    return *watch;
}

FolderWatch::FolderWatch(std::string folder) : m_folder(std::move(folder))
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // IN_MODIFY comes with every write and every cut of the content (truncate, O_TRUNC), never
    // with a change of times or rights alone.
    if (m_fd >= 0 && ::inotify_add_watch(m_fd, m_folder.empty() ? "." : m_folder.c_str(), IN_MODIFY) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderWatch::Drain()
{
    if (m_fd < 0)
        return;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (const char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & IN_Q_OVERFLOW)
                ++m_drops;
            else if ((event->mask & IN_MODIFY) && event->len > 0)
                m_seen[std::string(event->name)].written = true;
            at += sizeof(inotify_event) + event->len;
        }
    }
}

FolderWatch::Wrote FolderWatch::ContentWritten(const std::string& name)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_fd < 0)
        return Wrote::Unknown;
    Drain();
    const auto found = m_seen.find(name);
    // A name never forgotten: what was written before the watch began is not known.
    if (found == m_seen.end() || found->second.drops != m_drops)
        return Wrote::Unknown;
    return found->second.written ? Wrote::Yes : Wrote::No;
}

void FolderWatch::Forget(const std::string& name)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    Drain();
    m_seen[name] = Seen{false, m_drops};
}

} // namespace store
