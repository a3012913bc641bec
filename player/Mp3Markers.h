// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's markers: the song's markers as a panel inside the page
// (IDC_MUSIC_MARKER_LIST with its buttons, taking the place of the loop
// controls), the markers hotkeys, and the time since the current marker. The
// page owns one and passes it its controls' commands.
#include "controls/NewLabel.h"
#include "controls/ReportCtrl.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MFCButton.h"

#include <memory>
#include <string>

class CDlgMp3;
class CMarkerList;

class CMp3Markers {
public:
    explicit CMp3Markers(CDlgMp3& page) : m_page(page) {}
    CMp3Markers(const CMp3Markers&) = delete;
    CMp3Markers& operator=(const CMp3Markers&) = delete;

    void ShowMarkersPanel(bool show, bool skipLayout);
    // Whether the markers panel is shown inside the page.
    bool IsMarkersPanelShown() const { return m_markersPanelShown; }
    void LoadSongMarkers();
    // Markers command 0..6 of the hotkeys.
    void MarkerCommand(int command);
    // The markers button: the panel (command CMD_TOGGLE_MARKER_PANEL) or the markers
    // window (CMD_TOGGLE_MARKERS), as the settings ask.
    void OnMarkersButton();
    // The markers button shows on or off (the markers hotkeys).
    void SetMarkersToggle(bool on);
    // The panel's buttons and list.
    void PreviousMarker();
    void NextMarker();
    void MakeMarker();
    void DeleteMarkers();
    void ToggleMarkerFlag();
    void EditMarkerComment();
    void GoToSelectedMarker();
    void OnAutoMemoryToggle();
    void OnLockToggle();
    void OnFadeInToggle();
    // The panel's marker list (IDC_MUSIC_MARKER_LIST) with its flags.
    CMarkerList& PanelMarkers();
    // The panel's list follows a position that moved while no poll runs.
    void FollowMarkers();
    // The time since the current marker, as the label shows it.
    void ShowMarkerTime(const std::string& text) { m_markerTimeLabel.SetText(text); }

private:
    friend class CDlgMp3;
    friend class CMp3Layout; // places, colours and shows the controls
    // ---- what the page calls
    void DataExchange(CDataExchange* dx);
    // A command or notification of one of the panel's controls: true when taken.
    bool OnCommand(UINT id, UINT code);
    bool OnNotify(UINT id, UINT code, LRESULT* result);
    void InitMarkersPanel();
    // The seconds since the current marker, and the list following the position.
    void MarkerTick();
    void SeekToSelectedMarker();

    void SwapMarkerTips(bool panel);
    void MoveToMarker(bool next);

    CDlgMp3& m_page;
    std::shared_ptr<CMarkerList> m_panelMarkers;
    bool m_markersPanelShown = false;
    CReportCtrl m_markersList;   // IDC_MUSIC_MARKER_LIST
    CNewLabel m_markerTimeLabel; // IDC_MUSIC_MARKER_TIME
    CMFCButton m_markersToggle;  // IDC_MUSIC_MARKERS
    int m_autoMemoryCheck = 0;   // IDC_MUSIC_MARKER_AUTO_MEMORY
    int m_lockCheck = 0;         // IDC_MUSIC_MARKER_LOCK
    int m_markersCheck = 0;      // IDC_MUSIC_MARKERS
};
