// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The kernel's reports of another hand's writes belong to the process that watches (a child of
// fork that reads its own leaves them to its parent), and are let go of only as far as a look
// counted them.
#include "store/FileWatch.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using store::FileWatch;

// A file as the program left it, watched, nothing reported yet.
class Watched : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(path) << "as the program left it";
        file = watch.Watch(path);
        if (file < 0)
            GTEST_SKIP() << "no watch can be made here";
        ASSERT_EQ(watch.Take(file), FileWatch::Wrote::No);
    }

    testsupport::TempDir dir;
    const std::string path = dir.file("watched.db");
    FileWatch& watch = FileWatch::Instance();
    int file = -1;
};

TEST_F(Watched, AChildReadingItsReportsLeavesTheParentsToTheParent)
{
    std::ofstream(path, std::ios::app) << ", and another hand's line";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child watches the same file with its own instance, which saw no write.
        const int own = watch.Watch(path);
        watch.Take(own);
        watch.Peek(file);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(watch.Peek(file), FileWatch::Wrote::Yes) << "the write reported to the parent";
}

// A look counts the reports it judges; a write that comes after it (a copy landing between the look
// and its note) is never let go of with them: the next look sees it.
TEST_F(Watched, AWriteAfterTheLookStaysForTheNextLook)
{
    std::ofstream(path, std::ios::app) << ", another program's checkpoint";
    std::uint64_t counted = 0;
    ASSERT_EQ(watch.Peek(file, &counted), FileWatch::Wrote::Yes);
    std::ofstream(path, std::ios::trunc) << "a copy put over it after the look";
    EXPECT_FALSE(watch.TakeCounted(file, counted)) << "the copy's report let go of with the checkpoint's";
    EXPECT_EQ(watch.Peek(file), FileWatch::Wrote::Yes);

    // Counted again with the copy's report, and nothing written since: let go of.
    ASSERT_EQ(watch.Peek(file, &counted), FileWatch::Wrote::Yes);
    EXPECT_TRUE(watch.TakeCounted(file, counted));
    EXPECT_EQ(watch.Peek(file), FileWatch::Wrote::No);
}

} // namespace
