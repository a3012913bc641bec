// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MusicValues.h"

#include <gtest/gtest.h>

namespace {

// Checks store::IsMusicValue against a table of column names and texts, since the accepted range
// depends on the column. Rows often sit at a limit or just past it: volume takes 100 but not 101.
// Surrounding spaces and a plus sign are accepted, while empty text, words and infinities are
// refused. For eq7 1e300 passes but 1e400, too large for a double, does not.
TEST(MusicValues, EachColumnTakesTheNumbersThePlayerCanUse)
{
    const struct {
        const char* column;
        const char* text;
        bool taken;
    } cases[] = {
        {"speed", "44100", true},    {"speed", "0", true},       {"speed", "1e20", false},
        {"speed", "768001", false},  {"speed", "-100", false},   {"speed", " 48000 ", true},
        {"tempo", "-12.5", true},    {"tempo", "1e999", false},  {"tempo", "-1e999", false},
        {"tempo", "-96", false},     {"tempo", "+40", true},     {"pitchfloat", "-2.5", true},
        {"pitchfloat", "61", false}, {"pitch", "-61", false},    {"volume", "100", true},
        {"volume", "101", false},    {"volume", "-1", false},    {"loopset", "12.25", true},
        {"loopset", "-0.5", false},  {"loopstop", "1e7", false}, {"keytime", "86400", true},
        {"length", "86401", false},  {"eq1", "-10", true},       {"eq3", "11", false},
        {"eq4", "1", true},          {"eq4", "2", false},        {"rate", "9", true},
        {"rate", "10", false},       {"keypitch", "-9", true},   {"keypitch", "9.5", false},
        {"eq7", "1e300", true},      {"eq7", "1e400", false},    {"tempo", "Inf", false},
        {"tempo", "fast", false},    {"volume", "", false},
    };
    // The brackets in the message make an empty text or surrounding spaces visible when a row
    // fails.
    for (const auto& c : cases)
        EXPECT_EQ(store::IsMusicValue(c.column, c.text), c.taken) << c.column << " = [" << c.text << "]";
}

} // namespace
