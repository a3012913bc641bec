// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/DigiClock.h"

#include <cstdio>
#include <ctime>

BEGIN_MESSAGE_MAP(CDigiClock, CDigiDisplay)
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDigiClock::CDigiClock() { m_strText = "  :  "; }

void CDigiClock::PreSubclassWindow()
{
    m_nTimer = SetTimer(kTimerId, 1000);
    CDigiDisplay::PreSubclassWindow();
}

std::string CDigiClock::TimeText(int hour, int minute, int second) const
{
    if (m_bTwelveHour && hour > 12)
        hour -= 12;
    // While blinking, every other tick shows only the colons.
    const bool dark = m_bBlink && (m_nCount % 2) == 1;
    if (dark)
        return m_bHideSeconds ? "  :  " : "  :  :  ";
    char text[16];
    if (m_bHideSeconds)
        std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

void CDigiClock::OnTimer(UINT_PTR id)
{
    if (id != m_nTimer) {
        CDigiDisplay::OnTimer(id);
        return;
    }
    // Most clocks sit on hidden pages: a tick there changes nothing anyone sees.
    // A blinking clock beeps, so it keeps ticking.
    if (!m_bBlink && !IsWindowVisible()) {
        KillTimer(m_nTimer);
        m_bResting = true;
        return;
    }
    Tick();
}

void CDigiClock::OnShowWindow(BOOL show, UINT status)
{
    CDigiDisplay::OnShowWindow(show, status);
    if (show && m_bResting) {
        m_bResting = false;
        m_nTimer = SetTimer(kTimerId, 1000);
        Tick();
    }
}

void CDigiClock::Tick()
{
    ++m_nCount;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SetText(TimeText(local.tm_hour, local.tm_min, local.tm_sec));
}

void CDigiClock::OnDestroy()
{
    CDigiDisplay::OnDestroy();
    KillTimer(m_nTimer);
}
