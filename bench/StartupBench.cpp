// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The program's start: from the construction of the main window to the end
// of its first paint (databases opened and checked, about 140 settings read,
// pages created, the stored level applied, the window placed and the backup
// copy of mirtal.db made) on a main database of 100,000 songs.
#include "BenchApp.h"
#include "Check.h"
#include "RealisticLibrary.h"
#include "app/MirtalDlg.h"
#include "platform/win/Display.h"
#include "store/CppSQLite3.h"
#include "store/DatabaseBackup.h"
#include "store/MusicDb.h"
#include "store/StoreGlobals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <vector>

namespace {

// Every commit of every connection the process opens, counted through SQLite's
// commit hook (installed on each new connection by an automatic extension).
std::atomic<long> g_commits{0};

int countCommit(void*)
{
    ++g_commits;
    return 0; // let the commit go ahead
}

int hookConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_commit_hook(db, countCommit, nullptr);
    return SQLITE_OK;
}

void countCommits()
{
    static const bool installed = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookConnection));
        return true;
    }();
    (void)installed;
}

// A data folder whose mirtal.db holds the given number of songs and has had its first run.
std::filesystem::path makeDataFolder(int songs)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mirtal-bench-start-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    g_baseFolder = folder.string();
    {
        CMusicDb music;
        music.Init();
        music.SetSetting("system - setup", "false", 1);
    }
    CppSQLite3DB db;
    db.Open((folder / "mirtal.db").string());
    db.Execute("BEGIN;");
    for (int i = 0; i < songs; ++i)
        db.Execute("INSERT INTO music (path, speed, pitch, tempo, volume) VALUES ('/home/caller/music/ABC " +
                   std::to_string(i) + " - Song title.mp3', 44100, 0, 0, 100);");
    db.Execute("COMMIT;");
    db.Close();
    return folder;
}

void BM_StartToShownMainWindow(benchmark::State& state)
{
    bench::EnsureApplication();
    win::SetDisplayOverride(win::DisplayMetrics{1920, 1080, 96, 96});
    const std::filesystem::path cwd = std::filesystem::current_path();
    const std::filesystem::path folder = makeDataFolder(int(state.range(0)));
    std::filesystem::current_path(folder);
    countCommits();
    long commits = 0;
    for (auto _ : state) {
        const long before = g_commits;
        auto dlg = std::make_unique<CMirtalDlg>();
        dlg->Create(CMirtalDlg::IDD);
        QElapsedTimer guard;
        guard.start();
        while (!dlg->IsFirstPaintDone() && !dlg->StartupFailed() && guard.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!dlg->IsFirstPaintDone())
            bench::Fail(state, "the main window did not finish its first paint");
        state.PauseTiming();
        commits += g_commits - before;
        dlg->DestroyWindow();
        dlg.reset();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // Commits of one start (the window's end is not counted).
    state.counters["commits"] = double(commits) / double(state.iterations());
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(folder);
    win::SetDisplayOverride(std::nullopt);
}
BENCHMARK(BM_StartToShownMainWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);


// ---- the whole program as a process ------------------------------------------------

std::string besideThisProgram(const char* name)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.find_last_of('/') + 1) + name;
}

// Milliseconds from starting `program` in `folder` to its "first paint" line
// on stderr; the process is killed then. Negative when it does not say it within
// the time limit (a program that never paints, or one that keeps writing other
// lines, must not hold the benchmark up).
// The program's resident memory in kB (VmRSS), 0 when it cannot be read.
long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Milliseconds from the start to the program's report of its first paint (-1 when
// none came within the limit); with idleMs, its resident memory that long after.
double msToFirstPaint(const std::string& program, const std::filesystem::path& folder, int idleMs = 0,
                      long* idleKb = nullptr)
{
    constexpr auto limit = std::chrono::seconds(30);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        setenv("MIRTAL_REPORT_FIRST_PAINT", "1", 1);
        if (!std::getenv("DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (getuid() == 0)
            setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    double ms = -1;
    std::string seen;
    char buffer[4096];
    pollfd p{pipeFds[0], POLLIN, 0};
    const auto deadline = t0 + limit;
    auto left = [&] {
        return int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    };
    while (ms < 0 && left() > 0 && poll(&p, 1, std::max(1, left())) > 0) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, size_t(n));
        if (seen.find("first paint\n") != std::string::npos)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        else if (seen.size() > 4096)
            seen.erase(0, seen.size() - 16); // only a line cut in two matters
    }
    if (ms >= 0 && idleKb) {
        // Its stderr is drained meanwhile, so a program that writes does not stall.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleMs);
        while (std::chrono::steady_clock::now() < until)
            if (poll(&p, 1, 50) > 0 && read(pipeFds[0], buffer, sizeof buffer) <= 0)
                break;
        *idleKb = residentKb(pid);
    }
    close(pipeFds[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ms;
}

// The program's start to the end of the paint that shows its main window placed,
// with its level and page (what the user waits for), timed as
// a process (libraries loaded, static set-up, the window layer, the databases
// of a realistic library), beside a plain Qt window started the same way in
// the same iteration. On the X server of DISPLAY when there is one, else the
// offscreen platform. Counters: medians, lowest and highest in milliseconds,
// and the ratio of the medians.
const std::filesystem::path& realisticFolder()
{
    static const struct Folder {
        std::filesystem::path path = bench::MakeRealisticDataFolder("mirtal-bench-process");
        ~Folder() { std::filesystem::remove_all(path); }
    } data;
    return data.path;
}

// A connection to the X server of DISPLAY for as long as it lives. On a display of its
// own (Xvfb) the programs started are the server's only clients: when the last one goes
// the server resets itself, and the next start waits for that (about 0.1 s here). A
// desktop always has other clients; the benchmarks hold one as they do.
class DisplayClient {
public:
    DisplayClient()
    {
        if (std::getenv("DISPLAY"))
            m_connection = xcb_connect(nullptr, nullptr);
    }
    ~DisplayClient()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    DisplayClient(const DisplayClient&) = delete;
    DisplayClient& operator=(const DisplayClient&) = delete;

private:
    xcb_connection_t* m_connection = nullptr;
};

void BM_ProcessStartToFirstPaint(benchmark::State& state)
{
    const DisplayClient display;
    // 1: the realistic library, the run before ended cleanly (its end noted as the program
    // notes it: the databases are then not read page by page); 2: the same after a run that did not
    // end cleanly (killed); 0: a data folder left empty (a first run) for every start.
    const bool library = state.range(0) != 0;
    const bool cleanEnd = state.range(0) == 1;
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("mirtal-bench-empty-" + std::to_string(getpid()));
    auto folderOfStart = [&]() -> const std::filesystem::path& {
        if (library) {
            std::error_code ec;
            for (const char* file : {"mirtal.db", store::kOtherDatabases[0], store::kOtherDatabases[1]}) {
                if (cleanEnd)
                    store::NoteCleanEnd(realisticFolder().string(), file);
                else
                    std::filesystem::remove(realisticFolder() / (std::string(file) + "clean"), ec);
            }
            return realisticFolder();
        }
        std::filesystem::remove_all(empty);
        std::filesystem::create_directories(empty);
        return empty;
    };
    const std::string mirtal = besideThisProgram("mirtal");
    const std::string plain = besideThisProgram("mirtal_plain_window");
    msToFirstPaint(mirtal, folderOfStart()); // the first start writes what later ones find
    std::vector<double> ours;
    std::vector<double> qt;
    for (auto _ : state) {
        qt.push_back(msToFirstPaint(plain, folderOfStart()));
        ours.push_back(msToFirstPaint(mirtal, folderOfStart()));
        if (ours.back() < 0 || qt.back() < 0) {
            bench::Fail(state, "a program did not report its first paint");
            break;
        }
    }
    std::filesystem::remove_all(empty);
    if (ours.empty())
        return;
    std::sort(ours.begin(), ours.end());
    std::sort(qt.begin(), qt.end());
    state.counters["mirtal_ms"] = ours[ours.size() / 2];
    state.counters["mirtal_min"] = ours.front();
    state.counters["mirtal_max"] = ours.back();
    state.counters["qt_ms"] = qt[qt.size() / 2];
    state.counters["qt_min"] = qt.front();
    state.counters["qt_max"] = qt.back();
    state.counters["ratio"] = ours[ours.size() / 2] / qt[qt.size() / 2];
}
BENCHMARK(BM_ProcessStartToFirstPaint)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11)
    ->UseRealTime();

// Memory at idle: the program started in the realistic library (100 000 songs), its
// main window shown and nothing opened, resident memory 3 s after its first paint,
// beside the plain Qt window the same way. Counters in MB (medians).
void BM_ProcessIdleMemory(benchmark::State& state)
{
    const DisplayClient display;
    const std::filesystem::path& folder = realisticFolder();
    const std::string mirtal = besideThisProgram("mirtal");
    const std::string plain = besideThisProgram("mirtal_plain_window");
    msToFirstPaint(mirtal, folder);
    std::vector<double> ours, qt;
    for (auto _ : state) {
        long kb = 0, plainKb = 0;
        if (msToFirstPaint(plain, folder, 3000, &plainKb) < 0 || msToFirstPaint(mirtal, folder, 3000, &kb) < 0 ||
            kb == 0) {
            bench::Fail(state, "a program did not report its first paint");
            break;
        }
        ours.push_back(double(kb) / 1024.0);
        qt.push_back(double(plainKb) / 1024.0);
    }
    if (ours.empty())
        return;
    std::sort(ours.begin(), ours.end());
    std::sort(qt.begin(), qt.end());
    state.counters["mirtal_MB"] = ours[ours.size() / 2];
    state.counters["qt_MB"] = qt[qt.size() / 2];
}
BENCHMARK(BM_ProcessIdleMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
