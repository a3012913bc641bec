// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "FileFaults.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The folder must exist before it can serve as a mount point. If the mount fails, for instance
// without root, it stays an ordinary directory, so check Available() before Fill().
SmallDisk::SmallDisk(const std::string& folder, int kilobytes) : m_folder(folder)
{
    std::filesystem::create_directories(folder);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unhooks the disk even while files on it are open, where a plain unmount would
    // fail as busy.
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

void SmallDisk::Fill()
{
    const int fd = ::open(File(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // Whole blocks go fast; single bytes then use up the remainder until a write fails.
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // What is left is smaller than a block.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::Free() { ::unlink(File(".filler").c_str()); }

namespace {

bool capabilities(__user_cap_data_struct* data, bool set)
{
    // Pid 0 means the calling thread. Version 3 splits the sets over two 32-bit words, so data
    // must point to two elements.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

OwnerRights::OwnerRights()
{
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false))
        return;
    m_saved[0] = data[0].effective;
    m_saved[1] = data[1].effective;
    // Only the effective set shrinks; the permitted set keeps both rights, which lets the
    // destructor raise them again on this same thread.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_dropped = capabilities(data, true);
}

OwnerRights::~OwnerRights()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false))
        return;
    data[0].effective = m_saved[0];
    data[1].effective = m_saved[1];
    capabilities(data, true);
}

} // namespace testsupport
