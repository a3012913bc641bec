// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// MyFunctions: file-name parts, the data folder, the shell and the clipboard.
#include "store/MyFunctions.h"

#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "store/PlayerGlobals.h"
#include "store/DataFile.h"
#include "store/StoreGlobals.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes paths apart as text, tests whether files and folders can be used, and hands documents to
// the shell, with a message box when that fails. The name helpers cut at the last slash of either
// kind and do not touch the disk. The WhyNot checks return a reason, and an empty string means
// that no obstacle was found. The methods share g_baseFolder: InitDataFolder fills it from the
// current directory, EnterDataFolder goes back to it and ReplaceDrive borrows its drive letter.
// InitDataFolder therefore has to run before ChangeDir or OpenInFolder moves the current directory
// elsewhere.
size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string fileName(const std::string& path)
{
    const size_t sep = lastSeparator(path);
    // A path that ends in a separator gives an empty name: "music/" has nothing after the slash.
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string shellErrorText(INT_PTR result)
{
    switch (result) {
    case 0: return "The operating system is out\nof memory or resources.";
    case SE_ERR_FNF: return "The specified file was not found.";
    case SE_ERR_PNF: return "The specified path was not found.";
    case SE_ERR_ACCESSDENIED: return "The operating system denied\naccess to the specified file.";
    case SE_ERR_OOM: return "There was not enough memory to complete the operation.";
    case SE_ERR_BADFORMAT: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case SE_ERR_SHARE: return "A sharing violation occurred. ";
    case SE_ERR_ASSOCINCOMPLETE: return "The filename association is\nincomplete or invalid.";
    case SE_ERR_DDETIMEOUT: return "The DDE transaction could not\nbe completed because the request timed out.";
    case SE_ERR_DDEFAIL: return "The DDE transaction failed.";
    case SE_ERR_DDEBUSY:
        return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case SE_ERR_NOASSOC: return "There is no application associated\nwith the given filename extension.";
    case SE_ERR_DLLNOTFOUND: return "The specified dynamic-link library was not found.";
    default: {
        char buffer[64];
        // The cast makes the argument match %lld whatever the width of INT_PTR. The longest 64-bit
        // number still fits the buffer.
        std::snprintf(buffer, sizeof buffer, "Unknown Error (%lld) occurred.", static_cast<long long>(result));
        return buffer;
    }
    }
}

// The box names the file before it says why.
void reportOpenFailure(const std::string& path, INT_PTR result)
{
    AfxMessageBox("Unable to open File:\n\n" + path + "\n\n" + shellErrorText(result), MB_ICONEXCLAMATION);
}

} // namespace

bool MyFunctions::IsDrivePath(const std::string& path)
{
    // The size test comes first and keeps both indexes in range. "C:\a" passes, a bare "C:" does
    // not.
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

bool MyFunctions::IsDriveFolder(const std::string& folder)
{
    // Unlike IsDrivePath, this takes a bare "D:" as well as "D:\Data", but not "D:Data". The cast
    // is needed because isalpha is undefined for negative char values.
    return folder.size() >= 2 && folder[1] == ':' && std::isalpha(static_cast<unsigned char>(folder[0])) &&
           (folder.size() == 2 || folder[2] == '\\' || folder[2] == '/');
}

std::string MyFunctions::GetExtension(const std::string& path) const
{
    const size_t dot = path.rfind('.');
    // Text without a dot is returned whole, so a bare "mp3" gives "MP3" just as "song.mp3" does.
    std::string ext = dot == std::string::npos ? path : path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

bool MyFunctions::IsAudioFile(const std::string& path) const
{
    static const char* const kinds[] = {"MP4", "MP3", "MP2",  "MP1", "M4A",  "AAC", "WAV",
                                        "CDA", "WMA", "FLAC", "KAR", "MIDI", "MID"};
    // The kinds must stay in upper case, because GetExtension returns upper case and the
    // comparison is exact.
    return std::find(std::begin(kinds), std::end(kinds), GetExtension(path)) != std::end(kinds);
}

bool MyFunctions::FileExists(const std::string& path) const
{
    // Only a regular file: opening a named pipe to test it would wait for a writer.
    return CDataFile::Exists(path) == CDataFile::kFileExists;
}

std::string MyFunctions::WhyNotReadable(const std::string& path) const
{
    struct stat st {};
    // An empty path skips stat, so errno is not set for it. The next test therefore asks for the
    // empty path before it looks at errno.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (path.empty() || errno == ENOENT || errno == ENOTDIR)
            return kNoSuchFile;
        if (errno == EACCES)
            return "You may not read it: a folder on its path does not let you in (permissions).";
        return std::string("It cannot be read: ") + std::strerror(errno) + ".";
    }
    if (S_ISDIR(st.st_mode))
        return "It is a folder, not a file.";
    // The type is settled before the open below, since opening a FIFO for reading would wait for a
    // writer.
    if (S_ISFIFO(st.st_mode))
        return "It is a named pipe (FIFO), not a file.";
    if (!S_ISREG(st.st_mode))
        return "It is a device or a socket, not a file.";
    // The permission bits alone do not decide whether this process may read the file, so a real
    // open is tried and closed again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return "You may not read it: its permissions do not let you.";
        return std::string("It cannot be read: ") + std::strerror(errno) + ".";
    }
    ::close(fd);
    return {};
}

int MyFunctions::NewFileError(const std::string& folder) const
{
    // Root, read-only mounts and full disks all answer only to an attempt.
    const std::string probe = AddBackslash(folder) + ".mirtal-write-test";
    // O_EXCL makes the open fail with EEXIST if the name is taken. The unlink below is thus
    // reached only for a file that this call created.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}

std::string MyFunctions::WhyNotWritable(const std::string& folder) const
{
    // An error of 0 counts as false, so the test goes on to the database only when the folder
    // takes new files.
    if (const int error = NewFileError(folder))
        return "the data folder " + folder + " cannot be written (" + std::strerror(error) + ")";
    // The kernel is asked as an open would ask it, without opening: a handle of mirtal.db closed
    // beside the program's connection would end that connection's locks on it.
    const std::string main = AddBackslash(folder) + "mirtal.db";
    std::error_code ec;
    // A missing mirtal.db is no obstacle, as the folder has just proved writable. AT_EACCESS
    // checks with the effective user, the one an open would use; without it the real user would be
    // checked.
    if (std::filesystem::is_regular_file(main, ec) && ::faccessat(AT_FDCWD, main.c_str(), W_OK, AT_EACCESS) != 0)
        return main + " cannot be written (" + std::strerror(errno) + ")";
    return {};
}

std::string MyFunctions::FileNameFromPath(const std::string& path) const { return fileName(path); }

std::string MyFunctions::FileTitleFromPath(const std::string& path) const
{
    const std::string name = fileName(path);
    // The dot is sought in the name, not the path, so "a.b/song" stays "song". Only the last
    // extension goes: "Song.v2.mp3" gives "Song.v2".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string MyFunctions::LabelPart(const std::string& path) const
{
    const std::string name = fileName(path);
    const size_t pos = name.find(" - ");
    // Without " - " the label is empty, while TitlePart returns the whole name, so nothing is lost
    // between the two.
    return pos == std::string::npos ? std::string() : name.substr(0, pos);
}

std::string MyFunctions::TitlePart(const std::string& path) const
{
    const std::string name = fileName(path);
    const size_t pos = name.find(" - ");
    // The first " - " splits, and 3 is its length. "Label - Title - Mix.mp3" gives "Title -
    // Mix.mp3" here, extension included, and "Label" in LabelPart.
    return pos == std::string::npos ? name : name.substr(pos + 3);
}

std::string MyFunctions::AddBackslash(const std::string& folder) const
{
    // An empty folder falls through and becomes "/", the root, which is why LogPath tests for an
    // empty g_baseFolder before calling this.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        return folder;
    return folder + "/";
}

std::string MyFunctions::ReplaceDrive(const std::string& path) const
{
    // Only a drive path moves, and only to a data folder that has a drive itself.
    if (!IsDrivePath(path) || !IsDriveFolder(g_baseFolder))
        return path;
    // Only the letter changes: with the data folder "E:\Data", "C:\Music\a.mp3" becomes
    // "E:\Music\a.mp3".
    return g_baseFolder.substr(0, 1) + path.substr(1);
}

// Success is 0 and failure 1, the reverse of the bool it is made from.
int MyFunctions::ChangeDir(const std::string& folder) const { return win::SetCurrentDirectory(folder) ? 0 : 1; }

void MyFunctions::InitDataFolder() const { g_baseFolder = win::GetCurrentDirectory(); }

void MyFunctions::EnterDataFolder() const
{
    if (!g_baseFolder.empty())
        win::SetCurrentDirectory(g_baseFolder);
}

std::string MyFunctions::GetCurrentSongPath() const { return g_currentSongPath; }

void MyFunctions::OpenDocument(const std::string& path) const
{
    // False means just a missing association, which has not been reported yet. Other failures have
    // already had their box, so the user sees one box per failure.
    if (!OpenDocumentWithProgram(path))
        reportOpenFailure(path, SE_ERR_NOASSOC);
}

// True does not promise that the document opened: it also follows a failure that was reported
// here. Only SE_ERR_NOASSOC is left to the caller, without a box.
bool MyFunctions::OpenDocumentWithProgram(const std::string& path) const
{
    const INT_PTR result = ShellExecute(nullptr, "open", path, "", "", SW_SHOWNORMAL);
    if (result == SE_ERR_NOASSOC)
        return false;
    if (result != 33 && result != 42)
        reportOpenFailure(path, result);
    return true;
}

void MyFunctions::OpenInFolder(const std::string& path) const
{
    const size_t sep = lastSeparator(path);
    // A separator at position 0 is kept, so "/check" leads to "/" and not to an empty folder. The
    // change holds for the whole process and outlasts this call, until something such as
    // EnterDataFolder moves it back.
    if (sep != std::string::npos)
        ChangeDir(path.substr(0, sep == 0 ? 1 : sep));
    const INT_PTR result = ShellExecute(nullptr, "run", path, "", "", SW_SHOWMAXIMIZED);
    // What the checker does once started is its own affair; a checker that does not start is told.
    if (result <= 32)
        AfxMessageBox("Unable to open File:\n\n" +
                          (path.empty() ? std::string("(no checker program is chosen)") : path) + "\n\n" +
                          shellErrorText(result) +
                          "\n\nThe checker program is chosen in Options > Music (\"Checkers\").",
                      MB_ICONEXCLAMATION);
}

void MyFunctions::CopyToClipboard(const std::string& text) const { win::SetClipboardText(text); }
