// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DatabaseFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace store {

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The device of each mount's file system, by the mount's number, as /proc/self/mountinfo gives it
// ("36 35 0:40 / /mnt rw - btrfs ..."): the device the kernel's list of locks names.
unsigned long long fileSystemDevice(unsigned long long mount, unsigned long long fallback)
{
    static std::mutex lock;
    static std::vector<std::pair<unsigned long long, unsigned long long>> known;
    const std::lock_guard<std::mutex> hold(lock);
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [id, device] : known)
            if (id == mount)
                return device;
        if (pass > 0)
            break;
        // A mount made since the last reading: read again.
        known.clear();
        std::ifstream info("/proc/self/mountinfo");
        for (std::string line; std::getline(info, line);) {
            unsigned long long id = 0, parent = 0;
            unsigned first = 0, second = 0;
            if (std::sscanf(line.c_str(), "%llu %llu %u:%u", &id, &parent, &first, &second) == 4)
                known.emplace_back(id, makedev(first, second));
        }
    }
    return fallback;
}

FileStamp stampOf(const std::string& path, int flags)
{
    FileStamp stamp;
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_MNT_ID, &st) != 0) {
        stamp.known = errno == ENOENT || errno == ENOTDIR;
        return stamp;
    }
    if (!S_ISREG(st.stx_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    stamp.inode = st.stx_ino;
    stamp.lockDevice = (st.stx_mask & STATX_MNT_ID) ? fileSystemDevice(st.stx_mnt_id, stamp.device) : stamp.device;
    stamp.mode = st.stx_mode;
    stamp.owner = st.stx_uid;
    stamp.group = st.stx_gid;
    stamp.size = static_cast<long long>(st.stx_size);
    stamp.modified = timespec{st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec};
    stamp.changed = timespec{st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec};
    return stamp;
}

// Each line of the kernel's list of locks on the file, with the holder's process and the locked
// range ("EOF": to the end), until `each` answers true. A line of /proc/locks: "1: POSIX
// ADVISORY READ 1234 08:02:131073 128 128"; a lock waited for has "->" after the number.
template <typename Each> void forEachLock(const FileStamp& file, Each each)
{
    char keys[2][64];
    std::snprintf(keys[0], sizeof keys[0], "%02x:%02x:%llu", major(file.device), minor(file.device), file.inode);
    std::snprintf(keys[1], sizeof keys[1], "%02x:%02x:%llu", major(file.lockDevice), minor(file.lockDevice),
                  file.inode);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, key, start, end;
        fields >> number >> kind;
        if (kind == "->")
            fields >> kind;
        fields >> mode >> access >> pid >> key >> start >> end;
        if ((key == keys[0] || (file.lockDevice != 0 && key == keys[1])) &&
            each(static_cast<pid_t>(std::atol(pid.c_str())), start, end))
            return;
    }
}

} // namespace

FileStamp FileStamp::Of(const std::string& path) { return stampOf(path, AT_STATX_SYNC_AS_STAT); }

FileStamp FileStamp::OfDisk(const std::string& path) { return stampOf(path, AT_STATX_FORCE_SYNC); }

bool FileStamp::Unchanged(const FileStamp& other) const
{
    if (!known || !other.known || exists != other.exists)
        return false;
    return !exists || (SameFile(other) && size == other.size && sameTime(modified, other.modified) &&
                       sameTime(changed, other.changed));
}

bool FileStamp::SameContentTimes(const FileStamp& other) const
{
    return size == other.size && sameTime(modified, other.modified);
}

bool FileStamp::Written(const FileStamp& before) const
{
    return !SameFile(before) ? exists || before.exists : size != before.size || !sameTime(modified, before.modified);
}

std::string WhereNow(unsigned long long device, unsigned long long inode)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        // stat follows the descriptor's link to the file itself, wherever it lies now.
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0 || st.st_dev != device || st.st_ino != inode)
            continue;
        if (st.st_nlink == 0)
            return std::string();
        std::error_code linkError;
        const std::string path = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (!linkError && !path.empty())
            return path;
    }
    return std::string();
}

namespace {
std::atomic<pid_t> g_process{0};
void forgetProcess() { g_process.store(0, std::memory_order_relaxed); }
} // namespace

pid_t ThisProcess()
{
    pid_t process = g_process.load(std::memory_order_relaxed);
    if (process != 0)
        return process;
    static const bool forgotInChild = ::pthread_atfork(nullptr, nullptr, forgetProcess) == 0;
    process = ::getpid();
    if (forgotInChild)
        g_process.store(process, std::memory_order_relaxed);
    return process;
}

bool OthersHold(const FileStamp& file, long long byte)
{
    if (!file.exists)
        return false;
    const pid_t self = ThisProcess();
    bool held = false;
    forEachLock(file, [&](pid_t pid, const std::string& start, const std::string& end) {
        if (pid == self)
            return false;
        held = byte < 0 || (byte >= std::atoll(start.c_str()) && (end == "EOF" || byte <= std::atoll(end.c_str())));
        return held;
    });
    return held;
}

std::vector<int> OwnHandles(unsigned long long device, unsigned long long inode)
{
    std::vector<int> fds;
    DIR* handles = ::opendir("/proc/self/fd");
    if (!handles)
        return fds;
    const int own = ::dirfd(handles);
    while (const dirent* handle = ::readdir(handles)) {
        const int fd = std::atoi(handle->d_name);
        struct stat st {};
        if (handle->d_name[0] != '.' && fd != own && ::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode)
            fds.push_back(fd);
    }
    ::closedir(handles);
    return fds;
}

void KeepOwnership(const std::string& path, const FileStamp& was)
{
    if (!was.exists)
        return;
    // Each as far as the process may: the group first, which a member may give its own file where
    // it may not give the owner. What it may not do leaves the file as made.
    [[maybe_unused]] const int group = ::chown(path.c_str(), static_cast<uid_t>(-1), was.group);
    [[maybe_unused]] const int owner = ::chown(path.c_str(), was.owner, static_cast<gid_t>(-1));
    [[maybe_unused]] const int rights = ::chmod(path.c_str(), was.mode & 07777);
}

LogIndex LogIndex::Of(const unsigned char* bytes)
{
    LogIndex index;
    // SQLite writes the second copy of the header first; a reader that finds them unequal
    // caught a writer in the middle.
    constexpr size_t kHeader = 48;
    if (std::memcmp(bytes, bytes + kHeader, kHeader) != 0)
        return index;
    const auto word = [bytes](size_t at) {
        std::uint32_t value;
        std::memcpy(&value, bytes + at, sizeof value);
        return value;
    };
    // The header's "is initialised" byte: a fresh, zeroed index describes no log yet.
    index.valid = bytes[12] != 0;
    index.iChange = word(8);
    index.mxFrame = word(16);
    index.nPage = word(20);
    index.aSalt[0] = word(32);
    index.aSalt[1] = word(36);
    index.nBackfill = word(96);
    index.nBackfillAttempted = word(128);
    return index;
}

LogIndex::Wrote LogIndex::WroteIntoFileSince(const LogIndex& before, bool attempts) const
{
    if (!valid || !before.valid)
        return Wrote::Yes;
    const bool copiedNow = nBackfill > 0 || (attempts && nBackfillAttempted > 0);
    if (SameLog(before))
        return nBackfill != before.nBackfill || (attempts && nBackfillAttempted != before.nBackfillAttempted)
                   ? Wrote::Yes
                   : Wrote::No;
    // Begun anew: what was left of the old log was copied into the file first.
    if (before.nBackfill < before.mxFrame || copiedNow)
        return Wrote::Yes;
    // Begun anew with the first salt one up (SQLite begins a log anew so only after frames were
    // copied, adding one each time; another program's first write into an empty log draws salts of
    // its own): from a log of which nothing was copied before, frames were copied since.
    const auto big = [](std::uint32_t salt) { // kept as the log's header holds it, big-endian
        const auto* b = reinterpret_cast<const unsigned char*>(&salt);
        return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
    };
    // Nothing was left to copy at the note, and no transaction came since but the one the new log
    // still holds whole (none of it copied), or none at all in a log begun anew one up: nothing was
    // there to write. (Salts of another program's own may come with a count begun again.)
    const bool uncopied = nBackfill == 0 && nBackfillAttempted == 0;
    const bool oneUp = big(aSalt[0]) == big(before.aSalt[0]) + 1u;
    if ((iChange == before.iChange + 1 && mxFrame > 0 && uncopied) ||
        (iChange == before.iChange && mxFrame == 0 && oneUp))
        return Wrote::No;
    if (before.nBackfill == 0 && big(aSalt[0]) - big(before.aSalt[0]) - 1u < 1024u)
        return Wrote::Yes;
    // Begun anew from a log with nothing left to copy: alone that writes nothing, but a log may
    // have had frames written and copied in between, which its beginning anew hides.
    return Wrote::Maybe;
}

bool LogHoldsPage(const std::string& logPath, long long number, const unsigned char* bytes, size_t size)
{
    // The log: a header of 32 bytes (its page size at 8), then frames of a header of 24 bytes
    // (the page's number, from 1, at 0) and the page. Read on a handle of its own: SQLite locks
    // no byte of the log itself.
    const int fd = ::open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto big = [](const unsigned char* at) {
        return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
    };
    const long long frameSize = 24 + static_cast<long long>(size);
    unsigned char header[32];
    bool found = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header) &&
        (big(header) & 0xFFFFFFFEu) == 0x377F0682u && big(header + 8) == size) {
        std::vector<unsigned char> page(size);
        for (long long at = 32; !found && at + frameSize <= st.st_size; at += frameSize) {
            unsigned char frame[24];
            if (::pread(fd, frame, sizeof frame, at) != ssize_t(sizeof frame))
                break;
            if (big(frame) == std::uint32_t(number + 1))
                found = ::pread(fd, page.data(), size, at + 24) == ssize_t(size) &&
                        std::memcmp(page.data(), bytes, size) == 0;
        }
    }
    ::close(fd);
    return found;
}

bool IsDatabaseHeader(const unsigned char* header, size_t size)
{
    return size >= 16 && std::memcmp(header, "SQLite format 3", 16) == 0;
}

std::string FreeName(const std::string& base)
{
    std::error_code ec;
    for (int i = 0;; ++i) {
        const std::string name = i == 0 ? base : base + std::to_string(i);
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec)) &&
            !std::filesystem::exists(std::filesystem::symlink_status(name + "-journal", ec)))
            return name;
    }
}

std::string SetAsideFile(const std::string& path, std::string* why)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string aside = FreeName(path + ".damaged");
    fs::rename(path, aside, ec);
    if (ec) {
        if (why)
            *why = ec.message();
        return std::string();
    }
    // A journal to roll back, or a log with frames, belongs to the file: SQLite finds it under the
    // new name. What is spent goes.
    if (fs::exists(fs::symlink_status(path + "-journal", ec)))
        fs::rename(path + "-journal", aside + "-journal", ec);
    TakeSidesAlong(path, aside);
    return aside;
}

void TakeSidesAlong(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const FileStamp log = FileStamp::Of(from + "-wal");
    if (log.exists && !OthersHold(log)) {
        if (log.size > 0 && !fs::exists(fs::symlink_status(to + "-wal", ec)))
            fs::rename(from + "-wal", to + "-wal", ec);
        else if (log.size == 0)
            fs::remove(from + "-wal", ec);
    }
    // The index is made again from the log by the next opener.
    const FileStamp index = FileStamp::Of(from + "-shm");
    if (index.exists && !OthersHold(index))
        fs::remove(from + "-shm", ec);
}

bool ClearStrayLog(const std::string& path, std::string* keptAs)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (keptAs)
        keptAs->clear();
    if (fs::exists(fs::symlink_status(path, ec)))
        return true;
    // Another program's SQLite locks the index alone while it reads the log: neither is touched then.
    const FileStamp log = FileStamp::Of(path + "-wal");
    const FileStamp index = FileStamp::Of(path + "-shm");
    if (OthersHold(log) || OthersHold(index))
        return false;
    if (log.exists && log.size > 0) {
        const std::string aside = FreeName(path + ".old-wal");
        fs::rename(path + "-wal", aside, ec);
        if (!ec && keptAs)
            *keptAs = aside;
    } else if (log.exists) {
        fs::remove(path + "-wal", ec);
    }
    if (index.exists)
        fs::remove(path + "-shm", ec);
    return !fs::exists(fs::symlink_status(path + "-wal", ec)) && !fs::exists(fs::symlink_status(path + "-shm", ec));
}

} // namespace store
