// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The tab pages of the main window and the switch of the dance level.
#include "player/DlgMp3.h"
#include "player/Mp3Sources.h"
#include "player/Mp3Layout.h"
#include "player/Mp3Lyrics.h"
#include "app/MirtalDlg.h"
#include "app/MirtalDlgIds.h"
#include "options/CommandStore.h"
#include "store/FailureReport.h"
#include "store/SettingKeys.h"

#include "app/Calls.h"
#include "app/ModelessLyrics.h"
#include "platform/win/Menu.h"

#include <algorithm>

namespace {
// Builds the tabbed pages of the main window and fits them to the dance level. Page 0 is music,
// page 1 is lyrics and page 2 + n is list page n; m_tabs holds the tab handles under the same
// numbers. CreatePages has to come first, because it makes the tab control the rest works on. List
// pages start as bare tabs and get their windows through MakeListPage. SetLevel then rebuilds the
// tabs, captions and lyrics folder in a fixed order, since later steps read globals set by earlier
// ones.
constexpr UINT kTabControlId = 3001;
} // namespace

// Gives up with -1 when the tab control or one of the two fixed pages cannot be made. An
// unreadable tab count is no such failure: the count stays at 2 and the window opens with Music
// and Lyrics alone.
int CMirtalDlg::CreatePages()
{
    if (!m_tabCtrl.Create(this, WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), kTabControlId))
        return -1;
    if (!m_dlgMp3.Create(CDlgMp3::IDD, &m_tabCtrl))
        return -1;
    m_dlgMp3.SetDlgCtrlID(3010);
    if (!m_dlgLyrics.Create(CDlgLyrics::IDD, &m_tabCtrl))
        return -1;
    m_dlgLyrics.SetDlgCtrlID(3011);
    // The list pages get their tabs now and their windows when first shown (MakeListPage):
    // most are never shown in a run, and the window shows sooner without them.
    m_pageCount = 2;
    try {
        m_musicDb.BeginBatch();
        // The clamp makes a stored level usable in a settings key: 0 becomes level 1 and 14
        // becomes level 10.
        m_pageCount = PageCountOfLevel(std::clamp(m_musicDb.GetSettingInt(keys::kGeneralLevel, 0), 1, 10));
        m_musicDb.CommitBatch();
    } catch (const std::exception& e) {
        m_fn.WriteLog(std::string("The number of list tabs could not be read: ") + e.what());
    }

    // The tab area starts where the placeholder is, stretched to the client edges.
    if (CWnd* placeholder = GetDlgItem(IDC_MAIN_PAGE_AREA)) {
        placeholder->ShowWindow(SW_HIDE);
        CRect r;
        placeholder->GetWindowRect(r);
        // GetWindowRect gives screen coordinates, while MoveWindow places a child in its parent's
        // client coordinates.
        ScreenToClient(r);
        CRect client;
        GetClientRect(client);
        // The maximum keeps the rectangle from turning inside out in a tiny window. With left at
        // 10, a client width of 800 gives right 793; a width of 12 would give 5, so right stays at
        // 10.
        r.right = std::max<LONG>(r.left, client.Width() - 7);
        r.bottom = std::max<LONG>(r.top, client.Height() - 6);
        m_tabCtrl.MoveWindow(r);
    }

    if (!IsPageInTabs(0))
        m_tabs[0] = m_tabCtrl.AddTab(m_dlgMp3.m_hWnd, "1 - Music", 0);
    if (!IsPageInTabs(1))
        m_tabs[1] = m_tabCtrl.AddTab(m_dlgLyrics.m_hWnd, "2 - Lyrics", 2);
    AddListTabs();
    UpdateData(FALSE);
    // The tab area paints from the first paint's work on (OnFirstPaintWork): as on Windows, where
    // the first paint of the window runs that work before its child windows paint, the pages are
    // not painted at the template's size only to be painted again placed.
    m_tabCtrl.SetRedraw(FALSE);
    return 0;
}

// Neither store result is looked at, so the level changes for this run even when it could not be
// kept. A command that picks another level reports through StoreCommandSetting; a repeat of the
// same level or an internal call uses StoreSetting.
void CMirtalDlg::SetLevel(int level, bool command)
{
    level = std::clamp(level, 1, 10);
    const char* const doing = "The dance level could not be stored.";
    // Told before the switch, so no box waits under the wait cursor.
    if (command && level != g_danceLevel)
        StoreCommandSetting(doing,
                            "The dance level stored is unchanged: the chosen level shows now, and the next start "
                            "opens at the level stored.",
                            keys::kGeneralLevel, std::to_string(level));
    else
        StoreSetting(doing, keys::kGeneralLevel, std::to_string(level));
    BeginWaitCursor();
    // Set before the tabs are touched: RebuildTabs and CheckLevelMenu both read the level from
    // here.
    g_danceLevel = level;

    // Taken before RebuildTabs deletes tabs. If the new level has fewer pages, SelectPage falls
    // back to music: page 8 of a level with only 5 pages becomes page 0.
    const int current = GetCurrentPage();
    // While this is set, MakeListPage does not load settings, because g_levelCode still belongs to
    // the level being left. The loop further down loads them once the switch is through.
    m_switchingLevel = true;
    RebuildTabs();
    SelectPage(current);
    m_switchingLevel = false;
    // Also sets g_levelCode, which the captions and the lyrics folder below use in their keys, so
    // it cannot move behind them.
    CheckLevelMenu();
    SetWindowText(m_levelTitles[size_t(level - 1)]);
    LoadTabCaptions();

    try {
        m_musicDb.BeginBatch();
        g_lyricsDir = m_musicDb.GetSetting(keys::LevelLyricsDir(g_levelCode), 0);
        if (g_lyricsDir.empty())
            g_lyricsDir = m_musicDb.GetSetting(keys::kGlobalLyricsDir, 0);
        g_lyricsSeparatePath = m_musicDb.GetSettingBool(keys::kLyricsSeparatePath, 0);
        m_musicDb.CommitBatch();
    } catch (const std::exception& e) {
        m_fn.WriteLog(std::string("The lyrics folder of the level could not be read: ") + e.what());
    }

    m_dlgMp3.Sources().LoadLevelPlaylists(level);
    // From here on a list page made later loads its settings in MakeListPage; the loop below
    // serves those that already have a window.
    m_levelApplied = true;
    for (int n = 0; n < m_pageCount - 2; ++n) {
        CDlgList& page = m_dlgList[size_t(n)];
        if (!page.m_hWnd)
            continue;
        page.MarkFontReload();
        page.LoadSettings();
    }
    if (CCalls* calls = m_calls.Get())
        calls->BuildPool();
    // Setting timer 1 again replaces the running one, so repeated level switches do not pile up
    // timers.
    if (m_firstPaintDone)
        m_timer1Id = SetTimer(1, 500, nullptr);
    EndWaitCursor();
    UpdateData(FALSE);
}

// Counts the two fixed pages too: 5 lists give 7 pages. A level count of 0 means the global count
// applies, and a negative one ends at 2. The sum is made in long long so that a huge stored number
// is clamped, not overflowed. Read errors are left to the caller.
int CMirtalDlg::PageCountOfLevel(int level)
{
    long long lists = m_musicDb.GetSettingInt(keys::LevelTabCount(level), 0);
    if (lists == 0)
        lists = m_musicDb.GetSettingInt(keys::kGlobalNrTabs, 0);
    return int(std::clamp<long long>(lists + 2, 2, kMaxPages));
}

// Creates the window on the first call and returns the same page afterwards. The result is null
// for a number out of range or when creation fails, so callers that use the page must test it.
CDlgList* CMirtalDlg::MakeListPage(int n)
{
    if (n < 0 || n >= kListPageObjects)
        return nullptr;
    CDlgList& page = m_dlgList[size_t(n)];
    if (page.m_hWnd)
        return &page;
    // A page that cannot be made is left out: its tab shows nothing.
    if (!page.Create(CDlgList::IDD, &m_tabCtrl))
        return nullptr;
    page.SetDlgCtrlID(3012 + n);
    page.SetPageNumber(n);
    // On its tab first (hidden unless the tab is the one selected): a hidden page's settings
    // leave the focus where it is.
    if (IsPageInTabs(2 + n))
        m_tabCtrl.SetTabWnd(m_tabs[size_t(2 + n)], page.m_hWnd);
    else
        page.ShowWindow(SW_HIDE);
    // What the level switch gave the pages made then.
    if (m_levelApplied && !m_switchingLevel) {
        page.MarkFontReload();
        page.LoadSettings();
    }
    return &page;
}

void CMirtalDlg::OnTabWindowNeeded(TabCtrl*, HTAB tab)
{
    // The test of tab keeps a null handle from matching an empty slot of m_tabs.
    for (int n = 0; n + 2 < kMaxPages; ++n)
        if (tab && m_tabs[size_t(2 + n)] == tab) {
            MakeListPage(n);
            return;
        }
}

// Makes the window on demand, but only for a page that has a tab. The reference comes back in
// either case, so the page may still be without a window; n must be a valid index of m_dlgList.
CDlgList& CMirtalDlg::ListPage(int n)
{
    if (n >= 0 && n + 2 < kMaxPages && !m_dlgList[size_t(n)].m_hWnd && IsPageInTabs(2 + n))
        MakeListPage(n);
    return m_dlgList[size_t(n)];
}

// An unchanged count leaves the tabs standing. Otherwise every list tab is deleted and added anew;
// the page windows themselves are kept. If the count cannot be read it is taken as 2, which leaves
// no list tabs.
int CMirtalDlg::RebuildTabs()
{
    int pages = 2;
    try {
        m_musicDb.BeginBatch();
        pages = PageCountOfLevel(g_danceLevel);
        m_musicDb.CommitBatch();
    } catch (const std::exception& e) {
        m_fn.WriteLog(std::string("The number of list tabs could not be read: ") + e.what());
    }
    if (pages == m_pageCount)
        return 0;
    for (int i = 2; i < m_pageCount; ++i) {
        if (m_tabs[size_t(i)]) {
            m_tabCtrl.DeleteTab(m_tabs[size_t(i)]);
            // Cleared so that IsPageInTabs says no and AddListTabs makes a new tab for this slot.
            m_tabs[size_t(i)] = nullptr;
        }
    }
    // Changed only after the loop, which needs the old count to reach all the old tabs.
    m_pageCount = pages;
    AddListTabs();
    return 0;
}

void CMirtalDlg::LoadTabCaptions()
{
    // All captions are collected before the first tab is touched, so a failed read leaves every
    // caption as it was.
    std::array<std::string, kMaxPages> captions;
    try {
        m_musicDb.BeginBatch();
        captions[0] = "  " + m_musicDb.GetSetting(keys::kMusicHeadName, 0) + "  ";
        captions[1] = "  " + m_musicDb.GetSetting(keys::kLyricsHeadName, 0) + "  ";
        // Fills slots 2 to 16, whatever the level's tab count, so kMaxPages must be at least 17. A
        // level's own name wins over the global one.
        for (int n = 0; n < 15; ++n) {
            const std::string global = m_musicDb.GetSetting(keys::GlobalHeadTab(n), 0);
            const std::string own = m_musicDb.GetSetting(keys::LevelHeadTab(g_levelCode, n), 0);
            captions[size_t(2 + n)] = "  " + (own.empty() ? global : own) + "  ";
        }
        m_musicDb.CommitBatch();
    } catch (const std::exception& e) {
        m_fn.WriteLog(std::string("The tab captions could not be read: ") + e.what());
        return;
    }
    for (int i = 0; i < m_pageCount; ++i)
        if (m_tabs[size_t(i)])
            m_tabCtrl.SetTabText(m_tabs[size_t(i)], captions[size_t(i)].c_str());
    m_tabCtrl.SetBehavior(0);
    m_tabCtrl.Update(true);
}

// Besides moving the check mark it sets g_levelCode, also when the window has no menu. Level 3
// marks ID_PROGRAM_BASIC + 2.
void CMirtalDlg::CheckLevelMenu()
{
    CMenu* menu = GetMenu();
    if (menu)
        for (UINT id = ID_PROGRAM_BASIC; id < ID_PROGRAM_BASIC + 10; ++id)
            menu->CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
    const int level = g_danceLevel;
    if (level >= 1 && level <= 10) {
        if (menu)
            menu->CheckMenuItem(ID_PROGRAM_BASIC + UINT(level - 1), MF_BYCOMMAND | MF_CHECKED);
        g_levelCode = m_fn.LevelCode(level);
    }
}

void CMirtalDlg::SelectPage(int index)
{
    if (index < 0 || index >= m_pageCount)
        index = 0;
    if (m_tabs[size_t(index)]) {
        m_tabCtrl.SelectTab(m_tabs[size_t(index)]);
        m_tabCtrl.Update(true);
    }
    if (index == 0) {
        m_dlgMp3.BringWindowToTop();
        m_dlgMp3.RestoreFocus(1);
    } else if (index == 1) {
        m_dlgLyrics.BringWindowToTop();
        m_dlgLyrics.ParkFocus();
    } else if (index <= 11) {
        // Pages 2 to 11 are list pages 0 to 9. When the window cannot be made, the tab is selected
        // but the focus is not moved.
        if (CDlgList* page = MakeListPage(index - 2)) {
            page->BringWindowToTop();
            page->ParkFocus();
        }
    }
    // List pages 10 to 14 only get their tab selected.
}

// Answers 0, the music page, when no tab is selected; the handle test keeps an empty slot from
// matching a null selection.
int CMirtalDlg::GetCurrentPage()
{
    const HTAB selected = m_tabCtrl.GetSelectedTab();
    for (int i = 0; i < m_pageCount; ++i)
        if (m_tabs[size_t(i)] && m_tabs[size_t(i)] == selected)
            return i;
    return 0;
}

bool CMirtalDlg::IsPageInTabs(int page)
{
    // A list page's tab may be there before its window is.
    return page >= 0 && page < kMaxPages && m_tabs[size_t(page)] && m_tabCtrl.IsTabExist(m_tabs[size_t(page)]);
}

// The mode picks the lyrics page, the view in the music page or a window of its own. In the last
// two, forced means show; without it a repeated call switches the view over. Any other mode shows
// nothing.
void CMirtalDlg::ShowLyrics(const std::string& path, bool forced)
{
    switch (g_lyricsShowMode) {
    case 0:
        m_dlgLyrics.ShowFile(path);
        SelectPage(1);
        break;
    case 1:
        m_dlgMp3.Lyrics().LoadLyricsDocument(path);
        if (forced) {
            m_dlgMp3.Lyrics().ShowLyricsView();
            m_dlgMp3.Lyrics().ShowLyricsButton();
        } else {
            m_dlgMp3.Layout().ToggleLyricsView();
        }
        break;
    case 2: {
        CModelessLyrics* window = m_lyricsWindow1.Get();
        if (!window) {
            window = m_lyricsWindow1.Create(this);
            if (window) {
                window->ShowWindow(SW_SHOW);
                window->UpdateWindow();
            }
        } else if (window->IsWindowVisible() && !forced) {
            window->ShowWindow(SW_HIDE);
        } else {
            window->ShowWindow(SW_SHOW);
        }
        // The document goes in also when the window has just been hidden.
        if (window)
            window->ShowDocument(path);
        m_lyricsWindowKeys = 1;
        break;
    }
    default: break;
    }
    UpdateData(FALSE);
}

void CMirtalDlg::AddListTabs()
{
    // A page without a window hands over a null handle, which MakeListPage later replaces with
    // SetTabWnd. The caption stands until LoadTabCaptions runs.
    for (int n = 0; n < m_pageCount - 2; ++n)
        if (!IsPageInTabs(2 + n))
            m_tabs[size_t(2 + n)] = m_tabCtrl.AddTab(m_dlgList[size_t(n)].m_hWnd, "3 - List", 3);
    m_tabCtrl.EnableDragging(true);
    m_tabCtrl.SetNotifyManager(this);
    m_tabCtrl.InstallStyle(&m_tabCtrl.styleVS2008_client_silver);
    m_tabCtrl.SetBehavior(0);
    m_tabCtrl.Update(true);
}

// A failure is reported here and turned into false, so callers need no catch of their own.
bool CMirtalDlg::StoreSetting(const std::string& doing, const std::string& name, const std::string& value)
{
    try {
        m_musicDb.SetSetting(name, value, 1);
        return true;
    } catch (const std::exception& e) {
        failure::Report(failure::Describe(doing, e, m_musicDb.FileName()));
        return false;
    }
}

// Unlike StoreSetting it takes notKept, the sentence telling the user what stays as it was. The
// menu switches change their own state only after true.
bool CMirtalDlg::StoreCommandSetting(const std::string& doing, const std::string& notKept, const std::string& name,
                                     const std::string& value)
{
    return commandstore::Store(m_musicDb, doing, notKept, [&] { m_musicDb.SetSetting(name, value, 1); });
}
