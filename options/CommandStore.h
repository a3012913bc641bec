// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// How a command the caller gave keeps what it changed, the same for every such command: where
// Mirtal runs read-only the box says that nothing can be stored and what holds instead, and
// nothing is written; a write that fails (a full disk) is told each time, never once per run as
// the program's own writes are. The command decides whether it acts for this run all the same.
#include <functional>
#include <string>

class CDbAccess;

namespace commandstore {

// Runs `write`, which writes into `db`'s file through `db` alone, when the run can keep it, and
// answers whether it was stored. `notKept` ends the read-only box: what holds instead ("The Fixed
// BPM settings are unchanged."). `doing` heads the box of a failure other than a full disk. A
// batch the failed write left open is rolled back.
bool Store(CDbAccess& db, const std::string& doing, const std::string& notKept, const std::function<void()>& write);

} // namespace commandstore
