// Whether the music stays in tune when played faster, slower or in another
// key: a stereo chord (left 220 + 330 Hz, right 277 Hz) through the tempo
// stream as the player makes it, every partial's frequency and the strongest
// sideband beside it read by FFT. Beside it, on the same file in the same
// run: SoundTouch's own command-line program (soundstretch, its defaults),
// and SoundTouch with the short windows used before (20 ms sequences, 10 ms
// seek window, quick seek). Counters: the worst partial in cents, the
// strongest sideband in dB against its partial, over tempo -10 to +10 % and
// pitch -2 to +2 semitones.
#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"
// The analysis is the tests' own.
#include "tests/platform_audio/Spectrum.cpp"

#include <SoundTouch.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRate = 44100;

struct Case {
    float tempo;  // percent
    float pitch;  // semitones
};
constexpr Case kCases[] = {{10, 0}, {-10, 0}, {0, 2}, {0, -2}, {10, 2}, {-10, -2}, {5, 1}};

std::vector<float> chord()
{
    std::vector<float> v(size_t(4 * kRate) * 2);
    for (size_t i = 0; i < v.size() / 2; ++i) {
        const double t = double(i) / kRate;
        v[2 * i] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 330 * t));
        v[2 * i + 1] = float(0.4 * std::sin(2 * M_PI * 277 * t));
    }
    return v;
}

bool writeWav(const std::string& path, const std::vector<float>& stereo)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    sf_writef_float(f, stereo.data(), sf_count_t(stereo.size() / 2));
    sf_close(f);
    return true;
}

std::vector<float> readWav(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f || info.channels != 2)
        return {};
    std::vector<float> v(size_t(info.frames) * 2);
    sf_readf_float(f, v.data(), info.frames);
    sf_close(f);
    return v;
}

// Worst cents and strongest sideband of one rendering.
void judge(const std::vector<float>& out, const Case& c, double& cents, double& sideband)
{
    const double shift = std::pow(2.0, c.pitch / 12.0);
    const struct {
        int channel;
        double hz;
    } partials[] = {{0, 220 * shift}, {0, 330 * shift}, {1, 277 * shift}};
    for (const auto& p : partials) {
        const audiotest::Spectrum s = audiotest::spectrumOf(out, 2, p.channel, kRate / 2, 2 * kRate, kRate);
        const audiotest::Partial found = audiotest::partialNear(s, p.hz, 30);
        cents = std::max(cents, std::fabs(audiotest::centsBetween(found.hz, p.hz)));
        sideband = std::max(sideband, audiotest::sidebandDb(s, found, 4, 50));
    }
}

std::vector<float> throughTempoStream(const std::string& path, const Case& c)
{
    const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    const HSTREAM t = BASS_FX_TempoCreate(decode, BASS_FX_FREESOURCE | BASS_STREAM_DECODE);
    BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, c.tempo);
    BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_PITCH, c.pitch);
    std::vector<float> out;
    std::vector<float> block(4096 * 2);
    for (DWORD got; (got = BASS_ChannelGetData(t, block.data(), DWORD(block.size() * 4) | BASS_DATA_FLOAT)) != DWORD(-1)
                    && got > 0;)
        out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(got / 4));
    BASS_StreamFree(t);
    return out;
}

std::vector<float> throughShortWindows(const std::vector<float>& in, const Case& c)
{
    soundtouch::SoundTouch st;
    st.setSampleRate(kRate);
    st.setChannels(2);
    st.setSetting(SETTING_SEQUENCE_MS, 20);
    st.setSetting(SETTING_SEEKWINDOW_MS, 10);
    st.setSetting(SETTING_OVERLAP_MS, 8);
    st.setSetting(SETTING_USE_QUICKSEEK, 1);
    st.setTempo(1.0 + c.tempo / 100.0);
    st.setPitchSemiTones(c.pitch);
    std::vector<float> out;
    std::vector<float> block(4096 * 2);
    for (size_t at = 0; at < in.size() / 2; at += 128) {
        st.putSamples(in.data() + 2 * at, uint(std::min<size_t>(128, in.size() / 2 - at)));
        for (uint got; (got = st.receiveSamples(block.data(), 4096)) > 0;)
            out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * got));
    }
    return out;
}

std::vector<float> throughSoundstretch(const std::string& in, const std::string& out, const Case& c)
{
    const std::string command = "soundstretch '" + in + "' '" + out + "' -tempo=" + std::to_string(c.tempo)
                              + " -pitch=" + std::to_string(c.pitch) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    return readWav(out);
}

void BM_TempoQuality(benchmark::State& state)
{
    BASS_Init(0, kRate, 0, nullptr, nullptr);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mirtal-tempo-quality-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "chord.wav").string();
    const std::vector<float> music = chord();
    writeWav(source, music);
    double ours = 0, oursSide = -300, before = 0, beforeSide = -300, st = 0, stSide = -300;
    bool haveSoundstretch = true;
    for (auto _ : state) {
        for (const Case& c : kCases) {
            judge(throughTempoStream(source, c), c, ours, oursSide);
            judge(throughShortWindows(music, c), c, before, beforeSide);
            const std::vector<float> reference = throughSoundstretch(source, (dir / "out.wav").string(), c);
            if (reference.empty())
                haveSoundstretch = false;
            else
                judge(reference, c, st, stSide);
        }
    }
    std::filesystem::remove_all(dir);
    state.counters["cents"] = ours;
    state.counters["sideband_dB"] = oursSide;
    state.counters["before_cents"] = before;
    state.counters["before_sideband_dB"] = beforeSide;
    if (haveSoundstretch) {
        state.counters["soundstretch_cents"] = st;
        state.counters["soundstretch_sideband_dB"] = stSide;
    } else {
        state.SetLabel("soundstretch not installed");
    }
}

} // namespace

BENCHMARK(BM_TempoQuality)->Unit(benchmark::kMillisecond)->Iterations(1);
