// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "OtherHand.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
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

HoldOpen::HoldOpen(const std::string& path)
{
    m_pid = childReady([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC) >= 0; }, [] { ::pause(); },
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
