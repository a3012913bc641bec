// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// One program per data folder: the folder's lock (one holder, each folder its own, let go
// when the holder ends however it ends) and the channel a later start raises the holder's
// window through.
#include "platform/win/Dialog.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/Resources.h"
#include "platform/win/WinApp.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace instance_lock_test {

namespace fs = std::filesystem;

namespace {

// Each test's channels lie in a runtime folder of its own (as the user's session gives one).
class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.str().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_oldRuntime)
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    testsupport::TempDir m_runtime;
    std::optional<std::string> m_oldRuntime;
};

// A child process that takes the folder's lock, reports whether it got it ('1' or '0')
// and holds it until its end, its toolkit never running; with a runtime folder of its own
// when one is named.
struct Holder {
    pid_t pid = -1;
    char taken = '?';

    explicit Holder(const std::string& folder, const std::string& runtime = {})
    {
        int report[2];
        if (::pipe(report) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            if (!runtime.empty())
                ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            std::error_code ec;
            fs::create_directories(folder, ec); // starts on a new folder make it first
            win::InstanceLock lock(folder);
            const char answer = lock.Taken() ? '1' : '0';
            if (::write(report[1], &answer, 1) != 1)
                ::_exit(2);
            ::pause();
            ::_exit(0);
        }
        ::close(report[1]);
        if (::read(report[0], &taken, 1) != 1)
            taken = '?';
        ::close(report[0]);
    }
    void Kill()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~Holder() { Kill(); }
};

bool eventually(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST_F(InstanceLock, EachFolderHasOneHolderWhateverItsSpelling)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.file("data"));
    fs::create_directory(dir.file("other"));
    fs::create_directory_symlink(dir.file("data"), dir.file("link"));

    auto first = std::make_unique<win::InstanceLock>(dir.file("data"));
    ASSERT_TRUE(first->Taken());
    const struct {
        std::string folder;
        bool free;
    } cases[] = {
        {dir.file("data"), false},
        {dir.file("link"), false},
        {dir.file("other") + "/../data/.", false},
        {dir.file("other"), true},
    };
    for (const auto& c : cases) {
        win::InstanceLock later(c.folder);
        EXPECT_EQ(later.Taken(), c.free) << c.folder;
        EXPECT_EQ(win::InstanceLock::ChannelPath(c.folder) == win::InstanceLock::ChannelPath(dir.file("data")), !c.free)
            << c.folder;
    }
    first.reset();
    EXPECT_TRUE(win::InstanceLock(dir.file("link")).Taken()) << "let go when its holder is gone";
    // Nothing of the lock lies in the folder.
    EXPECT_TRUE(fs::is_empty(dir.file("data")));
}

TEST_F(InstanceLock, AKilledHolderLeavesTheFolderFree)
{
    testsupport::TempDir dir;
    Holder holder(dir.str());
    ASSERT_EQ(holder.taken, '1');
    win::InstanceLock later(dir.str());
    EXPECT_FALSE(later.Taken());
    // The holder's channel is open from its lock on: the request waits there for its toolkit.
    EXPECT_EQ(later.RaiseHolder(0), win::InstanceLock::Answer::Raised);
    holder.Kill();
    // A start that waited for the holder takes the folder once the holder is gone.
    EXPECT_EQ(later.RaiseHolder(0), win::InstanceLock::Answer::Taken);
    EXPECT_TRUE(later.Taken());
}

// A holder whose channel lies elsewhere (another runtime folder, or one it could not write
// in): a later start finds no answer within its wait, the folder still held.
TEST_F(InstanceLock, AHolderOutOfReachIsNoAnswer)
{
    testsupport::TempDir dir;
    testsupport::TempDir otherRuntime;
    Holder holder(dir.str(), otherRuntime.str());
    ASSERT_EQ(holder.taken, '1');
    win::InstanceLock later(dir.str());
    EXPECT_EQ(later.RaiseHolder(300), win::InstanceLock::Answer::NoAnswer);
    EXPECT_FALSE(later.Taken());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(InstanceLock, StartsRacingOnANewFolderLetOneRun)
{
    testsupport::TempDir dir;
    const std::string folder = dir.file("new/Mirtal");
    std::vector<std::unique_ptr<Holder>> starts;
    for (int i = 0; i < 4; ++i)
        starts.push_back(std::make_unique<Holder>(folder));
    int running = 0;
    for (const auto& s : starts) {
        EXPECT_NE(s->taken, '?');
        running += s->taken == '1';
    }
    EXPECT_EQ(running, 1);
}

constexpr UINT kMainDialog = 9311;

const char* kScript = R"rc(
9311 DIALOG 0, 0, 120, 60
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Main"
BEGIN
    DEFPUSHBUTTON "OK", IDOK, 5, 40, 40, 14
END
)rc";

// A socket left at the channel's place by a holder that was killed.
void leaveDeadSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

TEST_F(InstanceLock, ALaterStartBringsTheHoldersMainWindowToTheFront)
{
    testsupport::TempDir dir;
    leaveDeadSocket(win::InstanceLock::ChannelPath(dir.str()));

    win::AddResourceScript(kScript);
    CWinApp* app = AfxGetApp();
    std::unique_ptr<CWinApp> ownApp;
    if (!app) {
        ownApp = std::make_unique<CWinApp>();
        app = ownApp.get();
    }
    CDialog main(kMainDialog);
    ASSERT_TRUE(main.Create(kMainDialog));
    app->m_pMainWnd = &main;
    {
        win::InstanceLock holder(dir.str());
        ASSERT_TRUE(holder.Taken());

        QWidget* frame = main.frameWidget();
        QWidget other;
        other.show();
        main.ShowWindow(SW_MINIMIZE);
        other.activateWindow();
        ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == &other; }));

        // Asked before the holder listens: the request is taken once it does.
        win::InstanceLock later(dir.str());
        ASSERT_FALSE(later.Taken());
        EXPECT_EQ(later.RaiseHolder(0), win::InstanceLock::Answer::Raised);
        holder.Listen();
        EXPECT_TRUE(eventually([&] { return !frame->isMinimized() && QApplication::activeWindow() == frame; }));
        EXPECT_TRUE(frame->isVisible());
    }
    // The holder's end takes its channel with it.
    EXPECT_FALSE(fs::exists(win::InstanceLock::ChannelPath(dir.str())));
    app->m_pMainWnd = nullptr;
    main.DestroyWindow();
}

} // namespace

} // namespace instance_lock_test
