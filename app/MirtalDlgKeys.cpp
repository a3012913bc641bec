// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The one dispatcher of the main window: real keys, the caller's hotkeys and
// the command codes that pages, panels and tool windows send share one path.
#include "player/DlgMp3.h"
#include "player/Mp3Sources.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Tempo.h"
#include "player/Mp3DanceTimer.h"
#include "player/Mp3Jukebox.h"
#include "player/Mp3Lyrics.h"
#include "app/MirtalDlg.h"

#include "app/Calls.h"
#include "app/MirtalApp.h"
#include "store/ResourceIds.h"
#include "store/CommandCodes.h"
#include "app/ModelessLyrics.h"
#include "platform/win/MessageBox.h"
#include "player/Markers.h"
#include "player/Mp3Markers.h"
#include "store/PlayerGlobals.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <cctype>

namespace {

// Indexed by key - VK_F1 - 1: F2 gives 0 and F12 gives 10. F1 has no entry, so DispatchKey must
// keep it out of the lookup.
const char* const kFunctionKeys[] = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

// Entry of the hotkey table for a key name: A..S are 0..18, U..Z 19..24,
// the comma 25, the dot 26, the minus key 27; -1 for every other name.
int hotkeyIndex(const std::string& name)
{
    // Longer names such as "F10" or "PAGEUP" have no row in the table; HandleKeyName deals with
    // them by name.
    if (name.size() != 1)
        return -1;
    const char c = name[0];
    // T is left out because HandleKeyName gives it a fixed meaning. The letters after it move up
    // one place to close the gap: S is 18, U is 84 - 84 + 19 = 19 and Z is 24.
    if (c >= 'A' && c <= 'S')
        return c - 'A';
    if (c >= 'U' && c <= 'Z')
        return c - 'U' + 19;
    switch (c) {
    case ',': return 25;
    case '.': return 26;
    case '-': return 27;
    default: return -1;
    }
}

std::string trim(const std::string& s)
{
    // isspace is defined only for unsigned char values and EOF, so a negative char has to be cast
    // first.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto b = std::find_if_not(s.begin(), s.end(), isSpace);
    auto e = std::find_if_not(s.rbegin(), s.rend(), isSpace).base();
    // In a text of nothing but spaces b ends at the end and e at the beginning. The comparison
    // catches this, where building a string from the reversed range would be undefined.
    return b < e ? std::string(b, e) : std::string();
}

} // namespace

// ---- entry point ----------------------------------------------------------------------

void CMirtalDlg::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // A key the caller pressed, not a command code the program sends.
    RunGuarded([&] { DispatchKey(key, repeat); }, key < CMD_PLAYER_REWIND);
    // Reached even when the dispatch threw, because RunGuarded catches the exception. The base
    // class is called for real keys and command codes alike.
    CDialogEx::OnKeyDown(key, repeat, flags);
}

// Runs the work and passes whatever it throws to the application's failure handler. The command
// flag does not change how the work runs; it only tells the handler whether the caller started it.
template <class F> void CMirtalDlg::RunGuarded(F&& work, bool command)
{
    try {
        work();
    } catch (...) {
        // The same ending as a failed handler anywhere: the program goes on.
        CMirtalApp::HandleFailure(std::current_exception(), command);
    }
}

BOOL CMirtalDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Stays FALSE if the handler throws, since the assignment inside the lambda is then never
    // reached.
    BOOL handled = FALSE;
    RunGuarded([&] { handled = CDialogEx::OnCommand(wParam, lParam); }, true);
    return handled;
}


// Splits one number range in two: values from CMD_PLAYER_REWIND up are command codes, lower ones
// are virtual keys. The repeat count is passed on for command codes only, where it can carry a
// value.
void CMirtalDlg::DispatchKey(UINT key, UINT repeat)
{
    if (key > CMD_PLAYER_REWIND) {
        RunCommandCode(key, repeat);
        return;
    }
    // The lowest command code is handled here because the test above lets through only the codes
    // beyond it.
    if (key == CMD_PLAYER_REWIND) {
        m_dlgMp3.Tempo().MusicAction(9);
        return;
    }
    switch (key) {
    case VK_TAB: ToggleLyricsWindowKeys(); break;
    case VK_SPACE: HandleKeyName(" "); break;
    case VK_PRIOR: HandleKeyName("PAGEUP"); break;
    case VK_NEXT: HandleKeyName("PAGEDN"); break;
    case VK_END: HandleKeyName("END"); break;
    case VK_HOME: HandleKeyName("HOME"); break;
    case VK_LEFT: HandleKeyName("ARROWLEFT"); break;
    case VK_UP: HandleKeyName("ARROWUP"); break;
    case VK_RIGHT: HandleKeyName("ARROWRIGHT"); break;
    case VK_DOWN: HandleKeyName("ARROWDOWN"); break;
    // The digit keys count pages from zero: '1' opens page 0, '9' page 8, then '0' page 9 and the
    // plus key page 10.
    case '0': SelectPage(9); break;
    case VK_OEM_PLUS: SelectPage(10); break;
    case VK_OEM_COMMA: HandleKeyName(","); break;
    case VK_OEM_MINUS: HandleKeyName("-"); break;
    case VK_OEM_PERIOD: HandleKeyName("."); break;
    case CMD_HELP: OpenHelpFile(); break;
    // Windows gives the digit and letter keys the same codes as their ASCII characters, so they
    // can be compared with '1' or 'A' and turned into a name directly.
    default:
        if (key >= '1' && key <= '9')
            SelectPage(int(key - '1'));
        else if (key >= 'A' && key <= 'Z')
            HandleKeyName(std::string(1, char(key)));
        else if (key >= VK_F1 + 1 && key <= VK_F1 + 11)
            HandleKeyName(kFunctionKeys[key - VK_F1 - 1]);
        // Every other key (F1, which comes as the help message, and the numeric keypad) does nothing here.
        break;
    }
}

// Tells whether a scroll key was pressed inside the document that the current page scrolls. Both
// the key and the window have to match; the left and right arrows are not scroll keys here.
bool CMirtalDlg::IsKeyOfScrolledDocument(const MSG& msg)
{
    switch (msg.wParam) {
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN: break;
    default: return false;
    }
    // Page 0 is the music page, 1 the lyrics page, and from 2 on come the list pages, so page 2 is
    // list object 0. A list page that has not been made yet has no view, and the answer is then
    // false.
    const int page = GetCurrentPage();
    const CWnd* view = nullptr;
    if (page == 0)
        view = m_dlgMp3.Lyrics().ScrolledView();
    else if (page == 1)
        view = m_dlgLyrics.ScrolledView();
    else if (page - 2 < kListPageObjects && IsListPageMade(page - 2))
        view = m_dlgList[size_t(page - 2)].ScrolledView();
    // The message may be addressed to a child deep inside the view, so the search climbs through
    // the parents. FromHandle can return a temporary object, which is why the window handles are
    // compared and not the CWnd pointers. Without a view the loop does not start.
    for (const CWnd* w = view ? CWnd::FromHandle(msg.hwnd) : nullptr; w; w = w->GetParent())
        if (w->m_hWnd == view->m_hWnd)
            return true;
    return false;
}

// ---- command codes ------------------------------------------------------------------------

void CMirtalDlg::RunCommandCode(UINT code, UINT repeat)
{
    // Each code leads to one call on the player's parts, the pages or this window's own methods.
    // RunGuarded, further up the call chain, catches what any of them throws.
    switch (code) {
    // player commands
    case CMD_PLAYER_PLAY: m_dlgMp3.Transport().Play(); break;
    case CMD_PLAYER_STOP: m_dlgMp3.Transport().Pause(); break;
    case CMD_PLAYER_FORWARD: m_dlgMp3.Tempo().MusicAction(10); break;
    case CMD_PLAYER_LYRICS: m_dlgMp3.Tempo().MusicAction(11); break;
    case CMD_PLAYER_FADE: m_dlgMp3.Transport().FadeOut(); break;
    case CMD_PLAYER_TEMPO_DOWN: m_dlgMp3.Tempo().MusicAction(2); break;
    case CMD_PLAYER_TEMPO_UP: m_dlgMp3.Tempo().MusicAction(1); break;
    case CMD_PLAYER_LOOP_OFF: m_dlgMp3.Tempo().MusicAction(21); break;

    // windows closed by the user
    case CMD_SQUAREID_CLOSED:
    case CMD_CALLS_CLOSED:
    case CMD_RECORDDB_CLOSED:
    case CMD_JUKEBOX_CLOSED:
    case CMD_RECORDER_CLOSED:
    case CMD_EQUALIZER_CLOSED:
    case CMD_TIMER_CLOSED:
    case CMD_MARKERS_CLOSED:
    case CMD_CARDS_CLOSED:
    case CMD_TAGS_CLOSED:
    case CMD_MUSIC_CONTROL_CLOSED:
    case CMD_HOTKEYS_VIEW_CLOSED:
    case CMD_MEMORY_CLOSED:
    case CMD_KARAOKE_CLOSED:
    case CMD_PLAYLIST_MGR_CLOSED:
    case CMD_MUSIC_MGR_CLOSED:
    case CMD_CHOREO_MGR_CLOSED:
    case CMD_TRACK_MGR_CLOSED:
    case CMD_MARRY_MGR_CLOSED:
    // The tool windows share one closing method, which tells them apart by the code. The two
    // lyrics windows below have their own, because closing window 1 must also reset the scroll key
    // flag.
    case CMD_CUESHEET_CLOSED: OnToolWindowClosed(code); break;
    // The notice that the window was closed and the request to close it end in the same way.
    case CMD_LYRICS_WINDOW_CLOSED:
    case CMD_LYRICS_WINDOW_CLOSE: CloseLyricsWindow(1); break;
    case CMD_LYRICS_WINDOW2_CLOSED: CloseLyricsWindow(2); break;

    // the other commands
    case CMD_APPLY_EQUALIZER: m_dlgMp3.Tempo().ApplyEqualizer(0); break;
    case CMD_UPDATE_STATUS_TEXT: m_dlgMp3.Transport().UpdateStatusTexts(); break;
    case CMD_TAGS_REFRESH: RefreshTags(); break;
    case CMD_MARKERS_RELOAD: ReloadMarkers(); break;
    case CMD_SEEK_TO_MARKER: m_dlgMp3.Transport().SeekToPosition(); break;
    case CMD_PLAY_PAUSE: m_dlgMp3.Transport().PlayPause(); break;
    case CMD_MARKERS_START_TIMER: StartMarkersTimer(); break;
    case CMD_RECORDER_MUSIC_STARTED: OnRecorderMusicStarted(); break;
    case CMD_RECORDER_MUSIC_STOPPED: OnRecorderMusicStopped(); break;
    case CMD_EQUALIZER_REFRESH: RefreshEqualizer(); break;
    case CMD_SAVE_SONG_SETTINGS: m_dlgMp3.SaveSongSettings(); break;
    case CMD_TOGGLE_MARKERS: OnViewMusicMarkers(); break;
    // Mode 1 starts the music only if it is not playing, so sending this twice does not stop it
    // again as CMD_PLAY_PAUSE would.
    case CMD_PLAY_IF_STOPPED: PlayPauseIf(1); break;
    case CMD_SELECT_OUTPUT_DEVICE:
    case CMD_SELECT_OUTPUT_DEVICE_ON_ERROR: SelectOutputDevice(); break;
    case CMD_PLAY_DROPPED_FILE: m_dlgMp3.OpenFileDirect(g_droppedFilePath); break;
    case CMD_SHOW_DROPPED_LYRICS: m_dlgLyrics.ShowFile(g_droppedFilePath); break;
    case CMD_BREAK_OPEN: OpenBreakTimer(); break;
    case CMD_BREAK_CLOSE: CloseBreakTimer(); break;
    case CMD_BREAK_OPEN_AUTO: OpenBreakTimerAuto(); break;
    case CMD_CARDS_NEXT: NextCardTip(); break;
    case CMD_UPDATE_STATUS_BAR: UpdateStatusBar(); break;
    case CMD_SHOW_LYRICS: ShowLyrics(g_lyricsPath, false); break;
    // The song length travels in the low 16 bits: at most 65535 seconds.
    case CMD_SET_POSITION_RANGE: SetPositionRange(int(repeat & 0xFFFF)); break;
    case CMD_SET_POSITION: ShowPosition(); break;
    case CMD_TIMER_TICK: ShowTimerTick(); break;
    case CMD_SONG_LOADED: OnSongLoaded(); break;
    case CMD_PLAY_STARTED: OnPlayStarted(); break;
    // Differs from CMD_SHOW_HTML_PLAIN only in the window number, 1 here and 0 there, which
    // matters when lyrics window 2 has to be created.
    case CMD_SHOW_HTML: ShowHtmlFile(g_htmlPath, false, 1); break;
    case CMD_SHOW_LYRICS_FORCED: ShowLyrics(g_lyricsPath, true); break;
    case CMD_TOGGLE_QUEUED_LYRICS: ToggleQueuedLyrics(); break;
    case CMD_TOGGLE_MARKER_PANEL: ToggleMarkerPanel(); break;
    case CMD_MARKER_TIMER_REFRESH: RepositionMarkerTimer(); break;
    case CMD_TOGGLE_SQUAREID: ToggleToolWindow(ID_VIEW_SQUAREID); break;
    case CMD_EDIT_HTML: ShowHtmlFile(g_htmlPath, true, 0); break;
    case CMD_SHOW_FOUND_LYRICS: ShowLyrics(g_foundLyricsPath, true); break;
    case CMD_FIND_LYRICS_CLOSED: m_dlgMp3.Lyrics().CloseFindLyricsWindow(); break;
    case CMD_LYRICS_PICKED: m_dlgMp3.Lyrics().TakeFoundLyrics(); break;
    case CMD_SHOW_HTML_PLAIN: ShowHtmlFile(g_htmlPath, false, 0); break;
    case CMD_JUKEBOX_PLAY: m_dlgMp3.Jukebox().JukeboxPlayNext(); break;
    case CMD_LYRICS_PAGE_PICKED: m_dlgLyrics.ShowFindLyricsChoice(); break;
    case CMD_LYRICS_PAGE_FOUND: m_dlgLyrics.ShowFoundLyrics(); break;
    case CMD_SCROLL_LYRICS: AutoScrollLyrics(); break;
    case CMD_MEMORY_REFRESH: RefreshMemoryManager(); break;
    // Applies the current style once more; m_sliderStyle is both the source and the value asked
    // for.
    case CMD_SLIDER_RESTYLE: SetSliderStyle(m_sliderStyle); break;
    case CMD_RELOAD_LYRICS: ReloadLyrics(); break;
    case CMD_SHOW_MUSIC_PAGE: SelectPage(0); break;
    case CMD_MUSIC_MGR_REFRESH:
    case CMD_TRACK_MGR_REFRESH:
    case CMD_MARRY_MGR_REFRESH: RefreshManager(code); break;
    case CMD_RELOAD_MUSIC_LISTS: m_dlgMp3.Sources().ReloadAllLists(); break;
    case CMD_EQUALIZER_ON: SwitchEqualizer(true, false); break;
    case CMD_EQUALIZER_OFF: SwitchEqualizer(false, false); break;
    case CMD_PLAY_BREAK_MUSIC: PlaySoundFile(4); break;
    case CMD_PLAY_DING: PlaySoundFile(5); break;
    // "URL: abc" loses its first four characters and then the blank, leaving "abc". A comment of
    // four characters or fewer holds no address and gives an empty name; the length test also
    // keeps substr from throwing on a text shorter than four.
    case CMD_SHOW_COMMENT_URL:
        // The comment reads "URL:" and the address.
        m_dlgLyrics.ShowFile(trim(g_songComment.size() > 4 ? g_songComment.substr(4) : std::string()));
        break;
    // The level codes must be consecutive: the first gives 0 + 1 = level 1 and the tenth 9 + 1 =
    // level 10.
    default:
        // The level of the dance name the caller chose.
        if (code >= CMD_LEVEL_1 && code <= CMD_LEVEL_10)
            SetLevel(int(code - CMD_LEVEL_1) + 1, true);
        // A code without a row does nothing.
        break;
    }
}

// ---- named keys -----------------------------------------------------------------------------

void CMirtalDlg::HandleKeyName(const std::string& keyName)
{
    // The page is read once, before any action. A key that changes the page is therefore still
    // judged by the page it was pressed on, both for T and for the list and scroll steps further
    // down.
    const int page = GetCurrentPage();
    std::string name = keyName;
    // The names are compared in capitals, so a caller may pass "f6" or "F6".
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));

    if (name == "F2" || name == "F3" || name == "F4" || name == "F5") {
        // The digit in the name picks the step: F2 takes entry 0, which is -2, and F5 entry 3,
        // which is +2. At level 4, F5 thus asks SetLevel for level 6.
        static const int steps[] = {-2, -1, 1, 2};
        SetLevel(g_danceLevel + steps[name[1] - '2'], true);
    } else if (name == "F6") {
        m_dlgMp3.Lyrics().CycleLyricsShowMode();
    } else if (name == "F7") {
        PlaySoundFile(3);
    } else if (name == "F8") {
        PlaySoundFile(1);
    } else if (name == "F9") {
        PlaySoundFile(2);
    } else if (name == " ") {
        m_dlgMp3.Transport().PlayPause();
    } else if (const int index = hotkeyIndex(name); index >= 0) {
        // The table holds the function number the caller chose for this key; RunHotkeyFunction
        // ignores a number that names no function.
        RunHotkeyFunction(m_hotkeys[size_t(index)]);
    }

    // T goes to the lyrics and, on the lyrics page, back to the music page.
    if (name == "T") {
        // Only on the lyrics page with show mode 0 does T lead back. With another mode the lyrics
        // may be somewhere else, so it asks ShowLyrics even from that page.
        if (page != 1 || g_lyricsShowMode != 0)
            ShowLyrics(g_lyricsPath, false);
        else
            SelectPage(0);
    }

    // On a list page the left and right arrows step through the entries. They have no scroll
    // amount, so the method returns further down without scrolling.
    if (page >= 2 && page - 2 < kListPageObjects) {
        if (name == "ARROWLEFT")
            ListPage(page - 2).OnIndexMinus1();
        else if (name == "ARROWRIGHT")
            ListPage(page - 2).OnIndexPlus1();
    }

    // Two distances are kept side by side because an HTML document and a plain text one scroll by
    // different settings; the receiving page gets both. Negative values go up.
    int html = 0;
    int text = 0;
    if (name == "ARROWUP") {
        html = -m_arrowScrollHtml;
        text = -m_arrowScrollText;
    } else if (name == "PAGEUP") {
        html = -m_pageScrollHtml;
        text = -m_pageScrollText;
    } else if (name == "ARROWDOWN") {
        html = m_arrowScrollHtml;
        text = m_arrowScrollText;
    } else if (name == "PAGEDN") {
        html = m_pageScrollHtml;
        text = m_pageScrollText;
    } else if (name == "HOME") {
        // HOME and END take the same way as the other scroll keys, with a fixed 9999 in place of a
        // configured step.
        html = text = -9999;
    } else if (name == "END") {
        html = text = 9999;
    } else {
        // Names that do not scroll end here, after their own action above has been carried out.
        return;
    }
    // Lyrics window 1 comes before the page, but only if it is open, the mode is 2 or more and Tab
    // has not switched its keys off. It takes the HTML distance alone. Otherwise the current page
    // scrolls.
    if (m_lyricsWindowKeys && m_lyricsWindow1 && g_lyricsShowMode >= 2)
        m_lyricsWindow1->ScrollBy(html);
    else if (page == 0)
        m_dlgMp3.Lyrics().ScrollLyricsOrList(html, text);
    else if (page == 1)
        m_dlgLyrics.ScrollBy(html, text);
    else if (page - 2 < kListPageObjects)
        ListPage(page - 2).ScrollBy(html, text);
}

// ---- hotkey functions ---------------------------------------------------------------------------

void CMirtalDlg::RunHotkeyFunction(int number)
{
    // Read before the function runs, so case 85 and the list functions work on the page the hotkey
    // was pressed on.
    const int page = GetCurrentPage();
    // The list page shown; list-page functions do nothing on the music and lyrics pages.
    CDlgList* list = page >= 2 && page - 2 < kListPageObjects ? &ListPage(page - 2) : nullptr;
    // A marker command can have two receivers: the markers window if it is open, and the markers
    // on the music page if g_markersShow is set. With both present, both get it.
    const auto markersCommand = [this](int command) {
        if (CMarkers* markers = m_markers.Get())
            markers->HotkeyCommand(command);
        if (g_markersShow)
            m_dlgMp3.Markers().MarkerCommand(command);
    };

    // Numbers outside 0..86 (a damaged table row) name no function.
    switch (number) {
    case 1: ToggleToolWindow(ID_VIEW_JUKEBOX); break;
    case 2: ToggleToolWindow(ID_VIEW_RECORDER); break;
    case 3: ToggleToolWindow(ID_VIEW_TIMER); break;
    case 4: OnViewMusicMarkers(); break;
    case 5: ToggleToolWindow(ID_VIEW_EQUALIZER); break;
    case 6: ToggleToolWindow(ID_VIEW_MUSIC_CONTROL); break;
    case 7: ToggleToolWindow(ID_VIEW_SQUAREID); break;
    case 8: ToggleToolWindow(ID_VIEW_CARDS); break;
    case 9: ToggleToolWindow(ID_VIEW_CALLS); break;
    case 10: ToggleToolWindow(ID_VIEW_HOTKEYS); break;
    case 11:
        // The calls window has to be open already; this function does not open it.
        if (CCalls* calls = m_calls.Get())
            calls->ToggleScrolling();
        break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    // Functions 12 to 17 select pages 11 to 16, following on from the pages that the digit and
    // plus keys reach.
    case 17: SelectPage(number - 1); break;
    case 18:
        if (list)
            list->ToggleFullScreen();
        break;
    case 19:
        if (list)
            list->OnIndexPlus1();
        break;
    case 20:
        if (list)
            list->OnIndexMinus1();
        break;
    case 21:
        if (list)
            list->OnIndexPlus10();
        break;
    case 22:
        if (list)
            list->OnIndexMinus10();
        break;
    case 23:
        if (list)
            list->OnRandom();
        break;
    case 24:
        if (list)
            list->OnSaveForReview();
        break;
    case 25: m_dlgMp3.Transport().FadeOut(); break;
    case 26: m_dlgMp3.Transport().PlayFromStart(); break;
    case 27: m_dlgMp3.Transport().OnLoopToggle(); break;
    case 28: m_dlgMp3.Transport().SetAutoLoop(); break;
    case 29: m_dlgMp3.Queue().OnPlayNextQueued(); break;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    // The function number becomes an action number: 30 gives action 1 and 39 gives action 10.
    // Actions 1, 2, 9 and 10 are also sent as player command codes, so a changed number has to be
    // changed in both places.
    case 39: m_dlgMp3.Tempo().MusicAction(number - 29); break;
    case 40:
    case 41:
    case 42: m_dlgMp3.Sources().ToggleListSource(number - 39); break;
    // Functions 40 to 42 switch list sources 1 to 3.
    case 43: m_dlgMp3.Transport().OnAutostartToggle(); break;
    case 44: m_dlgMp3.OnTrackingToggle(); break;
    case 45: m_dlgMp3.Lyrics().OnLyricsOnPlayToggle(); break;
    case 46: m_dlgMp3.Lyrics().ToggleLyricsSearch(1); break;
    case 47: m_dlgMp3.Lyrics().ToggleLyricsSearch(2); break;
    case 48: m_dlgMp3.Lyrics().ToggleLyricsSearch(3); break;
    case 49: m_dlgMp3.DanceTimer().DanceTimerCommand(1); break;
    case 50: m_dlgMp3.DanceTimer().DanceTimerCommand(2); break;
    case 51: m_dlgMp3.Tempo().ToggleVolumeDecrease(); break;
    case 52: ToggleQueuedLyrics(); break;
    case 53: m_dlgMp3.Lyrics().ShowFindLyricsWindow(); break;
    case 54: AdjustBreakMinute(true); break;
    case 55: AdjustBreakMinute(false); break;
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    // Functions 56 to 62 become marker commands 0 to 6.
    case 62: markersCommand(number - 56); break;
    case 63:
    case 64:
    // Continues the action numbers after a gap: 63 gives 12 and 65 gives 14. Action 11 is not
    // among the hotkeys; it comes from CMD_PLAYER_LYRICS.
    case 65: m_dlgMp3.Tempo().MusicAction(number - 51); break;
    case 66: ToggleToolWindow(ID_VIEW_KARAOKE); break;
    case 67: m_dlgMp3.Tempo().FadeToNextInList(); break;
    case 68: m_dlgMp3.Tempo().MusicAction(15); break;
    case 69: m_dlgMp3.Tempo().MusicAction(16); break;
    case 70: m_dlgMp3.ToggleSongFlag(1); break;
    case 71: {
        const int jump = m_musicDb.GetSettingInt(keys::kMusicJumpBack, 1);
        m_dlgMp3.Transport().SeekTo(g_position + float(jump));
        m_dlgMp3.Transport().PlayPause();
        break;
    }
    case 72: m_dlgMp3.SaveSongSettingsCommand(); break;
    case 73: m_dlgMp3.Transport().JumpToMiddle(); break;
    case 74:
    case 75:
    // 74 gives action 17 and 76 gives action 19; actions 15, 16 and 20 have their own cases.
    case 76: m_dlgMp3.Tempo().MusicAction(number - 57); break;
    case 77: ToggleToolWindow(ID_VIEW_TAGS); break;
    case 78: m_dlgMp3.Sources().LoadPlaylistIntoQueue(); break;
    case 79: m_dlgMp3.OpenPreviousSong(); break;
    case 80:
        // Emptied first, so the new editor is not given the document that was shown or edited
        // last.
        g_htmlPath.clear();
        ShowHtmlFile(g_htmlPath, true, 0);
        break;
    case 81: m_dlgMp3.Transport().PlayPause(); break;
    case 82: m_dlgMp3.Tempo().MusicAction(20); break;
    case 83: PlaySoundFile(1); break;
    case 84: PlaySoundFile(2); break;
    case 85: SelectPage(page == 0 ? 1 : 0); break;
    // Switches between music and lyrics: page 0 leads to page 1, and every other page leads to
    // page 0.
    case 86:
        if (CCalls* calls = m_calls.Get())
            calls->ShowNextCall();
        break;
    default: break;
    }
    // Runs after every function, unknown numbers included, and copies the dialog's bound members
    // to the controls, so a function may change such a member without updating the display itself.
    UpdateData(FALSE);
}

// Acts only when the player is not yet in the wanted state: mode 1 starts stopped music, mode 2
// pauses playing music. Any other mode does nothing.
void CMirtalDlg::PlayPauseIf(int mode)
{
    if (mode == 1 && !g_playing)
        m_dlgMp3.Transport().Play();
    else if (mode == 2 && g_playing)
        m_dlgMp3.Transport().Pause();
}

// The second player comes with its own work; until then the sound is only asked for.
