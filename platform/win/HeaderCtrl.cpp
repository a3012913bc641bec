// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/HeaderCtrl.h"

#include "platform/win/WidgetGlue.h"

#include <QAbstractItemModel>
#include <QHeaderView>

namespace {

// The column format lives in the model's header data beside the text.
constexpr int kFormatRole = Qt::UserRole + 1;

// Null when the window has no widget or the widget is another kind; callers test for it before
// going on.
QHeaderView* header(const CWnd* w) { return qobject_cast<QHeaderView*>(w->widget()); }

} // namespace

int CHeaderCtrl::GetItemCount() const
{
    QHeaderView* h = header(this);
    return h ? h->count() : 0;
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const
{
    QHeaderView* h = header(this);
    if (!h || !rect || index < 0 || index >= h->count())
        return FALSE;
    // Qt counts section positions from the viewport's left edge, already shifted by scrolling; the
    // viewport's own offset turns them into header coordinates. A section at 40 in a viewport at 2
    // starts at 42.
    const int left = h->sectionViewportPosition(index) + h->viewport()->x();
    *rect = RECT{left, 0, left + h->sectionSize(index), h->height()};
    return TRUE;
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const
{
    QHeaderView* h = header(this);
    if (!h || !item || index < 0 || index >= h->count() || !h->model())
        return FALSE;
    if (item->mask & HDI_WIDTH)
        item->cxy = h->sectionSize(index);
    // A column without a stored format reads as 0, which is HDF_LEFT, so the result is then plain
    // HDF_STRING.
    if (item->mask & HDI_FORMAT)
        item->fmt = h->model()->headerData(index, Qt::Horizontal, kFormatRole).toInt() | HDF_STRING;
    // Without a usable buffer the text is skipped, yet the call still succeeds for the other
    // fields.
    if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
        const std::string text =
            h->model()->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
        win::detail::CopyTextOut(text, WPARAM(item->cchTextMax), reinterpret_cast<LPARAM>(item->pszText));
    }
    return TRUE;
}
