// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The lyrics lookup on its own, on a lyrics folder it makes: the search name,
// the candidates of the folder (no audio files), the first candidate or the
// only one as the answer, and a song that plays by itself never waiting for
// the choice.
#include "player/LyricsLookup.h"

#include "common/TestSupport.h"
#include "store/AppGlobals.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"
#include "store/PlayerGlobals.h"
#include "store/StoreGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class LyricsLookupTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    CMusicDb db;
    MyFunctions fn;
    std::string folder;

    void SetUp() override
    {
        g_baseFolder = dir.str();
        g_lyricsDir.clear();
        db.Init();
        folder = dir.str() + "/lyrics";
        std::filesystem::create_directories(folder);
        for (const char* name : {"Sunny Day.htm", "Sunny Day (2).txt", "Sunny Day.mp3", "Rainy Night.htm"})
            std::ofstream(folder + "/" + name) << "x";
    }

    LyricsQuery Query(const std::string& song, bool takeFirst)
    {
        LyricsQuery q;
        q.musicPath = "/music/" + song;
        q.format = 0;
        q.part = 1;
        q.listFolder = folder;
        q.searchOrder = 3; // the folders only
        q.takeFirst = takeFirst;
        return q;
    }
};

TEST_F(LyricsLookupTest, TheFolderGivesTheCandidatesOfTheNameAndTheAnswerWhenThereIsOne)
{
    CLyricsLookup lookup(db, fn);
    EXPECT_EQ(lookup.SearchName("/music/RR 101 - Sunny Day.mp3", 0, 1), "Sunny Day");
    EXPECT_EQ(lookup.SearchName("/music/RR 101 - Sunny Day.mp3", 1, 1), "RR 101");
    EXPECT_EQ(lookup.SearchName("/music/RR 101 - Sunny Day.mp3", 2, 0), "RR 101 - Sunny Day");

    const std::optional<std::string> one = lookup.Find(Query("RR 102 - Rainy Night.mp3", false));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(*one, folder + "/Rainy Night.htm");

    // Two documents (the song itself is no candidate): the caller chooses.
    EXPECT_FALSE(lookup.Find(Query("RR 101 - Sunny Day.mp3", false)).has_value());
    EXPECT_EQ(lookup.CandidateCount(), 2);
    const std::optional<std::string> first = lookup.Find(Query("RR 101 - Sunny Day.mp3", true));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, g_lyricsCandidates[0]) << "takeFirst answers with the first";
    EXPECT_EQ(lookup.Find(Query("RR 103 - Nothing.mp3", true)).value_or("?"), "") << "no candidate";
}

TEST_F(LyricsLookupTest, ASongThatPlaysByItselfLeavesTheChoiceToTheFindLyricsWindow)
{
    CLyricsLookup lookup(db, fn);
    {
        const CLyricsLookup::Unattended unattended(lookup, true);
        const std::optional<std::string> answer = lookup.Find(Query("RR 101 - Sunny Day.mp3", false));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, "");
        EXPECT_EQ(lookup.CandidateCount(), 2) << "kept for the window";
        const CLyricsLookup::Unattended attended(lookup, false); // holding it off changes nothing
        EXPECT_TRUE(lookup.Find(Query("RR 101 - Sunny Day.mp3", false)).has_value());
    }
    EXPECT_FALSE(lookup.Find(Query("RR 101 - Sunny Day.mp3", false)).has_value()) << "attended again";
}

} // namespace
