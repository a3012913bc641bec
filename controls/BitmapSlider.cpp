// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/BitmapSlider.h"

#include "controls/MemoryDC.h"
#include "controls/ParentBackground.h"
#include "platform/win/Input.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// Draws a slider from a channel bitmap and a thumb bitmap and lets the mouse and keyboard move it.
// Mouse and key handlers turn input into a position and hand it to SetPos, which clamps it and
// invalidates only the stretch the thumb crossed. OnPaint then composes the picture from the
// stored position. Pos2Pixel and Pixel2Pos tie positions to the pixel of the thumb's centre, and
// drawing, hit testing and dragging all rely on that convention. SetPos itself tells the parent
// nothing; the input handlers post the messages.
BEGIN_MESSAGE_MAP(CBitmapSlider, CStatic)
    ON_WM_PAINT()
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// RGB() leaves the top byte zero, so this value cannot collide with a real transparent colour. It
// makes Load read the key from the pixel at x, y.
constexpr COLORREF kKeyFromPixel = 0xFF000000;

} // namespace

// The mask goes with the bitmap, because DrawBitmap chooses masked drawing by the presence of a
// mask handle.
void CBitmapSlider::Image::Reset()
{
    bitmap.DeleteObject();
    mask.DeleteObject();
}

// OnDestroy frees the bitmaps too; this covers a slider whose window was never destroyed through
// that handler.
CBitmapSlider::~CBitmapSlider() { DeleteBitmaps(); }

void CBitmapSlider::DeleteBitmaps()
{
    m_channel.Reset();
    m_channelActive.Reset();
    m_thumb.Reset();
    m_thumbActive.Reset();
}

// Loads the bitmap and, for a transparent one, makes its mask (1 where the
// bitmap has the transparent colour) and blacks those pixels out, so that
// AND with the mask and OR with the bitmap draw it over any background.
bool CBitmapSlider::Load(Image& image, UINT id, bool transparent, COLORREF color, int x, int y)
{
    image.Reset();
    if (!image.bitmap.LoadBitmap(id))
        return false;
    if (!transparent)
        return true;
    const CSize size = image.bitmap.GetSize();
    CDC bitmapDC;
    bitmapDC.CreateCompatibleDC(nullptr);
    CBitmap* oldBitmap = bitmapDC.SelectObject(&image.bitmap);
    // The key must be read before the blits below turn the pixels of that colour black.
    const COLORREF key = color == kKeyFromPixel ? bitmapDC.GetPixel(x, y) : color;
    image.mask.CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    CDC maskDC;
    maskDC.CreateCompatibleDC(nullptr);
    CBitmap* oldMask = maskDC.SelectObject(&image.mask);
    // When a colour bitmap is copied to a monochrome one, pixels equal to the source's background
    // colour become 1 and the rest 0, so the background colour selects what is transparent.
    bitmapDC.SetBkColor(key);
    maskDC.BitBlt(0, 0, size.cx, size.cy, &bitmapDC, 0, 0, SRCCOPY);
    // Going from monochrome to colour, 0 bits take the text colour and 1 bits the background
    // colour. White ANDed in keeps the opaque pixels, and black clears the transparent ones.
    bitmapDC.SetTextColor(RGB(255, 255, 255));
    bitmapDC.SetBkColor(RGB(0, 0, 0));
    bitmapDC.BitBlt(0, 0, size.cx, size.cy, &maskDC, 0, 0, SRCAND);
    // A bitmap can be selected into only one DC at a time, so both are released here for
    // DrawBitmap to select later.
    maskDC.SelectObject(oldMask);
    bitmapDC.SelectObject(oldBitmap);
    return true;
}

BOOL CBitmapSlider::SetBitmapChannel(UINT id, UINT activeId, BOOL transparent, COLORREF transparentColor, int x, int y)
{
    if (id == 0) {
        m_bChannel = false;
        m_channel.Reset();
        m_channelActive.Reset();
        return TRUE;
    }
    if (!Load(m_channel, id, transparent, transparentColor, x, y))
        return FALSE;
    m_channelActive.Reset();
    // If the active picture fails to load, the normal one is dropped as well, so the slider is
    // left with no channel rather than half of a pair.
    if (activeId) {
        if (!Load(m_channelActive, activeId, transparent, transparentColor, x, y)) {
            m_channel.Reset();
            m_bChannel = false;
            return FALSE;
        }
    }
    m_bChannelActive = activeId != 0;
    // The normal bitmap alone sets the size; OnPaint draws the active one with the same measures.
    const CSize size = m_channel.bitmap.GetSize();
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    // The control takes the size of its channel, and m_rect is read again afterwards because
    // OnPaint uses it as the drawing area.
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(&m_rect);
    m_bTransparentChannel = transparent != FALSE;
    m_bChannel = true;
    return TRUE;
}

BOOL CBitmapSlider::SetBitmapThumb(UINT id, UINT activeId, BOOL transparent, COLORREF transparentColor, int x, int y)
{
    if (id == 0) {
        m_bThumb = false;
        m_thumb.Reset();
        m_thumbActive.Reset();
        return TRUE;
    }
    if (!Load(m_thumb, id, transparent, transparentColor, x, y))
        return FALSE;
    m_thumbActive.Reset();
    if (activeId) {
        if (!Load(m_thumbActive, activeId, transparent, transparentColor, x, y)) {
            m_thumb.Reset();
            m_bThumb = false;
            return FALSE;
        }
    }
    m_bThumbActive = activeId != 0;
    const CSize size = m_thumb.bitmap.GetSize();
    m_nThumbWidth = size.cx;
    m_nThumbHeight = size.cy;
    // Without a channel bitmap the client area supplies the length along which the thumb travels.
    if (!m_bChannel) {
        GetClientRect(&m_rect);
        m_nWidth = m_rect.Width();
        m_nHeight = m_rect.Height();
    }
    m_bTransparentThumb = transparent != FALSE;
    m_bThumb = true;
    return TRUE;
}

void CBitmapSlider::SetRange(int minimum, int maximum, BOOL redraw)
{
    // The minimum is set without a redraw so that the pair causes at most one. The stored position
    // is left alone; the next SetPos clamps it.
    SetMin(minimum, FALSE);
    SetMax(maximum, redraw);
}

void CBitmapSlider::SetMin(int minimum, BOOL redraw)
{
    m_nMin = minimum;
    if (redraw)
        Invalidate();
}

void CBitmapSlider::SetMax(int maximum, BOOL redraw)
{
    m_nMax = maximum;
    if (redraw)
        Invalidate();
}

void CBitmapSlider::SetPos(int pos)
{
    // The minimum is tested last, so it wins when the range is reversed.
    if (pos > m_nMax)
        pos = m_nMax;
    if (pos < m_nMin)
        pos = m_nMin;
    if (pos == m_nPos)
        return;
    const int before = Pos2Pixel(m_nPos);
    m_nPos = pos;
    // The picture depends on the thumb's pixel alone: a position poll that moves it
    // less than a pixel paints nothing, one that moves it paints the stretch between.
    const int after = Pos2Pixel(m_nPos);
    if (before == after || !m_hWnd)
        return;
    // The stretch covers the thumb at both places plus a spare pixel on each side. With a thumb of
    // 11 moving from 20 to 30, it runs from 14 to 37, while the thumb itself covers 15 up to 36.
    // The border between active and normal channel moves inside it too.
    const int thumb = m_bVertical ? m_nThumbHeight : m_nThumbWidth;
    const int from = std::min(before, after) - thumb / 2 - 1;
    const int to = std::max(before, after) + thumb - thumb / 2 + 1;
    CRect changed;
    GetClientRect(&changed);
    if (m_bVertical)
        changed.top = from, changed.bottom = to;
    else
        changed.left = from, changed.right = to;
    InvalidateRect(changed, FALSE);
}

int CBitmapSlider::SetPageSize(int size)
{
    const int old = m_nPage;
    m_nPage = size;
    return old;
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom)
{
    SetMarginLeft(left);
    SetMarginTop(top);
    SetMarginRight(right);
    SetMarginBottom(bottom);
}

void CBitmapSlider::SetDrawFocusRect(BOOL draw, BOOL redraw)
{
    m_bDrawFocusRect = draw != FALSE;
    if (redraw)
        Invalidate();
}

// An empty range (a song of length 0) or a thumb that fills the channel
// leaves no travel to divide: the thumb then stands at the minimum.
int CBitmapSlider::Pos2Pixel(int pos) const
{
    // The subtraction is done in doubles because the span of two ints can overflow an int.
    const double range = double(m_nMax) - double(m_nMin);
    const double f = range > 0 ? (double(pos) - double(m_nMin)) / range : 0.0;
    if (m_bVertical)
        return m_nThumbHeight / 2 + m_nMarginTop +
               int(std::trunc(f * (m_nHeight - m_nMarginTop - m_nMarginBottom - m_nThumbHeight)));
    // The result is the thumb's centre. With width 200, no margins, a thumb of 20 and range 0 to
    // 100, position 25 gives 45 + 10 = 55.
    return int(std::trunc((m_nWidth - m_nMarginLeft - m_nMarginRight - m_nThumbWidth) * f)) + m_nMarginLeft +
           m_nThumbWidth / 2;
}

int CBitmapSlider::Pixel2Pos(int pixel) const
{
    const double range = double(m_nMax) - double(m_nMin);
    const int travel = m_bVertical ? m_nHeight - m_nMarginTop - m_nMarginBottom - m_nThumbHeight
                                   : m_nWidth - m_nMarginLeft - m_nMarginRight - m_nThumbWidth;
    if (range <= 0 || travel <= 0)
        return m_nMin;
    const int from =
        m_bVertical ? pixel - m_nMarginTop - m_nThumbHeight / 2 : pixel - m_nMarginLeft - m_nThumbWidth / 2;
    // Pixel 55 in that same setup gives 45 / 180 * 100 = 25. Both directions truncate, so a round
    // trip can lose a step: position 33 maps to pixel 69, which maps back to 32.
    return int(std::trunc(m_nMin + double(from) / travel * range));
}

void CBitmapSlider::DrawBitmap(CDC* dc, int x, int y, int w, int h, Image& image, int srcX, int srcY, bool transparent)
{
    CDC src;
    src.CreateCompatibleDC(dc);
    if (transparent && image.mask.GetSafeHandle()) {
        CBitmap* old = src.SelectObject(&image.mask);
        // The AND keeps the background where the mask is 1 and blacks out the rest; the OR then
        // fills in the picture. This depends on the target's text colour being black and its
        // background white, as OnPaint sets them.
        dc->BitBlt(x, y, w, h, &src, srcX, srcY, SRCAND);
        src.SelectObject(&image.bitmap);
        dc->BitBlt(x, y, w, h, &src, srcX, srcY, SRCPAINT);
        src.SelectObject(old);
    } else {
        CBitmap* old = src.SelectObject(&image.bitmap);
        dc->BitBlt(x, y, w, h, &src, srcX, srcY, SRCCOPY);
        src.SelectObject(old);
    }
}

void CBitmapSlider::OnPaint()
{
    // Constructed before the early return, since it validates the update region; otherwise Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_rect.IsRectEmpty())
        return;
    // A transparent channel shows what lies under the control: the parent's pixels.
    if (m_bTransparentChannel)
        CopyParentBackground(this, &dc);
    CMemoryDC memDC(&dc, &m_rect, m_bTransparentChannel);
    memDC.SetTextColor(RGB(0, 0, 0));
    memDC.SetBkColor(RGB(255, 255, 255));
    // Every paint starts from fresh pixels, so no earlier focus rectangle or
    // thumb is left in the picture to take away.
    m_bFocusRect = false;

    const int p = Pos2Pixel(m_nPos);
    if (m_bChannel) {
        // With an active picture the channel splits at the thumb's centre: active before it,
        // normal after it. Source and target offsets are equal, so the two pictures join without a
        // shift.
        if (!m_bChannelActive) {
            DrawBitmap(&memDC, 0, 0, m_nWidth, m_nHeight, m_channel, 0, 0, m_bTransparentChannel);
        } else if (m_bVertical) {
            DrawBitmap(&memDC, 0, p, m_nWidth, m_nHeight - p, m_channel, 0, p, m_bTransparentChannel);
            DrawBitmap(&memDC, 0, 0, m_nWidth, p, m_channelActive, 0, 0, m_bTransparentChannel);
        } else {
            DrawBitmap(&memDC, p, 0, m_nWidth - p, m_nHeight, m_channel, p, 0, m_bTransparentChannel);
            DrawBitmap(&memDC, 0, 0, p, m_nHeight, m_channelActive, 0, 0, m_bTransparentChannel);
        }
    }
    if (m_bThumb) {
        Image& thumb = (m_bLButtonDown && m_bThumbActive) ? m_thumbActive : m_thumb;
        const int x = m_bVertical ? m_nMarginLeft : p - m_nThumbWidth / 2;
        const int y = m_bVertical ? p - m_nThumbHeight / 2 : m_nMarginTop;
        DrawBitmap(&memDC, x, y, m_nThumbWidth, m_nThumbHeight, thumb, 0, 0, m_bTransparentThumb);
    }
    if (m_bDrawFocusRect && m_bFocus) {
        memDC.DrawFocusRect(&m_rect);
        m_bFocusRect = true;
    }
}

// TRUE reports the background as erased, which keeps Windows from filling it before OnPaint and
// causing flicker.
LRESULT CBitmapSlider::OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }

// Every key but Tab, which still moves the focus on.
LRESULT CBitmapSlider::OnGetDlgCode(WPARAM key, LPARAM) { return key == VK_TAB ? Default() : DLGC_WANTALLKEYS; }

void CBitmapSlider::OnLButtonDown(UINT flags, CPoint point)
{
    // Capture keeps moves and the button release coming here when the mouse leaves the control.
    SetCapture(m_hWnd);
    SetFocus();
    m_bLButtonDown = true;
    const int along = m_bVertical ? point.y : point.x;
    const int half = (m_bVertical ? m_nThumbHeight : m_nThumbWidth) / 2;
    // With a thumb of 20 centred at 55, a press at 60 keeps an offset of 5, so moving to 70 puts
    // the centre at 65. A press at 100 is 45 away, more than half the thumb, so the centre jumps
    // to 100.
    m_nDragOffset = along - Pos2Pixel(m_nPos);
    // A click beside the thumb centres it on the mouse; on the thumb it keeps the grip.
    if (std::abs(m_nDragOffset) > half)
        m_nDragOffset = 0;
    // Needs m_bLButtonDown already set, or it would return at once.
    OnMouseMove(flags, point);
    // SetPos invalidates nothing when the thumb stays put, yet the pressed thumb may have another
    // picture.
    Invalidate();
    Default();
}

void CBitmapSlider::OnMouseMove(UINT, CPoint point)
{
    if (!m_bLButtonDown)
        return;
    int pixel = (m_bVertical ? point.y : point.x) - m_nDragOffset;
    const int low = m_bVertical ? m_nMarginTop + m_nThumbHeight / 2 : m_nMarginLeft + m_nThumbWidth / 2;
    const int high =
        m_bVertical ? m_nHeight - m_nMarginBottom - m_nThumbHeight / 2 : m_nWidth - m_nMarginRight - m_nThumbWidth / 2;
    // The lower limit is applied last and wins if the thumb is longer than its space.
    if (pixel > high)
        pixel = high;
    if (pixel < low)
        pixel = low;
    // Comparing pixels keeps a press without movement from changing the position through
    // truncation, such as 33 becoming 32.
    if (pixel == Pos2Pixel(m_nPos))
        return;
    SetPos(Pixel2Pos(pixel));
    PostToParent(UWM_SLIDER_MOVING);
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    m_bLButtonDown = false;
    Invalidate();
    PostToParent(UWM_SLIDER_MOVED);
}

void CBitmapSlider::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Wider than int so that adding or subtracting a page cannot overflow; the value is brought
    // back to int range before SetPos clamps it to the slider's.
    long long pos = m_nPos;
    bool handled = true;
    switch (key) {
    case VK_PRIOR: pos -= m_nPage; break;
    case VK_NEXT: pos += m_nPage; break;
    case VK_END: pos = m_nMax; break;
    case VK_HOME: pos = m_nMin; break;
    case VK_RIGHT:
    // Down raises the position in both orientations, matching Pos2Pixel, where larger positions
    // lie lower on a vertical slider.
    case VK_DOWN: pos += 1; break;
    case VK_LEFT:
    case VK_UP: pos -= 1; break;
    default: handled = false; break;
    }
    if (handled) {
        const int before = m_nPos;
        SetPos(int(std::clamp<long long>(pos, INT_MIN, INT_MAX)));
        // A key that moves the thumb tells the parent what a drag step tells it,
        // so a parent that follows the drag follows the keys too.
        if (m_nPos != before)
            PostToParent(UWM_SLIDER_MOVING);
        // Posted for each handled key, even if the position did not change, as with End at the
        // maximum.
        PostToParent(UWM_SLIDER_MOVED);
    }
    CStatic::OnKeyDown(key, repeat, flags);
}

void CBitmapSlider::OnSetFocus(CWnd* old)
{
    CStatic::OnSetFocus(old);
    m_bFocus = true;
    Invalidate();
}

void CBitmapSlider::OnKillFocus(CWnd* next)
{
    CStatic::OnKillFocus(next);
    m_bFocus = false;
    Invalidate();
}

void CBitmapSlider::OnDestroy()
{
    CStatic::OnDestroy();
    DeleteBitmaps();
}

void CBitmapSlider::PostToParent(UINT message)
{
    // Posting lets the handler finish before the parent reacts. The position travels in the
    // message as it was at that moment, and the control ID tells the parent which slider sent it.
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, WPARAM(GetDlgCtrlID()), LPARAM(m_nPos));
}
