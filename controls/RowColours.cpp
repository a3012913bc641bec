// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/RowColours.h"

#include "store/AppGlobals.h"

// Overwrites the cell's colours in place by the parity of its row index, so row 0 is striped and
// row 1 returns untouched; the background is read from globals at call time.
void StripeRow(ListCellData& cell, bool allRows)
{
    if (cell.GetItem() % 2 != 0 && !allRows)
        return;
    cell.textColor = RGB(10, 5, 20);
    cell.backColor = RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB);
    cell.hotTextColor = RGB(170, 10, 150);
    cell.selTextColor = RGB(240, 200, 128);
    cell.selBackColor = RGB(30, 0, 96);
    cell.selBackColorNoFocus = RGB(20, 20, 120);
}
