// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The kernel's reports of another hand's writes belong to the process that watches: a child of
// fork that reads its own leaves them to its parent.
#include "store/FileWatch.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using store::FileWatch;

TEST(FileWatchAcrossFork, AChildReadingItsReportsLeavesTheParentsToTheParent)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("watched.db");
    std::ofstream(path) << "as the program left it";
    FileWatch& watch = FileWatch::Instance();
    const int file = watch.Watch(path);
    if (file < 0)
        GTEST_SKIP() << "no watch can be made here";
    ASSERT_EQ(watch.Take(file), FileWatch::Wrote::No);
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

} // namespace
