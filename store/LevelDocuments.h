// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The list and definitions documents of the ten levels that come with the program
// (ListAndDefHtml/ and ListAndDef/, made from res/levels/calls.txt when the program is
// built), and the calls of the levels they list.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace leveldocs {

// The folders of the documents, as the default paths name them in the data folder.
inline constexpr const char* kHtmlFolder = "ListAndDefHtml";
inline constexpr const char* kPdfFolder = "ListAndDef";

// The folder that holds the delivered ListAndDefHtml/ and ListAndDef/: beside the program in
// the build, under share/mirtal when installed; empty when neither has them.
std::string SourceFolder(const std::string& programPath);
// SourceFolder with the installed folder given relative to the program's folder.
std::string SourceFolder(const std::string& programPath, const std::string& installedFolder);

// Copies each delivered document that the data folder lacks into its place there, and puts it
// in place of a file that is still as this or an earlier version delivered it (WasDelivered);
// a file the caller changed or put there, or a link, is kept. Answers the number of files
// written; one that cannot be written is passed over.
int Deliver(const std::string& sourceFolder, const std::string& dataFolder);

// The 64-bit FNV-1a digest of the bytes. It tells a delivered file the caller never touched
// from one changed or made by the caller; nobody gains by matching it on purpose.
std::uint64_t Digest(std::string_view bytes);
// Whether the content is a document as a version of the program (this one too) delivered it
// under this name, its path in the data folder ("ListAndDefHtml/blist.htm").
bool WasDelivered(const std::string& name, std::string_view content);

// A calls list as (level, call) rows, the call as shown (not in its stored form).
using CallRows = std::vector<std::pair<std::string, std::string>>;
// Whether the rows, in any order, are the calls lists a version (this one too) seeded a new
// utility.db with.
bool WasSeeded(CallRows rows);
// WasSeeded by an earlier version, not this one: lists that give way to this version's.
bool IsEarlierSeed(CallRows rows);
// Whether a calls table of this many rows may be one of those (only then is it worth reading).
bool MayBeEarlierSeed(std::size_t rows);

// One call of a level's list: the level's display name ("Basic" ... "Challenge 4") and the call.
struct LevelCall {
    const char* level;
    const char* name;
};
// Every call of the delivered lists, level by level, in the lists' order.
const std::vector<LevelCall>& Calls();

} // namespace leveldocs
