// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The page's timers kept without a window: which purposes run and at what
// period, restarts, stops, and ids outside the table.
#include "player/PageTimers.h"

#include <gtest/gtest.h>

namespace {

TEST(PageTimersTest, ArmRestartAndStopAreKeptWithoutAWindow)
{
    CWnd owner; // no window: the state is kept all the same
    CPageTimers timers(owner);
    EXPECT_FALSE(timers.IsArmed(kTimerPoll));

    timers.Arm(kTimerPoll, 200);
    timers.Arm(kTimerDance, 500);
    EXPECT_TRUE(timers.IsArmed(kTimerPoll));
    EXPECT_EQ(timers.Period(kTimerPoll), 200u);
    EXPECT_EQ(timers.Period(kTimerDance), 500u);

    timers.Arm(kTimerPoll, 50); // a restart takes the new period
    EXPECT_EQ(timers.Period(kTimerPoll), 50u);

    timers.Stop(kTimerPoll);
    EXPECT_FALSE(timers.IsArmed(kTimerPoll));
    EXPECT_TRUE(timers.IsArmed(kTimerDance)) << "stopping one timer leaves the others";
    timers.Stop(kTimerPoll); // a second stop is harmless
    EXPECT_FALSE(timers.IsArmed(kTimerPoll));
}

TEST(PageTimersTest, IdsOutsideTheTableAreNeverArmed)
{
    CWnd owner;
    CPageTimers timers(owner);
    for (UINT_PTR id : {UINT_PTR(100), UINT_PTR(1000)}) {
        timers.Arm(id, 10);
        EXPECT_FALSE(timers.IsArmed(id)) << id;
        EXPECT_EQ(timers.Period(id), 0u) << id;
        timers.Stop(id);
    }
    timers.Arm(kTimerTrackRow, 10); // the highest purpose fits
    EXPECT_TRUE(timers.IsArmed(kTimerTrackRow));
}

} // namespace
