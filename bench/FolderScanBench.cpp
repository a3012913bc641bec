// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Folder scans of 10 000 and 50 000 songs, each beside a plain listing of the
// same folder (std::filesystem, nothing else) in the same run: the scan of a
// folder (with subfolders, as the music page reads a list's folder) and the
// music page's whole folder load (scan, facts of every song from the store,
// rows, sort). Both should grow with the number of files: 50 000 files within
// 5.5 times 10 000. Each rig's first folder load is left out of the figures (it alone
// opens the database and first takes the memory of its rows) and the medians of five
// repetitions are compared: single runs on a busy machine spread by 15 to 20 %.
#include "player/Mp3Sources.h"
#include "Check.h"
#include "BenchApp.h"
#include "SongRowsCheck.h"

#include "managers/PlaylistRows.h"
#include "player/DlgMp3.h"
#include "store/AppGlobals.h"
#include "store/CppSQLite3.h"
#include "store/MusicDb.h"
#include "store/MyFunctions.h"
#include "store/PlayerGlobals.h"
#include "store/StoreGlobals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A data folder whose "music" folder holds the songs, in 100 subfolders, each
// song with its row in table music.
struct ScanRig {
    fs::path folder;
    fs::path music;
    CWnd host;
    std::unique_ptr<CDlgMp3> page;
    bool loaded = false;

    explicit ScanRig(int songs)
    {
        bench::EnsureApplication();
        folder = fs::temp_directory_path() /
                 ("mirtal-scan-bench-" + std::to_string(::getpid()) + "-" + std::to_string(songs));
        music = folder / "music";
        fs::create_directories(music);
        bench::RemoveAtExit(folder);
        fs::current_path(folder);
        g_baseFolder = folder.string();
        g_outputDevice = 0;
        CMusicDb setup;
        setup.Init();
        for (const char* key : {"music - rateactive", "music - lengthactive", "music - commentactive"})
            setup.SetSetting(key, "true", 1);
        setup.SetSetting("music - outputdevice", "0", 1);
        setup.SetSetting("music - subdir", "true", 1);
        CppSQLite3DB db;
        db.Open((folder / "mirtal.db").string());
        db.Execute("BEGIN;");
        for (int i = 0; i < songs; ++i) {
            const fs::path sub = music / ("Folder " + std::to_string(i % 100));
            if (i < 100)
                fs::create_directories(sub);
            // Numbers of five digits: every song's texts have the same length in both sizes (a
            // title of 16 bytes or more takes memory of its own, one of 15 does not).
            char number[16];
            std::snprintf(number, sizeof number, "%05d", i);
            const std::string name = std::string("ABC ") + number + " - Song title " + number + ".mp3";
            const std::string path = (sub / name).string();
            std::ofstream(path).put('\0');
            db.Execute("insert into music values ('" + CDbAccess::Sql(MyFunctions().EscapeSql(path)) +
                       "',44100,0,0.0,100,0.0,0.0,0,0,0,'',3," + std::to_string(120 + i % 200) +
                       ",'a comment','',0,0,0,0,0,0,0,0,0.0,0.0);");
        }
        db.Execute("COMMIT;");
        db.Close();
        host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 720), nullptr, 0);
        page = std::make_unique<CDlgMp3>();
        page->Create(CDlgMp3::IDD, &host);
    }
};

ScanRig& rigOf(int songs)
{
    static std::map<int, ScanRig*> rigs;
    ScanRig*& rig = rigs[songs];
    if (!rig)
        rig = new ScanRig(songs);
    // The pages open the database of the data folder they find at hand.
    fs::current_path(rig->folder);
    g_baseFolder = rig->folder.string();
    return *rig;
}

// The reference: every entry of the folder and its subfolders listed, nothing more.
void BM_FolderListPlain(benchmark::State& state)
{
    ScanRig& rig = rigOf(int(state.range(0)));
    for (auto _ : state) {
        size_t files = 0;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(rig.music))
            files += e.is_regular_file() ? 1 : 0;
        if (files != size_t(state.range(0)))
            bench::Fail(state, "the listing missed files");
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FolderListPlain)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void BM_ScanFolder(benchmark::State& state)
{
    ScanRig& rig = rigOf(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> paths;
        playlistrows::ScanFolder(rig.music.string(), true, paths);
        if (paths.size() != size_t(state.range(0)))
            bench::Fail(state, "the scan missed songs");
        benchmark::DoNotOptimize(paths.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanFolder)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void BM_LoadFolderSongs(benchmark::State& state)
{
    ScanRig& rig = rigOf(int(state.range(0)));
    if (!rig.loaded) {
        rig.page->Sources().LoadFolder(rig.music.string(), 1);
        rig.loaded = true;
    }
    for (auto _ : state) {
        rig.page->Sources().LoadFolder(rig.music.string(), 1);
        benchmark::DoNotOptimize(rig.page->SongRows(1).size());
    }
    const std::vector<CMemArray>& rows = rig.page->SongRows(1);
    if (rows.size() != size_t(state.range(0)) || bench::StoredLengthRows(rows) != state.range(0))
        bench::Fail(state, "not every song got its row with its stored length");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadFolderSongs)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

} // namespace
