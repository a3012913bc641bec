// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/Engine.h"

#include "platform/audio/Channel.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OutputDevice.h"
#include "platform/audio/ServerOutput.h"
#include "platform/audio/TempoStream.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

thread_local int t_error = BASS_OK;

constexpr DWORD kDefaultBufferMs = 500;
constexpr DWORD kMinBufferMs = 10;
constexpr DWORD kMaxBufferMs = 5000;
constexpr DWORD kEffectLevel = 9; // the equaliser is available
// How the sound server names the program's stream.
constexpr const char* kApplicationName = "Mirtal";

// A device's output while it is being opened afresh: none takes the sound.
class WaitingOutput : public OutputDevice {
public:
    int latencyMs() const override { return 0; }
    int periodFrames() const override { return PortAudioOutput::kPeriodFrames; }
    bool mixesAhead() const override { return false; }
    bool lost() const override { return true; }
};

} // namespace

Engine& Engine::instance()
{
    static Engine engine;
    return engine;
}

Engine::Engine() { m_config[BASS_CONFIG_BUFFER] = kDefaultBufferMs; }

Engine::~Engine()
{
    // The process ends without BASS_Free: every device still stops cleanly here.
    std::vector<int> numbers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [number, device] : m_devices)
            numbers.push_back(number);
    }
    for (int n : numbers)
        freeDevice(n);
    freeRecordings();
    PortAudioOutput::shutdown();
}

BOOL done(int code)
{
    Engine::setError(code);
    return code == BASS_OK ? TRUE : FALSE;
}

void Engine::setError(int code) { t_error = code; }

int Engine::error() { return t_error; }

int Engine::resolve(int device, Target& target)
{
    target = Target{device, -1, false};
    if (device == 0)
        return BASS_OK;
    const auto cards = PortAudioOutput::devices();
    if (device == -1) {
        auto it = std::find_if(cards.begin(), cards.end(), [](const PortAudioDeviceInfo& d) { return d.isDefault; });
        if (it == cards.end())
            return BASS_ERROR_DEVICE;
        target.number = int(it - cards.begin()) + 1;
    }
    if (target.number > int(cards.size()))
        return BASS_ERROR_DEVICE;
    const PortAudioDeviceInfo& card = cards[size_t(target.number - 1)];
    target.paIndex = card.paIndex;
    target.toServer = leadsToServer(card.name, card.driver);
    return BASS_OK;
}

int Engine::openOutput(Device& d, const Target& target)
{
    d.target = target;
    if (target.number == 0) {
        // Mixed by the output's clock as it takes the frames: no mixing thread.
        d.mixer->setLead(d.mixer->rate() * NoSoundOutput::kPeriodMs / 1000);
        d.output = std::make_unique<NoSoundOutput>(*d.mixer);
        return BASS_OK;
    }
    // The lead grows by itself to what the card takes at once.
    d.mixer->setLead(PortAudioOutput::kPeriodFrames);
    // The sound server's own stream mixes on its requests; a card's mixer
    // runs ahead of it on a thread of its own.
    if (target.toServer)
        d.output = openServerOutput(*d.mixer, kApplicationName);
    if (!d.output) {
        d.mixer->start(true);
        int err = BASS_OK;
        d.output = PortAudioOutput::open(target.paIndex, *d.mixer, err);
        if (!d.output) {
            d.mixer->stop();
            return err;
        }
    }
    return BASS_OK;
}

bool Engine::openAwaitedOutput(Device& d)
{
    d.target = Target{kAwaitedDevice, -1, true};
    d.mixer->setLead(PortAudioOutput::kPeriodFrames);
    d.output = openServerOutput(*d.mixer, kApplicationName, true);
    return d.output != nullptr;
}

int Engine::init(int device, DWORD freq, DWORD flags)
{
    if (device < -1)
        return BASS_ERROR_DEVICE;
    if (freq == 0)
        freq = 44100;
    if (freq < 8000 || freq > 384000)
        return BASS_ERROR_ILLPARAM;
    if (flags & BASS_DEVICE_REINIT)
        return reinit(device, freq, flags & ~BASS_DEVICE_REINIT);
    Target target;
    int err = resolve(device, target);
    std::lock_guard lock(m_mutex);
    if ((err == BASS_OK && m_devices.count(target.number)) || (device == -1 && m_devices.count(kAwaitedDevice)))
        return BASS_ERROR_ALREADY;
    const int outChannels = (flags & BASS_DEVICE_MONO) ? 1 : 2;
    Device d;
    d.flags = flags;
    d.mixer = std::make_shared<Mixer>(int(freq), outChannels, Mixer::leadFor(PortAudioOutput::kPeriodFrames));
    if (err == BASS_OK)
        err = openOutput(d, target);
    // No default device answers (the program started before the sound
    // server): the output waits for a server instead of failing every song.
    if (err != BASS_OK && device == -1 && openAwaitedOutput(d))
        err = BASS_OK;
    if (err != BASS_OK)
        return err;
    d.number = d.target.number;
    m_current = d.number;
    m_devices.emplace(d.number, std::move(d));
    return BASS_OK;
}

int Engine::reinit(int device, DWORD freq, DWORD flags)
{
    Target target;
    int err = resolve(device, target);
    // The outputs stop and open outside the lock, as freeDevice stops them: the
    // thread an output joins may be mixing a channel whose procedure calls in.
    Device d;
    int from = kNoDevice;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_devices.find(m_current);
        if (it != m_devices.end()) {
            const int outChannels = (flags & BASS_DEVICE_MONO) ? 1 : 2;
            if (it->second.mixer->rate() != int(freq) || it->second.mixer->channels() != outChannels)
                return BASS_ERROR_NOTAVAIL;
            if (err == BASS_OK && target.number != m_current && m_devices.count(target.number))
                return BASS_ERROR_ALREADY;
            from = m_current;
            d.mixer = it->second.mixer;
            d.target = it->second.target;
            d.output = std::move(it->second.output);
            // What asks for the output meanwhile finds none.
            it->second.output = std::make_unique<WaitingOutput>();
        }
    }
    if (from == kNoDevice)
        return init(device, freq, flags);
    const Target before = d.target;
    // The sound server's stream connects while the old output still plays:
    // the song falls silent only from the old output's stop to the new one's
    // start, however long the server takes to answer a new client.
    std::unique_ptr<OutputDevice> next;
    if (err == BASS_OK && target.toServer)
        next = openServerOutput(*d.mixer, kApplicationName, false, true);
    // The old output goes first: one output at a time pulls from the mixer.
    // What it took but had not played yet is the next output's to play: the
    // song goes on from the last frame heard.
    const int unheard = d.output->stopForReopen();
    // Stopped, it takes nothing more: ended once the next one plays, when
    // that one is connected already.
    std::unique_ptr<OutputDevice> stopped = std::move(d.output);
    if (!next)
        stopped.reset();
    d.mixer->stop();
    d.mixer->giveBack(unheard);
    if (next) {
        d.target = target;
        d.mixer->setLead(PortAudioOutput::kPeriodFrames);
        d.output = std::move(next);
        d.output->takeOver();
        stopped.reset();
    } else if (err == BASS_OK) {
        err = openOutput(d, target);
    }
    if (err != BASS_OK && device == -1 && openAwaitedOutput(d))
        err = BASS_OK;
    // A failure leaves the device where it was (or waiting for its server).
    if (err != BASS_OK &&
        !(before.number == kAwaitedDevice ? openAwaitedOutput(d) : openOutput(d, before) == BASS_OK)) {
        freeDevice(from);
        return err;
    }
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(from);
    if (it == m_devices.end())
        return BASS_ERROR_INIT;
    it->second.output = std::move(d.output);
    it->second.target = d.target;
    if (err != BASS_OK)
        return err;
    it->second.flags = flags;
    const int to = it->second.target.number;
    if (to != from) {
        Device moved = std::move(it->second);
        moved.number = to;
        m_devices.erase(it);
        m_devices.emplace(to, std::move(moved));
        for (auto& [handle, entry] : m_channels)
            if (entry.device == from)
                entry.device = to;
        if (m_current == from)
            m_current = to;
    }
    return BASS_OK;
}

void Engine::freeDevice(int number)
{
    std::vector<std::shared_ptr<Channel>> taken;
    Device device;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_devices.find(number);
        if (it == m_devices.end())
            return;
        device = std::move(it->second);
        m_devices.erase(it);
        std::vector<DWORD> handles;
        for (const auto& [handle, entry] : m_channels)
            if (entry.device == number)
                handles.push_back(handle);
        for (DWORD h : handles)
            takeLocked(h, taken);
        if (m_current == number)
            m_current = m_devices.empty() ? kNoDevice : m_devices.begin()->first;
    }
    // The output stops first, so nothing pulls from the mixer while it goes.
    device.output.reset();
    device.mixer->stop();
    release(taken);
}

void Engine::release(const std::vector<std::shared_ptr<Channel>>& taken)
{
    for (const auto& c : taken)
        if (c->mixer())
            c->mixer()->detach(c.get());
    for (const auto& c : taken)
        c->released();
}

int Engine::free()
{
    int number = kNoDevice;
    {
        std::lock_guard lock(m_mutex);
        if (m_current == kNoDevice)
            return BASS_ERROR_INIT;
        number = m_current;
    }
    freeDevice(number);
    return BASS_OK;
}

int Engine::start()
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(m_current);
    if (it == m_devices.end())
        return BASS_ERROR_INIT;
    it->second.mixer->setPaused(false);
    return BASS_OK;
}

int Engine::pause()
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(m_current);
    if (it == m_devices.end())
        return BASS_ERROR_INIT;
    it->second.mixer->setPaused(true);
    return BASS_OK;
}

DWORD Engine::outputState()
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(m_current);
    if (it == m_devices.end())
        return BASS_ACTIVE_STOPPED;
    if (it->second.output->lost())
        return BASS_ACTIVE_PAUSED_DEVICE;
    return it->second.mixer->paused() ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING;
}

int Engine::deviceInfo(DWORD device, BASS_DEVICEINFO& info)
{
    // Asked from the first device on, the list is read afresh: a device
    // plugged in, or a sound server started, since the last look shows up.
    if (device == 0)
        PortAudioHost::refresh();
    std::lock_guard lock(m_mutex);
    if (device == 0) {
        info.name = "No sound";
        info.driver = "";
        info.flags = BASS_DEVICE_ENABLED | (m_devices.count(0) ? BASS_DEVICE_INIT : 0);
        return BASS_OK;
    }
    const auto cards = PortAudioOutput::devices();
    if (device > cards.size())
        return BASS_ERROR_DEVICE;
    const PortAudioDeviceInfo& card = cards[device - 1];
    info.name = PortAudioHost::lasting(card.name);
    info.driver = PortAudioHost::lasting(card.driver);
    info.flags = BASS_DEVICE_ENABLED | (card.isDefault ? BASS_DEVICE_DEFAULT : 0) |
                 (m_devices.count(int(device)) ? BASS_DEVICE_INIT : 0);
    return BASS_OK;
}

int Engine::info(BASS_INFO& info)
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(m_current);
    if (it == m_devices.end())
        return BASS_ERROR_INIT;
    const Device& d = it->second;
    const DWORD leadMs = DWORD(d.mixer->leadFrames() * 1000 / d.mixer->rate());
    info = BASS_INFO{};
    info.minbuf = leadMs;
    info.dsver = kEffectLevel;
    info.latency = (d.output->mixesAhead() ? leadMs : 0) + DWORD(d.output->latencyMs());
    info.initflags = d.flags;
    info.speakers = DWORD(d.mixer->channels());
    info.freq = DWORD(d.mixer->rate());
    return BASS_OK;
}

int Engine::setVolume(float volume)
{
    if (!std::isfinite(volume) || volume < 0.0f || volume > 1.0f)
        return BASS_ERROR_ILLPARAM;
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(m_current);
    if (it == m_devices.end())
        return BASS_ERROR_INIT;
    it->second.mixer->setVolume(volume);
    return BASS_OK;
}

int Engine::volume(float& volume)
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(m_current);
    if (it == m_devices.end())
        return BASS_ERROR_INIT;
    volume = it->second.mixer->volume();
    return BASS_OK;
}

int Engine::setConfig(DWORD option, DWORD value)
{
    std::lock_guard lock(m_mutex);
    if (option == BASS_CONFIG_BUFFER)
        value = std::clamp(value, kMinBufferMs, kMaxBufferMs);
    m_config[option] = value;
    return BASS_OK;
}

int Engine::config(DWORD option, DWORD& value)
{
    std::lock_guard lock(m_mutex);
    auto it = m_config.find(option);
    if (it == m_config.end())
        return BASS_ERROR_ILLTYPE;
    value = it->second;
    return BASS_OK;
}

int Engine::bufferMs()
{
    std::lock_guard lock(m_mutex);
    return int(m_config[BASS_CONFIG_BUFFER]);
}

int Engine::currentMixer(std::shared_ptr<Mixer>& mixer)
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(m_current);
    if (it == m_devices.end())
        return BASS_ERROR_INIT;
    mixer = it->second.mixer;
    return BASS_OK;
}

DWORD Engine::nextHandle()
{
    do {
        ++m_lastHandle;
    } while (m_lastHandle == 0 || m_channels.count(m_lastHandle) || m_effects.count(m_lastHandle));
    return m_lastHandle;
}

DWORD Engine::add(const std::shared_ptr<Channel>& channel)
{
    const DWORD h = addLocked(channel);
    // Attached outside the lock: the mixer's lock is taken before a channel's,
    // and a plug-in's procedure or Free (which hold their channel's) may call
    // into the engine. A device freed meanwhile has taken the channel already;
    // it must not stay in the mixer then.
    if (h && !channel->isDecoding()) {
        channel->mixer()->attach(channel);
        bool gone = false;
        {
            std::lock_guard lock(m_mutex);
            gone = m_channels.count(h) == 0;
        }
        if (gone)
            channel->mixer()->detach(channel.get());
    }
    return h;
}

DWORD Engine::addLocked(const std::shared_ptr<Channel>& channel)
{
    std::lock_guard lock(m_mutex);
    // A playing channel belongs to the device of its mixer (which may have
    // gone meanwhile); a decoding one to the current device.
    int device = m_current;
    if (channel->mixer()) {
        auto it = std::find_if(m_devices.begin(), m_devices.end(),
                               [&](const auto& d) { return d.second.mixer == channel->mixer(); });
        device = it == m_devices.end() ? kNoDevice : it->first;
    }
    if (device == kNoDevice)
        return 0;
    const DWORD h = nextHandle();
    channel->setHandle(h);
    m_channels[h] = Entry{channel, device};
    return h;
}

std::shared_ptr<Channel> Engine::channel(DWORD handle)
{
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(handle);
    return it == m_channels.end() ? nullptr : it->second.channel;
}

void Engine::takeLocked(DWORD handle, std::vector<std::shared_ptr<Channel>>& taken)
{
    auto it = m_channels.find(handle);
    if (it == m_channels.end())
        return;
    taken.push_back(it->second.channel);
    m_channels.erase(it);
    for (auto e = m_effects.begin(); e != m_effects.end();)
        e = e->second.channel == handle ? m_effects.erase(e) : std::next(e);
}

int Engine::freeChannel(DWORD handle)
{
    std::vector<std::shared_ptr<Channel>> taken;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_channels.find(handle);
        if (it == m_channels.end())
            return BASS_ERROR_HANDLE;
        const std::shared_ptr<Channel> c = it->second.channel;
        takeLocked(handle, taken);
        if (auto* tempo = dynamic_cast<TempoStream*>(c.get()); tempo && tempo->freesSource())
            takeLocked(tempo->source()->handle(), taken);
    }
    release(taken);
    return BASS_OK;
}

std::shared_ptr<Channel> Engine::takeChannel(DWORD handle)
{
    std::vector<std::shared_ptr<Channel>> taken;
    std::lock_guard lock(m_mutex);
    takeLocked(handle, taken);
    return taken.empty() ? nullptr : taken.front();
}

void Engine::end(const std::shared_ptr<Channel>& channel) { release({channel}); }

DWORD Engine::addRecording(const std::shared_ptr<Channel>& channel)
{
    std::lock_guard lock(m_mutex);
    const DWORD h = nextHandle();
    channel->setHandle(h);
    m_channels[h] = Entry{channel, kRecordingOwner};
    return h;
}

void Engine::freeRecordings() { freeOwnedBy(kRecordingOwner); }

void Engine::freeOwnedBy(int owner)
{
    std::vector<std::shared_ptr<Channel>> taken;
    {
        std::lock_guard lock(m_mutex);
        std::vector<DWORD> handles;
        for (const auto& [handle, entry] : m_channels)
            if (entry.device == owner)
                handles.push_back(handle);
        for (DWORD h : handles)
            takeLocked(h, taken);
    }
    release(taken);
}

DWORD Engine::addEffect(DWORD channelHandle, int effectId)
{
    std::lock_guard lock(m_mutex);
    if (!m_channels.count(channelHandle))
        return 0;
    const DWORD h = nextHandle();
    m_effects[h] = EffectRef{channelHandle, effectId};
    return h;
}

std::shared_ptr<Channel> Engine::effect(DWORD handle, int& effectId)
{
    std::lock_guard lock(m_mutex);
    auto it = m_effects.find(handle);
    if (it == m_effects.end())
        return nullptr;
    auto c = m_channels.find(it->second.channel);
    if (c == m_channels.end())
        return nullptr;
    effectId = it->second.id;
    return c->second.channel;
}

} // namespace audio
