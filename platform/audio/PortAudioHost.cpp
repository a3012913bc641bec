// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/PortAudioHost.h"

#include "platform/audio/JackGate.h"
#include "platform/audio/JackRegion.h"

#include <dlfcn.h>
#include <filesystem>
#include <portaudio.h>
#include <set>

namespace audio {

namespace {

bool g_started = false;
int g_open = 0;
std::vector<PortAudioDeviceInfo> g_outputs;
std::vector<PortAudioDeviceInfo> g_inputs;

// PortAudio's look at every ALSA and JACK device writes pages of "cannot find card"
// and "jack server is not running" to the caller's terminal. Nothing there is news:
// what fails to open is reported through the layer's error codes. Both libraries are
// loaded with PortAudio; their message handlers are set without linking them again.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}
void silentJack(const char*) {}

void quietProbing()
{
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetAlsaHandler = int (*)(AlsaHandler);
    if (auto set = reinterpret_cast<SetAlsaHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
        set(silentAlsa);
    using JackHandler = void (*)(const char*);
    using SetJackHandler = void (*)(JackHandler);
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
        if (auto set = reinterpret_cast<SetJackHandler>(dlsym(RTLD_DEFAULT, name)))
            set(silentJack);
}

// ALSA loads its plug-ins (and with them libraries such as FFmpeg's and PulseAudio's)
// while PortAudio looks at the devices, and unloads them again. What their libraries set
// up for the life of the process is then owned by no library, and a leak check can no
// longer tell it from a leak of ours. Loaded once for good here, it stays theirs. That
// costs about 45 ms and 18 MB that stay resident (FFmpeg's libraries come with the a52
// plug-in), so only the builds that run the leak check do it.
[[maybe_unused]] void keepAlsaPluginsLoaded()
{
    Dl_info info{};
    void* alsa = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler");
    if (!alsa || !dladdr(alsa, &info) || !info.dli_fname)
        return;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(info.dli_fname, ec).parent_path() / "alsa-lib";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("libasound_module_", 0) == 0)
            dlopen(it->path().c_str(), RTLD_LAZY | RTLD_NODELETE);
}

// ALSA keeps every plug-in library it opened for the look at the devices in a cache
// until its global configuration is freed: the a52 plug-in alone brings FFmpeg's
// libraries and their encoders, about 10 MB resident for the life of the process.
// Freeing the configuration closes those no open device uses; an open device keeps
// its own reference, and the next open reads the configuration again.
void dropUnusedAlsaPlugins()
{
#ifndef __SANITIZE_ADDRESS__
    using FreeGlobal = int (*)();
    if (auto free = reinterpret_cast<FreeGlobal>(dlsym(RTLD_DEFAULT, "snd_config_update_free_global")))
        free();
#endif
}

} // namespace

std::mutex& PortAudioHost::mutex()
{
    static std::mutex m;
    return m;
}

bool PortAudioHost::startLocked()
{
    if (g_started)
        return true;
    quietProbing();
    // PortAudio opens a JACK client for its JACK devices and again for ALSA's "jack"
    // device; an abandoned region would hold both for ever. Without a server those opens
    // never reach JACK (JackGate.h), and the look through every process's maps is spared.
    if (JackServerMayRun())
        mendAbandonedJackRegion(jackRegionFolder());
#ifdef __SANITIZE_ADDRESS__
    keepAlsaPluginsLoaded();
#endif
    if (Pa_Initialize() != paNoError)
        return false;
    g_started = true;
    const PaDeviceIndex defOut = Pa_GetDefaultOutputDevice();
    const PaDeviceIndex defIn = Pa_GetDefaultInputDevice();
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info)
            continue;
        const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
        const std::string name = info->name ? info->name : "";
        const std::string driver = host && host->name ? host->name : "";
        if (info->maxOutputChannels > 0)
            g_outputs.push_back({i, name, driver, i == defOut});
        if (info->maxInputChannels > 0)
            g_inputs.push_back({i, name, driver, i == defIn});
    }
    dropUnusedAlsaPlugins();
    return true;
}

std::vector<PortAudioDeviceInfo> PortAudioHost::outputs()
{
    std::lock_guard lock(mutex());
    startLocked();
    return g_outputs;
}

std::vector<PortAudioDeviceInfo> PortAudioHost::inputs()
{
    std::lock_guard lock(mutex());
    startLocked();
    return g_inputs;
}

void PortAudioHost::refresh()
{
    std::lock_guard lock(mutex());
    endIfIdleLocked();
    startLocked();
}

const char* PortAudioHost::lasting(const std::string& text)
{
    // Names handed out stay valid after the list is read again.
    static std::mutex guard;
    static std::set<std::string> names;
    std::lock_guard lock(guard);
    return names.insert(text).first->c_str();
}

void PortAudioHost::streamOpenedLocked() { ++g_open; }

void PortAudioHost::streamClosedLocked() { --g_open; }

void PortAudioHost::shutdown()
{
    std::lock_guard lock(mutex());
    endIfIdleLocked();
}

void PortAudioHost::endIfIdleLocked()
{
    if (g_started && g_open == 0) {
        Pa_Terminate();
        g_started = false;
        g_outputs.clear();
        g_inputs.clear();
    }
}

} // namespace audio
