// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Other hands on a file of the data folder, each a process of its own (a handle of the test's
// process opened and closed on the file would end the locks the program's SQLite holds on it):
// a copy put over it with cp, a copy that lands the moment the program first writes into the
// file, and a copy written through a shared mapping, which the kernel reports to no watch.
#include <string>

#include <sys/types.h>

namespace storetest {

// Writes the bytes over the file in place with cp (the same file, other bytes): by cp itself, in
// a process of its own, since a handle of the test's process opened and closed on the file would
// end the locks the program's SQLite holds on it (they are the process's).
void CopyOver(const std::string& path, const std::string& bytes);

// Writes the bytes over the file in place through a shared mapping (mmap, memcpy, msync): no
// write the kernel reports. The file must already have the bytes' size.
void WriteThroughMapping(const std::string& path, const std::string& bytes);

// A process that waits until something writes into the file (the kernel's report of the first
// write), then writes the bytes over it at once, as cp does (cut, then written from the start).
class CopyAtFirstWrite {
public:
    CopyAtFirstWrite(const std::string& path, const std::string& bytes);
    ~CopyAtFirstWrite();
    CopyAtFirstWrite(const CopyAtFirstWrite&) = delete;
    CopyAtFirstWrite& operator=(const CopyAtFirstWrite&) = delete;

    // Waits until the copy is whole; false when it never came (nothing wrote into the file).
    bool Done();
    // After Done: whether the copy's open waited until the program had emptied its log into the
    // file (the log empty as the open returned), so that none of the program's writes came after.
    bool HeldBack() const { return m_heldBack; }

private:
    pid_t m_pid = -1;
    bool m_heldBack = false;
};

// A process that has the file open, without any lock, for as long as the object lives.
class HoldOpen {
public:
    explicit HoldOpen(const std::string& path);
    ~HoldOpen();
    HoldOpen(const HoldOpen&) = delete;
    HoldOpen& operator=(const HoldOpen&) = delete;

private:
    pid_t m_pid = -1;
};

// Whether this process runs where the kernel watches no file for it (no inotify instance can be
// made), as WithoutFileWatch arranges.
bool InRunWithoutFileWatch();

// Runs the named test of this test program again in a child process that can make no inotify
// instance (a user namespace whose limit of instances is 0, as on a desktop whose watching
// programs took them all); answers its exit code, -1 when such a run cannot be made here (the
// reason in `why`).
int WithoutFileWatch(const std::string& test, std::string* why);

} // namespace storetest
