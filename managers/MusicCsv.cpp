// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/MusicCsv.h"

#include "store/MusicDb.h"
#include "store/MusicValues.h"
#include "store/MyFunctions.h"
#include "store/SqlValue.h"
#include "store/TextEncoding.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace musiccsv {
namespace {

constexpr int kMarkers = 11;
constexpr int kComment = 14;
constexpr int kFlag = 17;

std::string replaceAll(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// Must hold a number in the range of its column; the empty text only where the table has a default.
bool numberOk(const std::string& text, const char* column, bool mayBeEmpty)
{
    if (text.empty())
        return mayBeEmpty;
    return store::IsMusicValue(column, text);
}

} // namespace

std::string Field(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Line(const CMemArrayLarge& row, int lastField)
{
    std::string line;
    for (int f = 1; f <= lastField; ++f) {
        // The row's text f is field f - 1 of the file (the title, text 0, is not written).
        std::string text = row.GetCol(f);
        if (f == kMarkers + 1)
            text = replaceAll(text, ';', '*');
        line += Field(text);
        if (f < lastField)
            line += ";";
    }
    return line;
}

std::string DatedFileName(const std::string& folder, const std::string& today)
{
    std::string date = today;
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    return MyFunctions().AddBackslash(folder) + date + " MusicDatabase.csv";
}

std::string BesideFileName(const std::string& musicPath)
{
    const size_t dot = musicPath.rfind('.');
    const size_t slash = musicPath.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return musicPath.substr(0, dot + 1) + "csv";
}

std::string MusicPathBeside(const std::string& csvPath, const std::string& namedPath)
{
    const std::string stem = csvPath.size() >= 3 ? csvPath.substr(0, csvPath.size() - 3) : csvPath;
    const size_t dot = namedPath.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : namedPath.substr(dot + 1);
    return stem + win::AsciiLower(ext);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A quoted field from text[pos] (a quote): its text, and pos past the closing
// quote, when only blanks stand between that quote and the field's end (";",
// the line end or the end of the text). Else nothing: the older form had no
// quoting, and a field that merely begins with a quote is taken as it stands.
std::optional<std::string> quotedField(const std::string& text, size_t& pos)
{
    std::string value;
    size_t q = pos + 1;
    for (;;) {
        const size_t quote = text.find('"', q);
        if (quote == std::string::npos)
            return std::nullopt;
        value.append(text, q, quote - q);
        if (quote + 1 < text.size() && text[quote + 1] == '"') {
            value += '"';
            q = quote + 2;
            continue;
        }
        q = quote + 1;
        break;
    }
    size_t end = q;
    while (end < text.size() && isBlank(text[end]))
        ++end;
    if (end < text.size() && text[end] != ';' && text[end] != '\n')
        return std::nullopt;
    pos = q;
    return value;
}

// The fields of the record at pos; pos then stands past its line end. A blank
// record gives one empty field. False at the end of the text.
bool nextRecord(const std::string& text, size_t& pos, std::vector<std::string>& fields)
{
    fields.clear();
    if (pos >= text.size())
        return false;
    for (;;) {
        std::optional<std::string> field;
        if (text[pos] == '"')
            field = quotedField(text, pos);
        const bool quoted = field.has_value();
        if (!field) {
            const size_t end = std::min(text.find_first_of(";\n", pos), text.size());
            field = text.substr(pos, end - pos);
            pos = end;
        }
        // Blanks after a closing quote are dropped.
        while (pos < text.size() && text[pos] != ';' && text[pos] != '\n')
            ++pos;
        fields.push_back(std::move(*field));
        if (pos < text.size() && text[pos] == ';') {
            ++pos;
            if (pos < text.size())
                continue;
            fields.emplace_back();
            return true;
        }
        // The line's end: white space at its end is no part of an unquoted last field.
        std::string& last = fields.back();
        while (!quoted && !last.empty() && std::isspace(static_cast<unsigned char>(last.back())))
            last.pop_back();
        if (pos < text.size())
            ++pos;
        return true;
    }
}

bool isBlankRecord(const std::vector<std::string>& fields)
{
    if (fields.size() != 1)
        return false;
    return std::all_of(fields[0].begin(), fields[0].end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::optional<Song> songOf(const std::vector<std::string>& fields)
{
    // At most 19 fields count; the 19th, the check's message, is dropped.
    if (fields.size() < 18 || fields[0].empty())
        return std::nullopt;
    Song song;
    for (int i = 0; i < 18; ++i)
        song[i] = fields[i];
    // The columns of table music the fields go to (the flag has a table of its own);
    // speed, tempo, volume, loop points and equaliser 1-3 have no default in the table.
    static const struct {
        int field;
        const char* column;
        bool mayBeEmpty;
    } kNumbers[] = {{1, "speed", false},     {3, "tempo", false},   {4, "volume", false}, {5, "loopset", false},
                    {6, "loopstop", false},  {7, "eq1", false},     {8, "eq2", false},    {9, "eq3", false},
                    {2, "pitchfloat", true}, {10, "eq4", true},     {12, "rate", true},   {13, "length", true},
                    {15, "keypitch", true},  {16, "keytime", true}, {kFlag, "flag", true}};
    for (const auto& n : kNumbers)
        if (!numberOk(song[size_t(n.field)], n.column, n.mayBeEmpty))
            return std::nullopt;
    song[kMarkers] = replaceAll(song[kMarkers], '*', ';');
    return song;
}

bool readWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

std::optional<Song> ParseLine(const std::string& line)
{
    size_t pos = 0;
    std::vector<std::string> fields;
    if (!nextRecord(line, pos, fields) || isBlankRecord(fields))
        return std::nullopt;
    return songOf(fields);
}

Imported ImportFile(CMusicDb& db, const std::string& csvPath, bool besideMusic, int own)
{
    Imported result;
    std::string bytes;
    if (!readWhole(csvPath, bytes))
        return result;
    result.read = true;
    const std::string text = store::ToProgramText(bytes);
    std::vector<Song> songs;
    size_t pos = 0;
    std::vector<std::string> fields;
    while (nextRecord(text, pos, fields)) {
        if (isBlankRecord(fields))
            continue;
        if (std::optional<Song> song = songOf(fields))
            songs.push_back(std::move(*song));
        else
            ++result.refused;
    }
    for (const Song& s : songs) {
        const std::string path = besideMusic ? MusicPathBeside(csvPath, s[0]) : s[0];
        db.SaveMusicRow(path, s[1], "0", s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[kMarkers], s[12], s[13],
                        s[kComment], s[10], "", "", "", "", "", "", s[15], s[16], s[2], own);
        // A flag of 0 is no flag, as the manager shows and saves it: no row for it.
        if (!s[kFlag].empty()) {
            if (MyFunctions().StringToInt(s[kFlag]) == 0)
                db.DeleteFlag(path, own);
            else
                db.SetFlagValue(path, s[kFlag], own);
        }
        ++result.taken;
    }
    return result;
}

} // namespace musiccsv
