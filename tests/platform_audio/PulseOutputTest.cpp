// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The sound server's own stream: quiet until a channel plays, mixed at the
// server's pace, corked once nothing has played for a while and started again
// by the next play; where no server answers, the device is left to PortAudio.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"

#include "platform/audio/DecoderRegistry.h"
#include "platform/audio/FileStream.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OutputDevice.h"
#include "platform/audio/PulseOutput.h"
#include "platform/audio/ServerOutput.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace pulse_output_test {

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

// Counts the frames the output takes.
class Taken : public audio::Mixer::Monitor {
public:
    void taken(const float*, int frames, std::uint64_t) override { m_frames += std::uint64_t(frames); }
    std::uint64_t frames() const { return m_frames.load(); }

private:
    std::atomic<std::uint64_t> m_frames{0};
};

// The mixer's index of the first frame the output takes.
class FirstTaken : public audio::Mixer::Monitor {
public:
    void taken(const float*, int frames, std::uint64_t first) override
    {
        if (frames > 0 && !m_seen.load()) {
            m_index.store(first);
            m_seen.store(true);
        }
    }
    bool seen() const { return m_seen.load(); }
    std::uint64_t index() const { return m_index.load(); }

private:
    std::atomic<bool> m_seen{false};
    std::atomic<std::uint64_t> m_index{0};
};

// The server the client library connects to, for the test's time.
class ServerAddress {
public:
    explicit ServerAddress(const std::string& address)
    {
        if (const char* was = std::getenv("PULSE_SERVER"))
            m_was = was;
        setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~ServerAddress()
    {
        if (m_was)
            setenv("PULSE_SERVER", m_was->c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> m_was;
};

// A PulseAudio daemon of its own with a null sink, in the test's folder.
class PulseServer {
public:
    explicit PulseServer(const testsupport::TempDir& dir) : m_dir(dir.str()), m_socket(dir.file("native")) { start(); }
    ~PulseServer() { stop(); }
    // A server stopped, or started again on the same socket.
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }
    void start()
    {
        const std::string script = m_dir + "/default.pa";
        std::ofstream(script) << "load-module module-null-sink sink_name=test rate=44100 channels=2\n"
                              << "set-default-sink test\n"
                              << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << m_socket << "\n";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.push_back("HOME=" + m_dir);
        env.push_back("XDG_RUNTIME_DIR=" + m_dir);
        env.push_back("PULSE_RUNTIME_PATH=" + m_dir + "/runtime");
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "-F",
                                         script,
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no",
                                         "--system=false",
                                         "--disallow-exit"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "pulseaudio", &quiet, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&quiet);
    }
    bool spawned() const { return m_pid > 0; }
    const std::string& socket() const { return m_socket; }
    std::string address() const { return "unix:" + m_socket; }

private:
    std::string m_dir;
    std::string m_socket;
    pid_t m_pid = 0;
};

// What the server holds of its one playback stream and has not played, in
// microseconds, as the server itself says (pactl); nothing where it cannot be asked.
std::optional<long> serverHoldsUs(const testsupport::TempDir& dir)
{
    const std::string listing = dir.file("sink-inputs.txt");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0)
            env.emplace_back(*e);
    env.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {"pactl", "list", "sink-inputs"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t out;
    posix_spawn_file_actions_init(&out);
    posix_spawn_file_actions_addopen(&out, 1, listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&out, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool spawned = posix_spawnp(&pid, "pactl", &out, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&out);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::ifstream in(listing);
    std::optional<long> held;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("Buffer Latency:");
        if (at != std::string::npos)
            held = std::max(held.value_or(0), std::strtol(line.c_str() + at + 15, nullptr, 10));
    }
    return held;
}

// Whether the count stays put for a while.
bool standsStill(const Taken& taken)
{
    const std::uint64_t before = taken.frames();
    std::this_thread::sleep_for(300ms);
    return taken.frames() == before;
}

// A tone of the given length in the test's folder, attached to the mixer, not yet playing.
std::shared_ptr<audio::FileStream> toneStream(const testsupport::TempDir& dir,
                                              const std::shared_ptr<audio::Mixer>& mixer, double seconds)
{
    const std::string path = dir.file("tone.wav");
    writeWav16(path, sine(seconds, 440, 0.5));
    int error = 0;
    auto decoder = audio::DecoderRegistry::instance().find(path)(path, error);
    if (!decoder)
        return nullptr;
    auto song = std::make_shared<audio::FileStream>(std::move(decoder), path, 0, mixer, 500);
    mixer->attach(song);
    return song;
}

// How long a song's place may stand still before it counts as not going on: a stream through
// ALSA's pulse plug-in takes seconds to start on a loaded machine (the fixtures wait as long).
constexpr double kStillSeconds = 30.0;

// The song goes on from where it stood once the server is back, never from the start: its
// place passes half a second beyond. Waited for as long as the place moves, however slowly a
// busy machine lets it play; a place that stands still for kStillSeconds does not go on.
void expectGoesOnFrom(audio::FileStream& song, std::uint64_t stood)
{
    auto lowest = song.position();
    auto last = lowest;
    auto moved = std::chrono::steady_clock::now();
    bool on = false;
    while (!(on = last > stood + 0.5 * kRate) &&
           std::chrono::steady_clock::now() - moved < std::chrono::duration<double>(kStillSeconds)) {
        std::this_thread::sleep_for(5ms);
        const auto now = song.position();
        lowest = std::min(lowest, now);
        if (now != last)
            moved = std::chrono::steady_clock::now();
        last = now;
    }
    EXPECT_TRUE(on) << "the song goes on once the server is back (its place stood still at " << last << ", " << stood
                    << " when the server went)";
    EXPECT_GE(lowest, stood);
}

// The output's takes of sound as it reports them: how many, and when the last came and how much it was.
class Takes : public audio::Mixer::Monitor {
public:
    void taken(const float*, int frames, std::uint64_t) override
    {
        if (frames <= 0)
            return;
        m_lastNs.store(audio::Mixer::nowNs());
        m_lastFrames.store(frames);
        m_count.fetch_add(1);
    }
    int count() const { return m_count.load(); }
    std::int64_t lastNs() const { return m_lastNs.load(); }
    int lastFrames() const { return m_lastFrames.load(); }

private:
    std::atomic<int> m_count{0};
    std::atomic<std::int64_t> m_lastNs{0};
    std::atomic<int> m_lastFrames{0};
};

// A server of the test's own, a mixer whose taken frames are counted, and the
// server's output playing it.
class ServerOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.emplace(dir);
        if (!server->spawned())
            GTEST_SKIP() << "no pulseaudio to play to";
        address.emplace(server->address());
        mixer->setMonitor(&taken);
        if (!waitUntil([&] { return std::filesystem::exists(server->socket()); }, 10.0))
            GTEST_SKIP() << "the sound server did not start";
        ASSERT_TRUE(waitUntil([&] { return (out = audio::openServerOutput(*mixer, "test")) != nullptr; }, 5.0));
    }
    void TearDown() override
    {
        out.reset();
        mixer->setMonitor(nullptr);
    }

    testsupport::TempDir dir;
    std::optional<PulseServer> server;
    std::optional<ServerAddress> address;
    std::shared_ptr<audio::Mixer> mixer = std::make_shared<audio::Mixer>(kRate, 2, 1024);
    Taken taken;
    // Outlives the output, whose thread may still be reporting to it.
    FirstTaken first;
    std::unique_ptr<audio::OutputDevice> out;
};

TEST_F(ServerOutput, PlaysAtTheServersPaceOnlyWhileSomethingPlays)
{

    auto song = toneStream(dir, mixer, 2.0);
    ASSERT_TRUE(song);

    std::this_thread::sleep_for(200ms); // the server's first request, answered with silence
    EXPECT_EQ(taken.frames(), 0u) << "a corked stream takes nothing from the mixer: what it holds is dropped "
                                     "when it starts";
    EXPECT_TRUE(standsStill(taken)) << "a stream that nothing plays into is corked";
    ASSERT_EQ(song->play(false), BASS_OK);
    // A fresh null sink may hold the first sound back for a moment.
    ASSERT_TRUE(waitUntil([&] { return song->position() > 0.1 * kRate; }, 5.0));
    const std::uint64_t from = taken.frames();
    const auto began = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(800ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double pace = double(taken.frames() - from) / seconds / kRate;
    EXPECT_GT(pace, 0.8) << "the server's requests are answered";
    EXPECT_LT(pace, 1.2) << "nothing is mixed beyond what the server asks for";

    // Played out: the stream is corked once nothing has played for a while.
    EXPECT_TRUE(waitUntil([&] { return song->activeState() == BASS_ACTIVE_STOPPED; }, 5.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(audio::PulseOutput::kIdleStopMs));
    EXPECT_TRUE(waitUntil([&] { return standsStill(taken); }, 2.0));

    // The next play starts it again, at once.
    const std::uint64_t corked = taken.frames();
    ASSERT_EQ(song->play(true), BASS_OK);
    EXPECT_TRUE(waitUntil([&] { return taken.frames() > corked; }, 0.5));
    EXPECT_TRUE(waitUntil([&] { return song->position() > 0.2 * kRate; }, 2.0));
    out.reset();
    mixer->setMonitor(nullptr);
}

// The server stopped under a playing song and started again: the output says
// it is lost while the server is away, the song's position stands meanwhile,
// and once the server is back the output connects again by itself and the
// song goes on from where it stood.
TEST_F(ServerOutput, ServerRestartedUnderAPlayingSongGoesOnWhereItStood)
{

    auto song = toneStream(dir, mixer, 30.0);
    ASSERT_TRUE(song);
    ASSERT_EQ(song->play(false), BASS_OK);
    ASSERT_TRUE(waitUntil([&] { return song->position() > 0.5 * kRate; }, 5.0));
    EXPECT_FALSE(out->lost());

    server->stop();
    EXPECT_TRUE(waitUntil([&] { return out->lost(); }, 3.0)) << "a server that went is noticed";
    ASSERT_TRUE(waitUntil([&] { return standsStill(taken); }, 3.0));
    const auto stood = song->position();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(song->position(), stood) << "nothing plays while the server is away";
    EXPECT_EQ(song->activeState(), DWORD(BASS_ACTIVE_PLAYING)) << "the song itself still plays";

    server->start();
    ASSERT_TRUE(server->spawned());
    EXPECT_TRUE(waitUntil([&] { return !out->lost(); }, 10.0)) << "the output connects again by itself";
    expectGoesOnFrom(*song, stood);
    const std::uint64_t back = taken.frames();
    EXPECT_TRUE(waitUntil([&] { return taken.frames() > back + kRate / 4; }, 3.0));
    out.reset();
    mixer->setMonitor(nullptr);
}

// The output stopped under a playing song to be opened afresh: it tells what
// it took from the mixer that the server had not played (no more than the
// server's buffer), takes nothing more, and the next output plays on from
// the last frame heard.
TEST_F(ServerOutput, StoppedUnderAPlayingSongItTellsWhatWasNotPlayed)
{
    auto song = toneStream(dir, mixer, 30.0);
    ASSERT_TRUE(song);
    ASSERT_EQ(song->play(false), BASS_OK);
    ASSERT_TRUE(waitUntil([&] { return song->position() > 0.5 * kRate; }, 5.0));

    const int unheard = out->stopForReopen();
    const std::uint64_t end = mixer->consumedFrames();
    if (unheard == 0) {
        // A machine too busy to feed the server in time lets it play all it held
        // before the stop: then nothing was unheard. Asked while the stream stands corked.
        const auto held = serverHoldsUs(dir);
        if (held && *held == 0)
            GTEST_SKIP() << "the machine was too busy: the server had played all it held when the output stopped";
        ADD_FAILURE() << "the server held sound it had not played ("
                      << (held ? std::to_string(*held / 1000) + " ms, as the server says"
                               : "the server could not be asked")
                      << "), and the output told none of it";
    }
    EXPECT_LE(unheard, (audio::PulseOutput::kMostBufferMs + 50) * kRate / 1000);
    EXPECT_TRUE(standsStill(taken)) << "a stopped output takes nothing more";
    out.reset();
    EXPECT_EQ(mixer->giveBack(unheard), unheard);

    // The next output's first frames are the ones given back.
    mixer->setMonitor(&first);
    out = audio::openServerOutput(*mixer, "test");
    ASSERT_TRUE(out);
    ASSERT_TRUE(waitUntil([&] { return first.seen(); }, 3.0)) << "the song goes on";
    EXPECT_EQ(first.index(), end - std::uint64_t(unheard));
    out.reset();
    mixer->setMonitor(nullptr);
    mixer->detach(song.get());
}

// The next output connected (held) while the one it replaces plays: it takes
// nothing until it takes over, then plays on from the last frame heard; the
// old one ended after it leaves it the wake of the next play.
TEST_F(ServerOutput, AHeldOutputTakesOverWhereTheStoppedOneLeftOff)
{
    auto song = toneStream(dir, mixer, 30.0);
    ASSERT_TRUE(song);
    ASSERT_EQ(song->play(false), BASS_OK);
    ASSERT_TRUE(waitUntil([&] { return song->position() > 0.5 * kRate; }, 5.0));

    auto next = audio::openServerOutput(*mixer, "test", false, true);
    ASSERT_TRUE(next);
    const std::uint64_t from = taken.frames();
    const auto began = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(800ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(double(taken.frames() - from) / seconds / kRate, 1.2)
        << "a held output takes nothing while the other plays";
    const int unheard = out->stopForReopen();
    const std::uint64_t end = mixer->consumedFrames();
    mixer->setMonitor(&first);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(first.seen()) << "nor once the other has stopped";
    EXPECT_EQ(mixer->giveBack(unheard), unheard);
    next->takeOver();
    out.reset();
    ASSERT_TRUE(waitUntil([&] { return first.seen(); }, 3.0)) << "the song goes on";
    EXPECT_EQ(first.index(), end - std::uint64_t(unheard));

    // Corked once nothing plays, the next play wakes it.
    mixer->setMonitor(&taken);
    ASSERT_EQ(song->pause(), BASS_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(audio::PulseOutput::kIdleStopMs));
    ASSERT_TRUE(waitUntil([&] { return standsStill(taken); }, 3.0));
    const std::uint64_t corked = taken.frames();
    ASSERT_EQ(song->play(false), BASS_OK);
    EXPECT_TRUE(waitUntil([&] { return taken.frames() > corked + kRate / 4; }, 3.0))
        << "the old output's end took the wake of the next play with it";
    next.reset();
    mixer->setMonitor(nullptr);
    mixer->detach(song.get());
}

// A server of the test's own, ALSA's pulse plug-in through PortAudio playing
// to it, and a song playing there for half a second.
class PortAudioThroughServer : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        // PortAudio's own thread ends inside PortAudio when its stream fails or
        // is aborted, which ThreadSanitizer (not seeing into PortAudio) takes for a fault.
        GTEST_SKIP() << "PortAudio's ending stream under ThreadSanitizer";
#endif
        server.emplace(dir);
        if (!server->spawned())
            GTEST_SKIP() << "no pulseaudio to play to";
        address.emplace(server->address());
        if (!waitUntil([&] { return std::filesystem::exists(server->socket()); }, 10.0))
            GTEST_SKIP() << "the sound server did not start";
        // The devices are listed afresh, with this server answering.
        audio::PortAudioOutput::shutdown();
        const auto cards = audio::PortAudioOutput::devices();
        auto found = std::find_if(cards.begin(), cards.end(), [](const auto& d) { return d.name == "pulse"; });
        if (found == cards.end())
            GTEST_SKIP() << "no ALSA pulse plug-in";
        card = found->paIndex;
        mixer->start();
        int error = 0;
        out = audio::PortAudioOutput::open(card, *mixer, error);
        ASSERT_TRUE(out) << error;
        song = toneStream(dir, mixer, 30.0);
        ASSERT_TRUE(song);
        ASSERT_EQ(song->play(false), BASS_OK);
        // Through the plug-in's own thread, slow to start on a loaded machine.
        ASSERT_TRUE(waitUntil([&] { return song->position() > 0.5 * kRate; }, kStillSeconds));
    }
    void TearDown() override
    {
        out.reset();
        mixer->stop();
        mixer->setMonitor(nullptr);
        if (song)
            mixer->detach(song.get());
    }

    testsupport::TempDir dir;
    std::optional<PulseServer> server;
    std::optional<ServerAddress> address;
    int card = -1;
    std::shared_ptr<audio::Mixer> mixer =
        std::make_shared<audio::Mixer>(kRate, 2, audio::Mixer::leadFor(audio::PortAudioOutput::kPeriodFrames));
    // Outlive the output, whose thread may still be reporting to them.
    FirstTaken first;
    Takes takes;
    std::unique_ptr<audio::OutputDevice> out;
    std::shared_ptr<audio::FileStream> song;
};

// The same through PortAudio and ALSA's pulse plug-in (the way where the
// server's own module is missing): the stream that stops taking sound is
// noticed, opened again once the server is back, and the song goes on.
TEST_F(PortAudioThroughServer, ServerRestartedUnderPortAudioGoesOnWhereItStood)
{
    EXPECT_FALSE(out->lost());

    server->stop();
    EXPECT_TRUE(waitUntil([&] { return out->lost(); }, 10.0)) << "a stream that stopped taking sound is noticed";
    const auto stood = song->position();
    server->start();
    ASSERT_TRUE(server->spawned());
    // Counted from once the server answers again, which a loaded machine takes seconds to start.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(server->socket()); }, kStillSeconds))
        << "the sound server starts again";
    EXPECT_TRUE(waitUntil([&] { return !out->lost(); }, 10.0)) << "the stream is opened again by itself";
    expectGoesOnFrom(*song, stood);
}

// A card's output stopped under a playing song (through ALSA's pulse plug-in
// here): what it took and the card had not played is told from its delay,
// and the next output plays on from there.
TEST_F(PortAudioThroughServer, APortAudioOutputStoppedUnderAPlayingSongTellsWhatWasNotPlayed)
{
    // The next output, woken as BASS_Start wakes it, plays the song on (the mixer's monitor set before).
    const auto reopen = [&] {
        out.reset();
        mixer->stop();
        mixer->start();
        int error = 0;
        out = audio::PortAudioOutput::open(card, *mixer, error);
        EXPECT_TRUE(out) << error;
        if (out)
            mixer->channelStarted();
        return out != nullptr;
    };
    // Stopped just after the output took sound, as it reports it: the card holds that and its
    // delay before it. A test a busy machine kept from a processor until the card had played it
    // all (nothing unheard then, rightly) stops the next output again.
    int unheard = 0;
    for (int stops = 1;; ++stops) {
        mixer->setMonitor(&takes);
        const int was = takes.count();
        ASSERT_TRUE(waitUntil([&] { return takes.count() > was; }, kStillSeconds)) << "the output takes sound";
        const int before = takes.count();
        ASSERT_TRUE(waitUntil([&] { return takes.count() > before; }, kStillSeconds)) << "the output takes sound";
        unheard = out->stopForReopen();
        const std::int64_t stopped = audio::Mixer::nowNs();
        mixer->setMonitor(nullptr);
        const double held = mixer->outputDelay() + double(takes.lastFrames()) / kRate;
        const double late = double(stopped - takes.lastNs()) * 1e-9;
        if (unheard > 0 || late < held / 2)
            break;
        ASSERT_LT(stops, 5) << "every stop came after the card had played what it held (" << late * 1000
                            << " ms after the output's last take; it held " << held * 1000 << " ms)";
        ASSERT_TRUE(reopen());
    }
    const std::uint64_t end = mixer->consumedFrames();
    EXPECT_GT(unheard, 0) << "the card held sound it had not played";
    EXPECT_LE(unheard, kRate / 2);
    out.reset();
    mixer->stop();
    EXPECT_EQ(mixer->giveBack(unheard), unheard);

    mixer->setMonitor(&first);
    ASSERT_TRUE(reopen());
    ASSERT_TRUE(waitUntil([&] { return first.seen(); }, kStillSeconds)) << "the song goes on";
    EXPECT_EQ(first.index(), end - std::uint64_t(unheard));
}

// The devices asked from the first one on are read afresh: a sound server
// started after the first look shows up as ALSA's pulse device.
TEST(PulseOutput, TheDeviceListIsReadAfreshFromTheFirstDevice)
{
    testsupport::TempDir dir;
    auto names = [] {
        std::vector<std::string> out;
        BASS_DEVICEINFO info{};
        for (DWORD device = 0; BASS_GetDeviceInfo(device, &info); ++device)
            out.emplace_back(info.name ? info.name : "");
        return out;
    };
    auto hasPulse = [](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), "pulse") != list.end();
    };
    std::optional<PulseServer> server;
    std::optional<ServerAddress> address;
    address.emplace("unix:" + dir.file("native"));
    audio::PortAudioOutput::shutdown();
    const auto before = names();
    if (hasPulse(before))
        GTEST_SKIP() << "ALSA's pulse device is listed without a server";
    server.emplace(dir);
    if (!server->spawned() || !waitUntil([&] { return std::filesystem::exists(server->socket()); }, 10.0))
        GTEST_SKIP() << "no pulseaudio to play to";
    if (hasPulse(names()))
        return;
    // Without the plug-in no list shows the device, however fresh.
    audio::PortAudioOutput::shutdown();
    if (!hasPulse(names()))
        GTEST_SKIP() << "no ALSA pulse plug-in";
    ADD_FAILURE() << "a sound server started after the first look did not show up in the list";
}

// The program started before the sound server (a login whose server comes
// late): the output asked to wait is there at once, lost; a song played
// meanwhile stands at its start, and is heard from there once a server answers.
TEST(PulseOutput, AnOutputOpenedBeforeTheServerPlaysOnceItAnswers)
{
    testsupport::TempDir dir;
    ServerAddress address("unix:" + dir.file("native"));
    auto mixer = std::make_shared<audio::Mixer>(kRate, 2, 1024);
    Taken taken;
    mixer->setMonitor(&taken);
    auto out = audio::openServerOutput(*mixer, "test", true);
    ASSERT_TRUE(out) << "the server's module is missing";
    EXPECT_TRUE(out->lost());
    auto song = toneStream(dir, mixer, 30.0);
    ASSERT_TRUE(song);
    ASSERT_EQ(song->play(false), BASS_OK);
    EXPECT_TRUE(standsStill(taken));
    EXPECT_EQ(song->position(), 0u) << "nothing plays before a server answers";

    PulseServer server(dir);
    if (!server.spawned())
        GTEST_SKIP() << "no pulseaudio to play to";
    EXPECT_TRUE(waitUntil([&] { return !out->lost(); }, 10.0)) << "the output connects by itself";
    EXPECT_TRUE(waitUntil([&] { return song->position() > 0.5 * kRate; }, 5.0)) << "the song is heard";
    out.reset();
    mixer->setMonitor(nullptr);
    mixer->detach(song.get());
}

TEST(PulseOutput, NoServerLeavesTheDeviceToPortAudio)
{
    testsupport::TempDir dir;
    ServerAddress address("unix:" + dir.file("nobody"));
    audio::Mixer mixer(kRate, 2, 1024);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(audio::openServerOutput(mixer, "test"), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2s) << "no server is started or waited for";
}

} // namespace

} // namespace pulse_output_test
