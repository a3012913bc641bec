// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// After a settings dialog ended with OK: the running program takes the new
// values (the open tool windows, the shared globals, the pages).
#include "player/DlgMp3.h"
#include "player/Mp3Layout.h"
#include "app/MirtalDlg.h"

#include "app/BreakTime.h"
#include "app/Calls.h"
#include "app/ComputerCards.h"
#include "app/MusicControl.h"
#include "app/SquareID.h"
#include "app/TagsDlg.h"
#include "app/Timer.h"
#include "app/TimerMarkers.h"
#include "app/ViewHotkeys.h"
#include "player/Equalizer.h"
#include "player/JukeBox.h"
#include "player/Karaoke.h"
#include "player/Markers.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "platform/win/Menu.h"
#include "player/Mp3Markers.h"
#include "player/Record.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"
#include "texts/SqRecord.h"

// Carries changed settings into the running program without a restart. ApplySettings first
// refreshes the tool windows that are open, then reads the stored values into the shared globals
// in one batch, and last lets the pages and the marker display follow those globals. That order
// matters, because the later steps work from what the batch has just read. TakeUserSettings adds
// the global lyrics folder, which needs the lyrics paths already in place.
void CMirtalDlg::TakeUserSettings()
{
    ApplySettings();
    PrepareGlobalLyricsFolder();
}

// Nothing is caught here: a read that throws ends the method, so the globals read up to then hold
// new values while the page updates at the end have not run.
void CMirtalDlg::ApplySettings()
{
    // The open tool windows take the new colours.
    if (m_karaoke)
        m_karaoke->RestartFrameTimer();
    if (m_recordDb)
        m_recordDb->RefreshBackground();
    if (m_jukebox)
        m_jukebox->ApplyDialogColour();
    if (m_markers)
        m_markers->ApplyDialogColour();
    if (m_equalizer)
        m_equalizer->ApplyDialogColour();
    if (m_recorder)
        m_recorder->ApplyDialogColour();
    if (m_hotkeysView)
        m_hotkeysView->ApplyDialogColor();
    if (m_timerWindow)
        m_timerWindow->ApplyColours();
    if (m_calls)
        m_calls->ApplyColors();
    if (m_squareId)
        m_squareId->ApplyDialogColor();
    if (m_breakTimer)
        m_breakTimer->ReloadSettings();
    if (m_markerTimer)
        m_markerTimer->ApplyColours();
    if (m_cards)
        m_cards->ApplyDialogColor();
    if (m_tags)
        m_tags->ApplyDialogColor();
    if (m_musicControl)
        m_musicControl->ApplyDialogColor();

    // Remembered before the batch overwrites it; the comparison after the commit decides whether
    // the level has to be loaded again.
    const int listFormatBefore = g_listDefFormatHtml;

    CMusicDb& db = m_musicDb;
    db.BeginBatch();
    g_lyricsPathGlobal = db.GetSetting(keys::kLyricsPathGlobal, 0);
    g_lyricsShort = db.GetSettingBool(keys::kLyricsShort, 0);
    g_dingPath = db.GetSetting(keys::kGeneralDingPath, 0);
    g_autoScrollUnits = db.GetSettingInt(keys::kGeneralAutoSchrollUnits, 0);
    g_autoScrollSec = db.GetSettingInt(keys::kGeneralAutoSchrollSec, 0);
    g_tooltipsOn = db.GetSettingBool(keys::kGeneralTooltip, 0);
    g_lyricsSeparatePath = db.GetSettingBool(keys::kLyricsSeparatePath, 0);
    g_listDefFormatHtml = db.GetSettingBool(keys::kGeneralListDefFormat, 0);
    g_eqEachSong = db.GetSettingBool(keys::kMusicEqEachSong, 0);
    m_breakMusicPath = db.GetSetting(keys::kMusicPausePath, 0);
    g_markersShow = db.GetSettingInt(keys::kMarkersShow, 0);
    ReadScrollAmounts(db);
    ReadStyleSheetValues(db);

    SetSliderStyle(db.GetSettingInt(keys::kMusicProgressBar, 0));
    ShowPosition();
    g_defaultVolume = db.GetSettingInt(keys::kMusicDefaultVolume, 0);
    // The sound font is loaded again only when its path differs, so an OK that leaves it alone
    // does not repeat the load.
    const std::string oldSoundFont = g_soundFontPath;
    g_soundFontPath = db.GetSetting(keys::kMusicSoundFont, 0);
    if (g_soundFontPath != oldSoundFont)
        m_dlgMp3.LoadSoundFont();
    g_compressedView = db.GetSettingBool(keys::kGeneralCompressedView, 0);
    const std::string musicCaption = db.GetSetting(keys::kMusicHeadName, 0);
    if (m_tabs[0])
        m_tabCtrl.SetTabText(m_tabs[0], musicCaption.c_str());
    const std::string lyricsCaption = db.GetSetting(keys::kLyricsHeadName, 0);
    if (m_tabs[1])
        m_tabCtrl.SetTabText(m_tabs[1], lyricsCaption.c_str());
    m_f8SoundPath = db.GetSetting(keys::kMusicPlayMusic1, 0);
    m_f9SoundPath = db.GetSetting(keys::kMusicPlayMusic2, 0);
    g_japanese = db.GetSettingBool(keys::kGeneralJapanese, 0);
    g_markersTimer = db.GetSettingBool(keys::kMarkersTimer, 0);
    // Only noted here and acted on after the commit, once the default paths and the level are
    // settled.
    const bool relocate = db.GetSettingBool(keys::kGeneralCurrentDrive, 0);
    g_gridLines = db.GetSettingBool(keys::kMusicGridLines, 0);
    g_colorAllRows = db.GetSettingBool(keys::kMusicColorAllRows, 0);
    g_hexagon = db.GetSettingBool(keys::kGeneralHexagon, 0);
    db.CommitBatch();

    if (g_listDefFormatHtml != listFormatBefore) {
        // The level documents follow the new format; the pages load them with the level.
        db.SetDefaultPaths(0);
        // Called with the level unchanged, just for its reloading. It stands behind CommitBatch
        // because SetLevel opens batches of its own, and behind SetDefaultPaths so that the pages
        // load the documents of the new format.
        SetLevel(g_danceLevel);
    }
    // The large layout overrules the stored compressed view. This has to come after the read
    // above, which would undo it, and before ReloadSettings on the music page.
    if (g_largeLayout)
        g_compressedView = 0;
    if (relocate)
        db.RelocatePaths();
    m_tabCtrl.Update(true);
    m_dlgMp3.ReloadSettings();
    m_dlgLyrics.ApplyColors();

    // Markers between window and panel; the panel flag itself stays as it is.
    if (m_markersPanel && g_markersShow == 0) {
        // The panel goes first. With g_markersShow now 0, OnViewMusicMarkers takes its window
        // branch instead of switching the panel again.
        m_dlgMp3.Markers().ShowMarkersPanel(false, false);
        OnViewMusicMarkers();
        // The marker timer goes along with the panel; RepositionMarkerTimer likewise moves it only
        // while the panel flag is set.
        m_markerTimer.Destroy();
    }
    if (m_markers && g_markersShow == 1) {
        // The way back: the window is destroyed before the panel appears, so the markers are not
        // shown twice. This block wants g_markersShow at 1 and the one above wants 0, so a value
        // such as 2 starts neither.
        m_markers.Destroy();
        CheckViewItem(ID_VIEW_MARKERS, MF_UNCHECKED); // no mark for a window that is gone
        m_dlgMp3.Markers().ShowMarkersPanel(true, false);
        // Uses the timer switch read in the batch above, so a change of both settings in one
        // dialog takes effect together.
        ShowMarkerTimer(g_markersTimer != 0);
    }

    // Its colour was taken at the top; the layout waits until the new globals are in place.
    if (m_squareId)
        m_squareId->ApplyLayout();
    // Also the pages a level with fewer tabs keeps hidden: they come back with the rest.
    for (CDlgList& page : m_dlgList)
        if (page.m_hWnd)
            page.ApplyClockSettings();
    // Copies the dialog's members to its controls, last so that they show the values as they ended
    // up.
    UpdateData(FALSE);
}
