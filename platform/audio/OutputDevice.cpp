// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/OutputDevice.h"

#include "platform/audio/Bass.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/RealTime.h"

#include <pa_linux_alsa.h>
#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <cmath>
#include <mutex>

namespace audio {

NoSoundOutput::NoSoundOutput(Mixer& mixer) : m_mixer(mixer)
{
    m_thread = std::thread([this] { clockLoop(); });
}

NoSoundOutput::~NoSoundOutput() { stopForReopen(); }

int NoSoundOutput::stopForReopen()
{
    // Nothing waits to be heard: the clock takes each period as it is due.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    return 0;
}

int NoSoundOutput::periodFrames() const { return m_mixer.rate() * kPeriodMs / 1000; }

void NoSoundOutput::clockLoop()
{
    // It mixes, as a card's mixer does, at that mixer's priority where the system allows it.
    raiseThreadToRealTime(Mixer::kMixerPriority);
    using clock = std::chrono::steady_clock;
    const int ch = m_mixer.channels();
    std::vector<float> sink(size_t(m_mixer.rate() / 10 + 1) * size_t(ch));
    const int maxFrames = int(sink.size() / size_t(ch));
    auto origin = clock::now();
    std::uint64_t taken = 0; // frames taken since origin
    bool wasPaused = false;
    auto next = origin;
    while (m_running.load()) {
        next += std::chrono::milliseconds(kPeriodMs);
        std::this_thread::sleep_until(next);
        const auto now = clock::now();
        if (m_mixer.paused()) {
            wasPaused = true;
            continue;
        }
        if (wasPaused || now - next > std::chrono::milliseconds(kLongestCatchUpMs)) {
            // Resumed, or the process was held (a debugger, a stop): restart the
            // clock rather than rushing through the missed time.
            origin = now;
            next = now;
            taken = 0;
            wasPaused = false;
            continue;
        }
        // Every frame due is mixed here and now, however late this thread woke:
        // nothing plays it, so nothing is lost to a mixer that was not ready,
        // and positions, fades and ends keep the clock's time.
        const double elapsed = std::chrono::duration<double>(now - origin).count();
        const auto due = std::uint64_t(elapsed * m_mixer.rate());
        while (taken < due && m_running.load()) {
            const int wanted = int(std::min<std::uint64_t>(due - taken, std::uint64_t(maxFrames)));
            while (m_mixer.readyFrames() < wanted && m_mixer.renderBlock()) {
            }
            const int n = std::min(wanted, m_mixer.readyFrames());
            m_mixer.pull(sink.data(), n);
            taken += std::uint64_t(n);
        }
        if (now - next > std::chrono::milliseconds(kPeriodMs))
            next = now; // late: the next period counts from here, the frames from the origin
    }
}

namespace {

int paCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
               PaStreamCallbackFlags flags, void* user)
{
    const double delay =
        time && time->outputBufferDacTime > time->currentTime ? time->outputBufferDacTime - time->currentTime : 0.0;
    static_cast<PortAudioOutput*>(user)->fill(static_cast<float*>(output), frames, delay,
                                              (flags & paPrimingOutput) != 0);
    return paContinue;
}

} // namespace

std::vector<PortAudioDeviceInfo> PortAudioOutput::devices() { return PortAudioHost::outputs(); }

void PortAudioOutput::shutdown() { PortAudioHost::shutdown(); }

std::unique_ptr<PortAudioOutput> PortAudioOutput::open(int paIndex, Mixer& mixer, int& error)
{
    std::lock_guard lock(PortAudioHost::mutex());
    if (!PortAudioHost::startLocked()) {
        error = BASS_ERROR_DRIVER;
        return nullptr;
    }
    std::unique_ptr<PortAudioOutput> out(new PortAudioOutput(mixer, paIndex));
    error = out->openStreamLocked();
    if (error != BASS_OK)
        return nullptr;
    // Counted until the output closes, through every reopening: PortAudio
    // is not ended (to list its devices again) under an output that waits.
    PortAudioHost::streamOpenedLocked();
    out->m_counted = true;
    // The stream starts once something plays.
    out->m_controlThread = std::thread([o = out.get()] { o->controlLoop(); });
    mixer.setWakeHandler([o = out.get()] { o->wake(); });
    error = BASS_OK;
    return out;
}

int PortAudioOutput::openStreamLocked()
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(m_paIndex);
    if (!info)
        return BASS_ERROR_DEVICE;
    PaStreamParameters params{};
    params.device = m_paIndex;
    params.channelCount = m_mixer.channels();
    params.sampleFormat = paFloat32;
    // A desktop player's buffer, not the low-latency default: a busy machine
    // must not starve the card.
    params.suggestedLatency = std::max(kBufferSeconds, info->defaultLowOutputLatency);
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, nullptr, &params, m_mixer.rate(), paFramesPerBufferUnspecified, paClipOff, &paCallback,
                      this) != paNoError)
        return BASS_ERROR_DRIVER;
    m_stream = stream;
    if (const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi); host && host->type == paALSA)
        PaAlsa_EnableRealtimeScheduling(stream, 1);
    if (const PaStreamInfo* si = Pa_GetStreamInfo(stream))
        m_latencyMs.store(int(std::lround(si->outputLatency * 1000.0)), std::memory_order_relaxed);
    return BASS_OK;
}

bool PortAudioOutput::streamLost() const
{
    const std::int64_t now = Mixer::nowNs();
    const std::int64_t since = std::max(m_startedNs.load(std::memory_order_relaxed), m_filledNs.load());
    return Pa_IsStreamActive(m_stream) != 1 || now - since > std::int64_t(kLostMs) * 1000000;
}

bool PortAudioOutput::reopen(std::unique_lock<std::mutex>& lock, bool resume)
{
    m_lost.store(true);
    m_running.store(false);
    lock.unlock();
    Pa_AbortStream(m_stream);
    {
        std::lock_guard host(PortAudioHost::mutex());
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
    }
    for (;;) {
        {
            std::lock_guard host(PortAudioHost::mutex());
            if (openStreamLocked() == BASS_OK)
                break;
        }
        lock.lock();
        if (m_control.wait_for(lock, std::chrono::milliseconds(kReopenMs), [&] { return m_closing; }))
            return false;
        lock.unlock();
    }
    bool started = false;
    if (resume) {
        m_mixer.startedAfterQuiet(0);
        m_startedNs.store(Mixer::nowNs(), std::memory_order_relaxed);
        started = Pa_StartStream(m_stream) == paNoError;
        if (started)
            raiseSoundServerThreads(Mixer::kMixerPriority);
    }
    lock.lock();
    m_running.store(started);
    // What started meanwhile is heard now.
    m_woken = true;
    m_lost.store(false);
    return true;
}

void PortAudioOutput::stopControl()
{
    if (!m_controlThread.joinable())
        return;
    m_mixer.setWakeHandler(nullptr);
    {
        std::lock_guard lock(m_controlMutex);
        m_closing = true;
    }
    m_control.notify_all();
    m_controlThread.join();
}

int PortAudioOutput::stopForReopen()
{
    stopControl();
    if (!m_stream || !m_running.exchange(false))
        return 0;
    Pa_AbortStream(m_stream);
    // The card held `delay` before the last callback's frames, and has
    // played on since.
    const double rate = m_mixer.rate();
    const double held = double(m_filledDelayNs.load()) * 1e-9 * rate + m_filledFrames.load();
    const double played = double(Mixer::nowNs() - m_filledNs.load()) * 1e-9 * rate;
    const double unheard = std::clamp(held - played, 0.0, held) - double(m_silentFrames.load());
    return int(std::clamp(std::lround(unheard), 0L, long(Mixer::kRingFrames)));
}

PortAudioOutput::~PortAudioOutput()
{
    if (!m_counted)
        return;
    stopControl();
    if (m_stream && m_running.load())
        Pa_AbortStream(m_stream);
    std::lock_guard lock(PortAudioHost::mutex());
    if (m_stream)
        Pa_CloseStream(m_stream);
    PortAudioHost::streamClosedLocked();
}

void PortAudioOutput::wake()
{
    {
        std::lock_guard lock(m_controlMutex);
        m_woken = true;
    }
    m_control.notify_all();
}

void PortAudioOutput::controlLoop()
{
    std::unique_lock lock(m_controlMutex);
    while (!m_closing) {
        if (!m_running.load()) {
            m_control.wait(lock, [&] { return m_closing || m_woken; });
            m_woken = false;
            if (m_closing || !m_mixer.hasPlayedWithin(kIdleStopMs))
                continue;
            m_mixer.startedAfterQuiet(0);
            lock.unlock();
            m_startedNs.store(Mixer::nowNs(), std::memory_order_relaxed);
            const bool started = Pa_StartStream(m_stream) == paNoError;
            if (started)
                raiseSoundServerThreads(Mixer::kMixerPriority);
            lock.lock();
            m_running.store(started);
            // A device that refuses to start has gone.
            if (!started && !reopen(lock, true))
                return;
            continue;
        }
        // Running: look again now and then whether anything still plays,
        // and whether the stream still takes it.
        m_control.wait_for(lock, std::chrono::milliseconds(kWatchMs), [&] { return m_closing || m_woken; });
        const bool woken = std::exchange(m_woken, false);
        if (m_closing)
            continue;
        if (streamLost()) {
            // Whether the song was playing when the stream stopped taking it.
            if (!reopen(lock, m_mixer.hasPlayedWithin(kIdleStopMs)))
                return;
            continue;
        }
        if (woken && m_mixer.startedAfterQuiet(kQuietRestartMs)) {
            // A song starts while the card holds nothing but silence: that
            // silence is dropped, so Play is heard as soon as from a stopped stream.
            lock.unlock();
            Pa_AbortStream(m_stream);
            m_startedNs.store(Mixer::nowNs(), std::memory_order_relaxed);
            const bool started = Pa_StartStream(m_stream) == paNoError;
            lock.lock();
            m_running.store(started);
            continue;
        }
        if (m_mixer.hasPlayedWithin(kIdleStopMs))
            continue;
        lock.unlock();
        // What is left in the card is silence by now: no need to let it drain.
        Pa_AbortStream(m_stream);
        lock.lock();
        m_running.store(false);
    }
}

void PortAudioOutput::fill(float* out, unsigned long frames, double delay, bool priming)
{
    // PortAudio makes a new thread for every start of the stream.
    thread_local bool raised = false;
    if (!raised) {
        raised = true;
        raiseThreadToRealTime(kOutputPriority);
    }
    // The mixer must be ahead by what the card takes at once, and by a burst
    // of callbacks in a row (not counting a starting stream filling the
    // card's buffer).
    const std::int64_t now = Mixer::nowNs();
    m_filledNs.store(now);
    m_burstFrames = now - m_lastFillNs < kBurstGapNs ? m_burstFrames + int(frames) : int(frames);
    m_lastFillNs = now;
    const bool settling = now - m_startedNs.load(std::memory_order_relaxed) < kSettleNs;
    // The lead follows the largest burst of the last 5 to 10 s: one stall of
    // the sound server (after which it asks for several periods at once)
    // does not delay every change heard after it.
    if (now - m_leadWindowNs > kLeadWindowNs) {
        m_leadPeakBefore = m_leadPeak;
        m_leadPeak = 0;
        m_leadWindowNs = now;
    }
    m_leadPeak = std::max(m_leadPeak, settling || priming ? int(frames) : std::min(m_burstFrames, kMaxLeadBurst));
    m_mixer.setLead(std::max(m_leadPeak, m_leadPeakBefore));
    // The mixer (at real-time priority, a block in well under a millisecond)
    // catches up with a burst larger than its lead: a moment's wait is better
    // than a gap. A starting card is not playing yet and can wait longer.
    const int waits = settling ? kSettleWaits : kBurstWaits;
    for (int i = 0; i < waits && !m_mixer.paused() && m_mixer.readyFrames() < int(frames); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    m_mixer.setOutputDelay(delay);
    m_filledFrames.store(int(frames), std::memory_order_relaxed);
    m_filledDelayNs.store(std::int64_t(delay * 1e9), std::memory_order_relaxed);
    if (m_mixer.paused()) {
        const size_t n = size_t(frames) * size_t(m_mixer.channels());
        for (size_t i = 0; i < n; ++i)
            out[i] = 0.0f;
        m_silentFrames.fetch_add(std::int64_t(frames), std::memory_order_relaxed);
        return;
    }
    const int taken = m_mixer.pull(out, int(frames), now);
    m_silentFrames.store(std::int64_t(frames) - taken, std::memory_order_relaxed);
}

} // namespace audio
