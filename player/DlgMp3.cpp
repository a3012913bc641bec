// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page: construction, its controls and the small handlers of the page.
#include "player/DlgMp3.h"
#include "player/Mp3DanceTimer.h"
#include "player/Mp3Jukebox.h"
#include "player/Mp3Layout.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Markers.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Search.h"
#include "player/Mp3Sources.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3Transport.h"

#include "platform/win/DataExchange.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "controls/DpiMsg.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/FailureReport.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// Handed to SetBitmaps as the colour to treat as transparent; icons carry their own mask and do
// not need it.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The page's picture buttons: id, icon (or bitmap when negative) and tooltip.
struct PictureButton {
    UINT id;
    int image; // > 0 icon id, < 0 bitmap id
    // Null for a button without a tooltip; both tooltip functions skip such an entry.
    const char* tip;
};

// Entry i belongs to m_buttons[i] throughout: binding, pictures, tooltips and the lookup in Button
// all rely on that shared index.
constexpr PictureButton kPictureButtons[] = {
    {IDC_MUSIC_PLAY_PAUSE, 308, "PLAY/PAUSE the music"},
    {IDC_MUSIC_STOP, 310, "STOP & REWIND the music"},
    {IDC_MUSIC_FORWARD, 305, "FAST FORWARD the music 5 seconds"},
    {IDC_MUSIC_REWIND, 479, "FAST REWIND the music 5 seconds"},
    {IDC_MUSIC_FADE_IN, 480, "Fade in the music"},
    {IDC_MUSIC_FADE_OUT, 481, "Fade out the music"},
    {IDC_MUSIC_PLAY_NEXT_QUEUED, 306, "PLAY the next queued song"},
    {IDC_MUSIC_FIND_LYRICS, -355, "Display the Lyrics search dialog"},
    {IDC_MUSIC_SHOW_LYRICS, 312, "Show the lyrics"},
    {IDC_MUSIC_QUEUE_LYRICS, 324, "Show lyrics for the queued music"},
    {IDC_MUSIC_QUEUE_DELETE, 325, "Delete one/all items from the queued list"},
    {IDC_MUSIC_LIST1_OPEN_PLAYLIST, 334, "Select a playlist to display in the listbox"},
    {IDC_MUSIC_LIST1_BROWSE_FOLDER, 336, "Select a folder to display in the listbox"},
    {IDC_MUSIC_LIST1_SAVE_PLAYLIST, 327, "Save the listbox to a playlist"},
    {IDC_MUSIC_LIST1_SEARCH, 333, "Display the search dialog "},
    {IDC_MUSIC_LIST1_RELOAD, 326, "Reload the playlist/folder"},
    {IDC_MUSIC_LIST1_UNMARK, 325, "Delete one/all marks"},
    {IDC_MUSIC_LIST1_LYRICS_SEARCH, 335, "Toggle lyrics on/off"},
    {IDC_MUSIC_LIST2_OPEN_PLAYLIST, 334, "Select a playlist to display in the listbox"},
    {IDC_MUSIC_LIST2_BROWSE_FOLDER, 336, "Select a folder to display in the listbox"},
    {IDC_MUSIC_LIST2_SAVE_PLAYLIST, 327, "Save the listbox to a playlist"},
    {IDC_MUSIC_LIST2_SEARCH, 333, "Display the search dialog "},
    {IDC_MUSIC_LIST2_RELOAD, 326, "Reload the playlist/folder"},
    {IDC_MUSIC_LIST2_UNMARK, 325, "Delete one/all marks"},
    {IDC_MUSIC_LIST2_LYRICS_SEARCH, 335, "Toggle lyrics on/off"},
    {IDC_MUSIC_LIST3_OPEN_PLAYLIST, 334, "Select a playlist to display in the listbox"},
    {IDC_MUSIC_LIST3_BROWSE_FOLDER, 336, "Select a folder to display in the listbox"},
    {IDC_MUSIC_LIST3_SAVE_PLAYLIST, 327, "Save the listbox to a playlist"},
    {IDC_MUSIC_LIST3_SEARCH, 333, "Display the search dialog "},
    {IDC_MUSIC_LIST3_RELOAD, 326, "Reload the playlist/folder"},
    {IDC_MUSIC_LIST3_UNMARK, 325, "Delete one/all marks"},
    {IDC_MUSIC_LIST3_LYRICS_SEARCH, 335, "Toggle lyrics on/off"},
    {IDC_MUSIC_RESET, 326, "Reset music settings to init values"},
    {IDC_MUSIC_SAVE_SETTINGS, 327, "Save music settings"},
    {IDC_MUSIC_COMMENT, -413, "Insert a comment for the music"},
    {IDC_MUSIC_AUTO_LOOP, 328, "Auto values for the loop"},
    {IDC_MUSIC_LOOP_START_HERE, 328, "Set start value for the loop"},
    {IDC_MUSIC_LOOP_STOP_HERE, 328, "Set stop value for the loop"},
    {IDC_MUSIC_KEYCHANGE_HERE, 328, "Start value for the keychange"},
    {IDC_MUSIC_MARKER_PREVIOUS, 483, "Move to the previous marker"},
    {IDC_MUSIC_MARKER_NEXT, 482, "Move to the next marker"},
    {IDC_MUSIC_MARKER_MAKE, 328, "Make a mark at the current position"},
    {IDC_MUSIC_MARKER_DELETE, 325, "Delete the selected marker"},
    {IDC_MUSIC_MARKER_FLAG, 508, "Flag the selected marker"},
    {IDC_MUSIC_MARKER_COMMENT, -413, "Add a comment to the selected marker"},
    {IDC_MUSIC_BREAK, -348, "Start the breaktimer"},
    {IDC_MUSIC_SQUARE_ID, -350, "Display the Square ID dialog"},
    {IDC_MUSIC_QUEUE_UP, 483, nullptr},
    {IDC_MUSIC_QUEUE_DOWN, 482, nullptr},
};
// The loops over the table index m_buttons with the same i, so that array needs room for as many
// buttons. A new entry stops the build here until the count is looked at.
static_assert(std::size(kPictureButtons) == 49);

// The sign of image picks the kind of resource: 308 loads icon 308, -413 loads bitmap 413. The
// colours and transparency are set again with each picture, so a changed picture looks like the
// first one.
void SetPicture(CButtonST& b, int image)
{
    if (image > 0)
        b.SetIcon(UINT(image));
    else
        b.SetBitmaps(UINT(-image), kMagenta);
    b.OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
    b.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
    b.DrawTransparent();
}

// These three tables are indexed from 0, while the page's methods number the lists from 1.
constexpr UINT kListIds[3] = {IDC_MUSIC_LIST1, IDC_MUSIC_LIST2, IDC_MUSIC_LIST3};
constexpr UINT kComboIds[3] = {IDC_MUSIC_LIST1_SOURCE, IDC_MUSIC_LIST2_SOURCE, IDC_MUSIC_LIST3_SOURCE};
constexpr UINT kLyricsSearchIds[3] = {IDC_MUSIC_LIST1_LYRICS_SEARCH, IDC_MUSIC_LIST2_LYRICS_SEARCH,
                                      IDC_MUSIC_LIST3_LYRICS_SEARCH};

// Whether the window is the outer window or lies inside it.
bool IsWithin(HWND outer, HWND wnd)
{
    // Climbs from wnd through its parents, so a child such as a list's header counts as inside,
    // and a window counts as within itself. A null outer, a control not created yet, matches
    // nothing.
    for (CWnd* w = outer ? CWnd::FromHandle(wnd) : nullptr; w; w = w->GetParent())
        if (w->m_hWnd == outer)
            return true;
    return false;
}

void Show(CWnd& page, std::initializer_list<UINT> ids, bool show)
{
    // An id with no control on the page is skipped.
    for (UINT id : ids)
        if (CWnd* c = page.GetDlgItem(int(id)))
            c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

// This map is asked first. OnCommand and OnNotify pass on to the features only what the base call,
// and with it this map, did not handle.
BEGIN_MESSAGE_MAP(CDlgMp3, CDialogEx)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_DROPFILES()
    ON_WM_LBUTTONDOWN()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(UWM_QUICKLIST_GETITEM, OnGetListCell)
    ON_EN_CHANGE(IDC_FOCUS_SINK, OnCommandEditChange)
    ON_EN_KILLFOCUS(IDC_MUSIC_RATE, OnRatingKillFocus)
    ON_NOTIFY(HDN_ITEMCHANGED, 0, OnHeaderItemChanged)
    ON_BN_CLICKED(IDC_MUSIC_SQUARE_ID, OnSquareIdButton)
    ON_NOTIFY(NM_RDBLCLK, IDC_MUSIC_LIST1, OnListRightDoubleClick)
    ON_NOTIFY(NM_RDBLCLK, IDC_MUSIC_LIST2, OnListRightDoubleClick)
    ON_NOTIFY(NM_RDBLCLK, IDC_MUSIC_LIST3, OnListRightDoubleClick)
    ON_NOTIFY(HDN_ITEMCLICK, 0, OnHeaderItemClick)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_BN_CLICKED(IDC_MUSIC_ENTER, OnCancel)
    ON_BN_CLICKED(IDC_MUSIC_RESET, OnResetButton)
    ON_BN_CLICKED(IDC_MUSIC_SAVE_SETTINGS, OnSaveButton)
    ON_BN_CLICKED(IDC_MUSIC_COMMENT, OnCommentButton)
    ON_BN_CLICKED(IDC_MUSIC_TRACKING, OnTrackingToggle)
    // tempo, pitch, speed, volume; dance and break timers
    ON_MESSAGE(UWM_SLIDER_MOVING, OnSliderMessage)
    ON_MESSAGE(UWM_SLIDER_MOVED, OnSliderMessage)
    ON_MESSAGE(UWM_AUDIO_OPENED, OnAudioOpened)
END_MESSAGE_MAP()

CDlgMp3::CDlgMp3(CWnd* parent) : CDialogEx(IDD, parent)
{
    // Each feature is built after the features it calls, and holds them from then on.
    m_lyrics = std::make_unique<CMp3Lyrics>(*this);
    m_transport = std::make_unique<CMp3Transport>(*this, *m_lyrics);
    m_markers = std::make_unique<CMp3Markers>(*this, *m_transport);
    m_songQueue = std::make_unique<CMp3Queue>(*this, *m_lyrics, *m_transport);
    m_danceTimer = std::make_unique<CMp3DanceTimer>(*this, *m_transport, *m_songQueue);
    m_jukebox = std::make_unique<CMp3Jukebox>(*this, *m_lyrics, *m_transport, *m_songQueue);
    m_tempo = std::make_unique<CMp3Tempo>(*this, *m_lyrics, *m_transport, *m_markers, *m_songQueue, *m_jukebox);
    m_search = std::make_unique<CMp3Search>(*this, *m_lyrics);
    m_sources = std::make_unique<CMp3Sources>(*this, *m_songQueue);
    m_layout = std::make_unique<CMp3Layout>(*this, *m_lyrics, *m_markers, *m_songQueue);
    // The order in which they hear the page.
    m_features = {m_lyrics.get(), m_transport.get(),  m_markers.get(), m_songQueue.get(), m_jukebox.get(),
                  m_tempo.get(),  m_danceTimer.get(), m_search.get(),  m_sources.get(),   m_layout.get()};
}

BOOL CDlgMp3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Three stages: the message map, then the features in the order of m_features, then the song
    // lists. The first to return TRUE ends the search, so a feature can keep a command from those
    // behind it.
    if (CDialogEx::OnCommand(wParam, lParam))
        return TRUE;
    // The low word is the control's id, the high word its notification code.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (CMp3Feature* f : m_features)
        if (f->OnCommand(id, code))
            return TRUE;
    return OnListCommand(id, code);
}

BOOL CDlgMp3::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CDialogEx::OnNotify(wParam, lParam, result))
        return TRUE;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    for (CMp3Feature* f : m_features)
        if (f->OnNotify(UINT(hdr->idFrom), hdr->code, result))
            return TRUE;
    // The features receive just the id and code; the song lists also get the full header, because
    // list notifications carry more data behind it.
    return OnListNotify(UINT(hdr->idFrom), hdr->code, reinterpret_cast<NMHDR*>(lParam), result);
}

// Defined here because destroying the unique_ptr members needs the complete feature types, which
// the headers above supply.
CDlgMp3::~CDlgMp3() = default;

CButtonST* CDlgMp3::Button(int id)
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        if (int(kPictureButtons[i].id) == id)
            return &m_buttons[i];
    // Null for an id outside the picture table, so callers test the result before using it.
    return nullptr;
}

void CDlgMp3::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_FOCUS_SINK, m_commandSink);
    DDX_Control(dx, IDC_MUSIC_TITLE, m_title);
    DDX_Control(dx, IDC_MUSIC_PEAK_METER, m_peakMeter);
    for (int i = 0; i < 3; ++i) {
        DDX_Control(dx, kListIds[i], m_list[i]);
        DDX_Control(dx, kComboIds[i], m_combo[i]);
    }
    DDX_Control(dx, IDC_MUSIC_RATE_SPIN, m_ratingSpin);
    DDX_Control(dx, IDC_MUSIC_TRACKING, m_trackingToggle);
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        DDX_Control(dx, kPictureButtons[i].id, m_buttons[i]);

    for (int i = 0; i < 3; ++i)
        DDX_CBString(dx, kComboIds[i], m_comboText[i]);
    DDX_Text(dx, IDC_MUSIC_LIST1_COUNT, m_rowCount[0]);
    DDX_Text(dx, IDC_MUSIC_LIST2_COUNT, m_rowCount[1]);
    DDX_Text(dx, IDC_MUSIC_LIST3_COUNT, m_rowCount[2]);
    DDX_Text(dx, IDC_FOCUS_SINK, m_commandText);
    DDX_Check(dx, IDC_MUSIC_TRACKING, m_trackingCheck);
    DDX_Text(dx, IDC_MUSIC_RATE, m_rating);
    // The features exchange their own controls in the same pass, so one UpdateData moves the whole
    // page. A handler that calls it affects their fields too.
    for (CMp3Feature* f : m_features)
        f->DataExchange(dx);
}

void CDlgMp3::InitTooltips()
{
    m_tooltip.Create(this, TRUE);
    m_tooltip.SetShadow(10, 10, 50, TRUE, 7, 7);
    // Tools are registered by the address of the button objects, so the controls must be bound by
    // a data exchange before this runs.
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        if (kPictureButtons[i].tip)
            m_tooltip.AddTool(&m_buttons[i], kPictureButtons[i].tip);
    m_tooltip.AddTool(GetDlgItem(IDC_MUSIC_MARKER_AUTO_MEMORY), "Auto memory for markers");
    m_tooltip.AddTool(GetDlgItem(IDC_MUSIC_MARKER_LOCK), "Lock markers");
    m_tooltip.AddTool(GetDlgItem(IDC_MUSIC_MARKER_FADE_IN), "Fade in on play");
    m_tooltip.AddTool(&m_trackingToggle, "Toggle tracking on/off");
    m_tooltip.AddTool(&m_markers->MarkersToggle(), "Toggle markers on/off");
    m_tooltip.AddTool(&m_transport->AutostartToggle(), "Toggle autostart on/off");
    m_tooltip.AddTool(&m_lyrics->LyricsOnPlayToggle(), "Toggle show lyrics on play on/off");
    m_tooltip.AddTool(GetDlgItem(IDC_MUSIC_LOOP), "Toggle loop on/off");
    // The tip is the combo's text as it stands in m_comboText at this moment; this function does
    // not follow later changes.
    for (int i = 0; i < 3; ++i)
        m_tooltip.AddTool(&m_combo[i], m_comboText[i]);
}

void CDlgMp3::SetButtonTip(UINT id, bool add)
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i) {
        // Skips buttons without a tip and lets the call pass without effect while the button or
        // the tooltip window does not exist yet.
        if (kPictureButtons[i].id != id || !kPictureButtons[i].tip || !m_buttons[i].m_hWnd || !m_tooltip.m_hWnd)
            continue;
        if (add)
            m_tooltip.AddTool(&m_buttons[i], kPictureButtons[i].tip);
        else
            m_tooltip.RemoveTool(&m_buttons[i]);
    }
}

void CDlgMp3::InitButtonImages()
{
    for (CMFCButton* toggle : {&m_transport->AutostartToggle(), &m_lyrics->LyricsOnPlayToggle(), &m_trackingToggle,
                               &m_markers->MarkersToggle()})
        toggle->SetImage(211, 206);
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        SetPicture(m_buttons[i], kPictureButtons[i].image);
}

void CDlgMp3::SetPlayButtonIcon(bool stopped)
{
    // 308 is also the picture the table gives this button at start, so a fresh page already shows
    // the stopped state; 307 stands for playing.
    if (CButtonST* b = Button(IDC_MUSIC_PLAY_PAUSE); b && b->m_hWnd)
        SetPicture(*b, stopped ? 308 : 307);
}

void CDlgMp3::SetCommentButtonImage(bool hasComment)
{
    // Without a comment the button goes back to -413, its picture in the table.
    if (CButtonST* b = Button(IDC_MUSIC_COMMENT); b && b->m_hWnd)
        SetPicture(*b, hasComment ? -485 : -413);
}


void CDlgMp3::ShowTitle(const std::string& text)
{
    // Longer titles get a smaller font: up to 38 bytes use 18, 39 to 47 use 14, 48 and more use
    // 12. The length is in bytes, so a multi-byte character counts more than once.
    const int size = text.size() >= 48 ? 12 : (text.size() >= 39 ? 14 : 18);
    if (m_title.m_hWnd)
        m_title.SetFontSize(size).SetText(text);
}

// The title control itself holds the title; there is no separate copy here, so what ShowTitle last
// set is what this returns.
std::string CDlgMp3::SongTitle() const { return m_title.GetText(); }

void CDlgMp3::ShowLevel(int value)
{
    if (m_peakMeter.m_hWnd)
        m_peakMeter.SetData(&value, 0, 1);
}

bool CDlgMp3::IsTrackRowPending() const { return m_transport->IsTrackRowPending(); }

float CDlgMp3::DetectedBpm() { return m_tempo->DetectedBpm(); }

bool CDlgMp3::IsSongLoaded() const
{
    if (!m_title.m_hWnd)
        return false;
    const std::string t = m_title.GetText();
    // A song counts as loaded when the title is neither empty nor the welcome text. Changing that
    // text where it is shown means changing it here, and any other message put into the title
    // would look like a song.
    return !t.empty() && t != "Welcome to Mirtal";
}

void CDlgMp3::RestoreFocus(int refresh)
{
    // Cleared before UpdateData(FALSE), which would otherwise write old command text back into the
    // sink.
    m_commandText.clear();
    if (m_commandSink.m_hWnd)
        m_commandSink.SetFocus();
    if (refresh && m_hWnd)
        UpdateData(FALSE);
}

void CDlgMp3::TakeBackFocus()
{
    // Takes the focus when no window of the program has it or when it lies in the page's own
    // top-level window. A separate dialog keeps its focus, and the page is only refreshed.
    if (const CWnd* focus = CWnd::GetFocus(); !focus || focus->GetTopLevelParent() == GetTopLevelParent())
        RestoreFocus(1);
    else if (m_hWnd)
        UpdateData(FALSE);
}

void CDlgMp3::OnCommandEditChange()
{
    // Emptying the edit raises another change notification. The test for empty text ends that
    // second round, which would otherwise repeat without end.
    if (m_commandSink.m_hWnd && !m_commandSink.GetWindowText().empty())
        m_commandSink.SetWindowText("");
    m_commandText.clear();
}

void CDlgMp3::OnLButtonDown(UINT flags, CPoint point)
{
    RestoreFocus(1);
    CDialogEx::OnLButtonDown(flags, point);
}

void CDlgMp3::OnRatingKillFocus()
{
    UpdateData(TRUE);
    // Publishes the rating to the global, since UpdateData alone fills just the page's member.
    g_songRating = m_rating;
}


// The non-zero result marks the notification as handled, so a right double click on a song list
// has no further effect.
void CDlgMp3::OnListRightDoubleClick(NMHDR*, LRESULT* result) { *result = 1; }

void CDlgMp3::OnDropFiles(HDROP drop)
{
    // Room for a path of 260 characters and its terminator. Index 0 below takes the first dropped
    // file; further files of the same drop are ignored.
    char name[261] = {};
    ::DragQueryFile(drop, 0, name, sizeof name);
    DropFile(name);
    RestoreFocus(1);
    ::DragFinish(drop);
}

// ---- song lists (the rows a list shows; their sources come with the list loaders)

void CDlgMp3::SetSongRows(int list, const std::vector<CMemArray>& rows)
{
    // Lists are numbered 1 to 3 and stored at 0 to 2; another number changes nothing.
    if (list < 1 || list > 3)
        return;
    m_rows[list - 1] = rows;
    RefreshListCount(list);
}

// Must return a reference, so a number out of range is clamped: 0 gives list 1, 7 gives list 3.
// The reference shows the live rows, which the next SetSongRows replaces.
const std::vector<CMemArray>& CDlgMp3::SongRows(int list) const { return m_rows[std::clamp(list, 1, 3) - 1]; }

void CDlgMp3::OpenListRow(int list, int row)
{
    // Also catches the -1 that a list reports when no row is selected, so Return in such a list
    // opens nothing.
    if (list < 1 || list > 3 || row < 0 || row >= int(m_rows[list - 1].size()))
        return;
    m_selectedRow[list - 1] = row;
    // Column 3 of a row holds the song's path.
    g_selectedSongPath = m_rows[list - 1][size_t(row)].GetCol(3);
    OpenSong(list, row, g_selectedSongPath, m_set.listType[list - 1], 1, m_set.namingMode[list - 1]);
}


LRESULT CDlgMp3::OnSliderMessage(WPARAM id, LPARAM)
{
    // Serves both the moving and the moved message, so the tempo feature follows a drag while it
    // lasts.
    m_tempo->OnSliderMoved(UINT(id));
    // The 0 leaves out the refresh, so a drag does not rewrite the page's fields at each step.
    RestoreFocus(0);
    return 0;
}

void CDlgMp3::OnTimer(UINT_PTR id)
{
    // A tick of a timer that has been stopped meanwhile is dropped.
    if (!m_timers.IsArmed(id))
        return;
    // The ticks that run several times a second while playing leave the page's
    // fields alone: they skip the exchange, which reads and compares every edit,
    // combo box and check box of the page (the poll does it when it acts on them).
    const bool exchange = m_hWnd && id != kTimerPoll && id != kTimerDance && id != kTimerMarkerTime;
    // The tick handlers work on the members: this reads the fields before them and the call at the
    // end shows what they changed. Skipping one of the two would lose edits or hide results.
    if (exchange)
        UpdateData(TRUE);
    // Asks the features in order and stops at the first that claims the tick. The switch runs only
    // if none of them did.
    if (std::none_of(m_features.begin(), m_features.end(), [id](CMp3Feature* f) { return f->OnTick(id); }))
        switch (id) {
        case kTimerRefocus: TakeBackFocus(); break;
        case kTimerAutoScroll: SendCommand(CMD_SCROLL_LYRICS); break;
        case kTimerTrackLabels:
        case kTimerLyricsShown:
            // These two timers fire once: stop, then repaint the page.
            m_timers.Stop(id);
            Invalidate();
            break;
        case kTimerMarkRow:
            m_timers.Stop(kTimerMarkRow);
            MarkRow(m_currentList, m_currentRow, g_currentSongPath);
            break;
        case kTimerAudioRetry: OpenAudioDevice(); break;
        case kTimerDpiNotice: {
            // Stopped before the dialog opens, because a modal dialog keeps dispatching timer
            // messages and a further tick would open a second notice.
            m_timers.Stop(kTimerDpiNotice);
            CDpiMsg notice(this);
            notice.DoModal();
            break;
        }
        default: break;
        }
    if (exchange)
        UpdateData(FALSE);
}

void CDlgMp3::ReloadSettings()
{
    m_db.BeginBatch();
    LoadMp3PageSettings(m_db, m_set, false);
    // Values of 500 or less leave the BASS buffer setting as it is; 500 ms is the library's own
    // default.
    if (m_set.bassBuffer > 500)
        BASS_SetConfig(BASS_CONFIG_BUFFER, DWORD(m_set.bassBuffer));
    // The compressed view overrides the stored setting, in memory only; the database value is not
    // written here.
    if (g_compressedView)
        m_set.bothTempoValues = 0;
    m_db.CommitBatch();
    TakeSortSettings(false);
    // Without a window the settings are still taken over; the rest works on controls and has to
    // wait until they exist.
    if (!m_hWnd)
        return;

    for (CQuickList& list : m_list)
        for (int c = 5; c >= 0; --c)
            list.DeleteColumn(c);
    m_layout->ApplyShapeSettings();
    Show(*this, {IDC_MUSIC_LIST1_COUNT, IDC_MUSIC_LIST2_COUNT, IDC_MUSIC_LIST3_COUNT}, !m_set.hideRowCounts);
    for (CMp3Feature* f : m_features)
        f->SettingsReloaded();

    // The rating controls need both conditions: the setting switched on and the normal view.
    Show(*this, {IDC_MUSIC_RATE, IDC_MUSIC_RATE_SPIN, IDC_MUSIC_RATE_CAPTION}, m_set.rateActive && !g_compressedView);
    if (m_set.focusTimer)
        m_timers.Arm(kTimerRefocus, 10000);
    else
        m_timers.Stop(kTimerRefocus);
    // Comes after the new settings have reached the features, so the reload works with the new
    // values.
    m_sources->ReloadList(1);
    m_sources->ReloadList(2);
    m_sources->ReloadList(3);
    if (g_playing && g_autoScrollSec != 0)
        m_timers.Arm(kTimerAutoScroll, UINT(g_autoScrollSec));
    m_tempo->ApplyAttributes();
    m_layout->ApplyPageColors();
    m_layout->ApplyLayout();
    RestoreFocus(1);
}

void CDlgMp3::OnWindowPosChanged(WINDOWPOS* pos)
{
    CDialogEx::OnWindowPosChanged(pos);
    // The layout feature is made in the constructor, before there is a window, so it is there even
    // for position messages that arrive during creation.
    m_layout->ApplyLayout();
}

int CDlgMp3::SongListOf(HWND wnd) const
{
    // Gives 1 to 3, or 0 when the window lies in none of the lists; HandleKey uses that 0 as "no
    // list".
    for (int i = 0; i < 3; ++i)
        if (IsWithin(m_list[i].m_hWnd, wnd))
            return i + 1;
    return 0;
}

BOOL CDlgMp3::PreTranslateMessage(MSG* msg)
{
    // The tooltip has to see the message before HandleKey may consume it.
    if (g_tooltipsOn && m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    if (msg->message == WM_KEYDOWN && HandleKey(*msg))
        return TRUE;
    // Every other key goes on to its control and, through the main window's own
    // pre-translation, to its key dispatcher (unless KeepsKey holds it back).
    return CDialogEx::PreTranslateMessage(msg);
}

bool CDlgMp3::HandleKey(const MSG& msg)
{
    const int list = SongListOf(msg.hwnd);
    // Backspace removes the selected row when a song list has the focus. Elsewhere it returns
    // false, so the key reaches its control and an edit can still erase text.
    if (msg.wParam == VK_BACK) {
        if (list)
            RemoveSelectedRow(list);
        return list != 0;
    }
    if (msg.wParam != VK_RETURN)
        return false;
    // The marker list is tested before the song lists: Return there moves playback to the selected
    // marker.
    if (IsWithin(m_markers->MarkersList().m_hWnd, msg.hwnd)) {
        m_markers->SeekToSelectedMarker();
        return true;
    }
    if (!list)
        return false;
    // GetKeyState is negative while the key is held down. Return then queues the row; without Ctrl
    // it opens the row.
    if (GetKeyState(VK_CONTROL) < 0)
        m_songQueue->QueueSelectedRow(list);
    else
        OpenListRow(list, m_list[list - 1].GetSelectionMark());
    return true;
}

bool CDlgMp3::KeepsKey(const MSG& msg) const
{
    // Speaks only for key presses aimed at the page or a window inside it.
    if (msg.message != WM_KEYDOWN || !IsWithin(m_hWnd, msg.hwnd))
        return false;
    if (msg.wParam == VK_BACK)
        return true;
    // With Ctrl held, a key is kept back if KeyName has a name for it. An unnamed key goes on to
    // the dispatcher.
    return GetKeyState(VK_CONTROL) < 0 && !m_fn.KeyName(int(msg.wParam)).empty();
}

std::string CDlgMp3::SaveAtExit()
{
    if (m_savedAtExit)
        return {};
    // Set before the parts run, so a second call returns at once with an empty string, even if the
    // first one failed.
    m_savedAtExit = true;
    // The rest of the program's end still runs when a part fails (a full disk).
    std::string failed;
    // Runs one part in its own try block, so a database error in the histories does not stop the
    // queue from being saved. Other kinds of exception are not caught and leave SaveAtExit.
    const auto save = [&](const char* what, const std::function<void()>& part) {
        try {
            part();
        } catch (const CppSQLite3Exception& e) {
            // Drops a batch the failed part may have left open on m_db, so that the next part does
            // not start inside it.
            m_db.AbortBatch();
            // The line break goes between messages, so two failures give two lines with no empty
            // line at the end.
            if (!failed.empty())
                failed += '\n';
            failed.append(what).append(" could not be saved: ").append(failure::Words(e));
        }
    };
    save("The list histories", [this] { m_sources->SaveComboHistories(); });
    save("The queue", [this] { m_songQueue->SaveQueue(); });
    // Empty when both parts were saved; otherwise one line for each failure, for the caller to
    // show.
    return failed;
}
