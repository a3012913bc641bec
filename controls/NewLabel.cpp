// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/NewLabel.h"

#include "controls/TextBuffer.h"
#include "controls/TextRotator.h"
#include "platform/win/Dc.h"
#include "platform/win/Input.h"
#include "platform/win/WidgetAccess.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Draws a static control's text with its own colours, font and alignment, and on request shrinks
// or breaks the text to fit. The setters store a value and invalidate the window; OnPaint then
// does the drawing, with fittedText choosing the font and the line break. m_text is the label's
// text, and WindowProc answers the text messages from it. While m_ownUpdate is raised those
// messages go to the base control instead, which is how the label reaches the control's own text.
constexpr int kHorizontal = CNewLabel::kLeft | CNewLabel::kCentre | CNewLabel::kRight;
constexpr int kVertical = CNewLabel::kTop | CNewLabel::kVCentre | CNewLabel::kBottom;

// Runs the work with a counter raised, so the label's own messages know themselves.
template <class Work> auto ownUpdate(int& flag, Work work)
{
    // A counter rather than a flag, so that nested updates work; Lower brings it down again even
    // when the work throws.
    ++flag;
    struct Lower {
        int& f;
        ~Lower() { --f; }
    } lower{flag};
    return work();
}

} // namespace

BEGIN_MESSAGE_MAP(CNewLabel, CStatic)
    ON_WM_PAINT()
    ON_MESSAGE(WM_ENABLE, OnEnable)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CNewLabel::CNewLabel() : m_backColor(GetSysColor(COLOR_BTNFACE)), m_textColor(GetSysColor(COLOR_WINDOWTEXT))
{
    if (auto* gui = dynamic_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT)))
        gui->GetLogFont(&m_logFont);
    m_font.CreateFontIndirect(&m_logFont);
}

CNewLabel::~CNewLabel() = default;

// Through the normal paint: a label set several times before the next paint
// is painted once, and nothing is painted for a setter that changed nothing.
void CNewLabel::redraw()
{
    if (m_hWnd)
        Invalidate(FALSE);
}

void CNewLabel::remakeFont()
{
    // The old font has to go before the object can hold a new one. m_fitFont needs no care here:
    // its key contains height and weight, so the next fitted paint remakes it.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
}

CNewLabel& CNewLabel::SetBkColor(COLORREF color)
{
    // While the system colour is in use, setting even that same colour counts as a change: it pins
    // the background, which otherwise follows COLOR_BTNFACE at each paint.
    if (!m_systemBack && color == m_backColor)
        return *this;
    m_backColor = color;
    m_systemBack = false;
    redraw();
    return *this;
}

CNewLabel& CNewLabel::SetTextColor(COLORREF color)
{
    if (color == m_textColor)
        return *this;
    m_textColor = color;
    redraw();
    return *this;
}

CNewLabel& CNewLabel::SetFontBold(BOOL bold)
{
    const LONG weight = bold ? FW_BOLD : FW_NORMAL;
    if (weight == m_logFont.lfWeight)
        return *this;
    m_logFont.lfWeight = weight;
    remakeFont();
    redraw();
    return *this;
}

CNewLabel& CNewLabel::SetFontSize(int height)
{
    // The sign matters: a negative height measures the characters, a positive one the whole cell,
    // so 12 and -12 are different sizes.
    if (height == m_logFont.lfHeight)
        return *this;
    m_logFont.lfHeight = height;
    remakeFont();
    redraw();
    return *this;
}

CNewLabel& CNewLabel::SetAlignment(int flags)
{
    // Taken in the order right, centre, left: the last one given wins.
    const int before = m_drawFlags;
    int horizontal = 0;
    DWORD remove = 0, add = 0;
    if (flags & kRight) {
        horizontal = kRight;
        remove = SS_CENTER;
        add = SS_RIGHT;
    }
    if (flags & kCentre) {
        horizontal = kCentre;
        remove = SS_RIGHT;
        add = SS_CENTER;
    }
    // Left has no style bit of its own, so it is reached by removing the other two.
    if (flags & kLeft) {
        horizontal = kLeft;
        remove = SS_CENTER | SS_RIGHT;
        add = 0;
    }
    if (horizontal) {
        m_drawFlags = horizontal;
        if (m_hWnd)
            ModifyStyle(remove, add);
    }
    m_drawFlags |= (flags & kBottom) ? kBottom : ((flags & kVCentre) ? kVCentre : kTop);
    if (m_drawFlags != before)
        redraw();
    return *this;
}

CNewLabel& CNewLabel::SetBorder(BOOL border)
{
    // Both sides become bool first, because the masked style is 0 or WS_BORDER, not 0 or 1.
    // Without a window there is no style to change and the call has no effect.
    if (!m_hWnd || bool(GetStyle() & WS_BORDER) == bool(border))
        return *this;
    ModifyStyle(border ? 0 : WS_BORDER, border ? WS_BORDER : 0, SWP_FRAMECHANGED);
    redraw();
    return *this;
}

CNewLabel& CNewLabel::SetFitText(BOOL fit)
{
    if (m_fit != bool(fit)) {
        m_fit = fit;
        redraw();
    }
    return *this;
}

std::string CNewLabel::fittedText(CDC& dc, const CRect& client, CFont*& font)
{
    font = &m_font;
    // A text that already holds a line break keeps its lines and the normal font.
    if (!m_fit || m_text.empty() || m_text.find('\n') != std::string::npos)
        return m_text;
    // Holds what the fit depends on, so repaints of an unchanged label skip the measuring. A
    // client of 200 by 30 with height -12 and weight 400 gives the text, a line break, then
    // "200x30 -12 400" and the face name.
    const std::string key = m_text + '\n' + std::to_string(client.Width()) + 'x' + std::to_string(client.Height()) +
                            ' ' + std::to_string(m_logFont.lfHeight) + ' ' + std::to_string(m_logFont.lfWeight) +
                            m_logFont.lfFaceName;
    // m_fitFont exists only if the last fit needed a smaller size; otherwise the text fitted in
    // m_font.
    if (key == m_fitFor) {
        if (m_fitFont.IsCreated())
            font = &m_fitFont;
        return m_fitText;
    }
    m_fitFor = key;
    m_fitFont.DeleteObject();
    const int width = client.Width() - 4; // a little air at the border
    const int height = client.Height();
    // Sizes are tried as positive numbers and get the sign back, so that they are measured in the
    // same way as the label's own height.
    const int sign = m_logFont.lfHeight < 0 ? -1 : 1;
    const int full = std::abs(m_logFont.lfHeight);
    constexpr int kSmallest = 8;

    // The extent of each line of the text in the font of that size.
    CFont trial;
    // Answers the widest line's width and the sum of the line heights. The old font is selected
    // again at the end, because the next call deletes the trial font.
    const auto measure = [&](int size, const std::vector<std::string>& lines) {
        LOGFONT lf = m_logFont;
        lf.lfHeight = sign * size;
        trial.DeleteObject();
        trial.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&trial);
        CSize most(0, 0);
        for (const std::string& line : lines) {
            SIZE extent{};
            dc.GetTextExtentPoint32(line, &extent);
            most.cx = std::max(most.cx, extent.cx);
            most.cy += extent.cy;
        }
        dc.SelectObject(old);
        return most;
    };
    // Stores the result for later paints. At full size m_fitFont stays uncreated, which tells them
    // to use m_font.
    const auto take = [&](int size, std::string text) {
        LOGFONT lf = m_logFont;
        lf.lfHeight = sign * size;
        if (size != full) {
            m_fitFont.CreateFontIndirect(&lf);
            font = &m_fitFont;
        }
        m_fitText = std::move(text);
        return m_fitText;
    };

    // Below this size two lines can use larger letters than one. With a height of 30 and a full
    // size of 24 it is 15, so one line is tried from 24 down to 15.
    const int twoLineSize = std::max(kSmallest, std::min(full, height / 2));
    for (int size = full; size >= twoLineSize; --size) {
        const CSize e = measure(size, {m_text});
        if (e.cx <= width && e.cy <= height)
            return take(size, m_text);
    }
    // Two lines, broken at the blank that makes the longer of them shortest; before a
    // " - " (between label, title and dance name) when such a break fits.
    std::vector<std::string> best;
    long bestWidth = 0;
    // The first pass breaks only before a dash: "Tango - La Cumparsita" becomes "Tango" and "- La
    // Cumparsita". The second pass tries every blank.
    for (const bool dashesOnly : {true, false}) {
        for (size_t blank = m_text.find(' '); blank != std::string::npos; blank = m_text.find(' ', blank + 1)) {
            const size_t tail = m_text.find_first_not_of(' ', blank);
            std::string first = m_text.substr(0, blank);
            while (!first.empty() && first.back() == ' ')
                first.pop_back();
            // Skips breaks that would leave a line empty, as blanks at the start or end of the
            // text do.
            if (first.empty() || tail == std::string::npos || (dashesOnly && m_text.compare(tail, 2, "- ") != 0))
                continue;
            std::vector<std::string> lines{first, m_text.substr(tail)};
            const long w = measure(twoLineSize, lines).cx;
            if (best.empty() || w < bestWidth) {
                best = std::move(lines);
                bestWidth = w;
            }
        }
        // A dash break is kept only if it fits the width at twoLineSize. The best break of the
        // second pass stays even when too wide, and the loop further down shrinks it.
        if (!best.empty() && bestWidth <= width)
            break;
        if (dashesOnly)
            best.clear();
    }
    // No usable blank, as in a single word: one line shrinks until its width fits.
    if (best.empty()) {
        for (int size = twoLineSize - 1; size > kSmallest; --size)
            if (measure(size, {m_text}).cx <= width)
                return take(size, m_text);
        return take(kSmallest, m_text);
    }
    for (int size = twoLineSize; size > kSmallest; --size) {
        const CSize e = measure(size, best);
        if (e.cx <= width && e.cy <= height)
            return take(size, best[0] + "\n" + best[1]);
    }
    // The smallest size is taken without measuring, so a very long text can still run over the
    // edge.
    return take(kSmallest, best[0] + "\n" + best[1]);
}

CNewLabel& CNewLabel::SetText(const std::string& text)
{
    if (text == m_text)
        return *this;
    m_text = text;
    // With the counter raised, WM_SETTEXT goes straight to the base control. Without a window the
    // text is only stored.
    if (m_hWnd)
        ownUpdate(m_ownUpdate, [&] { SetWindowText(text); });
    redraw();
    return *this;
}

void CNewLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY a static control lets the mouse through to its parent, and the mouse
    // handlers would not run.
    ModifyStyle(0, SS_NOTIFY);
    // The paint fills the whole label (background, then text): nothing beneath needs painting.
    win::PaintsWholeClient(this);
    const DWORD style = GetStyle();
    const DWORD type = style & SS_TYPEMASK;
    // The control's style replaces only the horizontal part; the mask keeps the vertical one.
    if (type == SS_CENTER)
        m_drawFlags = kCentre | (m_drawFlags & kVertical);
    else if (type == SS_RIGHT)
        m_drawFlags = kRight | (m_drawFlags & kVertical);
    if (style & SS_CENTERIMAGE)
        m_drawFlags = kVCentre | (m_drawFlags & kHorizontal);
    // The raised counter makes this read the control's own text instead of m_text. A text set
    // before the window was attached is replaced here.
    m_text = ownUpdate(m_ownUpdate, [&] { return GetWindowText(); });
}

LRESULT CNewLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_ownUpdate) {
        switch (message) {
        case WM_SETTEXT: {
            // Text set from outside has to reach m_text too, since the paint draws from it; a null
            // pointer means an empty text.
            m_text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            const LRESULT r = CStatic::WindowProc(message, wParam, lParam);
            Invalidate();
            return r;
        }
        case WM_GETTEXT:
            // A buffer of no size gets nothing, not even a terminating zero.
            return CopyTextToBuffer(m_text, reinterpret_cast<char*>(lParam), static_cast<long long>(wParam));
        case WM_GETTEXTLENGTH: return LRESULT(m_text.size());
        default: break;
        }
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CNewLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF back = m_systemBack ? GetSysColor(COLOR_BTNFACE) : m_backColor;
    if (GetStyle() & WS_BORDER) {
        dc.Draw3dRect(&client, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        // Keeps the fill off the border and makes the fit work with the space inside it.
        client.DeflateRect(1, 1);
    }
    CFont* font = &m_font;
    const std::string text = fittedText(dc, client, font);
    CFont* oldFont = dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    const int hAlign = (m_drawFlags & kCentre) ? 1 : ((m_drawFlags & kRight) ? 2 : 0);
    const int vAlign = (m_drawFlags & kVCentre) ? 1 : ((m_drawFlags & kBottom) ? 2 : 0);
    CTextRotator block(&dc, text, hAlign, vAlign);
    block.SetTextColor(m_textColor);
    block.SetDisabled(!IsWindowEnabled());
    block.SetBackColor(back);
    dc.FillSolidRect(&client, back);
    if (block.Render())
        block.DrawAligned(client);
    dc.SelectObject(oldFont);
}

LRESULT CNewLabel::OnEnable(WPARAM, LPARAM)
{
    // The paint asks IsWindowEnabled to choose the disabled look, so a change of state needs a
    // repaint.
    const LRESULT r = Default();
    Invalidate(TRUE);
    return r;
}

void CNewLabel::OnMouseMove(UINT flags, CPoint point)
{
    // One request lasts until the pointer leaves; a failed one leaves m_tracking at 0 and is
    // repeated at the next move.
    if (!m_tracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 50;
        m_tracking = TrackMouseEvent(&track) ? 1 : 0;
    }
    CStatic::OnMouseMove(flags, point);
}

void CNewLabel::OnMouseLeave()
{
    // The leave message uses up the request, so the next move has to make a new one.
    m_tracking = 0;
    CStatic::OnMouseLeave();
}
