// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// DrawText's lines: word breaks and the end ellipsis give the lines a plain
// character-by-character search gives (the search of the reference below),
// drawn to the same pixels; and a very long line costs no more than its length.
#include "platform/win/Dc.h"
#include "platform/win/Gdi.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// DrawText is compared with a slow but simple model of its line breaking. For each text, width and
// format one canvas is drawn by DrawText, while referenceLines works out the lines for a second
// canvas, which draws them one by one with TextOut; the two must match in every pixel. Both sides
// measure with the same font, so the expectation does not depend on fixed text widths. A last test
// compares a path of a million characters with its own first 200 characters.
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    CFont font;
    int w, h;
    Canvas(int width, int height) : w(width), h(height)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, kWhite);
        font.CreatePointFont(90, "DejaVu Sans");
        dc.SelectObject(&font);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
    }
    ~Canvas()
    {
        // The font and the bitmap are members declared after the DC and so are destroyed before
        // it; both are taken out of the DC here first.
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        dc.SelectObject(old);
    }
    std::vector<COLORREF> pixels()
    {
        std::vector<COLORREF> p;
        p.reserve(size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.push_back(dc.GetPixel(x, y));
        return p;
    }
};

// The lines of a paragraph as a search that measures every longer piece from
// its start finds them (no prefixes, no tabs): words while they fit, a word
// wider than the line alone, then "..." after the longest beginning that fits.
std::vector<std::string> referenceLines(CDC& dc, const std::string& text, int width, bool wordBreak, bool ellipsis)
{
    // Working on a QString makes one step one UTF-16 unit, not one UTF-8 byte, so the ü of "Grüße"
    // is measured and chopped whole.
    const QString shown = QString::fromStdString(text);
    auto extent = [&](const QString& t) { return int(dc.GetTextExtent(t.toStdString()).cx); };
    std::vector<QString> lines;
    if (!wordBreak || extent(shown) <= width) {
        lines.push_back(shown);
    } else {
        int start = 0;
        while (start < shown.size()) {
            int end = start;
            int lastBreak = -1;
            // Stops at the first character that makes the piece too wide. The test end > start
            // lets one character through at any width, so even a width of 1 moves forward. A blank
            // is noted as a break before it is measured, so a blank that itself no longer fits
            // still ends the line.
            while (end < shown.size()) {
                if (shown[end] == QLatin1Char(' '))
                    lastBreak = end;
                if (extent(shown.mid(start, end - start + 1)) > width && end > start)
                    break;
                ++end;
            }
            // A blank after the start takes the line back to it; with no blank at all the word
            // runs on to its end, wider than the line. If the only blank is the start itself,
            // neither branch applies and the line is cut where it stopped fitting: " leading" at
            // width 1 gives an empty first line, then the whole word.
            if (end < shown.size() && lastBreak > start)
                end = lastBreak;
            else if (end < shown.size() && lastBreak < 0)
                while (end < shown.size() && shown[end] != QLatin1Char(' '))
                    ++end;
            QString piece = shown.mid(start, end - start);
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.push_back(piece);
            // Blanks at a break belong to neither line. Only the first line can therefore begin
            // with a blank.
            start = end;
            while (start < shown.size() && shown[start] == QLatin1Char(' '))
                ++start;
        }
    }
    std::vector<std::string> out;
    for (QString l : lines) {
        if (ellipsis && extent(l) > width) {
            // May chop down to nothing, and then "..." stands alone even where it is wider than
            // the line, as at width 1.
            while (!l.isEmpty() && extent(l + "...") > width)
                l.chop(1);
            l += "...";
        }
        out.push_back(l.toStdString());
    }
    return out;
}

TEST(DrawText, WordBreaksAndEllipsisDrawTheLinesOfACharacterByCharacterSearch)
{
    const std::string texts[] = {
        "The quick brown fox jumps over the lazy dog",
        "Supercalifragilisticexpialidocious is one long word",
        " leading blank and   several   blanks   between",
        "/music/Singing Calls/ESP 1234 - A Title That Runs Longer Than Any Column Is Wide.mp3",
        "a b c d e f g h i j k l m n o p q r s t u v w x y z",
        "Grüße aus Köln: Straße, Größe, Maß",
        "x",
        "",
    };
    const int widths[] = {1, 12, 40, 73, 120, 230};
    struct Format {
        UINT flags;
        bool wordBreak, ellipsis;
    };
    const Format formats[] = {
        {DT_WORDBREAK | DT_NOPREFIX, true, false},
        {DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX, true, true},
        {DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, false, true},
        {DT_END_ELLIPSIS | DT_NOPREFIX | DT_RIGHT, false, true},
    };
    for (const std::string& text : texts)
        for (int width : widths)
            for (const Format& f : formats) {
                Canvas drawn(260, 160);
                Canvas expected(260, 160);
                CRect box(4, 2, 4 + width, 150);
                drawn.dc.DrawText(text, &box, f.flags);

                const std::vector<std::string> lines =
                    referenceLines(expected.dc, text, width, f.wordBreak, f.ellipsis);
                // The step from line to line is the height of a text extent, which is the same for
                // any text in one font.
                const int lineHeight = expected.dc.GetTextExtent("Xg").cy;
                const UINT align = f.flags & DT_RIGHT;
                for (size_t i = 0; i < lines.size(); ++i) {
                    const int top = box.top + int(i) * lineHeight;
                    // A line that begins at or below the bottom is left out, while one that begins
                    // above it is drawn and cut by the clip.
                    if (top >= box.bottom)
                        break;
                    // Each line clipped to the whole box, as DrawText clips.
                    CRgn clip;
                    clip.CreateRectRgn(box.left, box.top, box.right, box.bottom);
                    expected.dc.SelectClipRgn(&clip);
                    const int w = expected.dc.GetTextExtent(lines[i]).cx;
                    // For a line wider than the box this x lies left of the box, and the clip cuts
                    // the line's beginning.
                    const int x = align ? box.right - w : box.left;
                    expected.dc.TextOut(x, top, lines[i]);
                    expected.dc.SelectClipRgn(nullptr);
                }
                EXPECT_TRUE(drawn.pixels() == expected.pixels())
                    << "\"" << text << "\" in " << width << " px, format " << f.flags;

                CRect measured(0, 0, width, 0);
                const int height = drawn.dc.DrawText(text, &measured, (f.flags & ~DT_END_ELLIPSIS) | DT_CALCRECT);
                // The ellipsis flag was taken out for measuring, so heights are compared only for
                // formats that had none. An empty text counts as one line here.
                if (!f.ellipsis) {
                    EXPECT_EQ(height, lineHeight * int(lines.size())) << text << " in " << width;
                }
            }
}

TEST(DrawText, ALineOfAMegabyteIsCutWithItsEllipsisLikeAShortOne)
{
    Canvas longLine(200, 20);
    Canvas shortLine(200, 20);
    std::string path = "/music/";
    // Each folder is named after the length so far, so the names differ: "/music/" has 7
    // characters, which gives "Folder 7/" and then "Folder 16/".
    while (path.size() < 1000000)
        path += "Folder " + std::to_string(path.size()) + "/";
    CRect box(0, 0, 180, 18);
    longLine.dc.DrawText(path, &box, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // Equal pixels need the first 200 characters to be wider than the 180 pixel box already, so
    // that both texts are cut at the same place. The canvas is 20 pixels wider than the box and
    // would show text running out of it.
    shortLine.dc.DrawText(path.substr(0, 200), &box, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_TRUE(longLine.pixels() == shortLine.pixels()) << "only the beginning that fits is shown";
}

} // namespace
