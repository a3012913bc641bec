// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The dance timer of the music page (IDC_MUSIC_DANCE_TIMER, ticking every half second:
// up from 0:00, or down from the level's time, the song's length or what is
// left of the song; red and a ding once over time) and the break timer that
// the page opens after the music stopped and closes when music plays.
#include "player/Mp3DanceTimer.h"

#include "player/DlgMp3.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"

#include "platform/audio/PlaySound.h"
#include "platform/win/Resources.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>

namespace {

constexpr COLORREF kTimerNormal = RGB(0, 0, 255);
constexpr COLORREF kTimerRed = RGB(255, 0, 0);

} // namespace

void CMp3DanceTimer::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_DANCE_TIMER, m_danceTimerLabel);
    DDX_Control(dx, IDC_MUSIC_BREAK_SPIN, m_breakSpin);
    DDX_Text(dx, IDC_MUSIC_BREAK_MINUTES, m_breakMinutes);
}

bool CMp3DanceTimer::OnCommand(UINT id, UINT code)
{
    if (id == IDC_MUSIC_DANCE_TIMER && code == STN_DBLCLK)
        OnDanceTimerDoubleClick();
    else if (id == IDC_MUSIC_BREAK && code == BN_CLICKED)
        OnBreakButton();
    else if (id == IDC_MUSIC_BREAK_MINUTES && code == EN_KILLFOCUS)
        OnBreakMinutesChanged();
    else
        return false;
    return true;
}

int CMp3DanceTimer::LevelTimerSeconds() const
{
    const int minutes = m_page.m_set.timerPerLevel && g_danceLevel >= 1 && g_danceLevel <= 10
                            ? m_page.m_set.timerLevelMinutes[g_danceLevel - 1]
                            : m_page.m_set.timerMinutes;
    return minutes * 60;
}

void CMp3DanceTimer::ShowDanceTimer(int seconds, COLORREF colour)
{
    if (m_danceTimerLabel.m_hWnd)
        m_danceTimerLabel.SetTextColor(colour).SetText(m_page.m_fn.SecondsToText(seconds));
}

void CMp3DanceTimer::StartDanceTimer()
{
    m_danceHalfTick = 0;
    m_danceCountUp = 0;
    m_danceCountDown = LevelTimerSeconds();
    m_danceLimit = LevelTimerSeconds();
    if (m_page.m_set.timerUp == 2)
        m_danceCountDown = g_songLength;
    else if (m_page.m_set.timerUp == 3)
        m_danceCountDown = g_songLength - int(g_position);
    ShowDanceTimer(m_page.m_set.timerUp == 0 ? 0 : m_danceCountDown, kTimerNormal);
}

void CMp3DanceTimer::Begin()
{
    StartDanceTimer();
    ResumeTicks();
    m_danceTimerStarted = 1;
}

void CMp3DanceTimer::ResumeTicks() { m_page.m_timers.Arm(kTimerDance, UINT(m_danceTimerPeriod)); }

void CMp3DanceTimer::ResetDanceTimer()
{
    m_danceTimerStarted = 0;
    m_danceCountUp = 0;
    m_danceCountDown = LevelTimerSeconds();
    g_danceTimerSeconds = m_page.m_set.timerUp == 0 ? 0 : m_danceCountDown;
    ShowDanceTimer(g_danceTimerSeconds, kTimerNormal);
    g_danceTimerState = 1;
    SendCommand(CMD_TIMER_TICK);
    SendCommand(CMD_SLIDER_RESTYLE);
    if (m_page.m_hWnd)
        m_page.UpdateData(FALSE);
}

void CMp3DanceTimer::DanceTimerTick()
{
    if (m_danceHalfTick) {
        --m_danceCountDown;
        ++m_danceCountUp;
        m_danceHalfTick = 0;
    } else {
        m_danceHalfTick = 1;
    }
    const int type = m_page.m_set.timerUp;
    int shown = m_danceCountDown;
    if (type == 0)
        shown = m_danceCountUp;
    else if (type == 3)
        shown = g_songLength - int(g_position);
    g_danceTimerSeconds = shown;
    COLORREF colour = kTimerNormal;
    const bool overTime =
        ((type == 1 || type == 2) && m_danceCountDown < 0) || (type == 0 && m_danceCountUp > m_danceLimit);
    if (overTime) {
        if (m_page.m_set.timerRed) {
            if (m_danceBlink)
                colour = kTimerRed;
            m_danceBlink = m_danceBlink ? 0 : 1;
        }
        if (!m_danceAlarmDone && m_page.m_set.alarmPling) {
            m_danceAlarmDone = 1;
            // With "only hoedowns" a singing call runs over time quietly.
            if (!m_page.m_set.plingHoedown || m_page.m_listType == 1)
                PlayDing();
        }
    }
    g_danceTimerState = colour == kTimerRed ? 2 : 1;
    SendCommand(CMD_TIMER_TICK);
    ShowDanceTimer(shown, colour);
}

void CMp3DanceTimer::DanceTimerCommand(int kind)
{
    if (kind == 1) {
        m_page.m_set.timerUp = m_page.m_set.timerUp < 1 ? 1 : 0;
        m_page.m_db.SetSetting(keys::kMusicTimerUp, std::to_string(m_page.m_set.timerUp), 1);
    } else if (kind == 2) {
        m_page.m_timers.Stop(kTimerDance);
        ResetDanceTimer();
        if (g_playing) {
            StartDanceTimer();
            m_page.m_timers.Arm(kTimerDance, UINT(m_danceTimerPeriod));
            m_danceTimerStarted = 1;
        }
        if (m_page.m_set.resetTimerZero)
            m_danceAlarmDone = 0;
    }
}

void CMp3DanceTimer::PlayDing()
{
    if (!g_dingPath.empty()) {
        SendCommand(CMD_PLAY_DING);
    } else {
        const std::string ding = win::LoadResourceData(401);
        if (!ding.empty())
            PlaySound(ding.data(), nullptr, SND_MEMORY | SND_ASYNC);
    }
    m_page.RestoreFocus(0);
}

// ---- break timer

void CMp3DanceTimer::ToggleBreakTimer(int how)
{
    m_page.m_timers.Stop(kTimerAutoBreak);
    if (g_breakTimerOpen) {
        SendCommand(CMD_BREAK_CLOSE);
        m_page.m_timers.Stop(kTimerBreakCheck);
        return;
    }
    CButtonST* button = m_page.Button(IDC_MUSIC_BREAK);
    if (!g_playing && button && button->m_hWnd && button->IsWindowVisible()) {
        SendCommand(how == 1 ? CMD_BREAK_OPEN_AUTO : CMD_BREAK_OPEN);
        m_page.m_timers.Arm(kTimerBreakCheck, 1000);
    }
}

void CMp3DanceTimer::OnBreakButton()
{
    ToggleBreakTimer(2);
    m_page.RestoreFocus(1);
}

void CMp3DanceTimer::OnBreakMinutesChanged()
{
    m_page.UpdateData(TRUE);
    m_page.m_db.BeginBatch();
    m_page.m_db.SetSetting(keys::kMusicPauseMin, std::to_string(m_breakMinutes), 0);
    m_page.m_db.CommitBatch();
}

void CMp3DanceTimer::AutoBreakTick()
{
    ++m_autoBreakCount;
    if (m_autoBreakCount > m_page.m_set.autoBreakMinutes * 60)
        ToggleBreakTimer(1);
}

void CMp3DanceTimer::BreakCheckTick()
{
    // A break window closed by hand leaves nothing to check.
    if (!g_breakTimerOpen) {
        m_page.m_timers.Stop(kTimerBreakCheck);
        return;
    }
    if (g_breakSecondsLeft >= 0 || !(m_page.m_set.pauseStart || m_page.m_set.afterBreakFromQueue))
        return;
    OnBreakButton();
    if (m_page.m_set.afterBreakFromQueue) {
        const size_t queued = m_page.Queue().Size();
        m_page.Queue().PlayNextQueued();
        if (m_page.Queue().Size() < queued && !g_playing)
            m_page.Transport().Play();
    } else {
        m_page.Transport().PlayPause();
    }
}

void CMp3DanceTimer::OnDanceTimerDoubleClick()
{
    ResetDanceTimer();
    StartDanceTimer();
}
