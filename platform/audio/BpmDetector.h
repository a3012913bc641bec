// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The tempo of music from where its notes start: the rise of a log spectrum
// frame by frame (so held chords and voices, which do not rise, weigh
// nothing), then how that pulse repeats over many beats, which pins the
// tempo within a few hundredths of a beat per minute. A preference for the
// tempi dances use picks among the octaves the pulse allows.
#include <complex>
#include <vector>

namespace audio {

class BpmDetector {
public:
    BpmDetector(int channels, int rate);

    // Interleaved float samples of the channel count given.
    void input(const float* samples, int frames);
    // The tempo in beats per minute (about 50 to 220), 0 when no pulse was found.
    float bpm() const;

private:
    void analyseFrame();

    int m_channels;
    int m_decimation;
    double m_frameRate;
    double m_sum = 0;
    int m_summed = 0;
    std::vector<float> m_ring; // the latest analysis window, decimated mono, from m_pos on
    int m_pos = 0;
    int m_filled = 0;
    int m_sinceHop = 0;
    std::vector<float> m_window;
    std::vector<std::complex<float>> m_twiddle;
    std::vector<std::complex<float>> m_packed;
    std::vector<std::complex<float>> m_spectrum;
    std::vector<int> m_bandEdges;  // first bin of each band, and the end
    std::vector<float> m_previous; // log levels of the bands in the last frame
    std::vector<float> m_onsets;   // the rise of each frame
};

} // namespace audio
