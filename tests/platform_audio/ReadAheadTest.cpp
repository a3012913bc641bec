// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The read-ahead hands out every frame once and in order whatever the size
// of the reads, across seeks and when it starts decoding on its own thread,
// though a passive read decodes more than it is asked for.
#include "AudioTestEnv.h"

#include "platform/audio/ReadAhead.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Frame i of channel c holds i * 2 + c; it records the largest read asked of it.
class CountingDecoder : public audio::Decoder {
public:
    CountingDecoder(std::uint64_t length, int* largestAsk) : m_length(length), m_largestAsk(largestAsk) {}
    int sampleRate() const override { return 44100; }
    int channels() const override { return 2; }
    std::uint64_t lengthFrames() const override { return m_length; }
    bool seek(std::uint64_t frame) override
    {
        m_pos = frame;
        return true;
    }
    int read(float* out, int frames) override
    {
        *m_largestAsk = std::max(*m_largestAsk, frames);
        const int n = int(std::min<std::uint64_t>(std::uint64_t(frames), m_length - m_pos));
        for (int i = 0; i < n; ++i, ++m_pos) {
            out[2 * i] = float(m_pos * 2);
            out[2 * i + 1] = float(m_pos * 2 + 1);
        }
        return n;
    }
    std::uint32_t channelType() const override { return BASS_CTYPE_STREAM; }
    bool finiteSamples() const override { return true; }

private:
    const std::uint64_t m_length;
    std::uint64_t m_pos = 0;
    int* const m_largestAsk;
};

// Reads `frames` frames in pieces of `piece` and checks they continue from `from`.
void expectFrames(audio::ReadAhead& source, std::uint64_t from, int frames, int piece)
{
    std::vector<float> buf(size_t(piece) * 2);
    for (int done = 0; done < frames;) {
        const int n = source.read(buf.data(), std::min(piece, frames - done));
        if (n == 0 && source.background()) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_GT(n, 0) << "ended early at frame " << from + std::uint64_t(done);
        for (int i = 0; i < n; ++i) {
            const std::uint64_t frame = from + std::uint64_t(done + i);
            ASSERT_EQ(buf[2 * size_t(i)], float(frame * 2)) << "frame " << frame;
            ASSERT_EQ(buf[2 * size_t(i) + 1], float(frame * 2 + 1)) << "frame " << frame;
        }
        done += n;
    }
}

TEST(ReadAheadTest, SmallReadsSeeksAndTheStartOfReadingAheadKeepEveryFrameInOrder)
{
    int largestAsk = 0;
    const std::uint64_t length = 20000;
    audio::ReadAhead source(std::make_unique<CountingDecoder>(length, &largestAsk), 500);

    // Reads of 100 frames come out of one larger decoding, yet the position
    // is the frame handed out next.
    expectFrames(source, 0, 300, 100);
    EXPECT_EQ(source.position(), 300u);
    EXPECT_GT(largestAsk, 100);

    // A seek drops what was decoded ahead.
    ASSERT_TRUE(source.seek(5000));
    EXPECT_EQ(source.position(), 5000u);
    expectFrames(source, 5000, 150, 50);

    // Reading ahead on the thread starts with what a passive read had decoded.
    source.startBackground();
    EXPECT_EQ(source.position(), 5150u);
    expectFrames(source, 5150, int(length - 5150), 128);
    EXPECT_TRUE(source.ended());
}

// A song many times the buffer: the decoding thread sleeps once the buffer
// is full and must wake each time the player has taken half of it, after a
// seek, and to end.
TEST(ReadAheadTest, TheDecodingThreadWakesForEveryRefillAndASeek)
{
    int largestAsk = 0;
    const std::uint64_t length = 60000;
    auto source = std::make_unique<audio::ReadAhead>(std::make_unique<CountingDecoder>(length, &largestAsk), 100);
    source->startBackground();
    std::vector<float> buf(1024 * 2);
    // Reads `frames` from `from` as a player does: what is there, or a short
    // wait. False when nothing came for a long time (the thread never woke:
    // it is left behind, as ending it would wait for ever).
    auto played = [&](std::uint64_t from, std::uint64_t frames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (std::uint64_t done = 0; done < frames;) {
            const int n = source->read(buf.data(), int(std::min<std::uint64_t>(1024, frames - done)));
            if (n == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "no frames after " << from + done;
                    source.release();
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            EXPECT_EQ(buf[0], float((from + done) * 2));
            EXPECT_EQ(buf[2 * size_t(n - 1) + 1], float((from + done + std::uint64_t(n) - 1) * 2 + 1));
            done += std::uint64_t(n);
        }
        return true;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // full: the thread sleeps
    if (!played(0, 30000))
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(source->seek(10000));
    if (!played(10000, length - 10000))
        return;
    EXPECT_TRUE(source->ended());
    ASSERT_TRUE(source->seek(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    source.reset(); // ends a sleeping thread
}

TEST(ReadAheadTest, AnOpenEndedSourceIsAskedForNoMoreThanIsWanted)
{
    int largestAsk = 0;
    audio::ReadAhead source(std::make_unique<CountingDecoder>(audio::Decoder::kOpenEnded, &largestAsk), 500);
    expectFrames(source, 0, 300, 100);
    EXPECT_EQ(largestAsk, 100);
    EXPECT_EQ(source.position(), 300u);
}

} // namespace
