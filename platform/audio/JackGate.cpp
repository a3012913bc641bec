// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/JackGate.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace audio {

bool JackServerMayRun(const std::string& shmFolder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(shmFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // jack2: the sockets "jack_<server>_<uid>_<n>"; jack1: the folder "jack-<uid>".
        if ((name.rfind("jack_", 0) == 0 && name.rfind("jack_db-", 0) != 0) || name.rfind("jack-", 0) == 0)
            return true;
    }
    return false;
}

} // namespace audio

namespace {

// The bits of JACK's open options and status that matter here (JACK's public ABI).
constexpr int kNoStartServer = 0x01;
constexpr int kServerName = 0x04;
constexpr int kLoadName = 0x08;
constexpr int kLoadInit = 0x10;
constexpr int kSessionId = 0x20;
constexpr int kFailure = 0x01;
constexpr int kServerFailed = 0x10;

using OpenClient = void* (*)(const char*, int, int*, ...);

OpenClient realOpen()
{
    static const OpenClient open = reinterpret_cast<OpenClient>(dlsym(RTLD_NEXT, "jack_client_open"));
    return open;
}

// PipeWire's JACK library keeps no such database: its opens always go through.
bool realIsPipeWire()
{
    static const bool pipeWire = [] {
        Dl_info info{};
        const OpenClient open = realOpen();
        return open && dladdr(reinterpret_cast<void*>(open), &info) && info.dli_fname &&
               std::strstr(info.dli_fname, "pipewire");
    }();
    return pipeWire;
}

} // namespace

// Found before JACK's own in the process's global scope, so PortAudio's and ALSA's
// calls arrive here first.
extern "C" __attribute__((visibility("default"))) void* jack_client_open(const char* name, int options, int* status,
                                                                         ...)
{
    // The optional arguments, in the order the options name them.
    const char* extra[4] = {nullptr, nullptr, nullptr, nullptr};
    int count = 0;
    va_list args;
    va_start(args, status);
    for (const int bit : {kServerName, kLoadName, kLoadInit, kSessionId})
        if (options & bit)
            extra[count++] = va_arg(args, const char*);
    va_end(args);

    const OpenClient open = realOpen();
    const bool mayStart = !(options & kNoStartServer) && !std::getenv("JACK_NO_START_SERVER");
    if (!open || (!mayStart && !realIsPipeWire() && !audio::JackServerMayRun())) {
        if (status)
            *status = kFailure | kServerFailed;
        return nullptr;
    }
    return open(name, options, status, extra[0], extra[1], extra[2], extra[3]);
}
