// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's search: the search dialog of a song list and the filter
// that refills the list with those of its remembered songs that pass a test.
#include "player/Mp3Feature.h"
#include <ctime>
#include <string>


class CMp3Lyrics;

class CMp3Search : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Search(CMp3PageView& view, CMp3Lyrics& lyrics) : CMp3Feature(view), m_lyrics(lyrics) {}

    // IDC_MUSIC_LIST1_SEARCH .. LIST3_SEARCH: the search dialog for list 1..3, then its filter.
    void OnSearchList(int list);
    // Refills list 1..3 with the remembered songs that pass filter type 1..11.
    void FilterList(int type, const std::string& text, int exact, const std::string& caption, int list);
    // The list's real playlist or folder (the source combo may hold a filter's caption).
    std::string ListSource(int list) const;

private:
    CMp3Lyrics& m_lyrics;
    void PageStarted() override;

    std::time_t m_searchAfter = 0;
    std::time_t m_searchBefore = 0;
    int m_searchRateLow = 0;
    int m_searchRateHigh = 9;
};
