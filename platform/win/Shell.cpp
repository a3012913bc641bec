// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Shell.h"

#include "platform/win/WndImpl.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace win {
namespace {

ShellLauncher& launcher()
{
    static ShellLauncher l;
    return l;
}

std::vector<ShellRequest>& log()
{
    static std::vector<ShellRequest> l;
    return l;
}

bool headless()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == "offscreen" || p == "minimal";
}

bool isWebAddress(const std::string& file)
{
    return file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0 || file.rfind("www.", 0) == 0;
}

// The file a request names: relative paths against its directory; stored
// Windows-style separators are tried as "/" when the name as given is missing.
fs::path resolve(const std::string& file, const std::string& directory)
{
    fs::path p(file);
    if (p.is_relative() && !directory.empty())
        p = fs::path(directory) / p;
    std::error_code ec;
    if (!fs::exists(p, ec) && file.find('\\') != std::string::npos) {
        std::string slashed = p.string();
        for (char& c : slashed)
            if (c == '\\')
                c = '/';
        if (fs::exists(slashed, ec))
            return fs::path(slashed);
    }
    return p;
}

// The desktop's name for what a file or web address holds, as its program lists use it.
QString contentType(const std::string& target)
{
    if (isWebAddress(target)) {
        const QString scheme = QUrl::fromUserInput(QString::fromStdString(target)).scheme();
        return "x-scheme-handler/" + (scheme.isEmpty() ? QString("https") : scheme);
    }
    return QMimeDatabase().mimeTypeForFile(QString::fromStdString(target)).name();
}

} // namespace

bool DesktopCanOpen(const std::string& target)
{
    if (QStandardPaths::findExecutable("xdg-open").isEmpty())
        return false;
    // xdg-open reports nothing back once started: it is asked beforehand
    // which program it would take. Without its query tool the answer is unknown.
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        return true;
    QProcess query;
    query.start("xdg-mime", {"query", "default", contentType(target)});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    if (query.exitStatus() == QProcess::NormalExit && !query.readAllStandardOutput().trimmed().isEmpty())
        return true;
    // With no program listed xdg-open still tries the browser the user set or
    // one of the graphical browsers it knows.
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    for (const char* browser : {"x-www-browser", "firefox", "firefox-esr", "iceweasel", "seamonkey", "mozilla",
                                "epiphany", "konqueror", "chromium", "chromium-browser", "google-chrome"})
        if (!QStandardPaths::findExecutable(browser).isEmpty())
            return true;
    return false;
}

bool StartsAsProgram(const ShellRequest& r)
{
    // Only a request to run may start a program, and only a file marked as one:
    // whatever else is opened goes to the desktop, whatever its mode or first bytes
    // (on NTFS or FAT every file carries the execute bit).
    if (r.verb != "run" || isWebAddress(r.file))
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(r.file, ec))
        return false;
    const fs::perms perms = fs::status(r.file, ec).permissions();
    return !ec && (perms & fs::perms::owner_exec) != fs::perms::none;
}

namespace {

int defaultLaunch(const ShellRequest& r)
{
    if (headless())
        return SE_OK; // nothing is ever started without a desktop
    const QString file = QString::fromStdString(r.file);
    if (r.verb == "print")
        return QProcess::startDetached("lp", {file}) ? SE_OK : SE_ERR_NOASSOC;
    if (isWebAddress(r.file)) {
        const QUrl url = QUrl::fromUserInput(file);
        return DesktopCanOpen(r.file) && QDesktopServices::openUrl(url) ? SE_OK : SE_ERR_NOASSOC;
    }
    if (StartsAsProgram(r)) {
        const QStringList args = QProcess::splitCommand(QString::fromStdString(r.parameters));
        // A file that only looks like a program here (a Windows one) is the desktop's to open.
        if (QProcess::startDetached(file, args, QString::fromStdString(r.directory)))
            return SE_OK;
    }
    return DesktopCanOpen(r.file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ? SE_OK : SE_ERR_NOASSOC;
}

} // namespace

ShellLauncher SetShellLauncher(ShellLauncher l)
{
    ShellLauncher old = std::move(launcher());
    launcher() = std::move(l);
    return old;
}

const std::vector<ShellRequest>& ShellLog() { return log(); }
void ClearShellLog() { log().clear(); }

std::string GetCurrentDirectory()
{
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool SetCurrentDirectory(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    fs::current_path(folder, ec);
    return !ec;
}

} // namespace win

INT_PTR ShellExecute(HWND /*owner*/, const std::string& verb, const std::string& file, const std::string& parameters,
                     const std::string& directory, int show)
{
    win::ShellRequest req{verb.empty() ? std::string("open") : verb, file, parameters, directory, show};
    win::log().push_back(req);
    if (req.verb != "open" && req.verb != "print" && req.verb != "run")
        return SE_ERR_NOASSOC;
    if (!win::isWebAddress(file)) {
        if (file.empty())
            return SE_ERR_FNF;
        const fs::path p = win::resolve(file, directory);
        std::error_code ec;
        if (!fs::exists(p, ec)) {
            const fs::path parent = p.parent_path();
            return !parent.empty() && !fs::is_directory(parent, ec) ? SE_ERR_PNF : SE_ERR_FNF;
        }
        req.file = fs::absolute(p, ec).string();
    }
    return win::launcher() ? win::launcher()(req) : win::defaultLaunch(req);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop)
        return 0;
    const std::vector<std::string>& files = drop->files;
    if (index == 0xFFFFFFFF)
        return UINT(files.size());
    if (index >= files.size())
        return 0;
    const std::string& f = files[index];
    if (!buffer)
        return UINT(f.size());
    if (size == 0)
        return 0;
    const size_t n = std::min<size_t>(f.size(), size - 1);
    f.copy(buffer, n);
    buffer[n] = '\0';
    return UINT(n);
}

void DragFinish(HDROP) {}
