// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/TwoListPage.h"

#include "platform/win/Input.h"

// Routes mouse input between two lists and leaves the work on the rows to the derived page. A drag
// begins in either list's handler, is fed by OnMouseMove and ends in OnLButtonUp, which calls
// DropRows; m_drag holds its state in between and works in screen coordinates. Header clicks end
// in SortLeft or SortRight.
BEGIN_MESSAGE_MAP(CTwoListPage, CManagerPage)
    ON_NOTIFY(LVN_BEGINDRAG, IDC_TWOLIST_LEFT, OnBeginDragLeft)
    ON_NOTIFY(LVN_BEGINDRAG, IDC_TWOLIST_RIGHT, OnBeginDragRight)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

bool CTwoListPage::IsLeftHalf(CPoint screenPoint) const
{
    CRect window;
    GetWindowRect(window);
    // The middle itself counts as right: in a window from 100 to 900, x = 499 is left and 500 is
    // right.
    return screenPoint.x < window.CenterPoint().x;
}

void CTwoListPage::HeaderClicked(CListCtrl* list, int column)
{
    bool left = list == &m_left;
    // Without a list to go by, the pointer's half of the window decides.
    if (!list) {
        CPoint at;
        ::GetCursorPos(&at);
        left = IsLeftHalf(at);
    }
    // An empty list is not sorted, so SortLeft and SortRight can count on at least one row.
    if (left && LeftRowCount() > 0)
        SortLeft(column);
    else if (!left && RightRowCount() > 0)
        SortRight(column);
}

CListCtrl* CTwoListPage::ScrollTarget(CPoint at)
{
    // A focused list scrolls itself.
    CWnd* focus = CWnd::GetFocus();
    if (focus == &m_left || focus == &m_right)
        return nullptr;
    return IsLeftHalf(at) ? static_cast<CListCtrl*>(&m_left) : &m_right;
}

void CTwoListPage::OnBeginDragLeft(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    CPoint at = nm->ptAction;
    // ptAction is relative to the list, not to the page.
    m_left.ClientToScreen(&at);
    m_drag.Begin(*this, m_left, nm->iItem, at);
    *result = 0;
}

void CTwoListPage::OnBeginDragRight(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    CPoint at = nm->ptAction;
    m_right.ClientToScreen(&at);
    m_drag.Begin(*this, m_right, nm->iItem, at);
    *result = 0;
}

void CTwoListPage::OnMouseMove(UINT flags, CPoint point)
{
    if (m_drag.IsDragging()) {
        ClientToScreen(&point);
        m_drag.Move(point);
        return;
    }
    CManagerPage::OnMouseMove(flags, point);
}

void CTwoListPage::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_drag.IsDragging()) {
        // A copy, because the base class below still needs the point in client coordinates.
        CPoint screen = point;
        ClientToScreen(&screen);
        int drop = -1;
        // Source and item are fetched before End finishes the drag. Without a target list nothing
        // is dropped.
        CListCtrl* source = m_drag.Source();
        const int item = m_drag.Item();
        if (CListCtrl* target = m_drag.End(screen, drop))
            DropRows(source, target, drop, item);
    }
    CManagerPage::OnLButtonUp(flags, point);
}
