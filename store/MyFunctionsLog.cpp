// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// MyFunctions: the stored form of text, the log and files built by prepending lines.
#include "store/MyFunctions.h"

#include "platform/win/MessageBox.h"
#include "store/DataFile.h"
#include "store/FailureReport.h"
#include "store/StoreGlobals.h"
#include "store/TextReplace.h"

#include <cerrno>
#include <exception>
#include <filesystem>

namespace {

const std::string kApostropheToken = "[\xC2\xA4]"; // [¤]
const std::string kQuoteToken = "[\xC2\xA3]";      // [£]
const std::string kLineFeedToken = "[$]";
const std::string kAcute = "\xC2\xB4"; // ´

// The file whose last write failed and was reported: a failing file is reported
// once, not on every line or record, until it can be written again.
std::string& lastReportedFailure()
{
    static std::string path;
    return path;
}

// Why the file could not be written, as an errno value.
int failureCause(const std::string& path, int error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return EISDIR;
    const fs::path folder = fs::absolute(path, ec).parent_path();
    const fs::space_info space = fs::space(folder, ec);
    if (error == ENOSPC || (!ec && space.available == 0))
        return ENOSPC;
    return error ? error : EIO;
}

// The failure box is the text alone, or (`explain`) the text, the file and the cause.
bool prepend(const std::string& line, const std::string& path, const char* failureText, bool explain)
{
    bool written = false;
    errno = 0;
    try {
        if (CDataFile::Exists(path) == CDataFile::kFileMissing)
            CDataFile().OpenAndClose(path, CDataFile::modeCreate);
        CDataFile file;
        std::string text = line;
        written = file.Open(path, CDataFile::modeReadWrite) && file.EditLine(text, CDataFile::kInsert);
    } catch (const std::exception&) {
        written = false;
    }
    if (written) {
        if (lastReportedFailure() == path)
            lastReportedFailure().clear();
        return true;
    }
    const int cause = failureCause(path, errno);
    if (lastReportedFailure() != path) {
        lastReportedFailure() = path;
        // A full disk is told once, with the database's own failure if it came first.
        if (cause == ENOSPC)
            failure::Report(failure::DiskFull(path));
        else if (explain)
            AfxMessageBox(std::string(failureText) + "\n\n" + path + ": " + failure::Cause(cause) + ".");
        else
            AfxMessageBox(failureText);
    }
    return false;
}

} // namespace

std::string MyFunctions::EscapeSql(const std::string& text, int acute) const
{
    std::string out = store::ReplaceAll(text, "'", acute ? kAcute : kApostropheToken);
    out = store::ReplaceAll(out, "\"", kQuoteToken);
    return store::ReplaceAll(out, "\n", kLineFeedToken);
}

std::string MyFunctions::UnescapeSql(const std::string& text) const
{
    // Every token opens with a bracket; most stored texts hold none (whole libraries pass here).
    if (text.find('[') == std::string::npos)
        return text;
    std::string out = store::ReplaceAll(text, kApostropheToken, "'");
    out = store::ReplaceAll(out, kQuoteToken, "\"");
    return store::ReplaceAll(out, kLineFeedToken, "\n");
}

bool MyFunctions::WriteLog(const std::string& message) const
{
    if (!g_logEnabled)
        return true;
    const std::string path = (g_baseFolder.empty() ? std::string() : AddBackslash(g_baseFolder)) + "mirtal.log";
    const std::string record = "**********   " + NowText() + "   **********\n" + message + "\n\n";
    return prepend(record, path, "Cant open logfile!", true);
}

bool MyFunctions::PrependLine(const std::string& line, const std::string& path) const
{
    return prepend(line, path, "Cant open file!", false);
}

void MyFunctions::DeleteFileIfExists(const std::string& path) const
{
    if (CDataFile::Exists(path) == CDataFile::kFileExists)
        CDataFile::RemoveFile(path);
}
