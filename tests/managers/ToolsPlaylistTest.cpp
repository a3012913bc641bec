// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The playlist manager: its sources and search, the right list's editing,
// saving, dropped files, the Track DB Info switch, the previews and the layout.
#include "ManagersFixture.h"
#include "ManagerFixture.h"
#include "managers/ToolsPlaylist.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <filesystem>

namespace {

// Drives the playlist manager page by sending its buttons their click messages, against a music
// folder and settings prepared by the set-up. A test opens the page with open(), picks rows with
// select() or the list's mark, presses a button with click(), and then compares the left and right
// rows, the labels and the stored settings. The settings are written before open(), as the page
// takes them up while it is created. The page, the temporary folder and the recorded message boxes
// are shared by the helpers and the test body.
class ToolsPlaylistTest : public managerstest::ManagersTest {
protected:
    void SetUp() override
    {
        ManagersTest::SetUp();
        managerstest::useNoSoundDevice();
        // Four songs lie directly in music, so with subdir off the left list has four rows:
        // notes.txt is no song and Deep - Song is one folder down. The content "x" is enough for
        // the tests that look at names and paths; the ones that play or measure a song write a
        // real WAV over it first.
        for (const char* f : {"music/Blue Moon - Sing Along.mp3", "music/Blue Moon.mp3", "music/RR 1 - Zeta.flac",
                              "music/Alpha - One.wav", "music/notes.txt", "music/sub/Deep - Song.mp3"})
            file(f, "x");
        setting("playlistdlg - startdir", "true");
        setting("playlistdlg - dirpath", dir.file("music"));
        setting("music - colnameglobal", "0");
        setting("music - colsortglobal", "0");
        setting("music - subdir", "false");
        setting("music - lengthactive", "false");
        setting("music - playlisttrack", "false");
    }
    // Creates the parent folders first, so a name such as "music/sub/Deep - Song.mp3" works
    // without its folders being there, and a test can add a whole new folder by naming one file in
    // it.
    void file(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        testsupport::writeFile(dir.file(name), bytes);
    }
    void setting(const std::string& name, const std::string& value)
    {
        CMusicDb m;
        m.SetSetting(name, value, 1);
    }
    // The query closes a row with "|", so a stored "true" is compared as "true|". The name goes
    // into the SQL text as it is and must hold no apostrophe.
    std::string stored(const std::string& name) { return query("SELECT value FROM ini WHERE name='" + name + "';"); }
    // Can be called again in one test for a page with changed settings. The new page is built
    // before the old object is freed, so such a test first destroys the old window itself.
    CToolsPlaylist* open()
    {
        page = std::make_unique<CToolsPlaylist>();
        EXPECT_TRUE(page->Create(CToolsPlaylist::IDD, nullptr));
        page->ShowWindow(SW_SHOW);
        // The pixel rectangles in the layout tests hold for this client size.
        resizeClient(1000, 600);
        return page.get();
    }
    // SetWindowPos takes the outer size, so the frame's share is added to the wanted client size.
    // With a window of 510 by 330 around a client area of 500 by 300, the frame takes 10 by 30,
    // and a wish for 1000 by 600 sets 1010 by 630.
    void resizeClient(int w, int h)
    {
        CRect window, client;
        page->GetWindowRect(window);
        page->GetClientRect(client);
        page->SetWindowPos(nullptr, 0, 0, w + window.Width() - client.Width(), h + window.Height() - client.Height(),
                           SWP_NOZORDER | SWP_NOMOVE);
        // Lets the messages of the resize run before a test reads positions.
        win::PumpMessages(10);
    }
    void TearDown() override
    {
        // A test may have closed the window itself, as the preview test does with WM_CLOSE; then
        // only the object is left to free. The page goes before the base tears down what it was
        // using.
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        ManagersTest::TearDown();
    }
    // The cast is unchecked, so the id must be one of the two lists: 1009 on the left or 1011 on
    // the right.
    CQuickList& list(int id) { return *static_cast<CQuickList*>(page->GetDlgItem(id)); }
    void click(int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // One column in row order. "Alpha - One.wav" fills column 0 with "Alpha" and column 1 with
    // "One"; column 2 is the path, 3 the number of plays and 4 the length. A title without " - ",
    // such as "Blue Moon", leaves column 0 empty and stands in column 1.
    static std::vector<std::string> col(const std::vector<CMemArray>& rows, int c)
    {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(r.GetCol(c));
        return out;
    }
    // A right list of six rows "0" .. "5" (their paths).
    void sixRightRows()
    {
        std::string text;
        for (int i = 0; i < 6; ++i)
            text += "/m/" + std::to_string(i) + ".mp3\r\n";
        file("six.m3u", text);
        // The load replaces the right rows, so a test calls this helper again to start afresh from
        // "0" to "5".
        page->LoadPlaylistFile(dir.file("six.m3u"), 1, CToolsPlaylist::kRightList);
    }
    std::vector<int> selected(int id)
    {
        std::vector<int> rows;
        for (int i = 0; i < list(id).GetItemCount(); ++i)
            if (list(id).GetItemState(i, LVIS_SELECTED))
                rows.push_back(i);
        return rows;
    }
    void select(int id, std::initializer_list<int> rows)
    {
        // Row -1 addresses all rows, so afterwards exactly the given ones are selected. The mark
        // is a separate thing: buttons that go by it need SetSelectionMark as well.
        list(id).SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : rows)
            list(id).SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    std::unique_ptr<CToolsPlaylist> page;
};

using Texts = std::vector<std::string>;

TEST_F(ToolsPlaylistTest, AFolderSourceIsSortedAndAPlaylistSourceKeepsItsOrder)
{
    open();
    // The empty name sorts first.
    EXPECT_EQ(col(page->LeftRows(), 0), (Texts{"", "Alpha", "Blue Moon", "RR 1"}));
    EXPECT_EQ(col(page->LeftRows(), 1), (Texts{"Blue Moon", "One", "Sing Along", "Zeta"}));
    EXPECT_EQ(list(1009).GetItemCount(), 4);
    EXPECT_EQ(page->GetDlgItem(1061)->GetWindowText(), "4");

    // Five lines give three rows: the two # lines are skipped and the spaces after the first path
    // are cut, but the blank line stays as a row with an empty path.
    file("list.m3u", "#EXTM3U\r\n#EXTINF:205,x\r\n/m/Zed - B.mp3  \r\n\r\n/m/Abe - A.mp3\r\n");
    setting("playlistdlg - startdir", "false");
    setting("playlistdlg - listpath", dir.file("list.m3u"));
    setting("music - colnameglobal", "1");
    // The changed settings take effect with a new page, so the first window is closed and another
    // opened.
    page->DestroyWindow();
    open();
    EXPECT_EQ(col(page->LeftRows(), 2), (Texts{"/m/Zed - B.mp3", "", "/m/Abe - A.mp3"}));
    EXPECT_EQ(page->GetDlgItem(1205)->GetWindowText(), dir.file("list.m3u"));

    // A folder that cannot be entered: no rows, nothing stored.
    page->LoadFolder(dir.file("gone"), 1, CToolsPlaylist::kLeftList);
    EXPECT_TRUE(page->LeftRows().empty());
    EXPECT_EQ(stored("playlistdlg - startdir"), "false|");
}

TEST_F(ToolsPlaylistTest, SearchFiltersTheWholeLastLoadByFileTitle)
{
    open();
    page->GetDlgItem(1067)->SetWindowText("moon");
    click(1198);
    Texts found = col(page->LeftRows(), 2);
    // The order of the hits is left open here; only the set of paths counts.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Texts{dir.file("music/Blue Moon - Sing Along.mp3"), dir.file("music/Blue Moon.mp3")}));
    // The list now shows just the two moon songs, yet "ONE" finds Alpha - One: the search runs
    // over everything last loaded, not over the rows on show, and ignores case.
    page->GetDlgItem(1067)->SetWindowText("ONE");
    click(1198);
    EXPECT_EQ(col(page->LeftRows(), 0), (Texts{"Alpha"}));
    page->GetDlgItem(1067)->SetWindowText("music"); // the folder never counts
    click(1198);
    EXPECT_TRUE(page->LeftRows().empty());
    // The list is empty already, so this shows that an empty search text does not bring the loaded
    // songs back.
    page->GetDlgItem(1067)->SetWindowText("");
    click(1198);
    EXPECT_TRUE(page->LeftRows().empty());
}

TEST_F(ToolsPlaylistTest, AddInsertsAfterTheMarkOrAppends)
{
    open();
    sixRightRows();
    select(1009, {1, 3});
    // With the mark on row 2, the left rows 1 and 3 go in as rows 3 and 4, and the old rows 3 to 5
    // move to 5 to 7. The loaded rows have no " - " in their title, hence the empty names around
    // the two.
    list(1011).SetSelectionMark(2);
    click(1089);
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"", "", "", "Alpha", "RR 1", "", "", ""}));
    EXPECT_EQ(page->RightRows()[3].GetCol(2), page->LeftRows()[1].GetCol(2));
    // Without a mark the rows go to the end: 8 + 2 = 10. The left selection is still in place from
    // the first Add.
    list(1011).SetSelectionMark(-1);
    click(1089);
    EXPECT_EQ(page->RightRows().size(), 10u);
    EXPECT_EQ(page->RightRows().back().GetCol(0), "RR 1");
    EXPECT_EQ(page->GetDlgItem(1062)->GetWindowText(), "10");
}

TEST_F(ToolsPlaylistTest, UpAndDownMoveTheSelectedRowsAndTheSelectionFollows)
{
    open();
    sixRightRows();
    select(1011, {2, 3});
    // Rows 2 and 3 move as one block: /m/4.mp3, the row below, goes to index 2 and the block to 3
    // and 4.
    click(1093);
    EXPECT_EQ(col(page->RightRows(), 2),
              (Texts{"/m/0.mp3", "/m/1.mp3", "/m/4.mp3", "/m/2.mp3", "/m/3.mp3", "/m/5.mp3"}));
    EXPECT_EQ(selected(1011), (std::vector<int>{3, 4}));

    sixRightRows();
    select(1011, {2, 3});
    click(1203);
    EXPECT_EQ(col(page->RightRows(), 2),
              (Texts{"/m/0.mp3", "/m/2.mp3", "/m/3.mp3", "/m/1.mp3", "/m/4.mp3", "/m/5.mp3"}));
    EXPECT_EQ(selected(1011), (std::vector<int>{1, 2}));

    // The top row has nowhere to go, so the order stays and the row remains selected.
    select(1011, {0});
    click(1203);
    EXPECT_EQ(page->RightRows()[0].GetCol(2), "/m/0.mp3");
    EXPECT_EQ(selected(1011), (std::vector<int>{0}));

    // Delete removes only the row of the mark.
    select(1011, {1, 2});
    // The list is now 0, 2, 3, 1, 4, 5. Two rows are selected but the mark is on row 1, so
    // /m/2.mp3 goes and /m/3.mp3 takes its place.
    list(1011).SetSelectionMark(1);
    click(1201);
    EXPECT_EQ(page->RightRows().size(), 5u);
    EXPECT_EQ(page->RightRows()[1].GetCol(2), "/m/3.mp3");
}

TEST_F(ToolsPlaylistTest, DragsOntoTheRightList)
{
    open();
    sixRightRows();
    select(1009, {0, 2});
    // Dropped on row 1, the two left rows become rows 2 and 3. The drop with row -1 further down
    // appends instead, for 6 + 2 + 2 = 10.
    page->DropRows(&list(1009), &list(1011), 1, 0);
    EXPECT_EQ(page->RightRows()[2].GetCol(2), page->LeftRows()[0].GetCol(2));
    EXPECT_EQ(page->RightRows()[3].GetCol(2), page->LeftRows()[2].GetCol(2));
    page->DropRows(&list(1009), &list(1011), -1, 0);
    EXPECT_EQ(page->RightRows().size(), 10u);
    // The left list takes no rows from the right one and keeps its four.
    page->DropRows(&list(1011), &list(1009), 0, 0);
    EXPECT_EQ(page->LeftRows().size(), 4u);

    sixRightRows();
    select(1011, {1, 2});
    // The moved rows end at index 4 and 5 of the result, behind /m/5.mp3 and not directly behind
    // /m/4.mp3, which had been row 4: the drop row counts in the list without the moved rows.
    page->DropRows(&list(1011), &list(1011), 4, 1);
    EXPECT_EQ(col(page->RightRows(), 2),
              (Texts{"/m/0.mp3", "/m/3.mp3", "/m/4.mp3", "/m/5.mp3", "/m/1.mp3", "/m/2.mp3"}));
}

TEST_F(ToolsPlaylistTest, SaveWritesThePathsAndRightListReadsThemBack)
{
    open();
    select(1009, {0, 1, 2});
    click(1089);
    const std::string out = dir.file("saved.m3u");
    // Stands in for the file dialog from here on. It holds `out` by reference, so it must not be
    // called once the test body has ended.
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{out};
    });
    click(1200);
    const Texts paths = col(page->RightRows(), 2);
    // The file is bare paths without an #EXTM3U line, each closed by CR LF, the last one too.
    EXPECT_EQ(testsupport::readFile(out), paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + "\r\n");
    EXPECT_EQ(stored("playlistdlg - playlistpath"), out + "|");
    // The right list is emptied first, so the rows seen after the next click must come from the
    // saved file.
    click(1202);
    EXPECT_TRUE(page->RightRows().empty());
    click(1199);
    EXPECT_EQ(col(page->RightRows(), 2), paths);
}

TEST_F(ToolsPlaylistTest, DirAsksForAFolderAndToDirCopiesTheSongs)
{
    open();
    file("other/Gamma - Three.mp3", "g");
    std::vector<win::FileDialogRequest> asked;
    // The answerer reads this variable by reference, so giving it a new value later changes the
    // next dialog's answer without a new answerer.
    std::string answer = dir.file("other");
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        asked.push_back(r);
        return std::vector<std::string>{answer};
    });
    click(1195);
    // An ASSERT, as the next line reads the first request and would go out of bounds on an empty
    // vector.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].folder);
    EXPECT_EQ(col(page->LeftRows(), 0), (Texts{"Gamma"}));
    EXPECT_EQ(stored("playlistdlg - dirpath"), dir.file("other") + "|");

    select(1009, {0});
    click(1089);
    // This folder does not exist yet; the copy has to create it.
    answer = dir.file("copies");
    click(1094);
    EXPECT_EQ(testsupport::readFile(dir.file("copies/Gamma - Three.mp3")), "g");
    EXPECT_EQ(boxes.back(), "The music is copied to " + dir.file("copies"));

    // The right row still names the removed source. The copy from the first press lies in the
    // target folder, but the second press must report the failure all the same.
    std::filesystem::remove(dir.file("other/Gamma - Three.mp3"));
    click(1094);
    EXPECT_EQ(boxes.back(), "Can't copy music to " + dir.file("copies"));
}

TEST_F(ToolsPlaylistTest, DroppedFilesAndFoldersKeepTheirWholePath)
{
    open();
    sixRightRows();
    // Three folder names of 120 characters make a path of over 360, longer than the classic
    // Windows limit of 260, while each name alone stays within what file systems allow.
    const std::string deep = std::string(120, 'x') + "/" + std::string(120, 'y') + "/" + std::string(120, 'z');
    const std::string longName = "music/" + deep + "/Far - Long.mp3";
    file(longName, "x");
    list(1011).SetSelectionMark(2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file(longName))),
                  QUrl::fromLocalFile(QString::fromStdString(dir.file("music/notes.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(dir.file("music/sub")))});
    QWidget* target = page->GetDlgItem(1011)->widget();
    // The enter event goes first, as in a real drag. Both events keep only a pointer to `data`,
    // which must outlive them.
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Three dropped items give two new rows: notes.txt is left out and the folder yields its one
    // song. The long path arrives at index 2 and the folder's song at the very end, so they do not
    // stand side by side.
    ASSERT_EQ(page->RightRows().size(), 8u);
    EXPECT_EQ(page->RightRows()[2].GetCol(2), dir.file(longName));
    EXPECT_EQ(page->RightRows().back().GetCol(2), dir.file("music/sub/Deep - Song.mp3"));
}

TEST_F(ToolsPlaylistTest, TrackDbInfoKeepsThePlaylistBeingBuiltAndCountsItsPlays)
{
    open();
    const std::string song = dir.file("music/Alpha - One.wav");
    // One play in the log with the song's full path, which is what the count of 1 further down
    // comes from.
    exec("INSERT INTO track VALUES ('2024-01-01','10:00:00','One','x','1','" + song + "',3);");
    select(1009, {1});
    click(1089);
    ASSERT_EQ(page->RightRows().size(), 1u);
    EXPECT_EQ(page->RightRows()[0].GetCol(3), "");
    // The switch fills both lists anew. The right row was never saved to a file, so it has to be
    // carried over and not read back.
    click(1177);
    EXPECT_EQ(stored("music - playlisttrack"), "true|");
    ASSERT_EQ(page->RightRows().size(), 1u);
    EXPECT_EQ(page->RightRows()[0].GetCol(3), "1");
    EXPECT_EQ(page->LeftRows()[1].GetCol(3), "1");
    EXPECT_EQ(list(1011).GetColumnWidth(3), 40);
    EXPECT_EQ(list(1009).GetColumnWidth(3), 40);
    click(1177);
    EXPECT_EQ(page->RightRows()[0].GetCol(3), "");
    // The column of plays is hidden by a width of 0 and not removed, so the column numbers stay
    // the same.
    EXPECT_EQ(list(1011).GetColumnWidth(3), 0);
}

TEST_F(ToolsPlaylistTest, PlayButtonsPreviewTheMarkedRows)
{
    // Ten seconds of sound, written before the page loads the folder, so that the preview is still
    // running when the checks ask for it.
    testsupport::writeSineWav(dir.file("music/Alpha - One.wav"), 10, 8000, 1);
    open();
    const int alpha = 1;
    ASSERT_EQ(page->LeftRows()[alpha].GetCol(0), "Alpha");
    // Play goes by the mark; nothing is selected yet.
    list(1009).SetSelectionMark(alpha);
    click(1237);
    EXPECT_TRUE(page->Preview().IsPlaying(0));
    EXPECT_EQ(page->GetDlgItem(1237)->GetWindowText(), "Pause");

    select(1009, {alpha});
    click(1089);
    list(1011).SetSelectionMark(0);
    // Preview 0 belongs to the left list and 1 to the right. Starting one pauses the other and
    // sets its button back to "Play".
    click(1238);
    EXPECT_FALSE(page->Preview().IsPlaying(0));
    EXPECT_TRUE(page->Preview().IsPlaying(1));
    EXPECT_EQ(page->GetDlgItem(1237)->GetWindowText(), "Play");
    EXPECT_EQ(page->GetDlgItem(1238)->GetWindowText(), "Pause");

    // A missing file.
    list(1009).SetSelectionMark(0); // Blue Moon.mp3 holds no music
    // The row was loaded while the file existed, so the failure shows up only when Play is
    // pressed.
    std::filesystem::remove(dir.file("music/Blue Moon.mp3"));
    click(1237);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Can't play stream\n\nBASS error code: 5\r\n\r\nCheck the filepath.");
    EXPECT_TRUE(page->Preview().IsPlaying(1) == false); // the right preview was paused by the press

    // Closing frees the previews.
    const HSTREAM right = page->Preview().Channel(1);
    // The channel is fetched before the close, while the page still holds it. BASS reports a freed
    // handle as stopped but a merely paused one as paused, so the check below tells freeing from
    // pausing.
    page->SendMessage(WM_CLOSE);
    EXPECT_EQ(BASS_ChannelIsActive(right), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(mainWnd.codes.back(), UINT(CMD_PLAYLIST_MGR_CLOSED));
}

TEST_F(ToolsPlaylistTest, TheLayoutOfA1000By600Page)
{
    setting("music - lengthactive", "true");
    testsupport::writeSineWav(dir.file("music/Alpha - One.wav"), 3.2, 8000, 1);
    open();
    CRect client;
    page->GetClientRect(client);
    // The rectangles below mean nothing at another size, so the test stops here if the client area
    // differs.
    ASSERT_EQ(client.Width(), 1000);
    ASSERT_EQ(client.Height(), 600);
    // GetWindowRect answers in screen coordinates; the conversion makes them relative to the page,
    // wherever its window stands.
    const auto place = [&](int id) {
        CRect r;
        page->GetDlgItem(id)->GetWindowRect(r);
        page->ScreenToClient(r);
        return r;
    };
    // Left, top, right, bottom. Add, 1089, runs from 454 to 546: 92 wide and centred on 500, the
    // middle of the page.
    const struct {
        int id;
        CRect rect;
    } cases[] = {
        {1089, CRect(454, 150, 546, 192)}, {1177, CRect(454, 210, 546, 232)}, {1205, CRect(22, 28, 392, 49)},
        {1061, CRect(397, 28, 432, 49)},   {1195, CRect(342, 484, 434, 526)}, {1196, CRect(246, 484, 338, 526)},
        {1197, CRect(150, 484, 242, 526)}, {1198, CRect(246, 532, 338, 574)}, {1237, CRect(342, 532, 434, 574)},
        {1067, CRect(56, 546, 242, 565)},  {1009, CRect(22, 55, 432, 475)},   {1204, CRect(568, 28, 938, 49)},
        {1062, CRect(942, 28, 977, 49)},   {1201, CRect(568, 484, 660, 526)}, {1238, CRect(856, 484, 948, 526)},
        {1094, CRect(856, 532, 948, 574)}, {1092, CRect(554, 10, 989, 590)},  {1011, CRect(568, 55, 978, 475)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(place(c.id), c.rect) << c.id;
    EXPECT_EQ(list(1009).GetColumnWidth(0), 100);
    // That is 240. Together with 100 and 48 it makes 388, which fits in the list's 410 pixels. The
    // WAV of 3.2 seconds shows as "00:03".
    EXPECT_EQ(list(1009).GetColumnWidth(1), 400 - 112 - 48);
    EXPECT_EQ(list(1009).GetColumnWidth(4), 48);
    EXPECT_EQ(page->LeftRows()[1].GetCol(4), "00:03");

    // Two lists for the picture.
    select(1009, {0, 1, 3});
    click(1089);
    win::PumpMessages(20);
    const QImage shot = page->frameWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is saved only when the variable names a folder; otherwise it is just checked for
    // being there.
    if (const char* out = std::getenv("MIRTAL_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString((std::filesystem::path(out) / "playlist-manager.png").string()));
}

TEST_F(ToolsPlaylistTest, TheLargeLayoutKeepsTheRightPlayAboveToDir)
{
    // A global that outlives the test, so it is set before the page is built and put back at the
    // end. Only EXPECTs stand in between, and a failing one still reaches that line.
    g_largeLayout = 1;
    open();
    const auto place = [&](int id) {
        CRect r;
        page->GetDlgItem(id)->GetWindowRect(r);
        page->ScreenToClient(r);
        return r;
    };
    EXPECT_EQ(place(1061), CRect(22, 466, 62, 488));
    EXPECT_EQ(place(1197), CRect(112, 466, 212, 520));
    EXPECT_EQ(place(1094), CRect(898, 528, 998, 582));
    // Play ends at 520 and To Dir starts at 528, in the same column. Buttons here are 100 by 54
    // instead of 92 by 42, and the lists end at 455 instead of 475.
    EXPECT_EQ(place(1238), CRect(898, 466, 998, 520));
    EXPECT_EQ(place(1011), CRect(568, 55, 978, 455));
    g_largeLayout = 0;
}

} // namespace
