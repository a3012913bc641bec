// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/TempoStream.h"

#include "platform/audio/BassFx.h"
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Tempo is in percent: the lower limit makes tempoFactor() 0.05, so the divisions by it never meet
// zero, and the upper one makes it 6.
constexpr float kMinTempo = -95.0f;
constexpr float kMaxTempo = 500.0f;
constexpr float kMaxPitch = 60.0f;
constexpr float kMinFreq = 100.0f;
constexpr float kMaxFreq = 768000.0f;

} // namespace

TempoStream::TempoStream(std::shared_ptr<Channel> source, DWORD flags, bool freeSource, std::shared_ptr<Mixer> mixer)
    : Channel(flags, std::move(mixer)), m_source(std::move(source)), m_freeSource(freeSource),
      m_converter(m_source->channels())
{
    // The channel count and rate are taken from m_source, as the parameter has been moved from by
    // now; the source must not be null.
    const size_t ch = size_t(m_source->channels());
    const double rate = double(m_source->rate());
    m_feed.resize(size_t(kFeedFrames) * ch);
    m_fadeFrames = std::max(16, int(kFadeSeconds * rate));
    m_alignFrames = std::max(16, int(kAlignSeconds * rate));
    m_historyFrames = size_t(kHistorySeconds * rate);
    m_history.resize(m_historyFrames * ch);
    m_heard.resize(size_t(m_fadeFrames) * ch);
    m_blend.resize(size_t(m_fadeFrames) * ch);
    m_alignHeard.resize(size_t(m_fadeFrames) * ch);
    // Room for the widest search in alignDirect(): m_alignFrames to each side of the guess, plus
    // the m_fadeFrames before the first candidate that it is compared by.
    m_alignSource.resize(size_t(2 * m_alignFrames + 1 + m_fadeFrames) * ch);
    // The source may have been played or moved before, so the stream begins where the source
    // stands, not at 0.
    m_srcPos = double(m_source->position());
    m_segmentStart = std::uint64_t(m_srcPos);
    resetPaths(m_segmentStart);
    // A file at another rate than the output's is converted from the start:
    // the converter made here rather than on the mixer's thread.
    if (this->mixer() && this->mixer()->rate() != m_source->rate())
        m_converter.prepare();
}

double TempoStream::tempoFactor() const { return 1.0 + double(m_tempo.load()) / 100.0; }

double TempoStream::tempoFreq() const
{
    const float f = m_tempoFreq.load();
    // A stored 0 stands for the source's own rate.
    return f > 0 ? double(f) : double(m_source->rate());
}

double TempoStream::sourcePerOutput(double outRate) const
{
    // Source frames used up by one output frame. With playbackRate() equal to rate(), a tempo of
    // 100 and a frequency of 44100, an output at 48000 gives 2 * 44100 / 48000 = 1.8375.
    return tempoFactor() * tempoFreq() * (playbackRate() / double(rate())) / outRate;
}

float TempoStream::rateRatio() const
{
    return float(tempoFactor() * tempoFreq() / double(rate()) * (playbackRate() / double(rate())));
}

// The resampling step leaves the tempo out, because the stretcher has already applied it to the
// frames that get here.
double TempoStream::rateStep(double outRate) const
{
    // The rate plays the source faster as a turntable does: tempo and pitch together.
    const double r = tempoFreq() * (playbackRate() / double(rate())) / outRate;
    // A ratio that misses 1 by rounding alone is given as exactly 1.
    if (std::fabs(r - 1.0) < 1e-12)
        return 1.0;
    // The converter's own limits.
    return std::clamp(r, 1.0 / 256, 256.0);
}

void TempoStream::applySettings()
{
    // The pitch is in semitones: 12 gives a factor of 2, -12 gives 0.5. pull() calls this each
    // time, so a changed attribute takes effect with the next pull.
    if (m_stretch)
        m_stretch->set(tempoFactor(), std::pow(2.0, double(m_pitch.load()) / 12.0));
}

// The frequency does not count here: the converter handles it, and the direct path can stay in
// use.
bool TempoStream::neutral() const { return m_tempo.load() == 0.0f && m_pitch.load() == 0.0f; }

// Puts both paths at one source frame, where the source itself must already stand. With the
// stretcher idle and no fade under way, the next pull() at neutral settings goes direct at once,
// without a cross-fade.
void TempoStream::resetPaths(std::uint64_t frame)
{
    if (m_stretch)
        m_stretch->clear();
    m_converter.reset();
    m_pathPos = double(frame);
    m_pathsDone = false;
    m_stretchIdle = true;
    m_flushed = false;
    m_fadeAt = 0;
    m_toDirect = false;
    m_alignFailed = false;
    // Equal read and fed positions mean that nothing is left to read again, so the next frames
    // come from the source.
    m_readPos = m_fedEnd = m_directPos = frame;
    m_historyFill = 0;
    m_heardFill = 0;
    m_heardNext = 0;
}

// Source frame f lies at f % m_historyFrames in the ring, and m_fedEnd is the frame after the
// newest one.
void TempoStream::remember(const float* frames, int n)
{
    const size_t ch = size_t(channels());
    size_t count = size_t(n);
    if (count > m_historyFrames) {
        frames += (count - m_historyFrames) * ch;
        // The frames skipped still count as fed; otherwise the rest would land in the wrong slots.
        m_fedEnd += count - m_historyFrames;
        count = m_historyFrames;
    }
    const size_t slot = size_t(m_fedEnd % m_historyFrames);
    // The part up to the ring's end, then the rest from its start: with a ring of 10, m_fedEnd 8
    // and 5 frames, 2 go to slots 8 and 9 and 3 to slots 0 to 2.
    const size_t first = std::min(count, m_historyFrames - slot);
    std::copy_n(frames, first * ch, m_history.data() + slot * ch);
    std::copy_n(frames + first * ch, (count - first) * ch, m_history.data());
    m_fedEnd += count;
    m_historyFill = std::min(m_historyFrames, m_historyFill + count);
}

bool TempoStream::inHistory(std::uint64_t from, std::uint64_t to) const
{
    // The range excludes `to`. The fill grows no faster than m_fedEnd, so the subtraction does not
    // go below zero.
    return from <= to && to <= m_fedEnd && from >= m_fedEnd - m_historyFill;
}

// Does not check the range: the caller must know that the frames are held, and ask for no more
// than the ring's size.
void TempoStream::copyHistory(float* out, std::uint64_t from, int frames) const
{
    const size_t ch = size_t(channels());
    const size_t slot = size_t(from % m_historyFrames);
    const size_t first = std::min(size_t(frames), m_historyFrames - slot);
    std::copy_n(m_history.data() + slot * ch, first * ch, out);
    std::copy_n(m_history.data(), (size_t(frames) - first) * ch, out + first * ch);
}

// Gives frames from m_readPos on: first those already taken from the source and still in the
// history, then new ones from the source. That is how the direct path can go back behind what the
// stretcher has read. A short count means that the source gave no more for now, or has ended.
int TempoStream::readFrames(float* out, int frames, bool keep)
{
    const size_t ch = size_t(channels());
    int got = 0;
    if (m_readPos < m_fedEnd) {
        got = int(std::min<std::uint64_t>(std::uint64_t(frames), m_fedEnd - m_readPos));
        copyHistory(out, m_readPos, got);
        m_readPos += std::uint64_t(got);
        if (got == frames)
            return got;
    }
    int n = 0;
    m_source->getData(out + size_t(got) * ch, frames - got, n);
    if (n <= 0)
        return got;
    if (keep) {
        remember(out + size_t(got) * ch, n);
    } else {
        // Frames the direct path hands out are never asked for again.
        m_fedEnd += std::uint64_t(n);
        // These frames were not stored, so the ring no longer runs unbroken up to m_fedEnd and
        // none of it may be used.
        m_historyFill = 0;
    }
    m_readPos += std::uint64_t(n);
    return got + n;
}

// Keeps the last m_fadeFrames frames of output, which alignDirect() compares with the source. Once
// the ring is full, m_heardNext is its oldest frame.
void TempoStream::keepOutput(const float* out, int frames)
{
    const size_t ch = size_t(channels());
    const size_t size = size_t(m_fadeFrames);
    size_t n = size_t(frames);
    if (n >= size) {
        std::copy_n(out + (n - size) * ch, size * ch, m_heard.data());
        m_heardNext = 0;
        m_heardFill = size;
        return;
    }
    const size_t first = std::min(n, size - m_heardNext);
    std::copy_n(out, first * ch, m_heard.data() + m_heardNext * ch);
    std::copy_n(out + first * ch, (n - first) * ch, m_heard.data());
    m_heardNext = (m_heardNext + n) % size;
    m_heardFill = std::min(size, m_heardFill + n);
}

// Finds the source frame at which the direct path can take over from the stretcher near
// `estimate`; -1 when the history does not hold it.
std::int64_t TempoStream::alignDirect(double estimate)
{
    const auto guess = std::int64_t(std::llround(estimate));
    const auto fedEnd = std::int64_t(m_fedEnd);
    const std::int64_t oldest = fedEnd - std::int64_t(m_historyFill);
    const std::int64_t w = m_fadeFrames;
    // Too little was heard since the last reset to compare, so the estimate itself is taken if the
    // history reaches it.
    if (m_heardFill < size_t(w))
        return guess >= oldest && guess <= fedEnd ? guess : -1;
    // The direct path continues the waveform heard last: its source frame is
    // where the last frames heard match the source best.
    const std::int64_t from = std::max(guess - m_alignFrames, oldest + w);
    // A candidate is judged by the w frames before it: hence the lower limit of oldest + w, while
    // the upper one may be m_fedEnd itself.
    const std::int64_t to = std::min(guess + m_alignFrames, fedEnd);
    if (from > to)
        return -1;
    const size_t ch = size_t(channels());
    const float* const heard = m_alignHeard.data();
    // The ring is unrolled with the oldest frame first, to run in step with the source.
    const size_t first = size_t(w) - m_heardNext;
    std::copy_n(m_heard.data() + m_heardNext * ch, first * ch, m_alignHeard.data());
    std::copy_n(m_heard.data(), m_heardNext * ch, m_alignHeard.data() + first * ch);
    const float* const src = m_alignSource.data();
    copyHistory(m_alignSource.data(), std::uint64_t(from - w), int(to - from + w));
    const auto score = [&](std::int64_t q) {
        const float* h = src + size_t(q - from) * ch;
        double dot = 0, energy = 0;
        for (size_t i = 0; i < size_t(w) * ch; ++i) {
            dot += double(heard[i]) * double(h[i]);
            energy += double(h[i]) * double(h[i]);
        }
        // Dividing by the candidate's own level keeps a loud passage from winning by loudness
        // alone. The heard level is the same for all candidates and can be left out; the small
        // term avoids a division by zero in silence.
        return dot / std::sqrt(energy + 1e-12);
    };
    // Every fourth frame, then the frames around the best; ties keep the
    // estimate. A tone matches again a period away, nearly as well: the match
    // nearest the estimate wins unless one farther matches clearly better.
    const auto near = [&](std::int64_t q) { return 1.0 - 0.25 * double(std::abs(q - guess)) / double(m_alignFrames); };
    std::int64_t best = std::clamp(guess, from, to);
    double bestScore = score(best) * near(best);
    const auto consider = [&](std::int64_t q) {
        if (q < from || q > to)
            return;
        const double sc = score(q) * near(q);
        if (sc > bestScore + 1e-9) {
            bestScore = sc;
            best = q;
        }
    };
    for (std::int64_t q = from; q <= to; q += 4)
        consider(q);
    // Fixed before the fine search, since consider() moves best. Three frames to each side cover
    // the gaps left by steps of four.
    const std::int64_t coarse = best;
    for (std::int64_t q = coarse - 3; q <= coarse + 3; ++q)
        consider(q);
    return best;
}

// Takes what the stretcher has ready and feeds it from the source until the request is met. perOut
// is the number of source frames one stretched frame stands for.
int TempoStream::renderStretch(float* out, int frames, double perOut)
{
    const size_t ch = size_t(channels());
    const double length = double(lengthFrames());
    int got = 0;
    while (got < frames) {
        int want = frames - got;
        if (m_flushed) {
            // After the flush nothing more comes than the length's worth.
            const double left = (length - m_pathPos) / perOut - double(got);
            want = std::min(want, std::max(0, int(std::ceil(left))));
            if (want == 0)
                break;
        }
        got += m_stretch->receive(out + size_t(got) * ch, want);
        if (got >= frames || m_flushed)
            break;
        const int n = readFrames(m_feed.data(), kFeedFrames, true);
        if (n > 0) {
            m_stretch->put(m_feed.data(), n);
            m_stretchIdle = false;
        } else if (m_source->position() >= m_source->lengthFrames()) {
            m_stretch->flush();
            m_flushed = true;
        } else {
            break; // the source's read-ahead has nothing yet
        }
    }
    m_pathPos = std::min(m_pathPos + double(got) * perOut, length);
    // Coming up short after the flush is the end of the stream; before it, the next call carries
    // on.
    if (m_flushed && got < frames) {
        m_pathsDone = true;
        m_pathPos = length;
    }
    return got;
}

int TempoStream::renderDirect(float* out, int frames)
{
    const int got = readFrames(out, frames, false);
    m_directPos = m_readPos;
    m_pathPos = double(m_directPos);
    // Three things make the end: a short read, a history used up and a source at its length. A
    // short read by itself leaves the path open.
    if (got < frames && m_readPos >= m_fedEnd && m_source->position() >= m_source->lengthFrames()) {
        m_pathsDone = true;
        m_pathPos = double(lengthFrames());
    }
    return got;
}

// Renders stretched frames into out, then mixes in the direct path's frames of the same stretch of
// time. The caller must ask for no more than is left of the fade, so that m_fadeAt stays within 0
// and m_fadeFrames.
int TempoStream::renderBlend(float* out, int frames, double perOut)
{
    const int n = renderStretch(out, frames, perOut);
    if (n <= 0)
        return n;
    const size_t ch = size_t(channels());
    // The direct frames come from the history, into which the stretcher's own reads have put them;
    // they can be mixed only while all n are there.
    if (m_flushed || !inHistory(m_directPos, m_directPos + std::uint64_t(n))) {
        // The end lies in what the stretcher holds: it plays out alone.
        m_toDirect = false;
        m_fadeAt = 0;
        // Keeps pull() from trying the direct path again before the settings have left neutral.
        m_alignFailed = true;
        keepOutput(out, n);
        return n;
    }
    copyHistory(m_blend.data(), m_directPos, n);
    for (int i = 0; i < n; ++i) {
        m_fadeAt += m_toDirect ? 1 : -1;
        // g is the direct path's share: 0 at the start, 0.5 halfway, 1 at m_fadeFrames. The two
        // shares add up to 1, which holds the level because the paths are aligned.
        const double g = 0.5 - 0.5 * std::cos(M_PI * double(m_fadeAt) / double(m_fadeFrames));
        float* o = out + size_t(i) * ch;
        const float* d = m_blend.data() + size_t(i) * ch;
        for (size_t c = 0; c < ch; ++c)
            o[c] = float(double(o[c]) * (1.0 - g) + double(d[c]) * g);
    }
    m_directPos += std::uint64_t(n);
    keepOutput(out, n);
    if (m_toDirect) {
        // On the way to direct the position follows the exact direct frame; on the way back it
        // stays the one renderStretch() worked out.
        m_pathPos = double(m_directPos);
        if (m_fadeAt == m_fadeFrames) {
            // All direct: the stretcher rests, and what it had read comes from the history.
            m_stretch->clear();
            m_stretchIdle = true;
            m_readPos = m_directPos;
        }
    }
    return n;
}

// m_toDirect is the path aimed at and m_fadeAt how far the fade has got: 0 is all stretcher,
// m_fadeFrames all direct. The settings choose the aim first, then the loop renders by whichever
// state holds.
int TempoStream::pull(float* out, int frames)
{
    const bool isNeutral = neutral();
    if (!isNeutral && !m_stretch) {
        // Not made ahead by the attribute's change: made here, once.
        m_stretch = std::make_unique<Stretcher>(m_source->rate(), m_source->channels());
        m_stretchMade.store(true);
    }
    applySettings();
    const double perOut = tempoFactor();
    // A change away from neutral allows a new attempt at alignment when the settings return.
    if (!isNeutral)
        m_alignFailed = false;
    if (isNeutral && !m_toDirect && !m_alignFailed && !m_flushed) {
        if (m_stretchIdle) {
            // Nothing of the stretcher's was heard since it was cleared.
            m_toDirect = true;
            m_fadeAt = m_fadeFrames;
            m_directPos = m_readPos;
            m_pathPos = double(m_directPos);
        } else {
            // Back from a change half faded: the direct path is where it was.
            const std::int64_t at = m_fadeAt > 0 ? std::int64_t(m_directPos) : alignDirect(m_pathPos);
            if (at < 0) {
                // Without a match the stretcher goes on playing at neutral settings.
                m_alignFailed = true;
            } else {
                m_directPos = std::uint64_t(at);
                m_toDirect = true;
            }
        }
    } else if (!isNeutral && m_toDirect) {
        m_toDirect = false;
        // From a fade half done, both paths are still running and the fade just turns round; a
        // restart is for a stretcher at rest.
        if (m_fadeAt == m_fadeFrames) {
            // The stretcher starts where the direct path is; its first frames
            // are that frame's own.
            m_stretch->clear();
            m_readPos = m_directPos;
            m_pathPos = double(m_directPos);
        }
    }
    const size_t ch = size_t(channels());
    int got = 0;
    while (got < frames) {
        float* const o = out + size_t(got) * ch;
        int asked = frames - got;
        int n = 0;
        if (m_toDirect && m_fadeAt == m_fadeFrames) {
            n = renderDirect(o, asked);
        } else if (!m_toDirect && m_fadeAt == 0) {
            n = renderStretch(o, asked, perOut);
            keepOutput(o, n);
        } else {
            // Stops at the fade's end so that the loop can go on with one path: with a fade of 400
            // frames at 300 and 512 asked, 100 are blended and 412 come direct.
            asked = std::min(asked, m_toDirect ? m_fadeFrames - m_fadeAt : m_fadeAt);
            n = renderBlend(o, asked, perOut);
        }
        got += n;
        // A short count means nothing more can be had now; asking again would spin on the mixer's
        // thread.
        if (n < asked || m_pathsDone)
            break;
    }
    return got;
}

int TempoStream::render(float* out, int frames, double outRate)
{
    const double step = rateStep(outRate);
    const int n = m_converter.process(out, frames, step, *this);
    // What the converter holds ahead has not come out yet.
    const double perPulled = m_toDirect && m_fadeAt == m_fadeFrames ? 1.0 : tempoFactor();
    // The position heard: with m_pathPos 10000, 8 frames ahead and a tempo of 100, it is 10000 -
    // 16 = 9984.
    m_srcPos = std::max(0.0, m_pathPos - m_converter.ahead() * perPulled);
    m_sourceDone = m_converter.finished();
    if (m_sourceDone)
        m_srcPos = double(lengthFrames());
    return n;
}

bool TempoStream::seekSource(std::uint64_t frame)
{
    // The source moves first: if it refuses, the paths are left as they were and playback can go
    // on from there.
    if (m_source->setPosition(frame) != BASS_OK)
        return false;
    resetPaths(frame);
    return true;
}

void TempoStream::beforeOwnAttribute(DWORD attrib, float value)
{
    // The stretcher takes tens of milliseconds to make: made on the caller's
    // thread before the channel is locked, when a change first needs it.
    const bool stretches = (attrib == BASS_ATTRIB_TEMPO || attrib == BASS_ATTRIB_TEMPO_PITCH) && value != 0.0f;
    if (!stretches || m_stretchMade.load())
        return;
    auto made = std::make_unique<Stretcher>(m_source->rate(), m_source->channels());
    // Taken after the making, so the mixer is not held up by it.
    std::lock_guard lock(m_mutex);
    // pull() may have made one in the meantime, and that one stays. The surplus one goes after the
    // lock is released, as `made` was declared before it.
    if (!m_stretch) {
        m_stretch = std::move(made);
        m_stretchMade.store(true);
    }
}

// Values outside the limits are brought to the nearest limit and not refused; just an unknown
// attribute is an error.
int TempoStream::setOwnAttribute(DWORD attrib, float value)
{
    switch (attrib) {
    case BASS_ATTRIB_TEMPO: m_tempo.store(std::clamp(value, kMinTempo, kMaxTempo)); return BASS_OK;
    case BASS_ATTRIB_TEMPO_PITCH: m_pitch.store(std::clamp(value, -kMaxPitch, kMaxPitch)); return BASS_OK;
    case BASS_ATTRIB_TEMPO_FREQ:
        m_tempoFreq.store(value <= 0 ? 0.0f : std::clamp(value, kMinFreq, kMaxFreq));
        // Another frequency than the channel's own rate needs conversion, so the converter is made
        // ready here, ahead of the next render.
        if (value > 0 && value != float(rate()))
            m_converter.prepare();
        return BASS_OK;
    default: return BASS_ERROR_ILLTYPE;
    }
}

int TempoStream::getOwnAttribute(DWORD attrib, float& value)
{
    switch (attrib) {
    case BASS_ATTRIB_TEMPO: value = m_tempo.load(); return BASS_OK;
    case BASS_ATTRIB_TEMPO_PITCH: value = m_pitch.load(); return BASS_OK;
    // Gives the rate in effect: with no frequency set this is the source's own rate, not the
    // stored 0.
    case BASS_ATTRIB_TEMPO_FREQ: value = float(tempoFreq()); return BASS_OK;
    default: return BASS_ERROR_ILLTYPE;
    }
}

} // namespace audio
