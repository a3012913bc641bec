// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's shape: the places of its controls for the page's size, the
// number of song lists and the normal, compressed and large views, the switch
// between the song lists and the lyrics view, the list columns, the page's
// colours, list fonts and clocks.
#include "player/Mp3Feature.h"
#include "controls/DigiClock.h"
#include "controls/XAnalogClock.h"
#include "platform/win/Gdi.h"

#include <memory>
#include <string>


class CMp3Lyrics;
class CMp3Markers;
class CMp3Queue;

class CMp3Layout : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Layout(CMp3PageView& view, CMp3Lyrics& lyrics, CMp3Markers& markers, CMp3Queue& queue)
        : CMp3Feature(view), m_lyrics(lyrics), m_markers(markers), m_queue(queue)
    {
    }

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
    // The analog clock's face and hands, and it runs (once, at the page's start).
    void StartClocks();
    // The list columns, list fonts and clocks as the settings ask (the page's start and reload).
    void ApplyShapeSettings();

private:
    CMp3Lyrics& m_lyrics;
    CMp3Markers& m_markers;
    CMp3Queue& m_queue;
    void DataExchange(CDataExchange* dx) override;
    void OnEvent(Mp3Event event) override;

    void BuildListColumns();
    void ApplyListFonts();
    void ApplyClockSettings();
    void ApplyLargeLayout(int width, int height);
    void PlaceSongLists(int width, int height, int top, int& listWidth);
    void AdjustColumnWidths(int listWidth, int extraRest);
    void PlaceListButtonRows(int listWidth, int top);
    void PlaceClocks(int width);

    CXAnalogClock m_analogClock; // IDC_MUSIC_ANALOG_CLOCK
    CDigiClock m_digitalClock;   // IDC_MUSIC_DIGITAL_CLOCK
    bool m_listsShown = true;
    std::unique_ptr<CFont> m_listFonts[6]; // the fonts of the ApplyListFont targets
};
