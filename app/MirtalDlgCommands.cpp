// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The command codes that open, close and refresh the tool windows and the
// documents shown outside the pages: lyrics windows 1 and 2, the editor, the
// markers panel and its timer window, the break timer, the recorder, the
// computer cards, the equalizer and the managers.
#include "player/DlgMp3.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Lyrics.h"
#include "app/MirtalDlg.h"

#include "app/BreakTime.h"
#include "store/ResourceIds.h"
#include "store/CommandCodes.h"
#include "app/ComputerCards.h"
#include "app/ModelessLyrics.h"
#include "app/MusicControl.h"
#include "app/TimerMarkers.h"
#include "managers/ToolsMarry.h"
#include "managers/ToolsMemory.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsTrack.h"
#include "platform/win/Menu.h"
#include "player/Equalizer.h"
#include "player/Karaoke.h"
#include "player/Mp3Markers.h"
#include "store/PlayerGlobals.h"
#include "player/Record.h"
#include "texts/DlgEdit.h"

namespace {

// Shows a window and paints it at once.
void showNow(CWnd* w)
{
    w->ShowWindow(SW_SHOW);
    // UpdateWindow paints without waiting for the message queue, so the new window is drawn before
    // the caller goes on to load a document or start a count.
    w->UpdateWindow();
}

} // namespace

// Runs on CMD_RECORDER_MUSIC_STARTED and does nothing while no recorder window is open; the
// recorder itself decides what the start of the music means to it.
void CMirtalDlg::OnRecorderMusicStarted()
{
    if (m_recorder)
        m_recorder->StartOnPlay();
}

void CMirtalDlg::OnRecorderMusicStopped()
{
    if (m_recorder)
        m_recorder->StopOnStop();
}

// Any number other than 1 closes lyrics window 2.
void CMirtalDlg::CloseLyricsWindow(int window)
{
    if (window == 1) {
        m_lyricsWindow1.Destroy();
        // Scroll keys go to window 1 while this flag is set, so it is cleared with the window and
        // HandleKeyName returns to scrolling the current page.
        m_lyricsWindowKeys = 0;
    } else {
        m_lyricsWindow2.Destroy();
    }
}

// Opens the timer on request, or brings back the one that exists. Start(false) runs in both cases,
// unlike OpenBreakTimerAuto, which leaves an existing timer's count alone.
void CMirtalDlg::OpenBreakTimer()
{
    CBreakTime* timer = m_breakTimer.Get();
    if (!timer) {
        timer = m_breakTimer.Create(this);
        // Without a window there is nothing to start, and g_breakTimerOpen keeps its old value.
        if (!timer)
            return;
        showNow(timer);
    } else {
        timer->ShowWindow(SW_SHOW);
    }
    timer->Start(false);
    g_breakTimerOpen = 1;
}

void CMirtalDlg::OpenBreakTimerAuto()
{
    if (CBreakTime* timer = m_breakTimer.Get()) {
        // Already counting: it only comes to view.
        timer->ShowWindow(SW_SHOW);
        return;
    }
    if (CBreakTime* timer = m_breakTimer.Create(this)) {
        showNow(timer);
        timer->Start(true);
    }
}

void CMirtalDlg::CloseBreakTimer()
{
    m_breakTimer.Destroy();
    g_breakTimerOpen = 0;
}

void CMirtalDlg::NextCardTip()
{
    if (m_cards)
        m_cards->NextTip();
}

// Brings the open windows in line with the new song: lyrics window 1, the karaoke title and the
// marker timer. Windows that are not open are passed over, not created. OnPlayStarted calls it
// too.
void CMirtalDlg::OnSongLoaded()
{
    if (CModelessLyrics* lyrics = m_lyricsWindow1.Get()) {
        lyrics->ShowDocument(g_lyricsPath);
        // Every load with window 1 open hands the scroll keys back to that window, even if Tab had
        // switched them to the page before.
        m_lyricsWindowKeys = 1;
    }
    if (m_karaoke)
        m_karaoke->SetSongTitle(g_currentSongPath);
    if (CTimerMarkers* timer = m_markerTimer.Get()) {
        // Invalidate marks the whole window for repainting and UpdateWindow does it at once, so
        // the old song's content does not linger.
        timer->Invalidate();
        timer->UpdateWindow();
    }
}

void CMirtalDlg::OnPlayStarted()
{
    // In mode 0 the lyrics are shown at each start of play; in mode 2 ShowLyrics is called only
    // while window 1 does not exist. Mode 1 passes through this method without any action.
    if (g_lyricsShowMode == 0 || (g_lyricsShowMode == 2 && !m_lyricsWindow1))
        ShowLyrics(g_lyricsPath, false);
    if (g_lyricsShowMode == 2) {
        // The window is looked up again because ShowLyrics has run in between. If there is one
        // now, it is brought to view and OnSongLoaded gives it the document.
        if (CModelessLyrics* lyrics = m_lyricsWindow1.Get()) {
            showNow(lyrics);
            OnSongLoaded();
        }
    }
}

// Shows a document in lyrics window 2, or opens it in a new editor when edit is true. The mode is
// the window number: it counts only when window 2 is created here, and is ignored for an editor or
// for a window that already exists.
void CMirtalDlg::ShowHtmlFile(const std::string& path, bool edit, int mode)
{
    if (edit) {
        // A new editor each time; the earlier ones stay open, only the last is remembered.
        ToolSlot<CDlgEdit> editor;
        if (CDlgEdit* e = editor.Create(this)) {
            showNow(e);
            // The slot is copied after Create succeeded, so a failed creation leaves m_editor on
            // the editor it held before.
            m_editor = editor;
            e->LoadDocument(path, true);
        }
        return;
    }
    CModelessLyrics* lyrics = m_lyricsWindow2.Get();
    if (!lyrics) {
        // The window keeps the identity of the slot it lives in, whatever place and
        // title its number gives it: its close and its moves concern lyrics window 2.
        lyrics = m_lyricsWindow2.Create(this, nullptr, 2);
        if (!lyrics)
            return;
        lyrics->SetWindowNumber(mode);
        showNow(lyrics);
    } else {
        lyrics->ShowWindow(SW_SHOW);
    }
    lyrics->ShowDocument(path);
}

// Steps through three states: no window creates one, a visible window is hidden, a hidden window
// is shown with fresh lyrics. It shares slot 2 with ShowHtmlFile, so it also hides a document
// which that method put there.
void CMirtalDlg::ToggleQueuedLyrics()
{
    CModelessLyrics* lyrics = m_lyricsWindow2.Get();
    if (!lyrics) {
        // The queue is asked first and g_queuedLyricsPath tested after it, so that no empty window
        // opens when there is no path to show.
        m_dlgMp3.Queue().TakeQueuedLyrics();
        if (g_queuedLyricsPath.empty())
            return;
        lyrics = m_lyricsWindow2.Create(this, nullptr, 2);
        if (!lyrics)
            return;
        lyrics->SetWindowNumber(1);
        showNow(lyrics);
        lyrics->ShowDocument(g_queuedLyricsPath);
    } else if (lyrics->IsWindowVisible()) {
        // Hidden, not destroyed: the slot stays filled and the next call takes the last branch.
        lyrics->ShowWindow(SW_HIDE);
    } else {
        m_dlgMp3.Queue().TakeQueuedLyrics();
        if (g_queuedLyricsPath.empty())
            return;
        lyrics->ShowWindow(SW_SHOW);
        lyrics->ShowDocument(g_queuedLyricsPath);
    }
}

void CMirtalDlg::ToggleMarkerPanel()
{
    if (m_dlgMp3.Markers().IsMarkersPanelShown()) {
        m_markersPanel = 0;
        m_dlgMp3.Markers().ShowMarkersPanel(false, false);
        // The timer window goes with the panel whatever g_markersTimer says; on opening, that
        // setting decides whether it comes back.
        ShowMarkerTimer(false);
    } else {
        m_markersPanel = 1;
        m_dlgMp3.Markers().ShowMarkersPanel(true, false);
        ShowMarkerTimer(g_markersTimer != 0);
    }
    UpdateData(FALSE);
}

// Creates the timer window on the first request to show it. Hiding keeps the window for later use,
// and hiding one that was never made creates nothing.
void CMirtalDlg::ShowMarkerTimer(bool show)
{
    if (show) {
        if (CTimerMarkers* timer = m_markerTimer.Get())
            timer->ShowWindow(SW_SHOW);
        else if (CTimerMarkers* created = m_markerTimer.Create(this))
            showNow(created);
    } else if (CTimerMarkers* timer = m_markerTimer.Get()) {
        timer->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
}

void CMirtalDlg::AutoScrollLyrics()
{
    const int units = g_autoScrollUnits;
    // The show mode picks the one target that scrolls: 0 the lyrics page, 1 the lyrics view on the
    // music page if it is shown, 2 lyrics window 1 if it is open.
    switch (g_lyricsShowMode) {
    case 0: m_dlgLyrics.ScrollBy(units, units); break;
    case 1:
        if (m_dlgMp3.Lyrics().IsLyricsViewShown())
            m_dlgMp3.Lyrics().ScrollLyricsOrList(units, units);
        break;
    case 2:
        if (m_lyricsWindow1)
            m_lyricsWindow1->ScrollBy(units);
        break;
    default: break;
    }
}

void CMirtalDlg::RefreshMemoryManager()
{
    if (m_memoryManager)
        m_memoryManager->ReloadList();
}

// Reloads every place that may hold the lyrics, whatever the show mode is: the page in any case,
// the music page's view and window 1 only when they are there.
void CMirtalDlg::ReloadLyrics()
{
    m_dlgLyrics.ReloadFile();
    if (m_dlgMp3.Lyrics().IsLyricsViewShown())
        m_dlgMp3.Lyrics().ReloadLyricsDocument();
    if (m_lyricsWindow1)
        m_lyricsWindow1->Reload();
    UpdateData(FALSE);
}

void CMirtalDlg::RefreshManager(UINT code)
{
    // A refresh code whose manager is closed matches no branch and is dropped.
    if (code == CMD_MUSIC_MGR_REFRESH && m_musicManager)
        m_musicManager->Reload();
    else if (code == CMD_TRACK_MGR_REFRESH && m_trackManager)
        m_trackManager->Reload();
    else if (code == CMD_MARRY_MGR_REFRESH && m_marryManager)
        m_marryManager->ReloadMarriages();
}

void CMirtalDlg::SwitchEqualizer(bool on, bool selectStored)
{
    if (on) {
        CEqualizer* eq = m_equalizer.Get();
        if (eq)
            eq->ShowWindow(SW_SHOW);
        else if ((eq = m_equalizer.Create(this)))
            showNow(eq);
        CheckViewItem(ID_VIEW_EQUALIZER, MF_CHECKED);
        if (eq) {
            eq->SetEqualizerOn(true);
            // The stored configuration is selected after the equalizer has been switched on.
            if (selectStored)
                eq->SelectStoredConfig();
        }
    } else if (m_equalizer) {
        // Switching off leaves the window open, and with no equalizer window there is nothing to
        // switch.
        m_equalizer->SetEqualizerOn(false);
    }
    UpdateData(FALSE);
}

void CMirtalDlg::ToggleLyricsWindowKeys() { m_lyricsWindowKeys = m_lyricsWindowKeys ? 0 : 1; }

void CMirtalDlg::AdjustBreakMinute(bool up)
{
    if (m_breakTimer)
        m_breakTimer->AdjustMinute(up);
}

void CMirtalDlg::RefreshMusicControl()
{
    if (m_musicControl)
        m_musicControl->RefreshText();
}
