// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// MyFunctions: the stored form of text, the log and files built by prepending lines.
#include "store/MyFunctions.h"

#include "platform/win/MessageBox.h"
#include "store/DataFile.h"
#include "store/FailureBox.h"
#include "store/StoreGlobals.h"
#include "store/TextReplace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>
#include <vector>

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

// Whether the file is in a folder that cannot be written while the program runs read-only.
bool toldReadOnly(const std::string& path)
{
    if (g_dataReadOnly == 0)
        return false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    return !ec && !MyFunctions().WhyNotWritable(folder.string()).empty();
}

// A full disk, told once with the first file it refused (the database's own failure when that
// came first); the record goes to standard error, as the log cannot take it.
void tellDiskFull(const std::string& path)
{
    const std::string text = failure::DiskFull(path);
    bool boxDue = false;
    if (!failure::FirstTelling(text, boxDue))
        return;
    std::string line = text;
    std::ranges::replace(line, '\n', ' ');
    std::fprintf(stderr, "Mirtal: %s\n", line.c_str());
    std::fflush(stderr);
    if (boxDue)
        failure::ShowBox(text);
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
        // A log in a data folder that Mirtal runs on read-only: the start has told the caller
        // that nothing will be saved, and a second box would only say it again.
        if (explain && toldReadOnly(path))
            return false;
        // A full disk is told once, with the database's own failure if it came first.
        if (cause == ENOSPC)
            tellDiskFull(path);
        else if (explain)
            AfxMessageBox(std::string(failureText) + "\n\n" + path + ": " + failure::Cause(cause) + ".");
        else
            AfxMessageBox(failureText);
    }
    return false;
}

// The log's text in the records' order on disk: the header line of each record, CR LF line ends,
// and the break the insertion adds after it.
const char kHeadStart[] = "**********   ";
const char kHeadEnd[] = "   **********";
constexpr size_t kHeadLength = 45; // "**********   2024-03-05 09:07:02   **********"

bool isHeadAt(const std::string& bytes, size_t at)
{
    return bytes.compare(at, 13, kHeadStart) == 0 && bytes.compare(at + kHeadLength - 13, 13, kHeadEnd) == 0 &&
           bytes.compare(at + kHeadLength, 2, "\r\n") == 0;
}

std::string pendingPath(const std::string& log) { return log + ".pending"; }

// Puts a block of records, newest first and in their form on disk, at the top of the log in
// one rewrite; the rewrite goes beside the log and is renamed over it, so the log is whole
// at any moment.
bool putAtTop(const std::string& path, const std::string& block)
{
    return prepend(block, path, "Cant open logfile!", true);
}

// Records a stopped program left in the pending file go to the top of the log, newest first,
// unless the log already begins with them (it stopped between the rewrite and the removal).
void putPendingInPlace(const std::string& log)
{
    const std::string pending = pendingPath(log);
    std::error_code ec;
    if (!std::filesystem::exists(pending, ec))
        return;
    std::string bytes;
    if (std::FILE* f = std::fopen(pending.c_str(), "rb")) {
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, got);
        std::fclose(f);
    }
    std::vector<std::string> records;
    size_t start = 0;
    for (size_t at = 0; at < bytes.size();) {
        if (at > start && isHeadAt(bytes, at)) {
            records.push_back(bytes.substr(start, at - start));
            start = at;
        }
        const size_t lineFeed = bytes.find('\n', at);
        at = lineFeed == std::string::npos ? bytes.size() : lineFeed + 1;
    }
    if (start < bytes.size())
        records.push_back(bytes.substr(start));
    std::string block;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        block += *it;
    if (block.size() >= 2 && block.compare(block.size() - 2, 2, "\r\n") == 0)
        block.resize(block.size() - 2); // the insertion adds the last break
    bool inPlace = block.empty();
    if (!inPlace) {
        std::string top(block.size(), '\0');
        if (std::FILE* f = std::fopen(log.c_str(), "rb")) {
            top.resize(std::fread(top.data(), 1, top.size(), f));
            std::fclose(f);
        }
        inPlace = top == block || putAtTop(log, block);
    }
    if (inPlace)
        std::filesystem::remove(pending, ec);
}

// The records of the open batches, oldest first. A batch is the user-interface thread's: a
// record another thread writes meanwhile goes to the log at once.
struct LogState {
    std::atomic<int> depth{0};
    std::atomic<std::thread::id> owner{};
    std::string path;
    std::vector<std::string> records;
    bool allKept = true;    // every record is in the pending file too
    bool leftovers = false; // it held records of before the batch that could not be put in place

    void Begin(const std::string& log)
    {
        putPendingInPlace(log);
        std::error_code ec;
        path = log;
        leftovers = std::filesystem::exists(pendingPath(log), ec);
        allKept = true;
    }
    // Appended to the pending file at once: a program that stops keeps them there.
    void Keep(const std::string& record)
    {
        bool kept = false;
        if (std::FILE* f = std::fopen(pendingPath(path).c_str(), "ab")) {
            const std::string bytes = CDataFile::ToDiskText(record) + "\r\n";
            kept = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            kept = std::fclose(f) == 0 && kept;
        }
        allKept = allKept && kept;
    }
    void Flush()
    {
        if (records.empty())
            return;
        if (leftovers && allKept) {
            // The pending file holds the records of before and these, in order.
            records.clear();
            putPendingInPlace(path);
            return;
        }
        std::string block;
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            block += (it == records.rbegin() ? "" : "\n") + *it;
        records.clear();
        if (putAtTop(path, block) && !leftovers) {
            std::error_code ec;
            std::filesystem::remove(pendingPath(path), ec);
        }
    }
};

LogState& logState()
{
    static LogState state;
    return state;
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
    const std::string path = LogPath();
    const std::string record = "**********   " + NowText() + "   **********\n" + message + "\n\n";
    LogState& state = logState();
    if (state.depth > 0 && state.owner == std::this_thread::get_id()) {
        if (state.path != path) {
            state.Flush();
            state.Begin(path);
        }
        state.records.push_back(record);
        state.Keep(record);
        return true;
    }
    if (state.depth == 0)
        putPendingInPlace(path);
    return putAtTop(path, record);
}

std::string MyFunctions::LogPath() const
{
    return (g_baseFolder.empty() ? std::string() : AddBackslash(g_baseFolder)) + "mirtal.log";
}

MyFunctions::LogBatch::LogBatch(const MyFunctions& fn) : m_fn(fn)
{
    LogState& state = logState();
    if (state.depth > 0 && state.owner != std::this_thread::get_id())
        return; // another thread's batch: this one's records go to the log one by one
    if (state.depth++ == 0) {
        state.owner = std::this_thread::get_id();
        state.Begin(m_fn.LogPath());
    }
}

MyFunctions::LogBatch::~LogBatch()
{
    LogState& state = logState();
    if (state.owner != std::this_thread::get_id())
        return;
    if (--state.depth == 0) {
        state.Flush();
        state.owner = std::thread::id();
    }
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
