// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/RecordSource.h"

#include "platform/audio/Bass.h"
#include "platform/audio/PortAudioHost.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace audio {

// A negative index picks the silent source, which needs no PortAudio at all; from 0 up it is a
// PortAudio device index.
std::unique_ptr<RecordSource> RecordSource::open(int paIndex, int rate, int channels, Sink sink, int& error)
{
    if (paIndex < 0) {
        error = BASS_OK;
        return std::make_unique<NoSoundRecordSource>(rate, channels, std::move(sink));
    }
    return PortAudioRecordSource::open(paIndex, rate, channels, std::move(sink), error);
}

NoSoundRecordSource::NoSoundRecordSource(int rate, int channels, Sink sink)
    : m_rate(rate), m_channels(channels), m_sink(std::move(sink))
{
    // Started in the body, once the sink and the running flag are initialised, because the new
    // thread uses both at once.
    m_thread = std::thread([this] { clockLoop(); });
}

NoSoundRecordSource::~NoSoundRecordSource() { stop(); }

// May be called repeatedly, as the destructor does after an explicit stop: a joined thread is no
// longer joinable. The join waits for a sink call in progress, so the sink itself must not call
// this.
void NoSoundRecordSource::stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

void NoSoundRecordSource::clockLoop()
{
    using clock = std::chrono::steady_clock;
    // The most frames handed over in one call, a tenth of a second: 4800 at 48000 Hz. The one
    // silent buffer is sized for that and reused.
    const int maxFrames = m_rate / 10;
    const std::vector<float> silence(size_t(maxFrames) * size_t(m_channels), 0.0f);
    auto origin = clock::now();
    auto next = origin;
    std::uint64_t given = 0;
    while (m_running.load()) {
        // Wake-up times are absolute, so the time spent in the sink does not add up to a drift.
        next += std::chrono::milliseconds(kPeriodMs);
        std::this_thread::sleep_until(next);
        const auto now = clock::now();
        if (now - next > std::chrono::milliseconds(100)) {
            // The machine stalled: go on from now rather than rush the missed time.
            origin = now;
            next = now;
            // Reset together with origin: with the old total kept, due would stay below given and
            // no silence would come until the clock caught up.
            given = 0;
            continue;
        }
        // Derived from the whole time since origin, so fractions of a frame are not lost. At 44100
        // Hz a 5 ms period is 220.5 frames: ideal wake-ups at 5 and 10 ms make 220 and then 441
        // due, so 220 and 221 are given.
        const auto due = std::uint64_t(std::chrono::duration<double>(now - origin).count() * m_rate);
        while (given < due && m_running.load()) {
            const int n = int(std::min<std::uint64_t>(due - given, std::uint64_t(maxFrames)));
            m_sink(silence.data(), n);
            given += std::uint64_t(n);
        }
    }
}

std::unique_ptr<RecordSource> PortAudioRecordSource::open(int paIndex, int rate, int channels, Sink sink, int& error)
{
    // Held until the function returns, as the calls ending in Locked expect, so the whole opening
    // is one step to other holders of this mutex.
    std::lock_guard lock(PortAudioHost::mutex());
    if (!PortAudioHost::startLocked()) {
        error = BASS_ERROR_DRIVER;
        return nullptr;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(paIndex);
    if (!info || info->maxInputChannels <= 0) {
        error = BASS_ERROR_DEVICE;
        return nullptr;
    }
    // A mono input serves a stereo recording on both sides.
    const int deviceChannels = std::min(channels, info->maxInputChannels);
    PaStreamParameters params{};
    params.device = paIndex;
    params.channelCount = deviceChannels;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = info->defaultHighInputLatency;
    if (Pa_IsFormatSupported(&params, nullptr, rate) != paFormatIsSupported) {
        error = BASS_ERROR_FORMAT;
        return nullptr;
    }
    PaStream* stream = nullptr;
    // With no callback given, the stream is used through blocking reads, which readLoop() does on
    // its own thread.
    if (Pa_OpenStream(&stream, &params, nullptr, rate, kPeriodFrames, paClipOff, nullptr, nullptr) != paNoError) {
        error = BASS_ERROR_DRIVER;
        return nullptr;
    }
    if (Pa_StartStream(stream) != paNoError) {
        // The stream is open but not yet reported to PortAudioHost, so it is closed here without a
        // matching streamClosedLocked().
        Pa_CloseStream(stream);
        error = BASS_ERROR_DRIVER;
        return nullptr;
    }
    PortAudioHost::streamOpenedLocked();
    error = BASS_OK;
    // The constructor starts the reading thread at once, so the stream has to be running by now.
    // It is private, which rules out make_unique.
    return std::unique_ptr<RecordSource>(new PortAudioRecordSource(stream, deviceChannels, channels, std::move(sink)));
}

PortAudioRecordSource::PortAudioRecordSource(void* stream, int deviceChannels, int channels, Sink sink)
    : m_stream(stream), m_deviceChannels(deviceChannels), m_channels(channels), m_sink(std::move(sink))
{
    m_thread = std::thread([this] { readLoop(); });
}

PortAudioRecordSource::~PortAudioRecordSource() { stop(); }

void PortAudioRecordSource::stop()
{
    m_running = false;
    // Joined before the stream is stopped and closed, because the thread may still be inside
    // Pa_ReadStream. It sees the flag after the current read, normally within one period: about 11
    // ms for 512 frames at 48000 Hz.
    if (m_thread.joinable())
        m_thread.join();
    if (!m_stream)
        return;
    Pa_StopStream(m_stream);
    Pa_CloseStream(m_stream);
    // Marks the stream as closed, so a second stop() returns early and streamClosedLocked() runs
    // once per stream.
    m_stream = nullptr;
    std::lock_guard lock(PortAudioHost::mutex());
    PortAudioHost::streamClosedLocked();
}

void PortAudioRecordSource::readLoop()
{
    std::vector<float> in(size_t(kPeriodFrames) * size_t(m_deviceChannels));
    std::vector<float> out(size_t(kPeriodFrames) * size_t(m_channels));
    while (m_running.load()) {
        // An overflow loses what the device had; what is read is still good.
        const PaError err = Pa_ReadStream(m_stream, in.data(), kPeriodFrames);
        // Any other error ends the thread; the stream stays open until stop() closes it.
        if (err != paNoError && err != paInputOverflowed)
            break;
        if (m_deviceChannels == m_channels) {
            m_sink(in.data(), kPeriodFrames);
            continue;
        }
        // Channels the device lacks repeat its last one: mono frames 0.1, 0.2 become 0.1, 0.1,
        // 0.2, 0.2 in stereo.
        for (size_t f = 0; f < size_t(kPeriodFrames); ++f)
            for (size_t c = 0; c < size_t(m_channels); ++c)
                out[f * size_t(m_channels) + c] =
                    in[f * size_t(m_deviceChannels) + std::min(c, size_t(m_deviceChannels) - 1)];
        m_sink(out.data(), kPeriodFrames);
    }
}

} // namespace audio
