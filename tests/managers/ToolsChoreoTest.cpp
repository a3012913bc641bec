// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The choreography manager: its sources, the right list's editing and file,
// the searches and the maintenance keyword.
#include "ManagersFixture.h"
#include "managers/ToolsChoreo.h"
#include "store/ChoreoDb.h"

#include <QImage>
#include <QWidget>
#include <filesystem>

namespace {

// Operates the choreography manager as a user would, by sending clicks, notifications and mouse
// messages to its controls, and checks both lists, the stored settings and the written files. Each
// test puts the settings it needs into the database before open(), because the page loads its
// source while it is created. After that, rows come from LoadSource, LoadList or the buttons and
// are read back through LeftRows and RightRows. Pickers, file dialogs and message boxes are
// answered or recorded by dialogAnswer, the file dialog answerer and boxes, so no test waits for
// input.
class ToolsChoreoTest : public managerstest::ManagersTest {
protected:
    void SetUp() override
    {
        ManagersTest::SetUp();
        CChoreoDb choreo;
        choreo.Create();
        // Saved out of name order, so a list sorted by name cannot be mistaken for one in order of
        // insertion.
        choreo.SaveEntry("plus", "mixer_3", "easy", "Heads Spin Chain Thru", 0, 1);
        choreo.SaveEntry("plus", "singer_1", "hard", "Sides Square Thru", 0, 1);
        choreo.SaveEntry("plus", "figure_2", "", "Swing Thru", 0, 1);
    }
    // Has to run before list(), click(), search() and rightList(), which all use page unchecked.
    // The fixed size gives row positions and layout a known base, and pumping messages lets the
    // window settle first.
    CToolsChoreo* open()
    {
        page = std::make_unique<CToolsChoreo>();
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(page->Create(CToolsChoreo::IDD, nullptr));
        page->SetWindowPos(nullptr, 0, 0, 1000, 600, SWP_NOZORDER);
        page->ShowWindow(SW_SHOW);
        win::PumpMessages(10);
        return page.get();
    }
    void TearDown() override
    {
        // A test may never have opened the page, or its window may already be gone. The window is
        // destroyed before its object, and both before the base class tears down.
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        ManagersTest::TearDown();
    }
    void setting(const std::string& name, const std::string& value)
    {
        CMusicDb m;
        m.SetSetting(name, value, 1);
    }
    // The result carries a closing bar after the value, so a setting stored as an empty text reads
    // "|".
    std::string stored(const std::string& name) { return query("SELECT value FROM ini WHERE name='" + name + "';"); }
    // The cast is unchecked: id must be that of a list, 1009 for the left one or 1011 for the
    // right.
    CQuickList& list(int id) { return *static_cast<CQuickList*>(page->GetDlgItem(id)); }
    // SendMessage returns only after the handler has run, so results can be checked on the next
    // line.
    void click(int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The button decides the kind of search: 1207 looks in the names, 1198 in the contents, and
    // 1198 also takes the maintenance keywords.
    void search(const std::string& text, int button)
    {
        page->GetDlgItem(1067)->SetWindowText(text);
        click(button);
    }
    // Column 0 is the title; column 1 is the file path or the encoded database reference.
    static std::vector<std::string> col(const std::vector<CMemArray>& rows, int c)
    {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(r.GetCol(c));
        return out;
    }
    // A right list of the given titles (entries "/c/<title>.htm").
    void rightList(std::initializer_list<const char*> titles)
    {
        std::string text;
        for (const char* t : titles)
            text += std::string("/c/") + t + ".htm\r\n";
        // Going through a real file means that LoadList also records its path as the current list.
        // The documents named in it need not exist.
        testsupport::writeFile(dir.file("right.ini"), text);
        page->LoadList(dir.file("right.ini"), 1);
    }
    std::unique_ptr<CToolsChoreo> page;
};

using Texts = std::vector<std::string>;

TEST_F(ToolsChoreoTest, ALevelTableSourceListsItsEntriesAndReloadAlternatesTheOrder)
{
    setting("choreodlg - dirpath", "[choreotable]plus");
    open();
    EXPECT_EQ(page->SourceText(), "Database: PLUS");
    EXPECT_EQ(page->GetDlgItem(1209)->GetWindowText(), "Database: PLUS");
    EXPECT_EQ(col(page->LeftRows(), 0), (Texts{"figure_2", "mixer_3", "singer_1"}));
    EXPECT_EQ(page->LeftRows()[1].GetCol(1), "[choreotable]plus[choreoname]mixer_3[choreotype]easy[choreocall]");
    // Each reload turns the order round, so two of them restore the first one.
    click(1197);
    EXPECT_EQ(col(page->LeftRows(), 0), (Texts{"singer_1", "mixer_3", "figure_2"}));
    click(1197);
    EXPECT_EQ(col(page->LeftRows(), 0), (Texts{"figure_2", "mixer_3", "singer_1"}));

    // View hands the encoded reference to the main window.
    list(1009).SetSelectionMark(1);
    click(1206);
    EXPECT_EQ(g_htmlPath, page->LeftRows()[1].GetCol(1));
    EXPECT_EQ(mainWnd.codes.back(), UINT(CMD_SHOW_HTML_PLAIN));
}

TEST_F(ToolsChoreoTest, DatabaseOpensTheChosenLevelTableAndRemembersIt)
{
    CChoreoDb().SaveEntry("basic", "start_1", "", "Heads Square Thru", 0, 1);
    open();
    // Confirms only the level picker, dialog 356, and cancels any other dialog.
    dialogAnswer = [](CWnd*, UINT id) { return id == 356 ? IDOK : IDCANCEL; }; // Basic, as the picker starts
    click(1272);
    EXPECT_EQ(page->SourceText(), "Database: BASIC");
    EXPECT_EQ(col(page->LeftRows(), 0), (Texts{"start_1"}));
    EXPECT_EQ(stored("choreodlg - dirpath"), "[choreotable]basic|");
    dialogAnswer = nullptr;
    click(1272); // cancelled: nothing changes
    EXPECT_EQ(page->SourceText(), "Database: BASIC");
}

TEST_F(ToolsChoreoTest, AFolderSourceListsItsFilesAndAFolderThatCannotBeEnteredNothing)
{
    for (const char* f : {"choreo/a.htm", "choreo/b.pdf", "choreo/sub/c.htm"}) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(f)).parent_path());
        testsupport::writeFile(dir.file(f), "x");
    }
    setting("choreodlg - dirpath", dir.file("choreo"));
    open();
    // Extensions are cut from the titles, and c.htm is missing because subfolders are not
    // searched.
    Texts titles = col(page->LeftRows(), 0);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (Texts{"a", "b"}));

    page->LoadSource(dir.file("gone"), 1);
    EXPECT_TRUE(page->LeftRows().empty());
    EXPECT_EQ(list(1009).GetItemCount(), 0);
    // The failed load empties the list but does not overwrite the stored folder, so the setting
    // still names the last one that could be entered.
    EXPECT_EQ(stored("choreodlg - dirpath"), dir.file("choreo") + "|");
}

TEST_F(ToolsChoreoTest, AddCutsOnlyTheDataFolderPrefixAndInsertsAtTheMark)
{
    open();
    rightList({"r0", "r1", "r2", "r3", "r4"});
    // This folder lies directly in the data folder, so its files are the ones whose path can be
    // shortened.
    std::filesystem::create_directories(dir.file("Choreo"));
    testsupport::writeFile(dir.file("Choreo/x.htm"), "x");
    page->LoadSource(dir.file("Choreo"), 1);
    ASSERT_EQ(page->LeftRows().size(), 1u);

    click(1208); // Relative Path on
    EXPECT_EQ(stored("choreodlg - relative"), "true|");
    list(1009).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // The new row takes place 2 and pushes "r2" to place 3.
    list(1011).SetSelectionMark(2);
    click(1089);
    EXPECT_EQ(col(page->RightRows(), 1)[2], "Choreo/x.htm");
    EXPECT_EQ(col(page->RightRows(), 0)[3], "r2");

    // A double click adds the full path.
    list(1011).SetSelectionMark(-1);
    list(1009).SetSelectionMark(0);
    NMHDR hdr{list(1009).m_hWnd, 1009, NM_DBLCLK};
    page->SendMessage(WM_NOTIFY, 1009, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(col(page->RightRows(), 1).back(), dir.file("Choreo/x.htm"));

    // A folder whose path differs from the data folder's in case only keeps its full path.
    std::string twin = dir.str();
    const size_t nameAt = twin.find_last_of('/') + 1;
    twin[nameAt] = char(std::toupper(static_cast<unsigned char>(twin[nameAt])));
    ASSERT_NE(twin, dir.str());
    std::filesystem::create_directories(twin + "/Choreo");
    testsupport::writeFile(twin + "/Choreo/y.htm", "y");
    page->LoadSource(twin + "/Choreo", 1);
    list(1009).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    click(1089);
    // The twin lies beside the test's folder, not in it, so it is removed here. The rows already
    // hold their texts and do not need the file any more.
    std::filesystem::remove_all(twin);
    EXPECT_EQ(col(page->RightRows(), 1).back(), twin + "/Choreo/y.htm");
}

TEST_F(ToolsChoreoTest, ThreeSelectedLeftRowsGoBeforeTheMarkedRightRow)
{
    setting("choreodlg - dirpath", "[choreotable]plus");
    open();
    rightList({"r0", "r1", "r2", "r3", "r4"});
    for (int i = 0; i < 3; ++i)
        list(1009).SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    // Row 2 is "r2": the three go in front of it, in the order they have on the left.
    list(1011).SetSelectionMark(2);
    click(1089);
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"r0", "r1", "figure_2", "mixer_3", "singer_1", "r2", "r3", "r4"}));
}

TEST_F(ToolsChoreoTest, DragsWithinTheRightListAndFromTheLeft)
{
    setting("choreodlg - dirpath", "[choreotable]plus");
    open();
    // The drop row counts in the list without the dragged one: "A" onto 2 leaves B, C and lands
    // behind them. -1, a drop below the last row, also appends.
    const struct {
        int dragged, drop;
        Texts result;
    } cases[] = {
        {0, 2, {"B", "C", "A"}},
        {0, 1, {"B", "A", "C"}},
        {2, 0, {"C", "A", "B"}},
        {0, -1, {"B", "C", "A"}},
    };
    for (const auto& c : cases) {
        rightList({"A", "B", "C"});
        page->DropRows(&list(1011), &list(1011), c.drop, c.dragged);
        EXPECT_EQ(col(page->RightRows(), 0), c.result) << c.dragged << " onto " << c.drop;
    }
    rightList({"A", "B", "C"});
    list(1009).SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list(1009).SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // All selected rows travel, not just the dragged row 0, and they go before "B" in row 1.
    page->DropRows(&list(1009), &list(1011), 1, 0);
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"A", "figure_2", "singer_1", "B", "C"}));
    page->DropRows(&list(1011), &list(1009), 0, 0); // onto the left list: nothing
    EXPECT_EQ(page->RightRows().size(), 5u);
}

TEST_F(ToolsChoreoTest, AMouseDragFromTheLeftListDropsOnTheRowUnderThePointer)
{
    setting("choreodlg - dirpath", "[choreotable]plus");
    open();
    rightList({"A", "B", "C"});
    win::PumpMessages(20);
    list(1009).SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); // mixer_3
    // The list announces the drag with this notification; from then on the page itself receives
    // the mouse messages.
    NMLISTVIEW begin{};
    begin.hdr = NMHDR{list(1009).m_hWnd, 1009, LVN_BEGINDRAG};
    begin.iItem = 1;
    CRect from;
    list(1009).GetItemRect(1, from, LVIR_BOUNDS);
    begin.ptAction = from.CenterPoint();
    page->SendMessage(WM_NOTIFY, 1009, reinterpret_cast<LPARAM>(&begin));

    CRect onto;
    list(1011).GetItemRect(1, onto, LVIR_BOUNDS); // B
    // The row's centre is given in the right list's coordinates, but the page expects its own, so
    // the point is converted by way of the screen.
    CPoint at = onto.CenterPoint();
    list(1011).ClientToScreen(&at);
    page->ScreenToClient(&at);
    page->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    // The highlight shows where the drop will go: "mixer_3" lands before the highlighted "B". It
    // has to be gone once the button is released.
    EXPECT_TRUE(list(1011).GetItemState(1, LVIS_DROPHILITED));
    page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"A", "mixer_3", "B", "C"}));
    EXPECT_FALSE(list(1011).GetItemState(1, LVIS_DROPHILITED));
}

TEST_F(ToolsChoreoTest, UpDownDeleteSaveAndReload)
{
    open();
    click(1202); // Reload before any list: empty, and the empty path stored
    EXPECT_EQ(stored("choreodlg - listpath"), "|");
    rightList({"A", "B", "C"});
    // Up on the first row changes nothing, and further down the same holds for Down on the last
    // row.
    list(1011).SetSelectionMark(0);
    click(1203);
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"A", "B", "C"}));
    click(1093);
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"B", "A", "C"}));
    // The mark moves along with "A", so pressing Down again would carry the same row further.
    EXPECT_EQ(list(1011).GetSelectionMark(), 1);
    list(1011).SetSelectionMark(2);
    click(1093);
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"B", "A", "C"}));
    list(1011).SetSelectionMark(0);
    click(1201);
    EXPECT_EQ(col(page->RightRows(), 0), (Texts{"A", "C"}));

    const std::string out = dir.file("saved.ini");
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{out};
    });
    click(1200);
    // Only the entry's path is written, one per line with CR LF; the title is not stored, as it
    // comes from the file name.
    EXPECT_EQ(testsupport::readFile(out), "/c/A.htm\r\n/c/C.htm\r\n");
    EXPECT_EQ(stored("choreodlg - listpath"), out + "|");
    EXPECT_EQ(page->GetDlgItem(1204)->GetWindowText(), out);
}

TEST_F(ToolsChoreoTest, AFileThatIsNoListLeavesTheListAndSaysSo)
{
    open();
    rightList({"A", "B"});
    // Hides the fixture's list() inside this test.
    const std::string list = dir.file("right.ini");
    std::string file;
    // The lambda refers to file itself, so each case chooses its own answer by assigning to it
    // before the click.
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{file};
    });
    // n must not be smaller than the text, or the unsigned subtraction wraps round to a huge
    // count.
    const auto pad = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
    // The first text contains zero bytes, so its length is passed along; otherwise the string
    // would end at the first of them. Its one line break makes two lines, hence "2 lines". The
    // second is a single line of 11 + 53 + 50 + 24 = 138 characters.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"song.ini", std::string("ID3\x03\0\0\0\0\x0f\x76TIT2\0\0\0\x05\0\0\0Song\xff\xfb\x90\x64\r\n\x01\x02", 34),
         "This file is no choreography list: 2 lines name no document and no database entry (the first is line 1)."},
        {"records.txt", pad("RYL 101", 11) + pad("SONG", 53) + pad("CALLER", 50) + pad("ROYAL", 24) + "\r\n",
         "This file is no choreography list: 1 line names no document and no database entry (the first is line 1)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file = dir.file(c.name);
        testsupport::writeFile(file, c.text);
        boxes.clear();
        click(1199);
        EXPECT_EQ(boxes, Texts{std::string(c.says) + " The list is unchanged:\n" + file});
        // The file is judged before anything is replaced: rows, shown path and stored path all
        // still belong to the earlier list.
        EXPECT_EQ(col(page->RightRows(), 0), (Texts{"A", "B"}));
        EXPECT_EQ(page->GetDlgItem(1204)->GetWindowText(), list);
        EXPECT_EQ(stored("choreodlg - listpath"), list + "|");
    }
}

TEST_F(ToolsChoreoTest, FindFileAndFindCallKeepTheSourceOrderAndRecordEachSearch)
{
    std::filesystem::create_directories(dir.file("c"));
    testsupport::writeFile(dir.file("c/Mixer 1.htm"), "Heads square thru\r\n");
    testsupport::writeFile(dir.file("c/mixer-2.txt"), "swing thru\r\n");
    testsupport::writeFile(dir.file("c/Singer.htm"), "SQUARE THRU four\r\n");
    setting("choreodlg - dirpath", dir.file("c"));
    open();
    // Expected results are filtered out of this list, which keeps them in source order whatever
    // order the folder gave.
    const Texts source = col(page->LeftRows(), 1);
    search("mix", 1207);
    Texts expected;
    // "ixer" matches both "Mixer 1" and "mixer-2", as the search for "mix" ignores case.
    for (const auto& e : source)
        if (e.find("ixer") != std::string::npos)
            expected.push_back(e);
    EXPECT_EQ(col(page->LeftRows(), 1), expected);
    search("Square Thru", 1198);
    expected.clear();
    for (const auto& e : source)
        if (e.find("Mixer 1") != std::string::npos || e.find("Singer") != std::string::npos)
            expected.push_back(e);
    EXPECT_EQ(col(page->LeftRows(), 1), expected); // the whole source again, not the last result
    EXPECT_EQ(page->SourceText(), dir.file("c") + ", Search For: mix, Search For: Square Thru");
    search("", 1207);
    // An empty text starts no search: the two rows found before remain instead of the three of the
    // whole source.
    EXPECT_EQ(page->LeftRows().size(), expected.size());
}

TEST_F(ToolsChoreoTest, TheTypeKeywordSetsOrAppendsTypesAndRefusesABadArgumentBeforeWriting)
{
    setting("choreodlg - dirpath", "[choreotable]plus");
    open();
    // The type keyword works on the entries of the right list, so these two are added there, while
    // figure_2 is left out and keeps its empty type.
    list(1009).SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); // mixer_3
    list(1009).SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); // singer_1
    click(1089);
    CChoreoDb choreo;
    const auto typeOf = [&](const char* name) {
        return choreo.GetEntryType(std::string("[choreotable]plus[choreoname]") + name + "[choreotype]", 1);
    };
    // The part before the star names the level. A type that begins with "update" is appended, so
    // "easy" becomes "easy, fast"; without that word it replaces the old one, as "slow" does next.
    search("sorbetfjordlynxa plus*updatefast", 1198);
    EXPECT_EQ(typeOf("mixer_3"), "easy, fast");
    EXPECT_EQ(typeOf("singer_1"), "hard, fast");
    EXPECT_EQ(typeOf("figure_2"), "");
    search("sorbetfjordlynxa plus*slow", 1198);
    EXPECT_EQ(typeOf("mixer_3"), "slow");
    EXPECT_TRUE(boxes.empty());

    // The first lacks the star, the second names a level that does not exist.
    for (const char* bad : {"sorbetfjordlynxa plus slow", "sorbetfjordlynxa nolevel*slow"}) {
        boxes.clear();
        search(bad, 1198);
        EXPECT_EQ(boxes.size(), 1u) << bad;
        EXPECT_EQ(typeOf("mixer_3"), "slow");
    }
    // The import keyword stores the text files of a chosen folder in a chosen level.
    std::filesystem::create_directories(dir.file("texts"));
    testsupport::writeFile(dir.file("texts/new_1.txt"), "Heads Star Thru\r\n");
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{dir.file("texts")};
    });
    dialogAnswer = [](CWnd*, UINT id) { return id == 356 ? IDOK : IDCANCEL; }; // Basic
    search("plumtaxiweld", 1198);
    // The file name without its extension becomes the entry's name.
    EXPECT_TRUE(choreo.HasEntry("basic", "new_1", 1));
    dialogAnswer = nullptr;

    // The keyword with a trailing blank is an ordinary search.
    search("plumtaxiweld ", 1198);
    EXPECT_TRUE(page->LeftRows().empty());
}

TEST_F(ToolsChoreoTest, AKeywordThatDidItsWorkLeavesTheSearchFieldSoTheNextSearchSeesTheWholeSource)
{
    setting("choreodlg - dirpath", "[choreotable]plus");
    open();
    list(1009).SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); // mixer_3
    click(1089);
    // The folder stays empty, so the import keyword runs through without storing an entry.
    std::filesystem::create_directories(dir.file("texts"));
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{dir.file("texts")};
    });
    dialogAnswer = [](CWnd*, UINT id) { return id == 356 ? IDOK : IDCANCEL; }; // Basic
    const struct {
        const char* typed;
        const char* left; // the search field afterwards
    } cases[] = {
        {"plumtaxiweld", ""},
        {"sorbetfjordlynxa plus*slow", ""},
        {"sorbetfjordlynxa plus slow", "sorbetfjordlynxa plus slow"}, // refused: kept to be mended
    };
    for (const auto& c : cases) {
        boxes.clear();
        search(c.typed, 1198);
        EXPECT_EQ(page->GetDlgItem(1067)->GetWindowText(), c.left) << c.typed;
        // A keyword is not recorded as a search, so the source text carries no "Search For" part.
        EXPECT_EQ(page->SourceText(), "Database: PLUS") << c.typed;
        EXPECT_EQ(page->LeftRows().size(), 3u) << c.typed;
        // Find File with what the field holds then: nothing, or the caller's own text.
        click(1207);
        // An emptied field leaves all 3 rows. The refused text is still there and is looked for as
        // a name, which none of the entries contains.
        EXPECT_EQ(page->LeftRows().size(), *c.left ? 0u : 3u) << c.typed;
        // Undoes that last search, so the next case starts again with three rows and a plain
        // source text.
        page->LoadSource("[choreotable]plus", 1);
    }
    dialogAnswer = nullptr;
}

TEST_F(ToolsChoreoTest, Layout)
{
    setting("choreodlg - dirpath", "[choreotable]plus");
    open();
    rightList({"A", "B"});
    CRect client;
    page->GetClientRect(client);
    const int w = client.Width(), h = client.Height(), m = w / 2;
    const auto place = [&](int id) {
        CRect r;
        page->GetDlgItem(id)->GetWindowRect(r);
        page->ScreenToClient(r);
        return r;
    };
    // The values are edges, not sizes. In a client area 1000 wide, m is 500: the left list runs
    // from 22 to 422 and the right one from 578 to 978, which leaves 22 at both sides.
    EXPECT_EQ(place(1009), CRect(22, 55, 22 + m - 100, h - 125));
    EXPECT_EQ(place(1011), CRect(m + 78, 55, m + 78 + m - 100, h - 125));
    EXPECT_EQ(place(1062), CRect(w - 56, h - 116, w - 21, h - 96));
    // The column is 22 narrower than its list: 378 of 400 at that width.
    EXPECT_EQ(list(1009).GetColumnWidth(0), m - 122);
    win::PumpMessages(20);
    const QImage shot = page->frameWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture is kept only if this variable is set; its folder has to exist, since
    // QImage::save does not create one.
    if (const char* out = std::getenv("MIRTAL_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString((std::filesystem::path(out) / "choreo-manager.png").string()));
}

} // namespace
