// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the kernel reports of the files of the data folder: whether the content of a file of a
// given name was written since the program last looked, as opposed to its times, owner or rights
// set (`touch`, `chmod`). Times cannot tell the two apart, and on a disk with coarse times (FAT:
// two seconds) a write within the same tick leaves them as they were; the kernel's report is
// made at the write itself. It does not say who wrote: the caller tells SQLite from other hands
// by what SQLite keeps in the log's index.
#include <map>
#include <mutex>
#include <string>

namespace store {

class FolderWatch {
public:
    enum class Wrote {
        No,      // nothing was written into it
        Yes,     // its content was written (or cut)
        Unknown, // the folder cannot be watched, or the kernel dropped reports: nothing can be ruled out
    };

    // The watch of a folder, made at its first use. One folder is watched at a time: asking for
    // another ends the watch of the one before.
    static FolderWatch& Of(const std::string& folder);

    // Whether the content of the file `name` (a bare name in the folder) was written since
    // Forget(name); Unknown before the first Forget(name).
    Wrote ContentWritten(const std::string& name);
    // From now on: reports of writes made before this are the caller's own, or known to it.
    void Forget(const std::string& name);
    const std::string& Folder() const { return m_folder; }

    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch();

private:
    explicit FolderWatch(std::string folder);
    // Takes in every report the kernel holds.
    void Drain();

    std::string m_folder;
    int m_fd = -1;
    // Each time the kernel dropped reports, every name forgotten before may have been written.
    unsigned m_drops = 0;
    struct Seen {
        bool written = false;
        unsigned drops = 0; // m_drops at its last Forget
    };
    std::map<std::string, Seen> m_seen;
    std::mutex m_lock;
};

} // namespace store
