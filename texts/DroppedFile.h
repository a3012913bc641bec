// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A file dropped on a document page that the page does not show itself.
#include "platform/win/Wnd.h"

#include <string>

namespace droppedfile {

// A music file goes to the player (the music page opens it); anything else is
// refused with a box that names it and says what the page takes.
void PlayOrRefuse(HWND page, const std::string& file, const std::string& pageTakes);

} // namespace droppedfile
