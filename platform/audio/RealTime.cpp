// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/RealTime.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace audio {

namespace {

sched_param allowedPriority(int priority)
{
    // A user allowed some real-time priority (RLIMIT_RTPRIO) gets at most that.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
        priority = std::min(priority, int(limit.rlim_cur));
    sched_param param{};
    param.sched_priority = std::clamp(priority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
    return param;
}

} // namespace

bool raiseThreadToRealTime(int priority)
{
    const sched_param param = allowedPriority(priority);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

void raiseSoundServerThreads(int priority)
{
    const sched_param param = allowedPriority(priority);
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != "threaded-ml")
            continue;
        // Scheduling a thread of this process by its id.
        const pid_t tid = pid_t(std::atol(task.path().filename().c_str()));
        if (sched_getscheduler(tid) == SCHED_OTHER)
            sched_setscheduler(tid, SCHED_FIFO, &param);
    }
}

} // namespace audio
