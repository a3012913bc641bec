// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music manager over a table of 100 000 songs (a fill as the page does it:
// one batch for the rows and the flags, the rows built and sorted, the list's
// count set and repainted; and a header click sorting them) and the track
// manager over a log of 20 000 plays (a fill, newest first).
#include "managers/ToolsMusic.h"
#include "managers/ToolsTrack.h"

#include "bench/BenchApp.h"
#include "bench/Check.h"
#include "store/CppSQLite3.h"
#include "store/MusicDb.h"
#include "store/StoreGlobals.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSongs = 100000;
constexpr int kPlays = 20000;

struct Tables {
    std::filesystem::path dir;
    std::filesystem::path oldCwd;

    Tables()
    {
        bench::EnsureApplication();
        dir = std::filesystem::temp_directory_path() / ("mirtal-managersbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        g_baseFolder = dir.string();
        CMusicDb().Init();
        CppSQLite3DB db;
        db.Open((dir / "mirtal.db").string());
        db.Execute("BEGIN");
        db.Execute("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                   std::to_string(kSongs - 1) +
                   ") INSERT INTO music SELECT '/music/Label ' || ((i * 7919) % 1000) || ' - Song ' || i || '.mp3', "
                   "44100, 0, (i % 7) * 0.5, 100, 0, 0, 0, 0, 0, '01:05;', 0, 180 + i % 60, 'comment ' || (i % 97), "
                   "'', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0 FROM k;");
        db.Execute("INSERT INTO flag SELECT path, '3' FROM music WHERE rowid % 10 = 0;");
        db.Execute("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                   std::to_string(kPlays - 1) +
                   ") INSERT INTO track SELECT date('2020-01-01', '+' || (i / 100) || ' days'), "
                   "printf('%02d:%02d', (i / 60) % 24, i % 60), 'Song ' || i, 'Dance ' || (i % 20), '1', "
                   "'/music/Song ' || i || '.mp3', 1 + i % 10 FROM k;");
        db.Execute("COMMIT");
        db.Close();
    }
    ~Tables()
    {
        std::filesystem::current_path(oldCwd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Tables& tables()
{
    static Tables t;
    return t;
}

template <class Page> std::unique_ptr<Page> openPage()
{
    tables();
    auto page = std::make_unique<Page>();
    page->Create(Page::IDD, nullptr);
    page->ShowWindow(SW_SHOW);
    page->AwaitFill();
    page->UpdateWindow();
    return page;
}

void BM_MusicManagerFill100kSongs(benchmark::State& state)
{
    auto page = openPage<CToolsMusic>();
    for (auto _ : state) {
        page->FillList(); // read on a worker: waited for
        page->AwaitFill();
        page->UpdateWindow();
    }
    state.counters["rows"] = double(page->Rows().size());
    page->DestroyWindow();
}
BENCHMARK(BM_MusicManagerFill100kSongs)->Unit(benchmark::kMillisecond);

// The first screen of the list (30 rows) as the worker reads it before the whole list, on a
// fresh connection, sorted by a column: 0 the title (every text differs), 4 the tempo (seven
// values: the rows tie on it and the next keys decide). Checked against the whole list once.
void BM_MusicManagerFirstRows(benchmark::State& state)
{
    tables();
    managers::KeyOrder order;
    order.Reset(21, 20);
    order.Promote(int(state.range(0)), false);
    const std::vector<int> keys = order.Keys();
    const std::atomic<bool> stop{false};
    std::vector<CMemArrayLarge> first;
    for (auto _ : state) {
        CppSQLite3DB db;
        db.Open((tables().dir / "mirtal.db").string());
        first = musicrows::FirstRows(db, keys, false, 30, stop);
    }
    const std::vector<CMemArrayLarge> whole = musicrows::ReadSorted(g_baseFolder, keys, false, stop);
    bool same = first.size() == 30 && whole.size() >= 30;
    for (size_t r = 0; same && r < first.size(); ++r)
        for (int c = 0; c < 25; ++c)
            same = same && first[r].Col(c) == whole[r].Col(c);
    if (!same)
        bench::Fail(state, "the first rows are not how the whole list begins");
}
BENCHMARK(BM_MusicManagerFirstRows)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MusicManagerSort100kSongs(benchmark::State& state)
{
    auto page = openPage<CToolsMusic>();
    int column = 1;
    for (auto _ : state) {
        NMHEADER nm;
        nm.hdr.hwndFrom = page->List().GetHeaderCtrl()->m_hWnd;
        nm.hdr.code = HDN_ITEMCLICK;
        nm.iItem = column;
        page->List().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
        page->UpdateWindow();
        column = column == 1 ? 15 : 1;
    }
    page->DestroyWindow();
}
BENCHMARK(BM_MusicManagerSort100kSongs)->Unit(benchmark::kMillisecond);

void BM_TrackManagerFill20kPlays(benchmark::State& state)
{
    auto page = openPage<CToolsTrack>();
    for (auto _ : state) {
        page->FillList();
        page->UpdateWindow();
    }
    state.counters["rows"] = double(page->Rows().size());
    page->DestroyWindow();
}
BENCHMARK(BM_TrackManagerFill20kPlays)->Unit(benchmark::kMillisecond);

} // namespace
