// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's dance timer (IDC_MUSIC_DANCE_TIMER, ticking every half
// second: up from 0:00, or down from the level's time, the song's length or
// what is left of the song; red and a ding once over time) and the break timer
// that the page opens after the music stopped and closes when music plays.
// The page owns one and passes it its controls' commands and its timer ticks.
#include "player/Mp3Feature.h"
#include "controls/NewLabel.h"
#include "platform/win/SpinButtonCtrl.h"


class CMp3Transport;
class CMp3Queue;

class CMp3DanceTimer : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3DanceTimer(CMp3PageView& view, CMp3Transport& transport, CMp3Queue& queue)
        : CMp3Feature(view), m_transport(transport), m_queue(queue)
    {
    }

    // 1 count up/down, 2 restart.
    void DanceTimerCommand(int type);
    void StartDanceTimer();
    void ResetDanceTimer();
    void DanceTimerTick();
    void PlayDing();
    // The dance time of the current level (or of every level), in seconds.
    int LevelTimerSeconds() const;
    // Opens or closes the break timer: how 1 automatically, 2 by the button.
    void ToggleBreakTimer(int how);
    void OnBreakButton();
    void OnBreakMinutesChanged();
    // Whether the timer runs for this dance; its ticks may pause while the music stops.
    bool IsStarted() const { return m_danceTimerStarted != 0; }
    // The timer starts for this dance and ticks.
    void Begin();
    // The ticks go on.
    void ResumeTicks();
    // The break minutes as the spin box shows them.
    int BreakMinutes() const { return m_breakMinutes; }

private:
    CMp3Transport& m_transport;
    CMp3Queue& m_queue;
    // ---- what the page calls
    void DataExchange(CDataExchange* dx) override;
    bool OnTick(UINT_PTR timer) override;
    void OnEvent(Mp3Event event) override;
    void PageStarted() override;
    void SettingsReloaded() override;
    void TakePageColour(COLORREF colour) override;
    void SongFreed() override;
    // A command of the timer label or the break controls: true when taken.
    bool OnCommand(UINT id, UINT code) override;
    void AutoBreakTick();
    void BreakCheckTick();

    void ShowDanceTimer(int seconds, COLORREF colour);
    void OnDanceTimerDoubleClick();

    CNewLabel m_danceTimerLabel; // IDC_MUSIC_DANCE_TIMER
    CSpinButtonCtrl m_breakSpin; // IDC_MUSIC_BREAK_SPIN
    int m_breakMinutes = 1;      // IDC_MUSIC_BREAK_MINUTES
    int m_danceTimerStarted = 0;
    int m_danceTimerPeriod = 500;
    int m_danceHalfTick = 0;
    int m_danceCountUp = 0;
    int m_danceCountDown = 0;
    int m_danceLimit = 0; // the level time at start: the count-up's overtime
    int m_danceBlink = 0;
    int m_danceAlarmDone = 0;
    int m_autoBreakCount = 0; // seconds since the music stopped
};
