// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/PeakMeterCtrl.h"

#include "platform/win/Dc.h"
#include "platform/win/WidgetAccess.h"

#include <algorithm>
#include <chrono>

BEGIN_MESSAGE_MAP(CPeakMeterCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CPeakMeterCtrl::CPeakMeterCtrl() { InitDefaults(); }

void CPeakMeterCtrl::InitDefaults()
{
    m_crBackground = GetSysColor(COLOR_BTNFACE);
    m_crLow = RGB(0, 255, 0);
    m_crMedium = RGB(255, 255, 0);
    m_crHigh = RGB(255, 0, 0);
    m_nMedLevel = 60;
    m_nHighLevel = 80;
    m_nRange = 100;
    m_nNumBands = 8;
    m_nNumSegments = 8;
    m_nPeakHold = 10;
    m_bShowGrid = false;
    m_bShowPeak = true;
    m_nDelay = 10;
}

COLORREF CPeakMeterCtrl::DarkenColor(COLORREF c, int amount)
{
    auto lower = [amount](int v) { return std::max(0, v - amount); };
    return RGB(lower(GetRValue(c)), lower(GetGValue(c)), lower(GetBValue(c)));
}

void CPeakMeterCtrl::ResetMeter()
{
    m_bands.assign(size_t(std::max(0, m_nNumBands)), MeterBand{m_nRange, m_nRange, m_nPeakHold});
}

void CPeakMeterCtrl::PreSubclassWindow()
{
    ResetMeter();
    CWnd::PreSubclassWindow();
    // Each paint fills the whole meter: its frequent repaints need nothing beneath.
    win::PaintsWholeClient(this);
}

void CPeakMeterCtrl::SetMeterBands(int bands, int segments)
{
    if (bands <= 0 || segments <= 0)
        return;
    m_nNumBands = bands;
    m_nNumSegments = segments;
    ResetMeter();
}

void CPeakMeterCtrl::ShowGrid(BOOL show)
{
    if ((show != FALSE) == m_bShowGrid)
        return;
    m_bShowGrid = show != FALSE;
    Invalidate();
}

MeterBand CPeakMeterCtrl::GetBand(int index) const
{
    return index >= 0 && size_t(index) < m_bands.size() ? m_bands[size_t(index)] : MeterBand{};
}

BOOL CPeakMeterCtrl::SetData(const int* values, int first, int count)
{
    if (!values || first < 0)
        return FALSE;
    const std::vector<int> before = Shown();
    // The falloff tick due about now runs first, in the same repaint.
    if (m_bTicking)
        RunTicks(m_ticks.Pushed(NowMs()));
    for (int i = first; i < first + count; ++i) {
        if (size_t(i) >= m_bands.size())
            break;
        MeterBand& band = m_bands[size_t(i)];
        band.value = values[i];
        if (band.value > band.peak) {
            band.peak = band.value;
            band.hold = m_nPeakHold;
        }
    }
    // A started meter whose falloff rested falls again from new values above zero.
    const bool falls = std::any_of(m_bands.begin(), m_bands.end(),
                                   [](const MeterBand& b) { return b.value > 0 || b.peak > 0 || b.hold > 0; });
    if (IsStarted() && !m_bTicking && m_hWnd && falls)
        ArmTimer(m_nDelay);
    InvalidateChange(before);
    return TRUE;
}

// A meter repaints many times a second: only the segments and peak marks that
// changed since what was shown before are painted again.
void CPeakMeterCtrl::InvalidateChange(const std::vector<int>& before)
{
    const std::vector<int> now = Shown();
    if (!m_hWnd || now == before)
        return;
    if (now.size() != before.size()) {
        Invalidate();
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int bands = int(m_bands.size());
    const int n = m_nNumSegments >= 2 ? m_nNumSegments : m_nRange * 10 / 100;
    if (bands == 0 || n <= 0 || m_nRange <= 0)
        return;
    const bool horizontal = (GetStyle() & 1) != 0;
    // Exactly the pixels that change, so that a paint rarely overlaps the one
    // before it (the X server's copy of a stretch just flushed is then not waited
    // for). Spans run along the meter from its start edge: vertical meters count
    // up from the bottom, horizontal ones from the left.
    const int segment = horizontal ? client.Width() / n : client.Height() / n;
    const int gap = m_nNumSegments >= 2 ? 1 : 0;
    std::vector<CRect> changed;
    const auto add = [&](int from, int to) { // [from, to) along the meter
        if (from >= to)
            return;
        CRect r = client;
        if (horizontal) {
            r.left = client.left + from;
            r.right = client.left + to;
        } else {
            r.top = client.bottom - to;
            r.bottom = client.bottom - from;
        }
        changed.push_back(r);
    };
    for (size_t i = 0; i < size_t(bands); ++i) {
        // The segments between the old and new lit count change, without their gap
        // lines (on the left of a segment across, on the top of one upright).
        const int lit0 = std::clamp(before[2 * i], 0, n), lit1 = std::clamp(now[2 * i], 0, n);
        const int low = std::min(lit0, lit1) * segment, high = std::max(lit0, lit1) * segment;
        if (lit0 != lit1)
            horizontal ? add(low + gap, high) : add(low, high - gap);
        // The peak mark is a line one pixel high, on the row its height counts up to.
        const int peak0 = before[2 * i + 1], peak1 = now[2 * i + 1];
        if (!horizontal && peak0 != peak1)
            for (const int peak : {peak0, peak1}) {
                const int at = peak * (segment * n) / m_nRange;
                add(at - 1, at);
            }
    }
    for (const CRect& r : changed) {
        if (m_collecting)
            m_changed.push_back(r);
        else
            InvalidateRect(r, FALSE);
    }
}

// What the paint shows of each band: its lit segments and its peak mark.
std::vector<int> CPeakMeterCtrl::Shown() const
{
    std::vector<int> shown;
    shown.reserve(m_bands.size() * 2);
    const int n = m_nNumSegments >= 2 ? m_nNumSegments : m_nRange * 10 / 100;
    for (const MeterBand& band : m_bands) {
        shown.push_back(m_nRange > 0 ? band.value * n / m_nRange : 0);
        shown.push_back(m_bShowPeak ? band.peak : 0);
    }
    return shown;
}

BOOL CPeakMeterCtrl::Start(UINT delay)
{
    if (!m_nTimerId && m_hWnd) {
        ArmTimer(delay);
        m_nDelay = delay;
    }
    return IsStarted();
}

void CPeakMeterCtrl::ArmTimer(UINT delay)
{
    m_nTimerId = SetTimer(kTimerId, delay);
    m_bTicking = m_nTimerId != 0;
    m_ticks.Start(NowMs(), int(delay));
}

// A tick may rest the timer: the ones after it are then dropped. Else the
// timer is armed for the next tick that no push is expected to take along.
void CPeakMeterCtrl::RunTicks(int count)
{
    for (; count > 0 && m_bTicking; --count)
        DecayBands();
    if (m_bTicking)
        SetTimer(kTimerId, UINT(m_ticks.NextDelay(NowMs())));
}

BOOL CPeakMeterCtrl::Stop()
{
    if (!m_nTimerId)
        return FALSE;
    if (m_bTicking)
        KillTimer(m_nTimerId);
    m_bTicking = false;
    m_nTimerId = 0;
    return TRUE;
}

void CPeakMeterCtrl::OnTimer(UINT_PTR id)
{
    if (id == m_nTimerId && m_bTicking) {
        // The timer's own ticks paint at once, without another turn of the event loop.
        m_collecting = true;
        RunTicks(m_ticks.Fired(NowMs()));
        m_collecting = false;
        win::PaintNow(this, m_changed);
        m_changed.clear();
    } else
        CWnd::OnTimer(id);
}

void CPeakMeterCtrl::DecayBands()
{
    const std::vector<int> before = Shown();
    // At least one unit a tick, so that a meter of many segments still falls.
    const int step = std::max(1, m_nRange / m_nNumSegments);
    const int valueStep = m_nNumSegments < 2 ? std::max(1, m_nRange * 10 / 100) : step;
    const int peakStep = m_nNumSegments < 2 ? 5 : std::max(1, step / 2);
    bool changed = false;
    for (MeterBand& band : m_bands) {
        if (band.value > 0) {
            band.value = std::max(0, band.value - valueStep);
            changed = true;
        }
        if (band.hold > 0) {
            --band.hold;
            changed = true;
        }
        if (band.hold == 0 && band.peak > 0) {
            band.peak = std::max(0, band.peak - peakStep);
            changed = true;
        }
    }
    InvalidateChange(before);
    // Nothing left to fall: the timer rests, the meter still counts as started.
    if (!changed && m_bTicking) {
        KillTimer(m_nTimerId);
        m_bTicking = false;
    }
}

void CPeakMeterCtrl::OnDestroy()
{
    Stop();
    m_bands.clear();
    CWnd::OnDestroy();
}

void CPeakMeterCtrl::OnPaint()
{
    // Straight onto the window: its paint is double-buffered already.
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, m_crBackground);
    dc.SetBkMode(TRANSPARENT);
    CPen grid(PS_SOLID, 1, DarkenColor(m_crBackground, 15));
    CPen* oldPen = dc.SelectObject(&grid);
    DrawBands(&dc, rect, (GetStyle() & 1) != 0);
    dc.SelectObject(oldPen);
}

void CPeakMeterCtrl::DrawBands(CDC* dc, const CRect& rect, bool horizontal)
{
    const int bands = int(m_bands.size());
    if (bands == 0 || m_nRange <= 0)
        return;
    const int n = m_nNumSegments >= 2 ? m_nNumSegments : m_nRange * 10 / 100;
    if (n <= 0)
        return;
    const int medium = m_nMedLevel * n / m_nRange;
    const int high = m_nHighLevel * n / m_nRange;
    const COLORREF unlit = m_bShowGrid ? DarkenColor(m_crBackground, 15) : m_crBackground;
    auto colourOf = [&](int j) { return j < medium ? m_crLow : (j < high ? m_crMedium : m_crHigh); };
    const int gapSeg = m_nNumSegments >= 2 ? 1 : 0;
    const int gapBand = bands >= 2 ? 1 : 0;
    if (!horizontal) {
        const int bandWidth = rect.Width() / bands;
        const int segHeight = rect.Height() / n;
        for (int i = 0; i < bands; ++i) {
            const MeterBand& band = m_bands[size_t(i)];
            const int left = rect.left + i * bandWidth;
            const int right = left + bandWidth;
            const int lit = band.value * n / m_nRange;
            for (int j = 0; j < n; ++j) {
                const int bottom = rect.bottom - j * segHeight;
                const CRect seg(left + gapBand, bottom - segHeight + gapSeg, right - gapBand, bottom);
                dc->FillSolidRect(&seg, j < lit ? colourOf(j) : unlit);
                if (m_bShowGrid && (j == medium || j == n - 1)) {
                    const int y = bottom - segHeight / 2;
                    dc->MoveTo(left, y);
                    dc->LineTo(right, y);
                }
            }
            if (m_bShowPeak) {
                CPen peakPen(PS_SOLID, 1, DarkenColor(m_crBackground, 60));
                CPen* old = dc->SelectObject(&peakPen);
                const int y = rect.bottom - band.peak * (segHeight * n) / m_nRange;
                dc->MoveTo(left + gapBand, y);
                dc->LineTo(right - gapBand, y);
                dc->SelectObject(old);
            }
        }
        return;
    }
    const int segWidth = rect.Width() / n;
    const int bandHeight = rect.Height() / bands;
    const int top = rect.bottom - bands * bandHeight; // rows sit on the bottom edge
    for (int i = 0; i < bands; ++i) {
        const MeterBand& band = m_bands[size_t(i)];
        const int y0 = top + i * bandHeight;
        const int lit = band.value * n / m_nRange;
        for (int j = 0; j < n; ++j) {
            const int left = rect.left + j * segWidth;
            const CRect seg(left + gapSeg, y0 + gapBand, left + segWidth, y0 + bandHeight - gapBand);
            dc->FillSolidRect(&seg, j < lit ? colourOf(j) : unlit);
            if (m_bShowGrid && (j == medium || j == n - 1)) {
                const int x = left + segWidth / 2;
                dc->MoveTo(x, y0);
                dc->LineTo(x, y0 + bandHeight);
            }
        }
    }
}
