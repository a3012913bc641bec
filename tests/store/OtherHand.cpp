// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "OtherHand.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace storetest {

namespace {

unsigned long long inodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Waits for a child for up to `seconds`; its exit code, or -1 when it did not end (then killed).
int waitFor(pid_t pid, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || std::chrono::steady_clock::now() > until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// What the children do, with calls a forked child of a process with threads may make.
void writeAll(int fd, const std::string& bytes)
{
    // In pieces, as cp writes a large file.
    constexpr size_t kPiece = 64 * 1024;
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, std::min(kPiece, bytes.size() - at));
        if (n <= 0)
            ::_exit(3);
        at += size_t(n);
    }
}

// A child process that gets `ready`, says so, then does `then` and ends; -1 (a failure said) when it
// could not get ready. What both do must suit a forked child of a process with threads.
pid_t childReady(const std::function<bool()>& ready, const std::function<void()>& then, const std::string& failure)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const char done = ready() ? 1 : 0;
        if (::write(pipe[1], &done, 1) != 1 || !done)
            ::_exit(1);
        then();
        ::_exit(0);
    }
    ::close(pipe[1]);
    char done = 0;
    const bool ok = ::read(pipe[0], &done, 1) == 1 && done == 1;
    ::close(pipe[0]);
    EXPECT_TRUE(ok) << failure;
    if (!ok && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

} // namespace

void CopyOver(const std::string& path, const std::string& bytes)
{
    const unsigned long long inode = inodeOf(path);
    testsupport::TempDir source;
    std::ofstream(source.file("bytes"), std::ios::binary) << bytes;
    ASSERT_EQ(std::system(("cp '" + source.file("bytes") + "' '" + path + "'").c_str()), 0);
    ASSERT_EQ(inodeOf(path), inode) << "written in place";
}

void WriteThroughMapping(const std::string& path, const std::string& bytes)
{
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_EQ(size_t(st.st_size), bytes.size()) << "a mapping writes within the file's size";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            ::_exit(1);
        void* map = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED)
            ::_exit(2);
        std::memcpy(map, bytes.data(), bytes.size());
        ::msync(map, bytes.size(), MS_SYNC);
        ::munmap(map, bytes.size());
        ::close(fd);
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    ASSERT_EQ(waitFor(pid, 60), 0);
}

namespace {
constexpr int kNotHeldBack = 5; // the copy came while the program still wrote its log into the file
}

CopyAtFirstWrite::CopyAtFirstWrite(const std::string& path, const std::string& bytes)
{
    int watch = -1;
    m_pid = childReady(
        [&] {
            watch = ::inotify_init1(IN_CLOEXEC);
            return watch >= 0 && ::inotify_add_watch(watch, path.c_str(), IN_MODIFY) >= 0;
        },
        [&] {
            alignas(inotify_event) char event[sizeof(inotify_event) + 256];
            if (::read(watch, event, sizeof event) <= 0)
                ::_exit(2);
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
                ::_exit(3);
            struct stat log {};
            const bool heldBack = ::stat((path + "-wal").c_str(), &log) == 0 && log.st_size == 0;
            writeAll(fd, bytes);
            ::close(fd);
            ::_exit(heldBack ? 0 : kNotHeldBack);
        },
        "the copying process could not watch " + path);
}

CopyAtFirstWrite::~CopyAtFirstWrite()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool CopyAtFirstWrite::Done()
{
    if (m_pid <= 0)
        return false;
    const int code = waitFor(m_pid, 60);
    m_pid = -1;
    m_heldBack = code == 0;
    return code == 0 || code == kNotHeldBack;
}

HoldOpen::HoldOpen(const std::string& path, bool forWriting)
{
    const int mode = forWriting ? O_RDWR : O_RDONLY;
    m_pid = childReady([&] { return ::open(path.c_str(), mode | O_CLOEXEC) >= 0; }, [] { ::pause(); },
                       "the holding process could not open " + path);
}

HoldOpen::~HoldOpen()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

namespace {
constexpr const char* kWithoutWatch = "MIRTAL_TEST_WITHOUT_FILE_WATCH";
}

bool InRunWithoutFileWatch() { return std::getenv(kWithoutWatch) != nullptr; }

int WithoutFileWatch(const std::string& test, std::string* why)
{
    if (std::system("unshare -U -r sh -c 'echo 0 > /proc/sys/user/max_inotify_instances' >/dev/null 2>&1") != 0) {
        *why = "no user namespace whose inotify instances can be limited here";
        return -1;
    }
    char exe[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        *why = "the test program's path is unknown";
        return -1;
    }
    const std::string filter = "--gtest_filter=" + test;
    const char* argv[] = {
        "unshare", "-U", "-r",           "sh",   "-c", "echo 0 > /proc/sys/user/max_inotify_instances && exec \"$@\"",
        "sh",      exe,  filter.c_str(), nullptr};
    // Made before the fork: a process with threads may only exec in the child.
    std::vector<std::string> env{std::string(kWithoutWatch) + "=1"};
    for (char** at = environ; *at; ++at)
        env.emplace_back(*at);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvpe("unshare", const_cast<char* const*>(argv), envp.data());
        ::_exit(127);
    }
    if (pid < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    return waitFor(pid, 300);
}

} // namespace storetest

// ======== Hands set off at a moment of the test's choosing

namespace storetest {

long long ClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

namespace {

void sleepMs(int ms)
{
    if (ms <= 0)
        return;
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// In a forked child: every handle closed but the standard ones and `keep` (-1 entries passed
// over), so that the child holds nothing of the test's process: no handle on a database of the
// program's, no watch of its.
void closeAllBut(std::initializer_list<int> keep)
{
    int sorted[8];
    int count = 0;
    for (const int fd : keep)
        if (fd > 2 && count < 8)
            sorted[count++] = fd;
    std::sort(sorted, sorted + count);
    unsigned from = 3;
    for (int i = 0; i < count; ++i) {
        if (unsigned(sorted[i]) > from)
            ::close_range(from, unsigned(sorted[i]) - 1, 0);
        from = unsigned(sorted[i]) + 1;
    }
    ::close_range(from, ~0U, 0);
}

// Starts a program in a grandchild reading `in` and writing `out` (its errors too), /dev/null
// where either is -1; answers its process, or -1. Spawned, not forked: a fork copies the page
// tables of the whole test process, dear under AddressSanitizer.
pid_t spawnProgram(const char* const* argv, int in, int out)
{
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (in >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, in, 0);
    else
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// Runs a program with its output dropped and answers its exit code (127 where it could not run).
int runQuietly(const char* const* argv)
{
    const pid_t pid = spawnProgram(argv, -1, -1);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return 127;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool writeAllAt(int fd, const char* data, size_t size)
{
    for (size_t at = 0; at < size;) {
        const ssize_t n = ::write(fd, data + at, size - at);
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

void closeHandle(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A child of the test's that still runs killed, and the pipes to it closed.
void endChild(pid_t& pid, int& control, int& reports)
{
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
    closeHandle(control);
    closeHandle(reports);
}

long long linksOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_nlink) : -1;
}

unsigned long long inodeOfHandle(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

} // namespace

class Hand::Side {
public:
    Side(int control, int reports) : m_control(control), m_reports(reports) {}
    void Began(unsigned long long inode = 0)
    {
        m_report.acted = true;
        m_report.began = ClockNow();
        m_report.inode = inode;
        Send();
    }
    void Acting(unsigned long long inode)
    {
        m_report.inode = inode;
        Send();
    }
    void Holds(unsigned long long inode)
    {
        m_report.holding = true;
        Began(inode);
    }
    void Ended(int result, long long links = -1)
    {
        m_report.holding = false;
        m_report.done = true;
        m_report.ended = ClockNow();
        m_report.result = result;
        m_report.links = links;
        Send();
    }
    // It acted from `began` and failed (a program that opened the file, when in between nobody
    // knows, and found it damaged).
    void Ran(long long began, int result)
    {
        m_report.acted = true;
        m_report.began = began;
        Ended(result);
    }
    // It could not act (the file was not there to act on, say).
    void CouldNot(int result)
    {
        m_report.done = true;
        m_report.result = result;
        Send();
    }
    // Until the test stops it.
    void WaitForStop() const
    {
        char c = 0;
        while (::read(m_control, &c, 1) > 0) {
        }
    }

private:
    void Send() const
    {
        if (::write(m_reports, &m_report, sizeof m_report) != ssize_t(sizeof m_report))
            ::_exit(4);
    }
    int m_control;
    int m_reports;
    HandReport m_report;
};

Hand::Hand(const Cue& cue, Act act)
{
    int control[2];
    int reports[2];
    if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(reports, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return;
    }
    // The watch is made before the test goes on: its first write after this cues the hand.
    int watch = -1;
    if (cue.kind == Cue::Kind::FirstWrite) {
        watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch >= 0 && ::inotify_add_watch(watch, cue.watched.c_str(), IN_MODIFY) < 0) {
            ::close(watch);
            watch = -1;
        }
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(control[1]);
        ::close(reports[0]);
        closeAllBut({control[0], reports[1], watch});
        Side side(control[0], reports[1]);
        switch (cue.kind) {
        case Cue::Kind::Now: break;
        case Cue::Kind::Go: {
            char c = 0;
            if (::read(control[0], &c, 1) != 1 || c != 'g')
                ::_exit(0); // stopped or settled before its cue
            break;
        }
        case Cue::Kind::FirstWrite: {
            if (watch < 0) {
                side.CouldNot(ENOENT);
                ::_exit(0);
            }
            pollfd wait[2] = {{watch, POLLIN, 0}, {control[0], POLLIN, 0}};
            while (::poll(wait, 2, -1) < 0 && errno == EINTR) {
            }
            // Stopped: it acts only where the write came meanwhile.
            pollfd written{watch, POLLIN, 0};
            if (!(wait[0].revents & POLLIN) && ::poll(&written, 1, 0) != 1)
                ::_exit(0);
            break;
        }
        }
        sleepMs(cue.delayMs);
        act(side);
        ::_exit(0);
    }
    ::close(control[0]);
    ::close(reports[1]);
    if (watch >= 0)
        ::close(watch);
    m_control = control[1];
    m_reports = reports[0];
    if (m_pid < 0) {
        ADD_FAILURE() << "no process for the hand: " << std::strerror(errno);
        return;
    }
    if (cue.kind == Cue::Kind::Now)
        Acted();
}

Hand::~Hand() { endChild(m_pid, m_control, m_reports); }

namespace {
// A word to a hand's process, which may have ended already (it could not act): no SIGPIPE.
void tell(int fd, char word)
{
    if (fd < 0)
        return;
    sigset_t pipe;
    sigset_t old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &old);
    if (::write(fd, &word, 1) != 1 && errno == EPIPE) {
        const timespec none{};
        ::sigtimedwait(&pipe, nullptr, &none);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}
} // namespace

void Hand::Settle()
{
    tell(m_control, 's');
    Acted();
}

void Hand::Go() { tell(m_control, 'g'); }

bool Hand::Take(int ms)
{
    if (m_reports < 0)
        return false;
    pollfd wait{m_reports, POLLIN, 0};
    if (::poll(&wait, 1, ms) <= 0)
        return true; // nothing yet
    HandReport report;
    const ssize_t n = ::read(m_reports, &report, sizeof report);
    if (n != ssize_t(sizeof report)) {
        closeHandle(m_reports);
        return false;
    }
    m_report = report;
    return true;
}

bool Hand::Acted(int seconds)
{
    const long long until = ClockNow() + seconds * 1000000000LL;
    while (!m_report.holding && !m_report.done && ClockNow() < until)
        if (!Take(50))
            break;
    return m_report.acted && (m_report.holding || m_report.done);
}

HandReport Hand::Finish()
{
    closeHandle(m_control); // it stops, or lets go
    const long long until = ClockNow() + 60 * 1000000000LL;
    while (m_reports >= 0 && ClockNow() < until)
        Take(50);
    if (m_pid > 0 && waitFor(m_pid, 60) != 0)
        ADD_FAILURE() << "the hand's process ended badly";
    m_pid = -1;
    return m_report;
}

std::unique_ptr<Hand> Hand::Cp(const std::string& from, const std::string& to, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(cue, [from, to](Side& side) {
        const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
        // The file cp writes in place, or (where the name is missing) the one it makes.
        struct stat st {};
        const bool before = ::stat(to.c_str(), &st) == 0;
        side.Began(before ? st.st_ino : 0);
        const int code = runQuietly(argv);
        const bool after = ::stat(to.c_str(), &st) == 0;
        if (!before && after)
            side.Acting(st.st_ino);
        side.Ended(code);
    }));
}

std::unique_ptr<Hand> Hand::Write(const std::string& path, const std::string& bytes, const std::vector<size_t>& pieces,
                                  const std::vector<int>& pausesMs, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(cue, [path, bytes, pieces, pausesMs](Side& side) {
        side.Began();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            side.Ended(errno);
            return;
        }
        side.Acting(inodeOfHandle(fd));
        size_t at = 0;
        for (size_t i = 0; at < bytes.size(); ++i) {
            // Each piece waited for, as from a slow source: the file stays cut until the first.
            if (i < pausesMs.size())
                sleepMs(pausesMs[i]);
            const size_t piece = i + 1 < pieces.size() ? std::min(pieces[i], bytes.size() - at) : bytes.size() - at;
            if (!writeAllAt(fd, bytes.data() + at, piece)) {
                side.Ended(errno, linksOf(fd));
                ::close(fd);
                return;
            }
            at += piece;
        }
        const long long links = linksOf(fd);
        ::close(fd);
        side.Ended(0, links);
    }));
}

std::unique_ptr<Hand> Hand::ThroughMapping(const std::string& path, const std::string& bytes, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(cue, [path, bytes](Side& side) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            side.CouldNot(errno);
            return;
        }
        side.Began(inodeOfHandle(fd));
        struct stat st {};
        if (::fstat(fd, &st) != 0 ||
            (size_t(st.st_size) != bytes.size() && ::ftruncate(fd, off_t(bytes.size())) != 0)) {
            side.Ended(errno, linksOf(fd));
            ::close(fd);
            return;
        }
        void* map = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            side.Ended(errno, linksOf(fd));
            ::close(fd);
            return;
        }
        std::memcpy(map, bytes.data(), bytes.size());
        ::msync(map, bytes.size(), MS_SYNC);
        ::munmap(map, bytes.size());
        const long long links = linksOf(fd);
        ::close(fd);
        side.Ended(0, links);
    }));
}

std::unique_ptr<Hand> Hand::Rename(const std::string& from, const std::string& to, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(cue, [from, to](Side& side) {
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0) {
            side.CouldNot(errno);
            return;
        }
        side.Began(st.st_ino);
        side.Ended(::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
    }));
}

std::unique_ptr<Hand> Hand::Remove(const std::string& path, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(cue, [path](Side& side) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            side.CouldNot(errno);
            return;
        }
        side.Began(st.st_ino);
        side.Ended(::unlink(path.c_str()) == 0 ? 0 : errno);
    }));
}

namespace {
// The database as the shell opens it: never made where it is missing.
std::string existingOnly(const std::string& path) { return "file:" + path + "?mode=rw"; }
} // namespace

std::unique_ptr<Hand> Hand::Shell(const std::string& path, const std::string& sql, const Cue& cue)
{
    const std::string uri = existingOnly(path);
    return std::unique_ptr<Hand>(new Hand(cue, [path, uri, sql](Side& side) {
        const char* argv[] = {"sqlite3", "-batch", "-bail", "-cmd", ".timeout 5000", uri.c_str(), sql.c_str(), nullptr};
        struct stat st {};
        side.Began(::stat(path.c_str(), &st) == 0 ? st.st_ino : 0);
        side.Ended(runQuietly(argv));
    }));
}

namespace {

// The sqlite3 shell on the database, fed `sql` and then held until the hand is stopped; `end`
// is fed as it lets go.
void holdingShell(Hand::Side& side, const std::string& path, const std::string& sql, const char* end)
{
    const std::string uri = existingOnly(path);
    const char* argv[] = {"sqlite3", "-batch", "-bail", uri.c_str(), nullptr};
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        side.CouldNot(errno);
        return;
    }
    struct stat st {};
    const unsigned long long inode = ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    const long long spawned = ClockNow();
    const pid_t shell = spawnProgram(argv, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    // The database opened (.timeout opens it), the statements run.
    const std::string begin = ".timeout 5000\n" + sql + "\n.print @@holding\n";
    bool holding = shell > 0 && writeAllAt(in[1], begin.data(), begin.size());
    // Its answer, up to the marker (or its end: it could not read the file).
    char seen[4096];
    size_t have = 0;
    while (holding) {
        if (have == sizeof seen)
            have = 0;
        const ssize_t n = ::read(out[0], seen + have, sizeof seen - have);
        if (n <= 0) {
            holding = false;
            break;
        }
        have += size_t(n);
        if (::memmem(seen, have, "@@holding", 9))
            break;
    }
    if (holding) {
        side.Holds(inode);
        side.WaitForStop();
        writeAllAt(in[1], end, std::strlen(end));
    }
    ::close(in[1]);
    while (::read(out[0], seen, sizeof seen) > 0) {
    }
    int status = 0;
    if (shell > 0)
        ::waitpid(shell, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (holding)
        side.Ended(code);
    else if (shell > 0)
        side.Ran(spawned, code == 0 ? EIO : code); // it opened the file, and failed on what it found there
    else
        side.CouldNot(EIO);
}

} // namespace

std::unique_ptr<Hand> Hand::Reader(const std::string& path, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(
        cue, [path](Side& side) { holdingShell(side, path, "BEGIN; SELECT count(*) FROM ini;", "COMMIT;\n"); }));
}

std::unique_ptr<Hand> Hand::Idle(const std::string& path, const std::string& sql, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(cue, [path, sql](Side& side) { holdingShell(side, path, sql, ""); }));
}

std::unique_ptr<Hand> Hand::Holder(const std::string& path, bool forWriting, const Cue& cue)
{
    return std::unique_ptr<Hand>(new Hand(cue, [path, forWriting](Side& side) {
        const int fd = ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0) {
            side.CouldNot(errno);
            return;
        }
        side.Holds(inodeOfHandle(fd));
        side.WaitForStop();
        ::close(fd);
        side.Ended(0);
    }));
}

// ---------------------------------------------------------------- the name's watch

namespace {
struct WatchRecord {
    int kind = 0;
    long long time = 0;
    unsigned long long inode = 0;
};
} // namespace

NameWatch::NameWatch(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::string name = std::filesystem::path(path).filename().string();
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(),
                                         IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_DELETE | IN_MOVED_FROM) < 0) {
        ADD_FAILURE() << "no watch of " << folder << ": " << std::strerror(errno);
        if (watch >= 0)
            ::close(watch);
        return;
    }
    int control[2];
    int reports[2];
    if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(reports, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        ::close(watch);
        return;
    }
    // Room for what a round sees: the process never waits on the test to read.
    ::fcntl(reports[1], F_SETPIPE_SZ, 1 << 20);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(control[1]);
        ::close(reports[0]);
        closeAllBut({watch, control[0], reports[1]});
        const auto send = [&](NameWatch::Event::Kind kind, unsigned long long inode) {
            WatchRecord record;
            record.kind = int(kind);
            record.time = ClockNow();
            record.inode = inode;
            if (::write(reports[1], &record, sizeof record) != ssize_t(sizeof record))
                ::_exit(4);
        };
        // The size each file under the name was last seen with: emptied is from content to none.
        struct Seen {
            unsigned long long inode = 0;
            long long size = 0;
        };
        Seen seen[64];
        int seenCount = 0;
        const auto sizeBefore = [&](unsigned long long inode, long long size) {
            for (int i = 0; i < seenCount; ++i)
                if (seen[i].inode == inode) {
                    const long long before = seen[i].size;
                    seen[i].size = size;
                    return before;
                }
            if (seenCount < 64)
                seen[seenCount++] = Seen{inode, size};
            return -1LL;
        };
        struct stat first {};
        if (::stat(path.c_str(), &first) == 0)
            sizeBefore(first.st_ino, first.st_size);
        alignas(inotify_event) char buffer[64 * 1024];
        for (bool stop = false; !stop;) {
            pollfd wait[2] = {{watch, POLLIN, 0}, {control[0], POLLIN, 0}};
            while (::poll(wait, 2, -1) < 0 && errno == EINTR) {
            }
            // Stopped: what the kernel holds still counts.
            stop = (wait[1].revents & (POLLIN | POLLHUP)) != 0;
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
                for (const char* at = buffer; at < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    at += sizeof(inotify_event) + event->len;
                    if (event->len == 0 || std::strcmp(event->name, name.c_str()) != 0)
                        continue;
                    struct stat st {};
                    const bool there = ::stat(path.c_str(), &st) == 0;
                    if (event->mask & (IN_CREATE | IN_MOVED_TO))
                        send(NameWatch::Event::Kind::Made, there ? st.st_ino : 0);
                    const long long before = there ? sizeBefore(st.st_ino, st.st_size) : -1;
                    if ((event->mask & IN_MODIFY) && there && st.st_size == 0 && before > 0)
                        send(NameWatch::Event::Kind::Emptied, st.st_ino);
                    if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                        send(NameWatch::Event::Kind::Left, 0);
                }
            }
        }
        ::_exit(0);
    }
    ::close(watch);
    ::close(control[0]);
    ::close(reports[1]);
    m_control = control[1];
    m_reports = reports[0];
}

NameWatch::~NameWatch() { endChild(m_pid, m_control, m_reports); }

std::vector<NameWatch::Event> NameWatch::Stop()
{
    std::vector<Event> events;
    closeHandle(m_control);
    WatchRecord record;
    while (m_reports >= 0 && ::read(m_reports, &record, sizeof record) == ssize_t(sizeof record))
        events.push_back(Event{Event::Kind(record.kind), record.time, record.inode});
    if (m_pid > 0)
        waitFor(m_pid, 60);
    m_pid = -1;
    return events;
}

// ---------------------------------------------------------------- the lease's probe

namespace {

// Whether the kernel's list of locks holds a lease of the process on the file (a line such as
// "3: LEASE  ACTIVE    WRITE 1234 fd:01:5678 0 EOF"), read with calls a forked child may make.
bool leaseHeld(pid_t pid, unsigned long long inode)
{
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[65536];
    ssize_t size = 0;
    for (ssize_t n; size < ssize_t(sizeof text) - 1 && (n = ::read(fd, text + size, sizeof text - 1 - size)) > 0;)
        size += n;
    ::close(fd);
    text[size] = 0;
    char holder[64];
    std::snprintf(holder, sizeof holder, " %d ", int(pid));
    char file[64];
    std::snprintf(file, sizeof file, ":%llu ", inode);
    for (char* line = text; line && *line;) {
        char* end = std::strchr(line, '\n');
        if (end)
            *end = 0;
        if (std::strstr(line, "LEASE") && std::strstr(line, holder) && std::strstr(line, file))
            return true;
        line = end ? end + 1 : nullptr;
    }
    return false;
}

// Whether the process is stopped now (its state in /proc/<pid>/stat is T).
bool stopped(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    char text[512] = {};
    const ssize_t n = fd >= 0 ? ::read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0)
        ::close(fd);
    const char* end = n > 0 ? std::strrchr(text, ')') : nullptr;
    return end && end[1] == ' ' && end[2] == 'T';
}

} // namespace

LeaseProbe::LeaseProbe(const std::string& path)
{
    const pid_t program = ::getpid();
    const unsigned long long inode = inodeOf(path);
    const std::string file = path;
    m_pid = ::fork();
    if (m_pid != 0)
        return;
    closeAllBut({}); // another program: no handle of the test's process
    // Found: 0 held back, 1 nothing, 2 through.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    while (std::chrono::steady_clock::now() < until) {
        if (!leaseHeld(program, inode))
            continue;
        ::kill(program, SIGSTOP);
        while (!stopped(program))
            ::usleep(100);
        if (!leaseHeld(program, inode)) {
            ::kill(program, SIGCONT); // given back before the stop: caught at a later write
            continue;
        }
        // Stopped inside its write: an open of the file waits for it.
        int done[2];
        if (::pipe(done) != 0)
            ::_exit(3);
        const pid_t opener = ::fork();
        if (opener == 0) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            const char opened = fd >= 0 ? 1 : 0;
            ::_exit(::write(done[1], &opened, 1) == 1 ? 0 : 1);
        }
        ::close(done[1]);
        pollfd wait{done[0], POLLIN, 0};
        const bool waited = ::poll(&wait, 1, 300) == 0;
        ::kill(program, SIGCONT);
        char opened = 0;
        const bool after = ::read(done[0], &opened, 1) == 1 && opened == 1;
        ::waitpid(opener, nullptr, 0);
        ::_exit(waited && after ? 0 : 2);
    }
    ::_exit(1);
}

LeaseProbe::~LeaseProbe()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool LeaseProbe::Looking()
{
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return m_pid > 0;
    m_pid = -1;
    m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

LeaseProbe::Seen LeaseProbe::Finding(int seconds)
{
    if (m_pid > 0)
        m_code = waitFor(m_pid, seconds);
    m_pid = -1;
    return m_code == 0 ? Seen::HeldBack : m_code == 2 ? Seen::Through : Seen::Nothing;
}

} // namespace storetest
