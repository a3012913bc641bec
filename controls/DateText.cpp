// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/DateText.h"
#include "platform/win/UnicodeText.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

// Turns a cell text into a day serial in two stages. The text is first cut into numbers,
// lower-case words and separators; a cursor then tries to read a date from the front and a time
// from whatever follows. A failed attempt may leave the cursor part way, so ParseDateTimeText
// rewinds it before going on. The text counts only if at least one part was read and no token is
// left over.
struct Token {
    enum Kind { Number, Word, Separator } kind;
    std::string text;
    long value = 0; // of a number
    int digits = 0; // of a number
};

// Spaces only end a token and are not recorded, so "14 : 30" reads like "14:30". A character
// outside the known classes clears ok and the partial list is returned, so the caller must test ok
// first.
std::vector<Token> tokenize(const std::string& s, bool& ok)
{
    std::vector<Token> out;
    ok = true;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (std::isdigit(c)) {
            size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            // Nine digits at most, so the value fits even a 32-bit long.
            if (j - i > 9) {
                ok = false;
                return out;
            }
            out.push_back(
                {Token::Number, s.substr(i, j - i), std::strtol(s.substr(i, j - i).c_str(), nullptr, 10), int(j - i)});
            i = j;
        } else if (std::isalpha(c)) {
            size_t j = i;
            while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j])))
                ++j;
            std::string w;
            for (size_t k = i; k < j; ++k)
                w += win::AsciiLower(s[k]);
            out.push_back({Token::Word, w});
            i = j;
        } else if (c == '/' || c == '-' || c == '.' || c == ':' || c == ',') {
            out.push_back({Token::Separator, std::string(1, char(c))});
            ++i;
        } else {
            ok = false;
            return out;
        }
    }
    return out;
}

// Expects a lower-case word, as tokenize produces. Accepts the full name, its first three letters
// or "sept"; 0 means no month.
int monthOf(const std::string& word)
{
    static const std::array<const char*, 12> names = {"january",   "february", "march",    "april",
                                                      "may",       "june",     "july",     "august",
                                                      "september", "october",  "november", "december"};
    if (word.size() < 3)
        return 0;
    for (size_t m = 0; m < names.size(); ++m) {
        const std::string full = names[m];
        if (word == full || word == full.substr(0, 3) || (m == 8 && word == "sept"))
            return int(m) + 1;
    }
    return 0;
}

bool leapYear(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month range is tested before it indexes the table. 29 February passes for 2024 but not for
// 1900, which is divisible by 100 and not by 400.
bool validDate(long y, long m, long d)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    return d <= days[m - 1] + ((m == 2 && leapYear(y)) ? 1 : 0);
}

// Goes by the digits typed, not the value: "29" gives 2029 and "30" gives 1930, while "005" stays
// 5 and is then refused by validDate.
long fullYear(const Token& t) { return t.digits <= 2 ? (t.value < 30 ? 2000 + t.value : 1900 + t.value) : t.value; }

// Days from 1970-01-01 (proleptic Gregorian calendar).
long daysFromCivil(long y, long m, long d)
{
    // Years are counted from March, so a leap day falls at the end of its year. For 1970-01-01 y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A cursor over the token list, which it refers to and does not copy, so the list must outlive it.
// Looking past the end yields null or false, which lets the readers test several tokens ahead
// without checking the length.
class Reader {
public:
    explicit Reader(const std::vector<Token>& t) : m_t(t) {}
    bool done() const { return m_i >= m_t.size(); }
    const Token* peek(size_t ahead = 0) const { return m_i + ahead < m_t.size() ? &m_t[m_i + ahead] : nullptr; }
    bool isNumber(size_t ahead = 0) const { return peek(ahead) && peek(ahead)->kind == Token::Number; }
    bool isSep(const char* s, size_t ahead = 0) const
    {
        return peek(ahead) && peek(ahead)->kind == Token::Separator && peek(ahead)->text == s;
    }
    bool isMonthWord(size_t ahead = 0) const
    {
        return peek(ahead) && peek(ahead)->kind == Token::Word && monthOf(peek(ahead)->text) > 0;
    }
    void skip(size_t n = 1) { m_i += n; }
    size_t pos() const { return m_i; }
    void reset(size_t p) { m_i = p; }

    // A date in one of the numeric or month-name forms; true with the day's number.
    bool date(long& days)
    {
        long y = 0, m = 0, d = 0;
        // Both separators must be the same. A colon is excluded so that "14:30:15" is left for
        // time().
        if (isNumber() && peek(1) && peek(1)->kind == Token::Separator && peek(1)->text != ":" &&
            peek(1)->text != "," && isNumber(2) && isSep(peek(1)->text.c_str(), 3) && isNumber(4)) {
            const Token &a = *peek(), &b = *peek(2), &c = *peek(4);
            const std::string sep = peek(1)->text;
            // Four leading digits mean year first with whichever separator, so this test precedes
            // the choice between day first and month first.
            if (a.digits == 4) {
                y = a.value, m = b.value, d = c.value;
            } else if (sep == ".") {
                d = a.value, m = b.value, y = fullYear(c);
            } else {
                m = a.value, d = b.value, y = fullYear(c);
            }
            skip(5);
        } else if (isMonthWord() && isNumber(1)) { // Mar 5, 2024
            m = monthOf(peek()->text);
            d = peek(1)->value;
            skip(2);
            if (isSep(","))
                skip();
            if (!isNumber())
                return false;
            y = fullYear(*peek());
            skip();
        } else if (isNumber() && (isMonthWord(1) || ((isSep("-", 1) || isSep(".", 1)) && isMonthWord(2)))) {
            d = peek()->value; // 5 March 2024, 5-Mar-2024
            // Steps over the day and, in "5-Mar-2024", the separator too, so that the month word
            // is next.
            skip(isMonthWord(1) ? 1 : 2);
            m = monthOf(peek()->text);
            skip();
            if (isSep("-") || isSep(".") || isSep(","))
                skip();
            if (!isNumber())
                return false;
            y = fullYear(*peek());
            skip();
        } else {
            return false;
        }
        if (!validDate(y, m, d))
            return false;
        // Counts from 30 December 1899, so 1970-01-01 becomes 25569 and 2024-03-05 becomes 45356.
        days = daysFromCivil(y, m, d) - daysFromCivil(1899, 12, 30);
        return true;
    }

    // A time of day: h:mm[:ss[.fraction]] [am|pm], or h am|pm.
    bool time(double& seconds)
    {
        if (!isNumber())
            return false;
        long h = peek()->value, mi = 0;
        double s = 0;
        skip();
        // Records that minutes were given: a bare "14" is no time, but "14:00" and "2 pm" are.
        bool clock = false;
        if (isSep(":") && isNumber(1)) {
            mi = peek(1)->value;
            skip(2);
            clock = true;
            if (isSep(":") && isNumber(1)) {
                s = double(peek(1)->value);
                skip(2);
                if (isSep(".") && isNumber(1)) {
                    // Uses the digits as text, since the number alone would lose leading zeros:
                    // ".05" must add 0.05, not 0.5.
                    s += std::strtod(("0." + peek(1)->text).c_str(), nullptr);
                    skip(2);
                }
            }
        }
        const Token* w = peek();
        const bool am = w && w->kind == Token::Word && (w->text == "am" || w->text == "a");
        const bool pm = w && w->kind == Token::Word && (w->text == "pm" || w->text == "p");
        if (am || pm) {
            if (h < 1 || h > 12)
                return false;
            // The remainder turns 12 into 0 first, so 12 am is hour 0, 12 pm is 12 and 2 pm is 14.
            h = (h % 12) + (pm ? 12 : 0);
            skip();
        } else if (!clock) {
            return false;
        }
        if (h > 23 || mi > 59 || s >= 60)
            return false;
        seconds = double(h * 3600 + mi * 60) + s;
        return true;
    }

private:
    const std::vector<Token>& m_t;
    size_t m_i = 0;
};

} // namespace

// Leaves serial untouched when it returns false.
bool ParseDateTimeText(const std::string& text, double& serial)
{
    bool ok = false;
    const std::vector<Token> tokens = tokenize(text, ok);
    if (!ok || tokens.empty())
        return false;
    Reader r(tokens);
    long days = 0;
    double seconds = 0;
    const bool hasDate = r.date(days);
    if (!hasDate)
        r.reset(0);
    // A failed time returns to this point, just after the date, so tokens it consumed still count
    // as left over and the text is refused.
    const size_t beforeTime = r.pos();
    const bool hasTime = !r.done() && r.time(seconds);
    if (!hasTime)
        r.reset(beforeTime);
    if ((!hasDate && !hasTime) || !r.done())
        return false;
    // For "2024-03-05 14:30" this is 45356 + 52200 / 86400, about 45356.604. A time alone has days
    // 0 and gives just the fraction.
    serial = double(days) + seconds / 86400.0;
    return true;
}
