// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's queue (CSongQueue): filled from the song lists, played
// from, and kept in table queuedfiles between runs.
#include "player/Mp3Queue.h"

#include "player/DlgMp3Ids.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Lyrics.h"

#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>
#include <array>

// Fills the queue from rows of the song lists, plays entries from it, and saves and reloads it
// through the database. A queued entry carries its path, list type, naming mode and any lyrics
// found at queueing time, so playing it needs no second lyrics search. Playing removes the entry
// before the page opens the song, and the transport starts it if the settings ask. Handlers that
// act on the selection call UpdateData(TRUE) first.
void CMp3Queue::DataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MUSIC_QUEUE, m_queue.Box());
    DDX_Check(dx, IDC_MUSIC_QUEUE_DELETE_ALL, m_deleteAllCheck);
}

bool CMp3Queue::OnCommand(UINT id, UINT code)
{
    // A double click arrives as a list box code, not as BN_CLICKED, so it is tested before the
    // filter below.
    if (id == IDC_MUSIC_QUEUE && code == LBN_DBLCLK) {
        OnPlayNextQueued();
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_MUSIC_QUEUE_DELETE: OnQueueDelete(); break;
    case IDC_MUSIC_QUEUE_DELETE_ALL: OnDeleteAllCheck(); break;
    case IDC_MUSIC_QUEUE_UP: OnQueueMoveUp(); break;
    case IDC_MUSIC_QUEUE_DOWN: OnQueueMoveDown(); break;
    case IDC_MUSIC_PLAY_NEXT_QUEUED: OnPlayNextQueued(); break;
    default: return false;
    }
    return true;
}

void CMp3Queue::QueueSong(const std::string& path, int list, int row, const std::string& type, int naming)
{
    if (!path.empty()) {
        // The name loses its extension and the dot; a name without a dot queues nothing.
        std::string name = m_view.Fn().FileNameFromPath(path);
        // One is added for the dot: with "mp3" as the extension, cut is 4 and "Song.mp3" becomes
        // "Song". A name no longer than cut, such as ".mp3", becomes empty and is not queued.
        const size_t cut = m_view.Fn().GetExtension(path).size() + 1;
        name = name.size() > cut && name.find('.') != std::string::npos ? name.substr(0, name.size() - cut)
                                                                        : std::string();
        std::string lyrics;
        // List 4 stands for a file of no list, so the lookup is limited to the lists below it. The
        // "[L] " prefix shows in the queue that lyrics were found.
        if (m_view.Settings().lyricsSearchQueue && list < 4 && !name.empty()) {
            lyrics = m_lyrics.FindLyricsForSong(path, list, false);
            if (!lyrics.empty())
                name = "[L] " + name;
        }
        if (!name.empty() && !type.empty() && list > 0 && row >= 0 && naming >= 0) {
            MemoryList2 record;
            // The last value is the queue's size before the append: 0 for the first entry, 2 for
            // the third.
            record.SetAll(name, path, type, lyrics, list, row, naming, int(m_queue.Size()));
            m_queue.Append(record);
        }
    }
    m_view.RestoreFocus(1);
}

// True means that the row exists and was marked, not that an entry was added, since QueueSong may
// still turn the song down.
bool CMp3Queue::MarkAndQueueRow(int list, int row)
{
    if (list < 1 || list > 3 || row < 0 || row >= int(m_view.RowsOf(list).size()))
        return false;
    // The queued song counts as played in its list.
    const std::string path = m_view.RowsOf(list)[size_t(row)].GetCol(3);
    m_view.MarkRow(list, row, path);
    // Lists count from 1 but the settings arrays from 0, so list 1 reads index 0.
    QueueSong(path, list, row, m_view.Fn().IntToString(m_view.Settings().listType[list - 1]),
              m_view.Settings().namingMode[list - 1]);
    return true;
}

void CMp3Queue::QueueSelectedRow(int list)
{
    if (list < 1 || list > 3 || !m_view.Window().m_hWnd)
        return;
    m_view.Window().BeginWaitCursor();
    m_view.Window().UpdateData(TRUE);
    // No selection, or no list control, gives -1, which MarkAndQueueRow refuses.
    const int row = m_view.SongList(list).m_hWnd ? m_view.SongList(list).GetSelectionMark() : -1;
    if (MarkAndQueueRow(list, row)) {
        m_view.Window().EndWaitCursor();
        m_view.RefreshListCount(list);
    } else {
        m_view.Window().EndWaitCursor();
    }
    m_view.RestoreFocus(1);
}


void CMp3Queue::OnPlayNextQueued() { PlayNextQueued(); }

void CMp3Queue::PlayNextQueued()
{
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(TRUE);
    if (!m_queue.Empty()) {
        const int count = int(m_queue.Size());
        int sel = m_queue.Selected();
        // Without a valid selection the first entry is played.
        if (sel < 0 || sel >= count)
            sel = 0;
        // A copy, because the entry is removed before its fields are used.
        const MemoryList2 song = m_queue.At(sel);
        m_queue.Remove(sel);
        m_openedFromQueue = 1;
        m_queue.Select(sel); // the following entry moves into the place
        const std::string lyrics = song.GetCol3();
        // Also set when empty, so the lyrics of the song before do not stay behind.
        g_lyricsPath = lyrics;
        const int type = m_view.Fn().StringToInt(song.GetCol2());
        // A queued song that starts itself never waits for the lyrics chooser.
        const CLyricsLookup::Unattended unattended = m_lyrics.Unattended(m_view.Settings().autostartQueue != 0);
        if (!lyrics.empty()) {
            // The lyrics were found when the song was queued: the opening must not search again.
            const auto saved = std::to_array(m_view.Settings().searchLyrics);
            // The search flags of the lists are cleared only for the duration of OpenSong and put
            // back right after it from the saved copy.
            std::fill(std::begin(m_view.Settings().searchLyrics), std::end(m_view.Settings().searchLyrics), 0);
            m_view.OpenSong(song.GetList(), song.GetRow(), song.GetCol1(), type, 0, song.GetNaming());
            std::copy(saved.begin(), saved.end(), std::begin(m_view.Settings().searchLyrics));
            // Set again so that it holds the queued lyrics whatever the opening did with it.
            g_lyricsPath = lyrics;
            m_lyrics.ShowLyricsButton();
        } else {
            m_view.OpenSong(song.GetList(), song.GetRow(), song.GetCol1(), type, 0, song.GetNaming());
        }
        m_view.ApplyListLoopRules(m_view.CurrentList());
        // OpenSong was given autostart 0, so the start is decided here, after the loop rules have
        // been applied.
        if (m_view.Settings().autostartQueue)
            m_transport.PlayPause();
    }
    m_view.RestoreFocus(1);
    if (m_view.Window().m_hWnd)
        m_view.Window().Invalidate();
}

void CMp3Queue::PlayNextAndStart()
{
    const size_t queued = Size();
    PlayNextQueued();
    // A smaller queue means that an entry was taken. Play is skipped if autostart already has the
    // song playing, and an empty queue starts nothing.
    if (Size() < queued && !g_playing)
        m_transport.Play();
}

// The check says "delete all" and the setting says "delete one", so one is the inverse of the
// other.
void CMp3Queue::PageStarted() { m_deleteAllCheck = m_view.Settings().singleDeleteQueue ? 0 : 1; }

void CMp3Queue::OnQueueDelete()
{
    if (m_view.Settings().singleDeleteQueue) {
        m_view.Window().UpdateData(TRUE);
        const int sel = m_queue.Selected();
        if (sel >= 0 && sel < int(m_queue.Size())) {
            m_queue.Remove(sel);
            // Selects the entry that moved into the gap, so repeated deletes work down the queue.
            m_queue.Select(sel);
        }
    } else {
        m_queue.Clear();
    }
    m_view.RestoreFocus(1);
}

void CMp3Queue::OnDeleteAllCheck()
{
    // The page's value is the check as it was before this click.
    const bool wasSet = m_deleteAllCheck != 0;
    // If the check was 1, this click clears it: single delete becomes 1 and "true" is stored.
    m_view.Settings().singleDeleteQueue = wasSet ? 1 : 0;
    m_deleteAllCheck = wasSet ? 0 : 1;
    m_view.Db().SetSetting(keys::kMusicSingleDeleteQueue, wasSet ? "true" : "false", 1);
    m_view.RestoreFocus(1);
}

void CMp3Queue::OnQueueMoveUp()
{
    m_view.Window().UpdateData(TRUE);
    const int sel = m_queue.Selected();
    // Above 0 rules out both no selection (-1) and the first entry, which has nowhere to go.
    if (sel > 0 && sel < int(m_queue.Size()))
        m_queue.Move(sel, sel - 1);
    m_view.RestoreFocus(1);
}

void CMp3Queue::OnQueueMoveDown()
{
    m_view.Window().UpdateData(TRUE);
    const int sel = m_queue.Selected();
    // The size is cast before 1 is subtracted, so an empty queue gives -1 and not a huge unsigned
    // number. With three entries, index 2 stays put.
    if (sel >= 0 && sel < int(m_queue.Size()) - 1)
        m_queue.Move(sel, sel + 1);
    m_view.RestoreFocus(1);
}


void CMp3Queue::TakeQueuedLyrics()
{
    if (m_view.Window().m_hWnd)
        m_view.Window().UpdateData(TRUE);
    if (m_queue.Empty())
        return;
    // The same fallback as in PlayNextQueued, so these are the lyrics of the entry that would play
    // next. The entry stays queued.
    int sel = m_queue.Selected();
    if (sel < 0 || sel >= int(m_queue.Size()))
        sel = 0;
    g_queuedLyricsPath = m_queue.At(sel).GetCol3();
}

void CMp3Queue::SaveQueue()
{
    m_view.Db().BeginBatch();
    // The stored rows go even when saving is off, so no old queue is left in the table. The batch
    // keeps the clearing and the new rows together.
    m_view.Db().ClearQueuedFiles(0);
    if (m_view.Settings().saveQueue)
        for (const MemoryList2& q : m_queue.Records())
            m_view.Db().AddQueuedFile(q.GetCol0(), q.GetCol1(), q.GetCol2(), q.GetCol3(), q.GetList(), q.GetRow(),
                                      q.GetNaming(), q.GetNr(), 0);
    m_view.Db().CommitBatch();
    m_view.RestoreFocus(1);
}

void CMp3Queue::LoadQueue()
{
    if (m_view.Settings().saveQueue) {
        m_view.Db().BeginBatch();
        CppSQLite3Table t = m_view.Db().GetQueuedFiles(0);
        m_view.Db().CommitBatch();
        for (int r = 0; r < t.RowCount(); ++r) {
            t.SetRow(r);
            auto text = [&](int field) { return m_view.Fn().UnescapeSql(t.FieldTextOr(field, "")); };
            MemoryList2 record;
            // The fields are read in the order AddQueuedFile is given them: four texts, then list,
            // row, naming and number. Rows are appended after whatever the queue already holds.
            record.SetAll(text(0), text(1), text(2), text(3), t.FieldInt(4, 0), t.FieldInt(5, 0), t.FieldInt(6, 0),
                          t.FieldInt(7, 0));
            m_queue.Append(record);
        }
    }
    m_view.RestoreFocus(1);
}
