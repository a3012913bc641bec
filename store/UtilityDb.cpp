// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CUtilityDb: the tables of utility.db, the batch and the version stamp of the imports.
#include "store/UtilityDb.h"
#include "store/SettingKeys.h"
#include "store/Transaction.h"

#include "store/TextEncoding.h"
#include "store/UtilityDbDetail.h"
#include "platform/win/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

// Creates the database's tables, stamps and reads the settings in ini, and supplies the text
// helpers of utilitydb. CreateSchema adds what is missing and can be repeated; StampVersion runs
// it first, so ini exists before the stamps are written. GetSetting creates nothing, so the schema
// has to be in place before it or the version and modified texts are asked for. Each of these
// database methods holds its own Connection for as long as it runs.
const std::string g_utilityDbVersion = "203";

namespace utilitydb {

// The limit counts bytes, not characters. Tabs, zero bytes and one carriage return at the very end
// pass, as do bytes from 0x80 up, so accented text is accepted in either encoding; other control
// bytes refuse the line.
bool IsTextLine(const std::string& line, size_t maxBytes)
{
    if (line.size() > maxBytes)
        return false;
    for (size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        const bool lineEnd = b == '\r' && i + 1 == line.size();
        if ((b < 0x20 && b != '\t' && b != 0 && !lineEnd) || b == 0x7F)
            return false;
    }
    return true;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::error_code ec;
    // Only a regular file: a named pipe would keep the import waiting for a writer.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    // Read before fclose, after which the stream may not be used. A read that broke off counts as
    // a failure, so the caller never gets half a file as if it were whole.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return false;

    // "a\r\n\nb\n" gives "a", "" and "b": empty lines are kept, but a final line break adds none.
    // Each line is converted by itself, so one Windows-1252 line does not affect the UTF-8 lines
    // around it.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start && bytes[end - 1] == '\r')
            --end;
        lines.push_back(store::ToProgramText(std::string_view(bytes).substr(start, end - start)));
        start = next;
    }
    return true;
}

// Counts characters where substr counts bytes: with "aéb", first 1 and count 1, the range runs
// from byte 1 to byte 3 and gives "é". Both ends stop at the text's end, so a start past it
// answers an empty string.
std::string MidChars(const std::string& text, size_t first, size_t count)
{
    // Continuation bytes of UTF-8 (10xxxxxx) belong to the character before them.
    const auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    // The byte `chars` characters on from `at`, or the end.
    const auto past = [&](size_t at, size_t chars) {
        for (; at < text.size() && chars > 0; --chars) {
            ++at;
            while (at < text.size() && !isLead(text[at]))
                ++at;
        }
        return at;
    };
    const size_t begin = past(0, first);
    return text.substr(begin, past(begin, count) - begin);
}

// Expects bare "\n" line ends, since a carriage return is put before each one; "\r\n" in the text
// would come out as "\r\r\n".
bool WriteTextFile(const std::string& path, const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return win::WriteWholeFile(path, bytes);
}

} // namespace utilitydb

namespace {

struct TableDef {
    const char* name;
    const char* create;
};

const TableDef kTables[] = {
    {"sqrecord", "create table sqrecord(label varchar(20),title varchar(60),caller varchar(50), company "
                 "varchar(30), labeltitle varchar(100), cuesheet varchar(20) );"},
    {"cuesheet", "create table cuesheet(label varchar(20), cuesheet varchar(1000));"},
    {"cuesheetshort", "create table cuesheetshort(label varchar(20), cuesheet varchar(1000));"},
    {"caller", "create table caller(caller varchar(50));"},
    {"calls", "create table calls(level varchar(15),name varchar(60));"},
    {"temp", "create table temp(name varchar(50));"},
    {"ini", "create table ini(name varchar(75), value varchar(75));"},
};

// Looks for the row first because ini has no unique key, and a plain insert would add a second row
// for the name. The name goes into the SQL as it is, so it must hold no quote; only the value
// passes through Sql.
void stamp(CppSQLite3DB& db, const std::string& name, const std::string& value)
{
    const std::string quoted = CDbAccess::Sql(value);
    if (db.GetTable("SELECT * FROM ini WHERE name='" + name + "';").RowCount() > 0)
        db.Execute("UPDATE ini SET value='" + quoted + "' WHERE name='" + name + "';");
    else
        db.Execute("insert into ini values('" + name + "','" + quoted + "');");
}

} // namespace

CUtilityDb::CUtilityDb() : CDbAccess("utility.db", {"PRAGMA synchronous = 1"}) {}

CUtilityDb::~CUtilityDb() = default;

// The answer carries no news of failure: an error in CreateSchema leaves as an exception.
bool CUtilityDb::Init()
{
    CreateSchema();
    return true;
}

// Compares names only: an existing table keeps its columns even where they differ from kTables.
void CUtilityDb::CreateMissingTables(CppSQLite3DB& db)
{
    for (const TableDef& table : kTables)
        if (!db.TableExists(table.name))
            db.Execute(table.create);
}

void CUtilityDb::CreateSchema()
{
    const Connection connection(*this);
    CppSQLite3DB& db = connection.Db();
    // Set first, so that the statements after it wait up to 10 seconds for another connection's
    // lock.
    db.SetBusyTimeout(10000);
    // Stays outside the transaction below, as SQLite cannot switch to or from write-ahead logging
    // within one.
    UseWriteAheadLog(db);
    // One transaction: a new file is written to the disk once, not once per table.
    store::InTransaction(db, CreateMissingTables);
}

void CUtilityDb::StampVersion()
{
    CreateSchema();
    const Connection connection(*this);
    CppSQLite3DB& db = connection.Db();
    stamp(db, keys::kSystemVersion, g_utilityDbVersion);
    stamp(db, keys::kSystemModified, m_fn.NowText());
}

std::string CUtilityDb::GetSetting(const std::string& name)
{
    const Connection connection(*this);
    CppSQLite3DB& db = connection.Db();
    // Field 1 is the value because ini is created with name before value. A name without a row
    // answers an empty string.
    const CppSQLite3Table t = db.GetTable("SELECT * FROM ini WHERE name='" + Sql(name) + "';");
    return t.RowCount() < 1 ? std::string() : m_fn.UnescapeSql(t.FieldTextOr(1, ""));
}

std::string CUtilityDb::GetVersionText() { return VersionText(GetSetting(keys::kSystemVersion)); }

std::string CUtilityDb::VersionText(const std::string& version)
{
    // Four characters or more split after the second, fewer after the first. The min keeps the
    // split within an empty version, which gives ".".
    const size_t at = std::min<size_t>(version.size() > 3 ? 2 : 1, version.size());
    return version.substr(0, at) + "." + version.substr(at);
}

std::string CUtilityDb::GetModifiedText() { return GetSetting(keys::kSystemModified); }
