// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's lyrics: the browser view that can take the place of the
// song lists, the lookup that finds the lyrics of every opened song (marriage,
// record catalogue, lyrics folders), scrolling, the show-mode cycle and the
// page's own Find Lyrics window.
#include "player/Mp3Lyrics.h"

#include "player/DlgMp3.h"
#include "player/Mp3Layout.h"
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

bool IsNavigated(const std::string& ext)
{
    return ext == "HTM" || ext == "HTML" || ext == "PDF" || ext == "MHT" || ext == "TXT";
}

} // namespace

CMp3Lyrics::CMp3Lyrics(CDlgMp3& page) : m_page(page), m_lyricsLookup(page.m_db, page.m_fn) {}

void CMp3Lyrics::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_LYRICS_ON_PLAY, m_lyricsOnPlayToggle);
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
    if (m_lyricsView && m_lyricsView->m_hWnd)
        m_lyricsView->DestroyWindow();
    m_lyricsView.reset();
    auto view = std::make_shared<CHtmlEditCtrl2>();
    if (!view->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), &m_page, 0)) {
        ::MessageBox(m_page.m_hWnd, "Create Browser failed", "Mirtal", MB_ICONSTOP);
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
        m_pdfShown = 0;
        if (CUtilityDb::IsDbReference(path)) {
            if (m_lyricsView)
                m_lyricsView->SetDocumentHtml(CUtilityDb().RenderCueSheetStyled(path.substr(4)));
        } else {
            const std::string ext = m_page.m_fn.GetExtension(path);
            if (!IsNavigated(ext)) {
                m_page.m_fn.OpenDocument(path);
            } else if (m_lyricsView) {
                m_lyricsView->Navigate(path);
                m_pdfShown = ext == "PDF";
            }
        }
    }
    m_page.Layout().ApplyLayout();
}

void CMp3Lyrics::ReloadLyricsDocument()
{
    if (m_lyricsViewShown)
        LoadLyricsDocument(m_lyricsDocPath);
}

void CMp3Lyrics::ShowLyricsButton()
{
    if (CButtonST* b = m_page.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd)
        b->ShowWindow(SW_SHOW);
    if (m_page.m_hWnd)
        m_page.UpdateData(FALSE);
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
    const bool queue = list == 4;
    LyricsQuery query;
    query.musicPath = musicPath;
    query.format = queue ? 0 : m_page.m_set.namingMode[list - 1];
    query.part = queue ? 0 : m_page.m_set.lyricsSearchFor[list - 1];
    query.listFolder = queue ? g_lyricsPathGlobal : m_page.m_set.lyricsPath[list - 1];
    query.searchOrder = m_page.m_set.lyricsSearchOrder;
    query.takeFirst = takeFirst || m_page.m_set.lyricsFirstIfAny;
    if (std::optional<std::string> found = m_lyricsLookup.Find(query))
        return *found;
    if (beforeChoice)
        beforeChoice();
    CMarryDlg chooser(g_lyricsCandidates, musicPath, &m_page);
    return chooser.DoModal() == IDOK ? chooser.GetChosenLyricsPath() : std::string();
}

// ---- switches and scrolling -------------------------------------------------------------------

void CMp3Lyrics::ScrollLyricsOrList(int htmlAmount, int textAmount)
{
    if (m_lyricsViewShown) {
        if (m_lyricsView && !m_pdfShown)
            m_lyricsView->ScrollDocumentBy(0, htmlAmount);
        return;
    }
    const int step = textAmount > 0 ? 30 : -30;
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || !m_page.m_hWnd)
        return;
    const CWnd* focus = CWnd::GetFocus();
    for (const CQuickList& l : m_page.m_list)
        if (focus && l.m_hWnd && focus->m_hWnd == l.m_hWnd)
            return;
    CRect page;
    m_page.GetWindowRect(&page);
    const int shown = std::clamp(m_page.m_set.listCount, 1, 3);
    const int x = int(cursor.x) - page.left;
    const int part = page.Width() > 0 ? std::clamp(x * shown / page.Width(), 0, shown - 1) : 0;
    if (m_page.m_list[part].m_hWnd)
        m_page.m_list[part].Scroll(CSize(0, step));
}

void CMp3Lyrics::OnLyricsOnPlayToggle()
{
    m_lyricsOnPlayCheck = !m_lyricsOnPlayCheck;
    m_page.m_set.lyricsOnPlay = m_lyricsOnPlayCheck;
    m_page.m_db.SetSetting(keys::kMusicLyricsOnPlay, m_lyricsOnPlayCheck ? "true" : "false", 1);
    m_page.RestoreFocus(1);
}

void CMp3Lyrics::SetLyricsSearchButton(int list, int on)
{
    if (CButtonST* b = m_page.Button(IDC_MUSIC_LIST1_LYRICS_SEARCH - 1 + list); b && b->m_hWnd) {
        b->SetIcon(on ? 324 : 335);
        b->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        b->SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        b->DrawTransparent();
    }
}

void CMp3Lyrics::ToggleLyricsSearch(int list)
{
    int& on = m_page.m_set.searchLyrics[list - 1];
    on = !on;
    SetLyricsSearchButton(list, on);
    m_page.m_db.SetSetting(keys::MusicSearchLyricsList(list), on ? "true" : "false", 1);
    m_page.RestoreFocus(1);
}


void CMp3Lyrics::CycleLyricsShowMode()
{
    g_lyricsShowMode = g_lyricsShowMode >= 0 && g_lyricsShowMode < 2 ? g_lyricsShowMode + 1 : 0;
    m_page.m_db.SetSetting(keys::kLyricsShow, std::to_string(g_lyricsShowMode), 1);
}

// ---- the page's Find Lyrics window ------------------------------------------------------------

void CMp3Lyrics::ShowFindLyricsWindow()
{
    m_lyricsLookup.ForgetCandidates();
    if (!m_findLyrics) {
        auto window = std::make_shared<CMarryDlg>(&m_page);
        if (!window->Create(CMarryDlg::IDD, &m_page))
            return;
        m_findLyrics = std::move(window);
        m_findLyrics->Setup(g_lyricsCandidates, g_currentSongPath);
        m_findLyrics->SetOpenedFromLyricsPage(0);
        m_findLyrics->ShowWindow(SW_SHOW);
        m_findLyrics->RedrawWindow();
    } else {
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
    g_lyricsPath = m_findLyrics->GetChosenLyricsPath();
    if (!g_lyricsPath.empty())
        if (CButtonST* b = m_page.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd)
            b->ShowWindow(SW_SHOW);
}

void CMp3Lyrics::CloseLyricsWindow() { SendCommand(CMD_LYRICS_WINDOW_CLOSE); }

void CMp3Lyrics::ShowQueueLyricsButton()
{
    if (CButtonST* b = m_page.Button(IDC_MUSIC_QUEUE_LYRICS); b && b->m_hWnd)
        b->ShowWindow(m_page.m_set.lyricsSearchQueue ? SW_SHOW : SW_HIDE);
}

void CMp3Lyrics::OnShowLyricsButton()
{
    if (CButtonST* b = m_page.Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd && b->IsWindowVisible())
        SendCommand(CMD_SHOW_LYRICS);
    m_page.RestoreFocus(1);
}

int CMp3Lyrics::IsLyricsSearchOn(int list) const
{
    return list >= 1 && list <= 3 ? m_page.m_set.searchLyrics[list - 1] : 0;
}

bool CMp3Lyrics::IsLyricsViewShown() { return m_lyricsViewShown; }

void CMp3Lyrics::ShowLyricsView()
{
    if (m_page.Layout().AreSongListsShown())
        m_page.Layout().ToggleLyricsView();
}

void CMp3Lyrics::OnQueuedLyricsButton()
{
    SendCommand(CMD_TOGGLE_QUEUED_LYRICS);
    m_page.RestoreFocus(1);
}
