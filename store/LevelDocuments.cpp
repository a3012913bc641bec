// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/LevelDocuments.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

#ifndef MIRTAL_LEVEL_DOCUMENTS_FROM_PROGRAM
#define MIRTAL_LEVEL_DOCUMENTS_FROM_PROGRAM "../../share/mirtal"
#endif

namespace leveldocs {

namespace {

// What a version delivered: a document by its path in the data folder and its size, or a
// seeded calls list ("calls") by its rows; each with its digest, and whether this version
// delivers it so.
struct Delivery {
    const char* name;
    std::uintmax_t size;
    std::uint64_t digest;
    bool current;
};

const Delivery kDelivered[] = {
#include "LevelDelivered.inc"
};

// Whether a version delivered this: an earlier one only, or any (this one too).
bool recorded(std::string_view name, std::uintmax_t size, std::uint64_t digest, bool earlierOnly)
{
    return std::any_of(std::begin(kDelivered), std::end(kDelivered), [&](const Delivery& d) {
        return d.size == size && d.digest == digest && name == d.name && !(earlierOnly && d.current);
    });
}

bool mayBeEarlier(std::string_view name, std::uintmax_t size)
{
    return std::any_of(std::begin(kDelivered), std::end(kDelivered),
                       [&](const Delivery& d) { return d.size == size && !d.current && name == d.name; });
}

constexpr const char* kSeededCalls = "calls";

bool readFile(const fs::path& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

std::uint64_t rowsDigest(CallRows rows)
{
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const auto& [level, name] : rows)
        text += level + '\t' + name + '\n';
    return Digest(text);
}

// Puts the delivered file in place of the data folder's in one step: a reader sees the
// old file or the new, never a part.
bool replaceFile(const fs::path& from, const fs::path& target)
{
    std::error_code ec;
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".new";
    const fs::path fresh = target.parent_path() / hidden;
    if (!fs::copy_file(from, fresh, fs::copy_options::overwrite_existing, ec) || ec) {
        fs::remove(fresh, ec);
        return false;
    }
    fs::rename(fresh, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(fresh, ignored);
        return false;
    }
    return true;
}

// A document of the data folder that is still as an earlier version delivered it. Only a
// file of an earlier document's size is read: a start reads none of this version's.
bool deliveredBefore(const fs::path& target, const std::string& name)
{
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::regular)
        return false;
    const std::uintmax_t size = fs::file_size(target, ec);
    if (ec || !mayBeEarlier(name, size))
        return false;
    std::string content;
    return readFile(target, content) && content.size() == size && recorded(name, size, Digest(content), true);
}

} // namespace

std::uint64_t Digest(std::string_view bytes)
{
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : bytes)
        digest = (digest ^ byte) * 0x100000001b3ULL;
    return digest;
}

bool WasDelivered(const std::string& name, std::string_view content)
{
    return recorded(name, content.size(), Digest(content), false);
}

bool MayBeEarlierSeed(std::size_t rows) { return mayBeEarlier(kSeededCalls, rows); }

bool WasSeeded(CallRows rows)
{
    const std::size_t size = rows.size();
    return recorded(kSeededCalls, size, rowsDigest(std::move(rows)), false);
}

bool IsEarlierSeed(CallRows rows)
{
    const std::size_t size = rows.size();
    return MayBeEarlierSeed(size) && recorded(kSeededCalls, size, rowsDigest(std::move(rows)), true);
}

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
    int written = 0;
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
            const std::string name = std::string(sub) + "/" + entry.path().filename().string();
            // A name taken by anything else, even a dangling link, is the caller's.
            if (fs::symlink_status(target, fileEc).type() != fs::file_type::not_found) {
                if (deliveredBefore(target, name) && replaceFile(entry.path(), target))
                    ++written;
                continue;
            }
            fs::create_directories(to, fileEc);
            // copy_file without overwrite: a file made there meanwhile is kept too.
            if (fs::copy_file(entry.path(), target, fs::copy_options::none, fileEc) && !fileEc)
                ++written;
        }
    }
    return written;
}

const std::vector<LevelCall>& Calls()
{
    static const std::vector<LevelCall> calls = {
#include "LevelCalls.inc"
    };
    return calls;
}

} // namespace leveldocs
