// The transport of the music page: play, pause, stop, restart, seeks, the loop,
// the page's timers with the 200 ms position poll, and the status texts.
#include "player/DlgMp3.h"

#include "controls/DpiMsg.h"
#include "platform/win/MessageBox.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/FailureReport.h"
#include "store/SettingKeys.h"

#include <algorithm>

namespace {

// Applies the audio library's call to the song stream and, when the song is a karaoke song,
// to its CD+G stream beside it, so the picture keeps to the music; answers the song's result.
template <class... Params, class... Args>
BOOL ToSongStreams(HSTREAM song, BOOL (*call)(DWORD, Params...), Args... args)
{
    // Params come from the library function's signature and Args from the caller, deduced apart,
    // so each value is cast to the type the library expects. A plain FALSE or BASS_POS_BYTE can
    // therefore be passed without a deduction conflict.
    const BOOL done = call(song, Params(args)...);
    // The result of the CD+G stream is dropped: a picture that cannot follow never makes the
    // song's own call count as failed.
    if (g_cdgStream)
        call(g_cdgStream, Params(args)...);
    return done;
}

// What the status bar says of the music. A song plays on while the output
// waits for its sound server to come back, but nothing is heard meanwhile
// (the pane is narrow: the guide tells the rest).
const char* PlayText()
{
    // Tested before the device, so a stopped song reads as stopped even while the output is
    // paused.
    if (!g_playing)
        return " Music stopped";
    if (BASS_IsStarted() == BASS_ACTIVE_PAUSED_DEVICE)
        return " No sound output";
    return " Music playing";
}

} // namespace

// ---- timers

void CDlgMp3::KillPlayTimers()
{
    // kTimerDance is left out on purpose: the dance timer may run on through a pause, and
    // StopPlaying stops it only when m_set.timerStop is set.
    for (UINT_PTR id : {kTimerPoll, kTimerAutoScroll, kTimerMarkRow, kTimerTrackRow, kTimerDelayedStart, kTimerFadeOut,
                        kTimerMarkerTime})
        m_timers.Stop(id);
}

// ---- small steps

void CDlgMp3::MoveStreams(float seconds)
{
    ToSongStreams(m_stream, BASS_ChannelSetPosition, BASS_ChannelSeconds2Bytes(m_stream, double(seconds)),
                  BASS_POS_BYTE);
}

// The combos are locked while a song plays: ShowPlaying disables them, and StopPlaying, EndFadeOut
// and EndOfSong each enable them again. A new way of ending the play must do the same.
void CDlgMp3::EnableSourceCombos(bool enable)
{
    for (CComboBox& c : m_combo)
        if (c.m_hWnd)
            c.EnableWindow(enable);
}

// Exactly one of the two buttons is meant to be visible. Fade-in is offered when nothing plays,
// and already from the moment a fade-out begins.
void CDlgMp3::ShowFadeInButton(bool fadeIn)
{
    if (CButtonST* b = Button(IDC_MUSIC_FADE_IN); b && b->m_hWnd)
        b->ShowWindow(fadeIn ? SW_SHOW : SW_HIDE);
    if (CButtonST* b = Button(IDC_MUSIC_FADE_OUT); b && b->m_hWnd)
        b->ShowWindow(fadeIn ? SW_HIDE : SW_SHOW);
}

void CDlgMp3::NotifyMusicStarted() { SendCommand(CMD_RECORDER_MUSIC_STARTED); }
void CDlgMp3::NotifyMusicStopped() { SendCommand(CMD_RECORDER_MUSIC_STOPPED); }
void CDlgMp3::SendPosition() { SendCommand(CMD_SET_POSITION); }
void CDlgMp3::SendTimerTick() { SendCommand(CMD_TIMER_TICK); }

void CDlgMp3::StartMarkerTimers()
{
    SendCommand(CMD_MARKERS_START_TIMER);
    if (m_markersPanelShown)
        m_timers.Arm(kTimerMarkerTime, 1000);
}

void CDlgMp3::UpdateLevelMeter()
{
    const DWORD level = BASS_ChannelGetLevel(m_stream);
    const int left = int(LOWORD(level)), right = int(HIWORD(level));
    // The library packs both channels into one DWORD, left in the low word and right in the high
    // word, each up to 32768. Left 17500 and right 8750 give (100 + 50) / 2 = 75; full level on
    // both gives 187.
    const int value = (left / 175 + right / 175) / 2;
    if (m_peakMeter.m_hWnd)
        m_peakMeter.SetData(&value, 0, 1);
}

void CDlgMp3::WriteTrackRow()
{
    // The song plays on when its row of the track log cannot be written; it is not tried again.
    failure::WriteOrTell("The song could not be written to the track log.", [&] {
        m_db.AddTrack(m_title.GetText(), m_danceName, 1, "", "", m_currentList, g_currentSongPath, g_danceLevel, 1);
    });
    // Play and PlayFromStart look at this flag before they log or arm kTimerTrackRow, so pausing
    // and resuming a song that is already logged adds no second row.
    m_trackPending = 0;
    SendCommand(CMD_TRACK_MGR_REFRESH);
    // The new log row changes the last-played time of the song, so the list it came from is read
    // again. A song opened directly has list number 4 and no list to reload.
    if (m_set.trackDateTime && m_currentList >= 1 && m_currentList <= 3)
        ReloadList(m_currentList);
}

void CDlgMp3::StartAutoBreakCount()
{
    // The countdown to an automatic break runs only while the break button is there and visible.
    // Play stops the timer, and each later stop counts from 0 again.
    if (m_set.autoBreakMinutes > 0)
        if (CButtonST* b = Button(IDC_MUSIC_BREAK); b && b->m_hWnd && b->IsWindowVisible()) {
            m_autoBreakCount = 0;
            m_timers.Arm(kTimerAutoBreak, 1000);
        }
}

// ---- play, pause, stop

bool CDlgMp3::StartStreams(bool fadeIn)
{
    // g_songVolume is a percentage and the library wants a fraction: 80 becomes 0.8.
    const float volume = float(g_songVolume) * 0.01f;
    // The volume goes to 0 before the stream starts. Set afterwards, the first moment of the song
    // would be heard at the old volume before the slide begins.
    if (fadeIn)
        BASS_ChannelSetAttribute(m_stream, BASS_ATTRIB_VOL, 0.0f);
    // FALSE resumes from the current position instead of restarting. On failure the CD+G stream is
    // not started, so no picture runs without its music.
    if (!BASS_ChannelPlay(m_stream, FALSE))
        return false;
    if (fadeIn)
        BASS_ChannelSlideAttribute(m_stream, BASS_ATTRIB_VOL, volume, DWORD(m_set.fadeSeconds) * 1000);
    else
        BASS_ChannelSetAttribute(m_stream, BASS_ATTRIB_VOL, volume);
    if (g_cdgStream)
        BASS_ChannelPlay(g_cdgStream, FALSE);
    return true;
}

// Brings the page into its playing state once the streams run; it starts no sound itself. Play and
// PlayFromStart call it only after a successful start, because the poll armed here takes the
// position from the running stream.
void CDlgMp3::ShowPlaying()
{
    g_playing = 1;
    EnableSourceCombos(false);
    ShowFadeInButton(false);
    m_timers.Arm(kTimerPoll, 200);
    StartMarkerTimers();
    NotifyMusicStarted();
}

// The counterpart of ShowPlaying, stopping at once without a fade. The streams are paused, not
// freed or rewound, so the next Play carries on from the same place; StopAndRewind does its
// rewinding separately.
void CDlgMp3::StopPlaying()
{
    if (m_set.timerStop)
        m_timers.Stop(kTimerDance);
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    KillPlayTimers();
    ToSongStreams(m_stream, BASS_ChannelPause);
    NotifyMusicStopped();
    g_playing = 0;
    ShowSongLists(true);
    StartAutoBreakCount();
    SetPlayButtonIcon(true);
}

void CDlgMp3::ShowStart()
{
    g_position = 0;
    g_sinceMarkerSeconds = 0;
    m_markerTimeLabel.SetText("0:00");
    FollowMarkers();
    SendTimerTick();
    MoveStreams(0);
    // Seeking with no song playing pauses the whole output in PlaceStreams. Without this start,
    // the stream that PlayFromStart sets going next would stay silent.
    BASS_Start();
}

void CDlgMp3::Play()
{
    if (!IsSongLoaded()) {
        ::MessageBox(m_hWnd, "Doubleclick on a song first!", "Mirtal", MB_ICONEXCLAMATION);
        return;
    }
    // A pending delayed start or fade-out belongs to the play before this one.
    for (UINT_PTR id : {kTimerAutoBreak, kTimerDelayedStart, kTimerFadeOut})
        m_timers.Stop(id);
    SetPlayButtonIcon(false);
    if (m_trackingCheck && m_trackPending) {
        // With a track time of 0 the song is logged at once. Otherwise it must play that many
        // seconds first: a pause before then stops kTimerTrackRow through KillPlayTimers, and
        // nothing is logged.
        if (m_set.trackTime == 0)
            WriteTrackRow();
        else
            m_timers.Arm(kTimerTrackRow, UINT(m_set.trackTime) * 1000);
    }
    // After the song has run out the position still stands at its end, and the first poll would
    // end it again. Playing then begins from the start.
    if (g_position >= float(g_songLength)) {
        g_position = 0;
        MoveStreams(0);
    }
    if (m_stream) {
        // Undoes the BASS_Pause of FreeSong or of a seek made while stopped; a channel started on
        // a paused output would not be heard.
        BASS_Start();
        if (StartStreams(g_fadeInNextPlay != 0))
            g_playing = 1;
        else
            ShowBassError("Can't play stream");
    }
    if (g_playing) {
        ShowPlaying();
        if (m_set.markersSeconds > 0)
            m_timers.Arm(kTimerMarkRow, UINT(m_set.markersSeconds) * 1000);
        if (g_autoScrollSec)
            m_timers.Arm(kTimerAutoScroll, UINT(g_autoScrollSec));
    }
    // The first play starts the dance timer. Later plays arm it again only if timerStop made the
    // pause stop it; otherwise it is still running and must not be disturbed.
    if (m_danceTimerStarted) {
        if (m_set.timerStop)
            m_timers.Arm(kTimerDance, UINT(m_danceTimerPeriod));
    } else {
        StartDanceTimer();
        m_timers.Arm(kTimerDance, UINT(m_danceTimerPeriod));
        m_danceTimerStarted = 1;
    }
    if (m_lyricsOnPlayCheck && !g_lyricsPath.empty()) {
        if (g_lyricsShowMode == 1) {
            if (!m_lyricsViewShown) {
                OnShowLyricsButton();
                m_timers.Arm(kTimerLyricsShown, 500);
            }
        } else {
            SendCommand(CMD_PLAY_STARTED);
        }
    }
    // The fade-in holds for one play only. FadeOut sets the flag just before it calls Play, and
    // left set it would make the next ordinary play fade in too.
    g_fadeInNextPlay = 0;
    UpdateStatusTexts();
    // In a list of type 2 the streams are started and paused straight away, and kTimerDelayedStart
    // resumes them: a delay of 5 arms it for 5000 ms. g_playing stays 1 during the wait, so the
    // page already shows the song as playing.
    if (m_set.delaySingingCall > 0 && g_playing && ListTypeOf(m_currentList) == 2) {
        m_timers.Arm(kTimerDelayedStart, UINT(m_set.delaySingingCall) * 1000);
        ToSongStreams(m_stream, BASS_ChannelPause);
    }
}

void CDlgMp3::Pause()
{
    if (!IsSongLoaded())
        return;
    // With a playing song FadeOut only begins the slide: g_playing stays 1 until EndFadeOut, so a
    // caller cannot take the song as stopped when this returns. The jump back below is skipped as
    // well.
    if (m_set.alwaysFadeOut) {
        FadeOut();
        return;
    }
    StopPlaying();
    UpdateStatusTexts();
    // Pausing at 42 seconds with a jump back of 3 resumes at 39. Near the start the result may be
    // negative, which PlaceStreams limits to 0.
    if (m_set.jumpBack > 0)
        SeekTo(g_position - float(m_set.jumpBack));
    if (m_set.activateOnStop)
        SendCommand(CMD_SHOW_MUSIC_PAGE);
}

void CDlgMp3::PlayPause()
{
    if (g_playing)
        Pause();
    else
        Play();
}

void CDlgMp3::StopAndRewind()
{
    if (!IsSongLoaded())
        return;
    // StopPlaying is called directly and not through Pause, so a stop takes effect at once even
    // with alwaysFadeOut set, and no jump back is applied.
    StopPlaying();
    if (m_set.timerRestart) {
        m_timers.Stop(kTimerDance);
        ResetDanceTimer();
        if (m_danceTimerStarted && m_set.timerStop)
            m_timers.Arm(kTimerDance, UINT(m_danceTimerPeriod));
    }
    SeekTo(0);
    ShowStart();
    SendCommand(CMD_SLIDER_RESTYLE);
    SendPosition();
    UpdateStatusTexts();
    RestoreFocus(1);
}

void CDlgMp3::PlayFromStart()
{
    if (!IsSongLoaded()) {
        RestoreFocus(1);
        return;
    }
    Pause();
    // Restart mode 0 plays again from the start for every song, mode 1 only for a song of list
    // type 1. In the other cases the song goes to its start and waits there.
    const bool restarts = m_set.restartMode == 0 || (m_set.restartMode == 1 && m_listType == 1);
    if (!m_set.resetTimerZero) {
        if (m_set.timerRestart) {
            m_timers.Stop(kTimerDance);
            ResetDanceTimer();
        }
        if (m_danceTimerStarted && m_set.timerStop) {
            m_timers.Arm(kTimerDance, UINT(m_danceTimerPeriod));
        } else if (!m_danceTimerStarted && restarts) {
            StartDanceTimer();
            m_timers.Arm(kTimerDance, UINT(m_danceTimerPeriod));
            m_danceTimerStarted = 1;
        }
    }
    SeekTo(0);
    // A song still fading out stops here.
    g_playing = 0;
    ShowStart();
    if (restarts) {
        if (StartStreams(false)) {
            SetPlayButtonIcon(false);
            ShowPlaying();
        } else {
            ShowBassError("Can't play stream");
        }
    }
    if (m_trackingCheck && m_trackPending && m_set.trackTime > 0) {
        m_timers.Stop(kTimerTrackRow);
        m_timers.Arm(kTimerTrackRow, UINT(m_set.trackTime) * 1000);
    }
    SendPosition();
    UpdateStatusTexts();
    if (m_lyricsOnPlayCheck && m_set.restartMode != 2)
        if (CButtonST* b = Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd && b->IsWindowVisible())
            SendCommand(CMD_SHOW_LYRICS_FORCED);
    RestoreFocus(1);
}

// ---- seeks

void CDlgMp3::PlaceStreams(float seconds)
{
    // Callers may pass targets outside the song: 3 seconds less a rewind of 10 is -7 and becomes
    // 0, and 205 in a song of 200 becomes 200. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp does not allow.
    g_position = std::clamp(seconds, 0.0f, float(std::max(g_songLength, 0)));
    MoveStreams(g_position);
    if (!g_playing) {
        BASS_Pause();
        m_timers.Stop(kTimerPoll);
    }
    if (m_positionLabel.m_hWnd)
        m_positionLabel.SetText(m_fn.SecondsToText(int(g_position)));
}

void CDlgMp3::SeekTo(float seconds)
{
    PlaceStreams(seconds);
    SendPosition();
}

// Takes its target from g_position, which the caller has already changed. Rewind and FastForward
// add or subtract without checking and rely on the limits in PlaceStreams.
void CDlgMp3::SeekToPosition()
{
    PlaceStreams(g_position);
    UpdateStatusTexts();
}

void CDlgMp3::JumpToMiddle()
{
    if (g_songLength > 0) {
        BASS_ChannelSetPosition(m_stream, BASS_ChannelSeconds2Bytes(m_stream, double(g_songLength / 2)), BASS_POS_BYTE);
        if (!g_playing)
            Play();
    }
    if (m_hWnd)
        UpdateData(FALSE);
}

void CDlgMp3::Rewind()
{
    // Noted before the seek. Only for a song that is not playing are the marker time and the
    // marked position moved along by hand below.
    const bool stopped = !g_playing;
    g_position -= float(m_set.fastForwardRewind);
    SeekToPosition();
    if (stopped) {
        g_sinceMarkerSeconds -= m_set.fastForwardRewind;
        m_markerTimeLabel.SetText(m_fn.SecondsToText(g_sinceMarkerSeconds));
        SendTimerTick();
        FollowMarkers();
    }
    RestoreFocus(1);
}

void CDlgMp3::FastForward()
{
    const bool stopped = !g_playing;
    g_position += float(m_set.fastForwardRewind);
    SeekToPosition();
    if (stopped) {
        g_sinceMarkerSeconds += m_set.fastForwardRewind;
        m_markerTimeLabel.SetText(m_fn.SecondsToText(g_sinceMarkerSeconds));
        SendTimerTick();
        FollowMarkers();
    }
    RestoreFocus(1);
}

// ---- loop and autostart

void CDlgMp3::OnLoopToggle()
{
    m_loopCheck = m_loopCheck ? 0 : 1;
    m_db.SetSetting(keys::kMusicLoop, m_loopCheck ? "true" : "false", 1);
    if (m_hWnd)
        UpdateData(FALSE);
    UpdateStatusTexts();
    RestoreFocus(1);
}

// The check boxes flip themselves when clicked: the toggles start from the state before.
void CDlgMp3::OnLoopButton()
{
    UpdateData(TRUE);
    // Example: the box was off and the click made it 1. This line puts it back to 0, and
    // OnLoopToggle turns it to 1, saves "true" and writes it to the box. Without this line the
    // toggle would cancel the click.
    m_loopCheck = m_loopCheck ? 0 : 1;
    OnLoopToggle();
}

void CDlgMp3::OnAutostartButton()
{
    UpdateData(TRUE);
    m_autostartCheck = m_autostartCheck ? 0 : 1;
    OnAutostartToggle();
}

void CDlgMp3::OnAutostartToggle()
{
    m_autostartCheck = m_autostartCheck ? 0 : 1;
    m_db.SetSetting(keys::kMusicAutoStart, m_autostartCheck ? "true" : "false", 1);
    if (m_hWnd)
        UpdateData(FALSE);
    RestoreFocus(1);
}

void CDlgMp3::SetAutoLoop()
{
    float autoStart = float(m_set.autoLoopStart), autoStop = float(m_set.autoLoopStop);
    // Short songs get margins of one second: 40 seconds loop from 1 to 39. With margins of 10 and
    // 15, a song of 200 loops from 10 to 185. Unlike ApplyListLoopRules, this replaces loop points
    // that are already set.
    if (g_songLength < 50)
        autoStart = autoStop = 1;
    if (g_songLength != 0) {
        g_loopStart = autoStart;
        g_loopEnd = float(g_songLength) - autoStop;
        m_loopStartLabel.SetText(m_fn.SecondsToText(int(g_loopStart)));
        m_loopEndLabel.SetText(m_fn.SecondsToText(int(g_loopEnd)));
        if (!m_loopCheck) {
            m_loopCheck = 1;
            m_db.SetSetting(keys::kMusicLoop, "true", 1);
            if (m_hWnd)
                UpdateData(FALSE);
        }
    }
    UpdateStatusTexts();
    RestoreFocus(1);
}

void CDlgMp3::SetLoopStartHere()
{
    g_loopStart = g_position;
    m_loopStartLabel.SetText(m_fn.SecondsToText(int(g_loopStart)));
    RestoreFocus(1);
}

void CDlgMp3::SetLoopStopHere()
{
    g_loopEnd = g_position;
    m_loopEndLabel.SetText(m_fn.SecondsToText(int(g_loopEnd)));
    RestoreFocus(1);
}

void CDlgMp3::UpdateStatusTexts()
{
    std::string dance(1, ' ');
    dance += m_fn.FileTitleFromPath(g_currentSongPath);
    if (m_trackingCheck)
        dance += " - Dancename: " + m_danceName;
    g_statusDanceText.swap(dance);
    g_statusPlayText = PlayText();
    g_statusLoopText = m_loopCheck && g_loopEnd > 0 ? " Loop active" : " Loop not active";
    std::string tempo = " Tempo ";
    tempo += m_bpmLabel.GetText();
    g_statusTempoText.swap(tempo);
    SendCommand(CMD_UPDATE_STATUS_BAR);
}

// ---- the page's timers

void CDlgMp3::OnTimer(UINT_PTR id)
{
    // A tick of a timer that has been stopped meanwhile is dropped.
    if (!m_timers.IsArmed(id))
        return;
    // The ticks that run several times a second while playing leave the page's
    // fields alone: they skip the exchange, which reads and compares every edit,
    // combo box and check box of the page (the poll does it when it acts on them).
    const bool exchange = m_hWnd && id != kTimerPoll && id != kTimerDance && id != kTimerMarkerTime;
    if (exchange)
        UpdateData(TRUE);
    switch (id) {
    case kTimerRefocus: RestoreFocus(1); break;
    case kTimerPoll: PollPosition(); break;
    case kTimerFadeOut: EndFadeOut(); break;
    case kTimerJukeboxFade:
        m_timers.Stop(kTimerJukeboxFade);
        JukeboxPlayNext();
        break;
    case kTimerDelayedStart:
        m_timers.Stop(kTimerDelayedStart);
        ToSongStreams(m_stream, BASS_ChannelPlay, FALSE);
        break;
    case kTimerAutoScroll: SendCommand(CMD_SCROLL_LYRICS); break;
    case kTimerTrackLabels:
    case kTimerLyricsShown:
        m_timers.Stop(id);
        Invalidate();
        break;
    case kTimerMarkRow:
        m_timers.Stop(kTimerMarkRow);
        MarkRow(m_currentList, m_currentRow, g_currentSongPath);
        break;
    case kTimerTrackRow:
        m_timers.Stop(kTimerTrackRow);
        WriteTrackRow();
        break;
    case kTimerMarkerTime: MarkerTick(); break;
    case kTimerAudioRetry: OpenAudioDevice(); break;
    case kTimerBpmScan: OnBpmScanDone(); break;
    case kTimerDance: DanceTimerTick(); break;
    case kTimerAutoBreak: AutoBreakTick(); break;
    case kTimerBreakCheck: BreakCheckTick(); break;
    case kTimerDpiNotice: {
        // Stopped before the dialog opens, because a modal dialog keeps dispatching messages and a
        // timer still armed would open the notice again on top of it.
        m_timers.Stop(kTimerDpiNotice);
        CDpiMsg notice(this);
        notice.DoModal();
        break;
    }
    default: break;
    }
    if (exchange)
        UpdateData(FALSE);
}

void CDlgMp3::PollPosition()
{
    g_position = float(BASS_ChannelBytes2Seconds(m_stream, BASS_ChannelGetPosition(m_stream, BASS_POS_BYTE)));
    // The one field the poll needs on every tick.
    if (m_hWnd)
        m_loopCheck = IsDlgButtonChecked(IDC_MUSIC_LOOP) == BST_CHECKED ? 1 : 0;
    m_positionLabel.SetText(m_fn.SecondsToText(int(g_position)));
    UpdateLevelMeter();
    SendPosition();
    // The output lost its sound server, or has it back.
    if (g_statusPlayText != PlayText())
        UpdateStatusTexts();
    // On most ticks nothing is due, and the full field exchange is spared. Each condition is
    // tested again below, since the exchange or an earlier action may have changed what it depends
    // on.
    if (!BreakDue() && !KeychangeDue() && !PlayedRowDue() && !LoopDue() && !SongEnds())
        return;
    if (m_hWnd)
        UpdateData(TRUE);
    if (BreakDue())
        OnBreakButton();
    if (KeychangeDue()) {
        g_pitch += float(g_keychangeSteps);
        ApplyAttributes();
        // The position stays past the keychange time, so without this flag every further tick
        // would add the steps to the pitch again.
        m_keychangeDone = 1;
    }
    if (PlayedRowDue()) {
        RemovePlayedRow(m_currentList, g_currentSongPath);
        m_playedRowRemoved = 1;
    }
    if (LoopDue()) {
        MoveStreams(g_loopStart);
        // With a loop count of 3, the third jump back is still made and switches the loop off, so
        // the song then plays on past g_loopEnd. A count of 0 sets no limit.
        ++m_loopCounter;
        if (m_set.loopCount > 0 && m_loopCounter >= m_set.loopCount)
            m_loopCheck = 0;
    }
    if (SongEnds())
        EndOfSong();
    // Needed for a loop switched off above: the next tick reads m_loopCheck from the check box and
    // would turn the loop on again if the box were not updated.
    if (m_hWnd)
        UpdateData(FALSE);
}

bool CDlgMp3::BreakDue() const { return g_breakTimerOpen && g_position > 0.5f; }

bool CDlgMp3::KeychangeDue() const
{
    return g_position >= g_keychangeTime && g_keychangeTime > 0 && g_keychangeSteps > 0 && !m_keychangeDone;
}

bool CDlgMp3::PlayedRowDue() const { return g_position > 5.0f && m_set.deletePlayedFiles && !m_playedRowRemoved; }

bool CDlgMp3::LoopDue() const { return m_loopCheck && g_position >= g_loopEnd && g_loopEnd > 1.0f; }

bool CDlgMp3::SongEnds() const
{
    // g_songLength is cut to whole seconds, so a song of 215.7 seconds counts as ended at 215. In
    // jukebox mode with short play, the set short time ends it earlier.
    return g_position >= float(g_songLength) ||
           (g_jukeboxMode > 0 && g_jukeboxShortPlay && g_position >= float(g_jukeboxShortTime));
}

void CDlgMp3::EndOfSong()
{
    if (m_set.timerStop)
        m_timers.Stop(kTimerDance);
    SetPlayButtonIcon(true);
    // Stopped here so that the next tick does not find the song at its end and run these steps a
    // second time.
    m_timers.Stop(kTimerPoll);
    g_playing = 0;
    ShowSongLists(true);
    UpdateStatusTexts();
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    if (m_set.activateOnStop)
        SendCommand(CMD_SHOW_MUSIC_PAGE);
    if (g_jukeboxMode > 0)
        StartJukeboxFade();
    StartAutoBreakCount();
}

void CDlgMp3::EndFadeOut()
{
    for (UINT_PTR t : {kTimerFadeOut, kTimerPoll, kTimerAutoScroll, kTimerMarkerTime})
        m_timers.Stop(t);
    // The pause waits for this moment because the slide needs a running stream. The volume is left
    // at 0; StartStreams sets it again at the next play.
    ToSongStreams(m_stream, BASS_ChannelPause);
    g_playing = 0;
    NotifyMusicStopped();
    EnableSourceCombos(true);
    ShowFadeInButton(true);
    SetPlayButtonIcon(true);
    if (m_set.timerStop)
        m_timers.Stop(kTimerDance);
    ShowSongLists(true);
    UpdateStatusTexts();
}

void CDlgMp3::FadeOut()
{
    if (!IsSongLoaded())
        return;
    if (g_playing) {
        BASS_ChannelSlideAttribute(m_stream, BASS_ATTRIB_VOL, 0.0f, DWORD(m_set.fadeSeconds) * 1000);
        // The timer runs as long as the slide, 4000 ms for 4 seconds. The minimum of 1 keeps a
        // fade time of 0 from arming a timer with no interval.
        m_timers.Arm(kTimerFadeOut, UINT(std::max(1, m_set.fadeSeconds * 1000)));
        SendCommand(CMD_CARDS_NEXT);
        ShowFadeInButton(true);
        SetPlayButtonIcon(true);
    } else {
        // For a song that is not playing the same command works the other way: it starts the song
        // with a fade-in.
        g_fadeInNextPlay = 1;
        Play();
    }
    RestoreFocus(1);
}
