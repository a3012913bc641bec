// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "common/FuzzCorpus.h"

TEST(CdgFuzzCorpus, EverySeedRunsCleanly) { testsupport::RunFuzzCorpus("tests/karaoke/fuzz-corpus", 5); }
