// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The drag of a song list's row on its own: the drag knows its source row,
// takes the mouse capture, and names what it ended on: a row of a list, the
// space below a list's last row, or nothing.
#include "player/SongRowDrag.h"

#include "common/CommandSink.h"
#include "platform/win/Input.h"

#include <gtest/gtest.h>

namespace {

class SongRowDragTest : public ::testing::Test {
protected:
    testsupport::CommandSink host;
    CListCtrl source;
    CListCtrl target;

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0));
        host.ShowWindow(SW_SHOW);
        ASSERT_TRUE(source.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 300), &host, 1));
        ASSERT_TRUE(target.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(300, 0, 580, 300), &host, 2));
        for (CListCtrl* l : {&source, &target}) {
            l->InsertColumn(0, "Title", LVCFMT_LEFT, 200);
            for (int i = 0; i < 3; ++i)
                l->InsertItem(i, "row " + std::to_string(i));
        }
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        host.DestroyWindow();
    }

    CPoint RowCentre(CListCtrl& list, int row)
    {
        CRect r;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        CPoint p = r.CenterPoint();
        list.ClientToScreen(&p);
        return p;
    }
};

TEST_F(SongRowDragTest, ADragEndsOnTheRowUnderThePointerOrBelowTheLastRow)
{
    CSongRowDrag drag;
    EXPECT_FALSE(drag.IsDragging());
    drag.Begin(host, source, 1, RowCentre(source, 1));
    EXPECT_TRUE(drag.IsDragging());
    EXPECT_EQ(drag.Source(), &source);
    EXPECT_EQ(drag.Row(), 1);
    EXPECT_EQ(::GetCapture(), host.m_hWnd) << "the page takes the capture";

    drag.Move(RowCentre(target, 2));
    EXPECT_TRUE(target.GetItemState(2, LVIS_DROPHILITED) & LVIS_DROPHILITED) << "the row under the pointer shows";
    // Released on another row than the last move showed: the release point counts, and
    // no highlight stays behind on the row the pointer left.
    const CSongRowDrag::Drop onRow = drag.End(RowCentre(target, 0));
    EXPECT_FALSE(target.GetItemState(2, LVIS_DROPHILITED) & LVIS_DROPHILITED);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_EQ(onRow.list, &target);
    EXPECT_EQ(onRow.row, 0);
    EXPECT_FALSE(onRow.onQueue);

    drag.Begin(host, source, 0, RowCentre(source, 0));
    CPoint below(RowCentre(target, 2).x, RowCentre(target, 2).y + 150);
    drag.Move(below);
    const CSongRowDrag::Drop belowRows = drag.End(below);
    EXPECT_EQ(belowRows.list, &target);
    EXPECT_EQ(belowRows.row, -1) << "below the last row";
}

} // namespace
