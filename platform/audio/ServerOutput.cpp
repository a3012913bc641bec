// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/ServerOutput.h"

#include "platform/audio/LazyDecoders.h"

namespace audio {

// Picks out the ALSA device names that go to the sound server, and opens the server's stream
// through a function found in a separately loaded module.
bool leadsToServer(const std::string& name, const std::string& driver)
{
    return driver == "ALSA" && (name == "default" || name == "pulse" || name == "pipewire");
}

std::unique_ptr<OutputDevice> openServerOutput(Mixer& mixer, const std::string& appName, bool awaitServer, bool held)
{
    // Looked up on the first call only; a failed lookup is kept too, so later calls return null at
    // once.
    static const auto open =
        reinterpret_cast<MirtalPulseOpen>(moduleEntry("libmirtalaudio_pulse.so", "mirtal_pulse_open"));
    if (!open)
        return nullptr;
    return std::unique_ptr<OutputDevice>(open(&mixer, appName.c_str(), awaitServer ? 1 : 0, held ? 1 : 0));
}

} // namespace audio
