// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's jukebox: the next song of the chosen source when a song
// has ended and faded, and the fade itself.
#include "player/Mp3Jukebox.h"

#include "player/DlgMp3.h"
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Lyrics.h"
#include "player/Mp3Lyrics.h"

#include "store/PlayerGlobals.h"

#include <algorithm>

namespace {

constexpr int kPathColumn = 3;
constexpr int kPlayedColumn = 7;

} // namespace

int CMp3Jukebox::JukeboxRow(int list) const { return list >= 1 && list <= 3 ? m_page.m_selectedRow[list - 1] : -1; }

void CMp3Jukebox::StartJukeboxFade()
{
    const UINT ms = UINT(std::max(0, m_page.m_set.fadeSeconds) * 1000);
    if (m_page.m_stream)
        BASS_ChannelSlideAttribute(m_page.m_stream, BASS_ATTRIB_VOL, 0.0f, ms);
    m_page.m_timers.Arm(kTimerJukeboxFade, std::max(1u, ms));
}

void CMp3Jukebox::ResetJukeboxMarks(int list)
{
    if (list < 1 || list > 3)
        return;
    std::vector<CMemArray>& rows = m_page.m_rows[list - 1];
    if (std::any_of(rows.begin(), rows.end(), [](const CMemArray& r) { return r.GetCol(kPlayedColumn) != "1"; }))
        return;
    for (CMemArray& r : rows)
        r.SetCol(kPlayedColumn, "0");
}

void CMp3Jukebox::JukeboxPlayNext()
{
    m_page.m_timers.Stop(kTimerJukeboxFade);
    // Nobody may be there to answer the lyrics lookup: the next song must start.
    const CLyricsLookup::Unattended unattended = m_page.m_lyrics->Unattended(true);
    std::string next;
    std::vector<int> candidates;
    const int mode = g_jukeboxMode;
    if (mode >= 1 && mode <= 3) {
        m_page.m_currentList = mode;
        std::vector<CMemArray>& rows = m_page.m_rows[mode - 1];
        int& position = m_page.m_selectedRow[mode - 1];
        if (g_jukeboxRandom) {
            // Every song of the list plays before any repeats.
            ResetJukeboxMarks(mode);
            for (size_t r = 0; r < rows.size(); ++r)
                if (rows[r].GetCol(kPlayedColumn) != "1")
                    candidates.push_back(int(r));
            if (!candidates.empty())
                position = candidates[size_t(m_page.m_fn.RandomIndex(int(candidates.size())))];
        } else {
            ++position;
        }
        if (position < 0 || position >= int(rows.size()))
            position = 0;
        if (!rows.empty())
            next = rows[size_t(position)].GetCol(kPathColumn);
        else
            position = -1;
    }
    if (!next.empty()) {
        m_page.OpenSong(m_page.m_currentList, m_page.m_selectedRow[m_page.m_currentList - 1], next,
                        m_page.m_set.listType[m_page.m_currentList - 1], 0,
                        m_page.m_set.namingMode[m_page.m_currentList - 1]);
        m_page.Transport().Play();
    }
    if (mode == 4) {
        // The jukebox plays each queued song itself, whatever the queue's autostart says.
        const size_t queued = m_page.Queue().Size();
        m_page.Queue().PlayNextQueued();
        if (m_page.Queue().Size() < queued && !g_playing)
            m_page.Transport().Play();
    }
    m_page.RestoreFocus(1);
}
