// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/XAnalogClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

// Keeps the time of a clock control and paints it. Run starts a one-second timer; a tick moves
// m_time on and marks either the whole control or the second hand's two places for painting, and
// OnPaint composes the picture in memory and copies the marked part to the screen. m_nLastMinute
// names the minute held in the cached face, and -1 forces a new composition. m_bStopped and
// m_bResting tell a stopped clock from a running one whose timer is off while hidden. SetBitmaps
// has to supply both ids before anything loads or paints.
BEGIN_MESSAGE_MAP(CXAnalogClock, CStatic)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// localtime_r fills the caller's own struct, so the result does not depend on the static buffer
// that localtime shares.
std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The cached face shows hands and date for one minute of one day.
long minuteKey(const std::tm& t) { return (long(t.tm_mday) * 24 + t.tm_hour) * 60 + t.tm_min; }

// The weights add up to 1, so the result runs from 0 for black to 255 for white.
double luminance(COLORREF c) { return 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c); }

// Blends one pixel of the line with what lies under it by the weight w (0 to 255).
void blendPixel(CDC* dc, int x, int y, int w, bool first, COLORREF color, double lum)
{
    const COLORREF back = dc->GetPixel(x, y);
    const bool darker = lum < luminance(back);
    // For a darker line f is the share of the background, for a lighter one the share of the line,
    // hence the swap. Black over white with w 64 gives about 64 for the first pixel and 191 for
    // the second: the nearer pixel takes more of the line.
    const double f = (first == darker ? w : 255 - w) / 255.0;
    auto channel = [f](int b, int c) {
        const double v = c < b ? f * (b - c) + c : f * (c - b) + b;
        return std::clamp(int(v), 0, 255);
    };
    dc->SetPixel(x, y,
                 RGB(channel(GetRValue(back), GetRValue(color)), channel(GetGValue(back), GetGValue(color)),
                     channel(GetBValue(back), GetBValue(color))));
}

} // namespace

// ---- CClockBitmapDC ---------------------------------------------------------------

CClockBitmapDC::~CClockBitmapDC() { Release(); }

bool CClockBitmapDC::Load(UINT id, CDC* reference)
{
    Release();
    // The bitmap may have loaded although the reference is null, so this exit frees it in both
    // cases.
    if (!m_bitmap.LoadBitmap(id) || !reference) {
        m_bitmap.DeleteObject();
        return false;
    }
    // The memory DC outlives Release and serves later loads; only the bitmap in it changes.
    if (!m_bDC)
        m_bDC = m_dc.CreateCompatibleDC(reference) != FALSE;
    if (!m_bDC) {
        m_bitmap.DeleteObject();
        return false;
    }
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    m_nId = id;
    m_bLoaded = true;
    const CSize size = m_bitmap.GetSize();
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    return true;
}

void CClockBitmapDC::Release()
{
    // The former bitmap goes back first, because GDI does not delete a bitmap that is still
    // selected into a DC.
    if (m_bLoaded && m_pOldBitmap)
        m_dc.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_bitmap.DeleteObject();
    m_bLoaded = false;
}

// ---- The line -----------------------------------------------------------------------

void DrawAntialiasedLine(CDC* dc, int x0, int y0, int x1, int y1, COLORREF color)
{
    // From here on y only grows, so the loops need a direction for x alone.
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    dc->SetPixel(x0, y0, color);
    int dy = y1 - y0;
    int dx = x1 - x0;
    const int step = dx >= 0 ? 1 : -1;
    dx = std::abs(dx);
    if (dy == 0) {
        while (dx-- > 0) {
            x0 += step;
            dc->SetPixel(x0, y0, color);
        }
        return;
    }
    if (dx == 0) {
        while (dy-- > 0)
            dc->SetPixel(x0, ++y0, color);
        return;
    }
    if (dx == dy) {
        while (dy-- > 0) {
            x0 += step;
            dc->SetPixel(x0, ++y0, color);
        }
        return;
    }
    const double lum = luminance(color);
    unsigned short acc = 0;
    if (dy > dx) {
        // The slope as a 16-bit fraction: dx 3 and dy 4 give 49152. The sum then runs 49152,
        // 32768, 16384, and each wrap past 65536 moves x by one, so the three inner pixels lie at
        // x offsets 0, 1 and 2 before the end pixel at 3.
        const auto adjust = static_cast<unsigned short>((unsigned(dx) << 16) / unsigned(dy));
        // Counting down before the test leaves the last pixel to the final SetPixel. The cases
        // handled above make dy at least 2 here, so the countdown cannot start below 1.
        while (--dy) {
            const unsigned short before = acc;
            acc = static_cast<unsigned short>(acc + adjust);
            if (acc <= before)
                x0 += step;
            ++y0;
            const int w = acc >> 8;
            blendPixel(dc, x0, y0, w, true, color, lum);
            blendPixel(dc, x0 + step, y0, w, false, color, lum);
        }
    } else {
        const auto adjust = static_cast<unsigned short>((unsigned(dy) << 16) / unsigned(dx));
        while (--dx) {
            const unsigned short before = acc;
            acc = static_cast<unsigned short>(acc + adjust);
            if (acc <= before)
                ++y0;
            x0 += step;
            const int w = acc >> 8;
            blendPixel(dc, x0, y0, w, true, color, lum);
            blendPixel(dc, x0, y0 + 1, w, false, color, lum);
        }
    }
    dc->SetPixel(x1, y1, color);
}

// ---- CXAnalogClock ----------------------------------------------------------------

CXAnalogClock::CXAnalogClock() : m_time(localNow()) {}

void CXAnalogClock::SetBitmaps(UINT face, UINT date)
{
    m_face.Release();
    m_date.Release();
    m_faceCache.Release();
    m_nFaceId = face;
    m_nDateId = date;
    // A valid time has a key of 1440 or more, as days count from 1, so -1 matches none and the
    // next paint composes the new face.
    m_nLastMinute = -1;
}

void CXAnalogClock::LoadBitmaps(CDC* reference)
{
    // Both ids are needed, even when the date is not shown.
    if (!m_nFaceId || !m_nDateId)
        return;
    if (!m_face.IsLoaded())
        m_face.Load(m_nFaceId, reference);
    if (!m_date.IsLoaded())
        m_date.Load(m_nDateId, reference);
    // The face resource is loaded a second time just to get a bitmap of the right size; the first
    // full composition overwrites its pixels.
    if (!m_faceCache.IsLoaded())
        m_faceCache.Load(m_nFaceId, reference);
}

CSize CXAnalogClock::GetWindowSize()
{
    CDC screen;
    // An information context is enough to load the bitmaps, so the size can be asked for before
    // the control has a window. It is 0 by 0 while no ids have been set.
    screen.CreateIC("DISPLAY");
    LoadBitmaps(&screen);
    return CSize(m_face.Width(), m_face.Height());
}

void CXAnalogClock::PreSubclassWindow()
{
    CDC screen;
    screen.CreateIC("DISPLAY");
    LoadBitmaps(&screen);
    CStatic::PreSubclassWindow();
}

void CXAnalogClock::SetTime(const std::tm& time)
{
    // This lasts only with the system time off; otherwise the next tick or paint puts the current
    // time in its place.
    m_time = time;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CXAnalogClock::Run()
{
    m_nLastMinute = -1;
    if (m_bUseSystemTime)
        m_time = localNow();
    // Needs the window to exist. On a hidden page the first tick turns the timer off again if the
    // clock uses the system time.
    SetTimer(kTimerId, 1000);
    Invalidate(TRUE);
    m_bStopped = false;
    m_bResting = false;
}

void CXAnalogClock::Stop()
{
    KillTimer(kTimerId);
    m_bStopped = true;
    // Without this a clock stopped during a rest would start again when shown.
    m_bResting = false;
}

// A clock on the system time paints the time of its paint: shown again after a
// rest it is right at once.
void CXAnalogClock::OnShowWindow(BOOL show, UINT status)
{
    CStatic::OnShowWindow(show, status);
    if (show && m_bResting) {
        m_bResting = false;
        SetTimer(kTimerId, 1000);
        m_time = localNow();
        Invalidate(FALSE);
    }
}

void CXAnalogClock::OnDestroy()
{
    // The timer is ended while the window handle is still valid.
    Stop();
    CStatic::OnDestroy();
}

void CXAnalogClock::OnTimer(UINT_PTR id)
{
    // Most clocks sit on hidden pages; one on the system time rests there. One on
    // a stored time keeps ticking, as the stored time advances by the ticks.
    if (id == kTimerId && m_bUseSystemTime && !IsWindowVisible()) {
        KillTimer(kTimerId);
        // m_bStopped stays false, so IsStopped still reports a running clock during the rest.
        m_bResting = true;
        return;
    }
    std::tm next = m_time;
    if (m_bUseSystemTime) {
        next = localNow();
    } else {
        ++next.tm_sec;
        std::mktime(&next); // carries the second into minutes, hours and days
    }
    // Within a minute only the second hand moves: its old and new places are
    // painted again, not the whole face and what lies under it.
    if (minuteKey(next) != minuteKey(m_time)) {
        // A step from 10:59:59 to 11:00:00 changes the key, and both hands, the date and the cache
        // have to follow.
        Invalidate(FALSE);
    } else if (m_bShowSeconds && next.tm_sec != m_time.tm_sec) {
        InvalidateRect(SecondHandRect(m_time.tm_sec), FALSE);
        InvalidateRect(SecondHandRect(next.tm_sec), FALSE);
    }
    // Invalidating only queues the paint, so OnPaint already sees the new time.
    m_time = next;
    CStatic::OnTimer(id);
}

double CXAnalogClock::AngleOf(int position)
{
    // Degrees count counter-clockwise from the right: position 0 gives 90, 15 gives 0, and 20
    // gives -30, which is raised to 330.
    double a = 90.0 - 6.0 * position;
    if (a < 0)
        a += 360.0;
    return a;
}

int CXAnalogClock::HourHandPosition(int hour, int minute)
{
    if (hour > 12)
        hour -= 12;
    // The hand moves one position every 12 minutes: 15:40 gives 3 * 5 + 3 = 18. 12:30 gives 62,
    // which AngleOf turns into the same angle as 2.
    return hour * 5 + minute / 12;
}

CPoint CXAnalogClock::PointAt(int position, int distance, int faceWidth, int faceHeight)
{
    const double a = AngleOf(position) * 3.1415926535 / 180.0;
    const double cx = faceWidth / 2.0;
    const double cy = faceHeight / 2.0;
    // The sine is negated because y grows downwards. On a face of 100 by 100, position 15 at
    // distance 39 gives the point (89, 50).
    return CPoint(int(std::cos(a) * distance + cx), int(-std::sin(a) * distance + cy));
}

void CXAnalogClock::DrawHand(CDC* dc, int position, int tip, int shoulder, int base, COLORREF color)
{
    const int w = m_face.Width();
    const int h = m_face.Height();
    const CPoint t = PointAt(position, tip, w, h);
    const CPoint s = PointAt(position, shoulder, w, h);
    const CPoint b = PointAt(position, base, w, h);
    DrawAntialiasedLine(dc, t.x, t.y, b.x, b.y, color);
    // A hand nearer the horizontal spreads across y, any other across x.
    const bool across = (position >= 10 && position <= 20) || (position >= 40 && position <= 50);
    // These four lines run from the shoulder to a base five pixels wide, which makes the hand
    // taper. Offset 0 is left out, as the line to the tip already covers it.
    for (int d : {-2, -1, 1, 2}) {
        if (across)
            DrawAntialiasedLine(dc, s.x, s.y, b.x, b.y + d, color);
        else
            DrawAntialiasedLine(dc, s.x, s.y, b.x + d, b.y, color);
    }
}

void CXAnalogClock::DrawHands(CDC* dc)
{
    // Lengths are in pixels and do not scale with the face. The hour hand comes second and so lies
    // on top.
    DrawHand(dc, m_time.tm_min, 39, 35, 5, m_crMinuteHand);
    DrawHand(dc, HourHandPosition(m_time.tm_hour, m_time.tm_min), 28, 24, 5, m_crHourHand);
}

CRect CXAnalogClock::SecondHandRect(int second) const
{
    // The distances 35 and 5 have to match those in DrawSecondHand, or parts of the old hand would
    // stay on the screen.
    const CPoint a = PointAt(second, 35, m_face.Width(), m_face.Height());
    const CPoint b = PointAt(second, 5, m_face.Width(), m_face.Height());
    // Two lines side by side, whose blended edges reach a pixel further.
    CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    r.InflateRect(2, 2);
    return r;
}

void CXAnalogClock::DrawSecondHand(CDC* dc)
{
    const CPoint a = PointAt(m_time.tm_sec, 35, m_face.Width(), m_face.Height());
    const CPoint b = PointAt(m_time.tm_sec, 5, m_face.Width(), m_face.Height());
    DrawAntialiasedLine(dc, a.x, a.y, b.x, b.y, m_crSecondHand);
    DrawAntialiasedLine(dc, a.x + 1, a.y, b.x + 1, b.y, m_crSecondHand);
}

void CXAnalogClock::DrawDate(CDC* dc)
{
    CFont* font = GetFont();
    if (!font && GetParent())
        font = GetParent()->GetFont();
    if (!font)
        return;
    LOGFONT lf;
    font->GetLogFont(&lf);
    std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
    // Plain pixels: smoothed edges would keep a fringe of the key colour.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    // Either sign moves towards zero, which makes the font one unit smaller: -11 becomes -10.
    if (lf.lfHeight < 0)
        ++lf.lfHeight;
    else
        --lf.lfHeight;
    CFont dateFont;
    dateFont.CreateFontIndirect(&lf);
    char day[8];
    std::snprintf(day, sizeof day, "%2d", m_time.tm_mday);

    CClockBitmapDC canvas;
    // The date bitmap serves here only as a drawing surface; the key colour covers it before the
    // text is drawn.
    if (!canvas.Load(m_nDateId, dc))
        return;
    CDC* cdc = canvas.GetDC();
    const COLORREF key = RGB(255, 0, 255);
    cdc->FillSolidRect(0, 0, 18, 14, key);
    // The text's background takes the key colour too, so only the digits survive the transparent
    // copy over the date box.
    cdc->SetBkColor(key);
    CFont* oldFont = cdc->SelectObject(&dateFont);
    cdc->ExtTextOut(3, 1, 0, nullptr, day);
    cdc->SelectObject(oldFont);
    dc->BitBlt(67, 43, 18, 14, m_date.GetDC(), 0, 0, SRCCOPY);
    dc->TransparentBlt(68, 42, 18, 14, cdc, 0, 0, 18, 14, key);
}

void CXAnalogClock::OnPaint()
{
    // Has to come before the early returns: its construction and destruction validate the update
    // region, without which WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!m_nFaceId || !m_nDateId)
        return;
    LoadBitmaps(&dc);
    if (!m_face.IsLoaded() || !m_date.IsLoaded() || !m_faceCache.IsLoaded())
        return;
    // A running clock's timer keeps its time and asks for the paint of what each tick
    // changed; one that does not run shows the time of its paint.
    if (m_bUseSystemTime && (m_bStopped || m_bResting))
        m_time = localNow();
    CRect client;
    GetClientRect(&client);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = memDC.SelectObject(&picture);
    // A tick's paint asks only for the second hand's places: within the minute only
    // they are composed again.
    CRect area;
    if (!area.IntersectRect(client, dc.m_ps.rcPaint))
        area = client;
    const int w = m_face.Width();
    const int h = m_face.Height();
    if (minuteKey(m_time) == m_nLastMinute) {
        memDC.FillSolidRect(&area, m_crBackground);
        memDC.BitBlt(area.left, area.top, area.Width(), area.Height(), m_faceCache.GetDC(), area.left, area.top,
                     SRCCOPY);
    } else {
        // The whole client area is composed even if little of it was asked for, because the result
        // becomes the cache for the rest of the minute.
        memDC.FillSolidRect(&client, m_crBackground);
        memDC.TransparentBlt(0, 0, w, h, m_face.GetDC(), 0, 0, w, h, m_crTransparent);
        if (m_bShowDate)
            DrawDate(&memDC);
        DrawHands(&memDC);
        // Saved before the second hand is drawn; otherwise this second's hand would show in each
        // later paint from the cache.
        m_faceCache.GetDC()->BitBlt(0, 0, w, h, &memDC, 0, 0, SRCCOPY);
        m_nLastMinute = minuteKey(m_time);
    }
    if (m_bShowSeconds)
        DrawSecondHand(&memDC);
    dc.TransparentBlt(area.left, area.top, area.Width(), area.Height(), &memDC, area.left, area.top, area.Width(),
                      area.Height(), m_crTransparent);
    // Takes the picture out of the DC before both are destroyed at the end of the function.
    memDC.SelectObject(old);
}
