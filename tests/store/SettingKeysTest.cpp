// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/SettingKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stored databases hold these names: each builder must give the text byte for byte.
TEST(SettingKeys, BuiltNamesAreTheStoredTexts)
{
    // The rows cover the forms that break the usual pattern. LevelTimerTime puts the level last,
    // behind "music"; ListTab runs the number straight into "list_", so 12 and "c3b" give
    // "12list_c3b"; MusicFixBpm(1) has no digit while 2 gives "fixbpm2". A builder tidied to match
    // the others would no longer find the values stored under the old name.
    const struct {
        std::string built;
        const char* stored;
    } cases[] = {
        {keys::LevelName("basic"), "basic - levelname"},
        {keys::LevelLyricsDir("c3a"), "c3a - lyricsdir"},
        {keys::LevelHeadTab("main", 0), "main - headtab0"},
        {keys::LevelHeadTab("c4", 14), "c4 - headtab14"},
        {keys::LevelPlaylist("plus", 3), "plus - playlist3"},
        {keys::LevelTabCount(10), "10 - nrtabs"},
        {keys::LevelTimerTime("c3a"), "music - timertimec3a"},
        {keys::CallsPath(1), "general - callspath_b"},
        {keys::CallsPath(2), "general - callspath_m"},
        {keys::CallsPath(3), "general - callspath_p"},
        {keys::CallsPath(9), "general - callspath_c3b"},
        {keys::GlobalHeadTab(8), "global - headtab8"},
        {keys::ListTab(0, "basic", keys::kListTabPath), "0list_basic - path"},
        {keys::ListTab(12, "c3b", keys::kListTabFullScreen), "12list_c3b - fullscreen"},
        {keys::MusicListDir(1), "music - listdir1"},
        {keys::MusicListPath(2), "music - listpath2"},
        {keys::MusicDirPath(3), "music - dirpath3"},
        {keys::MusicSearchLyricsList(1), "music - searchlyricslist1"},
        {keys::MusicColName(2), "music - colname2"},
        {keys::MusicColSort(3), "music - colsort3"},
        {keys::MusicCol1Name(1), "music - col1name1"},
        {keys::MusicCol2Name(2), "music - col2name2"},
        {keys::MusicListboxSortDesc(3), "music - listboxsortdesc3"},
        {keys::MusicColumeType(1), "music - columetype1"},
        {keys::MusicSongMarker(2), "music - songmarker2"},
        {keys::MusicTrackFilter(3), "music - trackfilter3"},
        {keys::MusicAdjustPitch(1), "music - adjustpitch1"},
        {keys::MusicFixBpm(1), "music - fixbpm"},
        {keys::MusicFixBpm(2), "music - fixbpm2"},
        {keys::MusicCombo(3, 9), "music - combo3_9"},
        {keys::MusicColWidth(1, 4), "music - colwidth1_4"},
        {keys::LyricsPath(2), "lyrics - path2"},
        {keys::LyricsSearchFor(3), "lyrics - searchfor3"},
        {keys::LyricsNaming(1), "lyrics - naming1"},
        {keys::MusicCompare("RateLow", 1), "music - CompareRateLow1"},
    };
    // EXPECT_EQ does not end the test, so one run reports each name that differs, with both texts.
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.stored);
}

// The position of a code matters as well as its text. CallsPath counts the levels from 1, so
// CallsPath(9) ends in "c3b", the code at index 8 here.
TEST(SettingKeys, LevelCodesRunFromBasicToChallengeFour)
{
    // With std::string on this side the characters are compared, even if the other side is a plain
    // C string.
    const std::string codes[10] = {"basic", "main", "plus", "a1", "a2", "c1", "c2", "c3a", "c3b", "c4"};
    // The bound repeats the array size above; a further level needs both changed.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(keys::kLevelCodes[i], codes[i]);
}

} // namespace
