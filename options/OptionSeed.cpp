// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "options/OptionSeed.h"

#include "options/OptionTables.h"
#include "store/MusicDb.h"
#include "store/SettingKeys.h"

#include <set>

namespace options {

// Turns the option tables into the values a data folder starts with and writes the ones it lacks.
// The groups are reduced to stored values, a few settings without a page are appended, and the
// list is cut to one value per table and key. SeedSettings compares that list with the names
// already in the database, writes the rest, then does the same for the hotkeys. Both writes share
// one batch, so a failure in either one aborts both.
std::vector<StoredValue> ConstructionTable(const std::string& dataFolder, int dpi)
{
    std::vector<Group> groups = MusicGroups(dataFolder);
    for (Group& g : LyricsGroups(dataFolder))
        groups.push_back(std::move(g));
    groups.push_back(ChoreoGlobalGroup(dataFolder));
    for (const Level& level : Levels())
        groups.push_back(ChoreoLevelGroup(level, level.menuText, dataFolder));
    groups.push_back(ChoreoStylesheetGroup(dataFolder));

    std::vector<StoredValue> all;
    for (const Group& g : groups) {
        std::vector<StoredValue> v = ConstructionValues(g, dpi);
        all.insert(all.end(), v.begin(), v.end());
    }
    // Settings read elsewhere that no page shows, with the values a first start needs.
    const StoredValue others[] = {
        {Table::Ini, keys::kGeneralShowCallsSec, "10"},
        {Table::Ini, keys::kGeneralCallsCombo, "0"},
        {Table::Ini, keys::kGeneralLevel, "1"},
        {Table::Ini, keys::kMarkersVisible, "false"},
        // The system's default output device, not device 0 (no sound).
        {Table::Ini, keys::kMusicOutputDevice, "-1"},
        // The playlist manager's column headings.
        {Table::Ini, keys::kMusicCol1NameGlobal, "Label"},
        {Table::Ini, keys::kMusicCol2NameGlobal, "Title"},
    };
    all.insert(all.end(), std::begin(others), std::end(others));

    // One value per key: a key shown twice ("markers - value") keeps its first.
    std::vector<StoredValue> unique;
    std::set<std::pair<int, std::string>> seen;
    // The table is part of what is compared, so one name in Ini and in Style counts as two
    // settings. Page rows come before `others` in `all`, so a page's value wins over one listed
    // there.
    for (StoredValue& v : all)
        if (seen.insert({int(v.table), v.key}).second)
            unique.push_back(std::move(v));
    return unique;
}

std::vector<std::pair<std::string, int>> HotkeyConstruction()
{
    std::vector<std::pair<std::string, int>> rows;
    for (const HotkeyRow& r : HotkeyRows())
        rows.emplace_back(r.key, r.function);
    return rows;
}

int SeedSettings(CMusicDb& db, const std::string& dataFolder, int dpi)
{
    // Built before the batch opens, so an exception here leaves nothing to abort.
    const std::vector<StoredValue> table = ConstructionTable(dataFolder, dpi);
    int added = 0;
    db.BeginBatch();
    try {
        const PresentKeys present = PresentKeys::Read(db);
        std::vector<StoredValue> missing;
        for (const StoredValue& v : table)
            if (!present.Has(v.table, v.key))
                missing.push_back(v);
        WriteValues(db, missing);
        added += int(missing.size());
        std::set<std::string> hotkeys;
        for (std::string& n : db.GetRowNames("hotkeys", 0))
            hotkeys.insert(std::move(n));
        // Presence of the name decides, not its value: a hotkey stored with function 0 is not
        // seeded again.
        for (const auto& [key, function] : HotkeyConstruction())
            if (!hotkeys.count(key)) {
                db.SetHotkey(key, function, 0);
                ++added;
            }
        db.CommitBatch();
    } catch (...) {
        db.AbortBatch();
        throw;
    }
    return added;
}

} // namespace options
