// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/Markers.h"

#include "controls/ToolWindowInfos.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"
#include "player/MarkersIds.h"
#include "store/AppGlobals.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

namespace {

constexpr UINT_PTR kRefreshTimer = 1;

} // namespace

// The fade-in box has no handler here; ReadControls picks up its state before an operation needs
// it.
BEGIN_MESSAGE_MAP(CMarkers, CToolDialog)
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_MARKERS_PREVIOUS, OnPrevious)
    ON_BN_CLICKED(IDC_MARKERS_NEXT, OnNext)
    ON_BN_CLICKED(IDC_MARKERS_MARK, OnMake)
    ON_BN_CLICKED(IDC_MARKERS_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_MARKERS_FLAG, OnFlag)
    ON_BN_CLICKED(IDC_MARKERS_COMMENT, OnComment)
    ON_BN_CLICKED(IDC_MARKERS_SAVE, OnSave)
    ON_BN_CLICKED(IDC_MARKERS_AUTO_MEMORY, OnAutoMemoryToggle)
    ON_BN_CLICKED(IDC_MARKERS_LOCK, OnLockToggle)
    ON_NOTIFY(NM_DBLCLK, IDC_MARKERS_LIST, OnListDoubleClick)
    ON_NOTIFY(NM_RCLICK, IDC_MARKERS_LIST, OnListRightClick)
    ON_EN_CHANGE(IDC_FOCUS_SINK, OnFocusEditChange)
END_MESSAGE_MAP()

CMarkers::CMarkers(CWnd* parent)
    : CToolDialog(IDD, toolwindows::kMarkers, parent),
      m_markers(m_list, {false, [] { SendCommand(CMD_SAVE_SONG_SETTINGS); }})
{
}

// Runs in both directions: ReadControls uses it to fetch the boxes, LoadMarkers to set them. It
// also attaches m_list, which m_markers works on by reference, so no list operation may come
// before the first exchange.
void CMarkers::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MARKERS_LIST, m_list);
    DDX_Control(dx, IDC_MARKERS_SINCE, m_since);
    DDX_Control(dx, IDC_MARKERS_PREVIOUS, m_previous);
    DDX_Control(dx, IDC_MARKERS_NEXT, m_next);
    DDX_Control(dx, IDC_MARKERS_MARK, m_make);
    DDX_Control(dx, IDC_MARKERS_DELETE, m_delete);
    DDX_Check(dx, IDC_MARKERS_AUTO_MEMORY, m_autoMemory);
    DDX_Check(dx, IDC_MARKERS_LOCK, m_lock);
    DDX_Check(dx, IDC_MARKERS_FADE_IN, m_fadeIn);
    DDX_Text(dx, IDC_FOCUS_SINK, m_sink.text);
}

BOOL CMarkers::OnInitDialog()
{
    // The base call comes first because it attaches the controls that the following lines use.
    CToolDialog::OnInitDialog();
    PlaceWindow();
    ApplyDialogColour();
    m_since.SetFontSize(72).SetFontBold(TRUE).SetAlignment(0x12).SetText("0:00");
    CMusicDb db;
    // The settings are read as one batch, closed before LoadMarkers opens its own database object.
    db.BeginBatch();
    const bool grid = db.GetSettingBool(keys::kMusicGridLines, 0);
    m_markers.autoMemory = db.GetSettingBool(keys::kMarkersAutoMem, 0);
    m_markers.locked = db.GetSettingBool(keys::kMarkersLock, 0);
    m_markers.fadeIn = db.GetSettingBool(keys::kMarkersFadeIn, 0);
    m_markers.lockOffSelect = db.GetSettingBool(keys::kMarkersLockOffSel, 0);
    m_markers.lockOnSelect = db.GetSettingBool(keys::kMarkersLockOnSel, 0);
    const std::string scroll = db.GetSetting(keys::kMarkersScroll, 0);
    db.CommitBatch();
    // An unset amount gives 10, while text that is not a number gives 0.
    m_markers.scrollAmount = scroll.empty() ? 10 : std::atoi(scroll.c_str());
    // The column order is fixed by CMarkerList, which addresses time, seconds and comment as 0, 1
    // and 2. The seconds column has width 0 but is still needed for sorting and tracking.
    m_markers.SetUp("Markers , 60; int, 0; Comment, 110", grid);

    toolkit::CreateBalloonTips(m_tooltip, *this,
                               {
                                   {IDC_MARKERS_PREVIOUS, "Move to the previous marker"},
                                   {IDC_MARKERS_NEXT, "Move to the next marker"},
                                   {IDC_MARKERS_MARK, "Make a mark at the current position"},
                                   {IDC_MARKERS_DELETE, "Delete the selected marker"},
                                   {IDC_MARKERS_FLAG, "Flag the row "},
                                   {IDC_MARKERS_SAVE, "Save all the settings"},
                                   {IDC_MARKERS_COMMENT, "Add a comment to the marker"},
                                   {IDC_MARKERS_LOCK, "Lock markers"},
                                   {IDC_MARKERS_FADE_IN, "Fade in the music on start"},
                                   {IDC_MARKERS_LIST, "List with the markers"},
                               });
    // Comes after the settings, because loading applies the lock options and then sets the boxes
    // from the flags. If a ReadControls ran before this, the still empty boxes would overwrite the
    // settings just read.
    LoadMarkers();
    // The timer ends itself when play stops, so it is started only for a song already playing.
    if (g_playing)
        StartRefreshTimer();
    ParkFocus();
    return TRUE;
}

// The flags follow their check boxes; the fade-in box is the window's own.
void CMarkers::ReadControls()
{
    UpdateData(TRUE);
    m_markers.autoMemory = m_autoMemory != 0;
    m_markers.locked = m_lock != 0;
    m_markers.fadeIn = m_fadeIn != 0;
}

// Loading may change the lock, so the flags are copied to the boxes afterwards. Otherwise the next
// ReadControls would bring the old lock back.
void CMarkers::LoadMarkers()
{
    m_markers.Load();
    m_autoMemory = m_markers.autoMemory;
    m_lock = m_markers.locked;
    m_fadeIn = m_markers.fadeIn;
    UpdateData(FALSE);
    Invalidate();
}

// Two ticks a second let Track meet the second in which a flagged marker starts, which it needs
// for the skip. Calling this again replaces the timer instead of adding another.
void CMarkers::StartRefreshTimer() { SetTimer(kRefreshTimer, 500); }

void CMarkers::OnTimer(UINT_PTR id)
{
    if (id != kRefreshTimer)
        return;
    // After this the display and tracking stand still until StartRefreshTimer is called again.
    if (!g_playing) {
        KillTimer(kRefreshTimer);
        return;
    }
    // Position 100 with a marker time of 90 shows 10 seconds. After a seek back the difference can
    // be negative until Track updates the marker time, hence the floor of 0.
    const int since = std::max(0, int(g_position) - m_markers.CurrentMarkerTime());
    m_since.SetText(MyFunctions().SecondsToText(since));
    ReadControls();
    m_markers.Track();
}

// The boxes are read first because the operation uses their flags, here the fade-in. OnNext,
// OnMake and OnDelete keep the same order.
void CMarkers::OnPrevious()
{
    ReadControls();
    m_markers.Previous();
    ParkFocus();
}

void CMarkers::OnNext()
{
    ReadControls();
    m_markers.Next();
    ParkFocus();
}

// Make does nothing while the list is locked, and its Store saves the song only with auto memory
// on, so both boxes must be current here.
void CMarkers::OnMake()
{
    ReadControls();
    m_markers.Make();
    ParkFocus();
}

void CMarkers::OnDelete()
{
    ReadControls();
    m_markers.Delete();
    ParkFocus();
}

// The boxes need no reading: the flag change depends only on the auto memory, which
// OnAutoMemoryToggle already passes on.
void CMarkers::OnFlag()
{
    m_markers.ToggleFlag();
    ParkFocus();
}

void CMarkers::OnComment()
{
    m_markers.EditComment(this);
    ParkFocus();
}

void CMarkers::OnSave()
{
    // The auto memory stores through the same command without a word; the button says it cannot.
    if (g_currentSongPath.empty() || CMusicDb().CanStore("The song's settings are unchanged."))
        SendCommand(CMD_SAVE_SONG_SETTINGS);
    ParkFocus();
}

// Flips the kept value, passes it to the list and stores it at once under the key OnInitDialog
// reads, so the choice lasts beyond this window. HotkeyCommand uses it too.
void CMarkers::OnAutoMemoryToggle()
{
    m_autoMemory = m_autoMemory ? 0 : 1;
    m_markers.autoMemory = m_autoMemory != 0;
    CMusicDb().SetSetting(keys::kMarkersAutoMem, m_autoMemory ? "true" : "false", 1);
    ParkFocus();
}

// Stores the user's choice. A lock changed by loading a song stays in memory and leaves this
// setting alone.
void CMarkers::OnLockToggle()
{
    m_lock = m_lock ? 0 : 1;
    m_markers.locked = m_lock != 0;
    CMusicDb().SetSetting(keys::kMarkersLock, m_lock ? "true" : "false", 1);
    ParkFocus();
}

void CMarkers::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    ReadControls();
    m_markers.GoToSelected();
    *result = 0;
}

// With no row selected this flags every marker, as the flag button does.
void CMarkers::OnListRightClick(NMHDR*, LRESULT* result)
{
    m_markers.ToggleFlag();
    *result = 0;
}

// Commands 0 to 6 match the window's buttons or jump to the last marker; other numbers do nothing.
// Commands 5 and 6 flip the values ReadControls has just fetched.
void CMarkers::HotkeyCommand(int command)
{
    ReadControls();
    switch (command) {
    case 0:
    case 1:
        // Both commands jump to the last marker and make sure the song plays; command 1 first
        // turns the player's loop off. The last row is the latest marker, and its flag is not
        // looked at.
        if (m_markers.Count() > 0) {
            if (command == 1)
                SendCommand(CMD_PLAYER_LOOP_OFF);
            // The position must be set before the seek command, which takes its target from it.
            g_position = float(markers::Seconds(m_markers.TimeAt(m_markers.Count() - 1)));
            SendCommand(CMD_SEEK_TO_MARKER);
            SendCommand(CMD_PLAY_IF_STOPPED);
        }
        break;
    case 2: m_markers.Next(); break;
    case 3: m_markers.Previous(); break;
    case 4: m_markers.Make(); break;
    case 5: OnAutoMemoryToggle(); break;
    case 6: OnLockToggle(); break;
    default: break;
    }
}

BOOL CMarkers::PreTranslateMessage(MSG* msg)
{
    // Enter in the list goes to the selected marker; other keys reach the main window.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == m_list.m_hWnd) {
        ReadControls();
        m_markers.GoToSelected();
        // TRUE ends the message here, so the dialog does not also take Enter as a press of its
        // default button.
        return TRUE;
    }
    // Done before the base call, which may consume the key.
    toolkit::RelayAndForwardKeys(m_tooltip, msg);
    return CToolDialog::PreTranslateMessage(msg);
}

void CMarkers::OnFocusEditChange() { m_sink.Empty(*this, IDC_FOCUS_SINK); }

void CMarkers::ApplyDialogColour()
{
    const COLORREF colour = RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB);
    SetBackgroundColor(colour);
    // The colour can be applied only once the control has a window.
    if (m_since.m_hWnd)
        m_since.SetBkColor(colour);
}

void CMarkers::PlaceWindow()
{
    MakePlaceUsable({g_largeLayout ? 830 : 550, g_largeLayout ? 345 : 250});
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The right and bottom limits come before the zero checks, so a screen narrower than 300 ends
    // at 0 and not at a negative place. On a screen 1920 wide, a saved 1800 becomes 1620.
    if (g_markersPosX > screenW - 300)
        g_markersPosX = screenW - 300;
    if (g_markersPosY > screenH - 200)
        g_markersPosY = screenH - 200;
    if (g_markersPosX < 0)
        g_markersPosX = 0;
    if (g_markersPosY < 0)
        g_markersPosY = 0;
    const int x = g_markersPosX, y = g_markersPosY;
    // The size depends on the layout alone; only the position is remembered.
    SetWindowPos(&wndTop, x, y, g_largeLayout ? 830 : 550, g_largeLayout ? 345 : 250, SWP_SHOWWINDOW);
}

void CMarkers::OnCancel() { CToolDialog::OnCancel(); }

void CMarkers::OnClose() { CToolDialog::OnClose(); }
