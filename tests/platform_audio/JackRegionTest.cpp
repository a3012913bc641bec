// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A JACK region abandoned by a killed program would hang every later look at the
// sound devices; one that a live process maps must be left as it is.
#include "platform/audio/JackRegion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test builds its own scratch tree: a region folder with three "__db." files beside
// metadata.db, and an imitation proc folder. The tree goes with the object, so it is deleted even
// when a fatal assertion leaves the test early.
struct Folders {
    fs::path root;
    fs::path region;
    fs::path proc;
    Folders()
    {
        char tmpl[] = "/tmp/mirtal-jackregion-XXXXXX";
        root = mkdtemp(tmpl);
        region = root / "jack_db-1000";
        proc = root / "proc";
        fs::create_directories(region);
        fs::create_directories(proc);
        for (const char* name : {"__db.001", "__db.002", "__db.003", "metadata.db"})
            std::ofstream(region / name) << std::string(4096, 'x');
    }
    ~Folders() { fs::remove_all(root); }
    void process(const std::string& pid, const std::string& maps)
    {
        fs::create_directories(proc / pid);
        std::ofstream(proc / pid / "maps") << maps;
    }
    int regionFiles() const
    {
        // rfind from position 0 can match only at the start of a name, so "__db.001" adds 1 and
        // "metadata.db" adds 0.
        int n = 0;
        for (const auto& e : fs::directory_iterator(region))
            n += e.path().filename().string().rfind("__db.", 0) == 0;
        return n;
    }
};

TEST(JackRegion, RegionFilesGoOnlyWhenNoProcessMapsThem)
{
    struct Case {
        const char* what;
        // Null adds no process beyond number 7, which every case has. The "self" row names a
        // region file yet expects removal, so a folder whose name is not a number must not count.
        const char* pid;
        const char* mapsFile; // "__db.002" maps that region file; "" none of them
        bool removed;
    } cases[] = {
        {"no process at all", nullptr, "", true},
        {"processes mapping other files", "42", "", true},
        {"a process mapping one region file", "42", "__db.002", false},
        {"a folder that is no process", "self", "__db.001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folders f;
        f.process("7", "7f0000000000-7f0000001000 r-xp 00000000 08:01 11 /usr/lib/libc.so.6\n");
        if (c.pid) {
            std::string maps = "55d000000000-55d000001000 r--p 00000000 08:01 12 /usr/bin/x\n";
            // The kernel writes resolved paths in maps, so the path is made canonical in case the
            // temporary folder is reached through a symbolic link.
            if (*c.mapsFile)
                maps += "7f36e87b7000-7f36e87ed000 rw-s 00000000 00:1b 99 " +
                        (fs::canonical(f.region) / c.mapsFile).string() + "\n";
            f.process(c.pid, maps);
        }
        EXPECT_EQ(audio::mendAbandonedJackRegion(f.region.string(), f.proc.string()), c.removed);
        // It is all or nothing: one mapped file, "__db.002", keeps all three.
        EXPECT_EQ(f.regionFiles(), c.removed ? 0 : 3);
        EXPECT_TRUE(fs::exists(f.region / "metadata.db")) << "the database itself stays";
    }
}

TEST(JackRegion, ARegionThisProcessHasMappedStays)
{
    Folders f;
    const int fd = open((f.region / "__db.001").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* map = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    // A mapping outlives its descriptor, so from here only the map shows that the region is in
    // use.
    close(fd);
    // With the second argument left to its default, the call has to notice this test process's own
    // mapping.
    EXPECT_FALSE(audio::mendAbandonedJackRegion(f.region.string()));
    EXPECT_EQ(f.regionFiles(), 3);
    munmap(map, 4096);
    EXPECT_TRUE(audio::mendAbandonedJackRegion(f.region.string()));
    EXPECT_EQ(f.regionFiles(), 0);
}

TEST(JackRegion, AMissingOrEmptyFolderIsLeftAlone)
{
    Folders f;
    EXPECT_FALSE(audio::mendAbandonedJackRegion((f.root / "nothing").string(), f.proc.string()));
    for (const char* name : {"__db.001", "__db.002", "__db.003"})
        fs::remove(f.region / name);
    // False also means there was nothing to remove; metadata.db alone is no abandoned region.
    EXPECT_FALSE(audio::mendAbandonedJackRegion(f.region.string(), f.proc.string()));
    EXPECT_TRUE(fs::exists(f.region / "metadata.db"));
}

} // namespace
