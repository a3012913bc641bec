// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The sources of the music page's song lists: M3U playlists and folders, the
// source combos with their ten-entry histories, reloading and switching a
// list's source, the playlists per dance level and a playlist into the queue.
#include "player/Mp3Feature.h"
#include "store/MemArray.h"

#include <string>
#include <vector>


class CMp3Queue;

class CMp3Sources : public CMp3Feature {
public:
    // The features below it that it calls, built before it by the page.
    CMp3Sources(CMp3PageView& view, CMp3Queue& queue) : CMp3Feature(view), m_queue(queue) {}

    // target 1..3 a song list, 4 the queue.
    void LoadPlaylistFile(const std::string& path, int target);
    void LoadFolder(const std::string& folder, int list);
    void ReloadList(int list);
    void ReloadAllLists();
    void ToggleListSource(int list);
    // Loads the three song lists of a dance level.
    void LoadLevelPlaylists(int level);
    // A playlist chosen in the file dialog goes into the queue.
    void LoadPlaylistIntoQueue();
    // History of the source combo of list 1..3: index 0 the newest of ten.
    void AddComboHistory(int list, const std::string& path);
    const std::string& ComboHistory(int list, int index) const;
    // Empties the three histories; the caller's command keeps that at once, as every command
    // keeps what it changed (commandstore::Store).
    void ClearComboHistories(bool command = false);
    // The sources the page start shows (step by the page's start).
    void LoadStartSources(bool lengthsLater);
    // The source combo and the buttons of list 1..3; their choice is kept (KeepSource).
    void OnSelChangeCombo(int list);
    void OnOpenPlaylist(int list);
    void OnBrowseFolder(int list);
    void OnSavePlaylist(int list);
    // The thirty history texts into the settings, in one batch.
    void SaveComboHistories();

private:
    CMp3Queue& m_queue;
    void OnEvent(Mp3Event event) override;
    void SortAfterLoad(int list, bool playlist);
    // The settings remember the source list 1..3 shows, for the next start: for the caller's
    // command as every command keeps what it changed (commandstore::Store), else told once.
    void KeepSource(int list, bool command);
    // The list shows the playlist (folder) as its source.
    void ShowPlaylist(int list, const std::string& path);
    void ShowFolder(int list, const std::string& folder);
    void ShowSourceLoaded(int list);
    // Rows of many songs, with the please-wait window: the facts of all in one query (a query
    // per step would read the whole table again for every step), the rows in steps.
    std::vector<CMemArray> BuildRowsWithProgress(const std::vector<std::string>& paths, int list);
};
