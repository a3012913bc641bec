// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The beat detection beside other detectors on the same tunes: each of the
// made-up square dance tunes (30 s, 44.1 kHz stereo, in memory) through our
// detector (platform/audio/BpmDetector), SoundTouch's BPMDetect alone (the
// detector the program used before) and, where the benchmark was built with
// it, aubio's tempo tracker as its command line `aubio tempo` uses it (the
// mean tempo of the beat intervals). A result is right within 0.5 BPM of the tempo or
// of an exact octave of it. Counters: tunes right for each, milliseconds per
// tune for each; the run prints the table per tune once.
#include "platform/audio/BpmDetector.h"
// The tunes are made by the test's own writer.
#include "tests/platform_audio/BpmTunes.cpp"

#include <BPMDetect.h>
#include <benchmark/benchmark.h>
#ifdef MIRTAL_BENCH_AUBIO
#include <aubio/aubio.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>

// A namespace of the file's own: batched with the others, its helpers stay its own.
namespace bpm_bench {

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 30;

using Clock = std::chrono::steady_clock;

const std::vector<std::vector<float>>& renderedTunes()
{
    static const std::vector<std::vector<float>> all = [] {
        std::vector<std::vector<float>> out;
        for (const auto& t : bpmtunes::tunes())
            out.push_back(bpmtunes::render(t, kSeconds, kRate));
        return out;
    }();
    return all;
}

bool right(double bpm, double truth)
{
    for (double octave : {0.25, 0.5, 1.0, 2.0, 4.0})
        if (std::fabs(bpm - truth * octave) <= 0.5 * octave)
            return true;
    return false;
}

// Fed in blocks as the layer feeds a detector from a decoding stream.
template <class Feed> void inBlocks(const std::vector<float>& stereo, Feed feed)
{
    constexpr size_t kBlock = 8192;
    const size_t frames = stereo.size() / 2;
    for (size_t at = 0; at < frames; at += kBlock)
        feed(stereo.data() + 2 * at, int(std::min(kBlock, frames - at)));
}

float ours(const std::vector<float>& stereo)
{
    audio::BpmDetector detector(2, kRate);
    inBlocks(stereo, [&](const float* p, int n) { detector.input(p, n); });
    return detector.bpm();
}

float soundTouch(const std::vector<float>& stereo)
{
    soundtouch::BPMDetect detector(2, kRate);
    inBlocks(stereo, [&](const float* p, int n) { detector.inputSamples(p, n); });
    return detector.getBpm();
}

float aubio(const std::vector<float>& stereo)
{
#ifdef MIRTAL_BENCH_AUBIO
    constexpr uint_t kWindow = 1024, kHop = 512; // the command line's defaults
    aubio_tempo_t* tempo = new_aubio_tempo("default", kWindow, kHop, kRate);
    fvec_t* in = new_fvec(kHop);
    fvec_t* out = new_fvec(1);
    std::vector<double> beats;
    const size_t frames = stereo.size() / 2;
    for (size_t at = 0; at + kHop <= frames; at += kHop) {
        for (uint_t i = 0; i < kHop; ++i)
            in->data[i] = 0.5f * (stereo[2 * (at + i)] + stereo[2 * (at + i) + 1]);
        aubio_tempo_do(tempo, in, out);
        if (out->data[0] != 0)
            beats.push_back(aubio_tempo_get_last_s(tempo));
    }
    del_fvec(in);
    del_fvec(out);
    del_aubio_tempo(tempo);
    if (beats.size() < 2)
        return 0;
    // As the command line: the mean of the tempi of the beat intervals.
    double sum = 0;
    for (size_t i = 1; i < beats.size(); ++i)
        sum += 60.0 / (beats[i] - beats[i - 1]);
    return float(sum / double(beats.size() - 1));
#else
    (void)stereo;
    return -1;
#endif
}

void BM_BpmDetectors(benchmark::State& state)
{
    const auto& tunes = bpmtunes::tunes();
    const auto& rendered = renderedTunes();
    struct Detector {
        const char* name;
        float (*detect)(const std::vector<float>&);
        int right = 0;
        double ms = 0;
        std::vector<float> found;
    };
    Detector detectors[] = {{"ours", ours, 0, 0, {}}, {"soundtouch", soundTouch, 0, 0, {}}, {"aubio", aubio, 0, 0, {}}};
    for (auto _ : state) {
        for (Detector& d : detectors) {
            d.right = 0;
            d.ms = 0;
            d.found.clear();
            for (size_t i = 0; i < tunes.size(); ++i) {
                const auto t0 = Clock::now();
                const float bpm = d.detect(rendered[i]);
                d.ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                d.found.push_back(bpm);
                d.right += right(bpm, tunes[i].bpm) ? 1 : 0;
            }
        }
    }
    for (const Detector& d : detectors) {
        state.counters[std::string("right_") + d.name] = d.right;
        state.counters[std::string("ms_") + d.name] = d.ms / double(tunes.size());
    }
    static bool printed = false;
    if (!printed) {
        printed = true;
        std::printf("\n| tune | BPM | ours | SoundTouch | aubio |\n|---|---|---|---|---|\n");
        for (size_t i = 0; i < tunes.size(); ++i) {
            std::printf("| %s | %.1f |", tunes[i].name, tunes[i].bpm);
            for (const Detector& d : detectors)
                std::printf(" %.2f%s |", double(d.found[i]), right(d.found[i], tunes[i].bpm) ? "" : " (wrong)");
            std::printf("\n");
        }
        std::printf("| right | | %d of %zu | %d | %d |\n\n", detectors[0].right, tunes.size(), detectors[1].right,
                    detectors[2].right);
    }
}

} // namespace

BENCHMARK(BM_BpmDetectors)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace bpm_bench
