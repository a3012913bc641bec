// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/CppSQLite3.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

using OwnWrites = CppSQLite3DB::OwnWrites;

long long sizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

void setSize(const std::string& path, long long size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// Lets every write through; at the first cut it judges, runs `atCut` (another program acting in
// the moment between the judging and the cut).
class CutWatcher final : public OwnWrites {
public:
    std::function<void()> atCut;
    int cuts = 0;
    bool Before(const Place&, Kind kind, long long, int, const Access&) override
    {
        if (kind == Kind::Cut && cuts++ == 0 && atCut)
            atCut();
        return true;
    }
    void After(const Place&, Kind, long long, const void*, int, const Access&) override {}
};

// SQLite sets the file's size after each whole checkpoint. Where another program (a copy through a
// mapping, which first gives the file its own size) changed the size after the size was judged,
// cutting it back would cut that program's file under its mapping, or lengthen it with zeros: the
// cut is made only where the file stood longer than SQLite's pages when it was judged.
TEST(OwnWritesLayer, TheCutAfterACheckpointIsMadeOnlyOnTheSizeItWasJudgedAt)
{
    constexpr long long kPage = 4096;
    struct Case {
        const char* what;
        long long tailBefore; // bytes past SQLite's pages before the checkpoint
        long long byOther;    // the size another program gives the file at the judging, 0 for none
        long long expected;   // the size after the checkpoint, past SQLite's pages
    };
    const Case cases[] = {
        {"nobody else: a tail past the pages is cut", 2 * kPage, 0, 0},
        {"made longer by another program", 0, 3 * kPage, 3 * kPage},
        {"made shorter by another program", 0, -kPage, -kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string path = dir.file("mirtal.db");
        CutWatcher watcher;
        // The process's watcher put back however the case ends (a failed assertion, an exception).
        struct Watching {
            OwnWrites* before;
            ~Watching() { CppSQLite3DB::WatchOwnWrites(before); }
        } const watching{CppSQLite3DB::WatchOwnWrites(&watcher)};
        long long pages = 0;
        {
            CppSQLite3DB db;
            db.Open(path);
            db.GetTable("PRAGMA journal_mode=WAL;");
            db.Execute("create table t(x);");
            db.GetTable("PRAGMA wal_checkpoint(TRUNCATE);");
            if (c.tailBefore > 0)
                setSize(path, sizeOf(path) + c.tailBefore);
            db.Execute("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                       "INSERT INTO t SELECT printf('%.200c', 'x') FROM n; COMMIT;");
            pages = db.QueryScalar("PRAGMA page_count;");
            ASSERT_EQ(db.QueryScalar("PRAGMA page_size;"), kPage);
            watcher.cuts = 0;
            watcher.atCut = [&] {
                if (c.byOther != 0)
                    setSize(path, pages * kPage + c.byOther);
            };
            db.GetTable("PRAGMA wal_checkpoint(TRUNCATE);");
            EXPECT_GE(watcher.cuts, 1) << "the checkpoint set the file's size";
            EXPECT_EQ(sizeOf(path), pages * kPage + c.expected);
            db.CloseWithoutWriting();
        }
    }
}

} // namespace
