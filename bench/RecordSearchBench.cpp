// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The record database search over a catalogue of 20 000 records: a search
// that lists every record, a narrow one, and a sort of all the hits by a
// header click, each as the window does it (query, rows, list count, repaint).
#include "texts/SqRecord.h"

#include "bench/BenchApp.h"
#include "store/CppSQLite3.h"
#include "store/MusicDb.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"
#include "platform/win/ListCtrl.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Also the modulus that numbers the titles: 7919 shares no factor with 20000, so each title number
// comes up exactly once. The product is an int and would overflow above about 271 000 records.
constexpr int kRecords = 20000;

// One filled folder and one open window shared by the three benchmarks, so the rows left by one
// are still listed when the next begins.
struct Catalogue {
    std::filesystem::path dir;
    std::unique_ptr<CSqRecord> window;

    Catalogue()
    {
        bench::EnsureApplication();
        dir = std::filesystem::temp_directory_path() / ("mirtal-recordbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        bench::RemoveAtExit(dir);
        std::filesystem::current_path(dir);
        // Set before the two Init calls, so that the tables are made in the folder whose
        // utility.db is filled below.
        g_baseFolder = dir.string();
        CMusicDb().Init();
        CUtilityDb().Init();
        CppSQLite3DB db;
        db.Open((dir / "utility.db").string());
        // A single transaction spares SQLite a commit for each of the 20 300 inserts.
        db.Execute("BEGIN");
        for (int i = 0; i < kRecords; ++i) {
            const std::string n = std::to_string(i);
            const std::string label = "RR " + std::to_string(100000 + i);
            // Titles run in another order than labels: records 1, 2 and 3 get 7919, 15838 and
            // 3757, which leaves a sort by title real work.
            const std::string title = "Song Number " + std::to_string((i * 7919) % kRecords);
            db.Execute("insert into sqrecord values('" + label + "','" + title + "','Caller " +
                       std::to_string(i % 300) + "','Company " + std::to_string(i % 40) + "','" + label + " - " +
                       title + "','[no]');");
        }
        for (int i = 0; i < 300; ++i)
            db.Execute("insert into caller values('CALLER " + std::to_string(i) + "');");
        db.Execute("COMMIT");
        db.Close();
        window = std::make_unique<CSqRecord>();
        window->Create(CSqRecord::IDD, nullptr);
        window->ShowWindow(SW_SHOW);
    }
    void search(const std::string& text, int type)
    {
        window->GetDlgItem(1067)->SetWindowText(text);
        static_cast<CComboBox*>(window->GetDlgItem(1110))->SetCurSel(type);
        // SendMessage returns only after the click is handled, and UpdateWindow then paints what
        // is pending, so both fall inside the measured time.
        window->SendMessage(WM_COMMAND, MAKEWPARAM(1117, BN_CLICKED), LPARAM(window->GetDlgItem(1117)->m_hWnd));
        window->UpdateWindow();
    }
    void clickHeader(int column)
    {
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = window->GetDlgItem(1009)->m_hWnd;
        nm.hdr.idFrom = 1009;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iSubItem = column;
        window->SendMessage(WM_NOTIFY, 1009, LPARAM(&nm));
        window->UpdateWindow();
    }
};

Catalogue& catalogue()
{
    // Kept to the end of the process: see BenchApp.h.
    static Catalogue& c = *new Catalogue;
    return c;
}

void BM_RecordSearchAll(benchmark::State& state)
{
    Catalogue& c = catalogue();
    for (auto _ : state)
        c.search("", 0);
    state.counters["hits"] = double(c.window->Rows().size());
}
BENCHMARK(BM_RecordSearchAll)->Unit(benchmark::kMillisecond);

void BM_RecordSearchNarrow(benchmark::State& state)
{
    Catalogue& c = catalogue();
    // Ignoring case, eleven stored titles contain this text: 1999 and 19990 to 19999.
    for (auto _ : state)
        c.search("number 1999", 0);
    state.counters["hits"] = double(c.window->Rows().size());
}
BENCHMARK(BM_RecordSearchNarrow)->Unit(benchmark::kMillisecond);

void BM_RecordSortAllHits(benchmark::State& state)
{
    Catalogue& c = catalogue();
    // Lists every record again, untimed, because the narrow search may have left its few rows in
    // the shared window.
    c.search("", 0);
    int column = 1;
    for (auto _ : state) {
        c.clickHeader(column);
        // Columns 1 and 2 take turns, so within a run no click repeats the column before it.
        column = column == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_RecordSortAllHits)->Unit(benchmark::kMillisecond);

} // namespace
