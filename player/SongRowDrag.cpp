// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/SongRowDrag.h"

#include "platform/win/Input.h"
#include "platform/win/ListBox.h"

namespace {

constexpr UINT kDragBitmap = 395;

// The list control or list box under the screen point (the point may lie on a
// list's header or viewport), else the window itself.
CWnd* DropWindowAt(CPoint screen)
{
    CWnd* under = CWnd::FromHandle(::WindowFromPoint(screen));
    for (CWnd* w = under; w; w = w->GetParent())
        if (dynamic_cast<CListCtrl*>(w) || dynamic_cast<CListBox*>(w))
            return w;
    return under;
}

} // namespace

void CSongRowDrag::Begin(CWnd& page, CListCtrl& source, int row, CPoint screen)
{
    m_row = row;
    m_image = std::make_unique<CImageList>();
    if (m_image->Create(kDragBitmap, 88, 1, RGB(255, 0, 255))) {
        m_image->BeginDrag(0, CPoint(-10, -14));
        CImageList::DragEnter(nullptr, screen);
    }
    m_dragging = true;
    m_dropRow = -1;
    m_source = &source;
    m_target = m_source;
    ::SetCapture(page.m_hWnd);
}

void CSongRowDrag::ClearHighlight()
{
    auto* list = dynamic_cast<CListCtrl*>(m_target);
    if (list && list->m_hWnd && m_dropRow >= 0) {
        list->SetItemState(m_dropRow, 0, LVIS_DROPHILITED);
        list->RedrawItems(m_dropRow, m_dropRow);
        list->UpdateWindow();
    }
    m_dropRow = -1;
}

void CSongRowDrag::Move(CPoint screen)
{
    CImageList::DragMove(screen);
    CImageList::DragShowNolock(FALSE);
    CWnd* under = DropWindowAt(screen);
    if (under != m_target) {
        ClearHighlight();
        m_target = under;
    }
    if (auto* list = dynamic_cast<CListCtrl*>(under)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        CPoint at = screen;
        list->ScreenToClient(&at);
        const int row = list->HitTest(at);
        if (row != m_dropRow) {
            ClearHighlight();
            m_dropRow = row;
            if (row >= 0) {
                list->SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
                list->RedrawItems(row, row);
                list->UpdateWindow();
            }
        }
    } else {
        ::SetCursor(::LoadCursor(nullptr, dynamic_cast<CListBox*>(under) ? IDC_ARROW : IDC_NO));
    }
    CImageList::DragShowNolock(TRUE);
}

CSongRowDrag::Drop CSongRowDrag::End(CPoint screen)
{
    ::ReleaseCapture();
    m_dragging = false;
    if (m_image) {
        CImageList::DragLeave(nullptr);
        CImageList::EndDrag();
        m_image.reset();
    }
    Drop drop;
    CWnd* under = DropWindowAt(screen);
    if (auto* list = dynamic_cast<CListCtrl*>(under)) {
        // The row under the release point, whether or not a move reported it.
        CPoint at = screen;
        list->ScreenToClient(&at);
        const int row = list->HitTest(at);
        // A highlight on another row than the release point's must not stay behind.
        if (under != m_target || row != m_dropRow)
            ClearHighlight();
        m_target = under;
        drop.list = list;
        drop.row = row;
    } else {
        ClearHighlight();
        drop.onQueue = dynamic_cast<CListBox*>(under) != nullptr;
    }
    // The drop takes the highlight away with the row.
    m_dropRow = -1;
    return drop;
}
