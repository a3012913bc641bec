// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/FollowedFile.h"

#include "platform/win/MessageBox.h"
#include "platform/win/WidgetAccess.h"
#include "store/FailureReport.h"
#include "store/FileWatch.h"
#include "store/LockWait.h"
#include "store/MyFunctions.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

namespace fs = std::filesystem;
using OwnWrites = CppSQLite3DB::OwnWrites;
using Clock = std::chrono::steady_clock;

constexpr int kSettleMs = 100; // what stands under the name stands still this long to count as settled
constexpr int kRelooks = 20;   // a look the file changed under is made again, so many times
constexpr int kRelookMs = 5;   // this far apart
constexpr int kRejudges = 3;   // an action that could not be done is judged again, so many times

std::atomic<FollowedFile::GiveWay> g_giveWay{nullptr};
std::function<void(FollowedFile::Moment, const std::string&)> g_moment;
bool g_goOnAfterBrokenRules = false;

// The followed files by the file their connection has open, each on the thread that opened it (that
// thread's writes are the ones it follows: no lock is needed to find them).
class Writes final : public OwnWrites {
public:
    static Writes& Instance()
    {
        static Writes writes;
        return writes;
    }
    void Add(FollowedFile* file, const Place& place)
    {
        Remove(file);
        if (!t_filesGone)
            t_files.list.push_back(Entry{file, place});
    }
    void Remove(FollowedFile* file)
    {
        // A thread's kept connections may end after its list: nothing is left to take them out of.
        if (!t_filesGone)
            std::erase_if(t_files.list, [file](const Entry& e) { return e.file == file; });
    }
    bool Before(const Place& place, Kind kind, long long offset, int amount, const Access& read) override
    {
        if (FollowedFile* file = Find(place))
            return file->BeforeOwnWrite(place, kind, offset, amount, read); // brackets a write it lets go
        FileWatch::Instance().OwnWriteBegins(place.device, place.inode);
        return true;
    }
    bool BeforeLogWrite(const Place& place, bool begins) override
    {
        FollowedFile* file = Find(place);
        return !file || file->BeforeLogWrite(begins);
    }
    void CheckpointBegins(const Place& place) override
    {
        if (FollowedFile* file = Find(place))
            file->OwnCheckpointBegins();
    }
    void After(const Place& place, Kind kind, long long offset, const void* data, int amount,
               const Access& read) override
    {
        FileWatch::Instance().OwnWriteEnds(place.device, place.inode);
        if (FollowedFile* file = Find(place))
            file->AfterOwnWrite(kind, offset, data, amount, read);
    }

private:
    Writes() { CppSQLite3DB::WatchOwnWrites(this); }
    struct Entry {
        FollowedFile* file;
        Place place;
    };
    static FollowedFile* Find(const Place& place)
    {
        if (t_filesGone)
            return nullptr;
        for (const Entry& e : t_files.list)
            if (e.place.device == place.device && e.place.inode == place.inode)
                return e.file;
        return nullptr;
    }
    struct Files {
        std::vector<Entry> list;
        ~Files() { t_filesGone = true; }
    };
    static thread_local bool t_filesGone; // never ended itself: readable to the thread's last end
    static thread_local Files t_files;
};

thread_local bool Writes::t_filesGone = false;
thread_local Writes::Files Writes::t_files;

// The file through the connection's own handle, as a write sees it.
class ThroughConnection final : public OwnWrites::Access {
public:
    explicit ThroughConnection(const CppSQLite3DB& db) : m_db(db) {}
    bool Read(long long offset, void* into, int size) const override { return m_db.ReadAt(offset, into, size); }
    long long Size() const override { return -1; }

private:
    const CppSQLite3DB& m_db;
};

// The file's bytes as they stand, through the connection's own handle, copied under `path`: for a
// connection whose SQLite no longer reads it (SQLite refuses every read of a name removed before
// its first), while its log holds nothing and the file alone is the whole database.
bool copyBytesInto(const CppSQLite3DB& db, const std::string& path)
{
    unsigned char header[100] = {};
    if (!db.ReadHeader(header) || !IsDatabaseHeader(header, sizeof header))
        return false;
    const auto word = [&](int at) {
        return (std::uint32_t(header[at]) << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    const int pageSize = header[16] == 0 && header[17] == 1 ? 65536 : (header[16] << 8) | header[17];
    // The page count in the header holds where it was written with the change counter beside it.
    if (pageSize < 512 || word(28) == 0 || word(92) != word(24))
        return false;
    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::vector<unsigned char> page(static_cast<size_t>(pageSize));
    bool whole = true;
    for (std::uint32_t i = 0; whole && i < word(28); ++i) {
        const long long at = static_cast<long long>(i) * pageSize;
        whole = db.ReadAt(at, page.data(), pageSize) && ::pwrite(fd, page.data(), page.size(), at) == pageSize;
    }
    whole = whole && ::fsync(fd) == 0;
    ::close(fd);
    if (whole && ::rename(part.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(part.c_str());
    return false;
}

// What the connection holds, copied under `path`: through SQLite, or as the file's bytes
// (`asBytes`) where SQLite no longer reads it and the log beside `name` holds nothing.
bool copyHeld(CppSQLite3DB& db, const std::string& name, const std::string& path, std::string* why, bool* asBytes)
{
    *asBytes = false;
    if (db.CopyInto(path, why))
        return true;
    *asBytes = FileStamp::Of(name + "-wal").size == 0 && copyBytesInto(db, path);
    return *asBytes;
}

// A file's bytes copied whole to a new name and on the disk; false, nothing left, and `why` where not.
bool keepCopy(const std::string& from, const std::string& to, std::string* why)
{
    std::error_code ec;
    fs::copy_file(from, to, ec);
    const int fd = ec ? -1 : ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat kept {
    }, source{};
    const bool whole = fd >= 0 && ::fsync(fd) == 0 && ::fstat(fd, &kept) == 0 && ::stat(from.c_str(), &source) == 0 &&
                       kept.st_size == source.st_size;
    if (fd >= 0)
        ::close(fd);
    if (whole)
        return true;
    *why = ec ? ec.message() : std::string("the copy is not whole");
    fs::remove(to, ec);
    return false;
}

std::string inFolder(const std::string& name) { return MyFunctions().AddBackslash(g_baseFolder) + name; }

// The owner, group and rights of the file the connection has open as they are now (another may
// have given it away since the note), through SQLite's handle where it is known.
FileStamp ownershipOf(int handle, FileStamp noted)
{
    struct stat st {};
    if (handle >= 0 && ::fstat(handle, &st) == 0) {
        noted.owner = st.st_uid;
        noted.group = st.st_gid;
        noted.mode = st.st_mode;
    }
    return noted;
}

// A read lock in SQLite's range of shared locks through an open file (its own, which closing another
// handle of the process's on the file does not end), or with F_UNLCK given back.
bool lockShared(int fd, short type)
{
    const struct flock range {
        .l_type = type, .l_whence = SEEK_SET, .l_start = 0x40000002, .l_len = 510, .l_pid = 0
    };
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The first bytes under the name through a handle of its own, only where no connection of the
// process has that file open (closing it would end SQLite's locks); empty where none are read.
std::vector<unsigned char> firstBytes(const std::string& name, const FileStamp& now, size_t size)
{
    if (!now.exists || CppSQLite3DB::OpenOn(now.device, now.inode) > 0)
        return {};
    std::vector<unsigned char> head(size);
    std::ifstream in(name, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    return head;
}

// Whether the name holds a database (one a connection of the process has open is taken for one).
bool holdsDatabase(const std::string& name, const FileStamp& now)
{
    if (now.exists && CppSQLite3DB::OpenOn(now.device, now.inode) > 0)
        return true;
    const std::vector<unsigned char> head = firstBytes(name, now, 100);
    return IsDatabaseHeader(head.data(), head.size());
}

// The file's journal mode as its header gives it: 2 the log's, 1 the older one, 0 no database.
int modeOf(const CppSQLite3DB& db)
{
    unsigned char header[100] = {};
    return db.ReadHeader(header) && IsDatabaseHeader(header, sizeof header) && header[18] == header[19] ? header[18]
                                                                                                        : 0;
}

// A spent log and index beside the name removed, so that a file put there begins its own; false
// (they stay) where the log holds frames or another process holds either.
bool clearSpentLog(const std::string& name)
{
    const FileStamp log = FileStamp::Of(name + "-wal");
    const FileStamp index = FileStamp::Of(name + "-shm");
    if ((log.exists && log.size > 0) || OthersHold(log) || OthersHold(index))
        return false;
    std::error_code ec;
    fs::remove(name + "-wal", ec);
    fs::remove(name + "-shm", ec);
    return true;
}

// The program's own upkeep, asked without waiting for another's lock (asked again at a later look).
void runWithoutWaiting(CppSQLite3DB& db, const std::function<void()>& f)
{
    const int timeout = db.BusyTimeout();
    db.SetBusyTimeout(0);
    try {
        f();
    } catch (const CppSQLite3Exception&) {
    }
    db.SetBusyTimeout(timeout);
}

using Action = FollowedFile::Action;

constexpr const char* kNoDatabaseOver = "was written over with something that is not a database";

// Actions that act on what stands under the name: they wait until another hand is done with it.
bool acts(Action action) { return action != Action::None && action != Action::NoteIndex && action != Action::Note; }

} // namespace

// ---------------------------------------------------------------- the cases and the moves

FollowedFile::Case FollowedFile::Judge(const Evidence& e)
{
    if (!e.known)
        return Case::Unknown;
    if (e.settling)
        return e.closing && e.failed ? Case::WrittenAtEnd : Case::InTheMaking;
    if (!e.open)
        return e.exists && e.isDatabase ? Case::Back : Case::Gone;
    if (!e.sameFile) {
        if (e.exists && e.isDatabase)
            return e.othersHoldOld || e.failed ? Case::ReplacedHeld : Case::Replaced;
        if (e.readOnly)
            return Case::LeftReadOnly;
        // Not written back now: kept as <name>.saved where the connection closes.
        const bool stays = e.othersHoldOld || e.exists || e.failed;
        if (stays && e.closing)
            return Case::SavedAtEnd;
        if (e.exists)
            return Case::Covered;
        if (e.othersHoldOld)
            return Case::LeftHeld;
        return e.failed ? Case::NotWrittenBack : Case::Left;
    }
    if (e.emptied || !e.isDatabase) {
        if (e.readOnly)
            return Case::GoneReadOnly;
        if (e.othersUse)
            return Case::GoneHeld;
        return e.failed ? Case::LogNotKept : Case::Gone;
    }
    if (!e.Changed())
        return e.olderMode ? Case::OlderMode : Case::Untouched;
    if (!e.wal || e.readOnly)
        return Case::SQLiteGuards;
    // What SQLite's index explains is SQLite's, whatever else changed; a write of the program's
    // own refused was judged another hand's as it was made.
    if (e.checkpointed && !e.refused)
        return e.olderMode ? Case::OlderMode : Case::Checkpointed;
    if (e.atOwnWrite)
        return e.metWrites ? Case::OwnWriteMet : Case::OwnWriteRefused;
    if (!e.contentChanged && !e.refused && !e.reported)
        return Case::Touched;
    if (e.othersUse)
        return Case::WrittenOverHeld;
    return e.failed ? Case::LogNotKept : Case::WrittenOver;
}

const char* FollowedFile::WordsOf(Case which)
{
    for (const Row& row : kCases)
        if (row.which == which)
            return row.words;
    return "";
}

void FollowedFile::Enter(Case step)
{
    if (const Move* move = MoveOf(m_state, step))
        m_state = move->to;
}

const FollowedFile::Move* FollowedFile::MoveOf(State state, Case which)
{
    for (const Move& move : kMoves)
        if ((move.from & Of(state)) != 0 && move.which == which)
            return &move;
    return nullptr;
}

void FollowedFile::OwnReadersGiveWay(GiveWay giveWay) { g_giveWay = giveWay; }

void FollowedFile::GoOnAfterBrokenRules() { g_goOnAfterBrokenRules = true; }

void FollowedFile::Require(bool holds, const char* rule) const
{
    if (holds)
        return;
    if (!g_goOnAfterBrokenRules) {
        std::fprintf(stderr, "Mirtal: the following of a data file broke its rule: %s\n", rule);
        std::abort();
    }
    // What the connection holds is copied aside at the next look (never from inside SQLite's own
    // call, where most rules are checked).
    MyFunctions().WriteLog(inFolder(m_name) + ": the following of this file broke its rule (" + rule +
                           "); Mirtal keeps what it holds as " + inFolder(m_name + ".saved") + " and goes on.");
    m_keepHeld = true;
}

void FollowedFile::AtMoment(std::function<void(Moment, const std::string& path)> moment)
{
    g_moment = std::move(moment);
}

std::string FollowedFile::Words(const char* row) const
{
    const bool there = !m_said.movedTo.empty();
    std::string text = row;
    replaceAll(text, "{path}", inFolder(m_name));
    replaceAll(text, "{name}", m_name);
    replaceAll(text, "{saved}", inFolder(m_name + ".saved"));
    replaceAll(text, "{how}", m_said.how);
    replaceAll(text, "{went}", there ? "was moved to " + m_said.movedTo : "was deleted");
    replaceAll(text, "{why}", m_said.why);
    const std::string movedOn = ", " + m_said.movedTo + ", and keeps what you change there.";
    replaceAll(text, "{goOn}", there ? movedOn : ": what you change now is lost when Mirtal ends.");
    replaceAll(text, "{goOnLeft}",
               there ? movedOn
                     : ", and keeps what you change there; should it not be back under its name as Mirtal ends, "
                       "Mirtal writes what it holds to " +
                           inFolder(m_name + ".saved") + ", which its next start puts in place.");
    replaceAll(text, "{kept}", there ? "; " + m_said.movedTo + " keeps what it held until now" : std::string());
    // What of the file as it was is not in what stands there now, or that nothing of it went in; a copy
    // written in the moment of one of the program's writes may hold its page: the box says so.
    replaceAll(text, "{lost}",
               m_said.lostFrames ? ". The changes of the last moments that were not yet written into the file "
                                   "belonged to the file as it was, and are not in it" +
                                       m_said.old + "."
               : m_said.met ? std::string(".")
                            : std::string("; nothing of the file as it was before was written into it."));
    replaceAll(text, "{old}", m_said.old);
    replaceAll(text, "{met}",
               m_said.met ? " Mirtal was writing into it at that very moment, so a page of Mirtal's may be in it and "
                            "it may not be whole: put the copy in place again once Mirtal has ended."
                          : "");
    return text;
}

// The caller told, in mirtal.log and a box; from an event loop the box comes once the event in hand
// is over, never inside a database call.
void FollowedFile::Tell(Told told, Case which)
{
    if (told == Told::Nothing)
        return;
    const std::string text = Words(WordsOf(which));
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    MyFunctions().WriteLog(line);
    // As the run ends nobody may be there to answer a box (a logout, a signal): the line tells it.
    if (told != Told::Box || m_endOfRun)
        return;
    const auto show = [text] { AfxMessageBox(text, MB_OK | MB_ICONWARNING); };
    if (win::InEventLoop())
        win::CallSoon(show);
    else
        show();
}

// ---------------------------------------------------------------- the file

FollowedFile::FollowedFile(std::string name) : m_name(std::move(name)), m_db(std::make_unique<CppSQLite3DB>()) {}

FollowedFile::~FollowedFile()
{
    Writes::Instance().Remove(this);
    HoldOther(nullptr);
    // Another process's connection: never closed here (see Abandon).
    if (m_db && m_process != 0 && m_process != ThisProcess())
        (void)m_db.release();
}

bool FollowedFile::HasLog() const { return FileStamp::Of(m_name + "-wal").size > 0; }

void FollowedFile::CheckInvariants(bool inWrite) const
{
    // A forked child's copy holds its parent's connection, which it never uses (Abandon).
    if (m_process != 0 && m_process != ThisProcess()) {
        Require(!m_writes.leased || m_writes.handle >= 0, "a lease only on SQLite's own handle");
        return;
    }
    const bool none = m_state == State::Closed || m_state == State::NoDatabase;
    Require(IsOpen() != none, "the state says whether a connection is open");
    Require(!WritesRefused() || (m_wal && !m_readOnly), "writes are refused only where they are judged");
    Require(!m_writes.leased || (m_writes.handle >= 0 && (m_writes.inRound || inWrite)),
            "a lease only on SQLite's own handle, within a round of the program's writes");
}

void FollowedFile::Abandon()
{
    Writes::Instance().Remove(this);
    static std::vector<CppSQLite3DB*> inherited;
    inherited.push_back(m_db.release());
    m_db = std::make_unique<CppSQLite3DB>();
    m_process = 0;
    m_writes = Writing{};
    Enter(Case::Abandoned);
}

void FollowedFile::Watch()
{
    m_watch = FileWatch::Instance().Watch(m_name);
    m_unwatched = m_watch < 0;
    const FileStamp now = Stamp();
    if (now.exists)
        Writes::Instance().Add(this, OwnWrites::Place{now.device, now.inode});
}

void FollowedFile::Unwatch() { Writes::Instance().Remove(this); }

void FollowedFile::Open(const std::string& folder, bool readOnly)
{
    CheckInvariants();
    Require(m_state == State::Closed, "only a file closed by the program itself is opened by its name anew");
    Writes::Instance(); // every write of the connection told from its first
    if (folder != m_folder)
        m_lost = 0;
    m_readOnly = readOnly;
    if (readOnly)
        m_db->OpenDroppingWrites(m_name);
    else
        m_db->Open(m_name);
    m_folder = folder;
    Enter(Case::Opened);
    Setup();
    CheckInvariants();
}

bool FollowedFile::OpenName(const FileStamp* expected, const KeptPages* asked, bool* changed)
{
    // The connection it has is let go of only once the name is open.
    HoldOther(nullptr);
    auto fresh = std::make_unique<CppSQLite3DB>();
    try {
        if (m_readOnly)
            fresh->OpenDroppingWrites(m_name);
        else
            fresh->OpenExisting(m_name);
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    unsigned char header[100] = {};
    if (!fresh->ReadHeader(header) || !IsDatabaseHeader(header, sizeof header) ||
        (expected && !FileStamp::Of(m_name).SameFile(*expected))) {
        fresh->CloseWithoutWriting();
        return false;
    }
    if (IsOpen())
        CloseWithoutWriting();
    m_db = std::move(fresh);
    Enter(Case::Opened);
    // What it holds, before anything is written into it, against what it held.
    if (asked)
        *changed = !asked->HeldBy(ThroughConnection(*m_db));
    Setup();
    return true;
}

void FollowedFile::Setup()
{
    m_process = ThisProcess();
    m_writes = Writing{};
    FindHandle();
    m_wal = false;
    m_stamp = FileStamp{};
    m_pages = KeptPages{};
    m_settle = Settle{};
    Watch();
    if (!m_readOnly)
        GuardLog();
    // A file in the older journal mode (a backup put back) goes back to the log, so that a reader
    // never holds the program's writes up; the first read maps the log's index.
    if (!m_readOnly && modeOf(*m_db) == 1)
        runWithoutWaiting(*m_db, [this] { m_db->GetTable("PRAGMA journal_mode=WAL;"); });
    runWithoutWaiting(*m_db, [this] { m_db->QueryScalar("SELECT count(*) FROM sqlite_master;"); });
    // Noted before the first write, so that the first write is judged as every other is; the log
    // is then begun anew (its first write would otherwise give it new salts) and noted again.
    Note();
    if (!m_readOnly)
        EmptyIntoItsFile();
}

void FollowedFile::FindHandle()
{
    // Only the file at the name: where it holds another, no lease is taken.
    m_writes.handle = -1;
    if (!IsOpen())
        return;
    const FileStamp named = FileStamp::Of(m_name);
    if (named.exists)
        if (const std::vector<int> fds = OwnHandles(named.device, named.inode); fds.size() == 1)
            m_writes.handle = fds[0];
}

bool FollowedFile::TakeLease()
{
    if (m_writes.handle < 0 || m_writes.leased)
        return m_writes.leased;
    // The signal set each time (letting go sets it back to SIGIO, which ends a process): SIGURG, the
    // word that another waits, goes unheard; the lease is given back as the round of writes ends.
    m_writes.leased =
        ::fcntl(m_writes.handle, F_SETSIG, SIGURG) == 0 && ::fcntl(m_writes.handle, F_SETLEASE, F_WRLCK) == 0;
    return m_writes.leased;
}

void FollowedFile::GiveLease()
{
    if (!m_writes.leased)
        return;
    ::fcntl(m_writes.handle, F_SETLEASE, F_UNLCK);
    m_writes.leased = false;
}

void FollowedFile::WritesBegin()
{
    m_writes.inRound = true;
    m_pages.WritesBegin();
    if (m_writes.handle < 0 && CppSQLite3DB::DatabaseFilesClosed() != m_writes.closesSeen)
        FindHandle();
}

void FollowedFile::WritesEnd()
{
    m_writes.inRound = false;
    GiveLease();
}

void FollowedFile::GuardLog()
{
    m_db->GuardLogEmptying([this] { WritesBegin(); }, [this] { Emptied(); }, [this] { Committed(); });
}

bool FollowedFile::CloseHandlesLeft()
{
    const unsigned long long closed = CppSQLite3DB::DatabaseFilesClosed();
    if (closed == m_writes.closesSeen || m_state != State::Following || m_readOnly || !m_wal)
        return true;
    const FileStamp now = FileStamp::Of(m_name);
    if (!now.SameFile(m_stamp))
        return true; // the next look's to find
    // Another connection of the process still has the file: its close is looked at then.
    if (CppSQLite3DB::OpenOn(now.device, now.inode, m_db.get()) > 0) {
        m_writes.closesSeen = closed;
        return true;
    }
    // Opened again by its name: only with an empty log, nobody else on the file (no lease to be had
    // then) and the same file there; else at a later look.
    const FileStamp log = FileStamp::Of(m_name + "-wal");
    if ((log.exists && log.size != 0) || !m_db->Idle() || OthersHold(now))
        return true;
    if (OwnHandles(now.device, now.inode).size() <= 1) {
        m_writes.closesSeen = closed; // nothing left
        if (m_writes.handle < 0)
            FindHandle();
        return true;
    }
    // The new connection first: the one it has is let go of only for the same file under the name.
    auto fresh = std::make_unique<CppSQLite3DB>();
    try {
        fresh->OpenExisting(m_name);
    } catch (const CppSQLite3Exception&) {
        return true;
    }
    // Closing SQLite's handles ends every lock the process holds on the file, and another program's close
    // then takes the log and index away: a lock of each open file (the new one's among them) holds across.
    const auto shared = [&now](short type) {
        return std::ranges::all_of(OwnHandles(now.device, now.inode), [type](int fd) { return lockShared(fd, type); });
    };
    unsigned char was[100] = {}, is[100] = {};
    if (CppSQLite3DB::OpenOn(now.device, now.inode, m_db.get()) == 0 || !m_db->ReadHeader(was) ||
        !fresh->ReadHeader(is) || std::memcmp(was, is, sizeof was) != 0 || !shared(F_RDLCK)) {
        shared(F_UNLCK);
        fresh->CloseWithoutWriting();
        return true;
    }
    GiveLease();
    m_db->CloseWithoutWriting(); // with it the handles SQLite kept beside it
    m_db = std::move(fresh);
    if (g_moment)
        g_moment(Moment::HandlesClosed, inFolder(m_name));
    m_writes.closesSeen = CppSQLite3DB::DatabaseFilesClosed();
    FindHandle();
    GuardLog();
    // A copy that cut the file as the new connection first read it (SQLite then drops the empty log
    // and writes in the older mode, with a journal, what the following judges as the log's): looked
    // at again.
    bool inLog = false;
    runWithoutWaiting(*m_db, [this, &inLog] {
        m_db->QueryScalar("SELECT count(*) FROM sqlite_master;");
        inLog = m_db->GetTable("PRAGMA journal_mode;").FieldTextOr(0, "") == std::string("wal");
    });
    shared(F_UNLCK);
    return inLog;
}

void FollowedFile::HoldOther(const FileStamp* now)
{
    // The file under the name locked anew before the last handle goes (no moment without), without
    // blocking on a lease of another program's or on a pipe put there since.
    int fd = now && now->exists && m_wal ? ::open(m_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_ino != now->inode || !lockShared(fd, F_RDLCK)))
        ::close(std::exchange(fd, -1));
    if (m_otherHeld >= 0)
        ::close(m_otherHeld);
    m_otherHeld = fd;
}

void FollowedFile::CloseWithoutWriting()
{
    Unwatch();
    m_writes.inRound = false;
    GiveLease();
    m_db->CloseWithoutWriting();
    m_writes.handle = -1;
}

void FollowedFile::CloseWriting()
{
    // Its log into the file first, under the lease where nobody else has the file open (never across
    // the close: SQLite may keep the handle for another connection of the process). A write refused
    // meanwhile is judged as at any look, so that the log of the file as it was never stays beside
    // what stands there now (SQLite's close would leave it, its own emptying refused too).
    if (!m_readOnly && m_state != State::Waiting)
        EmptyIntoItsFile();
    if (WritesRefused())
        Look(true, true);
    if (!IsOpen())
        return;
    if (WritesRefused() || m_state == State::Waiting) {
        CloseWithoutWriting();
        return;
    }
    Unwatch();
    m_db->Close();
    m_writes.handle = -1;
}

void FollowedFile::Close(bool endOfRun)
{
    if (!m_db)
        return;
    if (m_process != 0 && m_process != ThisProcess()) {
        Abandon();
        return;
    }
    CheckInvariants();
    m_endOfRun = endOfRun;
    Enter(Case::Ending);
    if (IsOpen() && m_folder == g_baseFolder) {
        MyFunctions().EnterDataFolder();
        Look(true, true);
    }
    if (IsOpen())
        CloseWriting();
    HoldOther(nullptr);
    Enter(Case::Closed);
    m_endOfRun = false;
}

// ---------------------------------------------------------------- notes

FileStamp FollowedFile::Stamp() const
{
    // Unwatched (a network or FUSE disk): what the disk says, not what this machine kept of it.
    return m_unwatched ? FileStamp::OfDisk(m_name) : FileStamp::Of(m_name);
}

LogIndex FollowedFile::IndexNow() const
{
    unsigned char bytes[LogIndex::kBytes];
    return m_db->ReadLogIndex(bytes, sizeof bytes) ? LogIndex::Of(bytes) : LogIndex{};
}

void FollowedFile::NoteIndex()
{
    // The log as the program's writes left it: one another program wrote after the file's last
    // write tells a checkpoint hidden by a log begun anew.
    m_logStamp = FileStamp::Of(m_name + "-wal");
    // The journal mode changes only with the file to one connection: known in the log's, it stays.
    if (!m_wal)
        m_wal = IsOpen() && modeOf(*m_db) == 2;
    m_index = m_wal ? IndexNow() : LogIndex{};
}

bool FollowedFile::Note(const Evidence* judged, bool sqlite, bool midWrite)
{
    const FileStamp now = Stamp();
    // A file that left the name is the next look's to find.
    if (m_stamp.exists && !now.SameFile(m_stamp))
        return true;
    if (judged) {
        // A write after the look that judged (a copy within the moment of a note) is not hidden:
        // nothing is noted and the file is looked at again. The index before the reports: a
        // checkpoint whose writes are reported after this moved it after too.
        const LogIndex index = m_index;
        const FileStamp log = m_logStamp;
        NoteIndex();
        if (!FileWatch::Instance().TakeCounted(m_watch, judged->counted)) {
            m_index = index;
            m_logStamp = log;
            return false;
        }
    } else {
        NoteIndex();
        FileWatch::Instance().Take(m_watch);
    }
    m_stamp = now;
    m_size = now.size;
    const ThroughConnection connection(*m_db);
    m_pages.ReadFrom(connection);
    if (midWrite)
        return true;
    m_settle = Settle{};
    m_unwatched = FileWatch::Instance().Peek(m_watch) == FileWatch::Wrote::Unknown;
    if (m_unwatched && m_index.Pending())
        m_pages.KeepWhole(connection, now.size);
    // Another program's SQLite wrote it: read from the file as it stands, never mixed with pages the
    // connection kept of the file as it was.
    if (sqlite)
        m_db->ForgetPages();
    return true;
}

bool FollowedFile::EmptyLog()
{
    CheckInvariants();
    if (!IsOpen() || m_readOnly || m_state == State::Waiting)
        return IsOpen() && !m_readOnly && HasLog();
    EmptyIntoItsFile();
    // The log as the note after the checkpoint found it.
    const bool left = m_logStamp.size > 0;
    // A read of the process's own (the start's backup) kept the log from the file: it gives way.
    if (const GiveWay giveWay = g_giveWay; giveWay && left && OwnHandles(m_stamp.device, m_stamp.inode).size() > 1)
        giveWay(inFolder(m_name));
    CloseHandlesLeft();
    return left;
}

void FollowedFile::NoteOwnWrites()
{
    NoteIndex();
    // Another program's checkpoint between the program's and this note, which hides it, is noted
    // where the log's frames explain it.
    NoteOthersCheckpoint(false);
    // The file's times as its writes left them (another hand's reports stay).
    const FileStamp now = FileStamp::Of(m_name);
    if (now.SameFile(m_stamp))
        m_stamp = now;
    if (m_unwatched && m_index.Pending())
        m_pages.KeepWhole(ThroughConnection(*m_db), now.size);
}

void FollowedFile::Committed()
{
    CheckInvariants();
    // A commit of the program's own begins the log anew after a whole copy: where nothing else wrote
    // the file meanwhile, that index is the one to compare with (not a log hiding another's copies).
    if (!IsOpen() || m_readOnly || !m_wal)
        return;
    m_logStamp = FileStamp::Of(m_name + "-wal");
    const LogIndex now = IndexNow();
    if (!now.valid || !m_index.valid || now.SameLog(m_index) || now.nBackfill != 0 ||
        m_index.nBackfill != m_index.mxFrame)
        return;
    // Begun anew by this commit alone, unless another hand wrote the file since the last look.
    Evidence e;
    e.reported = FileWatch::Instance().Peek(m_watch) != FileWatch::Wrote::No;
    if (Judge(e) == Case::Untouched)
        m_index = now;
}

void FollowedFile::Emptied()
{
    CheckInvariants();
    if (IsOpen())
        NoteOwnWrites();
    WritesEnd();
}

bool FollowedFile::EmptyIntoItsFile()
{
    // A file in the older mode has no log (SQLite answers -1 frames): nothing to empty.
    bool empty = false;
    bool wrote = true;
    WritesBegin();
    if (g_moment)
        g_moment(Moment::Emptying, inFolder(m_name));
    const std::uint32_t commits = IndexNow().iChange;
    runWithoutWaiting(*m_db, [&] {
        CppSQLite3Table t = m_db->GetTable("PRAGMA wal_checkpoint(TRUNCATE);");
        empty = t.RowCount() > 0 && t.FieldInt(0, 1) == 0 && t.FieldInt(1, 1) <= 0;
        wrote = t.RowCount() == 0 || t.FieldInt(0, 1) == 0 || t.FieldInt(1, 1) >= 0;
    });
    if (g_moment)
        g_moment(Moment::Emptied, inFolder(m_name));
    // Noted as the program's own only where nobody else wrote: busy with no count, another program's
    // checkpoint held the lock and this one did nothing; after another's commit, its checkpoint may
    // have followed. Noting the log then would take the one another began anew for the program's
    // own: the next look judges it.
    if (wrote && IndexNow().iChange == commits)
        NoteOwnWrites();
    WritesEnd();
    return empty;
}

// ---------------------------------------------------------------- the program's own writes

bool FollowedFile::BeforeOwnWrite(const OwnWrites::Place& place, OwnWrites::Kind kind, long long offset, int amount,
                                  const OwnWrites::Access& read)
{
    CheckInvariants();
    if (g_moment)
        g_moment(Moment::OwnWrite, inFolder(m_name));
    // What it replaces is read before the bracket, which is kept as short as the write.
    m_pages.Before(kind, offset, amount, read);
    FileWatch& watch = FileWatch::Instance();
    // In the older journal mode a write refused half-way would leave a journal to roll back into
    // whatever stands there: never refused.
    if (m_readOnly || !m_wal) {
        watch.OwnWriteBegins(place.device, place.inode);
        return true;
    }
    if (WritesRefused() || m_state == State::Waiting)
        return false;
    // The room SQLite asks for writes nothing; the cut after a whole checkpoint to the size the file
    // has is judged but not made (the file system's layer): neither wants a lease.
    const bool content = kind != OwnWrites::Kind::Grow;
    const long long sizeBefore = kind == OwnWrites::Kind::Cut ? read.Size() : -1;
    const bool leased = content && sizeBefore != offset && TakeLease();
    Evidence e;
    e.unwatched = m_unwatched;
    // A report of another hand's burst of writes that comes during one of the program's is taken
    // for its: the page it wrote first this round is looked at, which a copy replaces or cuts away
    // (one made before the lease was taken too).
    e.contentChanged = !m_pages.FirstOfWritesHeldBy(read);
    // Another size than its writes left: a copy cut it (cp cuts first) or sized it (a mapping).
    const long long size = !content || m_size <= 0 ? -1 : sizeBefore == offset ? sizeBefore : read.Size();
    e.contentChanged = e.contentChanged || (size >= 0 && size != m_size);
    // The first write of a round has none of its own to look at: the file's first page then, and
    // the page written last. The name is looked at then, unwatched, and where something changed.
    const bool firstOfRound = content && !m_pages.Begun();
    FileStamp named;
    bool atName = false;
    const auto lookAtName = [&] {
        named = FileStamp::Of(m_name);
        atName = named.SameFile(m_stamp);
    };
    const bool namedFirst = firstOfRound || m_unwatched;
    if (namedFirst)
        lookAtName();
    if (!e.contentChanged && firstOfRound && atName)
        e.contentChanged = !m_pages.HeadAndLastHeldBy(read);
    // Beside another opener nothing keeps a copy from landing before the write: looked at after.
    m_writes.lookAfter = firstOfRound && !leased;
    // Unwatched, the times, and at the first write of a round every page kept.
    if (!e.contentChanged && m_unwatched && atName) {
        e.timesChanged = !named.SameContentTimes(m_stamp);
        e.contentChanged = firstOfRound && !m_pages.HeldBy(read);
    }
    // What the kernel reported before this moment is another hand's.
    e.reported = watch.OwnWriteBegins(place.device, place.inode, m_watch) == FileWatch::Wrote::Yes;
    if (e.Changed() && !namedFirst)
        lookAtName();
    // While the program writes no other SQLite may: SQLite's only where its index moved before.
    const LogIndex index = e.Changed() ? IndexNow() : LogIndex{};
    e.checkpointed =
        e.Changed() && (atName ? SQLiteWrote(index, false, named, read)
                               : index.valid && index.WroteIntoFileSince(m_index, false) != LogIndex::Wrote::No);
    e.atOwnWrite = true;
    e.metWrites = m_pages.Begun();
    const Case which = Judge(e);
    if (which == Case::Checkpointed) {
        // Another program's SQLite wrote its log into the file before this write began.
        m_index = index;
        watch.Take(m_watch);
        if (atName)
            m_stamp = named;
        m_size = read.Size();
        m_pages.ReadFrom(read);
        return true;
    }
    if (which != Case::OwnWriteRefused && which != Case::OwnWriteMet)
        return true;
    // Another hand's (the writes of this round before may be in it): the next look acts.
    watch.OwnWriteEnds(place.device, place.inode);
    GiveLease();
    Enter(which);
    return false;
}

void FollowedFile::AfterOwnWrite(OwnWrites::Kind kind, long long offset, const void* data, int amount,
                                 const OwnWrites::Access& read)
{
    CheckInvariants(true);
    // A write another hand's write refused is never made.
    Require(!WritesRefused() || m_readOnly || !m_wal, "a write refused is never made");
    // An open that came during a round waits for its end: let in after a write, a copy it makes
    // could land between the look before the next write and that write.
    if (!m_writes.inRound)
        GiveLease();
    // No other SQLite writes meanwhile (the program holds the checkpoint lock): a page it did not
    // write that changed is a copy's, which this write went into.
    if (m_writes.lookAfter && m_pages.OthersChanged(read, offset)) {
        Evidence e;
        e.atOwnWrite = e.metWrites = e.contentChanged = true;
        Enter(Judge(e));
        m_pages.Refused();
    }
    m_writes.lookAfter = false;
    m_pages.After(kind, offset, data, amount, read);
    if (kind == OwnWrites::Kind::Write && data)
        m_size = std::max(m_size, offset + amount);
    else if (kind == OwnWrites::Kind::Cut)
        m_size = offset;
    else if (kind == OwnWrites::Kind::Grow)
        m_size = std::max(m_size, read.Size());
    // Unwatched, the times are a witness between two writes too.
    if (m_unwatched) {
        const FileStamp now = FileStamp::Of(m_name);
        if (now.SameFile(m_stamp))
            m_stamp = now;
    }
}

bool FollowedFile::BeforeLogWrite(bool begins)
{
    CheckInvariants();
    if (m_readOnly || !m_wal)
        return true;
    const FileStamp now = FileStamp::Of(m_name);
    // Another database under the name takes the log beside it for its own: no frames go there
    // before the look has taken it, but beside another program that has the old file (as told).
    if (now.known && now.exists && !now.SameFile(m_stamp)) {
        Evidence e;
        e.sameFile = false;
        e.isDatabase = holdsDatabase(m_name, now);
        e.othersHoldOld = OthersHoldOld();
        return Judge(e) != Case::Replaced;
    }
    // The program's commit hides another program's checkpoint since the last look, where it begins
    // the log anew or writes after another program's log begun anew: what SQLite explains now is
    // noted now (anything else is the next look's).
    // Another's log begun anew, after transactions since the note, is explained by SQLite's index
    // alone: pages of a copy of the file as it was (the start's backup put back) may stand in frames
    // the log still holds.
    if (begins || BegunAnewByOthers())
        NoteOthersCheckpoint(true, begins);
    return true;
}

void FollowedFile::OwnCheckpointBegins()
{
    CheckInvariants();
    // Another program's checkpoint since the last look may have copied every frame: the program's
    // then begins the log anew, hiding it. Where another began it anew already (a TRUNCATE leaves
    // no frame), SQLite's index explains the file; else only the log's frames do.
    NoteOthersCheckpoint(BegunAnewByOthers());
}

bool FollowedFile::BegunAnewByOthers() const
{
    // The program notes each log it begins anew: after transactions since the note, new salts are
    // another's.
    const LogIndex index = IndexNow();
    return index.valid && index.iChange > m_index.iChange && !index.SameLog(m_index);
}

void FollowedFile::NoteOthersCheckpoint(bool byIndex, bool byFrames)
{
    if (m_state != State::Following || !IsOpen() || !m_wal || m_readOnly)
        return;
    // The kernel reports every write of a checkpoint: without one the pages stand as kept.
    Evidence e;
    const FileWatch::Wrote wrote = FileWatch::Instance().Peek(m_watch, &e.counted);
    if (wrote == FileWatch::Wrote::No || (!byIndex && wrote != FileWatch::Wrote::Yes))
        return;
    const FileStamp now = FileStamp::Of(m_name);
    if (!now.SameFile(m_stamp))
        return;
    const ThroughConnection connection(*m_db);
    e.reported = wrote == FileWatch::Wrote::Yes;
    e.contentChanged = !m_pages.HeldBy(connection);
    e.checkpointed = e.contentChanged && ((byFrames && m_pages.HeldBy(connection, m_name + "-wal")) ||
                                          (byIndex && SQLiteWrote(IndexNow(), true, now, connection)));
    if (e.contentChanged && Judge(e) == Case::Checkpointed)
        Note(&e, false, true);
}

// ---------------------------------------------------------------- the look

bool FollowedFile::OthersUse(const FileStamp& file) const
{
    if (OthersHold(file) || CppSQLite3DB::OpenOn(file.device, file.inode, m_db.get()) > 0)
        return true;
    return OthersHold(FileStamp::Of(m_name + "-shm"));
}

bool FollowedFile::OthersHoldOld() const
{
    if (OthersHold(m_stamp) || CppSQLite3DB::OpenOn(m_stamp.device, m_stamp.inode, m_db.get()) > 0)
        return true;
    // A connection that has not read yet holds no lock, nor does an open that writes nothing: the
    // kernel gives no lease while another has the file open. Beside handles SQLite keeps of the
    // process's own (a connection closed a moment ago), or with no handle known, the locks alone tell.
    if (m_writes.leased || m_writes.handle < 0 || OwnHandles(m_stamp.device, m_stamp.inode).size() > 1)
        return false;
    if (::fcntl(m_writes.handle, F_SETSIG, SIGURG) != 0 || ::fcntl(m_writes.handle, F_SETLEASE, F_WRLCK) != 0)
        return true;
    ::fcntl(m_writes.handle, F_SETLEASE, F_UNLCK);
    return false;
}

bool FollowedFile::SQLiteWrote(const LogIndex& index, bool attempts, const FileStamp& now,
                               const OwnWrites::Access& read) const
{
    const bool locked = OthersHold(FileStamp::Of(m_name + "-shm"), LogIndex::kCheckpointLockByte);
    // An index not read tells nothing.
    if (!index.valid || !m_index.valid)
        return locked;
    // A copy aimed at and never counted, with no checkpoint holding the lock, failed (SQLite refuses
    // to copy into a file shorter than the log says, as one being written over is), or the index was
    // rebuilt from the log (after a program killed as it wrote it), which marks every frame so: what
    // it wrote is as the log holds it, and explains nothing else.
    LogIndex seen = index;
    const bool failed = !locked && index.nBackfillAttempted > index.nBackfill;
    if (failed)
        seen.nBackfillAttempted = seen.nBackfill;
    const LogIndex::Wrote wrote = seen.WroteIntoFileSince(m_index, attempts);
    if (failed && wrote != LogIndex::Wrote::Yes) {
        const bool asLog = m_pages.HeldBy(read, m_name + "-wal");
        if (asLog || wrote == LogIndex::Wrote::No)
            return asLog;
    }
    bool explained = locked || wrote == LogIndex::Wrote::Yes;
    if (wrote == LogIndex::Wrote::Maybe && !explained) {
        // A log begun anew hides what was copied before it: where another program wrote the log
        // after the file's last write, the change came before that, from the log.
        const FileStamp log = FileStamp::Of(m_name + "-wal");
        explained = log.exists && log.Written(m_logStamp) &&
                    (log.modified.tv_sec > now.modified.tv_sec ||
                     (log.modified.tv_sec == now.modified.tv_sec && log.modified.tv_nsec >= now.modified.tv_nsec));
    }
    if (!explained)
        return false;
    // Every frame in the file: as long as the index says. Frames still to copy in the noted log: a
    // page a checkpoint wrote is as the log holds it (a log begun anew hides the one before).
    if (!index.Pending())
        return index.Fits(now.size, m_pages.PageSize());
    return !index.SameLog(m_index) || m_pages.HeldBy(read, m_name + "-wal");
}

FollowedFile::Evidence FollowedFile::Gather(const FileStamp& now, bool closing)
{
    Evidence e;
    e.closing = closing;
    e.readOnly = m_readOnly;
    e.wal = m_wal;
    e.known = now.known;
    e.exists = now.exists;
    // Without a connection: whether a database stands there.
    if (!IsOpen()) {
        e.open = e.sameFile = false;
        e.isDatabase = now.exists && holdsDatabase(m_name, now);
        m_said.how = !now.exists ? "was deleted" : now.size == 0 ? "was emptied" : kNoDatabaseOver;
        return e;
    }
    // SQLite's state before the kernel's reports: where none came, it is the one to judge a later
    // change against (another program's log begun anew meanwhile explains no later copy).
    e.index = m_wal && !m_readOnly ? IndexNow() : LogIndex{};
    e.log = e.index.valid ? FileStamp::Of(m_name + "-wal") : FileStamp{};
    e.sameFile = now.SameFile(m_stamp);
    if (!e.known)
        return e;
    // A connection in the log's mode keeps a lock on the file all the while it is open, which holds
    // up every write another program makes in the older mode (its first page as last noted).
    e.olderMode = e.sameFile && m_wal && !m_readOnly && m_pages.JournalMode() == 1;
    HoldOther(e.sameFile ? nullptr : &now);
    if (!e.sameFile) {
        if (g_moment)
            g_moment(Moment::Judging, inFolder(m_name));
        e.isDatabase = now.exists && holdsDatabase(m_name, now);
        e.othersHoldOld = OthersHoldOld();
        m_said.movedTo = WhereNow(m_stamp.device, m_stamp.inode);
        return e;
    }
    const ThroughConnection connection(*m_db);
    const FileWatch::Wrote wrote = FileWatch::Instance().Peek(m_watch, &e.counted);
    e.reported = wrote == FileWatch::Wrote::Yes;
    e.unwatched = wrote == FileWatch::Wrote::Unknown;
    e.refused = WritesRefused();
    e.metWrites = m_state == State::Met;
    e.timesChanged = !now.SameContentTimes(m_stamp);
    // Unwatched, what it holds is looked at each time (a copy in the same tick of the disk's clock
    // leaves its times); watched, the first page and the last written (a mapping's copy replaces both).
    if (e.unwatched && !e.reported && !e.refused && !e.timesChanged)
        e.contentChanged = !m_pages.HeldBy(connection);
    else if (!e.Changed())
        e.contentChanged = !m_pages.HeadAndLastHeldBy(connection, true);
    if (!e.Changed())
        return e;
    unsigned char head[100] = {};
    e.emptied = now.size == 0 && m_stamp.size > 0;
    // A new file is empty until its first write.
    e.isDatabase = now.size == 0 || (m_db->ReadHeader(head) && IsDatabaseHeader(head, sizeof head));
    if (e.emptied || !e.isDatabase) {
        e.othersUse = OthersUse(now);
        m_said.how = now.size == 0 ? "was emptied" : kNoDatabaseOver;
        return e;
    }
    if (!m_wal || m_readOnly)
        return e;
    if (g_moment)
        g_moment(Moment::Judging, inFolder(m_name));
    const LogIndex index = IndexNow();
    // Frames the file lacks, or any at all (the next opener that makes the index anew from the log
    // takes every frame for one), or an index not read.
    e.pending = !index.valid || index.Pending() || FileStamp::Of(m_name + "-wal").size > 0;
    e.checkpointed = SQLiteWrote(index, true, now, connection);
    if (e.checkpointed && !e.refused)
        return e;
    if (!e.contentChanged)
        e.contentChanged = !m_pages.HeldBy(connection);
    // Frames pending, and nothing tells a touch from a copy yet: the whole file.
    if (!e.reported && !e.refused && !e.contentChanged && e.pending)
        e.contentChanged = !m_pages.WholeHeldBy(connection, now.size);
    // Another program keeps the log or SQLite's index of the file as it was, through which nobody
    // reads the new content right until it lets go. (One that only locks the file waits for us.)
    e.othersUse = e.pending ? OthersUse(now) : OthersHold(FileStamp::Of(m_name + "-shm"));
    // A copy that met the program's writes: a write refused as it came, or some of the last pages
    // written held and others not.
    e.metWrites = e.metWrites || m_pages.PartlyHeldBy(connection);
    return e;
}

bool FollowedFile::Settled(const FileStamp& now, bool mayWait)
{
    if (!now.known)
        return false;
    // No writer the kernel reported still at it.
    if (IsOpen() && now.SameFile(m_stamp) && FileWatch::Instance().BeingWritten(m_watch))
        return false;
    const auto headOf = [this](const FileStamp& stamp) {
        if (!stamp.SameFile(m_stamp) || !IsOpen())
            return firstBytes(m_name, stamp, 512);
        std::vector<unsigned char> head(512);
        if (!m_db->ReadAt(0, head.data(), int(head.size())))
            head.clear();
        return head;
    };
    // It stood still from the last look, a moment ago at least, to this one.
    std::vector<unsigned char> head = headOf(now);
    const bool seen = m_settle.stamp.Unchanged(now) && head == m_settle.head;
    if (seen && Clock::now() - m_settle.since >= std::chrono::milliseconds(kSettleMs))
        return true;
    if (!seen)
        m_settle = Settle{now, std::move(head), Clock::now()};
    if (!mayWait)
        return false;
    std::this_thread::sleep_until(m_settle.since + std::chrono::milliseconds(kSettleMs));
    const FileStamp later = IsOpen() ? Stamp() : FileStamp::Of(m_name);
    const bool still = later.Unchanged(m_settle.stamp) && headOf(later) == m_settle.head;
    if (!still)
        m_settle = Settle{};
    return still && !(IsOpen() && later.SameFile(m_stamp) && FileWatch::Instance().BeingWritten(m_watch));
}

FollowedFile::Outcome FollowedFile::Follow(bool mayWait) { return Look(mayWait, false); }

FollowedFile::Outcome FollowedFile::Look(bool mayWait, bool closing)
{
    if (m_process != ThisProcess() || m_state == State::Closed)
        return Outcome::Go;
    CheckInvariants();
    if (m_keepHeld && IsOpen()) {
        std::string why;
        bool asBytes = false;
        if (copyHeld(*m_db, m_name, m_name + ".saved", &why, &asBytes))
            KeepOwnership(m_name + ".saved", ownershipOf(m_writes.handle, m_stamp));
        m_keepHeld = false;
    }
    // Every move is from the state the look began in.
    const State from = m_state;
    const auto held = [this] {
        return m_state == State::Waiting || m_state == State::NoDatabase ? Outcome::Held : Outcome::Go;
    };
    for (int relooks = 0;; ++relooks) {
        const auto stamp = [this] { return IsOpen() ? Stamp() : FileStamp::Of(m_name); };
        const FileStamp now = stamp();
        Evidence e = Gather(now, closing);
        Case which = Judge(e);
        // Judged only where the file stood still and no checkpoint of SQLite's moved while it was read
        // (another program's under way is no copy; its commits are not looked at): again a moment later.
        const auto moved = [&] {
            return !stamp().Unchanged(now) ||
                   (e.index.valid && IndexNow().WroteIntoFileSince(e.index) != LogIndex::Wrote::No);
        };
        if (which != Case::Untouched && now.known && relooks < kRelooks && moved()) {
            if (!mayWait)
                return Outcome::Later;
            std::this_thread::sleep_for(std::chrono::milliseconds(kRelookMs));
            continue;
        }
        const Move* move = MoveOf(from, which);
        if (move && acts(move->action)) {
            // A database renamed over is taken once settled; meanwhile the program's last changes go
            // from the log into its own file, out of reach of a program opening the new one.
            if (move->action == Action::TakeNew && !m_readOnly && HasLog() && !OthersUse(m_stamp))
                EmptyIntoItsFile();
            e.settling = !Settled(now, mayWait);
            which = Judge(e);
            move = MoveOf(from, which);
        }
        if (which == Case::Unknown)
            return held();
        if (which == Case::InTheMaking) {
            if (!mayWait)
                return Outcome::Later;
            const Outcome waited = WaitSettled();
            if (waited == Outcome::Go)
                continue; // settled: judged as it stands now
            if (!closing)
                return waited;
            e.failed = true; // still being written as the connection closes
            which = Judge(e);
            move = MoveOf(from, which);
        }
        Step step = move ? Act(from, *move, which, e) : Step{Step::Settled, held()};
        for (int again = 0; step.next == Step::Rejudge && again < kRejudges; ++again) {
            which = Judge(e);
            move = MoveOf(from, which);
            step = move ? Act(from, *move, which, e) : Step{Step::Settled, held()};
        }
        // Another hand wrote after the look, before its note: looked at again.
        if (step.next != Step::Settled) {
            if (!mayWait)
                return Outcome::Later;
            if (relooks >= kRelooks)
                return held();
            std::this_thread::sleep_for(std::chrono::milliseconds(kRelookMs));
            continue;
        }
        // The handles SQLite left of the process's own closed connections go before a use.
        if (which == Case::Untouched && mayWait && !CloseHandlesLeft() && relooks < kRelooks)
            continue;
        // As the connection closes nothing is opened again: the program's close follows.
        if (!closing)
            CheckInvariants();
        return step.outcome;
    }
}

FollowedFile::Outcome FollowedFile::WaitSettled()
{
    Tell(Told::Log, Case::InTheMaking);
    const auto written = [this](const std::string&) {
        return !Settled(IsOpen() ? Stamp() : FileStamp::Of(m_name), true);
    };
    const auto unseen = Clock::now() + std::chrono::milliseconds(lockwait::kUnseenMs);
    while (Clock::now() < unseen)
        if (!written(m_name))
            return Outcome::Go;
    if (lockwait::CanAsk() && !m_endOfRun) {
        if (lockwait::WhileHeld(m_name, true, written, lockwait::Why::Written) == lockwait::Answer::Again)
            return Outcome::Go;
        return Outcome::Held; // told: nothing read or stored this time, asked again at the next use
    }
    // Without windows: as long as a held lock is waited for.
    const int timeout = IsOpen() ? m_db->BusyTimeout() : 60000;
    const auto until = Clock::now() + std::chrono::milliseconds(timeout);
    while (Clock::now() < until)
        if (!written(m_name))
            return Outcome::Go;
    return Outcome::Held;
}

FollowedFile::Step FollowedFile::Act(State from, const Move& move, Case which, Evidence& e)
{
    m_said.met = e.metWrites;
    m_said.lostFrames = false;
    m_said.old.clear();
    // A waiting state was told as it began: staying in it tells nothing more.
    Told told = from == move.to && from != State::Following ? Told::Nothing : move.told;
    // The use that finds another's content under the name goes no further while the box that says so
    // is still to come (from an event loop, after the event): nothing the caller did before it goes in.
    bool othersContent = false;
    // Judged again with what the action met.
    const Step again{Step::Rejudge, Outcome::Held};
    const auto failed = [&] {
        e.failed = true;
        return again;
    };
    const auto noneThere = [&] {
        e = Gather(FileStamp::Of(m_name), e.closing);
        return again;
    };
    switch (move.action) {
    case Action::None: break;
    case Action::NoteIndex:
        if (e.index.valid && e.log.known && !e.unwatched) {
            m_index = e.index;
            m_logStamp = e.log;
        }
        break;
    case Action::Note:
        if (!Note(&e, which == Case::Checkpointed))
            return Step{Step::Relook, Outcome::Later};
        // Still in the older mode: another program held the file when it was asked last.
        if (!m_wal && !m_readOnly && modeOf(*m_db) == 1) {
            runWithoutWaiting(*m_db, [this] { m_db->GetTable("PRAGMA journal_mode=WAL;"); });
            Note();
        }
        break;
    case Action::Reopen:
        // Where a reader keeps the log from the file, looked at again next time.
        if (e.closing || !EmptyIntoItsFile())
            break;
        CloseWithoutWriting();
        if (!OpenName())
            return noneThere();
        break;
    case Action::ReadAfresh:
    case Action::CutAfresh: {
        // Opened again, its pages maybe not the file's any more; the log of the file as it was kept
        // aside and cut first (a touch's log is the file's), nothing cut where it cannot be kept.
        const KeptPages asked = m_pages;
        if (move.action == Action::CutAfresh && !CutLog(&e))
            return again;
        m_lost += m_said.lostFrames ? 1 : 0;
        CloseWithoutWriting();
        if (e.closing)
            break;
        othersContent = move.action == Action::CutAfresh && told == Told::Box;
        Tell(told, which); // whatever the name holds when it is opened again is told after
        told = Told::Nothing;
        // Where nothing told who wrote, the file read afresh tells more (a disk this machine cached).
        Evidence afresh;
        if (!OpenName(nullptr, move.action == Action::ReadAfresh ? &asked : nullptr, &afresh.contentChanged))
            return noneThere();
        if (Judge(afresh) == Case::WrittenOver) {
            which = Case::WrittenOver;
            told = Told::Box;
            othersContent = true;
        }
        break;
    }
    case Action::Hold:
        if (const GiveWay giveWay = g_giveWay)
            giveWay(inFolder(m_name)); // a reader of the process's own is one such: it ends
        break;
    case Action::StopStoring:
        if (!CutLog(&e))
            return again;
        ++m_lost;
        if (IsOpen())
            CloseWithoutWriting();
        break;
    case Action::CloseOnly: CloseWithoutWriting(); break;
    case Action::CutClose:
        m_lost += !m_readOnly && CutLog() && m_said.lostFrames ? 1 : 0;
        CloseWithoutWriting();
        break;
    case Action::OpenName:
        if (!OpenName())
            return Step{Step::Settled, Outcome::Held}; // looked at again until one stands there
        othersContent = told == Told::Box;
        break;
    case Action::TakeNew:
        // The log is the old file's: into it first (wherever it lies), then log and index, spent, go
        // so that the new file makes its own (an opener meanwhile shares them, empty).
        if (!m_readOnly && !EmptyIntoItsFile())
            return failed(); // something still reads it: gone on with until let go of
        CloseWithoutWriting();
        if (!m_readOnly)
            clearSpentLog(m_name);
        if (!e.closing && !OpenName())
            return noneThere();
        othersContent = told == Told::Box;
        break;
    case Action::WriteBack:
        if (!WriteBack(e))
            return again;
        break;
    case Action::SaveAtEnd: {
        std::string why;
        bool asBytes = false;
        if (copyHeld(*m_db, m_name, m_name + ".saved", &why, &asBytes)) {
            KeepOwnership(m_name + ".saved", ownershipOf(m_writes.handle, m_stamp));
            break;
        }
        MyFunctions().WriteLog(inFolder(m_name) + ": Mirtal could not write what it holds to " +
                               inFolder(m_name + ".saved") + " (" + failure::InWords(why) + ").");
        told = Told::Nothing;
        break;
    }
    }
    m_state = move.to;
    Tell(told, which);
    const bool held =
        (othersContent && win::InEventLoop()) || m_state == State::Waiting || m_state == State::NoDatabase;
    return Step{Step::Settled, held ? Outcome::Held : Outcome::Go};
}

bool FollowedFile::CutLog(Evidence* e)
{
    m_said.old.clear();
    const std::string log = m_name + "-wal";
    const FileStamp stamp = FileStamp::Of(log);
    if (!stamp.exists || stamp.size == 0)
        return true;
    // Another program that opens the file reads the log: it is cut only while nobody does, asked
    // again once the log is kept (an open meanwhile is judged as any other).
    const auto othersUse = [&] {
        if (!OthersUse(m_stamp))
            return false;
        if (e)
            e->othersUse = true;
        return true;
    };
    if (othersUse())
        return false;
    const std::string old = FreeName(m_name + ".old-wal");
    if (!keepCopy(log, old, &m_said.why)) {
        if (e)
            e->failed = true;
        return false;
    }
    if (g_moment)
        g_moment(Moment::LogKeptAside, inFolder(m_name));
    std::error_code ec;
    if (othersUse()) {
        fs::remove(old, ec);
        return false;
    }
    fs::resize_file(log, 0, ec);
    m_said.old = "; Mirtal keeps its log of changes as " + inFolder(old);
    m_said.lostFrames = true;
    return !ec;
}

// Nothing under the name, nobody else on the file: what the connection holds goes back under the
// name, made whole as <name>.saved first, and the connection is let go of only once that copy is
// open there. False, with what it met in `e`, where it could not be done.
bool FollowedFile::WriteBack(Evidence& e)
{
    const std::string saved = m_name + ".saved";
    std::error_code ec;
    std::string why;
    bool asBytes = false;
    if (!copyHeld(*m_db, m_name, saved, &why, &asBytes)) {
        m_said.why = failure::InWords(why);
        e.failed = true;
        return false;
    }
    KeepOwnership(saved, ownershipOf(m_writes.handle, m_stamp));
    // The log into its own file first (a moved file keeps what it held), then log and index go so
    // that the copy begins its own; another program still using either keeps the name as it is.
    if ((!asBytes && !EmptyIntoItsFile()) || !clearSpentLog(m_name)) {
        fs::remove(saved, ec);
        e.othersHoldOld = true;
        return false;
    }
    const FileStamp copy = FileStamp::Of(saved);
    if (::renameat2(AT_FDCWD, saved.c_str(), AT_FDCWD, m_name.c_str(), RENAME_NOREPLACE) != 0) {
        fs::remove(saved, ec); // another file took the name meanwhile: judged as it stands
        e = Gather(Stamp(), e.closing);
        return false;
    }
    TakeSidesAlong(saved, m_name);
    Require(IsOpen(), "the connection that holds the data is let go of only once its copy is open under the name");
    if (e.closing)
        CloseWithoutWriting(); // its log is in its file
    else if (!OpenName(&copy)) {
        e = Gather(Stamp(), e.closing); // gone again, or another file: the program still holds its data
        return false;
    }
    return true;
}

} // namespace store
