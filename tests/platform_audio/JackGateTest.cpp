// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Without a JACK server the sound libraries' JACK opens are answered by the layer and
// never reach JACK's shared database, whose lock a killed program can leave held.
#include "platform/audio/JackGate.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(JackGate, OnlyAServerSocketOrFolderCountsAsAServer)
{
    struct Case {
        const char* what;
        std::vector<const char*> entries; // a trailing "/" makes a folder
        bool server;
    } cases[] = {
        {"nothing", {}, false},
        {"JACK's database folder alone", {"jack_db-0/"}, false},
        {"other programs' memory", {".org.chromium.Chromium.abc", "pulse-shm-123", "jackal"}, false},
        {"a jack2 server socket", {"jack_db-0/", "jack_default_0_0"}, true},
        {"a named jack2 server", {"jack_studio_1000_0"}, true},
        {"a jack1 server folder", {"jack-1000/"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char tmpl[] = "/tmp/mirtal-jackgate-XXXXXX";
        const fs::path root = mkdtemp(tmpl);
        for (const std::string entry : c.entries) {
            if (entry.back() == '/')
                fs::create_directories(root / entry.substr(0, entry.size() - 1));
            else
                std::ofstream(root / entry) << "";
        }
        EXPECT_EQ(audio::JackServerMayRun(root.string()), c.server);
        fs::remove_all(root);
    }
    EXPECT_FALSE(audio::JackServerMayRun("/tmp/mirtal-jackgate-missing-folder"));
}

// What PortAudio and ALSA's plug-in call is found in the process's global scope.
TEST(JackGate, TheSoundLibrariesReachTheLayersOpenWhichFailsWithoutAServer)
{
    using Open = void* (*)(const char*, int, int*, ...);
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_DEFAULT, "jack_client_open"));
    ASSERT_NE(open, nullptr);
    Dl_info info{};
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(open), &info));
    EXPECT_NE(std::string(info.dli_fname).find("mirtalaudio"), std::string::npos) << info.dli_fname;
    if (audio::JackServerMayRun())
        GTEST_SKIP() << "a JACK server runs on this machine";
    int status = 0;
    EXPECT_EQ(open("mirtal-test", 0x01 /* no server start */, &status), nullptr);
    EXPECT_EQ(status & 0x11, 0x11) << "failure, server failed";
}

} // namespace
