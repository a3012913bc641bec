// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's shape: settings read again after the options, the places of
// its controls for the page's size, the number of song lists and the normal,
// compressed and large views, the switch between the song lists and the lyrics
// view, the page's colours and list fonts, and the keys that arrive on it.
#include "player/Mp3Layout.h"

#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3DanceTimer.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Markers.h"

#include "platform/win/Input.h"
#include "platform/win/PropertyGrid.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "texts/HtmlEditCtrl2.h"

#include <initializer_list>

namespace {

// Places and shows the controls of the music page for its current size and view. ApplyLayout is
// the centre: it runs on kLayoutChanged and on the way back from the lyrics view, and hands over
// to ApplyLargeLayout when g_largeLayout is set. PlaceSongLists works out the width of one list,
// which AdjustColumnWidths and PlaceListButtonRows then need for columns, source boxes and
// buttons, so it has to run first. Most controls sit at fixed pixels; the lists, the lyrics view
// and right-aligned clocks follow the page's size. m_listsShown and the lyrics feature's own flag
// tell which of the two views is up, and ToggleLyricsView changes them together.
constexpr UINT kListIds[3] = {IDC_MUSIC_LIST1, IDC_MUSIC_LIST2, IDC_MUSIC_LIST3};
// These tables and the per-list settings count the lists from 0, while SongList, SourceCombo and
// the font targets count from 1, hence the i + 1 in the calls below.
constexpr UINT kComboIds[3] = {IDC_MUSIC_LIST1_SOURCE, IDC_MUSIC_LIST2_SOURCE, IDC_MUSIC_LIST3_SOURCE};
constexpr UINT kRowCountIds[3] = {IDC_MUSIC_LIST1_COUNT, IDC_MUSIC_LIST2_COUNT, IDC_MUSIC_LIST3_COUNT};
// The seven buttons above each song list: playlist, folder, save, search, reload, marks, lyrics.
constexpr UINT kListButtons[3][7] = {
    {IDC_MUSIC_LIST1_OPEN_PLAYLIST, IDC_MUSIC_LIST1_BROWSE_FOLDER, IDC_MUSIC_LIST1_SAVE_PLAYLIST,
     IDC_MUSIC_LIST1_SEARCH, IDC_MUSIC_LIST1_RELOAD, IDC_MUSIC_LIST1_UNMARK, IDC_MUSIC_LIST1_LYRICS_SEARCH},
    {IDC_MUSIC_LIST2_OPEN_PLAYLIST, IDC_MUSIC_LIST2_BROWSE_FOLDER, IDC_MUSIC_LIST2_SAVE_PLAYLIST,
     IDC_MUSIC_LIST2_SEARCH, IDC_MUSIC_LIST2_RELOAD, IDC_MUSIC_LIST2_UNMARK, IDC_MUSIC_LIST2_LYRICS_SEARCH},
    {IDC_MUSIC_LIST3_OPEN_PLAYLIST, IDC_MUSIC_LIST3_BROWSE_FOLDER, IDC_MUSIC_LIST3_SAVE_PLAYLIST,
     IDC_MUSIC_LIST3_SEARCH, IDC_MUSIC_LIST3_RELOAD, IDC_MUSIC_LIST3_UNMARK, IDC_MUSIC_LIST3_LYRICS_SEARCH}};
// The buttons above the lists stand 35 pixels apart, so neighbours overlap by 3 pixels.
constexpr int kButtonSize = 38;

// A control's place in pixels of the page's client area.
struct Place {
    UINT id;
    int x, y, w, h;
};

// An id without a control on the page is passed over, so the tables below need no check of their
// own. Moving does not change whether a control is visible.
void Move(CWnd& page, UINT id, int x, int y, int w, int h)
{
    if (CWnd* c = page.GetDlgItem(int(id)))
        c->MoveWindow(x, y, w, h);
}

void Move(CWnd& page, std::initializer_list<Place> places)
{
    for (const Place& p : places)
        Move(page, p.id, p.x, p.y, p.w, p.h);
}

void Show(CWnd& page, std::initializer_list<UINT> ids, bool show)
{
    for (UINT id : ids)
        if (CWnd* c = page.GetDlgItem(int(id)))
            c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Takes the list from 0 to 2 and covers its seven buttons and the source box, but neither the list
// itself nor its row count; callers handle those.
void ShowListControls(CWnd& page, int list, bool show)
{
    for (UINT id : kListButtons[list])
        Show(page, {id}, show);
    Show(page, {kComboIds[list]}, show);
}

// The five slots stand for list columns 0, 1, 2, 4 and 5; the path in column 3 has no stored width
// because it stays at 0. The pointer leads to the global itself, so callers can write through it.
// Neither index is checked: list must be 0 to 2 and slot 0 to 4.
int* ColumnWidthGlobals(int list, int slot)
{
    int* const g[3][5] = {{&g_colWidth1_0, &g_colWidth1_1, &g_colWidth1_2, &g_colWidth1_3, &g_colWidth1_4},
                          {&g_colWidth2_0, &g_colWidth2_1, &g_colWidth2_2, &g_colWidth2_3, &g_colWidth2_4},
                          {&g_colWidth3_0, &g_colWidth3_1, &g_colWidth3_2, &g_colWidth3_3, &g_colWidth3_4}};
    return g[list][slot];
}

// Column headings the naming mode gives when the settings leave them empty.
// "Global" is what the options store for a heading the caller did not name: the
// heading then follows the list's naming mode.
void CompleteHeaders(int naming, std::string& first, std::string& second)
{
    // Each heading is completed by itself, so a named one stays beside a default. With both
    // unnamed, naming 0 gives "Label" and "Title", other modes give "Title" and "Label".
    const auto unnamed = [](const std::string& t) { return t.empty() || t == "Global" || t == "global"; };
    if (unnamed(first))
        first = naming != 0 ? "Title" : "Label";
    if (unnamed(second))
        second = naming != 0 ? "Label" : "Title";
}

} // namespace

// ---- settings reload ---------------------------------------------------------------


void CMp3Layout::BuildListColumns()
{
    // Inserts all six columns for each list and removes none, so a list has to come here without
    // columns. The order is fixed because the widths are later set by column number; a column that
    // is not wanted gets width 0 instead of being left out.
    for (int i = 0; i < 3; ++i) {
        CQuickList& list = m_view.SongList(i + 1);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | (g_gridLines ? LVS_EX_GRIDLINES : 0));
        std::string first = m_view.Settings().header1[i], second = m_view.Settings().header2[i];
        CompleteHeaders(m_view.Settings().namingMode[i], first, second);
        int w[5];
        for (int slot = 0; slot < 5; ++slot)
            w[slot] = *ColumnWidthGlobals(i, slot);
        // Naming mode 2 shows a single name column: it stands in column 1 under the first heading,
        // column 0 has no heading, and the second heading is not used.
        if (m_view.Settings().namingMode[i] == 2) {
            list.InsertColumn(0, "", LVCFMT_LEFT, w[0]);
            list.InsertColumn(1, first, LVCFMT_LEFT, w[1]);
        } else {
            list.InsertColumn(0, first, LVCFMT_LEFT, w[0]);
            list.InsertColumn(1, second, LVCFMT_LEFT, w[1]);
        }
        list.InsertColumn(2, "Rate", LVCFMT_LEFT, w[2]);
        list.InsertColumn(3, "Path", LVCFMT_LEFT, 0);
        // From here slot and column differ by one, since the path column before it has no slot:
        // w[3] belongs to column 4 and w[4] to column 5.
        list.InsertColumn(4, "Length", LVCFMT_LEFT, w[3]);
        list.InsertColumn(5, "Comment", LVCFMT_LEFT, w[4]);
    }
}

// ---- colours and fonts -------------------------------------------------------------

void CMp3Layout::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_ANALOG_CLOCK, m_analogClock);
    DDX_Control(dx, IDC_MUSIC_DIGITAL_CLOCK, m_digitalClock);
}

void CMp3Layout::OnEvent(Mp3Event event)
{
    switch (event) {
    case Mp3Event::kLayoutChanged: ApplyLayout(); break;
    case Mp3Event::kSongListsBack: ShowSongLists(true); break;
    // The check makes the event harmless when repeated: ToggleLyricsView switches either way, and
    // a second call without it would bring the lists back.
    case Mp3Event::kLyricsViewWanted:
        if (AreSongListsShown())
            ToggleLyricsView();
        break;
    default: break;
    }
}

void CMp3Layout::StartClocks()
{
    m_analogClock.SetBitmaps(147, 148);
    CRect r;
    m_analogClock.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, but MoveWindow on a child wants those of the page.
    // The corner stays where it was and only the size follows the clock face; a face without a
    // size leaves the control alone.
    m_view.Window().ScreenToClient(&r);
    const CSize face = m_analogClock.GetWindowSize();
    if (face.cx > 0 && face.cy > 0)
        m_analogClock.MoveWindow(r.left, r.top, face.cx, face.cy);
    m_analogClock.Run();
}

// The column step reads the stored widths and headings, so the settings and width globals must be
// loaded before this call.
void CMp3Layout::ApplyShapeSettings()
{
    BuildListColumns();
    ApplyListFonts();
    ApplyClockSettings();
}

void CMp3Layout::ApplyPageColors()
{
    const COLORREF c = RGB(g_dlgColorR & 0xFF, g_dlgColorG & 0xFF, g_dlgColorB & 0xFF);
    m_view.Window().SetBackgroundColor(c, TRUE);
    // Each feature colours its own labels; the tracking toggle is reached through the view and
    // coloured here, once it has a window.
    for (CMp3Feature* f : m_view.Features())
        f->TakePageColour(c);
    if (m_view.TrackingToggle().m_hWnd)
        m_view.TrackingToggle().SetFaceColor(c, TRUE);
}

// Targets 1 to 3 are the song lists, 5 the queue and 6 the markers list. Another target, or a
// control without a window, changes nothing. The font is kept at target - 1, so m_listFonts needs
// at least six places, with index 3 left empty.
void CMp3Layout::ApplyListFont(int size, int weight, int italic, const std::string& faceName, int target)
{
    CWnd* control = target >= 1 && target <= 3 ? static_cast<CWnd*>(&m_view.SongList(target))
                    : target == 5              ? static_cast<CWnd*>(&m_queue.Box())
                    : target == 6              ? static_cast<CWnd*>(&m_markers.MarkersList())
                                               : nullptr;
    if (!control || !control->m_hWnd)
        return;
    CClientDC dc(&m_view.Window());
    // The point size is turned into pixels with the display's vertical resolution, so the same
    // setting gives more pixels at a higher dpi. To CreateFont a height of 0 means a default size
    // and a negative one a character height; both are replaced by 12 here.
    int height = win::FontHeightFromPoints(size, dc.GetDeviceCaps(LOGPIXELSY));
    if (height < 1)
        height = 12;
    // A control only refers to the font's handle and does not copy the font, so the object must
    // live on after this method, in m_listFonts.
    auto font = std::make_unique<CFont>();
    // 128 is the Shift-JIS character set and 1 the default one, which lets Windows choose by the
    // locale.
    font->CreateFont(height, 0, 0, 0, weight, BYTE(italic != 0), FALSE, FALSE, BYTE(g_japanese ? 128 : 1), 0, 0, 0, 32,
                     faceName.empty() ? "MS Sans Serif" : faceName.c_str());
    control->SetFont(font.get(), TRUE);
    // The control holds the new font now; the one it had before can go.
    m_listFonts[target - 1] = std::move(font);
}

// ---- layout ------------------------------------------------------------------------


// The song lists side by side below the controls; w is the width of each list.
void CMp3Layout::PlaceSongLists(int width, int height, int top, int& w)
{
    const int n = m_view.Settings().listCount;
    // Callers use w even when the lists are hidden or the count is out of range, so it gets a
    // value before the early return. The test for n > 0 also avoids a division by zero.
    w = n > 0 ? width / n - 2 : width;
    if (!m_listsShown || n < 1 || n > 3)
        return;
    // Takes off the margins and gaps. For a width of 1000 and three lists, 1000 / 3 - 2 = 331
    // becomes 321; the lists then start at 10, 341 and 672 and the last ends at 993. Two lists
    // become 483 wide each, a single one 978.
    w -= n == 1 ? 20 : (n == 2 ? 15 : 10);
    const int h = height - top - 8;
    for (int i = 0; i < 3; ++i) {
        CWnd* list = m_view.Window().GetDlgItem(int(kListIds[i]));
        if (!list)
            continue;
        // Lists beyond the chosen count are hidden and shrunk to nothing together with their
        // buttons. The first list is never among them, because n is at least 1 here, so its own
        // buttons need no showing again.
        if (i < n) {
            list->MoveWindow(10 + i * (w + 10), top, w, h);
            list->ShowWindow(SW_SHOW);
            if (i > 0)
                ShowListControls(m_view.Window(), i, true);
        } else {
            list->ShowWindow(SW_HIDE);
            list->MoveWindow(0, 0, 0, 0);
            ShowListControls(m_view.Window(), i, false);
        }
    }
    // Comes after the loop because ShowListControls has just shown the source boxes of the second
    // and third list whatever the view; in the compressed view they must go again.
    for (int i = 0; i < n; ++i)
        Show(m_view.Window(), {kComboIds[i]}, g_largeLayout || !g_compressedView);
}

// Column widths that follow the list width; extraRest narrows the name column further.
void CMp3Layout::AdjustColumnWidths(int w, int extraRest)
{
    if (m_view.Settings().adjustColumnWidth) {
        // The label column gets a fifth of the list and the title column the rest: label and title
        // are columns 0 and 1 in naming mode 0 and change places in mode 1. In mode 2 column 0
        // closes and column 1 takes both shares.
        const int a = w / 5;
        for (int i = 0; i < 3; ++i) {
            CQuickList& list = m_view.SongList(i + 1);
            if (!list.m_hWnd)
                continue;
            const int format = m_view.Settings().namingMode[i];
            if (format == 0)
                list.SetColumnWidth(0, a);
            else if (format == 1)
                list.SetColumnWidth(1, a);
            else if (format == 2)
                list.SetColumnWidth(0, 0);
            // All optional columns are closed first and the active ones opened below, so one that
            // was switched off in the settings disappears.
            for (int c : {2, 4, 5})
                list.SetColumnWidth(c, 0);
            // Keeps 22 pixels of the list free. For w = 321 the fifth is 64 and the rest 235; with
            // rate, length and comment active 20, 48 and 100 go off, which leaves 67 for the
            // title, or 59 in the large view with extraRest 8.
            int rest = w - 22 - a;
            if (m_view.Settings().rateActive) {
                list.SetColumnWidth(2, 20);
                rest -= 20;
            }
            if (m_view.Settings().lengthActive) {
                list.SetColumnWidth(4, 48);
                rest -= 48;
            }
            if (m_view.Settings().commentActive) {
                list.SetColumnWidth(5, 100);
                rest -= 100;
            }
            if (format == 0)
                list.SetColumnWidth(1, rest - extraRest);
            else if (format == 1)
                list.SetColumnWidth(0, rest - extraRest);
            else if (format == 2)
                list.SetColumnWidth(1, a + rest - extraRest);
        }
    }
    // The main window keeps the widths for the next start.
    for (int i = 0; i < 3; ++i) {
        // Runs also when the widths are not adjusted, so columns the user has dragged are kept as
        // well. A list without a window has no widths to ask for, and its stored ones stay.
        if (!m_view.SongList(i + 1).m_hWnd)
            continue;
        // The same slot order as in ColumnWidthGlobals; BuildListColumns reads the slots back in
        // it, so the two must change together.
        const int columns[5] = {0, 1, 2, 4, 5};
        for (int slot = 0; slot < 5; ++slot)
            *ColumnWidthGlobals(i, slot) = m_view.SongList(i + 1).GetColumnWidth(columns[slot]);
    }
    // The boxes line up with their lists and end at 235 + 21 = 256, just above the lists at 262.
    // In the compressed view the lists start at 200 and would collide with them, which is why they
    // are hidden there.
    for (int i = 0; i < 3; ++i)
        Move(m_view.Window(), kComboIds[i], 10 + i * (w + 10), 235, w, 21);
}

// w is the list width from PlaceSongLists and r the top of the row. With w = 321 the third button
// of the second list stands at 10 + 331 + 70 = 411. The row counts end flush with the right edge
// of their lists: the second at 2 * w - 24 + 44 = 2 * w + 20, the same as 10 + (w + 10) + w.
void CMp3Layout::PlaceListButtonRows(int w, int r)
{
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 7; ++k)
            Move(m_view.Window(), kListButtons[i][k], 10 + i * (w + 10) + 35 * k, r, kButtonSize, kButtonSize);
    // Wide enough for six digits: a list of 100 000 songs showed "00000" in 36 pixels.
    Move(m_view.Window(), {{IDC_MUSIC_LIST1_COUNT, w - 34, r + 9, 44, 22},
                           {IDC_MUSIC_LIST2_COUNT, 2 * w - 24, r + 9, 44, 22},
                           {IDC_MUSIC_LIST3_COUNT, 3 * w - 14, r + 9, 44, 22}});
}

void CMp3Layout::PlaceClocks(int width)
{
    // Right-aligned, the group keeps 10 pixels from the page's edge: at a width of 1200 it runs
    // from 1057 to 1190. The analog and digital clocks lie over each other in both cases, as
    // ApplyClockSettings shows only one of them.
    if (m_view.Settings().rightAlignClock)
        Move(m_view.Window(), {{IDC_MUSIC_ANALOG_CLOCK, width - 127, 25, 129, 100},
                               {IDC_MUSIC_DIGITAL_CLOCK, width - 139, 50, 123, 40},
                               {IDC_MUSIC_DANCE_TIMER, width - 139, 130, 123, 50},
                               {IDC_MUSIC_CLOCK_GROUP, width - 143, 6, 133, 186}});
    else
        Move(m_view.Window(), {{IDC_MUSIC_ANALOG_CLOCK, 862, 25, 129, 100},
                               {IDC_MUSIC_DIGITAL_CLOCK, 850, 50, 123, 40},
                               {IDC_MUSIC_DANCE_TIMER, 850, 130, 123, 50},
                               {IDC_MUSIC_CLOCK_GROUP, 845, 6, 133, 186}});
}

void CMp3Layout::ApplyLayout()
{
    if (!m_view.Window().m_hWnd || !m_view.HasControls())
        return; // the page's start lays it out once its controls are attached
    CRect client;
    m_view.Window().GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    m_markers.ShowToggleState();

    if (g_largeLayout) {
        ApplyLargeLayout(width, height);
    } else {
        const bool compressed = g_compressedView != 0;
        // The compressed view starts the lists 62 pixels higher, which it gains from a flatter
        // control area, a higher button row and the missing source boxes.
        const int top = compressed ? 200 : 262;
        // The lyrics view is sized only while it is shown; otherwise it would grow out of the
        // empty size ToggleLyricsView gives it. It keeps 9 pixels at each side and 10 at the
        // bottom.
        if (m_lyrics.IsLyricsViewShown() && m_lyrics.LyricsView() && m_lyrics.LyricsView()->m_hWnd)
            m_lyrics.LyricsView()->MoveWindow(9, 194, width - 18, height - 204);
        int w = 0;
        PlaceSongLists(width, height, top, w);
        // PlaceSongLists leaves early while the lyrics view is up, so the source boxes are hidden
        // here for all three lists in either case.
        if (compressed)
            Show(m_view.Window(), {IDC_MUSIC_LIST1_SOURCE, IDC_MUSIC_LIST2_SOURCE, IDC_MUSIC_LIST3_SOURCE}, false);
        AdjustColumnWidths(w, 0);

        // The markers panel uses the room of the key change controls, so these show only while it
        // is closed, whatever their setting says. The break box follows the same rule.
        const bool keychange = !m_markers.IsMarkersPanelShown() && m_view.Settings().keychangeVisible;
        const bool breakBox = !m_markers.IsMarkersPanelShown() && m_view.Settings().breakTimerVisible;
        int r = 192;
        if (!compressed) {
            // Brings back what another view has hidden: the compressed view takes away most of
            // these, and the large view the queue's delete-all button.
            Show(m_view.Window(),
                 {IDC_MUSIC_COMMENT, IDC_MUSIC_RESET, IDC_MUSIC_MARKERS, IDC_MUSIC_QUEUE_UP, IDC_MUSIC_QUEUE_DOWN,
                  IDC_MUSIC_QUEUE_DELETE_ALL, IDC_MUSIC_DANCE_TIMER},
                 true);
            // The queue's lyrics button keeps to "lyrics - searchqueue".
            m_lyrics.ShowQueueLyricsButton();
            // Places are given to hidden controls too, so that each is right when it appears. The
            // marker list, from 390 to 578 across, covers the loop and key change controls; the
            // two groups are not meant to be seen together.
            Move(m_view.Window(), {{IDC_MUSIC_QUEUE_LYRICS, 320, 91, 38, 38},
                                   {IDC_MUSIC_QUEUE_DELETE, 320, 129, 38, 38},
                                   {IDC_MUSIC_PEAK_METER, 364, 22, 12, 162},
                                   {IDC_MUSIC_QUEUE, 15, 95, 273, 90},
                                   {IDC_MUSIC_PLAYER_GROUP, 8, 6, 374, 186},
                                   {IDC_MUSIC_SETTINGS_GROUP, 386, 6, 294, 186},
                                   {IDC_MUSIC_TIME_GROUP, 684, 6, 156, 186},
                                   {IDC_MUSIC_TRACKING, 740, 58, 90, 25},
                                   {IDC_MUSIC_MARKERS, 740, 90, 90, 25},
                                   {IDC_MUSIC_AUTOSTART, 740, 122, 90, 25},
                                   {IDC_MUSIC_LYRICS_ON_PLAY, 740, 154, 90, 25},
                                   {IDC_MUSIC_KEYCHANGE_CAPTION, 496, 82, 60, 16},
                                   {IDC_MUSIC_KEYCHANGE_STEPS, 502, 100, 26, 20},
                                   {IDC_MUSIC_KEYCHANGE_SPIN, 525, 100, 15, 20},
                                   {IDC_MUSIC_KEYCHANGE_HERE, 500, 125, 38, 38},
                                   {IDC_MUSIC_KEYCHANGE_TIME, 490, 165, 45, 20},
                                   {IDC_MUSIC_COMMENT, 466, 15, 38, 38},
                                   {IDC_MUSIC_RESET, 390, 15, 38, 38},
                                   {IDC_MUSIC_SAVE_SETTINGS, 428, 15, 38, 38},
                                   {IDC_MUSIC_AUTO_LOOP, 390, 60, 38, 38},
                                   {IDC_MUSIC_LOOP_START_HERE, 390, 102, 38, 38},
                                   {IDC_MUSIC_LOOP_STOP_HERE, 390, 145, 38, 38},
                                   {IDC_MUSIC_LOOP, 434, 70, 45, 20},
                                   {IDC_MUSIC_LOOP_START_CAPTION, 445, 105, 26, 15},
                                   {IDC_MUSIC_LOOP_START, 428, 120, 45, 20},
                                   {IDC_MUSIC_LOOP_STOP_CAPTION, 445, 150, 26, 15},
                                   {IDC_MUSIC_LOOP_STOP, 428, 165, 45, 20},
                                   {IDC_MUSIC_RATE_CAPTION, 520, 15, 40, 16},
                                   {IDC_MUSIC_RATE, 512, 30, 26, 20},
                                   {IDC_MUSIC_RATE_SPIN, 535, 30, 15, 20},
                                   {IDC_MUSIC_MARKER_AUTO_MEMORY, 584, 130, 90, 20},
                                   {IDC_MUSIC_MARKER_LOCK, 584, 150, 65, 20},
                                   {IDC_MUSIC_MARKER_FADE_IN, 584, 170, 100, 20},
                                   {IDC_MUSIC_MARKER_LIST, 390, 59, 188, 127}});
            Move(m_view.Window(), IDC_MUSIC_BPM, 598, m_view.Settings().bothTempoValues ? 22 : 20,
                 m_view.Settings().bothTempoValues ? 72 : 60, 20);
            Show(m_view.Window(), {IDC_MUSIC_VOLUME_CAPTION, IDC_MUSIC_VOLUME, IDC_MUSIC_VOLUME_SLIDER},
                 !m_markers.IsMarkersPanelShown());
            // Volume and marker time take turns: the open markers panel hides the volume controls
            // and shows the time since the marker.
            Show(m_view.Window(), {IDC_MUSIC_MARKER_TIME}, m_markers.IsMarkersPanelShown());
            Show(m_view.Window(),
                 {IDC_MUSIC_KEYCHANGE_CAPTION, IDC_MUSIC_KEYCHANGE_STEPS, IDC_MUSIC_KEYCHANGE_SPIN,
                  IDC_MUSIC_KEYCHANGE_HERE, IDC_MUSIC_KEYCHANGE_TIME},
                 keychange);
            PlaceClocks(width);
        } else {
            // The button row then ends at 160 + 38 = 198, two pixels above the lists at 200. In
            // the normal view it ends at 230, above the source boxes at 235.
            r = 160;
            // The group boxes are 150 instead of 186 pixels high here, and these controls give way
            // for that. The normal branch shows them again, each by its own condition.
            Show(m_view.Window(),
                 {IDC_MUSIC_QUEUE_LYRICS, IDC_MUSIC_QUEUE_UP, IDC_MUSIC_QUEUE_DOWN, IDC_MUSIC_QUEUE_DELETE_ALL,
                  IDC_MUSIC_MARKERS, IDC_MUSIC_VOLUME_CAPTION, IDC_MUSIC_VOLUME, IDC_MUSIC_VOLUME_SLIDER,
                  IDC_MUSIC_MARKER_TIME, IDC_MUSIC_DANCE_TIMER, IDC_MUSIC_KEYCHANGE_CAPTION, IDC_MUSIC_KEYCHANGE_STEPS,
                  IDC_MUSIC_KEYCHANGE_SPIN, IDC_MUSIC_KEYCHANGE_HERE, IDC_MUSIC_KEYCHANGE_TIME, IDC_MUSIC_COMMENT},
                 false);
            Move(m_view.Window(), {{IDC_MUSIC_QUEUE_DELETE, 320, 91, 38, 38},
                                   {IDC_MUSIC_PEAK_METER, 364, 22, 12, 122},
                                   {IDC_MUSIC_QUEUE, 15, 95, 273, 50},
                                   {IDC_MUSIC_PLAYER_GROUP, 8, 6, 374, 150},
                                   {IDC_MUSIC_SETTINGS_GROUP, 386, 6, 294, 150},
                                   {IDC_MUSIC_TIME_GROUP, 684, 6, 156, 150},
                                   {IDC_MUSIC_CLOCK_GROUP, 834, 6, 150, 150},
                                   {IDC_MUSIC_TRACKING, 740, 60, 90, 25},
                                   {IDC_MUSIC_AUTOSTART, 740, 90, 90, 25},
                                   {IDC_MUSIC_LYRICS_ON_PLAY, 740, 120, 90, 25},
                                   {IDC_MUSIC_SAVE_SETTINGS, 500, 15, 38, 38},
                                   {IDC_MUSIC_RESET, 500, 55, 38, 38},
                                   {IDC_MUSIC_AUTO_LOOP, 390, 15, 38, 38},
                                   {IDC_MUSIC_LOOP_START_HERE, 390, 60, 38, 38},
                                   {IDC_MUSIC_LOOP_STOP_HERE, 390, 110, 38, 38},
                                   {IDC_MUSIC_LOOP, 434, 30, 45, 20},
                                   {IDC_MUSIC_LOOP_START_CAPTION, 450, 65, 26, 15},
                                   {IDC_MUSIC_LOOP_START, 428, 80, 45, 20},
                                   {IDC_MUSIC_LOOP_STOP_CAPTION, 450, 115, 26, 15},
                                   {IDC_MUSIC_LOOP_STOP, 428, 130, 45, 20},
                                   {IDC_MUSIC_MARKER_AUTO_MEMORY, 420, 116, 65, 20},
                                   {IDC_MUSIC_MARKER_LOCK, 420, 134, 65, 20},
                                   {IDC_MUSIC_MARKER_FADE_IN, 420, 152, 100, 20}, // "Fade in on Play" whole
                                   {IDC_MUSIC_MARKER_LIST, 394, 20, 100, 96}});
        }
        Show(m_view.Window(), {IDC_MUSIC_BREAK_MINUTES, IDC_MUSIC_BREAK_SPIN}, breakBox);
        Move(m_view.Window(), {{IDC_MUSIC_BREAK_MINUTES, 692, 128, 24, 20}, {IDC_MUSIC_BREAK_SPIN, 716, 128, 15, 20}});
        // Needs the w that PlaceSongLists has filled in and the r of the chosen view, so it has to
        // stay behind both.
        PlaceListButtonRows(w, r);
        if (compressed && m_markers.IsMarkersPanelShown()) {
            // The compressed view has no room for the markers panel.
            m_markers.ShowMarkersPanel(false, false);
            // Follows ShowMarkersPanel so that these two lines have the last word on what is
            // visible after the panel has closed.
            Show(m_view.Window(), {IDC_MUSIC_RESET, IDC_MUSIC_BREAK_MINUTES, IDC_MUSIC_BREAK_SPIN}, false);
            Show(m_view.Window(), {IDC_MUSIC_AUTOSTART, IDC_MUSIC_LYRICS_ON_PLAY}, true);
        }
    }

    SendCommand(CMD_MARKER_TIMER_REFRESH);
    // The moves leave old pixels between the controls, so the whole page is painted again,
    // background included.
    m_view.Window().Invalidate(TRUE);
    // A page behind another tab leaves the focus where it is.
    if (m_view.Window().IsWindowVisible())
        m_view.RestoreFocus(1);
}

// The large view does not look at g_compressedView: its lists always start at 262, below a row of
// source boxes. ApplyLayout calls it and afterwards does the repaint and the focus for both.
void CMp3Layout::ApplyLargeLayout(int width, int height)
{
    constexpr int top = 262;
    if (m_lyrics.IsLyricsViewShown() && m_lyrics.LyricsView() && m_lyrics.LyricsView()->m_hWnd)
        m_lyrics.LyricsView()->MoveWindow(9, 194, width - 18, height - 204);
    int w = 0;
    PlaceSongLists(width, height, top, w);
    // The title column is 8 pixels narrower here than in the other views.
    AdjustColumnWidths(w, 8);

    constexpr int b = kButtonSize;
    // The fade-in and fade-out buttons share the place at 230, 60, so only one of them can be seen
    // at a time. The clocks and the dance timer are missing from this table because PlaceClocks
    // sets them further down.
    Move(m_view.Window(), {{IDC_MUSIC_TITLE, 20, 25, 330, 30},
                           {IDC_MUSIC_PLAY_PAUSE, 20, 60, b, b},
                           {IDC_MUSIC_STOP, 62, 60, b, b},
                           {IDC_MUSIC_REWIND, 104, 60, b, b},
                           {IDC_MUSIC_FORWARD, 146, 60, b, b},
                           {IDC_MUSIC_PLAY_NEXT_QUEUED, 188, 60, b, b},
                           {IDC_MUSIC_FADE_IN, 230, 60, b, b},
                           {IDC_MUSIC_FADE_OUT, 230, 60, b, b},
                           {IDC_MUSIC_FIND_LYRICS, 272, 60, b, b},
                           {IDC_MUSIC_SHOW_LYRICS, 314, 60, b, b},
                           {IDC_MUSIC_QUEUE, 20, 105, 273, 80},
                           {IDC_MUSIC_QUEUE_LYRICS, 320, 100, b, b},
                           {IDC_MUSIC_QUEUE_DELETE, 320, 143, b, b},
                           {IDC_MUSIC_QUEUE_UP, 289, 101, b, b},
                           {IDC_MUSIC_QUEUE_DOWN, 289, 143, b, b},
                           {IDC_MUSIC_PEAK_METER, 364, 22, 12, 162},
                           {IDC_MUSIC_RESET, 390, 15, b, b},
                           {IDC_MUSIC_SAVE_SETTINGS, 428, 15, b, b},
                           {IDC_MUSIC_COMMENT, 466, 15, b, b},
                           {IDC_MUSIC_AUTO_LOOP, 390, 60, b, b},
                           {IDC_MUSIC_LOOP_START_HERE, 390, 102, b, b},
                           {IDC_MUSIC_LOOP_STOP_HERE, 390, 145, b, b},
                           {IDC_MUSIC_LOOP, 434, 77, 58, 20}, // 50 cut "Loop" on a 120-dpi display
                           {IDC_MUSIC_LOOP_START_CAPTION, 450, 105, 30, 15},
                           {IDC_MUSIC_LOOP_START, 433, 120, 45, 20},
                           {IDC_MUSIC_LOOP_STOP_CAPTION, 450, 150, 30, 15}, // 26 cut "Stop" above 96 dpi
                           {IDC_MUSIC_LOOP_STOP, 433, 165, 45, 20},
                           {IDC_MUSIC_KEYCHANGE_CAPTION, 492, 80, 68, 20}, // 62 cut "Keychange" above 96 dpi
                           {IDC_MUSIC_KEYCHANGE_STEPS, 502, 100, 28, 20},
                           {IDC_MUSIC_KEYCHANGE_SPIN, 525, 100, 15, 20},
                           {IDC_MUSIC_KEYCHANGE_HERE, 500, 125, b, b},
                           {IDC_MUSIC_KEYCHANGE_TIME, 490, 165, 45, 20},
                           {IDC_MUSIC_RATE_CAPTION, 516, 20, 40, 20},
                           {IDC_MUSIC_RATE, 512, 40, 28, 20},
                           {IDC_MUSIC_RATE_SPIN, 535, 40, 15, 20},
                           {IDC_MUSIC_PLAYER_GROUP, 8, 6, 374, 186},
                           {IDC_MUSIC_SETTINGS_GROUP, 386, 6, 294, 186},
                           {IDC_MUSIC_TIME_GROUP, 684, 6, 156, 186},
                           {IDC_MUSIC_POSITION, 690, 20, 60, 25},
                           {IDC_MUSIC_OF_CAPTION, 756, 25, 38, 25},
                           {IDC_MUSIC_LENGTH, 772, 20, 60, 25},
                           {IDC_MUSIC_SQUARE_ID, 690, 58, b, b},
                           {IDC_MUSIC_BREAK, 690, 90, b, b},
                           {IDC_MUSIC_TRACKING, 732, 60, 100, 25},
                           {IDC_MUSIC_MARKERS, 732, 90, 100, 25},
                           {IDC_MUSIC_AUTOSTART, 732, 120, 100, 25},
                           {IDC_MUSIC_LYRICS_ON_PLAY, 732, 150, 100, 25},
                           {IDC_MUSIC_TEMPO_CAPTION, 560, 20, 60, 20},
                           {IDC_MUSIC_TEMPO_SLIDER, 560, 40, 60, 20},
                           {IDC_MUSIC_PITCH_CAPTION, 560, 65, 60, 20},
                           {IDC_MUSIC_PITCH_SLIDER, 560, 85, 85, 20},
                           {IDC_MUSIC_PITCH, 600, 65, 60, 20},
                           {IDC_MUSIC_SPEED_CAPTION, 560, 110, 60, 20},
                           {IDC_MUSIC_SPEED_SLIDER, 560, 130, 60, 20},
                           {IDC_MUSIC_SPEED, 600, 110, 60, 20},
                           {IDC_MUSIC_VOLUME_CAPTION, 560, 155, 90, 20},
                           {IDC_MUSIC_VOLUME_SLIDER, 560, 175, 60, 20},
                           {IDC_MUSIC_VOLUME, 605, 155, 55, 20},
                           {IDC_MUSIC_MARKER_PREVIOUS, 480, 65, b, b},
                           {IDC_MUSIC_MARKER_NEXT, 515, 65, b, b},
                           {IDC_MUSIC_MARKER_MAKE, 480, 100, b, b},
                           {IDC_MUSIC_MARKER_DELETE, 515, 100, b, b},
                           {IDC_MUSIC_MARKER_FLAG, 515, 100, b, b},
                           {IDC_MUSIC_MARKER_COMMENT, 515, 100, b, b},
                           {IDC_MUSIC_MARKER_TIME, 690, 130, 140, 60},
                           {IDC_MUSIC_MARKER_AUTO_MEMORY, 480, 140, 80, 25},
                           {IDC_MUSIC_MARKER_LOCK, 480, 160, 65, 20},
                           {IDC_MUSIC_MARKER_FADE_IN, 480, 180, 100, 20},
                           {IDC_MUSIC_MARKER_LIST, 394, 56, 82, 130}});
    Move(m_view.Window(), IDC_MUSIC_BPM, 600, 20, m_view.Settings().bothTempoValues ? 70 : 60, 20);
    Show(m_view.Window(), {IDC_MUSIC_MARKERS}, true);
    m_lyrics.ShowQueueLyricsButton();
    // This button has no place in the table above and is left out of the large view; the normal
    // view shows it again.
    Show(m_view.Window(), {IDC_MUSIC_QUEUE_DELETE_ALL}, false);
    Show(m_view.Window(),
         {IDC_MUSIC_KEYCHANGE_CAPTION, IDC_MUSIC_KEYCHANGE_STEPS, IDC_MUSIC_KEYCHANGE_SPIN, IDC_MUSIC_KEYCHANGE_HERE,
          IDC_MUSIC_KEYCHANGE_TIME},
         !m_markers.IsMarkersPanelShown() && m_view.Settings().keychangeVisible);
    Show(m_view.Window(), {IDC_MUSIC_VOLUME_CAPTION, IDC_MUSIC_VOLUME, IDC_MUSIC_VOLUME_SLIDER},
         !m_markers.IsMarkersPanelShown());
    Show(m_view.Window(), {IDC_MUSIC_MARKER_TIME}, m_markers.IsMarkersPanelShown());
    // The marker time, at 690, 130, lies over the break minutes and their spin button, so these
    // must be hidden while the markers panel is open.
    Show(m_view.Window(), {IDC_MUSIC_BREAK_MINUTES, IDC_MUSIC_BREAK_SPIN},
         !m_markers.IsMarkersPanelShown() && m_view.Settings().breakTimerVisible);
    PlaceClocks(width);
    Move(m_view.Window(), {{IDC_MUSIC_BREAK_MINUTES, 692, 128, 24, 20}, {IDC_MUSIC_BREAK_SPIN, 716, 128, 15, 20}});
    PlaceListButtonRows(w, 192);
}

// ---- song lists and lyrics view ----------------------------------------------------

void CMp3Layout::ToggleLyricsView()
{
    if (!m_view.Window().m_hWnd)
        return;
    CRect client;
    m_view.Window().GetClientRect(&client);
    const bool view = m_lyrics.LyricsView() && m_lyrics.LyricsView()->m_hWnd;
    // Away from the lists: their buttons, tips, counts and source boxes are hidden one by one,
    // since the lyrics view covers only the area from 194 down and the page keeps its other
    // controls.
    if (m_listsShown) {
        for (const auto& row : kListButtons)
            for (UINT id : row) {
                Show(m_view.Window(), {id}, false);
                m_view.SetButtonTip(id, false);
            }
        for (int i = 0; i < 3; ++i) {
            Show(m_view.Window(), {kRowCountIds[i], kComboIds[i], kListIds[i]}, false);
            if (m_view.Tooltip().m_hWnd)
                m_view.Tooltip().RemoveTool(&m_view.SourceCombo(i + 1));
        }
        if (!m_lyrics.IsLyricsViewShown()) {
            if (view)
                m_lyrics.LyricsView()->MoveWindow(9, 194, client.Width() - 18, client.Height() - 204);
            m_lyrics.SetLyricsViewShown(true);
        } else {
            // The lyrics view is put away by an empty size and not by ShowWindow, so showing it
            // again takes a MoveWindow to the full size.
            if (view)
                m_lyrics.LyricsView()->MoveWindow(9, 194, 0, 0);
            m_lyrics.SetLyricsViewShown(false);
        }
        m_listsShown = false;
    } else {
        // Shows the controls of all three lists, also of those beyond the chosen count;
        // ApplyLayout at the end of this branch hides the surplus lists with their buttons and
        // source boxes.
        for (const auto& row : kListButtons)
            for (UINT id : row) {
                Show(m_view.Window(), {id}, true);
                m_view.SetButtonTip(id, true);
            }
        for (int i = 0; i < 3; ++i) {
            Show(m_view.Window(), {kListIds[i]}, true);
            Show(m_view.Window(), {kRowCountIds[i]}, !m_view.Settings().hideRowCounts);
            // The tip is added anew with the box's present text, so a source changed in the
            // meantime is named correctly.
            if (m_view.Tooltip().m_hWnd)
                m_view.Tooltip().AddTool(&m_view.SourceCombo(i + 1), m_view.SourceCombo(i + 1).GetWindowText());
            Show(m_view.Window(), {kComboIds[i]}, !g_compressedView);
        }
        // Has to be set before ApplyLayout, because PlaceSongLists places nothing while the flag
        // is false. The lyrics flag must be down by then too, or ApplyLayout would give the lyrics
        // view its full size again, over the lists.
        m_listsShown = true;
        if (m_lyrics.IsLyricsViewShown()) {
            if (view)
                m_lyrics.LyricsView()->MoveWindow(9, 194, 0, 0);
            m_lyrics.SetLyricsViewShown(false);
        }
        ApplyLayout();
    }
    m_view.RestoreFocus(1);
}


// ---- keys --------------------------------------------------------------------------


void CMp3Layout::ApplyListFonts()
{
    // The three song lists share one font setting, while the queue and the markers list have their
    // own. Each control still gets a font object of its own, so replacing one does not disturb the
    // others.
    for (int target = 1; target <= 3; ++target)
        ApplyListFont(m_view.Settings().listFontSize, m_view.Settings().listFontBold, m_view.Settings().listFontItalic,
                      m_view.Settings().listFontName, target);
    ApplyListFont(m_view.Settings().queueFontSize, m_view.Settings().queueFontBold, m_view.Settings().queueFontItalic,
                  m_view.Settings().queueFontName, 5);
    ApplyListFont(m_view.Settings().markersFontSize, m_view.Settings().markersFontBold,
                  m_view.Settings().markersFontItalic, m_view.Settings().markersFontName, 6);
}

void CMp3Layout::ApplyClockSettings()
{
    m_digitalClock.SetBackColor(COLORREF(m_view.Settings().clockBackColor));
    m_digitalClock.SetColor(COLORREF(m_view.Settings().clockBackColor), COLORREF(m_view.Settings().clockTextColor));
    // digitalClock 0 shows the analog clock and any other value the digital one; 1 makes it a
    // twelve-hour clock, so a value of 2 shows it without the twelve-hour mode.
    m_analogClock.ShowWindow(m_view.Settings().digitalClock == 0 ? SW_SHOW : SW_HIDE);
    m_digitalClock.ShowWindow(m_view.Settings().digitalClock == 0 ? SW_HIDE : SW_SHOW);
    m_digitalClock.SetTwelveHourMode(m_view.Settings().digitalClock == 1);
}

// Does nothing unless the lyrics view is up and switchBack is true, so a call while the lists are
// already shown cannot switch them away.
void CMp3Layout::ShowSongLists(bool switchBack)
{
    if (m_lyrics.IsLyricsViewShown() && switchBack)
        ToggleLyricsView();
}
