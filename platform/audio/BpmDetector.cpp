// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/BpmDetector.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrame = 256; // samples of the decimated signal per analysis window
constexpr int kHop = 64;    // about 11.6 ms at 5.5 kHz
constexpr double kTargetRate = 5512.5;
constexpr double kLowestBpm = 50;
constexpr double kHighestBpm = 220;
constexpr double kLongestLagSec = 8;
// Dance music sits around 120 BPM: the preference falls off by octaves.
constexpr double kPreferredBpm = 120;
constexpr double kPreferenceOctaves = 0.6;
// How much of the pulse's power must come back at the beat period: music
// measures 0.1 and more, noise and held tones 0.03 and less.
constexpr double kLeastPeriodicity = 0.06;

// In-place radix-2 transform of n points (a power of two, at most kFrame);
// `twiddle` holds e^(-2 pi i k / kFrame) for k below kFrame / 2.
void fft(std::complex<float>* a, size_t n, const std::vector<std::complex<float>>& twiddle)
{
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t stride = size_t(kFrame) / len;
        for (size_t i = 0; i < n; i += len) {
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> w = twiddle[k * stride];
                const std::complex<float> b = a[i + k + len / 2];
                // Written out: the library's complex product checks for infinities.
                const std::complex<float> v(b.real() * w.real() - b.imag() * w.imag(),
                                            b.real() * w.imag() + b.imag() * w.real());
                const std::complex<float> u = a[i + k];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The autocorrelation at a fractional lag, linearly between its neighbours.
double at(const std::vector<double>& r, double lag)
{
    const auto i = size_t(lag);
    if (i + 1 >= r.size())
        return 0;
    const double f = lag - double(i);
    return r[i] * (1 - f) + r[i + 1] * f;
}

// How strongly the pulse repeats at every multiple of the period (in frames)
// that the lags reach; `spread` frames either side are searched for the peak
// at each multiple, for a coarse period.
double periodicity(const std::vector<double>& r, double period, int spread)
{
    double sum = 0;
    int count = 0;
    for (int k = 1; k * period + spread + 1 < double(r.size()); ++k) {
        double best = at(r, k * period);
        for (int s = 1; s <= spread; ++s)
            best = std::max({best, at(r, k * period - s), at(r, k * period + s)});
        sum += best;
        ++count;
    }
    return count ? sum / count : 0;
}

} // namespace

BpmDetector::BpmDetector(int channels, int rate)
    : m_channels(std::max(1, channels)), m_decimation(std::max(1, int(std::lround(rate / kTargetRate)))),
      m_frameRate(double(rate) / m_decimation / kHop), m_ring(kFrame, 0.0f), m_window(kFrame)
{
    for (int i = 0; i < kFrame; ++i)
        m_window[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * kPi * i / kFrame));
    m_twiddle.resize(kFrame / 2);
    for (int k = 0; k < kFrame / 2; ++k)
        m_twiddle[size_t(k)] = std::polar(1.0f, float(-2 * kPi * k / kFrame));
    m_spectrum.resize(kFrame / 2);
    m_packed.resize(kFrame / 2);
    const double binHz = double(rate) / m_decimation / kFrame;
    int edge = 1;
    m_bandEdges.push_back(edge);
    for (double hz = 60; edge < kFrame / 2; hz *= 1.26) {
        edge = std::clamp(int(hz / binHz), edge + 1, kFrame / 2);
        m_bandEdges.push_back(edge);
    }
    m_previous.assign(m_bandEdges.size(), 0.0f);
}

void BpmDetector::input(const float* samples, int frames)
{
    for (int f = 0; f < frames; ++f) {
        double mono = 0;
        for (int c = 0; c < m_channels; ++c)
            mono += samples[size_t(f) * size_t(m_channels) + size_t(c)];
        m_sum += mono;
        if (++m_summed < m_decimation)
            continue;
        const float v = float(m_sum / (m_summed * m_channels));
        m_sum = 0;
        m_summed = 0;
        m_ring[size_t(m_pos)] = std::isfinite(v) ? v : 0.0f;
        m_pos = (m_pos + 1) % kFrame;
        m_filled = std::min(kFrame, m_filled + 1);
        if (++m_sinceHop >= kHop && m_filled == kFrame) {
            m_sinceHop = 0;
            analyseFrame();
        }
    }
}

void BpmDetector::analyseFrame()
{
    // The real frame as a complex one of half the length (even samples real,
    // odd imaginary), transformed, then taken apart into the real frame's bins.
    std::vector<std::complex<float>>& z = m_packed;
    auto sample = [&](int i) { return m_ring[size_t((m_pos + i) % kFrame)] * m_window[size_t(i)]; };
    for (int i = 0; i < kFrame / 2; ++i)
        z[size_t(i)] = {sample(2 * i), sample(2 * i + 1)};
    fft(z.data(), z.size(), m_twiddle);
    std::vector<std::complex<float>>& spectrum = m_spectrum;
    const size_t half = size_t(kFrame / 2);
    for (size_t k = 1; k < half; ++k) {
        const std::complex<float> a = z[k], b = std::conj(z[half - k]);
        const std::complex<float> even = 0.5f * (a + b), odd = 0.5f * (a - b);
        const std::complex<float> w = m_twiddle[k];
        // X[k] = even + w * odd / i
        const std::complex<float> rotated(odd.imag() * w.real() + odd.real() * w.imag(),
                                          odd.imag() * w.imag() - odd.real() * w.real());
        spectrum[k] = even + rotated;
    }
    // Log levels of bands a third of an octave wide: a rise counts by its
    // ratio, so quiet instruments count too.
    double rise = 0;
    for (size_t b = 0; b + 1 < m_bandEdges.size(); ++b) {
        float sum = 0;
        for (int k = m_bandEdges[b]; k < m_bandEdges[b + 1]; ++k) {
            const std::complex<float> x = spectrum[size_t(k)];
            sum += std::sqrt(x.real() * x.real() + x.imag() * x.imag());
        }
        const float level = std::log1p(1000.0f * sum / float(m_bandEdges[b + 1] - m_bandEdges[b]));
        rise += std::max(0.0f, level - m_previous[b]);
        m_previous[b] = level;
    }
    m_onsets.push_back(float(rise));
}

float BpmDetector::bpm() const
{
    const size_t n = m_onsets.size();
    const auto longest = size_t(std::min(double(n) / 2, kLongestLagSec * m_frameRate));
    const double shortestPeriod = 60.0 / kHighestBpm * m_frameRate;
    const double longestPeriod = 60.0 / kLowestBpm * m_frameRate;
    if (longest < size_t(longestPeriod * 2))
        return 0;
    // The onsets above their local average, so that louder passages do not
    // make a pulse of their own.
    std::vector<double> e(n);
    const int half = int(m_frameRate * 0.25);
    double window = 0;
    int count = 0;
    for (size_t i = 0; i < n + size_t(half); ++i) {
        if (i < n) {
            window += m_onsets[i];
            ++count;
        }
        if (i >= size_t(2 * half + 1)) {
            window -= m_onsets[i - size_t(2 * half + 1)];
            --count;
        }
        if (i >= size_t(half))
            e[i - size_t(half)] = std::max(0.0, m_onsets[i - size_t(half)] - window / count);
    }
    double mean = 0;
    for (double v : e)
        mean += v;
    mean /= double(n);
    for (double& v : e)
        v -= mean;
    std::vector<double> r(longest + 2, 0.0);
    for (size_t lag = 0; lag < r.size(); ++lag) {
        double sum = 0;
        for (size_t i = 0; i + lag < n; ++i)
            sum += e[i] * e[i + lag];
        r[lag] = sum / double(n - lag);
    }
    if (!(r[0] > 0))
        return 0;
    // Coarse: every half BPM, the peaks looked for near each multiple, weighed by the preference.
    double best = -1e300, bestPeriod = 0;
    for (double bpm = kLowestBpm; bpm <= kHighestBpm; bpm += 0.5) {
        const double period = 60.0 / bpm * m_frameRate;
        const double octaves = std::log2(bpm / kPreferredBpm) / kPreferenceOctaves;
        const double score = periodicity(r, period, 1) * std::exp(-0.5 * octaves * octaves);
        if (score > best) {
            best = score;
            bestPeriod = period;
        }
    }
    if (!(best > 0))
        return 0;
    // Fine: the exact multiples alone, within 2 % of the coarse period.
    double fineBest = -1e300, finePeriod = bestPeriod;
    for (double p = bestPeriod * 0.98; p <= bestPeriod * 1.02; p += bestPeriod * 0.0002) {
        if (p < shortestPeriod || p > longestPeriod)
            continue;
        const double score = periodicity(r, p, 0);
        if (score > fineBest) {
            fineBest = score;
            finePeriod = p;
        }
    }
    // Noise and held tones repeat at no period much: no tempo rather than a made-up one.
    if (fineBest < kLeastPeriodicity * r[0])
        return 0;
    return float(60.0 * m_frameRate / finePeriod);
}

} // namespace audio
