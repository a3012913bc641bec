// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Effects applied to a channel's output, and the one effect type offered: a
// peaking equaliser band (centre, bandwidth in semitones, gain in dB).
#include "platform/audio/Bass.h"

#include <vector>

namespace audio {

class Effect {
public:
    virtual ~Effect() = default;
    // In place, interleaved frames at `rate`.
    virtual void process(float* buffer, int frames, int channels, double rate) = 0;
    // Clears the internal state; the parameters stay.
    virtual void reset() = 0;
    virtual bool setParameters(const void* params) = 0;
    virtual void getParameters(void* params) const = 0;
};

class Equalizer : public Effect {
public:
    Equalizer();

    void process(float* buffer, int frames, int channels, double rate) override;
    void reset() override;
    bool setParameters(const void* params) override;
    void getParameters(void* params) const override;

    // Bands in order over the same frames, as process() on each in turn
    // would, but stereo bands go through in one pass up to three at a time:
    // each band's recursion waits only for its own last output, so the
    // bands' waits overlap.
    static void processChain(Equalizer* const* bands, int count, float* buffer, int frames, int channels, double rate);

private:
    void design(double rate);
    void prepare(int channels, double rate);
    // A flat band with nothing left in its memory passes the sound as it is.
    bool passesUnchanged() const;
    // The memory of a band that passes the sound follows the sound.
    void follow(const float* buffer, int frames, int channels);
    void filter(float* buffer, int frames, int channels);
    void flushDenormals();

    BASS_DX8_PARAMEQ m_params;
    double m_designedRate = 0;
    bool m_dirty = true;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<State> m_state;
};

} // namespace audio
