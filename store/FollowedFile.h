// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// One file of the data folder under the connection the program keeps to it for the run: what
// stands under its name, who wrote it, and what the program does about it (the README, the
// developer notes and CDbAccess point here).
//
// STATES. The following is in one State at a time:
//   Closed      no connection (before the first use, or closed by the program): the next use opens
//               the name, and may make the file.
//   Following   open on the file under the name, which holds what the program left in it.
//   Refused     the same, but another hand wrote the file as the program wrote: every write of the
//               program's is refused until the next look.
//   Met         the same, where what another hand wrote met the program's writes (a page of the
//               program's may be in it).
//   Waiting     open, every use failing, until another program lets go of the file whose content
//               was replaced or emptied under it.
//   NoDatabase  closed, every use failing, until a database stands under the name again.
//   Away        open on a file that left the name, until it is written back or the new one taken.
//   Stranded    the same where writing it back failed: tried again only as the connection closes.
//
// THE MOVES. Every change of state is a row of kMoves: from a set of states on a Case, the Action,
// the next state and what is told; every word told is a row of kCases. A Case is what the witnesses
// make at a look, or a step of the program's own (it opens the name, refuses a write of its own,
// ends, closes, or leaves a forked child's connection alone).
//
// THE LOOK. Before each use, before the log is emptied, a moment after the program's writes, every
// second while it waits for events (CDbAccess) and as it closes, the witnesses are gathered into
// Evidence and Judge alone turns them into a Case. An action that cannot be done adds what it met to
// the evidence and is judged again from the state the look began in. A move from a waiting state to
// itself tells nothing more. At one of the program's own writes nothing can be closed: what another
// hand wrote refuses the write (OwnWriteRefused, OwnWriteMet) until the next look acts.
//
// THE WITNESSES. The name (which file stands under it, and whether it begins as a database); the
// kernel's reports of writes into the file not the program's own (store/FileWatch.h); SQLite's index
// of the log (store::LogIndex), which every checkpoint moves, so that a change it explains is
// SQLite's; what the file holds where the program wrote it last, and its size and times
// (store/KeptPages.h), which tell a write nobody reports (a mapping, a network disk) from a touch; and
// whether another program has the file or its log open (SQLite's locks, and where nobody locks, the
// kernel's lease). Only a file that has settled is judged: no writer the kernel reported still at it,
// and standing still over two looks a tenth of a second apart.
//
// THE PROGRAM'S OWN WRITES. Where nobody else has the file open, another process's open of it waits
// while the program writes (a lease on SQLite's handle, from a write to the end of that round), so a
// copy comes after the round. Beside another opener, before each write the program looks at the first
// page of the round (before the first, at the file's first page and the page it wrote last), which a
// copy replaces, and after the first it looks again; a copy written whole within one page write can
// still take that page (the README's limit).
//
// INVARIANTS of the program's own state, checked in every build: 1 to 3 at the entry of every
// public function (but the look as the connection closes), 6 where a copy is put onto the name; 4 is
// Abandon's. One that breaks ends a test; the program says it in mirtal.log, keeps what it holds as
// <name>.saved and goes on. What other processes do is never one of them: it is evidence, judged
// again at the next look.
// 1. Closed and NoDatabase have no connection open, every other state one.
// 2. Refused and Met only where writes are judged (the log's mode, a run that writes); in Waiting no
//    write of the program's goes through.
// 3. A lease only on SQLite's own handle, within a round of the program's writes.
// 4. A connection another process opened (a forked child's parent) is never used nor closed.
// 5. A log holding frames is cut only once kept whole as <name>.old-wal, and only where nobody else
//    uses it as it is cut (asked again once it is kept).
// 6. Only the program's own copy, made whole beside it, is renamed onto the name, and only where the
//    name holds nothing; the connection that holds the data is let go of only once that copy is open.
// While it runs the program never removes, empties or cuts a file under the name, puts no backup in
// place and writes no page or log of the file as it was into what stands there now.
#include "store/CppSQLite3.h"
#include "store/DatabaseFiles.h"
#include "store/KeptPages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace store {

class FollowedFile {
public:
    // ======== The states, the cases and the moves between them

    enum class State : unsigned char { Closed, Following, Refused, Met, Waiting, NoDatabase, Away, Stranded };

    // What the witnesses say at one look (and, after an action that could not be done, what it met).
    struct Evidence {
        bool known = true;           // the file system answered (a failed look says nothing: look again)
        bool open = true;            // the program holds a connection (none while no database stood there)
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
        bool metWrites = false;      // what another hand wrote met the program's writes
        bool atOwnWrite = false;     // judged at one of the program's own writes, where nothing is closed
        bool timesChanged = false;   // size or modification time differ from what the program left
        bool contentChanged = false; // its first page or the pages the program wrote last differ
        bool checkpointed = false;   // SQLite's index explains the change (any program's checkpoint)
        bool pending = false;        // the log holds frames of the file as it was
        bool othersUse = false;      // another process, or connection of this one, has the file or its index open
        bool othersHoldOld = false;  // left the name: another still has the file the connection had
        bool closing = false;        // the connection closes after this look: nothing is gone on with
        bool olderMode = false;      // its header says the older journal mode while the connection writes a log
        bool failed = false;         // what the program began for this case could not be done
        std::uint64_t counted = 0;   // the kernel's reports as the look counted them
        LogIndex index;              // SQLite's index, taken before the reports were read
        FileStamp log;               // the log beside the name, taken with it

        bool Changed() const { return reported || refused || timesChanged || contentChanged; }
    };

    enum class Case {
        Unknown,         // the file system did not answer: nothing done, looked at again next time
        InTheMaking,     // another hand is still writing what stands under the name: waited for, then judged
        Untouched,       // nothing but the program wrote it
        SQLiteGuards,    // older journal mode, or a run that writes nothing: SQLite's change counter guards it
        Checkpointed,    // another program's SQLite wrote its log into it
        OlderMode,       // the same or untouched, its header in the older journal mode (a backup put back)
        Touched,         // its times changed, its content as the program left it
        WrittenOver,     // another hand wrote its content, not through SQLite (a copy put over it)
        WrittenOverHeld, // the same while another program uses the log of the file as it was
        LogNotKept,      // the same, or emptied, and that log could not be kept aside
        Gone,            // emptied, or no database any more (or none yet, while the program holds none)
        GoneHeld,        // the same while another program has it open
        GoneReadOnly,    // the same in a run that writes nothing
        Back,            // a database stands under the name again after none did
        Replaced,        // another database renamed over it
        ReplacedHeld,    // the same while another program has the old file open (or its log is in use)
        Left,            // moved or deleted
        LeftHeld,        // the same while another program has it open, or uses the log beside the name
        LeftReadOnly,    // the same in a run that writes nothing
        Covered,         // something that is no database stands in its place
        NotWrittenBack,  // left, and writing it back failed
        SavedAtEnd,      // left, not written back, and the connection closes
        WrittenAtEnd,    // still being written by another hand as the connection closes
        // The program's own steps.
        OwnWriteRefused, // another hand wrote first: the program's write is refused
        OwnWriteMet,     // the same, after writes of the program's own that it may have met
        Opened,          // the name opened (again)
        Ending,          // the run ends: a write-back that failed is tried once more
        Closed,          // the program closes it
        Abandoned,       // a forked child's connection, never used nor closed there
    };

    enum class Action {
        None,        // nothing (stay, or go on as it is)
        NoteIndex,   // SQLite's index as the look took it is the program's to compare with from now on
        Reopen,      // the log into the file, the name opened afresh: the file goes back to the log's mode
        Note,        // the file as it stands noted as the program's own
        ReadAfresh,  // close without writing the log, open the name again: the log stays (a touch)
        CutAfresh,   // the log's frames (of the file as it was) kept aside and cut, then the same
        Hold,        // every use fails until the other program lets go (a reader of the process's own ends)
        StopStoring, // the log kept aside and cut, closed: every use fails until a database stands there
        CloseOnly,   // closed without writing: every use fails until a database stands there
        OpenName,    // the name opened afresh
        TakeNew,     // the log written into the file it has open, then the name opened afresh
        WriteBack,   // what it holds written back under the empty name, and gone on with there
        SaveAtEnd,   // what it holds written to <name>.saved, which the next start puts in place
        CutClose,    // the log kept aside and cut where it can be, closed without writing
    };

    enum class Told { Nothing, Log, Box };

    // The words of each case, with {path} (the file), {name}, {how} (emptied, or written over with
    // what is no database), {went} (moved to ..., or deleted), {why}, {goOn} (where changes go
    // meanwhile; {goOnLeft} where the file that left is kept as the run ends), {kept} (what the moved
    // file keeps), {old} (where the log went), {saved}, {lost} (the log of the file as it was), {met}.
    struct Row {
        Case which;
        const char* words;
    };
    static constexpr Row kCases[] = {
        {Case::InTheMaking, "{path} is being written by another program (a copy put over it, say), not through "
                            "SQLite: Mirtal waits until that program is done, then looks at what it holds."},
        {Case::Touched, "{path}: its times changed while Mirtal ran, and nothing wrote it: it holds what Mirtal "
                        "left in it; Mirtal reads it afresh."},
        {Case::WrittenOver, "{path} was changed by another program while Mirtal ran (a copy put over it, say): its "
                            "content was written, not through SQLite.\n\nMirtal reads it afresh and goes on with "
                            "what it holds now{lost}{met}"},
        {Case::WrittenOverHeld,
         "{path} was changed by another program while Mirtal ran (a copy put over it, say): its content was "
         "written, not through SQLite.\n\nAnother program still has it open, with the log of changes of the file "
         "as it was: Mirtal leaves both as they are and reads {name} afresh once that program has let go of it. "
         "Until then nothing can be read from {name} or stored in it.{met}"},
        {Case::LogNotKept, "{path} was changed by another program while Mirtal ran, and the log of changes beside "
                           "it belongs to the file as it was; Mirtal could not keep that log aside ({why}), so it "
                           "leaves both as they are and looks again in a moment. Until then nothing can be read "
                           "from {name} or stored in it."},
        {Case::Gone, "{path} {how} by another program while Mirtal ran, so what it held is gone from it{old}.\n\n"
                     "Mirtal leaves what stands there as it is: until a database stands under that name again (a "
                     "copy put back, say), which Mirtal then reads, nothing can be read from {name} or stored in it. "
                     "Mirtal's next start offers its backups."},
        {Case::GoneHeld, "{path} {how} by another program while Mirtal ran, so what it held is gone from it.\n\n"
                         "Another program still has it open: Mirtal leaves it as it is. Until a database stands "
                         "under that name again, which Mirtal then reads, nothing can be read from {name} or stored "
                         "in it."},
        {Case::GoneReadOnly, "{path} {how} by another program while Mirtal ran, so what it held is gone from it."
                             "\n\nMirtal runs on this data folder read-only and changes nothing in it."},
        {Case::Back, "{path} holds a database again, put there by another program while Mirtal ran; Mirtal reads "
                     "it afresh and goes on with what it holds now."},
        {Case::Replaced, "{path} was replaced by another file while Mirtal ran; the file Mirtal had open {went}."
                         "\n\nMirtal goes on with the file now in its place{kept}. As it ends, Mirtal writes into "
                         "it what it holds open: the queue, window places and the like."},
        {Case::ReplacedHeld, "{path} was replaced by another file while Mirtal ran; the file Mirtal had open {went}, "
                             "and another program still has it open, with its log of changes beside the name.\n\n"
                             "Mirtal goes on with the file now in its place once that program has let go of it. "
                             "Until then Mirtal goes on with the file it had open{goOn}"},
        {Case::Left, "{path} {went} while Mirtal ran.\n\nMirtal wrote what it holds back to {path} and goes on "
                     "with it there{kept}."},
        {Case::LeftHeld, "{path} {went} while Mirtal ran.\n\nAnother program still has it open, with its log of "
                         "changes beside the name: Mirtal writes it back under its name once that program has let "
                         "go of it. Mirtal goes on with the file it had open{goOnLeft}"},
        {Case::LeftReadOnly, "{path} {went} while Mirtal ran.\n\nMirtal runs on this data folder read-only and "
                             "writes nothing back. Mirtal goes on with the file it had open{goOn}"},
        {Case::Covered, "{path} {went} while Mirtal ran, and something that is not a database stands under its name "
                        "now: Mirtal leaves it there and goes on with the file it had open{goOnLeft}"},
        {Case::NotWrittenBack, "{path} {went} while Mirtal ran.\n\nMirtal could not write what it holds back to "
                               "{path} ({why}); it tries again as it ends. Mirtal goes on with the file it had "
                               "open{goOn}"},
        {Case::SavedAtEnd, "{path} {went} while Mirtal ran, and Mirtal could not write it back under its name as it "
                           "ended: Mirtal wrote what it holds to {saved}, which its next start puts in place of a "
                           "missing {name}."},
        {Case::WrittenAtEnd, "{path} was still being written by another program as Mirtal ended (a copy put over it, "
                             "say), not through SQLite: Mirtal left it as it was{lost}"},
    };

    // The moves: from a state (any of `from`) on the case found, what is done, the state that
    // follows and what is told; the first row that matches holds. Unknown and InTheMaking move
    // nothing (looked at again, or waited for); Refused is never Untouched or Checkpointed.
    struct Move {
        unsigned from; // a set of states
        Case which;
        Action action;
        State to;
        Told told;
    };
    static constexpr unsigned kWaiting = 1u << static_cast<unsigned>(State::Waiting);
    static constexpr unsigned kStranded = 1u << static_cast<unsigned>(State::Stranded);
    static constexpr unsigned kAway = 1u << static_cast<unsigned>(State::Away) | kStranded;
    static constexpr unsigned kFollowing = 1u << static_cast<unsigned>(State::Following);
    static constexpr unsigned kRefused = 1u << static_cast<unsigned>(State::Refused);
    static constexpr unsigned kOpen =
        kFollowing | kRefused | 1u << static_cast<unsigned>(State::Met) | kWaiting | kAway;
    static constexpr unsigned kNoDatabase = 1u << static_cast<unsigned>(State::NoDatabase);
    static constexpr unsigned kAll = ~0u;
    static constexpr Move kMoves[] = {
        // As the program left it, or SQLite's writing.
        {kOpen, Case::Untouched, Action::NoteIndex, State::Following, Told::Nothing},
        {kOpen, Case::SQLiteGuards, Action::Note, State::Following, Told::Nothing},
        {kOpen, Case::Checkpointed, Action::Note, State::Following, Told::Nothing},
        // Another program would write it in the older mode, which the connection's lock holds up.
        {kOpen, Case::OlderMode, Action::Reopen, State::Following, Told::Nothing},
        // Written in place. The wait's box said what follows it.
        {kOpen, Case::Touched, Action::ReadAfresh, State::Following, Told::Log},
        {kWaiting, Case::WrittenOver, Action::CutAfresh, State::Following, Told::Nothing},
        {kOpen, Case::WrittenOver, Action::CutAfresh, State::Following, Told::Box},
        {kOpen, Case::WrittenOverHeld, Action::Hold, State::Waiting, Told::Box},
        {kOpen, Case::LogNotKept, Action::Hold, State::Waiting, Told::Box},
        // No database under the name.
        {kOpen, Case::Gone, Action::StopStoring, State::NoDatabase, Told::Box},
        {kNoDatabase, Case::Gone, Action::None, State::NoDatabase, Told::Nothing},
        {kOpen, Case::GoneHeld, Action::Hold, State::Waiting, Told::Box},
        {kOpen, Case::GoneReadOnly, Action::CloseOnly, State::NoDatabase, Told::Box},
        {kNoDatabase, Case::Back, Action::OpenName, State::Following, Told::Box},
        {kOpen, Case::Back, Action::OpenName, State::Following, Told::Nothing}, // opened again just now
        // Another file under the name, or none. Stranded waits for the end only to write back.
        {kAway, Case::Replaced, Action::TakeNew, State::Following, Told::Log},
        {kOpen, Case::Replaced, Action::TakeNew, State::Following, Told::Box},
        {kOpen, Case::ReplacedHeld, Action::None, State::Away, Told::Box},
        {kStranded, Case::Left, Action::None, State::Stranded, Told::Nothing},
        {kAway, Case::Left, Action::WriteBack, State::Following, Told::Log},
        {kOpen, Case::Left, Action::WriteBack, State::Following, Told::Box},
        {kOpen, Case::LeftHeld, Action::None, State::Away, Told::Box},
        {kOpen, Case::LeftReadOnly, Action::None, State::Away, Told::Box},
        {kOpen, Case::Covered, Action::None, State::Away, Told::Box},
        {kOpen, Case::NotWrittenBack, Action::None, State::Stranded, Told::Box},
        {kOpen, Case::SavedAtEnd, Action::SaveAtEnd, State::Away, Told::Log},
        {kOpen, Case::WrittenAtEnd, Action::CutClose, State::Following, Told::Log},
        // The program's own steps.
        {kFollowing, Case::OwnWriteRefused, Action::None, State::Refused, Told::Nothing},
        {kFollowing | kRefused, Case::OwnWriteMet, Action::None, State::Met, Told::Nothing},
        {kAll, Case::Opened, Action::None, State::Following, Told::Nothing},
        {kStranded, Case::Ending, Action::None, State::Away, Told::Nothing},
        {kAll, Case::Closed, Action::None, State::Closed, Told::Nothing},
        {kAll, Case::Abandoned, Action::None, State::Closed, Told::Nothing},
    };

    // The case the witnesses make.
    static Case Judge(const Evidence& e);
    static const char* WordsOf(Case which);
    // The move from `state` on the case; null where none is (a case that cannot arise there).
    static const Move* MoveOf(State state, Case which);
    static constexpr unsigned Of(State s) { return 1u << static_cast<unsigned>(s); }

    // While a reader of the process's own (the start's backup) keeps the log from going into the
    // file, `giveWay` is asked to end it, with the file's full path (any thread may be asked).
    using GiveWay = void (*)(const std::string& path);
    static void OwnReadersGiveWay(GiveWay giveWay);
    // A broken rule of the following's own (INVARIANTS above) ends the process, as tests want; the
    // program instead says it in mirtal.log, keeps what it holds as <name>.saved and goes on.
    static void GoOnAfterBrokenRules();
    // Tests: called with the file's full path where another program may act: a log kept aside is about
    // to be cut; a look found the file changed, or another under the name, and reads it; the program
    // writes into it; the connection was opened afresh to let go of the handles SQLite kept, unread;
    // the program is about to empty the log into the file, or has just asked SQLite to.
    enum class Moment { LogKeptAside, Judging, OwnWrite, HandlesClosed, Emptying, Emptied };
    static void AtMoment(std::function<void(Moment, const std::string& path)> moment);

    // ======== The file

    // `name`: bare, in the data folder.
    explicit FollowedFile(std::string name);
    ~FollowedFile();
    FollowedFile(const FollowedFile&) = delete;
    FollowedFile& operator=(const FollowedFile&) = delete;

    const std::string& Name() const { return m_name; }
    CppSQLite3DB& Db() { return *m_db; }
    bool IsOpen() const { return m_db && m_db->IsOpen(); }
    State Now() const { return m_state; }
    // Whether the log beside the name holds anything.
    bool HasLog() const;
    // The data folder it was opened in, and by which process (a forked child never uses the
    // parent's connection).
    const std::string& Folder() const { return m_folder; }
    pid_t Process() const { return m_process; }
    bool ReadOnly() const { return m_readOnly; }
    // Whether it is to be looked at while the program waits for events.
    bool Followed() const { return m_state != State::Closed && m_process == ThisProcess(); }

    // Opens the connection on the name in the current directory, the data folder `folder`: only
    // from Closed (the first open, or the first after the program closed it itself), which may
    // make the file.
    void Open(const std::string& folder, bool readOnly);
    // Whether the program may make the file under the name now.
    bool MayMake(const std::string& folder) const { return m_state == State::Closed || m_folder != folder; }

    enum class Outcome {
        Go,    // use the connection
        Held,  // nothing may be read or stored now (told)
        Later, // another hand is still writing it: looked at again a moment later
    };
    // The look before each use and before the log is emptied; without `mayWait` a file another hand
    // is still writing is not waited for (Later).
    Outcome Follow(bool mayWait = true);
    // Empties the log into the file without waiting for a reader, and notes what it wrote; whether
    // a log is left (a reader held it).
    bool EmptyLog();
    // After SQLite emptied the log by itself (a large commit, another connection's too).
    void Emptied();
    // After each commit of the connection's.
    void Committed();
    // The end of the run, or a file the program moves or replaces itself: a write-back that failed is
    // tried once more, then the connection closes; the next open may make the file again.
    void Close(bool endOfRun = false);
    // A connection a forked child found open: never used nor closed there (the parent's).
    void Abandon();

    // How often what the program had written was left out of what stands under the name now.
    unsigned Lost() const { return m_lost; }

    // ======== The program's own writes (CppSQLite3DB::OwnWrites), on the thread that opened it
    bool BeforeOwnWrite(const CppSQLite3DB::OwnWrites::Place& place, CppSQLite3DB::OwnWrites::Kind kind,
                        long long offset, int amount, const CppSQLite3DB::OwnWrites::Access& read);
    void AfterOwnWrite(CppSQLite3DB::OwnWrites::Kind kind, long long offset, const void* data, int amount,
                       const CppSQLite3DB::OwnWrites::Access& read);
    // No frames into the log beside a name that holds another database now (that file's for whoever
    // opens it next); a log begun anew (`begins`, or by another program) has another program's
    // checkpoint noted first.
    bool BeforeLogWrite(bool begins);
    // As a checkpoint of the program's own takes SQLite's checkpoint lock.
    void OwnCheckpointBegins();

private:
    // A step of a look: settled, judged again with what the action met, or looked at again.
    struct Step {
        enum Next { Settled, Rejudge, Relook } next;
        Outcome outcome;
    };
    Outcome Look(bool mayWait, bool closing);
    // A step of the program's own: the state its row says (none: as it is).
    void Enter(Case step);
    bool WritesRefused() const { return m_state == State::Refused || m_state == State::Met; }
    Evidence Gather(const FileStamp& now, bool closing);
    Step Act(State from, const Move& move, Case which, Evidence& e);
    bool WriteBack(Evidence& e);
    Outcome WaitSettled();
    // SQLite's index explains a change (moved past the note, or a checkpoint holds its lock) and the
    // file holds what SQLite can have left there; without `attempts` an unfinished copy counts not.
    bool SQLiteWrote(const LogIndex& index, bool attempts, const FileStamp& now,
                     const CppSQLite3DB::OwnWrites::Access& read) const;
    // Whether what stands under the name has settled (without `mayWait`: since the look before).
    bool Settled(const FileStamp& now, bool mayWait);
    // The file as it stands noted as the program's own: after a look (`judged`: only where no other
    // hand wrote since; `sqlite`: read afresh), or as SQLite is about to hide another's checkpoint
    // (`midWrite`: the connection untouched).
    bool Note(const Evidence* judged = nullptr, bool sqlite = false, bool midWrite = false);
    void NoteIndex();
    void NoteOwnWrites();
    // Another program's checkpoint since the last look, noted as SQLite is about to hide it, where
    // the log's frames (`byFrames`) or SQLite's index (`byIndex`) explain it.
    void NoteOthersCheckpoint(bool byIndex, bool byFrames = true);
    // Whether another program began SQLite's log anew since the index was noted.
    bool BegunAnewByOthers() const;
    LogIndex IndexNow() const;
    FileStamp Stamp() const;
    bool OthersUse(const FileStamp& file) const;
    bool OthersHoldOld() const;
    // The log into the file the connection has open, wherever it lies; whether it is empty after.
    bool EmptyIntoItsFile();
    // The log of the file as it was kept as <name>.old-wal, then cut; false (nothing cut, what it met
    // in `e`) where it could not be kept or another uses it.
    bool CutLog(Evidence* e = nullptr);
    // The name opened afresh, the connection it had let go of only then; false where no database
    // (or not `expected`) stands there. With `asked`, whether it differs from those pages.
    bool OpenName(const FileStamp* expected = nullptr, const KeptPages* asked = nullptr, bool* changed = nullptr);
    // What follows each open: the file watched, its log begun anew and noted.
    void Setup();
    // SQLite's handle of the file: the process's only one, -1 while it has several.
    void FindHandle();
    // The lease around the program's own writes, where nobody else has the file open.
    bool TakeLease();
    void GiveLease();
    // A round of the program's writes (an emptying, a close): a lease had in it is kept to its end.
    void WritesBegin();
    void WritesEnd();
    void GuardLog();
    // SQLite keeps the handles of the process's closed connections open while this one holds its
    // locks, and the kernel gives no lease beside them: opened again to let them close. False where
    // the new connection is not in the log's mode.
    bool CloseHandlesLeft();
    // While another file than its own stands under the name (`now`), the program holds a read lock on
    // it: no other program's close writes the log beside the name into it then. Let go of (none) before
    // the name is opened: a handle closed after would end the new connection's locks.
    void HoldOther(const FileStamp* now);
    void CloseWithoutWriting();
    void CloseWriting();
    void Tell(Told told, Case which);
    std::string Words(const char* row) const;
    void Watch();
    void Unwatch();
    // `inWrite`: between one of the program's writes and its end, where a lease may stand alone.
    void CheckInvariants(bool inWrite = false) const;
    void Require(bool holds, const char* rule) const;

    std::string m_name;
    std::unique_ptr<CppSQLite3DB> m_db;
    State m_state = State::Closed;
    std::string m_folder;
    pid_t m_process = 0;
    bool m_readOnly = false;
    bool m_endOfRun = false;         // told in mirtal.log alone: no box stands in the way of the end
    mutable bool m_keepHeld = false; // a rule broke: what the connection holds is kept as <name>.saved

    // The file and its log as the program's own last write (or SQLite's) left them.
    FileStamp m_stamp;
    FileStamp m_logStamp;
    long long m_size = 0;
    bool m_wal = false;
    bool m_unwatched = false; // the kernel reports nothing of it
    int m_watch = -1;
    LogIndex m_index;
    KeptPages m_pages;
    // What stood under the name at the last look whether it settled, and since when.
    struct Settle {
        FileStamp stamp;
        std::vector<unsigned char> head;
        std::chrono::steady_clock::time_point since;
    };
    Settle m_settle;
    int m_otherHeld = -1; // a handle of the other file under the name, with its lock (HoldOther)

    // The program's writes into the file.
    struct Writing {
        int handle = -1;                   // SQLite's own handle of the file, -1 where it is not known
        bool leased = false;               // the writes hold the lease now
        bool inRound = false;              // between WritesBegin and WritesEnd
        bool lookAfter = false;            // the first write of a round made without the lease
        unsigned long long closesSeen = 0; // CppSQLite3DB::DatabaseFilesClosed at the last look at handles left
    };
    Writing m_writes;
    unsigned m_lost = 0;
    // Filled for the words of one look.
    struct Said {
        std::string how, movedTo, why, old;
        bool lostFrames = false; // frames of the file as it was were kept aside and cut
        bool met = false;        // what another hand wrote met the program's writes
    };
    Said m_said;
};

} // namespace store
