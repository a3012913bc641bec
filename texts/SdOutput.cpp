// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "texts/SdOutput.h"

#include "store/TextReplace.h"

#include <cctype>
#include <utility>

namespace {

// Turns the text of a square dance checker into short notation and strips page headers from its
// output. Format runs in passes over one upper-cased string: the rewrites, then the warnings
// replaced by a marker, then a line pass that drops marked lines and joins some calls to the line
// before, and last a pass that thins out empty lines. The order matters, since each table is
// written for the text the earlier passes leave. WithoutHeaders is a separate path that relies on
// IsHeaderLine.
const std::pair<const char*, const char*> kRewrites[] = {
    {"3X3", "3 BY 3"},
    {"4X4", "4 BY 4"},
    {"3X1", "3 BY 1"},
    {"1X3", "1 BY 3"},
    {"3X2", "3 BY 2"},
    {"6X2", "6 BY 2"},
    {" AND ", " & "},
    {"AND CIRCLE", "& CIRCLE"},
    {"(1/2 PROMENADE)", ""},
    {"(1/4 PROMENADE)", ""},
    {"(3/4 PROMENADE)", ""},
    {"(3/8 PROMENADE)", ""},
    {"(7/8 PROMENADE)", ""},
    {"(5/8 PROMENADE)", ""},
    {"(1/8 PROMENADE)", ""},
    {"(AT HOME)", ""},
    {"(HOME)", ""},
    {"[", ""},
    {"]", ""},
    {"{ ", "("},
    {" }", ")"},
    {"TWO COUPLES ONLY", "HEADS"},
    {"SPIN THE WINDMILL, OUTSIDES", "SPIN THE WINDMILL -"},
    {",", ""},
    {"THREE QUARTER", "3/4"},
    {"QUARTER", "1/4"},
    {"AT HOME", "HOME"},
};

// The checker's remarks that the caller does not call; each becomes a line to drop.
const char* const kWarnings[] = {
    "  WARNING:  GENERALIZED BIGBLOCK/STAGGER -- PEOPLE ARE NOT",
    "   ON BLOCK SPOTS.",
    "  WARNING:  REAR BACK FROM THE HANDHOLD.",
    "  WARNING:  TAKE RIGHT HANDS.",
    "  WARNING:  NEW ENDS SHOULD OPT FOR SETUP PERPENDICULAR TO",
    "   THEIR ORIGINAL (CENTER) LINE.",
    "  WARNING:  DO YOUR PART.",
    "  WARNING:  IF IN DOUBT ASSUME A NORMAL HINGE.",
    "   THEIR ORIGINAL LINE.",
    "  WARNING:  CENTERS WORK IN TANDEM ENDS AS COUPLES.",
    "  WARNING:  CENTERS WORK AS COUPLES ENDS IN TANDEM.",
    "  WARNING:  THIS IS AN UNUSUAL SETUP FOR THIS CALL.",
    "  WARNING:  ENDS SHOULD OPT FOR SETUP PERPENDICULAR TO",
    "  WARNING:  COMPLETELY OFFSET PARALLELOGRAM.",
    "  WARNING:  ENDS SHOULD OPT FOR SETUP PARALLEL TO THEIR",
    "   ORIGINAL LINE -- CONCENTRIC RULE DOES NOT APPLY.",
    "  WARNING:  SOME PEOPLE STEP TO A WAVE.",
    "  WARNING:  BIGBLOCK/STAGGER SHAPECHANGER -- GO TO",
    "  FOOTPRINTS.",
    "   FOOTPRINTS.",
    "  WARNING:  CHECK A 'C1 PHANTOM' SETUP.",
    "  WARNING:  SOME PEOPLE REAR BACK.",
    "  WARNING:  IF IN DOUBT ASSUME A NORMAL CAST.",
    "  WARNING:  THIS MAY BE CONTROVERSIAL.",
    "  WARNING:  EACH 2X2.",
    "  WARNING:  GO BACK TO 'O' SPOTS.",
    "  WARNING:  ASSUME A STARTING DPT.",
    "  WARNING:  EACH 1X2.",
    "  WARNING:  THE SETUPS DID NOT INTERACT WITH EACH OTHER.",
    "  WARNING:  USE OF THIS MODIFIER ON THIS CALL IS NOT",
    "  WARNING:  THIS USE OF PHANTOM SETUPS SEEMS SUPERFLUOUS.",
    "   ALLOWED AT THIS LEVEL.",
};

// Marks a line for removal. It must be upper case and stand alone on its line when the lines are
// compared, and an input line with just this word is dropped too.
constexpr const char* kDeleteLine = "DELETELINE";

std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The lines of a text broken at "\n" (a "\r" before it goes with the trailing blanks),
// and one empty line past the last, as the text view reads them.
std::vector<std::string> linesOf(const std::string& text)
{
    // "A\nB" gives "A", "B" and "", and an empty text gives two empty lines, so the result is
    // never empty.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(
            store::TrimRight(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    lines.emplace_back();
    return lines;
}

} // namespace

namespace sdoutput {

bool IsHeaderLine(const std::string& line)
{
    static const char* const kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    // Only the first three characters decide, so any line that begins with these letters counts,
    // while a leading blank prevents a match.
    const std::string start = upper(store::TrimRight(line)).substr(0, 3);
    for (const char* day : kDays)
        if (start == day)
            return true;
    return false;
}

std::string WithoutHeaders(const std::vector<std::string>& lines)
{
    std::string text;
    bool dropNext = false;
    bool skip = false;
    for (const std::string& raw : lines) {
        const std::string line = upper(store::TrimRight(raw));
        // The line before was a header, so this one goes too. If it is itself a header, the test
        // below sets dropNext again and the following line is dropped as well.
        if (dropNext) {
            dropNext = false;
            skip = true;
        }
        if (IsHeaderLine(line))
            dropNext = skip = true;
        if (!skip)
            text += line + "\r\n";
        skip = false;
    }
    return text;
}

std::string Format(const std::string& input)
{
    std::string text = upper(input);
    // Table order matters. "THREE QUARTER" must precede "QUARTER", or it would become "THREE 1/4";
    // "(AT HOME)" must go before "AT HOME" is shortened; and the windmill entry needs the comma
    // that a later entry removes.
    for (const auto& [from, to] : kRewrites)
        text = store::ReplaceAll(text, from, to);
    // The warnings are matched after the rewrites, so new entries must be in upper case and
    // without commas, as the text is by now.
    for (const char* warning : kWarnings)
        text = store::ReplaceAll(text, warning, kDeleteLine);
    // A warning with three leading blanks can match an entry that has two, as with "
    // FOOTPRINTS.", which leaves one blank before the marker. Removing it lets the line equal the
    // marker exactly.
    text = store::ReplaceAll(text, std::string(" ") + kDeleteLine, kDeleteLine);

    // Joins and spelled-out circulates; the result begins with a line break.
    std::string joined;
    for (const std::string& line : linesOf(text)) {
        if (line == kDeleteLine)
            continue;
        // No line break is added, so "TAG THE LINE" followed by "ROLL" becomes "TAG THE LINE &
        // ROLL". Only a line that consists of the word alone is joined.
        if (line == "SPREAD" || line == "ROLL")
            joined += " & " + line;
        else if (line == "CIRCULATE 1-1/2" || line == "CIRCULATE")
            joined += "\r\nALL 8 " + line;
        else
            joined += "\r\n" + line;
    }

    // Empty lines: none at the start or the end, runs between text lines cut to one.
    const std::vector<std::string> lines = linesOf(joined);
    std::string result;
    int pending = 0;
    bool seen = false;
    bool first = true;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            if (seen)
                ++pending;
            continue;
        }
        seen = true;
        // Only whether empty lines are pending matters, not how many: "A", "", "", "B" gives "A",
        // one empty line, "B". Empty lines at the end stay pending and are never written.
        if (pending != 0)
            result += "\r\n";
        if (!first)
            result += "\r\n";
        first = false;
        result += line;
        pending = 0;
    }
    return result;
}

} // namespace sdoutput
