// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/DatabaseBackup.h"

#include "store/CppSQLite3.h"
#include "store/DbAccess.h"
#include "store/FailureReport.h"
#include "store/FollowedFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace store {

namespace {

std::string inFolder(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

bool isFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// What tells a database file as a run left it: where it lies, its size, the time of its
// last write and SQLite's change counter. Empty when it cannot be read.
std::string fileMark(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    unsigned char header[100] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    const bool read = ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    ::close(fd);
    if (!read)
        return std::string();
    const unsigned long counter = (unsigned long)header[24] << 24 | header[25] << 16 | header[26] << 8 | header[27];
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(counter);
}

// The note of a clean end ("<file>clean") may instead ask the next start for the integrity
// check: the copy of a run found faults that the quick check does not see.
constexpr const char* kIntegrityAsked = "integrity";

std::string noteOf(const std::string& folder, const std::string& file)
{
    char noted[256] = {};
    const int fd = ::open(inFolder(folder, file + "clean").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    const ssize_t n = ::read(fd, noted, sizeof noted - 1);
    ::close(fd);
    return n > 0 ? std::string(noted, size_t(n)) : std::string();
}

void writeNote(const std::string& folder, const std::string& file, const std::string& text)
{
    const std::string noted = inFolder(folder, file + "clean");
    const int fd = ::open(noted.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // A note cut short matches nothing: the next start then reads every page.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    std::error_code ec;
    if (!written)
        fs::remove(noted, ec);
}

// Whether a database file is as the last clean end left it, with no journal of an unfinished write.
bool untouchedSinceCleanEnd(const std::string& folder, const std::string& file)
{
    // A journal of an unfinished write, or a write-ahead log whose pages the file
    // itself does not hold yet, means the file alone is not the database.
    for (const char* side : {"-journal", "-wal"}) {
        std::error_code ec;
        const std::string path = inFolder(folder, file + side);
        if (fs::exists(path, ec) && fs::file_size(path, ec) > 0)
            return false;
    }
    const std::string mark = fileMark(inFolder(folder, file));
    return !mark.empty() && noteOf(folder, file) == mark;
}

// How much of a file a check reads.
enum class Depth {
    Tables,    // the header and the table list
    Quick,     // every page of every table (SQLite's quick check)
    Integrity, // and every index against its table (SQLite's integrity check)
};

// Mapped reads spare the check a copy of every page; only for the check before the
// program's own connections exist, since a mapped file must not shrink under the reader.
DbState checkFile(const std::string& path, std::string* detail, bool* readable, bool mapped, Depth depth = Depth::Quick,
                  BackupStop* stop = nullptr)
{
    if (readable)
        *readable = true;
    std::error_code ec;
    if (!fs::exists(path, ec))
        return DbState::Missing;
    if (!fs::is_regular_file(path, ec)) {
        if (detail)
            *detail = "not a file";
        return DbState::Damaged;
    }
    if (fs::file_size(path, ec) == 0)
        return DbState::Empty;

    sqlite3* db = nullptr;
    DbState state = DbState::Damaged;
    std::string words;
    // A journal beside the file holds the pages of a write cut short (a kill, a crash, a lost
    // power): the file alone is not the database until SQLite has rolled it back, and a
    // read-only connection cannot. Opened for writing, the first read rolls it back.
    int opened = SQLITE_CANTOPEN;
    if (fs::exists(fs::symlink_status(path + "-journal", ec))) {
        opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (opened != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    if (opened != SQLITE_OK)
        opened = CppSQLite3DB::OpenForReading(path, &db);
    // Another program's lock is no fault of the file.
    const auto locked = [&db] {
        const int code = sqlite3_errcode(db) & 0xff;
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    };
    if (opened == SQLITE_OK) {
        if (stop)
            stop->Reading(db);
        // Short: the start waits for a held file where the caller sees it wait.
        sqlite3_busy_timeout(db, 500);
        if (mapped)
            sqlite3_exec(db, "PRAGMA mmap_size=1073741824;", nullptr, nullptr, nullptr);
        int tables = -1;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type='table';", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            tables = sqlite3_column_int(stmt, 0);
        else
            words = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        if (readable)
            *readable = tables >= 0;
        if (tables < 0 && locked()) {
            state = DbState::Locked;
        } else if (tables == 0) {
            state = DbState::Empty;
        } else if (tables > 0 && depth == Depth::Tables) {
            state = DbState::Good;
        } else if (tables > 0) {
            // The quick check reads every page of every table, also the ones a start never reads;
            // the integrity check also finds an index that lacks rows of its table.
            stmt = nullptr;
            // A stop said before the statement begins would be forgotten as it begins.
            bool ok = !(stop && stop->Stopped()) &&
                      sqlite3_prepare_v2(
                          db, depth == Depth::Integrity ? "PRAGMA integrity_check(5);" : "PRAGMA quick_check(5);", -1,
                          &stmt, nullptr) == SQLITE_OK;
            int rc = SQLITE_OK;
            while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const std::string line = text ? text : "";
                if (line != "ok")
                    words += (words.empty() ? "" : "; ") + line;
            }
            const bool held = (!ok || rc != SQLITE_DONE) && locked();
            if (!ok || rc != SQLITE_DONE)
                words += (words.empty() ? "" : "; ") + std::string(sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
            if (held)
                state = DbState::Locked;
            else if (words.empty())
                state = DbState::Good;
        }
    } else {
        words = db ? sqlite3_errmsg(db) : "cannot be opened";
        if (readable)
            *readable = false;
    }
    if (stop)
        stop->Reading(nullptr);
    sqlite3_close(db);
    if (detail)
        *detail = words;
    return state;
}

struct BegunCheck {
    std::mutex lock;
    std::string folder;
    std::future<StartCheck> result;
};

BegunCheck& begunCheck()
{
    static BegunCheck begun;
    return begun;
}

} // namespace

DbState CheckDatabaseFile(const std::string& path, std::string* detail, bool* readable)
{
    return checkFile(path, detail, readable, false);
}

std::vector<std::string> BackupFiles(const std::string& folder)
{
    std::vector<std::string> files{inFolder(folder, "mirtal.dbtmp")};
    for (int i = 1; i < kKeptBackups; ++i)
        files.push_back(inFolder(folder, "mirtal.dbtmp" + std::to_string(i)));
    return files;
}

std::vector<std::string> KeptBackups(const std::string& folder)
{
    const std::string stem = "mirtal.dbtmp.kept";
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) != 0)
            continue;
        const std::string number = name.substr(stem.size());
        if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            number.size() > 9)
            continue;
        found.emplace_back(number.empty() ? 0 : std::stol(number), inFolder(folder, name));
    }
    // Numbered in the order they were set aside.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> files;
    for (auto& f : found)
        files.push_back(std::move(f.second));
    return files;
}

namespace {

// What a kill leaves of a copy under way is never whole under its final name: the next start
// removes it, since nothing would ever use it or name it. Only a write-back's copy can be whole
// (cut between its last page and its rename: no journal, every page good); where it is the
// only copy of a missing file it is kept as the whole one, "<file>.saved".
void clearUnfinishedCopies(const std::string& folder)
{
    for (const char* file : {"mirtal.db", "utility.db", "choreo.db"}) {
        const std::string path = inFolder(folder, file);
        const std::string saved = path + ".saved";
        const std::string part = saved + ".part";
        if (isFile(part) && !exists(part + "-journal") && !exists(path) && !exists(saved)) {
            std::error_code ec;
            // Spent, as the write-back leaves them: the copy makes its own under its final name.
            for (const char* side : {"-wal", "-shm"})
                fs::remove(part + side, ec);
            // Where it cannot be renamed it stays: it may be all there is of the file.
            if (checkFile(part, nullptr, nullptr, false) == DbState::Good &&
                ::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, saved.c_str(), RENAME_NOREPLACE) != 0)
                continue;
        }
        CppSQLite3DB::RemoveWithSides(part);
    }
    // The backup's copy before its check; RestoreBackup's and KeepCopy's before their rename.
    for (const char* copy : {"mirtal.dbtmp.new", "mirtal.dbtmp.new.part", "mirtal.db.part", "mirtal.db.damaged.part"})
        CppSQLite3DB::RemoveWithSides(inFolder(folder, copy));
}

} // namespace

bool StrayLogHeld(const std::string& path)
{
    return !exists(path) && (OthersHold(FileStamp::Of(path + "-wal")) || OthersHold(FileStamp::Of(path + "-shm")));
}

StartCheck CheckAtStart(const std::string& folder)
{
    StartCheck check;
    clearUnfinishedCopies(folder);
    std::vector<std::string> strayHeld;
    for (const std::string file : {"mirtal.db", "utility.db", "choreo.db"}) {
        const std::string path = inFolder(folder, file);
        const std::string saved = path + ".saved";
        if (exists(path) && isFile(saved)) {
            // Another file took the name while the copy was on its way: kept aside, named once.
            const std::string kept = FreeName(saved + ".kept");
            if (::renameat2(AT_FDCWD, saved.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
                check.savedBeside.emplace_back(file, kept);
            continue;
        }
        if (exists(path))
            continue;
        // The log beside the name of a missing file belongs to the file that left (another program
        // held it as it went): a file put or made under the name must never take its changes.
        std::string kept;
        const bool held = !ClearStrayLog(path, &kept);
        if (!kept.empty())
            check.logsKept.emplace_back(file, kept);
        if (held) {
            strayHeld.push_back(file);
            continue;
        }
        if (!isFile(saved) || checkFile(saved, nullptr, nullptr, false) != DbState::Good)
            continue;
        if (::renameat2(AT_FDCWD, saved.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            TakeSidesAlong(saved, path);
            check.takenBack.push_back(file);
        }
    }
    const auto strayOf = [&strayHeld](const std::string& file, DbState state) {
        // Nothing is made under the name while another program holds the log beside it: waited for.
        return std::find(strayHeld.begin(), strayHeld.end(), file) != strayHeld.end() ? DbState::Locked : state;
    };
    const auto depth = [&folder](const std::string& file) {
        if (untouchedSinceCleanEnd(folder, file))
            return Depth::Tables;
        return noteOf(folder, file) == kIntegrityAsked ? Depth::Integrity : Depth::Quick;
    };
    check.state = strayOf("mirtal.db", checkFile(inFolder(folder, "mirtal.db"), &check.detail, &check.readable, true,
                                                 depth("mirtal.db")));
    for (const char* file : kOtherDatabases) {
        OtherCheck other;
        other.file = file;
        other.state = strayOf(file, checkFile(inFolder(folder, file), &other.detail, nullptr, true, depth(file)));
        check.others.push_back(std::move(other));
    }
    // A file another program holds is waited for, never replaced.
    if (check.state == DbState::Good || check.state == DbState::Locked)
        return check;
    // The rotation's copies hold the newest data; a copy set aside is the last resort.
    std::vector<std::string> candidates = BackupFiles(folder);
    for (std::string& kept : KeptBackups(folder))
        candidates.push_back(std::move(kept));
    for (const std::string& backup : candidates)
        if (CheckDatabaseFile(backup) == DbState::Good) {
            check.backup = backup;
            break;
        }
    return check;
}

void NoteCleanEnd(const std::string& folder, const std::string& file)
{
    const std::string mark = fileMark(inFolder(folder, file));
    std::error_code ec;
    if (mark.empty())
        fs::remove(inFolder(folder, file + "clean"), ec);
    else
        writeNote(folder, file, mark);
}

void BeginCheckAtStart(const std::string& folder)
{
    BegunCheck& begun = begunCheck();
    std::lock_guard<std::mutex> hold(begun.lock);
    if (begun.result.valid())
        begun.result.wait();
    begun.folder = folder;
    begun.result = std::async(std::launch::async, [folder] { return CheckAtStart(folder); });
}

StartCheck TakeCheckAtStart(const std::string& folder)
{
    BegunCheck& begun = begunCheck();
    std::future<StartCheck> result;
    std::string begunFolder;
    {
        std::lock_guard<std::mutex> hold(begun.lock);
        result = std::move(begun.result);
        begunFolder = std::move(begun.folder);
    }
    if (result.valid()) {
        StartCheck check = result.get();
        if (begunFolder == folder)
            return check;
    }
    return CheckAtStart(folder);
}

namespace {

// Bytes of a database's header that say nothing of what it holds: the file format's mark of the
// log (18-19), SQLite's change counter (24-27), the schema cookie (40-43) a copy sets anew, and
// the counter and version of the last writer (92-99).
constexpr std::pair<size_t, size_t> kHeaderMarks[] = {{18, 20}, {24, 28}, {40, 44}, {92, 100}};

// Which of `others` (the first in order) holds the same bytes as `file`, or -1. With
// `asDatabase` the header's marks are passed over: two copies of one database content are
// alike whatever wrote them. Read a block at a time, once for all of them, each given up at its
// first difference; -1 as well at a stop.
int firstAlike(const std::string& file, const std::vector<std::string>& others, bool asDatabase,
               const BackupStop* stop = nullptr)
{
    struct Other {
        int index;
        int fd;
    };
    std::vector<Other> alike;
    const int own = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat mine {};
    if (own < 0 || ::fstat(own, &mine) != 0 || !S_ISREG(mine.st_mode)) {
        if (own >= 0)
            ::close(own);
        return -1;
    }
    for (size_t i = 0; i < others.size(); ++i) {
        struct stat theirs {};
        if (::stat(others[i].c_str(), &theirs) != 0 || !S_ISREG(theirs.st_mode) || theirs.st_size != mine.st_size)
            continue;
        if (const int fd = ::open(others[i].c_str(), O_RDONLY | O_CLOEXEC); fd >= 0)
            alike.push_back({int(i), fd});
    }
    const auto drop = [&alike](size_t i) {
        ::close(alike[i].fd);
        alike.erase(alike.begin() + long(i));
    };
    constexpr size_t kBlock = 1 << 20;
    std::vector<char> ours(kBlock), theirs(kBlock);
    const auto unmarked = [asDatabase](std::vector<char>& block, off_t at, ssize_t n) {
        if (asDatabase && at == 0)
            for (const auto& [from, to] : kHeaderMarks)
                for (size_t b = from; b < to && ssize_t(b) < n; ++b)
                    block[b] = 0;
    };
    for (off_t at = 0; !alike.empty(); at += off_t(kBlock)) {
        const ssize_t n = stop && stop->Stopped() ? -1 : ::pread(own, ours.data(), kBlock, at);
        if (n < 0) {
            while (!alike.empty())
                drop(0);
        }
        if (n <= 0)
            break;
        unmarked(ours, at, n);
        for (size_t i = alike.size(); i-- > 0;) {
            const ssize_t got = ::pread(alike[i].fd, theirs.data(), size_t(n), at);
            unmarked(theirs, at, got);
            if (got != n || std::memcmp(ours.data(), theirs.data(), size_t(n)) != 0)
                drop(i);
        }
    }
    ::close(own);
    const int first = alike.empty() ? -1 : alike.front().index;
    while (!alike.empty())
        drop(0);
    return first;
}

} // namespace

std::string KeepCopy(const std::string& path, std::string* why)
{
    std::error_code ec;
    // A start that finds the same damaged file again keeps no second copy of it.
    const std::string base = path + ".damaged";
    std::vector<std::string> kept;
    for (int i = 0; exists(i == 0 ? base : base + std::to_string(i)); ++i)
        kept.push_back(i == 0 ? base : base + std::to_string(i));
    if (const int same = firstAlike(path, kept, false); same >= 0)
        return kept[size_t(same)];
    const std::string copy = FreeName(base);
    // One name whatever the copy's: the next start knows what a kill left.
    const std::string part = base + ".part";
    // Built beside under a name of its own: a copy cut short never stands under the kept name.
    fs::remove(part, ec);
    // The log of committed writes not yet in the file is part of it: kept beside the copy.
    if (fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0)
        fs::copy_file(path + "-wal", copy + "-wal", fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::copy_file(path, part, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(part, copy, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        if (why)
            *why = ec.message();
        return std::string();
    }
    return copy;
}

std::string SetAside(const std::string& path, std::string* why)
{
    // The program's own connection goes with the file it had open, never with the new one.
    CDbAccess::CloseConnections(path);
    return SetAsideFile(path, why);
}

bool RestoreBackup(const std::string& folder, const std::string& backup, std::string* detail)
{
    const std::string main = inFolder(folder, "mirtal.db");
    CDbAccess::CloseConnections("mirtal.db");
    std::error_code ec;
    // Kept, never overwritten: it may hold what the backup lacks. Its journal goes with it,
    // so that SQLite still finds the rollback data under the new name.
    if (!ClearStrayLog(main)) {
        if (detail)
            *detail = main + "-shm is in use by another program";
        return false;
    }
    std::string why;
    const bool present = exists(main);
    const std::string aside = present ? SetAsideFile(main, &why) : std::string();
    if (present && aside.empty()) {
        if (detail)
            *detail = main + " could not be renamed (" + why + ")";
        return false;
    }
    bool ok = CppSQLite3DB::CopyDatabase(backup, main, &why);
    if (ok && CheckDatabaseFile(main, &why) != DbState::Good) {
        ok = false;
        fs::remove(main, ec);
    }
    if (!ok && !aside.empty()) {
        // The start must not go on with no database where there was one.
        fs::rename(aside, main, ec);
        fs::rename(aside + "-journal", main + "-journal", ec);
    }
    if (detail)
        *detail = why;
    return ok;
}

std::string KeptName(const std::string& folder, const std::string& backup)
{
    const std::vector<std::string> kept = KeptBackups(folder);
    if (std::find(kept.begin(), kept.end(), backup) != kept.end())
        return backup;
    const std::string base = inFolder(folder, "mirtal.dbtmp.kept");
    if (kept.empty())
        return FreeName(base);
    // Numbered past the newest, so that the order stays the order they were set aside.
    const std::string newest = kept.front().substr(base.size());
    for (long n = newest.empty() ? 1 : std::stol(newest) + 1;; ++n)
        if (!exists(base + std::to_string(n)))
            return base + std::to_string(n);
}

bool KeepBackupAside(const std::string& folder, const std::string& backup)
{
    const std::string kept = KeptName(folder, backup);
    if (kept == backup)
        return true;
    std::error_code ec;
    fs::rename(backup, kept, ec);
    return !ec;
}

void BackupStop::Stop()
{
    m_stopped = true;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_db)
        sqlite3_interrupt(m_db);
}

void BackupStop::GiveWay()
{
    m_gaveWay = true;
    Stop();
}

void BackupStop::Reading(sqlite3* db)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_db = db;
}

namespace {

// The backup at `index` to the front, the newer ones each one down. Exchanged two at a time, so
// that each backup has a name of the rotation at every moment; false where the file system
// cannot exchange two files.
bool moveToFront(const std::vector<std::string>& backups, size_t index)
{
    for (size_t i = index; i > 0; --i) {
        const unsigned how = isFile(backups[i - 1]) ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, backups[i].c_str(), AT_FDCWD, backups[i - 1].c_str(), how) != 0)
            return false;
    }
    return true;
}

// The backups under way, by their data folder.
std::mutex g_underWayLock;
std::vector<std::pair<std::string, BackupStop*>> g_underWay;

class UnderWay {
public:
    UnderWay(const std::string& path, BackupStop* stop) : m_stop(stop)
    {
        if (!m_stop)
            return;
        // The program's writes into the file ask a backup that holds its log to give way.
        static const bool asked = (FollowedFile::OwnReadersGiveWay(&StopBackupsOf), true);
        (void)asked;
        std::error_code ec;
        const std::string canonical = fs::weakly_canonical(path, ec).string();
        const std::lock_guard<std::mutex> hold(g_underWayLock);
        g_underWay.emplace_back(canonical, m_stop);
    }
    ~UnderWay()
    {
        const std::lock_guard<std::mutex> hold(g_underWayLock);
        std::erase_if(g_underWay, [this](const auto& entry) { return entry.second == m_stop; });
    }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;

private:
    BackupStop* m_stop;
};

} // namespace

void StopBackupsOf(const std::string& path)
{
    std::error_code ec;
    const std::string canonical = fs::weakly_canonical(path, ec).string();
    const std::lock_guard<std::mutex> hold(g_underWayLock);
    for (const auto& [under, stop] : g_underWay)
        if (under == canonical)
            stop->GiveWay();
}

BackupResult BackupAtStart(const std::string& folder, std::string* detail, BackupStop* stop)
{
    if (CDbAccess::IsReadOnly())
        return BackupResult::Skipped;
    const UnderWay underWay(inFolder(folder, "mirtal.db"), stop);
    const auto stopped = [stop] { return stop && stop->Stopped(); };
    const std::string main = inFolder(folder, "mirtal.db");
    const DbState state = checkFile(main, detail, nullptr, false, Depth::Quick, stop);
    if (stopped())
        return BackupResult::Stopped;
    if (state == DbState::Empty || state == DbState::Damaged)
        return BackupResult::SourceBad;
    if (state == DbState::Locked) {
        if (detail)
            *detail = main + " is used by another program";
        return BackupResult::Failed;
    }
    if (state == DbState::Missing)
        return BackupResult::Failed;

    const std::vector<std::string> backups = BackupFiles(folder);
    std::error_code ec;
    // Something else where a backup belongs is left alone, and so are the backups.
    for (const std::string& b : backups)
        if (fs::exists(b, ec) && !isFile(b)) {
            if (detail)
                *detail = b + " is in the way: it is not a file";
            return BackupResult::Failed;
        }

    // Made and checked under a name no backup has: an unfinished copy never takes a backup's place.
    const std::string fresh = backups.front() + ".new";
    const auto stoppedNow = [&] {
        if (stopped())
            CppSQLite3DB::RemoveWithSides(fresh);
        return stopped();
    };
    CppSQLite3DB::RemoveWithSides(fresh);
    std::string why;
    const bool copiedWhole = CppSQLite3DB::CopyDatabase(main, fresh, &why, stopped);
    if (stoppedNow())
        return BackupResult::Stopped;
    if (!copiedWhole) {
        CppSQLite3DB::RemoveWithSides(fresh);
        if (detail)
            *detail = backups.front() + " could not be written: " + failure::InWords(why);
        return BackupResult::Failed;
    }
    // The copy holds every page of mirtal.db as it is: what the integrity check finds in it is in
    // mirtal.db, and such a copy never takes a backup's place. The next start checks as deeply.
    bool readable = true;
    const DbState copied = checkFile(fresh, &why, &readable, false, Depth::Integrity, stop);
    if (stoppedNow())
        return BackupResult::Stopped;
    if (copied != DbState::Good) {
        CppSQLite3DB::RemoveWithSides(fresh);
        if (copied == DbState::Damaged && readable) {
            writeNote(folder, "mirtal.db", kIntegrityAsked);
            if (detail)
                *detail = why;
            return BackupResult::SourceBad;
        }
        if (detail)
            *detail = backups.front() + " could not be written: " + failure::InWords(why);
        return BackupResult::Failed;
    }
    const int same = firstAlike(fresh, backups, true, stop);
    if (stoppedNow())
        return BackupResult::Stopped;
    if (same >= 0 && moveToFront(backups, size_t(same))) {
        CppSQLite3DB::RemoveWithSides(fresh);
        return BackupResult::Copied;
    }
    // Oldest out, each one down, the fresh copy in front.
    fs::remove(backups.back(), ec);
    for (size_t i = backups.size() - 1; i > 0; --i)
        if (isFile(backups[i - 1]))
            fs::rename(backups[i - 1], backups[i], ec);
    fs::rename(fresh, backups.front(), ec);
    if (ec) {
        if (detail)
            *detail = backups.front() + " could not be written: " + ec.message();
        fs::remove(fresh, ec);
        return BackupResult::Failed;
    }
    return BackupResult::Copied;
}

} // namespace store
