// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/Channel.h"

#include "platform/audio/Equalizer.h"
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Turns a sound source into played or pulled audio: the mixer fetches blocks through mixInto, a
// decoding channel's caller fetches them through getData, and both run the subclass's render and
// then the effects. Two clocks are kept apart: m_srcPos counts what has been rendered, the mixer's
// played frames tell what has been heard, and position and endedLocked translate between them. A
// channel whose source has run out stays Playing, with m_ending set, until the mixer has played up
// to m_endIndex. m_mutex guards this state, while volume and frequency are atomics that can be
// read without it.
constexpr double kLevelWindowSeconds = 0.020;
constexpr float kMinFreq = 100.0f;
constexpr float kMaxFreq = 768000.0f;

} // namespace

Channel::Channel(DWORD flags, std::shared_ptr<Mixer> mixer) : m_flags(flags), m_mixer(std::move(mixer)) {}

Channel::~Channel() = default;

double Channel::playbackRate() const
{
    const float f = m_freq.load();
    return f > 0 ? double(f) : double(rate());
}

int Channel::lengthBytes(std::uint64_t& bytes)
{
    bytes = lengthFrames() * bytesPerFrame();
    return BASS_OK;
}

bool Channel::seekLocked(std::uint64_t frame)
{
    // A frame equal to the length is accepted and leaves the channel at its end. The fields below
    // change only once the source has taken the seek, so a refusal keeps the old position.
    if (frame > lengthFrames() || !seekSource(frame))
        return false;
    // The effects' memory belongs to the old place in the stream.
    for (FxEntry& e : m_effects)
        e.effect->reset();
    m_srcPos = double(frame);
    m_segmentStart = frame;
    m_shownPos = double(frame);
    m_sourceDone = frame >= lengthFrames();
    m_ending = false;
    // Sound mixed before the seek is still waiting to be played and counts as pending in
    // position(). After a seek to 1000 with 480 frames pending, at one source frame per output
    // frame, 1000 - 480 = 520 is raised to m_segmentStart, so 1000 is shown until the old sound
    // has drained.
    m_lastRendered = m_mixer ? m_mixer->renderedFrames() : 0;
    return true;
}

// Needs m_mutex held. A natural end becomes Stopped only when this is called, so methods that
// judge the state call it first. It returns true for Paused as well as Stopped, which is why
// pause() tests for Paused before asking.
bool Channel::endedLocked()
{
    // Ended when its last frame has been played, by the same clock as the position.
    if (m_state == State::Playing && m_ending && m_mixer && m_mixer->playedFrames() >= double(m_endIndex)) {
        m_state = State::Stopped;
        m_ending = false;
    }
    return m_state != State::Playing;
}

int Channel::play(bool restart)
{
    // Must come before the first use of m_mixer: seekLocked allows for a channel without a mixer,
    // the lines below do not.
    if (isDecoding())
        return BASS_ERROR_DECODE;
    if (m_mixer->paused())
        return BASS_ERROR_START;
    std::lock_guard lock(m_mutex);
    endedLocked();
    // A stream that has reached its end plays again from the start.
    if (restart || m_ending || m_srcPos >= double(lengthFrames())) {
        if (!seekLocked(0))
            return BASS_ERROR_POSITION;
    }
    m_state = State::Playing;
    // Comes after the seek, so decoding ahead starts from the place that will be played.
    prepareToPlay();
    m_mixer->channelStarted();
    return BASS_OK;
}

int Channel::pause()
{
    if (isDecoding())
        return BASS_ERROR_DECODE;
    std::lock_guard lock(m_mutex);
    if (m_state == State::Paused)
        return BASS_ERROR_ALREADY;
    if (endedLocked())
        return BASS_ERROR_NOPLAY;
    m_state = State::Paused;
    return BASS_OK;
}

int Channel::stop()
{
    if (isDecoding())
        return BASS_ERROR_DECODE;
    std::lock_guard lock(m_mutex);
    endedLocked();
    m_state = State::Stopped;
    return BASS_OK;
}

DWORD Channel::activeState()
{
    std::lock_guard lock(m_mutex);
    // A decoding channel is never put into Playing; it counts as active for as long as there are
    // frames left to hand out.
    if (isDecoding())
        return m_srcPos >= double(lengthFrames()) ? BASS_ACTIVE_STOPPED : BASS_ACTIVE_PLAYING;
    endedLocked();
    switch (m_state) {
    case State::Playing: return BASS_ACTIVE_PLAYING;
    case State::Paused: return BASS_ACTIVE_PAUSED;
    case State::Stopped: break;
    }
    return BASS_ACTIVE_STOPPED;
}

std::uint64_t Channel::position()
{
    std::lock_guard lock(m_mutex);
    double pos = m_srcPos;
    if (!isDecoding()) {
        // What is mixed but not played yet (in the output's lead, or taken by
        // the output but still ahead of the listener) has not been heard.
        const double played = m_mixer->playedFrames();
        // Pending frames are in the mixer's rate and are converted to source frames before they
        // are subtracted. With m_srcPos 10000, m_lastRendered 5000, 4000 played and 0.5 source
        // frames per output frame, 1000 are pending and the position is 10000 - 500 = 9500.
        const double pending = std::max(0.0, double(m_lastRendered) - played);
        pos -= pending * sourcePerOutput(double(m_mixer->rate()));
        // A block cut short by a starved source leaves a hole in the mixer's
        // count that the next block's pending frames would read as a step
        // back: what was once shown stays the floor until the next seek.
        pos = std::max({pos, double(m_segmentStart), m_shownPos});
        m_shownPos = pos;
    }
    pos = std::clamp(pos, 0.0, double(lengthFrames()));
    return std::uint64_t(pos);
}

std::uint64_t Channel::renderedPosition()
{
    std::lock_guard lock(m_mutex);
    return std::uint64_t(std::clamp(m_srcPos, 0.0, double(lengthFrames())));
}

int Channel::setPosition(std::uint64_t frame)
{
    std::lock_guard lock(m_mutex);
    // An end heard but not yet noticed must stop the channel before the seek
    // clears it, or the rewound channel would play again unasked.
    if (!isDecoding())
        endedLocked();
    if (frame > lengthFrames() || !seekLocked(frame))
        return BASS_ERROR_POSITION;
    return BASS_OK;
}

int Channel::setAttribute(DWORD attrib, float value)
{
    if (!std::isfinite(value))
        return BASS_ERROR_ILLPARAM;
    switch (attrib) {
    case BASS_ATTRIB_VOL: {
        std::lock_guard lock(m_mutex);
        // Ends a running slide under the lock; otherwise the next mixed block would overwrite the
        // new volume with the slide's.
        m_sliding = false;
        m_volume.store(std::max(value, 0.0f));
        return BASS_OK;
    }
    // Zero or less selects the source's own rate through playbackRate(); other values are clamped,
    // so 50 becomes 100.
    case BASS_ATTRIB_FREQ: m_freq.store(value <= 0 ? 0.0f : std::clamp(value, kMinFreq, kMaxFreq)); return BASS_OK;
    default: {
        beforeOwnAttribute(attrib, value);
        std::lock_guard lock(m_mutex);
        return setOwnAttribute(attrib, value);
    }
    }
}

int Channel::getAttribute(DWORD attrib, float& value)
{
    switch (attrib) {
    case BASS_ATTRIB_VOL: value = m_volume.load(); return BASS_OK;
    case BASS_ATTRIB_FREQ: value = float(playbackRate()); return BASS_OK;
    default: {
        std::lock_guard lock(m_mutex);
        return getOwnAttribute(attrib, value);
    }
    }
}

int Channel::setOwnAttribute(DWORD, float) { return BASS_ERROR_ILLTYPE; }

int Channel::getOwnAttribute(DWORD, float&) { return BASS_ERROR_ILLTYPE; }

int Channel::slideAttribute(DWORD attrib, float value, DWORD milliseconds)
{
    if (attrib != BASS_ATTRIB_VOL)
        return BASS_ERROR_ILLTYPE;
    if (!std::isfinite(value))
        return BASS_ERROR_ILLPARAM;
    value = std::max(value, 0.0f);
    std::lock_guard lock(m_mutex);
    // A slide of no length takes effect here instead of waiting for the next mixed block.
    if (milliseconds == 0) {
        m_sliding = false;
        m_volume.store(value);
        return BASS_OK;
    }
    m_sliding = true;
    // Starts from the present volume, so a slide that replaces one still under way continues
    // without a jump.
    m_slideFrom = m_volume.load();
    m_slideTo = value;
    m_slideTime = double(milliseconds) / 1000.0;
    m_slideElapsed = 0;
    return BASS_OK;
}

// Called once per mixed block with the block's duration, so slides run on output time, not on the
// wall clock. In a slide from 1 to 0 over 1000 ms, 250 ms elapsed gives f = 0.25 and a volume of
// 0.75. The last step stores the target itself, leaving no rounding error behind.
void Channel::advanceSlide(double seconds)
{
    if (!m_sliding)
        return;
    m_slideElapsed += seconds;
    if (m_slideElapsed >= m_slideTime) {
        m_volume.store(m_slideTo);
        m_sliding = false;
        return;
    }
    const double f = m_slideElapsed / m_slideTime;
    m_volume.store(float(m_slideFrom + (m_slideTo - m_slideFrom) * f));
}

int Channel::level(DWORD& value)
{
    value = 0;
    if (isDecoding())
        return BASS_ERROR_NOTAVAIL;
    std::lock_guard lock(m_mutex);
    if (endedLocked())
        return BASS_ERROR_NOPLAY;
    // Measures the loudest sample in the 20 ms before the output's consumed count, 960 frames at
    // 48000 Hz, rather than in the newest mixed block, which the output may not have taken yet.
    const std::uint64_t consumed = m_mixer->consumedFrames();
    const auto window = std::uint64_t(kLevelWindowSeconds * m_mixer->rate());
    const std::uint64_t from = consumed > window ? consumed - window : 0;
    float left = 0;
    float right = 0;
    for (const LevelEntry& e : m_levels) {
        // Entries are half-open ranges, and a block that only partly overlaps the window counts
        // with its full peak. Unused entries end at 0 and so never match.
        if (e.end > from && e.start < consumed) {
            left = std::max(left, e.left);
            right = std::max(right, e.right);
        }
    }
    // Full scale is 32768, and louder peaks are cut to it. Left goes into the low 16 bits and
    // right into the high 16, so 1.0 and 0.5 give 32768 and 16384.
    auto scale = [](float v) { return DWORD(std::lround(std::min(v, 1.0f) * 32768.0f)); };
    value = scale(left) | (scale(right) << 16);
    return BASS_OK;
}

int Channel::getData(float* out, int frames, int& produced)
{
    produced = 0;
    if (!isDecoding())
        return BASS_ERROR_NOTAVAIL;
    std::lock_guard lock(m_mutex);
    if (m_srcPos >= double(lengthFrames()))
        return BASS_ERROR_ENDED;
    const double outRate = playbackRate();
    // Pulled data gets the effects but not the channel's volume, which is applied only in mixInto.
    // Fewer frames than asked for is still a success; the end is reported by the call that starts
    // at it.
    produced = render(out, frames, outRate);
    applyEffects(out, produced, outRate);
    return BASS_OK;
}

int Channel::addEffect(DWORD type, int priority, int& id)
{
    if (type != BASS_FX_DX8_PARAMEQ)
        return BASS_ERROR_ILLTYPE;
    std::lock_guard lock(m_mutex);
    // Ids start at 1 and only count up, so 0 never names an effect and no two effects of a channel
    // share an id.
    id = m_nextFxId++;
    FxEntry entry{id, priority, std::make_unique<Equalizer>()};
    // Higher priority first; equal priorities in the order they were added.
    auto at = std::find_if(m_effects.begin(), m_effects.end(), [&](const FxEntry& e) { return e.priority < priority; });
    // Inserts before the first entry of lower priority. With 5, 3, 3 present, a new 3 goes last
    // and a new 4 goes between the 5 and the first 3.
    m_effects.insert(at, std::move(entry));
    return BASS_OK;
}

int Channel::setEffectParameters(int id, const void* params)
{
    std::lock_guard lock(m_mutex);
    for (FxEntry& e : m_effects)
        if (e.id == id)
            return e.effect->setParameters(params) ? BASS_OK : BASS_ERROR_ILLPARAM;
    return BASS_ERROR_HANDLE;
}

int Channel::getEffectParameters(int id, void* params)
{
    if (!params)
        return BASS_ERROR_ILLPARAM;
    std::lock_guard lock(m_mutex);
    for (FxEntry& e : m_effects)
        if (e.id == id) {
            e.effect->getParameters(params);
            return BASS_OK;
        }
    return BASS_ERROR_HANDLE;
}

int Channel::resetEffect(int id)
{
    std::lock_guard lock(m_mutex);
    for (FxEntry& e : m_effects)
        if (e.id == id) {
            e.effect->reset();
            return BASS_OK;
        }
    return BASS_ERROR_HANDLE;
}

void Channel::resetEffects()
{
    std::lock_guard lock(m_mutex);
    for (FxEntry& e : m_effects)
        e.effect->reset();
}

void Channel::applyEffects(float* buffer, int frames, double rate)
{
    if (frames <= 0)
        return;
    // Bands in order, a few at a time through one pass over the frames.
    for (size_t i = 0; i < m_effects.size();) {
        // The inner loop advances i as it fills the group, so five effects are run as three and
        // then two.
        Equalizer* group[3];
        int n = 0;
        for (; n < 3 && i < m_effects.size(); ++n, ++i)
            group[n] = m_effects[i].effect.get();
        Equalizer::processChain(group, n, buffer, frames, channels(), rate);
    }
}

bool Channel::mixInto(float* bus, int frames, int busChannels, double busRate, std::uint64_t blockStart)
{
    std::lock_guard lock(m_mutex);
    // The slide advances before the state is looked at, so it goes on while the channel is paused
    // or stopped. v0 and v1 are the volumes at the two ends of this block.
    const float v0 = m_volume.load();
    advanceSlide(double(frames) / busRate);
    const float v1 = m_volume.load();
    // Everything has been rendered already; the channel only waits for its last frame to be heard
    // and adds nothing to the bus.
    if (m_ending)
        return !endedLocked();
    if (m_state != State::Playing)
        return false;
    const int ch = channels();
    if (m_scratch.size() < size_t(frames) * size_t(ch))
        m_scratch.resize(size_t(frames) * size_t(ch));
    const int n = render(m_scratch.data(), frames, busRate);
    applyEffects(m_scratch.data(), n, busRate);

    float peakL = 0;
    float peakR = 0;
    // The volume is ramped frame by frame, because one step per block could be heard as a click.
    // The ramp spans the whole block and stops one step short of v1, where the next block begins.
    const float dv = (v1 - v0) / float(frames);
    for (int i = 0; i < n; ++i) {
        const float v = v0 + dv * float(i);
        const float* s = m_scratch.data() + size_t(i) * size_t(ch);
        const float l = s[0] * v;
        // A mono source feeds both sides; of a source with more than two channels only the first
        // two are used.
        const float r = (ch > 1 ? s[1] : s[0]) * v;
        peakL = std::max(peakL, std::fabs(l));
        peakR = std::max(peakR, std::fabs(r));
        float* d = bus + size_t(i) * size_t(busChannels);
        // A mono bus gets the average of both sides, so a mono source keeps its level there.
        if (busChannels == 1) {
            d[0] += 0.5f * (l + r);
        } else {
            d[0] += l;
            d[1] += r;
        }
    }
    if (n > 0) {
        // A ring in which the oldest block is overwritten; the peaks are taken after effects and
        // volume, as level() should show them.
        m_levels[m_levelNext] = LevelEntry{blockStart, blockStart + std::uint64_t(n), peakL, peakR};
        m_levelNext = (m_levelNext + 1) % m_levels.size();
        m_lastRendered = blockStart + std::uint64_t(n);
    }
    // A short block means the end only when the source is done. A source that is merely late also
    // renders too little, and then the channel goes on playing.
    if (n < frames && m_sourceDone) {
        m_ending = true;
        m_endIndex = blockStart + std::uint64_t(n);
        // Puts the position exactly on the end, which is what play() compares with to start over.
        m_srcPos = double(lengthFrames());
    }
    return true;
}

} // namespace audio
