// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/Mixer.h"

#include "platform/audio/Channel.h"
#include "platform/audio/RealTime.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <ctime>

namespace audio {

namespace {
constexpr long kIdleWakeMs = 5000;
}

// The ring never holds fewer than kRingFrames frames, and the lead is never below two blocks or
// above the ring. A leadFrames of 100 gives a ring of 16384 and a lead of 256; 20000 gives 20000
// for both.
Mixer::Mixer(int rate, int channels, int leadFrames)
    : m_rate(rate), m_channels(channels), m_capacity(size_t(std::max(leadFrames, kRingFrames))),
      m_lead(std::max(leadFrames, 2 * kBlockFrames))
{
    m_ring.assign(m_capacity * size_t(channels), 0.0f);
    m_bus.assign(size_t(kBlockFrames) * size_t(channels), 0.0f);
    sem_init(&m_wake, 0, 0);
}

Mixer::~Mixer()
{
    // The thread sleeps on m_wake, so it must be joined before the semaphore is destroyed.
    stop();
    sem_destroy(&m_wake);
}

void Mixer::start(bool realTime)
{
    // The exchange makes a second start a no-op, so a running m_thread is never assigned over.
    if (m_running.exchange(true))
        return;
    m_thread = std::thread([this, realTime] { threadLoop(realTime); });
}

void Mixer::stop()
{
    if (!m_running.exchange(false))
        return;
    // The flag is already down, so the woken thread leaves its loop; without the post, the join
    // could last until the sleep times out.
    sem_post(&m_wake);
    if (m_thread.joinable())
        m_thread.join();
}

void Mixer::attach(const std::shared_ptr<Channel>& channel)
{
    std::lock_guard lock(m_channelsMutex);
    m_channelList.push_back(channel);
}

void Mixer::detach(const Channel* channel)
{
    // Declared before the lock, so it is destroyed after it: if this is the last reference, the
    // channel's destructor runs with the mutex released.
    std::shared_ptr<Channel> last; // freed outside the lock
    std::lock_guard lock(m_channelsMutex);
    auto it = std::find_if(m_channelList.begin(), m_channelList.end(),
                           [&](const std::shared_ptr<Channel>& c) { return c.get() == channel; });
    if (it != m_channelList.end()) {
        last = std::move(*it);
        m_channelList.erase(it);
    }
}

void Mixer::setLead(int frames)
{
    // 1024 frames give a lead of 1152; 50 give 178, raised to 256; 16384 in a ring of that size
    // stays at 16384.
    const int wanted = std::clamp(frames + kBlockFrames, 2 * kBlockFrames, int(m_capacity));
    // The exchange returns the old lead, so only a longer one wakes the thread. Clearing m_waiting
    // here allows one post per sleep.
    if (m_lead.exchange(wanted, std::memory_order_relaxed) < wanted && m_waiting.exchange(false))
        sem_post(&m_wake);
}

void Mixer::setPaused(bool paused)
{
    m_paused.store(paused);
    if (!paused)
        channelStarted();
}

void Mixer::setWakeHandler(std::function<void()> onWake)
{
    // The handler runs under this same mutex, so replacing it waits for a call in progress, and a
    // handler must not call back into setWakeHandler or channelStarted.
    std::lock_guard lock(m_wakeMutex);
    m_onWake = std::move(onWake);
}

void Mixer::channelStarted()
{
    // Before the mixer can mix the new channel (its caller holds it).
    m_playingBeforeStartNs.store(m_lastPlayingNs.load());
    m_startNs.store(nowNs());
    m_startRequested.store(true);
    std::lock_guard lock(m_wakeMutex);
    if (m_onWake)
        m_onWake();
}

bool Mixer::startedAfterQuiet(int quietMs)
{
    // Taking the time resets it to 0, which stands for no start. With the last playing block at 10
    // s and a start at 12 s, a quietMs of 1500 gives true, 2500 false.
    const std::int64_t start = m_startNs.exchange(0);
    return start > 0 && start - m_playingBeforeStartNs.load() > std::int64_t(quietMs) * 1000000;
}

bool Mixer::hasPlayedWithin(int idleMs)
{
    // Covers the gap between a start and the first block mixed with it, when m_lastPlayingNs is
    // still old.
    if (m_startRequested.exchange(false))
        return true;
    const std::int64_t last = m_lastPlayingNs.load();
    return last > 0 && nowNs() - last < std::int64_t(idleMs) * 1000000;
}

std::int64_t Mixer::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Mixer::playedFrames(std::int64_t now) const
{
    if (now == 0)
        now = nowNs();
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::int64_t at = 0;
    for (;;) {
        // An odd number means pull is in the middle of writing; a number changed by the second
        // load means the three values may come from different pulls. Both cases read again.
        const std::uint32_t seq = m_stampSeq.load(std::memory_order_acquire);
        if (seq & 1)
            continue;
        from = m_stampFrom.load(std::memory_order_relaxed);
        to = m_stampTo.load(std::memory_order_relaxed);
        at = m_stampNs.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_stampSeq.load(std::memory_order_relaxed) == seq)
            break;
    }
    // With from 1000, to 1480 and 48000 Hz, 5 ms after the pull gives 1240; 20 ms would give 1960
    // and is held at 1480.
    double played = double(from);
    // Paused: the device plays nothing more of what it took.
    if (at > 0 && now > at && !m_paused.load())
        played = std::min(double(to), played + double(now - at) * 1e-9 * double(m_rate));
    // Readers on several threads each see a value at least the last one given.
    double seen = m_playedMax.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this value is stored or another reader
    // has stored one at least as large.
    while (played > seen && !m_playedMax.compare_exchange_weak(seen, played, std::memory_order_relaxed)) {
    }
    return std::max(played, seen);
}

int Mixer::pull(float* out, int frames, std::int64_t now)
{
    const size_t ch = size_t(m_channels);
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    const std::uint64_t written = m_written.load(std::memory_order_acquire);
    const size_t n = size_t(std::min<std::uint64_t>(written - read, std::uint64_t(frames)));
    const size_t head = size_t(read % m_capacity);
    // The copy splits where the ring wraps: with 16384 frames of capacity, head 16300 and n 128,
    // 84 frames come from the end and 44 from the beginning.
    const size_t first = std::min(n, m_capacity - head);
    std::memcpy(out, m_ring.data() + head * ch, first * ch * sizeof(float));
    std::memcpy(out + first * ch, m_ring.data(), (n - first) * ch * sizeof(float));
    if (n < size_t(frames))
        std::memset(out + n * ch, 0, (size_t(frames) - n) * ch * sizeof(float));
    // Released only after the copy, since the mixer may overwrite these frames once it sees the
    // new index.
    m_read.store(read + n, std::memory_order_release);
    if (Monitor* monitor = m_monitor.load(std::memory_order_acquire))
        monitor->taken(out, int(n), read);
    // The frames taken start playing now; silence after them does not advance them.
    m_stampSeq.fetch_add(1, std::memory_order_acq_rel);
    m_stampFrom.store(read, std::memory_order_relaxed);
    m_stampTo.store(read + n, std::memory_order_relaxed);
    m_stampNs.store(now ? now : nowNs(), std::memory_order_relaxed);
    m_stampSeq.fetch_add(1, std::memory_order_release);
    m_consumed.store(read + n, std::memory_order_release);
    if (m_waiting.exchange(false))
        sem_post(&m_wake);
    return int(n);
}

int Mixer::giveBack(int frames)
{
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    const std::uint64_t written = m_written.load(std::memory_order_acquire);
    // The ring holds the frames from `written - capacity` on.
    const std::uint64_t oldest = written > m_capacity ? written - m_capacity : 0;
    // With written 20000, capacity 16384 and read 19000, the oldest frame is 3616, so up to 15384
    // can come back. A negative request counts as 0.
    const std::uint64_t back = std::min<std::uint64_t>(std::uint64_t(std::max(frames, 0)), read - oldest);
    // Silence since: given back, it would only hold up the next song.
    if (back == 0 || read - back >= m_playingUntil.load(std::memory_order_relaxed))
        return 0;
    m_read.store(read - back, std::memory_order_release);
    m_consumed.store(read - back, std::memory_order_release);
    return int(back);
}

bool Mixer::renderBlock()
{
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    const std::uint64_t read = m_read.load(std::memory_order_acquire);
    // The block must fit whole: with a lead of 1152, 1024 waiting frames still allow one and 1025
    // do not.
    if (written - read + kBlockFrames > std::uint64_t(m_lead.load(std::memory_order_relaxed)))
        return false;
    std::fill(m_bus.begin(), m_bus.end(), 0.0f);
    bool playing = false;
    {
        std::lock_guard lock(m_channelsMutex);
        // The |= does not short-circuit, so every channel is mixed even after one has reported
        // playing.
        for (const std::shared_ptr<Channel>& c : m_channelList)
            playing |= c->mixInto(m_bus.data(), kBlockFrames, m_channels, double(m_rate), written);
    }
    // Blocks mixed while paused do not count as playing, so hasPlayedWithin can run out during a
    // pause.
    if (playing && !m_paused.load()) {
        m_lastPlayingNs.store(nowNs());
        m_playingUntil.store(written + kBlockFrames, std::memory_order_relaxed);
    }
    const float volume = m_volume.load();
    const size_t ch = size_t(m_channels);
    const size_t tail = size_t(written % m_capacity);
    for (size_t i = 0; i < size_t(kBlockFrames); ++i) {
        // The wrap is taken per frame because the capacity need not be a multiple of the block.
        float* dst = m_ring.data() + ((tail + i) % m_capacity) * ch;
        const float* src = m_bus.data() + i * ch;
        for (size_t c = 0; c < ch; ++c) {
            // Never a NaN to the device (clamp would pass it on).
            const float v = src[c] * volume;
            dst[c] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        }
    }
    // Published last, so pull never sees an index whose samples are not yet written.
    m_written.store(written + kBlockFrames, std::memory_order_release);
    return true;
}

void Mixer::threadLoop(bool realTime)
{
    // Below the output's own thread, above everything else.
    if (realTime)
        raiseThreadToRealTime(kMixerPriority);
    while (m_running.load()) {
        while (m_running.load() && renderBlock()) {
        }
        // Sleep until the output has taken something or wants a longer lead
        // (both wake it); the timeout is only a safety net, long enough that a
        // stopped output costs next to nothing.
        m_waiting.store(true);
        // A pull that came before m_waiting was raised posted nothing, so the ring is tried once
        // more before sleeping. If a post did slip in, the next wait merely returns early.
        if (renderBlock()) {
            m_waiting.store(false);
            continue;
        }
        timespec until{};
        clock_gettime(CLOCK_MONOTONIC, &until);
        // The sum passes one second and is carried, as the wait needs tv_nsec below 1000000000:
        // 700000000 becomes 5700000000, which is 5 s more and 700000000 again.
        until.tv_nsec += kIdleWakeMs * 1000000L;
        until.tv_sec += until.tv_nsec / 1000000000L;
        until.tv_nsec %= 1000000000L;
        (void)sem_clockwait(&m_wake, CLOCK_MONOTONIC, &until);
    }
}

} // namespace audio
