// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/FalloffTicks.h"

#include <algorithm>

void FalloffTicks::Start(int64_t now, int period)
{
    m_period = std::max(1, period);
    m_origin = now;
    m_done = 0;
}

int64_t FalloffTicks::RunUpTo(int64_t index)
{
    const int64_t steps = std::max<int64_t>(0, index - m_done);
    m_done = std::max(m_done, index);
    return steps;
}

int FalloffTicks::Fired(int64_t now)
{
    // Every tick whose time has come (a late or held one with the current one);
    // coarse timers may fire a little early.
    return int(RunUpTo((now - m_origin + m_period / 8) / m_period));
}

int FalloffTicks::Pushed(int64_t now)
{
    if (m_lastPush >= 0)
        m_pushPeriod = now - m_lastPush;
    m_lastPush = now;
    // Every tick due before half a period from now: the nearest one comes along.
    return int(RunUpTo((now - m_origin + m_period / 2) / m_period));
}

int FalloffTicks::NextDelay(int64_t now) const
{
    int64_t next = m_done + 1;
    // Pushes that come regularly, slower than the ticks: the tick nearest the
    // next one is left to it (should it not come, the firing after runs both).
    if (m_lastPush >= 0 && m_pushPeriod > m_period && m_pushPeriod <= 8 * int64_t(m_period)) {
        const int64_t off = m_lastPush + m_pushPeriod - TickTime(next);
        if (2 * off <= m_period && -2 * off < m_period)
            ++next;
    }
    return int(std::max<int64_t>(1, TickTime(next) - now));
}
