// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The playlist manager's two previews on the no-sound device.
#include "ManagerFixture.h"
#include "managers/PlaylistPreview.h"

#include <gtest/gtest.h>

namespace {

// Plays two test songs through the preview object and checks which of its two sides sounds, what
// each press returns and which BASS handles survive. SetUp writes two WAV files, and press() sends
// one button press to side 0 or 1 at half volume. The members error and otherPaused receive what
// Press reports besides its result. For freed streams the tests keep the old handle and ask BASS
// about it directly.
class PlaylistPreview : public managerstest::DataTest {
protected:
    void SetUp() override
    {
        managerstest::useNoSoundDevice();
        left = dir.file("left.wav");
        right = dir.file("right.wav");
        // Twenty seconds of sound is far more than the presses take, so a preview is not stopped
        // by reaching its end.
        testsupport::writeSineWav(left, 20, 8000, 1);
        testsupport::writeSineWav(right, 20, 8000, 1);
    }
    CPlaylistPreview::Outcome press(int list, const std::string& path)
    {
        // Emptied before each press, so a text found afterwards comes from that press; otherPaused
        // is not reset here and keeps its last value.
        error.clear();
        return preview.Press(list, path, 0.5f, otherPaused, error);
    }
    std::string left, right, error;
    bool otherPaused = false;
    CPlaylistPreview preview;
};

using Outcome = CPlaylistPreview::Outcome;

TEST_F(PlaylistPreview, TheRightPlayPausesTheLeftAndStartsTheRight)
{
    EXPECT_EQ(press(0, left), Outcome::Started);
    EXPECT_TRUE(preview.IsPlaying(0));
    float volume = 0;
    BASS_ChannelGetAttribute(preview.Channel(0), BASS_ATTRIB_VOL, &volume);
    EXPECT_FLOAT_EQ(volume, 0.5f);

    EXPECT_EQ(press(1, right), Outcome::Started);
    EXPECT_TRUE(otherPaused);
    EXPECT_FALSE(preview.IsPlaying(0));
    EXPECT_TRUE(preview.IsPlaying(1));

    // Its own button pauses a playing preview; the next press starts the song anew.
    EXPECT_EQ(press(1, right), Outcome::Paused);
    EXPECT_FALSE(preview.IsPlaying(1));
    EXPECT_EQ(press(0, ""), Outcome::Nothing);
}

TEST_F(PlaylistPreview, ReplacedAndFailedPreviewsAreFreedAndNeverResumeTheOldSong)
{
    ASSERT_EQ(press(0, left), Outcome::Started);
    const HSTREAM first = preview.Channel(0);
    ASSERT_EQ(press(0, left), Outcome::Paused);
    ASSERT_EQ(press(0, right), Outcome::Started);
    EXPECT_NE(preview.Channel(0), first);
    EXPECT_EQ(BASS_ChannelIsActive(first), BASS_ACTIVE_STOPPED); // freed
    // BASS_ChannelIsActive also answers STOPPED for a stream that merely stopped. Only the handle
    // error shows that it is gone, and it must be read before another BASS call replaces it.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    ASSERT_EQ(press(0, right), Outcome::Paused);
    EXPECT_EQ(press(0, dir.file("missing.mp3")), Outcome::Failed);
    EXPECT_EQ(error, "Can't play stream\n\nBASS error code: 5\r\n\r\nCheck the filepath.");
    EXPECT_EQ(preview.Channel(0), 0u);

    ASSERT_EQ(press(0, left), Outcome::Started);
    ASSERT_EQ(press(0, left), Outcome::Paused);
    write("song.xyz", "x");
    EXPECT_EQ(press(0, dir.file("song.xyz")), Outcome::Failed);
    EXPECT_EQ(error, "Can't play stream\n\nBASS error code: 41\r\n\r\nSee the helpfile for more information.");
    EXPECT_EQ(preview.Channel(0), 0u); // the paused song is gone, never resumed
    EXPECT_EQ(press(0, ""), Outcome::Nothing);
    EXPECT_FALSE(preview.IsPlaying(0));

    EXPECT_EQ(BassErrorText("Can't play stream", 41),
              "Can't play stream\n\nBASS error code: 41\r\n\r\nSee the helpfile for more information.");
}

TEST_F(PlaylistPreview, ClosingFreesBothChannels)
{
    // Declared outside the block, so the handles can still be asked about after p is destroyed.
    HSTREAM a = 0, b = 0;
    {
        CPlaylistPreview p;
        bool paused = false;
        std::string err;
        ASSERT_EQ(p.Press(0, left, 1.0f, paused, err), Outcome::Started);
        ASSERT_EQ(p.Press(1, right, 1.0f, paused, err), Outcome::Started);
        a = p.Channel(0);
        b = p.Channel(1);
    }
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

} // namespace
