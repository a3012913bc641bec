// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// With MIRTAL_REPORT_ACTS set, the program says on standard error when it carries out what
// the caller asked for and the sound follows (a tempo change, the output opened afresh): one
// line each, "<seconds on the monotonic clock> <what>", so the moment it acted and the song's
// place then can be set beside what was heard. Without it nothing is written.
#include <string>

namespace actreport {

bool Wanted();
void Tell(const std::string& what);

} // namespace actreport
