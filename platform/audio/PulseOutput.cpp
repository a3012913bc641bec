// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/PulseOutput.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/RealTime.h"
#include "platform/audio/ServerOutput.h"
#include "platform/audio/ServerSocketWatch.h"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace audio {

namespace {

void drop(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

pa_buffer_attr bufferAttr(int bufferMs, int requestMs, const pa_sample_spec& spec)
{
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    // The whole latency, the sink's own buffer included: the server keeps
    // what the sink does not take.
    attr.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(bufferMs) * 1000, &spec));
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(pa_usec_to_bytes(pa_usec_t(requestMs) * 1000, &spec));
    attr.fragsize = std::uint32_t(-1);
    return attr;
}

void wakeThrough(int fd)
{
    const std::uint64_t one = 1;
    (void)!::write(fd, &one, sizeof one);
}

} // namespace

std::unique_ptr<PulseOutput> PulseOutput::open(Mixer& mixer, const std::string& appName, bool awaitServer, bool held)
{
    std::unique_ptr<PulseOutput> out(new PulseOutput(mixer, appName));
    // A playing channel wakes the stream through the loop: the loop's lock
    // cannot be taken where the channel's is held, as a request mixing the
    // channel holds them the other way round. The same wake serves every
    // connection the output makes.
    out->m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    out->m_stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (out->m_wakeFd < 0 || out->m_stopFd < 0)
        return nullptr;
    if (!out->connect(false)) {
        if (!awaitServer || held)
            return nullptr;
        // Started before the sound server (a login whose server comes late):
        // the output is lost from the start, and the watching thread connects.
        out->disconnect();
        out->m_lost.store(true);
    }
    if (!held)
        out->takeOver();
    return out;
}

void PulseOutput::takeOver()
{
    if (m_taken)
        return;
    m_taken = true;
    m_mixer.setWakeHandler([fd = m_wakeFd] { wakeThrough(fd); });
    // A channel may have started before the handler was there; a song that
    // played on the output before this one starts here at once.
    wakeThrough(m_wakeFd);
    m_watchThread = std::thread([this] { watchLoop(); });
}

PulseOutput::~PulseOutput()
{
    stopWatching();
    disconnect();
    for (int fd : {m_wakeFd, m_stopFd})
        if (fd >= 0)
            ::close(fd);
}

void PulseOutput::stopWatching()
{
    // A held output never had the handler (the one playing has it), and a
    // stopped one has let go of it already.
    if (std::exchange(m_taken, false))
        m_mixer.setWakeHandler(nullptr);
    {
        std::lock_guard lock(m_watchMutex);
        m_closing = true;
    }
    m_watch.notify_all();
    if (m_stopFd >= 0)
        wakeThrough(m_stopFd);
    if (m_watchThread.joinable())
        m_watchThread.join();
}

bool PulseOutput::connect(bool resume)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), m_appName.c_str());
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context, [](pa_context*, void* self) { static_cast<PulseOutput*>(self)->stateChanged(); }, this);
    // No server of our own is started: without one the device is PortAudio's.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    bool ready = pa_threaded_mainloop_start(m_loop) >= 0 && connectLocked();
    if (ready) {
        m_ready = true;
        {
            // Cleared before a failure of this connection can be told.
            std::lock_guard lock(m_watchMutex);
            m_lost.store(false);
        }
        // A song that played when the server went goes on at once; the
        // mixer has not played since, so it would not wake the stream.
        if (resume) {
            m_mixer.startedAfterQuiet(0);
            flush();
            cork(false);
        }
    }
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

bool PulseOutput::connectLocked()
{
    // Waits on the loop until `ready` holds; false once `failed` does.
    auto await = [this](auto ready, auto failed) {
        while (!ready()) {
            if (failed())
                return false;
            pa_threaded_mainloop_wait(m_loop);
        }
        return true;
    };
    if (!await([&] { return pa_context_get_state(m_context) == PA_CONTEXT_READY; },
               [&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)); }))
        return false;

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, std::uint32_t(m_mixer.rate()), std::uint8_t(m_mixer.channels())};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    m_stream = pa_stream_new(m_context, m_appName.c_str(), &spec, &map);
    if (!m_stream)
        return false;
    pa_stream_set_state_callback(
        m_stream, [](pa_stream*, void* self) { static_cast<PulseOutput*>(self)->stateChanged(); }, this);
    pa_stream_set_write_callback(
        m_stream, [](pa_stream*, size_t bytes, void* self) { static_cast<PulseOutput*>(self)->write(bytes); }, this);
    // The server ran dry (not because of a flush): this thread answers at
    // real-time priority from now on.
    pa_stream_set_underflow_callback(
        m_stream,
        [](pa_stream*, void* self) {
            auto* out = static_cast<PulseOutput*>(self);
            const std::int64_t now = Mixer::nowNs();
            if (now - out->m_flushedNs > kFlushSettleNs && now >= out->m_settledNs)
                out->late();
        },
        this);
    const pa_buffer_attr attr = bufferAttr(m_bufferMs, kRequestMs, spec);
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    m_corked = true;
    m_refilling = true;
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0 ||
        !await([&] { return pa_stream_get_state(m_stream) == PA_STREAM_READY; },
               [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)); }))
        return false;
    takeBufferAttr();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    m_wakeEvent = api->io_new(
        api, m_wakeFd, PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
            std::uint64_t count = 0;
            if (::read(fd, &count, sizeof count) > 0)
                static_cast<PulseOutput*>(self)->control();
        },
        this);
    return true;
}

void PulseOutput::takeBufferAttr()
{
    const pa_sample_spec* spec = pa_stream_get_sample_spec(m_stream);
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(m_stream);
    if (!spec || !got)
        return;
    m_requestFrames.store(int(got->minreq / pa_frame_size(spec)), std::memory_order_relaxed);
    m_lateBytes = size_t(got->minreq) * 3 / 2;
    m_periodNs = std::int64_t(pa_bytes_to_usec(got->minreq, spec)) * 1000;
    // The sink's share is no longer in the stream's own length.
    m_latencyMs.store(std::max(m_bufferMs, int(pa_bytes_to_usec(got->tlength, spec) / 1000)),
                      std::memory_order_relaxed);
}

void PulseOutput::setBufferMs(int ms)
{
    if (ms == m_bufferMs || !m_stream)
        return;
    m_bufferMs = ms;
    // A longer buffer is asked for at once, in a request of its own; the
    // requests until the server has taken the change are not judged.
    m_refilling = true;
    m_lastRequestNs = 0;
    m_settledNs = Mixer::nowNs() + kSettleNs;
    const pa_buffer_attr attr = bufferAttr(ms, kRequestMs, *pa_stream_get_sample_spec(m_stream));
    drop(pa_stream_set_buffer_attr(
        m_stream, &attr,
        [](pa_stream*, int success, void* self) {
            if (success)
                static_cast<PulseOutput*>(self)->takeBufferAttr();
        },
        this));
}

void PulseOutput::late()
{
    raiseToRealTime();
    m_lastLateNs = Mixer::nowNs();
    setBufferMs(std::min(m_bufferMs + kGrowMs, kMostBufferMs));
}

void PulseOutput::disconnect()
{
    if (m_loop) {
        pa_threaded_mainloop_lock(m_loop);
        m_ready = false;
        if (m_wakeEvent)
            pa_threaded_mainloop_get_api(m_loop)->io_free(m_wakeEvent);
        if (m_stream) {
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    m_loop = nullptr;
    m_context = nullptr;
    m_stream = nullptr;
    m_wakeEvent = nullptr;
    // The next connection's thread starts at normal priority.
    m_raised = false;
}

void PulseOutput::stateChanged()
{
    pa_threaded_mainloop_signal(m_loop, 0);
    if (!m_ready)
        return;
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) && m_stream &&
        PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        return;
    // The server went (or dropped the stream): nothing asks for sound any
    // more, so the mixer's positions stand where the last request left them.
    m_ready = false;
    m_wasPlaying.store(!m_corked);
    {
        std::lock_guard lock(m_watchMutex);
        m_lost.store(true);
    }
    m_watch.notify_all();
}

void PulseOutput::watchLoop()
{
    std::unique_lock lock(m_watchMutex);
    for (;;) {
        m_watch.wait(lock, [&] { return m_closing || m_lost.load(); });
        if (m_closing)
            return;
        lock.unlock();
        disconnect();
        // Watched from before the first try: a server that comes meanwhile is seen.
        ServerSocketWatch sockets(m_stopFd);
        // A server that went is often back at once (restarted, updated).
        int quickTries = kQuickTries;
        while (!connect(m_wasPlaying.load())) {
            disconnect();
            const auto woke = sockets.wait(quickTries > 0 ? kReconnectMs : kAwaitStepMs);
            if (woke == ServerSocketWatch::Woke::kStopped)
                return;
            quickTries = woke == ServerSocketWatch::Woke::kSocket ? kQuickTries : std::max(0, quickTries - 1);
        }
        // What started meanwhile is heard now.
        wakeThrough(m_wakeFd);
        lock.lock();
    }
}

void PulseOutput::raiseToRealTime()
{
    if (!m_raised) {
        m_raised = true;
        raiseThreadToRealTime(Mixer::kMixerPriority);
    }
}

bool PulseOutput::finish(pa_operation* op)
{
    if (!op)
        return false;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        // A server that went answers nothing more.
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))) {
            pa_operation_cancel(op);
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

int PulseOutput::stopForReopen()
{
    // Nothing connects again or starts the stream from now on.
    stopWatching();
    if (!m_loop)
        return 0;
    pa_threaded_mainloop_lock(m_loop);
    int unheard = 0;
    const bool playing = m_ready && m_stream && !m_corked;
    m_stopped = true;
    if (playing) {
        auto answered = [](pa_stream*, int, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        };
        // Corked, the stream stops where the sink has got to (the server takes
        // back what the sink had not played yet); the timing asked for then
        // says what the server still holds of it.
        pa_usec_t held = 0;
        int negative = 0;
        if (finish(pa_stream_cork(m_stream, 1, answered, m_loop)) &&
            finish(pa_stream_update_timing_info(m_stream, answered, m_loop)) &&
            pa_stream_get_latency(m_stream, &held, &negative) == 0 && !negative) {
            const auto frames = std::int64_t(held * pa_usec_t(m_mixer.rate()) / 1000000);
            unheard = int(std::clamp<std::int64_t>(frames - m_silentFrames, 0, std::int64_t(Mixer::kRingFrames)));
        }
        m_corked = true;
    }
    pa_threaded_mainloop_unlock(m_loop);
    return unheard;
}

void PulseOutput::flush()
{
    m_silentFrames = 0;
    m_refilling = true;
    m_lastRequestNs = 0;
    m_flushedNs = Mixer::nowNs();
    drop(pa_stream_flush(m_stream, nullptr, nullptr));
}

void PulseOutput::cork(bool corked)
{
    m_corked = corked;
    m_lastRequestNs = 0;
    drop(pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr));
}

void PulseOutput::control()
{
    if (m_stopped)
        return;
    if (m_corked) {
        if (!m_mixer.hasPlayedWithin(kIdleStopMs))
            return;
        m_mixer.startedAfterQuiet(0);
        // What the server still holds was made before the stream stopped: silence.
        flush();
        cork(false);
    } else if (m_mixer.startedAfterQuiet(kQuietRestartMs)) {
        // A song starts while the server holds nothing but silence: that
        // silence is dropped, so Play is heard as soon as from a corked stream.
        flush();
    }
}

void PulseOutput::write(size_t bytes)
{
    if (m_stopped)
        return;
    // Normal priority while requests are answered in time (real-time
    // scheduling costs each wake more than it mixes). A request that finds
    // half a period more missing than the server asks for at once means this
    // thread waited for a processor; one that comes well after its period,
    // that the server's own thread did: either is late (see late()). A
    // refill after a flush asks for the whole buffer, and the request after
    // it may come at any time.
    const std::int64_t now = Mixer::nowNs();
    const std::int64_t last = m_lastRequestNs;
    const bool checked = !m_refilling && now >= m_settledNs;
    m_refilling = false;
    m_lastRequestNs = checked ? now : 0;
    if (checked && (bytes >= m_lateBytes || (last > 0 && now - last > m_periodNs + std::int64_t(kLateMs) * 1000000)))
        late();
    else if (m_bufferMs > kBufferMs && now - m_lastLateNs > std::int64_t(kShrinkAfterMs) * 1000000) {
        // A step a minute.
        m_lastLateNs = now;
        setBufferMs(std::max(kBufferMs, m_bufferMs - kGrowMs));
    }
    const int ch = m_mixer.channels();
    const size_t frameBytes = sizeof(float) * size_t(ch);
    while (bytes >= frameBytes) {
        void* data = nullptr;
        size_t size = bytes - bytes % frameBytes;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data || size < frameBytes)
            return;
        const int frames = int(size / frameBytes);
        auto* out = static_cast<float*>(data);
        // A corked stream is sent silence: it is flushed before it starts,
        // and what it took from the mixer would be lost with it.
        if (m_corked || m_mixer.paused()) {
            std::memset(out, 0, size_t(frames) * frameBytes);
            m_silentFrames += frames;
        } else {
            m_silentFrames = 0;
            // Mixed now, for what the server plays next.
            m_mixer.setLead(frames);
            while (m_mixer.readyFrames() < frames && m_mixer.renderBlock()) {
            }
            m_mixer.pull(out, frames, now);
        }
        pa_stream_write(m_stream, data, size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= size_t(frames) * frameBytes;
    }
    // Asked after the mixing, which notes whether anything played.
    if (!m_corked && !m_mixer.hasPlayedWithin(kIdleStopMs))
        cork(true);
}

} // namespace audio

extern "C" __attribute__((visibility("default"))) audio::OutputDevice*
mirtal_pulse_open(audio::Mixer* mixer, const char* appName, int awaitServer, int held)
{
    return audio::PulseOutput::open(*mixer, appName, awaitServer != 0, held != 0).release();
}
