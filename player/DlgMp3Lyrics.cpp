// The music page's lyrics: the browser view that can take the place of the
// song lists, the lookup that finds the lyrics of every opened song (marriage,
// record catalogue, lyrics folders), scrolling, the show-mode cycle and the
// page's own Find Lyrics window.
#include "player/DlgMp3.h"

#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "player/DlgMp3Ids.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"
#include "store/SettingKeys.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"
#include "texts/HtmlEditCtrl2.h"
#include "texts/MarryDlg.h"

#include <optional>

namespace {

// The names are compared in upper case, so the extension has to be passed that way.
// LoadLyricsDocument hands every other type to OpenDocument.
bool IsNavigated(const std::string& ext)
{
    return ext == "HTM" || ext == "HTML" || ext == "PDF" || ext == "MHT" || ext == "TXT";
}

} // namespace

// ---- the view ---------------------------------------------------------------------------------

void CDlgMp3::RecreateLyricsView()
{
    // The window is destroyed before the pointer is dropped, so that the object does not go while
    // its window still exists.
    if (m_lyricsView && m_lyricsView->m_hWnd)
        m_lyricsView->DestroyWindow();
    m_lyricsView.reset();
    // Kept in a local until Create succeeds. After a failure m_lyricsView is null, which is what
    // the other methods test for, and the next document tries again.
    auto view = std::make_shared<CHtmlEditCtrl2>();
    if (!view->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this, 0)) {
        ::MessageBox(m_hWnd, "Create Browser failed", "Mirtal", MB_ICONSTOP);
        return;
    }
    m_lyricsView = std::move(view);
    m_lyricsView->Navigate(g_baseFolder + "/temp.htm");
}

void CDlgMp3::LoadLyricsDocument(const std::string& path)
{
    // An empty path keeps the last document and only renews the layout.
    if (!path.empty()) {
        m_lyricsDocPath = path;
        // A PDF viewer never stays inside the view: the next document gets a fresh one.
        // The browser engine is costly, so the view is first made for the first document.
        if (m_pdfShown || !m_lyricsView)
            RecreateLyricsView();
        // Cleared here and set again only when a PDF is navigated to, so it describes the document
        // now in the view.
        m_pdfShown = 0;
        if (CUtilityDb::IsDbReference(path)) {
            // The first four characters of the reference are dropped before the rest goes to the
            // database.
            if (m_lyricsView)
                m_lyricsView->SetDocumentHtml(CUtilityDb().RenderCueSheetStyled(path.substr(4)));
        } else {
            const std::string ext = m_fn.GetExtension(path);
            // Such a document opens outside the view, which keeps showing what it had.
            if (!IsNavigated(ext)) {
                m_fn.OpenDocument(path);
            } else if (m_lyricsView) {
                m_lyricsView->Navigate(path);
                m_pdfShown = ext == "PDF";
            }
        }
    }
    ApplyLayout();
}

void CDlgMp3::ReloadLyricsDocument()
{
    // The path is passed by reference and assigned to itself inside, which leaves it unchanged.
    if (m_lyricsViewShown)
        LoadLyricsDocument(m_lyricsDocPath);
}

void CDlgMp3::ShowLyricsButton()
{
    if (CButtonST* b = Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd)
        b->ShowWindow(SW_SHOW);
    if (m_hWnd)
        UpdateData(FALSE);
}

void CDlgMp3::ReleaseLyricsWindows()
{
    CloseFindLyricsWindow();
    if (m_lyricsView && m_lyricsView->m_hWnd)
        m_lyricsView->DestroyWindow();
    m_lyricsView.reset();
}

// ---- the lookup -------------------------------------------------------------------------------

std::string CDlgMp3::FindLyricsForSong(const std::string& musicPath, int list, bool takeFirst,
                                       const std::function<void()>& beforeChoice)
{
    // A song of no list is never searched; the queue always is.
    if (list < 1 || list > 4 || (list <= 3 && !IsLyricsSearchOn(list)))
        return {};
    // List 4 is the queue. It has no entry in the per-list settings, so each of them is replaced
    // here; indexing with 3 would read past three lists.
    const bool queue = list == 4;
    LyricsQuery query;
    query.musicPath = musicPath;
    query.format = queue ? 0 : m_set.namingMode[list - 1];
    query.part = queue ? 0 : m_set.lyricsSearchFor[list - 1];
    query.listFolder = queue ? g_lyricsPathGlobal : m_set.lyricsPath[list - 1];
    query.searchOrder = m_set.lyricsSearchOrder;
    query.takeFirst = takeFirst || m_set.lyricsFirstIfAny;
    // Any value ends the search, even an empty path. Only a missing value leads to the choice
    // dialog.
    if (std::optional<std::string> found = m_lyricsLookup.Find(query))
        return *found;
    // Runs only when the dialog is about to open, so a caller can prepare for the wait. It may be
    // empty.
    if (beforeChoice)
        beforeChoice();
    CMarryDlg chooser(g_lyricsCandidates, musicPath, this);
    // Leaving the dialog without OK gives an empty path, the same result as a search that is
    // switched off.
    return chooser.DoModal() == IDOK ? chooser.GetChosenLyricsPath() : std::string();
}

// ---- switches and scrolling -------------------------------------------------------------------

void CDlgMp3::ScrollLyricsOrList(int htmlAmount, int textAmount)
{
    // While the lyrics are shown the lists stay still, even when a PDF keeps the view from
    // scrolling.
    if (m_lyricsViewShown) {
        if (m_lyricsView && !m_pdfShown)
            m_lyricsView->ScrollDocumentBy(0, htmlAmount);
        return;
    }
    // Only the sign of textAmount counts; 0 scrolls up like a negative amount.
    const int step = textAmount > 0 ? 30 : -30;
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || !m_hWnd)
        return;
    const CWnd* focus = CWnd::GetFocus();
    // Nothing is scrolled while one of the lists has the focus.
    for (const CQuickList& l : m_list)
        if (focus && l.m_hWnd && focus->m_hWnd == l.m_hWnd)
            return;
    CRect page;
    GetWindowRect(&page);
    const int shown = std::clamp(m_set.listCount, 1, 3);
    const int x = int(cursor.x) - page.left;
    // Divides the page into equal parts, one per shown list. With three lists on a page 900 wide,
    // x = 450 gives 450 * 3 / 900 = 1, the middle list. A cursor beyond the right edge at 950
    // would give 3 and is clamped to 2.
    const int part = page.Width() > 0 ? std::clamp(x * shown / page.Width(), 0, shown - 1) : 0;
    if (m_list[part].m_hWnd)
        m_list[part].Scroll(CSize(0, step));
}

void CDlgMp3::OnLyricsOnPlayToggle()
{
    m_lyricsOnPlayCheck = !m_lyricsOnPlayCheck;
    m_set.lyricsOnPlay = m_lyricsOnPlayCheck;
    m_db.SetSetting(keys::kMusicLyricsOnPlay, m_lyricsOnPlayCheck ? "true" : "false", 1);
    RestoreFocus(1);
}

void CDlgMp3::SetLyricsSearchButton(int list, int on)
{
    // Relies on consecutive button ids: list 3 gives 1115 - 1 + 3 = 1117.
    if (CButtonST* b = Button(IDC_MUSIC_LIST1_LYRICS_SEARCH - 1 + list); b && b->m_hWnd) {
        b->SetIcon(on ? 324 : 335);
        b->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
        b->SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        b->DrawTransparent();
    }
}

void CDlgMp3::ToggleLyricsSearch(int list)
{
    // A reference into m_set, so the flip takes effect there at once. list must be 1 to 3, as it
    // is not checked.
    int& on = m_set.searchLyrics[list - 1];
    on = !on;
    SetLyricsSearchButton(list, on);
    m_db.SetSetting(keys::MusicSearchLyricsList(list), on ? "true" : "false", 1);
    RestoreFocus(1);
}

void CDlgMp3::OnLyricsSearchList1() { ToggleLyricsSearch(1); }
void CDlgMp3::OnLyricsSearchList2() { ToggleLyricsSearch(2); }
void CDlgMp3::OnLyricsSearchList3() { ToggleLyricsSearch(3); }

void CDlgMp3::CycleLyricsShowMode()
{
    // Steps 0, 1, 2 and back to 0. A value outside that range, such as -1 or 7, also restarts at
    // 0.
    g_lyricsShowMode = g_lyricsShowMode >= 0 && g_lyricsShowMode < 2 ? g_lyricsShowMode + 1 : 0;
    m_db.SetSetting(keys::kLyricsShow, std::to_string(g_lyricsShowMode), 1);
}

// ---- the page's Find Lyrics window ------------------------------------------------------------

void CDlgMp3::ShowFindLyricsWindow()
{
    m_lyricsLookup.ForgetCandidates();
    // The window is created once and then reused; later calls only give it the current candidates
    // and song. If Create fails, m_findLyrics stays null and the next call tries again.
    if (!m_findLyrics) {
        auto window = std::make_shared<CMarryDlg>(this);
        if (!window->Create(CMarryDlg::IDD, this))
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

void CDlgMp3::CloseFindLyricsWindow()
{
    if (m_findLyrics && m_findLyrics->m_hWnd)
        m_findLyrics->DestroyWindow();
    // With the pointer empty, the next ShowFindLyricsWindow builds a new window.
    m_findLyrics.reset();
}

void CDlgMp3::TakeFoundLyrics()
{
    if (!m_findLyrics)
        return;
    // An empty choice replaces the earlier path as well; it just does not bring up the button.
    g_lyricsPath = m_findLyrics->GetChosenLyricsPath();
    if (!g_lyricsPath.empty())
        if (CButtonST* b = Button(IDC_MUSIC_SHOW_LYRICS); b && b->m_hWnd)
            b->ShowWindow(SW_SHOW);
}
