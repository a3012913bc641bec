// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The data folder of a caller's real library, shared by the benchmarks that start
// the main window in one.
#pragma once

#include "store/CppSQLite3.h"
#include "store/MusicDb.h"
#include "store/StoreGlobals.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

// `plays` plays of songs 0 .. songs - 1 in turn (song names each one's path), two dance
// names taking turns, on days far apart; inside the caller's transaction.
template <class SongPath> void InsertPlays(CppSQLite3DB& db, int plays, int songs, const SongPath& song)
{
    for (int i = 0; i < plays; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
        db.Execute(std::string("insert into track values ('") + date + "','19:40','ABC " + std::to_string(i % songs) +
                   "','" + (i % 2 ? "Club night" : "Plus Tip") + "',1,'" + song(i % songs) + "',3);");
    }
}

// A caller's real library: 100 000 songs with every column of `music` filled,
// 200 000 plays, every tenth song marked in a list, every seventh flagged,
// markers with comments on every twentieth (about 95 MB).
inline std::filesystem::path MakeRealisticDataFolder(const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string saved = g_baseFolder;
    g_baseFolder = folder.string();
    {
        CMusicDb music;
        music.Init();
        music.SetSetting("system - setup", "false", 1);
    }
    g_baseFolder = saved;
    auto song = [](int i) {
        return "/home/caller/music/Label " + std::to_string(i % 97) + "/ABC " + std::to_string(i) +
               " - A song title of a usual length.mp3";
    };
    CppSQLite3DB db;
    db.Open((folder / "mirtal.db").string());
    db.Execute("BEGIN;");
    for (int i = 0; i < 100000; ++i) {
        const std::string p = song((i * 7919) % 100000);
        db.Execute("insert into music values ('" + p + "',44100," + std::to_string(i % 5 - 2) + ",1.5,88,12.5,230.25," +
                   std::to_string(i % 6) + ",3,1,'0:10;0:42;1:15;','" + std::to_string(i % 6) +
                   "',200,'A comment on the song, its figures and where it went well','2024-05-08 19:40:00',1,2,3,"
                   "4,5,6,7,8,9.5,10.5);");
        if (i % 10 == 0)
            db.Execute("insert into markext1 values ('" + p + "', " + std::to_string(i) + ", '/lists/one.m3u');");
        if (i % 7 == 0)
            db.Execute("insert into flag values ('" + p + "','2');");
        if (i % 20 == 0)
            db.Execute("insert into musicmarkers values ('" + p + "', 42.5, 'Break here');");
    }
    InsertPlays(db, 200000, 100000, song);
    db.Execute("COMMIT;");
    db.Close();
    return folder;
}

} // namespace bench
