// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's window timers: every purpose has an id of its own, and the
// page keeps which are running, so a tick of a timer stopped meanwhile is
// dropped and a page without a window (in tests) keeps the same state.
#include "platform/win/Wnd.h"

enum Mp3Timer : UINT_PTR {
    kTimerPoll = 1,         // 200 ms position poll
    kTimerDance = 2,        // dance timer, 500 ms
    kTimerJukeboxFade = 3,  // end of the jukebox fade
    kTimerBreakCheck = 4,   // break timer check, 1 s
    kTimerAutoBreak = 5,    // automatic break count, 1 s
    kTimerAutoScroll = 6,   // lyrics auto-scroll
    kTimerDelayedStart = 8, // delayed start of a singing call
    kTimerTrackLabels = 9,
    kTimerDpiNotice = 12,
    kTimerFadeOut = 15,
    kTimerRefocus = 20,
    kTimerMarkerTime = 21, // time since the current marker, 1 s while the markers panel shows
    kTimerAudioRetry = 22, // the audio start's second attempt
    kTimerBpmScan = 23,    // looks for the end of the song's beat scan
    kTimerLyricsShown = 77,
    kTimerMarkRow = 97,
    kTimerTrackRow = 98,
};

class CPageTimers {
public:
    explicit CPageTimers(CWnd& owner) : m_owner(owner) {}
    CPageTimers(const CPageTimers&) = delete;
    CPageTimers& operator=(const CPageTimers&) = delete;

    // Starts the timer, or restarts it with the new period.
    void Arm(UINT_PTR id, UINT ms);
    void Stop(UINT_PTR id);
    bool IsArmed(UINT_PTR id) const { return id < kCount && m_ids[id] != 0; }
    UINT Period(UINT_PTR id) const { return id < kCount ? m_periods[id] : 0; }

private:
    static constexpr UINT_PTR kCount = 100;
    CWnd& m_owner;
    // The id each running timer got when it was armed (0 = not running).
    UINT_PTR m_ids[kCount] = {};
    UINT m_periods[kCount] = {};
};
