// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Desktop shortcuts as freedesktop launchers: the Exec line's quoting and a
// launcher that cannot be written.
#include "common/TestSupport.h"
#include "platform/win/ShellLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(ShellLink, AProgramPathWithBlanksAndQuotesIsQuotedForTheLauncher)
{
    testsupport::TempDir dir;
    win::ShellLink link;
    link.target = "/opt/my \"best\" $apps/mirtal";
    link.workingDirectory = "/data/100%";
    ASSERT_TRUE(win::SaveShellLink(link, dir.file("a.desktop")));
    std::ifstream in(dir.file("a.desktop"));
    std::stringstream s;
    s << in.rdbuf();
    // Quoted, with '"' and '$' escaped inside, then each backslash escaped as the entry's strings are.
    EXPECT_NE(s.str().find("Exec=\"/opt/my \\\\\"best\\\\\" \\\\$apps/mirtal\"\n"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("Path=/data/100%\n"), std::string::npos);
    EXPECT_FALSE(win::SaveShellLink(link, dir.file("missing/a.desktop"))) << "a folder that is not there";
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// The desktop folder is the one the user's folder names give (in the desktop's language).
TEST(ShellLink, TheDesktopFolderIsTheDesktopsOwnAndIsMadeOnRequest)
{
    testsupport::TempDir dir;
    const std::string home = dir.file("home");
    std::filesystem::create_directories(home + "/config");
    testsupport::writeFile(home + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    struct Env {
        std::string name, before;
        bool had;
        Env(const char* n, const std::string& value) : name(n), had(std::getenv(n) != nullptr)
        {
            if (had)
                before = std::getenv(n);
            setenv(n, value.c_str(), 1);
        }
        ~Env() { had ? setenv(name.c_str(), before.c_str(), 1) : unsetenv(name.c_str()); }
    } homeVar("HOME", home), configVar("XDG_CONFIG_HOME", home + "/config");

    char path[MAX_PATH] = {};
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_DESKTOP, FALSE)) << "not there and not to be made";
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_DESKTOP, TRUE));
    EXPECT_EQ(std::string(path), home + "/Schreibtisch");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Schreibtisch"));
}

} // namespace
