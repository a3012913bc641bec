// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// One file of the data folder under the connection the program keeps to it for the run: what
// stands under its name, and who wrote it. The one place that knows; the README, the developer
// notes and CDbAccess point here.
//
// First, do no harm. In write-ahead-log mode SQLite writes a database file only from its log, and
// moves its index of the log as it does (nBackfillAttempted before, nBackfill after, aSalt where
// the log begins anew): a change to the file while SQLite's index moved past the program's note,
// or while a checkpoint holds the index's lock, is SQLite's, and the program goes on as if
// nothing happened; only where every frame is in the file must the file also be as long as
// SQLite's index says. Programs that only read the file, or open it and write nothing, leave no
// trace at all. A change SQLite's index does not explain is another hand's, and only a file that
// has settled is judged (`Settled`): the kernel reports a writer's close after its last write, and
// the file stands still over two looks a tenth of a second apart; SQLite's writing explains only a
// look during which the file stood still. Nobody else's handles are ever looked at. A copy put over
// the file in the moment another program's SQLite writes it is taken for that writing (the README's
// limit): the pages the connection keeps are let go of then, so that it reads what stands there as
// it stands.
//
// What the program then does never makes things worse than the other hand made them. While it
// runs it never removes, empties, cuts or replaces a file under the name and puts no backup in
// place: a name found empty or holding no database stops the storing until a database stands
// there again; restoring a backup is the next start's. It writes no page and no log of the file
// as it was into what stands there now, and cuts a log only once it is kept whole beside the
// name, and only while nobody else uses it. It writes its own data back only under a name that
// holds nothing, keeping the owner, group and rights of the file that stood there.
//
// Witnesses, looked at before every use of the connection, before its log is emptied into the
// file, a moment after each of the program's own writes and every second while the program waits
// for events (CDbAccess), and before the connection is closed:
// - The name: which file stands under it (device and inode), and whether it begins as a database.
// - The kernel's reports of writes into the file not the program's own (store/FileWatch.h): the
//   program's SQLite tells it of each of its writes into the file as it makes it
//   (CppSQLite3DB::OwnWrites), and a write of its own is refused when another hand wrote the file
//   since the program last looked (the write fails as a disk error does; SQLite keeps its log).
//   A note lets go of only the reports its look judged: a write after the look is the next one's.
// - SQLite's index of the log in the -shm file (store::LogIndex, read through SQLite's own
//   mapping).
// - What the file holds where the program wrote it last (store/KeptPages.h), and its size and
//   times. They tell a write the kernel does not report (through a mapping, another machine's on a
//   network or FUSE disk, a run without inotify) from a touch; where nothing reports writes while
//   the log holds frames the file lacks, a digest of the whole file does.
//
// The program's own writes into the file are where another hand's write could meet one of its own.
// Where nobody else has the file open, another process's open of it waits while the program writes
// (a lease on SQLite's own handle, held from a write to the end of that round of writes): a copy
// comes after the round, and is seen at the next look. Beside another opener the kernel may merge a
// burst of another hand's writes into the report of one of the program's, so before each write the
// program looks at the first page it wrote since it began (before the first, at the file's first
// page and the page it wrote last), which a copy replaces, and after the first it looks again. A
// copy written whole within the moment of one page write beside another opener can still take that
// page: the program then stops at its next write and says so, or, where that page and the pages it
// looks at are the same in the copy, never learns of it (the README's limit).
//
// Invariants, asserted in the debug and sanitizer builds:
// - A log holding frames is cut only after it was kept whole under <name>.old-wal, and only while
//   no other process and no other connection of this one has the file or its index open.
// - Nothing is renamed onto the name but the program's own data, and only where the name holds
//   nothing (RENAME_NOREPLACE).
// - The program writes nothing into the file once another hand's write was found in it, until it
//   has looked again (m_refused).
// - At most one of: waiting for another program to let go (m_waiting), storing nothing while no
//   database stands under the name (m_gone), going on with a file that left the name (m_away).
// - A connection another process opened (a forked child's parent) is never used nor closed.
#include "store/CppSQLite3.h"
#include "store/DatabaseFiles.h"
#include "store/KeptPages.h"

#include <chrono>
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
        bool contentChanged = false; // its first page or the pages the program wrote last differ
        bool checkpointed = false;   // SQLite's index moved past the program's note (any program's
                                     // checkpoint, or a log begun anew), or a checkpoint holds the
                                     // index's lock now; and where every frame is in the file, it is
                                     // as long as the index says
        bool pending = false;        // the log holds frames: ones the file lacks (mxFrame > nBackfill), or
                                     // any at all, which the index made anew from it takes for such
        bool othersUse = false;      // another process, or another connection of this one, has the
                                     // file or the index beside the name open
        bool othersHoldOld = false;  // left the name: another still has the file the connection had
        std::uint64_t counted = 0;   // the kernel's reports as the look counted them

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
    };

    enum class Action {
        None,          // go on with the connection
        Note,          // note the file as it stands as the program's own
        WaitSettled,   // wait until the other hand is done, then judge what stands
        ReadAfresh,    // close without writing the log; the next use opens the name; the log stays
        CutReadAfresh, // the log's frames (of the file as it was) kept aside and cut, then the same
        Wait,          // stay open and unused, every use failing, until the other program lets go
        StopStoring,   // the same as CutReadAfresh, then every use fails until a database stands there
        CloseOnly,     // close without writing the log; nothing put in place
        TakeNew,       // write the log into the file it had open, close, open the name afresh
        WriteBack,     // write what it has open back under the empty name, then open it there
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
        // no database), {went} (moved to ..., or deleted), {aside}, {goOn} (where changes go
        // meanwhile; {goOnLeft} where the file that left is kept as the run ends), {kept} (what the
        // moved file keeps), {old} (where the log went).
        const char* words;
    };

    static constexpr Row kCases[] = {
        {Case::Unknown, "the file system did not answer", Action::None, Told::Nothing, ""},
        {Case::InTheMaking,
         "the kernel reported another hand's write and no close after it, or it changed between two looks",
         Action::WaitSettled, Told::Wait,
         "{path} is being written by another program (a copy put over it, say), not through SQLite: Mirtal "
         "waits until that program is done, then looks at what it holds."},
        {Case::Untouched, "no report, times as left", Action::None, Told::Nothing, ""},
        {Case::SQLiteGuards, "older journal mode, or a run that writes nothing", Action::Note, Told::Nothing, ""},
        {Case::Checkpointed,
         "nBackfill, nBackfillAttempted or aSalt moved, or the checkpoint lock held; the file as long as the index "
         "says where every frame is in it",
         Action::Note, Told::Nothing, ""},
        {Case::Touched, "times changed, no write reported where the kernel reports every write", Action::ReadAfresh,
         Told::Log, "{path}: its times changed while Mirtal ran, and nothing wrote it; Mirtal reads it afresh."},
        {Case::TimesOnly, "times changed, first page and last pages as left, unwatched, index unmoved",
         Action::ReadAfresh, Told::Log,
         "{path}: its times changed while Mirtal ran and it holds what Mirtal left in it; Mirtal reads it afresh "
         "and leaves the log beside it as it is."},
        {Case::WrittenOver,
         "a report or other content the index does not explain, or a refused write; no frames pending",
         Action::ReadAfresh, Told::Box,
         "{path} was changed by another program while Mirtal ran (a copy put over it, say): its content was "
         "written, not through SQLite.\n\nMirtal reads it afresh and goes on with what it holds now{nothingInto}{met}"},
        {Case::WrittenOverCut, "the same, frames pending, nobody else uses the log", Action::CutReadAfresh, Told::Box,
         "{path} was changed by another program while Mirtal ran (a copy put over it, say): its content was "
         "written, not through SQLite.\n\nMirtal reads it afresh and goes on with what it holds now. The changes of "
         "the last moments that were not yet written into the file belonged to the file as it was, and are not in "
         "it{old}.{met}"},
        {Case::WrittenOverHeld, "the same, frames pending, another program uses the log", Action::Wait, Told::Box,
         "{path} was changed by another program while Mirtal ran (a copy put over it, say): its content was "
         "written, not through SQLite.\n\nAnother program still has it open and uses the log of changes beside it, "
         "which belong to the file as it was: Mirtal leaves both as they are, and reads {name} afresh once that "
         "program has let go of it. Until then nothing can be read from {name} or stored in it.{met}"},
        {Case::Gone, "size 0, or no database header, settled", Action::StopStoring, Told::Box,
         "{path} {how} by another program while Mirtal ran, so what it held is gone from it{old}.\n\nMirtal leaves "
         "what stands there as it is: until a database stands under that name again (a copy put back, say), which "
         "Mirtal then reads, nothing can be read from {name} or stored in it. Mirtal's next start offers what it "
         "keeps of it."},
        {Case::GoneHeld, "the same, another program has it open", Action::Wait, Told::Box,
         "{path} {how} by another program while Mirtal ran, so what it held is gone from it.\n\nAnother program "
         "still has it open and may use the log of changes beside it: Mirtal leaves both as they are. Until a "
         "database stands under that name again, which Mirtal then reads, nothing can be read from {name} or stored "
         "in it."},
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
         "{path} {went} while Mirtal ran.\n\nMirtal wrote what it holds back to {path} and goes on with it "
         "there{kept}."},
        {Case::LeftHeld, "the same, another program has it open", Action::GoOnAway, Told::Box,
         "{path} {went} while Mirtal ran.\n\nAnother program still has it open, with its log of changes beside the "
         "name: Mirtal writes it back under its name once that program has let go of it. Mirtal goes on with the "
         "file it had open{goOnLeft}"},
        {Case::LeftReadOnly, "the same, in a read-only run", Action::GoOnAway, Told::Box,
         "{path} {went} while Mirtal ran.\n\nMirtal runs on this data folder read-only and writes nothing back. "
         "Mirtal goes on with the file it had open{goOn}"},
    };

    // What became of an action, told as it ends (never judged: met while acting).
    enum class Result {
        NotWrittenBack, // the copy failed, or something that is no database stands under the name
        LogStillUsed,   // written to <name>.saved, the log beside the name still in use
        NameTaken,      // written to <name>.saved, another file took the name meanwhile
        SavedAtEnd,     // the run ends while another program still has the file that left
        LogNotKept,     // frames of the file as it was could not be kept aside: nothing is cut or read
        Back,           // a database stands under the name again after it held none
    };
    struct ResultRow {
        Result which;
        Told told;
        const char* words; // as a case's, with {why} and {saved}
    };
    static constexpr ResultRow kResults[] = {
        {Result::NotWrittenBack, Told::Box,
         "{path} {went} while Mirtal ran.\n\nMirtal could not write what it holds back to {path} ({why}); it "
         "tries again as it ends. Mirtal goes on with the file it had open{goOn}"},
        {Result::LogStillUsed, Told::Box,
         "{path} {went} while Mirtal ran.\n\nMirtal wrote what it holds to {saved}; another program still uses the "
         "log of changes beside the name, so Mirtal puts {saved} in its place once that log is free, at the latest "
         "at its next start."},
        {Result::NameTaken, Told::Box,
         "{path} {went} while Mirtal ran.\n\nMirtal wrote what it holds to {saved}, but another file took the name "
         "meanwhile: Mirtal goes on with that file. {saved} keeps what Mirtal held until now."},
        {Result::SavedAtEnd, Told::Log,
         "{path} {went} while Mirtal ran, and Mirtal could not write it back under its name as it ended: Mirtal "
         "wrote what it holds to {saved}, which its next start puts in place of a missing {name}."},
        {Result::LogNotKept, Told::Box,
         "{path} was changed by another program while Mirtal ran, and the log of changes beside it belongs to the "
         "file as it was; Mirtal could not keep that log aside ({why}), so it leaves both as they are and looks "
         "again in a moment. Until then nothing can be read from {name} or stored in it."},
        {Result::Back, Told::Box,
         "{path} holds a database again, put there by another program while Mirtal ran; Mirtal reads it afresh and "
         "goes on with what it holds now."},
    };

    // The case the witnesses make.
    static Case Judge(const Evidence& e);
    static const Row& RowOf(Case which);

    // While a reader of the process's own (the start's backup) keeps the log from going into the
    // file, `giveWay` is asked to end it, with the file's full path (any thread may be asked).
    using GiveWay = void (*)(const std::string& path);
    static void OwnReadersGiveWay(GiveWay giveWay);

    // ======== The file

    // `name`: bare, in the data folder.
    explicit FollowedFile(std::string name);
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
    // Whether it is to be looked at while the program waits for events: open, or closed while no
    // database stands under the name.
    bool Followed() const { return (IsOpen() || m_gone) && m_process == ThisProcess(); }

    // Opens the connection on the name in the current directory, the data folder `folder`. Only
    // the first open there, or the first after the program closed the connection itself (Close),
    // may make a missing file; one opened again after another hand's doing puts `<name>.saved` in
    // place of a missing file, and otherwise fails as while no database stands there.
    void Open(const std::string& folder, bool readOnly);
    // Whether the program may make the file under the name now.
    bool MayMake(const std::string& folder) const { return m_mayMake || m_folder != folder; }

    enum class Outcome {
        Go,     // use the connection
        Reopen, // it is closed: open the name afresh
        Held,   // nothing may be read or stored until another program lets go
        Later,  // another hand is still writing it: looked at again a moment later
    };
    // The look before each use (and before its log is emptied, and before it closes). Without
    // `mayWait` a file another hand is still writing is not waited for (Later).
    Outcome Follow(bool mayWait = true);
    // Empties the log into the file without waiting for a reader, and notes what it wrote.
    void EmptyLog();
    // Around SQLite emptying the log by itself (a large commit): what it writes is noted.
    void Emptying();
    void Emptied();
    // After each commit of the connection's.
    void Committed();
    // The end of the run, or a file the program is about to move or replace itself: a write-back
    // that failed before is tried once more, then the connection closes (without writing its log
    // where it waits for another program); the next open may make the file again.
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
    // that one's SQLite, the last to close it, would write them into the other file. A log begun
    // anew (`begins`) first has another program's checkpoint since the last look noted.
    bool BeforeLogWrite(bool begins);
    // As a checkpoint of the program's own takes SQLite's checkpoint lock.
    void OwnCheckpointBegins();

private:
    // Another program's writing through SQLite since the last look, noted before the program's own
    // writes begin the log anew and hide what SQLite's index tells of it; `byIndex`: SQLite's index
    // may explain it too, not only the log's frames.
    void NoteOthersCheckpoint(const FileStamp& now, bool byIndex);
    // The same where the kernel reported another hand's write, explained by the log's frames alone.
    void NoteOthersWriting();
    Evidence Gather(const FileStamp& now, bool* quick);
    // SQLite's state explains a change: its index moved past the program's note, or a checkpoint
    // holds the index's lock now; and the file holds what SQLite's writing can have left there.
    // With `attempts` false, a copy under way counts only once it has copied frames (the program's
    // own, while it writes).
    bool SQLiteWrote(const LogIndex& index, bool attempts, const FileStamp& now,
                     const CppSQLite3DB::OwnWrites::Access& read) const;
    // Whether what stands under the name has settled: no writer the kernel reported is still at
    // it, and it stood still over two looks a moment apart (without `mayWait`, the look before
    // must have been made a moment ago already).
    bool Settled(const FileStamp& now, bool mayWait);
    Outcome Act(Case which, const Evidence& e, const FileStamp& now);
    Outcome WaitSettled();
    // The file as it stands now noted as the program's own; after another program's checkpoint
    // (`sqlite`), with the pages the connection keeps let go, so that it reads the file afresh.
    // With the look's evidence, noted only where no other hand wrote since that look (false).
    bool Note(bool sqlite = false, const Evidence* judged = nullptr);
    void NoteIndex();
    // SQLite's index noted, and the kernel's reports as a look counted them let go of; where
    // another hand wrote since that look, neither (false).
    bool NoteIndexAsCounted(std::uint64_t counted);
    void NoteOwnWrites();
    LogIndex IndexNow() const;
    FileStamp Stamp() const;
    bool OthersUse(const FileStamp& file) const;
    bool OthersHoldOld() const;
    // Writes the log into the file the connection has open, wherever it lies now; whether the log
    // is empty after.
    bool EmptyIntoItsFile();
    // SQLite's handle of the file: the process's only one, -1 while it has several.
    void FindHandle();
    // The lease around the program's own writes, where nobody else has the file open.
    bool TakeLease();
    void GiveLease();
    // The start and the end of a round of the program's writes into the file (an emptying of its
    // log, a close): a lease had at a write of the round is kept until its end.
    void WritesBegin();
    void WritesEnd();
    void GuardLog();
    // The handles of the file that other connections of the process closed are left open by
    // SQLite while this connection holds its locks, and while any is open the kernel gives no
    // lease: the connection is opened again where that lets SQLite close them.
    void CloseHandlesLeft();
    void CloseWithoutWriting();
    void CloseWriting();
    // The log's frames of content that is gone from the file kept as <name>.old-wal, then cut;
    // false (nothing cut) where they could not be kept or another uses the log.
    bool CutLog(std::string* keptAs);
    void Tell(Told told, const std::string& text);
    std::string Words(const char* row) const;
    void Tell(Case which) { Tell(RowOf(which).told, Words(RowOf(which).words)); }
    void Tell(Result which);
    // No database stands under the name: every use fails until one does.
    Outcome StopStoring();
    // Whether a database that has settled stands under the name, for a connection closed; where
    // none does, the storing stops (told once), and where one does again, it goes on (told).
    bool DatabaseStands(bool mayWait);
    Outcome WriteBack(const Evidence& e);
    Outcome TakeNew();
    void SaveAtEnd();
    void PutBackSaved();
    void Watch();
    void Unwatch();
    void CheckInvariants() const;

    std::string m_name;
    std::unique_ptr<CppSQLite3DB> m_db;
    int m_handle = -1;                   // SQLite's own handle of the file, -1 where it is not known
    bool m_leased = false;               // the program's writes hold the lease now
    bool m_inRound = false;              // between WritesBegin and WritesEnd
    unsigned long long m_closesSeen = 0; // CppSQLite3DB::DatabaseFilesClosed at the last look at handles left
    std::string m_folder;
    bool m_mayMake = true; // the program closed the connection itself: the next open may make the file
    pid_t m_process = 0;
    bool m_readOnly = false;

    // The file the connection has open as the program's own last write (or SQLite's) left it.
    FileStamp m_stamp;
    FileStamp m_logStamp; // the log beside the name, as the program's own last write left it
    long long m_size = 0; // the file's size as the program's own writes (or its last look) left it
    bool m_wal = false;
    LogIndex m_index;
    KeptPages m_pages;
    // What stood under the name at the last look at whether it settled, and since when.
    struct Settle {
        FileStamp stamp;
        std::vector<unsigned char> head;
        std::chrono::steady_clock::time_point since;
    };
    Settle m_settle;
    // Read afresh where nothing told who wrote: what it held then, to compare with the file
    // opened again.
    bool m_askAgain = false;
    KeptPages m_asked;
    bool m_unwatched = false; // the kernel reports nothing of it
    int m_watch = -1;
    // Another hand wrote first: the program's own writes are refused until the next look.
    bool m_refused = false;
    bool m_metWrites = false;      // a copy met the program's writes: a page of its may be in it
    bool m_lookAfterWrite = false; // the first write of a round made without the lease

    bool m_away = false;       // goes on with a file that left the name (told once)
    bool m_waiting = false;    // waits for another program to let go (told once)
    bool m_gone = false;       // no database under the name: closed, every use fails (told once)
    bool m_retryLater = false; // a write-back failed: tried again as the connection closes
    bool m_ending = false;     // the run ends: told in mirtal.log alone
    unsigned m_lost = 0;
    // Filled for the words of one look.
    std::string m_how, m_movedTo, m_aside, m_why, m_old;
};

} // namespace store
