// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/Encoder.h"

#include "platform/audio/Bass.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs an outside program and feeds it 16-bit samples through a pipe on its standard input.
// start() launches it and then the writer thread; write() converts samples into m_queue, and
// writerLoop() moves them from there into the pipe. finish() sets m_closing, joins the writer,
// which closes the pipe after the last byte, and then collects the program's exit. m_mutex guards
// the queue and m_closing, while m_alive tells both sides when the pipe no longer takes data.
extern char** environ;

namespace audio {

namespace {

constexpr auto kFinishTimeout = std::chrono::seconds(30);

// A 16-bit PCM WAV header whose sizes say "unknown": the encoder reads to the end of its input.
std::vector<std::uint8_t> wavHeader(int rate, int channels)
{
    std::vector<std::uint8_t> h(44, 0);
    auto text = [&](size_t at, const char* t) { std::memcpy(h.data() + at, t, 4); };
    auto number = [&](size_t at, std::uint32_t v, int bytes) {
        // Lowest byte first, whatever the machine's own order: 44100 is 0xAC44 and is stored as 44
        // AC 00 00.
        for (int i = 0; i < bytes; ++i)
            h[at + size_t(i)] = std::uint8_t((v >> (8 * i)) & 0xFF);
    };
    text(0, "RIFF");
    number(4, 0xFFFFFFFF, 4);
    text(8, "WAVE");
    text(12, "fmt ");
    number(16, 16, 4);
    number(20, 1, 2); // PCM
    number(22, std::uint32_t(channels), 2);
    number(24, std::uint32_t(rate), 4);
    // Bytes per second, then bytes per frame below: 44100 Hz stereo gives 176400 and 4.
    number(28, std::uint32_t(rate * channels * 2), 4);
    number(32, std::uint32_t(channels * 2), 2);
    number(34, 16, 2);
    text(36, "data");
    number(40, 0xFFFFFFFF, 4);
    return h;
}

} // namespace

std::vector<std::string> Encoder::splitCommandLine(const std::string& command)
{
    std::vector<std::string> args;
    std::string arg;
    // Tells an empty quoted argument from no argument at all: "" yields an empty string, a run of
    // blanks yields nothing. Quotes may also sit inside an argument, so a"b c"d becomes ab cd.
    bool inArg = false;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inArg)
                args.push_back(arg);
            arg.clear();
            inArg = false;
            continue;
        }
        inArg = true;
        if (c == '"') {
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                // A backslash escapes only a double quote or another backslash, and only inside
                // double quotes; elsewhere it is kept, so Windows-style paths survive.
                if (command[i] == '\\' && i + 1 < command.size() && (command[i + 1] == '"' || command[i + 1] == '\\'))
                    ++i;
                arg += command[i];
            }
        } else if (c == '\'') {
            const size_t end = command.find('\'', i + 1);
            arg += command.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            // An unclosed quote takes the rest of the line.
            i = end == std::string::npos ? command.size() : end;
        } else {
            arg += c;
        }
    }
    if (inArg)
        args.push_back(arg);
    return args;
}

std::unique_ptr<Encoder> Encoder::start(const std::string& command, int rate, int channels, bool header, int& error)
{
    const std::vector<std::string> args = splitCommandLine(command);
    if (args.empty()) {
        error = BASS_ERROR_ILLPARAM;
        return nullptr;
    }
    int fds[2];
    // Close-on-exec keeps the write end out of started programs. A program holding a copy of it
    // would never see the end of its own input. The copy made as standard input below does not
    // carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = BASS_ERROR_MEM;
        return nullptr;
    }
    if (fds[0] <= STDERR_FILENO) {
        // The read end must not be one of the standard descriptors it is put in place of.
        const int moved = fcntl(fds[0], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(fds[0]);
        fds[0] = moved;
    }
    std::vector<char*> argv;
    // These pointers refer into args, which must stay unchanged until the program has been
    // started.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The program's own messages go nowhere, as for a program without a console.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // A started program inherits the signal mask and ignored signals. An empty mask and the
    // default SIGPIPE give it the usual behaviour whatever this process has set.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipeSignal);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // A negative descriptor means that moving the read end failed; this takes the same error path
    // as a failed start.
    const int rc = fds[0] < 0 ? EMFILE : posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // This process must not keep a read end: with one open, writing after the program's death
    // would fill the pipe and block instead of failing.
    if (fds[0] >= 0)
        close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    std::unique_ptr<Encoder> e(new Encoder(fds[1], pid, rate, channels));
    // In bytes, two per sample: 30 seconds of 44100 Hz stereo are 5292000.
    e->m_maxQueue = size_t(kMaxQueuedSeconds) * size_t(rate) * size_t(channels) * 2;
    // Queued before the thread exists, so it needs no lock and is sure to come ahead of all
    // samples.
    if (header)
        e->m_queue = wavHeader(rate, channels);
    // The plain pointer stays valid when the unique_ptr is moved, and the destructor joins the
    // thread through finish().
    e->m_thread = std::thread([p = e.get()] { p->writerLoop(); });
    error = BASS_OK;
    return e;
}

Encoder::Encoder(int fd, pid_t pid, int rate, int channels) : m_rate(rate), m_channels(channels), m_fd(fd), m_pid(pid)
{
}

double Encoder::queuedSeconds() const
{
    std::lock_guard lock(m_mutex);
    return double(m_queue.size()) / (2.0 * m_rate * m_channels);
}

Encoder::~Encoder() { finish(); }

void Encoder::write(const float* frames, int count)
{
    if (count <= 0 || !m_alive.load())
        return;
    const size_t samples = size_t(count) * size_t(m_channels);
    {
        std::lock_guard lock(m_mutex);
        // A call that does not fit is dropped whole, so the queue never holds part of a frame and
        // the channels cannot change places.
        if (m_closing || m_queue.size() + samples * 2 > m_maxQueue)
            return;
        for (size_t i = 0; i < samples; ++i) {
            // Clamped because 1.0 scales to 32768, one more than 16 bits can hold, and becomes
            // 32767. 0.5 becomes 16384, stored as 00 40.
            const auto s = std::int16_t(std::lrint(std::clamp(frames[i] * 32768.0f, -32768.0f, 32767.0f)));
            m_queue.push_back(std::uint8_t(s & 0xFF));
            m_queue.push_back(std::uint8_t((std::uint16_t(s) >> 8) & 0xFF));
        }
    }
    m_wake.notify_one();
}

void Encoder::writerLoop()
{
    // A program that has died must not take the whole process with it:
    // its broken pipe becomes an error of write() on this thread.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::vector<std::uint8_t> chunk;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                break; // closing, and everything written
            // Takes the whole queue at once, so the lock is not held during the pipe write, which
            // may block, and write() can go on queuing.
            chunk.swap(m_queue);
            m_queue.clear();
        }
        size_t at = 0;
        while (m_alive.load() && at < chunk.size()) {
            // The pipe may take only part of the chunk, and an interrupted call is tried again.
            // Any other error clears m_alive; the rest is then discarded, and the loop keeps
            // waiting until finish() closes it.
            const ssize_t n = ::write(m_fd, chunk.data() + at, chunk.size() - at);
            if (n > 0)
                at += size_t(n);
            else if (n < 0 && errno != EINTR)
                m_alive = false;
        }
        chunk.clear();
    }
    // Closing the pipe is how the program learns that its input is over; the header gives it no
    // length to go by.
    close(m_fd);
    m_fd = -1;
    const timespec now{0, 0};
    // Removes a SIGPIPE still pending on this thread; the zero timeout makes the call return at
    // once when there is none.
    while (sigtimedwait(&pipeSignal, nullptr, &now) > 0) {
    }
}

void Encoder::finish()
{
    // A second caller waits here until the first is done and then returns, so the process id is
    // waited for only once.
    std::lock_guard finishLock(m_finishMutex);
    if (m_finished.load())
        return;
    // Set first, so that active() and failed() stop reporting before the pipe closes; an end from
    // here on does not count as a failure.
    m_closingFlag = true;
    {
        std::lock_guard lock(m_mutex);
        // Changed under the mutex, or the writer could miss the wake-up between testing its
        // condition and falling asleep.
        m_closing = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    const auto end = std::chrono::steady_clock::now() + kFinishTimeout;
    int status = 0;
    pid_t r = 0;
    // Zero means the program is still running; its id or an error ends the polling.
    while ((r = waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (r == 0) {
        kill(m_pid, SIGKILL);
        // Collects the killed program, which would otherwise stay behind as a zombie.
        waitpid(m_pid, &status, 0);
    }
    m_alive = false;
    m_finished = true;
}

} // namespace audio
