// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Tempo streams: tempo, pitch and rate over a decoding stream, in source time.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"
#include "Spectrum.h"

#include "platform/audio/BassFx.h"
#include "platform/audio/Engine.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/TempoStream.h"

#include <rubberband/RubberBandStretcher.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

class TempoTest : public AudioTest {
protected:
    // A decoding stream of a sine file and a tempo stream over it.
    HSTREAM tempoOver(const Pcm& pcm, DWORD tempoFlags = BASS_FX_FREESOURCE, HSTREAM* source = nullptr)
    {
        const std::string path = m_dir.file("song.wav");
        writeWav16(path, pcm);
        const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        EXPECT_NE(decode, 0u) << BASS_ErrorGetCode();
        if (source)
            *source = decode;
        const HSTREAM tempo = BASS_FX_TempoCreate(decode, tempoFlags);
        EXPECT_NE(tempo, 0u) << BASS_ErrorGetCode();
        return tempo;
    }

    // Zero crossings per second of the left channel: twice the frequency of a sine.
    static double frequencyOf(const std::vector<float>& stereo, size_t skipFrames, int rate)
    {
        int crossings = 0;
        size_t frames = stereo.size() / 2;
        for (size_t i = skipFrames + 1; i < frames; ++i)
            if ((stereo[2 * (i - 1)] < 0) != (stereo[2 * i] < 0))
                ++crossings;
        return crossings / 2.0 / (double(frames - skipFrames) / rate);
    }
};

TEST_F(TempoTest, TempoTenPercentUpAdvancesSourceTimeTenPercentFaster)
{
    // Against a plain stream playing beside it, which counts output time.
    const std::string clockPath = m_dir.file("clock.wav");
    writeWav16(clockPath, sine(6.0, 440, 0.5));
    const HSTREAM clock = BASS_StreamCreateFile(FALSE, clockPath.c_str(), 0, 0, 0);
    const HSTREAM t = tempoOver(sine(6.0, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, 10.0f));
    ASSERT_TRUE(BASS_ChannelPlay(clock, FALSE));
    ASSERT_TRUE(BASS_ChannelPlay(t, FALSE)) << BASS_ErrorGetCode();
    ASSERT_TRUE(waitUntil([&] { return playedSeconds(clock) > 0.3; }));
    const double c0 = playedSeconds(clock);
    const double p0 = playedSeconds(t);
    ASSERT_TRUE(waitUntil([&] { return playedSeconds(clock) > c0 + 2.0; }));
    EXPECT_NEAR((playedSeconds(t) - p0) / (playedSeconds(clock) - c0), 1.10, 0.02);
    BASS_StreamFree(t);
    BASS_StreamFree(clock);
}

TEST_F(TempoTest, RateRatioFollowsEveryChangeAtOnce)
{
    struct Case {
        float tempo;
        float freq; // 0: the file's rate
        float ratio;
    };
    const HSTREAM t = tempoOver(sine(1.0, 440, 0.5));
    EXPECT_FLOAT_EQ(BASS_FX_TempoGetRateRatio(t), 1.0f);
    for (const Case c : {Case{10, 0, 1.1f}, Case{-20, 0, 0.8f}, Case{0, 48510, 1.1f}, Case{10, 48510, 1.21f},
                         Case{0, 39690, 0.9f}, Case{0, 0, 1.0f}}) {
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, c.tempo));
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_FREQ, c.freq));
        EXPECT_NEAR(BASS_FX_TempoGetRateRatio(t), c.ratio, 1e-5) << c.tempo << " % at " << c.freq << " Hz";
    }
    // Not a tempo stream: no ratio.
    EXPECT_EQ(BASS_FX_TempoGetRateRatio(0), 0.0f);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    BASS_StreamFree(t);
}

TEST_F(TempoTest, AttributesStartAtTheFilesOwnValues)
{
    const HSTREAM t = tempoOver(sine(1.0, 440, 0.5, 48000));
    float v = -1;
    ASSERT_TRUE(BASS_ChannelGetAttribute(t, BASS_ATTRIB_TEMPO_FREQ, &v));
    EXPECT_EQ(v, 48000.0f);
    ASSERT_TRUE(BASS_ChannelGetAttribute(t, BASS_ATTRIB_FREQ, &v));
    EXPECT_EQ(v, 48000.0f);
    ASSERT_TRUE(BASS_ChannelGetAttribute(t, BASS_ATTRIB_TEMPO, &v));
    EXPECT_EQ(v, 0.0f);
    ASSERT_TRUE(BASS_ChannelGetAttribute(t, BASS_ATTRIB_TEMPO_PITCH, &v));
    EXPECT_EQ(v, 0.0f);
    // A changed speed does not change what the file's rate reads.
    ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_FREQ, 52000.0f));
    ASSERT_TRUE(BASS_ChannelGetAttribute(t, BASS_ATTRIB_FREQ, &v));
    EXPECT_EQ(v, 48000.0f);
    // Out of range values are held at the limits.
    ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, -400.0f));
    ASSERT_TRUE(BASS_ChannelGetAttribute(t, BASS_ATTRIB_TEMPO, &v));
    EXPECT_EQ(v, -95.0f);
    EXPECT_FALSE(BASS_ChannelSetAttribute(t, 0x10009, 1.0f));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    BASS_StreamFree(t);
}

TEST_F(TempoTest, PitchAndTempoShapeTheDecodedSound)
{
    // Decoding tempo stream: +12 semitones doubles the frequency, +25 % tempo
    // leaves it and shortens the sound.
    struct Case {
        float tempo;
        float pitch;
        float speed; // Hz, 0: the file's own rate
        double frequency;
        double seconds;
    };
    for (const Case c : {Case{0, 12, 0, 880, 2.0}, Case{25, 0, 0, 440, 1.6}, Case{0, 0, 0, 440, 2.0},
                         Case{0, 0, 48510, 484, 2.0 / 1.1}, Case{25, 0, 39690, 396, 1.6 / 0.9}}) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " %, pitch " << c.pitch << ", " << c.speed << " Hz");
        const HSTREAM t = tempoOver(sine(2.0, 440, 0.5), BASS_FX_FREESOURCE | BASS_STREAM_DECODE);
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, c.tempo));
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_PITCH, c.pitch));
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_FREQ, c.speed));
        const std::vector<float> out = decodeAll(t);
        EXPECT_NEAR(out.size() / 2 / 44100.0, c.seconds, 0.05);
        EXPECT_NEAR(frequencyOf(out, 4410, 44100), c.frequency, c.frequency * 0.02);
        EXPECT_EQ(BASS_ChannelGetPosition(t, BASS_POS_BYTE), BASS_ChannelGetLength(t, BASS_POS_BYTE));
        BASS_StreamFree(t);
    }
}

TEST_F(TempoTest, PositionsAreInSourceTime)
{
    HSTREAM source = 0;
    const HSTREAM t = tempoOver(sine(3.0, 440, 0.5), BASS_FX_FREESOURCE, &source);
    EXPECT_EQ(BASS_ChannelGetLength(t, BASS_POS_BYTE), BASS_ChannelGetLength(source, BASS_POS_BYTE));
    ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, 50.0f));
    const QWORD at = BASS_ChannelSeconds2Bytes(t, 2.0);
    ASSERT_TRUE(BASS_ChannelSetPosition(t, at, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(t, BASS_POS_BYTE), at);
    ASSERT_TRUE(BASS_ChannelPlay(t, FALSE));
    // 1 s of source at +50 % takes about 0.67 s; the end is reached at the length.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(t) == BASS_ACTIVE_STOPPED; }));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(took, 0.6);
    EXPECT_EQ(BASS_ChannelGetPosition(t, BASS_POS_BYTE), BASS_ChannelGetLength(t, BASS_POS_BYTE));
    BASS_StreamFree(t);
}

// The frame rendered next, where a change of tempo begins: a decoding stream's is the frame
// it hands out next, as its position; a playing stream's leads the frame heard by what the
// output holds.
TEST_F(TempoTest, TheRenderedPositionLeadsTheHeardOneByWhatTheOutputHolds)
{
    const DWORD rendered = BASS_POS_BYTE | BASS_POS_DECODE;
    const HSTREAM decoding = tempoOver(sine(1.0, 440, 0.5), BASS_FX_FREESOURCE | BASS_STREAM_DECODE);
    ASSERT_TRUE(BASS_ChannelSetAttribute(decoding, BASS_ATTRIB_TEMPO, 10.0f));
    std::vector<float> block(1000 * 2);
    ASSERT_EQ(BASS_ChannelGetData(decoding, block.data(), DWORD(block.size() * 4) | BASS_DATA_FLOAT), 8000u);
    EXPECT_EQ(BASS_ChannelGetPosition(decoding, rendered), BASS_ChannelGetPosition(decoding, BASS_POS_BYTE));
    EXPECT_GT(BASS_ChannelGetPosition(decoding, rendered), 0u);
    EXPECT_EQ(BASS_ChannelGetPosition(decoding, 5), QWORD(-1)) << "no such mode";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    BASS_StreamFree(decoding);

    const HSTREAM t = tempoOver(sine(3.0, 440, 0.5));
    ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, 10.0f));
    ASSERT_TRUE(BASS_ChannelPlay(t, FALSE));
    const QWORD half = BASS_ChannelSeconds2Bytes(t, 0.5);
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(t, BASS_POS_BYTE) > half; }));
    for (int i = 0; i < 20; ++i) {
        const QWORD heard = BASS_ChannelGetPosition(t, BASS_POS_BYTE);
        const QWORD next = BASS_ChannelGetPosition(t, rendered);
        EXPECT_GE(next, heard);
        EXPECT_LT(next, heard + half) << "more than the output holds";
        std::this_thread::sleep_for(5ms);
    }
    BASS_StreamFree(t);
}

TEST_F(TempoTest, FreeSourceDecidesWhetherTheSourceGoesToo)
{
    for (const bool freeSource : {true, false}) {
        SCOPED_TRACE(freeSource);
        HSTREAM source = 0;
        const HSTREAM t = tempoOver(sine(0.5, 440, 0.5), freeSource ? BASS_FX_FREESOURCE : 0, &source);
        ASSERT_TRUE(BASS_StreamFree(t));
        EXPECT_EQ(BASS_ChannelGetLength(source, BASS_POS_BYTE) != QWORD(-1), !freeSource);
        BASS_StreamFree(source);
    }
    // Freeing the source first leaves the tempo stream working.
    HSTREAM source = 0;
    const HSTREAM t = tempoOver(sine(0.5, 440, 0.5), BASS_STREAM_DECODE, &source);
    ASSERT_TRUE(BASS_StreamFree(source));
    EXPECT_EQ(decodeAll(t).size(), 22050u * 2);
    BASS_StreamFree(t);
}

TEST_F(TempoTest, OnlyADecodingStreamCanBeTheSource)
{
    const std::string path = m_dir.file("p.wav");
    writeWav16(path, sine(0.5, 440, 0.5));
    const HSTREAM playing = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    EXPECT_EQ(BASS_FX_TempoCreate(playing, BASS_FX_FREESOURCE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DECODE);
    EXPECT_EQ(BASS_FX_TempoCreate(0, BASS_FX_FREESOURCE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    BASS_StreamFree(playing);
}

// What a caller hears when a song plays faster, slower or in another key:
// the chord stays in tune, without a warble, and the beats move with the tempo.
class TempoQualityTest : public AudioTest {
protected:
    static constexpr int kRate = 44100;

    // The tempo stream's whole output over a file, decoded.
    // A speed (`freq`, 0 for the file's own rate) is a change of rate after
    // tempo and key, as for a file at another rate than the output's.
    std::vector<float> render(const Pcm& pcm, float tempo, float pitch, float freq = 0)
    {
        const std::string path = m_dir.file("music.wav");
        writeWav16(path, pcm);
        const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        const HSTREAM t = BASS_FX_TempoCreate(decode, BASS_FX_FREESOURCE | BASS_STREAM_DECODE);
        EXPECT_NE(t, 0u) << BASS_ErrorGetCode();
        EXPECT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, tempo));
        EXPECT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_PITCH, pitch));
        EXPECT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_FREQ, freq));
        std::vector<float> out = decodeAll(t);
        BASS_StreamFree(t);
        return out;
    }

    // Left 220 + 330 Hz, right 277 Hz.
    static Pcm chord(double seconds)
    {
        Pcm p;
        const size_t n = size_t(seconds * kRate);
        p.samples.resize(2 * n);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            p.samples[2 * i] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 330 * t));
            p.samples[2 * i + 1] = float(0.4 * std::sin(2 * M_PI * 277 * t));
        }
        return p;
    }

    // A kick drum (a falling sine, 150 to 50 Hz) on every beat, silence between.
    static Pcm kicks(double seconds, double bpm)
    {
        Pcm p;
        const size_t n = size_t(seconds * kRate);
        p.samples.assign(2 * n, 0.0f);
        for (double at = 0.25 * kRate; at < double(n); at += 60.0 / bpm * kRate) {
            for (size_t i = 0; i < size_t(0.12 * kRate) && size_t(at) + i < n; ++i) {
                const double t = double(i) / kRate;
                const double phase = 2 * M_PI * (50 * t + 100 * (1 - std::exp(-30 * t)) / 30);
                const float v = float(0.8 * std::exp(-18 * t) * std::sin(phase));
                p.samples[2 * (size_t(at) + i)] = v;
                p.samples[2 * (size_t(at) + i) + 1] = v;
            }
        }
        return p;
    }
};

TEST_F(TempoQualityTest, ChordPartialsStayInTuneWithoutSidebands)
{
    struct Case {
        float tempo; // percent
        float pitch; // semitones
        float freq;  // Hz, 0 for the file's own: the rate of a 48 kHz file on a 44.1 kHz output, and the reverse
    };
    const Pcm music = chord(4.0);
    for (const Case c : {Case{10, 0, 0}, Case{-10, 0, 0}, Case{0, 2, 0}, Case{0, -2, 0}, Case{10, 2, 0},
                         Case{-10, -2, 0}, Case{5, 1, 0}, Case{0, 0, 48000}, Case{0, 0, 40517}, Case{10, 2, 48000}}) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " %, pitch " << c.pitch << ", " << c.freq << " Hz");
        const std::vector<float> out = render(music, c.tempo, c.pitch, c.freq);
        ASSERT_GE(out.size() / 2, size_t(3 * kRate));
        const double shift = std::pow(2.0, c.pitch / 12.0) * (c.freq > 0 ? c.freq / kRate : 1.0);
        struct Expected {
            int channel;
            double hz;
        };
        for (const Expected e : {Expected{0, 220 * shift}, Expected{0, 330 * shift}, Expected{1, 277 * shift}}) {
            // Two seconds after the start has settled.
            const Spectrum s = spectrumOf(out, 2, e.channel, kRate / 2, 2 * kRate, kRate);
            const Partial p = partialNear(s, e.hz, 30);
            EXPECT_NEAR(centsBetween(p.hz, e.hz), 0.0, 1.0) << e.hz << " Hz came out at " << p.hz;
            EXPECT_LT(sidebandDb(s, p, 4, 50), -55.0) << "beside " << e.hz << " Hz";
        }
    }
}

TEST_F(TempoQualityTest, KicksLandWhereTheTempoPutsThem)
{
    const Pcm music = kicks(8.0, 120);
    const std::vector<double> original = onsetsOf(music.samples, 2, 0, kRate);
    ASSERT_EQ(original.size(), 16u);
    // Each kick's peak and how long it takes from 30 dB below its peak to its
    // peak: pre-echo or a softened attack would lengthen that.
    const auto shape = [](const std::vector<float>& s, double onset, double& peakDb, double& riseMs) {
        const size_t from = size_t(std::max(0.0, onset - 0.05 * kRate));
        size_t top = from;
        for (size_t i = from; i < from + size_t(0.15 * kRate) && 2 * i < s.size(); ++i)
            top = std::fabs(s[2 * i]) > std::fabs(s[2 * top]) ? i : top;
        size_t rise = from;
        while (rise < top && std::fabs(s[2 * rise]) < std::fabs(s[2 * top]) * std::pow(10.0f, -1.5f))
            ++rise;
        peakDb = 20 * std::log10(std::fabs(s[2 * top]));
        riseMs = double(top - rise) * 1000.0 / kRate;
    };
    double sourcePeak = 0, sourceRise = 0;
    shape(music.samples, original[1], sourcePeak, sourceRise);
    float steepest = 0;
    for (size_t i = 2; i < music.samples.size(); ++i)
        steepest = std::max(steepest, std::fabs(music.samples[i] - music.samples[i - 2]));
    struct Case {
        float tempo;
        float pitch;
    };
    for (const Case c : {Case{10, 0}, Case{-10, 0}, Case{10, 2}, Case{0, -2}}) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " %, pitch " << c.pitch);
        const std::vector<float> rendered = render(music, c.tempo, c.pitch);
        const std::vector<double> out = onsetsOf(rendered, 2, 0, kRate);
        ASSERT_EQ(out.size(), original.size());
        // No click where the kick's own frames take over or hand back (the
        // fixture's kicks end with a step of their own, 120 ms on); a key up
        // steepens the kick itself.
        const float bound = 1.3f * steepest * std::max(1.0f, std::pow(2.0f, c.pitch / 12));
        for (const double onset : out) {
            for (size_t i = 2 * size_t(onset - 0.002 * kRate); i < 2 * size_t(onset + 0.025 * kRate); ++i)
                ASSERT_LT(std::fabs(rendered[i] - rendered[i - 2]), bound) << "frame " << i / 2;
        }
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], original[i] / (1 + c.tempo / 100.0), 0.015 * kRate) << "kick " << i;
            double peak = 0, rise = 0;
            shape(rendered, out[i], peak, rise);
            EXPECT_NEAR(peak, sourcePeak, 1.0) << "kick " << i;
            EXPECT_LT(rise, sourceRise + 2.0) << "kick " << i;
        }
    }
}

// A chord under a 70 Hz kick on every beat in other keys: Rubber Band's
// engine smears the chord at each kick whatever the stream does, but the
// stream keeps it at least as clean as the engine run as a player runs it
// (`rubberband -3 --realtime`: its default pitch path, channels apart).
TEST_F(TempoQualityTest, AChordUnderKicksKeepsTheEnginesOwnQuality)
{
    Pcm music = chord(4.0);
    for (float& x : music.samples)
        x *= 0.6f;
    const size_t frames = music.samples.size() / 2;
    for (double at = 0.25 * kRate; at < double(frames); at += 0.5 * kRate) {
        for (size_t i = 0; i < size_t(0.4 * kRate) && size_t(at) + i < frames; ++i) {
            const double t = double(i) / kRate;
            const auto k = float(0.48 * std::exp(-25 * t) * std::sin(2 * M_PI * 70 * t));
            music.samples[2 * (size_t(at) + i)] += k;
            music.samples[2 * (size_t(at) + i) + 1] += k;
        }
    }
    // The engine alone, fed and trimmed as its documentation asks.
    const auto player = [&](float pitch) {
        using RB = RubberBand::RubberBandStretcher;
        RB rb(kRate, 2, RB::OptionProcessRealTime | RB::OptionEngineFiner | RB::OptionThreadingNever, 1.0,
              std::pow(2.0, pitch / 12.0));
        constexpr size_t kBlock = 512;
        rb.setMaxProcessSize(kBlock);
        std::vector<float> left(kBlock, 0.0f), right(kBlock, 0.0f);
        float* planes[] = {left.data(), right.data()};
        for (size_t pad = rb.getPreferredStartPad(); pad > 0; pad -= std::min(pad, kBlock))
            rb.process(planes, std::min(pad, kBlock), false);
        size_t trim = rb.getStartDelay();
        std::vector<float> out;
        for (size_t at = 0; at < frames;) {
            const size_t n = std::min(kBlock, frames - at);
            for (size_t i = 0; i < n; ++i) {
                left[i] = music.samples[2 * (at + i)];
                right[i] = music.samples[2 * (at + i) + 1];
            }
            at += n;
            rb.process(planes, n, at == frames);
            for (int ready; (ready = rb.available()) > 0;) {
                const size_t got = rb.retrieve(planes, std::min(size_t(ready), kBlock));
                for (size_t i = std::min(trim, got); i < got; ++i) {
                    out.push_back(left[i]);
                    out.push_back(right[i]);
                }
                trim -= std::min(trim, got);
            }
        }
        return out;
    };
    // The worst partial and sideband of the chord over the keys.
    const auto judge = [&](const std::vector<float>& out, float pitch, double& cents, double& db) {
        const double shift = std::pow(2.0, pitch / 12.0);
        for (const auto& [channel, hz] :
             {std::pair{0, 220 * shift}, std::pair{0, 330 * shift}, std::pair{1, 277 * shift}}) {
            const Spectrum s = spectrumOf(out, 2, channel, kRate / 2, 2 * kRate, kRate);
            const Partial p = partialNear(s, hz, 30);
            cents = std::max(cents, std::fabs(centsBetween(p.hz, hz)));
            db = std::max(db, sidebandDb(s, p, 4, 50));
        }
    };
    double cents = 0, db = -300, playerCents = 0, playerDb = -300;
    for (const float pitch : {-2.0f, 2.0f, 6.0f}) {
        judge(render(music, 0, pitch), pitch, cents, db);
        judge(player(pitch), pitch, playerCents, playerDb);
    }
    EXPECT_LT(cents, playerCents + 0.5);
    EXPECT_LT(db, playerDb + 1.0);
}

// A 48 kHz song on a 44.1 kHz output at its own tempo and key: the chord
// comes out at its own pitch and clean, through the rate converter alone.
TEST_F(TempoQualityTest, AFileAtAnotherRateThanTheOutputsKeepsItsChord)
{
    constexpr int kFileRate = 48000;
    Pcm music;
    const size_t n = size_t(4 * kFileRate);
    music.rate = kFileRate;
    music.samples.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kFileRate;
        music.samples[2 * i] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 330 * t));
        music.samples[2 * i + 1] = float(0.4 * std::sin(2 * M_PI * 277 * t));
    }
    const std::string path = m_dir.file("music48.wav");
    writeWav16(path, music);
    const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(decode, 0u) << BASS_ErrorGetCode();
    // A mixer of the test's own, driven here: the output takes what it mixed.
    auto mixer = std::make_shared<audio::Mixer>(kRate, 2, 1024);
    // The file decoded as it is read: pulled faster than it plays, a
    // read-ahead would fall behind and leave gaps.
    struct Unbuffered : audio::TempoStream {
        using TempoStream::TempoStream;
        void prepareToPlay() override {}
    };
    auto stream = std::make_shared<Unbuffered>(audio::Engine::instance().channel(decode), 0, false, mixer);
    mixer->attach(stream);
    ASSERT_EQ(stream->play(false), BASS_OK);
    std::vector<float> out;
    std::vector<float> block(512 * 2);
    while (out.size() < size_t(3 * kRate) * 2) {
        while (mixer->renderBlock()) {
        }
        mixer->pull(block.data(), 512);
        out.insert(out.end(), block.begin(), block.end());
    }
    mixer->detach(stream.get());
    BASS_StreamFree(decode);
    struct Expected {
        int channel;
        double hz;
    };
    for (const Expected e : {Expected{0, 220}, Expected{0, 330}, Expected{1, 277}}) {
        const Spectrum s = spectrumOf(out, 2, e.channel, kRate / 2, 2 * kRate, kRate);
        const Partial p = partialNear(s, e.hz, 30);
        EXPECT_NEAR(centsBetween(p.hz, e.hz), 0.0, 1.0) << e.hz << " Hz came out at " << p.hz;
        EXPECT_LT(sidebandDb(s, p, 4, 50), -55.0) << "beside " << e.hz << " Hz";
    }
}

// A decoding tempo stream's position is the source frame of the next frame it
// hands out: each kick comes out where the position says its source frame is,
// the stretcher's own delay included.
TEST_F(TempoQualityTest, PositionIsTheSourceFrameOfWhatComesOut)
{
    const Pcm music = kicks(8.0, 120);
    const std::vector<double> original = onsetsOf(music.samples, 2, 0, kRate);
    ASSERT_EQ(original.size(), 16u);
    const std::string path = m_dir.file("music.wav");
    writeWav16(path, music);
    struct Case {
        float tempo;
        float pitch;
        float freq; // 0: the file's own rate
    };
    for (const Case c :
         {Case{10, 0, 0}, Case{-10, 0, 0}, Case{10, 2, 0}, Case{-5, -1, 0}, Case{0, 0, 48000}, Case{-5, 1, 40000}}) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " %, pitch " << c.pitch << ", " << c.freq << " Hz");
        const HSTREAM t = BASS_FX_TempoCreate(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE),
                                              BASS_FX_FREESOURCE | BASS_STREAM_DECODE);
        ASSERT_NE(t, 0u) << BASS_ErrorGetCode();
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, c.tempo));
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_PITCH, c.pitch));
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_FREQ, c.freq));
        // The position before each block of 512 frames.
        std::vector<float> out;
        std::vector<double> positions;
        std::vector<float> block(512 * 2);
        for (;;) {
            positions.push_back(double(BASS_ChannelGetPosition(t, BASS_POS_BYTE)) / 4);
            const DWORD got = BASS_ChannelGetData(t, block.data(), DWORD(block.size() * 4) | BASS_DATA_FLOAT);
            if (got == DWORD(-1) || got == 0)
                break;
            out.insert(out.end(), block.begin(), block.begin() + got / 4);
        }
        BASS_StreamFree(t);
        const std::vector<double> heard = onsetsOf(out, 2, 0, kRate);
        ASSERT_EQ(heard.size(), original.size());
        const double speed = (1 + c.tempo / 100.0) * (c.freq > 0 ? c.freq / kRate : 1.0);
        for (size_t i = 0; i < heard.size(); ++i) {
            const size_t b = size_t(heard[i]) / 512;
            const double position = positions[b] + (heard[i] - double(b * 512)) * speed;
            EXPECT_NEAR(position, original[i], 0.003 * kRate) << "kick " << i;
        }
    }
}

} // namespace

// At the song's own tempo, key and speed the frames pass untouched, and
// moving the tempo, key or speed away and back neither clicks nor jumps: the
// output's steps stay those of the music, and the untouched frames resume
// where the stretched sound left off.
TEST_F(TempoQualityTest, LeavingAndReturningToTheOwnTempoIsSeamless)
{
    // Five sines that never line up again: no period the join could slip by.
    const double hz[] = {131.0, 197.3, 263.9, 349.1, 441.7};
    Pcm music;
    const size_t total = size_t(10 * kRate);
    music.samples.resize(2 * total);
    double steepest = 0;
    for (const double f : hz)
        steepest += 0.15 * 2 * M_PI * f / kRate;
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / kRate;
        double l = 0, r = 0;
        for (const double f : hz) {
            l += 0.15 * std::sin(2 * M_PI * f * t);
            r += 0.15 * std::cos(2 * M_PI * f * 1.01 * t);
        }
        music.samples[2 * i] = float(l);
        music.samples[2 * i + 1] = float(r);
    }
    const std::string path = m_dir.file("music.wav");
    writeWav16(path, music);
    const HSTREAM plain = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    const std::vector<float> source = decodeAll(plain);
    BASS_StreamFree(plain);
    const HSTREAM t = BASS_FX_TempoCreate(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE),
                                          BASS_FX_FREESOURCE | BASS_STREAM_DECODE);
    ASSERT_NE(t, 0u) << BASS_ErrorGetCode();

    // Blocks of 512 frames; the attribute set before the block of that number.
    struct Change {
        int block;
        DWORD attrib;
        float value;
    };
    const Change changes[] = {{40, BASS_ATTRIB_TEMPO, 8},
                              {100, BASS_ATTRIB_TEMPO, 0},
                              {160, BASS_ATTRIB_TEMPO_PITCH, 2},
                              {220, BASS_ATTRIB_TEMPO_PITCH, 0},
                              {280, BASS_ATTRIB_TEMPO, -6},
                              {282, BASS_ATTRIB_TEMPO, 0},
                              {340, BASS_ATTRIB_TEMPO_FREQ, 46000},
                              {380, BASS_ATTRIB_TEMPO, 5},
                              {420, BASS_ATTRIB_TEMPO, 0},
                              {450, BASS_ATTRIB_TEMPO_FREQ, 42500},
                              {480, BASS_ATTRIB_TEMPO_FREQ, 0},
                              // The key into and out of the song's own at another tempo.
                              {520, BASS_ATTRIB_TEMPO, 5},
                              {560, BASS_ATTRIB_TEMPO_PITCH, 2},
                              {600, BASS_ATTRIB_TEMPO_PITCH, 0},
                              {640, BASS_ATTRIB_TEMPO_PITCH, -1},
                              {641, BASS_ATTRIB_TEMPO_PITCH, 1},
                              {680, BASS_ATTRIB_TEMPO_PITCH, 0},
                              {720, BASS_ATTRIB_TEMPO, 0}};
    std::vector<float> out;
    std::vector<float> block(512 * 2);
    for (int b = 0;; ++b) {
        for (const Change& c : changes) {
            if (c.block == b) {
                ASSERT_TRUE(BASS_ChannelSetAttribute(t, c.attrib, c.value));
            }
        }
        const DWORD got = BASS_ChannelGetData(t, block.data(), DWORD(block.size() * 4) | BASS_DATA_FLOAT);
        if (got == DWORD(-1) || got == 0)
            break;
        out.insert(out.end(), block.begin(), block.begin() + got / 4);
    }
    BASS_StreamFree(t);
    const auto at = [](int b) { return size_t(b) * 512 * 2; };
    ASSERT_GT(out.size(), at(760));

    // Untouched before the first change.
    for (size_t i = 0; i < at(40); ++i)
        ASSERT_EQ(out[i], source[i]) << "frame " << i / 2;
    // No click anywhere: no step beyond the music's own (raised two
    // semitones), nor a change of step beyond the music's own. A click the
    // size of a step or less still bends the curve where the music bends it
    // gently (a step's change is the frequency squared).
    double bend = 0;
    for (size_t i = 4; i < source.size(); ++i)
        bend = std::max(bend, double(std::fabs(source[i] - 2 * source[i - 2] + source[i - 4])));
    const double raised = std::pow(2.0, 2.0 / 12);
    for (size_t i = 2; i < out.size(); ++i)
        ASSERT_LT(std::fabs(out[i] - out[i - 2]), 1.3 * raised * steepest)
            << "frame " << i / 2 << ", channel " << i % 2;
    for (size_t i = 4; i < out.size(); ++i)
        ASSERT_LT(std::fabs(out[i] - 2 * out[i - 2] + out[i - 4]), 1.3 * raised * raised * bend)
            << "frame " << i / 2 - 1 << ", channel " << i % 2;
    // Untouched again soon after each return; back from another tempo, laid
    // where the sound heard before the return continues (another key has
    // changed the waveform itself).
    // Where untouched output at `probe` lies in the source.
    const auto placeOf = [&](size_t probe) {
        size_t q = 0;
        while (q + 1024 < source.size() &&
               !std::equal(out.begin() + long(probe), out.begin() + long(probe) + 1024, source.begin() + long(q)))
            q += 2;
        return q;
    };
    for (const int back : {100, 220, 282, 480}) {
        SCOPED_TRACE(testing::Message() << "back at block " << back);
        const size_t probe = at(back + 4);
        const size_t q = placeOf(probe);
        ASSERT_LT(q + 1024, source.size()) << "the frames do not pass untouched";
        if (back == 220 || back == 480)
            continue;
        // The song goes on where the stretched sound had taken it: the source
        // frame at the return is the one at the last untouched block before
        // the tempo left, moved on by the blocks played at the other tempo.
        const int left = back == 100 ? 40 : 280;
        const double speed = back == 100 ? 1.08 : 0.94;
        const size_t before = placeOf(at(left - 1));
        ASSERT_LT(before + 1024, source.size());
        const double expected = double(before / 2 + 512) + 512.0 * (back - left) * speed;
        const double returned = double((q - (probe - at(back))) / 2);
        EXPECT_NEAR(returned, expected, 0.005 * kRate) << "the song's position jumped at the return";
        // The 512 frames heard just before the return, against the source
        // frames just before the direct path's place at the return: the
        // best match within the 5 ms the song's position may move. A stretch
        // that keeps partials exact turns each partial's phase its own way,
        // so the waveform matches only in part.
        const size_t direct = q - (probe - at(back));
        const auto match = [&](size_t place) {
            double dot = 0, heard = 0, src = 0;
            for (size_t i = 0; i < 1024; ++i) {
                const float h = out[at(back) - 1024 + i];
                const float s = source[place - 1024 + i];
                dot += h * s;
                heard += h * h;
                src += s * s;
            }
            return dot / std::sqrt(heard * src);
        };
        double best = -1;
        for (size_t place = direct - 2 * 220; place <= direct + 2 * 220; place += 2)
            best = std::max(best, match(place));
        // At the song's own place the waveform matches only as far as the
        // stretcher kept each partial's phase: about 0.5 after 60 blocks at
        // +8 %, 0.98 after two at -6 %. The 0.91 once measured here came from
        // laying the untouched frames 11 to 25 ms away (a skip heard in the
        // song), so the bound is the phase the stretcher leaves; the steps
        // and bends above hold the cross-fade free of clicks.
        EXPECT_GT(match(direct), 0.45);
        EXPECT_GT(match(direct), best - 0.02);
    }
}
