// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// How music sounds played faster, slower or in another key, and what that
// costs, for the tempo stream as the player makes it and, on the same files in
// the same run, the engines it could be built on:
// - SoundTouch's own command-line program (soundstretch, its defaults), and
//   SoundTouch with the windows for music the stream used before Rubber Band
//   (60 ms sequences, 25 ms seek window, full search) and with the short ones
//   it used before those (20 ms, 10 ms, quick seek);
// - Rubber Band's command line (`rubberband`, R2; `rubberband -3`, R3; offline,
//   so the best it can do) and its library in real-time mode as a player must
//   run it: R2 with crisp transients (a DJ program's key lock), R2 with the
//   settings that keep the chord clean (smooth transients, long window, pitch
//   for quality), R3 with its short window, R3 standard.
// Figures per engine:
// - chord: a stereo chord (left 220 + 330 Hz, right 277 Hz) at tempo -10 to
//   +10 % and pitch -2 to +2 semitones; the worst partial in cents and the
//   strongest spurious component 4 to 50 Hz beside a partial, in dB against it;
// - kicks: a click track (a kick every half second, silence between) at tempo
//   +10 and -10 %; how much longer each kick takes from 30 dB below its peak
//   to its peak than in the source (pre-echo and a softened attack both show),
//   and how far its peak moved, the worst kick of both; apart, the same at
//   tempo +10 % two semitones up (each kick's own pitch changes its shape);
// - chord under kicks: the chord with a 70 Hz kick on every beat under it, in
//   other keys (-2, +2 and +6 semitones at the song's tempo); the worst partial
//   and sideband as for the chord alone;
// - snares in the music: the chord with a noise snare on every beat (each hit
//   within the music, not after quiet) at tempo +5 % and at key +2; how much
//   longer a hit's treble takes from 20 dB below its peak to its peak than in
//   the source (median of the hits, the worse of the two cases): a beat the
//   engine spreads sounds soft and late to dancers;
// - CPU: seconds of CPU for 60 s of stereo music (the chord and the kicks
//   together) at tempo +5 % and at key +2, as a share of a core (the command
//   lines with their start and file I/O);
// - delay: what the engine holds back from its first frame in, in ms (the
//   stream pads and trims it: its output starts with its input).
// The table goes to stdout; the stream's figures are the counters.
#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"
#include "bench/Check.h"
// The analysis is the tests' own.
#include "tests/platform_audio/Spectrum.cpp"

#include <SoundTouch.h>
#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRate = 44100;

struct Case {
    float tempo; // percent
    float pitch; // semitones
};
constexpr Case kChordCases[] = {{10, 0}, {-10, 0}, {0, 2}, {0, -2}, {10, 2}, {-10, -2}, {5, 1}};
constexpr float kKickTempi[] = {10, -10};
constexpr float kKickedChordKeys[] = {-2, 2, 6};
constexpr double kBeatSeconds = 0.5;
constexpr double kFirstBeat = 0.25;

std::vector<float> chord(double seconds)
{
    std::vector<float> v(size_t(seconds * kRate) * 2);
    for (size_t i = 0; i < v.size() / 2; ++i) {
        const double t = double(i) / kRate;
        v[2 * i] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 330 * t));
        v[2 * i + 1] = float(0.4 * std::sin(2 * M_PI * 277 * t));
    }
    return v;
}

// A kick (a falling sine, 150 to 50 Hz) on every beat, silence between.
std::vector<float> kicks(double seconds)
{
    const size_t n = size_t(seconds * kRate);
    std::vector<float> v(2 * n, 0.0f);
    for (double at = kFirstBeat * kRate; at < double(n); at += kBeatSeconds * kRate) {
        for (size_t i = 0; i < size_t(0.12 * kRate) && size_t(at) + i < n; ++i) {
            const double t = double(i) / kRate;
            const double phase = 2 * M_PI * (50 * t + 100 * (1 - std::exp(-30 * t)) / 30);
            const float s = float(0.8 * std::exp(-18 * t) * std::sin(phase));
            v[2 * (size_t(at) + i)] = v[2 * (size_t(at) + i) + 1] = s;
        }
    }
    return v;
}

// The chord with a 70 Hz kick on every beat under it.
std::vector<float> kickedChord(double seconds)
{
    std::vector<float> v = chord(seconds);
    for (float& x : v)
        x *= 0.6f;
    const size_t n = v.size() / 2;
    for (double at = kFirstBeat * kRate; at < double(n); at += kBeatSeconds * kRate) {
        for (size_t i = 0; i < size_t(0.4 * kRate) && size_t(at) + i < n; ++i) {
            const double t = double(i) / kRate;
            const float s = float(0.48 * std::exp(-25 * t) * std::sin(2 * M_PI * 70 * t));
            v[2 * (size_t(at) + i)] += s;
            v[2 * (size_t(at) + i) + 1] += s;
        }
    }
    return v;
}

// The chord with a snare (noise falling over 30 ms) on every beat.
std::vector<float> snaredChord(double seconds)
{
    std::vector<float> v = chord(seconds);
    std::mt19937 noise(7);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    const size_t n = v.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double sinceBeat = std::fmod(t + kBeatSeconds - kFirstBeat, kBeatSeconds);
        const float hit = float(0.4 * std::exp(-sinceBeat / 0.03));
        v[2 * i] = 0.6f * v[2 * i] + hit * gauss(noise);
        v[2 * i + 1] = 0.6f * v[2 * i + 1] + hit * gauss(noise);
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
    if (!f)
        return {};
    std::vector<float> v;
    if (info.channels == 2) {
        v.resize(size_t(info.frames) * 2);
        sf_readf_float(f, v.data(), info.frames);
    }
    sf_close(f);
    return v;
}

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double childrenSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// ---- the engines

// An engine renders a file (its samples and its path) at a tempo and pitch.
struct Engine {
    const char* name;
    std::function<std::vector<float>(const std::vector<float>& pcm, const std::string& path, const Case& c)> run;
    bool external = false; // a program: its CPU is its children's
    double delayMs = -1;
};

std::vector<float> throughTempoStream(const std::string& path, const Case& c)
{
    const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    const HSTREAM t = BASS_FX_TempoCreate(decode, BASS_FX_FREESOURCE | BASS_STREAM_DECODE);
    BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, c.tempo);
    BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO_PITCH, c.pitch);
    std::vector<float> out;
    std::vector<float> block(512 * 2);
    for (DWORD got;
         (got = BASS_ChannelGetData(t, block.data(), DWORD(block.size() * 4) | BASS_DATA_FLOAT)) != DWORD(-1) &&
         got > 0;)
        out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(got / 4));
    BASS_StreamFree(t);
    return out;
}

// SoundTouch fed 128 frames at a time, as the tempo stream fed it.
std::vector<float> throughSoundTouch(const std::vector<float>& in, const Case& c, int sequenceMs, int seekMs,
                                     bool quickSeek)
{
    soundtouch::SoundTouch st;
    st.setSampleRate(kRate);
    st.setChannels(2);
    st.setSetting(SETTING_SEQUENCE_MS, sequenceMs);
    st.setSetting(SETTING_SEEKWINDOW_MS, seekMs);
    st.setSetting(SETTING_OVERLAP_MS, 8);
    st.setSetting(SETTING_USE_QUICKSEEK, quickSeek ? 1 : 0);
    st.setTempo(1.0 + c.tempo / 100.0);
    st.setPitchSemiTones(c.pitch);
    std::vector<float> out;
    std::vector<float> block(4096 * 2);
    const auto take = [&] {
        for (uint got; (got = st.receiveSamples(block.data(), 4096)) > 0;)
            out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * got));
    };
    for (size_t at = 0; at < in.size() / 2; at += 128) {
        st.putSamples(in.data() + 2 * at, uint(std::min<size_t>(128, in.size() / 2 - at)));
        take();
    }
    st.flush();
    take();
    return out;
}

using RB = RubberBand::RubberBandStretcher;

// Rubber Band's library in real-time mode, fed 512 frames at a time; its start
// pad fed and its start delay trimmed as the documentation asks.
std::vector<float> throughRubberBand(const std::vector<float>& in, const Case& c, RB::Options options)
{
    RB rb(kRate, 2, options | RB::OptionProcessRealTime | RB::OptionThreadingNever, 1.0 / (1.0 + c.tempo / 100.0),
          std::pow(2.0, c.pitch / 12.0));
    constexpr size_t kBlock = 512;
    rb.setMaxProcessSize(kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    float* planes[] = {left.data(), right.data()};
    std::vector<float> out;
    size_t trim = 0;
    const auto take = [&] {
        for (int ready; (ready = rb.available()) > 0;) {
            const size_t n = rb.retrieve(planes, std::min<size_t>(size_t(ready), kBlock));
            for (size_t i = trim > 0 ? std::min(trim, n) : 0; i < n; ++i) {
                out.push_back(left[i]);
                out.push_back(right[i]);
            }
            trim -= std::min(trim, n);
        }
    };
    for (size_t pad = rb.getPreferredStartPad(); pad > 0;) {
        const size_t n = std::min(pad, kBlock);
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        rb.process(planes, n, false);
        pad -= n;
    }
    trim = rb.getStartDelay();
    const size_t frames = in.size() / 2;
    for (size_t at = 0; at < frames;) {
        const size_t n = std::min(kBlock, frames - at);
        for (size_t i = 0; i < n; ++i) {
            left[i] = in[2 * (at + i)];
            right[i] = in[2 * (at + i) + 1];
        }
        at += n;
        rb.process(planes, n, at == frames);
        take();
    }
    take();
    return out;
}

double rubberBandDelayMs(RB::Options options)
{
    RB rb(kRate, 2, options | RB::OptionProcessRealTime | RB::OptionThreadingNever, 1.0 / 1.05, 1.0);
    return double(rb.getStartDelay()) * 1000.0 / kRate;
}

std::vector<float> throughProgram(const std::string& command, const std::string& out)
{
    std::filesystem::remove(out);
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        return {};
    return readWav(out);
}

bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// ---- what the renderings show

struct Figures {
    double cents = 0;
    double sidebandDb = -300;
    double smearMs = 0;
    double peakDb = 0;
    double keySmearMs = 0; // the kicks at tempo +10 % and two semitones up
    double keyPeakDb = 0;
    double kickedCents = 0; // the chord under kicks in other keys
    double kickedDb = -300;
    double snareRiseMs = 0; // snares in the music, longer than in the source
    double cpuShare = 0;    // of a core, while playing in real time
    double keyCpuShare = 0;
    bool ok = true;
};

void judgeChord(const std::vector<float>& out, const Case& c, Figures& f)
{
    if (out.size() / 2 < size_t(3 * kRate)) {
        f.ok = false;
        return;
    }
    const double shift = std::pow(2.0, c.pitch / 12.0);
    const struct {
        int channel;
        double hz;
    } partials[] = {{0, 220 * shift}, {0, 330 * shift}, {1, 277 * shift}};
    for (const auto& p : partials) {
        const audiotest::Spectrum s = audiotest::spectrumOf(out, 2, p.channel, kRate / 2, 2 * kRate, kRate);
        const audiotest::Partial found = audiotest::partialNear(s, p.hz, 30);
        f.cents = std::max(f.cents, std::fabs(audiotest::centsBetween(found.hz, p.hz)));
        f.sidebandDb = std::max(f.sidebandDb, audiotest::sidebandDb(s, found, 4, 50));
    }
}

// Each kick's peak (dB) and its rise from 30 dB below the peak to the peak
// (ms), the kicks expected every `beat` frames from `first`.
struct Kick {
    double peakDb;
    double riseMs;
};
std::vector<Kick> kicksOf(const std::vector<float>& x, double first, double beat)
{
    std::vector<Kick> found;
    const size_t frames = x.size() / 2;
    for (double at = first; at + beat < double(frames); at += beat) {
        const size_t from = size_t(std::max(0.0, at - 0.1 * kRate));
        const size_t to = std::min(frames, size_t(at + 0.1 * kRate));
        size_t peakAt = from;
        float peak = 0;
        for (size_t i = from; i < to; ++i) {
            if (std::fabs(x[2 * i]) > peak) {
                peak = std::fabs(x[2 * i]);
                peakAt = i;
            }
        }
        size_t onset = peakAt;
        const float floor = peak * float(std::pow(10.0, -30.0 / 20.0));
        for (size_t i = from; i < peakAt; ++i) {
            if (std::fabs(x[2 * i]) >= floor) {
                onset = i;
                break;
            }
        }
        found.push_back({20 * std::log10(double(peak) + 1e-12), double(peakAt - onset) * 1000.0 / kRate});
    }
    return found;
}

void judgeKicks(const std::vector<float>& source, const std::vector<float>& out, float tempo, double& smearMs,
                double& peakDb, bool& ok)
{
    const double speed = 1.0 + tempo / 100.0;
    const std::vector<Kick> before = kicksOf(source, kFirstBeat * kRate, kBeatSeconds * kRate);
    const std::vector<Kick> after = kicksOf(out, kFirstBeat * kRate / speed, kBeatSeconds * kRate / speed);
    if (after.size() + 1 < before.size()) {
        ok = false;
        return;
    }
    // The first kick meets the engine's start, the last its end.
    for (size_t i = 1; i + 1 < std::min(before.size(), after.size()); ++i) {
        smearMs = std::max(smearMs, after[i].riseMs - before[i].riseMs);
        peakDb = std::max(peakDb, std::fabs(after[i].peakDb - before[i].peakDb));
    }
}

// The median time a snare's treble (the left channel's first difference, in
// 1 ms steps) takes from 20 dB below its peak to its peak.
double snareRiseMs(const std::vector<float>& x, double speed)
{
    const size_t frames = x.size() / 2;
    constexpr size_t kStep = kRate / 1000;
    std::vector<double> level;
    for (size_t at = 1; at + kStep <= frames; at += kStep) {
        double sum = 0;
        for (size_t i = at; i < at + kStep; ++i) {
            const double d = double(x[2 * i]) - double(x[2 * (i - 1)]);
            sum += d * d;
        }
        level.push_back(10 * std::log10(sum / double(kStep) + 1e-20));
    }
    const double beatMs = kBeatSeconds * 1000 / speed;
    std::vector<double> rises;
    // The first hits meet the engine's start, the last its end.
    for (double at = (kFirstBeat * 1000 + 2 * kBeatSeconds * 1000) / speed; at + 2 * beatMs < double(level.size());
         at += beatMs) {
        const size_t from = size_t(at - beatMs / 2), to = size_t(at + beatMs / 2);
        const size_t peak =
            size_t(std::max_element(level.begin() + long(from), level.begin() + long(to)) - level.begin());
        size_t rise = peak;
        while (rise > from && level[rise - 1] > level[peak] - 20)
            --rise;
        rises.push_back(double(peak - rise + 1));
    }
    if (rises.empty())
        return 1e9;
    std::nth_element(rises.begin(), rises.begin() + long(rises.size() / 2), rises.end());
    return rises[rises.size() / 2];
}

void BM_TempoQuality(benchmark::State& state)
{
    BASS_Init(0, kRate, 0, nullptr, nullptr);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mirtal-tempo-quality-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string chordPath = (dir / "chord.wav").string();
    const std::string kickPath = (dir / "kicks.wav").string();
    const std::string kickedPath = (dir / "kicked-chord.wav").string();
    const std::string musicPath = (dir / "music.wav").string();
    const std::string snaredPath = (dir / "snared-chord.wav").string();
    const std::string outPath = (dir / "out.wav").string();
    const std::vector<float> chordPcm = chord(4.0);
    const std::vector<float> kickPcm = kicks(8.0);
    std::vector<float> music = chord(60.0);
    for (size_t i = 0; i < music.size(); ++i)
        music[i] = 0.6f * music[i] + 0.6f * kickPcm[i % kickPcm.size()];
    writeWav(chordPath, chordPcm);
    writeWav(kickPath, kickPcm);
    writeWav(kickedPath, kickedChord(4.0));
    writeWav(musicPath, music);
    writeWav(snaredPath, snaredChord(10.0));
    // The files as the engines read them (16 bits).
    const std::vector<float> chordIn = readWav(chordPath), kickIn = readWav(kickPath), musicIn = readWav(musicPath),
                             kickedIn = readWav(kickedPath), snaredIn = readWav(snaredPath);
    const double sourceSnareRiseMs = snareRiseMs(snaredIn, 1.0);

    const auto program = [&](const std::string& head, const std::string& tail) {
        return [=](const std::vector<float>&, const std::string& path, const Case&) {
            return throughProgram(head + " '" + path + "' '" + outPath + "' " + tail, outPath);
        };
    };
    std::vector<Engine> engines;
    engines.push_back({"tempo stream", [](const std::vector<float>&, const std::string& path, const Case& c) {
                           return throughTempoStream(path, c);
                       }});
    engines.push_back({"SoundTouch, windows for music (60/25/8 ms, full search): the stream before",
                       [](const std::vector<float>& pcm, const std::string&, const Case& c) {
                           return throughSoundTouch(pcm, c, 60, 25, false);
                       }});
    engines.push_back({"SoundTouch, short windows (20/10/8 ms, quick seek)",
                       [](const std::vector<float>& pcm, const std::string&, const Case& c) {
                           return throughSoundTouch(pcm, c, 20, 10, true);
                       }});
    const bool soundstretch = haveProgram("soundstretch"), rubberband = haveProgram("rubberband");
    if (soundstretch) {
        engines.push_back({"soundstretch (defaults)",
                           [&](const std::vector<float>& pcm, const std::string& path, const Case& c) {
                               return program("soundstretch", "-tempo=" + std::to_string(c.tempo) +
                                                                  " -pitch=" + std::to_string(c.pitch))(pcm, path, c);
                           },
                           true});
    }
    if (rubberband) {
        for (const char* engine : {"", "-3"}) {
            engines.push_back({engine[0] ? "rubberband -3 (R3, offline)" : "rubberband (R2, offline)",
                               [&, engine](const std::vector<float>& pcm, const std::string& path, const Case& c) {
                                   return program(std::string("rubberband -q ") + engine,
                                                  "--tempo " + std::to_string(1.0 + c.tempo / 100.0) + " --pitch " +
                                                      std::to_string(c.pitch))(pcm, path, c);
                               },
                               true});
        }
        // As a player would run it (its default pitch path, channels apart).
        engines.push_back({"rubberband -3 --realtime",
                           [&](const std::vector<float>& pcm, const std::string& path, const Case& c) {
                               return program("rubberband -q -3 --realtime",
                                              "--tempo " + std::to_string(1.0 + c.tempo / 100.0) + " --pitch " +
                                                  std::to_string(c.pitch))(pcm, path, c);
                           },
                           true});
    }
    const struct {
        const char* name;
        RB::Options options;
    } realTime[] = {{"Rubber Band R2, real-time, crisp", RB::OptionTransientsCrisp},
                    {"Rubber Band R2, real-time, smooth, long window, pitch for quality",
                     RB::OptionTransientsSmooth | RB::OptionWindowLong | RB::OptionPitchHighQuality},
                    {"Rubber Band R3, real-time, short window", RB::OptionEngineFiner | RB::OptionWindowShort},
                    {"Rubber Band R3, real-time", RB::OptionEngineFiner}};
    for (const auto& rt : realTime) {
        const RB::Options options = rt.options;
        engines.push_back({rt.name,
                           [options](const std::vector<float>& pcm, const std::string&, const Case& c) {
                               return throughRubberBand(pcm, c, options);
                           },
                           false, rubberBandDelayMs(options)});
    }

    std::vector<Figures> figures(engines.size());
    for (auto _ : state) {
        for (size_t e = 0; e < engines.size(); ++e) {
            Figures& f = figures[e];
            f = Figures{};
            for (const Case& c : kChordCases)
                judgeChord(engines[e].run(chordIn, chordPath, c), c, f);
            for (const float tempo : kKickTempi)
                judgeKicks(kickIn, engines[e].run(kickIn, kickPath, Case{tempo, 0}), tempo, f.smearMs, f.peakDb, f.ok);
            judgeKicks(kickIn, engines[e].run(kickIn, kickPath, Case{10, 2}), 10, f.keySmearMs, f.keyPeakDb, f.ok);
            for (const float key : kKickedChordKeys) {
                Figures k;
                judgeChord(engines[e].run(kickedIn, kickedPath, Case{0, key}), Case{0, key}, k);
                f.ok = f.ok && k.ok;
                f.kickedCents = std::max(f.kickedCents, k.cents);
                f.kickedDb = std::max(f.kickedDb, k.sidebandDb);
            }
            for (const Case& c : {Case{5, 0}, Case{0, 2}})
                f.snareRiseMs = std::max(f.snareRiseMs,
                                         snareRiseMs(engines[e].run(snaredIn, snaredPath, c), 1.0 + c.tempo / 100.0) -
                                             sourceSnareRiseMs);
            const auto cpuOf = [&](const Case& c) {
                const double t0 = engines[e].external ? childrenSeconds() : processSeconds();
                const std::vector<float> out = engines[e].run(musicIn, musicPath, c);
                f.ok = f.ok && out.size() / 2 > size_t(50 * kRate);
                return ((engines[e].external ? childrenSeconds() : processSeconds()) - t0) / 60.0;
            };
            f.cpuShare = cpuOf(Case{5, 0});
            f.keyCpuShare = cpuOf(Case{0, 2});
        }
    }
    std::filesystem::remove_all(dir);

    std::printf("\n| engine | worst partial | strongest sideband | kick: longer rise | kick: peak | the same a tone up "
                "| chord under kicks, keys -2/+2/+6 | snares in the music: longer rise | CPU at +5 %% | CPU at key +2 "
                "| delay |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (size_t e = 0; e < engines.size(); ++e) {
        const Figures& f = figures[e];
        if (!f.ok) {
            std::printf("| %s | failed | | | | | | | | | |\n", engines[e].name);
            continue;
        }
        std::printf(
            "| %s | %.2f cents | %.1f dB | %.1f ms | %.2f dB | %.1f ms, %.2f dB | %.2f cents, %.1f dB | %.0f ms "
            "| %.1f %% | %.1f %% |",
            engines[e].name, f.cents, f.sidebandDb, f.smearMs, f.peakDb, f.keySmearMs, f.keyPeakDb, f.kickedCents,
            f.kickedDb, f.snareRiseMs, 100 * f.cpuShare, 100 * f.keyCpuShare);
        if (engines[e].delayMs >= 0)
            std::printf(" %.0f ms |\n", engines[e].delayMs);
        else
            std::printf(" |\n");
    }
    std::fflush(stdout);
    const Figures& ours = figures.front();
    state.counters["cents"] = ours.cents;
    state.counters["sideband_dB"] = ours.sidebandDb;
    state.counters["kick_smear_ms"] = ours.smearMs;
    state.counters["kick_peak_dB"] = ours.peakDb;
    state.counters["key_kick_smear_ms"] = ours.keySmearMs;
    state.counters["key_kick_peak_dB"] = ours.keyPeakDb;
    state.counters["kicked_chord_cents"] = ours.kickedCents;
    state.counters["kicked_chord_dB"] = ours.kickedDb;
    state.counters["snare_rise_ms"] = ours.snareRiseMs;
    state.counters["cpu_pct"] = 100 * ours.cpuShare;
    state.counters["key_cpu_pct"] = 100 * ours.keyCpuShare;
    // What the caller is promised wherever tempo or key differ from the song's own.
    if (!ours.ok)
        bench::Fail(state, "the tempo stream's renderings were cut short");
    if (ours.cents > 1.0 || ours.sidebandDb > -55.0)
        bench::Fail(state, "the chord came out " + std::to_string(ours.cents) + " cents off with a sideband at " +
                               std::to_string(ours.sidebandDb) + " dB (at most 1 cent, -55 dB)");
    if (ours.smearMs > 2.0 || ours.peakDb > 1.0)
        bench::Fail(state, "kicks rose " + std::to_string(ours.smearMs) + " ms slower with their peak " +
                               std::to_string(ours.peakDb) + " dB off (at most 2 ms, 1 dB)");
    if (ours.snareRiseMs > 3.0)
        bench::Fail(state,
                    "snares in the music rose " + std::to_string(ours.snareRiseMs) + " ms slower (at most 3 ms)");
    if (ours.keySmearMs > 2.0 || ours.keyPeakDb > 1.0)
        bench::Fail(state, "kicks a tone up rose " + std::to_string(ours.keySmearMs) + " ms slower with their peak " +
                               std::to_string(ours.keyPeakDb) + " dB off (at most 2 ms, 1 dB)");
    for (size_t e = 0; e < engines.size(); ++e) {
        const Figures& f = figures[e];
        if (std::string(engines[e].name) == "rubberband -3 --realtime" && f.ok &&
            (ours.kickedCents > f.kickedCents + 0.5 || ours.kickedDb > f.kickedDb + 1.0))
            bench::Fail(state, "the chord under kicks came out " + std::to_string(ours.kickedCents) + " cents, " +
                                   std::to_string(ours.kickedDb) + " dB against rubberband -3 --realtime's " +
                                   std::to_string(f.kickedCents) + " cents, " + std::to_string(f.kickedDb) + " dB");
    }
    if (!soundstretch || !rubberband)
        state.SetLabel("reference programs missing: soundstretch, rubberband (rubberband-cli)");
}

} // namespace

BENCHMARK(BM_TempoQuality)->Unit(benchmark::kMillisecond)->Iterations(1);
