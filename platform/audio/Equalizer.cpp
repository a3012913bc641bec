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

void Equalizer::getParameters(void* params) const
{
    *static_cast<BASS_DX8_PARAMEQ*>(params) = m_params;
}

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
// picks the clone this machine runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define MIRTAL_EQ_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define MIRTAL_EQ_CLONES
#endif

struct Coefficients {
    double b0, b1, b2, a1, a2;
};

// One band over interleaved stereo frames. The term of the last output goes in
// last: it is the only one that waits for the previous frame.
MIRTAL_EQ_CLONES
void filterStereo(const Coefficients& c, float* p, int frames, Pair& x1Io, Pair& x2Io, Pair& y1Io, Pair& y2Io)
{
    // In registers for the whole block: stores through the references would
    // put a memory round trip on every frame's path.
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    Pair x1 = x1Io, x2 = x2Io, y1 = y1Io, y2 = y2Io;
    for (int i = 0; i < frames; ++i, p += 2) {
        const Pair x = {double(p[0]), double(p[1])};
        const Pair y = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        p[0] = float(y[0]);
        p[1] = float(y[1]);
    }
    x1Io = x1;
    x2Io = x2;
    y1Io = y1;
    y2Io = y2;
}

} // namespace

void Equalizer::process(float* buffer, int frames, int channels, double rate)
{
    if (m_dirty || rate != m_designedRate)
        design(rate);
    if (m_state.size() != size_t(channels))
        m_state.assign(size_t(channels), State{});
    if (frames <= 0 || channels <= 0)
        return;
    const auto settled = [](const State& s) { return std::fabs(s.y1 - s.x1) < 1e-9 && std::fabs(s.y2 - s.x2) < 1e-9; };
    if (m_params.fGain == 0.0f && std::all_of(m_state.begin(), m_state.end(), settled)) {
        // A flat band passes the sound as it is (once what an earlier gain left
        // in its memory has died away); its memory follows the sound, so a gain
        // set later starts from where a running filter would be.
        for (int c = 0; c < channels; ++c) {
            State& s = m_state[size_t(c)];
            const float* last = buffer + size_t(frames - 1) * size_t(channels) + c;
            s.x2 = s.y2 = frames > 1 ? double(last[-channels]) : s.x1;
            s.x1 = s.y1 = double(*last);
        }
        return;
    }
    const Coefficients k{m_b0, m_b1, m_b2, m_a1, m_a2};
    if (channels == 2) {
        State& l = m_state[0];
        State& r = m_state[1];
        Pair x1 = {l.x1, r.x1}, x2 = {l.x2, r.x2}, y1 = {l.y1, r.y1}, y2 = {l.y2, r.y2};
        filterStereo(k, buffer, frames, x1, x2, y1, y2);
        l = State{x1[0], x2[0], y1[0], y2[0]};
        r = State{x1[1], x2[1], y1[1], y2[1]};
    } else {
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
    // Denormals would make the filter crawl on silence.
    for (State& s : m_state) {
        if (std::fabs(s.y1) < 1e-20)
            s.y1 = 0;
        if (std::fabs(s.y2) < 1e-20)
            s.y2 = 0;
    }
}

} // namespace audio
