// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ShellLink.h"

#include "platform/win/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Composes freedesktop launcher entries and finds the folder they belong in.
// SHGetSpecialFolderPath prefers the override kept in a function-local static and asks
// desktopFolder only while that is empty. SaveShellLink gathers the whole entry as text, escaping
// the link's values through entryString, before WriteWholeFile gets it and the execute bits are
// added.
std::string& desktopOverride()
{
    static std::string folder;
    return folder;
}

// A string value of a desktop entry: backslash and line breaks escaped.
std::string entryString(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// One argument of an Exec line: quoted when it holds a reserved character,
// with '"', '`', '$' and '\' escaped inside the quotes; '%' doubled.
std::string execArgument(const std::string& arg)
{
    // An empty argument is quoted as well, since bare it would vanish from the line.
    const bool quote = arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string out;
    for (char c : arg) {
        // A single '%' would start a field code: /opt/50% a becomes "/opt/50%% a".
        if (c == '%')
            out += "%%";
        else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += std::string("\\") + c;
        else
            out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

// The desktop's own folder: what xdg-user-dir answers (the user's folder names, in the
// desktop's language), else Qt's reading of the same names.
std::string desktopFolder()
{
    const QString tool = QStandardPaths::findExecutable("xdg-user-dir");
    if (!tool.isEmpty()) {
        QProcess query;
        query.start(tool, {"DESKTOP"});
        if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
            // An empty or relative answer is not used and falls through to Qt's location.
            const QString folder = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
            if (QDir::isAbsolutePath(folder))
                return QDir::cleanPath(folder).toStdString();
        } else {
            // Ends a query still running after three seconds; one that failed by itself also comes
            // here.
            query.kill();
            query.waitForFinished(1000);
        }
    }
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}

} // namespace

BOOL SHGetSpecialFolderPath(HWND, char* path, int folder, BOOL create)
{
    if (!path || folder != CSIDL_DESKTOP)
        return FALSE;
    std::string desktop = desktopOverride();
    if (desktop.empty())
        desktop = desktopFolder();
    std::error_code ec;
    // The terminating zero needs a byte too, so the longest path that fits has 259 bytes.
    if (desktop.empty() || desktop.size() >= size_t(MAX_PATH))
        return FALSE;
    if (!fs::is_directory(desktop, ec) && !(create && fs::create_directories(desktop, ec)))
        return FALSE;
    std::memcpy(path, desktop.c_str(), desktop.size() + 1);
    return TRUE;
}

namespace win {

bool SaveShellLink(const ShellLink& link, const std::string& path)
{
    if (link.target.empty() || path.empty())
        return false;
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Mirtal\n";
    if (!link.description.empty())
        text += "Comment=" + entryString(link.description) + "\n";
    // Two layers, undone by the reader in reverse: the argument is quoted first, then its
    // backslashes are escaped as in any string value. /opt/a$b becomes "/opt/a\$b" and is stored
    // as "/opt/a\\$b".
    text += "Exec=" + entryString(execArgument(link.target)) + "\n";
    if (!link.workingDirectory.empty())
        text += "Path=" + entryString(link.workingDirectory) + "\n";
    if (!link.iconPath.empty())
        text += "Icon=" + entryString(link.iconPath) + "\n";
    text += "Terminal=false\n";

    if (!WriteWholeFile(path, text))
        return false;
    std::error_code ec;
    // Adds to the mode the file already has. The result is not checked: true means the entry was
    // written.
    fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add,
                    ec);
    return true;
}

std::string ProgramPath()
{
    // Qt knows the path only once the application object exists; before that the kernel's link is
    // read, giving an empty string on failure.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath().toStdString();
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

void SetDesktopFolderOverride(const std::string& folder) { desktopOverride() = folder; }

} // namespace win
