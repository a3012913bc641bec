// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// GDI's drawing rules, checked pixel by pixel on small offscreen bitmaps.
#include "common/MemoryCanvas.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/Region.h"

#include <QFontInfo>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace gdi_pixel_test {

namespace {

// Small bitmaps are drawn on through the CDC calls and read back with GetPixel, so each rule is
// checked at exact coordinates. Most drawing rules sit in one table of cases, each run on a fresh
// canvas; the tests after it cover saved DC states, regions, DIB memory, icons, text and device
// values. The last test compares blits with a one-pixel model over combinations of operation,
// surface kind and geometry. Text is compared with other text drawn in the same font, or by the
// columns that hold ink. Objects selected into a DC are generally taken out again before they are
// deleted.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

using testsupport::Canvas;

// A memory DC over a bitmap given pixel by pixel (row by row).
struct Picture {
    // Declared before the bitmap, so the bitmap is destroyed first, while still selected; the DC
    // has to let go of it by itself.
    CDC dc;
    CBitmap bmp;
    // The vector must hold at least w * h colours. With 1 bit per pixel the bitmap is monochrome
    // and each colour ends up black or white; any other value gives a colour bitmap.
    Picture(int w, int h, std::vector<COLORREF> pixels, int bitsPerPixel = 32)
    {
        dc.CreateCompatibleDC(nullptr);
        if (bitsPerPixel == 1)
            bmp.CreateBitmap(w, h, 1, 1, nullptr);
        else
            bmp.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bmp);
        // Index i goes to column i % w of row i / w: in a picture 2 wide, index 3 is the pixel (1,
        // 1).
        for (int i = 0; i < w * h; ++i)
            dc.SetPixel(i % w, i / w, pixels[size_t(i)]);
    }
};

struct Px {
    int x, y;
    COLORREF color;
};

// draw runs on a canvas of w by h pixels filled with fill. expect names only the pixels that tell
// the rule apart, often the last one inside and the first one outside.
struct PixelCase {
    const char* name;
    int w, h;
    COLORREF fill;
    std::function<void(CDC&)> draw;
    std::vector<Px> expect;
};

void drawLine(CDC& dc, int x0, int y0, int x1, int y1, int style = PS_SOLID, COLORREF c = kBlack)
{
    CPen pen(style, 1, c);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    // The pen is local, so the DC gets its old one back before the pen is destroyed.
    dc.SelectObject(old);
}

const std::vector<PixelCase>& pixelCases()
{
    // Built on the first call, and the GetSysColor values among the expectations are read at that
    // moment.
    static const std::vector<PixelCase> cases = {
        {"mask AND then picture OR leaves the transparent middle pixel as it was",
         3,
         1,
         kGrey,
         [](CDC& dc) {
             // The slider's way: a mask from the key colour, the key pixels blackened.
             Picture pic(3, 1, {kRed, kMagenta, kBlue});
             CDC maskDc;
             maskDc.CreateCompatibleDC(&dc);
             CBitmap mask;
             mask.CreateBitmap(3, 1, 1, 1, nullptr);
             maskDc.SelectObject(&mask);
             pic.dc.SetBkColor(kMagenta);
             // Colour to monochrome sets 1 where the source has its background colour. With
             // magenta as background, red, magenta, blue becomes the mask 0, 1, 0.
             maskDc.BitBlt(0, 0, 3, 1, &pic.dc, 0, 0, SRCCOPY);
             pic.dc.SetTextColor(kWhite);
             pic.dc.SetBkColor(kBlack);
             // The mask's 0 now reads as the white text colour and its 1 as the black background.
             // AND with white keeps red and blue, AND with black turns the magenta pixel black.
             pic.dc.BitBlt(0, 0, 3, 1, &maskDc, 0, 0, SRCAND);
             dc.SetTextColor(kBlack);
             dc.SetBkColor(kWhite);
             // With the colours the other way round, the mask reads black, white, black. AND
             // clears the two outer pixels and keeps the grey one in the middle.
             dc.BitBlt(0, 0, 3, 1, &maskDc, 0, 0, SRCAND);
             // OR adds the picture: black takes red and blue, and the grey pixel meets black and
             // stays grey. Without the two AND steps the colours would mix.
             dc.BitBlt(0, 0, 3, 1, &pic.dc, 0, 0, SRCPAINT);
         },
         {{0, 0, kRed}, {1, 0, kGrey}, {2, 0, kBlue}}},
        {"colour to monochrome: 1 where the source has its background colour",
         3,
         1,
         kGrey,
         [](CDC& dc) {
             Picture pic(3, 1, {kRed, kMagenta, kBlue});
             Picture mono(3, 1, {kBlack, kBlack, kBlack}, 1);
             pic.dc.SetBkColor(kRed);
             // Only the red pixel equals the source's background colour, so the bits are 1, 0, 0.
             mono.dc.BitBlt(0, 0, 3, 1, &pic.dc, 0, 0, SRCCOPY);
             // Monochrome to colour: 0 takes the text colour, 1 the background colour.
             dc.SetTextColor(kBlue);
             dc.SetBkColor(RGB(0, 255, 0));
             dc.BitBlt(0, 0, 3, 1, &mono.dc, 0, 0, SRCCOPY);
         },
         {{0, 0, RGB(0, 255, 0)}, {1, 0, kBlue}, {2, 0, kBlue}}},
        {"SRCINVERT, DSTINVERT, WHITENESS and MERGECOPY",
         4,
         1,
         RGB(0x0f, 0xf0, 0x33),
         [](CDC& dc) {
             Picture pic(1, 1, {RGB(0xff, 0xff, 0x00)});
             // XOR works byte by byte: 0x0f with 0xff gives 0xf0, 0xf0 with 0xff gives 0x0f, and
             // 0x33 with 0 stays 0x33.
             dc.BitBlt(0, 0, 1, 1, &pic.dc, 0, 0, SRCINVERT);
             // DSTINVERT uses no source, so the source DC may be null. The inverse of 0x33 is
             // 0xcc.
             dc.BitBlt(1, 0, 1, 1, nullptr, 0, 0, DSTINVERT);
             dc.PatBlt(2, 0, 1, 1, WHITENESS);
             CBrush brush(RGB(0x0f, 0x0f, 0xff));
             dc.SelectObject(&brush);
             // MERGECOPY is the source AND the brush, whatever the destination holds: 0xff & 0x0f
             // is 0x0f for red and green, and 0x00 & 0xff is 0 for blue.
             dc.BitBlt(3, 0, 1, 1, &pic.dc, 0, 0, MERGECOPY);
             dc.SelectStockObject(WHITE_BRUSH);
         },
         {{0, 0, RGB(0xf0, 0x0f, 0x33)}, {1, 0, RGB(0xf0, 0x0f, 0xcc)}, {2, 0, kWhite}, {3, 0, RGB(0x0f, 0x0f, 0x00)}}},
        {"a line from (0, 0) to (5, 0) sets x 0 to 4",
         7,
         1,
         kWhite,
         [](CDC& dc) { drawLine(dc, 0, 0, 5, 0); },
         {{0, 0, kBlack}, {4, 0, kBlack}, {5, 0, kWhite}, {6, 0, kWhite}}},
        {"a line up a column leaves its end point",
         1,
         5,
         kWhite,
         [](CDC& dc) { drawLine(dc, 0, 4, 0, 1); },
         {{0, 4, kBlack}, {0, 2, kBlack}, {0, 1, kWhite}, {0, 0, kWhite}}},
        {"a dotted pen draws 3 on, 3 off; transparent gaps keep the background",
         8,
         1,
         kWhite,
         [](CDC& dc) {
             dc.SetBkMode(TRANSPARENT);
             // Red on x 0 to 2, a gap on 3 to 5, red again from 6. The probes sit at the ends of
             // these runs.
             drawLine(dc, 0, 0, 8, 0, PS_DOT, kRed);
         },
         {{0, 0, kRed}, {2, 0, kRed}, {3, 0, kWhite}, {5, 0, kWhite}, {6, 0, kRed}}},
        {"opaque gaps of a dashed pen take the background colour",
         26,
         1,
         kWhite,
         [](CDC& dc) {
             dc.SetBkColor(kGrey);
             // A dash is 18 pixels on and 6 off, so the gap covers x 18 to 23. The background mode
             // is left opaque, which is why the gap is painted grey and not skipped.
             drawLine(dc, 0, 0, 26, 0, PS_DASH, kRed);
         },
         {{0, 0, kRed}, {17, 0, kRed}, {18, 0, kGrey}, {23, 0, kGrey}, {24, 0, kRed}}},
        {"dash-dot and dash-dot-dot patterns",
         30,
         2,
         kWhite,
         [](CDC& dc) {
             dc.SetBkMode(TRANSPARENT);
             drawLine(dc, 0, 0, 30, 0, PS_DASHDOT);
             // Both patterns repeat after 24 pixels. Dash-dot is 9 on, 6 off, 3 on, 6 off;
             // dash-dot-dot is 9 on and then 3 off, 3 on, 3 off, 3 on, 3 off. So x 9 is a gap in
             // both, while x 12 is drawn only in the second.
             drawLine(dc, 0, 1, 30, 1, PS_DASHDOTDOT);
         },
         {{8, 0, kBlack},
          {9, 0, kWhite},
          {15, 0, kBlack},
          {18, 0, kWhite},
          {24, 0, kBlack},
          {9, 1, kWhite},
          {12, 1, kBlack},
          {15, 1, kWhite},
          {18, 1, kBlack},
          {21, 1, kWhite},
          {24, 1, kBlack}}},
        {"a polyline joins its points and leaves the last one",
         5,
         5,
         kWhite,
         [](CDC& dc) {
             const POINT pts[] = {{0, 0}, {4, 0}, {4, 4}};
             dc.Polyline(pts, 3);
         },
         {{0, 0, kBlack}, {4, 0, kBlack}, {4, 3, kBlack}, {4, 4, kWhite}, {0, 1, kWhite}}},
        {"a polygon is filled and closed",
         6,
         6,
         kWhite,
         [](CDC& dc) {
             CBrush brush(kBlue);
             dc.SelectObject(&brush);
             const POINT pts[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
             // The four points do not repeat the first one; the pixel (0, 4) lies on the closing
             // edge, which Polygon adds itself.
             dc.Polygon(pts, 4);
             dc.SelectStockObject(WHITE_BRUSH);
         },
         {{0, 0, kBlack}, {5, 5, kBlack}, {0, 4, kBlack}, {2, 2, kBlue}}},
        {"a rectangle without pen fills one pixel less at right and bottom",
         6,
         6,
         kWhite,
         [](CDC& dc) {
             CBrush brush(kBlue);
             dc.SelectObject(&brush);
             dc.SelectStockObject(NULL_PEN);
             // The right and bottom edges are exclusive, so with a pen the figure would cover 1 to
             // 4. Without a pen it loses the border there too and the fill covers 1 to 3, which
             // leaves (4, 3) white.
             dc.Rectangle(1, 1, 5, 5);
             dc.SelectStockObject(BLACK_PEN);
             dc.SelectStockObject(WHITE_BRUSH);
         },
         {{1, 1, kBlue}, {3, 3, kBlue}, {4, 3, kWhite}, {3, 4, kWhite}}},
        {"Draw3dRect, FrameRect and DrawEdge",
         12,
         6,
         kGrey,
         [](CDC& dc) {
             // The first colour goes to the top and left, the second to the bottom and right. The
             // corners (3, 0) and (0, 3), where the two meet, belong to the second.
             dc.Draw3dRect(CRect(0, 0, 4, 4), kWhite, kBlack);
             CBrush red(kRed);
             dc.FrameRect(CRect(4, 0, 8, 4), &red);
             CRect edge(8, 0, 12, 4);
             // A sunken edge is two rings. The outer one is shadow at the top left and highlight
             // at the bottom right; the inner one, a pixel further in, is dark shadow and light.
             dc.DrawEdge(edge, EDGE_SUNKEN, BF_RECT);
         },
         {{0, 0, kWhite},
          {0, 2, kWhite},
          {3, 0, kBlack},
          {0, 3, kBlack},
          {3, 3, kBlack},
          {1, 1, kGrey},
          {4, 0, kRed},
          {7, 3, kRed},
          {5, 1, kGrey},
          {8, 0, GetSysColor(COLOR_BTNSHADOW)},
          {11, 3, GetSysColor(COLOR_BTNHIGHLIGHT)},
          {9, 1, GetSysColor(COLOR_3DDKSHADOW)},
          {10, 2, GetSysColor(COLOR_3DLIGHT)}}},
        {"a focus rectangle inverts every other pixel and goes away when drawn again",
         6,
         4,
         kWhite,
         [](CDC& dc) {
             dc.DrawFocusRect(CRect(0, 0, 6, 4));
             // Drawn twice, so it cancels out and leaves only the first rectangle. The inverted
             // pixels are those where x + y is even: (0, 0), (2, 0) and (5, 1) turn black, (1, 0)
             // does not.
             dc.DrawFocusRect(CRect(0, 0, 4, 4));
             dc.DrawFocusRect(CRect(0, 0, 4, 4));
         },
         {{0, 0, kBlack}, {1, 0, kWhite}, {2, 0, kBlack}, {5, 1, kBlack}, {2, 2, kWhite}}},
        {"StretchBlt doubles pixels and a negative height flips",
         4,
         4,
         kWhite,
         [](CDC& dc) {
             Picture pic(2, 2, {kRed, kBlue, kBlack, kGrey});
             // Only the source's first row is used: red and blue each become a block of 2 by 2
             // pixels.
             dc.StretchBlt(0, 0, 4, 2, &pic.dc, 0, 0, 2, 1, SRCCOPY);
             // Starting at y 3 with height -2, the picture grows upwards: source row 0 lands on
             // row 3 and source row 1 on row 2.
             dc.StretchBlt(0, 3, 2, -2, &pic.dc, 0, 0, 2, 2, SRCCOPY);
         },
         {{0, 0, kRed},
          {1, 1, kRed},
          {2, 0, kBlue},
          {3, 1, kBlue},
          {0, 3, kRed},
          {1, 3, kBlue},
          {0, 2, kBlack},
          {1, 2, kGrey}}},
        {"a negative width mirrors",
         3,
         1,
         kWhite,
         [](CDC& dc) {
             Picture pic(3, 1, {kRed, kGrey, kBlue});
             // Starting at x 2 with width -3 it covers the columns 2, 1 and 0, so the first source
             // pixel, red, ends at the right.
             dc.StretchBlt(2, 0, -3, 1, &pic.dc, 0, 0, 3, 1, SRCCOPY);
         },
         {{0, 0, kBlue}, {1, 0, kGrey}, {2, 0, kRed}}},
        {"TransparentBlt leaves the key colour's pixels untouched",
         3,
         1,
         kGrey,
         [](CDC& dc) {
             Picture pic(3, 1, {kRed, kMagenta, kBlue});
             dc.TransparentBlt(0, 0, 3, 1, &pic.dc, 0, 0, 3, 1, kMagenta);
         },
         {{0, 0, kRed}, {1, 0, kGrey}, {2, 0, kBlue}}},
        {"horizontal and vertical gradients run from the first vertex",
         4,
         6,
         kWhite,
         [](CDC& dc) {
             TRIVERTEX v[4] = {
                 {0, 0, 0, 0, 0, 0}, {4, 2, 0xff00, 0, 0x8000, 0}, {0, 2, 0, 0, 0, 0}, {4, 6, 0, 0xff00, 0, 0}};
             GRADIENT_RECT h{0, 1}, vr{2, 3};
             // Vertex colours have 16 bits, of which the high byte is shown. Column 2 of 4 is
             // halfway: 0xff00 / 2 is 0x7f80, shown as 127, and 0x8000 / 2 is 0x4000, shown as 64.
             // Column 3 is at three quarters, 191 and 96; the end colour itself is not reached.
             dc.GradientFill(v, 4, &h, 1, GRADIENT_FILL_RECT_H);
             // Runs over the rows 2 to 5: row 4 is halfway with green 127, row 5 at three quarters
             // with 191.
             dc.GradientFill(v, 4, &vr, 1, GRADIENT_FILL_RECT_V);
         },
         {{0, 0, kBlack},
          {2, 1, RGB(127, 0, 64)},
          {3, 0, RGB(191, 0, 96)},
          {0, 2, kBlack},
          {3, 4, RGB(0, 127, 0)},
          {0, 5, RGB(0, 191, 0)}}},
        {"a plain copy takes the source pixels that exist and stays inside the clip",
         4,
         3,
         kWhite,
         [](CDC& dc) {
             Picture pic(2, 2, {kRed, kBlue, kMagenta, kBlack});
             // Reads the source from column 1 on. Column 1 is blue; column 2 does not exist, so
             // the destination pixel (1, 0) stays white.
             dc.BitBlt(0, 0, 2, 1, &pic.dc, 1, 0, SRCCOPY);
             CRgn clip;
             clip.CreateRectRgn(0, 1, 2, 3);
             dc.SelectClipRgn(&clip);
             // The clip leaves columns 0 and 1 of rows 1 and 2, and the copy begins at column 1.
             // Only that column changes, to red and magenta from the source's first column.
             dc.BitBlt(1, 1, 3, 2, &pic.dc, 0, 0, SRCCOPY);
             dc.SelectClipRgn(nullptr);
         },
         {{0, 0, kBlue},
          {1, 0, kWhite},
          {1, 1, kRed},
          {2, 1, kWhite},
          {1, 2, kMagenta},
          {2, 2, kWhite},
          {3, 1, kWhite},
          {0, 1, kWhite}}},
        {"clipping to a region keeps drawing inside it",
         4,
         4,
         kWhite,
         [](CDC& dc) {
             CRgn a, b, both;
             a.CreateRectRgn(0, 0, 3, 3);
             b.CreateRectRgn(1, 1, 4, 4);
             // A region has to exist before CombineRgn can write its result into it, hence the
             // empty rectangle.
             both.CreateRectRgn(0, 0, 0, 0);
             both.CombineRgn(&a, &b, RGN_AND);
             dc.SelectClipRgn(&both);
             // Asks for the whole canvas; the clip, the overlap of a and b, lets only the columns
             // and rows 1 and 2 through.
             dc.FillSolidRect(0, 0, 4, 4, kRed);
             dc.SelectClipRgn(nullptr);
         },
         {{0, 0, kWhite}, {1, 1, kRed}, {2, 2, kRed}, {3, 3, kWhite}}},
        {"framing a region paints its inner edge",
         5,
         5,
         kWhite,
         [](CDC& dc) {
             CRgn r;
             r.CreateRectRgn(0, 0, 5, 5);
             CBrush red(kRed);
             dc.FrameRgn(&r, &red, 1, 1);
         },
         {{0, 0, kRed}, {4, 4, kRed}, {2, 0, kRed}, {1, 1, kWhite}, {2, 2, kWhite}}},
        {"window origin and extents map logical to device pixels",
         6,
         6,
         kWhite,
         [](CDC& dc) {
             dc.SetWindowOrg(10, 20);
             // The window origin is the logical point shown at device (0, 0), so the logical point
             // (10, 20) is the canvas's top left pixel.
             dc.FillSolidRect(10, 20, 2, 2, kRed);
             dc.SetMapMode(MM_ANISOTROPIC);
             // The origin set above would still shift the next fill, so it goes back to zero. The
             // mapping mode comes before the extents because MM_TEXT has fixed ones.
             dc.SetWindowOrg(0, 0);
             dc.SetWindowExt(1, 1);
             dc.SetViewportExt(2, 2);
             // One logical unit is two device pixels, so the unit square at (2, 2) covers the
             // device pixels 4 and 5 in both directions.
             dc.FillSolidRect(2, 2, 1, 1, kBlue);
             dc.SetMapMode(MM_TEXT);
             dc.SetWindowOrg(0, 0);
         },
         {{0, 0, kRed}, {1, 1, kRed}, {2, 2, kWhite}, {4, 4, kBlue}, {5, 5, kBlue}, {3, 3, kWhite}}},
        {"a monochrome DC draws black or white",
         2,
         1,
         kGrey,
         [](CDC& dc) {
             Picture mono(2, 1, {kBlack, kBlack}, 1);
             // A monochrome surface keeps the nearer of black and white: 200 becomes white and 90
             // black. The copy below shows the white bit in the blue background colour and the
             // black one in the red text colour.
             mono.dc.SetPixel(0, 0, RGB(200, 200, 200));
             mono.dc.SetPixel(1, 0, RGB(90, 90, 90));
             dc.SetTextColor(kRed);
             dc.SetBkColor(kBlue);
             dc.BitBlt(0, 0, 2, 1, &mono.dc, 0, 0, SRCCOPY);
         },
         {{0, 0, kBlue}, {1, 0, kRed}}},
    };
    return cases;
}

} // namespace

TEST(GdiPixels, DrawingFollowsGdiRules)
{
    for (const PixelCase& c : pixelCases()) {
        Canvas canvas(c.w, c.h, c.fill);
        c.draw(canvas.dc);
        for (const Px& p : c.expect)
            EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), p.color) << c.name << " at " << p.x << "," << p.y;
    }
}

// ---- Faults mended: the DC's saved states and bitmaps deleted while selected ----

TEST(GdiState, RestoreDCBringsBackColoursObjectsAndClip)
{
    Canvas canvas(4, 1, kWhite);
    CDC& dc = canvas.dc;
    CPen red(PS_SOLID, 1, kRed), blue(PS_SOLID, 1, kBlue);
    CPen* first = dc.SelectObject(&red);
    // A fresh DC holds stock objects, so the first selection hands back the stock black pen.
    EXPECT_EQ(first, GetStockObject(BLACK_PEN));
    dc.SetTextColor(kRed);
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    dc.SetTextColor(kBlue);
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(0, 0, 1, 1);
    dc.SaveDC();
    dc.SetTextColor(kGrey);
    // Goes back to level 1 past the second saved state, which is dropped together with it. That is
    // why the relative restore further down finds nothing left and fails.
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetTextColor(), kRed);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentPen(), &red);
    // The clip went with the state: the whole row is drawn again.
    dc.FillSolidRect(0, 0, 4, 1, kBlue);
    EXPECT_EQ(dc.GetPixel(3, 0), kBlue);
    EXPECT_FALSE(dc.RestoreDC(-1));
    // The old object after a restore is the restored one.
    EXPECT_EQ(dc.SelectObject(&blue), &red);
}

TEST(GdiState, RestoreDCSelectsTheSavedBitmapAgain)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap a, b;
    a.CreateCompatibleBitmap(&dc, 1, 1);
    b.CreateCompatibleBitmap(&dc, 1, 1);
    dc.SelectObject(&a);
    dc.SetPixel(0, 0, kRed);
    dc.SaveDC();
    EXPECT_EQ(dc.SelectObject(&b), &a);
    dc.SetPixel(0, 0, kBlue);
    // -1 means the state saved last. The selected bitmap is part of that state, so a comes back
    // with the red pixel it was given.
    dc.RestoreDC(-1);
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetCurrentBitmap(), &a);
    // b is free again and can go into another DC.
    CDC other;
    other.CreateCompatibleDC(nullptr);
    // null here only says that this DC had no bitmap before; the blue pixel read next shows that
    // the selection worked.
    EXPECT_EQ(other.SelectObject(&b), nullptr);
    EXPECT_EQ(other.GetPixel(0, 0), kBlue);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    other.SelectObject(static_cast<CBitmap*>(nullptr));
}

TEST(GdiState, ABitmapDestroyedWhileSelectedLeavesTheDC)
{
    // The common order of declarations: the DC outlives the bitmap it holds.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    {
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dc, 4, 4);
        dc.SelectObject(&bmp);
        // The saved state refers to the bitmap as well, so the bitmap's end has to clear it there
        // too. Otherwise the restore below would select a bitmap that is gone.
        dc.SaveDC();
        dc.FillSolidRect(0, 0, 4, 4, kRed);
    }
    EXPECT_EQ(dc.GetCurrentBitmap(), nullptr);
    // Without a bitmap the point (3, 3) lies outside the DC's surface, and GetPixel answers such a
    // point with -1.
    EXPECT_EQ(dc.GetPixel(3, 3), COLORREF(-1));
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetCurrentBitmap(), nullptr);
    dc.FillSolidRect(0, 0, 4, 4, kRed); // draws into the DC's own pixel, harmlessly
    // A bitmap can be selected into one DC at a time.
    CBitmap shared;
    shared.CreateCompatibleBitmap(&dc, 1, 1);
    dc.SelectObject(&shared);
    CDC other;
    other.CreateCompatibleDC(nullptr);
    // null also means failure, so the next line looks at the current bitmap to tell this apart
    // from a first selection.
    EXPECT_EQ(other.SelectObject(&shared), nullptr);
    EXPECT_EQ(other.GetCurrentBitmap(), nullptr);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

// ---- Regions --------------------------------------------------------------------

TEST(GdiRegions, ShapesCombineAndTest)
{
    // A round rectangle region is one pixel short of its rectangle at the right and bottom.
    CRgn round;
    round.CreateRoundRectRgn(0, 0, 41, 31, 16, 16);
    CRect box;
    EXPECT_EQ(round.GetRgnBox(box), COMPLEXREGION);
    // 41 by 31 was asked for and the box is 40 by 30.
    EXPECT_EQ(box, CRect(0, 0, 40, 30));
    EXPECT_FALSE(round.PtInRegion(0, 0));
    EXPECT_FALSE(round.PtInRegion(39, 29));
    EXPECT_TRUE(round.PtInRegion(20, 0));
    EXPECT_TRUE(round.PtInRegion(0, 15));
    EXPECT_TRUE(round.PtInRegion(8, 1));

    // A pentagram: its centre is covered twice, inside by winding, outside by alternation.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    CRgn winding, alternate;
    winding.CreatePolygonRgn(star, 5, WINDING);
    alternate.CreatePolygonRgn(star, 5, ALTERNATE);
    EXPECT_TRUE(winding.PtInRegion(50, 50));
    EXPECT_FALSE(alternate.PtInRegion(50, 50));
    // This tip of the star is covered once only, so it is inside by either rule.
    EXPECT_TRUE(alternate.PtInRegion(50, 10));

    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    c.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(c.PtInRegion(12, 12));
    // The point (12, 2) lies in the bounding box of the union but in neither square.
    EXPECT_FALSE(c.PtInRegion(12, 2));
    // The overlap of two rectangles is a rectangle again, hence SIMPLEREGION where the union was
    // complex.
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    c.GetRgnBox(box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_EQ(c.CombineRgn(&a, nullptr, RGN_COPY), SIMPLEREGION);
    c.GetRgnBox(box);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));
    c.OffsetRgn(100, 0);
    EXPECT_TRUE(c.PtInRegion(100, 0));
    EXPECT_FALSE(c.PtInRegion(110, 0));
    // The region c is both a source and the result. It was moved to x 100 to 109 and shares
    // nothing with a, so it ends up empty.
    EXPECT_EQ(c.CombineRgn(&a, &c, RGN_AND), NULLREGION);
}

// ---- Bitmaps and icons -----------------------------------------------------------

TEST(GdiBitmaps, ThirtyTwoBitDibRowsRunBottomUpBlueFirst)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 3;
    // A positive height means rows from the bottom up, so the first row in memory is y 1 here.
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
    ASSERT_NE(dib, nullptr);
    auto* p = static_cast<unsigned char*>(bits);
    // The first row in memory is the bottom row of the picture.
    p[0] = 0x30;
    p[1] = 0x20;
    p[2] = 0x10;
    p[3] = 0x00;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectBitmap(dib);
    // The bytes are blue, green, red and an unused one, so 0x30, 0x20, 0x10 reads as RGB(0x10,
    // 0x20, 0x30).
    EXPECT_EQ(dc.GetPixel(0, 1), RGB(0x10, 0x20, 0x30));
    dc.SetPixel(2, 0, RGB(1, 2, 3));
    // Top row, third pixel: offset one row (12 bytes) plus 8.
    EXPECT_EQ(p[12 + 8], 3);
    EXPECT_EQ(p[12 + 9], 2);
    EXPECT_EQ(p[12 + 10], 1);
    EXPECT_EQ(p[12 + 11], 0); // drawing leaves the alpha byte 0
    BITMAP bm;
    GetObject(dib, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBits, bits);
    // The bitmap leaves the DC before it is deleted.
    dc.SelectBitmap(nullptr);
    DeleteObject(dib);
}

// A copy between 32-bit DIBs carries the alpha byte; into a compatible bitmap
// only the colour goes, and back out of it the alpha byte reads 0.
TEST(GdiBitmaps, CopiesKeepTheAlphaByteOnlyBetweenThirtyTwoBitDibs)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biBitCount = 32;
    void* srcBits = nullptr;
    void* dstBits = nullptr;
    HBITMAP srcDib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &srcBits);
    HBITMAP dstDib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &dstBits);
    ASSERT_NE(srcDib, nullptr);
    ASSERT_NE(dstDib, nullptr);
    // Two pixels in memory order, with the alpha bytes 0x80 and 0xff. Neither is 0, so a lost
    // alpha byte would show in the comparison.
    const unsigned char px[8] = {0x30, 0x20, 0x10, 0x80, 0x03, 0x02, 0x01, 0xff};
    std::memcpy(srcBits, px, sizeof px);
    CDC src, dst;
    src.CreateCompatibleDC(nullptr);
    src.SelectBitmap(srcDib);
    dst.CreateCompatibleDC(nullptr);
    dst.SelectBitmap(dstDib);
    dst.BitBlt(0, 0, 2, 1, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(std::memcmp(dstBits, px, sizeof px), 0);

    Canvas canvas(2, 1, kWhite);
    canvas.dc.BitBlt(0, 0, 2, 1, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(canvas.dc.GetPixel(1, 0), RGB(0x01, 0x02, 0x03));
    // The canvas holds colour only, so the trip back overwrites the alpha bytes 0x80 and 0xff of
    // the destination with 0.
    dst.BitBlt(0, 0, 2, 1, &canvas.dc, 0, 0, SRCCOPY);
    const unsigned char back[8] = {0x30, 0x20, 0x10, 0x00, 0x03, 0x02, 0x01, 0x00};
    EXPECT_EQ(std::memcmp(dstBits, back, sizeof back), 0);
    src.SelectBitmap(nullptr);
    dst.SelectBitmap(nullptr);
    DeleteObject(srcDib);
    DeleteObject(dstDib);
}

// Large bitmaps reuse the memory of bitmaps gone before: a new one still
// starts black, and two that live together never share their pixels.
TEST(GdiBitmaps, ANewLargeBitmapStartsBlackAndOwnsItsPixels)
{
    {
        // Large and red, and gone at the end of the block: if its memory were handed out again
        // without clearing, the black checks below would find red.
        Canvas gone(400, 300, kRed);
    }
    Canvas first(300, 200, kWhite);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap second;
    ASSERT_TRUE(second.CreateCompatibleBitmap(&dc, 390, 290));
    CBitmap* old = dc.SelectObject(&second);
    for (const CPoint p : {CPoint(0, 0), CPoint(389, 289), CPoint(200, 150)})
        EXPECT_EQ(dc.GetPixel(p), kBlack) << p.x << "," << p.y;
    dc.FillSolidRect(0, 0, 390, 290, kBlue);
    // The fill of the second bitmap must leave the first one white, at its last pixel as well as
    // its first.
    EXPECT_EQ(first.dc.GetPixel(299, 199), kWhite);
    EXPECT_EQ(first.dc.GetPixel(0, 0), kWhite);
    dc.SelectObject(old);
}

TEST(GdiBitmaps, EightBitDibsIndexTheirPaletteAndRowsArePadded)
{
    // BITMAPINFO declares a single palette entry, so the buffer is made large enough for the
    // header and 256 of them.
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader = BITMAPINFOHEADER{};
    bi->bmiHeader.biWidth = 3;
    bi->bmiHeader.biHeight = 2;
    bi->bmiHeader.biBitCount = 8;
    RGBQUAD* pal = bi->bmiColors;
    pal[0] = RGBQUAD{0, 0, 0, 0};
    pal[1] = RGBQUAD{255, 0, 0, 0}; // blue
    pal[2] = RGBQUAD{0, 0, 255, 0}; // red
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits);
    auto* p = static_cast<unsigned char*>(bits);
    p[0] = 1;     // bottom row
    // Three bytes of pixels are padded to 4, so the top row starts at offset 4 and its third pixel
    // is at 4 + 2.
    p[4 + 2] = 2; // top row, rows padded to 4 bytes
    CDC src;
    src.CreateCompatibleDC(nullptr);
    src.SelectBitmap(dib);
    Canvas canvas(3, 2, kWhite);
    canvas.dc.BitBlt(0, 0, 3, 2, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.dc.GetPixel(0, 1), kBlue);
    EXPECT_EQ(canvas.dc.GetPixel(2, 0), kRed);
    // This pixel was never written. The bits of a new DIB section are 0, and entry 0 of the
    // palette is black.
    EXPECT_EQ(canvas.dc.GetPixel(1, 0), kBlack);
    src.SelectBitmap(nullptr);
    DeleteObject(dib);
}

// Drawing into 1, 4 and 8-bit DIB sections: colours go to their palette
// entry (the nearest for others), pixels not drawn on keep their index even
// where two entries share a colour or the index lies past the palette.
TEST(GdiBitmaps, PaletteDibSectionsKeepTheirIndexesThroughDrawing)
{
    struct Case {
        int bits;
        COLORREF drawn;
        int expectedIndex; // of the drawn pixel (0, 0)
        COLORREF shown;    // what the drawn pixel reads as
    };
    // The entries are white, black, red and black again, with only the first two for 1 bit.
    // Nearness by squared distance: RGB(250, 10, 10) is 25 + 100 + 100 = 225 from red, and in 1
    // bit pure red is 65025 from black but 130050 from white.
    const Case cases[] = {
        {8, RGB(255, 0, 0), 2, RGB(255, 0, 0)},
        {8, RGB(250, 10, 10), 2, RGB(255, 0, 0)}, // nearest entry
        {8, RGB(0, 0, 0), 1, RGB(0, 0, 0)},       // the first of two black entries
        {4, RGB(255, 0, 0), 2, RGB(255, 0, 0)},
        {4, RGB(240, 240, 240), 0, RGB(255, 255, 255)},
        {1, RGB(255, 0, 0), 1, RGB(0, 0, 0)}, // nearer black than white
        {1, RGB(200, 200, 200), 0, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, colour " << std::hex << c.drawn);
        const int entries = c.bits == 1 ? 2 : 4;
        std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        bi->bmiHeader = BITMAPINFOHEADER{};
        bi->bmiHeader.biWidth = 8;
        bi->bmiHeader.biHeight = -2; // top-down: row 0 first
        bi->bmiHeader.biBitCount = WORD(c.bits);
        // Only 4 entries are in use even with 8 bits, which makes the index 200 used below one
        // past the palette.
        bi->bmiHeader.biClrUsed = DWORD(entries);
        RGBQUAD* pal = bi->bmiColors;
        pal[0] = RGBQUAD{255, 255, 255, 0};
        pal[1] = RGBQUAD{0, 0, 0, 0};
        if (entries > 2) {
            pal[2] = RGBQUAD{0, 0, 255, 0}; // red
            pal[3] = RGBQUAD{0, 0, 0, 0};   // black again
        }
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits);
        ASSERT_NE(dib, nullptr);
        auto* p = static_cast<unsigned char*>(bits);
        // Reads an index straight from memory, past the DC. With 4 bits the left pixel of a pair
        // is the high half of the byte; with 1 bit the leftmost pixel is the top bit. Pixel 5 is
        // the low half of byte 2, or bit 2 of byte 0.
        const auto indexAt = [&](int x) {
            switch (c.bits) {
            case 8: return int(p[x]);
            case 4: return (p[x / 2] >> ((x % 2) ? 0 : 4)) & 0xf;
            default: return (p[x / 8] >> (7 - x % 8)) & 1;
            }
        };
        // Pixel 5 holds the second black entry; in 8 bits pixel 6 an index past the palette.
        if (c.bits == 8) {
            p[5] = 3;
            p[6] = 200;
        } else if (c.bits == 4) {
            p[2] = 0x03; // pixel 5
        } else {
            p[0] = 0x04; // pixel 5 black
        }
        const int before5 = indexAt(5);

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectBitmap(dib);
        dc.SetPixel(0, 0, c.drawn);
        EXPECT_EQ(indexAt(0), c.expectedIndex);
        EXPECT_EQ(dc.GetPixel(0, 0), c.shown);
        // Entries 1 and 3 are the same black. If drawing turned the whole picture into colours and
        // back, index 3 would return as 1, and only the index shows that.
        EXPECT_EQ(indexAt(5), before5) << "a pixel not drawn on keeps its index";
        if (c.bits == 8) {
            EXPECT_EQ(indexAt(6), 200);
            EXPECT_EQ(dc.GetPixel(6, 0), RGB(0, 0, 0)) << "an index past the palette shows black";
        }
        dc.SelectBitmap(nullptr);
        DeleteObject(dib);
    }
}

TEST(GdiBitmaps, IconsSplitIntoMaskAndColourAndDrawDisabled)
{
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(0);
    img.setPixel(1, 1, qRgb(255, 0, 0));
    img.setPixel(2, 2, qRgb(255, 255, 255));
    HBITMAP colour = CreateBitmapHandle(img.convertToFormat(QImage::Format_RGB32));
    QImage maskImg(4, 4, QImage::Format_RGB32);
    // In a mask white means transparent and black means part of the icon; only the two painted
    // pixels are set to black.
    maskImg.fill(0xffffffff);
    maskImg.setPixel(1, 1, 0xff000000);
    maskImg.setPixel(2, 2, 0xff000000);
    HBITMAP mask = CreateBitmapHandle(maskImg);
    ICONINFO made{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&made);
    ASSERT_NE(icon, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // The hotspot was given as 0, but for an icon it is the centre, 4 / 2 = 2.
    EXPECT_EQ(info.xHotspot, 2u);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectBitmap(info.hbmMask);
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack);
    dc.SelectBitmap(nullptr);

    Canvas canvas(5, 5, kGrey);
    canvas.dc.DrawIcon(0, 0, icon);
    EXPECT_EQ(canvas.dc.GetPixel(1, 1), kRed);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), kGrey);
    Canvas disabled(5, 5, kGrey);
    // A disabled icon is drawn as an embossed shape: the dark parts once in the highlight colour,
    // one pixel right and down, and once in the shadow colour in place.
    disabled.dc.DrawState(CPoint(0, 0), CSize(0, 0), icon, DST_ICON | DSS_DISABLED);
    EXPECT_EQ(disabled.dc.GetPixel(1, 1), GetSysColor(COLOR_3DSHADOW));
    // This is the highlight copy of the red pixel at (1, 1), not the icon's own white pixel at (2,
    // 2), whose copy would fall on (3, 3).
    EXPECT_EQ(disabled.dc.GetPixel(2, 2), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(disabled.dc.GetPixel(3, 3), kGrey); // white is no part of the shape
    disabled.dc.DrawState(CPoint(2, 0), CSize(0, 0), icon, DST_ICON | DSS_DISABLED);
    // With the origin at (2, 0) the red pixel lands on (3, 1) and its highlight on (4, 2).
    EXPECT_EQ(disabled.dc.GetPixel(4, 2), GetSysColor(COLOR_3DHILIGHT));

    // GetIconInfo hands out bitmaps of its own, which the caller deletes in addition to the two
    // the icon was made from.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DeleteObject(mask);
    DeleteObject(colour);
    DestroyIcon(icon);
}

// ---- Text ------------------------------------------------------------------------

namespace {

LOGFONT testFont(int height, const char* face = "Arial")
{
    LOGFONT lf;
    lf.lfHeight = height;
    // Without smoothing a pixel is either text or background, so ink can be found and rows
    // compared exactly.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    std::strncpy(lf.lfFaceName, face, sizeof(lf.lfFaceName) - 1);
    return lf;
}

// The columns that hold any text-coloured pixel.
std::vector<int> inkColumns(CDC& dc, int w, int h)
{
    // The columns come in rising order, so front() is the leftmost ink and back() the rightmost; a
    // blank canvas gives an empty list. Anything not white counts, a grey background too.
    std::vector<int> cols;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (dc.GetPixel(x, y) != kWhite) {
                cols.push_back(x);
                break;
            }
    return cols;
}

bool sameRow(CDC& a, CDC& b, int y, int w)
{
    for (int x = 0; x < w; ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y))
            return false;
    return true;
}

} // namespace

TEST(GdiText, FontsMapHeightsWeightsAndFaces)
{
    EXPECT_EQ(win::SubstituteFace("Arial"), "Liberation Sans");
    EXPECT_EQ(win::SubstituteFace("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(win::SubstituteFace("MS Shell Dlg"), "Liberation Sans");
    EXPECT_EQ(win::SubstituteFace("Courier"), "Liberation Mono");
    EXPECT_EQ(win::SubstituteFace("Verdana"), "DejaVu Sans");
    CFont arial;
    LOGFONT lf = testFont(-20);
    arial.CreateFontIndirect(&lf);
    EXPECT_EQ(QFontInfo(arial.GetQFont()).family(), "Liberation Sans");

    Canvas canvas(10, 10, kWhite);
    CDC& dc = canvas.dc;
    // A negative height is the character height: cell minus internal leading.
    dc.SelectObject(&arial);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Taking the internal leading off the cell height must give back the 20 that was asked for as
    // -20.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A positive height is the cell height.
    CFont cell;
    lf = testFont(30);
    cell.CreateFontIndirect(&lf);
    dc.SelectObject(&cell);
    dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight, 30, 1);
    CFont bold;
    lf = testFont(-20);
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfCharSet = SYMBOL_CHARSET;
    bold.CreateFontIndirect(&lf);
    dc.SelectObject(&bold);
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmUnderlined, 1);
    EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
    // Measured while the bold font is still selected, in spite of its name; the plain width to
    // compare it with is taken two lines below.
    CSize plain = dc.GetTextExtent("Mirtal");
    dc.SelectObject(&arial);
    EXPECT_GT(plain.cx, dc.GetTextExtent("Mirtal").cx);
    dc.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST(GdiText, JustificationWidensTheBlanks)
{
    Canvas canvas(200, 30, kWhite);
    CDC& dc = canvas.dc;
    CFont f;
    const LOGFONT lf = testFont(-16);
    f.CreateFontIndirect(&lf);
    dc.SelectObject(&f);
    const CSize before = dc.GetTextExtent("a b c d");
    dc.TextOut(0, 0, "a b c d");
    const std::vector<int> plainInk = inkColumns(dc, 200, 30);
    dc.FillSolidRect(0, 0, 200, 30, kWhite);
    // Spreads 10 extra pixels over 3 blanks. 10 does not divide by 3, but "a b c d" has exactly
    // three blanks, so the whole text grows by the full 10.
    dc.SetTextJustification(10, 3);
    EXPECT_EQ(dc.GetTextExtent("a b c d").cx, before.cx + 10);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, "a b c d");
    const std::vector<int> wideInk = inkColumns(dc, 200, 30);
    ASSERT_FALSE(plainInk.empty());
    ASSERT_FALSE(wideInk.empty());
    EXPECT_EQ(wideInk.front(), plainInk.front());
    // The last letter stands after all three blanks and moves by the full 10 pixels, while the
    // first letter stays where it was.
    EXPECT_EQ(wideInk.back(), plainInk.back() + 10);
    dc.SetTextJustification(0, 0);
    EXPECT_EQ(dc.GetTextExtent("a b c d").cx, before.cx);
    dc.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST(GdiText, DrawTextPrefixesAlignmentAndMeasuring)
{
    CFont f;
    const LOGFONT lf = testFont(-16);
    f.CreateFontIndirect(&lf);
    // Leaves the stock font selected afterwards, so measuring on one of these canvases later needs
    // the font selected again.
    auto draw = [&](Canvas& c, const std::function<void(CDC&)>& paint) {
        c.dc.SelectObject(&f);
        c.dc.SetBkMode(TRANSPARENT);
        paint(c.dc);
        c.dc.SelectStockObject(DEFAULT_GUI_FONT);
    };
    // "a&&b" shows "a&b".
    Canvas doubled(80, 24, kWhite), plain(80, 24, kWhite);
    draw(doubled, [](CDC& dc) {
        CRect r(0, 0, 80, 24);
        dc.DrawText("a&&b", r, DT_SINGLELINE);
    });
    draw(plain, [](CDC& dc) { dc.TextOut(0, 0, "a&b"); });
    for (int y = 0; y < 24; ++y)
        EXPECT_TRUE(sameRow(doubled.dc, plain.dc, y, 80)) << "row " << y;

    // "&File" underlines the F, just below the base line.
    Canvas prefixed(80, 24, kWhite), bare(80, 24, kWhite);
    draw(prefixed, [](CDC& dc) {
        CRect r(0, 0, 80, 24);
        dc.DrawText("&File", r, DT_SINGLELINE);
    });
    draw(bare, [](CDC& dc) { dc.TextOut(0, 0, "File"); });
    TEXTMETRIC tm;
    prefixed.dc.SelectObject(&f);
    prefixed.dc.GetTextMetrics(&tm);
    const int fWidth = prefixed.dc.GetTextExtent("F").cx;
    prefixed.dc.SelectStockObject(DEFAULT_GUI_FONT);
    // The row just below the base line is the only one in which the two pictures may differ; the
    // loop skips it and the row is checked by itself.
    const int underline = tm.tmAscent + 1;
    for (int y = 0; y < 24; ++y)
        if (y != underline) {
            EXPECT_TRUE(sameRow(prefixed.dc, bare.dc, y, 80)) << "row " << y;
        }
    for (int x = 0; x < fWidth; ++x)
        EXPECT_EQ(prefixed.dc.GetPixel(x, underline), kBlack) << x;
    // Two pixels past the F the row looks as it does without a prefix, so the line ends with its
    // letter.
    EXPECT_EQ(prefixed.dc.GetPixel(fWidth + 2, underline), bare.dc.GetPixel(fWidth + 2, underline));
    // With DT_NOPREFIX the ampersand is shown.
    Canvas noPrefix(80, 24, kWhite), amp(80, 24, kWhite);
    draw(noPrefix, [](CDC& dc) {
        CRect r(0, 0, 80, 24);
        dc.DrawText("&F", r, DT_SINGLELINE | DT_NOPREFIX);
    });
    draw(amp, [](CDC& dc) { dc.TextOut(0, 0, "&F"); });
    EXPECT_TRUE(sameRow(noPrefix.dc, amp.dc, tm.tmAscent - 2, 80));

    // Measuring, centring, word break and the end ellipsis.
    Canvas c(200, 100, kWhite);
    c.dc.SelectObject(&f);
    const CSize ext = c.dc.GetTextExtent("Mirtal");
    // DT_CALCRECT draws nothing and resizes the rectangle: the left and top stay at 10, the right
    // shrinks from 1000 to the text's end and the bottom grows to one line.
    CRect calc(10, 10, 1000, 10);
    EXPECT_EQ(c.dc.DrawText("Mirtal", calc, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(calc, CRect(10, 10, 10 + ext.cx, 10 + tm.tmHeight));
    // Five pixels more than one word, which is too little for a second, so the three words take
    // three lines. The width then shrinks to the widest line, one word.
    CRect wrap(0, 0, ext.cx + 5, 0);
    c.dc.DrawText("Mirtal Mirtal Mirtal", wrap, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(wrap.Height(), 3 * tm.tmHeight);
    EXPECT_EQ(wrap.Width(), ext.cx);
    c.dc.SetBkMode(TRANSPARENT);
    CRect centred(0, 0, 200, 40);
    // With DT_VCENTER the result is the distance from the rectangle's top to the text's bottom:
    // half of the free height plus the text's own.
    EXPECT_EQ(c.dc.DrawText("Mirtal", centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER),
              (40 - tm.tmHeight) / 2 + tm.tmHeight);
    const std::vector<int> ink = inkColumns(c.dc, 200, 40);
    ASSERT_FALSE(ink.empty());
    // A letter's ink begins a little beside its origin, hence the tolerance of 3 pixels.
    EXPECT_NEAR(ink.front(), (200 - ext.cx) / 2, 3);
    c.dc.FillSolidRect(0, 0, 200, 100, kWhite);
    CRect right(0, 0, 150, 40);
    c.dc.DrawText("Mirtal", right, DT_SINGLELINE | DT_RIGHT);
    const std::vector<int> rightInk = inkColumns(c.dc, 200, 40);
    ASSERT_FALSE(rightInk.empty());
    EXPECT_LT(rightInk.back(), 150);
    EXPECT_NEAR(rightInk.front(), 150 - ext.cx, 3);
    c.dc.FillSolidRect(0, 0, 200, 100, kWhite);
    CRect narrow(0, 0, ext.cx / 2, 30);
    c.dc.DrawText("Mirtal Mirtal", narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    const std::vector<int> cut = inkColumns(c.dc, 200, 30);
    ASSERT_FALSE(cut.empty());
    // The rectangle is half a word wide, and the dots have to fit in as well, so no ink may reach
    // its right edge.
    EXPECT_LT(cut.back(), ext.cx / 2);
    c.dc.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST(GdiText, ExtTextOutFillsClipsAndSpaces)
{
    CFont f;
    LOGFONT lf = testFont(-16);
    f.CreateFontIndirect(&lf);
    // ETO_OPAQUE fills the rectangle in the background colour; ETO_CLIPPED keeps the text inside it.
    Canvas c(80, 24, kWhite);
    c.dc.SelectObject(&f);
    c.dc.SetBkColor(kGrey);
    const CRect box(0, 0, 12, 24);
    c.dc.ExtTextOut(0, 0, ETO_OPAQUE | ETO_CLIPPED, box, "MMMM");
    EXPECT_EQ(c.dc.GetPixel(11, 23), kGrey);
    // The grey fill counts as ink here, so the last column is the rectangle's own, 12 - 1 = 11; a
    // letter running out of it would give a larger number.
    EXPECT_EQ(inkColumns(c.dc, 80, 24).back(), 11) << "nothing right of the rectangle";
    // Given advances place each character.
    Canvas spaced(80, 24, kWhite), single(80, 24, kWhite);
    for (Canvas* k : {&spaced, &single}) {
        k->dc.SelectObject(&f);
        k->dc.SetBkMode(TRANSPARENT);
    }
    // The first number is the step from the first character to the second; the last one has no
    // character after it to move.
    const int dx[2] = {30, 0};
    spaced.dc.ExtTextOut(0, 0, 0, nullptr, "ii", dx);
    single.dc.TextOut(0, 0, "i");
    const std::vector<int> one = inkColumns(single.dc, 80, 24), two = inkColumns(spaced.dc, 80, 24);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(two.front(), one.front());
    EXPECT_EQ(two.back(), one.back() + 30);
    // Strike-out draws a line through the middle of the characters.
    CFont struck;
    lf.lfStrikeOut = 1;
    struck.CreateFontIndirect(&lf);
    Canvas plain(60, 24, kWhite), crossed(60, 24, kWhite);
    plain.dc.SelectObject(&f);
    crossed.dc.SelectObject(&struck);
    TEXTMETRIC tm;
    crossed.dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmStruckOut, 1);
    plain.dc.TextOut(0, 0, "o o");
    crossed.dc.TextOut(0, 0, "o o");
    const int gap = plain.dc.GetTextExtent("o ").cx - 2; // inside the blank between the letters
    bool line = false;
    // The line shows as a pixel inked in the struck text and blank in the plain one, in a column
    // between the letters where only a line can leave ink.
    for (int y = 0; y < tm.tmAscent; ++y)
        line = line || (crossed.dc.GetPixel(gap, y) != kWhite && plain.dc.GetPixel(gap, y) == kWhite);
    EXPECT_TRUE(line);
    for (Canvas* k : {&c, &spaced, &single, &plain, &crossed})
        k->dc.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST(GdiCaps, SystemColoursAndDeviceCaps)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), RGB(171, 171, 171));
    EXPECT_EQ(GetSysColor(27), kBlack);
    for (int i = 0; i <= 26; ++i)
        EXPECT_EQ(GetSysColor(i), GetSysColor(i));
    Canvas canvas(2, 2, kWhite);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    Picture mono(1, 1, {kBlack}, 1);
    EXPECT_EQ(mono.dc.GetDeviceCaps(BITSPIXEL), 1);
    CBitmap compatible;
    // A bitmap compatible with a DC takes the kind of the bitmap selected there, so here it has 1
    // bit.
    compatible.CreateCompatibleBitmap(&mono.dc, 2, 2);
    BITMAP bm;
    compatible.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
}

namespace {

// One pixel of a same-size blit as GDI defines it: the source converted to the
// destination's kind, combined, and a monochrome result the nearer of black and white.
COLORREF blitModel(DWORD rop, COLORREF s, COLORREF d, bool srcMono, bool dstMono, COLORREF srcBk, COLORREF text,
                   COLORREF bk)
{
    // The source is converted before it is combined. A white bit takes the destination's
    // background colour and a black one its text colour; the other way, only the source's own
    // background colour becomes white.
    if (srcMono && !dstMono)
        s = s == kWhite ? bk : text;
    else if (!srcMono && dstMono)
        s = s == srcBk ? kWhite : kBlack;
    // Anything other than the three named operations is treated as XOR, so the model holds only
    // for the four that the test passes in.
    COLORREF v = rop == SRCCOPY ? s : (rop == SRCAND ? (s & d) : (rop == SRCPAINT ? (s | d) : (s ^ d)));
    if (dstMono)
        v = GetRValue(v) + GetGValue(v) + GetBValue(v) >= 383 ? kWhite : kBlack;
    return v;
}

} // namespace

// Copies, AND, OR and XOR between colour and monochrome surfaces, with a clip
// and with source rectangles that reach past the source: the pixels the
// source covers change by GDI's rule, every other one stays.
TEST(GdiBlits, SameSizeCombinationsFollowGdiRules)
{
    const int sw = 5, sh = 4, dw = 6, dh = 5;
    const COLORREF srcBk = RGB(0x20, 0xc0, 0x40), text = RGB(0x11, 0x22, 0x33), bk = RGB(0xf0, 0x80, 0x0c);
    // The source's background colour is among these, so colour to monochrome copies get both
    // values.
    const std::vector<COLORREF> palette = {srcBk, kRed, kWhite, RGB(0x7f, 0x80, 0x80), kBlack, RGB(0x35, 0xa6, 0xd9)};
    struct Geometry {
        const char* name;
        int x, y, w, h, srcX, srcY;
        bool clip;
    };
    // A negative source origin moves the covered part: with (-2, -1) and the destination at (0,
    // 0), source pixel (0, 0) lands on (2, 1), and the pixels left of or above it stay as they
    // were.
    const Geometry geometries[] = {
        {"whole source", 1, 1, sw, sh, 0, 0, false},
        {"source rectangle past its left and top", 0, 0, 4, 3, -2, -1, false},
        {"source rectangle past its right and bottom", 1, 0, 5, 5, 2, 1, false},
        {"destination past its edges", 3, 2, sw, sh, 0, 0, false},
        {"clipped", 0, 0, sw, sh, 0, 0, true},
    };
    for (const DWORD rop : {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT})
        for (const bool srcMono : {false, true})
            for (const bool dstMono : {false, true})
                for (const Geometry& g : geometries) {
                    SCOPED_TRACE(::testing::Message()
                                 << g.name << " rop " << std::hex << rop << std::dec << (srcMono ? " mono" : " colour")
                                 << " to " << (dstMono ? "mono" : "colour"));
                    std::vector<COLORREF> srcPx, dstPx;
                    // Steps of 5 through 6 colours visit each one before repeating: 0, 5, 4, 3, 2,
                    // 1. The destination starts 3 further on, so many different pairs of colours
                    // meet.
                    for (int i = 0; i < sw * sh; ++i)
                        srcPx.push_back(srcMono ? ((i * 7) % 3 ? kWhite : kBlack) : palette[size_t(i * 5 % 6)]);
                    for (int i = 0; i < dw * dh; ++i)
                        dstPx.push_back(dstMono ? (i % 2 ? kWhite : kBlack) : palette[size_t((i * 5 + 3) % 6)]);
                    Picture src(sw, sh, srcPx, srcMono ? 1 : 32);
                    Picture dst(dw, dh, dstPx, dstMono ? 1 : 32);
                    src.dc.SetBkColor(srcBk);
                    dst.dc.SetTextColor(text);
                    dst.dc.SetBkColor(bk);
                    // The destination is read back before the blit, so the model starts from what
                    // the surface really holds.
                    std::vector<COLORREF> before(size_t(dw * dh));
                    for (int i = 0; i < dw * dh; ++i)
                        before[size_t(i)] = dst.dc.GetPixel(i % dw, i / dw);
                    CRgn clip;
                    clip.CreateRectRgn(1, 1, 3, 4);
                    if (g.clip)
                        dst.dc.SelectClipRgn(&clip);
                    EXPECT_TRUE(dst.dc.BitBlt(g.x, g.y, g.w, g.h, &src.dc, g.srcX, g.srcY, rop));
                    // The clip goes before the pixels are read back, because GDI's GetPixel gives
                    // no colour outside the clipping region.
                    dst.dc.SelectClipRgn(nullptr);
                    for (int y = 0; y < dh; ++y)
                        for (int x = 0; x < dw; ++x) {
                            // Goes back from a destination pixel to its source pixel. With x 1 and
                            // srcX 2, column 4 would need source column 5, which a source 5 wide
                            // does not have, so that pixel has to keep its old colour.
                            const int sx = x - g.x + g.srcX, sy = y - g.y + g.srcY;
                            const bool covered = x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h && sx >= 0 &&
                                                 sx < sw && sy >= 0 && sy < sh &&
                                                 (!g.clip || (x >= 1 && x < 3 && y >= 1 && y < 4));
                            const COLORREF d0 = before[size_t(y * dw + x)];
                            const COLORREF want =
                                covered ? blitModel(rop, src.dc.GetPixel(sx, sy), d0, srcMono, dstMono, srcBk, text, bk)
                                        : d0;
                            EXPECT_EQ(dst.dc.GetPixel(x, y), want) << x << "," << y;
                        }
                }
}

} // namespace gdi_pixel_test
