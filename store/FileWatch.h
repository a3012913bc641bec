// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the kernel reports of the files the program has open: whether a hand other than the
// program's wrote their content since it last asked. The kernel reports every write into a file's
// content (inotify IN_MODIFY, never for times or rights alone) but not who wrote it: the program
// brackets each of its own writes (OwnWriteBegins .. OwnWriteEnds, around the one system call), and
// a report read inside the bracket is its own; everything else is another hand's. The report
// follows the file, not its name. A writer still at it has not closed the file since its last
// write (IN_CLOSE_WRITE), so a copy on its way is told from one that is done.
//
// Not watched (Watch answers -1, the answers Unknown): where the process can make no watch, and on
// disks other machines or a user-space file system write unseen (network and FUSE disks).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

namespace store {

class FileWatch {
public:
    enum class Wrote {
        No,      // nothing but the program wrote into it
        Yes,     // another hand wrote its content (or cut it)
        Unknown, // it is not watched, or the kernel dropped reports: nothing can be ruled out
    };

    // The watch of the program's files (one for the process).
    static FileWatch& Instance();

    // Watches the file at `path` from now on; its number, -1 where it is not watched.
    int Watch(const std::string& path);
    // Whether another hand wrote into the file since the last Take (or Watch); Take lets go of the
    // reports it answers for, Peek keeps them (and tells how many, with the kernel's drops).
    Wrote Take(int file);
    Wrote Peek(int file, std::uint64_t* counted = nullptr);
    // Lets go of the reports as Peek counted them, only where none came since (else false).
    bool TakeCounted(int file, std::uint64_t counted);
    // Whether another hand wrote into it and has not closed its handle since (a copy on its way).
    bool BeingWritten(int file);

    // Around each write of the program's own into a file; OwnWriteBegins answers what Peek would
    // for the watched `file` just before it.
    Wrote OwnWriteBegins(unsigned long long device, unsigned long long inode, int file = -1);
    void OwnWriteEnds(unsigned long long device, unsigned long long inode);

    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

private:
    FileWatch();
    // A forked child watches with its own instance (one read by both would split the reports).
    void OwnInstance();
    // Takes in every report the kernel holds.
    void Drain();
    struct Seen {
        int file = -1;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool others = false;       // another hand wrote since the last Take
        bool writing = false;      // another hand wrote, and no handle opened for writing closed since
        int own = 0;               // the program's own writes under way
        unsigned drops = 0;        // m_drops when last taken
        std::uint64_t reports = 0; // another hand's writes reported, counted
    };
    Seen* Find(int file);
    Wrote Answer(int file, bool take, std::uint64_t* counted = nullptr, bool* writing = nullptr);

    int m_fd = -1;
    pid_t m_pid = 0; // the process m_fd was made for
    // Each time the kernel dropped reports, every file looked at before may have been written.
    unsigned m_drops = 0;
    std::vector<Seen> m_seen; // a few: the data folder's databases
    std::mutex m_lock;
};

} // namespace store
