// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The connection the program keeps to one file of its data folder, and what it knows of the file
// under the connection's name: which file it is, whether its content was written since the
// program's own last write into it, and by whom.
//
// Only SQLite may write a database whose log another connection holds: every program's SQLite
// writes into the file what it wrote into the log first (a checkpoint), and each checkpoint moves
// the marks of SQLite's own index of the log. So a write into the file that the kernel reports
// while that index stayed as it was came from another hand (a copy put over it); a change of its
// times alone (a touch) is no write at all. Where the program cannot know, it does only what is
// safe beside any program using SQLite: it reads the file afresh and leaves the log as it is. It
// never cuts a log another program may use, never puts a file under the name while another
// program still has the old one open (SQLite keeps that file's log beside the name), and tells
// the caller only what it knows.
#include "store/CppSQLite3.h"
#include "store/DatabaseFiles.h"
#include "store/FileWatch.h"

#include <memory>
#include <string>

#include <sys/types.h>

namespace store {

struct KeptFile {
    std::string name; // bare, in the data folder
    std::unique_ptr<CppSQLite3DB> db;
    // The process that opened it and the data folder it was opened in.
    pid_t process = 0;
    std::string folder;
    std::string log; // its write-ahead log, by bare name
    int watch = -1;  // the kernel's watch of the file it has open (FileWatch)
    bool dropsWrites = false;
    // Puts a database in place of the file whose content is gone, and answers what it did in the
    // words of the box (the file is gone from the name then; nothing is open on it).
    std::string (*makeAnew)() = nullptr;

    // The file the connection has open, as the program's own last write into it (or the last
    // write by another program's SQLite) left it.
    FileStamp stamp;
    bool wal = false; // in write-ahead-log mode then
    LogIndex index;   // the log's index then

    // It goes on with a file that left the name, told once; written back once it can be.
    bool away = false;
    // The content under the name is gone or written over while another program has the file
    // open and may use the log beside it: the connection is closed, and nothing is read from the
    // name or put under it until that program has let go (told once).
    bool waiting = false;
    // How often what the program had written was left out of what stands under the name now
    // (content another hand replaced or emptied): the caller of a long write asks after it.
    unsigned lost = 0;

    // What a call runs with: the busy timeout and synchronous level the connection opened with.
    int busyTimeout = 0;
    int synchronous = 2;
    bool relaxed = false;      // a batch or a call lowered the synchronous level
    bool emptyPending = false; // its log is emptied once the current event is over
    bool inUse = false;

    // Notes the file as it stands now as the program's own: after the connection opened it, or
    // after the program wrote its log into it.
    void Note();
    // Before the connection is used, its log emptied into the file or it is closed: whether the
    // file under the name is still the one it read, written by SQLite alone. When it is not, the
    // connection writes nothing into what stands there now: it is closed (the data it has open
    // written back under the name first where the file left it) and the next use opens the name
    // afresh; the caller is told once.
    void Follow();
    // After a commit of the program's own. A log SQLite begins anew gets new salts without a write
    // into the file: where nothing wrote into the file since the last look, the index as it stands
    // now is the one to compare with, else that new log would pass for another program's
    // checkpoint, and a copy put over the file after it for SQLite's writes.
    void NoteOwnWrite();
    // Whether a log may be emptied into the file now: not after another hand wrote it.
    bool MayWriteIntoFile() const;
    // Whether the connection waits for another program to let go of the file; asks again first.
    bool StillWaiting();
};

// Whether the file the connection has open is in write-ahead-log mode (its header says so).
bool UsesLog(const CppSQLite3DB& db);

} // namespace store
