// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Points, sizes and rectangles in the Windows shape (right and bottom edges
// exclusive), with the small helper classes the program's code uses.
#include "platform/win/WinTypes.h"

#include <algorithm>

// Gives the window layer its coordinate types. Plain structs hold the numbers, and CPoint, CSize
// and CRect derive from them without adding data, so either form converts to the other. CRect's
// changing methods work in place and never reorder edges, so a rectangle may end up with right
// before left; the tests treat that as empty.
struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int x0, int y0)
    {
        x = x0;
        y = y0;
    }
    CPoint(const POINT& p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    CPoint operator+(const CPoint& o) const { return {int(x + o.x), int(y + o.y)}; }
    CPoint operator-(const CPoint& o) const { return {int(x - o.x), int(y - o.y)}; }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int w, int h)
    {
        cx = w;
        cy = h;
    }
    CSize(const SIZE& s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) : RECT(r) {}
    // The edges are exclusive, so the far corner is simply corner plus size: (10, 20) with size 30
    // by 5 gives right 40 and bottom 25.
    CRect(CPoint topLeft, CSize size) : CRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // Integer division drops the half towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Inverted edges count as empty too: a 10 by 10 rectangle at the origin deflated by 6 has left
    // 6 and right 4.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // With left 0 and right 10, x 9 is inside and 10 is not, so rectangles that share an edge
    // never both claim a point.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void DeflateRect(int dx, int dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }
    void DeflateRect(int l, int t, int r, int b)
    {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
    // Each edge is computed from the same edge of the inputs alone, so a or b may be this very
    // rectangle. (0, 0, 10, 10) and (5, 5, 20, 20) give (5, 5, 10, 10).
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        left = std::max(a.left, b.left);
        top = std::max(a.top, b.top);
        right = std::min(a.right, b.right);
        bottom = std::min(a.bottom, b.bottom);
        // Rectangles that merely touch share no point; they too give FALSE and four zeros rather
        // than leftover edges.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    // Hands out this object itself, so whatever a callee writes through the pointer changes this
    // rectangle.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
