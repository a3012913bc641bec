// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The database files of the data folder seen as files: what stands under a name (read without
// opening it: a handle of the process's own, closed beside SQLite's, would end SQLite's locks),
// where a file the program has open went, and free names to set a file aside under.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <sys/types.h>

namespace store {

// Enough to tell that another file stands under a name, or that the same file was written since.
struct FileStamp {
    bool exists = false;
    // False where the file system did not answer (a disk's error, a network disk's timeout).
    bool known = true;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // The device the kernel's list of locks names (on btrfs not the one stat answers).
    unsigned long long lockDevice = 0;
    unsigned mode = 0; // type and rights
    unsigned owner = 0;
    unsigned group = 0;
    long long size = 0;
    timespec modified{};
    timespec changed{}; // the inode's change time, which no program can set back

    static FileStamp Of(const std::string& path);
    // The same asked of the disk itself (a network disk: another machine's write shows at once).
    static FileStamp OfDisk(const std::string& path);
    bool SameFile(const FileStamp& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    // What stands under the name stood still between the two: both answered, and no file either time, or
    // the same file not written (nor its times set, nor its owner or rights) since.
    bool Unchanged(const FileStamp& other) const;
    // The same size and modification time (what a write sets; owner or rights set only ctime).
    bool SameContentTimes(const FileStamp& other) const;
    // Another file, or the same written since or its times set (ctime alone says nothing: SQLite run
    // by root gives each log it opens the database's owner again).
    bool Written(const FileStamp& before) const;
};

// Where a file this process has open now lies: its path, or empty when it was deleted.
std::string WhereNow(unsigned long long device, unsigned long long inode);
// This process's id, asked once (and once more in a forked child): asked at every write.
pid_t ThisProcess();
// The handles this process has open on the file.
std::vector<int> OwnHandles(unsigned long long device, unsigned long long inode);

// Whether another process holds a lock on the file (SQLite keeps one on a database in the log's
// mode, and on its shared memory, while it has it open); with `byte`, on that byte.
bool OthersHold(const FileStamp& file, long long byte = -1);

// Gives the file at `path` the owner, group and rights `was` had, as far as the process may.
void KeepOwnership(const std::string& path, const FileStamp& was);

// SQLite's index of a database's write-ahead log (the start of its -shm file, as SQLite's file
// format lays it out, in the machine's byte order), by SQLite's names. Every checkpoint moves
// nBackfillAttempted before it writes the database file and nBackfill after; a log begun anew sets
// both to 0 and adds one to aSalt[0]. Nothing that is not SQLite moves any of them.
struct LogIndex {
    static constexpr size_t kBytes = 136; // the header and the checkpoint record
    // The byte of the shared memory a checkpoint holds while it copies frames into the file.
    static constexpr long long kCheckpointLockByte = 121;

    bool valid = false;
    std::uint32_t iChange = 0;            // transactions committed, counted on across logs
    std::uint32_t mxFrame = 0;            // frames in the log
    std::uint32_t nPage = 0;              // the database's size in pages
    std::uint32_t nBackfill = 0;          // of them, copied into the database file
    std::uint32_t nBackfillAttempted = 0; // the last checkpoint's aim
    std::uint32_t aSalt[2] = {0, 0};

    // From the first kBytes of the shared memory; invalid while a writer changes its header.
    static LogIndex Of(const unsigned char* bytes);
    // Whether SQLite may have written frames into the database file between `before` and this. Yes:
    // frames copied or a copy aimed at in one log, the rest of a log copied before it began anew, a
    // later log's copied, or a log begun anew (first salt one up) from one of which nothing was
    // copied; an index not read (the safe answer). No: nothing moved, or no transaction since but
    // the one still whole in a new log. Maybe: a log begun anew from one copied whole, or with salts
    // of a new writer's own: frames may have been written and copied in between. Without
    // `attempts` a copy aimed at and not finished counts not (the program's own, while it writes).
    enum class Wrote { No, Maybe, Yes };
    Wrote WroteIntoFileSince(const LogIndex& before, bool attempts = true) const;
    // Whether both were read of one log (a log begun anew has new salts).
    bool SameLog(const LogIndex& other) const { return aSalt[0] == other.aSalt[0] && aSalt[1] == other.aSalt[1]; }
    // Whether the log holds committed frames the database file does not hold yet.
    bool Pending() const { return valid && mxFrame > nBackfill; }
    // Whether a file of `size` bytes can be what SQLite left: with every frame in it, nPage pages.
    bool Fits(long long size, long long pageSize) const
    {
        return !valid || Pending() || nPage == 0 || pageSize <= 0 || size == nPage * pageSize;
    }
};

// Whether SQLite's log holds, in any frame still in it, page `number` (from 0) with these bytes.
bool LogHoldsPage(const std::string& logPath, long long number, const unsigned char* bytes, size_t size);

// Whether the bytes begin as an SQLite database does.
bool IsDatabaseHeader(const unsigned char* header, size_t size);

// The first of base, base1, base2, ... that names nothing yet (nor its journal).
std::string FreeName(const std::string& base);

// Moves a database file with its journal and log (SQLite finds them under the new name) to the next
// free name of "<path>.damaged"; that name, or empty with `why` where it stays. No connection of
// the program's may have it open.
std::string SetAsideFile(const std::string& path, std::string* why = nullptr);

// After a database file was renamed from `from` to `to`: its log with frames follows it (where `to`
// has none), a spent log and the shared memory go, so that nothing stays beside a name no file has.
void TakeSidesAlong(const std::string& from, const std::string& to);

// A log or shared memory left beside a missing database file (a file put under the name would take
// its frames): where nobody holds either, a log with frames kept as the next free "<path>.old-wal"
// (`keptAs`) and the rest removed. False where one is held: both stay.
bool ClearStrayLog(const std::string& path, std::string* keptAs = nullptr);

} // namespace store
