// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's jukebox: the next song of the chosen source (a song list,
// in order or at random with every row played before any repeats, or the
// queue) when a song has ended and faded, and the fade itself.
#include "player/Mp3Feature.h"

class CMp3Lyrics;
class CMp3Transport;
class CMp3Queue;

class CMp3Jukebox : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Jukebox(CMp3PageView& view, CMp3Lyrics& lyrics, CMp3Transport& transport, CMp3Queue& queue)
        : CMp3Feature(view), m_lyrics(lyrics), m_transport(transport), m_queue(queue)
    {
    }

    void JukeboxPlayNext();
    // The song fades out over the fade seconds; the jukebox plays on when it has.
    void StartJukeboxFade();
    // Sets every played mark of list 1..3 back to "0" once all its rows are played.
    void ResetJukeboxMarks(int list);
    // The row the jukebox stands on in list 1..3 (-1 none).
    int JukeboxRow(int list) const;

private:
    CMp3Lyrics& m_lyrics;
    CMp3Transport& m_transport;
    CMp3Queue& m_queue;
    bool OnTick(UINT_PTR timer) override;
    void OnEvent(Mp3Event event) override;
};
