// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/TabCtrlComplex.h"

TabCtrlComplex::~TabCtrlComplex()
{
    // The window goes while the styles it may still paint with exist.
    if (m_hWnd)
        DestroyWindow();
}
