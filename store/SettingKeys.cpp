// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The settings whose names are built from a level or a list number.
#include "store/SettingKeys.h"

namespace keys {

namespace {

// The calls list's name ends in a suffix of its own for each level, level 1 first.
constexpr std::array<const char*, 10> kCallsPathSuffixes = {"b", "m", "p", "a1", "a2", "c1", "c2", "c3a", "c3b", "c4"};

// Reserves the summed length first, so neither append has to grow the string again. The views need
// no terminating zero, but a null const char* must not be passed, as no string_view can be made
// from it.
std::string joined(std::string_view head, std::string_view tail)
{
    std::string out;
    out.reserve(head.size() + tail.size());
    out.append(head).append(tail);
    return out;
}

std::string numbered(std::string_view head, int n) { return joined(head, std::to_string(n)); }

// The underscore keeps the two numbers apart: 1 and 12 end in "1_12", 11 and 2 in "11_2". Without
// it both would end in "112" and name the same setting.
std::string pair(std::string_view head, int first, int second)
{
    return numbered(head, first) + "_" + std::to_string(second);
}

} // namespace

std::string LevelName(std::string_view code) { return joined(code, " - levelname"); }

std::string LevelLyricsDir(std::string_view code) { return joined(code, " - lyricsdir"); }

// The inner string is a temporary that lives until the whole return expression is done, so
// numbered can safely view it: "basic" first becomes "basic - headtab", then with tab 2 "basic -
// headtab2".
std::string LevelHeadTab(std::string_view code, int tab) { return numbered(joined(code, " - headtab"), tab); }

std::string LevelPlaylist(std::string_view code, int list) { return numbered(joined(code, " - playlist"), list); }

std::string LevelTimerTime(std::string_view code) { return joined(kMusicTimerTime, code); }

std::string LevelTabCount(int level) { return std::to_string(level) + " - nrtabs"; }

std::string CallsPath(int level)
{
    // The range test guards the index: level 8 reads entry 7, "c3a". A level outside 1 to 10 gets
    // the bare "general - callspath_", which is the name of no level's list.
    return joined("general - callspath_", level >= 1 && level <= 10 ? kCallsPathSuffixes[size_t(level - 1)] : "");
}

std::string GlobalHeadTab(int tab) { return numbered("global - headtab", tab); }

std::string ListTab(int tab, std::string_view code, std::string_view setting)
{
    // Tab 2, "plus" and "index" give "2list_plus" first, then "2list_plus - index". The setting is
    // turned into a std::string so that + can append it.
    return joined(std::to_string(tab) + "list_", code) + " - " + std::string(setting);
}

std::string MusicListDir(int list) { return numbered("music - listdir", list); }
std::string MusicListPath(int list) { return numbered("music - listpath", list); }
std::string MusicDirPath(int list) { return numbered("music - dirpath", list); }
std::string MusicSearchLyricsList(int list) { return numbered("music - searchlyricslist", list); }
std::string MusicColName(int list) { return numbered("music - colname", list); }
std::string MusicColSort(int list) { return numbered("music - colsort", list); }
std::string MusicCol1Name(int list) { return numbered("music - col1name", list); }
std::string MusicCol2Name(int list) { return numbered("music - col2name", list); }
std::string MusicListboxSortDesc(int list) { return numbered("music - listboxsortdesc", list); }
std::string MusicColumeType(int list) { return numbered("music - columetype", list); }
std::string MusicSongMarker(int list) { return numbered("music - songmarker", list); }
std::string MusicTrackFilter(int list) { return numbered(kMusicTrackFilter, list); }
std::string MusicAdjustPitch(int list) { return numbered("music - adjustpitch", list); }

// List 1 has the name without a number, so "music - fixbpm1" is never built. Any other number is
// appended unchecked: 2 gives "music - fixbpm2".
std::string MusicFixBpm(int list) { return list == 1 ? std::string(kMusicFixBpm) : numbered(kMusicFixBpm, list); }

std::string MusicCombo(int list, int entry) { return pair("music - combo", list, entry); }
std::string MusicColWidth(int list, int column) { return pair("music - colwidth", list, column); }

std::string LyricsPath(int list) { return numbered("lyrics - path", list); }
std::string LyricsSearchFor(int list) { return numbered("lyrics - searchfor", list); }
std::string LyricsNaming(int list) { return numbered("lyrics - naming", list); }

std::string MusicCompare(std::string_view what, int preset)
{
    return numbered(joined("music - Compare", what), preset);
}

} // namespace keys
