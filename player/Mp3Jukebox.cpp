// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's jukebox: the next song of the chosen source when a song
// has ended and faded, and the fade itself.
#include "player/Mp3Jukebox.h"

#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Lyrics.h"

#include "store/PlayerGlobals.h"

#include <algorithm>

namespace {

constexpr int kPathColumn = 3;
constexpr int kPlayedColumn = 7;

} // namespace

int CMp3Jukebox::JukeboxRow(int list) const { return list >= 1 && list <= 3 ? m_view.SelectedRowOf(list) : -1; }

void CMp3Jukebox::StartJukeboxFade()
{
    const UINT ms = UINT(std::max(0, m_view.Settings().fadeSeconds) * 1000);
    if (m_view.SongStream())
        BASS_ChannelSlideAttribute(m_view.SongStream(), BASS_ATTRIB_VOL, 0.0f, ms);
    m_view.Timers().Arm(kTimerJukeboxFade, std::max(1u, ms));
}

void CMp3Jukebox::ResetJukeboxMarks(int list)
{
    if (list < 1 || list > 3)
        return;
    std::vector<CMemArray>& rows = m_view.RowsOf(list);
    if (std::any_of(rows.begin(), rows.end(), [](const CMemArray& r) { return r.GetCol(kPlayedColumn) != "1"; }))
        return;
    for (CMemArray& r : rows)
        r.SetCol(kPlayedColumn, "0");
}

bool CMp3Jukebox::OnTick(UINT_PTR timer)
{
    if (timer != kTimerJukeboxFade)
        return false;
    m_view.Timers().Stop(kTimerJukeboxFade);
    JukeboxPlayNext();
    return true;
}

void CMp3Jukebox::OnEvent(Mp3Event event)
{
    if (event == Mp3Event::kSongEnded && g_jukeboxMode > 0)
        StartJukeboxFade();
}

void CMp3Jukebox::JukeboxPlayNext()
{
    m_view.Timers().Stop(kTimerJukeboxFade);
    // Nobody may be there to answer the lyrics lookup: the next song must start.
    const CLyricsLookup::Unattended unattended = m_lyrics.Unattended(true);
    std::string next;
    std::vector<int> candidates;
    const int mode = g_jukeboxMode;
    if (mode >= 1 && mode <= 3) {
        std::vector<CMemArray>& rows = m_view.RowsOf(mode);
        int& position = m_view.SelectedRowOf(mode);
        if (g_jukeboxRandom) {
            // Every song of the list plays before any repeats.
            ResetJukeboxMarks(mode);
            for (size_t r = 0; r < rows.size(); ++r)
                if (rows[r].GetCol(kPlayedColumn) != "1")
                    candidates.push_back(int(r));
            if (!candidates.empty())
                position = candidates[size_t(m_view.Fn().RandomIndex(int(candidates.size())))];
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
        m_view.OpenSong(mode, m_view.SelectedRowOf(mode), next, m_view.Settings().listType[mode - 1], 0,
                        m_view.Settings().namingMode[mode - 1]);
        m_transport.Play();
    }
    if (mode == 4) {
        // The jukebox plays each queued song itself, whatever the queue's autostart says.
        m_queue.PlayNextAndStart();
    }
    m_view.RestoreFocus(1);
}
