// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The meter's falloff ticks lined up with the owner's pushes: played through
// simulated time, every tick still runs once and near its own time, and a push
// takes the tick nearest it into its repaint.
#include "controls/FalloffTicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

struct Played {
    std::vector<int64_t> steps; // when each falloff step ran
    std::set<int64_t> wakes;    // moments the timer fired or a push came
    int pushes = 0;
};

// The timer armed as the ticks ask, pushes every pushPeriod from firstPush until
// pushesEnd; both come late by the given amounts in turn.
Played Play(int period, int pushPeriod, int64_t firstPush, int64_t pushesEnd, int64_t end, std::vector<int> late)
{
    FalloffTicks ticks;
    ticks.Start(0, period);
    Played run;
    size_t turn = 0;
    const auto jitter = [&] { return late.empty() ? 0 : late[turn++ % late.size()]; };
    int64_t push = firstPush, pushAt = push + jitter();
    int64_t fireAt = ticks.NextDelay(0) + jitter();
    while (fireAt < end || (push < pushesEnd && pushAt < end)) {
        const bool pushNext = push < pushesEnd && pushAt < fireAt;
        const int64_t now = pushNext ? pushAt : fireAt;
        const int steps = pushNext ? ticks.Pushed(now) : ticks.Fired(now);
        for (int i = 0; i < steps; ++i)
            run.steps.push_back(now);
        run.wakes.insert(now);
        // Each firing or push arms the timer again.
        fireAt = now + ticks.NextDelay(now) + jitter();
        if (pushNext) {
            ++run.pushes;
            push += pushPeriod;
            pushAt = push + jitter();
        }
    }
    return run;
}

TEST(FalloffTicks, EveryTickRunsOnceNearItsTimeAndEachPushTakesTheNearestAlong)
{
    const struct {
        const char* what;
        int period, pushPeriod;
        std::vector<int> late;
    } cases[] = {
        {"the music page: 55 ms falloff, 200 ms poll", 55, 200, {}},
        {"late timers", 55, 200, {0, 3, 9, 1, 12, 0, 5}},
        {"pushes at a multiple of the period", 50, 200, {0, 2, 1}},
        {"slow pushes", 20, 150, {1, 0, 4}},
        {"pushes faster than the ticks", 55, 20, {0, 1}},
    };
    for (const auto& c : cases) {
        const int64_t end = 10000;
        const Played run = Play(c.period, c.pushPeriod, 7, end, end, c.late);
        const size_t grid = size_t(end / c.period);
        ASSERT_GE(run.steps.size() + 1, grid) << c.what;
        ASSERT_LE(run.steps.size(), grid + 1) << c.what;
        for (size_t i = 0; i + 1 < run.steps.size(); ++i) {
            const int64_t due = int64_t(i + 1) * c.period;
            EXPECT_LE(std::llabs(run.steps[i] - due), c.period / 2 + 13) << c.what << ", tick " << i;
        }
        // Each push takes a tick along (bar a few, their rhythm not yet known or the
        // timers too late): the wake-ups are about as many as the more frequent of the two.
        const size_t more = std::max(grid, size_t(run.pushes));
        EXPECT_LE(run.wakes.size(), more + more / 25 + 2) << c.what << ": " << run.pushes << " pushes";
    }
}

TEST(FalloffTicks, ATickHeldForAPushThatNeverCameRunsAtTheNextFiring)
{
    // Pushes stop after 1 s: the falloff goes on at its pace, none lost.
    const Played run = Play(55, 200, 7, 1000, 3000, {});
    EXPECT_EQ(run.steps.size(), size_t(3000 / 55));
    EXPECT_GE(run.steps.back(), 2900);
}

} // namespace
