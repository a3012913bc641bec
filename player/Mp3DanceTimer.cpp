// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The dance timer of the music page (IDC_MUSIC_DANCE_TIMER, ticking every half second:
// up from 0:00, or down from the level's time, the song's length or what is
// left of the song; red and a ding once over time) and the break timer that
// the page opens after the music stopped and closes when music plays.
#include "player/Mp3DanceTimer.h"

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

// Runs the music page's dance time and the break between dances from the page's timer ticks.
// Events and clicks come in through OnEvent and OnCommand, ticks through OnTick. StartDanceTimer
// loads the counters for the chosen mode, ResetDanceTimer puts them back, and DanceTimerTick
// moves, shows and publishes them in g_danceTimerSeconds and g_danceTimerState.
// m_danceTimerStarted decides whether the next play begins a new count or goes on with the old
// one, so arming the tick alone does not start a dance. The break side opens, watches and closes
// the break timer by commands and reads g_breakSecondsLeft.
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

bool CMp3DanceTimer::OnTick(UINT_PTR timer)
{
    switch (timer) {
    case kTimerDance: DanceTimerTick(); break;
    case kTimerAutoBreak: AutoBreakTick(); break;
    case kTimerBreakCheck: BreakCheckTick(); break;
    default: return false;
    }
    return true;
}

void CMp3DanceTimer::OnEvent(Mp3Event event)
{
    const Mp3PageSettings& set = m_view.Settings();
    switch (event) {
    case Mp3Event::kPlayPressed:
        // Play after a pause must not lose the counted time: only a timer not yet started loads
        // its counters, a started one merely gets its ticks back.
        if (!IsStarted())
            Begin();
        else if (set.timerStop)
            ResumeTicks();
        break;
    case Mp3Event::kRewound:
        if (set.timerRestart) {
            m_view.Timers().Stop(kTimerDance);
            ResetDanceTimer();
            if (IsStarted() && set.timerStop)
                ResumeTicks();
        }
        break;
    case Mp3Event::kRestarted:
        // With resetTimerZero the count runs on across restarts, and SongFreed leaves it alone as
        // well.
        if (set.resetTimerZero)
            break;
        // The reset clears the started flag, so with timerRestart the choice below can only fall
        // to Begin; without it a started timer keeps its counts.
        if (set.timerRestart) {
            m_view.Timers().Stop(kTimerDance);
            ResetDanceTimer();
        }
        if (IsStarted() && set.timerStop)
            ResumeTicks();
        else if (!IsStarted() && CMp3Transport::RestartsPlaying(set, m_view.CurrentListType()))
            Begin();
        break;
    case Mp3Event::kMusicStopped:
        // The automatic break counts from 0 while the music stands.
        if (set.autoBreakMinutes > 0)
            if (CButtonST* b = m_view.Button(IDC_MUSIC_BREAK); b && b->m_hWnd && b->IsWindowVisible()) {
                m_autoBreakCount = 0;
                m_view.Timers().Arm(kTimerAutoBreak, 1000);
            }
        break;
    case Mp3Event::kBreakDue: OnBreakButton(); break;
    default: break;
    }
}

void CMp3DanceTimer::PageStarted()
{
    m_danceTimerLabel.SetTextColor(RGB(0, 0, 255)).SetFontBold(TRUE);
    m_danceTimerLabel.SetFontSize(48).SetAlignment(CNewLabel::kCentre).SetText("0:00");
    m_danceTimerPeriod = 500;
    // The range has to come before the position, because an up-down control clamps a position to
    // the range it has at that moment.
    m_breakSpin.SetRange32(1, 999);
    m_breakMinutes = m_view.Settings().breakMinutes;
    m_breakSpin.SetPos32(m_breakMinutes);
}

void CMp3DanceTimer::SettingsReloaded()
{
    m_breakMinutes = m_view.Settings().breakMinutes;
    m_breakSpin.SetPos32(m_breakMinutes);
    m_danceCountDown = m_danceLimit = LevelTimerSeconds();
}

void CMp3DanceTimer::TakePageColour(COLORREF colour)
{
    if (m_danceTimerLabel.m_hWnd)
        m_danceTimerLabel.SetBkColor(colour);
}

void CMp3DanceTimer::SongFreed()
{
    if (!m_view.Settings().resetTimerZero) {
        ResetDanceTimer();
        m_danceAlarmDone = 0;
    }
}

int CMp3DanceTimer::LevelTimerSeconds() const
{
    // Levels count from 1 and the array from 0: level 3 with 7 minutes in timerLevelMinutes[2]
    // gives 420 seconds. A level outside 1 to 10 falls back to the common time.
    const int minutes = m_view.Settings().timerPerLevel && g_danceLevel >= 1 && g_danceLevel <= 10
                            ? m_view.Settings().timerLevelMinutes[g_danceLevel - 1]
                            : m_view.Settings().timerMinutes;
    return minutes * 60;
}

void CMp3DanceTimer::ShowDanceTimer(int seconds, COLORREF colour)
{
    if (m_danceTimerLabel.m_hWnd)
        m_danceTimerLabel.SetTextColor(colour).SetText(m_view.Fn().SecondsToText(seconds));
}

// Loads the counters but neither arms the ticks nor sets the started flag; Begin does all three.
// By timerUp the display starts at 0 (0), the level's time (1), the song's length (2) or what is
// left of the song (3): length 200 at position 45 shows 155.
void CMp3DanceTimer::StartDanceTimer()
{
    m_danceHalfTick = 0;
    m_danceCountUp = 0;
    m_danceCountDown = LevelTimerSeconds();
    m_danceLimit = LevelTimerSeconds();
    if (m_view.Settings().timerUp == 2)
        m_danceCountDown = g_songLength;
    else if (m_view.Settings().timerUp == 3)
        m_danceCountDown = g_songLength - int(g_position);
    ShowDanceTimer(m_view.Settings().timerUp == 0 ? 0 : m_danceCountDown, kTimerNormal);
}

void CMp3DanceTimer::Begin()
{
    StartDanceTimer();
    ResumeTicks();
    m_danceTimerStarted = 1;
}

void CMp3DanceTimer::ResumeTicks() { m_view.Timers().Arm(kTimerDance, UINT(m_danceTimerPeriod)); }

// Leaves the tick timer as it is, so callers that want it still stop it first. The countdown gets
// the level's time in every mode; the song's length or rest comes in only with StartDanceTimer.
void CMp3DanceTimer::ResetDanceTimer()
{
    m_danceTimerStarted = 0;
    m_danceCountUp = 0;
    m_danceCountDown = LevelTimerSeconds();
    g_danceTimerSeconds = m_view.Settings().timerUp == 0 ? 0 : m_danceCountDown;
    ShowDanceTimer(g_danceTimerSeconds, kTimerNormal);
    g_danceTimerState = 1;
    SendCommand(CMD_TIMER_TICK);
    SendCommand(CMD_SLIDER_RESTYLE);
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
}

void CMp3DanceTimer::DanceTimerTick()
{
    // Two ticks of 500 ms make one second, so the counters move on every second tick, while the
    // display and the blinking are renewed on each.
    if (m_danceHalfTick) {
        --m_danceCountDown;
        ++m_danceCountUp;
        m_danceHalfTick = 0;
    } else {
        m_danceHalfTick = 1;
    }
    const int type = m_view.Settings().timerUp;
    int shown = m_danceCountDown;
    if (type == 0)
        shown = m_danceCountUp;
    else if (type == 3)
        shown = g_songLength - int(g_position);
    g_danceTimerSeconds = shown;
    COLORREF colour = kTimerNormal;
    // Exactly reaching the time is not yet over: with a limit of 420 the count up is over at 421,
    // a countdown at -1. What is left of the song (type 3) has no overtime.
    const bool overTime =
        ((type == 1 || type == 2) && m_danceCountDown < 0) || (type == 0 && m_danceCountUp > m_danceLimit);
    if (overTime) {
        // The blink flag flips on each tick over time, so the label is red for one half second and
        // blue for the next. g_danceTimerState follows with 2 and 1.
        if (m_view.Settings().timerRed) {
            if (m_danceBlink)
                colour = kTimerRed;
            m_danceBlink = m_danceBlink ? 0 : 1;
        }
        // The flag is set even when the list type keeps the ding quiet, so a later change of list
        // cannot ring for the same dance. ResetDanceTimer does not clear it; SongFreed or the
        // restart command does, depending on resetTimerZero.
        if (!m_danceAlarmDone && m_view.Settings().alarmPling) {
            m_danceAlarmDone = 1;
            // With "only hoedowns" a singing call runs over time quietly.
            if (!m_view.Settings().plingHoedown || m_view.CurrentListType() == 1)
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
        // Modes 1, 2 and 3 all switch to 0, and 0 switches to 1, so a song-based mode does not
        // come back by switching twice.
        m_view.Settings().timerUp = m_view.Settings().timerUp < 1 ? 1 : 0;
        m_view.Db().SetSetting(keys::kMusicTimerUp, std::to_string(m_view.Settings().timerUp), 1);
    } else if (kind == 2) {
        m_view.Timers().Stop(kTimerDance);
        ResetDanceTimer();
        if (g_playing) {
            StartDanceTimer();
            m_view.Timers().Arm(kTimerDance, UINT(m_danceTimerPeriod));
            m_danceTimerStarted = 1;
        }
        if (m_view.Settings().resetTimerZero)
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
    m_view.RestoreFocus(0);
}

// ---- break timer

void CMp3DanceTimer::ToggleBreakTimer(int how)
{
    // Either way the automatic count ends here, otherwise its next tick would toggle the break
    // timer again.
    m_view.Timers().Stop(kTimerAutoBreak);
    if (g_breakTimerOpen) {
        SendCommand(CMD_BREAK_CLOSE);
        m_view.Timers().Stop(kTimerBreakCheck);
        return;
    }
    CButtonST* button = m_view.Button(IDC_MUSIC_BREAK);
    // A break opens only while no music plays, even when an automatic count begun earlier runs out
    // now.
    if (!g_playing && button && button->m_hWnd && button->IsWindowVisible()) {
        SendCommand(how == 1 ? CMD_BREAK_OPEN_AUTO : CMD_BREAK_OPEN);
        m_view.Timers().Arm(kTimerBreakCheck, 1000);
    }
}

void CMp3DanceTimer::OnBreakButton()
{
    ToggleBreakTimer(2);
    m_view.RestoreFocus(1);
}

void CMp3DanceTimer::OnBreakMinutesChanged()
{
    m_view.Window().UpdateData(TRUE);
    m_view.Db().BeginBatch();
    m_view.Db().SetSetting(keys::kMusicPauseMin, std::to_string(m_breakMinutes), 0);
    m_view.Db().CommitBatch();
}

void CMp3DanceTimer::AutoBreakTick()
{
    ++m_autoBreakCount;
    // One tick a second: with 2 minutes the ticks up to 120 pass and the 121st opens the break.
    if (m_autoBreakCount > m_view.Settings().autoBreakMinutes * 60)
        ToggleBreakTimer(1);
}

void CMp3DanceTimer::BreakCheckTick()
{
    // A break window closed by hand leaves nothing to check.
    if (!g_breakTimerOpen) {
        m_view.Timers().Stop(kTimerBreakCheck);
        return;
    }
    if (g_breakSecondsLeft >= 0 || !(m_view.Settings().pauseStart || m_view.Settings().afterBreakFromQueue))
        return;
    // The break timer is open here, so this closes it and stops the check timer; the music is
    // therefore started once and not again each second. The queue goes before PlayPause when both
    // settings are on.
    OnBreakButton();
    if (m_view.Settings().afterBreakFromQueue) {
        m_queue.PlayNextAndStart();
    } else {
        m_transport.PlayPause();
    }
}

// The reset alone would show the level's time, so the second call puts in the song's length or
// rest where the mode wants it. Ticks already running go on.
void CMp3DanceTimer::OnDanceTimerDoubleClick()
{
    ResetDanceTimer();
    StartDanceTimer();
}
