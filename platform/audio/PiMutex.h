// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A mutex with priority inheritance: an ordinary thread that holds it while
// a real-time thread (the mixer) waits is raised to that thread's priority
// until it lets go, so a busy machine cannot stall the sound through a lock
// the user interface holds for a moment.
#include <pthread.h>

namespace audio {

class PiMutex {
public:
    PiMutex();
    ~PiMutex();
    PiMutex(const PiMutex&) = delete;
    PiMutex& operator=(const PiMutex&) = delete;

    void lock();
    void unlock();

private:
    pthread_mutex_t m_mutex;
};

} // namespace audio
