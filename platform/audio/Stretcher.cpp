// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/Stretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

using RB = RubberBand::RubberBandStretcher;

constexpr size_t kBlock = 1024;

// The finer engine with its standard windows: the short window leaves
// sidebands near -50 dB on a chord and softens kicks by 3 dB. Its pitch path
// for quality resamples only off the song's own key (at the key it costs a
// fifth less than the path that always resamples, with the same sound off
// it) and moves the key on the fly without a step except into or out of the
// song's own key: there a second engine takes over, cross-faded. The stereo
// image held together; no threads of its own (it runs on the mixer's).
constexpr RB::Options kOptions = RB::OptionProcessRealTime | RB::OptionEngineFiner | RB::OptionWindowStandard |
                                 RB::OptionPitchHighQuality | RB::OptionChannelsTogether | RB::OptionThreadingNever;
// The cross-fade from one engine to the other.
constexpr int kSwitchMs = 12;

constexpr double kInputSeconds = 0.5;
// An onset: a millisecond at least 20 dB above the loudest of the 3rd to
// 12th milliseconds before it, and above -40 dBFS; one per 30 ms at most.
constexpr size_t kSlotHistory = 16;
constexpr float kOnsetRise = 10.0f;
constexpr float kOnsetFloor = 0.01f;
constexpr int kOnsetGapMs = 30;
constexpr size_t kMaxOnsets = 64;
// The stretch of output before an onset whose pre-echo is taken down, and
// the level below the onset's peak under which it counts as pre-echo.
constexpr int kPreEchoMs = 30;
constexpr float kPreEchoBelowPeak = 0.1f;
constexpr int kPeakMs = 10;
// An onset after quiet is the source's own: its frames from a millisecond
// before it to 15 ms after it replace the engine's, read one a frame at the
// song's own key and as many as the key's factor in another (the timeline
// moves by 1.5 ms at most in that time at 10 % off the tempo, by 2 ms two
// semitones off the key), then cross-fade back to the engine's over 5 ms.
constexpr int kSpliceMs = 15;
constexpr int kSpliceFadeMs = 5;
// The splice fades in over the 3 ms before the onset, while the engine's
// output is still pre-echo (its onset can come a millisecond early); where
// the engine's onset has begun already (the timeline off after a change of
// tempo) its frames stay.
constexpr int kSpliceLeadMs = 3;
// The rise of the input after a start.
constexpr int kRiseMs = 5;

} // namespace

Stretcher::Stretcher(int rate, int channels)
    : m_engine(std::make_unique<RB>(size_t(rate), size_t(channels), kOptions)),
      m_spare(std::make_unique<RB>(size_t(rate), size_t(channels), kOptions)), m_channels(channels),
      m_slot(std::max<size_t>(1, size_t(rate) / 1000)), m_rise(kRiseMs * m_slot), m_switchFrames(kSwitchMs * m_slot)
{
    m_engine->setMaxProcessSize(kBlock);
    m_spare->setMaxProcessSize(kBlock);
    m_planar.resize(kBlock * size_t(channels));
    m_sparePlanar.resize(kBlock * size_t(channels));
    for (int c = 0; c < channels; ++c) {
        m_planes.push_back(m_planar.data() + size_t(c) * kBlock);
        m_sparePlanes.push_back(m_sparePlanar.data() + size_t(c) * kBlock);
    }
    m_inputFrames = size_t(kInputSeconds * rate);
    m_input.resize(m_inputFrames * size_t(channels));
    m_slotPeaks.resize(kSlotHistory);
    m_onsets.resize(kMaxOnsets);
}

Stretcher::~Stretcher() = default;

void Stretcher::set(double speed, double pitchScale)
{
    if (speed != m_speed) {
        m_engine->setTimeRatio(1.0 / speed);
        if (m_switchLeft > 0)
            m_spare->setTimeRatio(1.0 / speed);
        m_speed = speed;
    }
    if (pitchScale != m_pitch) {
        // Into, out of or across the song's own key the engine's resampler
        // starts, stops or turns round, a step in its output: another
        // engine takes over there. The engine's key is the one it started
        // with; the last key asked for waits for a cross-fade under way.
        const auto side = [](double p) { return p > 1.0 ? 1 : p < 1.0 ? -1 : 0; };
        const double engineKey = m_switchLeft > 0 ? m_spareKey : m_engineKey;
        m_pitch = pitchScale;
        if (!m_started) {
            m_engine->setPitchScale(pitchScale);
            m_engineKey = pitchScale;
        } else if (side(pitchScale) != side(engineKey)) {
            if (m_switchLeft > 0)
                m_switchPending = true;
            else
                switchEngine();
        } else if (m_switchLeft > 0) {
            m_spare->setPitchScale(pitchScale);
            m_spareKey = pitchScale;
            m_switchPending = false;
        } else {
            m_engine->setPitchScale(pitchScale);
            m_engineKey = pitchScale;
        }
    }
}

void Stretcher::switchEngine()
{
    m_switchPending = false;
    // The spare starts on the input of the next frame out, from the ring:
    // its output then goes on from there.
    const auto from = std::max(std::int64_t(std::llround(m_outPos)),
                               std::max<std::int64_t>(0, m_putFrames - std::int64_t(m_inputFrames) + 1));
    m_spare->reset();
    m_spare->setTimeRatio(1.0 / m_speed);
    m_spare->setPitchScale(m_pitch);
    m_spareKey = m_pitch;
    const size_t ch = size_t(m_channels);
    for (size_t pad = m_spare->getPreferredStartPad(); pad > 0;) {
        const size_t n = std::min(pad, kBlock);
        for (size_t c = 0; c < ch; ++c)
            std::fill_n(m_sparePlanes[c], n, 0.0f);
        m_spare->process(m_sparePlanes.data(), n, false);
        pad -= n;
    }
    m_spareTrim = m_spare->getStartDelay();
    for (std::int64_t at = from; at < m_putFrames;) {
        const size_t n = std::min(size_t(m_putFrames - at), kBlock);
        for (size_t i = 0; i < n; ++i) {
            const float* f = m_input.data() + size_t((at + std::int64_t(i)) % std::int64_t(m_inputFrames)) * ch;
            // Rising from the pad's silence, as after a start.
            const std::int64_t k = at + std::int64_t(i) - from;
            const float g = k < std::int64_t(m_rise)
                                ? float(0.5 - 0.5 * std::cos(M_PI * double(k + 1) / double(m_rise + 1)))
                                : 1.0f;
            for (size_t c = 0; c < ch; ++c)
                m_sparePlanes[c][i] = f[c] * g;
        }
        m_spare->process(m_sparePlanes.data(), n, false);
        at += std::int64_t(n);
    }
    if (m_trim > 0 || m_outPos == 0) {
        // Nothing of the engine's heard yet: the spare takes over at once.
        std::swap(m_engine, m_spare);
        m_engineKey = m_spareKey;
        m_trim = m_spareTrim;
        return;
    }
    m_switchLeft = m_switchFrames;
}

void Stretcher::clear()
{
    m_switchLeft = 0;
    m_switchPending = false;
    m_engine->reset();
    m_engine->setPitchScale(m_pitch);
    m_engineKey = m_pitch;
    m_started = false;
    m_trim = 0;
    m_flushing = false;
    m_tailZeros = 0;
    m_finalSent = false;
    m_putFrames = 0;
    std::fill(m_slotPeaks.begin(), m_slotPeaks.end(), 0.0f);
    m_slotAt = 0;
    m_slotPeak = 0;
    m_slotCount = 0;
    m_lastOnset = -1000000;
    m_onsetFirst = m_onsetCount = 0;
    m_outPos = 0;
    m_outLevel = 0;
    m_gain = 1;
    m_spliceLeft = m_spliceFade = m_spliceFaded = 0;
}

void Stretcher::process(const float* frames, size_t count, bool final, std::int64_t first)
{
    const size_t ch = size_t(m_channels);
    for (size_t c = 0; c < ch; ++c) {
        float* plane = m_planes[c];
        if (frames) {
            for (size_t i = 0; i < count; ++i)
                plane[i] = frames[i * ch + c];
        } else {
            std::fill_n(plane, count, 0.0f);
        }
    }
    // The first frames after the start's silence rise over a few milliseconds:
    // a step there would come out as a click spread over the engine's window.
    if (frames && first < std::int64_t(m_rise)) {
        for (size_t i = 0; i < count && first + std::int64_t(i) < std::int64_t(m_rise); ++i) {
            const auto g = float(0.5 - 0.5 * std::cos(M_PI * double(first + std::int64_t(i) + 1) / double(m_rise + 1)));
            for (size_t c = 0; c < ch; ++c)
                m_planes[c][i] *= g;
        }
    }
    m_engine->process(m_planes.data(), count, final);
    if (m_switchLeft > 0)
        m_spare->process(m_planes.data(), count, final);
}

void Stretcher::start()
{
    // The engine wants a pad of silence before the first frame, and its
    // output then lags by its start delay: both at the ratios now set.
    for (size_t pad = m_engine->getPreferredStartPad(); pad > 0;) {
        const size_t n = std::min(pad, kBlock);
        process(nullptr, n, false);
        pad -= n;
    }
    m_trim = m_engine->getStartDelay();
    m_started = true;
}

void Stretcher::listen(const float* frames, size_t count)
{
    const size_t ch = size_t(m_channels);
    for (size_t i = 0; i < count; ++i) {
        const float* f = frames + i * ch;
        const std::int64_t at = m_putFrames + std::int64_t(i);
        std::copy_n(f, ch, m_input.data() + size_t(at % std::int64_t(m_inputFrames)) * ch);
        for (size_t c = 0; c < ch; ++c)
            m_slotPeak = std::max(m_slotPeak, std::fabs(f[c]));
        if (++m_slotAt < m_slot)
            continue;
        // A millisecond complete.
        float quiet = 0;
        for (size_t k = 3; k <= 12; ++k)
            quiet = std::max(
                quiet, m_slotPeaks[size_t(m_slotCount - std::int64_t(k) + std::int64_t(kSlotHistory)) % kSlotHistory]);
        if (m_slotCount >= 12 && m_slotPeak >= kOnsetFloor && m_slotPeak >= kOnsetRise * quiet &&
            m_slotCount - m_lastOnset >= kOnsetGapMs) {
            // The first frame of the last 3 ms well above the quiet before.
            const float above = std::max(2 * quiet, 0.1f * kOnsetFloor);
            std::int64_t onset = at;
            for (std::int64_t q = std::max<std::int64_t>(0, at + 1 - 3 * std::int64_t(m_slot)); q <= at; ++q) {
                const float* g = m_input.data() + size_t(q % std::int64_t(m_inputFrames)) * ch;
                float level = 0;
                for (size_t c = 0; c < ch; ++c)
                    level = std::max(level, std::fabs(g[c]));
                if (level > above) {
                    onset = q;
                    break;
                }
            }
            if (m_onsetCount == kMaxOnsets) {
                m_onsetFirst = (m_onsetFirst + 1) % kMaxOnsets;
                --m_onsetCount;
            }
            m_onsets[(m_onsetFirst + m_onsetCount++) % kMaxOnsets] = Onset{onset, -1};
            m_lastOnset = m_slotCount;
        }
        m_slotPeaks[size_t(m_slotCount) % kSlotHistory] = m_slotPeak;
        ++m_slotCount;
        m_slotAt = 0;
        m_slotPeak = 0;
    }
    m_putFrames += std::int64_t(count);
}

float Stretcher::sourceLevel(std::int64_t from, std::int64_t to) const
{
    const size_t ch = size_t(m_channels);
    from = std::max(from, std::max<std::int64_t>(0, m_putFrames - std::int64_t(m_inputFrames)));
    to = std::min(to, m_putFrames);
    float level = 0;
    for (std::int64_t q = from; q < to; ++q) {
        const float* g = m_input.data() + size_t(q % std::int64_t(m_inputFrames)) * ch;
        for (size_t c = 0; c < ch; ++c)
            level = std::max(level, std::fabs(g[c]));
    }
    return level;
}

void Stretcher::shape(float* frames, size_t count)
{
    const size_t ch = size_t(m_channels);
    const double slot = double(m_slot);
    const double pre = kPreEchoMs * slot;
    // The output's level falls by half in a millisecond; the gain follows its
    // target within about a quarter of one down, a millisecond up.
    const float release = float(std::exp(std::log(0.5) / slot));
    const float down = float(1.0 - std::exp(-4.0 / slot));
    const float up = float(1.0 - std::exp(-1.0 / slot));
    for (size_t i = 0; i < count; ++i) {
        float* f = frames + i * ch;
        float level = 0;
        for (size_t c = 0; c < ch; ++c)
            level = std::max(level, std::fabs(f[c]));
        m_outLevel = std::max(level, m_outLevel * release);
        while (m_onsetCount > 0 && double(m_onsets[m_onsetFirst].frame) <= m_outPos) {
            m_onsetFirst = (m_onsetFirst + 1) % kMaxOnsets;
            --m_onsetCount;
        }
        float target = 1;
        if (m_spliceLeft == 0 && m_onsetCount > 0) {
            Onset& o = m_onsets[m_onsetFirst];
            const double before = double(o.frame) - m_outPos;
            if (before <= pre) {
                if (o.peak < 0)
                    o.peak = sourceLevel(o.frame, o.frame + kPeakMs * std::int64_t(m_slot));
                if (before < kSpliceLeadMs * slot && m_outLevel < kPreEchoBelowPeak * o.peak) {
                    m_spliceAt = double(std::llround(m_outPos));
                    // In over the milliseconds before the onset, where the source is quiet.
                    m_spliceIn = std::max<size_t>(1, size_t(before / m_pitch));
                    m_spliceCopied = 0;
                    m_spliceLeft = size_t(before + kSpliceMs * slot);
                    m_spliceFade = size_t(kSpliceFadeMs * slot);
                    m_spliceFaded = 0;
                    m_onsetFirst = (m_onsetFirst + 1) % kMaxOnsets;
                    --m_onsetCount;
                } else if (m_outLevel < kPreEchoBelowPeak * o.peak) {
                    const auto t = std::int64_t(m_outPos);
                    const float source = sourceLevel(t - std::int64_t(m_slot), t + std::int64_t(m_slot));
                    target = std::min(1.0f, (source + 1e-6f) / (m_outLevel + 1e-6f));
                    // Back to the engine's own frames within the last millisecond.
                    if (before < slot)
                        target = std::max(target, float(1.0 - before / slot));
                }
            }
        }
        if (m_spliceLeft > 0 || m_spliceFaded < m_spliceFade) {
            // In another key the source's frames are read faster or slower:
            // the onset at the engine's pitch, interpolated between frames.
            const auto whole = std::int64_t(m_spliceAt);
            const double frac = m_spliceAt - double(whole);
            if (whole + (frac > 0 ? 2 : 0) >= m_putFrames || whole - 1 < m_putFrames - std::int64_t(m_inputFrames)) {
                m_spliceLeft = 0; // the source has no more: the engine's frames from here
                m_spliceFaded = m_spliceFade;
            } else {
                double w = 1;
                if (m_spliceLeft > 0) {
                    --m_spliceLeft;
                    if (m_spliceCopied < m_spliceIn)
                        w = 0.5 - 0.5 * std::cos(M_PI * double(++m_spliceCopied) / double(m_spliceIn));
                } else {
                    w = 0.5 + 0.5 * std::cos(M_PI * double(++m_spliceFaded) / double(m_spliceFade));
                }
                // The engine's part keeps the gain it had (its pre-echo taken down).
                const auto at = [&](std::int64_t q) {
                    const auto n = std::int64_t(m_inputFrames);
                    return m_input.data() + size_t((q % n + n) % n) * ch;
                };
                const float* g = at(whole);
                const double own = m_spliceCopied < m_spliceIn ? m_gain : 1.0;
                for (size_t c = 0; c < ch; ++c) {
                    double v = g[c];
                    if (frac > 0) {
                        // Catmull-Rom through the frames around.
                        const double a = at(whole - 1)[c], b = g[c], d = at(whole + 1)[c], e = at(whole + 2)[c];
                        v = b +
                            0.5 * frac * (d - a + frac * (2 * a - 5 * b + 4 * d - e + frac * (3 * (b - d) + e - a)));
                    }
                    f[c] = float(w * v + (1 - w) * own * double(f[c]));
                }
                m_spliceAt += m_pitch;
                if (m_spliceCopied >= m_spliceIn)
                    m_gain = 1;
                m_outPos += m_speed;
                continue;
            }
        }
        if (target < m_gain)
            m_gain += (target - m_gain) * down;
        else if (m_gain < 1)
            m_gain = m_gain + (target - m_gain) * up > 0.9999f ? 1.0f : m_gain + (target - m_gain) * up;
        if (m_gain != 1.0f) {
            for (size_t c = 0; c < ch; ++c)
                f[c] *= m_gain;
        }
        m_outPos += m_speed;
    }
}

void Stretcher::put(const float* frames, int count)
{
    if (!m_started)
        start();
    const size_t ch = size_t(m_channels);
    for (size_t at = 0; at < size_t(count);) {
        const size_t n = std::min(size_t(count) - at, kBlock);
        const std::int64_t first = m_putFrames;
        listen(frames + at * ch, n);
        process(frames + at * ch, n, false, first);
        at += n;
    }
}

void Stretcher::flush()
{
    if (!m_started)
        start();
    // The engine's last call keeps back about its start delay of the input:
    // silence after the end brings it all out (the caller stops at the end).
    m_flushing = true;
    m_tailZeros = m_engine->getPreferredStartPad() + size_t(double(m_engine->getStartDelay()) * m_speed) + kBlock;
}

int Stretcher::receive(float* out, int frames)
{
    if (!m_started)
        return 0;
    const size_t ch = size_t(m_channels);
    size_t got = 0;
    while (got < size_t(frames)) {
        const int ready = m_engine->available();
        if (ready <= 0) {
            if (ready == 0 && m_tailZeros > 0) {
                const size_t n = std::min(m_tailZeros, kBlock);
                process(nullptr, n, false);
                m_tailZeros -= n;
                continue;
            }
            if (ready == 0 && m_flushing && !m_finalSent) {
                m_engine->process(m_planes.data(), 0, true);
                if (m_switchLeft > 0)
                    m_spare->process(m_planes.data(), 0, true);
                m_finalSent = true;
                continue;
            }
            break;
        }
        size_t want = m_trim > 0 ? m_trim : size_t(frames) - got;
        if (m_switchLeft > 0 && m_trim == 0) {
            // Both engines' frames, as many as both have.
            const int spareReady = m_spare->available();
            if (spareReady <= 0) {
                if (spareReady < 0 || m_flushing) {
                    // The spare has ended: the engine plays out alone.
                    m_switchLeft = 0;
                    m_switchPending = false;
                    continue;
                }
                break;
            }
            if (m_spareTrim > 0) {
                m_spareTrim -=
                    m_spare->retrieve(m_sparePlanes.data(), std::min({size_t(spareReady), m_spareTrim, kBlock}));
                continue;
            }
            want = std::min({want, size_t(spareReady), m_switchLeft});
        }
        const size_t n = m_engine->retrieve(m_planes.data(), std::min({size_t(ready), want, kBlock}));
        if (n == 0)
            break;
        if (m_trim > 0) {
            m_trim -= std::min(m_trim, n);
            continue;
        }
        float* o = out + got * ch;
        if (m_switchLeft > 0) {
            const size_t m = m_spare->retrieve(m_sparePlanes.data(), n);
            for (size_t i = 0; i < n; ++i) {
                const size_t done = m_switchFrames - m_switchLeft + i + 1;
                const double g = i < m ? 0.5 - 0.5 * std::cos(M_PI * double(done) / double(m_switchFrames)) : 0.0;
                for (size_t c = 0; c < ch; ++c)
                    o[i * ch + c] =
                        float((1 - g) * double(m_planes[c][i]) + g * double(i < m ? m_sparePlanes[c][i] : 0.0f));
            }
            m_switchLeft -= n;
            if (m_switchLeft == 0) {
                std::swap(m_engine, m_spare);
                m_engineKey = m_spareKey;
                m_trim = 0;
            }
        } else {
            for (size_t c = 0; c < ch; ++c) {
                const float* plane = m_planes[c];
                for (size_t i = 0; i < n; ++i)
                    o[i * ch + c] = plane[i];
            }
        }
        shape(o, n);
        got += n;
        if (m_switchPending && m_switchLeft == 0)
            switchEngine();
    }
    return int(got);
}

} // namespace audio
