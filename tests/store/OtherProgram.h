// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Another program beside the one under test that goes through SQLite: the sqlite3 shell, in a
// process of its own, fed one statement at a time and answering when each is done, so that a test
// can hold a read open across the program's own writes, let it go, and ask for a checkpoint at the
// moment it chooses.
#include <string>
#include <vector>

#include <sys/types.h>

namespace storetest {

class OtherProgram {
public:
    // Whether the sqlite3 shell is installed.
    static bool Available();
    // Opens `path` in a shell of its own, waiting its turn for a lock up to 10 s.
    explicit OtherProgram(const std::string& path);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs the statements and answers the lines they printed; an error the shell printed fails
    // the test that asked.
    std::vector<std::string> Run(const std::string& sql);
    // The first line of a query's answer.
    std::string One(const std::string& sql);
    // Ends the shell (its connection closes as SQLite closes one).
    void Quit();

private:
    pid_t m_pid = -1;
    int m_in = -1;  // the shell's standard input
    int m_out = -1; // its standard output and errors
    int m_asked = 0;
    std::string m_pending;
};

} // namespace storetest
