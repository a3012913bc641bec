// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/FailureBox.h"

#include "platform/win/MessageBox.h"
#include "store/StoreGlobals.h"

#include <cerrno>
#include <cstring>
#include <set>

namespace failure {
namespace {

// Texts are compared whole: the same failure worded with another file name counts as a new text.
std::set<std::string>& told()
{
    static std::set<std::string> texts;
    return texts;
}

// DiskFull puts this head first, and FirstTelling and NoteTold know a full disk by finding it at
// position 0, so the three must keep sharing it.
const char* const kDiskFullHead = "The disk is full: ";

bool& diskFullTold()
{
    static bool shown = false;
    return shown;
}

} // namespace

bool FirstTelling(const std::string& text, bool& boxDue)
{
    if (told().count(text) != 0)
        return false;
    // One full disk is one box, whichever files it refuses after the first.
    boxDue = text.rfind(kDiskFullHead, 0) != 0 || !diskFullTold();
    // Noted only after boxDue is worked out, because NoteTold sets the disk-full flag: the other
    // way round even the first full disk would get no box. With two files refused in turn, both
    // texts answer true, but only the first has boxDue set.
    NoteTold(text);
    return true;
}

void NoteTold(const std::string& text)
{
    told().insert(text);
    if (text.rfind(kDiskFullHead, 0) == 0)
        diskFullTold() = true;
}

void ShowBox(const std::string& text) { AfxMessageBox(text, MB_OK | MB_ICONERROR); }

std::string InDataFolder(const std::string& file)
{
    // An empty name stays empty, which DiskFull and describeAlone use to see that no file is
    // known.
    if (file.empty() || file.front() == '/' || g_baseFolder.empty())
        return file;
    const char last = g_baseFolder.back();
    return g_baseFolder + (last == '/' || last == '\\' ? "" : "/") + file;
}

void ForgetReported()
{
    told().clear();
    // Left set, this flag would keep a full disk from getting its box after the reset.
    diskFullTold() = false;
}

std::string DiskFull(const std::string& file)
{
    const std::string path = InDataFolder(file);
    return kDiskFullHead + (path.empty() ? std::string("a file of the data folder") : "\"" + path + "\"") +
           " could not be written.\n\nYour data is safe: everything saved before is kept, and songs still open "
           "and play. Until there is room again, what you change is not saved. Free some space on the disk; "
           "Mirtal saves again from then on.";
}

std::string Cause(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EACCES:
    case EPERM: return "you may not write there (permissions)";
    case EROFS: return "the disk is read-only";
    case EISDIR: return "a folder has that name";
    case ENOENT: return "its folder is missing";
    default: return std::strerror(error);
    }
}

} // namespace failure
