// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Mirtal: the program's entry point. The data folder is the one the starter names with
// --data-folder (made when missing), else the current directory; one program runs on it.
#include "app/MirtalApp.h"
#include "platform/win/EndSignals.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "platform/win/WidgetAccess.h"
#include "store/DatabaseBackup.h"
#include "store/FailureReport.h"
#include "store/FollowedFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr const char* kDataFolderOption = "--data-folder";

#ifndef MIRTAL_VERSION
#define MIRTAL_VERSION "unknown"
#endif

constexpr const char* kUsage = "Usage: mirtal [--data-folder DIR]\n"
                               "Mirtal plays a square dance caller's music with exact tempo, pitch and key beside the\n"
                               "lyrics, cue sheets and choreography of the level being called.\n"
                               "\n"
                               "  --data-folder DIR  keep the databases in DIR, made when missing (the installed\n"
                               "                     starter names $MIRTAL_DATA, else ~/Mirtal); without it the\n"
                               "                     current directory\n"
                               "  -h, --help         print this help and end\n"
                               "  -v, --version      print the version and end\n";

// How long a second start on a folder tries to reach the program that holds it (which
// opens its channel a moment after it takes the folder).
constexpr int kRaiseWaitMs = 1500;

struct Options {
    std::string dataFolder;
    bool answered = false; // --help or --version answered on the terminal
    bool refused = false;  // a word that is no option of the program, told in one line on the terminal
};

// The arguments, read before anything needs a display or a data folder; the window layer
// sees none of them.
Options readOptions(int& argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc && !options.answered && !options.refused; ++i) {
        const std::string word = argv[i];
        if (word == kDataFolderOption && i + 1 < argc) {
            options.dataFolder = argv[++i];
        } else if (word == "--help" || word == "-h") {
            std::fputs(kUsage, stdout);
            options.answered = true;
        } else if (word == "--version" || word == "-v") {
            std::puts("Mirtal " MIRTAL_VERSION);
            options.answered = true;
        } else {
            const std::string why = word == kDataFolderOption ? std::string("--data-folder names no folder")
                                                              : "unknown option \"" + word + "\"";
            std::fprintf(stderr, "mirtal: %s (mirtal --help lists the options)\n", why.c_str());
            options.refused = true;
        }
    }
    argc = 1;
    argv[1] = nullptr;
    return options;
}

// Makes the data folder when missing and enters it; answers why not, or nothing.
std::string enterDataFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::u8path(folder), ec);
    if (ec || !fs::is_directory(fs::u8path(folder))) {
        const std::string cause = ec ? ec.message() : std::string("a file of that name is in the way");
        return "Mirtal cannot start: the data folder \"" + folder + "\" cannot be made (" + cause + ").";
    }
    fs::current_path(fs::u8path(folder), ec);
    if (ec)
        return "Mirtal cannot start: the data folder \"" + folder + "\" cannot be entered (" + ec.message() + ").";
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = readOptions(argc, argv);
    if (options.answered || options.refused)
        return options.refused ? 1 : 0;
    // Nothing is made, the data folder neither, where no window can be shown.
    if (const std::string why = win::WhyNoDisplay(); !why.empty()) {
        std::fprintf(stderr, "Mirtal cannot start: no display was found (%s).\n", why.c_str());
        return 1;
    }
    // A rule of the data files' following that breaks is said in mirtal.log; the caller's run goes on.
    store::FollowedFile::GoOnAfterBrokenRules();
    const std::string& folder = options.dataFolder;
    const std::string cannot = folder.empty() ? std::string() : enterDataFolder(folder);
    // One program per data folder: taken before anything in it is read or written. A second
    // start brings the first one's window to the front and ends; one that cannot be
    // reached (it runs with another runtime folder, or could not open its channel there) is
    // named in a box instead.
    std::optional<win::InstanceLock> instance;
    std::string runsAlready;
    if (cannot.empty()) {
        const std::string here = win::GetCurrentDirectory();
        instance.emplace(here);
        if (!instance->Taken()) {
            const win::InstanceLock::Answer answer = instance->RaiseHolder(kRaiseWaitMs);
            if (answer == win::InstanceLock::Answer::Raised)
                return 0;
            if (answer == win::InstanceLock::Answer::NoAnswer) {
                runsAlready = "Mirtal already runs on the data folder \"" + here +
                              "\", but its window could not be brought to the front.";
                std::fprintf(stderr, "%s\n", runsAlready.c_str());
            }
        }
        // The check of mirtal.db reads all of it: it runs while the window layer starts.
        if (runsAlready.empty())
            store::BeginCheckAtStart(here);
    } else {
        // Said on the terminal as well (the desktop's log), before the box.
        failure::WriteCannotStart(cannot);
    }
    win::Application app(argc, argv, "Mirtal");
    if (!runsAlready.empty()) {
        ::MessageBox(nullptr, runsAlready, kAppCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!cannot.empty()) {
        ::MessageBox(nullptr, cannot, kAppCaption, MB_OK | MB_ICONERROR);
        return 1;
    }
    instance->Listen();
    // A logout, kill or Ctrl+C ends the program as File > Exit does, saving what it keeps;
    // so does a logout that closes the display first.
    win::CloseMainWindowOnSignals();
    win::EndWhenDisplayCloses();
    CMirtalApp theApp;
    theApp.InitInstance();
    return theApp.GetMainResult() == IDABORT ? 1 : 0;
}
