// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The drag of a row of the music page's song lists: the row's picture (bitmap
// 395) follows the pointer, the row under it in a list is drop-highlighted,
// and the end names what it was dropped on: a list and its row, or the queue.
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"

#include <memory>

class CSongRowDrag {
public:
    // Starts the drag of the source list's row at the screen point; the page takes the capture.
    void Begin(CWnd& page, CListCtrl& source, int row, CPoint screen);
    bool IsDragging() const { return m_dragging; }
    // The picture follows the pointer, the row of the list under it is highlighted.
    void Move(CPoint screen);
    // What a drag ended on: a list and the row under the point (-1 below its last
    // row), or a list box (the queue), or nothing of either.
    struct Drop {
        CListCtrl* list = nullptr;
        int row = -1;
        bool onQueue = false;
    };
    Drop End(CPoint screen);
    CListCtrl* Source() const { return m_source; }
    int Row() const { return m_row; }

private:
    void ClearHighlight();

    bool m_dragging = false;
    int m_row = -1;
    std::unique_ptr<CImageList> m_image;
    CListCtrl* m_source = nullptr;
    CWnd* m_target = nullptr; // the window under the pointer
    int m_dropRow = -1;       // its highlighted row
};
