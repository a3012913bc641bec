// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's shape: the places of its controls for the page's size, the
// number of song lists and the normal, compressed and large views, the switch
// between the song lists and the lyrics view, the list columns, the page's
// colours, list fonts and clocks.
#include "platform/win/Gdi.h"

#include <memory>
#include <string>

class CDlgMp3;

class CMp3Layout {
public:
    explicit CMp3Layout(CDlgMp3& page) : m_page(page) {}
    CMp3Layout(const CMp3Layout&) = delete;
    CMp3Layout& operator=(const CMp3Layout&) = delete;

    // Places the page's controls for its size, layout and shown views.
    void ApplyLayout();
    // The page, its labels and toggles take the dialog colour.
    void ApplyPageColors();
    // A font from stored values (size as the font dialog gave it) for target 1..3 song
    // list, 5 the queue, 6 the markers list; 4 receives nothing.
    void ApplyListFont(int size, int weight, int italic, const std::string& faceName, int target);
    // The song lists and the lyrics view take turns in the lower part of the page.
    void ToggleLyricsView();
    // With switchBack, the song lists come back when the lyrics view covers them.
    void ShowSongLists(bool switchBack);
    bool AreSongListsShown() const { return m_listsShown; }

private:
    friend class CDlgMp3;
    void BuildListColumns();
    void ApplyListFonts();
    void ApplyClockSettings();
    void ApplyLargeLayout(int width, int height);
    void PlaceSongLists(int width, int height, int top, int& listWidth);
    void AdjustColumnWidths(int listWidth, int extraRest);
    void PlaceListButtonRows(int listWidth, int top);
    void PlaceClocks(int width);

    CDlgMp3& m_page;
    bool m_listsShown = true;
    std::unique_ptr<CFont> m_listFonts[6]; // the fonts of the ApplyListFont targets
};
