// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The transport of the music page: play, pause, stop, restart, seeks, the loop,
// the page's timers with the 200 ms position poll, and the status texts.
#include "player/Mp3Transport.h"

#include "player/DlgMp3.h"
#include "player/Mp3Sources.h"
#include "player/Mp3Layout.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3DanceTimer.h"
#include "player/Mp3Jukebox.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Markers.h"

#include "controls/DpiMsg.h"
#include "platform/win/MessageBox.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/FailureReport.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>

namespace {

// Applies the audio library's call to the song stream and, when the song is a karaoke song,
// to its CD+G stream beside it, so the picture keeps to the music; answers the song's result.
template <class... Params, class... Args> BOOL ToSongStreams(HSTREAM song, BOOL (*call)(DWORD, Params...), Args... args)
{
    const BOOL done = call(song, Params(args)...);
    if (g_cdgStream)
        call(g_cdgStream, Params(args)...);
    return done;
}

// What the status bar says of the music. A song plays on while the output
// waits for its sound server (to come back, or the first time), but nothing
// is heard meanwhile (the pane is narrow: the guide tells the rest).
const char* PlayText()
{
    if (BASS_IsStarted() == BASS_ACTIVE_PAUSED_DEVICE)
        return " No sound output";
    return g_playing ? " Music playing" : " Music stopped";
}

} // namespace

void CMp3Transport::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_POSITION, m_positionLabel);
    DDX_Control(dx, IDC_MUSIC_LENGTH, m_lengthLabel);
    DDX_Control(dx, IDC_MUSIC_LOOP_START, m_loopStartLabel);
    DDX_Control(dx, IDC_MUSIC_LOOP_STOP, m_loopEndLabel);
    DDX_Control(dx, IDC_MUSIC_AUTOSTART, m_autostartToggle);
    DDX_Check(dx, IDC_MUSIC_LOOP, m_loopCheck);
    DDX_Check(dx, IDC_MUSIC_AUTOSTART, m_autostartCheck);
}

bool CMp3Transport::OnCommand(UINT id, UINT code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_MUSIC_PLAY_PAUSE: PlayPause(); break;
    case IDC_MUSIC_STOP: StopAndRewind(); break;
    case IDC_MUSIC_REWIND: Rewind(); break;
    case IDC_MUSIC_FORWARD: FastForward(); break;
    case IDC_MUSIC_FADE_IN:
    case IDC_MUSIC_FADE_OUT: FadeOut(); break;
    case IDC_MUSIC_AUTO_LOOP: SetAutoLoop(); break;
    case IDC_MUSIC_LOOP_START_HERE: SetLoopStartHere(); break;
    case IDC_MUSIC_LOOP_STOP_HERE: SetLoopStopHere(); break;
    case IDC_MUSIC_LOOP: OnLoopButton(); break;
    case IDC_MUSIC_AUTOSTART: OnAutostartButton(); break;
    default: return false;
    }
    return true;
}

void CMp3Transport::StartDelayedStreams() { ToSongStreams(m_page.m_stream, BASS_ChannelPlay, FALSE); }

// ---- timers

void CMp3Transport::KillPlayTimers()
{
    for (UINT_PTR id : {kTimerPoll, kTimerAutoScroll, kTimerMarkRow, kTimerTrackRow, kTimerDelayedStart, kTimerFadeOut,
                        kTimerMarkerTime})
        m_page.m_timers.Stop(id);
}

// ---- small steps

void CMp3Transport::MoveStreams(float seconds)
{
    ToSongStreams(m_page.m_stream, BASS_ChannelSetPosition, BASS_ChannelSeconds2Bytes(m_page.m_stream, double(seconds)),
                  BASS_POS_BYTE);
}

void CMp3Transport::EnableSourceCombos(bool enable)
{
    for (CComboBox& c : m_page.m_combo)
        if (c.m_hWnd)
            c.EnableWindow(enable);
}

void CMp3Transport::ShowFadeInButton(bool fadeIn)
{
    if (CButtonST* b = m_page.Button(IDC_MUSIC_FADE_IN); b && b->m_hWnd)
        b->ShowWindow(fadeIn ? SW_SHOW : SW_HIDE);
    if (CButtonST* b = m_page.Button(IDC_MUSIC_FADE_OUT); b && b->m_hWnd)
        b->ShowWindow(fadeIn ? SW_HIDE : SW_SHOW);
}

void CMp3Transport::NotifyMusicStarted() { SendCommand(CMD_RECORDER_MUSIC_STARTED); }
void CMp3Transport::NotifyMusicStopped() { SendCommand(CMD_RECORDER_MUSIC_STOPPED); }
void CMp3Transport::SendPosition() { SendCommand(CMD_SET_POSITION); }
void CMp3Transport::SendTimerTick() { SendCommand(CMD_TIMER_TICK); }

void CMp3Transport::StartMarkerTimers()
{
    SendCommand(CMD_MARKERS_START_TIMER);
    if (m_page.Markers().IsMarkersPanelShown())
        m_page.m_timers.Arm(kTimerMarkerTime, 1000);
}

void CMp3Transport::UpdateLevelMeter()
{
    const DWORD level = BASS_ChannelGetLevel(m_page.m_stream);
    const int left = int(LOWORD(level)), right = int(HIWORD(level));
    const int value = (left / 175 + right / 175) / 2;
    if (m_page.m_peakMeter.m_hWnd)
        m_page.m_peakMeter.SetData(&value, 0, 1);
}

void CMp3Transport::WriteTrackRow()
{
    // The song plays on when its row of the track log cannot be written; it is not tried again.
    failure::WriteOrTell("The song could not be written to the track log.", [&] {
        m_page.m_db.AddTrack(m_page.m_title.GetText(), m_page.m_danceName, 1, "", "", m_page.m_currentList,
                             g_currentSongPath, g_danceLevel, 1);
    });
    m_page.m_trackPending = 0;
    SendCommand(CMD_TRACK_MGR_REFRESH);
    if (m_page.m_set.trackDateTime && m_page.m_currentList >= 1 && m_page.m_currentList <= 3)
        m_page.Sources().ReloadList(m_page.m_currentList);
}

void CMp3Transport::StartAutoBreakCount()
{
    if (m_page.m_set.autoBreakMinutes > 0)
        if (CButtonST* b = m_page.Button(IDC_MUSIC_BREAK); b && b->m_hWnd && b->IsWindowVisible()) {
            m_page.DanceTimer().ResetAutoBreakCount();
            m_page.m_timers.Arm(kTimerAutoBreak, 1000);
        }
}

// ---- play, pause, stop

bool CMp3Transport::StartStreams(bool fadeIn)
{
    const float volume = float(g_songVolume) * 0.01f;
    if (fadeIn)
        BASS_ChannelSetAttribute(m_page.m_stream, BASS_ATTRIB_VOL, 0.0f);
    if (!BASS_ChannelPlay(m_page.m_stream, FALSE))
        return false;
    if (fadeIn)
        BASS_ChannelSlideAttribute(m_page.m_stream, BASS_ATTRIB_VOL, volume, DWORD(m_page.m_set.fadeSeconds) * 1000);
    else
        BASS_ChannelSetAttribute(m_page.m_stream, BASS_ATTRIB_VOL, volume);
    if (g_cdgStream)
        BASS_ChannelPlay(g_cdgStream, FALSE);
    return true;
}

void CMp3Transport::ShowPlaying()
{
    g_playing = 1;
    EnableSourceCombos(false);
    ShowFadeInButton(false);
    m_page.m_timers.Arm(kTimerPoll, 200);
    StartMarkerTimers();
    NotifyMusicStarted();
}

void CMp3Transport::StopPlaying()
{
    if (m_page.m_set.timerStop)
        m_page.m_timers.Stop(kTimerDance);
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    KillPlayTimers();
    ToSongStreams(m_page.m_stream, BASS_ChannelPause);
    NotifyMusicStopped();
    g_playing = 0;
    m_page.Layout().ShowSongLists(true);
    StartAutoBreakCount();
    m_page.SetPlayButtonIcon(true);
}

void CMp3Transport::ShowStart()
{
    g_position = 0;
    g_sinceMarkerSeconds = 0;
    m_page.Markers().ShowMarkerTime("0:00");
    m_page.Markers().FollowMarkers();
    SendTimerTick();
    MoveStreams(0);
    BASS_Start();
}

void CMp3Transport::Play()
{
    if (!m_page.IsSongLoaded()) {
        ::MessageBox(m_page.m_hWnd, "Doubleclick on a song first!", "Mirtal", MB_ICONEXCLAMATION);
        return;
    }
    // A pending delayed start or fade-out belongs to the play before this one.
    for (UINT_PTR id : {kTimerAutoBreak, kTimerDelayedStart, kTimerFadeOut})
        m_page.m_timers.Stop(id);
    m_page.SetPlayButtonIcon(false);
    if (m_page.m_trackingCheck && m_page.m_trackPending) {
        if (m_page.m_set.trackTime == 0)
            WriteTrackRow();
        else
            m_page.m_timers.Arm(kTimerTrackRow, UINT(m_page.m_set.trackTime) * 1000);
    }
    if (g_position >= float(g_songLength)) {
        g_position = 0;
        MoveStreams(0);
    }
    if (m_page.m_stream) {
        BASS_Start();
        if (StartStreams(g_fadeInNextPlay != 0))
            g_playing = 1;
        else
            m_page.ShowBassError("Can't play stream");
    }
    if (g_playing) {
        ShowPlaying();
        if (m_page.m_set.markersSeconds > 0)
            m_page.m_timers.Arm(kTimerMarkRow, UINT(m_page.m_set.markersSeconds) * 1000);
        if (g_autoScrollSec)
            m_page.m_timers.Arm(kTimerAutoScroll, UINT(g_autoScrollSec));
    }
    if (m_page.DanceTimer().IsStarted()) {
        if (m_page.m_set.timerStop)
            m_page.DanceTimer().ResumeTicks();
    } else {
        m_page.DanceTimer().Begin();
    }
    if (m_page.Lyrics().IsLyricsOnPlayOn() && !g_lyricsPath.empty()) {
        if (g_lyricsShowMode == 1) {
            if (!m_page.Lyrics().IsLyricsViewShown()) {
                m_page.m_lyrics->OnShowLyricsButton();
                m_page.m_timers.Arm(kTimerLyricsShown, 500);
            }
        } else {
            SendCommand(CMD_PLAY_STARTED);
        }
    }
    g_fadeInNextPlay = 0;
    UpdateStatusTexts();
    if (m_page.m_set.delaySingingCall > 0 && g_playing && m_page.ListTypeOf(m_page.m_currentList) == 2) {
        m_page.m_timers.Arm(kTimerDelayedStart, UINT(m_page.m_set.delaySingingCall) * 1000);
        ToSongStreams(m_page.m_stream, BASS_ChannelPause);
    }
}

void CMp3Transport::Pause()
{
    if (!m_page.IsSongLoaded())
        return;
    if (m_page.m_set.alwaysFadeOut) {
        FadeOut();
        return;
    }
    StopPlaying();
    UpdateStatusTexts();
    if (m_page.m_set.jumpBack > 0)
        SeekTo(g_position - float(m_page.m_set.jumpBack));
    if (m_page.m_set.activateOnStop)
        SendCommand(CMD_SHOW_MUSIC_PAGE);
}

void CMp3Transport::PlayPause()
{
    if (g_playing)
        Pause();
    else
        Play();
}

void CMp3Transport::StopAndRewind()
{
    if (!m_page.IsSongLoaded())
        return;
    StopPlaying();
    if (m_page.m_set.timerRestart) {
        m_page.m_timers.Stop(kTimerDance);
        m_page.m_danceTimer->ResetDanceTimer();
        if (m_page.DanceTimer().IsStarted() && m_page.m_set.timerStop)
            m_page.DanceTimer().ResumeTicks();
    }
    SeekTo(0);
    ShowStart();
    SendCommand(CMD_SLIDER_RESTYLE);
    SendPosition();
    UpdateStatusTexts();
    m_page.RestoreFocus(1);
}

void CMp3Transport::PlayFromStart()
{
    if (!m_page.IsSongLoaded()) {
        m_page.RestoreFocus(1);
        return;
    }
    Pause();
    const bool restarts = m_page.m_set.restartMode == 0 || (m_page.m_set.restartMode == 1 && m_page.m_listType == 1);
    if (!m_page.m_set.resetTimerZero) {
        if (m_page.m_set.timerRestart) {
            m_page.m_timers.Stop(kTimerDance);
            m_page.m_danceTimer->ResetDanceTimer();
        }
        if (m_page.DanceTimer().IsStarted() && m_page.m_set.timerStop) {
            m_page.DanceTimer().ResumeTicks();
        } else if (!m_page.DanceTimer().IsStarted() && restarts) {
            m_page.DanceTimer().Begin();
        }
    }
    SeekTo(0);
    // A song still fading out stops here.
    g_playing = 0;
    ShowStart();
    if (restarts) {
        if (StartStreams(false)) {
            m_page.SetPlayButtonIcon(false);
            ShowPlaying();
        } else {
            m_page.ShowBassError("Can't play stream");
        }
    }
    if (m_page.m_trackingCheck && m_page.m_trackPending && m_page.m_set.trackTime > 0) {
        m_page.m_timers.Stop(kTimerTrackRow);
        m_page.m_timers.Arm(kTimerTrackRow, UINT(m_page.m_set.trackTime) * 1000);
    }
    SendPosition();
    UpdateStatusTexts();
    if (m_page.Lyrics().IsLyricsOnPlayOn() && m_page.m_set.restartMode != 2)
        if (CButtonST* b = m_page.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd && b->IsWindowVisible())
            SendCommand(CMD_SHOW_LYRICS_FORCED);
    m_page.RestoreFocus(1);
}

// ---- seeks

void CMp3Transport::PlaceStreams(float seconds)
{
    g_position = std::clamp(seconds, 0.0f, float(std::max(g_songLength, 0)));
    MoveStreams(g_position);
    if (!g_playing) {
        BASS_Pause();
        m_page.m_timers.Stop(kTimerPoll);
    }
    if (m_positionLabel.m_hWnd)
        m_positionLabel.SetText(m_page.m_fn.SecondsToText(int(g_position)));
}

void CMp3Transport::SeekTo(float seconds)
{
    PlaceStreams(seconds);
    SendPosition();
}

void CMp3Transport::SeekToPosition()
{
    PlaceStreams(g_position);
    UpdateStatusTexts();
}

void CMp3Transport::JumpToMiddle()
{
    if (g_songLength > 0) {
        BASS_ChannelSetPosition(m_page.m_stream, BASS_ChannelSeconds2Bytes(m_page.m_stream, double(g_songLength / 2)),
                                BASS_POS_BYTE);
        if (!g_playing)
            Play();
    }
    if (m_page.m_hWnd)
        m_page.UpdateData(FALSE);
}

void CMp3Transport::Rewind()
{
    const bool stopped = !g_playing;
    g_position -= float(m_page.m_set.fastForwardRewind);
    SeekToPosition();
    if (stopped) {
        g_sinceMarkerSeconds -= m_page.m_set.fastForwardRewind;
        m_page.Markers().ShowMarkerTime(m_page.m_fn.SecondsToText(g_sinceMarkerSeconds));
        SendTimerTick();
        m_page.Markers().FollowMarkers();
    }
    m_page.RestoreFocus(1);
}

void CMp3Transport::FastForward()
{
    const bool stopped = !g_playing;
    g_position += float(m_page.m_set.fastForwardRewind);
    SeekToPosition();
    if (stopped) {
        g_sinceMarkerSeconds += m_page.m_set.fastForwardRewind;
        m_page.Markers().ShowMarkerTime(m_page.m_fn.SecondsToText(g_sinceMarkerSeconds));
        SendTimerTick();
        m_page.Markers().FollowMarkers();
    }
    m_page.RestoreFocus(1);
}

// ---- loop and autostart

void CMp3Transport::OnLoopToggle()
{
    m_loopCheck = m_loopCheck ? 0 : 1;
    m_page.m_db.SetSetting(keys::kMusicLoop, m_loopCheck ? "true" : "false", 1);
    if (m_page.m_hWnd)
        m_page.UpdateData(FALSE);
    UpdateStatusTexts();
    m_page.RestoreFocus(1);
}

// The check boxes flip themselves when clicked: the toggles start from the state before.
void CMp3Transport::OnLoopButton()
{
    m_page.UpdateData(TRUE);
    m_loopCheck = m_loopCheck ? 0 : 1;
    OnLoopToggle();
}

void CMp3Transport::OnAutostartButton()
{
    m_page.UpdateData(TRUE);
    m_autostartCheck = m_autostartCheck ? 0 : 1;
    OnAutostartToggle();
}

void CMp3Transport::OnAutostartToggle()
{
    m_autostartCheck = m_autostartCheck ? 0 : 1;
    m_page.m_db.SetSetting(keys::kMusicAutoStart, m_autostartCheck ? "true" : "false", 1);
    if (m_page.m_hWnd)
        m_page.UpdateData(FALSE);
    m_page.RestoreFocus(1);
}

void CMp3Transport::SetAutoLoop()
{
    float autoStart = float(m_page.m_set.autoLoopStart), autoStop = float(m_page.m_set.autoLoopStop);
    if (g_songLength < 50)
        autoStart = autoStop = 1;
    if (g_songLength != 0) {
        g_loopStart = autoStart;
        g_loopEnd = float(g_songLength) - autoStop;
        m_loopStartLabel.SetText(m_page.m_fn.SecondsToText(int(g_loopStart)));
        m_loopEndLabel.SetText(m_page.m_fn.SecondsToText(int(g_loopEnd)));
        if (!m_loopCheck) {
            m_loopCheck = 1;
            m_page.m_db.SetSetting(keys::kMusicLoop, "true", 1);
            if (m_page.m_hWnd)
                m_page.UpdateData(FALSE);
        }
    }
    UpdateStatusTexts();
    m_page.RestoreFocus(1);
}

void CMp3Transport::SetLoopStartHere()
{
    g_loopStart = g_position;
    m_loopStartLabel.SetText(m_page.m_fn.SecondsToText(int(g_loopStart)));
    m_page.RestoreFocus(1);
}

void CMp3Transport::SetLoopStopHere()
{
    g_loopEnd = g_position;
    m_loopEndLabel.SetText(m_page.m_fn.SecondsToText(int(g_loopEnd)));
    m_page.RestoreFocus(1);
}

void CMp3Transport::UpdateStatusTexts()
{
    std::string dance(1, ' ');
    dance += m_page.m_fn.FileTitleFromPath(g_currentSongPath);
    if (m_page.m_trackingCheck)
        dance += " - Dancename: " + m_page.m_danceName;
    g_statusDanceText.swap(dance);
    g_statusPlayText = PlayText();
    g_statusLoopText = m_loopCheck && g_loopEnd > 0 ? " Loop active" : " Loop not active";
    std::string tempo = " Tempo ";
    tempo += m_page.Tempo().BpmLabelText();
    g_statusTempoText.swap(tempo);
    SendCommand(CMD_UPDATE_STATUS_BAR);
}

// ---- the page's timers


void CMp3Transport::PollPosition()
{
    g_position =
        float(BASS_ChannelBytes2Seconds(m_page.m_stream, BASS_ChannelGetPosition(m_page.m_stream, BASS_POS_BYTE)));
    // The one field the poll needs on every tick.
    if (m_page.m_hWnd)
        m_loopCheck = m_page.IsDlgButtonChecked(IDC_MUSIC_LOOP) == BST_CHECKED ? 1 : 0;
    m_positionLabel.SetText(m_page.m_fn.SecondsToText(int(g_position)));
    UpdateLevelMeter();
    SendPosition();
    // The output lost its sound server, or has it back; the page looks on
    // after the song has stopped, until it is back.
    if (g_statusPlayText != PlayText()) {
        UpdateStatusTexts();
        m_page.WatchAwaitedOutput();
    }
    if (!BreakDue() && !KeychangeDue() && !PlayedRowDue() && !LoopDue() && !SongEnds())
        return;
    if (m_page.m_hWnd)
        m_page.UpdateData(TRUE);
    if (BreakDue())
        m_page.m_danceTimer->OnBreakButton();
    if (KeychangeDue()) {
        g_pitch += float(g_keychangeSteps);
        m_page.m_tempo->ApplyAttributes();
        m_page.m_keychangeDone = 1;
    }
    if (PlayedRowDue()) {
        m_page.RemovePlayedRow(m_page.m_currentList, g_currentSongPath);
        m_page.m_playedRowRemoved = 1;
    }
    if (LoopDue()) {
        MoveStreams(g_loopStart);
        ++m_loopCounter;
        if (m_page.m_set.loopCount > 0 && m_loopCounter >= m_page.m_set.loopCount)
            m_loopCheck = 0;
    }
    if (SongEnds())
        EndOfSong();
    if (m_page.m_hWnd)
        m_page.UpdateData(FALSE);
}

bool CMp3Transport::BreakDue() const { return g_breakTimerOpen && g_position > 0.5f; }

bool CMp3Transport::KeychangeDue() const
{
    return g_position >= g_keychangeTime && g_keychangeTime > 0 && g_keychangeSteps > 0 && !m_page.m_keychangeDone;
}

bool CMp3Transport::PlayedRowDue() const
{
    return g_position > 5.0f && m_page.m_set.deletePlayedFiles && !m_page.m_playedRowRemoved;
}

bool CMp3Transport::LoopDue() const { return m_loopCheck && g_position >= g_loopEnd && g_loopEnd > 1.0f; }

bool CMp3Transport::SongEnds() const
{
    return g_position >= float(g_songLength) ||
           (g_jukeboxMode > 0 && g_jukeboxShortPlay && g_position >= float(g_jukeboxShortTime));
}

void CMp3Transport::EndOfSong()
{
    if (m_page.m_set.timerStop)
        m_page.m_timers.Stop(kTimerDance);
    m_page.SetPlayButtonIcon(true);
    m_page.m_timers.Stop(kTimerPoll);
    g_playing = 0;
    m_page.Layout().ShowSongLists(true);
    UpdateStatusTexts();
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    if (m_page.m_set.activateOnStop)
        SendCommand(CMD_SHOW_MUSIC_PAGE);
    if (g_jukeboxMode > 0)
        m_page.m_jukebox->StartJukeboxFade();
    StartAutoBreakCount();
}

void CMp3Transport::EndFadeOut()
{
    for (UINT_PTR t : {kTimerFadeOut, kTimerPoll, kTimerAutoScroll, kTimerMarkerTime})
        m_page.m_timers.Stop(t);
    ToSongStreams(m_page.m_stream, BASS_ChannelPause);
    g_playing = 0;
    NotifyMusicStopped();
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    m_page.SetPlayButtonIcon(true);
    if (m_page.m_set.timerStop)
        m_page.m_timers.Stop(kTimerDance);
    m_page.Layout().ShowSongLists(true);
    UpdateStatusTexts();
}

void CMp3Transport::FadeOut()
{
    if (!m_page.IsSongLoaded())
        return;
    if (g_playing) {
        BASS_ChannelSlideAttribute(m_page.m_stream, BASS_ATTRIB_VOL, 0.0f, DWORD(m_page.m_set.fadeSeconds) * 1000);
        m_page.m_timers.Arm(kTimerFadeOut, UINT(std::max(1, m_page.m_set.fadeSeconds * 1000)));
        SendCommand(CMD_CARDS_NEXT);
        ShowFadeInButton(true);
        m_page.SetPlayButtonIcon(true);
    } else {
        g_fadeInNextPlay = 1;
        Play();
    }
    m_page.RestoreFocus(1);
}
