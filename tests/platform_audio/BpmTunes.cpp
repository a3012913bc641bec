// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "BpmTunes.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>

namespace bpmtunes {

namespace {

// Synthesizes short stereo test tunes with an exactly known tempo. A tune's name selects a set of
// instrument switches, and render walks the beat grid, building a small sound function for each
// note and adding it to a shared mix buffer. Several of these functions carry their own oscillator
// or filter state, so they depend on being called one sample at a time, in order. The finished mix
// is scaled to a fixed peak. Random timing and noise come from seeds derived from the name and
// position, so the same request gives the same samples.
constexpr double kPi = 3.14159265358979323846;

// Chord tones in Hz: G, C, D, Em and a bar-by-bar progression.
const double kChords[4][3] = {
    {196.0, 246.9, 293.7}, {261.6, 329.6, 392.0}, {293.7, 370.0, 440.0}, {164.8, 196.0, 246.9}};
// Indices into kChords, one per four-beat bar, so the harmony repeats after 32 beats.
const int kProgression[8] = {0, 0, 1, 0, 2, 2, 0, 3};
// A melody in G major, in scale steps over a G (0 = G3).
const int kMelody[16] = {4, 4, 5, 7, 7, 5, 4, 2, 0, 0, 2, 4, 4, 2, 2, -1};

// Splits a scale step into octave and major-scale degree. Step 11 is octave 1, degree 4, or 19
// semitones above 196 Hz, about 587 Hz. Negative steps work down to -7: step -1 gives degree 6 one
// octave down, about 185 Hz.
double scaleHz(int step)
{
    static const int semis[7] = {0, 2, 4, 5, 7, 9, 11};
    int octave = step >= 0 ? step / 7 : -1;
    const int degree = ((step % 7) + 7) % 7;
    return 196.0 * std::pow(2.0, octave + semis[degree] / 12.0);
}

// A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits. Equal
// seeds replay equal sequences.
class Rng {
public:
    // The multiplication spreads neighbouring seeds apart, which matters because callers pass seed
    // + b for successive beats.
    explicit Rng(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    double uniform() // -1 .. 1
    {
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low eight bits, the least random ones in such a generator. The remaining 24
        // bits divided by 2^23 give 0 up to just under 2, so the result can be -1 but not 1.
        return double(m_state >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t m_state;
};

// One voice of sound: a mono function of the time since its start.
using Voice = std::function<double(double t)>;

// Sums voices into interleaved left and right samples. Overlapping notes simply add up, and
// nothing is limited until take() scales the whole buffer.
class Mix {
public:
    Mix(double seconds, int rate) : m_rate(rate), m_out(size_t(seconds * rate) * 2, 0.0f) {}

    // Adds `voice` from `at` for `length` seconds, panned -1 (left) to 1 (right).
    void add(double at, double length, double gain, double pan, const Voice& voice)
    {
        const size_t frames = m_out.size() / 2;
        // Timing jitter can put the first note slightly before zero, and a negative double must
        // not be converted to size_t. The note then starts part-way in, at t = -at.
        const auto first = size_t(std::max(0.0, at) * m_rate);
        // Notes running past the end are cut off, and one starting beyond it adds nothing because
        // first is then not below last.
        const size_t last = std::min(frames, size_t((at + length) * m_rate));
        // Equal-power panning: the squares of left and right sum to gain squared, so loudness
        // holds across positions. Centre gives each side about 0.707 of the gain. A pan outside -1
        // to 1 would take the root of a negative number.
        const double left = gain * std::sqrt(0.5 * (1 - pan)), right = gain * std::sqrt(0.5 * (1 + pan));
        for (size_t i = first; i < last; ++i) {
            // Called once per frame in rising order, as the stateful voices need. Since first is
            // rounded down, t can begin below zero by less than one sample.
            const double v = voice(double(i) / m_rate - at);
            m_out[2 * i] += float(v * left);
            m_out[2 * i + 1] += float(v * right);
        }
    }

    // Scales the loudest sample to 0.8 and moves the buffer out, so the mix is spent after this
    // call.
    std::vector<float> take()
    {
        float peak = 0;
        for (float v : m_out)
            peak = std::max(peak, std::fabs(v));
        // An all-zero mix stays as it is instead of being divided by zero.
        if (peak > 0)
            for (float& v : m_out)
                v *= 0.8f / peak;
        return std::move(m_out);
    }

    int rate() const { return m_rate; }

private:
    int m_rate;
    std::vector<float> m_out;
};

Voice kick()
{
    return [](double t) {
        // The phase is the integral of a falling pitch, 50 + 90 * exp(-t / 0.03) Hz, which drops
        // from 140 Hz towards 50 Hz. Multiplying a changing frequency by t directly would give a
        // different sweep.
        const double phase = 2 * kPi * (50 * t + 90 * 0.03 * (1 - std::exp(-t / 0.03)));
        return std::sin(phase) * std::exp(-t / 0.22);
    };
}

// Noise through a one-pole high-pass, so it sounds like a snare or a hat.
Voice noise(uint32_t seed, double decay, double tone, double highPass)
{
    // The state sits behind shared pointers so the const lambda can change it. Copies of the voice
    // share that state, so each note needs a newly built voice.
    auto rng = std::make_shared<Rng>(seed);
    auto prev = std::make_shared<double>(0.0);
    return [=](double t) {
        const double n = rng->uniform();
        // Subtracts part of the previous raw sample. With highPass 0.95 a constant input shrinks
        // to 0.05 of its size, while one alternating in sign grows to 1.95.
        const double hp = n - highPass * *prev;
        *prev = n;
        // A tone of 0 leaves pure noise; the snare passes 185 for a short pitched thump.
        const double body = tone > 0 ? 0.5 * std::sin(2 * kPi * tone * t) * std::exp(-t / 0.04) : 0.0;
        return (hp * 0.6 + body) * std::exp(-t / decay);
    };
}

// Harmonics that die away, the upper ones sooner: a plucked string. Each
// harmonic is a turning, shrinking phasor, stepped one sample at a time.
Voice pluck(double hz, double decay, int rate, int harmonics = 8)
{
    struct Partial {
        std::complex<double> z, step;
    };
    auto partials = std::make_shared<std::vector<Partial>>();
    // Stops at half the sample rate, above which harmonics would alias. At 22050 Hz a 1760 Hz note
    // keeps six. Harmonic h starts at 1/h and falls to 1/e after decay / h seconds.
    for (int h = 1; h <= harmonics && hz * h < rate / 2; ++h)
        partials->push_back({std::complex<double>(0, 1.0 / h),
                             std::polar(std::exp(-double(h) / (decay * rate)), 2 * kPi * hz * h / rate)});
    return [=](double t) {
        double v = 0;
        // Each call advances one sample whatever t says, so rate must match the mix's rate or the
        // pitch and decay shift.
        for (Partial& p : *partials) {
            v += p.z.imag();
            p.z *= p.step;
        }
        // The harmonics all start at their peak, so a 2 ms ramp keeps the onset from clicking.
        return v * std::min(1.0, t / 0.002);
    };
}

// A bowed or blown tone: slow attack, steady level, vibrato, a softened sawtooth.
Voice bowed(double hz, double length, double vibrato, int rate, double attack = 0.03)
{
    struct State {
        double phase = 0, low = 0;
    };
    auto s = std::make_shared<State>();
    return [=](double t) {
        // Accumulating phase in cycles keeps the wave continuous while vibrato moves the pitch;
        // 0.004 means 0.4 percent either way.
        s->phase += hz * (1 + vibrato * std::sin(2 * kPi * 5.5 * t)) / rate;
        s->phase -= std::floor(s->phase);
        s->low += 0.3 * ((2 * s->phase - 1) - s->low);
        // The release reaches zero at length, and the clamp below keeps the envelope from turning
        // negative outside the note.
        const double env = std::min(1.0, t / attack) * std::min(1.0, (length - t) / 0.04);
        return 1.5 * s->low * std::max(0.0, env);
    };
}

// Organ-like steady chord tones.
Voice sustained(double hz, double length)
{
    // Computed from t alone, so unlike the neighbouring voices it keeps no state and needs no
    // sample rate.
    return [=](double t) {
        const double v = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t);
        const double env = std::min(1.0, t / 0.08) * std::min(1.0, (length - t) / 0.08);
        return v * std::max(0.0, env);
    };
}

// A sung vowel: a buzzing source with vibrato through three formant resonators.
Voice voice(double hz, double length, uint32_t seed, int sampleRate)
{
    struct State {
        double phase = 0;
        // The last two outputs of each resonator, newest first.
        double y[3][2] = {};
        double vowel;
    };
    auto s = std::make_shared<State>();
    // Gives 0, 0.5 or 1, moving the first formant between 650 and 800 Hz and the second between
    // 1100 and 1600 Hz, so successive notes change vowel.
    s->vowel = (seed % 3) * 0.5;
    return [=](double t) {
        const double rate = sampleRate;
        const double f = hz * (1 + 0.012 * std::sin(2 * kPi * 5.2 * t + seed));
        s->phase += f / rate;
        s->phase -= std::floor(s->phase);
        const double source = 2 * s->phase - 1;
        const double formants[3] = {650 + 150 * s->vowel, 1100 + 500 * s->vowel, 2600};
        double out = 0;
        for (int i = 0; i < 3; ++i) {
            // The pole radius r must stay below 1 or the resonator would ring ever louder; closer
            // to 1 narrows the formant.
            const double r = 0.985, w = 2 * kPi * formants[i] / rate;
            const double y = source * (1 - r) + 2 * r * std::cos(w) * s->y[i][0] - r * r * s->y[i][1];
            // The older output has to be shifted before the newest is overwritten.
            s->y[i][1] = s->y[i][0];
            s->y[i][0] = y;
            out += y / (i + 1);
        }
        const double env = std::min(1.0, t / 0.12) * std::min(1.0, (length - t) / 0.1);
        return out * 8 * std::max(0.0, env);
    };
}

struct Style {
    bool kick13 = false;  // kick on beats 1 and 3
    bool kickAll = false; // kick on every beat
    bool snare24 = false;
    bool hats = false;        // eighths
    bool bass = false;        // root and fifth on 1 and 3
    bool walkingBass = false; // a note each beat
    bool chop = false;        // plucked chord on 2 and 4
    bool strum = false;       // strummed chord each beat
    bool offbeatChords = false;
    bool banjo = false;       // sixteenth-note rolls
    bool fiddle = false;      // eighth-note melody
    bool pad = false;         // sustained chords
    bool steadyTones = false; // two held tones all through (330 and 247 Hz)
    bool clicks = false;      // quiet rim clicks on each beat
    bool singer = false;
    double swing = 0.5; // where the off-beat eighth falls within the beat
    double level = 1;   // of the drums
};

// An unmatched name leaves every instrument off, which renders as silence, so these strings must
// match those in tunes().
Style styleOf(const std::string& name)
{
    Style s;
    if (name == "hoedown boom-chick") {
        s.kick13 = s.snare24 = s.bass = s.chop = s.fiddle = true;
    } else if (name == "singing call") {
        s.kick13 = s.snare24 = s.walkingBass = s.pad = s.singer = true;
        s.level = 0.6;
    } else if (name == "clicks under steady tones") {
        s.clicks = s.steadyTones = true;
    } else if (name == "banjo rolls") {
        s.banjo = s.bass = s.snare24 = true;
        s.level = 0.5;
    } else if (name == "swing shuffle") {
        s.kick13 = s.snare24 = s.hats = s.walkingBass = s.pad = true;
        s.swing = 0.66;
    } else if (name == "slow country") {
        s.kick13 = s.snare24 = s.bass = s.offbeatChords = true;
    } else if (name == "fast hoedown") {
        s.kick13 = s.snare24 = s.bass = s.chop = s.fiddle = s.banjo = true;
    } else if (name == "organ chords") {
        s.pad = s.bass = s.kick13 = true;
        s.level = 0.35;
    } else if (name == "plucked chords") {
        s.strum = s.bass = true;
    } else if (name == "voice and guitar") {
        s.strum = s.singer = true;
        s.swing = 0.62;
    } else if (name == "four on the floor") {
        s.kickAll = s.snare24 = s.hats = s.pad = s.walkingBass = true;
        s.swing = 0.5;
    } else if (name == "swing singing call") {
        s.hats = s.walkingBass = s.singer = s.snare24 = s.pad = true;
        s.swing = 0.66;
        s.level = 0.5;
    } else if (name == "oom-pah") {
        s.bass = s.offbeatChords = s.fiddle = true;
    } else if (name == "fiddle and voice") {
        s.fiddle = s.singer = s.pad = true;
    }
    return s;
}

} // namespace

const std::vector<TuneSpec>& tunes()
{
    // Built once on the first call and kept until the program ends, so references and iterators
    // into it stay valid.
    static const std::vector<TuneSpec> all = {
        {"hoedown boom-chick", 128.0},
        {"singing call", 126.0},
        {"clicks under steady tones", 124.0},
        {"banjo rolls", 132.5},
        {"swing shuffle", 112.0},
        {"slow country", 100.0},
        {"fast hoedown", 140.0},
        {"organ chords", 118.5},
        {"plucked chords", 128.0},
        {"voice and guitar", 106.0},
        {"four on the floor", 122.0},
        {"swing singing call", 114.3},
        {"oom-pah", 136.0},
        {"fiddle and voice", 120.7},
    };
    return all;
}

std::vector<float> render(const TuneSpec& tune, double seconds, int rate)
{
    const Style s = styleOf(tune.name);
    Mix mix(seconds, rate);
    const double beat = 60.0 / tune.bpm;
    uint32_t seed = 1;
    for (const char* c = tune.name; *c; ++c)
        seed = seed * 31 + uint32_t(*c);
    // One generator supplies the timing offsets in call order, so an added or removed draw shifts
    // the jitter of later notes.
    Rng rng(seed);
    auto humanize = [&] { return 0.004 * rng.uniform(); };
    // The extra beat covers the partial one at the end: 31 seconds at 128 BPM holds 66.1 beats, so
    // 67 are visited.
    const int beats = int(seconds / beat) + 1;

    if (s.steadyTones) {
        mix.add(0, seconds, 0.5, -0.3, sustained(330.0, seconds));
        mix.add(0, seconds, 0.5, 0.3, sustained(247.0, seconds));
    }
    for (int b = 0; b < beats; ++b) {
        const double at = b * beat;
        const int inBar = b % 4;
        const int chord = kProgression[(b / 4) % 8];
        const double* tones = kChords[chord];
        if (s.kickAll || (s.kick13 && inBar % 2 == 0))
            mix.add(at + humanize(), 0.5, 0.9 * s.level, 0, kick());
        if (s.snare24 && inBar % 2 == 1)
            mix.add(at + humanize(), 0.3, 0.5 * s.level, 0.1, noise(seed + b, 0.09, 185, 0.2));
        if (s.clicks)
            mix.add(at, 0.03, 0.25, 0, noise(seed + b, 0.006, 0, 0.9));
        // The seed offsets differ within a beat (0 and 6 at swing 0.66) and stay below the step of
        // 7 between beats, so no two hats share their noise.
        if (s.hats)
            for (double off : {0.0, s.swing})
                mix.add(at + off * beat + humanize(), 0.1, (off == 0 ? 0.18 : 0.12) * s.level, 0.5,
                        noise(seed + 7 * b + int(off * 10), 0.02, 0, 0.95));
        if (s.bass && inBar % 2 == 0)
            mix.add(at, beat * 1.8, 0.55, 0, pluck(tones[inBar == 0 ? 0 : 2] / 2, 0.8, rate, 5));
        if (s.walkingBass) {
            // Root, third and fifth, then about a semitone above the third. Halved below, a G bar
            // walks 98, 123, 147 and 131 Hz.
            const double walk[4] = {tones[0], tones[1], tones[2], tones[1] * 1.06};
            mix.add(at, beat * 0.95, 0.5, 0, pluck(walk[inBar] / 2, 1.0, rate, 5));
        }
        if (s.chop && inBar % 2 == 1)
            for (int n = 0; n < 3; ++n)
                mix.add(at + 0.008 * n, beat * 0.9, 0.18, -0.4, pluck(tones[n], 0.25, rate));
        // Strums alternate direction: even beats run from n = 0 upwards, odd beats start with n =
        // 2 and reach n = 0 after 24 ms.
        if (s.strum)
            for (int n = 0; n < 3; ++n)
                mix.add(at + (inBar % 2 ? 0.012 * (2 - n) : 0.012 * n), beat * 1.5, 0.2, -0.3,
                        pluck(tones[n] * (n == 0 ? 1 : 2), 0.5, rate));
        if (s.offbeatChords)
            for (int n = 0; n < 3; ++n)
                mix.add(at + s.swing * beat, beat * 0.45, 0.16, 0.4, pluck(tones[n] * 2, 0.2, rate));
        if (s.banjo) {
            const int roll[4] = {0, 1, 2, 1};
            for (int k = 0; k < 4; ++k)
                mix.add(at + k * beat / 4 + humanize() * 0.5, beat, 0.12, 0.5,
                        pluck(tones[roll[k]] * 2 * (k == 2 ? 2 : 1), 0.3, rate, 10));
        }
        if (s.pad && inBar == 0)
            for (int n = 0; n < 3; ++n)
                mix.add(at, beat * 4, 0.13, n - 1.0, sustained(tones[n], beat * 4));
        if (s.fiddle) {
            for (int half = 0; half < 2; ++half) {
                const int st = kMelody[(b * 2 + half) % 16];
                if (st < 0)
                    continue;
                const double off = half ? s.swing : 0.0;
                // The two lengths sum to one beat, so a later off-beat lengthens the first note
                // and shortens the second.
                const double len = (half ? 1 - s.swing : s.swing) * beat;
                mix.add(at + off * beat, len, 0.12, 0.3, bowed(scaleHz(st + 7), len, 0.004, rate, 0.05));
            }
        }
    }
    if (s.singer) {
        // Sung phrases on the beat grid, some notes tied over or pushed ahead,
        // each sung a little early or late, with a breath between phrases.
        static const double lengths[8] = {1, 1, 2, 1.5, 0.5, 1, 1, 4};
        double at = 0;
        int note = 0;
        // Jitter of up to 30 ms goes only into the placed note, not into at, so the singer never
        // drifts off the grid. The eight lengths span 12 beats.
        while (at < seconds) {
            const int st = kMelody[note % 16];
            const double len = lengths[note % 8] * beat;
            if (st >= 0)
                mix.add(at + 0.03 * rng.uniform(), len * 0.95, 0.35, 0,
                        voice(scaleHz(st + 7), len * 0.95, uint32_t(note), rate));
            // Rests advance the time too, which holds the gap open and lets the loop end.
            at += len;
            ++note;
        }
    }
    return mix.take();
}

} // namespace bpmtunes
