// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's lyrics: the browser view that can take the place of the
// song lists, the lookup that finds the lyrics of every opened song (marriage,
// record catalogue, lyrics folders), scrolling, the show-mode cycle, the lyrics
// buttons and switches, and the page's own Find Lyrics window. The page owns
// one and passes it its controls' commands.
#include "player/Mp3Feature.h"
#include "platform/win/MFCButton.h"
#include "player/LyricsLookup.h"

#include <functional>
#include <memory>
#include <string>

class CHtmlEditCtrl2;
class CMarryDlg;

class CMp3Lyrics : public CMp3Feature {
public:
    explicit CMp3Lyrics(CMp3PageView& view);

    // ---- the view
    // A fresh view on the start page; the view is first made for the first document.
    void RecreateLyricsView();
    void LoadLyricsDocument(const std::string& path);
    void ReloadLyricsDocument();
    // The view takes the place of the song lists.
    void ShowLyricsView();
    bool IsLyricsViewShown();
    // The layout has shown (hidden) the view in the place of the song lists.
    void SetLyricsViewShown(bool shown) { m_lyricsViewShown = shown; }
    // The lyrics view scrolls by the HTML amount; otherwise the song list under the pointer moves.
    void ScrollLyricsOrList(int htmlAmount, int textAmount);
    // The view that ScrollLyricsOrList moves: the lyrics view while it is shown, unless
    // it shows a PDF.
    const CWnd* ScrolledView() const;
    CHtmlEditCtrl2* LyricsView() const { return m_lyricsView.get(); }
    const std::string& LyricsDocumentPath() const { return m_lyricsDocPath; }

    // ---- the lookup
    // The lyrics reference for a song of list 0..4; empty when none is found.
    // beforeChoice runs when the search has ended and the chooser is about to ask.
    std::string FindLyricsForSong(const std::string& musicPath, int list, bool takeFirst,
                                  const std::function<void()>& beforeChoice = {});
    const CLyricsLookup& LyricsLookup() const { return m_lyricsLookup; }
    // Held while a song opens that plays by itself: the choice among several is left
    // to the Find Lyrics window.
    CLyricsLookup::Unattended Unattended(bool on) { return CLyricsLookup::Unattended(m_lyricsLookup, on); }

    // ---- buttons and switches
    void ShowLyricsButton();
    void OnShowLyricsButton();
    void ShowQueueLyricsButton();
    void OnQueuedLyricsButton();
    void CloseLyricsWindow();
    void OnLyricsOnPlayToggle();
    bool IsLyricsOnPlayOn() const { return m_lyricsOnPlayCheck != 0; }
    // The search-lyrics switch of song list 1..3.
    void ToggleLyricsSearch(int list);
    void SetLyricsSearchButton(int list, int on);
    // The list's search-lyrics flag; 0 for any number but 1..3.
    int IsLyricsSearchOn(int list) const;
    // g_lyricsShowMode 0 -> 1 -> 2 -> 0.
    void CycleLyricsShowMode();

    // ---- the page's Find Lyrics window
    void ShowFindLyricsWindow();
    void CloseFindLyricsWindow();
    void TakeFoundLyrics();
    CMarryDlg* FindLyricsDialog() const { return m_findLyrics.get(); }
    // The view and the Find Lyrics window go (the page's end).
    void ReleaseLyricsWindows();

    CMFCButton& LyricsOnPlayToggle() { return m_lyricsOnPlayToggle; }

private:
    // ---- what the page calls
    void DataExchange(CDataExchange* dx) override;
    // A command of one of the lyrics controls: true when taken.
    bool OnCommand(UINT id, UINT code) override;
    void PageStarted() override;
    void SettingsReloaded() override;
    void TakePageColour(COLORREF colour) override;

    std::shared_ptr<CHtmlEditCtrl2> m_lyricsView; // made for the first document shown
    std::shared_ptr<CMarryDlg> m_findLyrics;      // the page's modeless Find Lyrics
    std::string m_lyricsDocPath;
    int m_pdfShown = 0;
    bool m_lyricsViewShown = false;
    CLyricsLookup m_lyricsLookup;
    CMFCButton m_lyricsOnPlayToggle; // IDC_MUSIC_LYRICS_ON_PLAY
    int m_lyricsOnPlayCheck = 0;     // IDC_MUSIC_LYRICS_ON_PLAY
};
