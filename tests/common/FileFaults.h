// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Real file faults for tests: a small disk that fills up, and a thread that
// reads as the files' owner without root's right to pass over permissions
// (tests run as root, who reads a file of mode 000).
#include <string>

namespace testsupport {

// A tmpfs of a few hundred KB mounted at a new folder; needs root (Available() says whether
// it could be made). Fill() takes every free block, Free() gives them back.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Available() const { return m_mounted; }
    const std::string& Folder() const { return m_folder; }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    // Writes a filler file until the disk answers "No space left on device".
    void Fill();
    void Free();

private:
    std::string m_folder;
    bool m_mounted = false;
};

// While alive, the calling thread opens files as their owner would, without the capabilities
// that let root read and search past permissions; other threads keep theirs.
class OwnerRights {
public:
    OwnerRights();
    ~OwnerRights();
    OwnerRights(const OwnerRights&) = delete;
    OwnerRights& operator=(const OwnerRights&) = delete;

private:
    unsigned m_saved[2] = {0, 0};
    bool m_dropped = false;
};

} // namespace testsupport
