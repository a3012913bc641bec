// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The data store: reading a whole 100,000-row result with GetTable, writing
// 50,000 rows inside one transaction, as the imports and the batch writers of
// the program do, the start of the main database, and the store's part of the
// caller's commonest writes.
#include "store/CppSQLite3.h"
#include "store/MusicDb.h"
#include "store/StoreGlobals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// With MIRTAL_BENCH_IDLE_CONNECTION set, another program beside the program under test: the
// sqlite3 shell with the database open and idle (a browser left open), for as long as it lives.
class IdleConnection {
public:
    explicit IdleConnection(const std::string& path)
    {
        if (!std::getenv("MIRTAL_BENCH_IDLE_CONNECTION"))
            return;
        int input[2];
        if (::pipe(input) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(input[0], 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::close_range(3, ~0U, 0); // another program: nothing of the benchmark's
            ::execlp("sqlite3", "sqlite3", "-cmd", ".timeout 5000", path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        m_input = input[1];
        // Opened once its first command is read: a read, then idle.
        const char read[] = "select count(*) from ini;\n";
        if (::write(m_input, read, sizeof read - 1) < 0)
            return;
        ::usleep(200000);
    }
    ~IdleConnection()
    {
        if (m_input >= 0)
            ::close(m_input);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

std::string tempDbPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / ("mirtal-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A table shaped like the song settings: a path, numbers and a comment.
void createSongs(CppSQLite3DB& db, int rows)
{
    db.Execute("create table music(path varchar(100), speed int, pitch int, tempo double, volume int, "
               "comment varchar(150));");
    db.Execute("BEGIN;");
    for (int i = 0; i < rows; ++i)
        db.Execute("insert into music values ('/home/caller/music/ABC " + std::to_string(i) + " - Song title.mp3'," +
                   std::to_string(44100 + i % 100) + "," + std::to_string(i % 7) + "," + std::to_string(i % 13) +
                   ".25,100,'a comment');");
    db.Execute("COMMIT;");
}

void BM_GetTable100kRows(benchmark::State& state)
{
    const std::string path = tempDbPath("gettable.db");
    std::filesystem::remove(path);
    CppSQLite3DB db;
    db.Open(path);
    createSongs(db, 100000);
    for (auto _ : state) {
        CppSQLite3Table t = db.GetTable("SELECT * FROM music;");
        benchmark::DoNotOptimize(t.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    db.Close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_GetTable100kRows)->Unit(benchmark::kMillisecond);

void BM_Insert50kRowsInOneTransaction(benchmark::State& state)
{
    const std::string path = tempDbPath("insert.db");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        CppSQLite3DB db;
        db.Open(path);
        db.Execute("PRAGMA synchronous = 1");
        state.ResumeTiming();
        createSongs(db, 50000);
    }
    state.SetItemsProcessed(state.iterations() * 50000);
    std::filesystem::remove(path);
}
BENCHMARK(BM_Insert50kRowsInOneTransaction)->Unit(benchmark::kMillisecond);

// Start of the store as the main window does it: open, upgrade check, schema
// check, then 200 settings read in one batch, and the close at the end of the run;
// `music` holds state.range(0) rows and ini about 900 settings.
void BM_StoreStartup(benchmark::State& state)
{
    const std::filesystem::path folder = tempDbPath("startup");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path cwd = std::filesystem::current_path();
    const std::string savedBase = g_baseFolder;
    g_baseFolder = folder.string();
    {
        CMusicDb setup;
        setup.Init();
        CppSQLite3DB db;
        db.Open((folder / "mirtal.db").string());
        db.Execute("BEGIN;");
        for (int i = 0; i < state.range(0); ++i)
            db.Execute("insert into music (path, speed, pitch, tempo, volume) values ('/home/caller/music/ABC " +
                       std::to_string(i) + " - Song.mp3', 44100, 0, 0.0, 100);");
        for (int i = 0; i < 700; ++i)
            db.Execute("insert into ini values ('dialog - setting" + std::to_string(i) + "', 'value');");
        db.Execute("COMMIT;");
    }
    const IdleConnection beside((folder / "mirtal.db").string());
    for (auto _ : state) {
        CMusicDb db;
        db.Init();
        db.BeginBatch();
        int sum = 0;
        for (int i = 0; i < 200; ++i) {
            switch (i % 3) {
            case 0: sum += static_cast<int>(db.GetSetting("dialog - setting" + std::to_string(i * 3), 0).size()); break;
            case 1: sum += db.GetSettingBool("music - gridlines", 0) ? 1 : 0; break;
            default: sum += db.GetSettingInt("general - arrowscrollhtml", 0); break;
            }
        }
        db.CommitBatch();
        benchmark::DoNotOptimize(sum);
        // A start opens the file once: each iteration does, as the program's end closes it.
        CDbAccess::CloseConnections();
    }
    std::filesystem::current_path(cwd);
    g_baseFolder = savedBase;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreStartup)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

// A main database of 100,000 songs and 700 settings, made the data folder, kept open.
class Library {
public:
    Library() : m_folder(tempDbPath("writes")), m_cwd(std::filesystem::current_path()), m_savedBase(g_baseFolder)
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        g_baseFolder = m_folder.string();
        CMusicDb setup;
        setup.Init();
        CppSQLite3DB db;
        db.Open((m_folder / "mirtal.db").string());
        db.Execute("BEGIN;");
        for (int i = 0; i < 100000; ++i)
            db.Execute("insert into music (path, speed, pitch, tempo, volume) values ('/home/caller/music/ABC " +
                       std::to_string(i) + " - Song.mp3', 44100, 0, 0.0, 100);");
        for (int i = 0; i < 700; ++i)
            db.Execute("insert into ini values ('dialog - setting" + std::to_string(i) + "', 'value');");
        db.Execute("COMMIT;");
        db.Close();
        music.GetSetting("general - level", 1); // opened as the program's start leaves it
        m_beside = std::make_unique<IdleConnection>((m_folder / "mirtal.db").string());
    }
    ~Library()
    {
        m_beside.reset();
        CDbAccess::CloseConnections();
        std::filesystem::current_path(m_cwd);
        g_baseFolder = m_savedBase;
        std::filesystem::remove_all(m_folder);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    CMusicDb music;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_cwd;
    std::string m_savedBase;
    std::unique_ptr<IdleConnection> m_beside;
};

// The store's part of the caller's commonest writes, each in a function of its own (a profile
// then names it).
[[gnu::noinline]] void storeWriteLevel(CMusicDb& music, int key)
{
    const char* levels[] = {"plus", "a1", "a2", "c1"};
    music.SetSetting("general - level", levels[key % 4], 1);
}

// A song's Save in the music manager: its whole row written with a new comment.
[[gnu::noinline]] void storeWriteSong(CMusicDb& music, int save)
{
    const std::string path = "/home/caller/music/ABC " + std::to_string(save * 7919 % 100000) + " - Song.mp3";
    music.SaveMusicRow(path, "44100", "0", "0.0", "100", "0", "0", "0", "0", "0", "", "0", "0",
                       "saved " + std::to_string(save), "0", "0", "0", "0", "0", "0", "0", "0", "0.0", "0.0", 1);
}

// The saves at the end of a run: a batch of settings and some calls of their own, written
// together and emptied into the file once.
[[gnu::noinline]] void storeWriteEnd(CMusicDb& music, int end)
{
    const CDbAccess::WritesTogether together;
    music.BeginBatch();
    for (int i = 0; i < 120; ++i)
        music.SetSetting("dialog - setting" + std::to_string(i), std::to_string(end + i), 0);
    music.CommitBatch();
    for (int i = 0; i < 10; ++i)
        music.SetSetting("music - place" + std::to_string(i), std::to_string(end), 1);
}

// Each as one event leaves it (its log emptied into the file), on the library.
template <void (*write)(CMusicDb&, int)> void BM_StoreWrite(benchmark::State& state)
{
    Library library;
    int turn = 0;
    for (auto _ : state)
        write(library.music, turn++);
}
// A level key: the level stored.
BENCHMARK(BM_StoreWrite<storeWriteLevel>)->Name("BM_StoreLevelKey")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreWrite<storeWriteSong>)->Name("BM_StoreSongSave")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreWrite<storeWriteEnd>)->Name("BM_StoreSavesAtEnd")->Unit(benchmark::kMicrosecond);

} // namespace
