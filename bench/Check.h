// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// A benchmark's own check. A failed check ends the repetition it failed in and
// is counted: the run lists every failed check at its end and exits with 1, so
// a check that fails in one repetition of several is never hidden behind the
// aggregates of the others.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

void Fail(benchmark::State& state, const std::string& what);

} // namespace bench
