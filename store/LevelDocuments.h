// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The list and definitions documents of the ten levels that come with the program
// (ListAndDefHtml/ and ListAndDef/, made from res/levels/calls.txt when the program is
// built), and the calls of the levels they list.
#include <string>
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

// Copies each delivered document that the data folder lacks into its place there; a file
// that is there, the caller's own or an earlier copy, is never replaced. Answers the
// number of files copied; one that cannot be copied is passed over.
int Deliver(const std::string& sourceFolder, const std::string& dataFolder);

// One call of a level's list: the level's display name ("Basic" ... "Challenge 4") and the call.
struct LevelCall {
    const char* level;
    const char* name;
};
// Every call of the delivered lists, level by level, in the lists' order.
const std::vector<LevelCall>& Calls();

} // namespace leveldocs
