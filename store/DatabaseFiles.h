// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The database files of the data folder seen from outside, as files: what stands under a name
// (read without opening the file: a handle of this process's own, opened and closed beside a
// connection of SQLite's, would end every lock SQLite holds on it), where a file the program has
// open went, and free names to set a file aside under.
#include <cstdint>
#include <ctime>
#include <string>

#include <sys/types.h>

namespace store {

// Enough to tell that another file stands under a name, or that the same file was written since.
struct FileStamp {
    bool exists = false;
    // False where the file system did not answer (an error of the disk, a stale handle of a
    // network disk, its timeout): nothing is known of the name then, and nothing is to be judged.
    bool known = true;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // The device the kernel names the file by in its list of locks: the file system's own, which
    // on btrfs (its subvolumes) is not the device stat answers.
    unsigned long long lockDevice = 0;
    unsigned mode = 0; // type and rights
    unsigned owner = 0;
    unsigned group = 0;
    long long size = 0;
    timespec modified{};
    timespec changed{}; // the inode's change time, which no program can set back

    static FileStamp Of(const std::string& path);
    // The same asked of the disk itself, never from what this machine keeps of it: on a network
    // or FUSE disk another machine's write shows at once, and the pages read next are fresh.
    static FileStamp OfDisk(const std::string& path);
    bool SameFile(const FileStamp& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    // The same file, not written (nor its times set, nor its owner or rights) since.
    bool Unchanged(const FileStamp& other) const;
    // The same size and modification time (the times a write sets; its owner or rights set
    // only the change time).
    bool SameContentTimes(const FileStamp& other) const;
    // Another file, or the same one with other content: written since, or its times set. (The
    // change time alone says nothing of the content: SQLite run by root gives each log it opens
    // the database's owner again.)
    bool Written(const FileStamp& before) const;
};

// Where a file this process has open now lies, known by its device and inode: its path, or
// empty when it was deleted (or moved to another disk, which copies it and deletes it).
std::string WhereNow(unsigned long long device, unsigned long long inode);
// This process's id, asked of the kernel once (and once more in a child of fork): the files'
// followers ask it at every write to tell a child's copy of their state from their own.
pid_t ThisProcess();
// How many handles this process has open on the file.
int OwnHandles(unsigned long long device, unsigned long long inode);

// Whether another process holds a lock on the file: SQLite keeps one on a database in
// write-ahead-log mode for as long as it has it open, and one on its shared memory. With `byte`,
// only a lock on that byte counts.
bool OthersHold(const FileStamp& file, long long byte = -1);

// The sole handle this process has open on the file, -1 where it has none or several.
int SoleHandle(unsigned long long device, unsigned long long inode);

// Gives the file at `path` the owner, group and rights `was` had, as far as this process may
// (a file put in place of another keeps what others may do with it).
void KeepOwnership(const std::string& path, const FileStamp& was);

// What SQLite keeps in the index of a database's write-ahead log (the start of its -shm file,
// laid out as SQLite's file format describes, in the machine's byte order), by SQLite's own names.
// Every program's SQLite that writes frames of the log into the database file (a checkpoint, of
// any mode) moves nBackfillAttempted before it writes and nBackfill after; a log begun anew (after
// a whole checkpoint) sets both back to 0 and adds one to aSalt[0]. A copy put over the file, a
// touch or anything else that is not SQLite moves none of them.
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

    // From the first kBytes of the shared memory; invalid when its two copies of the header
    // differ (a writer in the middle of changing it).
    static LogIndex Of(const unsigned char* bytes);
    // Whether SQLite may have written frames of the log into the database file between `before`
    // and this: frames copied or a copy attempted within one log, the rest of a log copied before
    // it was begun anew, a later log's frames copied, or a log begun anew (its first salt one up)
    // from one of which nothing was copied: Yes. A log begun anew with salts another program drew
    // for its first write, or from one copied whole before, is Maybe: alone that writes nothing,
    // but frames may have been written and copied in between (a checkpoint that ends the log) and
    // the new beginning hides them; not where no transaction came since but the one still whole in
    // the new log (No). With `attempts` false a copy under way that has not finished (its aim set,
    // nothing counted yet) does not count: the program's own, while it writes. An index not read
    // counts as written: the safe answer for the data of another program.
    enum class Wrote { No, Maybe, Yes };
    Wrote WroteIntoFileSince(const LogIndex& before, bool attempts = true) const;
    // Whether the log holds committed frames the database file does not hold yet.
    bool Pending() const { return valid && mxFrame > nBackfill; }
    // Whether a database file of `size` bytes can be what SQLite's writing left: where every frame
    // of the log is in it, SQLite left it at nPage pages exactly.
    bool Fits(long long size, long long pageSize) const
    {
        return !valid || Pending() || nPage == 0 || pageSize <= 0 || size == nPage * pageSize;
    }
};

// Whether SQLite's log beside a database file holds, in any frame still in it (of its present
// log or one before it), the page `number` (counted from 0) with exactly these bytes: the page
// came there by SQLite's writing that log into the file.
bool LogHoldsPage(const std::string& logPath, long long number, const unsigned char* bytes, size_t size);

// Whether the bytes begin as an SQLite database does.
bool IsDatabaseHeader(const unsigned char* header, size_t size);

// The first of base, base1, base2, ... that names nothing yet (nor its journal).
std::string FreeName(const std::string& base);

// Moves a database file out of the way with the files SQLite keeps beside it (its journal,
// write-ahead log and shared memory, so that SQLite finds them under its new name), to the next
// free name of "<path>.damaged"; answers that name, or empty with `why` when it cannot be moved
// (then it is where it was). No connection of the program's may have it open.
std::string SetAsideFile(const std::string& path, std::string* why = nullptr);

// After a database file was renamed from `from` to `to`: the log and shared memory SQLite left
// beside `from` follow it (a log holding frames goes along where `to` has none), a spent one is
// removed, so that nothing stays beside a name no file has.
void TakeSidesAlong(const std::string& from, const std::string& to);

// A write-ahead log or shared memory left under the name of a database file that is missing: it
// belongs to no file now, and a file put under the name would take its frames for its own. Where
// no program holds either, an empty one is removed and one with frames kept under the next free
// name of "<path>.old-wal" (in `keptAs`). False when one is held: both stay.
bool ClearStrayLog(const std::string& path, std::string* keptAs = nullptr);

} // namespace store
