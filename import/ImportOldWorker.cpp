// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CImportOldWorker: the readers of the older version's data files.
#include "import/ImportOldWorker.h"

#include "import/LegacyText.h"
#include "platform/win/MessageBox.h"
#include "store/ChoreoRef.h"
#include "store/MusicValues.h"
#include "store/SettingKeys.h"
#include "store/SqlValue.h"

#include <algorithm>
#include <array>

CImportOldWorker::~CImportOldWorker() { AbortImport(); }

void CImportOldWorker::BeginImport(const std::string& source)
{
    // The scratch table the settings conversion reads is emptied outside the transaction: it
    // is no data of the caller's, and its reset takes connections of its own.
    m_musicDb.ResetTemp();
    m_stored.fill(0);
    m_heldBoxes.clear();
    m_musicDb.SetSetting(keys::kSystemImportCutShort, source, 1);
    m_importing = true;
    try {
        m_musicDb.BeginBatch();
    } catch (...) {
        AbortImport();
        throw;
    }
}

void CImportOldWorker::CommitImport()
{
    try {
        // Cleared with the rows: the mark goes exactly when they are stored.
        m_musicDb.SetSetting(keys::kSystemImportCutShort, "", 0);
        m_musicDb.CommitBatch();
    } catch (...) {
        AbortImport();
        throw;
    }
    m_importing = false;
}

void CImportOldWorker::AbortImport() noexcept
{
    if (!m_importing)
        return;
    m_importing = false;
    m_stored.fill(0);
    m_musicDb.AbortBatch();
    try {
        m_musicDb.SetSetting(keys::kSystemImportCutShort, "", 1);
    } catch (...) {
        // The next start finds the mark and says that nothing was kept, which holds.
    }
}

std::string CImportOldWorker::TakeCutShortMark(CMusicDb& db)
{
    const std::string source = db.GetSetting(keys::kSystemImportCutShort, 1);
    if (!source.empty())
        db.SetSetting(keys::kSystemImportCutShort, "", 1);
    return source;
}

void CImportOldWorker::HoldBox(const std::string& text, UINT type) { m_heldBoxes.emplace_back(text, type); }

bool CImportOldWorker::StoredAny() const
{
    return std::any_of(m_stored.begin(), m_stored.end(), [](int n) { return n > 0; });
}

std::string CImportOldWorker::StoredText(const std::string& source) const
{
    if (!StoredAny())
        return "Nothing was imported from " + source + "; the database is unchanged.";
    // Each kind as "1 <one>" or "<n> <many>".
    static constexpr std::array<std::pair<const char*, const char*>, kKindCount> kWords = {{
        {"marked song", "marked songs"},
        {"entry of the memory list", "entries of the memory list"},
        {"song married to its lyrics", "songs married to their lyrics"},
        {"played song", "played songs"},
        {"hotkey", "hotkeys"},
        {"value of the style sheet", "values of the style sheet"},
        {"setting", "settings"},
        {"song with its settings", "songs with their settings"},
        {"level set to show 10 tabs", "levels set to show 10 tabs"},
    }};
    std::string text = "Imported from " + source + ":";
    for (size_t k = 0; k < m_stored.size(); ++k)
        if (m_stored[k] > 0) {
            text += '\n';
            text += std::to_string(m_stored[k]) + " " + (m_stored[k] == 1 ? kWords[k].first : kWords[k].second);
        }
    return text;
}

const std::vector<std::string>& CImportOldWorker::TablesOf(Kind kind)
{
    static const std::array<std::vector<std::string>, kKindCount> kTables = {{
        {"markext1", "markext2", "markext3"},
        {"memory"},
        {"marry"},
        {"track"},
        {"hotkeys"},
        {"stylesheet"},
        {"ini"},
        {"music"},
        {"ini"},
    }};
    return kTables[size_t(kind)];
}

void CImportOldWorker::InBatch(Kind kind, const std::function<void()>& rows)
{
    const bool own = !m_importing && !m_musicDb.IsBatchOpen();
    if (own)
        m_musicDb.BeginBatch();
    try {
        if (kind != kUncounted)
            m_musicDb.NoteRows(TablesOf(kind));
        rows();
        if (kind != kUncounted)
            m_stored[size_t(kind)] += m_musicDb.ChangedRows(TablesOf(kind));
        if (own)
            m_musicDb.CommitBatch();
    } catch (...) {
        if (own)
            m_musicDb.AbortBatch();
        else
            AbortImport();
        throw;
    }
}

void CImportOldWorker::ReportSkipped(const std::string& source, size_t firstOfStep, const std::string& headline)
{
    const size_t count = m_skipped.size() - firstOfStep;
    if (count == 0)
        return;
    std::string text = headline.empty() ? std::to_string(count) + (count == 1 ? " entry" : " entries") + " of " +
                                              source + " could not be imported:"
                                        : headline;
    // The first few name the problem; the rest are only counted.
    constexpr size_t kShown = 5;
    for (size_t i = firstOfStep; i < m_skipped.size() && i < firstOfStep + kShown; ++i)
        text += "\n" + m_skipped[i];
    if (count > kShown)
        text += "\n...";
    if (m_importing)
        HoldBox(text, MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

bool CImportOldWorker::TakeLines(const std::string& file, const char* kind, const std::vector<std::string>& lines,
                                 const std::function<LineKind(const std::string&)>& judge,
                                 std::vector<std::string>& taken)
{
    const size_t firstOfStep = m_skipped.size();
    taken.clear();
    size_t good = 0;
    size_t noText = 0;
    size_t junk = 0;
    std::vector<size_t> counted; // line numbers of every line that is not ignored
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineKind k = judge(lines[i]);
        if (k == LineKind::Ignored)
            continue;
        counted.push_back(i + 1);
        if (k == LineKind::Junk) {
            ++junk;
            const bool text = legacy::IsTextLine(lines[i]);
            if (!text)
                ++noText;
            m_skipped.push_back("line " + std::to_string(i + 1) + ": " +
                                (text ? "not an entry of a " + std::string(kind) : std::string("no text")));
            continue;
        }
        if (k == LineKind::Good)
            ++good;
        taken.push_back(lines[i]);
    }
    // A file of its kind with some lines spoilt keeps its good ones; bytes that
    // are no text at all outweighing them, or far more junk than good lines
    // (random text where a line looks good by chance), show a file of another kind.
    constexpr size_t kJunkPerGood = 2;
    if (good > 0 && noText <= good && junk <= kJunkPerGood * good) {
        ReportSkipped(file, firstOfStep);
        return true;
    }
    // No file of its kind: every line it had is passed over, also those its kind
    // would pass by, so that a file of one stray line is named too. Only a file
    // without a word in it needs no box.
    taken.clear();
    m_skipped.resize(firstOfStep);
    counted.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty())
            counted.push_back(i + 1);
    for (size_t n : counted)
        m_skipped.push_back("line " + std::to_string(n));
    ReportSkipped(file, firstOfStep,
                  file + " is no " + kind + ": none of its " + std::to_string(counted.size()) +
                      (counted.size() == 1 ? " line was" : " lines were") + " imported.");
    return false;
}

namespace {

using LineKind = CImportOldWorker::LineKind;

// A line of a list of paths (marks, memory): blank lines name nothing; a line
// that is text but no full path (a name without a folder) is kept, though it
// does not show the file is such a list. The memory list may hold database
// choreographies too.
LineKind pathLine(const std::string& line)
{
    if (line.empty())
        return LineKind::Ignored;
    if (!legacy::IsTextLine(line))
        return LineKind::Junk;
    // A row of fields (the music CSV file begins each with a path) is no path.
    constexpr long kFieldRow = 3;
    if (std::count(line.begin(), line.end(), ';') >= kFieldRow)
        return LineKind::Junk;
    return legacy::IsPathLine(line) || CChoreoRef::IsReference(line) ? LineKind::Good : LineKind::Neutral;
}

} // namespace

bool CImportOldWorker::ImportMarkedFile(const std::string& file, int list)
{
    std::vector<std::string> lines;
    if (!legacy::ReadLines(file, lines))
        return false;
    std::vector<std::string> paths;
    if (!TakeLines(file, "list of marked songs", lines, pathLine, paths))
        return true;
    InBatch(kMarks, [&] {
        for (const std::string& line : paths)
            m_musicDb.AddMark(list, line, 0, "", 0);
    });
    return true;
}

bool CImportOldWorker::ImportMemoryFile(const std::string& file)
{
    std::vector<std::string> lines;
    if (!legacy::ReadLines(file, lines))
        return false;
    std::vector<std::string> paths;
    if (!TakeLines(file, "memory list", lines, pathLine, paths))
        return true;
    InBatch(kMemory, [&] {
        for (const std::string& line : paths)
            m_musicDb.AddMemory(line, 0);
    });
    return true;
}

bool CImportOldWorker::ImportMarryFile(const std::string& file)
{
    std::vector<std::string> lines;
    if (!legacy::ReadLines(file, lines))
        return false;
    // A section line names a music file, each line after it a lyrics file behind a six-letter key and "=".
    // The lyrics of a section that names none go with it, never with the music file before.
    bool inJunkSection = false;
    const auto judge = [&inJunkSection](const std::string& line) {
        if (line.size() < 6)
            return LineKind::Ignored;
        if (line[0] == '[') {
            inJunkSection = line.back() != ']' || !legacy::IsPathLine(line.substr(1, line.size() - 2));
            return inJunkSection ? LineKind::Junk : LineKind::Good;
        }
        return !inJunkSection && line.size() > 7 && legacy::IsPathLine(line.substr(7)) ? LineKind::Good
                                                                                       : LineKind::Junk;
    };
    std::vector<std::string> taken;
    if (!TakeLines(file, "list of married lyrics", lines, judge, taken))
        return true;
    InBatch(kMarriages, [&] {
        std::string music;
        for (const std::string& line : taken) {
            if (line[0] == '[') {
                music = line.substr(1, line.size() - 2);
                continue;
            }
            // The lyrics follow a six-letter key and "=". A pair with an empty side is no
            // pairing, and storing it would wipe a pairing the current database holds.
            const std::string lyrics = line.size() > 7 ? line.substr(7) : std::string();
            if (!music.empty() && !lyrics.empty())
                m_musicDb.SetMarriage(music, lyrics, 0);
        }
    });
    return true;
}

bool CImportOldWorker::ImportTrackFile(const std::string& file)
{
    std::vector<std::string> lines;
    if (!legacy::ReadLines(file, lines))
        return false;
    // date;time;title;... with a date and a time of digits.
    const auto judge = [](const std::string& line) {
        if (line.empty())
            return LineKind::Ignored;
        if (!legacy::IsTextLine(line))
            return LineKind::Junk;
        const size_t first = line.find(';');
        const size_t second = first == std::string::npos ? first : line.find(';', first + 1);
        if (first == std::string::npos || first == 0 || second == std::string::npos ||
            line.find(';', second + 1) == std::string::npos)
            return LineKind::Junk;
        const auto onlyOf = [](const std::string& text, const char* allowed) {
            return text.find_first_not_of(allowed) == std::string::npos &&
                   text.find_first_of("0123456789") != std::string::npos;
        };
        const bool date = onlyOf(line.substr(0, first), "0123456789./- ");
        const bool time = onlyOf(line.substr(first + 1, second - first - 1), "0123456789:. APMapm");
        return date && time ? LineKind::Good : LineKind::Junk;
    };
    std::vector<std::string> taken;
    if (!TakeLines(file, "log of played songs", lines, judge, taken))
        return true;
    InBatch(kPlays, [&] {
        for (const std::string& line : taken) {
            // date;time;title;dance name;list; and, in later files, the song's full path.
            std::array<std::string, 3> fields;
            size_t from = 0;
            bool complete = true;
            for (std::string& field : fields) {
                const size_t semi = line.find(';', from);
                if (semi == std::string::npos || (from == 0 && semi == 0)) {
                    complete = false;
                    break;
                }
                field = line.substr(from, semi - from);
                from = semi + 1;
            }
            if (!complete)
                continue;
            const std::string rest = line.substr(from);
            std::string dance = rest;
            std::string listText = "0";
            std::string fullPath;
            const size_t semi = rest.find(';');
            if (semi != std::string::npos) {
                dance = rest.substr(0, semi);
                // The list number and the character that closes it.
                listText = rest.substr(semi + 1);
                if (!listText.empty())
                    listText.pop_back();
                const size_t more = listText.find(';');
                if (more != std::string::npos) {
                    fullPath = listText.substr(more + 1);
                    listText.erase(more);
                }
            }
            // The log matches plays by their full path; a play without one goes by its title.
            if (fullPath.empty())
                fullPath = fields[2];
            m_musicDb.AddTrack(fields[2], dance, 0, fields[0], fields[1], m_fn.StringToInt(listText), fullPath, 0, 0);
        }
    });
    return true;
}

bool CImportOldWorker::ImportSettingsFile(const std::string& file)
{
    std::vector<std::string> lines;
    const bool read = legacy::ReadLines(file, lines);
    if (!m_importing)
        m_musicDb.ResetTemp(); // an import empties it as it begins
    if (!read)
        return false; // nothing to convert: the current settings stay as they are
    // Lines of keys the conversion reads show a settings file of the older version; section lines,
    // other keys and a line without "=" are kept as the older version kept them, but do not show one:
    // a file of only "[Basic]", or another program's INI file, is no such settings file.
    std::string section;
    const auto judge = [&section](const std::string& line) {
        if (line.size() < 3)
            return LineKind::Ignored;
        if (!legacy::IsTextLine(line))
            return LineKind::Junk;
        if (line[0] == '[') {
            section = line.substr(1, line.size() - 2);
            return LineKind::Neutral;
        }
        const size_t eq = line.find('=');
        return eq != std::string::npos && IsSettingsKey(section, line.substr(0, eq)) ? LineKind::Good
                                                                                     : LineKind::Neutral;
    };
    std::vector<std::string> taken;
    if (!TakeLines(file, "settings file", lines, judge, taken))
        return true; // nothing to convert: the current settings stay as they are
    InBatch(kUncounted, [&] {
        section.clear();
        for (const std::string& line : taken) {
            if (line[0] == '[') {
                section = line.substr(1, line.size() - 2);
                continue;
            }
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                m_musicDb.AddTempRow(section, "", line, 0);
            else
                m_musicDb.AddTempRow(section, line.substr(0, eq), line.substr(eq + 1), 0);
        }
    });
    const size_t firstOfConversion = m_skipped.size();
    ConvertSettings();
    ReportSkipped(file, firstOfConversion);
    return true;
}

namespace {

// The keys of a section of the loop file, in the order they are tested: the first
// whose name begins the line takes it ("Keychange_value" before "Keychange").
enum LoopKey { kSpeed, kPitch, kTempo, kVolume, kLoopSet, kLoopStop, kKeyTime, kKeyPitch, kRate, kMem, kKeyCount };
constexpr std::array<const char*, kKeyCount> kLoopKeys = {
    "Speed", "Pitch", "Tempo", "Volume", "LoopSet", "LoopStop", "Keychange_value", "Keychange", "Rate", "Mem"};

struct LoopSection {
    std::string path;
    std::array<std::string, kKeyCount> values;
    std::string markers;
};

} // namespace

bool CImportOldWorker::ImportLoopFile(const std::string& file)
{
    std::vector<std::string> lines;
    if (!legacy::ReadLines(file, lines))
        return false;
    // A section line names a song's path and closes with "]"; the key lines of a section that is
    // none go with it, never with the section before.
    bool inJunkSection = false;
    const auto judge = [&inJunkSection](const std::string& line) {
        if (line.size() < 3)
            return LineKind::Ignored;
        if (!legacy::IsTextLine(line))
            return LineKind::Junk;
        if (line[0] == '[') {
            inJunkSection = line.back() != ']' || !legacy::IsPathLine(line.substr(1, line.size() - 2));
            return inJunkSection ? LineKind::Junk : LineKind::Good;
        }
        if (inJunkSection || line.find('=') == std::string::npos)
            return LineKind::Junk;
        return LineKind::Neutral; // a key, of the table or one the reader passes by
    };
    std::vector<std::string> taken;
    if (!TakeLines(file, "list of song settings", lines, judge, taken))
        return true;
    const size_t firstOfStep = m_skipped.size();
    InBatch(kSongs, [&] {
        LoopSection s;
        const auto store = [&] {
            if (s.path.empty())
                return;
            std::string speed = s.values[kSpeed];
            if (speed.size() < 5)
                speed = "44100";
            const auto orDefault = [&](LoopKey key, const char* whenEmpty) {
                return s.values[key].empty() ? std::string(whenEmpty) : s.values[key];
            };
            struct Number {
                const char* key;
                const char* column; // of table music
                std::string value;
            };
            const std::array<Number, 9> numbers = {{
                {"Speed", "speed", speed},
                {"Pitch", "pitch", orDefault(kPitch, "0")},
                {"Tempo", "tempo", orDefault(kTempo, "0")},
                {"Volume", "volume", orDefault(kVolume, "100")},
                {"LoopSet", "loopset", orDefault(kLoopSet, "0.00")},
                {"LoopStop", "loopstop", orDefault(kLoopStop, "0.00")},
                {"Rate", "rate", orDefault(kRate, "0")},
                {"Keychange", "keypitch", orDefault(kKeyPitch, "0")},
                {"Keychange_value", "keytime", orDefault(kKeyTime, "0.00")},
            }};
            // A value that is no number, or none the player can use, would break the row:
            // the section is passed over.
            for (const auto& [key, column, value] : numbers)
                if (!store::IsMusicValue(column, value)) {
                    m_skipped.push_back("[" + s.path + "] " + key + "=" + value);
                    return;
                }
            m_musicDb.ImportLoopRow(s.path, numbers[0].value, numbers[1].value, numbers[2].value, numbers[3].value,
                                    numbers[4].value, numbers[5].value, s.markers, numbers[6].value, numbers[7].value,
                                    numbers[8].value, "", 0);
        };
        bool beforeFirstSection = true;
        for (const std::string& line : taken) {
            if (line[0] == '[') {
                // Key lines before the first section line go with the first section.
                if (!beforeFirstSection) {
                    store();
                    s = LoopSection();
                }
                s.path = line.substr(1, line.size() - 2);
                beforeFirstSection = false;
                continue;
            }
            const size_t eq = line.find('=');
            const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
            for (int key = 0; key < kKeyCount; ++key) {
                if (line.compare(0, std::char_traits<char>::length(kLoopKeys[size_t(key)]), kLoopKeys[size_t(key)]) !=
                    0)
                    continue;
                if (key == kMem)
                    s.markers += legacy::MarkerText(value);
                else
                    s.values[size_t(key)] = value;
                break;
            }
        }
        store();
    });
    ReportSkipped(file, firstOfStep);
    return true;
}
