// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/PiMutex.h"

namespace audio {

// Wraps a pthread mutex with the priority-inheritance protocol, which must be in the attributes
// before pthread_mutex_init reads them; lock and unlock let std::lock_guard take it.
PiMutex::PiMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

PiMutex::~PiMutex() { pthread_mutex_destroy(&m_mutex); }

void PiMutex::lock() { pthread_mutex_lock(&m_mutex); }

void PiMutex::unlock() { pthread_mutex_unlock(&m_mutex); }

} // namespace audio
