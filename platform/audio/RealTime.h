// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Real-time scheduling for the threads that feed a sound card, where the
// system grants it (root, CAP_SYS_NICE or an RLIMIT_RTPRIO allowance); a
// refusal is quiet and the thread runs on as before.
namespace audio {

// Moves the calling thread to SCHED_FIFO at `priority` (1 to 99, within what
// RLIMIT_RTPRIO allows); true when granted.
bool raiseThreadToRealTime(int priority);

// The same for the threads of this process that carry its sound to the
// sound server (PulseAudio's client thread behind ALSA's "pulse" device):
// a starved one leaves the card's buffer empty however early the mixer is.
void raiseSoundServerThreads(int priority);

} // namespace audio
