// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/ActReport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace actreport {

bool Wanted()
{
    static const bool wanted = std::getenv("MIRTAL_REPORT_ACTS") != nullptr;
    return wanted;
}

void Tell(const std::string& what)
{
    if (!Wanted())
        return;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // One write per line: lines of other threads never run into it.
    std::fprintf(stderr, "%.6f %s\n", now, what.c_str());
    std::fflush(stderr);
}

} // namespace actreport
