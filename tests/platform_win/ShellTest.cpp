// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Shell.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::TempDir;

// Swaps the launcher for one that records each request and answers SE_OK, so no real program
// starts. The recorder captures this object, so TearDown must put the old launcher back before the
// object goes.
class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log outlives a single test; without this, entries from earlier tests would spoil the
        // count of ten below.
        win::ClearShellLog();
        m_old = win::SetShellLauncher([this](const win::ShellRequest& r) {
            launched.push_back(r);
            return SE_OK;
        });
        testsupport::writeFile(dir.file("doc.pdf"), "%PDF");
    }
    void TearDown() override { win::SetShellLauncher(m_old); }

    TempDir dir;
    // Holds the requests in the order they reached the launcher; those turned down earlier do not
    // appear.
    std::vector<win::ShellRequest> launched;

private:
    win::ShellLauncher m_old;
};

TEST_F(ShellOpen, ResultsOfTheWindowsShell)
{
    // The order of the rows matters, as the checks below index the recorded requests by it. A
    // missing file in an existing folder gives SE_ERR_FNF, a missing folder SE_ERR_PNF.
    const struct {
        std::string verb;
        std::string file;
        std::string directory;
        INT_PTR result;
    } cases[] = {
        {"open", dir.file("doc.pdf"), "", SE_OK},
        {"", dir.file("doc.pdf"), "", SE_OK},
        {"print", dir.file("doc.pdf"), "", SE_OK},
        {"open", "doc.pdf", dir.str(), SE_OK},
        {"run", dir.file("doc.pdf"), "", SE_OK},
        {"open", dir.file("missing.pdf"), "", SE_ERR_FNF},
        {"open", dir.file("no/such/doc.pdf"), "", SE_ERR_PNF},
        {"open", "", "", SE_ERR_FNF},
        {"explore", dir.file("doc.pdf"), "", SE_ERR_NOASSOC},
        {"open", "https://example.org/x.htm", "", SE_OK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellExecute(nullptr, c.verb, c.file, "", c.directory, SW_SHOWNORMAL), c.result)
            << c.verb << " " << c.file;
    // Only the requests that found their file reach the launcher, with the file's full path.
    ASSERT_EQ(launched.size(), 6u);
    // This request named only "doc.pdf" and gave the folder separately, so the two must have been
    // joined before launching.
    EXPECT_EQ(launched[3].file, dir.file("doc.pdf"));
    EXPECT_EQ(launched[2].verb, "print");
    EXPECT_EQ(launched[4].verb, "run");
    // The log also keeps the four requests that failed: 6 + 4 = 10.
    EXPECT_EQ(win::ShellLog().size(), 10u);
}

// A document is never run, whatever its mode or first bytes (a script named like a
// help file, any file on a FAT stick): only "run" starts a program file.
TEST(ShellProgram, OnlyARunOfAnExecutableFileStartsIt)
{
    namespace fs = std::filesystem;
    TempDir dir;
    testsupport::writeFile(dir.file("Mirtal.chm"), "#!/bin/sh\ntouch ran\n");
    // Sets the owner's execute bit, so the mode and the "#!" line both suggest a program. The verb
    // alone then decides between the "open" and "run" rows.
    fs::permissions(dir.file("Mirtal.chm"), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    testsupport::writeFile(dir.file("script.sh"), "#!/bin/sh\ntouch ran\n");
    // Folders normally carry execute bits too, so the mode alone is not enough to call something a
    // program.
    fs::create_directory(dir.file("folder"));
    const struct {
        const char* verb;
        std::string file;
        bool starts;
    } cases[] = {
        {"open", dir.file("Mirtal.chm"), false}, {"print", dir.file("Mirtal.chm"), false},
        {"open", dir.file("script.sh"), false},  {"run", dir.file("Mirtal.chm"), true},
        {"run", dir.file("script.sh"), false}, // not marked executable: the desktop's to open
        {"run", dir.file("folder"), false},      {"run", "https://example.org/run.sh", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::StartsAsProgram({c.verb, c.file, "", "", SW_SHOWNORMAL}), c.starts) << c.verb << " " << c.file;
}

TEST_F(ShellOpen, WindowsSeparatorsFindTheFile)
{
    std::string windowsStyle = dir.file("doc.pdf");
    for (char& c : windowsStyle)
        if (c == '/')
            c = '\\';
    // SE_OK means the file was found, since a path that leads nowhere gets an error code in the
    // results test.
    EXPECT_EQ(ShellExecute(nullptr, "open", windowsStyle, "", "", SW_SHOWNORMAL), SE_OK);
}

// Uses no fixture, so the default launcher is in place instead of the recorder, and the request
// must still be answered with SE_OK.
TEST(ShellHeadless, DefaultLauncherStartsNothingWithoutADesktop)
{
    TempDir dir;
    testsupport::writeFile(dir.file("doc.pdf"), "%PDF");
    EXPECT_EQ(ShellExecute(nullptr, "open", dir.file("doc.pdf"), "", "", SW_SHOWNORMAL), SE_OK);
}

// xdg-open answers success as soon as it starts, even when it then finds no
// program; the desktop is asked beforehand, through a PATH of stand-in tools.
TEST(DesktopCanOpen, AsksTheDesktopWhichProgramItWouldStart)
{
    // Saves the variables before the loop changes them and puts them back however the test ends.
    // The values are copied because setenv may invalidate what getenv returned. The flag tells an
    // unset BROWSER from an empty one.
    struct Restore {
        std::string path = getenv("PATH") ? getenv("PATH") : "";
        std::string browser = getenv("BROWSER") ? getenv("BROWSER") : "";
        bool hadBrowser = getenv("BROWSER") != nullptr;
        ~Restore()
        {
            setenv("PATH", path.c_str(), 1);
            if (hadBrowser)
                setenv("BROWSER", browser.c_str(), 1);
            else
                unsetenv("BROWSER");
        }
    } restore;
    // An empty xdgMime is a tool that answers with a blank line, meaning no program is listed; a
    // null one is a tool that does not exist. In the "dillo" row no such program is made, so the
    // variable alone must be enough.
    const struct {
        const char* name;
        bool xdgOpen;
        const char* xdgMime; // the query's output; nullptr: no xdg-mime
        const char* browserVar;
        const char* browserTool;
        bool opens;
    } cases[] = {
        {"no xdg-open", false, "firefox.desktop", nullptr, nullptr, false},
        {"a listed program", true, "firefox.desktop", nullptr, nullptr, true},
        {"nothing listed, no browser", true, "", nullptr, nullptr, false},
        {"nothing listed, a known browser", true, "", nullptr, "x-www-browser", true},
        {"nothing listed, BROWSER set", true, "", "dillo", nullptr, true},
        {"no query tool: unknown, tried", true, nullptr, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        // A new folder for each row keeps the tools of the row before out of the search.
        TempDir bin;
        auto tool = [&](const std::string& name, const std::string& body) {
            testsupport::writeFile(bin.file(name), "#!/bin/sh\n" + body);
            std::filesystem::permissions(bin.file(name), std::filesystem::perms::owner_all);
        };
        if (c.xdgOpen)
            tool("xdg-open", "exit 0\n");
        if (c.xdgMime)
            tool("xdg-mime", std::string("echo \"$*\" >> '") + bin.file("asked") + "'\necho '" + c.xdgMime + "'\n");
        if (c.browserTool)
            tool(c.browserTool, "exit 0\n");
        // PATH holds this folder alone, so tools installed on the machine cannot change the
        // result.
        setenv("PATH", bin.str().c_str(), 1);
        if (c.browserVar)
            setenv("BROWSER", c.browserVar, 1);
        else
            unsetenv("BROWSER");
        EXPECT_EQ(win::DesktopCanOpen("/guide/index.html"), c.opens) << c.name;
        EXPECT_EQ(win::DesktopCanOpen("https://example.org/"), c.opens) << c.name;
        // Pins both the questions and their number: one query per call, with a local page asked
        // about as text/html and a web address by its scheme.
        if (c.xdgOpen && c.xdgMime) {
            EXPECT_EQ(testsupport::readFile(bin.file("asked")),
                      "query default text/html\nquery default x-scheme-handler/https\n")
                << c.name;
        }
    }
}

TEST(CurrentDirectory, ReadAndSet)
{
    TempDir dir;
    // Declared after dir and so destroyed before it, which means its clean-up runs while the
    // temporary folder still exists.
    testsupport::ScopedCwd keep(std::filesystem::current_path());
    ASSERT_TRUE(win::SetCurrentDirectory(dir.str()));
    // The system reports the directory with symbolic links resolved, so the expected path is made
    // canonical too.
    EXPECT_EQ(win::GetCurrentDirectory(), std::filesystem::canonical(dir.path()).string());
    EXPECT_FALSE(win::SetCurrentDirectory(dir.file("missing")));
    EXPECT_FALSE(win::SetCurrentDirectory(""));
    // The two refused changes must have left the directory as it was.
    EXPECT_EQ(win::GetCurrentDirectory(), std::filesystem::canonical(dir.path()).string());
}

} // namespace
