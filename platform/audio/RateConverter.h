// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The change of rate at the end of a tempo stream: band-limited
// interpolation (libsamplerate's sinc converter) of the frames it pulls, for
// a file at another rate than the output's and for a changed speed. At a
// step of exactly one frame it rests and the frames pass as they are. It
// starts without a seam on the frames just passed (they fill its filter),
// and it comes back to rest on a whole frame: the frames it had pulled ahead
// then pass as they are.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SRC_STATE_tag;

namespace audio {

class RateConverter {
public:
    // Where the frames come from.
    class Source {
    public:
        virtual ~Source() = default;
        // Up to `frames` frames; fewer when nothing more is there for now.
        virtual int pull(float* out, int frames) = 0;
        // Nothing more will come.
        virtual bool ended() const = 0;
    };

    explicit RateConverter(int channels);
    ~RateConverter();
    RateConverter(const RateConverter&) = delete;
    RateConverter& operator=(const RateConverter&) = delete;

    // Makes the converter's state ahead (it allocates): otherwise the first
    // step away from one frame makes it.
    void prepare();
    // Forgets everything: the next frame out is the next frame pulled, with
    // silence before it.
    void reset();
    // Up to `frames` frames, `step` pulled frames on per frame out. Fewer
    // when the source has nothing for now or has ended and all is out.
    int process(float* out, int frames, double step, Source& source);
    // Pulled frames not yet out (with the fraction): how far the source is ahead.
    double ahead() const;
    // The source has ended and everything it gave is out.
    bool finished() const { return m_finished; }
    bool resting() const { return m_resting; }

private:
    static constexpr int kChunk = 256;
    // Frames kept of what passed at rest: the filter's start.
    static constexpr int kPrime = 64;
    // Frames over which the step is nudged to land on a whole frame.
    static constexpr int kLanding = 64;

    void start();
    void setStep(double step);
    void keep(const float* frames, int count);
    int passKept(float* out, int frames);

    SRC_STATE_tag* m_state = nullptr;
    const size_t m_channels;
    bool m_resting = true;
    bool m_finished = false;
    bool m_ended = false; // the source said so; the converter was told
    double m_step = 1;    // the step the converter runs at
    // Pulled frames: the ring of the last ones (by pulled index), the count,
    // and those waiting for the converter.
    std::vector<float> m_kept;
    size_t m_keptFrames = 0;
    std::uint64_t m_pulled = 0;
    std::uint64_t m_keptFrom = 0; // the oldest frame the ring holds
    std::vector<float> m_in;
    size_t m_inAt = 0, m_inCount = 0;
    // The pulled frame (with the fraction) of the next frame out, frames
    // still to drop after the start, and to nudge before resting.
    double m_at = 0;
    int m_drop = 0;
    int m_landing = 0;
    double m_landingStep = 1;
    // Back at rest: the kept frames from this one pass before new ones.
    std::uint64_t m_passFrom = 0;
    bool m_passing = false;
    std::vector<float> m_scratch;
};

} // namespace audio
