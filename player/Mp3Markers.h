// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's markers: the song's markers as a panel inside the page
// (IDC_MUSIC_MARKER_LIST with its buttons, taking the place of the loop
// controls), the markers hotkeys, and the time since the current marker. The
// page owns one and passes it its controls' commands.
#include "player/Mp3Feature.h"
#include "controls/NewLabel.h"
#include "controls/ReportCtrl.h"
#include "platform/win/MFCButton.h"

#include <memory>
#include <string>

class CMarkerList;

class CMp3Transport;

class CMp3Markers : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Markers(CMp3PageView& view, CMp3Transport& transport) : CMp3Feature(view), m_transport(transport) {}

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
    // The markers button shows whether the panel is shown.
    void ShowToggleState();
    // The panel's list and the song's markers are emptied unless they are locked.
    void ClearUnlocked();
    // The markers window's timer, and the panel's time since the marker while it is shown.
    void StartMarkerTimers();
    CReportCtrl& MarkersList() { return m_markersList; }
    // Enter on the panel's list: the song moves to the selected marker.
    void SeekToSelectedMarker();
    // The time since the current marker, as the label shows it.
    void ShowMarkerTime(const std::string& text) { m_markerTimeLabel.SetText(text); }

    CMFCButton& MarkersToggle() { return m_markersToggle; }

private:
    CMp3Transport& m_transport;
    // ---- what the page calls
    void DataExchange(CDataExchange* dx) override;
    // A command or notification of one of the panel's controls: true when taken.
    bool OnCommand(UINT id, UINT code) override;
    bool OnNotify(UINT id, UINT code, LRESULT* result) override;
    bool OnTick(UINT_PTR timer) override;
    void OnEvent(Mp3Event event) override;
    void PageStarted() override;
    void SettingsReloaded() override;
    void TakePageColour(COLORREF colour) override;
    void SongFreed() override;
    void InitMarkersPanel();
    // The seconds since the current marker, and the list following the position.
    void MarkerTick();


    void SwapMarkerTips(bool panel);
    void MoveToMarker(bool next);

    std::shared_ptr<CMarkerList> m_panelMarkers;
    bool m_markersPanelShown = false;
    CReportCtrl m_markersList;   // IDC_MUSIC_MARKER_LIST
    CNewLabel m_markerTimeLabel; // IDC_MUSIC_MARKER_TIME
    CMFCButton m_markersToggle;  // IDC_MUSIC_MARKERS
    int m_autoMemoryCheck = 0;   // IDC_MUSIC_MARKER_AUTO_MEMORY
    int m_lockCheck = 0;         // IDC_MUSIC_MARKER_LOCK
    int m_markersCheck = 0;      // IDC_MUSIC_MARKERS
};
