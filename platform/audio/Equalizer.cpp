// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/Equalizer.h"

#include <algorithm>
#include <cmath>

namespace audio {

Equalizer::Equalizer() : m_params{1000.0f, 12.0f, 0.0f} {}

bool Equalizer::setParameters(const void* params)
{
    if (!params)
        return false;
    const auto* p = static_cast<const BASS_DX8_PARAMEQ*>(params);
    if (!std::isfinite(p->fCenter) || !std::isfinite(p->fBandwidth) || !std::isfinite(p->fGain))
        return false;
    m_params.fCenter = std::clamp(p->fCenter, 80.0f, 16000.0f);
    m_params.fBandwidth = std::clamp(p->fBandwidth, 1.0f, 36.0f);
    m_params.fGain = std::clamp(p->fGain, -15.0f, 15.0f);
    m_dirty = true;
    return true;
}

void Equalizer::getParameters(void* params) const { *static_cast<BASS_DX8_PARAMEQ*>(params) = m_params; }

void Equalizer::reset()
{
    for (State& s : m_state)
        s = State{};
}

void Equalizer::design(double rate)
{
    // A band above the Nyquist frequency would make the filter unstable: keep
    // the centre inside the band the rate can carry.
    const double centre = std::min(double(m_params.fCenter), rate * 0.45);
    const double w0 = 2.0 * M_PI * centre / rate;
    // Q from the bandwidth as for an analog band: the digital form of the
    // bandwidth widens without bound as the centre nears the Nyquist frequency.
    const double span = std::pow(2.0, double(m_params.fBandwidth) / 12.0);
    const double q = std::sqrt(span) / (span - 1.0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a = std::pow(10.0, double(m_params.fGain) / 40.0);
    const double a0 = 1.0 + alpha / a;
    m_b0 = (1.0 + alpha * a) / a0;
    m_b1 = -2.0 * std::cos(w0) / a0;
    m_b2 = (1.0 - alpha * a) / a0;
    m_a1 = m_b1;
    m_a2 = (1.0 - alpha / a) / a0;
    m_designedRate = rate;
    m_dirty = false;
}

namespace {

// Both channels of a stereo frame side by side: one instruction filters both.
using Pair = double __attribute__((vector_size(16)));

// Compiled twice where the processor may have fused multiply-add; the loader
// picks the clone this machine runs (not under the sanitizers: the loader runs the
// picker before their runtime is up, and ThreadSanitizer's start then crashes).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define MIRTAL_EQ_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define MIRTAL_EQ_CLONES
#endif

struct Coefficients {
    double b0, b1, b2, a1, a2;
};

// Bands in series over interleaved stereo frames, each with its memory in
// registers for the whole block (stores through the references would put a
// memory round trip on every frame's path). The term of a band's last output
// goes in last: it is the only one that waits for the previous frame. Between
// bands the sound is rounded to float as a band's output stored in the buffer is.
template <int N>
inline __attribute__((always_inline)) void chainStereo(const Coefficients* c, float* p, int frames, Pair* memory)
{
    double b0[N], b1[N], b2[N], a1[N], a2[N];
    Pair x1[N], x2[N], y1[N], y2[N];
    for (int k = 0; k < N; ++k) {
        b0[k] = c[k].b0;
        b1[k] = c[k].b1;
        b2[k] = c[k].b2;
        a1[k] = c[k].a1;
        a2[k] = c[k].a2;
        x1[k] = memory[4 * k];
        x2[k] = memory[4 * k + 1];
        y1[k] = memory[4 * k + 2];
        y2[k] = memory[4 * k + 3];
    }
    for (int i = 0; i < frames; ++i, p += 2) {
        Pair x = {double(p[0]), double(p[1])};
        float l = 0, r = 0;
        for (int k = 0; k < N; ++k) {
            const Pair y = (b0[k] * x + b1[k] * x1[k] + b2[k] * x2[k] - a2[k] * y2[k]) - a1[k] * y1[k];
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            l = float(y[0]);
            r = float(y[1]);
            x = Pair{double(l), double(r)};
        }
        p[0] = l;
        p[1] = r;
    }
    for (int k = 0; k < N; ++k) {
        memory[4 * k] = x1[k];
        memory[4 * k + 1] = x2[k];
        memory[4 * k + 2] = y1[k];
        memory[4 * k + 3] = y2[k];
    }
}

MIRTAL_EQ_CLONES
void chainStereo1(const Coefficients* c, float* p, int frames, Pair* memory) { chainStereo<1>(c, p, frames, memory); }

MIRTAL_EQ_CLONES
void chainStereo2(const Coefficients* c, float* p, int frames, Pair* memory) { chainStereo<2>(c, p, frames, memory); }

MIRTAL_EQ_CLONES
void chainStereo3(const Coefficients* c, float* p, int frames, Pair* memory) { chainStereo<3>(c, p, frames, memory); }

} // namespace

void Equalizer::prepare(int channels, double rate)
{
    if (m_dirty || rate != m_designedRate)
        design(rate);
    if (m_state.size() != size_t(channels))
        m_state.assign(size_t(channels), State{});
}

bool Equalizer::passesUnchanged() const
{
    const auto settled = [](const State& s) { return std::fabs(s.y1 - s.x1) < 1e-9 && std::fabs(s.y2 - s.x2) < 1e-9; };
    return m_params.fGain == 0.0f && std::all_of(m_state.begin(), m_state.end(), settled);
}

void Equalizer::follow(const float* buffer, int frames, int channels)
{
    // Its memory follows the sound, so a gain set later starts from where a
    // running filter would be.
    for (int c = 0; c < channels; ++c) {
        State& s = m_state[size_t(c)];
        const float* last = buffer + size_t(frames - 1) * size_t(channels) + c;
        s.x2 = s.y2 = frames > 1 ? double(last[-channels]) : s.x1;
        s.x1 = s.y1 = double(*last);
    }
}

void Equalizer::filter(float* buffer, int frames, int channels)
{
    const Coefficients k{m_b0, m_b1, m_b2, m_a1, m_a2};
    for (int c = 0; c < channels; ++c) {
        State s = m_state[size_t(c)];
        float* p = buffer + c;
        for (int i = 0; i < frames; ++i, p += channels) {
            const double x = *p;
            const double y = (k.b0 * x + k.b1 * s.x1 + k.b2 * s.x2 - k.a2 * s.y2) - k.a1 * s.y1;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            *p = float(y);
        }
        m_state[size_t(c)] = s;
    }
}

void Equalizer::flushDenormals()
{
    // Denormals would make the filter crawl on silence.
    for (State& s : m_state) {
        if (std::fabs(s.y1) < 1e-20)
            s.y1 = 0;
        if (std::fabs(s.y2) < 1e-20)
            s.y2 = 0;
    }
}

void Equalizer::process(float* buffer, int frames, int channels, double rate)
{
    Equalizer* self = this;
    processChain(&self, 1, buffer, frames, channels, rate);
}

void Equalizer::processChain(Equalizer* const* bands, int count, float* buffer, int frames, int channels, double rate)
{
    if (channels <= 0)
        return;
    for (int b = 0; b < count; ++b)
        bands[b]->prepare(channels, rate);
    if (frames <= 0)
        return;
    for (int b = 0; b < count;) {
        if (bands[b]->passesUnchanged()) {
            bands[b]->follow(buffer, frames, channels);
            ++b;
            continue;
        }
        if (channels != 2) {
            bands[b]->filter(buffer, frames, channels);
            bands[b]->flushDenormals();
            ++b;
            continue;
        }
        // The bands that filter, up to three, in one pass; a flat band ends the
        // run, as its memory follows the sound between the bands before and after.
        Equalizer* run[3];
        int n = 0;
        while (n < 3 && b < count && !bands[b]->passesUnchanged())
            run[n++] = bands[b++];
        Coefficients k[3];
        Pair memory[12];
        for (int i = 0; i < n; ++i) {
            const Equalizer& e = *run[i];
            k[i] = Coefficients{e.m_b0, e.m_b1, e.m_b2, e.m_a1, e.m_a2};
            const State& l = e.m_state[0];
            const State& r = e.m_state[1];
            memory[4 * i] = Pair{l.x1, r.x1};
            memory[4 * i + 1] = Pair{l.x2, r.x2};
            memory[4 * i + 2] = Pair{l.y1, r.y1};
            memory[4 * i + 3] = Pair{l.y2, r.y2};
        }
        if (n == 1)
            chainStereo1(k, buffer, frames, memory);
        else if (n == 2)
            chainStereo2(k, buffer, frames, memory);
        else
            chainStereo3(k, buffer, frames, memory);
        for (int i = 0; i < n; ++i) {
            const Pair* m = memory + 4 * i;
            run[i]->m_state[0] = State{m[0][0], m[1][0], m[2][0], m[3][0]};
            run[i]->m_state[1] = State{m[0][1], m[1][1], m[2][1], m[3][1]};
            run[i]->flushDenormals();
        }
    }
}

} // namespace audio
