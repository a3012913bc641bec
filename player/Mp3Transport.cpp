// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The transport of the music page: play, pause, stop, restart, seeks, the loop,
// the page's timers with the 200 ms position poll, and the status texts.
#include "player/Mp3Transport.h"

#include "player/Mp3Lyrics.h"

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
    // The arguments are converted to the parameter types of the library's function, so a plain
    // FALSE or a byte position can be passed as it is. The result of the second stream is not
    // looked at.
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
    // This test comes first because g_playing stays 1 while the output waits.
    if (BASS_IsStarted() == BASS_ACTIVE_PAUSED_DEVICE)
        return " No sound output";
    return g_playing ? " Music playing" : " Music stopped";
}

} // namespace

// The loop and autostart boxes are bound as values: m_loopCheck and m_autostartCheck reach the
// screen only through UpdateData(FALSE), and a click reaches them only through UpdateData(TRUE) or
// a direct read.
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
    // Both buttons lead to FadeOut, which chooses by g_playing whether to fade out or to start
    // with a fade-in.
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

int CMp3Transport::ListTypeOf(int list) const
{
    // A list outside 1 to 3, such as the queue, has type 0.
    return list >= 1 && list <= 3 ? m_view.Settings().listType[list - 1] : 0;
}

bool CMp3Transport::RestartsPlaying(const Mp3PageSettings& set, int listType)
{
    // Mode 0 plays on after a restart whatever the list, mode 1 only for a list of type 1, and
    // with other modes the song waits at its start.
    return set.restartMode == 0 || (set.restartMode == 1 && listType == 1);
}

bool CMp3Transport::OnTick(UINT_PTR timer)
{
    switch (timer) {
    case kTimerPoll: PollPosition(); break;
    case kTimerFadeOut: EndFadeOut(); break;
    case kTimerDelayedStart:
        // Page timers repeat until they are stopped, and this start and the track row below are
        // wanted once only.
        m_view.Timers().Stop(kTimerDelayedStart);
        StartDelayedStreams();
        break;
    case kTimerTrackRow:
        m_view.Timers().Stop(kTimerTrackRow);
        WriteTrackRow();
        break;
    default: return false;
    }
    return true;
}

void CMp3Transport::PageStarted()
{
    for (CNewLabel* l : {&m_positionLabel, &m_lengthLabel, &m_loopStartLabel, &m_loopEndLabel})
        l->SetTextColor(RGB(0, 0, 255)).SetFontBold(TRUE);
    m_positionLabel.SetFontSize(26).SetAlignment(CNewLabel::kRight).SetText("0:00");
    m_lengthLabel.SetFontSize(26).SetAlignment(CNewLabel::kLeft).SetText("0:00");
    for (CNewLabel* l : {&m_loopStartLabel, &m_loopEndLabel})
        l->SetFontSize(16).SetText("0:00");
    // The values come from the settings into the bound fields; the boxes show them after the next
    // UpdateData(FALSE).
    m_loopCheck = m_view.Settings().loop;
    m_autostartCheck = m_view.Settings().autostart;
    m_keychangeDone = 0;
    ShowFadeInButton(true);
}

void CMp3Transport::TakePageColour(COLORREF colour)
{
    for (CNewLabel* l : {&m_positionLabel, &m_loopStartLabel, &m_loopEndLabel, &m_lengthLabel})
        if (l->m_hWnd)
            l->SetBkColor(colour);
    if (m_autostartToggle.m_hWnd)
        m_autostartToggle.SetFaceColor(colour, TRUE);
}

void CMp3Transport::SongFreed()
{
    // These marks keep the removal of the played row and the key change to once per song, and
    // count its loops; each new song starts afresh.
    m_playedRowRemoved = 0;
    m_keychangeDone = 0;
    m_loopCounter = 0;
    if (m_view.Window().m_hWnd) {
        // ShowTimeLabels only makes the font smaller for a long song, so the normal size has to be
        // restored here.
        m_lengthLabel.SetFontSize(26);
        m_positionLabel.SetFontSize(26);
    }
}

// One row of the track log is due per loaded song. WriteTrackRow clears the mark, so pausing and
// playing again does not log the song twice.
void CMp3Transport::SongLoaded() { m_trackPending = 1; }

void CMp3Transport::ShowLoopLabels()
{
    if (m_view.Window().m_hWnd) {
        m_loopStartLabel.SetText(m_view.Fn().SecondsToText(int(g_loopStart)));
        m_loopEndLabel.SetText(m_view.Fn().SecondsToText(int(g_loopEnd)));
    }
}

void CMp3Transport::ShowTimeLabels()
{
    if (!m_view.Window().m_hWnd)
        return;
    const std::string length = m_view.Fn().SecondsToText(g_songLength);
    m_lengthLabel.SetText(length);
    m_positionLabel.SetText(m_view.Fn().SecondsToText(int(g_position)));
    // A text such as "59:59" has five characters and keeps the large font; anything longer shrinks
    // both labels alike.
    if (length.size() > 5) {
        m_lengthLabel.SetFontSize(18);
        m_positionLabel.SetFontSize(18);
    }
}

// Ends the wait that Play began when it paused the streams. FALSE lets them go on from where they
// stand instead of restarting.
void CMp3Transport::StartDelayedStreams() { ToSongStreams(m_view.SongStream(), BASS_ChannelPlay, FALSE); }

// ---- timers

void CMp3Transport::KillPlayTimers()
{
    // The dance timer is not among these, because it stops only when the timerStop setting asks
    // for it.
    for (UINT_PTR id : {kTimerPoll, kTimerAutoScroll, kTimerMarkRow, kTimerTrackRow, kTimerDelayedStart, kTimerFadeOut,
                        kTimerMarkerTime})
        m_view.Timers().Stop(id);
}

// ---- small steps

void CMp3Transport::MoveStreams(float seconds)
{
    // This moves the streams only. Callers set g_position themselves, or the next poll reads it
    // back from the stream.
    ToSongStreams(m_view.SongStream(), BASS_ChannelSetPosition,
                  BASS_ChannelSeconds2Bytes(m_view.SongStream(), double(seconds)), BASS_POS_BYTE);
}

void CMp3Transport::EnableSourceCombos(bool enable)
{
    for (int list = 1; list <= 3; ++list)
        if (CComboBox& c = m_view.SourceCombo(list); c.m_hWnd)
            c.EnableWindow(enable);
}

// Just one of the two buttons is visible: fade-in while the music is stopped, fade-out while it
// plays.
void CMp3Transport::ShowFadeInButton(bool fadeIn)
{
    if (CButtonST* b = m_view.Button(IDC_MUSIC_FADE_IN); b && b->m_hWnd)
        b->ShowWindow(fadeIn ? SW_SHOW : SW_HIDE);
    if (CButtonST* b = m_view.Button(IDC_MUSIC_FADE_OUT); b && b->m_hWnd)
        b->ShowWindow(fadeIn ? SW_HIDE : SW_SHOW);
}

void CMp3Transport::NotifyMusicStarted() { SendCommand(CMD_RECORDER_MUSIC_STARTED); }
void CMp3Transport::NotifyMusicStopped() { SendCommand(CMD_RECORDER_MUSIC_STOPPED); }
void CMp3Transport::SendPosition() { SendCommand(CMD_SET_POSITION); }
void CMp3Transport::SendTimerTick() { SendCommand(CMD_TIMER_TICK); }

void CMp3Transport::UpdateLevelMeter()
{
    // The level holds the left channel in its low word and the right one in its high word. With
    // 17500 and 8750 the meter gets (100 + 50) / 2 = 75.
    const DWORD level = BASS_ChannelGetLevel(m_view.SongStream());
    const int left = int(LOWORD(level)), right = int(HIWORD(level));
    m_view.ShowLevel((left / 175 + right / 175) / 2);
}

// Runs straight from Play when trackTime is 0, else from the timer. A stop before the timer fires
// cancels it but leaves m_trackPending set, so the next Play starts the wait again.
void CMp3Transport::WriteTrackRow()
{
    // The song plays on when its row of the track log cannot be written; it is not tried again.
    failure::WriteOrTell("The song could not be written to the track log.", [&] {
        m_view.Db().AddTrack(m_view.SongTitle(), m_view.DanceName(), 1, "", "", m_view.CurrentList(), g_currentSongPath,
                             g_danceLevel, 1);
    });
    m_trackPending = 0;
    SendCommand(CMD_TRACK_MGR_REFRESH);
    m_view.Raise(Mp3Event::kTrackRowWritten);
}

// ---- play, pause, stop

bool CMp3Transport::StartStreams(bool fadeIn)
{
    const float volume = float(g_songVolume) * 0.01f;
    // The stream is silenced before it starts, otherwise a moment at full volume would be heard
    // ahead of the fade-in.
    if (fadeIn)
        BASS_ChannelSetAttribute(m_view.SongStream(), BASS_ATTRIB_VOL, 0.0f);
    // FALSE resumes from the present position. If the song does not start, the CD+G stream is not
    // started either.
    if (!BASS_ChannelPlay(m_view.SongStream(), FALSE))
        return false;
    if (fadeIn)
        BASS_ChannelSlideAttribute(m_view.SongStream(), BASS_ATTRIB_VOL, volume,
                                   DWORD(m_view.Settings().fadeSeconds) * 1000);
    else
        BASS_ChannelSetAttribute(m_view.SongStream(), BASS_ATTRIB_VOL, volume);
    if (g_cdgStream)
        BASS_ChannelPlay(g_cdgStream, FALSE);
    return true;
}

void CMp3Transport::ShowPlaying()
{
    // The shared state of playing, used by Play and PlayFromStart once the streams run: the
    // sources are locked, the fade-out button is shown and the poll runs five times a second.
    g_playing = 1;
    EnableSourceCombos(false);
    ShowFadeInButton(false);
    m_view.Timers().Arm(kTimerPoll, 200);
    m_view.Raise(Mp3Event::kMusicStarted);
    NotifyMusicStarted();
}

// The common part of Pause and StopAndRewind. It pauses the streams where they are and leaves
// g_position alone; the callers then seek or rewind.
void CMp3Transport::StopPlaying()
{
    if (m_view.Settings().timerStop)
        m_view.Timers().Stop(kTimerDance);
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    KillPlayTimers();
    ToSongStreams(m_view.SongStream(), BASS_ChannelPause);
    NotifyMusicStopped();
    // The flag is cleared before the two events, so their receivers already find the music
    // stopped.
    g_playing = 0;
    m_view.Raise(Mp3Event::kSongListsBack);
    m_view.Raise(Mp3Event::kMusicStopped);
    m_view.SetPlayButtonIcon(true);
}

void CMp3Transport::ShowStart()
{
    g_position = 0;
    g_sinceMarkerSeconds = 0;
    m_view.Raise(Mp3Event::kPositionJumped);
    SendTimerTick();
    MoveStreams(0);
    // PlaceStreams pauses the whole output when nothing plays, so it is started again here. The
    // song stays silent because its own stream is paused.
    BASS_Start();
}

void CMp3Transport::Play()
{
    // The test comes before any timer or button is touched, so without a song nothing changes.
    if (!m_view.IsSongLoaded()) {
        ::MessageBox(m_view.Window().m_hWnd, "Doubleclick on a song first!", "Mirtal", MB_ICONEXCLAMATION);
        return;
    }
    // A pending delayed start or fade-out belongs to the play before this one.
    for (UINT_PTR id : {kTimerAutoBreak, kTimerDelayedStart, kTimerFadeOut})
        m_view.Timers().Stop(id);
    m_view.SetPlayButtonIcon(false);
    if (m_view.IsTracking() && m_trackPending) {
        // The row is written at once or after trackTime seconds, so a setting of 30 logs only a
        // song that has not been stopped within that time.
        if (m_view.Settings().trackTime == 0)
            WriteTrackRow();
        else
            m_view.Timers().Arm(kTimerTrackRow, UINT(m_view.Settings().trackTime) * 1000);
    }
    // A song standing at its end starts over: with a length of 200 and a position of 200 it goes
    // back to 0. Otherwise the first poll would end it again.
    if (g_position >= float(g_songLength)) {
        g_position = 0;
        MoveStreams(0);
    }
    if (m_view.SongStream()) {
        // A seek while stopped has paused the output as a whole, and without this the stream would
        // run unheard.
        BASS_Start();
        if (StartStreams(g_fadeInNextPlay != 0))
            g_playing = 1;
        else
            m_view.ShowBassError("Can't play stream");
    }
    if (g_playing) {
        ShowPlaying();
        if (m_view.Settings().markersSeconds > 0)
            m_view.Timers().Arm(kTimerMarkRow, UINT(m_view.Settings().markersSeconds) * 1000);
        if (g_autoScrollSec)
            m_view.Timers().Arm(kTimerAutoScroll, UINT(g_autoScrollSec));
    }
    m_view.Raise(Mp3Event::kPlayPressed);
    if (m_lyrics.IsLyricsOnPlayOn() && !g_lyricsPath.empty()) {
        if (g_lyricsShowMode == 1) {
            if (!m_lyrics.IsLyricsViewShown()) {
                m_lyrics.OnShowLyricsButton();
                m_view.Timers().Arm(kTimerLyricsShown, 500);
            }
        } else {
            SendCommand(CMD_PLAY_STARTED);
        }
    }
    // The fade-in is asked for by FadeOut and holds for one start only.
    g_fadeInNextPlay = 0;
    UpdateStatusTexts();
    // For a list of type 2 the song is started, with its buttons and timers, and then held: a
    // setting of 5 lets it sound after 5000 ms. A stop meanwhile cancels the wait through
    // KillPlayTimers.
    if (m_view.Settings().delaySingingCall > 0 && g_playing && ListTypeOf(m_view.CurrentList()) == 2) {
        m_view.Timers().Arm(kTimerDelayedStart, UINT(m_view.Settings().delaySingingCall) * 1000);
        ToSongStreams(m_view.SongStream(), BASS_ChannelPause);
    }
}

void CMp3Transport::Pause()
{
    if (!m_view.IsSongLoaded())
        return;
    // With this setting the fade takes the place of the immediate stop, and EndFadeOut does the
    // rest later.
    if (m_view.Settings().alwaysFadeOut) {
        FadeOut();
        return;
    }
    StopPlaying();
    UpdateStatusTexts();
    // The jump back comes after StopPlaying, so that the seek treats the song as stopped. The
    // target is held at 0: position 3 with a jump of 5 gives 0.
    if (m_view.Settings().jumpBack > 0)
        SeekTo(g_position - float(m_view.Settings().jumpBack));
    if (m_view.Settings().activateOnStop)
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
    if (!m_view.IsSongLoaded())
        return;
    // Stopping has to come before the seek, because PlaceStreams decides by g_playing whether the
    // output and the poll go on. ShowStart then starts the output again.
    StopPlaying();
    m_view.Raise(Mp3Event::kRewound);
    SeekTo(0);
    ShowStart();
    SendCommand(CMD_SLIDER_RESTYLE);
    SendPosition();
    UpdateStatusTexts();
    m_view.RestoreFocus(1);
}

void CMp3Transport::PlayFromStart()
{
    if (!m_view.IsSongLoaded()) {
        m_view.RestoreFocus(1);
        return;
    }
    // Any running play is ended first; whether the song then plays on from 0 is decided by
    // RestartsPlaying.
    Pause();
    const bool restarts = RestartsPlaying(m_view.Settings(), m_view.CurrentListType());
    m_view.Raise(Mp3Event::kRestarted);
    SeekTo(0);
    // A song still fading out stops here.
    g_playing = 0;
    ShowStart();
    if (restarts) {
        // The restart uses no fade-in, so StartStreams puts the full song volume back.
        if (StartStreams(false)) {
            m_view.SetPlayButtonIcon(false);
            ShowPlaying();
        } else {
            m_view.ShowBassError("Can't play stream");
        }
    }
    if (m_view.IsTracking() && m_trackPending && m_view.Settings().trackTime > 0) {
        // The wait for the track log starts over with the song, so trackTime counts from the new
        // start.
        m_view.Timers().Stop(kTimerTrackRow);
        m_view.Timers().Arm(kTimerTrackRow, UINT(m_view.Settings().trackTime) * 1000);
    }
    SendPosition();
    UpdateStatusTexts();
    if (m_lyrics.IsLyricsOnPlayOn() && m_view.Settings().restartMode != 2)
        if (CButtonST* b = m_view.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd && b->IsWindowVisible())
            SendCommand(CMD_SHOW_LYRICS_FORCED);
    m_view.RestoreFocus(1);
}

// ---- seeks

void CMp3Transport::PlaceStreams(float seconds)
{
    // The target is held inside the song: with a length of 180, 200 becomes 180 and -5 becomes 0.
    // The inner max keeps the upper bound from falling below the lower one, which clamp does not
    // allow.
    g_position = std::clamp(seconds, 0.0f, float(std::max(g_songLength, 0)));
    MoveStreams(g_position);
    // While stopped, the output is paused and the poll ended, so whoever needs sound afterwards
    // has to call BASS_Start, as Play and ShowStart do.
    if (!g_playing) {
        BASS_Pause();
        m_view.Timers().Stop(kTimerPoll);
    }
    if (m_positionLabel.m_hWnd)
        m_positionLabel.SetText(m_view.Fn().SecondsToText(int(g_position)));
}

void CMp3Transport::SeekTo(float seconds)
{
    // Sends the new position to the rest of the program at once, whereas SeekToPosition refreshes
    // the status texts instead.
    PlaceStreams(seconds);
    SendPosition();
}

void CMp3Transport::SeekToPosition()
{
    // Callers change g_position first and may leave it outside the song; PlaceStreams brings it
    // back within range.
    PlaceStreams(g_position);
    UpdateStatusTexts();
}

void CMp3Transport::JumpToMiddle()
{
    if (g_songLength > 0) {
        // Only the stream is moved; g_position follows with the next poll. The half is taken in
        // whole seconds, so 181 gives 90.
        BASS_ChannelSetPosition(m_view.SongStream(),
                                BASS_ChannelSeconds2Bytes(m_view.SongStream(), double(g_songLength / 2)),
                                BASS_POS_BYTE);
        if (!g_playing)
            Play();
    }
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
}

void CMp3Transport::Rewind()
{
    const bool stopped = !g_playing;
    // Position 4 with a step of 10 goes to -6, which SeekToPosition turns into 0.
    g_position -= float(m_view.Settings().fastForwardRewind);
    SeekToPosition();
    // While the song plays, the poll passes the new position on. Stopped, nothing polls, so the
    // marker time is moved and the jump and tick are sent from here.
    if (stopped) {
        g_sinceMarkerSeconds -= m_view.Settings().fastForwardRewind;
        m_view.Raise(Mp3Event::kPositionJumped);
        SendTimerTick();
    }
    m_view.RestoreFocus(1);
}

void CMp3Transport::FastForward()
{
    const bool stopped = !g_playing;
    // A step past the end stops at the song's length: 175 plus 10 in a song of 180 gives 180.
    g_position += float(m_view.Settings().fastForwardRewind);
    SeekToPosition();
    if (stopped) {
        g_sinceMarkerSeconds += m_view.Settings().fastForwardRewind;
        m_view.Raise(Mp3Event::kPositionJumped);
        SendTimerTick();
    }
    m_view.RestoreFocus(1);
}

// ---- loop and autostart

void CMp3Transport::OnLoopToggle()
{
    // Flips the state as it stands, so a caller needing a certain state tests it first, as the
    // "loop off" hotkey does.
    m_loopCheck = m_loopCheck ? 0 : 1;
    m_view.Db().SetSetting(keys::kMusicLoop, m_loopCheck ? "true" : "false", 1);
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
    UpdateStatusTexts();
    m_view.RestoreFocus(1);
}

// The check boxes flip themselves when clicked: the toggles start from the state before.
void CMp3Transport::OnLoopButton()
{
    m_view.Window().UpdateData(TRUE);
    // From an empty box a click makes 1; this turns it back to 0 and OnLoopToggle then makes the 1
    // that is stored. Without it the click would cancel itself.
    m_loopCheck = m_loopCheck ? 0 : 1;
    OnLoopToggle();
}

void CMp3Transport::OnAutostartButton()
{
    m_view.Window().UpdateData(TRUE);
    // Undoes the click's own flip, as for the loop box, so that OnAutostartToggle ends at the
    // state the user sees.
    m_autostartCheck = m_autostartCheck ? 0 : 1;
    OnAutostartToggle();
}

void CMp3Transport::OnAutostartToggle()
{
    m_autostartCheck = m_autostartCheck ? 0 : 1;
    m_view.Db().SetSetting(keys::kMusicAutoStart, m_autostartCheck ? "true" : "false", 1);
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
    m_view.RestoreFocus(1);
}

void CMp3Transport::SetAutoLoop()
{
    float autoStart = float(m_view.Settings().autoLoopStart), autoStop = float(m_view.Settings().autoLoopStop);
    // In a song under 50 seconds the loop runs from second 1 to one second before the end: 40
    // seconds gives 1 to 39. With settings of 10 and 15, a song of 200 seconds loops from 10 to
    // 185.
    if (g_songLength < 50)
        autoStart = autoStop = 1;
    if (g_songLength != 0) {
        g_loopStart = autoStart;
        g_loopEnd = float(g_songLength) - autoStop;
        m_loopStartLabel.SetText(m_view.Fn().SecondsToText(int(g_loopStart)));
        m_loopEndLabel.SetText(m_view.Fn().SecondsToText(int(g_loopEnd)));
        // The loop is switched on if it was off, and the setting is written only in that case.
        if (!m_loopCheck) {
            m_loopCheck = 1;
            m_view.Db().SetSetting(keys::kMusicLoop, "true", 1);
            if (m_view.Window().m_hWnd)
                m_view.Window().UpdateData(FALSE);
        }
    }
    UpdateStatusTexts();
    m_view.RestoreFocus(1);
}

void CMp3Transport::SetLoopStartHere()
{
    // The exact position is kept; only the label is cut to whole seconds.
    g_loopStart = g_position;
    m_loopStartLabel.SetText(m_view.Fn().SecondsToText(int(g_loopStart)));
    m_view.RestoreFocus(1);
}

void CMp3Transport::SetLoopStopHere()
{
    // This sets the point but does not switch the loop on. LoopDue ignores an end of 1 second or
    // less.
    g_loopEnd = g_position;
    m_loopEndLabel.SetText(m_view.Fn().SecondsToText(int(g_loopEnd)));
    m_view.RestoreFocus(1);
}

void CMp3Transport::UpdateStatusTexts()
{
    std::string dance(1, ' ');
    dance += m_view.Fn().FileTitleFromPath(g_currentSongPath);
    if (m_view.IsTracking())
        dance += " - Dancename: " + m_view.DanceName();
    g_statusDanceText.swap(dance);
    g_statusPlayText = PlayText();
    g_statusLoopText = m_loopCheck && g_loopEnd > 0 ? " Loop active" : " Loop not active";
    // Other features fill in their own texts during this event, for example the tempo, so it must
    // come before the command that updates the status bar.
    m_view.Raise(Mp3Event::kStatusTexts);
    SendCommand(CMD_UPDATE_STATUS_BAR);
}

// ---- the page's timers


void CMp3Transport::PollPosition()
{
    // While the song plays, the stream is the source of the position, and the tests below all work
    // on this value.
    g_position = float(
        BASS_ChannelBytes2Seconds(m_view.SongStream(), BASS_ChannelGetPosition(m_view.SongStream(), BASS_POS_BYTE)));
    // The one field the poll needs on every tick.
    if (m_view.Window().m_hWnd)
        m_loopCheck = m_view.Window().IsDlgButtonChecked(IDC_MUSIC_LOOP) == BST_CHECKED ? 1 : 0;
    m_positionLabel.SetText(m_view.Fn().SecondsToText(int(g_position)));
    UpdateLevelMeter();
    SendPosition();
    // The output lost its sound server, or has it back; the page looks on
    // after the song has stopped, until it is back.
    if (g_statusPlayText != PlayText()) {
        UpdateStatusTexts();
        m_view.WatchAwaitedOutput();
    }
    // Most ticks end here. The full exchange with the dialog is made only when something is due:
    // reading first, so that the values are current, and writing back at the end, so that a loop
    // switched off below shows in its box.
    if (!BreakDue() && !KeychangeDue() && !PlayedRowDue() && !LoopDue() && !SongEnds())
        return;
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(TRUE);
    if (BreakDue())
        m_view.Raise(Mp3Event::kBreakDue);
    if (KeychangeDue()) {
        m_view.Raise(Mp3Event::kKeychangeDue);
        // The position stays past the key change time, so without this mark the steps would be
        // added again at every tick.
        m_keychangeDone = 1;
    }
    if (PlayedRowDue()) {
        m_view.RemovePlayedRow(m_view.CurrentList(), g_currentSongPath);
        // The same holds for the row: it is taken out once, though the test stays true for the
        // rest of the song.
        m_playedRowRemoved = 1;
    }
    if (LoopDue()) {
        MoveStreams(g_loopStart);
        ++m_loopCounter;
        // With a loop count of 3 the loop goes off after the third jump back and the song then
        // plays on to its end. A count of 0 loops without limit.
        if (m_view.Settings().loopCount > 0 && m_loopCounter >= m_view.Settings().loopCount)
            m_loopCheck = 0;
    }
    if (SongEnds())
        EndOfSong();
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
}

bool CMp3Transport::BreakDue() const { return g_breakTimerOpen && g_position > 0.5f; }

bool CMp3Transport::KeychangeDue() const
{
    // A time of 0 means that the song has no key change.
    return g_position >= g_keychangeTime && g_keychangeTime > 0 && g_keychangeSteps > 0 && !m_keychangeDone;
}

bool CMp3Transport::PlayedRowDue() const
{
    // The row goes only after more than 5 seconds of the song, so one started by mistake and
    // stopped at once stays in its list.
    return g_position > 5.0f && m_view.Settings().deletePlayedFiles && !m_playedRowRemoved;
}

// An end still at 0 would otherwise be due at every tick and hold the song at the loop's start.
bool CMp3Transport::LoopDue() const { return m_loopCheck && g_position >= g_loopEnd && g_loopEnd > 1.0f; }

bool CMp3Transport::SongEnds() const
{
    // In jukebox mode with short play the song ends early: 200 seconds long with a short time of
    // 90, it ends at 90.
    return g_position >= float(g_songLength) ||
           (g_jukeboxMode > 0 && g_jukeboxShortPlay && g_position >= float(g_jukeboxShortTime));
}

void CMp3Transport::EndOfSong()
{
    if (m_view.Settings().timerStop)
        m_view.Timers().Stop(kTimerDance);
    m_view.SetPlayButtonIcon(true);
    m_view.Timers().Stop(kTimerPoll);
    // The flag and the poll are reset before kSongEnded is raised, since resetting them afterwards
    // would undo a next song started from that event.
    g_playing = 0;
    m_view.Raise(Mp3Event::kSongListsBack);
    UpdateStatusTexts();
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    if (m_view.Settings().activateOnStop)
        SendCommand(CMD_SHOW_MUSIC_PAGE);
    m_view.Raise(Mp3Event::kSongEnded);
    m_view.Raise(Mp3Event::kMusicStopped);
}

void CMp3Transport::EndFadeOut()
{
    // The fade is over and the stream is silent, so pausing it now is not heard. The position
    // stays where the fade ended, and StartStreams restores the volume at the next start.
    for (UINT_PTR t : {kTimerFadeOut, kTimerPoll, kTimerAutoScroll, kTimerMarkerTime})
        m_view.Timers().Stop(t);
    ToSongStreams(m_view.SongStream(), BASS_ChannelPause);
    g_playing = 0;
    NotifyMusicStopped();
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    m_view.SetPlayButtonIcon(true);
    if (m_view.Settings().timerStop)
        m_view.Timers().Stop(kTimerDance);
    m_view.Raise(Mp3Event::kSongListsBack);
    UpdateStatusTexts();
}

void CMp3Transport::FadeOut()
{
    if (!m_view.IsSongLoaded())
        return;
    if (g_playing) {
        // The fade runs in the library while g_playing stays 1, so the poll keeps following the
        // song until EndFadeOut pauses it.
        BASS_ChannelSlideAttribute(m_view.SongStream(), BASS_ATTRIB_VOL, 0.0f,
                                   DWORD(m_view.Settings().fadeSeconds) * 1000);
        // The timer matches the slide: 3 seconds gives 3000 ms for both. A fade of 0 seconds still
        // gets 1 ms, so that EndFadeOut runs in that case too.
        m_view.Timers().Arm(kTimerFadeOut, UINT(std::max(1, m_view.Settings().fadeSeconds * 1000)));
        SendCommand(CMD_CARDS_NEXT);
        ShowFadeInButton(true);
        m_view.SetPlayButtonIcon(true);
    } else {
        // With nothing playing, the same command starts the song with a fade-in; the flag has to
        // be set before Play reads it.
        g_fadeInNextPlay = 1;
        Play();
    }
    m_view.RestoreFocus(1);
}
