// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/StatusBar.h"

#include "platform/win/Dc.h"
#include "platform/win/Resources.h"

#include <QFontMetrics>
#include <QWidget>

// Keeps a list of panes and paints them as a row of text cells. Nothing about the layout is
// stored: GetItemRect works it out from the pane widths and the current client width whenever
// OnPaint or SetPaneText asks, so a resized bar needs no update here. SetIndicators replaces the
// whole list and measures each text once; later text changes leave the width alone, and
// SetPaneInfo is the way to alter it. Pane widths are pixels of text, without border or gap.
BEGIN_MESSAGE_MAP(CStatusBar, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr int kGap = 2;    // between panes
constexpr int kBorder = 2; // inside a pane, around its text
} // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent)
        return FALSE;
    CRect rc;
    parent->GetClientRect(rc);
    // The bar starts with no height because GetBarHeight measures the widget's font, which needs
    // the widget. MoveWindow then sets it on the bottom edge: in a client area 400 high, a bar of
    // 24 starts at 376.
    if (!CreateEx(0, "StatusBar", "", (style | WS_CHILD) & ~CBRS_BOTTOM, CRect(0, 0, rc.Width(), 0), parent, id))
        return FALSE;
    MoveWindow(0, rc.Height() - GetBarHeight(), rc.Width(), GetBarHeight(), FALSE);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    m_panes.clear();
    const QFontMetrics fm(widget() ? widget()->font() : QFont());
    for (int i = 0; i < count; ++i) {
        Pane p;
        p.id = ids[i];
        // A separator keeps an empty text and so measures 0 wide.
        if (p.id != ID_SEPARATOR)
            p.text = LoadResourceString(p.id);
        p.width = fm.horizontalAdvance(QString::fromStdString(p.text));
        if (i == 0)
            p.style = SBPS_NOBORDERS | SBPS_STRETCH;
        m_panes.push_back(p);
    }
    Invalidate();
    return TRUE;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& p = m_panes[size_t(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    Invalidate();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    // The outputs are cleared before the index check, so a bad index yields zeros and not stale
    // values.
    id = style = 0;
    width = 0;
    if (index < 0 || index >= GetCount())
        return;
    const Pane& p = m_panes[size_t(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

BOOL CStatusBar::SetPaneText(int index, const std::string& text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[size_t(index)].text = text;
    // Without update the text is only stored and shows at the next repaint.
    if (update) {
        CRect r;
        GetItemRect(index, r);
        InvalidateRect(r);
    }
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[size_t(index)].text : std::string();
}

int CStatusBar::GetBarHeight() const
{
    const QFontMetrics fm(widget() ? widget()->font() : QFont());
    // A font 16 high gives 16 + 4 + 4 = 24.
    return fm.height() + 2 * kBorder + 4;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = RECT{};
    if (index < 0 || index >= GetCount())
        return;
    CRect client;
    GetClientRect(client);
    int fixed = 0;
    // Sums what the fixed panes use, each with its borders and one gap. With a client width of
    // 300, a stretching pane and fixed panes of 40 and 30, this is 46 + 36 = 82; the stretching
    // pane gets 300 - 82 - 4 = 214, and the panes span 2 to 216, 218 to 262 and 264 to 298.
    for (const Pane& p : m_panes)
        if (!(p.style & SBPS_STRETCH))
            fixed += p.width + 2 * kBorder + kGap;
    int x = kGap;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[size_t(i)];
        int w = p.width + 2 * kBorder;
        if (p.style & SBPS_STRETCH)
            w = std::max(client.Width() - fixed - 2 * kGap, p.width);
        if (i == index) {
            *rect = RECT{x, 2, x + w, client.bottom};
            return;
        }
        x += w + kGap;
    }
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[size_t(i)];
        CRect r;
        GetItemRect(i, r);
        // Shadow at the top left and highlight at the bottom right look sunken; swapping the two
        // colours looks raised.
        if (!(p.style & SBPS_NOBORDERS)) {
            if (p.style & SBPS_POPOUT)
                dc.Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
            else
                dc.Draw3dRect(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        CRect text = r;
        text.DeflateRect(kBorder, 0);
        dc.DrawText(p.text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
}
