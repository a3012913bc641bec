// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CImportOldWorker: the old settings (table temp, as the settings reader left
// it) turned into current settings.
#include "import/ImportOldWorker.h"

#include "import/LegacyText.h"
#include "store/SettingKeys.h"

#include <string>

namespace {

using Convert = std::string (*)(const std::string&);

std::string copy(const std::string& text) { return text; }

// One old key, the new keys it gives (up to three) and how its value changes.
struct Mapping {
    const char* section;
    const char* key;
    std::string names[3];
    Convert convert;
    // A value the conversion cannot take: refused, and the setting gets this instead.
    bool (*valid)(const std::string&) = nullptr;
    const char* fallback = nullptr;
};

// The options' own fade time, for an old one that is no number.
constexpr const char* kDefaultFade = "3";

const Mapping kGeneral[] = {
    {"Lyrics", "Marry", {keys::kLyricsMarryDlg}, copy},
    {"Music", "Autostart", {keys::kMusicAutoStart}, copy},
    {"Music", "EnableLoop", {keys::kMusicLoop}, copy},
    {"Music", "ColorMarkR", {keys::kMusicMarkColorR}, copy},
    {"Music", "ColorMarkG", {keys::kMusicMarkColorG}, copy},
    {"Music", "ColorMarkB", {keys::kMusicMarkColorB}, copy},
    {"Music", "ColorListR", {keys::kMusicListColorR}, copy},
    {"Music", "ColorListG", {keys::kMusicListColorG}, copy},
    {"Music", "ColorListB", {keys::kMusicListColorB}, copy},
    {"Music", "ColorListtextR", {keys::kMusicListTextColorR}, copy},
    {"Music", "ColorListtextG", {keys::kMusicListTextColorG}, copy},
    {"Music", "ColorListtextB", {keys::kMusicListTextColorB}, copy},
    {"Music", "Column1type", {keys::MusicColumeType(1)}, copy},
    {"Music", "Column2type", {keys::MusicColumeType(2)}, copy},
    {"Music", "Column3type", {keys::MusicColumeType(3)}, copy},
    {"Music", "ListPath1", {keys::MusicListPath(1)}, copy},
    {"Music", "DirPath1", {keys::MusicDirPath(1)}, copy},
    {"Music", "ListPath2", {keys::MusicListPath(2)}, copy},
    {"Music", "DirPath2", {keys::MusicDirPath(2)}, copy},
    {"Music", "ListPath3", {keys::MusicListPath(3)}, copy},
    {"Music", "DirPath3", {keys::MusicDirPath(3)}, copy},
    {"Music", "List/Dir1", {keys::MusicListDir(1)}, copy},
    {"Music", "List/Dir2", {keys::MusicListDir(2)}, copy},
    {"Music", "List/Dir3", {keys::MusicListDir(3)}, copy},
    {"Music", "Short", {keys::kJukeboxShortTime}, copy},
    {"General", "Alarmtid", {keys::kMusicTimerTime}, copy},
    {"Music", "AlarmCountUp", {keys::kMusicTimerUp}, copy},
    {"Music", "AlarmOvertime", {keys::kMusicTimerRed}, copy},
    {"Music", "CountStop", {keys::kMusicTimerStop}, copy},
    {"Music", "ResetDot", {keys::kMusicTimerRestart}, copy},
    {"Music", "HdAutostart", {keys::kMusicRestart}, copy},
    {"Music", "Fade", {keys::kMusicFade}, legacy::FadeTime, legacy::IsWholeNumber, kDefaultFade},
    {"General", "ShowLyrics", {keys::kLyricsShow}, copy},
    {"Music", "Music_FontSize", {keys::kMusicListFontSize}, copy},
    {"Music", "Music_FontBold", {keys::kMusicListFontBold}, copy},
    {"Music", "Music_FontItalic", {keys::kMusicListFontItalic}, copy},
    {"Music", "Music_FontName", {keys::kMusicListFontName}, copy},
    {"Music", "Lyric_FontSize", {keys::kLyricsListFontSize}, copy},
    {"Music", "Lyric_FontBold", {keys::kLyricsListFontBold}, copy},
    {"Music", "Lyric_FontItalic", {keys::kLyricsListFontItalic}, copy},
    {"Music", "Lyric_FontName", {keys::kLyricsListFontName}, copy},
    {"General", "Sd", {keys::kGeneralCheckerPath}, copy},
    {"General", "Level", {keys::kGeneralLevel}, copy},
    {"Lyrics", "MaxLyricsWin", {keys::kLyricsFullScreen}, copy},
    {"Lyrics", "Path", {keys::LyricsPath(1), keys::LyricsPath(2), keys::LyricsPath(3)}, copy},
    {"Music", "MarkersAutoMem", {keys::kOldMusicMarkersAutoMem}, copy},
    {"Music", "MarkersLockOffSel", {keys::kOldMusicMarkersLockOffSel}, copy},
    {"Music", "MarkersLockOnSel", {keys::kOldMusicMarkersLockOnSel}, copy},
    {"Music", "MarkersTimer", {keys::kOldMusicMarkersTimer}, copy},
    {"Music", "FadeIn", {keys::kOldMusicFadeInMusic}, copy},
    {"Music", "MarkersScroll", {keys::kMarkersScroll}, copy},
    {"Record", "Path", {keys::kRecordPath}, copy},
    {"Record", "Device", {keys::kRecordDevice}, copy},
    {"Record", "Volume", {keys::kRecordVolume}, copy},
    {"Record", "DateName", {keys::kRecordDateName}, copy},
    {"Music",
     "Songmarker",
     {keys::MusicSongMarker(1), keys::MusicSongMarker(2), keys::MusicSongMarker(3)},
     legacy::Flag},
    {"Music", "PauseMin", {keys::kMusicPauseMin}, copy},
    {"Music", "PausePling", {keys::kMusicPausePling}, legacy::Flag},
    {"Music", "PauseStart", {keys::kMusicPauseStart}, legacy::Flag},
    {"Music", "NameCol1", {keys::kMusicCol1NameGlobal}, copy},
    {"Music", "NameCol2", {keys::kMusicCol2NameGlobal}, copy},
    {"Music", "Sortlist1", {keys::kMusicColSortGlobal}, legacy::SortChoice},
    {"Music", "NameRadio", {keys::kMusicColNameGlobal}, copy},
    {"Music", "TrackName", {keys::kMusicTrackName}, copy},
    {"Music", "Track", {keys::kMusicTracking}, legacy::Flag},
    {"General", "TrackNameFilter", {keys::kMusicTrackFilter}, legacy::Flag},
    {"Lyrics", "AutoShow", {keys::kMusicLyricsOnPlay}, legacy::Flag},
    {"Music", "DontPlayFromNext", {keys::kMusicAutoStartQueue}, legacy::InvertedFlag},
};

// The levels in order: the old file's section and the level code.
const struct {
    const char* section;
    const char* code;
} kLevels[10] = {
    {"Mainstream 53", keys::kLevelCodes[0]}, {"Mainstream", keys::kLevelCodes[1]},
    {"Plus", keys::kLevelCodes[2]},          {"Advance 1", keys::kLevelCodes[3]},
    {"Advance 2", keys::kLevelCodes[4]},     {"Challenge 1", keys::kLevelCodes[5]},
    {"Challenge 2", keys::kLevelCodes[6]},   {"Challenge 3A", keys::kLevelCodes[7]},
    {"Challenge 3B", keys::kLevelCodes[8]},  {"Challenge 4", keys::kLevelCodes[9]},
};

// The choreography tabs 2 to 8 of a level: the old keys of their path and position.
const struct {
    const char* path;
    const char* index;
} kListTabs[7] = {
    {"Path_Start", "Start"}, {"Path_Figure", "Figure"}, {"Path_Home", "Home"},   {"Path_Getout", "Getout"},
    {"Path_Sing", "Sing"},   {"Path_Odd", "Odd"},       {"Path_Notes", "Notes"},
};

// The tabs every level gets: the old version's nine and one more.
constexpr int kTabCount = 10;

} // namespace

bool CImportOldWorker::IsSettingsKey(const std::string& section, const std::string& key)
{
    for (const Mapping& m : kGeneral)
        if (section == m.section && key == m.key)
            return true;
    if (section == "General" && (key == "Tab10" || key == "Tab11"))
        return true;
    // Any key of a level's section: the level names are the old version's own.
    for (const auto& level : kLevels)
        if (section == level.section)
            return true;
    return false;
}

void CImportOldWorker::ConvertSettings()
{
    // One transaction; the tab counts, the same for every old file, are counted apart.
    InBatch(kUncounted, [&] {
        InBatch(kSettings, [&] { ConvertGeneral(); });
        // Every level shows the old version's nine tabs and one more.
        InBatch(kTabCounts, [&] {
            for (int level = 1; level <= 10; ++level)
                m_musicDb.SetSetting(keys::LevelTabCount(level), std::to_string(kTabCount), 0);
        });
        InBatch(kSettings, [&] {
            for (const auto& level : kLevels)
                ConvertLevel(level.section, level.code);
        });
    });
}

void CImportOldWorker::ConvertGeneral()
{
    for (const Mapping& m : kGeneral) {
        std::string old;
        // A key the old file does not have leaves the current setting alone.
        if (!m_musicDb.FindTempValue(m.section, m.key, old, 0))
            continue;
        std::string value;
        if (m.valid && !m.valid(old)) {
            std::string note = "[";
            note.append(m.section).append("] ").append(m.key).append("=").append(old);
            m_skipped.push_back(std::move(note));
            value = m.fallback;
        } else {
            value = m.convert(old);
        }
        for (const std::string& name : m.names)
            if (!name.empty())
                m_musicDb.SetSetting(name, value, 0);
    }
}

void CImportOldWorker::ConvertLevel(const char* section, const char* code)
{
    const auto copyKey = [&](const std::string& oldSection, const std::string& oldKey, const std::string& name) {
        std::string value;
        if (m_musicDb.FindTempValue(oldSection, oldKey, value, 0))
            m_musicDb.SetSetting(name, value, 0);
    };
    const auto tabKey = [&](int tab, const char* what) { return keys::ListTab(tab, code, what); };

    // Captions: the list and the definitions are the same for every level, the rest the
    // level's own "Tab1" to "Tab8" (old TabN is caption N + 1).
    copyKey("General", "Tab10", keys::LevelHeadTab(code, 0));
    copyKey("General", "Tab11", keys::LevelHeadTab(code, 1));
    for (int n = 1; n < kTabCount - 1; ++n)
        copyKey(section, "Tab" + std::to_string(n), keys::LevelHeadTab(code, n + 1));

    // The old layout of the tabs (full screen, first entry) comes only with a level the
    // old file has; a level it lacks keeps the caller's own.
    std::string found;
    bool hasLevel = m_musicDb.FindTempValue(section, "Path_List", found, 0) ||
                    m_musicDb.FindTempValue(section, "Path_Def", found, 0);
    for (int n = 1; !hasLevel && n < kTabCount - 1; ++n)
        hasLevel = m_musicDb.FindTempValue(section, "Tab" + std::to_string(n), found, 0);
    for (const auto& tab : kListTabs)
        hasLevel = hasLevel || m_musicDb.FindTempValue(section, tab.path, found, 0) ||
                   m_musicDb.FindTempValue(section, tab.index, found, 0);
    if (!hasLevel)
        return;

    // Tabs 0 and 1: the list and the definitions, single documents full screen.
    const char* const documents[2] = {"Path_List", "Path_Def"};
    for (int tab = 0; tab < 2; ++tab) {
        copyKey(section, documents[tab], tabKey(tab, keys::kListTabPath));
        m_musicDb.SetSetting(tabKey(tab, keys::kListTabFullScreen), "true", 0);
        m_musicDb.SetSetting(tabKey(tab, keys::kListTabIndex), "1", 0);
        m_musicDb.SetSetting(tabKey(tab, keys::kListTabType), "3", 0);
    }
    // Tabs 2 to 8: list files or folders.
    for (int i = 0; i < 7; ++i) {
        const int tab = 2 + i;
        std::string path;
        const bool hasPath = m_musicDb.FindTempValue(section, kListTabs[i].path, path, 0);
        if (hasPath)
            m_musicDb.SetSetting(tabKey(tab, keys::kListTabPath), path, 0);
        m_musicDb.SetSetting(tabKey(tab, keys::kListTabFullScreen), "false", 0);
        copyKey(section, kListTabs[i].index, tabKey(tab, keys::kListTabIndex));
        const std::string type = hasPath ? legacy::ListType(path) : std::string();
        if (!type.empty())
            m_musicDb.SetSetting(tabKey(tab, keys::kListTabType), type, 0);
    }
    // The tenth tab has no document in the old version: shown, not full screen, at the start.
    m_musicDb.SetSetting(tabKey(kTabCount - 1, keys::kListTabFullScreen), "false", 0);
    m_musicDb.SetSetting(tabKey(kTabCount - 1, keys::kListTabIndex), "1", 0);
}
