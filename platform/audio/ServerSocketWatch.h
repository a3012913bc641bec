// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The places where a sound server's socket appears, watched (inotify): an
// output waiting for its server tries again when a socket has come, not
// several times a second for hours on a computer started without sound.
// A server reached another way (a network address, a server named in the X
// display or the client configuration) is seen by the slow tries alone.
#include <string>
#include <vector>

namespace audio {

class ServerSocketWatch {
public:
    enum class Woke { kSocket, kTimeout, kStopped };

    // Watches the folders of socketPaths() (and the folders above them that
    // do not exist yet); without inotify, wait() only times out or stops.
    explicit ServerSocketWatch(int stopFd);
    ~ServerSocketWatch();
    ServerSocketWatch(const ServerSocketWatch&) = delete;
    ServerSocketWatch& operator=(const ServerSocketWatch&) = delete;

    // Until a socket's name was created or moved in, `stopFd` became
    // readable, or `timeoutMs` passed.
    Woke wait(int timeoutMs);

    // Where the client library looks for a local server, from the
    // environment as it reads it: the unix sockets of PULSE_SERVER when set,
    // else the user's runtime folder and the system-wide one.
    static std::vector<std::string> socketPaths();

private:
    struct Place {
        std::string folder;
        std::string name; // the socket, or the folder below that does not exist yet
        int wd = -1;
    };
    // Watches each socket's folder, or the nearest folder above it that exists.
    void arm();

    int m_fd = -1;
    int m_stopFd = -1;
    std::vector<std::string> m_sockets;
    std::vector<Place> m_places;
};

} // namespace audio
