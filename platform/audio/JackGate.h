// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// PortAudio and ALSA's "jack" device each try a JACK client whenever the sound devices
// are looked at. JACK's client library opens its shared metadata database before it
// even asks for a server, and a program killed in that moment leaves the database's
// lock held: every later look at the devices, in any program of the user, then waits
// for ever. Without a JACK server nothing is to be found there, so the layer answers
// such opens itself ("server failed") and hands them to JACK only when a server may run.
#include <string>

namespace audio {

// True when a JACK server may be running: a server socket or a server folder of JACK's
// in `shmFolder` (normally /dev/shm). JACK's own database folder ("jack_db-<uid>") is no server.
bool JackServerMayRun(const std::string& shmFolder = "/dev/shm");

} // namespace audio
