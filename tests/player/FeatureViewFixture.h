// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A view of the music page without a page: its own settings, music database,
// timers and rows, a dialog that never gets a window, and the features a test
// puts in. What the features ask of the page is recorded.
#include "player/Mp3Feature.h"

#include "common/TestSupport.h"
#include "store/MusicDb.h"
#include "store/PlayerGlobals.h"
#include "store/StoreGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace featuretest {

// Gives the features under test a page to talk to. Calls that ask for data get the public members,
// which a test can fill beforehand; calls that matter to a test are recorded or counted; the rest
// do nothing or give a fixed answer. List numbers start at 1 while the arrays start at 0, so the
// methods that return a list's data take 1 to 3.
class FakeView : public CMp3PageView {
public:
    CDialogEx window{130};
    Mp3PageSettings settings;
    CMusicDb db;
    MyFunctions fn;
    // Built on window, which therefore has to stay declared above it.
    CPageTimers timers{window};
    std::vector<CMemArray> rows[3];
    CQuickList lists[3];
    CComboBox combos[3];
    std::string sourceTexts[3];
    int selected[3] = {-1, -1, -1};
    CPPToolTip tooltip;
    CMFCButton tracking;
    std::string dance;
    // Plain pointers in the order of adding; the objects belong to owned.
    std::vector<CMp3Feature*> features;
    int currentList = 0;
    int currentListType = 0;
    // What the features asked of the page.
    std::vector<std::string> opened; // paths of OpenSong
    std::vector<std::string> marked; // paths of MarkRow
    std::vector<std::string> errors; // ShowBassError texts
    // Counts RestoreFocus and TakeBackFocus together, so a test can't tell from it which of the
    // two was called.
    int focusRestored = 0;

    CDialogEx& Window() override { return window; }
    void RestoreFocus(int) override { ++focusRestored; }
    void TakeBackFocus() override { ++focusRestored; }
    void SetPlayButtonIcon(bool) override {}
    // There are no buttons to hand out. HasControls answers false to match, and a feature that
    // asks for a button gets null.
    CButtonST* Button(int) override { return nullptr; }
    CPPToolTip& Tooltip() override { return tooltip; }
    void SetButtonTip(UINT, bool) override {}
    CMFCButton& TrackingToggle() override { return tracking; }
    void ShowLevel(int) override {}
    bool HasControls() const override { return false; }
    Mp3PageSettings& Settings() override { return settings; }
    CMusicDb& Db() override { return db; }
    MyFunctions& Fn() override { return fn; }
    CPageTimers& Timers() override { return timers; }
    HSTREAM SongStream() const override { return 0; }
    // Follows the global path, so OpenSong makes it true and clearing the path makes it false
    // again.
    bool IsSongLoaded() const override { return !g_currentSongPath.empty(); }
    int CurrentList() const override { return currentList; }
    int CurrentListType() const override { return currentListType; }
    float FileRate() const override { return 44100; }
    std::string SongTitle() const override { return "title"; }
    void WatchAwaitedOutput() override {}
    void ShowBassError(const std::string& message) override { errors.push_back(message); }
    // Takes over the list, its type and the path as if the song were open, but plays nothing:
    // g_playing stays as the test set it. Any list number will do here, since no array is touched.
    void OpenSong(int list, int row, const std::string& path, int listType, int, int) override
    {
        opened.push_back(path);
        currentList = list;
        currentListType = listType;
        (void)row;
        g_currentSongPath = path;
    }
    void ApplyListLoopRules(int) override {}
    bool IsTracking() const override { return false; }
    const std::string& DanceName() const override { return dance; }
    CQuickList& SongList(int list) override { return lists[list - 1]; }
    CComboBox& SourceCombo(int list) override { return combos[list - 1]; }
    std::string& SourceTextOf(int list) override { return sourceTexts[list - 1]; }
    std::vector<CMemArray>& RowsOf(int list) override { return rows[list - 1]; }
    void RefreshListCount(int) override {}
    void MarkRow(int, int, const std::string& path) override { marked.push_back(path); }
    void RemovePlayedRow(int, const std::string&) override {}
    int& SelectedRowOf(int list) override { return selected[list - 1]; }
    void SortList(int, int, bool) override {}
    void TakeLoadedRows(int list, std::vector<CMemArray> taken, const std::vector<std::string>&) override
    {
        // The new rows replace those of the list; nothing is appended.
        rows[list - 1] = std::move(taken);
    }
    std::vector<CMemArray> MakeSongRows(const std::vector<std::string>&, int) override { return {}; }
    const std::vector<std::string>& SongsOf(const std::vector<std::string>& paths,
                                            std::vector<std::string>&) const override
    {
        // Hands back the caller's own vector, so the result is valid as long as that vector is.
        // The second vector stays untouched.
        return paths;
    }
    std::vector<SongFacts> SongFactsOf(const std::vector<std::string>&, int) override { return {}; }
    void AppendSongRows(const std::vector<std::string>&, const std::vector<SongFacts>&, size_t, size_t, int,
                        std::vector<CMemArray>&) override
    {
    }
    void UnmarkRows(int, int, const std::string&) override {}
    const std::vector<CMp3Feature*>& Features() override { return features; }

    // The feature joins the view's list, as the page's one line does, built on the
    // features below it that it calls (added before).
    template <class F, class... Below> F& Add(Below&... below)
    {
        // The view passes itself and the features named by the caller to the constructor. The
        // object lives on the heap, so the returned reference stays valid when more features are
        // added, until the view goes.
        owned.push_back(std::make_unique<F>(*this, below...));
        features.push_back(owned.back().get());
        return static_cast<F&>(*owned.back());
    }

private:
    // Declared last and so destroyed first: the features are gone before the timers, the database
    // and the window they work with.
    std::vector<std::unique_ptr<CMp3Feature>> owned;
};

class FeatureTest : public ::testing::Test {
protected:
    // Declared before cwd, so cwd is destroyed first and the folder after it.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    std::unique_ptr<FakeView> view;

    void SetUp() override
    {
        // The base folder and the tables have to be in place before the view is made, because the
        // view brings its own CMusicDb. The playing state is global and is set back for each test.
        g_baseFolder = dir.str();
        g_playing = 0;
        g_position = 0;
        g_songLength = 0;
        g_currentSongPath.clear();
        g_lyricsPath.clear();
        CMusicDb().Init();
        view = std::make_unique<FakeView>();
    }
    void TearDown() override
    {
        // The view and its features go first, while the globals still hold what the test left in
        // them.
        view.reset();
        g_playing = 0;
        g_currentSongPath.clear();
    }
};

} // namespace featuretest
