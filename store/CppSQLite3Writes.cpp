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

int xRead(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, into, amount, offset);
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
            return SQLITE_IOERR_WRITE;
    }
    if (watcher && !watcher->Before(own->place, OwnWrites::Kind::Write, offset, amount, RealAccess(real)))
        return SQLITE_IOERR_WRITE;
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
    // SQLite sets a database's size after each whole checkpoint, mostly to the size it has: judged
    // as a cut all the same (what the checkpoint wrote is looked at once more), but not made, which
    // would only stamp the file's times and cost a journal entry on every write. The size is taken
    // once, before the judging: a file that another program made longer or shorter since is never
    // cut back to the size the program's own writes left.
    sqlite3_int64 now = -1;
    const bool asItIs = watcher && real->pMethods->xFileSize(real, &now) == SQLITE_OK && now == size;
    if (watcher && !watcher->Before(own->place, OwnWrites::Kind::Cut, size, 0, RealAccess(real)))
        return SQLITE_IOERR_TRUNCATE;
    const int rc = asItIs ? SQLITE_OK : real->pMethods->xTruncate(real, size);
    if (watcher)
        watcher->After(own->place, OwnWrites::Kind::Cut, size, nullptr, 0, RealAccess(real));
    return rc;
}

int xSync(sqlite3_file* file, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int xLock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, lock);
}

int xUnlock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, lock);
}

int xCheckReservedLock(sqlite3_file* file, int* out)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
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

int xSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int xDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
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
    if (rc == SQLITE_OK && offset == kCheckpointLock && n == 1 && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE))
        if (OwnWrites* watcher = watcherOf(file))
            watcher->CheckpointBegins(reinterpret_cast<File*>(file)->place);
    return rc;
}

void xShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    real->pMethods->xShmBarrier(real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOf(file);
    reinterpret_cast<File*>(file)->indexMapped = false;
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFetch(real, offset, amount, page);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnfetch(real, offset, page);
}

// One table per version of SQLite's file methods, so that SQLite asks this file only for what the
// system's file under it offers.
sqlite3_io_methods methodsOf(int version)
{
    sqlite3_io_methods methods{};
    methods.iVersion = version;
    methods.xClose = xClose;
    methods.xRead = xRead;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    if (version >= 2) {
        methods.xShmMap = xShmMap;
        methods.xShmLock = xShmLock;
        methods.xShmBarrier = xShmBarrier;
        methods.xShmUnmap = xShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = xFetch;
        methods.xUnfetch = xUnfetch;
    }
    return methods;
}

const sqlite3_io_methods g_methods[3] = {methodsOf(1), methodsOf(2), methodsOf(3)};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    File* own = reinterpret_cast<File*>(file);
    own->base.pMethods = nullptr;
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    own->database = false;
    own->log = false;
    own->place = OwnWrites::Place{};
    own->indexMapped = false;
    const int rc = g_system->xOpen(g_system, name, own->real, flags, outFlags);
    const sqlite3_io_methods* real = own->real->pMethods;
    if (!real)
        return rc;
    struct stat st {};
    if ((flags & SQLITE_OPEN_MAIN_DB) && name && ::stat(name, &st) == 0) {
        own->database = true;
        own->place =
            OwnWrites::Place{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    }
    if (const size_t length = name ? std::strlen(name) : 0; (flags & SQLITE_OPEN_WAL) && length > 4 &&
                                                            std::strcmp(name + length - 4, "-wal") == 0 &&
                                                            ::stat(std::string(name, length - 4).c_str(), &st) == 0) {
        own->log = true;
        own->place =
            OwnWrites::Place{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    }
    own->base.pMethods = &g_methods[std::min(std::max(real->iVersion, 1), 3) - 1];
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_system->xDelete(g_system, name, syncDir); }

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_system->xAccess(g_system, name, flags, out);
}

int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_system->xFullPathname(g_system, name, size, out);
}

void* xDlOpen(sqlite3_vfs*, const char* name) { return g_system->xDlOpen(g_system, name); }
void xDlError(sqlite3_vfs*, int size, char* out) { g_system->xDlError(g_system, size, out); }
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_system->xDlSym(g_system, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) { g_system->xDlClose(g_system, handle); }
int xRandomness(sqlite3_vfs*, int size, char* out) { return g_system->xRandomness(g_system, size, out); }
int xSleep(sqlite3_vfs*, int microseconds) { return g_system->xSleep(g_system, microseconds); }
int xCurrentTime(sqlite3_vfs*, double* now) { return g_system->xCurrentTime(g_system, now); }
int xGetLastError(sqlite3_vfs*, int size, char* out) { return g_system->xGetLastError(g_system, size, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return g_system->xCurrentTimeInt64(g_system, now); }
int xSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
    return g_system->xSetSystemCall(g_system, name, call);
}
sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs*, const char* name) { return g_system->xGetSystemCall(g_system, name); }
const char* xNextSystemCall(sqlite3_vfs*, const char* name) { return g_system->xNextSystemCall(g_system, name); }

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
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    if (g_vfs.iVersion >= 2)
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    if (g_vfs.iVersion >= 3) {
        g_vfs.xSetSystemCall = xSetSystemCall;
        g_vfs.xGetSystemCall = xGetSystemCall;
        g_vfs.xNextSystemCall = xNextSystemCall;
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
