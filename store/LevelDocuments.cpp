// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/LevelDocuments.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

#ifndef MIRTAL_LEVEL_DOCUMENTS_FROM_PROGRAM
#define MIRTAL_LEVEL_DOCUMENTS_FROM_PROGRAM "../../share/mirtal"
#endif

namespace leveldocs {

std::string SourceFolder(const std::string& programPath)
{
    return SourceFolder(programPath, MIRTAL_LEVEL_DOCUMENTS_FROM_PROGRAM);
}

std::string SourceFolder(const std::string& programPath, const std::string& installedFolder)
{
    const fs::path folder = fs::path(programPath).parent_path();
    std::error_code ec;
    for (const fs::path& candidate : {folder, folder / installedFolder})
        if (fs::is_directory(candidate / kHtmlFolder, ec) || fs::is_directory(candidate / kPdfFolder, ec))
            return candidate.lexically_normal().string();
    return {};
}

int Deliver(const std::string& sourceFolder, const std::string& dataFolder)
{
    if (sourceFolder.empty() || dataFolder.empty())
        return 0;
    int copied = 0;
    for (const char* sub : {kHtmlFolder, kPdfFolder}) {
        const fs::path from = fs::path(sourceFolder) / sub;
        const fs::path to = fs::path(dataFolder) / sub;
        std::error_code ec;
        fs::directory_iterator it(from, ec);
        if (ec)
            continue;
        for (const fs::directory_entry& entry : it) {
            std::error_code fileEc;
            if (!entry.is_regular_file(fileEc))
                continue;
            const fs::path target = to / entry.path().filename();
            // A name taken by anything, even a dangling link, is the caller's.
            if (fs::symlink_status(target, fileEc).type() != fs::file_type::not_found)
                continue;
            fs::create_directories(to, fileEc);
            // copy_file without overwrite: a file made there meanwhile is kept too.
            if (fs::copy_file(entry.path(), target, fs::copy_options::none, fileEc) && !fileEc)
                ++copied;
        }
    }
    return copied;
}

const std::vector<LevelCall>& Calls()
{
    static const std::vector<LevelCall> calls = {
#include "LevelCalls.inc"
    };
    return calls;
}

} // namespace leveldocs
