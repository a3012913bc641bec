// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music page's song lists: sorting by a header click or after a load, and
// dragging rows within a list, to another list or onto the queue.
#include "player/DlgMp3.h"
#include "player/Mp3Queue.h"

#include "platform/win/Input.h"
#include "player/SongSort.h"

void CDlgMp3::TakeSortSettings(bool resetKeys) { songsort::TakeSettings(m_set.sortDescending, resetKeys); }

void CDlgMp3::RefreshSortedFacts(int list, int column)
{
    // Rates and plays change while the program runs: a sort by either takes
    // that fact of every row afresh, all rows in one query.
    const bool rate = column == 2 && m_set.rateActive;
    const bool lastPlay = column == 5 && m_set.trackDateTime;
    auto& rows = m_rows[list - 1];
    if ((!rate && !lastPlay) || rows.empty())
        return;
    std::vector<std::string> paths;
    paths.reserve(rows.size());
    for (const CMemArray& r : rows)
        paths.push_back(r.Col(3));
    SongFactsRequest request;
    request.songRow = rate;
    request.flag = false;
    request.lastPlayed = lastPlay;
    request.danceName = m_set.trackName;
    std::vector<SongFacts> facts = m_db.GetSongFacts(paths, request, 1);
    for (size_t i = 0; i < rows.size() && i < facts.size(); ++i)
        rows[i].SetCol(column, rate ? m_fn.IntToString(facts[i].rate) : std::move(facts[i].lastPlayed));
}

void CDlgMp3::SortList(int list, int column, bool toggle)
{
    if (list < 1 || list > 3 || column < 0 || column > 19)
        return;
    if (m_hWnd)
        BeginWaitCursor();
    int& descending = songsort::DescendingFlag(list);
    if (toggle)
        descending = column == songsort::KeyOrder(list)[0] ? !descending : 0;
    g_sortDescending = descending;
    songsort::PromoteKey(list, column);
    RefreshSortedFacts(list, column);
    songsort::SortRows(m_rows[list - 1]);
    if (m_hWnd)
        EndWaitCursor();
}

void CDlgMp3::OnHeaderItemClick(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    const int column = reinterpret_cast<const NMHEADER*>(hdr)->iItem;
    CPoint pointer;
    if (!::GetCursorPos(&pointer))
        return;
    CRect page;
    GetWindowRect(&page);
    // The list is the one under the pointer, whatever header sent the click.
    const int x = pointer.x - page.left;
    const int width = page.Width();
    int list = 0;
    if (m_set.listCount == 1)
        list = 1;
    else if (m_set.listCount == 2)
        list = x < width / 2 ? 1 : 2;
    else if (m_set.listCount == 3)
        list = x < width / 3 ? 1 : (x < 2 * (width / 3) ? 2 : 3);
    if (list == 0 || m_rows[list - 1].empty())
        return;
    SortList(list, column, true);
    RefreshListCount(list);
}

// ---- drag and drop

void CDlgMp3::BeginRowDrag(int list, NMHDR* hdr)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    CPoint at = nm->ptAction;
    m_list[list - 1].ClientToScreen(&at);
    m_drag.Begin(*this, m_list[list - 1], nm->iItem, at);
}


void CDlgMp3::OnMouseMove(UINT flags, CPoint point)
{
    if (m_drag.IsDragging()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_drag.Move(screen);
    }
    CDialogEx::OnMouseMove(flags, point);
}

void CDlgMp3::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_drag.IsDragging()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        const CSongRowDrag::Drop drop = m_drag.End(screen);
        if (drop.list)
            DropOnSongList(m_drag.Source(), m_drag.Row(), drop.list, drop.row);
        else if (drop.onQueue)
            DropOnQueue(m_drag.Source(), m_drag.Row());
    }
    CDialogEx::OnLButtonUp(flags, point);
}

int CDlgMp3::ListNumberOf(const CWnd* control) const
{
    for (int i = 0; i < 3; ++i)
        if (control == &m_list[i])
            return i + 1;
    return 4; // the markers list or any other control: no song list
}

void CDlgMp3::DropOnSongList(CListCtrl* source, int dragRow, CListCtrl* target, int dropRow)
{
    if (!source || !target)
        return;
    if (dropRow >= 0)
        target->SetItemState(dropRow, 0, LVIS_DROPHILITED);
    const int from = ListNumberOf(source);
    const int to = ListNumberOf(target);
    m_db.BeginBatch();
    if (from <= 3 && to <= 3 && source->GetSelectedCount() == 1 && dragRow >= 0 &&
        dragRow < int(m_rows[from - 1].size())) {
        const std::string path = m_rows[from - 1][size_t(dragRow)].GetCol(3);
        // Below the last row (or on an empty list) the row goes to the end.
        const int count = int(m_rows[to - 1].size());
        const int at = dropRow >= 0 && dropRow < count ? dropRow : count;
        AddSongRow(path, to, at < count ? at : -1);
        RefreshListCount(to);
        if (from == to && int(m_rows[to - 1].size()) > count) {
            const int old = dragRow >= at ? dragRow + 1 : dragRow;
            m_list[to - 1].SetSelectionMark(old);
            RemoveSelectedRow(to);
        }
    }
    m_db.CommitBatch();
    RestoreFocus(1);
}

void CDlgMp3::DropOnQueue(CListCtrl* source, int dragRow)
{
    const int list = ListNumberOf(source);
    m_songQueue->MarkAndQueueRow(list, dragRow);
    RestoreFocus(1);
}
