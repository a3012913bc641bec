// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The memory manager: the order it shows, deleting, editing and saving a list file.
#include "ManagersFixture.h"
#include "managers/ToolsMemory.h"

#include <QImage>
#include <QWidget>
#include <filesystem>

namespace {

// Checks the page that lists the memory table: its order, deleting, editing, saving to a file,
// layout and closing. Rows go into the table first, then open() creates the page, which reads and
// sorts them. Clicks are sent as messages and have taken effect on return, so the paths shown, the
// table, the boxes and the codes sent to the main window can be compared at once. The sort
// direction is state the page carries from one action to the next.
class ToolsMemoryTest : public managerstest::ManagersTest {
protected:
    CToolsMemory* open()
    {
        page = std::make_unique<CToolsMemory>();
        EXPECT_TRUE(page->Create(CToolsMemory::IDD, nullptr));
        page->ShowWindow(SW_SHOW);
        win::PumpMessages(10);
        return page.get();
    }
    void TearDown() override
    {
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        ManagersTest::TearDown();
    }
    CQuickList& list() { return *static_cast<CQuickList*>(page->GetDlgItem(1009)); }
    void click(int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::unique_ptr<CToolsMemory> page;
};

using Paths = std::vector<std::string>;

TEST_F(ToolsMemoryTest, OpensAscendingAndHeaderClicksAlternate)
{
    // C, A, B is neither ascending nor descending, so table order can be told from both sorted
    // orders.
    for (const char* p : {"C", "A", "B"})
        exec(std::string("INSERT INTO memory VALUES ('") + p + "');");
    open();
    EXPECT_EQ(page->Paths(), (Paths{"A", "B", "C"}));
    EXPECT_EQ(list().GetItemCount(), 3);
    // Opening already used the ascending turn, so the first click on the header gives descending.
    page->SortRows(0);
    EXPECT_EQ(page->Paths(), (Paths{"C", "B", "A"}));
    page->SortRows(0);
    EXPECT_EQ(page->Paths(), (Paths{"A", "B", "C"}));
    page->SortRows(1); // no such column: nothing
    EXPECT_EQ(page->Paths(), (Paths{"A", "B", "C"}));

    // The main window's reload shows the table's order.
    page->ReloadList();
    EXPECT_EQ(page->Paths(), (Paths{"C", "A", "B"}));
}

TEST_F(ToolsMemoryTest, DeletingKeepsTheOrderTheListHad)
{
    for (const char* p : {"C", "A", "B"})
        exec(std::string("INSERT INTO memory VALUES ('") + p + "');");
    open();
    // B is in the middle in either direction, so mark 1 hits it both times, and the two paths left
    // over reveal which order survived the delete.
    list().SetSelectionMark(1); // B
    click(1183);
    EXPECT_EQ(page->Paths(), (Paths{"A", "C"}));
    EXPECT_EQ(query("SELECT * FROM memory ORDER BY 1;"), "A|C|");

    exec("INSERT INTO memory VALUES ('B');");
    page->ReloadList();
    page->SortRows(0); // the next sort is descending: C, B, A
    ASSERT_EQ(page->Paths(), (Paths{"C", "B", "A"}));
    list().SetSelectionMark(1);
    click(1183);
    EXPECT_EQ(page->Paths(), (Paths{"C", "A"}));
}

TEST_F(ToolsMemoryTest, EditSendsTheMarkedPathAndSaveWritesTheListShown)
{
    exec("INSERT INTO memory VALUES ('/c/Bob[\xC2\xA4]s.htm');");
    exec("INSERT INTO memory VALUES ('[choreotable]plus[choreoname]x_1[choreotype]');");
    exec("INSERT INTO memory VALUES ('/c/a.htm');");
    open();
    // The order goes by bytes: "B" (0x42) comes before "a" (0x61), and "/" (0x2F) before "["
    // (0x5B).
    ASSERT_EQ(page->Paths(), (Paths{"/c/Bob's.htm", "/c/a.htm", "[choreotable]plus[choreoname]x_1[choreotype]"}));

    // No row is marked yet: Edit must clear the old path rather than leave it, and still sends its
    // command.
    g_htmlPath = "old";
    click(1189);
    EXPECT_EQ(g_htmlPath, "");
    EXPECT_EQ(mainWnd.codes.back(), UINT(CMD_EDIT_HTML));
    list().SetSelectionMark(0);
    click(1189);
    EXPECT_EQ(g_htmlPath, "/c/Bob's.htm");

    const std::string out = dir.file("memory.ini");
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        // Save has to ask with a save dialog, not an open one.
        EXPECT_FALSE(r.open);
        return std::vector<std::string>{out};
    });
    click(1200);
    // One path per line in the order shown, each ended by CRLF, with the apostrophe in plain form.
    EXPECT_EQ(testsupport::readFile(out),
              "/c/Bob's.htm\r\n/c/a.htm\r\n[choreotable]plus[choreoname]x_1[choreotype]\r\n");

    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{dir.file("no/folder/x.ini")};
    });
    click(1200);
    // The whole vector is compared, so this also shows that the successful save before it raised
    // no box.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Unable To Open The File!\n\n" + dir.file("no/folder/x.ini") +
                                               ": its folder is missing."}));
}

TEST_F(ToolsMemoryTest, LayoutAndClosingReportToTheMainWindow)
{
    exec("INSERT INTO memory VALUES ('/c/Mixer 1.htm');");
    exec("INSERT INTO memory VALUES ('[choreotable]plus[choreoname]x_1[choreotype]');");
    open();
    page->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_NOMOVE);
    win::PumpMessages(20);
    CRect client, placed;
    page->GetClientRect(client);
    list().GetWindowRect(placed);
    page->ScreenToClient(placed);
    // The list keeps 10 pixels free at the sides and bottom. In a client 600 wide it spans 10 to
    // 590, and its column is 558 wide, 22 less than the list.
    EXPECT_EQ(placed, CRect(10, 70, client.Width() - 10, client.Height() - 10));
    EXPECT_EQ(list().GetColumnWidth(0), client.Width() - 42);
    const QImage shot = page->frameWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    if (const char* out = std::getenv("MIRTAL_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString((std::filesystem::path(out) / "memory-manager.png").string()));

    page->SendMessage(WM_CLOSE);
    // Comparing all codes shows that closing reports exactly once and that nothing earlier in this
    // test sent a command.
    EXPECT_EQ(mainWnd.codes, (std::vector<UINT>{CMD_MEMORY_CLOSED}));
}

} // namespace
