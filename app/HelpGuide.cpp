// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/HelpGuide.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

#ifndef MIRTAL_GUIDE_FROM_PROGRAM
// Finds the guide's start page on disk and works out where its window opens. Path tries two
// folders in turn, the second taken from this macro unless the caller names one. Place picks the
// position first, then fits the height.
#define MIRTAL_GUIDE_FROM_PROGRAM "../../share/mirtal/guide"
#endif

namespace helpguide {

std::string Path(const std::string& programPath) { return Path(programPath, MIRTAL_GUIDE_FROM_PROGRAM); }

std::string Path(const std::string& programPath, const std::string& installedFolder)
{
    const fs::path folder = fs::path(programPath).parent_path();
    std::error_code ec;
    // An absolute installedFolder replaces the program's folder in this join.
    for (const fs::path& page : {folder / "guide" / "index.html", folder / installedFolder / "index.html"})
        if (fs::is_regular_file(page, ec))
            return page.lexically_normal().string();
    return {};
}

CRect Place(const CRect& main, int menuBottom, int screenWidth, int screenHeight)
{
    const int width = std::min(kWidth, screenWidth);
    int left;
    int top;
    if (main.right + width <= screenWidth) {
        left = main.right;
        top = std::max(0, main.top);
    } else if (main.left - width >= 0) {
        left = main.left - width;
        top = std::max(0, main.top);
    } else {
        left = std::clamp(main.left + (main.Width() - width) / 2, 0, std::max(0, screenWidth - width));
        top = std::max(0, menuBottom);
    }
    // A main window low on the screen leaves the guide less height, never less than a third of it.
    const int height = std::max(std::min(kHeight, screenHeight - top), std::min(kHeight, screenHeight / 3));
    // Moves the window up when the minimum height would not fit. Example: on a screen 1080 high
    // with top 900, 180 pixels remain, height becomes 360 and top 720.
    top = std::min(top, std::max(0, screenHeight - height));
    return CRect(left, top, left + width, top + height);
}

} // namespace helpguide
