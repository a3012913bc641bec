// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The sound server's own stream, for the devices that lead to it (ALSA's
// "default" and "pulse" when a PulseAudio or PipeWire server answers; built
// as a module of its own, opened through ServerOutput.h). The
// server asks for sound on the client library's thread and that thread mixes
// it at once, straight into the server's buffer: one thread wakes per request,
// where PortAudio's thread, ALSA's pulse plug-in's thread and the mixer's own
// each woke for every period. The stream runs only while something plays.
// A server that goes away (restarted, updated, the session's sound moved) is
// noticed at once; the output then connects again by itself as soon as a
// server answers, and what played goes on from where it stood.
#include "platform/audio/OutputDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct pa_context;
struct pa_io_event;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace audio {

class Mixer;

class PulseOutput : public OutputDevice {
public:
    // From the moment a request is mixed to the listener: the server's
    // buffer and the sink's together. With the mixing done at the request,
    // a change is heard sooner than through the card's 60 ms and the
    // mixer's lead.
    static constexpr int kBufferMs = 100;
    // The server asks again once this much has played: 25 wakes a second.
    static constexpr int kRequestMs = 40;
    // A request this much later than its period (the server's main thread or
    // this client's waited for a processor) grows the buffer by a step, up to
    // the most: under load a change is heard later rather than the sound
    // stopping. After a long while of requests in time it shrinks a step.
    static constexpr int kLateMs = 20;
    static constexpr int kGrowMs = 60;
    static constexpr int kMostBufferMs = 220;
    static constexpr int kShrinkAfterMs = 60000;
    static constexpr std::int64_t kSettleNs = 300000000;
    // Nothing played this long: the stream is corked.
    static constexpr int kIdleStopMs = 2000;
    // Nothing played this long before a start: what the server holds is silence.
    static constexpr int kQuietRestartMs = 250;
    // An underrun this soon after a flush is the flush's own, not a late answer.
    static constexpr std::int64_t kFlushSettleNs = 500000000;
    // While the server is away it is asked again this often for a few tries
    // after it went and after a socket came where servers put theirs
    // (ServerSocketWatch; a server may make its socket a moment before it
    // answers); otherwise every kAwaitStepMs, for a server the watch cannot
    // see (at a network address, or named by the X display).
    static constexpr int kReconnectMs = 250;
    static constexpr int kQuickTries = 8;
    static constexpr int kAwaitStepMs = 2000;

    // Connects to the server and makes the stream (corked); null when no
    // server answers or it refuses the stream. `awaitServer`: without an
    // answer the output starts lost and connects as soon as a server answers.
    // `held`: connected, but neither woken by the mixer nor watched before
    // takeOver() (a held output needs the server now).
    static std::unique_ptr<PulseOutput> open(Mixer& mixer, const std::string& appName, bool awaitServer = false,
                                             bool held = false);
    ~PulseOutput() override;

    int latencyMs() const override { return m_latencyMs.load(std::memory_order_relaxed); }
    int periodFrames() const override { return m_requestFrames.load(std::memory_order_relaxed); }
    bool mixesAhead() const override { return false; }
    bool lost() const override { return m_lost.load(); }
    // Corks the stream and asks the server what of it was not played.
    int stopForReopen() override;
    void takeOver() override;

private:
    PulseOutput(Mixer& mixer, std::string appName) : m_mixer(mixer), m_appName(std::move(appName)) {}
    bool connect(bool resume);
    bool connectLocked(); // the loop's lock held
    void disconnect();
    // The watching thread ends, and no channel wakes the stream any more.
    void stopWatching();
    // Connects again whenever the server is lost, until the output closes.
    void watchLoop();
    // On the client library's thread (its lock held):
    void stateChanged();
    void write(std::size_t bytes);
    void control();
    void cork(bool corked);
    void flush();
    void raiseToRealTime();
    // A request came late or the server ran dry: real-time priority where
    // allowed, and a longer buffer.
    void late();
    void setBufferMs(int ms);
    void takeBufferAttr();
    // Waits on the loop until the server has answered; false when it failed.
    bool finish(pa_operation* op);

    Mixer& m_mixer;
    const std::string m_appName;
    // The connection: made and ended by the opening thread, then by the
    // watching thread only (the client library's thread runs in between).
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    int m_wakeFd = -1;
    int m_stopFd = -1;    // readable once the output closes: ends the watching thread's wait
    bool m_ready = false; // the stream is up; a failure from now on is a loss
    bool m_corked = true;
    bool m_raised = false;
    bool m_refilling = true; // the next request fills the whole buffer
    bool m_stopped = false;  // stopped for good: nothing more is written
    // Silence written since the mixer's last frames (paused, or corked): the
    // server holds it behind them.
    std::int64_t m_silentFrames = 0;
    std::int64_t m_flushedNs = 0;
    std::size_t m_lateBytes = SIZE_MAX;
    int m_bufferMs = kBufferMs;       // asked for; kept across reconnections
    std::int64_t m_lastRequestNs = 0; // 0: the next request follows a refill
    std::int64_t m_periodNs = 0;      // the server's request, as time
    std::int64_t m_lastLateNs = 0;    // the last late request or step back
    std::int64_t m_settledNs = 0;     // a buffer change taken by then
    std::atomic<int> m_latencyMs{0};
    std::atomic<int> m_requestFrames{0};

    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_wasPlaying{false}; // when the server was lost
    std::mutex m_watchMutex;
    std::condition_variable m_watch;
    bool m_closing = false;
    bool m_taken = false; // woken by the mixer and watched (not held)
    std::thread m_watchThread;
};

} // namespace audio
