// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The General MIDI sound font the system offers, for MIDI songs when the
// chosen font is missing.
#include <string>
#include <vector>

namespace soundfont {

// The folders searched, in order (tests give their own).
std::vector<std::string>& SystemFolders();

// The first usable font: in each folder the usual General MIDI names first,
// then any other SF2 by name. Empty when there is none.
std::string SystemFont();

} // namespace soundfont
