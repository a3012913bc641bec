// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// One running program per data folder. The first start locks the folder (a lock the
// kernel lets go when the process ends, however it ends) and at once opens a local channel
// named after the folder's real path; a later start on the same folder finds the lock
// taken, asks the running program through the channel to bring its window to the front
// and ends without touching a file. Starts on other folders run side by side.
#include <memory>
#include <string>

namespace win {

class InstanceLock {
public:
    // Takes the folder's lock without waiting, and once it has it opens the channel (later
    // starts' requests wait there until Listen). Nothing is written in the folder: the lock
    // is held on the folder itself, the channel lies in the user's runtime folder.
    explicit InstanceLock(const std::string& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether this process may run on the folder: it holds the lock, or the lock cannot be
    // had at all there (a file system without locks), which leaves the folder unguarded.
    bool Taken() const;

    enum class Answer {
        Raised,   // the running program was asked to show its window
        Taken,    // it ended meanwhile: this process holds the folder now
        NoAnswer, // it held the folder the whole wait but its channel was out of reach
    };
    // While another program holds the folder: asks it to bring its window to the front
    // (it takes the request once its toolkit runs). Tries for up to waitMs, the moment
    // between another start's lock and its channel, and takes the lock itself should the
    // other end meanwhile; a program that ends (Ending) is waited for up to a minute.
    Answer RaiseHolder(int waitMs);

    // Once the toolkit runs and while the lock is taken: each later start's request (those
    // made before too) brings this program's window (and the box or dialog it waits on) to
    // the front, restored when it was minimised.
    void Listen();
    // The program ends: later starts are no longer answered (the channel goes), so that they
    // wait for the lock, which this process lets go of as it exits, and then run themselves.
    static void Ending();

    // ---- Test interface: only tests call what follows.
    // The channel's place: a socket in the user's runtime folder, named after the real
    // path of the folder (one name for every spelling of it) and the user.
    static std::string ChannelPath(const std::string& folder);
    // ---- end of the test interface

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace win
