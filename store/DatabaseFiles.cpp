// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DatabaseFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace store {

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

FileStamp FileStamp::Of(const std::string& path)
{
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

FileStamp FileStamp::OfDisk(const std::string& path)
{
    FileStamp stamp;
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &st) != 0 || !S_ISREG(st.stx_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    stamp.inode = st.stx_ino;
    stamp.size = static_cast<long long>(st.stx_size);
    stamp.modified = timespec{st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec};
    stamp.changed = timespec{st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec};
    return stamp;
}

bool FileStamp::Unchanged(const FileStamp& other) const
{
    return SameFile(other) && size == other.size && sameTime(modified, other.modified) &&
           sameTime(changed, other.changed);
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

int OwnHandles(unsigned long long device, unsigned long long inode)
{
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        struct stat st {};
        count += ::stat(entry.path().c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
    }
    return count;
}

bool OthersHold(unsigned long long device, unsigned long long inode, long long byte)
{
    // A line of /proc/locks: "1: POSIX  ADVISORY  READ 1234 08:02:131073 128 128"; a lock
    // waited for has "->" after the number.
    std::ifstream locks("/proc/locks");
    char key[64];
    std::snprintf(key, sizeof key, "%02x:%02x:%llu", major(device), minor(device), inode);
    const std::string self = std::to_string(::getpid());
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind;
        if (kind == "->")
            fields >> kind;
        std::string start, end;
        fields >> mode >> access >> pid >> file >> start >> end;
        if (file != key || pid == self)
            continue;
        if (byte < 0)
            return true;
        // "EOF" ends a lock to the end of the file.
        const long long from = std::atoll(start.c_str());
        if (byte >= from && (end == "EOF" || byte <= std::atoll(end.c_str())))
            return true;
    }
    return false;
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
    index.mxFrame = word(16);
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
    if (aSalt[0] == before.aSalt[0] && aSalt[1] == before.aSalt[1])
        return nBackfill != before.nBackfill || (attempts && nBackfillAttempted != before.nBackfillAttempted)
                   ? Wrote::Yes
                   : Wrote::No;
    // Begun anew: what was left of the old log was copied into the file first.
    if (before.nBackfill < before.mxFrame || copiedNow)
        return Wrote::Yes;
    // Begun anew from a log with nothing left to copy: alone that writes nothing, but a log may
    // have had frames written and copied in between, which its beginning anew hides.
    return Wrote::Maybe;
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
    for (const char* side : {"-journal", "-wal", "-shm"})
        if (fs::exists(fs::symlink_status(path + side, ec)))
            fs::rename(path + side, aside + side, ec);
    return aside;
}

bool ClearStrayLog(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec)))
        return true;
    bool clear = true;
    std::string aside;
    for (const char* side : {"-wal", "-shm"}) {
        const FileStamp stray = FileStamp::Of(path + side);
        if (!stray.exists)
            continue;
        if (OthersHold(stray.device, stray.inode)) {
            clear = false;
            continue;
        }
        if (std::string(side) == "-wal" && stray.size > 0) {
            aside = FreeName(path + ".damaged");
            fs::rename(path + side, aside + side, ec);
        } else {
            fs::remove(path + side, ec);
        }
        clear = clear && !fs::exists(fs::symlink_status(path + side, ec));
    }
    return clear;
}

} // namespace store
