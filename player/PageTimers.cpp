// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/PageTimers.h"

void CPageTimers::Arm(UINT_PTR id, UINT ms)
{
    if (id >= kCount)
        return;
    m_ids[id] = m_owner.m_hWnd ? m_owner.SetTimer(id, ms) : id;
    m_periods[id] = ms;
}

void CPageTimers::Stop(UINT_PTR id)
{
    if (id >= kCount)
        return;
    if (m_owner.m_hWnd && m_ids[id])
        m_owner.KillTimer(id);
    m_ids[id] = 0;
}
