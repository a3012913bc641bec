// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/MarriageCsv.h"

#include "managers/ListFile.h"
#include "managers/MusicStream.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"
#include "store/TextReplace.h"

#include <algorithm>
#include <cctype>

namespace marrycsv {

// Turns marriages into semicolon-separated lines and back, and loads a file of them into the
// database. Write sends each entry through LineOf to the list-file writer. Import runs the other
// way: it checks that the file is readable, reads its lines, splits them with ParseLine and has
// IsMarriage judge each pair before SetMarriage is called at all. Splitting alone proves little,
// since ParseLine takes any text that has something before a semicolon.
std::string LineOf(const Marriage& m) { return m.music + ";" + m.lyrics + ";"; }

std::optional<Marriage> ParseLine(const std::string& line)
{
    const std::string text = store::TrimRight(line);
    const size_t c = text.find(';');
    if (c == std::string::npos || c == 0)
        return std::nullopt;
    // With "a.mp3;b.pdf;" c is 5, which gives "a.mp3" and "b.pdf;", and dropping one closing
    // semicolon leaves "b.pdf". Further semicolons stay in the lyrics part.
    Marriage m{text.substr(0, c), text.substr(c + 1)};
    if (!m.lyrics.empty() && m.lyrics.back() == ';')
        m.lyrics.pop_back();
    return m;
}

bool Write(const std::string& path, const std::vector<Marriage>& marriages)
{
    std::vector<std::string> lines;
    lines.reserve(marriages.size());
    for (const Marriage& m : marriages)
        lines.push_back(LineOf(m));
    return listfile::WriteLines(path, lines);
}

namespace {

// The name after the last folder separator has an extension of letters and digits.
bool hasExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A name's leading dot starts no extension, and at most five characters may follow the dot:
    // "a.html" has 6 - 1 = 5, within the limit of 6.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot > 6)
        return false;
    return std::all_of(name.begin() + long(dot) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Lyrics the program shows: web pages, PDF, rich and plain text.
bool isLyricsFile(const std::string& path)
{
    static const char* const kKinds[] = {"HTM", "HTML", "PDF", "RTF", "TXT", "MHT"};
    const std::string ext = MyFunctions().GetExtension(path);
    return hasExtension(path) &&
           std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* kind) { return ext == kind; });
}

bool hasControl(const std::string& text)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control characters.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

bool IsMarriage(const Marriage& m)
{
    if (hasControl(m.music) || hasControl(m.lyrics) || !hasExtension(m.music) || !musicrows::IsMusicFile(m.music))
        return false;
    if (m.lyrics.rfind("[db]", 0) == 0)
        return m.lyrics.size() > 4 && m.lyrics.find(';') == std::string::npos;
    return isLyricsFile(m.lyrics);
}

Imported Import(const std::string& path, CMusicDb& db)
{
    Imported result;
    result.why = MyFunctions().WhyNotReadable(path);
    if (result.why == MyFunctions::kNoSuchFile)
        result.why = "There is no such file.";
    std::vector<std::string> lines;
    // If only ReadLines fails, the result has read false and an empty why.
    if (!result.why.empty() || !listfile::ReadLines(path, lines))
        return result;
    result.read = true;
    std::vector<Marriage> marriages;
    for (const std::string& line : lines) {
        if (store::TrimRight(line).empty())
            continue;
        const auto m = ParseLine(line);
        if (m && IsMarriage(*m))
            marriages.push_back(*m);
        else
            ++result.refused;
    }
    if (marriages.empty())
        return result;
    for (const Marriage& m : marriages) {
        db.SetMarriage(m.music, m.lyrics, 0);
        ++result.taken;
    }
    // The list is moved only now because the loop above still reads from it.
    result.marriages = std::move(marriages);
    return result;
}

} // namespace marrycsv
