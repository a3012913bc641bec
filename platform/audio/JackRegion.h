// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// JACK's client library keeps its metadata database in /dev/shm/jack_db-<uid>, behind
// Berkeley DB's region files (__db.001 and on), which hold locks shared between
// processes. A program killed while it held one of them (in the middle of a look at
// the sound devices, say) leaves it held for good: every later JACK client, and with
// it ALSA's "jack" device and so PortAudio's list of devices, then waits for ever, and
// the program never starts. Region files that no live process has mapped are in
// nobody's use; removed, they are made anew by the next client. The database stays.
#include <string>

namespace audio {

// The region folder of this user.
std::string jackRegionFolder();

// Removes the region files in `folder` when no process listed under `procRoot` has
// one of them mapped. True when files were removed.
bool mendAbandonedJackRegion(const std::string& folder, const std::string& procRoot = "/proc");

} // namespace audio
