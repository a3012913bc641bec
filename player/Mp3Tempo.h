// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's tempo/key block: tempo, pitch, rate and volume of the song
// while it plays (the stream's attributes, the sliders and the labels that
// show them with the beats per minute), the music actions of the hotkeys, the
// fixed-BPM search, the key change, the volume decrease, the fade to the next
// song and the three equalizer bands. The page owns one and passes it its
// controls' commands.
#include "player/Mp3Feature.h"
#include "controls/BitmapSlider.h"
#include "controls/NewLabel.h"
#include "platform/audio/Bass.h"
#include "platform/win/SpinButtonCtrl.h"

#include <string>


class CMp3Lyrics;
class CMp3Transport;
class CMp3Markers;
class CMp3Queue;
class CMp3Jukebox;

class CMp3Tempo : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Tempo(CMp3PageView& view, CMp3Lyrics& lyrics, CMp3Transport& transport, CMp3Markers& markers, CMp3Queue& queue,
              CMp3Jukebox& jukebox)
        : CMp3Feature(view), m_lyrics(lyrics), m_transport(transport), m_markers(markers), m_queue(queue),
          m_jukebox(jukebox)
    {
    }

    // The song stream takes tempo, pitch, rate and volume; the labels show them.
    void ApplyAttributes();
    // With create the equalizer bands are set up first; then the values reach the stream.
    void ApplyEqualizer(int create);
    void ApplyFixedBpm(float bpm);
    void AdjustPitch(int semitones);
    // 1/2 tempo up/down, 3/4 volume up/down, 5/6 pitch up/down, 7/8 speed up/down,
    // 9/10 jump back/forward, 11 show lyrics, 12..14 focus song list 1..3, 15/16 loop
    // start/end, 17..19 queue the selected row of list 1..3, 20 volume down to the
    // lowest, 21 loop off, 22/23 markers on/off.
    void MusicAction(int action);
    void FadeToNextInList();
    void ToggleVolumeDecrease();
    // A slider of the page (tempo, pitch, speed or volume) was moved.
    void OnSliderMoved(UINT id);
    void OnKeychangeStepsChanged();
    void SetKeychangeTimeHere();
    void LoadFixedBpmSettings();
    void LoadAdjustPitchSettings();
    // The gain in dB that equalizer band 0..2 of the song stream has now.
    float EqualizerGain(int band) const;
    // The beat scan's answer, as a test or a benchmark gives it.
    void SetDetectedBpm(float bpm);
    // The beat scan of seconds 60 to 90 of the song just opened, in the background.
    void StartBeatScan();
    // The beat scan's answer once it has ended, 0 before (and when it found none).
    float DetectedBpm();
    // The fixed BPM and the pitch change list 1..3 asks for, once the song has opened.
    void ApplyListTempo(int list);
    // The speed slider spans 4000 Hz each side of the song's rate.
    void FitSpeedRange();
    // The song's key change as its settings hold it.
    void ShowKeychange();
    // What the BPM label shows.
    std::string BpmLabelText() { return m_bpmLabel.GetText(); }

private:
    CMp3Lyrics& m_lyrics;
    CMp3Transport& m_transport;
    CMp3Markers& m_markers;
    CMp3Queue& m_queue;
    CMp3Jukebox& m_jukebox;
    // ---- what the page calls
    void DataExchange(CDataExchange* dx) override;
    bool OnTick(UINT_PTR timer) override;
    void OnEvent(Mp3Event event) override;
    void PageStarted() override;
    void SettingsReloaded() override;
    void TakePageColour(COLORREF colour) override;
    void SongFreed() override;
    // The beat scan has answered: the BPM label, and the fixed BPM that waited for it.
    void OnBpmScanDone();
    // A command of the key change controls: true when taken.
    bool OnCommand(UINT id, UINT code) override;
    void InitSliders();
    float ShownBpm();
    std::string BpmText(float effectiveTempo);
    // The tempo the stream gets: the song's, with the equalizer window's share.
    float EffectiveTempo() const;
    std::string SpeedText() const;

    CNewLabel m_bpmLabel;            // IDC_MUSIC_BPM
    CNewLabel m_pitchLabel;          // IDC_MUSIC_PITCH
    CNewLabel m_speedLabel;          // IDC_MUSIC_SPEED
    CNewLabel m_volumeLabel;         // IDC_MUSIC_VOLUME
    CNewLabel m_keychangeTimeLabel;  // IDC_MUSIC_KEYCHANGE_TIME
    CBitmapSlider m_tempoSlider;     // IDC_MUSIC_TEMPO_SLIDER
    CBitmapSlider m_pitchSlider;     // IDC_MUSIC_PITCH_SLIDER
    CBitmapSlider m_speedSlider;     // IDC_MUSIC_SPEED_SLIDER
    CBitmapSlider m_volumeSlider;    // IDC_MUSIC_VOLUME_SLIDER
    CSpinButtonCtrl m_keychangeSpin; // IDC_MUSIC_KEYCHANGE_SPIN
    int m_keychangeStepsValue = 0;   // IDC_MUSIC_KEYCHANGE_STEPS
    HFX m_eqBands[3] = {0, 0, 0};
    // The volume decrease, kept across songs.
    int m_volumeDecreased = 0;
    int m_savedVolume = 100;
    float m_detectedBpm = 0;
    float m_reportedTempo = 0;      // the tempo last given to the stream, for the report of a change
    HSTREAM m_bpmScan = 0;          // a beat scan still running in the background
    bool m_fixedBpmPending = false; // the list's fixed BPM waits for the beat scan
};
