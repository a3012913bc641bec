// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The queue's records on their own, without its box: play order, moves,
// removals outside the queue, and two songs of the same name kept apart.
#include "player/SongQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

MemoryList2 Song(const std::string& name, const std::string& path)
{
    MemoryList2 r;
    r.SetAll(name, path, "list", "", 1, 0, 0, 0);
    return r;
}

std::vector<std::string> Paths(const CSongQueue& q)
{
    std::vector<std::string> out;
    for (const MemoryList2& r : q.Records())
        out.push_back(r.GetCol1());
    return out;
}

TEST(SongQueueTest, RecordsKeepPlayOrderThroughMovesAndRemovals)
{
    CSongQueue q;
    EXPECT_TRUE(q.Empty());
    q.Append(Song("Song", "/a/Song.mp3"));
    q.Append(Song("Song", "/b/Song.mp3")); // the same name: a second song all the same
    q.Append(Song("Other", "/c/Other.mp3"));
    ASSERT_EQ(q.Size(), 3u);
    EXPECT_EQ(q.At(1).GetCol1(), "/b/Song.mp3");

    q.Move(0, 2);
    EXPECT_EQ(Paths(q), (std::vector<std::string>{"/b/Song.mp3", "/c/Other.mp3", "/a/Song.mp3"}));
    q.Move(2, 0);
    EXPECT_EQ(Paths(q), (std::vector<std::string>{"/a/Song.mp3", "/b/Song.mp3", "/c/Other.mp3"}));

    for (int outside : {-1, 3, 99})
        q.Remove(outside);
    EXPECT_EQ(q.Size(), 3u) << "an index outside the queue removes nothing";
    q.Remove(1);
    EXPECT_EQ(Paths(q), (std::vector<std::string>{"/a/Song.mp3", "/c/Other.mp3"}));

    q.Clear();
    EXPECT_TRUE(q.Empty());
}

TEST(SongQueueTest, WithoutItsBoxNothingIsSelected)
{
    CSongQueue q;
    q.Append(Song("Song", "/a/Song.mp3"));
    q.Select(0);
    EXPECT_EQ(q.Selected(), -1);
}

} // namespace
