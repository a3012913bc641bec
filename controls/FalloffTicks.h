// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// When a meter's falloff ticks run, lined up with the owner's pushes of new
// values: the tick nearest a push runs together with it, so that both cost one
// wake-up and one repaint instead of two, and the timer is not armed for it.
// The ticks stay on their grid (one every period from the start), each runs
// once, at most half a period early or late, so the falloff keeps its speed.
// Times are in milliseconds.
#include <cstdint>

class FalloffTicks {
public:
    // The timer starts: the grid begins now.
    void Start(int64_t now, int period);
    // The timer fired: how many falloff steps to run now.
    int Fired(int64_t now);
    // New values arrive: how many falloff steps to run before they are applied.
    int Pushed(int64_t now);
    // How long until the timer should fire next.
    int NextDelay(int64_t now) const;

private:
    int64_t TickTime(int64_t index) const { return m_origin + index * m_period; }
    int64_t RunUpTo(int64_t index);

    int m_period = 1;
    int64_t m_origin = 0;
    int64_t m_done = 0; // grid ticks run so far
    int64_t m_lastPush = -1;
    int64_t m_pushPeriod = 0;
};
