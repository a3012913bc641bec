// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The log's cost: a cue-sheet import of a folder whose sheets are, but for one, of records
// the catalogue does not hold; each leaves a "Don't exist in DB" record in mirtal.log, newest
// first. The import starts on an empty log each time.
#include "bench/Check.h"
#include "store/ImportChooser.h"
#include "store/StoreGlobals.h"
#include "store/UtilityDb.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FolderChooser : public CImportChooser {
public:
    explicit FolderChooser(std::string folder) : m_folder(std::move(folder)) {}
    std::string ChooseFolder() override { return m_folder; }
    std::string ChooseFile(const std::string&, const std::string&) override { return {}; }
    std::string ChooseLevel() override { return {}; }

private:
    std::string m_folder;
};

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void BM_CueSheetImportUnmatched(benchmark::State& state)
{
    const int sheets = int(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("mirtal-logbench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sheets");
    const fs::path cwd = fs::current_path();
    const std::string savedBase = g_baseFolder;
    const BYTE savedLog = g_logEnabled;
    g_baseFolder = dir.string();
    g_logEnabled = 1;
    {
        CUtilityDb db;
        db.Init();
    }
    {
        CppSQLite3DB db;
        db.Open((dir / "utility.db").string());
        db.Execute("insert into sqrecord values('AB 1','Kept','C','Co','AB 1 - Kept','[no]');");
    }
    const std::string page = "<html><body><p class=\"hdr\">OPENER</p><font class=lyrics>la la</font></body></html>";
    write(dir / "sheets" / "AB 1 - Kept.html", page);
    for (int i = 0; i < sheets; ++i)
        write(dir / "sheets" / ("UN " + std::to_string(i) + " - Unknown Song.html"), page);
    FolderChooser chooser((dir / "sheets").string());
    const fs::path log = dir / "mirtal.log";

    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(log);
        state.ResumeTiming();
        const CUtilityDb::CueSheetImport result = CUtilityDb().ImportCueSheets(chooser);
        state.PauseTiming();
        std::ifstream in(log, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t lines = 0;
        for (size_t at = text.find("t exist in DB: UN "); at != std::string::npos;
             at = text.find("t exist in DB: UN ", at + 1))
            ++lines;
        // Newest first: the last sheet read (the folder is read in name order, "UN 999" last)
        // heads the log.
        const size_t first = text.find("t exist in DB: UN ");
        const bool newestFirst =
            first != std::string::npos && text.compare(first, 23, "t exist in DB: UN 999\r\n") == 0;
        if (!result.replaced || result.kept != 1 || int(lines) != sheets || !newestFirst)
            bench::Fail(state, "the import or its log is not as expected");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * sheets);
    fs::current_path(cwd);
    g_baseFolder = savedBase;
    g_logEnabled = savedLog;
    fs::remove_all(dir);
}
BENCHMARK(BM_CueSheetImportUnmatched)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
