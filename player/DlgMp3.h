// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page: tab page 0 of the main window (template 130). It owns the
// audio engine: only this page creates, plays and frees song streams; other
// windows read the player state (store/PlayerGlobals.h) and ask the main
// window, which calls the page.
//
// The page keeps the engine, the song opening and the song lists with their
// sources; every other feature is an object the page owns, with its controls
// (Mp3Transport.h, Mp3Tempo.h, Mp3Lyrics.h, Mp3Markers.h, Mp3Queue.h,
// Mp3Jukebox.h, Mp3DanceTimer.h, Mp3Search.h, Mp3Layout.h). The page's
// OnCommand hands a control's command to its feature; callers reach a feature
// through the page: page.Transport().Play().
#include "controls/ButtonST.h"
#include "controls/DigiClock.h"
#include "controls/NewLabel.h"
#include "controls/PPToolTip.h"
#include "controls/PeakMeterCtrl.h"
#include "controls/QuickList.h"
#include "controls/XAnalogClock.h"
#include "platform/audio/Bass.h"
#include "platform/audio/BassMidi.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "platform/win/MFCButton.h"
#include "platform/win/SpinButtonCtrl.h"
#include "player/DlgMp3Settings.h"
#include "player/Mp3PageView.h"
#include "player/PageTimers.h"
#include "player/SongRowDrag.h"
#include "store/MemArray.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

// Posted by the device opening's worker when the device has answered.
constexpr UINT UWM_AUDIO_OPENED = WM_USER + 0x3A0;

class CMp3DanceTimer;
class CMp3Feature;
class CMp3Jukebox;
class CMp3Layout;
class CMp3Lyrics;
class CMp3Markers;
class CMp3Queue;
class CMp3Search;
class CMp3Sources;
class CMp3Tempo;
class CMp3Transport;

class CDlgMp3 : public CDialogEx, public CMp3PageView {
public:
    enum { IDD = 130 };
    explicit CDlgMp3(CWnd* parent = nullptr);
    ~CDlgMp3() override;

    // ======== page (controls, focus, small handlers)
    // Gives the keyboard focus back to the page's command sink; refresh refreshes the controls.
    void RestoreFocus(int refresh) override;
    void TakeBackFocus() override;
    void InitTooltips();
    void InitButtonImages();
    void SetPlayButtonIcon(bool stopped) override;
    void SetCommentButtonImage(bool hasComment);
    // Shows the title of the loaded song, its font size chosen by its length.
    void ShowTitle(const std::string& text);
    // Shows the track-filter labels of the song lists.
    void InitTrackFilterLabels();

    // ======== the features, each with its controls
    CMp3Markers& Markers() { return *m_markers; }
    CMp3Lyrics& Lyrics() { return *m_lyrics; }
    CMp3Jukebox& Jukebox() { return *m_jukebox; }
    CMp3DanceTimer& DanceTimer() { return *m_danceTimer; }
    CMp3Tempo& Tempo() { return *m_tempo; }
    CMp3Transport& Transport() { return *m_transport; }
    CMp3Queue& Queue() { return *m_songQueue; }
    CMp3Search& Search() { return *m_search; }
    CMp3Layout& Layout() { return *m_layout; }
    CMp3Sources& Sources() { return *m_sources; }

    // ======== engine: audio start and errors
    // Opens the output device on a worker thread and returns at once; the start
    // is finished on the page's thread when the device answers (AwaitAudio).
    void StartAudio();
    // Waits for a device opening in progress and finishes the start: called by
    // everything that needs the device, so a song opened or played early waits
    // for it instead of failing.
    void AwaitAudio();
    // The audio library's error in a box titled "Mirtal"; codes 9 and 14 open the device choice.
    void ShowBassError(const std::string& message) override;
    // "message", the code and a hint: "Check the filepath." for an invalid handle;
    // a hint of its own in place of the others when one is given.
    static std::string BassErrorText(const std::string& message, int code, const std::string& hint = {});
    // What a caller is told of a song that gave no stream: the file's name and why
    // in plain words; empty when the file is not the cause.
    static std::string UnplayableSongHint(const std::string& path, int code);
    // Options > Select Output Device > OK: the output opens afresh on the chosen device
    // under the loaded song, which keeps its place and play state and is not opened
    // again. Only what the output cannot take so (mono switched, no device before)
    // frees the song and the library and opens the song again.
    void RestartAudio();
    void LoadSoundFont();
    // Says, when a MIDI song opens, that the chosen sound font is missing and which
    // one plays instead (once), or that MIDI plays silent (each time).
    void TellSoundFont();
    BOOL DestroyWindow() override;

    // ======== song opening
    // list 1..3 a song list, 4 a file of no list; row or -1; autostart; naming mode.
    void OpenSong(int list, int row, const std::string& path, int listType, int autostart, int naming) override;
    void FreeSong();
    // The same-named CD+G of the MP3 loaded, at the song's position and playing with it,
    // for a karaoke window opened while the song is loaded; quiet: no box when it has none.
    void OpenCdgCompanion(bool quiet);
    void InitSong();
    void ApplyListLoopRules(int list) override;
    void OpenPreviousSong();
    // Opens a file that belongs to no song list and plays it.
    void OpenFileDirect(const std::string& path);
    // Stores the song's settings and marker comments (the markers' auto memory too).
    void SaveSongSettings();
    // The Save button and its hotkey: on a run that cannot store, a box says so instead.
    void SaveSongSettingsCommand();
    void ResetMusicSettings();
    void EditSongComment();
    // A file dropped on the page: a document goes to the lyrics page, a song is opened.
    void DropFile(const std::string& path);
    // Whether a song counts as loaded: the title is neither the welcome text nor empty.
    bool IsSongLoaded() const override;

    // ======== song lists
    // The rows of song list 1..3 (column 3 is the full path).
    void SetSongRows(int list, const std::vector<CMemArray>& rows);
    const std::vector<CMemArray>& SongRows(int list) const;
    // Opens the row of list 1..3 as a double click does.
    void OpenListRow(int list, int row);
    void MarkRow(int list, int row, const std::string& path) override;
    // Removes the row of the path from the list it was opened from.
    void RemovePlayedRow(int list, const std::string& path) override;
    void OnTrackingToggle();
    void ToggleSongFlag(int flag);
    // Adds the song of the path to list 1..3 (4: nothing) at the position; below 0 appends.
    void AddSongRow(const std::string& path, int list, int position);
    // Row count := the rows held; the control shows that many and is repainted.
    void RefreshListCount(int list) override;
    void RemoveSelectedRow(int list);
    // Builds the rows of the paths for list 1..3 (4: only the lengths get stored) with the
    // facts of all of them read in one query; paths that are no songs give no row.
    std::vector<CMemArray> MakeSongRows(const std::vector<std::string>& paths, int list) override;
    // MakeSongRows in parts: the paths that are songs (paths itself when all are, else kept),
    // their facts, then the rows of songs [from, to) appended.
    const std::vector<std::string>& SongsOf(const std::vector<std::string>& paths,
                                            std::vector<std::string>& kept) const override;
    std::vector<SongFacts> SongFactsOf(const std::vector<std::string>& songs, int list) override;
    void AppendSongRows(const std::vector<std::string>& songs, const std::vector<SongFacts>& facts, size_t from,
                        size_t to, int list, std::vector<CMemArray>& rows) override;
    // Whole seconds of the song, 0 when it cannot be opened.
    int MeasureSongLength(const std::string& path);
    void OpenSelectedRow(int list);
    // list 1..3; row -1 with an empty path deletes every mark of the list (unless single-delete).
    void UnmarkRows(int list, int row, const std::string& path) override;
    void SendLevelCommand(int level);
    // The row last opened from list 1..3 by double click or Enter (-1 none).
    int LastOpenedRow(int list) const { return list >= 1 && list <= 3 ? m_lastOpenedRow[list - 1] : -1; }
    // The text of the source combo of list 1..3: the playlist or folder shown, or a filter caption.
    const std::string& SourceText(int list) const { return m_comboText[std::clamp(list, 1, 3) - 1]; }

    // What the page keeps for the next start (list histories, queue), saved once as the
    // program ends: answers a line for each part that could not be saved, "" when all was.
    std::string SaveAtExit();

    // ======== sorting and drag and drop (DlgMp3Sort.cpp)
    // Sorts list 1..3 by the row column; with toggle a second sort of the same column reverses.
    void SortList(int list, int column, bool toggle = false) override;
    // The row of the source list dropped on a row of the target (-1: below its last row).
    void DropOnSongList(CListCtrl* source, int dragRow, CListCtrl* target, int dropRow);
    void DropOnQueue(CListCtrl* source, int dragRow);
    bool IsDragging() const { return m_drag.IsDragging(); }

    // ======== settings and keys
    void ReloadSettings();
    // Whether the main window leaves this key to the page: the page keeps Backspace and
    // Ctrl with a letter key to its controls (their other keys reach the main window).
    bool KeepsKey(const MSG& msg) const;
    const Mp3PageSettings& Settings() const { return m_set; }

    // ======== what the features share (Mp3PageView.h)
    CDialogEx& Window() override { return *this; }
    // While the output waits for a sound server (each second): the status bar, and
    // once, when it has never played since the start, a box that says why.
    void WatchAwaitedOutput() override;
    CButtonST* Button(int id) override;
    CPPToolTip& Tooltip() override { return m_tooltip; }
    void SetButtonTip(UINT id, bool add) override;
    CMFCButton& TrackingToggle() override { return m_trackingToggle; }
    void ShowLevel(int value) override;
    bool HasControls() const override { return m_commandSink.m_hWnd != nullptr; }
    Mp3PageSettings& Settings() override { return m_set; }
    CMusicDb& Db() override { return m_db; }
    MyFunctions& Fn() override { return m_fn; }
    CPageTimers& Timers() override { return m_timers; }
    std::string SongTitle() const override;
    bool IsTracking() const override { return m_trackingCheck != 0; }
    const std::string& DanceName() const override { return m_danceName; }
    CQuickList& SongList(int list) override { return m_list[std::clamp(list, 1, 3) - 1]; }
    CComboBox& SourceCombo(int list) override { return m_combo[std::clamp(list, 1, 3) - 1]; }
    std::string& SourceTextOf(int list) override { return m_comboText[std::clamp(list, 1, 3) - 1]; }
    std::vector<CMemArray>& RowsOf(int list) override { return m_rows[std::clamp(list, 1, 3) - 1]; }
    int& SelectedRowOf(int list) override { return m_selectedRow[std::clamp(list, 1, 3) - 1]; }
    void TakeLoadedRows(int list, std::vector<CMemArray> rows, const std::vector<std::string>& remembered) override;
    const std::vector<CMp3Feature*>& Features() override { return m_features; }

    // ======== what the engine holds (read by tests and the benchmarks)
    HSTREAM SongStream() const override { return m_stream; }
    HSOUNDFONT SoundFont() const { return m_soundFont; }
    // The beat scan's answer once it has ended, 0 before (and when it found none).
    float DetectedBpm();
    float FileRate() const override { return m_fileRate; }
    int CurrentList() const override { return m_currentList; }
    int CurrentRow() const { return m_currentRow; }
    int CurrentListType() const override { return m_listType; }
    bool IsTrackRowPending() const;
    // Runs the page's timer handler as a tick of the timer would.
    void Tick(UINT_PTR id) { OnTimer(id); }
    const CPageTimers& Timers() const { return m_timers; }
    // The audio library's device opening; a test can look at what the start asks for.
    static std::function<BOOL(int device, DWORD freq, DWORD flags)>& InitHook();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The features' controls reach their feature.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Esc and Enter never close the page; they give the focus back.
    void OnOK() override { RestoreFocus(1); }
    void OnCancel() override { RestoreFocus(1); }

    // ---- message handlers
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnDropFiles(HDROP drop);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnCommandEditChange();
    void OnRatingKillFocus();
    void OnSaveButton() { SaveSongSettingsCommand(); }
    void OnResetButton() { ResetMusicSettings(); }
    void OnCommentButton() { EditSongComment(); }
    LRESULT OnSliderMessage(WPARAM id, LPARAM pos);
    LRESULT OnAudioOpened(WPARAM, LPARAM);
    void OnListRightDoubleClick(NMHDR* hdr, LRESULT* result);
    void OnHeaderItemClick(NMHDR* hdr, LRESULT* result);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnGetListCell(WPARAM wParam, LPARAM lParam);
    void OnHeaderItemChanged(NMHDR* hdr, LRESULT* result);
    void OnSquareIdButton();

    DECLARE_MESSAGE_MAP()

private:
    // Each after the features it calls (so each goes before them).
    std::unique_ptr<CMp3Lyrics> m_lyrics;
    std::unique_ptr<CMp3Transport> m_transport;
    std::unique_ptr<CMp3Markers> m_markers;
    std::unique_ptr<CMp3Queue> m_songQueue;
    std::unique_ptr<CMp3DanceTimer> m_danceTimer;
    std::unique_ptr<CMp3Jukebox> m_jukebox;
    std::unique_ptr<CMp3Tempo> m_tempo;
    std::unique_ptr<CMp3Search> m_search;
    std::unique_ptr<CMp3Sources> m_sources;
    std::unique_ptr<CMp3Layout> m_layout;
    // Every feature, in the order each hears what happens on the page.
    std::vector<CMp3Feature*> m_features;

    // A command or notification of a song list or its buttons: true when taken.
    bool OnListCommand(UINT id, UINT code);
    bool OnListNotify(UINT id, UINT code, NMHDR* hdr, LRESULT* result);
    // Before a sort by the rate (2) or the last play (5): that column of every row from the store.
    void RefreshSortedFacts(int list, int column);
    // The descending flags from the settings; with resetKeys the key orders start again at 0..19.
    void TakeSortSettings(bool resetKeys);
    void BeginRowDrag(int list, NMHDR* hdr);
    // 1..3 for the song list controls, 4 for any other window.
    int ListNumberOf(const CWnd* control) const;
    void OpenAudioDevice();
    // The output opened afresh under the loaded streams; false when it cannot be.
    bool ReopenOutput();
    void ReportNoDevice(int code);
    // The opened device plays, at the master volume the settings ask for.
    void StartOutput();
    void ShowBassError(const std::string& message, int code, const std::string& hint = {});
    HSTREAM CreateDecodeStream(const std::string& path, const std::string& ext) const;
    void ApplySettingsToControls();
    // ---- the page's start, step by step (DlgMp3Start.cpp)
    void InitMeterAndClock();
    void InitLabels();
    void InitStartValues();
    // The settings into the page's values and the source combos' histories, in one batch.
    void ReadStartSettings();
    // The list columns, fonts, clocks and buttons as the settings ask.
    void ShowStartSettings();
    // 1..3 when the window is song list 1..3 or inside it, else 0.
    int SongListOf(HWND wnd) const;
    // A key press on the page: true when the page used it up.
    bool HandleKey(const MSG& msg);
    void OnWindowPosChanged(WINDOWPOS* pos);

    // ======== controls of template 130
    CEdit m_commandSink; // IDC_FOCUS_SINK
    std::string m_commandText;
    CNewLabel m_title;          // IDC_MUSIC_TITLE
    CPeakMeterCtrl m_peakMeter; // IDC_MUSIC_PEAK_METER
    CQuickList m_list[3];       // IDC_MUSIC_LIST1, IDC_MUSIC_LIST2, IDC_MUSIC_LIST3
    CComboBox m_combo[3];       // IDC_MUSIC_LIST1_SOURCE, IDC_MUSIC_LIST2_SOURCE, IDC_MUSIC_LIST3_SOURCE
    std::string m_comboText[3];
    int m_rowCount[3] = {0, 0, 0}; // IDC_MUSIC_LIST1_COUNT .. IDC_MUSIC_LIST3_COUNT
    CSpinButtonCtrl m_ratingSpin;  // IDC_MUSIC_RATE_SPIN
    CMFCButton m_trackingToggle;   // IDC_MUSIC_TRACKING
    CButtonST m_buttons[49];       // the picture buttons, in the order of kPictureButtons
    CPPToolTip m_tooltip;

    // values exchanged with the controls
    int m_trackingCheck = 0; // IDC_MUSIC_TRACKING
    int m_rating = 0;        // IDC_MUSIC_RATE

    // ======== stores
    CMusicDb m_db;
    MyFunctions m_fn;

    // ======== engine
    HSTREAM m_stream = 0; // the played tempo stream, 0 = no song
    float m_fileRate = 0;
    HSOUNDFONT m_soundFont = 0;
    // What MIDI songs play with when the chosen sound font is missing, told at the first
    // MIDI song; a note of silence (no font at all) at every MIDI song.
    std::string m_soundFontNote;
    bool m_soundFontSilent = false;
    bool m_soundFontNoteShown = false;
    int m_audioStarted = 0;
    // The device opening on its worker: whether a device opened, and the error code if not.
    std::future<std::pair<bool, int>> m_audioOpening;
    bool m_audioChosenDevice = false;
    // Seconds the output has waited for a sound server (-1: it plays); whether the
    // caller was told, or the output has played (nothing to tell then).
    int m_outputAwaitedSeconds = -1;
    bool m_noOutputTold = false;

    // ======== song
    int m_currentList = 0; // 0 none, 1..3 a song list, 4 direct
    int m_currentRow = -1;
    int m_listType = 0;
    int m_namingMode = 0;
    std::string m_prevPath;
    int m_prevRow = -1;
    int m_prevList = 0;
    int m_prevListType = 0;
    int m_prevNaming = 0;
    std::string m_danceName;

    // ======== song lists
    std::vector<CMemArray> m_rows[3];
    int m_selectedRow[3] = {-1, -1, -1};
    int m_lastOpenedRow[3] = {-1, -1, -1};
    CSongRowDrag m_drag;
    bool m_savedAtExit = false;

    // ======== timers
    CPageTimers m_timers{*this};

    // ======== settings
    Mp3PageSettings m_set;
};
