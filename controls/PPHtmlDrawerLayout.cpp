// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Text layout of the drawer: runs with their fonts, word wrapping, lines and
// their alignment and justification, rules, breaks, tabs and link areas.
#include "controls/PPHtmlDrawer.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Only the plain blank is counted, as the counts serve to share out the extra width of justified
// lines.
int Blanks(const std::string& s) { return int(std::count(s.begin(), s.end(), ' ')); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string TrimRight(std::string s)
{
    while (!s.empty() && IsSpace(s.back()))
        s.pop_back();
    return s;
}

std::string TrimLeft(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    return s.substr(i);
}

// The byte after the UTF-8 character that starts at i.
size_t NextChar(const std::string& s, size_t i)
{
    ++i;
    // Continuation bytes have the form 10xxxxxx, so for a two-byte character at 0 the result is 2.
    // Cutting elsewhere would split a character.
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Transform 1 makes capitals, 2 small letters and 3 capitalises words; other values leave the text
// alone.
void Transform(std::string& s, int transform)
{
    if (transform == 1) {
        for (char& c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    } else if (transform == 2 || transform == 3) {
        // Capitalising starts from small letters, so "hELLO" becomes "Hello". A word starts at the
        // beginning of the string or after a blank, which turns "e-mail" into "E-mail".
        s = win::AsciiLower(std::move(s));
        if (transform == 3)
            for (size_t i = 0; i < s.size(); ++i)
                if ((i == 0 || s[i - 1] == ' ') && s[i] >= 'a' && s[i] <= 'z')
                    s[i] = char(s[i] - 'a' + 'A');
    }
}

} // namespace

// Brings the device context in line with m_style and must run after each change of it, as
// measuring and output both use the selected font. Without a device context there is nothing to
// do.
void CPPHtmlDrawer::SelectNewFont()
{
    if (!m_dc)
        return;
    if (m_font) {
        // The earlier font is selected back first, because a font must not be destroyed while the
        // device context still uses it.
        if (m_oldFont)
            m_dc->SelectObject(m_oldFont);
        m_font.reset();
    }
    LOGFONT lf;
    lf.lfHeight = std::clamp(m_style.fontHeight, -kMaxFontHeight, kMaxFontHeight);
    lf.lfWeight = std::clamp(m_style.weight, 0, 1000);
    lf.lfItalic = BYTE(m_style.italic != 0);
    lf.lfUnderline = BYTE(m_style.underline != 0);
    lf.lfStrikeOut = BYTE(m_style.strikeout != 0);
    lf.lfCharSet = DEFAULT_CHARSET;
    // The face name field holds 32 characters including the terminator, so longer names are cut to
    // 31.
    const size_t n = std::min<size_t>(m_style.face.size(), 31);
    m_style.face.copy(lf.lfFaceName, n);
    lf.lfFaceName[n] = '\0';
    auto font = std::make_unique<CFont>();
    // When the font cannot be created, m_font stays empty and the device context goes on with the
    // font it has.
    if (font->CreateFontIndirect(&lf)) {
        m_font = std::move(font);
        CFont* previous = m_dc->SelectObject(m_font.get());
        // Only the first font found is remembered, so m_oldFont stays the one that belongs to the
        // device context and never one made here.
        if (!m_oldFont)
            m_oldFont = previous;
    }
    m_dc->SetBkMode(m_style.bkMode == OPAQUE ? OPAQUE : TRANSPARENT);
    m_dc->SetTextColor(m_style.textColor);
    m_dc->SetBkColor(m_style.bkColor);
    // The metrics are read last, once the new font is selected, because line heights and baselines
    // are worked out from them.
    ReadMetrics();
}

// One walk over the text serves both passes: measuring fills m_lines and drawing reads the same
// entries back through m_lineIndex. Text, tags and style must therefore be the same in both. The
// size returned is that of this part alone.
void CPPHtmlDrawer::DrawHtmlString(const std::string& text, const RECT& rect, SIZE* size)
{
    m_partShadowColor = m_enabled ? m_shadowColor : m_disabledColor;
    // The part is laid out as if enclosed in "<body>" and "</body>", applied
    // apart from the text so that a "<" at either end stays the text's own.
    const std::string& part = text;
    m_outRect = rect;
    m_x = rect.left;
    m_y = rect.top;
    m_widest = 0;
    // Lines of earlier parts may precede this one in m_lines, so the first index is kept for the
    // width worked out at the end.
    const int firstLine = m_lineIndex;
    // StartLine aligns within m_outRect, which must be set before this call.
    m_x = StartLine(rect.left);
    ApplyStyleTag(TAG_NEWSTYLE, "body", false, {});

    size_t pos = 0;
    std::string tag;
    while (pos < part.size()) {
        // Each call returns the text before the next tag and the tag itself, and either may be
        // empty. It always moves pos forward, which ends the loop.
        const std::string run = GetNextTag(part, pos, tag);
        if (!run.empty())
            PlaceRun(run);
        if (tag.empty())
            continue;
        // SplitTag also shortens the tag to its bare name, so it has to run before the lookup.
        const std::string attributes = SplitTag(tag);
        std::string styleName;
        bool closing = false;
        const int kind = GetTagId(tag, styleName, closing);
        switch (kind) {
        // An unknown tag is dropped while the text around it is still shown.
        case TAG_NONE: break;
        case TAG_HLINE: DoHorzLine(attributes); break;
        case TAG_NEWLINE:
        case TAG_TABULATION: DoBreakOrTab(kind, attributes); break;
        case TAG_BITMAP:
        case TAG_ICON:
        case TAG_IMAGELIST: DoImage(kind, attributes); break;
        case TAG_STRING: DoString(attributes); break;
        default: ApplyStyleTag(kind, styleName, closing, attributes); break;
        }
    }
    ApplyStyleTag(TAG_NEWSTYLE, "body", true, {});
    // Only a line with something on it is closed here, so "abc<br>" counts as one line and not
    // two. It is marked as not wrapped because the last line of a justified text is not stretched.
    if (m_x != m_lineStartX) {
        m_line.wrapped = 0;
        NewLine(1);
    }
    m_device->Justify(m_dc, 0, 0);

    int width = m_widest;
    // A rule in percent was measured with a width of 1, so its share is added now. With a widest
    // line of 200, a line holding just a 100% rule gives 1 + 200 = 201.
    for (int i = firstLine; i < m_lineIndex && i < int(m_lines.size()); ++i) {
        const HtmlLineInfo& l = m_lines[size_t(i)];
        if (l.percentWidth)
            width = std::max(width, Clamp((long long)l.width + MulDiv(width, std::min(l.percentWidth, 100000), 100)));
    }
    size->cx = width;
    size->cy = Clamp((long long)m_y - rect.top);
}

// Each turn places as much of the run as fits and starts a new line for the rest. A turn may place
// nothing when a word does not fit behind other content, but on the fresh line WrapText takes at
// least one character, so the loop ends.
void CPPHtmlDrawer::PlaceRun(std::string run)
{
    Transform(run, m_style.textTransform);
    const int W = m_outRect.right - m_outRect.left;
    while (!run.empty()) {
        // Justification left from an earlier piece is switched off so that the run is measured at
        // its natural width.
        m_device->Justify(m_dc, 0, 0);
        const int room = Clamp((long long)W + m_outRect.left - m_x);
        const bool mayWrap = m_maxWidth > 0 && W != 0;
        SIZE sz{0, 0};
        // A long run that wraps needs no measure of its whole length.
        if (mayWrap && run.size() > 256) {
            // The first 256 bytes, extended to a whole character, are measured alone. If they are
            // already too wide the run has to wrap anyway, and only if they fit is the full length
            // measured.
            size_t cut = 256;
            while (cut < run.size() && (static_cast<unsigned char>(run[cut]) & 0xC0) == 0x80)
                ++cut;
            sz = Extent(run.substr(0, cut));
            if (sz.cx <= room)
                sz = Extent(run);
        } else {
            sz = Extent(run);
        }
        int cx = sz.cx;
        const int cy = sz.cy;
        const int y = VerticalTextPlace(cy);
        std::string piece;
        if (mayWrap && cx > room) {
            // WrapText takes the free room in r and hands back the width of the piece in it, so r
            // must not be mistaken for the room afterwards.
            int r = room;
            piece = WrapText(run, W, r);
            cx = r;
        } else {
            piece.swap(run);
        }
        if (m_measuring) {
            m_line.align = m_style.hAlign;
            m_line.spaceCount += Blanks(piece);
        } else if (cx != 0) {
            // When the width still to come equals this piece, it is the last on its line. Its
            // trailing blanks are removed so that they take no share of the justification and the
            // text ends at the edge.
            if (m_lineRoom == cx && !piece.empty() && piece.back() == ' ') {
                const std::string trimmed = TrimRight(piece);
                const int removed = cx - Extent(trimmed).cx;
                piece = trimmed;
                m_lineSpaces = Blanks(piece);
                m_lineRoom -= removed;
            }
            // The extra width is the room to the right edge less what is still to be placed: 100
            // pixels of room and 88 to come leave 12 to share among the remaining blanks.
            if (m_line.align == 3 && m_line.wrapped == 1)
                m_device->Justify(m_dc, room - m_lineRoom, m_lineSpaces);
            m_lineRoom -= cx;
            // The width is measured again after Justify, so the link area, the overline and m_x
            // follow the text as it is really drawn.
            cx = Extent(piece).cx;
            AddLinkArea(m_x, y, m_x + cx, y + cy);
            m_device->Output(m_dc, m_x, y, piece);
            // The blanks drawn are taken off, so the next piece on this line shares its extra
            // width among the remaining ones only.
            m_lineSpaces -= Blanks(piece);
            // A logical font has no overline, so it is drawn as a line, twice as thick from weight
            // 700 on.
            if (m_style.overline)
                m_drawManager.DrawLine(m_dc, m_x, y, m_x + cx, y, m_style.textColor, CPPDrawManager::PEN_SOLID,
                                       m_style.weight >= 700 ? 2 : 1);
        }
        m_x = Clamp((long long)m_x + cx);
        if (!run.empty()) {
            m_line.wrapped = 1;
            NewLine(1);
        }
    }
}

// On entry room is the free width, on return the width of the piece; text keeps what is left over.
// For "one two three" with room for "one two", the piece is "one two" and "three" remains.
std::string CPPHtmlDrawer::WrapText(std::string& text, int lineWidth, int& room)
{
    static constexpr std::string_view breaks = " -.,!:;)}]?";
    size_t kept = std::string::npos;
    for (size_t i = 1; i < text.size(); ++i) {
        if (breaks.find(text[i]) == std::string_view::npos)
            continue;
        // The width is taken without the break character itself, so a blank beyond the edge does
        // not push its word to the next line. The search stops at the first prefix that is too
        // wide, as longer ones cannot fit.
        if (Extent(text.substr(0, i)).cx <= room)
            kept = i;
        else
            break;
    }
    std::string piece;
    if (kept != std::string::npos) {
        piece = TrimRight(text.substr(0, kept + 1));
        text = TrimLeft(text.substr(kept + 1));
        room = Extent(piece).cx;
    } else if (lineWidth == room || m_x == m_lineStartX) {
        // Nothing on the line yet: cut between characters, at least one.
        size_t end = NextChar(text, 0);
        while (end < text.size()) {
            const size_t next = NextChar(text, end);
            if (Extent(text.substr(0, next)).cx > room)
                break;
            end = next;
        }
        piece = text.substr(0, end);
        text.erase(0, end);
        room = Extent(piece).cx;
    } else {
        // The word may still fit on a line of its own, so the text is left whole and the empty
        // piece tells PlaceRun to break and try again.
        room = 0;
    }
    return piece;
}

// Measuring opens a fresh entry in m_lines, while drawing loads the measured one and works out
// from it where the line begins. The returned x has to become m_x, and m_lineStartX keeps it so
// that an empty line can be recognised.
int CPPHtmlDrawer::StartLine(int x)
{
    if (m_measuring) {
        const int wrapped = m_line.wrapped;
        m_line = HtmlLineInfo{};
        m_line.align = m_style.hAlign;
        m_line.wrapped = wrapped;
        m_lines.push_back(m_line);
        m_lineStartX = x;
        return x;
    }
    // An index without a measured line gives an empty default line instead of a read outside the
    // list.
    m_line = m_lineIndex >= 0 && m_lineIndex < int(m_lines.size()) ? m_lines[size_t(m_lineIndex)] : HtmlLineInfo{};
    const int room = m_outRect.right - m_outRect.left;
    // The share of rules in percent is resolved against the real width now: in a room of 400, a
    // measured width of 1 with 50% becomes 201. This must precede the alignment, which uses the
    // full width.
    if (m_line.percentWidth)
        m_line.width = Clamp((long long)m_line.width + MulDiv(room, std::min(m_line.percentWidth, 100000), 100));
    if (m_line.align == 3 && m_line.wrapped)
        m_device->Justify(m_dc, room - m_line.width, m_line.spaceCount);
    else
        m_device->Justify(m_dc, 0, 0);
    // Both counters run down while the line is drawn, which is how PlaceRun finds the last piece
    // and the blanks still open.
    m_lineRoom = m_line.width;
    m_lineSpaces = m_line.spaceCount;
    // A line of 120 in a room of 200 starts 40 pixels in when centred and 80 when set right. Left
    // and justified lines start at the edge.
    if (m_line.align == 1)
        x = m_outRect.left + (room - m_line.width) / 2;
    else if (m_line.align == 2)
        x = m_outRect.left + room - m_line.width;
    m_lineStartX = x;
    return x;
}

// Callers set the wrapped mark first, because measuring stores the line here. Drawing stores
// nothing and only moves on by the height that was measured.
void CPPHtmlDrawer::NewLine(int count)
{
    if (m_measuring) {
        // A line without content gets the height of the current font, so an empty line still takes
        // up space.
        if (m_line.height == 0)
            m_line.height = m_tm.tmHeight;
        const int width = Clamp((long long)m_x - m_outRect.left);
        m_widest = std::max(m_widest, width);
        m_line.width = width;
        // Until now the height covered only the part above the baseline; with 12 above and 4
        // below, the finished line is 16 high.
        m_line.height = Clamp((long long)m_line.height + m_line.descent, kMaxLength);
        if (m_lineIndex < int(m_lines.size()))
            m_lines[size_t(m_lineIndex)] = m_line;
        else
            m_lines.push_back(m_line);
    }
    ++m_lineIndex;
    // Several breaks at once move down by that many line heights but use a single entry in
    // m_lines. The height must be read before StartLine replaces m_line, and a count of 0 still
    // moves one line.
    m_y = Clamp((long long)m_y + (long long)std::clamp(count, 1, kMaxRepeat) * m_line.height);
    m_x = StartLine(m_outRect.left);
}

// Measuring only gathers the largest ascent and descent of the line; the place it returns matters
// just when drawing, once the height of the whole line is known.
int CPPHtmlDrawer::VerticalTextPlace(int h)
{
    if (m_measuring) {
        m_line.descent = std::max<int>(m_line.descent, h - m_tm.tmAscent);
        m_line.height = std::max<int>(m_line.height, m_tm.tmAscent);
        return m_y;
    }
    switch (m_style.vAlign) {
    case 1: return m_y + (m_line.height - m_tm.tmHeight) / 2;
    case 2: return m_y + m_line.height - m_tm.tmAscent;
    // This puts the baseline at the line's height less its descent, whatever the font. With a
    // height of 30, a descent of 4 and an ascent of 13, the text starts 13 down and its baseline
    // lies at 26.
    case 3: return m_y + m_line.height - m_line.descent - m_tm.tmAscent;
    default: return m_y;
    }
}

int CPPHtmlDrawer::VerticalImagePlace(int h)
{
    if (m_measuring) {
        // The image counts as standing on the baseline, and NewLine adds the descent of the text
        // below it.
        m_line.height = std::max(m_line.height, h);
        return m_y;
    }
    switch (m_style.vAlign) {
    case 1: return m_y + (m_line.height - h) / 2;
    case 2: return m_y + m_line.height - h;
    // The lower edge rests on the same baseline as the text: an image 10 high in a line of 30 with
    // descent 4 starts at 16 and ends at 26.
    case 3: return m_y + m_line.height - m_line.descent - h;
    default: return m_y;
    }
}

void CPPHtmlDrawer::DoHorzLine(const std::string& attributes)
{
    // The "hr" rule is applied to a copy, so the text after the rule keeps its own style.
    HtmlStyle s = m_style;
    ApplyCssRule("hr", s);
    COLORREF color = s.textColor;
    int thickness = 1, width = 100;
    bool percent = true;
    ForEachAttribute(attributes, [&](const std::string& name, const std::string& value) {
        if (name == "width") {
            percent = !value.empty() && value.back() == '%';
            width = ParseLength(value, 100, false);
        } else if (name == "size") {
            thickness = ParseLength(value, thickness, false);
        } else if (name == "color") {
            color = m_enabled ? ParseColor(value, color) : m_disabledColor;
        }
    });
    thickness = std::clamp(thickness, 0, kMaxImageSide);
    width = std::max(width, 0);
    const int W = m_outRect.right - m_outRect.left;
    if (percent) {
        if (m_measuring) {
            // The final width is not known while measuring, so the rule takes one pixel and its
            // percentage is kept with the line for StartLine and DrawHtmlString to resolve.
            // Several rules on one line add up.
            m_line.percentWidth = Clamp((long long)m_line.percentWidth + width, 100000);
            width = 1;
        } else {
            width = MulDiv(W, width, 100);
        }
    }
    if (m_measuring) {
        // The extra 8 pixels keep the rule clear of the lines around it, as it is drawn at half
        // the height of its line.
        m_line.height = std::max(m_line.height, thickness + 8);
        m_line.align = m_style.hAlign;
    } else {
        const int y = m_y + m_line.height / 2;
        m_drawManager.DrawLine(m_dc, m_x, y, m_x + width, y, color, CPPDrawManager::PEN_SOLID, thickness);
    }
    m_x = Clamp((long long)m_x + width);
}

void CPPHtmlDrawer::DoBreakOrTab(int kind, const std::string& attributes)
{
    // SplitTag leaves the equals sign in front, so for "<br=3>" the attributes are "=3" and the
    // first character is skipped. A bare tag counts once.
    int count = attributes.empty() ? 1 : ParseLength(attributes.substr(1), 1, false);
    count = std::clamp(count, 0, kMaxRepeat);
    if (kind == TAG_NEWLINE) {
        // A break asked for by the markup ends the paragraph, so the line before it is not
        // stretched when justified.
        m_line.wrapped = 0;
        NewLine(count);
    } else {
        TabStop(count);
    }
}

// Stops are counted from the left edge of the part. With stops every 50 and an offset of 70, the
// first tab goes to 100 and a second one to 150; at a stop, each tab is a full step.
void CPPHtmlDrawer::TabStop(int count)
{
    // Besides switching tabs off, this keeps the remainder below from dividing by zero.
    if (m_tabSize <= 0)
        return;
    const int r = (m_x - m_outRect.left) % m_tabSize;
    if (r != 0) {
        // The remainder is negative when m_x lies left of the edge, and then moving by its amount
        // reaches the next stop to the right.
        m_x = Clamp((long long)m_x + (r > 0 ? m_tabSize - r : -r));
        count = std::max(count - 1, 0);
    }
    m_x = Clamp((long long)m_x + (long long)count * m_tabSize);
}

// Areas are recorded only while drawing, when positions are final. A link that spans several
// pieces or lines gets one area for each, all with the same link index.
void CPPHtmlDrawer::AddLinkArea(int left, int top, int right, int bottom)
{
    if (m_style.linkKind == 0 || m_measuring)
        return;
    m_linkAreas.push_back(
        HtmlLinkArea{RECT{left, top, right, bottom}, m_style.linkKind, m_linkIndex, m_style.linkTarget});
}
