// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the kernel reports of the files the program has open: whether a hand other than the
// program's own wrote their content since the program last asked. The kernel reports every write
// into a file's content (inotify IN_MODIFY, made at the write itself, whatever the disk's clock;
// never for a change of times or rights alone), but not who wrote it: the program brackets each
// of its own writes into a watched file (OwnWriteBegins .. OwnWriteEnds, from the writing thread,
// around the one system call), and a report read while one of its writes is under way is its
// own. Everything else is another hand's: another program's SQLite, a copy put over the file. The
// report follows the file, not its name: a file moved keeps its watch.
//
// A writer that is still at it has not closed the file since its last write: the kernel reports
// each close of a handle opened for writing (IN_CLOSE_WRITE), so a copy on its way is told from
// one that is done without asking which processes have the file open.
//
// Not watched (Watch answers -1, and Reports answers Unknown): where the process can make no
// watch (the system's watches all taken), and on disks where other machines or a user-space file
// system write without this kernel seeing it (network and FUSE disks).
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

    // Begins to watch the file at `path` (as it stands now) and answers its number, -1 where it is
    // not watched. Reports before this are not kept.
    int Watch(const std::string& path);
    // Whether another hand wrote into the watched file since the last Take (or Watch); Take also
    // lets go of the reports it answers for, Peek keeps them. With `counted`, Peek tells how many
    // reports (and drops of the kernel's) it answers for.
    Wrote Take(int file);
    Wrote Peek(int file, std::uint64_t* counted = nullptr);
    // Lets go of the reports as Peek counted them, only where none came since: false, and nothing
    // let go of, where another hand wrote after that look.
    bool TakeCounted(int file, std::uint64_t counted);
    // Whether another hand wrote into the watched file and has not closed a handle opened for
    // writing since (a copy on its way); false where it is not watched.
    bool BeingWritten(int file);

    // Around each write of the program's own into a file (known by its device and inode).
    // OwnWriteBegins answers, for the watched file `file`, what Peek would just before the write.
    Wrote OwnWriteBegins(unsigned long long device, unsigned long long inode, int file = -1);
    void OwnWriteEnds(unsigned long long device, unsigned long long inode);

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
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool others = false;       // another hand wrote since the last Take
        bool writing = false;      // another hand wrote, and no handle opened for writing closed since
        int own = 0;               // the program's own writes under way
        unsigned drops = 0;        // m_drops when last taken
        std::uint64_t reports = 0; // another hand's writes reported, counted
    };
    Seen* Find(int file);
    Wrote Answer(int file, bool take, std::uint64_t* counted = nullptr);

    int m_fd = -1;
    pid_t m_pid = 0; // the process m_fd was made for
    // Each time the kernel dropped reports, every file looked at before may have been written.
    unsigned m_drops = 0;
    std::vector<Seen> m_seen; // a few: the data folder's databases
    std::mutex m_lock;
};

} // namespace store
