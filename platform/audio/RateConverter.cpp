// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/RateConverter.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// The fastest of the sinc converters: its images and aliases stay near
// -97 dB, at a small share of what the stretcher costs.
constexpr int kQuality = SRC_SINC_FASTEST;
// The pulled frames kept: what the converter may hold ahead at the steps a
// tempo stream asks for (a chunk waiting and its filter's reach).
constexpr size_t kKeptFrames = 8192;

} // namespace

RateConverter::RateConverter(int channels) : m_channels(size_t(std::max(1, channels)))
{
    m_kept.resize(kKeptFrames * m_channels);
    m_keptFrames = kKeptFrames;
    m_in.resize(size_t(kChunk) * m_channels);
    m_scratch.resize(size_t(kPrime) * m_channels);
}

RateConverter::~RateConverter()
{
    if (m_state)
        src_delete(m_state);
}

void RateConverter::prepare()
{
    if (m_state)
        return;
    int error = 0;
    m_state = src_new(kQuality, int(m_channels), &error);
}

void RateConverter::reset()
{
    m_resting = true;
    m_finished = false;
    m_ended = false;
    m_pulled = 0;
    m_keptFrom = 0;
    m_inAt = m_inCount = 0;
    m_at = 0;
    m_drop = 0;
    m_landing = 0;
    m_passing = false;
}

double RateConverter::ahead() const
{
    if (m_passing)
        return double(m_pulled - m_passFrom);
    if (m_resting)
        return 0;
    return std::max(0.0, double(m_pulled) - m_at);
}

void RateConverter::keep(const float* frames, int count)
{
    size_t n = size_t(count);
    if (n > m_keptFrames) {
        frames += (n - m_keptFrames) * m_channels;
        m_pulled += n - m_keptFrames;
        n = m_keptFrames;
    }
    const size_t slot = size_t(m_pulled % m_keptFrames);
    const size_t first = std::min(n, m_keptFrames - slot);
    std::copy_n(frames, first * m_channels, m_kept.data() + slot * m_channels);
    std::copy_n(frames + first * m_channels, (n - first) * m_channels, m_kept.data());
    m_pulled += n;
    m_keptFrom = std::max(m_keptFrom, m_pulled > m_keptFrames ? m_pulled - m_keptFrames : 0);
}

int RateConverter::passKept(float* out, int frames)
{
    const auto n = size_t(std::min<std::uint64_t>(std::uint64_t(frames), m_pulled - m_passFrom));
    const size_t slot = size_t(m_passFrom % m_keptFrames);
    const size_t first = std::min(n, m_keptFrames - slot);
    std::copy_n(m_kept.data() + slot * m_channels, first * m_channels, out);
    std::copy_n(m_kept.data(), (n - first) * m_channels, out + first * m_channels);
    m_passFrom += n;
    if (m_passFrom == m_pulled)
        m_passing = false;
    return int(n);
}

void RateConverter::setStep(double step)
{
    if (step == m_step)
        return;
    // A step, not the glide over the next call the converter makes of a new ratio.
    src_set_ratio(m_state, 1.0 / step);
    m_step = step;
}

void RateConverter::start()
{
    prepare();
    src_reset(m_state);
    m_step = 0;
    // The frames just passed fill the filter: their own output is dropped,
    // and the first frame out is the next pulled frame's, as at rest.
    const auto prime = std::min<std::uint64_t>(kPrime, m_pulled - m_keptFrom);
    const std::uint64_t from = m_pulled - prime;
    const size_t slot = size_t(from % m_keptFrames);
    const size_t first = std::min(size_t(prime), m_keptFrames - slot);
    std::copy_n(m_kept.data() + slot * m_channels, first * m_channels, m_in.data());
    std::copy_n(m_kept.data(), (size_t(prime) - first) * m_channels, m_in.data() + first * m_channels);
    m_inAt = 0;
    m_inCount = size_t(prime);
    m_drop = int(prime);
    m_at = double(from);
    m_landing = 0;
    m_resting = false;
}

int RateConverter::process(float* out, int frames, double step, Source& source)
{
    const size_t ch = m_channels;
    int produced = 0;
    while (produced < frames && !m_finished) {
        if (m_passing) {
            produced += passKept(out + size_t(produced) * ch, frames - produced);
            continue;
        }
        if (m_resting) {
            if (step == 1.0) {
                const int asked = frames - produced;
                float* const o = out + size_t(produced) * ch;
                const int n = source.pull(o, asked);
                if (n > 0) {
                    // Only what a start would need is kept.
                    const int k = std::min(n, kPrime);
                    if (k < n) {
                        m_pulled += std::uint64_t(n - k);
                        m_keptFrom = m_pulled;
                    }
                    keep(o + size_t(n - k) * ch, k);
                    produced += n;
                }
                if (n < asked) {
                    m_finished = source.ended();
                    break;
                }
                continue;
            }
            if (!m_state)
                prepare();
            if (!m_state)
                return produced; // out of memory: silence rather than a wrong rate
            start();
        }
        if (step != 1.0) {
            m_landing = 0;
        } else if (m_drop == 0 && m_landing == 0) {
            // Back to one frame a frame: from a whole frame on, the frames pass as they are.
            const double whole = std::ceil(m_at - 1e-6);
            if (whole - m_at < 1e-6) {
                m_passFrom = std::uint64_t(std::max(whole, double(m_keptFrom)));
                m_passing = m_passFrom < m_pulled;
                m_resting = true;
                m_inCount = 0;
                continue;
            }
            m_landing = kLanding;
            m_landingStep = 1.0 + (whole - m_at) / kLanding;
        }
        const double s = m_drop > 0 ? 1.0 : m_landing > 0 ? m_landingStep : step;
        setStep(s);
        long limit = frames - produced;
        if (m_drop > 0)
            limit = m_drop;
        else if (m_landing > 0)
            limit = std::min<long>(limit, m_landing);
        if (m_inCount == 0 && !m_ended) {
            const int n = source.pull(m_in.data(), kChunk);
            if (n > 0) {
                keep(m_in.data(), n);
                m_inAt = 0;
                m_inCount = size_t(n);
            } else {
                m_ended = source.ended();
            }
        }
        SRC_DATA d{};
        d.data_in = m_in.data() + m_inAt * ch;
        d.input_frames = long(m_inCount);
        d.data_out = m_drop > 0 ? m_scratch.data() : out + size_t(produced) * ch;
        d.output_frames = limit;
        d.end_of_input = m_ended ? 1 : 0;
        d.src_ratio = 1.0 / s;
        if (src_process(m_state, &d) != 0)
            break;
        m_inAt += size_t(d.input_frames_used);
        m_inCount -= size_t(d.input_frames_used);
        const auto gen = int(d.output_frames_gen);
        m_at += double(gen) * s;
        if (m_drop > 0) {
            m_drop -= gen;
        } else {
            produced += gen;
            if (m_landing > 0) {
                m_landing -= gen;
                if (m_landing == 0)
                    m_at = std::round(m_at);
            }
        }
        if (gen == 0 && d.input_frames_used == 0) {
            if (m_ended)
                m_finished = true;
            else
                break; // nothing more for now
        }
    }
    return produced;
}

} // namespace audio
