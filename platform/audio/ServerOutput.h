// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Which devices lead to the sound server, and the server's own stream for
// them. The stream's client library lives in a module of its own
// (libmirtalaudio_pulse.so), loaded with the first such device: the program
// starts without PulseAudio's libraries, and where they are missing it plays
// through PortAudio.
#include "platform/audio/OutputDevice.h"

#include <memory>
#include <string>

namespace audio {

class Mixer;

// Whether a PortAudio device of this name leads to the sound server: ALSA's
// default device is the server's plug-in whenever a server runs (the
// plug-in's configuration hooks it in).
bool leadsToServer(const std::string& name, const std::string& driver);
// The server's stream (corked until something plays); null when the module
// is missing, no server answers or it refuses the stream. `awaitServer`: with
// no server there, the output waits for one (lost() until it answers) and is
// null only without the module. `held`: connected, but nothing is taken from
// the mixer before takeOver(), so it opens while the output it replaces plays.
std::unique_ptr<OutputDevice> openServerOutput(Mixer& mixer, const std::string& appName, bool awaitServer = false,
                                               bool held = false);

} // namespace audio

// The module's entry: a new output, or null.
extern "C" {
using MirtalPulseOpen = audio::OutputDevice* (*)(audio::Mixer* mixer, const char* appName, int awaitServer, int held);
}
