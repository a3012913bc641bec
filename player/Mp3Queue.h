// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music page's queue: the songs to play next (CSongQueue, with its box
// IDC_MUSIC_QUEUE), filled from the song lists, played from, and kept in table
// queuedfiles between runs. The page owns one and passes it its controls'
// commands.
#include "player/Mp3Feature.h"
#include "player/SongQueue.h"

#include <string>
#include <vector>


class CMp3Lyrics;
class CMp3Transport;

class CMp3Queue : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Queue(CMp3PageView& view, CMp3Lyrics& lyrics, CMp3Transport& transport)
        : CMp3Feature(view), m_lyrics(lyrics), m_transport(transport)
    {
    }

    void QueueSong(const std::string& path, int list, int row, const std::string& type, int naming);
    // Marks and queues the selected row of list 1..3.
    void QueueSelectedRow(int list);
    // MarkRow and QueueSong for row R of list 1..3; false when there is no such row.
    bool MarkAndQueueRow(int list, int row);
    void OnPlayNextQueued();
    void PlayNextQueued();
    void OnQueueDelete();
    void OnDeleteAllCheck();
    void OnQueueMoveUp();
    void OnQueueMoveDown();
    // g_queuedLyricsPath := the lyrics of the selected (or first) queue entry.
    void TakeQueuedLyrics();
    // Table queuedfiles := the queue ("music - savequeuedfiles" off: empty).
    void SaveQueue();
    void LoadQueue();
    const std::vector<MemoryList2>& QueuedSongs() const { return m_queue.Records(); }
    std::size_t Size() const { return m_queue.Size(); }
    // Set while a queued song opens, so that its list row is not marked; the next marking clears it.
    bool IsOpenedFromQueue() const { return m_openedFromQueue != 0; }
    void ClearOpenedFromQueue() { m_openedFromQueue = 0; }
    // The next queued song opens, and plays when it did not start by itself.
    void PlayNextAndStart();
    CListBox& Box() { return m_queue.Box(); }

private:
    CMp3Lyrics& m_lyrics;
    CMp3Transport& m_transport;
    // ---- what the page calls
    void DataExchange(CDataExchange* dx) override;
    // A command of the queue box or its buttons: true when taken.
    bool OnCommand(UINT id, UINT code) override;
    void PageStarted() override;

    CSongQueue m_queue;
    int m_openedFromQueue = 0;
    int m_deleteAllCheck = 0; // IDC_MUSIC_QUEUE_DELETE_ALL
};
