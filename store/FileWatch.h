// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the kernel reports of a file the program has open: whether its content was written since
// the program last looked, as opposed to its times, owner or rights set (`touch`, `chmod`). Times
// cannot tell the two apart, and on a disk with coarse times (FAT: two seconds) a write within
// the same tick leaves them as they were; the kernel's report is made at the write itself. It
// does not say who wrote: the caller tells SQLite from other hands by what SQLite keeps in the
// log's index. The report follows the file, not its name: a file moved keeps its watch.
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

namespace store {

class FileWatch {
public:
    enum class Wrote {
        No,      // nothing was written into it
        Yes,     // its content was written (or cut)
        Unknown, // it cannot be watched, or the kernel dropped reports: nothing can be ruled out
    };

    // The watch of the program's files (one for the process).
    static FileWatch& Instance();

    // Begins to watch the file at `path` (as it stands now) and answers its number, -1 when the
    // kernel will not watch it. Reports before this are not kept.
    int Watch(const std::string& path);
    // Whether the content of the watched file was written since Forget(file) or Watch.
    Wrote ContentWritten(int file);
    // From now on: reports of writes made before this are the caller's own, or known to it.
    void Forget(int file);

    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

private:
    FileWatch();
    // A forked child watches with an instance of its own: one read by both would split the reports.
    void OwnInstance();
    // Takes in every report the kernel holds.
    void Drain();
    struct Seen {
        int file = -1;
        bool written = false;
        unsigned drops = 0; // m_drops when last looked at
    };
    Seen* Find(int file);

    int m_fd = -1;
    pid_t m_pid = 0; // the process m_fd was made for
    // Each time the kernel dropped reports, every file looked at before may have been written.
    unsigned m_drops = 0;
    std::vector<Seen> m_seen; // a few: the data folder's databases
    std::mutex m_lock;
};

} // namespace store
