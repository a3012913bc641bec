// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's transport: play, pause, stop, restart, seeks, the loop and
// autostart, the 200 ms position poll with what it does when due (loop, key
// change, break, the played row, the end of the song), the fade-out and the
// status texts. The page owns one and passes it its controls' commands and
// its timer ticks.
#include "player/Mp3Feature.h"
#include "controls/NewLabel.h"
#include "platform/win/MFCButton.h"

class CMp3Lyrics;

class CMp3Transport : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Transport(CMp3PageView& view, CMp3Lyrics& lyrics) : CMp3Feature(view), m_lyrics(lyrics) {}

    void Play();
    void Pause();
    // Pause while a song plays (g_playing), else Play.
    void PlayPause();
    void StopAndRewind();
    void PlayFromStart();
    // g_position := the seconds clamped to the song, and the song moves there.
    void SeekTo(float seconds);
    // Moves the song to g_position.
    void SeekToPosition();
    void JumpToMiddle();
    void Rewind();
    void FastForward();
    void OnLoopToggle();
    void OnAutostartToggle();
    void SetAutoLoop();
    void SetLoopStartHere();
    void SetLoopStopHere();
    void FadeOut();
    // Rebuilds the four status texts and sends CMD_UPDATE_STATUS_BAR.
    void UpdateStatusTexts();
    bool IsLoopOn() const { return m_loopCheck != 0; }
    bool IsAutostartOn() const { return m_autostartCheck != 0; }
    int LoopCounter() const { return m_loopCounter; }
    // The loop check box shows off (the loop's end jumped to).
    void ClearLoopCheck() { m_loopCheck = 0; }
    // The loop is on (off) as the song's list asks.
    void SetLoopCheck(bool on) { m_loopCheck = on ? 1 : 0; }
    // The loop's start and end, the song's length and position as the labels show them.
    void ShowLoopLabels();
    void ShowTimeLabels();
    // A play not yet written to the track log (it is when the track time has passed).
    bool IsTrackRowPending() const { return m_trackPending != 0; }
    // Whether a restart plays the song again (restart mode 0, or 1 with a hoedown list).
    static bool RestartsPlaying(const Mp3PageSettings& set, int listType);

    CMFCButton& AutostartToggle() { return m_autostartToggle; }

private:
    CMp3Lyrics& m_lyrics;
    // ---- what the page calls
    void DataExchange(CDataExchange* dx) override;
    bool OnTick(UINT_PTR timer) override;
    void PageStarted() override;
    void TakePageColour(COLORREF colour) override;
    void SongFreed() override;
    void SongLoaded() override;
    int ListTypeOf(int list) const;
    // A command of one of the transport buttons: true when taken.
    bool OnCommand(UINT id, UINT code) override;
    // The delayed start of a singing call is due.
    void StartDelayedStreams();
    void PollPosition();
    void EndFadeOut();
    void KillPlayTimers();
    void WriteTrackRow();
    void EnableSourceCombos(bool enable);
    void ShowFadeInButton(bool fadeIn);
    void UpdateLevelMeter();
    void SendPosition();
    void SendTimerTick();

    // ---- steps
    void MoveStreams(float seconds);
    // g_position := the seconds clamped to the song; the streams and the label follow.
    void PlaceStreams(float seconds);
    // The song plays from where it stands (faded in with fadeIn), the karaoke stream with it;
    // false when the song stream does not play.
    bool StartStreams(bool fadeIn);
    // g_playing := 1, and the page shows and follows the playing song.
    void ShowPlaying();
    // The song and the play timers stop; the page shows a stopped song.
    void StopPlaying();
    // The position, marker time and streams are at the start of the song.
    void ShowStart();
    void NotifyMusicStarted();
    void NotifyMusicStopped();
    void OnLoopButton();
    void OnAutostartButton();
    // What a poll does beyond showing the position, each when it is due.
    bool BreakDue() const;
    bool KeychangeDue() const;
    bool PlayedRowDue() const;
    bool LoopDue() const;
    bool SongEnds() const;
    void EndOfSong();

    CNewLabel m_positionLabel;    // IDC_MUSIC_POSITION
    CNewLabel m_lengthLabel;      // IDC_MUSIC_LENGTH
    CNewLabel m_loopStartLabel;   // IDC_MUSIC_LOOP_START
    CNewLabel m_loopEndLabel;     // IDC_MUSIC_LOOP_STOP
    CMFCButton m_autostartToggle; // IDC_MUSIC_AUTOSTART
    int m_loopCheck = 0;          // IDC_MUSIC_LOOP
    int m_autostartCheck = 0;     // IDC_MUSIC_AUTOSTART
    int m_loopCounter = 0;
    int m_trackPending = 0;  // the song's play waits to be written to the track log
    int m_keychangeDone = 0; // the key change of this song has happened
    int m_playedRowRemoved = 0;
};
