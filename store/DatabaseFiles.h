// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The database files of the data folder seen from outside, as files: what stands under a name
// (read without opening the file: a handle of this process's own, opened and closed beside a
// connection of SQLite's, would end every lock SQLite holds on it), where a file the program has
// open went, and free names to set a file aside under.
#include <ctime>
#include <string>

namespace store {

// Enough to tell that another file stands under a name, or that the same file was written since.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    timespec modified{};
    timespec changed{}; // the inode's change time, which no program can set back

    static FileStamp Of(const std::string& path);
    bool SameFile(const FileStamp& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    // The same file, not written (nor its times set, nor its owner or rights) since.
    bool Unchanged(const FileStamp& other) const;
    // Another file, or the same one with other content: written since, or its times set. (The
    // change time alone says nothing of the content: SQLite run by root gives each log it opens
    // the database's owner again.)
    bool Written(const FileStamp& before) const;
};

// Where a file this process has open now lies, known by its device and inode: its path, or
// empty when it was deleted (or moved to another disk, which copies it and deletes it).
std::string WhereNow(unsigned long long device, unsigned long long inode);

// Whether another process holds a lock on the file: SQLite keeps one on a database in
// write-ahead-log mode for as long as it has it open.
bool OthersHold(unsigned long long device, unsigned long long inode);

// Whether the bytes begin as an SQLite database does.
bool IsDatabaseHeader(const unsigned char* header, size_t size);

// The first of base, base1, base2, ... that names nothing yet (nor its journal).
std::string FreeName(const std::string& base);

// Moves a database file out of the way with the files SQLite keeps beside it (its journal,
// write-ahead log and shared memory, so that SQLite finds them under its new name), to the next
// free name of "<path>.damaged"; answers that name, or empty with `why` when it cannot be moved
// (then it is where it was). No connection of the program's may have it open.
std::string SetAsideFile(const std::string& path, std::string* why = nullptr);

} // namespace store
