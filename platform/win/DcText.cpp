// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Dc.h"
#include "platform/win/DcImpl.h"

#include "platform/win/Display.h"
#include "platform/win/Wnd.h"
#include "platform/win/WndImpl.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QVariant>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

using win::detail::DibToImage;
using win::detail::ImageToDib;
using win::detail::MonoOf;
using namespace win::detail::dc;

// ---- Text -----------------------------------------------------------------------------

namespace {

// Extra pixels of the justification for each blank of a text.
std::vector<int> justification(const QString& t, int extra, int breaks)
{
    std::vector<int> add(size_t(t.size()), 0);
    if (extra == 0 || breaks <= 0)
        return add;
    int seen = 0;
    for (int i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char(' ')) {
            if (seen >= breaks)
                break;
            add[size_t(i)] = extra / breaks + (seen < std::abs(extra % breaks) ? (extra < 0 ? -1 : 1) : 0);
            ++seen;
        }
    return add;
}

} // namespace

BOOL CDC::SetTextJustification(int extra, int breakCount)
{
    m_state->justifyExtra = breakCount > 0 ? extra : 0;
    m_state->justifyBreaks = breakCount;
    return TRUE;
}

BOOL CDC::GetTextExtentPoint32(const std::string& text, SIZE* size) const
{
    if (!size)
        return FALSE;
    const QFontMetrics fm(font());
    const QString t = QString::fromStdString(text);
    int w = fm.horizontalAdvance(t);
    for (int a : justification(t, m_state->justifyExtra, m_state->justifyBreaks))
        w += a;
    size->cx = w;
    size->cy = fm.ascent() + fm.descent();
    return TRUE;
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    SIZE s;
    GetTextExtentPoint32(text, &s);
    return CSize(s);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFont f = font();
    const QFontMetrics fm(f);
    *tm = TEXTMETRIC{};
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max(0, int(tm->tmHeight) - f.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = f.weight();
    tm->tmItalic = f.italic() ? 1 : 0;
    tm->tmUnderlined = f.underline() ? 1 : 0;
    tm->tmStruckOut = f.strikeOut() ? 1 : 0;
    tm->tmCharSet = m_state->font ? m_state->logFont.lfCharSet : DEFAULT_CHARSET;
    // The low bit set means a variable pitch (GDI's name for it says the opposite).
    tm->tmPitchAndFamily = BYTE(f.fixedPitch() ? 0 : 1);
    const QPoint dpi(win::CurrentDisplay().dpiX, win::CurrentDisplay().dpiY);
    tm->tmDigitizedAspectX = dpi.x();
    tm->tmDigitizedAspectY = dpi.y();
    return TRUE;
}

void CDC::textLine(int x, int y, const QString& text, int prefixAt, bool)
{
    if (m_target->info)
        return;
    const State& s = *m_state;
    const QFont f = font();
    const QFontMetrics fm(f);
    const std::vector<int> add = justification(text, s.justifyExtra, s.justifyBreaks);
    int width = fm.horizontalAdvance(text);
    for (int a : add)
        width += a;
    const bool mono = IsMonochrome();
    const COLORREF textColor = mono ? colorOf(MonoOf(rawOf(s.text))) : s.text;
    if (s.bkMode == OPAQUE)
        fillDeviceRect(QRect(x, y, width, fm.ascent() + fm.descent()), s.bk);
    paintWithPainter([&](QPainter& p) {
        QFont pf = f;
        if (mono)
            pf.setStyleStrategy(QFont::NoAntialias);
        p.setFont(pf);
        p.setPen(qcolor(textColor));
        bool justified = false;
        for (int a : add)
            justified = justified || a != 0;
        if (!justified) {
            p.drawText(QPoint(x, y + fm.ascent()), text);
        } else {
            // Word by word, each blank widened by its share.
            const QFontMetricsF fmf(pf);
            qreal cx = x;
            int start = 0;
            for (int i = 0; i <= text.size(); ++i) {
                if (i == text.size() || text[i] == QLatin1Char(' ')) {
                    const QString part = text.mid(start, i - start);
                    p.drawText(QPointF(cx, y + fm.ascent()), part);
                    cx += fmf.horizontalAdvance(text.mid(start, i - start + (i < text.size() ? 1 : 0)));
                    if (i < text.size())
                        cx += add[size_t(i)];
                    start = i + 1;
                }
            }
        }
        if (prefixAt >= 0 && prefixAt < text.size()) {
            // The prefixed character is underlined just below the base line.
            const int left = x + fm.horizontalAdvance(text.left(prefixAt));
            const int w = fm.horizontalAdvance(text.mid(prefixAt, 1));
            p.fillRect(QRect(left, y + fm.ascent() + 1, std::max(1, w), 1), qcolor(textColor));
        }
    });
}

BOOL CDC::TextOut(int x, int y, const std::string& text) { return ExtTextOut(x, y, 0, nullptr, text, nullptr); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const std::string& text, const int* dx)
{
    if (m_target->info)
        return TRUE;
    GUARD_TARGET();
    State& s = *m_state;
    const QString t = QString::fromStdString(text);
    const QFontMetrics fm(font());
    if ((options & ETO_OPAQUE) && rect)
        fillDeviceRect(toDevice(rect->left, rect->top, rect->right, rect->bottom), s.bk);
    SIZE ext;
    GetTextExtentPoint32(text, &ext);
    if (dx) {
        ext.cx = 0;
        for (int i = 0; i < t.size(); ++i)
            ext.cx += dx[i];
    }
    QPoint p = (s.textAlign & TA_UPDATECP) ? toDevice(s.pos.x, s.pos.y) : toDevice(x, y);
    const UINT h = s.textAlign & TA_CENTER;
    if (h == TA_CENTER)
        p.rx() -= ext.cx / 2;
    else if (h == TA_RIGHT)
        p.rx() -= ext.cx;
    if ((s.textAlign & TA_BASELINE) == TA_BASELINE)
        p.ry() -= fm.ascent();
    else if (s.textAlign & TA_BOTTOM)
        p.ry() -= fm.ascent() + fm.descent();
    std::optional<QRegion> savedClip = s.clip;
    if ((options & ETO_CLIPPED) && rect) {
        const QRegion r(toDevice(rect->left, rect->top, rect->right, rect->bottom));
        s.clip = s.clip ? (*s.clip & r) : r;
    }
    const int saveMode = s.bkMode;
    if ((options & ETO_OPAQUE) && rect)
        s.bkMode = TRANSPARENT;
    if (dx) {
        int cx = p.x();
        for (int i = 0; i < t.size(); ++i) {
            textLine(cx, p.y(), t.mid(i, 1), -1);
            cx += dx[i];
        }
    } else {
        textLine(p.x(), p.y(), t, -1);
    }
    s.bkMode = saveMode;
    s.clip = savedClip;
    if (s.textAlign & TA_UPDATECP)
        s.pos.x += ext.cx;
    return TRUE;
}

namespace {

// "&&" is an ampersand; "&x" shows x underlined. Returns the text shown and
// the index of the underlined character (-1 for none).
QString stripPrefix(const QString& in, int& underline, bool hide)
{
    QString out;
    underline = -1;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == QLatin1Char('&')) {
            if (i + 1 < in.size() && in[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
                continue;
            }
            if (i + 1 < in.size()) {
                if (!hide)
                    underline = int(out.size());
                continue;
            }
            continue; // a lone "&" at the end shows nothing
        }
        out += in[i];
    }
    return out;
}

} // namespace

namespace {

// Measures pieces of one text as GetTextExtentPoint32 does, and finds where a
// piece passes a width without measuring the whole rest of the text each time:
// per-character advances (cached) give a first bound, exact measures only the
// short piece near the edge. Widths grow with the length of a piece, so the
// edge found by halving is the one a character-by-character search finds.
class TextMeasure {
public:
    TextMeasure(const QFont& font, int justifyExtra, int justifyBreaks)
        : m_fm(font), m_fmf(font), m_extra(justifyExtra), m_breaks(justifyBreaks)
    {
        m_latin.fill(-1.0);
        m_widest = std::max(1, m_fm.maxWidth());
    }

    int Width(const QString& t) const
    {
        int w = m_fm.horizontalAdvance(t);
        if (m_extra != 0 && m_breaks > 0)
            for (int a : justification(t, m_extra, m_breaks))
                w += a;
        return w;
    }

    // A length n of the text from `from` on whose piece is wider than limit, or
    // the rest of the text when no such piece is found: no longer piece fits.
    int Reach(const QString& s, int from, int limit)
    {
        const int rest = int(s.size()) - from;
        const double bound = 2.0 * std::max(limit, 0) + 4.0 * m_widest + 8.0;
        double sum = 0;
        int n = 0;
        // Characters without width are counted too, so the first guess stays short.
        const int cap = 2 * std::max(limit, 0) + 64;
        while (n < rest && sum <= bound && n < cap)
            sum += advance(s[from + n++]);
        while (n < rest && Width(s.mid(from, n)) <= limit)
            n = int(std::min<qsizetype>(rest, qsizetype(n) * 2 + 16));
        return n;
    }

    // Where a piece from `from` on passes the width by the characters' own
    // advances alone: the first index past `from` whose character carries it
    // over, or the end of the text. No exact measure.
    int EstimatedEdge(const QString& s, int from, int limit)
    {
        double sum = from < s.size() ? advance(s[from]) : 0;
        for (int i = from + 1; i < s.size(); ++i) {
            sum += advance(s[i]);
            if (sum > limit)
                return i;
        }
        return int(s.size());
    }

private:
    double advance(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= m_latin.size())
            return m_fmf.horizontalAdvance(c);
        if (m_latin[u] < 0)
            m_latin[u] = m_fmf.horizontalAdvance(c);
        return m_latin[u];
    }

    QFontMetrics m_fm;
    QFontMetricsF m_fmf;
    int m_extra;
    int m_breaks;
    int m_widest = 1;
    std::array<double, 256> m_latin{};
};

} // namespace

int CDC::DrawText(const std::string& text, LPRECT rect, UINT format)
{
    if (!rect)
        return 0;
    GUARD_TARGET();
    const QFontMetrics fm(font());
    const int lineHeight = fm.ascent() + fm.descent();
    const int width = rect->right - rect->left;
    QString all = QString::fromStdString(text);
    if (format & DT_EXPANDTABS)
        all.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
    TextMeasure measure(font(), m_state->justifyExtra, m_state->justifyBreaks);
    auto extent = [&](const QString& t) { return measure.Width(t); };
    // Whether the whole text fits the width, measured only as far as needed.
    auto fits = [&](const QString& t) { return measure.Reach(t, 0, width) >= int(t.size()) && extent(t) <= width; };
    // Lines of the text, each with its underlined character.
    struct Line {
        QString text;
        int prefix = -1;
    };
    std::vector<Line> lines;
    // Drawn into its box, a text shows only the lines the box holds: the lines
    // below it are counted (for the height answered) but not measured exactly.
    const bool boxed = !(format & (DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE));
    const size_t shownLines = boxed && lineHeight > 0
                                  ? size_t(std::max(0, (rect->bottom - rect->top + lineHeight - 1) / lineHeight))
                                  : std::numeric_limits<size_t>::max();
    QStringList paragraphs;
    if (format & DT_SINGLELINE) {
        QString one = all;
        one.remove(QLatin1Char('\r'));
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        paragraphs << one;
    } else {
        all.remove(QLatin1Char('\r'));
        paragraphs = all.split(QLatin1Char('\n'));
    }
    for (const QString& para : paragraphs) {
        int prefix = -1;
        const QString shown = (format & DT_NOPREFIX) ? para : stripPrefix(para, prefix, format & DT_HIDEPREFIX);
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || fits(shown)) {
            lines.push_back({shown, prefix});
            continue;
        }
        // Words go on a line while they fit; a word wider than the line stands alone.
        const int size = int(shown.size());
        int start = 0;
        while (start < size) {
            // The first character that carries the piece from start past the width
            // (never start itself), or the end when the rest fits.
            int end = size;
            if (lines.size() >= shownLines) {
                end = measure.EstimatedEdge(shown, start, width);
            } else if (const int reach = measure.Reach(shown, start, width);
                       start + reach < size || extent(shown.mid(start)) > width) {
                int lo = start + 1;
                int hi = std::max(lo, start + reach - 1);
                while (lo < hi) {
                    const int mid = lo + (hi - lo) / 2;
                    if (extent(shown.mid(start, mid - start + 1)) > width)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                end = std::min(lo, size);
            }
            // The last blank up to that character.
            int lastBreak = end < size ? int(shown.lastIndexOf(QLatin1Char(' '), end)) : -1;
            if (end >= size && size > start)
                lastBreak = int(shown.lastIndexOf(QLatin1Char(' '), size - 1));
            if (lastBreak < start)
                lastBreak = -1;
            if (end < size && lastBreak > start)
                end = lastBreak;
            else if (end < size && lastBreak < 0) {
                // No blank before the edge: the word runs on to its end.
                while (end < size && shown[end] != QLatin1Char(' '))
                    ++end;
            }
            QString piece = shown.mid(start, end - start);
            const int piecePrefix = (prefix >= start && prefix < end) ? prefix - start : -1;
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.push_back({piece, piecePrefix});
            start = end;
            while (start < size && shown[start] == QLatin1Char(' '))
                ++start;
        }
    }
    if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT)) {
        for (size_t i = 0; i < lines.size() && i < shownLines; ++i) {
            Line& l = lines[i];
            const int reach = measure.Reach(l.text, 0, width);
            if (reach >= int(l.text.size()) && extent(l.text) <= width)
                continue;
            // The longest beginning that fits with "..." after it; only the
            // piece that reaches past the width can hold it.
            int lo = 0;
            int hi = std::min(reach, int(l.text.size()));
            while (lo < hi) {
                const int mid = lo + (hi - lo + 1) / 2;
                if (extent(l.text.left(mid) + "...") <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            l.text = l.text.left(lo) + "...";
            if (l.prefix >= lo)
                l.prefix = -1;
        }
    }
    const int height = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, extent(l.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    State& s = *m_state;
    const std::optional<QRegion> savedClip = s.clip;
    if (!(format & DT_NOCLIP)) {
        const QRegion r(toDevice(rect->left, rect->top, rect->right, rect->bottom));
        s.clip = s.clip ? (*s.clip & r) : r;
    }
    const int top = y;
    const bool clipped = !(format & DT_NOCLIP);
    for (const Line& l : lines) {
        // Lines the clip leaves out entirely are not drawn.
        if (clipped && (y >= rect->bottom || y + lineHeight <= rect->top)) {
            y += lineHeight;
            continue;
        }
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - extent(l.text)) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - extent(l.text);
        const QPoint p = toDevice(x, y);
        textLine(p.x(), p.y(), l.text, l.prefix);
        y += lineHeight;
    }
    s.clip = savedClip;
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top + height : height;
}
