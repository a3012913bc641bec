// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "OtherProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace storetest {

// Drives a sqlite3 shell in a child process through two pipes, giving a test a second SQLite
// connection outside its own process. The constructor starts the shell, and Run sends statements
// followed by a numbered marker, then collects output until that marker comes back. Quit ends the
// input and reaps the child. Trouble is reported as a GoogleTest failure rather than thrown, so
// callers still get whatever lines had arrived.
bool OtherProgram::Available() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

OtherProgram::OtherProgram(const std::string& path)
{
    int toShell[2];
    int fromShell[2];
    // Close-on-exec keeps these ends out of other programs started later: a stray copy of the
    // input's write end would keep the shell from seeing its end, and Quit would wait forever.
    if (::pipe2(toShell, O_CLOEXEC) != 0 || ::pipe2(fromShell, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return;
    }
    // Everything the child needs is made before the fork: a process with threads may only exec.
    const char* argv[] = {"sqlite3", "-batch", "-noheader", path.c_str(), nullptr};
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(toShell[0], 0);
        ::dup2(fromShell[1], 1);
        ::dup2(fromShell[1], 2);
        ::execvpe("sqlite3", const_cast<char* const*>(argv), environ);
        ::_exit(127);
    }
    ::close(toShell[0]);
    ::close(fromShell[1]);
    m_in = toShell[1];
    m_out = fromShell[0];
    Run(".timeout 10000");
}

OtherProgram::~OtherProgram() { Quit(); }

std::vector<std::string> OtherProgram::Run(const std::string& sql)
{
    std::vector<std::string> lines;
    if (m_in < 0)
        return lines;
    const std::string marker = "@@done " + std::to_string(++m_asked);
    // The shell reads a dot command only at the start of a line with no statement pending, so
    // `sql` must be complete, semicolon included. The constructor's .timeout used marker 1, so a
    // test's first call waits for "@@done 2".
    const std::string text = sql + "\n.print '" + marker + "'\n";
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t n = ::write(m_in, text.data() + sent, text.size() - sent);
        if (n <= 0) {
            ADD_FAILURE() << "the shell took no input";
            return lines;
        }
        sent += size_t(n);
    }
    // Answered within a minute even on a busy machine, or the test fails rather than hang.
    for (;;) {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            // What follows the newline stays in m_pending, since one read may end mid-line or
            // bring several lines.
            m_pending.erase(0, end + 1);
            if (line == marker)
                return lines;
            EXPECT_EQ(line.rfind("Error", 0), std::string::npos) << "the shell, for " << sql << ": " << line;
            EXPECT_EQ(line.find("Parse error"), std::string::npos) << "the shell, for " << sql << ": " << line;
            lines.push_back(line);
            continue;
        }
        pollfd wait{m_out, POLLIN, 0};
        if (::poll(&wait, 1, 60000) <= 0) {
            ADD_FAILURE() << "the shell did not answer " << sql;
            return lines;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            ADD_FAILURE() << "the shell ended while running " << sql;
            return lines;
        }
        m_pending.append(buffer, size_t(n));
    }
}

std::string OtherProgram::One(const std::string& sql)
{
    const std::vector<std::string> lines = Run(sql);
    return lines.empty() ? std::string() : lines.front();
}

void OtherProgram::Quit()
{
    if (m_in >= 0) {
        ::close(m_in); // the shell ends at the end of its input
        m_in = -1;
    }
    // Reset handles make a second call harmless, as when the destructor follows an explicit Quit.
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    // Closed only after the wait, so the shell's last output still has a reader.
    if (m_out >= 0) {
        ::close(m_out);
        m_out = -1;
    }
}

} // namespace storetest
