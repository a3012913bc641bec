// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CD audio tracks, read from a BIN/CUE disc image the test writes: track
// paths, exact lengths and samples, seeks, and what bad track paths get.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"

#include "platform/audio/BassCd.h"
#include "platform/audio/CdDecoder.h"

#include <cmath>
#include <cstdint>
#include <random>

using namespace audiotest;

namespace {

// Builds a three-track disc image in SetUp() and opens its tracks through the BASS CD calls and
// the path parser. The samples are kept as the 16-bit integers written to the image, so decoded
// audio can be compared with them exactly. Image, CUE sheet and kept samples must agree: changing
// the length of one track moves the start of the next. A sector is 588 stereo frames of 4 bytes,
// or 2352 bytes, and 75 of them last one second at 44100 Hz.
constexpr int kSector = 588;

class CdTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // Track 1: one second of sine (75 sectors); track 2: 1.5 s of sweep,
        // padded with silence to whole sectors (113); track 3: data.
        const Pcm one = sine(1.0, 440, 0.5);
        const Pcm two = sweep(1.5);
        std::string bin;
        auto put = [&](const Pcm& pcm, std::vector<std::int16_t>& kept) {
            // Rounds up to whole sectors. The sweep's 66150 frames give (66150 + 587) / 588 = 113
            // sectors, or 66444 frames, while the sine's 44100 frames are already exactly 75.
            const size_t frames = (pcm.frames() + kSector - 1) / kSector * kSector;
            for (size_t i = 0; i < frames * 2; ++i) {
                // The index runs over single samples of both channels, and past the end of the
                // tune it yields the silent padding.
                const float v = i < pcm.samples.size() ? pcm.samples[i] : 0.0f;
                const auto s = std::int16_t(std::lrint(v * 32767.0f));
                // The rounded integer is kept, not the float, so the scale used here has no part
                // in the later comparison.
                kept.push_back(s);
                // Low byte first, the byte order of samples in a BINARY image.
                bin += char(s & 0xFF);
                bin += char((s >> 8) & 0xFF);
            }
        };
        put(one, m_track1);
        put(two, m_track2);
        bin += std::string(10 * 2352, '\0');
        m_disc = m_dir.file("my disc.cue");
        testsupport::writeFile(m_dir.file("my disc.bin"), bin);
        // Index times are minutes:seconds:sectors with 75 sectors to a second. Track 2 starts at
        // sector 75, and track 3 at 2 * 75 + 38 = 188, which is 75 + 113. The sheet names the
        // image without a folder, so both files lie side by side.
        testsupport::writeFile(m_disc, "FILE \"my disc.bin\" BINARY\n"
                                       "  TRACK 01 AUDIO\n"
                                       "    INDEX 01 00:00:00\n"
                                       "  TRACK 02 AUDIO\n"
                                       "    INDEX 01 00:01:00\n"
                                       "  TRACK 03 MODE1/2352\n"
                                       "    INDEX 01 00:02:38\n");
    }

    std::vector<float> expected(const std::vector<std::int16_t>& kept)
    {
        std::vector<float> v;
        // Dividing a 16-bit value by 32768 is exact in a float, which is why the tests can ask for
        // equality without a tolerance.
        for (std::int16_t s : kept)
            v.push_back(float(s) / 32768.0f);
        return v;
    }

    std::string m_disc;
    std::vector<std::int16_t> m_track1, m_track2;
};

TEST_F(CdTest, ImageTracksHaveTheirExactLengthAndSamples)
{
    struct Case {
        std::string path;
        const std::vector<std::int16_t>* kept;
    };
    // The paths vary the separator, the letter case and the leading zero, and all must still find
    // their track.
    for (const Case& c : std::vector<Case>{{m_disc + "/Track01.cda", &m_track1},
                                           {m_disc + "\\TRACK02.CDA", &m_track2},
                                           {m_disc + "/track2.cda", &m_track2}}) {
        SCOPED_TRACE(c.path);
        const HSTREAM s = BASS_CD_StreamCreateFile(c.path.c_str(), BASS_STREAM_DECODE);
        ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
        // Both channels are counted in the kept samples, so two bytes for each gives the length:
        // 88200 samples of track 1 make 176400 bytes.
        EXPECT_EQ(BASS_ChannelGetLength(s, BASS_POS_BYTE), c.kept->size() * 2);
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(s, &info));
        EXPECT_EQ(info.ctype, BASS_CTYPE_STREAM_CD);
        EXPECT_EQ(info.freq, 44100u);
        EXPECT_EQ(info.chans, 2u);
        EXPECT_EQ(info.origres, 16u);
        EXPECT_EQ(decodeAll(s), expected(*c.kept));
        BASS_StreamFree(s);
    }
    // Guards the fixture itself: a disc and kept samples that were wrong in the same way would
    // pass the loop above.
    EXPECT_EQ(m_track1.size(), 75u * kSector * 2);
    EXPECT_EQ(m_track2.size(), 113u * kSector * 2);
}

TEST_F(CdTest, SeeksLandOnTheExactFrame)
{
    const std::string path = m_disc + "/Track02.cda";
    const HSTREAM s = BASS_CD_StreamCreateFile(path.c_str(), BASS_STREAM_DECODE);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    const std::vector<float> all = expected(m_track2);
    const size_t frames = all.size() / 2;
    // The fixed seed gives the same sequence of random numbers in each run.
    std::mt19937 rng(7);
    for (int i = 0; i < 100; ++i) {
        const size_t at = std::uniform_int_distribution<size_t>(0, frames - 1)(rng);
        // Positions are in bytes, 4 to a stereo frame.
        ASSERT_TRUE(BASS_ChannelSetPosition(s, at * 4, BASS_POS_BYTE));
        const std::vector<float> got = decodeFrames(s, 700, 2);
        // Close to the end fewer than 700 frames are left: 100 frames before it, 200 floats must
        // come back.
        const size_t n = std::min<size_t>(700, frames - at);
        ASSERT_EQ(got.size(), n * 2) << at;
        // std::equal reads as many floats from the full track as were decoded, so the size check
        // has to come first to keep it inside the vector.
        ASSERT_TRUE(std::equal(got.begin(), got.end(), all.begin() + std::ptrdiff_t(at * 2))) << "frame " << at;
    }
    BASS_StreamFree(s);
}

TEST_F(CdTest, TrackPlaysOnTheNoSoundDevice)
{
    const std::string path = m_disc + "/Track01.cda";
    const HSTREAM s = BASS_CD_StreamCreateFile(path.c_str(), 0);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED; }, 10.0));
    // A track that has played out reports its full length as its position, not 0.
    EXPECT_EQ(BASS_ChannelGetPosition(s, BASS_POS_BYTE), BASS_ChannelGetLength(s, BASS_POS_BYTE));
    BASS_StreamFree(s);
}

TEST_F(CdTest, BadTrackPathsGetAnErrorCode)
{
    testsupport::writeFile(m_dir.file("notes.txt"), "not a disc\n");
    struct Case {
        std::string path;
        int error;
    };
    // The codes tell the causes apart: no such disc or track name, a number the sheet does not
    // list, a data track, and a readable file that is no disc.
    for (const Case& c : std::vector<Case>{
             {m_dir.file("gone.cue") + "/Track01.cda", BASS_ERROR_FILEOPEN},
             {m_dir.str() + "/Track01.cda", BASS_ERROR_FILEOPEN}, // a folder is no disc
             {m_disc + "/Song.cda", BASS_ERROR_FILEOPEN},
             {m_disc + "/Track01.mp3", BASS_ERROR_FILEOPEN},
             {"Track01.cda", BASS_ERROR_FILEOPEN},
             {m_disc + "/Track00.cda", BASS_ERROR_CDTRACK},
             {m_disc + "/Track04.cda", BASS_ERROR_CDTRACK},
             {m_disc + "/Track03.cda", BASS_ERROR_NOTAUDIO},
             {m_dir.file("notes.txt") + "/Track01.cda", BASS_ERROR_NOCD},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(BASS_CD_StreamCreateFile(c.path.c_str(), BASS_STREAM_DECODE), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    }
    EXPECT_EQ(BASS_CD_StreamCreateFile(nullptr, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST(CdTrackPath, SplitsIntoDiscAndTrackNumber)
{
    std::string disc;
    int track = 0;
    // The last separator, slash or backslash, splits the path. What follows must be "track" in
    // either case, digits alone and the .cda ending, and something must stand before the
    // separator.
    ASSERT_TRUE(audio::CdDecoder::parseTrackPath("/dev/sr0/Track07.cda", disc, track));
    EXPECT_EQ(disc, "/dev/sr0");
    EXPECT_EQ(track, 7);
    ASSERT_TRUE(audio::CdDecoder::parseTrackPath("/media/a b.cue\\track12.CDA", disc, track));
    EXPECT_EQ(disc, "/media/a b.cue");
    EXPECT_EQ(track, 12);
    EXPECT_FALSE(audio::CdDecoder::parseTrackPath("/dev/sr0/Track.cda", disc, track));
    EXPECT_FALSE(audio::CdDecoder::parseTrackPath("/dev/sr0/Track1a.cda", disc, track));
    EXPECT_FALSE(audio::CdDecoder::parseTrackPath("/Track01.cda", disc, track));
}

} // namespace
