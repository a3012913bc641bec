// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A full disk under the data folder: songs still open and play, and the
// write that fails says so once, in words.
#include "player/Mp3Transport.h"
#include "MusicPageFixture.h"

#include "common/FileFaults.h"
#include "store/FailureReport.h"

namespace {

using namespace musicpagetest;

class FullDiskTest : public MusicPageTest {};

TEST_F(FullDiskTest, ASongOpensAndPlaysWhenTheDataFolderIsFull)
{
    testsupport::SmallDisk disk(dir.file("data"), 512);
    if (!disk.Available())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (not root)";
    g_baseFolder = disk.Folder();
    testsupport::ScopedCwd into(disk.Folder());
    {
        CMusicDb db;
        db.Init();
        db.SetSetting("music - outputdevice", "0", 1);
        CUtilityDb().Init();
    }
    start({{"music - autostart", "false"}, {"music - tracking", "true"}});
    const std::string song = wav("Song.wav", 5), other = wav("Other.wav", 4);
    rows(1, {song, other});
    disk.Fill();
    boxes.clear();

    // Opening marks the row played and playing writes the track log: both are refused.
    for (const std::string& s : {song, other}) {
        page->OpenSong(1, s == song ? 0 : 1, s, 0, 0, 0);
        page->Transport().Play();
        EXPECT_EQ(g_currentSongPath, s);
        EXPECT_EQ(g_playing, 1) << s;
        EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PLAYING) << s;
    }
    // Said once, in words: the disk, the file, the data safe; no code of the database's.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The disk is full: \"" + disk.File("mirtal.db") + "\" could not be written.", 0), 0u)
        << boxes[0];
    EXPECT_NE(boxes[0].find("Your data is safe"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("SQLITE"), std::string::npos) << boxes[0];

    // With room again the file is whole and takes the next mark.
    disk.Free();
    page->OpenSong(1, 0, song, 0, 0, 0);
    CppSQLite3DB db;
    db.Open(disk.File("mirtal.db"));
    EXPECT_STREQ(db.GetTable("PRAGMA integrity_check;").FieldText(0), "ok");
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
