// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/FileWatch.h"

#include "store/DatabaseFiles.h"

#include <algorithm>
#include <climits>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace store {

namespace {

// Disks other machines write or a user-space program serves: such writes never reach the watches.
bool othersWriteUnseen(const std::string& path)
{
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case 0x00C36400UL: // Ceph
    case 0x01021997UL: // 9P
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
    case 0x01161970UL: // GFS2
    case 0x7461636FUL: // OCFS2
    case 0x0BD00BD0UL: // Lustre
        return true;
    default: return false;
    }
}

} // namespace

FileWatch& FileWatch::Instance()
{
    static FileWatch watch;
    return watch;
}

FileWatch::FileWatch() { OwnInstance(); }

void FileWatch::OwnInstance()
{
    if (m_pid == ThisProcess())
        return;
    if (m_fd >= 0)
        ::close(m_fd); // the parent's instance, which this process's copy of the handle only shares
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_pid = ThisProcess();
    m_seen.clear();
}

int FileWatch::Watch(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    OwnInstance();
    struct stat st {};
    if (m_fd < 0 || ::stat(path.c_str(), &st) != 0 || othersWriteUnseen(path))
        return -1;
    Drain();
    // IN_MODIFY with every write and cut of the content; IN_CLOSE_WRITE as a writer lets go.
    const int file = ::inotify_add_watch(m_fd, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    if (file < 0)
        return -1;
    Seen* seen = Find(file);
    if (!seen) {
        m_seen.push_back(Seen{});
        seen = &m_seen.back();
    }
    const int own = seen->file == file ? seen->own : 0;
    *seen = Seen{file, st.st_dev, st.st_ino, false, false, own, m_drops};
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
                std::erase_if(m_seen, [event](const Seen& seen) { return seen.file == event->wd; });
            } else if (event->mask & IN_MODIFY) {
                // Read while a write of the program's own is under way: that write's report.
                if (Seen* seen = Find(event->wd); seen && seen->own == 0) {
                    seen->others = seen->writing = true;
                    ++seen->reports;
                }
            } else if (event->mask & IN_CLOSE_WRITE) {
                if (Seen* seen = Find(event->wd))
                    seen->writing = false;
            }
            at += sizeof(inotify_event) + event->len;
        }
        // The kernel hands over as many reports as fit: where the next could have, none was left.
        if (size_t(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer)
            return;
    }
}

FileWatch::Wrote FileWatch::Answer(int file, bool take, std::uint64_t* counted, bool* writing)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    OwnInstance();
    if (m_fd < 0 || file < 0)
        return Wrote::Unknown;
    Drain();
    Seen* seen = Find(file);
    if (!seen)
        return Wrote::Unknown;
    const Wrote wrote = seen->drops != m_drops ? Wrote::Unknown : seen->others ? Wrote::Yes : Wrote::No;
    if (counted)
        *counted = seen->reports + m_drops;
    if (writing)
        *writing = seen->writing;
    if (take) {
        seen->others = false;
        seen->drops = m_drops;
    }
    return wrote;
}

FileWatch::Wrote FileWatch::Take(int file) { return Answer(file, true); }

bool FileWatch::BeingWritten(int file)
{
    bool writing = false;
    Answer(file, false, nullptr, &writing);
    return writing;
}

FileWatch::Wrote FileWatch::Peek(int file, std::uint64_t* counted) { return Answer(file, false, counted); }

bool FileWatch::TakeCounted(int file, std::uint64_t counted)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    OwnInstance();
    if (m_fd < 0 || file < 0)
        return true;
    Drain();
    Seen* seen = Find(file);
    if (!seen)
        return true;
    if (seen->reports + m_drops != counted)
        return false;
    seen->others = false;
    seen->drops = m_drops;
    return true;
}

FileWatch::Wrote FileWatch::OwnWriteBegins(unsigned long long device, unsigned long long inode, int file)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_fd < 0 || m_pid != ThisProcess())
        return Wrote::Unknown;
    // What came before the write is another hand's.
    Drain();
    Wrote wrote = Wrote::Unknown;
    for (Seen& seen : m_seen) {
        if (seen.device == device && seen.inode == inode)
            ++seen.own;
        if (seen.file == file && file >= 0)
            wrote = seen.drops != m_drops ? Wrote::Unknown : seen.others ? Wrote::Yes : Wrote::No;
    }
    return wrote;
}

void FileWatch::OwnWriteEnds(unsigned long long device, unsigned long long inode)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_fd < 0 || m_pid != ThisProcess())
        return;
    Drain();
    for (Seen& seen : m_seen)
        if (seen.device == device && seen.inode == inode && seen.own > 0)
            --seen.own;
}

} // namespace store
