// The music page's markers panel: the song's markers in IDC_MUSIC_MARKER_LIST, and the
// hotkey functions of the markers while the markers are a panel.
#include "player/DlgMp3.h"

#include "player/DlgMp3Ids.h"
#include "player/MarkerList.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>

// Runs the markers panel by passing its work to one CMarkerList, which is made on first use and
// shared by the buttons, list clicks, numbered commands and timer. The handlers call the list and
// then give the focus back. The three toggles flip a switch inside the list, write it to the
// settings store and copy it to the page's check. While music plays, a timer tick shows the
// seconds since the current marker and lets the list follow the song. Loading a song's markers
// goes through the same list, so its switches carry over from song to song.
CMarkerList& CDlgMp3::PanelMarkers()
{
    // The switches are copied from m_set only when the list is made, so the page settings must be
    // loaded before the first call. Later toggles change the list and the store, not m_set.
    if (!m_panelMarkers) {
        // The page's "next" only moves forward; auto memory saves the song's row at once.
        m_panelMarkers = std::make_shared<CMarkerList>(
            m_markersList, CMarkerList::Options{true, [this] { m_db.SaveSongSettings(g_currentSongPath, 1); }});
        CMarkerList& m = *m_panelMarkers;
        m.autoMemory = m_set.markersAutoMemory != 0;
        m.locked = m_set.markersLock != 0;
        m.fadeIn = m_set.markersFadeIn != 0;
        m.lockOffSelect = m_set.markersLockOffSel != 0;
        m.lockOnSelect = m_set.markersLockOnSel != 0;
        // A scroll amount of zero or less becomes 10: a stored 0 gives 10, a stored 25 stays 25.
        m.scrollAmount = m_set.markersScroll > 0 ? m_set.markersScroll : 10;
    }
    return *m_panelMarkers;
}

void CDlgMp3::LoadSongMarkers()
{
    CMarkerList& m = PanelMarkers();
    m.Load();
    // The check members are set before UpdateData(FALSE), which copies members to the controls.
    // Without a window they still hold the right state.
    m_autoMemoryCheck = m.autoMemory;
    m_lockCheck = m.locked;
    if (m_hWnd)
        UpdateData(FALSE);
}

void CDlgMp3::MarkerCommand(int command)
{
    CMarkerList& m = PanelMarkers();
    switch (command) {
    case 0:
    case 1:
        // Commands 0 and 1 both jump to the last marker and start the music if it is silent; with
        // no markers they do nothing but restore the focus. Command 1 first calls the loop toggle,
        // and only when the loop check is set, because a toggle would otherwise turn the loop on.
        if (m.Count() > 0) {
            if (command == 1 && m_loopCheck)
                OnLoopToggle();
            // With 4 markers this reads row 3; the count test above keeps the index from becoming
            // -1.
            SeekTo(float(markers::Seconds(m.TimeAt(m.Count() - 1))));
            if (!g_playing)
                Play();
        }
        break;
    case 2: NextMarker(); break;
    case 3: PreviousMarker(); break;
    case 4: MakeMarker(); break;
    case 5: OnAutoMemoryToggle(); break;
    case 6: OnLockToggle(); break;
    default: break;
    }
    // Commands 2 to 6 have restored the focus in their own handlers, so this serves 0, 1 and
    // unknown numbers.
    RestoreFocus(1);
}

// ---- the panel's buttons and list

namespace {

// Controls the panel takes the place of: loop, autostart, lyrics on play, and the
// pitch, speed and volume sliders with their labels.
constexpr UINT kLoopArea[] = {
    IDC_MUSIC_AUTO_LOOP, IDC_MUSIC_LOOP_START_HERE, IDC_MUSIC_LOOP_STOP_HERE, IDC_MUSIC_LOOP,
    IDC_MUSIC_LOOP_START_CAPTION, IDC_MUSIC_LOOP_STOP_CAPTION, IDC_MUSIC_LOOP_START, IDC_MUSIC_LOOP_STOP,
    IDC_MUSIC_AUTOSTART, IDC_MUSIC_LYRICS_ON_PLAY,
    IDC_MUSIC_PITCH, IDC_MUSIC_SPEED, IDC_MUSIC_VOLUME, IDC_MUSIC_PITCH_SLIDER, IDC_MUSIC_SPEED_SLIDER,
    IDC_MUSIC_VOLUME_SLIDER, IDC_MUSIC_PITCH_CAPTION, IDC_MUSIC_SPEED_CAPTION, IDC_MUSIC_VOLUME_CAPTION};
// These are shown exactly when kLoopArea is hidden. A control added to the panel must be listed
// here too, or switching panels will not touch it.
constexpr UINT kPanel[] = {IDC_MUSIC_MARKER_LIST, IDC_MUSIC_MARKER_NEXT, IDC_MUSIC_MARKER_PREVIOUS,
                           IDC_MUSIC_MARKER_MAKE, IDC_MUSIC_MARKER_DELETE, IDC_MUSIC_MARKER_FLAG,
                           IDC_MUSIC_MARKER_COMMENT, IDC_MUSIC_MARKER_AUTO_MEMORY, IDC_MUSIC_MARKER_LOCK,
                           IDC_MUSIC_MARKER_FADE_IN, IDC_MUSIC_MARKER_TIME};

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

void CDlgMp3::SwapMarkerTips(bool panel)
{
    // The tooltip control has no window until it is created, and tools cannot be added to it
    // before then.
    if (!m_tooltip.m_hWnd)
        return;
    // The parameter is generic because the two tables are arrays of different length, 9 and 7
    // entries.
    auto remove = [this](const auto& tips) {
        for (const Tip& t : tips)
            if (CWnd* w = GetDlgItem(t.id))
                m_tooltip.RemoveTool(w);
    };
    // Both sets go first, whichever is on show, so calling this twice with the same value does not
    // register a control twice.
    remove(kPanelTips);
    remove(kLoopTips);
    auto add = [this](const auto& tips) {
        for (const Tip& t : tips)
            if (CWnd* w = GetDlgItem(t.id))
                m_tooltip.AddTool(w, t.text);
    };
    if (panel)
        add(kPanelTips);
    else
        add(kLoopTips);
}

void CDlgMp3::ShowMarkersPanel(bool show, bool skipLayout)
{
    // The choice is recorded before the window test, so it is kept even when the page has no
    // window yet.
    m_markersPanelShown = show;
    m_keychangeArea = show ? 0 : 1;
    if (m_hWnd) {
        for (UINT id : kLoopArea)
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(show ? SW_HIDE : SW_SHOW);
        for (UINT id : kPanel)
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(show ? SW_SHOW : SW_HIDE);
        CheckDlgButton(IDC_MUSIC_MARKER_FADE_IN, PanelMarkers().fadeIn ? BST_CHECKED : BST_UNCHECKED);
        SwapMarkerTips(show);
    }
    if (show)
        StartMarkerTimers();
    else
        m_timers.Stop(kTimerMarkerTime);
    // With skipLayout the caller keeps control of both the layout and the focus.
    if (!skipLayout) {
        ApplyLayout();
        RestoreFocus(1);
    }
}

void CDlgMp3::MarkerTick()
{
    CMarkerList& m = PanelMarkers();
    // The position is cut to whole seconds: at 42.7 with the marker at 30 this gives 12. At 20,
    // before that marker, the difference of -10 is raised to 0.
    g_sinceMarkerSeconds = std::max(0, int(g_position) - m.CurrentMarkerTime());
    m_markerTimeLabel.SetText(m_fn.SecondsToText(g_sinceMarkerSeconds));
    m.Track();
    // Checked last, so the label gets one final update before the timer stops itself.
    if (!g_playing)
        m_timers.Stop(kTimerMarkerTime);
}

void CDlgMp3::FollowMarkers()
{
    // Tests the pointer instead of calling PanelMarkers(), so following the song does not create
    // the list.
    if (m_panelMarkers)
        m_panelMarkers->Track();
}

// The page's previous and next also restart the time since the marker.
void CDlgMp3::MoveToMarker(bool next)
{
    if (next)
        PanelMarkers().Next();
    else
        PanelMarkers().Previous();
    // Reset at once instead of waiting for the next MarkerTick, which works the value out again
    // from the position.
    g_sinceMarkerSeconds = 0;
    m_markerTimeLabel.SetText("0:00");
    SendCommand(CMD_TIMER_TICK);
    RestoreFocus(1);
}

void CDlgMp3::PreviousMarker() { MoveToMarker(false); }
void CDlgMp3::NextMarker() { MoveToMarker(true); }

void CDlgMp3::MakeMarker()
{
    PanelMarkers().Make();
    RestoreFocus(1);
}

void CDlgMp3::DeleteMarkers()
{
    PanelMarkers().Delete();
    RestoreFocus(1);
}

void CDlgMp3::ToggleMarkerFlag()
{
    PanelMarkers().ToggleFlag();
    RestoreFocus(1);
}

void CDlgMp3::EditMarkerComment()
{
    PanelMarkers().EditComment(this);
    RestoreFocus(1);
}

void CDlgMp3::GoToSelectedMarker()
{
    PanelMarkers().GoToSelected();
    RestoreFocus(1);
}

void CDlgMp3::OnMarkerListDoubleClick(NMHDR*, LRESULT* result)
{
    GoToSelectedMarker();
    *result = 0;
}

void CDlgMp3::OnMarkerListRightClick(NMHDR*, LRESULT* result)
{
    // The zero result lets the list control go on with its default handling of the click.
    ToggleMarkerFlag();
    *result = 0;
}

namespace {

void FlipAndStore(CMusicDb& db, bool& flag, const char* key)
{
    // The flag is a reference into the marker list, so the list sees the change at once. The key
    // has to belong to the same switch, or the next start loads the wrong one.
    flag = !flag;
    db.SetSetting(key, flag ? "true" : "false", 1);
}

} // namespace

void CDlgMp3::OnAutoMemoryToggle()
{
    CMarkerList& m = PanelMarkers();
    FlipAndStore(m_db, m.autoMemory, keys::kMarkersAutoMem);
    // Copied from the list rather than flipped on its own, so the check cannot end up opposite to
    // the switch.
    m_autoMemoryCheck = m.autoMemory;
    RestoreFocus(1);
}

void CDlgMp3::OnLockToggle()
{
    CMarkerList& m = PanelMarkers();
    FlipAndStore(m_db, m.locked, keys::kMarkersLock);
    m_lockCheck = m.locked;
    RestoreFocus(1);
}

void CDlgMp3::OnFadeInToggle()
{
    CMarkerList& m = PanelMarkers();
    FlipAndStore(m_db, m.fadeIn, keys::kMarkersFadeIn);
    // Fade in has no check member here, so the button is set directly, which needs the window.
    if (m_hWnd)
        CheckDlgButton(IDC_MUSIC_MARKER_FADE_IN, m.fadeIn ? BST_CHECKED : BST_UNCHECKED);
    RestoreFocus(1);
}
