// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Time stretch and pitch shift of interleaved float frames as they come,
// through Rubber Band's finer engine in its real-time mode: partials stay
// exact and clean. The engine's own start delay is padded and trimmed here,
// so the first frame out after a clear is the first frame put's own. The
// engine resamples only off the song's own key; where the key goes into, out
// of or across it, a second engine started on the same input takes over,
// cross-faded.
//
// The engine's long windows spread a little of each sharp onset (a kick
// after a quiet moment) over the 30 ms before it and weaken its first cycle.
// That pre-echo is turned down to the level the source has there: the frames
// before a detected onset are scaled by the source's level over the
// output's, never up, and only where the output stays well below the
// onset's own peak. The onset itself is the source's: its frames from 3 ms
// before it to 15 ms after it replace the engine's, faded in over the quiet
// before it and out over 5 ms; in another key they are read faster or
// slower (interpolated), so the onset sounds in the engine's key. Anywhere
// else the engine's frames pass untouched. After a start (the song's own
// tempo left in the middle of the music) the input rises over 5 ms: a step
// from the start's silence would come out as a click.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace audio {

class Stretcher {
public:
    Stretcher(int rate, int channels);
    ~Stretcher();
    Stretcher(const Stretcher&) = delete;
    Stretcher& operator=(const Stretcher&) = delete;

    // Input frames per output frame, and the factor on every frequency.
    void set(double speed, double pitchScale);
    // Forgets everything put: the next frame put is the next frame out.
    void clear();
    void put(const float* frames, int count);
    // Up to `frames` frames of what is ready.
    int receive(float* out, int frames);
    // The input has ended: what the engine holds comes out, then silence.
    void flush();

private:
    struct Onset {
        std::int64_t frame = 0; // input frame
        float peak = -1;        // the source's peak in the 10 ms from it, once asked
    };

    void start();
    // Another engine takes over at the key now set, started on the input
    // of the next frame out, and cross-fades in.
    void switchEngine();
    // The zeros of a pad or the frames of `frames`, a block at most, the
    // first of them input frame `first`.
    void process(const float* frames, size_t count, bool final, std::int64_t first = 0);
    // Keeps the input frames and finds the onsets among them.
    void listen(const float* frames, size_t count);
    float sourceLevel(std::int64_t from, std::int64_t to) const;
    // The pre-echo of the onsets ahead taken down in `count` output frames.
    void shape(float* frames, size_t count);

    std::unique_ptr<RubberBand::RubberBandStretcher> m_engine;
    // The engine that takes over into or out of the song's own key, made
    // with the first: the mixer's thread makes nothing.
    std::unique_ptr<RubberBand::RubberBandStretcher> m_spare;
    const int m_channels;
    const size_t m_slot; // frames in a millisecond
    const size_t m_rise; // input frames faded in after a start
    const size_t m_switchFrames;
    size_t m_switchLeft = 0;                // output frames of the cross-fade to the spare still to go
    size_t m_spareTrim = 0;                 // the spare's start delay still to drop
    bool m_switchPending = false;           // another switch once this one is done
    double m_engineKey = 1, m_spareKey = 1; // the key each engine plays in
    double m_speed = 1, m_pitch = 1;
    bool m_started = false;
    size_t m_trim = 0; // frames still to drop from the output: the engine's start delay
    bool m_flushing = false;
    size_t m_tailZeros = 0; // silence still to put after the end
    bool m_finalSent = false;
    // Planar scratch of the engine's calls, sized once.
    std::vector<float> m_planar;
    std::vector<float*> m_planes;
    std::vector<float> m_sparePlanar;
    std::vector<float*> m_sparePlanes;

    // The input of the last half second, a ring indexed by input frame.
    std::vector<float> m_input;
    size_t m_inputFrames = 0;
    std::int64_t m_putFrames = 0; // input frames put since the start
    // Onsets: the peaks of the last milliseconds of input, and the onsets found.
    std::vector<float> m_slotPeaks;
    size_t m_slotAt = 0; // frames of the current millisecond seen
    float m_slotPeak = 0;
    std::int64_t m_slotCount = 0;
    std::int64_t m_lastOnset = -1000000;
    std::vector<Onset> m_onsets; // a ring
    size_t m_onsetFirst = 0, m_onsetCount = 0;
    // The output: the input frame each output frame stands for, its level,
    // and the gain on it.
    double m_outPos = 0;
    float m_outLevel = 0;
    float m_gain = 1;
    // An onset's own frames in place of the engine's: the next input frame
    // copied (with a fraction in another key), the frames still to copy,
    // then the cross-fade back.
    double m_spliceAt = 0;
    size_t m_spliceIn = 1, m_spliceCopied = 0;
    size_t m_spliceLeft = 0;
    size_t m_spliceFade = 0, m_spliceFaded = 0;
};

} // namespace audio
