// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/ServerSocketWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace audio {

namespace {

// Puts a waiting thread to sleep until a local server's socket may have appeared. The constructor
// works out the socket paths once, and arm() watches the nearest existing folder of each. wait()
// polls the inotify descriptor beside the stop descriptor, compares events with the watched names,
// and calls arm() again after a match, so the watch moves closer to the socket as folders are
// created. The stop descriptor is only polled here, never read or closed.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // The root keeps its slash: "/pulse" gives "/", while "/run/pulse/native" gives "/run/pulse".
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::vector<std::string> ServerSocketWatch::socketPaths()
{
    std::vector<std::string> paths;
    // A list of servers, each maybe behind the machine it belongs to ("{id}unix:/path").
    if (const char* servers = std::getenv("PULSE_SERVER"); servers && *servers) {
        std::istringstream list(servers);
        for (std::string server; list >> server;) {
            if (server.front() == '{' && server.find('}') != std::string::npos)
                server.erase(0, server.find('}') + 1);
            if (server.rfind("unix:", 0) == 0)
                server.erase(0, 5);
            // Entries that are not absolute paths, such as network addresses, have no folder to
            // watch and are dropped.
            if (server.size() > 1 && server.front() == '/')
                paths.push_back(server);
        }
        // Returned even when empty: a set PULSE_SERVER replaces the usual places, it does not add
        // to them.
        return paths;
    }
    if (const char* runtime = std::getenv("PULSE_RUNTIME_PATH"); runtime && *runtime == '/')
        paths.push_back(std::string(runtime) + "/native");
    else if (const char* user = std::getenv("XDG_RUNTIME_DIR"); user && *user == '/')
        paths.push_back(std::string(user) + "/pulse/native");
    paths.push_back("/var/run/pulse/native");
    return paths;
}

ServerSocketWatch::ServerSocketWatch(int stopFd) : m_stopFd(stopFd), m_sockets(socketPaths()) { arm(); }

ServerSocketWatch::~ServerSocketWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ServerSocketWatch::arm()
{
    // Afresh: a folder on the way may have come since.
    if (m_fd >= 0)
        ::close(m_fd);
    m_places.clear();
    // Non-blocking, because wait() reads until nothing is left and would otherwise hang on the
    // last read.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    for (const std::string& socket : m_sockets) {
        Place p{folderOf(socket), nameOf(socket)};
        // Climbs until a folder exists: with /run/user/1000/pulse missing, the place for its
        // "native" becomes folder /run/user/1000 and name "pulse".
        while (p.folder != "/" && !isFolder(p.folder)) {
            p.name = nameOf(p.folder);
            p.folder = folderOf(p.folder);
        }
        p.wd = inotify_add_watch(m_fd, p.folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        if (p.wd >= 0)
            m_places.push_back(std::move(p));
    }
}

ServerSocketWatch::Woke ServerSocketWatch::wait(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Worked out again each round, so signals and unrelated events do not lengthen the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return Woke::kTimeout;
        // poll() skips a negative descriptor, so without inotify only the stop descriptor can wake
        // it.
        pollfd fds[2] = {{m_stopFd, POLLIN, 0}, {m_fd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, int(left));
        if (ready < 0 && errno != EINTR)
            return Woke::kTimeout;
        if (ready <= 0)
            continue;
        if (fds[0].revents)
            return Woke::kStopped;
        alignas(inotify_event) char buffer[4096];
        bool came = false;
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // Sockets in the same folder share one watch descriptor, so the name has to match
                // as well.
                for (const Place& p : m_places)
                    if (p.wd == e->wd && e->len > 0 && p.name == e->name)
                        came = true;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        // Also set when only a folder on the way came, so kSocket means "try again", not "the
        // server is there".
        if (came) {
            // A folder on the way is watched from now on; the socket itself
            // may already be in it.
            arm();
            return Woke::kSocket;
        }
    }
}

} // namespace audio
