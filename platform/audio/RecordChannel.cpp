// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/RecordChannel.h"

#include "platform/audio/Encoder.h"
#include "platform/audio/RecordSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

namespace {

// level() looks back this far: 960 frames at 48000 Hz.
constexpr double kLevelWindowSeconds = 0.020;
constexpr int kBufferSeconds = 2;

} // namespace

// The decode flag is masked out before the base class sees the flags. Nothing is captured until
// open() creates the source, so a channel can be registered under its handle first.
RecordChannel::RecordChannel(int rate, int channels, DWORD flags, std::shared_ptr<RecordInputLevels> levels,
                             Procedure proc)
    : Channel(flags & ~BASS_STREAM_DECODE, nullptr), m_rate(rate), m_channels(channels), m_levels(std::move(levels)),
      m_proc(std::move(proc)), m_state((flags & BASS_RECORD_PAUSE) ? State::Paused : State::Running)
{
    // Ring sizes and indices count frames, and only the storage is multiplied by the channels:
    // 48000 Hz stereo gives 96000 frames in 192000 floats.
    m_ringCapacity = size_t(rate) * kBufferSeconds;
    m_ring.assign(m_ringCapacity * size_t(channels), 0.0f);
}

RecordChannel::~RecordChannel()
{
    // The source's thread calls deliver() on this object. Members declared after m_source are
    // destroyed before it, so the thread has to be joined here, while the ring and scratch buffer
    // still exist.
    if (m_source)
        m_source->stop();
}

int RecordChannel::open(int paIndex)
{
    int error = BASS_OK;
    // The source starts its thread while it is being constructed, so deliver() may run before
    // m_source is assigned and must not use it.
    m_source = RecordSource::open(
        paIndex, m_rate, m_channels, [this](const float* frames, int count) { deliver(frames, count); }, error);
    return error;
}

std::uint64_t RecordChannel::lengthFrames() const
{
    return 0; // a recording has no length (BASS_ChannelGetLength: BASS_ERROR_NOTAVAIL)
}

DWORD RecordChannel::channelType() const { return BASS_CTYPE_RECORD; }

int RecordChannel::lengthBytes(std::uint64_t& bytes)
{
    bytes = 0;
    return BASS_ERROR_NOTAVAIL;
}

// Resumes without touching the ring or the captured count; the restart argument has no effect.
int RecordChannel::play(bool)
{
    std::lock_guard lock(m_mutex);
    m_state = State::Running;
    return BASS_OK;
}

// Only the state changes: the source keeps capturing and deliver() discards its frames, so neither
// position() nor the ring advances during a pause.
int RecordChannel::pause()
{
    std::lock_guard lock(m_mutex);
    if (m_state == State::Paused)
        return BASS_ERROR_ALREADY;
    if (m_state == State::Stopped)
        return BASS_ERROR_NOPLAY;
    m_state = State::Paused;
    return BASS_OK;
}

DWORD RecordChannel::activeState()
{
    std::lock_guard lock(m_mutex);
    switch (m_state) {
    case State::Running: return BASS_ACTIVE_PLAYING;
    case State::Paused: return BASS_ACTIVE_PAUSED;
    case State::Stopped: break;
    }
    return BASS_ACTIVE_STOPPED;
}

// Counts the frames deliver() has accepted, whether or not getData() has taken them or the ring
// has since overwritten them.
std::uint64_t RecordChannel::position()
{
    std::lock_guard lock(m_mutex);
    return m_captured;
}

int RecordChannel::setPosition(std::uint64_t) { return BASS_ERROR_NOTAVAIL; }

int RecordChannel::level(DWORD& value)
{
    value = 0;
    std::lock_guard lock(m_mutex);
    if (m_state != State::Running)
        return BASS_ERROR_NOPLAY;
    const auto window = std::uint64_t(kLevelWindowSeconds * m_rate);
    // A block counts when it ends inside the window, even if it began earlier. At 48000 Hz with
    // 512-frame blocks and 10240 frames captured, from is 9280, so the blocks ending at 9728 and
    // 10240 count and the one ending at 9216 does not. Unused entries have end 0 and never pass
    // the test.
    const std::uint64_t from = m_captured > window ? m_captured - window : 0;
    float left = 0;
    float right = 0;
    for (const Block& b : m_blocks)
        if (b.end > from) {
            left = std::max(left, b.left);
            right = std::max(right, b.right);
        }
    // Full scale is 32768, which still fits in 16 bits. The cap at 1.0 keeps a boosted left peak
    // from spilling into the right channel's upper word; 0.5 on both sides gives 0x40004000.
    auto scale = [](float v) { return DWORD(std::lround(std::min(v, 1.0f) * 32768.0f)); };
    value = scale(left) | (scale(right) << 16);
    return BASS_OK;
}

int RecordChannel::getData(float* out, int frames, int& produced)
{
    std::lock_guard lock(m_mutex);
    // A negative request counts as zero, and an empty ring yields zero frames with BASS_OK.
    const size_t n = std::min(m_ringFill, size_t(std::max(frames, 0)));
    const size_t ch = size_t(m_channels);
    // The wanted frames may wrap round the end of the ring. With capacity 96000, head 95900 and n
    // 300, the first copy takes 100 frames, the second takes 200 from the start, and the head ends
    // at 200.
    const size_t first = std::min(n, m_ringCapacity - m_ringHead);
    std::memcpy(out, m_ring.data() + m_ringHead * ch, first * ch * sizeof(float));
    std::memcpy(out + first * ch, m_ring.data(), (n - first) * ch * sizeof(float));
    m_ringHead = (m_ringHead + n) % m_ringCapacity;
    m_ringFill -= n;
    produced = int(n);
    return BASS_OK;
}

// Negative gains become 0, while gains above 1 are kept as a boost. The store is atomic, and
// deliver() picks the value up at its next block.
int RecordChannel::setOwnAttribute(DWORD attrib, float value)
{
    if (attrib != BASS_ATTRIB_VOLDSP)
        return BASS_ERROR_ILLTYPE;
    m_gain.store(std::max(value, 0.0f));
    return BASS_OK;
}

int RecordChannel::getOwnAttribute(DWORD attrib, float& value)
{
    if (attrib != BASS_ATTRIB_VOLDSP)
        return BASS_ERROR_ILLTYPE;
    value = m_gain.load();
    return BASS_OK;
}

void RecordChannel::addEncoder(const std::shared_ptr<Encoder>& encoder)
{
    std::lock_guard lock(m_mutex);
    m_encoders.push_back(encoder);
}

// Drops the reference without finishing the encoder. deliver() writes under the same mutex, so no
// write to it is in progress once this returns.
void RecordChannel::removeEncoder(const Encoder* encoder)
{
    std::lock_guard lock(m_mutex);
    m_encoders.erase(std::remove_if(m_encoders.begin(), m_encoders.end(),
                                    [&](const std::shared_ptr<Encoder>& e) { return e.get() == encoder; }),
                     m_encoders.end());
}

void RecordChannel::released()
{
    // Stopped before the lock is taken: stop() joins the source's thread, which may itself be
    // waiting for m_mutex in deliver(), so holding the lock here would deadlock.
    if (m_source)
        m_source->stop();
    std::vector<std::shared_ptr<Encoder>> encoders;
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Stopped;
        // Taken out under the lock and finished after it, when the joined source can no longer
        // write to them.
        encoders.swap(m_encoders);
    }
    for (const auto& e : encoders)
        e->finish();
}

void RecordChannel::deliver(const float* frames, int count)
{
    const size_t ch = size_t(m_channels);
    const size_t samples = size_t(count) * ch;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Running)
            return;
        m_scratch.resize(samples);
        // Read once, so one gain holds for the whole block. A switched-off input gives 0: silence
        // is still captured and counted.
        const float gain = m_levels->gain() * m_gain.load();
        float left = 0;
        float right = 0;
        for (size_t i = 0; i < samples; ++i) {
            const float v = frames[i] * gain;
            m_scratch[i] = v;
            // In mono both tests hold for every sample, so left and right get the same peak.
            if (i % ch == 0)
                left = std::max(left, std::fabs(v));
            if (i % ch == ch - 1)
                right = std::max(right, std::fabs(v));
        }
        m_captured += std::uint64_t(count);
        m_blocks[m_blockNext] = Block{m_captured, left, right};
        m_blockNext = (m_blockNext + 1) % m_blocks.size();

        // The buffer keeps the newest two seconds when nobody drains it.
        for (size_t f = 0; f < size_t(count); ++f) {
            // A full ring gives up its oldest frame for each new one, so a reader that falls
            // behind loses the start of the backlog, not the latest sound.
            if (m_ringFill == m_ringCapacity) {
                m_ringHead = (m_ringHead + 1) % m_ringCapacity;
                --m_ringFill;
            }
            const size_t tail = (m_ringHead + m_ringFill) % m_ringCapacity;
            std::memcpy(m_ring.data() + tail * ch, m_scratch.data() + f * ch, ch * sizeof(float));
            ++m_ringFill;
        }

        bool failed = false;
        for (const auto& e : m_encoders) {
            e->write(m_scratch.data(), count);
            failed = failed || e->failed();
        }
        // Without its encoder the recording would go nowhere: it stops, for the caller to see.
        if (failed)
            m_state = State::Stopped;
    }
    // The procedure runs without the lock, so it may call methods that take it, such as level() or
    // getData(). It still receives the block in which an encoder failed.
    if (!m_proc)
        return;
    // Only this thread writes m_scratch, so it is read here unlocked.
    bool goOn = true;
    if (flags() & BASS_SAMPLE_FLOAT) {
        goOn = m_proc(handle(), m_scratch.data(), DWORD(samples * sizeof(float)));
    } else {
        // Scaling by 32768 puts 1.0 one step beyond the 16-bit range, so the clamp makes it 32767;
        // -1.0 maps exactly to -32768.
        std::vector<std::int16_t> pcm(samples);
        for (size_t i = 0; i < samples; ++i)
            pcm[i] = std::int16_t(std::lrint(std::clamp(m_scratch[i] * 32768.0f, -32768.0f, 32767.0f)));
        goOn = m_proc(handle(), pcm.data(), DWORD(samples * sizeof(std::int16_t)));
    }
    // Later blocks are discarded at the top of deliver(); the source and the encoders are ended by
    // released().
    if (!goOn) {
        std::lock_guard lock(m_mutex);
        m_state = State::Stopped;
    }
}

} // namespace audio
