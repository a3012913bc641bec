// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Mixes the playing channels of one device on a thread of its own, a few
// milliseconds ahead of the output, into a ring that the output callback
// drains (an output that asks for sound only when it needs it, the sound
// server's, starts no thread and mixes at its request with renderBlock). The
// callback side (pull) takes no lock, allocates nothing and never touches a
// channel: a change of any attribute is heard as soon as the ring's short
// lead has played out.
#include "platform/audio/PiMutex.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <vector>

namespace audio {

class Channel;

class Mixer {
public:
    static constexpr int kBlockFrames = 128;
    // Real-time priority of a card's mixing thread: below the output's own.
    static constexpr int kMixerPriority = 20;

    // Sees what the output takes, as it takes it (on the output's thread, so
    // it must neither block nor allocate): `first` is the mixer's index of the
    // first of `frames` interleaved frames.
    class Monitor {
    public:
        virtual ~Monitor() = default;
        virtual void taken(const float* out, int frames, std::uint64_t first) = 0;
    };

    // The lead for an output that takes `periodFrames` at once: what it takes
    // plus one block, so the next period is ready when it asks.
    static int leadFor(int periodFrames) { return periodFrames + kBlockFrames; }

    // The most a mixer ever runs ahead: 370 ms at 44.1 kHz.
    static constexpr int kRingFrames = 16384;

    // `leadFrames`: how far mixing runs ahead of the output at most (to
    // begin with: see setLead).
    Mixer(int rate, int channels, int leadFrames);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    int leadFrames() const { return m_lead.load(std::memory_order_relaxed); }
    // The output takes `frames` at once (a host period may be several
    // callbacks in a row): mixing runs that far ahead plus a block, at most
    // the ring. A larger lead is mixed at once; a smaller one as the output
    // takes what is there.
    void setLead(int frames);

    // `realTime`: the mixing thread asks for real-time scheduling (a card's
    // mixer; granted only where the system allows it).
    void start(bool realTime = false);
    void stop();

    void attach(const std::shared_ptr<Channel>& channel);
    void detach(const Channel* channel);

    // Output paused (BASS_Pause): the output stops pulling, positions stand still.
    void setPaused(bool paused);
    bool paused() const { return m_paused.load(); }

    // Whether the output has something to play: a channel played (or the
    // output resumed) since the last check, or a channel playing within
    // the last `idleMs`. An output that stops when nothing plays asks this;
    // `onWake` is called (on the caller's thread, so it must be quick) when
    // a channel starts playing or the output resumes.
    bool hasPlayedWithin(int idleMs);
    void setWakeHandler(std::function<void()> onWake);
    // A channel of this mixer starts playing.
    void channelStarted();
    // Whether the last start came after `quietMs` in which nothing played:
    // what the output holds then is silence, which it may drop. Asked once.
    bool startedAfterQuiet(int quietMs);

    void setVolume(float volume) { m_volume.store(volume); }

    float volume() const { return m_volume.load(); }

    // ---- Test interface: only tests call these (scripts/check-test-interface.py fails where the
    // program would).
    // One monitor at most; null removes it. Remove it before it goes, and
    // stop the output (or wait a period) before freeing it.
    void setMonitor(Monitor* monitor) { m_monitor.store(monitor, std::memory_order_release); }
    // ---- end of the test interface

    // Output callback: fills `frames` frames, silence for what the mixer has
    // not made yet. Returns the frames that came from the ring. `nowNs` is
    // the steady clock's time of the pull (0: read it here).
    int pull(float* out, int frames, std::int64_t nowNs = 0);
    // What the device holds before the frames being pulled are heard, as the
    // output last reported it (seconds; 0 for an output that does not know).
    void setOutputDelay(double seconds) { m_outputDelay.store(seconds, std::memory_order_relaxed); }
    double outputDelay() const { return m_outputDelay.load(std::memory_order_relaxed); }

    // The output closed (opened afresh on the device) with `frames` of what it
    // took never heard: the next output takes them again from the ring, so
    // the song goes on from the last frame heard. Only what the ring still
    // holds comes back, and nothing when no channel played in them. Called
    // while no output pulls and the mixing thread is stopped; returns the
    // frames given back.
    int giveBack(int frames);

    // Frames handed to the output, and frames mixed, since start.
    std::uint64_t consumedFrames() const { return m_consumed.load(std::memory_order_acquire); }
    std::uint64_t renderedFrames() const { return m_written.load(std::memory_order_acquire); }
    // Frames in the ring for the output.
    int readyFrames() const
    {
        return int(m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire));
    }

    // The frames played by `nowNs` (0: now), with a fraction: the output
    // takes whole periods, but plays each at the rate from the moment it
    // took it, so this advances smoothly between pulls, never past what was
    // taken and never backwards.
    double playedFrames(std::int64_t nowNs = 0) const;
    static std::int64_t nowNs();

    // One block into the ring when there is room; false when full. The mixing
    // thread calls it; without the thread, an output that mixes at its
    // request (and tests and benchmarks) drive it themselves.
    bool renderBlock();

private:
    void threadLoop(bool realTime);

    const int m_rate;
    const int m_channels;
    const size_t m_capacity; // frames
    std::atomic<int> m_lead;

    // Ring: written by the mixing thread only, read by the output only.
    std::vector<float> m_ring;
    std::atomic<std::uint64_t> m_written{0}; // frames
    std::atomic<std::uint64_t> m_read{0};    // frames

    std::atomic<std::uint64_t> m_consumed{0};
    // The last pull: frames before it, frames after it, and its time; read
    // consistently through the sequence number (odd while being written).
    std::atomic<std::uint32_t> m_stampSeq{0};
    std::atomic<std::uint64_t> m_stampFrom{0};
    std::atomic<std::uint64_t> m_stampTo{0};
    std::atomic<std::int64_t> m_stampNs{0};
    mutable std::atomic<double> m_playedMax{0};
    std::atomic<bool> m_paused{false};
    std::atomic<float> m_volume{1.0f};
    std::atomic<Monitor*> m_monitor{nullptr};
    std::atomic<double> m_outputDelay{0};

    std::atomic<bool> m_startRequested{false};
    std::atomic<std::int64_t> m_startNs{0};
    std::atomic<std::int64_t> m_playingBeforeStartNs{0};
    std::atomic<std::int64_t> m_lastPlayingNs{0}; // a block mixed with a channel playing
    std::atomic<std::uint64_t> m_playingUntil{0}; // the frame after that block
    std::mutex m_wakeMutex;
    std::function<void()> m_onWake;

    PiMutex m_channelsMutex; // m_channelList; never taken by the output
    std::vector<std::shared_ptr<Channel>> m_channelList;
    std::vector<float> m_bus;

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_waiting{false};
    // A plain futex wait: libstdc++'s timed semaphore wait spins and naps
    // a dozen times per wait, which an idle mixer paid 50 times a second.
    sem_t m_wake;
    std::thread m_thread;
};

} // namespace audio
