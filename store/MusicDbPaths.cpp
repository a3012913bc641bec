// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// CMusicDb: the settings that point at folders and documents delivered in the data folder.
#include "store/MusicDb.h"
#include "store/SettingKeys.h"
#include "store/Transaction.h"

#include "store/MusicDbDetail.h"
#include "store/StoreGlobals.h"

namespace {

// List and definitions document of each level, HTML and PDF form.
const struct {
    const char* htmlList;
    const char* htmlDef;
    const char* pdfList;
    const char* pdfDef;
} kDocuments[10] = {
    {"ListAndDefHtml/blist.htm", "ListAndDefHtml/bdef.htm", "ListAndDef/B_List.pdf", "ListAndDef/B_Definitions.pdf"},
    {"ListAndDefHtml/mlist.htm", "ListAndDefHtml/mdef.htm", "ListAndDef/M_List.pdf", "ListAndDef/M_Definitions.pdf"},
    {"ListAndDefHtml/plist.htm", "ListAndDefHtml/pdef.htm", "ListAndDef/Plus_List.pdf",
     "ListAndDef/Plus_Definitions.pdf"},
    {"ListAndDefHtml/a1list.htm", "ListAndDefHtml/a1def.htm", "ListAndDef/Advance_List.pdf",
     "ListAndDef/Advance_Definitions.pdf"},
    {"ListAndDefHtml/a2list.htm", "ListAndDefHtml/a2def.htm", "ListAndDef/Advance_List.pdf",
     "ListAndDef/Advance_Definitions.pdf"},
    {"ListAndDefHtml/c1list.htm", "ListAndDefHtml/c1def.htm", "ListAndDef/C-1_List.pdf",
     "ListAndDef/C-1_Definitions.pdf"},
    {"ListAndDefHtml/c2list.htm", "ListAndDefHtml/c2def.htm", "ListAndDef/C-2_List.pdf",
     "ListAndDef/C-2_Definitions.pdf"},
    {"ListAndDefHtml/c3alist.htm", "ListAndDefHtml/c3adef.htm", "ListAndDef/C-3A_List.pdf",
     "ListAndDef/C-3A_Definitions.pdf"},
    {"ListAndDefHtml/c3blist.htm", "ListAndDefHtml/c3bdef.htm", "ListAndDef/C-3B_List.pdf",
     "ListAndDef/C-3B_Definitions.pdf"},
    {"ListAndDefHtml/c4list.htm", "ListAndDefHtml/c4def.htm", "ListAndDef/C-4_List.pdf",
     "ListAndDef/C-4_Definitions.pdf"},
};

// Each suffix is put straight behind the data folder and its backslash; the last entry gives a
// program file, the others a folder.
const struct {
    std::string setting;
    const char* suffix;
} kFolders[] = {
    {keys::MusicDirPath(1), "mp3"},           {keys::MusicDirPath(2), "mp3"},
    {keys::MusicDirPath(3), "mp3"},           {keys::kMusicPathDefaultMusicFolder, "mp3"},
    {keys::kLyricsPathGlobal, "text"},        {keys::kLyricsLatestDir, "text"},
    {keys::kMarryDlgDirPath, "mp3"},          {keys::kPlaylistDlgDirPath, "mp3"},
    {keys::kGeneralCheckerPath, "sd/sd.exe"},
};

} // namespace

namespace musicdbpaths {

// Every setting the default paths write, for a new database to hold rows for them.
std::vector<std::string> DefaultPathSettings()
{
    // Nine folder settings, then a path and a type for both tabs of each level: with ten level
    // codes 9 + 10 * 2 * 2 = 49 names. SetDefaultPaths updates existing rows and inserts none, so
    // a setting added there has to be named here too.
    std::vector<std::string> names;
    for (const auto& f : kFolders)
        names.push_back(f.setting);
    for (const char* code : keys::kLevelCodes)
        for (int tab = 0; tab <= 1; ++tab) {
            names.push_back(keys::ListTab(tab, code, keys::kListTabPath));
            names.push_back(keys::ListTab(tab, code, keys::kListTabType));
        }
    return names;
}

// The result is a plain path. SetDefaultPaths escapes the folder instead, because it writes its
// values into table ini itself.
std::string InDataFolder(const MyFunctions& fn, const std::string& part)
{
    return fn.AddBackslash(g_baseFolder) + part;
}

} // namespace musicdbpaths

// Without force the folder settings stay as the user has them; the list and definitions documents
// are set in either case, in the form g_listDefFormatHtml picks.
CMusicDb::PathsStored CMusicDb::SetDefaultPaths(int force)
{
    // GetSetting unescapes what it reads, so the folder is escaped here although the values are
    // bound and not quoted into the SQL.
    const std::string folder = m_fn.EscapeSql(m_fn.AddBackslash(g_baseFolder));
    std::vector<std::pair<std::string, std::string>> values;
    if (force)
        for (const auto& f : kFolders)
            values.emplace_back(f.setting, folder + f.suffix);
    // The index ties a level code to its row of kDocuments, so both tables must keep the same
    // order and at least ten entries.
    for (int i = 0; i < 10; ++i) {
        const char* code = keys::kLevelCodes[size_t(i)];
        // Tab 0 takes the list, tab 1 the definitions.
        values.emplace_back(keys::ListTab(0, code, keys::kListTabPath),
                            folder + (g_listDefFormatHtml ? kDocuments[i].htmlList : kDocuments[i].pdfList));
        values.emplace_back(keys::ListTab(1, code, keys::kListTabPath),
                            folder + (g_listDefFormatHtml ? kDocuments[i].htmlDef : kDocuments[i].pdfDef));
    }
    for (const char* code : keys::kLevelCodes) {
        values.emplace_back(keys::ListTab(0, code, keys::kListTabType), "3");
        values.emplace_back(keys::ListTab(1, code, keys::kListTabType), "3");
    }

    const Connection connection(*this);
    CppSQLite3DB& db = connection.Db();
    // This has to come before the transaction below: CreateSchema opens transactions of its own,
    // and SQLite does not nest them.
    if (!db.TableExists("ini"))
        CreateSchema();
    // One transaction: one write to the disk instead of one per path (about fifty).
    store::InTransaction(db, [&](CppSQLite3DB& d) {
        // An UPDATE that finds no row of the name is no error and stores nothing, which is why the
        // values are counted afterwards.
        for (const auto& [setting, value] : values)
            d.Execute("UPDATE ini SET value=?2 WHERE name=?1;", {setting, value});
    });
    // What the file holds now, not what was asked of it.
    PathsStored result;
    result.all = int(values.size());
    // A setting counts once when some row of its name holds exactly the value. With no row for one
    // of 49 settings the result is 48 stored of 49.
    for (const auto& [setting, value] : values)
        if (db.GetTable("SELECT 1 FROM ini WHERE name=?1 AND value=?2;", {setting, value}).RowCount() > 0)
            ++result.stored;
    return result;
}
