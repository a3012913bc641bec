// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MusicValues.h"

#include "store/SqlValue.h"

#include <charconv>
#include <cmath>

namespace store {
namespace {

struct Range {
    const char* column;
    double low, high;
};

constexpr double kDay = 24 * 3600; // seconds: no song is longer

const Range kRanges[] = {
    {"speed", 0, 768000},                         // Hz; 0 plays at the file's own rate
    {"pitch", -60, 60},                           // semitones
    {"pitchfloat", -60, 60}, {"tempo", -95, 500}, // percent
    {"volume", 0, 100},      {"loopset", 0, kDay}, {"loopstop", 0, kDay},
    {"keytime", 0, kDay},    {"length", 0, kDay},  {"eq1", -10, 10}, // bass, middle and treble
    {"eq2", -10, 10},        {"eq3", -10, 10},     {"eq4", 0, 1},    // the equaliser on or off
    {"rate", 0, 9},          {"keypitch", -9, 9},                    // key-change steps
};

} // namespace

bool IsMusicValue(const std::string& column, const std::string& text)
{
    if (!IsSqlNumber(text))
        return false;
    // Read as SQLite reads it, whatever the locale's decimal point.
    const size_t first = text.find_first_not_of(" \t+");
    const size_t end = text.find_last_not_of(" \t") + 1;
    double value = 0;
    const auto read = std::from_chars(text.data() + first, text.data() + end, value);
    if (read.ec == std::errc::result_out_of_range || !std::isfinite(value))
        return false; // beyond a double: SQLite stores it as infinity
    for (const Range& r : kRanges)
        if (column == r.column)
            return value >= r.low && value <= r.high;
    return true;
}

} // namespace store
