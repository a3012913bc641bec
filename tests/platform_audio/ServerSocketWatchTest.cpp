// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Where an output waiting for its sound server looks for the server's socket,
// and that the watch wakes it when the socket comes (and not for anything else
// in the folder), so it need not ask the server many times a second.
#include "AudioTestEnv.h"

#include "platform/audio/ServerSocketWatch.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

using namespace audiotest;
using namespace std::chrono_literals;
using Woke = audio::ServerSocketWatch::Woke;

namespace {

// The variables the client library reads, set (or unset: null) for the test's time.
class Environment {
public:
    Environment(const char* server, const char* runtime, const char* user)
    {
        set("PULSE_SERVER", server);
        set("PULSE_RUNTIME_PATH", runtime);
        set("XDG_RUNTIME_DIR", user);
    }
    ~Environment()
    {
        for (auto& [name, was] : m_was)
            if (was)
                setenv(name, was->c_str(), 1);
            else
                unsetenv(name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    void set(const char* name, const char* value)
    {
        const char* was = std::getenv(name);
        m_was.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> m_was;
};

// A listening unix socket at the path, as a server makes it.
class Listening {
public:
    explicit Listening(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        path.copy(a.sun_path, sizeof a.sun_path - 1);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 1) != 0)
            ADD_FAILURE() << "no socket at " << path;
    }
    ~Listening() { ::close(m_fd); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    int m_fd;
};

class StopFd {
public:
    StopFd() : fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~StopFd() { ::close(fd); }
    StopFd(const StopFd&) = delete;
    StopFd& operator=(const StopFd&) = delete;
    void signal() const
    {
        const std::uint64_t one = 1;
        (void)!::write(fd, &one, sizeof one);
    }
    const int fd;
};

TEST(ServerSocketWatch, SocketsAreWhereTheClientLibraryLooks)
{
    struct Case {
        const char* server;
        const char* runtime;
        const char* user;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"unix:/tmp/a/native", "/r", "/u", {"/tmp/a/native"}},
        {"/tmp/b/native", nullptr, nullptr, {"/tmp/b/native"}},
        {"{0123abcd}unix:/tmp/c/native tcp:host:4713 /tmp/d/sock", nullptr, nullptr, {"/tmp/c/native", "/tmp/d/sock"}},
        {"tcp:host", nullptr, "/u", {}},
        {nullptr, "/r", "/u", {"/r/native", "/var/run/pulse/native"}},
        {"", nullptr, "/u", {"/u/pulse/native", "/var/run/pulse/native"}},
        {nullptr, nullptr, nullptr, {"/var/run/pulse/native"}},
    };
    for (const Case& c : cases) {
        Environment env(c.server, c.runtime, c.user);
        EXPECT_EQ(audio::ServerSocketWatch::socketPaths(), c.paths) << (c.server ? c.server : "(no PULSE_SERVER)");
    }
}

TEST(ServerSocketWatch, WakesWhenTheSocketComesAndForNothingElse)
{
    testsupport::TempDir dir;
    const std::string runtime = dir.file("pulse");
    std::filesystem::create_directory(runtime);
    Environment env(nullptr, runtime.c_str(), nullptr);
    StopFd stop;
    audio::ServerSocketWatch watch(stop.fd);

    std::ofstream(runtime + "/pid") << 1;
    std::filesystem::create_directory(runtime + "/native.d");
    EXPECT_EQ(watch.wait(300), Woke::kTimeout) << "other names in the folder";

    std::optional<Listening> server;
    std::thread later([&] {
        std::this_thread::sleep_for(100ms);
        server.emplace(runtime + "/native");
    });
    EXPECT_EQ(watch.wait(20000), Woke::kSocket);
    later.join();
}

// The user's runtime folder without the server's folder yet (a login whose
// sound server has not started): the folder comes, then the socket in it.
TEST(ServerSocketWatch, FollowsAFolderThatComesFirst)
{
    testsupport::TempDir dir;
    Environment env(nullptr, nullptr, dir.str().c_str());
    StopFd stop;
    audio::ServerSocketWatch watch(stop.fd);
    std::filesystem::create_directory(dir.file("pulse"));
    EXPECT_EQ(watch.wait(20000), Woke::kSocket) << "the folder on the way";
    Listening server(dir.file("pulse/native"));
    EXPECT_EQ(watch.wait(20000), Woke::kSocket) << "the socket in the folder that came";
}

TEST(ServerSocketWatch, StopsWhenAsked)
{
    testsupport::TempDir dir;
    Environment env(("unix:" + dir.file("native")).c_str(), nullptr, nullptr);
    StopFd stop;
    audio::ServerSocketWatch watch(stop.fd);
    std::thread later([&] {
        std::this_thread::sleep_for(100ms);
        stop.signal();
    });
    EXPECT_EQ(watch.wait(20000), Woke::kStopped);
    later.join();
}

} // namespace
