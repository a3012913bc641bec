// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/SqlValue.h"

#include "store/CppSQLite3.h"
#include "store/DbAccess.h"

#include <sqlite3.h>

namespace {

// IsSqlNumber is the single test that decides how a value enters a statement: SqlNumber raises on
// text that fails it, while SqlLiteral turns such text into a quoted literal. Both write a number
// without its surrounding blanks.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

namespace store {

bool IsSqlNumber(const std::string& text)
{
    const std::string t = trimmed(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Digits on both sides of the point share one count, so "5." and ".05" pass while "." and "-"
    // fail.
    size_t digits = 0;
    while (i < t.size() && isDigit(t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        // An exponent needs a digit of its own: "1e5" passes, "1e" and "1e+" do not.
        if (i >= t.size() || !isDigit(t[i]))
            return false;
        while (i < t.size() && isDigit(t[i]))
            ++i;
    }
    // Anything left over, as in "12abc" or "1 2", makes the text no number.
    return i == t.size();
}

std::string SqlNumber(const std::string& text, const char* column)
{
    if (!IsSqlNumber(text)) {
        const std::string detail = std::string(column) + " is not a number: '" + text + "'";
        throw CppSQLite3Exception(SQLITE_MISMATCH, detail.c_str());
    }
    return trimmed(text);
}

std::string SqlLiteral(const char* field)
{
    // Has to come first, since a std::string cannot be built from a null pointer.
    if (!field)
        return "NULL";
    if (IsSqlNumber(field))
        return trimmed(field);
    std::string quoted = "'";
    quoted += CDbAccess::Sql(field);
    quoted += '\'';
    return quoted;
}

} // namespace store
