// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/FailureReport.h"

#include "platform/win/MessageBox.h"
#include "store/CppSQLite3.h"
#include "store/MyFunctions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace failure {
// A database error in SQLite's words: "<code name>[<code>]: " is for the log, not for the caller.
std::string Words(const std::exception& error)
{
    // Only a database exception carries a code and a file name to take out of its message; for
    // others what() is passed on as it is.
    const auto* db = dynamic_cast<const CppSQLite3Exception*>(&error);
    if (!db)
        return error.what();
    if (IsDiskFull(error))
        return Cause(ENOSPC);
    // SQLite keeps the primary code in the low byte and details above it: 261 (busy during
    // recovery) is 256 + 5, so it matches too.
    if ((db->ErrorCode() & 0xff) == 5) // SQLITE_BUSY
        return "another program (a backup or sync tool, a database browser, or a second Mirtal) holds the file, so "
               "Mirtal could not use it; nothing of it was changed";
    std::string text = db->ErrorMessage();
    // Rebuilt from the exception's own code and cut only where the message begins with exactly
    // this: for code 1, "<code name>[1]: no such table: x" leaves "no such table: x".
    const std::string head =
        std::string(CppSQLite3Exception::CodeName(db->ErrorCode())) + "[" + std::to_string(db->ErrorCode()) + "]: ";
    if (text.compare(0, head.size(), head) == 0)
        text.erase(0, head.size());
    // The file is named by the text around it, with its folder.
    if (!db->FileName().empty()) {
        const std::string tail = " (file \"" + db->FileName() + "\")";
        // The length is compared first because the sizes are unsigned: with a message shorter than
        // the tail the subtraction would wrap round.
        if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            text.erase(text.size() - tail.size());
    }
    // A message that was nothing but head and tail is empty by now; SQLite's general text for the
    // code stands in.
    if (text.empty())
        text = CppSQLite3Exception::ResultText(db->ErrorCode());
    return text;
}

namespace {

// The wording for an exception whose caller gives no account of what it was doing, so the file can
// come only from the exception itself.
std::string describeAlone(const std::exception& error)
{
    const auto* db = dynamic_cast<const CppSQLite3Exception*>(&error);
    if (!db)
        return error.what();
    if (IsDiskFull(error))
        return DiskFull(db->FileName());
    const std::string file = InDataFolder(db->FileName());
    // With no file name a busy database falls through to Words, whose own busy sentence names
    // none.
    if ((db->ErrorCode() & 0xff) == 5 && !file.empty()) // SQLITE_BUSY
        return "\"" + file +
               "\" is used by another program (a backup or sync tool, a database browser, or a second "
               "Mirtal), so what you changed was not saved. Do it again once the other program has let the file go.";
    return file.empty() ? Words(error) : "The database \"" + file + "\" answered: " + Words(error);
}

void logFailure(std::string line)
{
    // Keeps an entry on one line; a blank line between paragraphs becomes two spaces.
    std::ranges::replace(line, '\n', ' ');
    // Where the log cannot take it (a full disk), standard error keeps the record.
    if (!MyFunctions().WriteLog("Error: " + line)) {
        std::fprintf(stderr, "Mirtal: %s\n", line.c_str());
        std::fflush(stderr);
    }
}

} // namespace

// False for whatever is not a database exception; Describe relies on that for its static_cast.
bool IsDiskFull(const std::exception& error)
{
    const auto* db = dynamic_cast<const CppSQLite3Exception*>(&error);
    return db && (db->ErrorCode() & 0xff) == 13; // SQLITE_FULL
}

bool AlreadyTold(const std::exception& error)
{
    const auto* db = dynamic_cast<const CppSQLite3Exception*>(&error);
    return db && db->Told();
}

// The object behind an exception_ptr can be reached only by throwing it again. A null pointer, or
// something thrown that is not a std::exception, counts as not told.
bool AlreadyTold(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return AlreadyTold(e);
    } catch (...) {
    }
    return false;
}

// For callers that have only SQLite's words and no code, so a full disk is recognised by comparing
// the text.
std::string InWords(const std::string& sqliteWords)
{
    if (sqliteWords == CppSQLite3Exception::ResultText(13)) // SQLITE_FULL
        return Cause(ENOSPC);
    return sqliteWords.empty() ? std::string("unknown error") : sqliteWords;
}

std::string Describe(const std::string& doing, const std::exception& error, const std::string& file)
{
    // The empty text is the signal that nothing is left to say: Report and Tell both return at
    // once on it.
    if (AlreadyTold(error))
        return std::string();
    if (IsDiskFull(error)) {
        const auto& db = static_cast<const CppSQLite3Exception&>(error);
        // The exception's file comes first here and the caller's is the fallback; for other
        // errors, below, the caller's comes first.
        return DiskFull(db.FileName().empty() ? file : db.FileName());
    }
    std::string text = doing;
    const auto* db = dynamic_cast<const CppSQLite3Exception*>(&error);
    const std::string named = !file.empty() ? file : (db ? db->FileName() : std::string());
    if (!named.empty())
        text += " (file \"" + InDataFolder(named) + "\")";
    return text + "\n\n" + Words(error);
}

std::string Describe(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return AlreadyTold(e) ? std::string() : describeAlone(e);
    } catch (...) {
    }
    // Reached for a null pointer or a foreign exception. Not empty, since an empty text would make
    // Report stay silent.
    return "Unknown error";
}

// True only when a box was shown. A full disk refusing a second file is still logged, but answers
// false.
bool Report(const std::string& text)
{
    if (text.empty())
        return false; // told already (AlreadyTold)
    bool boxDue = false;
    if (!FirstTelling(text, boxDue))
        return false;
    logFailure(text);
    if (!boxDue)
        return false;
    ShowBox(text);
    return true;
}

// Unlike Report it does not ask whether the text was told before, so a repeated command gets its
// box again, while a later Report of the same text stays silent.
void Tell(const std::string& text)
{
    if (text.empty())
        return;
    NoteTold(text);
    logFailure(text);
    ShowBox(text);
}

void WriteCannotStart(const std::string& text)
{
    // Paragraphs of the box run on in one line.
    std::string line;
    // A run of line breaks becomes a single space and leading ones vanish: "a\n\nb" is written as
    // "a b".
    for (const char c : text) {
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void CannotStart(const std::string& text, HWND owner)
{
    // Written first, because the box holds the program until it is closed.
    WriteCannotStart(text);
    ::MessageBox(owner, text, kAppCaption, MB_OK | MB_ICONERROR);
}

} // namespace failure
