// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/TagTemplate.h"

#include <cstring>
#include <vector>

namespace audio {

namespace {

// UTF-8 decoding that passes bytes of broken sequences through one by one.
std::vector<char32_t> decode(const std::string& s)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; a stray continuation byte or a lead
        // byte of 0xF8 and up gives 0 and goes the broken way below.
        int len = b < 0x80 ? 1 : ((b >> 5) == 6 ? 2 : ((b >> 4) == 14 ? 3 : ((b >> 3) == 30 ? 4 : 0)));
        // The lead byte gives its low bits, then six more come from each continuation byte: C3 A9
        // starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? b : (len == 2 ? (b & 0x1F) : (len == 3 ? (b & 0x0F) : (b & 0x07)));
        // A sequence cut off by the end of the string counts as broken, which also keeps the loop
        // below inside the string.
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xDC00 + b); // kept apart, written back as the byte itself
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

std::string encode(const std::vector<char32_t>& cps)
{
    std::string s;
    for (char32_t cp : cps) {
        // This test has to come before the three-byte branch, which would otherwise turn one kept
        // byte into three.
        if (cp >= 0xDC80 && cp <= 0xDCFF) {
            s += char(cp - 0xDC00);
        } else if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }
    return s;
}

// Case pairs of Latin-1 and Latin Extended-A, which covers the languages of
// the song titles the program meets; other scripts keep their case.
bool pairedEvenUpper(char32_t cp) { return (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177); }
// In these two ranges the capital has the odd code, as 0x17D before 0x17E; in the ranges above it
// has the even one.
bool pairedOddUpper(char32_t cp) { return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E); }

char32_t toUpper(char32_t cp)
{
    // 0xF7 is the division sign in the middle of the small letters and has no capital.
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
        return cp - 0x20;
    // The capital of this letter lies outside Latin-1; taking 0x20 off would give 0xDF, another
    // small letter.
    if (cp == 0xFF)
        return 0x178;
    if (pairedEvenUpper(cp) && (cp & 1))
        return cp - 1;
    if (pairedOddUpper(cp) && !(cp & 1))
        return cp - 1;
    return cp;
}

char32_t toLower(char32_t cp)
{
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        return cp + 0x20;
    if (cp == 0x178)
        return 0xFF;
    if (pairedEvenUpper(cp) && !(cp & 1))
        return cp + 1;
    if (pairedOddUpper(cp) && (cp & 1))
        return cp + 1;
    return cp;
}

// Letters and digits continue a word, and so does an apostrophe ("Don't").
bool continuesWord(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '\'';
    // The typographic apostrophe lies in the punctuation block refused below, so it is let through
    // first.
    if (cp == 0x2019)
        return true;
    if (cp <= 0xBF)
        return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
    // The multiplication and division signs, general punctuation and kept broken bytes end a word.
    if (cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp <= 0x206F) || (cp >= 0xDC80 && cp <= 0xDCFF))
        return false;
    return true;
}

bool isFunction(const std::string& code)
{
    return code == "IFV1" || code == "IFV2" || code == "ITRM" || code == "ICAP";
}

// A recursive reader with one cursor, m_i, shared by the nested calls: sequence() meets a
// function, arguments() calls sequence() for each argument, and apply() picks from the finished
// texts. It holds references, so the template and the lookup must outlive it.
class Expander {
public:
    Expander(const std::string& fmt, const TagTemplate::Lookup& tags) : m_s(fmt), m_tags(tags) {}

    // Text up to the end, or, inside a function's arguments, up to the ","
    // or ")" that ends this argument.
    std::string sequence(bool inArgs)
    {
        std::string out;
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (inArgs && (c == ',' || c == ')'))
                break;
            if (c != '%') {
                out += c;
                ++m_i;
                continue;
            }
            // Escapes are tested before codes, so "%," or "%)" inside an argument gives the
            // character and does not end the argument.
            if (m_i + 1 < m_s.size() && std::strchr("%(),", m_s[m_i + 1])) {
                out += m_s[m_i + 1];
                m_i += 2;
                continue;
            }
            // Near the end this is shorter than four letters, and empty after a last "%"; the size
            // checks below then let the "%" through as text.
            const std::string code = m_s.substr(m_i + 1, 4);
            std::string value;
            if (code.size() == 4 && isFunction(code) && m_i + 5 < m_s.size() && m_s[m_i + 5] == '(') {
                // Past the "%", the four letters and the bracket, since arguments() reads on from
                // the cursor.
                m_i += 6;
                out += apply(code, arguments());
            } else if (code.size() == 4 && m_tags(code, value)) {
                // The value is appended and not read as template text, so a comma, bracket or "%"
                // in a title cannot end an argument.
                out += value;
                m_i += 5;
            } else {
                // Just the "%" is copied here; the letters after it follow as plain text on the
                // next rounds.
                out += c;
                ++m_i;
            }
        }
        return out;
    }

private:
    std::vector<std::string> arguments()
    {
        std::vector<std::string> args;
        for (;;) {
            args.push_back(sequence(true));
            if (m_i >= m_s.size())
                break; // no closing bracket: what was there counts
            // sequence() stops at the separator without taking it, so it is taken here: a comma
            // starts another argument, even an empty one. "(a,)" gives "a" and "", and "()" gives
            // one empty argument.
            if (m_s[m_i++] == ')')
                break;
        }
        return args;
    }

    static std::string apply(const std::string& code, const std::vector<std::string>& args)
    {
        // Missing arguments read as empty and surplus ones are ignored, so "%IFV2(x,a)" gives
        // nothing when x is empty.
        auto arg = [&](size_t n) { return n < args.size() ? args[n] : std::string(); };
        if (code == "IFV1")
            return arg(0).empty() ? std::string() : arg(1);
        if (code == "IFV2")
            return arg(0).empty() ? arg(2) : arg(1);
        if (code == "ITRM")
            return TagTemplate::trim(arg(0));
        // ICAP is what remains, as isFunction() lets no other code get here.
        return TagTemplate::capitalise(arg(0));
    }

    const std::string& m_s;
    const TagTemplate::Lookup& m_tags;
    size_t m_i = 0;
};

} // namespace

std::string TagTemplate::expand(const std::string& fmt, const Lookup& tags)
{
    return Expander(fmt, tags).sequence(false);
}

std::string TagTemplate::trim(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const size_t from = s.find_first_not_of(blanks);
    if (from == std::string::npos)
        return {};
    // A character that is no blank was found, so the search from the end succeeds too: "  ab " has
    // from 2 and last 3, which makes 2 characters.
    return s.substr(from, s.find_last_not_of(blanks) - from + 1);
}

std::string TagTemplate::capitalise(const std::string& s)
{
    std::vector<char32_t> cps = decode(s);
    bool inWord = false;
    for (char32_t& cp : cps) {
        const char32_t up = toUpper(cp);
        // inWord tells of the character before this one: "don't STOP" becomes "Don't Stop". A
        // digit starts a word as well, so "3rd" keeps its small r.
        cp = inWord ? toLower(cp) : up;
        inWord = continuesWord(cp);
    }
    return encode(cps);
}

} // namespace audio
