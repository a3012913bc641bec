// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Calls from several threads while the song plays, and freeing it under their
// feet: nothing may crash, hang or hand out nonsense. Run it under
// ThreadSanitizer to see the races it would otherwise hide.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"

#include "platform/audio/BassFx.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

// Runs several threads against the same streams, then frees a stream or the whole device from the
// main thread while they are still calling. The threads ignore most results, because their calls
// must fail harmlessly once the handles are gone. A shared stop flag ends the loops, and the
// threads are joined before the locals they refer to go out of scope. The checks after the joins
// show that handles owned by other objects went with their owners.
class ConcurrencyTest : public AudioTest {};

TEST_F(ConcurrencyTest, CallsWhilePlayingAndFreeingUnderfoot)
{
    const std::string path = m_dir.file("song.mp3");
    ASSERT_TRUE(encodeMp3(path, sweep(4.0)));
    const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    // The tempo stream takes over the decoding stream, so only the outer one is freed later.
    const HSTREAM song = BASS_FX_TempoCreate(decode, BASS_FX_FREESOURCE);
    ASSERT_NE(song, 0u);
    HFX bands[3];
    for (HFX& b : bands)
        b = BASS_ChannelSetFX(song, BASS_FX_DX8_PARAMEQ, 0);
    // Read once before the threads start and constant from then on, so they can share it without a
    // lock.
    const QWORD length = BASS_ChannelGetLength(song, BASS_POS_BYTE);
    ASSERT_TRUE(BASS_ChannelPlay(song, FALSE));

    std::atomic<bool> stop{false};
    std::atomic<int> nonsense{0};
    // Two threads run this at the same time, each with its own generator. Both start from the same
    // seed and so draw the same values.
    auto attributes = [&] {
        std::mt19937 random(1);
        while (!stop) {
            // The random number is unsigned and must become an int before 20 is taken off, or 5 -
            // 20 would wrap to a huge number instead of -15.
            BASS_ChannelSetAttribute(song, BASS_ATTRIB_TEMPO, float(int(random() % 40) - 20));
            BASS_ChannelSetAttribute(song, BASS_ATTRIB_TEMPO_PITCH, float(int(random() % 8) - 4));
            BASS_ChannelSetAttribute(song, BASS_ATTRIB_TEMPO_FREQ, float(40000 + random() % 8000));
            BASS_ChannelSlideAttribute(song, BASS_ATTRIB_VOL, float(random() % 100) / 100.0f, 50);
            const BASS_DX8_PARAMEQ p{1000.0f, 18.0f, float(int(random() % 20) - 10)};
            BASS_FXSetParameters(bands[random() % 3], &p);
            const QWORD at = BASS_ChannelGetPosition(song, BASS_POS_BYTE);
            // The failure value is the largest QWORD and would count as beyond the end, so it is
            // left out: after the stream is freed it is the right answer.
            if (at != QWORD(-1)&& at > length)
                ++nonsense;
            BASS_ChannelGetLevel(song);
            BASS_FX_TempoGetRateRatio(song);
            std::this_thread::sleep_for(1ms);
        }
    };
    auto transport = [&] {
        std::mt19937 random(2);
        while (!stop) {
            // Picks a whole frame before the end. With a length of 400 bytes it gives multiples of
            // 4 from 0 to 396.
            BASS_ChannelSetPosition(song, (random() % (length / 4)) * 4, BASS_POS_BYTE);
            if (random() % 4 == 0)
                BASS_ChannelPause(song);
            else
                BASS_ChannelPlay(song, FALSE);
            BASS_ChannelIsActive(song);
            BASS_FXReset(song);
            std::this_thread::sleep_for(2ms);
        }
    };
    std::thread a(attributes);
    std::thread b(transport);
    std::thread c(attributes);
    std::this_thread::sleep_for(600ms);
    EXPECT_TRUE(BASS_StreamFree(song));
    // Keeps the loops running for a while with a handle that no longer exists.
    std::this_thread::sleep_for(50ms);
    stop = true;
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(nonsense.load(), 0);
    EXPECT_FALSE(BASS_StreamFree(decode)); // went with the tempo stream
}

// The page frees the whole library when it closes or the output device
// changes, while other windows may still be asking after the song.
TEST_F(ConcurrencyTest, FreeingTheDeviceWhileCallsAreUnderway)
{
    const std::string path = m_dir.file("song.wav");
    writeWav16(path, sweep(4.0));
    const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    const HSTREAM song = BASS_FX_TempoCreate(decode, BASS_FX_FREESOURCE);
    const HSTREAM other = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_NE(song, 0u);
    ASSERT_NE(other, 0u);
    const HFX band = BASS_ChannelSetFX(song, BASS_FX_DX8_PARAMEQ, 0);
    ASSERT_TRUE(BASS_ChannelPlay(song, FALSE));
    ASSERT_TRUE(BASS_ChannelPlay(other, FALSE));

    std::atomic<bool> stop{false};
    // Each thread works on its own stream, but both write to the one equalizer band of the song.
    auto caller = [&](HSTREAM h, unsigned seed) {
        std::mt19937 random(seed);
        while (!stop) {
            BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, float(random() % 100) / 100.0f);
            BASS_ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, float(int(random() % 20) - 10));
            // At most frame 99999, about 2.3 s into the 4 s file, so the positions stay inside it.
            BASS_ChannelSetPosition(h, (random() % 100000) * 4, BASS_POS_BYTE);
            const BASS_DX8_PARAMEQ p{1000.0f, 18.0f, float(int(random() % 20) - 10)};
            BASS_FXSetParameters(band, &p);
            BASS_ChannelGetPosition(h, BASS_POS_BYTE);
            BASS_ChannelGetLevel(h);
            BASS_ChannelIsActive(h);
            std::this_thread::sleep_for(1ms);
        }
    };
    std::thread a(caller, song, 1);
    std::thread b(caller, other, 2);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(BASS_Free());
    std::this_thread::sleep_for(50ms);
    stop = true;
    a.join();
    b.join();
    // The decoding stream is on the list too, although it was handed to the tempo stream: freeing
    // the device must reach it as well.
    for (const HSTREAM h : {song, other, decode}) {
        EXPECT_FALSE(BASS_StreamFree(h));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
    // The test has freed the device, so it is set up again before the end.
    useNoSoundDevice();
}

} // namespace
