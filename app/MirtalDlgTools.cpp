// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The furniture of the main window and the end of its life: the status bar,
// the position slider, the tool windows it keeps (reported closed and
// forgotten), the refreshes of open tool windows, the help file, and the
// window state saved at shutdown.
#include "player/DlgMp3.h"
#include "player/Mp3Transport.h"
#include "app/MirtalDlg.h"

#include "platform/win/InstanceLock.h"
#include "app/MirtalDlgIds.h"
#include "app/MirtalDlgPlaces.h"
#include "store/SettingKeys.h"

#include "app/Calls.h"
#include "controls/ToolWindowInfos.h"
#include "store/ResourceIds.h"

#include <filesystem>
#include <vector>
#include "store/CommandCodes.h"
#include "app/ComputerCards.h"
#include "app/HelpGuide.h"
#include "app/BreakTime.h"
#include "app/ModelessLyrics.h"
#include "app/MusicControl.h"
#include "app/SquareID.h"
#include "app/TagsDlg.h"
#include "app/Timer.h"
#include "app/TimerMarkers.h"
#include "app/ViewHotkeys.h"
#include "managers/ToolsChoreo.h"
#include "managers/ToolsMarry.h"
#include "managers/ToolsMemory.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsPlaylist.h"
#include "managers/ToolsTrack.h"
#include "platform/win/Display.h"
#include "platform/win/Menu.h"
#include "platform/win/ShellLink.h"
#include "player/Equalizer.h"
#include "player/JukeBox.h"
#include "player/Karaoke.h"
#include "player/Markers.h"
#include "player/Mp3Markers.h"
#include "store/PlayerGlobals.h"
#include "player/Record.h"
#include "store/StoreGlobals.h"
#include "texts/CueSheet.h"
#include "texts/DlgEdit.h"
#include "texts/SqRecord.h"

namespace {
} // namespace

// ---- status bar and position slider ---------------------------------------------------------

void CMirtalDlg::UpdateStatusBar()
{
    // Runs at every status change while a song plays: texts only.
    if (m_statusBar.m_hWnd) {
        const std::string* texts[] = {&g_statusDanceText, &g_statusPlayText, &g_statusTempoText, &g_statusLoopText,
                                      &g_statusRecordText};
        for (int i = 0; i < 5; ++i)
            m_statusBar.SetPaneText(i, *texts[i], TRUE);
    }
    RefreshMusicControl();
    UpdateData(FALSE);
}

void CMirtalDlg::SetPositionRange(int seconds)
{
    m_slider.SetRange(0, seconds, FALSE);
    m_slider.SetPos(0);
    UpdateData(FALSE);
}

void CMirtalDlg::ShowPosition()
{
    m_slider.SetPos(int(g_position)); // whole seconds, cut towards zero
    UpdateData(FALSE);
}

LRESULT CMirtalDlg::OnPositionSliderMoved(WPARAM id, LPARAM)
{
    // The song follows the thumb while it is dragged.
    if (id == IDC_MAIN_POSITION_SLIDER)
        m_dlgMp3.Transport().SeekTo(float(m_slider.GetPos()));
    return 0;
}

// ---- tool windows ---------------------------------------------------------------------------

void CMirtalDlg::CheckViewItem(UINT itemId, UINT check)
{
    if (CMenu* menu = GetMenu())
        menu->CheckMenuItem(itemId, MF_BYCOMMAND | check);
}

const std::vector<CMirtalDlg::ToolWindowEntry>& CMirtalDlg::ToolWindows()
{
    static const std::vector<ToolWindowEntry> table = {
        {toolwindows::kJukebox, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_jukebox; }},
        {toolwindows::kRecorder, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_recorder; }},
        {toolwindows::kTimer, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_timerWindow; }},
        {toolwindows::kMarkers, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_markers; }},
        {toolwindows::kSquareId, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_squareId; }},
        {toolwindows::kCalls, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_calls; }},
        {toolwindows::kEqualizer, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_equalizer; }},
        {toolwindows::kMusicManager, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_musicManager; }},
        {toolwindows::kPlaylistManager, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_playlistManager; }},
        {toolwindows::kChoreoManager, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_choreoManager; }},
        {toolwindows::kMemoryManager, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_memoryManager; }},
        {toolwindows::kTrackManager, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_trackManager; }},
        {toolwindows::kMarryLyrics, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_marryManager; }},
        {toolwindows::kCueSheets, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_cueSheet; }},
        {toolwindows::kRecordDatabase, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_recordDb; }},
        {toolwindows::kCards, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_cards; }},
        {toolwindows::kMusicControl, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_musicControl; }},
        {toolwindows::kHotkeys, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_hotkeysView; }},
        {toolwindows::kKaraoke, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_karaoke; }},
        {toolwindows::kTags, [](CMirtalDlg& d) -> ToolSlotBase& { return d.m_tags; }},
    };
    return table;
}

ToolSlotBase* CMirtalDlg::ToolSlotOfItem(UINT itemId)
{
    for (const ToolWindowEntry& e : ToolWindows())
        if (e.info.menuId == itemId)
            return &e.slot(*this);
    return nullptr;
}

void CMirtalDlg::OnToolWindowClosed(UINT code)
{
    for (const ToolWindowEntry& e : ToolWindows()) {
        if (e.info.closedCode != code)
            continue;
        CheckViewItem(e.info.menuId, MF_UNCHECKED);
        // A report for a window that is already gone only clears the mark.
        e.slot(*this).Destroy();
        if (code == CMD_TIMER_CLOSED)
            g_timerVisible = 0;
        if (code == CMD_MARKERS_CLOSED)
            m_dlgMp3.Markers().ShowMarkersPanel(false, false);
        return;
    }
}

LRESULT CMirtalDlg::OnInitMenuPopup(WPARAM, LPARAM)
{
    // A window hidden by its own Hide button or Esc tells no one: the mark is read
    // from the window each time a menu opens. Markers shown as a panel keep theirs.
    for (const ToolWindowEntry& e : ToolWindows()) {
        if (&e.info == &toolwindows::kMarkers && g_markersShow)
            continue;
        CheckViewItem(e.info.menuId, e.slot(*this).IsVisible() ? MF_CHECKED : MF_UNCHECKED);
    }
    return 0;
}

void CMirtalDlg::RefreshTags()
{
    if (CTagsDlg* tags = m_tags.Get())
        tags->ShowTags(tags->ReadTags(g_currentSongPath));
}

void CMirtalDlg::RefreshEqualizer()
{
    if (CEqualizer* eq = m_equalizer.Get())
        eq->RefreshControls();
}

void CMirtalDlg::ReloadMarkers()
{
    m_dlgMp3.Markers().LoadSongMarkers();
    if (CMarkers* markers = m_markers.Get())
        markers->LoadMarkers();
}

void CMirtalDlg::StartMarkersTimer()
{
    if (CMarkers* markers = m_markers.Get())
        markers->StartRefreshTimer();
}

void CMirtalDlg::ShowTimerTick()
{
    // Comes with every tick of the dance timer: texts only.
    if (CTimer* timer = m_timerWindow.Get()) {
        timer->SetTime(m_fn.SecondsToText(g_danceTimerSeconds));
        timer->SetState(g_danceTimerState);
    }
    if (CTimerMarkers* bar = m_markerTimer.Get()) {
        bar->SetTimes(m_fn.SecondsToText(g_danceTimerSeconds), m_fn.SecondsToText(g_sinceMarkerSeconds));
        bar->SetState(g_danceTimerState);
    }
    if (g_danceTimerState == 2)
        SetSliderStyle(3);
    UpdateData(FALSE);
}

// ---- help -------------------------------------------------------------------------------------

void CMirtalDlg::OpenHelpFile()
{
    // A help file the caller brought from an older version wins over the guide that
    // comes with the program, where the desktop has a program that shows it.
    const std::string own = m_fn.AddBackslash(g_baseFolder) + "Mirtal.chm";
    std::error_code ec;
    if (!std::filesystem::exists(own, ec)) {
        ShowGuide();
        return;
    }
    if (m_fn.OpenDocumentWithProgram(own))
        return;
    ShowGuide();
    if (!m_chmViewerMissingSaid) {
        m_chmViewerMissingSaid = true;
        MessageBox(m_hWnd,
                   "The help file Mirtal.chm in the data folder comes from an older version of Mirtal. "
                   "It needs a program that shows CHM files, and this desktop has none.\n\n"
                   "This user's guide is shown instead.",
                   kAppCaption, MB_OK | MB_ICONINFORMATION);
    }
}

void CMirtalDlg::ShowGuide()
{
    const std::string guide = helpguide::Path(win::ProgramPath());
    if (guide.empty()) {
        MessageBox(m_hWnd, "The user's guide was not found beside the program (guide/index.html).", kAppCaption,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_fn.OpenDocumentWithProgram(guide))
        return;
    // A desktop without a browser still gets the guide: in the program's own document
    // window, titled for it and placed where the caller can read it (a place the caller
    // gave that window stays).
    const bool place = helpguide::IsFirstPlace(g_lyricsWindow2X, g_lyricsWindow2Y);
    CRect guidePlace;
    if (place) {
        CRect main;
        GetWindowRect(main);
        POINT client{0, 0};
        ClientToScreen(&client);
        guidePlace = helpguide::Place(main, client.y, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        g_lyricsWindow2X = guidePlace.left;
        g_lyricsWindow2Y = guidePlace.top;
        g_lyricsWindow2Width = guidePlace.Width();
        g_lyricsWindow2Height = guidePlace.Height();
    }
    ShowHtmlFile(guide, false, 1);
    if (CModelessLyrics* window = m_lyricsWindow2.Get()) {
        if (place)
            window->SetWindowPos(nullptr, guidePlace.left, guidePlace.top, guidePlace.Width(), guidePlace.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
        window->SetWindowText(helpguide::kTitle);
    }
}

BOOL CMirtalDlg::OnHelpInfo(HELPINFO*)
{
    OpenHelpFile();
    return FALSE;
}

// ---- shutdown ------------------------------------------------------------------------------------

std::string CMirtalDlg::SaveWindowState()
{
    m_markersPanel = 0;
    std::vector<std::pair<std::string, std::string>> state{{keys::kMarkersVisible, "false"}};
    for (int list = 0; list < 3; ++list)
        for (int column = 0; column < 5; ++column)
            state.emplace_back(mainplaces::ColumnWidthKey(list, column),
                               std::to_string(*mainplaces::kColumnWidths[list][column]));
    // A window that never opened has no place yet: it chooses one when it first does.
    for (const mainplaces::Place& place : mainplaces::kPlaces)
        if (!toolplaces::IsUnstored(place.value))
            state.emplace_back(place.key, std::to_string(*place.value));
    state.emplace_back(keys::kGeneralTooltip, g_tooltipsOn ? "true" : "false");
    state.emplace_back(keys::kMusicTimerVisible, g_timerVisible ? "true" : "false");

    // One transaction when it can; on a full disk what fits is kept.
    std::string error;
    const std::vector<std::string> lost = m_musicDb.SetSettings(state, &error);
    if (lost.empty())
        return {};
    const std::string saved = lost.size() < state.size() ? " (" + std::to_string(state.size() - lost.size()) + " of " +
                                                               std::to_string(state.size()) + " settings were saved)"
                                                         : std::string();
    // Said in a box, not logged: on a full disk the log cannot be written either.
    return "The window places and column widths could not be saved" + saved + ": " + error;
}

void CMirtalDlg::OnDestroy()
{
    // A start made while this one ends waits for it to end, and then runs.
    win::InstanceLock::Ending();
    RemoveSongSettingsNotifier();
    WaitForBackup();
    // A start that failed read nothing worth keeping.
    if (!m_startupFailed) {
        // What the next start reads back; a full disk is said, not only logged.
        std::string failed;
        {
            const CDbAccess::WritesTogether together;
            failed = m_dlgMp3.m_hWnd ? m_dlgMp3.SaveAtExit() : std::string();
            try {
                const std::string line = SaveWindowState();
                if (!failed.empty() && !line.empty())
                    failed += '\n';
                failed += line;
            } catch (const std::exception& e) {
                // The window goes anyway; the old state stays stored.
                m_musicDb.AbortBatch();
                m_fn.WriteLog(std::string("The window state could not be stored: ") + e.what());
            }
        }
        if (!failed.empty())
            MessageBox(m_hWnd, failed, kAppCaption, MB_OK | MB_ICONWARNING);
    }
    CDialogEx::OnDestroy();

    ToolSlotBase* const order[] = {
        &m_hotkeysView,     &m_musicControl,  &m_editor,       &m_memoryManager, &m_musicManager,
        &m_playlistManager, &m_choreoManager, &m_trackManager, &m_marryManager,  &m_cueSheet,
        &m_recorder,        &m_timerWindow,   &m_calls,        &m_karaoke,       &m_lyricsWindow1,
        &m_lyricsWindow2,   &m_jukebox,       &m_markers,      &m_recordDb,      &m_squareId,
        &m_equalizer,       &m_breakTimer,    &m_cards,        &m_tags,          &m_markerTimer,
    };
    for (ToolSlotBase* slot : order)
        slot->Destroy();
}
