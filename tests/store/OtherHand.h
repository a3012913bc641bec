// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Other hands on a file of the data folder, each a process of its own (a handle of the test's
// process opened and closed on the file would end the locks the program's SQLite holds on it):
// a copy put over it with cp, a copy that lands the moment the program first writes into the
// file, and a copy written through a shared mapping, which the kernel reports to no watch.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// A process that has the file open, without any lock, for as long as the object lives: for
// reading, or for reading and writing without writing anything (an editor, a hex viewer, a backup
// agent that opens it so).
class HoldOpen {
public:
    explicit HoldOpen(const std::string& path, bool forWriting = false);
    ~HoldOpen();
    HoldOpen(const HoldOpen&) = delete;
    HoldOpen& operator=(const HoldOpen&) = delete;

private:
    pid_t m_pid = -1;
};

// A process that catches this one holding its lease on the file (the kernel's list of locks names
// it), stops this process there, and opens the file itself: the open must wait until this process
// goes on (it is let go on after a moment) and has given the lease back.
class LeaseProbe {
public:
    explicit LeaseProbe(const std::string& path);
    ~LeaseProbe();
    LeaseProbe(const LeaseProbe&) = delete;
    LeaseProbe& operator=(const LeaseProbe&) = delete;

    enum class Seen {
        Nothing,  // this process held no lease on the file while the probe looked
        HeldBack, // its open waited while this process was stopped holding the lease
        Through,  // its open went through while this process held the lease
    };
    // Whether it still looks.
    bool Looking();
    // Waits up to `seconds` for the probe's finding.
    Seen Finding(int seconds);

private:
    pid_t m_pid = -1;
    int m_code = -1;
};

// Whether this process runs where the kernel watches no file for it (no inotify instance can be
// made), as WithoutFileWatch arranges.
bool InRunWithoutFileWatch();

// Runs the named test of this test program again in a child process that can make no inotify
// instance (a user namespace whose limit of instances is 0, as on a desktop whose watching
// programs took them all); answers its exit code, -1 when such a run cannot be made here (the
// reason in `why`).
int WithoutFileWatch(const std::string& test, std::string* why);

// ======== Hands set off at a moment of the test's choosing

// Nanoseconds on the clock every process shares (CLOCK_MONOTONIC): what the hands report is
// compared with the program's own writes on it.
long long ClockNow();

// When a hand acts.
struct Cue {
    enum class Kind {
        Now,        // at once: it has acted (a holder: holds) when it is made
        Go,         // when the test says so (Hand::Go)
        FirstWrite, // at the kernel's report of the next write into `watched`, from the moment it is made
    };
    Kind kind = Kind::Now;
    int delayMs = 0; // then it waits this long
    std::string watched;
};

// What a hand did, in ClockNow's time.
struct HandReport {
    bool acted = false;           // its moment came and it acted (a holder: it held the file)
    bool holding = false;         // a holder that has the file now
    bool done = false;            // its act is over (a holder: it let go)
    long long began = 0;          // as it began to act (a holder: had the file)
    long long ended = 0;          // as its act was over (a holder: as it let go)
    int result = 0;               // 0: it did what it meant to; else an errno or what it ran exited with
    unsigned long long inode = 0; // the file it wrote, or put under the name
    long long links = -1;         // a writer: the file's links as it ended (0: removed while it wrote)
};

// Another process that acts on a file of the data folder once its cue comes: a copy, a rename, a
// removal, the sqlite3 shell's write or read, or a mere open. It holds nothing of the test's
// process (every handle it inherited is closed), as another program does.
class Hand {
public:
    // cp, run as a process of its own (cp's own way of writing: truncated in place, or a new file
    // where the name is missing; on btrfs it clones the source's extents).
    static std::unique_ptr<Hand> Cp(const std::string& from, const std::string& to, const Cue& cue);
    // The bytes written over the file from the start, cut first (O_TRUNC, made where missing), in
    // pieces, each after a pause (a copy from a slow disk or the network: the file stays cut
    // until the first comes; one piece after a long pause: emptied, written much later); without
    // pauses, a copy at once.
    static std::unique_ptr<Hand> Write(const std::string& path, const std::string& bytes,
                                       const std::vector<size_t>& pieces, const std::vector<int>& pausesMs,
                                       const Cue& cue);
    // The bytes written through a shared mapping (no write the kernel reports): the file is cut or
    // grown to their size first where it differs, as a program that maps its output does.
    static std::unique_ptr<Hand> ThroughMapping(const std::string& path, const std::string& bytes, const Cue& cue);
    // rename(2), as mv within a disk and as sync tools put a file in place.
    static std::unique_ptr<Hand> Rename(const std::string& from, const std::string& to, const Cue& cue);
    // unlink(2), as rm.
    static std::unique_ptr<Hand> Remove(const std::string& path, const Cue& cue);
    // The sqlite3 shell runs the statements on the database (never making it where it is missing),
    // waiting its turn for a lock up to 5 s.
    static std::unique_ptr<Hand> Shell(const std::string& path, const std::string& sql, const Cue& cue);
    // Holders, until Finish: the sqlite3 shell holding a read transaction open; the shell's
    // connection kept open idle, after `sql` where it is given (a database browser left open, a
    // script's connection kept for hours: no lock held while idle); or a mere open without any
    // lock, for reading (a file manager, an indexer) or for reading and writing without writing
    // anything (an editor, a hex viewer, a backup agent).
    static std::unique_ptr<Hand> Reader(const std::string& path, const Cue& cue);
    static std::unique_ptr<Hand> Idle(const std::string& path, const std::string& sql, const Cue& cue);
    static std::unique_ptr<Hand> Holder(const std::string& path, bool forWriting, const Cue& cue);

    ~Hand();
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // The cue Go.
    void Go();
    // One cued by a write that has not come acts no more (a holder that holds goes on holding);
    // then as Acted.
    void Settle();
    // Waits until it has acted (a holder: holds), up to `seconds`; false when it did not (its cue
    // has not come, or it could not act).
    bool Acted(int seconds = 60);
    // Stops it: one whose cue has not come acts no more (one cued by a write acts if the write
    // came), a holder lets go. Answers what it did.
    HandReport Finish();

    // In the hand's process, for its act: what it reports as it goes.
    class Side;
    using Act = std::function<void(Side&)>;

private:
    Hand(const Cue& cue, Act act);
    // Takes in what the process reported, waiting up to `ms` for the first; false at its end.
    bool Take(int ms);

    pid_t m_pid = -1;
    int m_control = -1; // to the process: 'g' for Go, 's' to settle; closed to stop it
    int m_reports = -1; // from it
    HandReport m_report;
};

// A process that watches the name of a file in its folder, never opening the file: each time a
// file is made under the name (created, or renamed there), the file under it is emptied (seen with
// content, then without), or the name is left, with the time and the file's inode.
class NameWatch {
public:
    struct Event {
        enum class Kind { Made, Emptied, Left } kind;
        long long time = 0;
        unsigned long long inode = 0;
    };
    explicit NameWatch(const std::string& path);
    ~NameWatch();
    NameWatch(const NameWatch&) = delete;
    NameWatch& operator=(const NameWatch&) = delete;
    // Ends the watch and answers what it saw.
    std::vector<Event> Stop();

private:
    pid_t m_pid = -1;
    int m_control = -1;
    int m_reports = -1;
};

} // namespace storetest
