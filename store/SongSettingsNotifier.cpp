// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/SongSettingsNotifier.h"

namespace {

CSongSettingsNotifier*& installed()
{
    static CSongSettingsNotifier* notifier = nullptr;
    return notifier;
}

} // namespace

void SetSongSettingsNotifier(CSongSettingsNotifier* notifier) { installed() = notifier; }

CSongSettingsNotifier* SongSettingsNotifier() { return installed(); }
