// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's markers panel: the song's markers in IDC_MUSIC_MARKER_LIST, and the
// hotkey functions of the markers while the markers are a panel.
#include "player/Mp3Markers.h"

#include "player/Mp3Transport.h"

#include "player/DlgMp3Ids.h"
#include "player/MarkerList.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>

// Joins the page's marker controls to one CMarkerList and passes it what button clicks, list
// notifications, hotkey numbers, timer ticks and page events ask for. The list's flags are the
// working state; the check integers mirror them for the data exchange, and a toggle also writes
// its flag to the database. The time since the marker and the song position are globals shared
// with the rest of the player. The controls must be attached here before PageStarted dresses the
// label and list. The one-second tick ends itself once the music stops, so the music-started event
// has to arm it again.
void CMp3Markers::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_MARKER_TIME, m_markerTimeLabel);
    DDX_Control(dx, IDC_MUSIC_MARKER_LIST, m_markersList);
    DDX_Control(dx, IDC_MUSIC_MARKERS, m_markersToggle);
    DDX_Check(dx, IDC_MUSIC_MARKER_AUTO_MEMORY, m_autoMemoryCheck);
    DDX_Check(dx, IDC_MUSIC_MARKER_LOCK, m_lockCheck);
    DDX_Check(dx, IDC_MUSIC_MARKERS, m_markersCheck);
}

// Builds the list at the first call and returns the same one afterwards, so the settings below are
// read once. Later changes reach the flags through the toggle handlers.
CMarkerList& CMp3Markers::PanelMarkers()
{
    if (!m_panelMarkers) {
        // The page's "next" only moves forward; auto memory saves the song's row at once.
        m_panelMarkers = std::make_shared<CMarkerList>(
            m_markersList, CMarkerList::Options{true, [this] { m_view.Db().SaveSongSettings(g_currentSongPath, 1); }});
        CMarkerList& m = *m_panelMarkers;
        m.autoMemory = m_view.Settings().markersAutoMemory != 0;
        m.locked = m_view.Settings().markersLock != 0;
        m.fadeIn = m_view.Settings().markersFadeIn != 0;
        m.lockOffSelect = m_view.Settings().markersLockOffSel != 0;
        m.lockOnSelect = m_view.Settings().markersLockOnSel != 0;
        // A stored amount of 0 or less falls back to 10, while 25 stays 25.
        m.scrollAmount = m_view.Settings().markersScroll > 0 ? m_view.Settings().markersScroll : 10;
    }
    return *m_panelMarkers;
}

// Changes only how the button looks; the panel itself is neither shown nor hidden. The value is
// kept even without a window, and a later exchange then shows it.
void CMp3Markers::SetMarkersToggle(bool on)
{
    m_markersCheck = on ? 1 : 0;
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
}

void CMp3Markers::LoadSongMarkers()
{
    CMarkerList& m = PanelMarkers();
    m.Load();
    // The checks are taken from the list's own flags, not from the settings, so toggles made since
    // the page started are kept when another song loads.
    m_autoMemoryCheck = m.autoMemory;
    m_lockCheck = m.locked;
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
}

void CMp3Markers::MarkerCommand(int command)
{
    CMarkerList& m = PanelMarkers();
    switch (command) {
    case 0:
    case 1:
        // Commands 0 and 1 both jump to the last marker and start the song if it is not playing.
        // The count is tested first because an empty list would ask for index -1; with three
        // markers, index 2 is used.
        if (m.Count() > 0) {
            // The loop call is a toggle, so it is made only while the loop is on; otherwise
            // command 1 would switch the loop on.
            if (command == 1 && m_transport.IsLoopOn())
                m_transport.OnLoopToggle();
            m_transport.SeekTo(float(markers::Seconds(m.TimeAt(m.Count() - 1))));
            if (!g_playing)
                m_transport.Play();
        }
        break;
    case 2: NextMarker(); break;
    case 3: PreviousMarker(); break;
    case 4: MakeMarker(); break;
    case 5: OnAutoMemoryToggle(); break;
    case 6: OnLockToggle(); break;
    default: break;
    }
    // Commands 2 to 6 have already given the focus back in their handlers, so this call matters
    // for 0, 1 and unknown numbers.
    m_view.RestoreFocus(1);
}

// ---- the panel's buttons and list

namespace {

// Controls the panel takes the place of: loop, autostart, lyrics on play, and the
// pitch, speed and volume sliders with their labels.
constexpr UINT kLoopArea[] = {IDC_MUSIC_AUTO_LOOP,
                              IDC_MUSIC_LOOP_START_HERE,
                              IDC_MUSIC_LOOP_STOP_HERE,
                              IDC_MUSIC_LOOP,
                              IDC_MUSIC_LOOP_START_CAPTION,
                              IDC_MUSIC_LOOP_STOP_CAPTION,
                              IDC_MUSIC_LOOP_START,
                              IDC_MUSIC_LOOP_STOP,
                              IDC_MUSIC_AUTOSTART,
                              IDC_MUSIC_LYRICS_ON_PLAY,
                              IDC_MUSIC_PITCH,
                              IDC_MUSIC_SPEED,
                              IDC_MUSIC_VOLUME,
                              IDC_MUSIC_PITCH_SLIDER,
                              IDC_MUSIC_SPEED_SLIDER,
                              IDC_MUSIC_VOLUME_SLIDER,
                              IDC_MUSIC_PITCH_CAPTION,
                              IDC_MUSIC_SPEED_CAPTION,
                              IDC_MUSIC_VOLUME_CAPTION};
// The counterpart of kLoopArea: whenever one set is shown, the other is hidden.
constexpr UINT kPanel[] = {IDC_MUSIC_MARKER_LIST,    IDC_MUSIC_MARKER_NEXT,        IDC_MUSIC_MARKER_PREVIOUS,
                           IDC_MUSIC_MARKER_MAKE,    IDC_MUSIC_MARKER_DELETE,      IDC_MUSIC_MARKER_FLAG,
                           IDC_MUSIC_MARKER_COMMENT, IDC_MUSIC_MARKER_AUTO_MEMORY, IDC_MUSIC_MARKER_LOCK,
                           IDC_MUSIC_MARKER_FADE_IN, IDC_MUSIC_MARKER_TIME};

// The text is a pointer to a string literal, so the tables own nothing and can be constexpr.
struct Tip {
    UINT id;
    const char* text;
};
constexpr Tip kPanelTips[] = {
    {IDC_MUSIC_MARKER_PREVIOUS, "Move to the previous marker"},
    {IDC_MUSIC_MARKER_NEXT, "Move to the next marker"},
    {IDC_MUSIC_MARKER_MAKE, "Make a mark at the current position"},
    {IDC_MUSIC_MARKER_DELETE, "Delete the selected marker"},
    {IDC_MUSIC_MARKER_FLAG, "Flag the selected marker"},
    {IDC_MUSIC_MARKER_COMMENT, "Add a comment to the selected marker"},
    {IDC_MUSIC_MARKER_AUTO_MEMORY, "Auto memory for markers"},
    {IDC_MUSIC_MARKER_LOCK, "Lock markers"},
    {IDC_MUSIC_MARKER_FADE_IN, "Fade in on play"},
};
constexpr Tip kLoopTips[] = {
    {IDC_MUSIC_AUTO_LOOP, "Auto values for the loop"},
    {IDC_MUSIC_LOOP_START_HERE, "Set start value for the loop"},
    {IDC_MUSIC_LOOP_STOP_HERE, "Set stop value for the loop"},
    {IDC_MUSIC_KEYCHANGE_HERE, "Start value for the keychange"},
    {IDC_MUSIC_AUTOSTART, "Toggle autostart on/off"},
    {IDC_MUSIC_LYRICS_ON_PLAY, "Toggle show lyrics on play on/off"},
    {IDC_MUSIC_LOOP, "Toggle loop on/off"},
};

} // namespace

void CMp3Markers::SwapMarkerTips(bool panel)
{
    if (!m_view.Tooltip().m_hWnd)
        return;
    // Generic lambdas are used because the two tables are arrays of different lengths. A control
    // the window does not have is skipped.
    auto remove = [this](const auto& tips) {
        for (const Tip& t : tips)
            if (CWnd* w = m_view.Window().GetDlgItem(t.id))
                m_view.Tooltip().RemoveTool(w);
    };
    // Both sets are taken away first, so calling this twice with the same value does not register
    // a control twice.
    remove(kPanelTips);
    remove(kLoopTips);
    auto add = [this](const auto& tips) {
        for (const Tip& t : tips)
            if (CWnd* w = m_view.Window().GetDlgItem(t.id))
                m_view.Tooltip().AddTool(w, t.text);
    };
    if (panel)
        add(kPanelTips);
    else
        add(kLoopTips);
}

void CMp3Markers::ShowMarkersPanel(bool show, bool skipLayout)
{
    // Set before the timers are started, because StartMarkerTimers arms the label's timer only if
    // this flag says the panel is shown.
    m_markersPanelShown = show;
    if (m_view.Window().m_hWnd) {
        for (UINT id : kLoopArea)
            if (CWnd* w = m_view.Window().GetDlgItem(id))
                w->ShowWindow(show ? SW_HIDE : SW_SHOW);
        for (UINT id : kPanel)
            if (CWnd* w = m_view.Window().GetDlgItem(id))
                w->ShowWindow(show ? SW_SHOW : SW_HIDE);
        // The fade-in box has no variable in the data exchange, so its state has to be written by
        // hand from the list's flag.
        m_view.Window().CheckDlgButton(IDC_MUSIC_MARKER_FADE_IN, PanelMarkers().fadeIn ? BST_CHECKED : BST_UNCHECKED);
        SwapMarkerTips(show);
    }
    if (show)
        StartMarkerTimers();
    else
        m_view.Timers().Stop(kTimerMarkerTime);
    // The page start passes skipLayout, so no layout event is raised and no focus is moved at that
    // stage.
    if (!skipLayout) {
        m_view.Raise(Mp3Event::kLayoutChanged);
        m_view.RestoreFocus(1);
    }
}

void CMp3Markers::MarkerTick()
{
    CMarkerList& m = PanelMarkers();
    // The position is cut to whole seconds before the subtraction: at 95.7 with a marker at 90 the
    // result is 5. A marker ahead of the position gives 0 instead of a negative time.
    g_sinceMarkerSeconds = std::max(0, int(g_position) - m.CurrentMarkerTime());
    m_markerTimeLabel.SetText(m_view.Fn().SecondsToText(g_sinceMarkerSeconds));
    m.Track();
    // Checked after the update, so the label and the list get one last refresh before the timer
    // stops.
    if (!g_playing)
        m_view.Timers().Stop(kTimerMarkerTime);
}

void CMp3Markers::FollowMarkers()
{
    // Uses the member directly instead of PanelMarkers(), so merely following the position does
    // not build the list.
    if (m_panelMarkers)
        m_panelMarkers->Track();
}

// The page's previous and next also restart the time since the marker.
void CMp3Markers::MoveToMarker(bool next)
{
    if (next)
        PanelMarkers().Next();
    else
        PanelMarkers().Previous();
    // The label is reset here and not left to the tick, since no tick runs while the song is
    // paused.
    g_sinceMarkerSeconds = 0;
    m_markerTimeLabel.SetText("0:00");
    SendCommand(CMD_TIMER_TICK);
    m_view.RestoreFocus(1);
}

void CMp3Markers::PreviousMarker() { MoveToMarker(false); }
void CMp3Markers::NextMarker() { MoveToMarker(true); }

void CMp3Markers::MakeMarker()
{
    PanelMarkers().Make();
    m_view.RestoreFocus(1);
}

void CMp3Markers::DeleteMarkers()
{
    PanelMarkers().Delete();
    m_view.RestoreFocus(1);
}

void CMp3Markers::ToggleMarkerFlag()
{
    PanelMarkers().ToggleFlag();
    m_view.RestoreFocus(1);
}

void CMp3Markers::EditMarkerComment()
{
    PanelMarkers().EditComment(&m_view.Window());
    m_view.RestoreFocus(1);
}

void CMp3Markers::GoToSelectedMarker()
{
    PanelMarkers().GoToSelected();
    m_view.RestoreFocus(1);
}

bool CMp3Markers::OnCommand(UINT id, UINT code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_MUSIC_MARKERS: OnMarkersButton(); break;
    case IDC_MUSIC_MARKER_PREVIOUS: PreviousMarker(); break;
    case IDC_MUSIC_MARKER_NEXT: NextMarker(); break;
    case IDC_MUSIC_MARKER_MAKE: MakeMarker(); break;
    case IDC_MUSIC_MARKER_DELETE: DeleteMarkers(); break;
    case IDC_MUSIC_MARKER_FLAG: ToggleMarkerFlag(); break;
    case IDC_MUSIC_MARKER_COMMENT: EditMarkerComment(); break;
    case IDC_MUSIC_MARKER_AUTO_MEMORY: OnAutoMemoryToggle(); break;
    case IDC_MUSIC_MARKER_LOCK: OnLockToggle(); break;
    case IDC_MUSIC_MARKER_FADE_IN: OnFadeInToggle(); break;
    default: return false;
    }
    return true;
}

bool CMp3Markers::OnNotify(UINT id, UINT code, LRESULT* result)
{
    if (id != IDC_MUSIC_MARKER_LIST || (code != NM_DBLCLK && code != NM_RCLICK))
        return false;
    // The test above lets only two codes through, so the other branch is the right click. A double
    // click moves the song, a right click flags.
    if (code == NM_DBLCLK)
        GoToSelectedMarker();
    else
        ToggleMarkerFlag();
    *result = 0;
    return true;
}

namespace {

// The flag is taken by reference, so the list in use changes at once, and the same new value is
// stored as the text "true" or "false".
void FlipAndStore(CMusicDb& db, bool& flag, const char* key)
{
    flag = !flag;
    db.SetSetting(key, flag ? "true" : "false", 1);
}

} // namespace

void CMp3Markers::OnAutoMemoryToggle()
{
    CMarkerList& m = PanelMarkers();
    FlipAndStore(m_view.Db(), m.autoMemory, keys::kMarkersAutoMem);
    // The mirror has to follow the flag, or the next UpdateData(FALSE) would put the old state
    // back into the box.
    m_autoMemoryCheck = m.autoMemory;
    m_view.RestoreFocus(1);
}

void CMp3Markers::OnLockToggle()
{
    CMarkerList& m = PanelMarkers();
    FlipAndStore(m_view.Db(), m.locked, keys::kMarkersLock);
    // This mirror is also what ClearUnlocked asks, so it must change together with the list's
    // flag.
    m_lockCheck = m.locked;
    m_view.RestoreFocus(1);
}

void CMp3Markers::OnFadeInToggle()
{
    CMarkerList& m = PanelMarkers();
    FlipAndStore(m_view.Db(), m.fadeIn, keys::kMarkersFadeIn);
    // With no exchange variable for this box, a toggle is shown only by this direct call.
    if (m_view.Window().m_hWnd)
        m_view.Window().CheckDlgButton(IDC_MUSIC_MARKER_FADE_IN, m.fadeIn ? BST_CHECKED : BST_UNCHECKED);
    m_view.RestoreFocus(1);
}

void CMp3Markers::OnMarkersButton() { SendCommand(g_markersShow ? CMD_TOGGLE_MARKER_PANEL : CMD_TOGGLE_MARKERS); }

void CMp3Markers::StartMarkerTimers()
{
    SendCommand(CMD_MARKERS_START_TIMER);
    // The command above is sent in either case; the 1000 ms tick for the label is armed only while
    // the panel is visible.
    if (IsMarkersPanelShown())
        m_view.Timers().Arm(kTimerMarkerTime, 1000);
}

void CMp3Markers::ShowToggleState()
{
    // Both the variable and the button are set, so a later exchange does not undo what the button
    // shows.
    m_markersCheck = m_markersPanelShown ? 1 : 0;
    m_markersToggle.SetCheck(m_markersCheck ? BST_CHECKED : BST_UNCHECKED);
}

void CMp3Markers::ClearUnlocked()
{
    // The list and the global markers are emptied together or not at all: without a list window
    // the global markers stay too.
    if (!m_lockCheck && m_markersList.m_hWnd) {
        m_markersList.DeleteAllItems();
        g_songMarkers.clear();
    }
}

bool CMp3Markers::OnTick(UINT_PTR timer)
{
    if (timer != kTimerMarkerTime)
        return false;
    MarkerTick();
    return true;
}

void CMp3Markers::OnEvent(Mp3Event event)
{
    if (event == Mp3Event::kMusicStarted) {
        StartMarkerTimers();
    } else if (event == Mp3Event::kPositionJumped) {
        // No tick runs while the song stands still, so the label is refreshed here. It shows
        // g_sinceMarkerSeconds as it is and does not work it out again.
        ShowMarkerTime(m_view.Fn().SecondsToText(g_sinceMarkerSeconds));
        FollowMarkers();
    }
}

void CMp3Markers::PageStarted()
{
    m_autoMemoryCheck = m_view.Settings().markersAutoMemory;
    m_lockCheck = m_view.Settings().markersLock;
    InitMarkersPanel();
}

void CMp3Markers::SettingsReloaded() { m_markersList.SetGridLines(m_view.Settings().markersGridLines); }

void CMp3Markers::TakePageColour(COLORREF colour)
{
    if (m_markerTimeLabel.m_hWnd)
        m_markerTimeLabel.SetBkColor(colour);
    if (m_markersToggle.m_hWnd)
        m_markersToggle.SetFaceColor(colour, TRUE);
}

void CMp3Markers::SongFreed()
{
    if (m_view.Window().m_hWnd)
        m_markerTimeLabel.SetText("0:00");
}

void CMp3Markers::InitMarkersPanel()
{
    m_markerTimeLabel.SetTextColor(RGB(0, 0, 0)).SetFontSize(64).SetFontBold(TRUE).SetAlignment(18).SetText("0:00");
    m_markersList.SetColumnHeader("Markers , 60; int, 0; Comment, 105");
    m_markersList.SetGridLines(m_view.Settings().markersGridLines);
    // Starts with the loop controls showing and their tooltips registered, if the window and the
    // tooltip exist.
    ShowMarkersPanel(false, true);
}

void CMp3Markers::SeekToSelectedMarker()
{
    int selected = -1;
    if (POSITION pos = m_markersList.GetFirstSelectedItemPosition())
        selected = m_markersList.GetNextSelectedItem(pos);
    // With no row selected the text is empty and the position becomes 0, the start of the song.
    // Otherwise column 0 supplies the time.
    const std::string time = selected >= 0 ? m_markersList.GetItemText(selected, 0) : std::string();
    g_position = time.empty() ? 0.0f : m_view.Fn().TimeTextToSeconds(time);
    SendCommand(CMD_SEEK_TO_MARKER);
    // A song that plays is only moved, because the play/pause command would halt it. The fade-in
    // flag is set before that command so that it is in place when playing starts.
    if (!g_playing) {
        g_fadeInNextPlay = m_view.Settings().markersFadeIn;
        SendCommand(CMD_PLAY_PAUSE);
    }
}
