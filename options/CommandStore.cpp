// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "options/CommandStore.h"

#include "store/DbAccess.h"
#include "store/FailureReport.h"

namespace commandstore {

// Turns an exception from `write` into a rollback, a message and false. `write` must let its
// failures out: one it swallowed would count as stored.
bool Store(CDbAccess& db, const std::string& doing, const std::string& notKept, const std::function<void()>& write)
{
    if (!db.CanStore(notKept))
        return false;
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        // Rolled back before the message, so no batch stays open while it is shown.
        db.AbortBatch();
        failure::Tell(failure::Describe(doing, e, db.FileName()));
        return false;
    }
}

} // namespace commandstore
