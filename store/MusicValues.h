// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The numbers of a song's row in table music, as far as the program can use them: the
// ranges of the music page's controls, and where its keys, the key change or the fixed-BPM
// search take a value past its slider, the range the sound layer plays. A value outside
// (a speed of 1e20, a tempo that SQLite reads as infinity) comes from a damaged or foreign
// file, and an import refuses it as it refuses a value that is no number.
#include <string>

namespace store {

// Whether the text is a number (IsSqlNumber) inside the range of the column of table
// music it is stored in (speed, pitch, tempo, volume, loopset, loopstop, eq1 to eq10,
// rate, length, keypitch, keytime, pitchfloat). A column of no other limit takes every
// finite number.
bool IsMusicValue(const std::string& column, const std::string& text);

} // namespace store
