// The music page's queue (CSongQueue): filled from the song lists, played
// from, and kept in table queuedfiles between runs.
#include "player/DlgMp3.h"
#include "player/Mp3Transport.h"
#include "player/Mp3Lyrics.h"

#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>
#include <array>

// Holds the songs waiting to be played as MemoryList2 records in m_queue. A row from the song
// lists is marked, then turned into a record with name, path, type, lyrics path, list, row and
// naming. PlayNextQueued takes the selected record out, passes its parts to OpenSong and may start
// playback. SaveQueue and LoadQueue carry the fields to and from the database in the same order,
// so a change to one must be made in the other.
void CDlgMp3::QueueSong(const std::string& path, int list, int row, const std::string& type, int naming)
{
    if (!path.empty()) {
        // The name loses its extension and the dot; a name without a dot queues nothing.
        std::string name = m_fn.FileNameFromPath(path);
        // The extension is counted with its dot: "waltz.mp3" has 9 characters, the cut is 4, and
        // "waltz" remains. A bare ".mp3" is no longer than its cut and gives an empty name.
        const size_t cut = m_fn.GetExtension(path).size() + 1;
        name = name.size() > cut && name.find('.') != std::string::npos ? name.substr(0, name.size() - cut)
                                                                        : std::string();
        std::string lyrics;
        // The search is done now and its result travels in the record, so playing the song later
        // needs no second search. "[L] " marks such an entry in the name.
        if (m_set.lyricsSearchQueue && list < 4 && !name.empty()) {
            lyrics = m_lyrics->FindLyricsForSong(path, list, false);
            if (!lyrics.empty())
                name = "[L] " + name;
        }
        // If one part is missing, nothing is appended and no message is given.
        if (!name.empty() && !type.empty() && list > 0 && row >= 0 && naming >= 0) {
            MemoryList2 record;
            // The number is the queue's size before the append, so the third song gets 2.
            record.SetAll(name, path, type, lyrics, list, row, naming, int(m_queue.Size()));
            m_queue.Append(record);
        }
    }
    RestoreFocus(1);
}

bool CDlgMp3::MarkAndQueueRow(int list, int row)
{
    // Lists count from 1 and m_rows from 0. A row of -1, meaning no selection, is refused here
    // too.
    if (list < 1 || list > 3 || row < 0 || row >= int(m_rows[list - 1].size()))
        return false;
    // The queued song counts as played in its list.
    const std::string path = m_rows[list - 1][size_t(row)].GetCol(3);
    MarkRow(list, row, path);
    QueueSong(path, list, row, m_fn.IntToString(m_set.listType[list - 1]), m_set.namingMode[list - 1]);
    // True says that the row existed and was marked; QueueSong may still have turned the song
    // down.
    return true;
}

void CDlgMp3::QueueSelectedRow(int list)
{
    if (list < 1 || list > 3 || !m_hWnd)
        return;
    BeginWaitCursor();
    UpdateData(TRUE);
    const int row = m_list[list - 1].m_hWnd ? m_list[list - 1].GetSelectionMark() : -1;
    if (MarkAndQueueRow(list, row)) {
        EndWaitCursor();
        RefreshListCount(list);
    } else {
        EndWaitCursor();
    }
    RestoreFocus(1);
}

void CDlgMp3::OnRClickList1(NMHDR*, LRESULT* result)
{
    QueueSelectedRow(1);
    *result = 0;
}
void CDlgMp3::OnRClickList2(NMHDR*, LRESULT* result)
{
    QueueSelectedRow(2);
    *result = 0;
}
void CDlgMp3::OnRClickList3(NMHDR*, LRESULT* result)
{
    QueueSelectedRow(3);
    *result = 0;
}

void CDlgMp3::OnPlayNextQueued() { PlayNextQueued(); }

void CDlgMp3::PlayNextQueued()
{
    if (m_hWnd)
        UpdateData(TRUE);
    if (!m_queue.Empty()) {
        const int count = int(m_queue.Size());
        int sel = m_queue.Selected();
        // No selection, or one past the end, falls back to the first entry.
        if (sel < 0 || sel >= count)
            sel = 0;
        // A copy, because the record is removed from the queue on the next line and its fields are
        // needed below.
        const MemoryList2 song = m_queue.At(sel);
        m_queue.Remove(sel);
        m_openedFromQueue = 1;
        m_currentList = song.GetList();
        // With A, B, C queued and B played from index 1, C moves to index 1 and is selected.
        m_queue.Select(sel); // the following entry moves into the place
        const std::string lyrics = song.GetCol3();
        g_lyricsPath = lyrics;
        const int type = m_fn.StringToInt(song.GetCol2());
        // A queued song that starts itself never waits for the lyrics chooser.
        const CLyricsLookup::Unattended unattended = m_lyrics->Unattended(m_set.autostartQueue != 0);
        if (!lyrics.empty()) {
            // The lyrics were found when the song was queued: the opening must not search again.
            const auto saved = std::to_array(m_set.searchLyrics);
            // The switches are off only during OpenSong. Nothing may leave between here and the
            // copy back, or lyrics searching would stay off for the lists.
            std::fill(std::begin(m_set.searchLyrics), std::end(m_set.searchLyrics), 0);
            OpenSong(song.GetList(), song.GetRow(), song.GetCol1(), type, 0, song.GetNaming());
            std::copy(saved.begin(), saved.end(), std::begin(m_set.searchLyrics));
            // Set again so that the queued lyrics hold, whatever the opening did to this global.
            g_lyricsPath = lyrics;
            m_lyrics->ShowLyricsButton();
        } else {
            OpenSong(song.GetList(), song.GetRow(), song.GetCol1(), type, 0, song.GetNaming());
        }
        ApplyListLoopRules(m_currentList);
        if (m_set.autostartQueue)
            m_transport->PlayPause();
    }
    RestoreFocus(1);
    if (m_hWnd)
        Invalidate();
}

void CDlgMp3::OnQueueDelete()
{
    if (m_set.singleDeleteQueue) {
        UpdateData(TRUE);
        const int sel = m_queue.Selected();
        if (sel >= 0 && sel < int(m_queue.Size())) {
            m_queue.Remove(sel);
            m_queue.Select(sel);
        }
    } else {
        m_queue.Clear();
    }
    RestoreFocus(1);
}

void CDlgMp3::OnDeleteAllCheck()
{
    // The page's value is the check as it was before this click.
    const bool wasSet = m_deleteAllCheck != 0;
    // The setting is the reverse of the check: a set check is cleared by the click, single delete
    // becomes 1 and "true" is stored.
    m_set.singleDeleteQueue = wasSet ? 1 : 0;
    m_deleteAllCheck = wasSet ? 0 : 1;
    m_db.SetSetting(keys::kMusicSingleDeleteQueue, wasSet ? "true" : "false", 1);
    RestoreFocus(1);
}

void CDlgMp3::OnQueueMoveUp()
{
    UpdateData(TRUE);
    const int sel = m_queue.Selected();
    if (sel > 0 && sel < int(m_queue.Size()))
        m_queue.Move(sel, sel - 1);
    RestoreFocus(1);
}

void CDlgMp3::OnQueueMoveDown()
{
    UpdateData(TRUE);
    const int sel = m_queue.Selected();
    // The size is cast before 1 is taken off, so an empty queue gives -1 and not a huge unsigned
    // number. With 3 entries, rows 0 and 1 can move down.
    if (sel >= 0 && sel < int(m_queue.Size()) - 1)
        m_queue.Move(sel, sel + 1);
    RestoreFocus(1);
}


void CDlgMp3::TakeQueuedLyrics()
{
    if (m_hWnd)
        UpdateData(TRUE);
    if (m_queue.Empty())
        return;
    // Picks the entry by the same rule as PlayNextQueued, but leaves it in the queue. An empty
    // queue leaves g_queuedLyricsPath unchanged.
    int sel = m_queue.Selected();
    if (sel < 0 || sel >= int(m_queue.Size()))
        sel = 0;
    g_queuedLyricsPath = m_queue.At(sel).GetCol3();
}

void CDlgMp3::SaveQueue()
{
    m_db.BeginBatch();
    // Clearing does not depend on saveQueue, so switching saving off also removes the rows of an
    // earlier run.
    m_db.ClearQueuedFiles(0);
    if (m_set.saveQueue)
        for (const MemoryList2& q : m_queue.Records())
            m_db.AddQueuedFile(q.GetCol0(), q.GetCol1(), q.GetCol2(), q.GetCol3(), q.GetList(), q.GetRow(),
                               q.GetNaming(), q.GetNr(), 0);
    m_db.CommitBatch();
    RestoreFocus(1);
}

void CDlgMp3::LoadQueue()
{
    if (m_set.saveQueue) {
        m_db.BeginBatch();
        // CppSQLite3Table keeps its whole result in memory, so the rows can be read after the
        // batch is closed.
        CppSQLite3Table t = m_db.GetQueuedFiles(0);
        m_db.CommitBatch();
        for (int r = 0; r < t.RowCount(); ++r) {
            t.SetRow(r);
            auto text = [&](int field) { return m_fn.UnescapeSql(t.FieldTextOr(field, "")); };
            MemoryList2 record;
            record.SetAll(text(0), text(1), text(2), text(3), t.FieldInt(4, 0), t.FieldInt(5, 0), t.FieldInt(6, 0),
                          t.FieldInt(7, 0));
            // Records are added to what is already queued, so a second call would double the
            // entries.
            m_queue.Append(record);
        }
    }
    RestoreFocus(1);
}
