// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A plain stream played at another rate than its file's (the listen-in and sound-effect
// players on a 48 kHz output, a frequency attribute): what it renders is converted
// without images folding back into the band.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"
#include "Spectrum.h"

#include "platform/audio/DecoderRegistry.h"
#include "platform/audio/FileStream.h"

using namespace audiotest;

namespace {

// The stream's own rendering, as the mixer asks for it at the output's rate.
class RenderedStream : public audio::FileStream {
public:
    using FileStream::FileStream;
    std::vector<float> renderAll(double outRate, double seconds)
    {
        constexpr int kBlock = 512;
        std::vector<float> out;
        std::vector<float> block(size_t(kBlock) * size_t(channels()));
        while (double(out.size()) < seconds * outRate * channels()) {
            const int n = render(block.data(), kBlock, outRate);
            if (n <= 0)
                break;
            out.insert(out.end(), block.begin(), block.begin() + ptrdiff_t(n) * channels());
        }
        return out;
    }
};

TEST_F(AudioTest, AToneConvertedToTheOutputRateKeepsItsPitchWithoutAliases)
{
    const struct {
        int fileRate;
        int outRate;
        double hz;
    } cases[] = {
        {48000, 44100, 10000}, // a hand-made cubic folded its image to 6.1 kHz at -29 dB
        {44100, 48000, 15000},
        {22050, 44100, 9000},
        {48000, 44100, 440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileRate) + " -> " + std::to_string(c.outRate) + ", " +
                     std::to_string(int(c.hz)) + " Hz");
        const std::string path = m_dir.file("tone" + std::to_string(c.fileRate) + ".wav");
        writeWav16(path, sine(3.0, c.hz, 0.5, c.fileRate, 2));
        int error = 0;
        auto decoder = audio::DecoderRegistry::instance().find(path)(path, error);
        ASSERT_TRUE(decoder) << error;
        RenderedStream stream(std::move(decoder), path, BASS_STREAM_DECODE, nullptr, 500);
        const std::vector<float> out = stream.renderAll(c.outRate, 2.5);
        ASSERT_GE(out.size(), size_t(2 * c.outRate * 2));
        const Spectrum s = spectrumOf(out, 2, 0, size_t(c.outRate / 2), size_t(c.outRate), c.outRate);
        const Partial p = partialNear(s, c.hz, 50);
        EXPECT_NEAR(centsBetween(p.hz, c.hz), 0.0, 0.5);
        // Everything else in the band: images, aliases, the converter's own noise.
        EXPECT_LT(sidebandDb(s, p, 30, c.outRate / 2.0), -80.0);
    }
}

} // namespace
