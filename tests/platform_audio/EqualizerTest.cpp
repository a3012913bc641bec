// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The equaliser effect: peaking bands with centre, bandwidth and gain.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"

#include "platform/audio/Bass.h"
#include "platform/audio/Equalizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace audiotest;

namespace {

class EqualizerTest : public AudioTest {
protected:
    HSTREAM decodeSine(double frequency, int rate)
    {
        const std::string path = m_dir.file("sine" + std::to_string(int(frequency)) + ".wav");
        writeWav16(path, sine(1.0, frequency, 0.25, rate));
        const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        EXPECT_NE(s, 0u);
        return s;
    }
};

TEST_F(EqualizerTest, BandRaisesItsCentreByItsGain)
{
    struct Case {
        double frequency; // of the sine
        float gain;
        double expectDb;
        double tolerance;
    };
    // Centre 1000 Hz, bandwidth 18 semitones, as the player sets its bass band.
    for (const Case c :
         {Case{1000, 10, 10, 0.5}, Case{1000, -10, -10, 0.5}, Case{1000, 0, 0, 0.05}, Case{12000, 10, 0, 0.6}}) {
        SCOPED_TRACE(c.frequency);
        SCOPED_TRACE(c.gain);
        const HSTREAM plain = decodeSine(c.frequency, 44100);
        const std::vector<float> before = decodeAll(plain);
        const HSTREAM s = decodeSine(c.frequency, 44100);
        const HFX fx = BASS_ChannelSetFX(s, BASS_FX_DX8_PARAMEQ, 0);
        ASSERT_NE(fx, 0u) << BASS_ErrorGetCode();
        const BASS_DX8_PARAMEQ band{1000.0f, 18.0f, c.gain};
        ASSERT_TRUE(BASS_FXSetParameters(fx, &band));
        const std::vector<float> after = decodeAll(s);
        ASSERT_EQ(after.size(), before.size());
        // Past the filter's settling time.
        const double gain = rmsDb(after, 2, 0, 4410, after.size() / 2) - rmsDb(before, 2, 0, 4410, before.size() / 2);
        EXPECT_NEAR(gain, c.expectDb, c.tolerance);
        BASS_StreamFree(plain);
        BASS_StreamFree(s);
    }
}

TEST_F(EqualizerTest, ParametersAreKeptWithinTheirRanges)
{
    const HSTREAM s = decodeSine(440, 44100);
    const HFX fx = BASS_ChannelSetFX(s, BASS_FX_DX8_PARAMEQ, 0);
    const BASS_DX8_PARAMEQ wild{50000.0f, 100.0f, -40.0f};
    ASSERT_TRUE(BASS_FXSetParameters(fx, &wild));
    BASS_DX8_PARAMEQ got{};
    ASSERT_TRUE(BASS_FXGetParameters(fx, &got));
    EXPECT_EQ(got.fCenter, 16000.0f);
    EXPECT_EQ(got.fBandwidth, 36.0f);
    EXPECT_EQ(got.fGain, -15.0f);
    const BASS_DX8_PARAMEQ broken{NAN, 12.0f, 0.0f};
    EXPECT_FALSE(BASS_FXSetParameters(fx, &broken));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    // A reset clears the filter's memory, not its parameters.
    ASSERT_TRUE(BASS_FXReset(s));
    ASSERT_TRUE(BASS_FXReset(fx));
    ASSERT_TRUE(BASS_FXGetParameters(fx, &got));
    EXPECT_EQ(got.fGain, -15.0f);
    EXPECT_EQ(BASS_ChannelSetFX(s, 99, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    // The effect goes with its stream.
    BASS_StreamFree(s);
    EXPECT_FALSE(BASS_FXGetParameters(fx, &got));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(EqualizerTest, BandAboveNyquistStaysStable)
{
    // The player's 16000 Hz band on an 11025 Hz file: the centre is kept
    // inside the band the rate can carry, the sound stays finite.
    const HSTREAM s = decodeSine(440, 11025);
    const HFX fx = BASS_ChannelSetFX(s, BASS_FX_DX8_PARAMEQ, 0);
    const BASS_DX8_PARAMEQ band{16000.0f, 18.0f, 10.0f};
    ASSERT_TRUE(BASS_FXSetParameters(fx, &band));
    const std::vector<float> out = decodeAll(s);
    ASSERT_EQ(out.size(), 11025u * 2);
    for (float v : out)
        ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1.0f);
    // Far below the band, the 440 Hz tone keeps its level.
    EXPECT_NEAR(rmsDb(out, 2, 0, 2000, 11025), 20 * std::log10(0.25 / std::sqrt(2.0)), 1.0);
    BASS_StreamFree(s);
}

// The band as a plain peaking filter in double, one channel after the other:
// the response the equaliser has to keep.
struct ReferenceBand {
    double b0, b1, b2, a1, a2;
    ReferenceBand(double centre, double semitones, double gain, double rate)
    {
        centre = std::min(centre, rate * 0.45);
        const double w0 = 2.0 * M_PI * centre / rate;
        const double span = std::pow(2.0, semitones / 12.0);
        const double alpha = std::sin(w0) / (2.0 * std::sqrt(span) / (span - 1.0));
        const double a = std::pow(10.0, gain / 40.0);
        const double a0 = 1.0 + alpha / a;
        b0 = (1.0 + alpha * a) / a0;
        b1 = a1 = -2.0 * std::cos(w0) / a0;
        b2 = (1.0 - alpha * a) / a0;
        a2 = (1.0 - alpha / a) / a0;
    }
    void run(std::vector<double>& pcm, int channels, std::vector<std::array<double, 4>>& memory) const
    {
        memory.resize(size_t(channels));
        for (int c = 0; c < channels; ++c) {
            auto& [x1, x2, y1, y2] = memory[size_t(c)];
            for (size_t i = size_t(c); i < pcm.size(); i += size_t(channels)) {
                const double x = pcm[i];
                const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                pcm[i] = y;
            }
        }
    }
};

TEST(EqualizerResponseTest, MatchesThePlainFilterInBlocksAndGainChanges)
{
    struct Case {
        float centre, semitones, gain, laterGain;
        int channels;
        double rate;
    };
    // The player's bands, a narrow deep bass band (poles close to the unit circle), a band
    // above the Nyquist frequency, a band switched flat mid-song and one switched on later.
    for (const Case c :
         {Case{1000, 18, 6, 6, 2, 44100}, Case{80, 1, 15, 15, 2, 44100}, Case{16000, 18, -15, -15, 2, 22050},
          Case{6000, 12, 10, 0, 2, 48000}, Case{125, 18, 0, 12, 2, 44100}, Case{1000, 36, -8, -8, 1, 44100},
          Case{3000, 6, 9, 0, 3, 32000}}) {
        SCOPED_TRACE(testing::Message() << c.centre << " Hz, " << c.gain << " then " << c.laterGain << " dB, "
                                        << c.channels << " channels");
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0.0f, 0.2f);
        const int frames = 20000;
        std::vector<float> sound(size_t(frames) * size_t(c.channels));
        for (size_t i = 0; i < sound.size(); ++i)
            sound[i] = noise(random) + 0.3f * float(std::sin(double(i / size_t(c.channels)) * 0.01));
        std::vector<double> expected(sound.begin(), sound.end());

        audio::Equalizer band;
        BASS_DX8_PARAMEQ p{c.centre, c.semitones, c.gain};
        ASSERT_TRUE(band.setParameters(&p));
        // Blocks of uneven sizes as the mixer asks for them; the gain changes after a third.
        std::vector<std::array<double, 4>> memory;
        int done = 0;
        for (int block : {1, 511, 6000, 512, 2, 333}) {
            if (done >= frames / 3 && p.fGain != c.laterGain) {
                std::vector<double> part(expected.begin(), expected.begin() + ptrdiff_t(done) * c.channels);
                std::vector<double> rest(expected.begin() + ptrdiff_t(done) * c.channels, expected.end());
                ReferenceBand(c.centre, c.semitones, c.gain, c.rate).run(part, c.channels, memory);
                p.fGain = c.laterGain;
                ASSERT_TRUE(band.setParameters(&p));
                ReferenceBand(c.centre, c.semitones, c.laterGain, c.rate).run(rest, c.channels, memory);
                std::copy(part.begin(), part.end(), expected.begin());
                std::copy(rest.begin(), rest.end(), expected.begin() + ptrdiff_t(done) * c.channels);
            }
            band.process(sound.data() + size_t(done) * size_t(c.channels), block, c.channels, c.rate);
            done += block;
        }
        while (done < frames) {
            const int block = std::min(512, frames - done);
            band.process(sound.data() + size_t(done) * size_t(c.channels), block, c.channels, c.rate);
            done += block;
        }
        if (p.fGain == c.gain && c.gain == c.laterGain)
            ReferenceBand(c.centre, c.semitones, c.gain, c.rate).run(expected, c.channels, memory);
        double worst = 0;
        for (size_t i = 0; i < sound.size(); ++i)
            worst = std::max(worst, std::fabs(double(sound[i]) - expected[i]));
        // Float output of a double filter: a few units of the last place of the samples.
        EXPECT_LT(worst, 2e-6);
    }
}

// Several bands over the same sound go through together; the sound must be
// that of each band's plain filter in turn, also with a flat band between
// them that is switched on halfway.
TEST(EqualizerResponseTest, BandsInSeriesMatchThePlainFiltersInTurn)
{
    struct Band {
        float centre, semitones, gain, laterGain;
    };
    const Band bands[] = {{1000, 18, 6, 6}, {6000, 18, 0, 12}, {16000, 18, -6, -6}, {80, 6, 9, 9}};
    const double rate = 44100;
    for (const int channels : {2, 1}) {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        std::mt19937 random(11);
        std::normal_distribution<float> noise(0.0f, 0.2f);
        const int frames = 20000;
        const int switchAt = 8000;
        std::vector<float> sound(size_t(frames) * size_t(channels));
        for (float& v : sound)
            v = noise(random);
        std::vector<double> before(sound.begin(), sound.begin() + ptrdiff_t(switchAt) * channels);
        std::vector<double> after(sound.begin() + ptrdiff_t(switchAt) * channels, sound.end());
        for (const Band& b : bands) {
            std::vector<std::array<double, 4>> memory;
            ReferenceBand(b.centre, b.semitones, b.gain, rate).run(before, channels, memory);
            ReferenceBand(b.centre, b.semitones, b.laterGain, rate).run(after, channels, memory);
        }

        audio::Equalizer eq[4];
        audio::Equalizer* chain[4];
        for (int i = 0; i < 4; ++i) {
            BASS_DX8_PARAMEQ p{bands[i].centre, bands[i].semitones, bands[i].gain};
            ASSERT_TRUE(eq[i].setParameters(&p));
            chain[i] = &eq[i];
        }
        int done = 0;
        for (int block : {1, 511, 3000, 4488, 512, 2, 333, 11153}) {
            if (done == switchAt) {
                for (int i = 0; i < 4; ++i) {
                    BASS_DX8_PARAMEQ p{bands[i].centre, bands[i].semitones, bands[i].laterGain};
                    ASSERT_TRUE(eq[i].setParameters(&p));
                }
            }
            audio::Equalizer::processChain(chain, 4, sound.data() + size_t(done) * size_t(channels), block, channels,
                                           rate);
            done += block;
        }
        ASSERT_EQ(done, frames);
        double worst = 0;
        for (size_t i = 0; i < sound.size(); ++i) {
            const double expected = i < before.size() ? before[i] : after[i - before.size()];
            worst = std::max(worst, std::fabs(double(sound[i]) - expected));
        }
        EXPECT_LT(worst, 5e-6);
    }
}

} // namespace
