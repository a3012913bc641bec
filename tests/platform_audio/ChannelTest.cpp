// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Channels on the "No sound" device: playing, pausing, positions, attributes,
// slides, levels, and what a bad handle gets.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"

#include "platform/audio/Bass.h"
#include "platform/audio/Engine.h"
#include "platform/audio/Mixer.h"

#include <chrono>
#include <cmath>
#include <thread>

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

// Puts streams through their whole life on the silent device and checks what the calls report
// against files of known pitch, level and length. playable() writes the WAV file and opens it, and
// many waits then follow the stream's own played time, so that a slow machine does not shift the
// measurement. An error code is read before further library calls can replace it. The device, its
// paused state, the master volume and the buffer length are shared by all streams, so the tests
// that change them set them back before they end.
class ChannelTest : public AudioTest {
protected:
    // Writes the tune and opens it as a stream that is ready to play but not started. A test that
    // holds two streams must pass a second name, or the new file would overwrite the one the first
    // stream was opened from. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    HSTREAM playable(const Pcm& pcm, const char* name = "tone.wav")
    {
        const std::string path = m_dir.file(name);
        writeWav16(path, pcm);
        const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        EXPECT_NE(s, 0u) << BASS_ErrorGetCode();
        return s;
    }
    double seconds(HSTREAM s) { return playedSeconds(s); }
};

TEST_F(ChannelTest, VolumeSlideIsHalfwayAtHalfTime)
{
    // Slides run in output time: measured against what the stream has played.
    const HSTREAM s = playable(sine(3.0, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(waitUntil([&] { return seconds(s) > 0.1; }));
    // Each moment is taken between two reads of the position: a busy machine may hold
    // the test up anywhere, and what the stream played meanwhile is known.
    const double slideAsked = seconds(s);
    ASSERT_TRUE(BASS_ChannelSlideAttribute(s, BASS_ATTRIB_VOL, 0.0f, 1000));
    const double slideStarted = seconds(s);
    ASSERT_TRUE(waitUntil([&] { return seconds(s) >= slideStarted + 0.5; }));
    const double readFrom = seconds(s);
    float v = -1;
    ASSERT_TRUE(BASS_ChannelGetAttribute(s, BASS_ATTRIB_VOL, &v));
    const double readTo = seconds(s);
    // The volume falls from 1 to 0 in one second, so after t seconds it is 1 - t. The lower bound
    // takes the longest time the slide can have run, the upper bound the shortest. Asked at 0.12,
    // started by 0.13 and read between 0.64 and 0.65, the volume must lie from 1 - 0.53 - 0.06 =
    // 0.41 to 1 - 0.51 + 0.06 = 0.55.
    EXPECT_GE(v, 1.0 - (readTo - slideAsked) - 0.06) << "read at " << readTo - slideAsked << " s of the slide";
    EXPECT_LE(v, 1.0 - (readFrom - slideStarted) + 0.06) << "read at " << readFrom - slideStarted << " s of the slide";
    const double from = slideStarted;
    // A tenth of a second past the slide's end, the volume must be exactly its target.
    ASSERT_TRUE(waitUntil([&] { return seconds(s) >= from + 1.1; }));
    ASSERT_TRUE(BASS_ChannelGetAttribute(s, BASS_ATTRIB_VOL, &v));
    EXPECT_EQ(v, 0.0f);
    // Setting the volume ends a slide at once.
    ASSERT_TRUE(BASS_ChannelSlideAttribute(s, BASS_ATTRIB_VOL, 1.0f, 5000));
    ASSERT_TRUE(BASS_ChannelSetAttribute(s, BASS_ATTRIB_VOL, 0.25f));
    // Long enough for a slide that was still running to move the volume away from 0.25, which the
    // exact comparison would show.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(BASS_ChannelGetAttribute(s, BASS_ATTRIB_VOL, &v));
    EXPECT_EQ(v, 0.25f);
    BASS_StreamFree(s);
}

TEST_F(ChannelTest, LevelFollowsWhatIsHeard)
{
    // A full-scale sine, stereo; the level is the peak of the last ~20 ms.
    const HSTREAM s = playable(sine(3.0, 1000, 1.0));
    EXPECT_EQ(BASS_ChannelGetLevel(s), 0u); // not playing yet
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(waitUntil([&] { return seconds(s) > 0.1; }));
    DWORD level = BASS_ChannelGetLevel(s);
    // The low word is the left channel and the high word the right, each with 32768 as full scale.
    EXPECT_GE(LOWORD(level), 32000);
    EXPECT_GE(HIWORD(level), 32000);

    ASSERT_TRUE(BASS_ChannelSetAttribute(s, BASS_ATTRIB_VOL, 0.5f));
    const double changed = seconds(s);
    // The level looks back about 20 ms, so after 0.1 s it no longer covers sound from before the
    // change. Half of full scale is then 16384.
    ASSERT_TRUE(waitUntil([&] { return seconds(s) > changed + 0.1; }));
    level = BASS_ChannelGetLevel(s);
    EXPECT_NEAR(LOWORD(level), 16384, 600);
    EXPECT_NEAR(HIWORD(level), 16384, 600);

    ASSERT_TRUE(BASS_ChannelPause(s));
    EXPECT_EQ(BASS_ChannelGetLevel(s), 0u);
    BASS_StreamFree(s);
}

TEST_F(ChannelTest, PauseHoldsThePositionAndPlayGoesOn)
{
    const HSTREAM s = playable(sine(3.0, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(BASS_ChannelPause(s));
    EXPECT_EQ(BASS_ChannelIsActive(s), BASS_ACTIVE_PAUSED);
    // Pausing twice is an error of its own, distinct from pausing a stopped stream, which gives
    // BASS_ERROR_NOPLAY further down.
    EXPECT_FALSE(BASS_ChannelPause(s));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    // Gives the output time to come to rest before the position is noted, since the comparison
    // after the next sleep is exact.
    std::this_thread::sleep_for(50ms);
    const double paused = seconds(s);
    EXPECT_GT(paused, 0.0);
    EXPECT_LT(paused, 0.5);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(seconds(s), paused);

    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    EXPECT_EQ(BASS_ChannelIsActive(s), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(waitUntil([&] { return seconds(s) > paused + 0.2; }));

    // Restart goes back to the start.
    ASSERT_TRUE(BASS_ChannelPlay(s, TRUE));
    // The stream had played for more than 0.2 s by now, so a position this small shows that it was
    // rewound.
    EXPECT_LT(seconds(s), 0.05);
    ASSERT_TRUE(BASS_ChannelStop(s));
    EXPECT_EQ(BASS_ChannelIsActive(s), BASS_ACTIVE_STOPPED);
    EXPECT_FALSE(BASS_ChannelPause(s));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    BASS_StreamFree(s);
}

TEST_F(ChannelTest, PausedOutputHoldsEveryChannel)
{
    const HSTREAM s = playable(sine(3.0, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(waitUntil([&] { return seconds(s) > 0.1; }));
    ASSERT_TRUE(BASS_Pause());
    // As with a single channel, the output may settle before the held position is read.
    std::this_thread::sleep_for(30ms);
    const QWORD held = BASS_ChannelGetPosition(s, BASS_POS_BYTE);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(BASS_ChannelGetPosition(s, BASS_POS_BYTE), held);
    // Nothing starts while the output is paused.
    const HSTREAM other = playable(sine(1.0, 440, 0.5), "other.wav");
    EXPECT_FALSE(BASS_ChannelPlay(other, FALSE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_START);
    ASSERT_TRUE(BASS_Start());
    EXPECT_TRUE(BASS_ChannelPlay(other, FALSE));
    // The first stream goes on once the output runs again, without a play call of its own.
    EXPECT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(s, BASS_POS_BYTE) > held; }));
    BASS_StreamFree(s);
    BASS_StreamFree(other);
}

TEST_F(ChannelTest, FrequencyAttributeChangesThePace)
{
    // A 48 kHz file plays in real time on the 44.1 kHz output, and twice as
    // fast at twice its rate; a 44.1 kHz stream beside it is the clock.
    const HSTREAM clock = playable(sine(4.0, 440, 0.5), "clock.wav");
    const HSTREAM s = playable(sine(4.0, 440, 0.5, 48000));
    float f = 0;
    ASSERT_TRUE(BASS_ChannelGetAttribute(s, BASS_ATTRIB_FREQ, &f));
    EXPECT_EQ(f, 48000.0f);
    ASSERT_TRUE(BASS_ChannelPlay(clock, FALSE));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    // Measures how many seconds of the file pass for each second of the clock stream. Both run on
    // the same output, so a delay of the machine largely cancels out. If the clock moves on by 0.5
    // s and the song by 1.0 s, the pace is 2.0. The sleep at the start keeps the moment of a rate
    // change out of the measurement.
    auto pace = [&] {
        std::this_thread::sleep_for(100ms);
        const double c0 = seconds(clock);
        const double s0 = seconds(s);
        waitUntil([&] { return seconds(clock) >= c0 + 0.5; });
        return (seconds(s) - s0) / (seconds(clock) - c0);
    };
    EXPECT_NEAR(pace(), 1.0, 0.03);
    ASSERT_TRUE(BASS_ChannelSetAttribute(s, BASS_ATTRIB_FREQ, 96000.0f));
    // Positions still count at the file's 48000 Hz, so 96000 frames played in one second are two
    // seconds of song.
    EXPECT_NEAR(pace(), 2.0, 0.06);
    // 0 is the file's own rate again.
    ASSERT_TRUE(BASS_ChannelSetAttribute(s, BASS_ATTRIB_FREQ, 0.0f));
    ASSERT_TRUE(BASS_ChannelGetAttribute(s, BASS_ATTRIB_FREQ, &f));
    EXPECT_EQ(f, 48000.0f);
    BASS_StreamFree(s);
    BASS_StreamFree(clock);
}

TEST_F(ChannelTest, BytePositionsCountSixteenBitFramesAtTheSourceRate)
{
    struct Case {
        int rate;
        int channels;
        QWORD bytesPerSecond;
    };
    // The last number is rate * channels * 2 bytes: 22050 mono gives 44100, 44100 stereo 176400
    // and 48000 stereo 192000.
    for (const Case c : {Case{22050, 1, 44100}, Case{44100, 2, 176400}, Case{48000, 2, 192000}}) {
        SCOPED_TRACE(c.rate);
        const std::string path = m_dir.file("pos" + std::to_string(c.rate) + ".wav");
        writeWav16(path, sine(2.0, 440, 0.5, c.rate, c.channels));
        const HSTREAM a = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        const HSTREAM b = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        ASSERT_NE(a, 0u);
        ASSERT_NE(b, 0u);
        EXPECT_EQ(BASS_ChannelGetLength(a, BASS_POS_BYTE), 2 * c.bytesPerSecond);
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(a, 1.5), c.bytesPerSecond * 3 / 2);
        // A time becomes a whole number of frames first, then bytes. For 22050 Hz mono, 0.3 s is
        // 6615 frames or 13230 bytes. Adding 0.5 rounds to the nearest frame, as 0.3 has no exact
        // binary form and the product may fall just below the whole number.
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(a, 0.3), QWORD(0.3 * c.rate + 0.5)* c.bytesPerSecond / c.rate);
        EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(a, c.bytesPerSecond / 2), 0.5);
        // Two streams of one song go to one byte position.
        const QWORD at = BASS_ChannelSeconds2Bytes(a, 1.25);
        ASSERT_TRUE(BASS_ChannelSetPosition(a, at, BASS_POS_BYTE));
        // The second stream is not started, yet it can be positioned like the decoding one.
        ASSERT_TRUE(BASS_ChannelSetPosition(b, at, BASS_POS_BYTE));
        EXPECT_EQ(BASS_ChannelGetPosition(a, BASS_POS_BYTE), at);
        EXPECT_EQ(BASS_ChannelGetPosition(b, BASS_POS_BYTE), at);
        // The length itself is a valid position (the end); beyond it is not.
        EXPECT_TRUE(BASS_ChannelSetPosition(a, BASS_ChannelGetLength(a, BASS_POS_BYTE), BASS_POS_BYTE));
        // Four bytes are one stereo frame past the end, or two frames in the mono file.
        EXPECT_FALSE(BASS_ChannelSetPosition(a, BASS_ChannelGetLength(a, BASS_POS_BYTE) + 4, BASS_POS_BYTE));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        BASS_StreamFree(a);
        BASS_StreamFree(b);
    }
}

TEST_F(ChannelTest, PlayingAnEndedStreamStartsAgain)
{
    const HSTREAM s = playable(sine(0.3, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED; }));
    // No restart is asked for, yet a stream that has reached its end begins from the start.
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    EXPECT_EQ(BASS_ChannelIsActive(s), BASS_ACTIVE_PLAYING);
    EXPECT_LT(seconds(s), 0.1);
    BASS_StreamFree(s);
}

// A card's output runs only while something plays: the mixer tells it when
// a channel starts, and that nothing has played for a while once the last
// one has ended, even when nobody asks the channel whether it still plays.
TEST_F(ChannelTest, OutputIsWantedOnlyWhileSomethingPlays)
{
    std::shared_ptr<audio::Mixer> mixer;
    ASSERT_EQ(audio::Engine::instance().currentMixer(mixer), BASS_OK);
    int wakes = 0;
    // The handler holds a reference to the local counter, so it must be removed before the test
    // returns.
    mixer->setWakeHandler([&] { ++wakes; });
    mixer->hasPlayedWithin(50); // what earlier tests left
    // Longer than the 50 ms asked about next, so nothing played earlier can still count.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(mixer->hasPlayedWithin(50));

    const HSTREAM s = playable(sine(0.3, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    // Checked straight after the play call, so the handler must have run before that call
    // returned.
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(mixer->hasPlayedWithin(50));
    std::this_thread::sleep_for(150ms);
    // About 150 ms into a tone of 300 ms.
    EXPECT_TRUE(mixer->hasPlayedWithin(50)) << "still playing";
    std::this_thread::sleep_for(500ms);
    // By now some 650 ms have passed and the tone ended about 350 ms ago, well outside the 100 ms
    // asked about. The test never asks whether the channel is active, so the mixer has to notice
    // the end by itself.
    EXPECT_FALSE(mixer->hasPlayedWithin(100)) << "ended";

    // The whole output resumed counts as a start.
    ASSERT_TRUE(BASS_Pause());
    ASSERT_TRUE(BASS_Start());
    // The only stream of this test has ended, and resuming the output still wakes it.
    EXPECT_EQ(wakes, 2);
    EXPECT_TRUE(mixer->hasPlayedWithin(50));
    mixer->setWakeHandler(nullptr);
    BASS_StreamFree(s);
}

// Rewinding a song that has played out must not start it again by itself,
// however long nobody asked whether it was still playing.
TEST_F(ChannelTest, MovingAnEndedStreamLeavesItStopped)
{
    const HSTREAM s = playable(sine(0.3, 440, 0.5));
    const QWORD length = BASS_ChannelGetLength(s, BASS_POS_BYTE);
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    // Waits on the position and not on BASS_ChannelIsActive(), because asking that would hide the
    // very case under test.
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(s, BASS_POS_BYTE) >= length; }));
    std::this_thread::sleep_for(100ms); // the end has been heard
    ASSERT_TRUE(BASS_ChannelSetPosition(s, 0, BASS_POS_BYTE));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(BASS_ChannelIsActive(s), BASS_ACTIVE_STOPPED);
    // An exact 0 shows that nothing was played after the move.
    EXPECT_EQ(BASS_ChannelGetPosition(s, BASS_POS_BYTE), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    EXPECT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(s, BASS_POS_BYTE) > 0; }));
    BASS_StreamFree(s);
}

TEST_F(ChannelTest, BadHandlesFailWithTheHandleError)
{
    const HSTREAM freed = playable(sine(0.5, 440, 0.5));
    ASSERT_TRUE(BASS_StreamFree(freed));
    // A zero handle, one that was valid until just now and one that was never given out must all
    // be treated alike.
    for (const DWORD h : {DWORD(0), freed, DWORD(0xdeadbeef)}) {
        SCOPED_TRACE(h);
        float v = 0;
        BASS_CHANNELINFO info{};
        std::int16_t buffer[16];
        EXPECT_FALSE(BASS_ChannelPlay(h, FALSE));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        EXPECT_FALSE(BASS_ChannelPause(h));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        EXPECT_FALSE(BASS_ChannelStop(h));
        // Stopped is also a normal answer, so only the error code tells a bad handle from a stream
        // at rest.
        EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        // The failure value depends on the return type: all bits set for lengths, positions,
        // levels and data counts, -1.0 for seconds, 0 for a new effect handle and FALSE for the
        // rest.
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), QWORD(-1));
        EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), QWORD(-1));
        EXPECT_FALSE(BASS_ChannelSetPosition(h, 0, BASS_POS_BYTE));
        EXPECT_EQ(BASS_ChannelBytes2Seconds(h, 100), -1.0);
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.0), QWORD(-1));
        EXPECT_FALSE(BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, 1.0f));
        EXPECT_FALSE(BASS_ChannelGetAttribute(h, BASS_ATTRIB_VOL, &v));
        EXPECT_FALSE(BASS_ChannelSlideAttribute(h, BASS_ATTRIB_VOL, 0.0f, 100));
        EXPECT_EQ(BASS_ChannelGetLevel(h), DWORD(-1));
        EXPECT_EQ(BASS_ChannelGetData(h, buffer, sizeof buffer), DWORD(-1));
        EXPECT_FALSE(BASS_ChannelGetInfo(h, &info));
        EXPECT_EQ(BASS_ChannelSetFX(h, BASS_FX_DX8_PARAMEQ, 0), 0u);
        EXPECT_FALSE(BASS_FXReset(h));
        EXPECT_FALSE(BASS_StreamFree(h));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
}

TEST_F(ChannelTest, EveryCallSetsTheErrorCodeAlsoOnSuccess)
{
    EXPECT_FALSE(BASS_ChannelPlay(0, FALSE));
    ASSERT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // The high word holds the version, here 2.4. The call succeeds, so it must also replace the
    // handle error left by the line before.
    EXPECT_EQ(BASS_GetVersion() >> 16, 0x0204u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    // The code belongs to the calling thread.
    EXPECT_FALSE(BASS_ChannelPlay(0, FALSE));
    int other = -1;
    // The new thread makes a successful call and reads its own code. Joining at once makes it
    // certain that the result is written before it is compared.
    std::thread([&] {
        BASS_GetVersion();
        other = BASS_ErrorGetCode();
    }).join();
    EXPECT_EQ(other, BASS_OK);
    // Neither the new thread's success nor its read may touch the error this thread still has.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(ChannelTest, DecodingChannelsAreNotPlayed)
{
    const std::string path = m_dir.file("d.wav");
    writeWav16(path, sine(0.5, 440, 0.5));
    const HSTREAM d = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(d, 0u);
    EXPECT_FALSE(BASS_ChannelPlay(d, FALSE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DECODE);
    EXPECT_EQ(BASS_ChannelIsActive(d), BASS_ACTIVE_PLAYING); // data left to decode
    // Room for 44100 samples, which is 22050 stereo frames or 88200 bytes: exactly the half second
    // in the file, so one call empties the stream.
    std::vector<std::int16_t> all(44100);
    DWORD got = BASS_ChannelGetData(d, all.data(), DWORD(all.size() * 2));
    EXPECT_EQ(got, 22050u * 4);
    EXPECT_EQ(BASS_ChannelIsActive(d), BASS_ACTIVE_STOPPED);
    // Once the data has run out, a further call fails instead of returning 0 bytes.
    EXPECT_EQ(BASS_ChannelGetData(d, all.data(), 400), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ENDED);
    // 16-bit samples by default: the quarter-scale sine peaks near 16384.
    int peak = 0;
    for (std::int16_t v : all)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_NEAR(peak, 16384, 40);
    // A playing stream hands out no data.
    const HSTREAM p = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    EXPECT_EQ(BASS_ChannelGetData(p, all.data(), 400), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    BASS_StreamFree(d);
    BASS_StreamFree(p);
}

TEST_F(ChannelTest, MasterVolumeAndConfiguration)
{
    ASSERT_TRUE(BASS_SetVolume(0.5f));
    EXPECT_EQ(BASS_GetVolume(), 0.5f);
    // The range ends at 1, and a value beyond it is refused, not cut down.
    EXPECT_FALSE(BASS_SetVolume(1.5f));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    ASSERT_TRUE(BASS_SetVolume(1.0f));

    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_BUFFER), 500u);
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_BUFFER, 1000));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_BUFFER), 1000u);
    // The buffer length, unlike the volume, is cut to its limit: the call succeeds and 5000 is
    // what is kept.
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_BUFFER, 60000));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_BUFFER), 5000u);
    // Back to the value that the first check of this option expects.
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_BUFFER, 500));
    // Options the layer has no use for are kept as given.
    EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_AAC_MP4, 1));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_AAC_MP4), 1u);
    // All bits set is the failure answer, so the error code is what names the cause.
    EXPECT_EQ(BASS_GetConfig(0x7777), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);

    BASS_INFO info{};
    ASSERT_TRUE(BASS_GetInfo(&info));
    EXPECT_GE(info.dsver, 8u);
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.speakers, 2u);
}

TEST_F(ChannelTest, DevicesAndTheirNumbers)
{
    BASS_DEVICEINFO info{};
    ASSERT_TRUE(BASS_GetDeviceInfo(0, &info));
    EXPECT_STREQ(info.name, "No sound");
    // Only these two bits are compared, so the device may carry other flags.
    EXPECT_EQ(info.flags & (BASS_DEVICE_ENABLED | BASS_DEVICE_INIT), BASS_DEVICE_ENABLED | BASS_DEVICE_INIT);
    EXPECT_FALSE(BASS_GetDeviceInfo(1000, &info));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);

    // The fixture has this device running already, so a second start is refused.
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_FALSE(BASS_Init(1000, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    EXPECT_FALSE(BASS_Init(-2, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
}

TEST_F(ChannelTest, FreeingTheDeviceFreesItsStreams)
{
    const HSTREAM s = playable(sine(2.0, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(BASS_Free());
    // A stopped stream would give the same 0, and the handle error below is what proves that the
    // stream is gone.
    EXPECT_FALSE(BASS_ChannelIsActive(s));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Without a device nothing is created.
    const std::string path = m_dir.file("tone.wav");
    // The file is still there from playable(), so the refusal comes from the missing device and
    // not from the path.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);

    // The mono option mixes to one channel.
    ASSERT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_MONO, nullptr, nullptr));
    BASS_INFO info{};
    ASSERT_TRUE(BASS_GetInfo(&info));
    EXPECT_EQ(info.speakers, 1u);
    EXPECT_EQ(info.initflags, BASS_DEVICE_MONO);
    const HSTREAM m = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(m, FALSE));
    EXPECT_TRUE(waitUntil([&] { return seconds(m) > 0.1; }));
    ASSERT_TRUE(BASS_Free());
    // The device is mono and freed at this point, so the usual one is set up again for whatever
    // follows.
    useNoSoundDevice();
}

} // namespace
