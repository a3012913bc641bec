// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The markup: entities, runs and tags, attributes, the tag table's effects and
// the style stack.
#include "controls/PPHtmlDrawer.h"

#include <cctype>

namespace {

// The result is built in a second string in one pass, so inserted text is never searched again and
// a replacement may contain the searched text, as "&" does for "&amp;".
void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    for (size_t j; (j = s.find(from, i)) != std::string::npos; i = j + from.size())
        out.append(s, i, j - i).append(to);
    out.append(s, i, std::string::npos);
    s.swap(out);
}

bool IsAlnumDot(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; }

} // namespace

std::string CPPHtmlDrawer::PrepareText(const std::string& text) const
{
    // Sorted by name; each a plain replace-all, so "&amp;lt;" ends as "<<" (one "<").
    // The replacements are the characters themselves in UTF-8.
    static const std::pair<const char*, const char*> entities[] = {
        {"&amp;", "&"},        {"&bull;", "\u2022"},   {"&copy;", "\u00A9"}, {"&euro;", "\u20AC"},
        {"&gt;", ">"},         {"&iquest;", "\u00BF"}, {"&lt;", "<<"},       {"&nbsp;", " "},
        {"&para;", "\u00B6"},  {"&pound;", "\u00A3"},  {"&quot;", "\""},     {"&reg;", "\u00AE"},
        {"&trade;", "\u2122"},
    };
    std::string s = text;
    // The entities are handled before line ends and tabs, and text without an ampersand skips the
    // whole table.
    if (s.find('&') != std::string::npos)
        for (const auto& [entity, replacement] : entities)
            ReplaceAll(s, entity, replacement);
    // Carriage returns go first, so a Windows line end gives one break and not two.
    ReplaceAll(s, "\r", "");
    // Without conversion a line end vanishes and leaves no blank behind, so words on either side
    // of it join.
    ReplaceAll(s, "\n", m_lineBreakConversion ? "<br>" : "");
    ReplaceAll(s, "\t", m_lineBreakConversion ? "<t>" : "");
    return s;
}

// Returns the text up to the next tag and puts the tag, without its brackets, in tag; pos moves
// behind both. An empty tag means that there is only text to place this time.
std::string CPPHtmlDrawer::GetNextTag(const std::string& text, size_t& pos, std::string& tag)
{
    tag.clear();
    if (pos >= text.size()) {
        pos = text.size();
        return {};
    }
    const size_t lt = text.find('<', pos);
    if (lt == std::string::npos) {
        std::string run = text.substr(pos);
        pos = text.size();
        return run;
    }
    std::string run = text.substr(pos, lt - pos);
    // A doubled "<" stands for the character itself, which is how PrepareText writes "&lt;". For
    // "a<<b" the first call returns "a<" and the next one "b". A single "<" at the very end is
    // kept as text too.
    if (lt + 1 >= text.size() || text[lt + 1] == '<') {
        run += '<';
        pos = std::min(lt + 2, text.size());
        return run;
    }
    const size_t gt = text.find('>', lt + 1);
    if (gt == std::string::npos || gt == lt + 1) {
        // Stepping over the "<" keeps the caller's loop moving, and what follows is read as
        // ordinary text.
        pos = lt + 1;
        return run;
    }
    tag = text.substr(lt + 1, gt - lt - 1);
    pos = gt + 1;
    return run;
}

// Cuts the tag down to its name and returns the rest: "font color=red" gives "font" and
// "color=red". An equals sign directly after the name stays in the result, so "br=3" gives "=3",
// which DoBreakOrTab relies on.
std::string CPPHtmlDrawer::SplitTag(std::string& tag)
{
    const size_t end = tag.find_first_of(" =");
    if (end == std::string::npos)
        return {};
    const size_t start = tag.find_first_not_of(' ', end);
    // The attributes are copied out before the tag is shortened, as they are part of the same
    // string.
    std::string attributes = start == std::string::npos ? std::string() : tag.substr(start);
    tag.erase(end);
    return attributes;
}

// Reads one name and its value from pos on and leaves pos behind them, so repeated calls walk
// through the attributes. An empty name means the end, while an empty value with a name is an
// attribute without one.
std::string CPPHtmlDrawer::GetNextProperty(const std::string& s, size_t& pos, std::string& name)
{
    name.clear();
    while (pos < s.size() && !IsAlnumDot(s[pos]))
        ++pos;
    if (pos >= s.size())
        return {};
    size_t e = pos;
    while (e < s.size() && s[e] != ' ' && s[e] != '=')
        ++e;
    name = s.substr(pos, e - pos);
    pos = e;
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    if (pos >= s.size() || s[pos] != '=')
        return {};
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '='))
        ++pos;
    if (pos >= s.size())
        return {};
    const char quote = s[pos];
    size_t end;
    std::string value;
    // Quotes let a value contain blanks, as in face='Times New Roman', and only the same kind of
    // quote ends it. If it is missing, the value runs to the end of the string.
    if (quote == '\'' || quote == '"') {
        end = s.find(quote, pos + 1);
        if (end == std::string::npos)
            end = s.size();
        value = s.substr(pos + 1, end - pos - 1);
    } else {
        end = s.find(' ', pos);
        if (end == std::string::npos)
            end = s.size();
        value = s.substr(pos, end - pos);
    }
    // This skips the closing quote or blank, and the limit keeps pos inside the string when the
    // value ended it.
    pos = std::min(end + 1, s.size());
    return value;
}

// The name is taken by value because the slash of a closing tag is cut off before the lookup. An
// unknown name gives TAG_NONE with an empty style name, though closing is set all the same.
int CPPHtmlDrawer::GetTagId(std::string name, std::string& styleName, bool& closing) const
{
    closing = !name.empty() && name[0] == '/';
    if (closing)
        name.erase(0, 1);
    styleName.clear();
    const auto it = m_names.tags.find(name);
    if (it == m_names.tags.end())
        return TAG_NONE;
    styleName = it->second.styleName;
    return it->second.kind;
}

// Moves pos to the "<" of the tag found, or to the end of the text when there is none. Only the
// start of the tag is compared, so "table" also finds "<table border=1>", and a name with a
// leading slash finds a closing tag.
bool CPPHtmlDrawer::SearchTag(const std::string& text, size_t& pos, const std::string& name)
{
    size_t i = pos;
    while (i < text.size()) {
        const size_t lt = text.find('<', i);
        if (lt == std::string::npos)
            break;
        if (lt + 1 < text.size() && text[lt + 1] == '<') {
            i = lt + 2; // an escaped "<"
            continue;
        }
        if (text.compare(lt + 1, name.size(), name) == 0) {
            pos = lt;
            return true;
        }
        i = lt + 1;
    }
    pos = text.size();
    return false;
}

// Opening saves the style as it is before the tag changes it, under the tag's style name. Closing
// restores it only if that name is on top of the stack, so in "<b><i></b>" the last tag changes
// nothing while the italic one is open.
bool CPPHtmlDrawer::PushOrPopStyle(bool closing, const std::string& styleName)
{
    if (!closing) {
        m_style.name = styleName;
        m_styleStack.push_back(m_style);
        return true;
    }
    if (!m_styleStack.empty() && m_styleStack.back().name == styleName) {
        m_style = std::move(m_styleStack.back());
        m_styleStack.pop_back();
        return true;
    }
    return false;
}

void CPPHtmlDrawer::ApplyStyleTag(int kind, const std::string& styleName, bool closing, const std::string& attributes)
{
    // The save must come before the changes below, or closing the tag would bring back the changed
    // style.
    PushOrPopStyle(closing, styleName);
    if (!closing) {
        HtmlStyle& s = m_style;
        switch (kind) {
        // Doubling turns 400 into 800, and the limit of 900 holds when bold tags are nested.
        case TAG_BOLD: s.weight = std::min(s.weight * 2, 900); break;
        // Italic, underline and strikeout are toggled, so such a tag inside text that already has
        // the effect makes it stand out by removing it.
        case TAG_ITALIC: s.italic = !s.italic; break;
        case TAG_UNDERLINE: s.underline = !s.underline; break;
        case TAG_STRIKEOUT: s.strikeout = !s.strikeout; break;
        case TAG_LEFT: s.hAlign = 0; break;
        case TAG_CENTER: s.hAlign = 1; break;
        case TAG_RIGHT: s.hAlign = 2; break;
        case TAG_JUSTIFY: s.hAlign = 3; break;
        case TAG_BASELINE: s.vAlign = 3; break;
        case TAG_TOP: s.vAlign = 0; break;
        case TAG_VCENTER: s.vAlign = 1; break;
        case TAG_BOTTOM: s.vAlign = 2; break;
        case TAG_NEWSTYLE: ApplyCssRule(styleName, s); break;
        case TAG_FONT: {
            ForEachAttribute(attributes, [&](const std::string& name, const std::string& value) {
                if (name == "face") {
                    if (!value.empty())
                        s.face = value;
                } else if (name == "size") {
                    s.fontHeight = ParseLength(value, s.fontHeight, true);
                } else if (name == "color") {
                    s.textColor = m_enabled ? ParseColor(value, s.textColor) : m_disabledColor;
                } else if (name == "style") {
                    // A minus holds for the next letter only: "-bi" sets the weight to 400 and
                    // turns italic on.
                    bool on = true;
                    for (char c : value) {
                        int* flag = nullptr;
                        switch (c) {
                        case 'b':
                            s.weight = on ? 700 : 400;
                            on = true;
                            continue;
                        case 'i': flag = &s.italic; break;
                        case 'u': flag = &s.underline; break;
                        case 's': flag = &s.strikeout; break;
                        case 'o': flag = &s.overline; break;
                        case '-': on = false; continue;
                        case '+': on = true; continue;
                        default: continue;
                        }
                        *flag = on ? 1 : 0;
                        on = true;
                    }
                } else if (name == "weight") {
                    s.weight = ParseFontWeight(value, s.weight);
                } else if (name == "bkgnd") {
                    // A disabled drawer never fills the text background, whatever colour the
                    // markup names.
                    if (value == "transparent" || value.empty() || !m_enabled) {
                        s.bkMode = TRANSPARENT;
                    } else {
                        s.bkMode = OPAQUE;
                        s.bkColor = ParseColor(value, s.bkColor);
                    }
                }
            });
            break;
        }
        case TAG_SPAN: {
            std::string cls;
            bool found = false;
            ForEachAttribute(attributes, [&](const std::string& name, const std::string& value) {
                if (name == "class") {
                    cls = value;
                    found = true;
                }
            });
            // Classes are kept as rules with a leading dot, so class "red" looks up ".red".
            if (found)
                ApplyCssRule("." + cls, s);
            break;
        }
        case TAG_HYPERLINK: {
            // A link counts as kind 2 unless an "href" makes it kind 1. The target is cleared
            // first so that a link inside another does not take over the outer one's target.
            s.linkKind = 2;
            s.linkTarget.clear();
            ForEachAttribute(attributes, [&](const std::string& name, const std::string& value) {
                if (name == "href" || name == "msg") {
                    s.linkKind = name == "href" ? 1 : 2;
                    if (!value.empty())
                        s.linkTarget = value;
                }
            });
            // Links are numbered in the order they open. The number has to move before the
            // comparison, so that the hover rule here and the hot style in ImageEffect refer to
            // the same link.
            ++m_linkIndex;
            ApplyCssRule(m_linkIndex == m_hotLink ? "a:hover" : "a:link", s);
            break;
        }
        default: break;
        }
    }
    // The font is rebuilt after closing tags as well, because the restored style needs its own
    // font and colours back in the device context.
    SelectNewFont();
}
