// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What a listener hears in a rendered sound, read by FFT: where a partial
// lies (to a fraction of a cent), how loud the strongest spurious component
// beside it is, and where sharp onsets fall.
#include <cstddef>
#include <vector>

namespace audiotest {

// The magnitude spectrum (dB) of one channel over `frames` frames from
// `from`, Blackman-Harris windowed and zero-padded to a power of two at
// least four times the window.
struct Spectrum {
    int rate = 44100;
    size_t size = 0; // FFT points
    std::vector<double> db;
    double binHz() const { return double(rate) / double(size); }
};
Spectrum spectrumOf(const std::vector<float>& samples, int channels, int channel, size_t from, size_t frames, int rate);

struct Partial {
    double hz = 0;
    double db = -300;
};
// The strongest peak within `searchHz` of `nearHz`, its frequency
// interpolated between bins.
Partial partialNear(const Spectrum& s, double nearHz, double searchHz);
// The strongest component from `skipHz` to `withinHz` on either side of the
// partial (its own main lobe and slow wobble left out), in dB against it.
double sidebandDb(const Spectrum& s, const Partial& p, double skipHz, double withinHz);

double centsBetween(double hz, double referenceHz);

// Frames where the level of one channel jumps (rises by `riseDb` within
// 5 ms after at least 50 ms of quiet below `quietDb`): the onsets of kicks.
std::vector<double> onsetsOf(const std::vector<float>& samples, int channels, int channel, int rate,
                             double quietDb = -40, double riseDb = 25);

} // namespace audiotest
