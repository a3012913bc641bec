// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MyFunctions.h"

#include "store/NumberParse.h"
#include "store/RandomRange.h"
#include "store/SettingKeys.h"
#include "store/TextEncoding.h"

#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// The levels in order; their codes are keys::kLevelCodes.
struct Level {
    const char* name;
    // A second accepted spelling, in lower case because LevelFromText lowers its input before
    // comparing; empty when there is none.
    const char* alias;
};

// Entry i is level i + 1 and belongs to keys::kLevelCodes[i], so the two tables must keep the same
// order.
const Level kLevels[10] = {
    {"Basic", ""},
    {"Mainstream", "mainstream"},
    {"Plus", ""},
    {"Advance 1", "advance 1"},
    {"Advance 2", "advance 2"},
    {"Challenge 1", "challenge 1"},
    {"Challenge 2", "challenge 2"},
    {"Challenge 3A", "challenge 3a"},
    {"Challenge 3B", "challenge 3b"},
    {"Challenge 4", "challenge 4"},
};

// Bytes of the UTF-8 character that begins with the byte.
size_t utf8Length(unsigned char lead)
{
    // The leading bits tell the length: 110 means two bytes, 1110 three and 11110 four. The first
    // byte of "Ö" is 0xC3, and 0xC3 >> 5 is 6, so it gives 2.
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xe)
        return 3;
    if ((lead >> 3) == 0x1e)
        return 4;
    // ASCII ends here, and so does a stray continuation byte; the result is at least 1, so the
    // caller's loop moves on.
    return 1;
}

// One pass of CapitalizeWords: the character after each separator is upper-cased.
std::string capitalizeAfter(const std::string& text, char separator)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t pos = text.find(separator, i);
        if (pos == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, pos - i + 1);
        i = pos + 1;
        if (i < text.size()) {
            // The whole character is passed to ToUpper, as one byte of "ö" is no text by itself.
            // The limit covers text that ends in the middle of a character.
            const size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
            out += win::ToUpper(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string twoDecimals(double value)
{
    // The text goes into statements as a number; "nan" or "inf" would break them.
    if (!std::isfinite(value * 100.0))
        return "0.00";
    std::string digits;
    // Zero is padded to "000" below and gives "0.00"; the other branch would end in ".0". Minus
    // zero comes here too and gets no sign.
    if (value == 0.0) {
        digits = "00";
    } else {
        // Room for the longest result: the largest finite double has 309 digits, and the product
        // was found finite above.
        char buffer[400];
        // The number of hundredths, rounded: 3.14 gives "314". No decimal point is printed, so the
        // locale cannot turn it into a comma.
        std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(value) * 100.0);
        digits = buffer;
        if (digits == "0")
            digits.clear(); // below 0.005: no digits at all
    }
    // One zero at most is put in front: "50" becomes "050" and then "0.50", "5" becomes "05" and
    // then ".05", and the cleared text ends as ".0".
    if (digits.size() < 3)
        digits = "0" + digits;
    // The point goes before the last two digits; a single digit gets it in front.
    const size_t split = digits.size() >= 2 ? digits.size() - 2 : 0;
    std::string out = value < 0 ? "-" : "";
    out += digits.substr(0, split);
    out += '.';
    out += digits.substr(split);
    return out;
}

std::tm localNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Fills the caller's own struct, where localtime would use a buffer shared by all threads.
    localtime_r(&t, &tm);
    return tm;
}

} // namespace

// ---------------------------------------------------------------- numbers and texts

std::string MyFunctions::IntToString(int value) const { return std::to_string(value); }

std::string MyFunctions::BoolToString(bool value) const { return value ? "true" : "false"; }

int MyFunctions::StringToInt(const std::string& text) const { return store::LeadingInt(text); }

float MyFunctions::StringToFloat(const std::string& text) const
{
    return static_cast<float>(store::LeadingDouble(text));
}

double MyFunctions::StringToDouble(const std::string& text) const { return store::LeadingDouble(text); }

std::string MyFunctions::FloatToString(float value) const { return twoDecimals(value); }

std::string MyFunctions::DoubleToString(double value) const { return twoDecimals(value); }

std::string MyFunctions::SecondsToText(int seconds) const
{
    // Widened first, because negating the smallest int overflows an int.
    const long long s = seconds;
    const long long magnitude = s < 0 ? -s : s;
    char buffer[32];
    // The sign is printed separately: -5 seconds have 0 whole minutes, which would lose it, and
    // give "-0:05".
    std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld", s < 0 ? "-" : "", magnitude / 60, magnitude % 60);
    return buffer;
}

float MyFunctions::TimeTextToSeconds(const std::string& text) const
{
    // Seconds are the last two characters and minutes the first two, so the minutes may have one
    // or two digits. "3:25" gives "25" and "3:", hence 25 + 60 * 3 = 205.
    const std::string last = text.size() >= 2 ? text.substr(text.size() - 2) : text;
    const std::string first = text.substr(0, 2);
    return static_cast<float>(store::LeadingInt(last) + 60 * store::LeadingInt(first));
}

std::string MyFunctions::ColorToHtml(unsigned long color) const
{
    // Exactly seven characters and the terminating zero. 0x102030 has 0x30 in its low byte and
    // gives "#302010".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", static_cast<unsigned>(color & 0xff),
                  static_cast<unsigned>((color >> 8) & 0xff), static_cast<unsigned>((color >> 16) & 0xff));
    return buffer;
}

std::string MyFunctions::HtmlSizeToPoints(const std::string& size) const
{
    // Indexed by the digit less one: "3" gives "12". Any other text, such as "12pt" or an empty
    // one, comes back unchanged.
    static const char* const points[] = {"8", "10", "12", "14", "18", "24", "36"};
    if (size.size() == 1 && size[0] >= '1' && size[0] <= '7')
        return points[size[0] - '1'];
    return size;
}

std::string MyFunctions::CapitalizeWords(const std::string& text) const
{
    // The blank in front makes the first word follow a separator like the others; substr(1) takes
    // it off again. "WALTZ/two-step" becomes "Waltz/two-step", "Waltz/Two-step" and finally
    // "Waltz/Two-Step".
    std::string s(1, ' ');
    s += win::ToLower(win::Trim(text));
    s = capitalizeAfter(s, ' ').substr(1);
    s = capitalizeAfter(s, '/');
    return capitalizeAfter(s, '-');
}

std::string MyFunctions::FirstWord(const std::string& text) const
{
    const size_t blank = text.find(' ');
    return blank == std::string::npos ? text : text.substr(0, blank);
}

std::string MyFunctions::RemoveText(const std::string& text, const std::string& part) const
{
    if (part.empty())
        return text;
    const size_t pos = text.find(part);
    if (pos == std::string::npos)
        return text;
    // Only the first occurrence is taken out.
    return text.substr(0, pos) + text.substr(pos + part.size());
}

std::string MyFunctions::MonthNumber(const std::string& monthName) const
{
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // The comparison is exact, so "march" gives "00" while "March", at index 2, gives "03".
    for (int i = 0; i < 12; ++i)
        if (monthName == months[i])
            return std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
    return "00";
}

int MyFunctions::YearOfDate(const std::string& text) const { return store::LeadingInt(text.substr(0, 4)); }

int MyFunctions::MonthOfDate(const std::string& text) const
{
    // In "2024-03-05" the month starts at index 5. The length test is needed because substr throws
    // when the start lies beyond the end.
    return text.size() > 5 ? store::LeadingInt(text.substr(5, 2)) : 0;
}

int MyFunctions::LastTwoDigits(const std::string& text) const
{
    // A shorter text is read whole; size() - 2 would wrap around to a huge position.
    return store::LeadingInt(text.size() >= 2 ? text.substr(text.size() - 2) : text);
}

int MyFunctions::FirstTwoDigits(const std::string& text) const { return store::LeadingInt(text.substr(0, 2)); }

std::string MyFunctions::KeyName(int virtualKey) const
{
    // The Windows virtual-key codes of the letters A to Z equal their ASCII codes.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return std::string(1, static_cast<char>(virtualKey));
    switch (virtualKey) {
    case 192: return "\xC3\x96"; // Ö
    case 221: return "\xC3\x85"; // Å
    case 222: return "\xC3\x84"; // Ä
    default: return "";
    }
}

std::string MyFunctions::FixUtf8Letters(const std::string& text) const
{
    // The program's own text is UTF-8 already; only a Windows-1252 list needs converting.
    return store::ToProgramText(text);
}

// ---------------------------------------------------------------- dates

std::string MyFunctions::NowText() const
{
    const std::tm tm = localNow();
    char buffer[80];
    // Fixed widths with leading zeros; TodayText relies on the date being the first ten
    // characters.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::string MyFunctions::TodayText() const { return NowText().substr(0, 10); }

// ---------------------------------------------------------------- dance levels

int MyFunctions::LevelFromText(const std::string& text) const
{
    const std::string lower = win::ToLower(text);
    // The alias is compared only when there is one; otherwise an empty text would match the empty
    // alias of the first level. "Advance 1" matches at index 3 and gives 4.
    for (int i = 0; i < 10; ++i)
        if (lower == keys::kLevelCodes[size_t(i)] || (kLevels[i].alias[0] && lower == kLevels[i].alias))
            return i + 1;
    return 0;
}

std::string MyFunctions::LevelDisplayName(int level) const
{
    return level >= 1 && level <= 10 ? kLevels[level - 1].name : "";
}

std::string MyFunctions::LevelCode(int level) const
{
    return level >= 1 && level <= 10 ? keys::kLevelCodes[size_t(level - 1)] : "";
}

// ---------------------------------------------------------------- random index and tags

int MyFunctions::RandomIndex(int n) const
{
    if (n < 1)
        return -1;
    CRandomRange range(0, n - 1);
    return range.Next();
}

std::string MyFunctions::FieldOf(const std::string& tagText, int n) const
{
    // A text of 29 characters or fewer has no fields, whichever is asked for. The test of n also
    // keeps the array access at the end in range.
    if (tagText.size() <= 29 || n < 1 || n > 9)
        return "";
    static const std::string separator = " -- ";
    std::string rest = tagText;
    // Slot 0 stays unused, so that n is the index.
    std::string fields[10];
    for (int i = 1; i <= 8; ++i) {
        const size_t pos = rest.find(separator);
        if (pos == std::string::npos) {
            // Fewer fields than nine: the rest is this field and the later ones are empty.
            fields[i] = rest;
            // With nothing left, the following rounds find no separator and store empty fields.
            rest.clear();
            continue;
        }
        fields[i] = rest.substr(0, pos);
        rest = rest.substr(pos + separator.size());
    }
    // After eight cuts the ninth field takes all that remains, further separators included.
    fields[9] = rest;
    return fields[n];
}
