// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The writes the process's SQLite makes into database files, told as they happen: a file system of
// SQLite's (a VFS) laid over the system's own, which hands every call to it and brackets the
// writes into a main database file (its pages, its size) with the watcher's Before and After.
#include "store/CppSQLite3.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace {

using OwnWrites = CppSQLite3DB::OwnWrites;

std::atomic<OwnWrites*> g_watcher{nullptr};
std::atomic<unsigned long long> g_databasesClosed{0};
sqlite3_vfs* g_system = nullptr; // the system's file system, under this one
sqlite3_vfs g_vfs{};

// A file opened through this file system: SQLite's own file follows it in the same block.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool database; // a main database file, whose writes are told
    bool log;      // a database's write-ahead log (`place` is its database's)
    OwnWrites::Place place;
    bool indexMapped; // SQLite has the first region of the log's index mapped
    bool checkpoints; // the process's own checkpoint holds SQLite's checkpoint lock
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

class RealAccess final : public OwnWrites::Access {
public:
    explicit RealAccess(sqlite3_file* real) : m_real(real) {}
    bool Read(long long offset, void* into, int size) const override
    {
        return m_real->pMethods->xRead(m_real, into, size, offset) == SQLITE_OK;
    }
    long long Size() const override
    {
        sqlite3_int64 size = -1;
        return m_real->pMethods->xFileSize(m_real, &size) == SQLITE_OK ? size : -1;
    }

private:
    sqlite3_file* m_real;
};

// A call of SQLite's file methods handed as it is to the system's file under this one.
template <auto Method> struct Pass;
template <typename R, typename... A, R (*sqlite3_io_methods::*Method)(sqlite3_file*, A...)> struct Pass<Method> {
    static R Call(sqlite3_file* file, A... args)
    {
        sqlite3_file* real = realOf(file);
        return (real->pMethods->*Method)(real, args...);
    }
};
// The same for the file system's own calls.
template <typename R, typename... A, R (*sqlite3_vfs::*Method)(sqlite3_vfs*, A...)> struct Pass<Method> {
    static R Call(sqlite3_vfs*, A... args) { return (g_system->*Method)(g_system, args...); }
};

// The watcher of a database file's writes, or null.
OwnWrites* watcherOf(sqlite3_file* file)
{
    const File* own = reinterpret_cast<File*>(file);
    return own->database ? g_watcher.load() : nullptr;
}

int xClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    if (reinterpret_cast<File*>(file)->database)
        g_databasesClosed.fetch_add(1, std::memory_order_relaxed);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}

int xWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realOf(file);
    OwnWrites* watcher = watcherOf(file);
    const File* own = reinterpret_cast<File*>(file);
    // Asked at the log's own header and at the header of a frame that ends a transaction (it holds
    // the file's size after the commit): no reader counts the frames before it until it is written.
    const auto* bytes = static_cast<const unsigned char*>(data);
    const bool commits = amount == 24 && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    if (own->log && (commits || offset == 0)) {
        if (OwnWrites* logWatcher = g_watcher.load();
            logWatcher && !logWatcher->BeforeLogWrite(own->place, offset == 0))
            return CppSQLite3DB::kWriteRefused;
    }
    if (watcher && !watcher->Before(own->place, OwnWrites::Kind::Write, offset, amount, RealAccess(real)))
        return CppSQLite3DB::kWriteRefused;
    const int rc = real->pMethods->xWrite(real, data, amount, offset);
    if (watcher)
        watcher->After(own->place, OwnWrites::Kind::Write, offset, rc == SQLITE_OK ? data : nullptr, amount,
                       RealAccess(real));
    return rc;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* real = realOf(file);
    OwnWrites* watcher = watcherOf(file);
    const File* own = reinterpret_cast<File*>(file);
    // SQLite sets a database's size after each whole checkpoint, mostly to the size it has: judged as
    // a cut all the same (what the checkpoint wrote is looked at once more), but not made, which would
    // only stamp the file's times and cost a journal entry on every write; nor made shorter by the
    // program's checkpoint: past its database lie only pages another program's VACUUM freed, or a copy
    // a hand sized the file for and writes through a mapping, which a cut would end. The size is taken
    // once, before the judging: a file another program changed since is never cut back to it.
    sqlite3_int64 now = -1;
    const bool asItIs = watcher && real->pMethods->xFileSize(real, &now) == SQLITE_OK &&
                        (now == size || (own->checkpoints && now > size));
    if (watcher && !watcher->Before(own->place, OwnWrites::Kind::Cut, size, 0, RealAccess(real)))
        return CppSQLite3DB::kWriteRefused;
    const int rc = asItIs ? SQLITE_OK : real->pMethods->xTruncate(real, size);
    if (watcher)
        watcher->After(own->place, OwnWrites::Kind::Cut, asItIs ? now : size, nullptr, 0, RealAccess(real));
    return rc;
}

int xFileControl(sqlite3_file* file, int op, void* arg)
{
    sqlite3_file* real = realOf(file);
    if (op == CppSQLite3DB::kMappedLogIndex) {
        // Only what SQLite mapped itself: mapped here, it would stay mapped after the file closed.
        auto* region = static_cast<void volatile**>(arg);
        *region = nullptr;
        if (!reinterpret_cast<File*>(file)->indexMapped || !real->pMethods->xShmMap)
            return SQLITE_OK;
        return real->pMethods->xShmMap(real, 0, 32768, 0, region);
    }
    OwnWrites* watcher = op == SQLITE_FCNTL_SIZE_HINT ? watcherOf(file) : nullptr;
    if (!watcher)
        return real->pMethods->xFileControl(real, op, arg);
    // The room SQLite asks for before it writes pages past the end: a write of its own.
    const File* own = reinterpret_cast<File*>(file);
    const sqlite3_int64 size = *static_cast<sqlite3_int64*>(arg);
    if (!watcher->Before(own->place, OwnWrites::Kind::Grow, size, 0, RealAccess(real)))
        return SQLITE_OK; // only a hint: the write that follows is refused
    const int rc = real->pMethods->xFileControl(real, op, arg);
    watcher->After(own->place, OwnWrites::Kind::Grow, size, nullptr, 0, RealAccess(real));
    return rc;
}

int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** map)
{
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods->xShmMap(real, region, size, extend, map);
    if (rc == SQLITE_OK && region == 0 && *map)
        reinterpret_cast<File*>(file)->indexMapped = true;
    return rc;
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods->xShmLock(real, offset, n, flags);
    // SQLite's checkpoint lock is the second of its locks in the log's index, taken alone.
    constexpr int kCheckpointLock = 1;
    if (rc != SQLITE_OK || offset != kCheckpointLock || n != 1)
        return rc;
    File* own = reinterpret_cast<File*>(file);
    own->checkpoints = flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE);
    if (OwnWrites* watcher = own->checkpoints ? watcherOf(file) : nullptr)
        watcher->CheckpointBegins(own->place);
    return rc;
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOf(file);
    reinterpret_cast<File*>(file)->indexMapped = false;
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

// One table per version of SQLite's file methods, so that SQLite asks this file only for what the
// system's file under it offers.
sqlite3_io_methods methodsOf(int version)
{
    sqlite3_io_methods methods{};
    methods.iVersion = version;
    methods.xClose = xClose;
    methods.xRead = Pass<&sqlite3_io_methods::xRead>::Call;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = Pass<&sqlite3_io_methods::xSync>::Call;
    methods.xFileSize = Pass<&sqlite3_io_methods::xFileSize>::Call;
    methods.xLock = Pass<&sqlite3_io_methods::xLock>::Call;
    methods.xUnlock = Pass<&sqlite3_io_methods::xUnlock>::Call;
    methods.xCheckReservedLock = Pass<&sqlite3_io_methods::xCheckReservedLock>::Call;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = Pass<&sqlite3_io_methods::xSectorSize>::Call;
    methods.xDeviceCharacteristics = Pass<&sqlite3_io_methods::xDeviceCharacteristics>::Call;
    if (version >= 2) {
        methods.xShmMap = xShmMap;
        methods.xShmLock = xShmLock;
        methods.xShmBarrier = Pass<&sqlite3_io_methods::xShmBarrier>::Call;
        methods.xShmUnmap = xShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = Pass<&sqlite3_io_methods::xFetch>::Call;
        methods.xUnfetch = Pass<&sqlite3_io_methods::xUnfetch>::Call;
    }
    return methods;
}

const sqlite3_io_methods g_methods[3] = {methodsOf(1), methodsOf(2), methodsOf(3)};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    File* own = reinterpret_cast<File*>(file);
    own->base.pMethods = nullptr;
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    own->database = own->log = false;
    own->place = OwnWrites::Place{};
    own->indexMapped = own->checkpoints = false;
    const int rc = g_system->xOpen(g_system, name, own->real, flags, outFlags);
    const sqlite3_io_methods* real = own->real->pMethods;
    if (!real)
        return rc;
    struct stat st {};
    if ((flags & SQLITE_OPEN_MAIN_DB) && name && ::stat(name, &st) == 0) {
        own->database = true;
        own->place = {st.st_dev, st.st_ino};
    }
    if (const size_t length = name ? std::strlen(name) : 0; (flags & SQLITE_OPEN_WAL) && length > 4 &&
                                                            std::strcmp(name + length - 4, "-wal") == 0 &&
                                                            ::stat(std::string(name, length - 4).c_str(), &st) == 0) {
        own->log = true;
        own->place = {st.st_dev, st.st_ino};
    }
    own->base.pMethods = &g_methods[std::min(std::max(real->iVersion, 1), 3) - 1];
    return rc;
}

void layOver()
{
    g_system = sqlite3_vfs_find(nullptr);
    if (!g_system)
        return;
    g_vfs.iVersion = std::min(g_system->iVersion, 3);
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_system->szOsFile;
    g_vfs.mxPathname = g_system->mxPathname;
    g_vfs.zName = "mirtal";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = Pass<&sqlite3_vfs::xDelete>::Call;
    g_vfs.xAccess = Pass<&sqlite3_vfs::xAccess>::Call;
    g_vfs.xFullPathname = Pass<&sqlite3_vfs::xFullPathname>::Call;
    g_vfs.xDlOpen = Pass<&sqlite3_vfs::xDlOpen>::Call;
    g_vfs.xDlError = Pass<&sqlite3_vfs::xDlError>::Call;
    g_vfs.xDlSym = Pass<&sqlite3_vfs::xDlSym>::Call;
    g_vfs.xDlClose = Pass<&sqlite3_vfs::xDlClose>::Call;
    g_vfs.xRandomness = Pass<&sqlite3_vfs::xRandomness>::Call;
    g_vfs.xSleep = Pass<&sqlite3_vfs::xSleep>::Call;
    g_vfs.xCurrentTime = Pass<&sqlite3_vfs::xCurrentTime>::Call;
    g_vfs.xGetLastError = Pass<&sqlite3_vfs::xGetLastError>::Call;
    if (g_vfs.iVersion >= 2)
        g_vfs.xCurrentTimeInt64 = Pass<&sqlite3_vfs::xCurrentTimeInt64>::Call;
    if (g_vfs.iVersion >= 3) {
        g_vfs.xSetSystemCall = Pass<&sqlite3_vfs::xSetSystemCall>::Call;
        g_vfs.xGetSystemCall = Pass<&sqlite3_vfs::xGetSystemCall>::Call;
        g_vfs.xNextSystemCall = Pass<&sqlite3_vfs::xNextSystemCall>::Call;
    }
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace

CppSQLite3DB::OwnWrites* CppSQLite3DB::WatchOwnWrites(OwnWrites* watcher)
{
    static std::once_flag laid;
    std::call_once(laid, layOver);
    return g_watcher.exchange(watcher);
}

unsigned long long CppSQLite3DB::DatabaseFilesClosed() { return g_databasesClosed.load(std::memory_order_relaxed); }
