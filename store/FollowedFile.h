// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// One file of the data folder under the connection the program keeps to it for the run: what
// stands under its name, and who wrote it. The one place that knows; the README, the developer
// notes and CDbAccess point here.
//
// Only SQLite may write a database whose log another connection holds. So the program never
// writes pages or a log of the file as it was into what stands there now, never makes or empties
// a name itself while another program holds the file or its log, and never damages a file that
// was whole. Where it cannot know what happened, it does only what is safe whether the file was
// touched or written over: it reads the file afresh and leaves the log as it is.
//
// Nothing is judged while another hand is still writing the file: a program that is no SQLite
// client having it open for writing (cp, a sync tool, a download), or a file that changed between
// two looks a moment apart, is waited for (a note says so) until it has settled, and only then is
// what stands there judged. A file anything wrote into is never removed: set aside, it keeps what
// a writer still at it writes.
//
// Witnesses, each looked at before every use of the connection, before its log is emptied into
// the file and before it is closed:
// - The name: which file stands under it (device and inode), and whether it begins as a database.
// - The kernel's reports of writes into the file not the program's own (store/FileWatch.h): the
//   program's SQLite tells it of each of its writes into the file as it makes it
//   (CppSQLite3DB::OwnWrites), and a write of its own is refused when another hand wrote the file
//   since the program last looked (the write fails as a disk error does; SQLite keeps its log).
// - SQLite's index of the log in the -shm file (store::LogIndex, read through SQLite's own
//   mapping): every program's SQLite moves nBackfill, nBackfillAttempted or aSalt when it writes
//   frames of the log into the file. It never hides what the file holds: a page that changed is
//   SQLite's only where its log holds that page as it stands now, or where another program wrote
//   the log after the file's last write (a checkpoint that began the log anew).
// - The file's size and modification time, and what it holds where the program wrote it last: its
//   first page and the last pages the program wrote, which a copy does not hold and a touch does
//   not change. They tell a write the kernel does not report (through a mapping, another
//   machine's on a network or FUSE disk, asked of the disk itself; a run without inotify) from a
//   touch; while the log holds frames the file lacks there, a digest of the whole file does.
//
// The program's own writes into the file (its log emptied after each event, SQLite's own emptying
// after a large commit, the close) are where another hand's write could meet one of its own:
// - Where nobody else has the file open, another process's open of it waits while the program
//   writes a page (a lease on SQLite's own handle, taken for each write alone): a copy comes after
//   that write, and is seen at the next. A handle the process itself has open counts too: SQLite
//   keeps the handle of another connection of the process (the start's backup, a worker's) open
//   until the kept one lets go of its locks, so the kept connection is opened again, its log
//   empty, once the others are closed.
// - Where another process has it open, the program writes nothing while one that is no SQLite
//   client has it open for writing.
// - Beside another process, the kernel merges a burst of reports into one, which may be read as
//   the program's own: so before each write the program looks at the first page it wrote since it
//   began (before the first, at the file's first page and the page it wrote last), which a copy
//   (written from the start, or cut first) replaces, and refuses the write. A
//   copy written whole within the moment of one page write can still take that page: the program
//   then stops at its next write and says so.
#include "store/CppSQLite3.h"
#include "store/DatabaseFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace store {

class FollowedFile {
public:
    // ======== The cases

    // What the witnesses say at one look.
    struct Evidence {
        bool known = true;           // the file system answered (a failed look says nothing: look again)
        bool settling = false;       // another hand is still writing what stands under the name
        bool sameFile = true;        // the name holds the file the connection has open
        bool exists = true;          // the name holds a file
        bool isDatabase = true;      // it begins as a database
        bool emptied = false;        // it had content and has none now
        bool wal = true;             // the connection's file is in write-ahead-log mode
        bool readOnly = false;       // the run writes nothing into the data folder
        bool reported = false;       // the kernel reported a write not the program's own
        bool unwatched = false;      // the kernel reports nothing for it, or dropped reports
        bool refused = false;        // the program refused a write of its own: another hand wrote first
        bool timesChanged = false;   // size or modification time differ from what the program left
        bool contentChanged = false; // its first page or the pages the program wrote last differ, and
                                     // SQLite's log neither holds them so nor was written after them
        bool checkpointed = false;   // SQLite's index moved past the program's note (any program's
                                     // checkpoint, or a log begun anew), or a checkpoint holds the
                                     // index's lock now
        bool pending = false;        // the log holds frames: ones the file lacks (mxFrame > nBackfill), or
                                     // any at all, which the index made anew from it takes for such
        bool othersUse = false;      // another process, or another connection of this one, has the
                                     // file or the index beside the name open
        bool othersHoldOld = false;  // left the name: another still has the file the connection had

        bool Changed() const { return reported || refused || timesChanged || contentChanged; }
    };

    enum class Case {
        Unknown,         // the file system did not answer: nothing done, looked at again next time
        InTheMaking,     // another hand is writing it: waited for, then judged
        Untouched,       // nothing but the program wrote it
        SQLiteGuards,    // older journal mode or a read-only run: SQLite's change counter guards it
        Checkpointed,    // another program's SQLite wrote its log into it
        Touched,         // its times changed, nothing written: the kernel reports every write
        TimesOnly,       // its times changed, its content is as the program left it, no report to tell
        WrittenOver,     // another hand wrote its content; the log holds nothing it lacks
        WrittenOverCut,  // the same, with frames of the file as it was in the log, used by no one else
        WrittenOverHeld, // the same, the log used by another program
        Gone,            // emptied, or no database any more
        GoneHeld,        // the same, while another program has it open
        GoneReadOnly,    // the same, in a run that writes nothing
        Replaced,        // another database renamed over it
        ReplacedHeld,    // the same, while another program has the old file open
        Left,            // moved or deleted (or something that is no database put in its place)
        LeftHeld,        // the same, while another program has it open
        LeftReadOnly,    // the same, in a run that writes nothing
        // What became of a write-back (never judged: met while writing back).
        NotWrittenBack, // the copy, or setting aside what stood there, failed
        LogStillUsed,   // written to <name>.saved, the log beside the name still in use
        NameTaken,      // written to <name>.saved, another file took the name meanwhile
        SavedAtEnd,     // the run ends while another program still has the file that left
    };

    enum class Action {
        None,          // go on with the connection
        Note,          // note the file as it stands as the program's own
        WaitSettled,   // wait until the other hand is done, then judge what stands
        ReadAfresh,    // close without writing the log; the next use opens the name; the log stays
        CutReadAfresh, // the log's frames (of the file as it was) cut, then the same
        Wait,          // stay open and unused, every use failing, until the other program lets go
        PutInPlace,    // set aside what stands there, put a database in its place
        CloseOnly,     // close without writing the log; nothing put in place
        TakeNew,       // write the log into the file it had open, close, open the name afresh
        WriteBack,     // write what it has open back under the name, then open it there
        GoOnAway,      // go on with the file it has open, wherever it went
    };

    // Wait: a note while it waits, then a box that asks (Retry, Cancel) should the wait go on.
    enum class Told { Nothing, Log, Box, Wait };

    struct Row {
        Case which;
        const char* witness; // what decides it
        Action action;
        Told told;
        // The words, with {path} (the file), {name}, {how} (emptied, or written over with what is
        // no database), {went} (moved to ..., or deleted), {aside}, {made} (what was put in
        // place), {goOn} (where changes go meanwhile), {kept} (what the moved file keeps).
        const char* words;
    };

    static constexpr Row kCases[] = {
        {Case::Unknown, "the file system did not answer", Action::None, Told::Nothing, ""},
        {Case::InTheMaking,
         "a program that is no SQLite client has it open for writing, or it changed between two looks",
         Action::WaitSettled, Told::Wait,
         "{path} is being written by another program (a copy put over it, say), not through SQLite: Mirtal "
         "waits until that program is done, then looks at what it holds."},
        {Case::Untouched, "no report, times as left", Action::None, Told::Nothing, ""},
        {Case::SQLiteGuards, "older journal mode, or a run that writes nothing", Action::Note, Told::Nothing, ""},
        {Case::Checkpointed,
         "nBackfill, nBackfillAttempted or aSalt moved, or the checkpoint lock held; what changed is as SQLite's log "
         "holds it, or the log was written after it",
         Action::Note, Told::Nothing, ""},
        {Case::Touched, "times changed, no write reported where the kernel reports every write", Action::ReadAfresh,
         Told::Nothing, ""},
        {Case::TimesOnly, "times changed, first page and last pages as left, unwatched, index unmoved",
         Action::ReadAfresh, Told::Log,
         "{path}: its times changed while Mirtal ran and it holds what Mirtal left in it; Mirtal reads it afresh "
         "and leaves the log beside it as it is."},
        {Case::WrittenOver, "a report the index does not explain, a refused write, or other content; no frames pending",
         Action::ReadAfresh, Told::Box,
         "{path} was changed by another program while Mirtal ran (a copy put over it, say): its content was "
         "written, not through SQLite.\n\nMirtal reads it afresh and goes on with what it holds now; nothing of the "
         "file as it was before was written into it."},
        {Case::WrittenOverCut, "the same, frames pending, nobody else uses the log", Action::CutReadAfresh, Told::Box,
         "{path} was changed by another program while Mirtal ran (a copy put over it, say): its content was "
         "written, not through SQLite.\n\nMirtal reads it afresh and goes on with what it holds now. The changes of "
         "the last moments that were not yet written into the file belonged to the file as it was, and are not in "
         "it{old}."},
        {Case::WrittenOverHeld, "the same, frames pending, another program uses the log", Action::Wait, Told::Box,
         "{path} was changed by another program while Mirtal ran (a copy put over it, say): its content was "
         "written, not through SQLite.\n\nAnother program still has it open and uses the log of changes beside it, "
         "which belong to the file as it was: Mirtal leaves both as they are, and reads {name} afresh once that "
         "program has let go of it. Until then nothing can be read from {name} or stored in it."},
        {Case::Gone, "size 0, or no database header, settled", Action::PutInPlace, Told::Box,
         "{path} {how} by another program while Mirtal ran, so what it held is gone from it.{aside}\n\n{made}"},
        {Case::GoneHeld, "the same, another program has it open", Action::Wait, Told::Box,
         "{path} {how} by another program while Mirtal ran, so what it held is gone from it.\n\nAnother program "
         "still has it open and may use the log of changes beside it: Mirtal leaves both as they are and puts a "
         "database in its place once that program has let go of it. Until then nothing can be read from {name} or "
         "stored in it."},
        {Case::GoneReadOnly, "the same, in a read-only run", Action::CloseOnly, Told::Box,
         "{path} {how} by another program while Mirtal ran, so what it held is gone from it.\n\nMirtal runs on this "
         "data folder read-only and changes nothing in it."},
        {Case::Replaced, "another database under the name", Action::TakeNew, Told::Box,
         "{path} was replaced by another file while Mirtal ran; the file Mirtal had open {went}.\n\nMirtal goes on "
         "with the file now in its place{kept}. As it ends, Mirtal writes into it what it holds open: the queue, "
         "window places, the dance level and the like."},
        {Case::ReplacedHeld, "the same, another program has the old file open", Action::GoOnAway, Told::Box,
         "{path} was replaced by another file while Mirtal ran; the file Mirtal had open {went}, and another "
         "program still has it open, with its log of changes beside the name.\n\nMirtal goes on with the file it "
         "had open until that program has let go of it, then with the file now in its place, into which it writes "
         "what it holds open as it ends (the queue, window places, the dance level and the like). What you change "
         "until then is stored in the file it had open{goOn}. So is what Mirtal writes as it ends, should that "
         "program still have it open then."},
        {Case::Left, "nothing (or no database) under the name", Action::WriteBack, Told::Box,
         "{path} {went} while Mirtal ran.{aside}\n\nMirtal wrote what it holds back to {path} and goes on with it "
         "there{kept}"},
        {Case::LeftHeld, "the same, another program has it open", Action::GoOnAway, Told::Box,
         "{path} {went} while Mirtal ran.\n\nAnother program still has it open, with its log of changes beside the "
         "name: Mirtal writes it back under its name once that program has let go of it. Mirtal goes on with the "
         "file it had open{goOn}"},
        {Case::LeftReadOnly, "the same, in a read-only run", Action::GoOnAway, Told::Box,
         "{path} {went} while Mirtal ran.\n\nMirtal runs on this data folder read-only and writes nothing back. "
         "Mirtal goes on with the file it had open{goOn}"},
        {Case::NotWrittenBack, "the write-back: the copy or the setting aside failed", Action::GoOnAway, Told::Box,
         "{path} {went} while Mirtal ran.{aside}\n\nMirtal could not write what it holds back to {path} ({why}); "
         "it tries again as it ends. Mirtal goes on with the file it had open{goOn}"},
        {Case::LogStillUsed, "the write-back: the log beside the name still in use", Action::None, Told::Box,
         "{path} {went} while Mirtal ran.{aside}\n\nMirtal wrote what it holds to {saved}; another program still "
         "uses the log of changes beside the name, so Mirtal puts {saved} in its place once that log is free, at "
         "the latest at its next start."},
        {Case::NameTaken, "the write-back: another file took the name", Action::None, Told::Box,
         "{path} {went} while Mirtal ran.{aside}\n\nMirtal wrote what it holds to {saved}, but another file took "
         "the name meanwhile: Mirtal goes on with that file. {saved} keeps what Mirtal held until now."},
        {Case::SavedAtEnd, "the end, another program still has the file that left", Action::None, Told::Log,
         "{path} {went} while Mirtal ran, and another program still had it open as Mirtal ended: Mirtal wrote what "
         "it holds to {saved}, which its next start puts in place of a missing {name}."},
    };

    // The case the witnesses make.
    static Case Judge(const Evidence& e);
    static const Row& RowOf(Case which);

    // ======== The file

    // `name`: bare, in the data folder. `makeAnew` puts a database in place of the file whose
    // content is gone (it is gone from the name then; nothing is open on it) and answers what it
    // did in the words of the box; without one the next open makes a new, empty file.
    FollowedFile(std::string name, std::string (*makeAnew)());
    ~FollowedFile();
    FollowedFile(const FollowedFile&) = delete;
    FollowedFile& operator=(const FollowedFile&) = delete;

    const std::string& Name() const { return m_name; }
    CppSQLite3DB& Db() { return *m_db; }
    bool IsOpen() const { return m_db && m_db->IsOpen(); }
    // Whether the log beside the name holds anything.
    bool HasLog() const;
    // The data folder it was opened in, and by which process (a forked child never uses the
    // parent's connection).
    const std::string& Folder() const { return m_folder; }
    pid_t Process() const { return m_process; }
    bool ReadOnly() const { return m_readOnly; }

    // Opens the connection on the name in the current directory, the data folder `folder`. Only
    // the run's first open there, or one after the program itself put a database in place, may
    // make a missing file; a later open puts `<name>.saved` in place of a missing file, or a
    // database made anew, and says so.
    void Open(const std::string& folder, bool readOnly);
    // Whether the program may make the file under the name now (no connection of its own ever
    // opened it in this data folder).
    bool MayMake(const std::string& folder) const { return m_opened.empty() || m_opened != folder; }

    enum class Outcome {
        Go,     // use the connection
        Reopen, // it is closed: open the name afresh
        Held,   // nothing may be read or stored until another program lets go
    };
    // The look before each use (and before its log is emptied, and before it closes).
    Outcome Follow();
    // Empties the log into the file without waiting for a reader, and notes what it wrote.
    void EmptyLog();
    // Around SQLite emptying the log by itself (a large commit): what it writes is noted.
    void Emptying();
    void Emptied();
    // After each commit of the connection's.
    void Committed();
    // The end: a write-back that failed before is tried once more, then the connection closes
    // (without writing its log where it waits for another program). At the end of the run, the
    // next run's first open may make the file again.
    void Close(bool endOfRun = false);
    // A connection a forked child found open: never used nor closed there (its locks and log are
    // the parent's).
    void Abandon();

    // How often what the program had written was left out of what stands under the name now.
    unsigned Lost() const { return m_lost; }

    // ======== The program's own writes (CppSQLite3DB::OwnWrites), on the thread that opened it
    bool BeforeOwnWrite(const CppSQLite3DB::OwnWrites::Place& place, CppSQLite3DB::OwnWrites::Kind kind,
                        long long offset, int amount, const CppSQLite3DB::OwnWrites::Access& read);
    void AfterOwnWrite(CppSQLite3DB::OwnWrites::Kind kind, long long offset, const void* data, int amount,
                       const CppSQLite3DB::OwnWrites::Access& read);
    // A log beside a name that holds another file now is that file's too, for whoever opens it
    // next: where only the program has the file it had open, its frames must not go there, where
    // that one's SQLite, the last to close it, would write them into the other file.
    bool BeforeLogWrite() const;

private:
    // What the program left in the file where it wrote it last: pages as it wrote them (or read
    // them when it noted the file), compared byte for byte.
    struct KeptPage {
        long long number = -1; // -1: none
        std::vector<unsigned char> bytes;
    };
    struct Witness {
        long long pageSize = 0;
        KeptPage head; // the first page of the file
        static constexpr int kRecent = 8;
        KeptPage recent[kRecent]; // the last pages the program wrote
        int recentNext = 0;
        // The first page it wrote since it began its present writes: SQLite writes pages in their
        // order, and a copy is written from the start, so a copy put over the file meets this one first.
        KeptPage first;
    };
    // A digest of every page, kept where no kernel reports writes while the log holds frames the
    // file lacks (a touch and a copy then differ only in what the whole file holds): made once,
    // then brought up to date with each write of the program's own.
    struct Whole {
        bool valid = false;
        std::uint64_t digest = 0;
        long long size = 0;
        std::uint64_t before = 0; // the page a write of the program's own is about to replace
    };
    // What stood under the name at the last look while another hand may have been writing it.
    struct Settle {
        bool valid = false;
        FileStamp stamp;
        std::vector<unsigned char> head;
    };

    Evidence Gather(const FileStamp& now, bool* quick);
    // Whether another hand is still writing what stands under the name: a program that is no
    // SQLite client has it open for writing, or it changed within a moment.
    bool StillWritten(const FileStamp& now);
    Outcome Act(Case which, const Evidence& e, const FileStamp& now);
    Outcome WaitSettled();
    // The file as it stands now noted as the program's own.
    void Note();
    void NoteIndex();
    void NoteLog();
    void NoteOwnWrites();
    void ReadWitness(const CppSQLite3DB::OwnWrites::Access* read);
    // The whole file's digest, read now; false when it cannot be read.
    bool DigestWhole(std::uint64_t* digest, long long* size) const;
    void KeepWhole();
    // Whether the file holds the witness's pages; with `byLog`, a page that differs counts as held
    // where SQLite's log holds it as it stands now.
    bool Holds(const Witness& w, const CppSQLite3DB::OwnWrites::Access* read, bool byLog = false) const;
    bool PageHolds(const KeptPage& page, const CppSQLite3DB::OwnWrites::Access& from, bool start = false,
                   bool byLog = false) const;
    // Whether another program wrote the log beside the name after the file's last write.
    bool LogWrittenAfter(const FileStamp& file) const;
    void Record(long long number, const void* data);
    bool WitnessOnceHolds(const CppSQLite3DB::OwnWrites::Access* read);
    bool LastWriteHolds(const CppSQLite3DB::OwnWrites::Access* read) const;
    LogIndex IndexNow() const;
    FileStamp Stamp() const;
    std::vector<unsigned char>& PageBuffer(long long size) const;
    bool OthersUse(const FileStamp& file) const;
    bool OthersHoldOld() const;
    // Writes the log into the file the connection has open, wherever it lies now; whether the log
    // is empty after.
    bool EmptyIntoItsFile();
    // Whether the file opened again by its name is a database; where it is not, once it has
    // settled, what it held is gone: a database is put in its place (and opened).
    bool OpenedDatabase(const std::string& folder);
    // SQLite's handle of the file: the process's only one, -1 while it has several.
    void FindHandle();
    // The lease around one write of the program's own, where nobody else has the file open.
    bool TakeLease();
    void GiveLease();
    // The start of the program's writes into the file (an emptying of its log, a close).
    void WritesBegin();
    void GuardLog();
    // The handles of the file that other connections of the process closed are left open by
    // SQLite while this connection holds its locks, and while any is open the kernel gives no
    // lease: the connection is opened again where that lets SQLite close them.
    void CloseHandlesLeft();
    void CloseWithoutWriting();
    void CloseWriting();
    // Empties the log of frames written for content that is gone from the file, kept first as
    // <name>.old-wal; where nothing else uses the log.
    void CutLog();
    void Tell(Case which, const std::string& extra = std::string());
    std::string Words(Case which) const;
    Outcome PutInPlace(const FileStamp& was);
    Outcome WriteBack(const Evidence& e);
    Outcome TakeNew();
    void SaveAtEnd();
    void PutBackMissing();
    void Watch();
    void Unwatch();

    std::string m_name;
    std::string (*m_makeAnew)() = nullptr;
    std::unique_ptr<CppSQLite3DB> m_db;
    int m_handle = -1; // SQLite's own handle of the file, -1 where it is not known
    mutable std::vector<unsigned char> m_page;
    bool m_leased = false;               // a write holds the lease now
    unsigned long long m_closesSeen = 0; // CppSQLite3DB::DatabaseFilesClosed at the last look at handles left
    std::string m_folder;
    std::string m_opened; // the data folder a connection of its own opened the name in
    pid_t m_process = 0;
    bool m_readOnly = false;
    bool m_mayMake = false; // the program put a database in place: the next open may make it

    // The file the connection has open as the program's own last write (or SQLite's) left it.
    FileStamp m_stamp;
    FileStamp m_logStamp; // the log beside the name, as the program's own last write left it
    bool m_wal = false;
    LogIndex m_index;
    Witness m_witness;
    Whole m_whole;
    Settle m_settle;
    // Read afresh where nothing told who wrote: what it held then, to compare with the file
    // opened again.
    bool m_askAgain = false;
    Witness m_asked;
    bool m_unwatched = false; // the kernel reports nothing of it
    int m_watch = -1;
    // Another hand wrote first: the program's own writes are refused until the next look.
    bool m_refused = false;
    bool m_lookAfterWrite = false; // the first write of a round made without the lease
    bool m_witnessChecked = false; // by an own write since the last look
    bool m_writersAsked = false;   // whether another program writes it, asked once in the present writes

    bool m_away = false;       // goes on with a file that left the name (told once)
    bool m_waiting = false;    // waits for another program to let go (told once)
    bool m_retryLater = false; // a write-back failed: tried again as the connection closes
    bool m_ending = false;     // the run ends: told in mirtal.log alone
    unsigned m_lost = 0;
    // Filled for the words of one look.
    std::string m_how, m_movedTo, m_aside, m_made, m_why, m_old;
};

} // namespace store
