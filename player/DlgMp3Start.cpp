// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's start: controls, start values, settings, list columns and the audio start.
#include "player/DlgMp3.h"
#include "player/Mp3Sources.h"
#include "player/Mp3Layout.h"
#include "player/Mp3Search.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3DanceTimer.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Markers.h"

#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"

BOOL CDlgMp3::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_layout->ApplyPageColors();
    InitButtonImages();
    InitMeterAndClock();
    InitLabels();
    InitStartValues();
    ReadStartSettings();
    ShowStartSettings();
    for (CMp3Feature* f : m_features)
        f->PageStarted();
    m_sources->LoadStartSources(m_set.lengthActive != 0);
    InitTooltips();
    if (!m_set.rateActive || g_compressedView)
        for (UINT id : {IDC_MUSIC_RATE, IDC_MUSIC_RATE_SPIN, IDC_MUSIC_RATE_CAPTION})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    // The saved queue, its lyrics button, the status texts, the focus and the layout.
    m_songQueue->LoadQueue();
    m_lyrics->ShowQueueLyricsButton();
    m_transport->UpdateStatusTexts();
    RestoreFocus(1);
    m_layout->ApplyLayout();
    if (!m_set.dpiMessage && g_largeLayout)
        m_timers.Arm(kTimerDpiNotice, 400);
    StartAudio();
    // Lengths are measured by the audio library, so the lists that show them load now.
    if (m_set.lengthActive)
        m_sources->ReloadAllLists();
    m_set.useDefaultMusicFolder = 0;
    if (m_set.focusTimer)
        m_timers.Arm(kTimerRefocus, 10000);
    else
        m_timers.Stop(kTimerRefocus);
    return TRUE;
}

void CDlgMp3::InitMeterAndClock()
{
    // The peak meter: one band of ten segments.
    m_peakMeter.SetMeterBands(1, 10);
    m_peakMeter.Start(55);
    m_peakMeter.ShowGrid(TRUE);

    m_layout->StartClocks();
}

void CDlgMp3::InitLabels()
{
    // The features style their own labels when the page has started.
    m_title.SetTextColor(RGB(0, 0, 255)).SetFontBold(TRUE);
    m_title.SetFontSize(18).SetAlignment(18).SetBorder(TRUE).SetText("Welcome to Mirtal");
}

void CDlgMp3::InitStartValues()
{
    m_ratingSpin.SetRange32(0, 9);
    m_ratingSpin.SetPos32(0);
    m_rating = 0;
    m_currentList = 0;
    m_currentRow = -1;
}

void CDlgMp3::ReadStartSettings()
{
    m_db.BeginBatch();
    LoadMp3PageSettings(m_db, m_set, true);
    TakeSortSettings(true);
    m_trackingCheck = m_set.tracking;
    m_danceName = m_set.trackName;
    for (int i = 0; i < 3; ++i)
        for (const std::string& entry : m_set.comboHistory[i])
            if (!entry.empty() && m_combo[i].FindStringExact(-1, entry) < 0)
                m_combo[i].AddString(entry);
    if (m_set.bassBuffer > 500)
        BASS_SetConfig(BASS_CONFIG_BUFFER, DWORD(m_set.bassBuffer));
    m_db.CommitBatch();
}

void CDlgMp3::ShowStartSettings()
{
    m_layout->ApplyShapeSettings();
    for (int i = 0; i < 3; ++i)
        if (CButtonST* b = Button(int(IDC_MUSIC_LIST1_LYRICS_SEARCH + i)))
            b->SetIcon(m_set.searchLyrics[i] ? 324 : 335);
    for (UINT id : {IDC_MUSIC_LIST1_COUNT, IDC_MUSIC_LIST2_COUNT, IDC_MUSIC_LIST3_COUNT})
        GetDlgItem(id)->ShowWindow(m_set.hideRowCounts ? SW_HIDE : SW_SHOW);
}


void CDlgMp3::OnDestroy()
{
    m_lyrics->ReleaseLyricsWindows();
    if (g_playing && m_stream) {
        BASS_ChannelPause(m_stream);
        g_playing = 0;
    }
    // Saved by the main window already as the program ends.
    SaveAtExit();
    CDialogEx::OnDestroy();
}
