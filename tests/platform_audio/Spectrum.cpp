// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace audiotest {

namespace {

// Radix-2 transform in place. The length must be a power of two, and the result is not scaled by
// it.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // j counts with its bits reversed: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only
    // when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into one of len, with w stepping through
    // the roots of unity.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * M_PI / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

// The dB values are not normalised for window or length, so they only mean something relative to
// each other within one spectrum.
Spectrum spectrumOf(const std::vector<float>& samples, int channels, int channel, size_t from, size_t frames, int rate)
{
    Spectrum s;
    s.rate = rate;
    const size_t available = samples.size() / size_t(channels);
    // A start past the end leaves no frames; the spectrum is then flat at the -240 dB floor set by
    // the 1e-12 below.
    frames = from < available ? std::min(frames, available - from) : 0;
    s.size = 1;
    while (s.size < 4 * std::max<size_t>(frames, 1))
        s.size <<= 1;
    std::vector<std::complex<double>> a(s.size);
    for (size_t i = 0; i < frames; ++i) {
        const double x = 2.0 * M_PI * double(i) / double(frames);
        // A four-term Blackman-Harris window. It falls to 0.00006 at the edges, so the cut ends
        // barely leak into distant bins.
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = w * double(samples[(from + i) * size_t(channels) + size_t(channel)]);
    }
    fft(a);
    // For real input the upper half mirrors the lower one.
    s.db.resize(s.size / 2);
    for (size_t k = 0; k < s.db.size(); ++k)
        s.db[k] = 20.0 * std::log10(std::abs(a[k]) + 1e-12);
    return s;
}

Partial partialNear(const Spectrum& s, double nearHz, double searchHz)
{
    const double bin = s.binHz();
    // The first and last bins are left out because the parabola needs a neighbour on each side.
    const size_t lo = size_t(std::max(1.0, (nearHz - searchHz) / bin));
    const size_t hi = std::min(s.db.size() - 2, size_t((nearHz + searchHz) / bin));
    size_t best = lo;
    for (size_t k = lo; k <= hi; ++k)
        if (s.db[k] > s.db[best])
            best = k;
    // A parabola through the peak's dB and its neighbours'.
    const double a = s.db[best - 1];
    const double b = s.db[best];
    const double c = s.db[best + 1];
    const double denom = a - 2 * b + c;
    // For -3, 0, -1 dB, denom is -4 and the shift 0.25 bins towards the louder neighbour; the
    // height becomes 0.125 dB. Without a downward curve the bin stands unshifted.
    const double shift = denom < 0 ? 0.5 * (a - c) / denom : 0.0;
    return Partial{(double(best) + shift) * bin, b - 0.25 * (a - c) * shift};
}

// Relative to the partial, so weaker sidebands come out negative. skipHz has to clear the
// partial's own peak, whose width comes from the window.
double sidebandDb(const Spectrum& s, const Partial& p, double skipHz, double withinHz)
{
    const double bin = s.binHz();
    double strongest = -300;
    for (int side : {-1, 1}) {
        const double from = p.hz + side * skipHz;
        const double to = p.hz + side * withinHz;
        const size_t lo = size_t(std::max(1.0, std::min(from, to) / bin));
        const size_t hi = std::min(s.db.size() - 1, size_t(std::max(from, to) / bin));
        for (size_t k = lo; k <= hi; ++k)
            strongest = std::max(strongest, s.db[k]);
    }
    return strongest - p.db;
}

// An octave up gives 1200, a lower note a negative value.
double centsBetween(double hz, double referenceHz) { return 1200.0 * std::log2(hz / referenceHz); }

std::vector<double> onsetsOf(const std::vector<float>& samples, int channels, int channel, int rate, double quietDb,
                             double riseDb)
{
    // Level in 1 ms slots.
    const size_t slot = size_t(rate / 1000);
    const size_t frames = samples.size() / size_t(channels);
    std::vector<double> level;
    // At 44100 Hz a slot is 44 frames. A shorter remainder at the end is dropped.
    for (size_t at = 0; at + slot <= frames; at += slot) {
        float peak = 0;
        for (size_t i = at; i < at + slot; ++i)
            peak = std::max(peak, std::fabs(samples[i * size_t(channels) + size_t(channel)]));
        level.push_back(20.0 * std::log10(double(peak) + 1e-9));
    }
    std::vector<double> onsets;
    size_t quiet = 0;
    for (size_t k = 0; k < level.size(); ++k) {
        if (level[k] < quietDb) {
            ++quiet;
            continue;
        }
        // An onset needs 50 quiet slots before it, so sound within the first 50 slots of the
        // samples is not one.
        if (quiet >= 50) {
            // An attack may start softly, so it gets five slots to reach the required level: from
            // -60 dB with a rise of 20, that is -40.
            double top = level[k];
            for (size_t m = k; m < std::min(level.size(), k + 5); ++m)
                top = std::max(top, level[m]);
            if (top >= quietDb + riseDb) {
                // The first frame of the slot above the quiet floor.
                size_t i = k * slot;
                const float floor = float(std::pow(10.0, quietDb / 20.0));
                while (i < (k + 1) * slot && std::fabs(samples[i * size_t(channels) + size_t(channel)]) < floor)
                    ++i;
                onsets.push_back(double(i));
            }
        }
        // Reset even when the rise was too small, so a slow swell is not counted later.
        quiet = 0;
    }
    return onsets;
}

} // namespace audiotest
