// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/MyFunctions.h"

#include "common/FileFaults.h"
#include "common/TestSupport.h"
#include "platform/win/MessageBox.h"
#include "store/DbAccess.h"
#include "store/FailureReport.h"
#include "store/StoreGlobals.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;

class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedBase = g_baseFolder;
        g_baseFolder = dir.str();
        g_logEnabled = 1;
        win::ClearMessageBoxLog();
    }
    void TearDown() override { g_baseFolder = m_savedBase; }

    std::string log() const { return readFile(dir.file("mirtal.log")); }

    TempDir dir;
    MyFunctions fn;

private:
    std::string m_savedBase;
};

TEST_F(LogFile, RecordsAreFramedAndNewestFirst)
{
    ASSERT_TRUE(fn.WriteLog("first"));
    std::string text = log();
    // "**********   2024-03-05 09:07:02   **********"
    ASSERT_GE(text.size(), 45u);
    EXPECT_EQ(text.substr(0, 13), "**********   ");
    EXPECT_EQ(text.substr(32, 13), "   **********");
    const std::string stamp = text.substr(13, 19);
    for (size_t i = 0; i < stamp.size(); ++i) {
        const char expected = i == 4 || i == 7 ? '-' : (i == 10 ? ' ' : (i == 13 || i == 16 ? ':' : '0'));
        if (expected == '0')
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[i]))) << stamp;
        else
            EXPECT_EQ(stamp[i], expected) << stamp;
    }
    EXPECT_EQ(text.substr(45), "\r\nfirst\r\n\r\n\r\n");

    ASSERT_TRUE(fn.WriteLog("second\nline two"));
    text = log();
    EXPECT_EQ(text.substr(45, 24), "\r\nsecond\r\nline two\r\n\r\n\r\n");
    EXPECT_NE(text.find("first"), std::string::npos);
    EXPECT_LT(text.find("second"), text.find("first"));
    EXPECT_TRUE(win::MessageBoxLog().empty());
}

TEST_F(LogFile, LargeLogStillTakesRecords)
{
    // A log past 51200 bytes must keep growing rather than silently drop records.
    testsupport::writeFile(dir.file("mirtal.log"), std::string(60000, 'x') + "\r\n");
    ASSERT_TRUE(fn.WriteLog("late record"));
    const std::string text = log();
    EXPECT_NE(text.find("late record"), std::string::npos);
    EXPECT_EQ(text.size(), 60002u + 45 + 2 + 11 + 6);
}

TEST_F(LogFile, DisabledLogWritesNothing)
{
    g_logEnabled = 0;
    EXPECT_TRUE(fn.WriteLog("ignored"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("mirtal.log")));
    g_logEnabled = 1;
}

TEST_F(LogFile, UnwritableLogIsReportedOnceAndNeverBlocks)
{
    // A folder in place of the log file cannot be written, even by root.
    std::filesystem::create_directory(dir.file("mirtal.log"));
    EXPECT_FALSE(fn.WriteLog("one"));
    EXPECT_FALSE(fn.WriteLog("two"));
    EXPECT_FALSE(fn.WriteLog("three"));
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    // The box names the file and the cause.
    EXPECT_EQ(win::MessageBoxLog()[0].text,
              "Cant open logfile!\n\n" + dir.file("mirtal.log") + ": a folder has that name.");

    // Once it can be written again, a later failure is reported again.
    std::filesystem::remove(dir.file("mirtal.log"));
    EXPECT_TRUE(fn.WriteLog("back"));
    std::filesystem::remove(dir.file("mirtal.log"));
    std::filesystem::create_directory(dir.file("mirtal.log"));
    EXPECT_FALSE(fn.WriteLog("again"));
    EXPECT_EQ(win::MessageBoxLog().size(), 2u);
}

TEST_F(LogFile, PrependedLinesComeOutInReverseOrder)
{
    const std::string path = dir.file("stats.csv");
    for (const char* line : {"1", "2", "3"})
        ASSERT_TRUE(fn.PrependLine(line, path));
    EXPECT_EQ(readFile(path), "3\r\n2\r\n1\r\n");

    EXPECT_FALSE(fn.PrependLine("x", dir.file("no/folder/file.txt")));
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win::MessageBoxLog()[0].text, "Cant open file!");
}

TEST_F(LogFile, DeleteFileIfExists)
{
    const std::string path = dir.file("old.txt");
    EXPECT_NO_THROW(fn.DeleteFileIfExists(path));
    testsupport::writeFile(path, "x");
    fn.DeleteFileIfExists(path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LogFile, AFullDiskIsSaidInWordsOnce)
{
    testsupport::SmallDisk disk(dir.file("small"), 256);
    if (!disk.Available())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (not root)";
    g_baseFolder = disk.Folder();
    failure::ForgetReported();
    EXPECT_TRUE(fn.WriteLog("before"));
    disk.Fill();
    // Records longer than the room the log's last block has left.
    const std::string one(6000, '1'), two(6000, '2');
    EXPECT_FALSE(fn.WriteLog(one));
    EXPECT_FALSE(fn.WriteLog(two));
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    const std::string text = win::MessageBoxLog()[0].text;
    EXPECT_EQ(text.rfind("The disk is full: \"" + disk.File("mirtal.log") + "\" could not be written.", 0), 0u) << text;
    EXPECT_NE(text.find("Your data is safe"), std::string::npos) << text;
    // The log as it was, not cut by the failed rewrite.
    const std::string log = readFile(disk.File("mirtal.log"));
    EXPECT_NE(log.find("before\r\n\r\n"), std::string::npos) << log.size();
    EXPECT_EQ(log.find("111"), std::string::npos);
    failure::ForgetReported();
}

// The records of a batch reach the log together when it ends, in the form and order they
// would have had one by one; the log is whole and as it was while the batch runs.
TEST_F(LogFile, ABatchPutsItsRecordsAtTheTopAsOneByOne)
{
    ASSERT_TRUE(fn.WriteLog("old"));
    const std::string before = log();
    {
        const MyFunctions::LogBatch batch(fn);
        for (const char* message : {"one", "two\nlines", "three"})
            EXPECT_TRUE(fn.WriteLog(message));
        {
            const MyFunctions::LogBatch inner(fn);
            EXPECT_TRUE(fn.WriteLog("four"));
        }
        EXPECT_EQ(log(), before);
    }
    const std::string text = log();
    EXPECT_FALSE(std::filesystem::exists(dir.file("mirtal.log.pending")));
    // Each record: its header, the message, two empty lines, then the record before it.
    std::string expected;
    for (const char* message : {"four", "three", "two\r\nlines", "one"})
        expected += text.substr(expected.size(), 45) + "\r\n" + message + "\r\n\r\n\r\n";
    EXPECT_EQ(text, expected + before);
    EXPECT_TRUE(win::MessageBoxLog().empty());
}

// A program that stops during a batch loses none of its records and leaves the log whole:
// the next record puts them in place, newest first, and never twice.
TEST_F(LogFile, RecordsOfABatchOutliveAProgramThatStops)
{
    ASSERT_TRUE(fn.WriteLog("old"));
    const std::string before = log();
    const pid_t child = fork();
    if (child == 0) {
        const MyFunctions::LogBatch batch(fn);
        fn.WriteLog("one");
        fn.WriteLog("two");
        _exit(log() == before ? 0 : 1); // no batch end
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the log changed before the batch ended";
    EXPECT_EQ(log(), before);
    const std::string pending = readFile(dir.file("mirtal.log.pending"));

    ASSERT_TRUE(fn.WriteLog("after"));
    std::string text = log();
    EXPECT_FALSE(std::filesystem::exists(dir.file("mirtal.log.pending")));
    const size_t after = text.find("after"), two = text.find("two"), one = text.find("one"), old = text.find("old");
    EXPECT_TRUE(after < two && two < one && one < old && old != std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - before.size()), before);

    // Stopped between the rewrite and the removal: the records are in the log already.
    const std::string whole = text.substr(text.find("**********   ", 1)); // without "after"
    testsupport::writeFile(dir.file("mirtal.log"), whole);
    testsupport::writeFile(dir.file("mirtal.log.pending"), pending);
    ASSERT_TRUE(fn.WriteLog("later"));
    text = log();
    EXPECT_EQ(text.substr(text.find("**********   ", 1)), whole);
    EXPECT_FALSE(std::filesystem::exists(dir.file("mirtal.log.pending")));
}

// A log that cannot be written in a data folder Mirtal runs on read-only says nothing more:
// the start told the caller that nothing will be saved. Elsewhere its failure is told.
TEST_F(LogFile, AReadOnlyFolderTheStartToldOfGivesNoSecondBox)
{
    for (const bool readOnly : {true, false}) {
        // A data folder nothing can be written in, even by root: a file has its name.
        const std::string folder = dir.file(readOnly ? "told" : "untold");
        testsupport::writeFile(folder, "");
        g_baseFolder = folder;
        win::ClearMessageBoxLog();
        CDbAccess::SetReadOnly(readOnly);
        EXPECT_FALSE(fn.WriteLog("x"));
        CDbAccess::SetReadOnly(false);
        if (readOnly) {
            EXPECT_TRUE(win::MessageBoxLog().empty()) << win::MessageBoxLog()[0].text;
        } else {
            ASSERT_EQ(win::MessageBoxLog().size(), 1u);
            EXPECT_EQ(win::MessageBoxLog()[0].text.rfind("Cant open logfile!\n\n" + folder + "/mirtal.log", 0), 0u)
                << win::MessageBoxLog()[0].text;
        }
    }
}

} // namespace
