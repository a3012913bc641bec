// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One write may take only part of the bytes: of 10, if 4 go out, the loop goes round again with
// the other 6. Empty content succeeds without a write.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool fail(std::string* reason, int error)
{
    if (reason)
        *reason = std::strerror(error);
    // Set last, because building the reason text may itself change errno.
    errno = error;
    return false;
}

} // namespace

namespace win {

std::string WholeFileScratch(const std::string& path) { return path + ".saving"; }

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason, bool toDisk)
{
    if (path.empty())
        return fail(reason, ENOENT);
    std::error_code ec;
    std::string target = path;
    // Renaming over a link would replace the link itself, so the scratch file and the rename use
    // the path it resolves to.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec)
            return fail(reason, ec.value());
        target = resolved.string();
    }
    struct stat old {};
    const bool hadFile = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    const std::string scratch = WholeFileScratch(target);
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(reason, errno);
    bool ok = writeAll(fd, bytes);
    int error = ok ? 0 : errno;
    // The mode given to open is cut by the umask, so the old one is set explicitly; the mask drops
    // the file type bits (0100644 becomes 0644).
    if (ok && hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && toDisk && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // Close comes first in the condition so the descriptor is released after a failure too, while
    // the earlier error is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(scratch.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(scratch.c_str());
        // A write that returns 0 need not set errno; EIO then stands in for a missing cause.
        return fail(reason, error ? error : EIO);
    }
    return true;
}

} // namespace win
