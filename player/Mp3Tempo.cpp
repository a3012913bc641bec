// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Tempo, pitch, rate and volume of the song while it plays: the stream's
// attributes and the labels that show them with the beats per minute, the
// music actions of the hotkeys, the fixed-BPM search, the volume decrease,
// the fade to the next song and the three equalizer bands.
#include "player/Mp3Tempo.h"

#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Jukebox.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Markers.h"

#include "platform/audio/BassFx.h"
#include "player/DlgMp3Ids.h"
#include "store/ActReport.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>
#include <cstdio>

namespace {

// The format must hold exactly one conversion for a double. The text is cut at 63 characters, and
// "%0.1f" with 125.46 gives "125.5".
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// MusicAction picks from this by action - 12, so the order has to stay that of song lists 1 to 3.
constexpr UINT kSongListIds[3] = {IDC_MUSIC_LIST1, IDC_MUSIC_LIST2, IDC_MUSIC_LIST3};

} // namespace

// Until this has run the labels and sliders have no window, which is why the other methods test
// m_hWnd first. The key change steps are bound as a value: UpdateData(TRUE) reads the field into
// m_keychangeStepsValue and UpdateData(FALSE) writes it back.
void CMp3Tempo::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_BPM, m_bpmLabel);
    DDX_Control(dx, IDC_MUSIC_PITCH, m_pitchLabel);
    DDX_Control(dx, IDC_MUSIC_SPEED, m_speedLabel);
    DDX_Control(dx, IDC_MUSIC_VOLUME, m_volumeLabel);
    DDX_Control(dx, IDC_MUSIC_KEYCHANGE_TIME, m_keychangeTimeLabel);
    DDX_Control(dx, IDC_MUSIC_TEMPO_SLIDER, m_tempoSlider);
    DDX_Control(dx, IDC_MUSIC_PITCH_SLIDER, m_pitchSlider);
    DDX_Control(dx, IDC_MUSIC_SPEED_SLIDER, m_speedSlider);
    DDX_Control(dx, IDC_MUSIC_VOLUME_SLIDER, m_volumeSlider);
    DDX_Control(dx, IDC_MUSIC_KEYCHANGE_SPIN, m_keychangeSpin);
    DDX_Text(dx, IDC_MUSIC_KEYCHANGE_STEPS, m_keychangeStepsValue);
}

// The steps are taken when their field loses the focus, not at each keystroke.
bool CMp3Tempo::OnCommand(UINT id, UINT code)
{
    if (id == IDC_MUSIC_KEYCHANGE_STEPS && code == EN_KILLFOCUS)
        OnKeychangeStepsChanged();
    else if (id == IDC_MUSIC_KEYCHANGE_HERE && code == BN_CLICKED)
        SetKeychangeTimeHere();
    else
        return false;
    return true;
}

// A scan still running is dropped together with its timer and the fixed BPM waiting for it, so
// that its late answer cannot replace the value given here.
void CMp3Tempo::SetDetectedBpm(float bpm)
{
    if (m_bpmScan)
        BASS_FX_BPM_Free(m_bpmScan);
    m_bpmScan = 0;
    m_fixedBpmPending = false;
    m_view.Timers().Stop(kTimerBpmScan);
    m_detectedBpm = bpm;
}

// The scan reads the file through a decoding stream of its own, so the song being played is
// neither heard twice nor moved. When the file cannot be opened, no timer starts and m_detectedBpm
// stays as it was.
void CMp3Tempo::StartBeatScan()
{
    const std::string ext = m_view.Fn().GetExtension(g_currentSongPath);
    // The comparison is exact: a FLAC file gets its own decoder only when GetExtension answers in
    // capitals.
    const HSTREAM scan = ext == "FLAC"
                             ? BASS_FLAC_StreamCreateFile(FALSE, g_currentSongPath.c_str(), 0, 0, BASS_STREAM_DECODE)
                             : BASS_StreamCreateFile(FALSE, g_currentSongPath.c_str(), 0, 0, BASS_STREAM_DECODE);
    if (scan) {
        m_detectedBpm = BASS_FX_BPM_DecodeGet(scan, 60.0, 90.0, 0, 0x10003, nullptr, nullptr);
        // A BPM known at once leaves no scan behind and its stream is freed. Otherwise the handle
        // stays in m_bpmScan, which the other methods read as "still running", and the timer looks
        // for the end every 50 ms.
        m_bpmScan = m_detectedBpm > 0 ? 0 : scan;
        if (m_detectedBpm > 0)
            BASS_StreamFree(scan);
        else
            m_view.Timers().Arm(kTimerBpmScan, 50);
    }
}

float CMp3Tempo::DetectedBpm()
{
    // The beat scan runs in the background; nothing waits for it. Its answer is
    // taken once it has ended.
    if (m_bpmScan && audio::bpmDetectionDone(m_bpmScan)) {
        const float bpm = BASS_FX_BPM_DecodeGet(m_bpmScan, 60.0, 90.0, 0, 0x10003, nullptr, nullptr);
        // The handle is cleared even when the scan found nothing, since OnBpmScanDone goes on
        // waiting as long as it is set. A result of 0 leaves the earlier m_detectedBpm in place.
        m_bpmScan = 0;
        if (bpm > 0)
            m_detectedBpm = bpm;
    }
    return m_detectedBpm;
}

// Runs at each tick of the scan timer. A label update may have taken the answer through
// DetectedBpm before; m_bpmScan is then already 0 and the waiting work below is still done at the
// next tick.
void CMp3Tempo::OnBpmScanDone()
{
    DetectedBpm();
    if (m_bpmScan)
        return;
    m_view.Timers().Stop(kTimerBpmScan);
    // The flag goes down before the search, and the target is read from the settings as they are
    // now, not as they were when the song opened.
    if (m_fixedBpmPending) {
        m_fixedBpmPending = false;
        ApplyFixedBpm(m_view.Settings().fixBpmValue);
    } else if (m_view.Window().m_hWnd) {
        m_bpmLabel.SetText(BpmText(EffectiveTempo()));
        m_transport.UpdateStatusTexts();
    }
}

void CMp3Tempo::ApplyListTempo(int list)
{
    // Any other list, such as the queue, asks for neither a fixed BPM nor a pitch change.
    if (list < 1 || list > 3)
        return;
    const Mp3PageSettings& set = m_view.Settings();
    // The fixed BPM needs the beat scan's answer: while the scan runs, the
    // label shows the fixed value and the search follows when the scan ends.
    if (set.fixBpm[list - 1] && m_bpmScan) {
        m_fixedBpmPending = true;
        if (m_view.Window().m_hWnd)
            m_bpmLabel.SetText(std::to_string(int(set.fixBpmValue)));
    } else if (set.fixBpm[list - 1]) {
        ApplyFixedBpm(set.fixBpmValue);
    }
    // The pitch does not depend on the beats, so it does not wait for the scan. AdjustPitch adds
    // to g_pitch, so a second call for the same song would shift it twice.
    if (set.adjustPitch[list - 1])
        AdjustPitch(set.adjustPitchValue);
}

void CMp3Tempo::FitSpeedRange()
{
    // Call this while g_speedHz still holds the song's own rate: 44100 gives 40100 to 48100, but a
    // rate already changed would move the whole span with it.
    if (m_speedSlider.m_hWnd)
        m_speedSlider.SetRange(g_speedHz - 4000, g_speedHz + 4000);
}

void CMp3Tempo::ShowKeychange()
{
    if (m_view.Window().m_hWnd)
        m_keychangeTimeLabel.SetText(m_view.Fn().SecondsToText(int(g_keychangeTime)));
    // This sets only the bound value; the field itself shows it at the next UpdateData(FALSE), for
    // example the one in ApplyAttributes.
    m_keychangeStepsValue = g_keychangeSteps;
}

bool CMp3Tempo::OnTick(UINT_PTR timer)
{
    if (timer != kTimerBpmScan)
        return false;
    OnBpmScanDone();
    return true;
}

void CMp3Tempo::OnEvent(Mp3Event event)
{
    // The transport's poll raises this once per song. The steps are added to the pitch in force,
    // so a pitch of 1 with 2 steps becomes 3.
    if (event == Mp3Event::kKeychangeDue) {
        g_pitch += float(g_keychangeSteps);
        ApplyAttributes();
    } else if (event == Mp3Event::kStatusTexts) {
        // The status text is copied from the BPM label, so the label has to be set before
        // UpdateStatusTexts raises this event.
        std::string tempo = " Tempo ";
        tempo += BpmLabelText();
        g_statusTempoText.swap(tempo);
    }
}

void CMp3Tempo::PageStarted()
{
    for (CNewLabel* l : {&m_pitchLabel, &m_bpmLabel, &m_speedLabel, &m_volumeLabel, &m_keychangeTimeLabel})
        l->SetTextColor(RGB(0, 0, 255)).SetFontBold(TRUE);
    for (CNewLabel* l : {&m_pitchLabel, &m_bpmLabel, &m_speedLabel})
        l->SetFontSize(16).SetText("0");
    m_volumeLabel.SetFontSize(16).SetText(std::to_string(g_defaultVolume));
    m_keychangeTimeLabel.SetFontSize(16).SetText("0:00");
    m_keychangeSpin.SetRange32(-9, 9);
    m_keychangeSpin.SetPos32(0);
    m_keychangeStepsValue = 0;
    // The label then holds two numbers, such as "120.0-126.0", and needs the smaller font.
    if (m_view.Settings().bothTempoValues)
        m_bpmLabel.SetFontSize(12);
    InitSliders();
}

// Only the font follows the setting here; the text takes its new form when BpmText is next asked
// for it.
void CMp3Tempo::SettingsReloaded() { m_bpmLabel.SetFontSize(m_view.Settings().bothTempoValues ? 12 : 16); }

void CMp3Tempo::TakePageColour(COLORREF colour)
{
    for (CNewLabel* l : {&m_keychangeTimeLabel, &m_volumeLabel, &m_pitchLabel, &m_bpmLabel, &m_speedLabel})
        if (l->m_hWnd)
            l->SetBkColor(colour);
}

// The old song's scan is ended so that its answer cannot be taken for the next song. Its timer may
// tick once more: OnBpmScanDone then finds no scan, stops the timer and refreshes the label.
void CMp3Tempo::SongFreed()
{
    if (m_bpmScan)
        BASS_FX_BPM_Free(m_bpmScan);
    m_bpmScan = 0;
    m_fixedBpmPending = false;
    m_detectedBpm = 0;
    // The effect handles belonged to the stream that is gone. With 0 EqualizerGain answers 0 until
    // ApplyEqualizer has created new bands.
    m_eqBands[0] = m_eqBands[1] = m_eqBands[2] = 0;
    m_keychangeStepsValue = 0;
    if (m_view.Window().m_hWnd) {
        m_keychangeSpin.SetPos32(0);
        m_keychangeTimeLabel.SetText("0:00");
        m_speedSlider.SetPos(44100);
        m_pitchSlider.SetPos(0);
        m_tempoSlider.SetPos(0);
        m_volumeSlider.SetPos(g_songVolume);
    }
}

// The stream's playback ratio times the scanned BPM: a song of 120 played 5 percent faster gives
// 1.05 * 120 = 126. It is 0 as long as no BPM is known.
float CMp3Tempo::ShownBpm() { return BASS_FX_TempoGetRateRatio(m_view.SongStream()) * DetectedBpm(); }

// The stream must already have its new tempo when this runs, because ShownBpm asks the stream and
// the argument is used only for the percent form and for songs without a BPM.
std::string CMp3Tempo::BpmText(float tempo)
{
    if (m_view.Settings().tempoPercent)
        return Format("%0.1f", double(tempo)) + "%";
    const float shown = ShownBpm();
    float value = shown;
    // Without a BPM the label counts from 127, so a tempo of +2 shows as 129.0.
    if (shown == 0.0f)
        value = tempo + 127.0f;
    else if (shown > 0 && shown < 70 && m_view.Settings().doubleBpm)
        value = shown * 2;
    else if (shown > 180 && shown < 210 && m_view.Settings().twoThirdsBpm)
        value = shown * 0.66f;
    std::string text = Format("%0.1f", double(value));
    if (m_view.Settings().bothTempoValues)
        text = Format("%0.1f", double(DetectedBpm())) + "-" + text;
    return text;
}

// With the percent setting the rate is compared with the file's: 45000 against 44100 gives "2.0%".
// Otherwise the plain number of g_speedHz is shown.
std::string CMp3Tempo::SpeedText() const
{
    if (!m_view.Settings().tempoPercent)
        return std::to_string(g_speedHz);
    // No song: no file rate to compare with, so no change.
    const double change =
        m_view.FileRate() > 0 ? (double(g_speedHz) - m_view.FileRate()) / m_view.FileRate() * 100.0 : 0.0;
    return Format("%0.1f", change) + "%";
}

// The equalizer's tempo counts by half and only while the equalizer is on: g_tempo 1.5 with
// g_eqTempo 4 gives 3.5. The share is never written into g_tempo, so switching the equalizer off
// takes it away again.
float CMp3Tempo::EffectiveTempo() const { return g_tempo + (g_eqOn && g_eqTempo != 0 ? float(g_eqTempo / 2) : 0.0f); }

// Callers change g_tempo, g_pitch, g_speedHz or g_songVolume first and then call this, which
// brings the stream, the controls and the status bar into line with them.
void CMp3Tempo::ApplyAttributes()
{
    // A stream of 0 (no song) refuses the attributes; the labels still show the values.
    const float tempo = EffectiveTempo();
    // Unlike the tempo, the equalizer's pitch counts in full.
    const float pitch = g_pitch + (g_eqOn && g_eqPitch != 0 ? float(g_eqPitch) : 0.0f);
    BASS_ChannelSetAttribute(m_view.SongStream(), BASS_ATTRIB_TEMPO_PITCH, pitch);
    BASS_ChannelSetAttribute(m_view.SongStream(), BASS_ATTRIB_TEMPO_FREQ, float(g_speedHz));
    BASS_ChannelSetAttribute(m_view.SongStream(), BASS_ATTRIB_TEMPO, tempo);
    // The song volume runs from 0 to 100, the stream's from 0 to 1, so 80 becomes 0.8.
    BASS_ChannelSetAttribute(m_view.SongStream(), BASS_ATTRIB_VOL, float(g_songVolume) * 0.01f);
    // This method also runs for volume, pitch and rate, so the comparison keeps those from being
    // reported as a change of tempo.
    if (tempo != m_reportedTempo && m_view.SongStream()) {
        // The new tempo is heard from the frame rendered next on.
        const HSTREAM stream = m_view.SongStream();
        // The decoding position is ahead of the one being heard by what is already buffered; the
        // new tempo takes effect from there.
        const double from =
            BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE | BASS_POS_DECODE));
        char what[96];
        std::snprintf(what, sizeof what, "tempo %+.1f %% from %.4f s of the song", double(tempo), from);
        actreport::Tell(what);
    }
    m_reportedTempo = tempo;
    if (!m_view.Window().m_hWnd)
        return;
    // The label comes after the stream's attributes, whose ratio it shows, and before
    // UpdateStatusTexts, which copies its text.
    m_bpmLabel.SetText(BpmText(tempo));
    m_speedLabel.SetText(SpeedText());
    m_volumeLabel.SetText(std::to_string(g_songVolume));
    m_pitchLabel.SetText(Format("%0.1f", double(pitch)));
    m_speedSlider.SetPos(g_speedHz);
    // The sliders have whole steps and the fraction is cut toward zero: a pitch of 1.5 stands at 1
    // and -1.5 at -1, while the label shows the tenths.
    m_pitchSlider.SetPos(int(pitch));
    m_tempoSlider.SetPos(int(tempo));
    m_volumeSlider.SetPos(g_songVolume);
    m_transport.UpdateStatusTexts();
    m_view.Window().UpdateData(FALSE);
}

// Pass create once for each stream, as every such call adds three more effects to it. Later calls
// only move the gains of the bands held in m_eqBands.
void CMp3Tempo::ApplyEqualizer(int create)
{
    static const float kCentres[3] = {1000.0f, 6000.0f, 16000.0f};
    if (create) {
        BASS_INFO info{};
        BASS_GetInfo(&info);
        // The parametric equalizer effects need DirectX 8. Without it nothing further is applied,
        // not even the attributes.
        if (info.dsver < 8) {
            m_view.ShowBassError("DirectX 8 is not installed");
            return;
        }
        for (int i = 0; i < 3; ++i) {
            m_eqBands[i] = BASS_ChannelSetFX(m_view.SongStream(), BASS_FX_DX8_PARAMEQ, 0);
            BASS_DX8_PARAMEQ band{kCentres[i], 18.0f, 0.0f};
            BASS_FXSetParameters(m_eqBands[i], &band);
        }
        SendCommand(CMD_TAGS_REFRESH);
    }
    const int gains[3] = {g_eqBass, g_eqMid, g_eqTreble};
    for (int i = 0; i < 3; ++i) {
        // The band is read back first so that only its gain changes; the values here are what is
        // sent if that read fails.
        BASS_DX8_PARAMEQ band{kCentres[i], 18.0f, 0.0f};
        BASS_FXGetParameters(m_eqBands[i], &band);
        // Off means flat: the bands keep no gain of their own once switched off.
        band.fGain = g_eqOn ? float(gains[i]) : 0.0f;
        BASS_FXSetParameters(m_eqBands[i], &band);
    }
    // This is the volume of the output device, apart from the song's own volume, which
    // ApplyAttributes sets on the stream.
    if (g_eqOn)
        BASS_SetVolume(float(g_masterVolume) * 0.01f);
    else
        BASS_FXReset(m_view.SongStream());
    ApplyAttributes();
}

float CMp3Tempo::EqualizerGain(int band) const
{
    BASS_DX8_PARAMEQ p{};
    // The index is tested before it is used. A band without an effect fails to be read and answers
    // 0 as well.
    if (band < 0 || band > 2 || !BASS_FXGetParameters(m_eqBands[band], &p))
        return 0;
    return p.fGain;
}

// The actions change the shared values or call another feature; the one ApplyAttributes at the end
// then carries the result to the stream and the labels.
void CMp3Tempo::MusicAction(int action)
{
    switch (action) {
    case 1: g_tempo += 0.5f; break;
    case 2: g_tempo -= 0.5f; break;
    // Both ends are held: 95 with a step of 10 gives 100, and 5 minus 10 gives 0.
    case 3: g_songVolume = std::min(100, g_songVolume + m_view.Settings().volumeStep); break;
    case 4: g_songVolume = std::max(0, g_songVolume - m_view.Settings().volumeStep); break;
    case 5: g_pitch += 0.5f; break;
    case 6: g_pitch -= 0.5f; break;
    case 7: g_speedHz += 100; break;
    case 8: g_speedHz = std::max(0, g_speedHz - 100); break;
    case 9: m_transport.Rewind(); break;
    case 10: m_transport.FastForward(); break;
    case 11: m_lyrics.OnShowLyricsButton(); break;
    case 12:
    case 13:
    case 14:
        if (CWnd* list = m_view.Window().m_hWnd ? m_view.Window().GetDlgItem(kSongListIds[action - 12]) : nullptr)
            list->SetFocus();
        break;
    case 15:
        // The seek comes first so that a stopped song is first heard at the loop's start.
        m_transport.SeekTo(g_loopStart);
        if (!g_playing)
            m_transport.Play();
        break;
    case 16:
        m_transport.SeekTo(g_loopEnd);
        // With the loop still on, the next poll would find the position at the loop's end and jump
        // back to its start.
        m_transport.ClearLoopCheck();
        // The cleared check must reach the dialog, since PollPosition reads the box itself at each
        // tick and would otherwise switch the loop on again.
        if (m_view.Window().m_hWnd)
            m_view.Window().UpdateData(FALSE);
        if (!g_playing)
            m_transport.Play();
        break;
    case 17:
    case 18:
    case 19: m_queue.QueueSelectedRow(action - 16); break;
    case 20:
        g_songVolume = std::max(m_view.Settings().volumeLowest, g_songVolume - m_view.Settings().volumeStep);
        break;
    case 21:
        // OnLoopToggle flips the state, so without this test the action would switch on a loop
        // that is off.
        if (m_transport.IsLoopOn())
            m_transport.OnLoopToggle();
        break;
    case 22:
    case 23: m_markers.SetMarkersToggle(action == 22); break;
    default: break;
    }
    ApplyAttributes();
}

void CMp3Tempo::OnSliderMoved(UINT id)
{
    CBitmapSlider* slider = nullptr;
    switch (id) {
    case IDC_MUSIC_TEMPO_SLIDER: slider = &m_tempoSlider; break;
    case IDC_MUSIC_PITCH_SLIDER: slider = &m_pitchSlider; break;
    case IDC_MUSIC_SPEED_SLIDER: slider = &m_speedSlider; break;
    case IDC_MUSIC_VOLUME_SLIDER: slider = &m_volumeSlider; break;
    default:
        if (m_view.Window().m_hWnd)
            m_view.Window().UpdateData(FALSE);
        return;
    }
    const int pos = slider->GetPos();
    // The slider gives whole numbers, so moving it drops any half steps the hotkeys had added to
    // tempo or pitch.
    if (id == IDC_MUSIC_TEMPO_SLIDER)
        g_tempo = float(pos);
    else if (id == IDC_MUSIC_PITCH_SLIDER)
        g_pitch = float(pos);
    else if (id == IDC_MUSIC_SPEED_SLIDER)
        g_speedHz = pos;
    else
        g_songVolume = pos;
    ApplyAttributes();
}


void CMp3Tempo::ApplyFixedBpm(float target)
{
    // The BPM must lie between 100 and 140 as it stands, or be one that the doubling or two-thirds
    // setting brings near it. Otherwise a message is shown and the tempo stays untouched.
    auto inRange = [&](float bpm) {
        return (bpm > 100 && bpm < 140) || (m_view.Settings().doubleBpm && bpm < 70) ||
               (m_view.Settings().twoThirdsBpm && bpm > 180 && bpm < 210);
    };
    if (!inRange(ShownBpm())) {
        m_view.ShowBassError("This MP3 cannot play back at the adjusted fixed speed, but will instead play back at its "
                             "recorded speed.");
        return;
    }
    // A search from the recorded speed: whole percents while far off, tenths
    // near the target, until it has gone past the target once each way.
    float tempo = 0;
    float measured = 0;
    bool wentDown = false, wentUp = false;
    // From 120 at tempo 0 toward 126, four whole steps reach 124.8; that is within 2 BPM, so
    // tenths follow and the search settles near 5 percent. The limit of 100 passes ends a search
    // that never crosses its target.
    for (int pass = 0; pass < 100; ++pass) {
        if (!(wentDown && wentUp)) {
            measured = ShownBpm();
            if (m_view.Settings().doubleBpm && measured < 70)
                measured *= 2;
            // The lower limit is 140, not 180, because the search itself may slow the song: 182 at
            // -3 percent measures 176.5 and still has to count as 116.5.
            if (m_view.Settings().twoThirdsBpm && measured > 140 && measured < 210)
                measured *= 0.66f;
            // Without a known BPM there is nothing to compare and the tempo stays 0.
            if (measured > 0) {
                const float step = std::abs(measured - target) > 2 ? 1.0f : 0.1f;
                if (measured > target) {
                    tempo -= step;
                    wentDown = true;
                } else {
                    tempo += step;
                    wentUp = true;
                }
            }
        }
        // Each pass sets the tempo on the stream, since the next pass measures it there through
        // ShownBpm.
        BASS_ChannelSetAttribute(m_view.SongStream(), BASS_ATTRIB_TEMPO, tempo);
    }
    g_tempo = tempo;
    ApplyAttributes();
    float shown = target;
    if (m_view.Settings().doubleBpm && measured < 70)
        shown = measured * 2;
    else if (m_view.Settings().twoThirdsBpm && measured > 140 && measured < 230)
        shown = measured * 0.66f;
    if (m_view.Window().m_hWnd) {
        // ApplyAttributes has just written its own text into the label. This replaces it, and the
        // status texts are refreshed once more because they copy the label.
        m_bpmLabel.SetText(Format("%0.0f", double(shown)));
        m_transport.UpdateStatusTexts();
        m_view.Window().UpdateData(FALSE);
    }
}

void CMp3Tempo::AdjustPitch(int semitones)
{
    // The change is relative: a pitch of 1 adjusted by 2 becomes 3.
    g_pitch += float(semitones);
    ApplyAttributes();
}

void CMp3Tempo::LoadFixedBpmSettings()
{
    m_view.Db().BeginBatch();
    m_view.Settings().fixBpmValue = float(m_view.Db().GetSettingInt(keys::kMusicFixBpmValue, 0));
    // List 1 has a key without a number, so it cannot be read in a loop with lists 2 and 3.
    m_view.Settings().fixBpm[0] = m_view.Db().GetSettingBool(keys::kMusicFixBpm, 0) ? 1 : 0;
    m_view.Settings().fixBpm[1] = m_view.Db().GetSettingBool(keys::MusicFixBpm(2), 0) ? 1 : 0;
    m_view.Settings().fixBpm[2] = m_view.Db().GetSettingBool(keys::MusicFixBpm(3), 0) ? 1 : 0;
    m_view.Db().CommitBatch();
}

void CMp3Tempo::LoadAdjustPitchSettings()
{
    m_view.Db().BeginBatch();
    m_view.Settings().adjustPitchValue = m_view.Db().GetSettingInt(keys::kMusicAdjustPitchValue, 0);
    for (int i = 0; i < 3; ++i)
        m_view.Settings().adjustPitch[i] = m_view.Db().GetSettingBool(keys::MusicAdjustPitch(i + 1), 0) ? 1 : 0;
    m_view.Db().CommitBatch();
}

void CMp3Tempo::OnKeychangeStepsChanged()
{
    // The typed number has to be fetched into the bound value before it is passed on.
    m_view.Window().UpdateData(TRUE);
    g_keychangeSteps = m_keychangeStepsValue;
}

void CMp3Tempo::SetKeychangeTimeHere()
{
    // The fraction is kept and only the label is cut to whole seconds: 83.7 shows as 83 seconds.
    // At position 0 no key change is set, because KeychangeDue asks for a time above 0.
    g_keychangeTime = g_position;
    m_keychangeTimeLabel.SetText(m_view.Fn().SecondsToText(int(g_keychangeTime)));
    m_view.RestoreFocus(1);
}

// With a volume of 80 and a decrease setting of 30, the first call goes to 30 and the next back to
// 80. A volume chosen in between is lost on the way back.
void CMp3Tempo::ToggleVolumeDecrease()
{
    if (m_volumeDecreased) {
        g_songVolume = m_savedVolume;
        m_volumeDecreased = 0;
    } else {
        m_savedVolume = g_songVolume;
        g_songVolume = m_view.Settings().volumeDecrease;
        m_volumeDecreased = 1;
    }
    // The volume glides for one second while slider and label show the goal at once.
    // ApplyAttributes is not used here because it would set the volume in one jump.
    BASS_ChannelSlideAttribute(m_view.SongStream(), BASS_ATTRIB_VOL, float(g_songVolume) * 0.01f, 1000);
    if (m_view.Window().m_hWnd) {
        m_volumeSlider.SetPos(g_songVolume);
        m_volumeLabel.SetText(std::to_string(g_songVolume));
    }
}

void CMp3Tempo::FadeToNextInList()
{
    // The song goes on sounding while it fades; the jukebox then takes the next one.
    m_view.SetPlayButtonIcon(true);
    // Without the poll the song's end is not noticed during the fade, so EndOfSong does not run
    // beside the jukebox.
    m_view.Timers().Stop(kTimerPoll);
    g_playing = 0;
    m_view.Raise(Mp3Event::kSongListsBack);
    m_transport.UpdateStatusTexts();
    if (m_view.Settings().activateOnStop)
        SendCommand(CMD_SHOW_MUSIC_PAGE);
    g_jukeboxMode = m_view.CurrentList();
    m_jukebox.StartJukeboxFade();
}

void CMp3Tempo::InitSliders()
{
    for (CBitmapSlider* s : {&m_speedSlider, &m_volumeSlider, &m_tempoSlider, &m_pitchSlider}) {
        s->SetBitmapChannel(150, 153, FALSE);
        s->SetBitmapThumb(159, 161, TRUE);
        s->SetMargin(0, 0, 0, 0);
        s->SetDrawFocusRect(FALSE);
    }
    // This is 4000 Hz each side of 44100, used until FitSpeedRange fits the span to a song.
    m_speedSlider.SetRange(40100, 48100);
    m_speedSlider.SetPageSize(100);
    m_speedSlider.SetPos(0);
    m_volumeSlider.SetRange(0, 100);
    m_volumeSlider.SetPageSize(5);
    m_volumeSlider.SetPos(g_defaultVolume);
    m_tempoSlider.SetRange(-20, 20);
    m_tempoSlider.SetPageSize(1);
    m_tempoSlider.SetPos(0);
    m_pitchSlider.SetRange(-20, 20);
    m_pitchSlider.SetPos(0);
}
