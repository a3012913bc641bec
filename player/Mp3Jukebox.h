// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's jukebox: the next song of the chosen source (a song list,
// in order or at random with every row played before any repeats, or the
// queue) when a song has ended and faded, and the fade itself.
#include "player/Mp3Feature.h"

class CMp3Jukebox : public CMp3Feature {
public:
    explicit CMp3Jukebox(CMp3PageView& view) : CMp3Feature(view) {}

    void JukeboxPlayNext();
    // The song fades out over the fade seconds; the jukebox plays on when it has.
    void StartJukeboxFade();
    // Sets every played mark of list 1..3 back to "0" once all its rows are played.
    void ResetJukeboxMarks(int list);
    // The row the jukebox stands on in list 1..3 (-1 none).
    int JukeboxRow(int list) const;

private:
    bool OnTick(UINT_PTR timer) override;
    void OnEvent(Mp3Event event) override;
};
