// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/TextRotator.h"

#include <algorithm>
#include <vector>

namespace {

// Turns a text into a bitmap of stacked lines and copies that bitmap to the target in one step.
// Render splits the text here, measures the lines with the target's font, and draws them into a
// memory DC that the object keeps; DrawAligned then places the result and does nothing until a
// Render has succeeded. Carriage returns before a newline are dropped along with empty lines, so
// "a\r\n\nb" gives "a" and "b". The target is only pointed to, so it must outlive the object's
// drawing calls.
std::vector<std::string> nonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

CTextRotator::CTextRotator(CDC* target, const std::string& text, int hAlign, int vAlign)
    : m_target(target), m_hAlign(hAlign), m_vAlign(vAlign), m_text(text), m_backColor(GetSysColor(COLOR_BTNFACE)),
      m_textColor(GetSysColor(COLOR_WINDOWTEXT))
{
}

CTextRotator::~CTextRotator() { Clear(); }

void CTextRotator::Clear()
{
    if (m_memory) {
        // A bitmap cannot be deleted while a DC holds it, so the old one goes back in first, then
        // the DC goes, then the bitmap.
        if (m_oldBitmap)
            m_memory->SelectObject(m_oldBitmap);
        m_memory.reset();
    }
    m_oldBitmap = nullptr;
    m_bitmap.DeleteObject();
    m_rect.SetRectEmpty();
}

BOOL CTextRotator::Render()
{
    Clear();
    if (!m_target)
        return FALSE;
    const std::vector<std::string> lines = nonEmptyLines(m_text);
    int width = 0;
    int lineHeight = 0;
    for (const std::string& line : lines) {
        SIZE size{};
        m_target->GetTextExtentPoint32(line, &size);
        width = std::max(width, int(size.cx));
        lineHeight = std::max(lineHeight, int(size.cy));
    }
    // Every line gets the height of the tallest: three lines of at most 16 pixels make a block 48
    // high.
    const int height = lineHeight * int(lines.size());
    if (width <= 0 || height <= 0)
        return FALSE;

    auto memory = std::make_unique<CDC>();
    // The bitmap is made to match the target, because a new memory DC holds a monochrome one. On
    // failure m_memory stays null and m_rect empty, which DrawAligned checks.
    if (!memory->CreateCompatibleDC(m_target) || !m_bitmap.CreateCompatibleBitmap(m_target, width, height))
        return FALSE;
    m_oldBitmap = memory->SelectObject(&m_bitmap);
    m_memory = std::move(memory);
    // A new DC starts with the system font; the lines must be drawn in the font they were measured
    // in.
    if (CFont* font = m_target->GetCurrentFont())
        m_memory->SelectObject(font);
    m_memory->SetBkMode(TRANSPARENT);
    m_memory->FillSolidRect(0, 0, width, height, m_backColor);

    const UINT format =
        DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | (m_hAlign == 1 ? DT_CENTER : (m_hAlign == 2 ? DT_RIGHT : DT_LEFT));
    for (size_t i = 0; i < lines.size(); ++i) {
        CRect r(0, int(i) * lineHeight, width, int(i + 1) * lineHeight);
        // The highlight goes down first, one pixel right and down, and the shadow-coloured text
        // over it. The transparent background mode keeps the second pass from wiping out the
        // first.
        if (m_disabled) {
            CRect shifted = r;
            shifted.OffsetRect(1, 1);
            m_memory->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
            m_memory->DrawText(lines[i], &shifted, format);
            m_memory->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        } else {
            m_memory->SetTextColor(m_textColor);
        }
        m_memory->DrawText(lines[i], &r, format);
    }
    m_rect.SetRect(0, 0, width, height);
    return TRUE;
}

void CTextRotator::DrawAligned(const CRect& client)
{
    if (!m_target || !m_memory || m_rect.IsRectEmpty())
        return;
    const int w = std::min(m_rect.Width(), client.Width());
    const int h = std::min(m_rect.Height(), client.Height());
    if (w <= 0 || h <= 0)
        return;
    // A block 60 wide centred in a client 100 wide starts at 20. One 140 wide is cut to w = 100,
    // which makes x 0 for every alignment.
    const int x = m_hAlign == 1 ? (client.Width() - w) / 2 : (m_hAlign == 2 ? client.Width() - w : 0);
    const int y = m_vAlign == 1 ? (client.Height() - h) / 2 : (m_vAlign == 2 ? client.Height() - h : 0);
    // A block wider or higher than the client shows its start, whatever the alignment.
    m_target->BitBlt(client.left + x, client.top + y, w, h, m_memory.get(), 0, 0, SRCCOPY);
}
