// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Looking for sound devices must not fill the caller's terminal with the sound
// libraries' complaints about cards and servers that are not there.
#include "platform/audio/PortAudioHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(QuietProbing, ListingTheDevicesWritesNothingOnTheTerminal)
{
    char path[] = "/tmp/mirtal-probe-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // A child of its own, so that PortAudio starts there for the first time.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fd, STDERR_FILENO);
        dup2(fd, STDOUT_FILENO);
        audio::PortAudioHost::outputs();
        audio::PortAudioHost::inputs();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(fd);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    EXPECT_TRUE(WIFEXITED(status));
    for (const char* noise : {"ALSA lib", "jack server", "Cannot connect to server", "JackShm"})
        EXPECT_EQ(text.str().find(noise), std::string::npos) << noise << " in:\n" << text.str().substr(0, 2000);
}

} // namespace
