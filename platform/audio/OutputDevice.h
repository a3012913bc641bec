// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Where a mixer's output goes: a sound card through PortAudio, or the
// "No sound" device, which takes the output at real-time pace against a clock
// and writes it nowhere, so positions, slides, levels and ends behave as on a
// card. The "No sound" device mixes on its clock's own thread, what the clock
// says is due, so it keeps the clock's time on a busy machine too.
#include "platform/audio/PortAudioHost.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio {

class Mixer;

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // Milliseconds from the mixer's ring to the listener, beyond the ring itself.
    virtual int latencyMs() const = 0;
    // Frames the output takes at once.
    virtual int periodFrames() const = 0;
    // Whether the mixer's ring runs ahead of the output by its lead (or is
    // mixed only when the output asks).
    virtual bool mixesAhead() const { return true; }
    // Whether the output has lost its device or sound server and waits for
    // it to come back (positions stand still meanwhile).
    virtual bool lost() const { return false; }
    // Stops the sound at once before the output is freed under a device that
    // plays on (opened afresh), and tells how many of the frames it took
    // from the mixer were not heard (in the device's or the server's
    // buffer): the next output plays them (Mixer::giveBack). From then on it
    // takes nothing from the mixer and leaves its wake handler alone.
    virtual int stopForReopen() { return 0; }
    // An output opened held, beside the one it replaces, starts taking from
    // the mixer (the one before has stopped by then); others took at once.
    virtual void takeOver() {}
};

class NoSoundOutput : public OutputDevice {
public:
    static constexpr int kPeriodMs = 5;
    // A clock thread held up longer than this (the process stopped) starts
    // afresh instead of catching up.
    static constexpr int kLongestCatchUpMs = 1000;

    // The mixer must not run a thread of its own: this output mixes.
    explicit NoSoundOutput(Mixer& mixer);
    ~NoSoundOutput() override;

    int latencyMs() const override { return 0; }
    int periodFrames() const override;
    bool mixesAhead() const override { return false; }
    int stopForReopen() override;

private:
    void clockLoop();

    Mixer& m_mixer;
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

// A sound card through PortAudio. Its stream runs only while something
// plays: it starts when a channel starts playing and stops once nothing has
// played for a while, so an idle program wakes no sound thread. Its buffer
// is sized for a desktop player on a busy machine, and its thread (and the
// mixer's) run at real-time priority where the system allows it. A stream
// that stops taking sound while it runs (its device unplugged, the sound
// server behind ALSA's plug-in gone) is noticed and opened again as soon as
// the device answers; what played goes on from where it stood.
class PortAudioOutput : public OutputDevice {
public:
    // What the output is expected to take at once before it has taken
    // anything (the card's own period decides; the mixer's lead follows it).
    static constexpr int kPeriodFrames = 512;
    // What the card holds ahead of what is heard. PortAudio picks the periods
    // itself (a quarter of this): asked for 512-frame callbacks, it doubled
    // its periods to 23 ms and the buffer to 93 ms.
    static constexpr double kBufferSeconds = 0.060;
    // Real-time priority of the thread that hands the card its sound: above
    // the mixer's, which it waits for (PortAudio starts it at 1).
    static constexpr int kOutputPriority = 25;
    // Nothing played this long: the stream stops.
    static constexpr int kIdleStopMs = 2000;
    // Nothing played this long before a start: the card holds only silence.
    static constexpr int kQuietRestartMs = 250;
    // A running stream is looked at this often; one that has asked for no
    // sound for kLostMs (once started) has lost its device.
    static constexpr int kWatchMs = 250;
    static constexpr int kLostMs = 500;
    // While the device is away, it is tried again this often.
    static constexpr int kReopenMs = 500;

    // The output devices in PortAudio's order; PortAudio starts on the first call.
    static std::vector<PortAudioDeviceInfo> devices();
    // Ends PortAudio once no output is open (library shutdown).
    static void shutdown();

    // Opens the device; null with a BASS_ERROR_... code when the sound system refuses.
    static std::unique_ptr<PortAudioOutput> open(int paIndex, Mixer& mixer, int& error);
    ~PortAudioOutput() override;

    int latencyMs() const override { return m_latencyMs.load(std::memory_order_relaxed); }
    int periodFrames() const override { return kPeriodFrames; }
    bool lost() const override { return m_lost.load(); }
    // Stops the stream; what the card held is told from the last callback's
    // delay and the time since.
    int stopForReopen() override;
    // PortAudio's callback: the mixer's output, or silence while paused;
    // `delay` is what the card holds before these frames are heard.
    void fill(float* out, unsigned long frames, double delay, bool priming);

private:
    PortAudioOutput(Mixer& mixer, int paIndex) : m_mixer(mixer), m_paIndex(paIndex) {}
    // Opens the stream (stopped); a BASS_ERROR_... code. Needs PortAudioHost::mutex().
    int openStreamLocked();
    // Starts and stops the stream as playing begins and ends.
    void controlLoop();
    // Whether a running stream has stopped asking for sound.
    bool streamLost() const;
    // Closes the lost stream and opens it again once the device answers;
    // false when the output closes meanwhile. The control lock is held.
    // `resume`: the stream starts again at once.
    bool reopen(std::unique_lock<std::mutex>& lock, bool resume);
    void wake();
    // The control thread ends, and no channel wakes it any more.
    void stopControl();

    // Callbacks closer than this belong to one host period.
    static constexpr std::int64_t kBurstGapNs = 2000000;
    // A starting stream fills the card's buffer in a burst of its own.
    static constexpr std::int64_t kSettleNs = 500000000;
    static constexpr int kSettleWaits = 50; // of 0.2 ms
    static constexpr int kBurstWaits = 10;
    // The lead follows bursts up to this (an unusual stall is caught up by waiting).
    static constexpr int kMaxLeadBurst = 4 * kPeriodFrames;
    static constexpr std::int64_t kLeadWindowNs = 5000000000;

    Mixer& m_mixer;
    const int m_paIndex;
    void* m_stream = nullptr; // the control thread's, once it runs
    std::atomic<std::int64_t> m_startedNs{0};
    std::int64_t m_lastFillNs = 0; // the callback's own
    std::atomic<std::int64_t> m_filledNs{0};
    // The last callback: its frames, the card's delay before them, and the
    // silence at the end of what the card holds (paused, or the mixer short).
    std::atomic<int> m_filledFrames{0};
    std::atomic<std::int64_t> m_filledDelayNs{0};
    std::atomic<std::int64_t> m_silentFrames{0};
    bool m_counted = false; // opened: counted by PortAudioHost until it closes
    std::atomic<bool> m_lost{false};
    int m_burstFrames = 0;
    int m_leadPeak = 0; // the largest burst of this window, and of the one before
    int m_leadPeakBefore = 0;
    std::int64_t m_leadWindowNs = 0;
    std::atomic<int> m_latencyMs{0};
    std::atomic<bool> m_running{false};
    std::mutex m_controlMutex;
    std::condition_variable m_control;
    bool m_woken = false;
    bool m_closing = false;
    std::thread m_controlThread;
};

} // namespace audio
