// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The sources of the song lists: M3U playlists, folders, the combo histories,
// source switching, level playlists and a playlist into the queue.
#include "player/Mp3Sources.h"
#include "MusicPageFixture.h"

#include "platform/win/ComboBox.h"

namespace {

using musicpagetest::MusicPageTest;

// Feeds playlists and folders to the page's sources and checks the resulting rows, the stored
// settings and the combo histories. A test writes its files, starts the page, then loads through a
// button, a combo choice or a direct call to Sources(). The rows are read back with paths and the
// stored state with setting, which asks the database and not the page. Most songs here do not
// exist on disk, so those tests turn off "music - onlyshowpaththatexist", or their rows would be
// dropped. The page works from settings it has already read, so a test that changes them in the
// database calls ReloadSettings before it loads again.
class Playlists : public MusicPageTest {
protected:
    void TearDown() override
    {
        // The answerer is global, so it is removed before the next test can meet it.
        win::SetFileDialogAnswerer({});
        MusicPageTest::TearDown();
    }
    std::vector<std::string> paths(int list)
    {
        // Column 3 of a row holds the song's full path; other tests read the title from column 1,
        // the rate from 2 and the comment from 5.
        std::vector<std::string> out;
        for (const CMemArray& r : page->SongRows(list))
            out.push_back(r.GetCol(3));
        return out;
    }
    // The file dialogs answer with this path (none: Cancel).
    void answerFiles(const std::string& path)
    {
        // The path is captured by value, because the answerer is called long after answerFiles has
        // returned.
        win::SetFileDialogAnswerer([path](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
            if (path.empty())
                return std::nullopt;
            return std::vector<std::string>{path};
        });
    }
    std::string setting(const std::string& key) { return CMusicDb().GetSetting(key, 1); }
    // The combos have the ids 1016 to 1018, so list must be 1, 2 or 3.
    CComboBox& combo(int list) { return *dynamic_cast<CComboBox*>(page->GetDlgItem(1015 + UINT(list))); }
};

using Strings = std::vector<std::string>;

TEST_F(Playlists, ExtLinesAreSkippedAndOtherLinesTaken)
{
    start({{"music - onlyshowpaththatexist", "false"}});
    const std::string m3u = dir.file("ext.m3u");
    // The text mixes CRLF and LF and puts a space and a tab after a.mp3; both endings must split
    // lines and the trailing blanks must go. Only the upper-case #EXT lines are skipped on
    // reading, so four lines are remembered, of which two are songs and become rows.
    testsupport::writeFile(m3u, "#EXTM3U\r\n#EXTINF:123,Artist - Song\r\n/m/a.mp3 \t\r\n#extinf\n\n/m/b's.mp3\n");
    answerFiles(m3u);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1247, BN_CLICKED), 0); // list 1's playlist button
    EXPECT_EQ(paths(1), (Strings{"/m/a.mp3", "/m/b's.mp3"}));
    // Every accepted line is remembered, the lower-case #extinf and the empty line too.
    ASSERT_EQ(g_listMemory1.size(), 4u);
    EXPECT_EQ(g_listMemory1[1].GetCol0(), "#extinf");
    EXPECT_EQ(g_listMemory1[3].GetCol1(), "b's");
    EXPECT_EQ(setting("music - listdir1"), "list");
    EXPECT_EQ(setting("music - listpath1"), page->SourceText(1));
    EXPECT_EQ(page->GetDlgItemInt(1061), 2u);
}

TEST_F(Playlists, SavedListIsWrittenWithCrLfAndNoHeaderAndReadsBackTheSame)
{
    // Sort column 3 means no sorting, so the saved file can be compared with the source line by
    // line.
    start({{"music - onlyshowpaththatexist", "false"}, {"music - colsort2", "3"}});
    const std::string source = dir.file("source.m3u");
    testsupport::writeFile(source, "/m/z.mp3\n/m/a's.mp3\n/m/m.flac\n/m/notes.txt\n");
    page->Sources().LoadPlaylistFile(source, 2);
    const std::string saved = dir.file("saved.m3u");
    answerFiles(saved);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1264, BN_CLICKED), 0);
    // notes.txt is no song and never became a row, so it is missing from the saved file too.
    EXPECT_EQ(testsupport::readFile(saved), "/m/z.mp3\r\n/m/a's.mp3\r\n/m/m.flac\r\n");
    EXPECT_EQ(paths(2), (Strings{"/m/z.mp3", "/m/a's.mp3", "/m/m.flac"}));
    EXPECT_EQ(page->SourceText(2), saved);
    EXPECT_EQ(setting("music - listpath2"), saved);

    // A file that cannot be made is named with why; the list keeps its songs and source.
    answerFiles(dir.file("missing/folder/x.m3u"));
    boxes.clear();
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1264, BN_CLICKED), 0);
    EXPECT_EQ(boxes, (Strings{"Unable To Open The File!\n\n" + dir.file("missing/folder/x.m3u") +
                              ": its folder is missing."}));
    EXPECT_EQ(paths(2), (Strings{"/m/z.mp3", "/m/a's.mp3", "/m/m.flac"}));
    EXPECT_EQ(page->SourceText(2), saved);
    EXPECT_EQ(setting("music - listpath2"), saved);
}

TEST_F(Playlists, ComboChoiceTellsPlaylistsFromFolders)
{
    start({{"music - onlyshowpaththatexist", "false"}});
    // The folder bears a playlist's extension on purpose: the choice has to be made by what is on
    // disk, not by the name.
    const std::string folder = dir.file("Songs.m3u8");
    std::filesystem::create_directories(folder);
    testsupport::writeFile(folder + "/one.mp3", "");
    const std::string m3u = dir.file("Plus.m3u");
    testsupport::writeFile(m3u, "/m/plus.mp3\n");
    struct Case {
        std::string source;
        const char* kind;
        Strings rows;
    };
    const Case cases[] = {{m3u, "list", {"/m/plus.mp3"}}, {folder, "dir", {folder + "/one.mp3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CComboBox& box = combo(3);
        int item = box.FindStringExact(-1, c.source);
        if (item < 0)
            item = box.AddString(c.source);
        // Selecting in code does not notify the parent, so CBN_SELCHANGE is sent by hand, with
        // 1018 as the id of combo 3.
        box.SetCurSel(item);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1018, CBN_SELCHANGE), LPARAM(box.m_hWnd));
        EXPECT_EQ(setting("music - listdir3"), c.kind);
        EXPECT_EQ(paths(3), c.rows);
    }
    EXPECT_EQ(setting("music - dirpath3"), folder);
    // The cases ran in order, so the folder is current now and the playlist from the first case is
    // still remembered as the other source.
    page->Sources().ToggleListSource(3);
    EXPECT_EQ(paths(3), (Strings{"/m/plus.mp3"})) << "the switch goes back to the playlist";
}

TEST_F(Playlists, AnEleventhSourceDropsTheOldestHistoryEntryButNotTheComboItem)
{
    // The history has ten places with the newest at 0. After eleven additions l11 is at 0, l2 at 9
    // and l1 is gone, though its combo item stays. The blanks around the paths are trimmed, and
    // adding l5 again does not move it to the front.
    start();
    for (int i = 1; i <= 11; ++i)
        page->Sources().AddComboHistory(1, "  /lists/l" + std::to_string(i) + ".m3u ");
    page->Sources().AddComboHistory(1, "/lists/l5.m3u"); // already there: nothing changes
    EXPECT_EQ(page->Sources().ComboHistory(1, 0), "/lists/l11.m3u");
    EXPECT_EQ(page->Sources().ComboHistory(1, 9), "/lists/l2.m3u");
    EXPECT_GE(combo(1).FindStringExact(-1, "/lists/l1.m3u"), 0);
    EXPECT_EQ(combo(1).GetCount(), 11);

    // The page is gone before the settings are read, so the history must have reached the database
    // by then.
    page->DestroyWindow();
    page.reset();
    EXPECT_EQ(setting("music - combo1_0"), "/lists/l11.m3u");
    EXPECT_EQ(setting("music - combo1_9"), "/lists/l2.m3u");
}

TEST_F(Playlists, CurrentDriveMovesOnlyDrivePaths)
{
    start({{"music - onlyshowpaththatexist", "false"}, {"general - currentdrive", "true"}});
    const std::string m3u = dir.file("drive.m3u");
    // One line of each kind: a drive path, an absolute path and a relative one.
    testsupport::writeFile(m3u, "E:\\Music\\a.mp3\n/music/b.mp3\nmusic/c.mp3\n");
    page->Sources().LoadPlaylistFile(m3u, 1);
    // The data folder here has no drive letter: no path is touched.
    EXPECT_EQ(paths(1), (Strings{"E:\\Music\\a.mp3", "/music/b.mp3", "music/c.mp3"}));
}

TEST_F(Playlists, MissingFilesAreLeftOutWhenAsked)
{
    start({{"music - onlyshowpaththatexist", "true"}});
    const std::string there = wav("there.wav", 0.2);
    const std::string m3u = dir.file("exist.m3u");
    testsupport::writeFile(m3u, there + "\n/nowhere/gone.mp3\n");
    page->Sources().LoadPlaylistFile(m3u, 1);
    EXPECT_EQ(paths(1), (Strings{there}));
}

// A long list is built in steps behind the please-wait window: every song keeps its own
// stored facts, also past the first step and with lines that are no songs between them.
TEST_F(Playlists, ALongListBuiltInStepsKeepsEachSongsFacts)
{
    start({{"music - onlyshowpaththatexist", "false"},
           {"music - rateactive", "true"},
           {"music - commentactive", "true"},
           {"music - lengthactive", "false"},
           {"music - colsort1", "3"}});
    constexpr int kSongs = 5200;
    std::string text;
    CMusicDb db;
    db.BeginBatch();
    for (int i = 0; i < kSongs; ++i) {
        // Lines that are no songs come at 0, 700 and so on up to 4900, eight in all. From there on
        // line numbers and row numbers drift apart, so facts looked up by line would land on the
        // wrong song.
        if (i % 700 == 0)
            text += "/m/notes " + std::to_string(i) + ".txt\n";
        const std::string song = "/m/s " + std::to_string(i) + ".mp3";
        text += song + "\n";
        // Every third song gets stored facts: song 2100 has rate 0 and "note 2100", while 2101 has
        // none. A shift by one row therefore shows at once.
        if (i % 3 == 0)
            db.SaveMusicRow(song, "44100", "0", "0", "100", "0", "0", "0", "0", "0", "", std::to_string(i % 10), "65",
                            "note " + std::to_string(i), "", "", "", "", "", "", "", "", "", "", 0);
    }
    db.CommitBatch();
    const std::string m3u = dir.file("long.m3u");
    testsupport::writeFile(m3u, text);
    page->Sources().LoadPlaylistFile(m3u, 1);
    const std::vector<CMemArray>& rows = page->SongRows(1);
    ASSERT_EQ(rows.size(), size_t(kSongs));
    for (int i = 0; i < kSongs; ++i) {
        // Sort column 3 keeps the file's order, so row i must be song i. The checks are ASSERTs so
        // that one slip does not report thousands of rows.
        const CMemArray& r = rows[size_t(i)];
        ASSERT_EQ(r.GetCol(3), "/m/s " + std::to_string(i) + ".mp3");
        const bool stored = i % 3 == 0;
        ASSERT_EQ(r.GetCol(2), stored ? std::to_string(i % 10) : "") << i;
        ASSERT_EQ(r.GetCol(5), stored ? "note " + std::to_string(i) : "") << i;
    }
}

TEST_F(Playlists, ALoadedListComesUpSortedByItsSortColumn)
{
    start({{"music - onlyshowpaththatexist", "false"}, {"music - colname1", "0"}});
    const std::string folder = dir.file("music");
    std::filesystem::create_directories(folder);
    // The names split into a label and a title, as in "RR 2" and "Zeta". File order, label order
    // and title order all differ, so the result tells which key was used.
    const Strings files{folder + "/RR 2 - Zeta.mp3", folder + "/AB 1 - Beta.mp3", folder + "/RR 1 - Alpha.mp3"};
    std::string text;
    for (const std::string& f : files) {
        testsupport::writeFile(f, "");
        text += f + "\r\n";
    }
    const std::string m3u = dir.file("songs.m3u");
    testsupport::writeFile(m3u, text);
    auto titles = [&] {
        std::string out;
        for (const CMemArray& r : page->SongRows(1))
            out += r.GetCol(1) + " ";
        return out;
    };
    // The cases run in order on one page: each sort's keys stay for the next.
    struct Case {
        const char* sortColumn;
        const char* noNumber;
        bool playlist;
        const char* expected;
    } cases[] = {
        {"3", "false", true, "Zeta Beta Alpha "},  // none: the playlist's order
        {"0", "false", true, "Beta Alpha Zeta "},  // by label
        {"1", "false", true, "Alpha Beta Zeta "},  // by title
        {"2", "true", true, "Alpha Beta Zeta "},   // by rate (all empty), then title, then the cut label
        {"0", "false", false, "Beta Alpha Zeta "}, // a folder sorts by label too
    };
    for (const Case& c : cases) {
        // The new sort settings reach the page only through ReloadSettings, which therefore comes
        // before the load.
        CMusicDb db;
        db.SetSetting("music - colsort1", c.sortColumn, 1);
        db.SetSetting("music - nonrlabel", c.noNumber, 1);
        page->ReloadSettings();
        if (c.playlist)
            page->Sources().LoadPlaylistFile(m3u, 1);
        else
            page->Sources().LoadFolder(folder, 1);
        EXPECT_EQ(titles(), c.expected) << "sort column " << c.sortColumn << (c.playlist ? " playlist" : " folder");
        EXPECT_EQ(page->GetDlgItemInt(1061), 3u);
    }
}

TEST_F(Playlists, FolderScansDescendOnlyWhenAsked)
{
    start({{"music - subdir", "false"}});
    const std::string folder = dir.file("music");
    std::filesystem::create_directories(folder + "/sub");
    testsupport::writeFile(folder + "/a.mp3", "");
    testsupport::writeFile(folder + "/readme.txt", "");
    testsupport::writeFile(folder + "/sub/b.mp3", "");
    answerFiles(folder);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1263, BN_CLICKED), 0);
    EXPECT_EQ(paths(2), (Strings{folder + "/a.mp3"}));
    EXPECT_EQ(setting("music - listdir2"), "dir");
    // The order matters: store, have the page read its settings again, then scan. ReloadList uses
    // the folder already chosen for list 2.
    CMusicDb().SetSetting("music - subdir", "true", 1);
    page->ReloadSettings();
    page->Sources().ReloadList(2);
    // Sorted because the order of a folder scan is not what is tested here.
    std::vector<std::string> found = paths(2);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Strings{folder + "/a.mp3", folder + "/sub/b.mp3"}));
    // An empty folder path shows an empty list and records nothing.
    page->Sources().LoadFolder("", 2);
    EXPECT_TRUE(paths(2).empty());
    EXPECT_EQ(setting("music - dirpath2"), folder);
}

// A list's folder that links back into itself (twice: without a guard the paths
// double at each level and the start never ends) shows each song once at start.
TEST_F(Playlists, AFolderThatLinksBackIntoItselfStartsWithEachSongOnce)
{
    namespace fs = std::filesystem;
    // The tree and its links must exist before start, since the stored source of list 1 is scanned
    // there. "back" leads to the top folder and "again" to its own parent, so both songs can be
    // reached by many paths, yet only the direct ones may appear.
    const std::string folder = dir.file("music");
    fs::create_directories(folder + "/sub");
    testsupport::writeFile(folder + "/a.mp3", "");
    testsupport::writeFile(folder + "/sub/b.mp3", "");
    fs::create_directory_symlink(folder, folder + "/sub/back");
    fs::create_directory_symlink(folder + "/sub", folder + "/sub/again");
    start({{"music - subdir", "true"}, {"music - listdir1", "dir"}, {"music - dirpath1", folder}});
    std::vector<std::string> found = paths(1);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Strings{folder + "/a.mp3", folder + "/sub/b.mp3"}));
}

TEST_F(Playlists, LevelPlaylistsReplaceTheListsWhenOneIsSet)
{
    start({{"music - onlyshowpaththatexist", "false"}});
    const std::string m3u = dir.file("plus3.m3u");
    testsupport::writeFile(m3u, "/m/plus.mp3\n");
    const std::string first = dir.file("first.m3u");
    testsupport::writeFile(first, "/m/one.mp3\n");
    page->Sources().LoadPlaylistFile(first, 1);
    page->Sources().LoadLevelPlaylists(2); // nothing set for mainstream: the lists stay
    EXPECT_EQ(paths(1), (Strings{"/m/one.mp3"}));
    // Stored with no ReloadSettings after it, so LoadLevelPlaylists has to look the key up when
    // called. One playlist set for the level is enough to replace all three lists: 1 and 2 have
    // none and become empty.
    CMusicDb().SetSetting("plus - playlist3", m3u, 1);
    page->Sources().LoadLevelPlaylists(3);
    EXPECT_TRUE(paths(1).empty());
    EXPECT_TRUE(paths(2).empty());
    EXPECT_EQ(paths(3), (Strings{"/m/plus.mp3"}));
    EXPECT_EQ(setting("music - listpath3"), m3u);
}

TEST_F(Playlists, APlaylistGoesIntoTheQueueWithoutTouchingTheLists)
{
    start({{"music - onlyshowpaththatexist", "false"}});
    const std::string m3u = dir.file("queue.m3u");
    testsupport::writeFile(m3u, "#EXTM3U\n/m/q1.mp3\n/m/q2.mp3\n");
    // Kept to show that filling the queue does not record the file as the source of list 1.
    const std::string before = setting("music - listpath1");
    answerFiles(m3u);
    page->Sources().LoadPlaylistIntoQueue();
    auto* box = dynamic_cast<CListBox*>(page->GetDlgItem(1218));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCount(), 2);
    EXPECT_EQ(setting("music - listpath1"), before);
}

TEST_F(Playlists, ClearingTheHistoriesEmptiesThemAndReloadsTheLists)
{
    start({{"music - onlyshowpaththatexist", "false"}});
    const std::string m3u = dir.file("keep.m3u");
    testsupport::writeFile(m3u, "/m/k.mp3\n");
    // This entry is older than the playlist loaded next, so it sits at place 1 until the clearing.
    // Clearing also removes its combo item, unlike an entry pushed out by newer ones.
    page->Sources().AddComboHistory(1, "/old/one.m3u");
    answerFiles(m3u);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(1247, BN_CLICKED), 0);
    page->Sources().ClearComboHistories();
    EXPECT_EQ(combo(1).FindStringExact(-1, "/old/one.m3u"), -1);
    EXPECT_EQ(page->Sources().ComboHistory(1, 0), m3u) << "the reload adds the current source again";
    EXPECT_EQ(page->Sources().ComboHistory(1, 1), "");
    EXPECT_EQ(paths(1), (Strings{"/m/k.mp3"}));
}

} // namespace
