// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Tunes of known tempo the way square dance music sounds, made in code: kick
// and snare, a bass line, plucked and sustained chords, fiddle and banjo
// lines, swing, a voice-like melody. For the beat detection's tests and its
// benchmark, which compares it with other detectors.
#include <string>
#include <vector>

namespace bpmtunes {

struct TuneSpec {
    const char* name;
    double bpm;
};

// The set, each with its true tempo.
const std::vector<TuneSpec>& tunes();

// Interleaved stereo float samples of the named tune.
std::vector<float> render(const TuneSpec& tune, double seconds, int rate);

} // namespace bpmtunes
