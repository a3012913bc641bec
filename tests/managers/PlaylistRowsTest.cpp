// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Rows of the playlist manager: label and title, lengths and their cache in
// table music, M3U lines, folder scans and the editing of a row list.
#include "ManagerFixture.h"
#include "managers/PlaylistRows.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using managerstest::DataTest;
namespace pr = playlistrows;

// Checks how a song path becomes a playlist row, how paths are collected from M3U files and
// folders, and how a finished list is moved, extended and sorted. The helpers named() and col()
// turn texts into rows and a column back into texts, so a whole list is compared at once. Length
// tests write real WAV files and look into the database to see what was kept. Editing tests change
// the list in place and, for moves up and down, use the returned row numbers as the new selection.
std::vector<std::string> col(const std::vector<CMemArray>& rows, int c)
{
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.GetCol(c));
    return out;
}

// Only column 0 is filled; it serves as the row's name when col() reads the order back.
std::vector<CMemArray> named(std::initializer_list<const char*> names)
{
    std::vector<CMemArray> rows;
    for (const char* n : names) {
        CMemArray r;
        r.SetCol(0, n);
        rows.push_back(r);
    }
    return rows;
}

TEST(PlaylistRowTexts, LabelAndTitleByNamingMode)
{
    // The first " - " splits label from title, so "RR 1 - Song - Live.v2.mp3" gives "RR 1" and
    // "Song - Live.v2", with only the last extension cut. The mode matters where there is no
    // separator: mode 1 makes the whole name the label, modes 0 and 2 make it the title.
    const struct {
        const char* path;
        int mode;
        const char* label;
        const char* title;
    } cases[] = {
        {"/any/Blue Moon - Sing Along.mp3", 0, "Blue Moon", "Sing Along"},
        {"C:\\Music\\Blue Moon - Sing Along.mp3", 1, "Blue Moon", "Sing Along"},
        {"/any/Blue Moon.mp3", 0, "", "Blue Moon"},
        {"/any/Blue Moon.mp3", 1, "Blue Moon", ""},
        {"/any/Blue Moon.mp3", 2, "", "Blue Moon"},
        {"/any/RR 1 - Song - Live.v2.mp3", 0, "RR 1", "Song - Live.v2"},
    };
    for (const auto& c : cases) {
        std::string label, title;
        pr::LabelAndTitle(c.path, c.mode, label, title);
        EXPECT_EQ(label, c.label) << c.path << " mode " << c.mode;
        EXPECT_EQ(title, c.title) << c.path << " mode " << c.mode;
    }
}

TEST(PlaylistRowTexts, LengthsUnderTenMinutesGetTwoDigitMinutes)
{
    // 205 seconds are 3 * 60 + 25. There is no hours part, so 3600 stays "60:00".
    EXPECT_EQ(pr::LengthText(205), "03:25");
    EXPECT_EQ(pr::LengthText(725), "12:05");
    EXPECT_EQ(pr::LengthText(0), "00:00");
    EXPECT_EQ(pr::LengthText(3600), "60:00");
}

using PlaylistRows = DataTest;

TEST_F(PlaylistRows, AStoredLengthIsMeasuredOnceAndSongsWithoutARowAtEveryLoad)
{
    // BASS needs an initialised device to open a stream, so this comes before the first length is
    // measured.
    managerstest::useNoSoundDevice();
    const std::string song = dir.file("RR 1 - Song.wav");
    testsupport::writeSineWav(song, 3.6, 8000, 1);
    // The row has to exist before MakeRow runs: a measured length goes into an existing row, and
    // none is added for it.
    db.SaveMusicRow(song, "0", "0", "0", "100", "0", "0", "0", "0", "0", "", "0", "0", "", "0", "0", "0", "0", "0", "0",
                    "0", "0", "0.0", "0.0", 1);
    const pr::RowOptions options{0, true, true};
    CMemArray row = pr::MakeRow(song, options, db, 1);
    EXPECT_EQ(col({row}, 0), std::vector<std::string>{"RR 1"});
    EXPECT_EQ(row.GetCol(pr::kPath), song);
    EXPECT_EQ(row.GetCol(pr::kTrack), "0");
    // The fraction is dropped, not rounded: 3.6 seconds count as 3.
    EXPECT_EQ(row.GetCol(pr::kLength), "00:03");
    EXPECT_EQ(db.GetLength(song, 1), 3);

    // The stored length is read, not measured again: a longer file keeps it.
    testsupport::writeSineWav(song, 7.2, 8000, 1);
    EXPECT_EQ(pr::MakeRow(song, options, db, 1).GetCol(pr::kLength), "00:03");

    // Without a row in table music the song is measured every time.
    const std::string other = dir.file("Other.wav");
    testsupport::writeSineWav(other, 2.5, 8000, 1);
    EXPECT_EQ(pr::MakeRow(other, options, db, 1).GetCol(pr::kLength), "00:02");
    testsupport::writeSineWav(other, 5.5, 8000, 1);
    EXPECT_EQ(pr::MakeRow(other, options, db, 1).GetCol(pr::kLength), "00:05");
    // Two calls of MakeRow have left no row behind, which is why the change from 2 to 5 seconds
    // was noticed.
    EXPECT_FALSE(db.HasMusicRow(other, 1));

    // Files that cannot be measured are 00:00; options off leave texts 3 and 4 empty.
    write("x.ogg", "not audio");
    EXPECT_EQ(pr::MakeRow(dir.file("x.ogg"), options, db, 1).GetCol(pr::kLength), "00:00");
    row = pr::MakeRow(song, pr::RowOptions{0, false, false}, db, 1);
    EXPECT_EQ(row.GetCol(pr::kTrack), "");
    EXPECT_EQ(row.GetCol(pr::kLength), "");
}

TEST_F(PlaylistRows, PlaylistLinesSkipExtLinesAndKeepEmptyLines)
{
    const std::string path = write("list.m3u", "#EXTM3U\r\n#EXTINF:205,A - B\r\n/m/A - B.mp3   \r\n\r\n"
                                               "#EXTINF:1,x\r\nrel/C.mp3\t\r\n");
    // Six lines give three entries. Blanks, tabs and the carriage return at a line's end are cut,
    // and the relative path stays relative.
    EXPECT_EQ(pr::ReadPlaylist(path), (std::vector<std::string>{"/m/A - B.mp3", "", "rel/C.mp3"}));
    EXPECT_TRUE(pr::ReadPlaylist(dir.file("none.m3u")).empty());
    EXPECT_TRUE(pr::ReadPlaylist("a.m3").empty());
}

TEST_F(PlaylistRows, FolderScansTakeAudioFilesAndSubfoldersOnlyWhenAsked)
{
    write("music/a.mp3", "");
    write("music/b.FLAC", "");
    write("music/c.ogg", "");
    write("music/notes.txt", "");
    write("music/sub/d.wav", "");
    write("music/sub/deeper/e.mid", "");
    std::vector<std::string> flat, deep;
    pr::ScanFolder(dir.file("music"), false, flat);
    std::sort(flat.begin(), flat.end());
    // The extension is matched without regard to case, as b.FLAC shows; c.ogg is left out of the
    // scan just like notes.txt.
    EXPECT_EQ(flat, (std::vector<std::string>{dir.file("music/a.mp3"), dir.file("music/b.FLAC")}));
    pr::ScanFolder(dir.file("music"), true, deep);
    // The four are a.mp3, b.FLAC, d.wav and e.mid.
    EXPECT_EQ(deep.size(), 4u);
    // Depth first: a subfolder's files follow one another without files of its parent between them.
    const auto at = [&](const std::string& f) {
        return std::find(deep.begin(), deep.end(), dir.file(f)) - deep.begin();
    };
    // The difference is taken without its sign, so either of the two files may come first as long
    // as they are neighbours.
    EXPECT_EQ(std::abs(at("music/sub/d.wav") - at("music/sub/deeper/e.mid")), 1);
    EXPECT_TRUE(pr::CanEnterFolder(dir.file("music")));
    EXPECT_FALSE(pr::CanEnterFolder(dir.file("music/a.mp3")));
    EXPECT_FALSE(pr::CanEnterFolder(""));
}

// Every folder list of the managers and the music page comes from these scans.
TEST_F(PlaylistRows, FolderScansListByNameWithNumbersInTheirOrder)
{
    for (const char* f : {"seq 10.mp3", "seq 2.mp3", "Seq 1.mp3", "part 2/b.mp3", "part 10/a.mp3", "seq 9.mp3"})
        write(std::string("music/") + f, "");
    std::vector<std::string> paths;
    // The result is compared unsorted, since the order is what counts here. Folders come before
    // files, case is ignored and digits count as numbers: comparing plain characters would put
    // "seq 10" before "seq 2".
    pr::ScanFolder(dir.file("music"), true, paths);
    std::vector<std::string> expected;
    for (const char* f : {"part 2/b.mp3", "part 10/a.mp3", "Seq 1.mp3", "seq 2.mp3", "seq 9.mp3", "seq 10.mp3"})
        expected.push_back(dir.file(std::string("music/") + f));
    EXPECT_EQ(paths, expected);
}

// Links back into the tree (two of them: without a guard the paths double at each
// level) and a second way into a folder: each real folder is scanned once.
TEST_F(PlaylistRows, FolderScansVisitEachRealFolderOnce)
{
    namespace fs = std::filesystem;
    write("music/a.mp3", "");
    write("music/sub/b.mp3", "");
    write("other/c.mp3", "");
    // "back" leads to the scanned folder itself and "self" to the folder that holds it, so
    // following either would never end. "o1" and "o2" are two ways into the same outside folder.
    fs::create_directory_symlink(dir.path() / "music", dir.path() / "music" / "sub" / "back");
    fs::create_directory_symlink(dir.path() / "music" / "sub", dir.path() / "music" / "sub" / "self");
    fs::create_directory_symlink(dir.path() / "other", dir.path() / "music" / "o1");
    fs::create_directory_symlink(dir.path() / "other", dir.path() / "music" / "o2");
    std::vector<std::string> paths;
    pr::ScanFolder(dir.file("music"), true, paths);
    // Only file names are compared, so the test does not depend on whether c.mp3 was reached
    // through o1 or o2.
    std::vector<std::string> names;
    for (const std::string& p : paths)
        names.push_back(fs::path(p).filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
}

TEST(PlaylistRowEditing, UpAndDownMoveSelectedRunsAndTheSelectionFollows)
{
    auto rows = named({"0", "1", "2", "3", "4", "5"});
    // The row behind the run, "4", jumps in front of it, and the returned numbers point at the
    // same rows in their new places.
    EXPECT_EQ(pr::MoveDown(rows, {2, 3}), (std::vector<int>{3, 4}));
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"0", "1", "4", "2", "3", "5"}));

    rows = named({"0", "1", "2", "3", "4", "5"});
    EXPECT_EQ(pr::MoveUp(rows, {2, 3}), (std::vector<int>{1, 2}));
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"0", "2", "3", "1", "4", "5"}));

    rows = named({"0", "1", "2"});
    // Row 0 cannot go higher, and then the whole move is dropped: row 2 stays too, although row 1
    // above it is not selected. The selection comes back unchanged.
    EXPECT_EQ(pr::MoveUp(rows, {0, 2}), (std::vector<int>{0, 2}));
    EXPECT_EQ(pr::MoveDown(rows, {2}), (std::vector<int>{2}));
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(PlaylistRowEditing, InsertsAndBlockMovesKeepOrderAndCount)
{
    auto rows = named({"a", "b", "c"});
    // The number names the row before which the new ones go; -1 appends them at the end.
    pr::InsertRows(rows, 1, named({"x", "y"}));
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"a", "x", "y", "b", "c"}));
    pr::InsertRows(rows, -1, named({"z"}));
    EXPECT_EQ(col(rows, 0).back(), "z");

    rows = named({"0", "1", "2", "3", "4", "5"});
    // The target counts in the list without the block. Taking out "1" and "2" leaves 0, 3, 4, 5,
    // and position 4 there is the end. In the same way, moving "A" to 2 in a list of three puts it
    // last, and -1 also means the end.
    pr::MoveBlock(rows, {1, 2}, 4);
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"0", "3", "4", "5", "1", "2"}));
    rows = named({"A", "B", "C"});
    pr::MoveBlock(rows, {0}, 2);
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"B", "C", "A"}));
    rows = named({"A", "B", "C"});
    pr::MoveBlock(rows, {2}, 0);
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"C", "A", "B"}));
    rows = named({"A", "B", "C"});
    pr::MoveBlock(rows, {0}, -1);
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"B", "C", "A"}));
}

TEST(PlaylistRowEditing, SortsByTheClickedColumnFirstComparingTexts)
{
    std::vector<CMemArray> rows(3);
    const char* texts[3][2] = {{"9", "b"}, {"10", "a"}, {"100", "a"}};
    for (int i = 0; i < 3; ++i) {
        rows[i].SetCol(0, texts[i][0]);
        rows[i].SetCol(1, texts[i][1]);
    }
    pr::SortRows(rows, 0, false);
    // Compared as texts, "10" and "100" come before "9".
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"10", "100", "9"}));
    pr::SortRows(rows, 1, false);
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"10", "100", "9"}));
    pr::SortRows(rows, 1, true);
    // Descending order turns ties round as well: both "a" rows are equal in column 1, and "100"
    // now stands before "10". A stable sort on column 1 alone would have left "10" first.
    EXPECT_EQ(col(rows, 0), (std::vector<std::string>{"9", "100", "10"}));
}

} // namespace
