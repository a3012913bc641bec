// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's lyrics: the browser view that can take the place of the
// song lists, the lookup that finds the lyrics of every opened song (marriage,
// record catalogue, lyrics folders), scrolling, the show-mode cycle and the
// page's own Find Lyrics window.
#include "player/Mp3Lyrics.h"

#include "player/SongQueue.h"

#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/MarryDlg.h"

#include <optional>

namespace {

// Resolves a song to a lyrics path and shows such a path in one embedded browser view.
// FindLyricsForSong only returns a path; LoadLyricsDocument remembers it, picks how to show it and
// raises a layout event so the page can place the view. The view is built on demand and may be
// null at any time, so its users test it first, and m_pdfShown decides whether it can be scrolled
// or must be rebuilt. Toggles change the settings in memory and in the database together, so both
// agree.
bool IsNavigated(const std::string& ext)
{
    return ext == "HTM" || ext == "HTML" || ext == "PDF" || ext == "MHT" || ext == "TXT";
}

} // namespace

CMp3Lyrics::CMp3Lyrics(CMp3PageView& view) : CMp3Feature(view), m_lyricsLookup(view.Db(), view.Fn()) {}

void CMp3Lyrics::PageStarted() { m_lyricsOnPlayCheck = m_view.Settings().lyricsOnPlay; }

void CMp3Lyrics::SettingsReloaded() { ShowQueueLyricsButton(); }

void CMp3Lyrics::TakePageColour(COLORREF colour)
{
    // The handle is null until DDX_Control has attached the toggle, so an earlier colour change is
    // skipped.
    if (m_lyricsOnPlayToggle.m_hWnd)
        m_lyricsOnPlayToggle.SetFaceColor(colour, TRUE);
}

void CMp3Lyrics::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_LYRICS_ON_PLAY, m_lyricsOnPlayToggle);
    // Works in both directions: UpdateData(FALSE) sends the member to the box, UpdateData(TRUE)
    // overwrites the member from it.
    DDX_Check(dx, IDC_MUSIC_LYRICS_ON_PLAY, m_lyricsOnPlayCheck);
}

bool CMp3Lyrics::OnCommand(UINT id, UINT code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_MUSIC_QUEUE_LYRICS: OnQueuedLyricsButton(); break;
    case IDC_MUSIC_SHOW_LYRICS: OnShowLyricsButton(); break;
    case IDC_MUSIC_FIND_LYRICS: ShowFindLyricsWindow(); break;
    case IDC_MUSIC_LYRICS_ON_PLAY: OnLyricsOnPlayToggle(); break;
    case IDC_MUSIC_LIST1_LYRICS_SEARCH: ToggleLyricsSearch(1); break;
    case IDC_MUSIC_LIST2_LYRICS_SEARCH: ToggleLyricsSearch(2); break;
    case IDC_MUSIC_LIST3_LYRICS_SEARCH: ToggleLyricsSearch(3); break;
    default: return false;
    }
    return true;
}

// ---- the view ---------------------------------------------------------------------------------

void CMp3Lyrics::RecreateLyricsView()
{
    // The window goes before the wrapper is released. If Create then fails, m_lyricsView stays
    // null rather than pointing at a dead window.
    if (m_lyricsView && m_lyricsView->m_hWnd)
        m_lyricsView->DestroyWindow();
    m_lyricsView.reset();
    auto view = std::make_shared<CHtmlEditCtrl2>();
    // Created with an empty rectangle; it gets its real place through the layout event that
    // LoadLyricsDocument raises at its end.
    if (!view->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), &m_view.Window(), 0)) {
        ::MessageBox(m_view.Window().m_hWnd, "Create Browser failed", "Mirtal", MB_ICONSTOP);
        return;
    }
    m_lyricsView = std::move(view);
    m_lyricsView->Navigate(g_baseFolder + "/temp.htm");
}

void CMp3Lyrics::LoadLyricsDocument(const std::string& path)
{
    if (!path.empty()) {
        m_lyricsDocPath = path;
        // A PDF viewer never stays inside the view: the next document gets a fresh one.
        // The browser engine is costly, so the view is first made for the first document.
        if (m_pdfShown || !m_lyricsView)
            RecreateLyricsView();
        // Cleared only after the test above has used it; of the branches below, only a PDF
        // navigation sets it again.
        m_pdfShown = 0;
        // A database reference has no file to navigate to: its first four characters are cut off
        // and the rest is rendered to HTML.
        if (CUtilityDb::IsDbReference(path)) {
            if (m_lyricsView)
                m_lyricsView->SetDocumentHtml(CUtilityDb().RenderCueSheetStyled(path.substr(4)));
        } else {
            const std::string ext = m_view.Fn().GetExtension(path);
            if (!IsNavigated(ext)) {
                // The view keeps its content here, but m_lyricsDocPath already names this
                // document, so a reload opens it again.
                m_view.Fn().OpenDocument(path);
            } else if (m_lyricsView) {
                m_lyricsView->Navigate(path);
                m_pdfShown = ext == "PDF";
            }
        }
    }
    // Raised for an empty path too, which therefore loads nothing but still refreshes the layout.
    m_view.Raise(Mp3Event::kLayoutChanged);
}

void CMp3Lyrics::ReloadLyricsDocument()
{
    if (m_lyricsViewShown)
        LoadLyricsDocument(m_lyricsDocPath);
}

void CMp3Lyrics::ShowLyricsButton()
{
    if (CButtonST* b = m_view.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd)
        b->ShowWindow(SW_SHOW);
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(FALSE);
}

void CMp3Lyrics::ReleaseLyricsWindows()
{
    CloseFindLyricsWindow();
    if (m_lyricsView && m_lyricsView->m_hWnd)
        m_lyricsView->DestroyWindow();
    m_lyricsView.reset();
}

// ---- the lookup -------------------------------------------------------------------------------

std::string CMp3Lyrics::FindLyricsForSong(const std::string& musicPath, int list, bool takeFirst,
                                          const std::function<void()>& beforeChoice)
{
    // A song of no list is never searched; the queue always is.
    if (list < 1 || list > 4 || (list <= 3 && !IsLyricsSearchOn(list)))
        return {};
    // The queue has no entry in the per-list settings, which are indexed from 0: list 2 reads
    // entry 1, while list 4 takes fixed values and the global folder.
    const bool queue = list == 4;
    LyricsQuery query;
    query.musicPath = musicPath;
    query.format = queue ? 0 : m_view.Settings().namingMode[list - 1];
    query.part = queue ? 0 : m_view.Settings().lyricsSearchFor[list - 1];
    query.listFolder = queue ? g_lyricsPathGlobal : m_view.Settings().lyricsPath[list - 1];
    query.searchOrder = m_view.Settings().lyricsSearchOrder;
    query.takeFirst = takeFirst || m_view.Settings().lyricsFirstIfAny;
    // Any value ends the search, even an empty string; only an empty optional leads to the user's
    // choice.
    if (std::optional<std::string> found = m_lyricsLookup.Find(query))
        return *found;
    // Called only when the dialog is about to open, since DoModal blocks the caller until the user
    // answers.
    if (beforeChoice)
        beforeChoice();
    // Cancelling gives an empty path, the same result as a search that is switched off.
    CMarryDlg chooser(g_lyricsCandidates, musicPath, &m_view.Window());
    return chooser.DoModal() == IDOK ? chooser.GetChosenLyricsPath() : std::string();
}

// ---- switches and scrolling -------------------------------------------------------------------

void CMp3Lyrics::ScrollLyricsOrList(int htmlAmount, int textAmount)
{
    // A shown lyrics view claims the scroll even when it holds a PDF and nothing moves; the lists
    // are then left alone.
    if (m_lyricsViewShown) {
        if (ScrolledView())
            m_lyricsView->ScrollDocumentBy(0, htmlAmount);
        return;
    }
    // Only the sign of textAmount counts: 5 and 500 both scroll by 30, zero and negatives by -30.
    const int step = textAmount > 0 ? 30 : -30;
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || !m_view.Window().m_hWnd)
        return;
    const CWnd* focus = CWnd::GetFocus();
    for (int list = 1; list <= 3; ++list)
        if (const CQuickList& l = m_view.SongList(list); focus && l.m_hWnd && focus->m_hWnd == l.m_hWnd)
            return;
    CRect page;
    m_view.Window().GetWindowRect(&page);
    const int shown = std::clamp(m_view.Settings().listCount, 1, 3);
    const int x = int(cursor.x) - page.left;
    // The page is cut into equal strips, one per shown list. With 3 lists, a width of 900 and x =
    // 650, 650 * 3 / 900 gives 2, so list 3 scrolls. A cursor beside the page is clamped to the
    // nearest strip.
    const int part = page.Width() > 0 ? std::clamp(x * shown / page.Width(), 0, shown - 1) : 0;
    if (m_view.SongList(part + 1).m_hWnd)
        m_view.SongList(part + 1).Scroll(CSize(0, step));
}

const CWnd* CMp3Lyrics::ScrolledView() const
{
    // Null while the view is hidden, not yet built or showing a PDF.
    return m_lyricsViewShown && m_lyricsView && !m_pdfShown ? m_lyricsView.get() : nullptr;
}

void CMp3Lyrics::OnLyricsOnPlayToggle()
{
    m_lyricsOnPlayCheck = !m_lyricsOnPlayCheck;
    m_view.Settings().lyricsOnPlay = m_lyricsOnPlayCheck;
    m_view.Db().SetSetting(keys::kMusicLyricsOnPlay, m_lyricsOnPlayCheck ? "true" : "false", 1);
    m_view.RestoreFocus(1);
}

void CMp3Lyrics::SetLyricsSearchButton(int list, int on)
{
    // The id is computed from the list number, so the three button ids must stay consecutive: list
    // 3 is the first id plus 2.
    if (CButtonST* b = m_view.Button(IDC_MUSIC_LIST1_LYRICS_SEARCH - 1 + list); b && b->m_hWnd) {
        b->SetIcon(on ? 324 : 335);
        b->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        b->SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        b->DrawTransparent();
    }
}

void CMp3Lyrics::ToggleLyricsSearch(int list)
{
    // A reference, so the flip below changes the live setting itself. The list must be 1 to 3; it
    // isn't checked here.
    int& on = m_view.Settings().searchLyrics[list - 1];
    on = !on;
    SetLyricsSearchButton(list, on);
    m_view.Db().SetSetting(keys::MusicSearchLyricsList(list), on ? "true" : "false", 1);
    m_view.RestoreFocus(1);
}


void CMp3Lyrics::CycleLyricsShowMode()
{
    // Runs 0, 1, 2 and back to 0; a stored value out of range, such as -1 or 7, also restarts at
    // 0.
    g_lyricsShowMode = g_lyricsShowMode >= 0 && g_lyricsShowMode < 2 ? g_lyricsShowMode + 1 : 0;
    m_view.Db().SetSetting(keys::kLyricsShow, std::to_string(g_lyricsShowMode), 1);
}

// ---- the page's Find Lyrics window ------------------------------------------------------------

void CMp3Lyrics::ShowFindLyricsWindow()
{
    m_lyricsLookup.ForgetCandidates();
    if (!m_findLyrics) {
        auto window = std::make_shared<CMarryDlg>(&m_view.Window());
        if (!window->Create(CMarryDlg::IDD, &m_view.Window()))
            return;
        // Stored only once Create has succeeded, so after a failure the next call tries again from
        // the start.
        m_findLyrics = std::move(window);
        m_findLyrics->Setup(g_lyricsCandidates, g_currentSongPath);
        m_findLyrics->SetOpenedFromLyricsPage(0);
        m_findLyrics->ShowWindow(SW_SHOW);
        m_findLyrics->RedrawWindow();
    } else {
        // The existing window is reused and only given the current song and candidates again.
        m_findLyrics->Setup(g_lyricsCandidates, g_currentSongPath);
        m_findLyrics->ShowWindow(SW_SHOW);
    }
}

void CMp3Lyrics::CloseFindLyricsWindow()
{
    if (m_findLyrics && m_findLyrics->m_hWnd)
        m_findLyrics->DestroyWindow();
    m_findLyrics.reset();
}

void CMp3Lyrics::TakeFoundLyrics()
{
    if (!m_findLyrics)
        return;
    // An empty choice also replaces the previous path, but doesn't hide a button that is already
    // visible.
    g_lyricsPath = m_findLyrics->GetChosenLyricsPath();
    if (!g_lyricsPath.empty())
        if (CButtonST* b = m_view.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd)
            b->ShowWindow(SW_SHOW);
}

void CMp3Lyrics::CloseLyricsWindow() { SendCommand(CMD_LYRICS_WINDOW_CLOSE); }

void CMp3Lyrics::ShowQueueLyricsButton()
{
    if (CButtonST* b = m_view.Button(IDC_MUSIC_QUEUE_LYRICS); b && b->m_hWnd)
        b->ShowWindow(m_view.Settings().lyricsSearchQueue ? SW_SHOW : SW_HIDE);
}

void CMp3Lyrics::OnShowLyricsButton()
{
    // The button's visibility is the condition for the command: while it is hidden, only the focus
    // is restored.
    if (CButtonST* b = m_view.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd && b->IsWindowVisible())
        SendCommand(CMD_SHOW_LYRICS);
    m_view.RestoreFocus(1);
}

int CMp3Lyrics::IsLyricsSearchOn(int list) const
{
    // Any other number counts as off, the queue's 4 included, which is why FindLyricsForSong tests
    // this for lists 1 to 3 only.
    return list >= 1 && list <= 3 ? m_view.Settings().searchLyrics[list - 1] : 0;
}

bool CMp3Lyrics::IsLyricsViewShown() { return m_lyricsViewShown; }

// Only asks for the switch; m_lyricsViewShown isn't changed here.
void CMp3Lyrics::ShowLyricsView() { m_view.Raise(Mp3Event::kLyricsViewWanted); }

void CMp3Lyrics::OnQueuedLyricsButton()
{
    SendCommand(CMD_TOGGLE_QUEUED_LYRICS);
    m_view.RestoreFocus(1);
}
