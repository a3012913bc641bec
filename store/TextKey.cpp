// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/TextKey.h"

#include <algorithm>

namespace store {

// Packs the first byte into the top bits, so "AB" gives high 0x4142000000000000; an offset at or
// past the end leaves an empty key.
TextKey::TextKey(std::string_view text, std::size_t offset)
{
    const std::size_t rest = text.size() > offset ? text.size() - offset : 0;
    // Capped because a wrapped length could look short enough for SameText.
    size = static_cast<std::uint32_t>(std::min<std::size_t>(rest, 0xFFFFFFFFu));
    const std::size_t n = std::min<std::size_t>(rest, 16);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t byte = static_cast<unsigned char>(text[offset + i]);
        if (i < 8)
            high |= byte << (8 * (7 - i));
        else
            low |= byte << (8 * (15 - i));
    }
}

} // namespace store
