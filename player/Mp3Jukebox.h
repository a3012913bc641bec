// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's jukebox: the next song of the chosen source (a song list,
// in order or at random with every row played before any repeats, or the
// queue) when a song has ended and faded, and the fade itself.
class CDlgMp3;

class CMp3Jukebox {
public:
    explicit CMp3Jukebox(CDlgMp3& page) : m_page(page) {}
    CMp3Jukebox(const CMp3Jukebox&) = delete;
    CMp3Jukebox& operator=(const CMp3Jukebox&) = delete;

    void JukeboxPlayNext();
    // The song fades out over the fade seconds; the jukebox plays on when it has.
    void StartJukeboxFade();
    // Sets every played mark of list 1..3 back to "0" once all its rows are played.
    void ResetJukeboxMarks(int list);
    // The row the jukebox stands on in list 1..3 (-1 none).
    int JukeboxRow(int list) const;

private:
    CDlgMp3& m_page;
};
