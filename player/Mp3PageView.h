// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the music page shares with its features (Mp3Feature.h): the window, the
// settings, the music database, the timers, the song stream with the song on
// stage, and the song lists. The page is the one implementation; a feature's
// test gives one of its own, so a feature is built and tested without a page.
// A feature is built with references to the features below it that it calls
// (the page builds them in that order, so none can be missing); it includes
// only their headers, and tells those above it by an event (Raise), so no
// include runs back up.
#include "controls/ButtonST.h"
#include "controls/PPToolTip.h"
#include "controls/QuickList.h"
#include "platform/audio/Bass.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/MFCButton.h"
#include "player/DlgMp3Settings.h"
#include "player/PageTimers.h"
#include "store/MemArray.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"

#include <string>
#include <vector>

class CMp3Feature;

// What one feature raises for the others (CMp3Feature::OnEvent).
enum class Mp3Event {
    kMusicStarted,     // the song plays and the poll runs
    kMusicStopped,     // the song was paused or has ended: the automatic break counts
    kPositionJumped,   // the song moved while it did not play: the time since the marker follows
    kPlayPressed,      // Play: the dance timer starts or goes on
    kRewound,          // Stop and rewind: the dance timer as the settings ask
    kRestarted,        // the song starts again from its start: the dance timer as the settings ask
    kSongEnded,        // the song ended by itself: the jukebox goes on
    kBreakDue,         // music plays while the break window is open: it closes
    kKeychangeDue,     // the key change's time has come
    kTrackRowWritten,  // the play went into the track log
    kStatusTexts,      // the status texts are being built: each feature's part is filled in
    kLayoutChanged,    // what shows changed: the controls are placed again
    kSongListsBack,    // the song lists come back where the lyrics view covers them
    kLyricsViewWanted, // the lyrics view takes the place of the song lists
};

class CMp3PageView {
public:
    virtual ~CMp3PageView() = default;

    // ---- the window (a page in a test may have none: its m_hWnd is null)
    virtual CDialogEx& Window() = 0;
    // Gives the keyboard focus back to the page; refresh refreshes the controls.
    virtual void RestoreFocus(int refresh) = 0;
    // As RestoreFocus(1) where the keyboard is in the main window or nowhere; elsewhere (a tool window
    // whose command or whose timer came here) the controls are only refreshed.
    virtual void TakeBackFocus() = 0;
    virtual void SetPlayButtonIcon(bool stopped) = 0;
    // The page's picture button of the id, null for none.
    virtual CButtonST* Button(int id) = 0;
    virtual CPPToolTip& Tooltip() = 0;
    // The button's tooltip registered again (add) or taken away.
    virtual void SetButtonTip(UINT id, bool add) = 0;
    virtual CMFCButton& TrackingToggle() = 0;
    // The level meter shows the value (0..100).
    virtual void ShowLevel(int value) = 0;
    // Whether the page's controls are attached (its start lays it out once they are).
    virtual bool HasControls() const = 0;

    // ---- what all features share
    virtual Mp3PageSettings& Settings() = 0;
    virtual CMusicDb& Db() = 0;
    virtual MyFunctions& Fn() = 0;
    virtual CPageTimers& Timers() = 0;

    // ---- the engine and the song on stage
    virtual HSTREAM SongStream() const = 0;
    virtual bool IsSongLoaded() const = 0;
    // 0 none, 1..3 a song list, 4 a file of no list.
    virtual int CurrentList() const = 0;
    virtual int CurrentListType() const = 0;
    virtual float FileRate() const = 0;
    // The title of the song on stage as the page shows it.
    virtual std::string SongTitle() const = 0;
    // While the output waits for a sound server: the status bar, and once the word why.
    virtual void WatchAwaitedOutput() = 0;
    // The audio library's error in a box titled "Mirtal".
    virtual void ShowBassError(const std::string& message) = 0;
    // list 1..3 a song list, 4 a file of no list; row or -1; autostart; naming mode.
    virtual void OpenSong(int list, int row, const std::string& path, int listType, int autostart, int naming) = 0;
    virtual void ApplyListLoopRules(int list) = 0;
    // Whether plays are written to the track log, and under which dance name.
    virtual bool IsTracking() const = 0;
    virtual const std::string& DanceName() const = 0;

    // ---- the song lists 1..3
    virtual CQuickList& SongList(int list) = 0;
    virtual CComboBox& SourceCombo(int list) = 0;
    // The text of the source combo: the playlist or folder shown, or a filter caption.
    virtual std::string& SourceTextOf(int list) = 0;
    // The rows (column 3 the path); the count shown follows with RefreshListCount.
    virtual std::vector<CMemArray>& RowsOf(int list) = 0;
    virtual void RefreshListCount(int list) = 0;
    virtual void MarkRow(int list, int row, const std::string& path) = 0;
    virtual void RemovePlayedRow(int list, const std::string& path) = 0;
    // The row the list stands on (its selection as the jukebox and the queue keep it).
    virtual int& SelectedRowOf(int list) = 0;
    virtual void SortList(int list, int column, bool toggle) = 0;
    // Puts the rows into the list and its remembered entries (the whole source as loaded).
    virtual void TakeLoadedRows(int list, std::vector<CMemArray> rows, const std::vector<std::string>& remembered) = 0;
    virtual std::vector<CMemArray> MakeSongRows(const std::vector<std::string>& paths, int list) = 0;
    virtual const std::vector<std::string>& SongsOf(const std::vector<std::string>& paths,
                                                    std::vector<std::string>& kept) const = 0;
    virtual std::vector<SongFacts> SongFactsOf(const std::vector<std::string>& songs, int list) = 0;
    virtual void AppendSongRows(const std::vector<std::string>& songs, const std::vector<SongFacts>& facts, size_t from,
                                size_t to, int list, std::vector<CMemArray>& rows) = 0;
    // list 1..3; row -1 with an empty path deletes every mark of the list (unless single-delete).
    virtual void UnmarkRows(int list, int row, const std::string& path) = 0;

    // ---- the other features
    virtual const std::vector<CMp3Feature*>& Features() = 0;
    // Every feature hears the event, in the page's order.
    void Raise(Mp3Event event);
};
