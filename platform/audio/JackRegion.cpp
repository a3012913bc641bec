// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/JackRegion.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace audio {

namespace fs = std::filesystem;

namespace {

bool isRegionFile(const fs::path& p) { return p.filename().string().rfind("__db.", 0) == 0; }

// Process folders under /proc are named by their number alone, such as "4711". An empty name is
// refused first, since the loop would find nothing wrong with it.
bool isProcessFolder(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A process whose map cannot be read (another user's) cannot use this user's folder.
bool anyProcessMaps(const std::string& folder, const std::string& procRoot)
{
    // One search text covers every region file, as "__db.001" and "__db.002" share this start.
    const std::string needle = folder + "/__db.";
    std::error_code ec;
    for (fs::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isProcessFolder(it->path().filename().string()))
            continue;
        // A map that cannot be opened, or a process that ended meanwhile, yields no lines and so
        // counts as not using the folder.
        std::ifstream maps(it->path() / "maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find(needle) != std::string::npos)
                return true;
    }
    return false;
}

} // namespace

std::string jackRegionFolder() { return "/dev/shm/jack_db-" + std::to_string(getuid()); }

bool mendAbandonedJackRegion(const std::string& folder, const std::string& procRoot)
{
    std::error_code ec;
    std::vector<fs::path> regions;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isRegionFile(it->path()))
            regions.push_back(it->path());
    if (regions.empty())
        return false;
    // The maps show resolved paths, so a folder reached through a symbolic link would never match
    // by its given name. If it cannot be resolved, nothing is removed.
    std::error_code canonical;
    const fs::path real = fs::canonical(folder, canonical);
    if (canonical || anyProcessMaps(real.string(), procRoot))
        return false;
    bool removed = false;
    // The |= still calls remove after an earlier success, so each file gets its try.
    for (const fs::path& p : regions)
        removed |= fs::remove(p, ec);
    return removed;
}

} // namespace audio
