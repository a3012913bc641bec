// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/SystemSoundFont.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace soundfont {

namespace {

// An SF2 file: a RIFF of form "sfbk" (the audio layer takes no other).
bool isSoundFont(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    return in.read(head, sizeof head) && std::string(head, 4) == "RIFF" && std::string(head + 8, 4) == "sfbk";
}

} // namespace

std::vector<std::string>& SystemFolders()
{
    // Debian's packages put theirs in the first two; "default-GM.sf2" there is the
    // link the alternatives system points at the preferred one.
    static std::vector<std::string> folders = {"/usr/share/sounds/sf2", "/usr/share/soundfonts",
                                               "/usr/local/share/soundfonts", "/usr/share/sounds/sf3"};
    return folders;
}

std::string SystemFont()
{
    static const char* const kUsual[] = {"default-GM.sf2", "default.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2",
                                         "GeneralUser GS.sf2"};
    for (const std::string& folder : SystemFolders()) {
        const std::filesystem::path dir(folder);
        for (const char* name : kUsual)
            if (isSoundFont(dir / name))
                return (dir / name).string();
        std::vector<std::filesystem::path> others;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".sf2")
                others.push_back(it->path());
        std::sort(others.begin(), others.end());
        for (const auto& path : others)
            if (isSoundFont(path))
                return path.string();
    }
    return {};
}

} // namespace soundfont
