// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Folders listed as a person reads them: by name, letters without regard to
// case and runs of digits by their value ("seq 2" before "seq 10"), whatever
// order the file system keeps its entries in.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace folderorder {

// Whether name a comes before name b. Names that differ only in case or in
// leading zeros are still told apart (by their bytes), so the order is total.
bool NaturalLess(std::string_view a, std::string_view b);

struct FolderEntry {
    std::string path; // the folder's path, "/" and the name
    bool folder = false;
};

// The entries directly in a folder, by name in that order. ec says why the folder
// could not be read; the entries read before a failure are kept.
std::vector<FolderEntry> SortedEntries(const std::filesystem::path& folder, std::error_code& ec);

} // namespace folderorder
