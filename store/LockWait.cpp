// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "store/LockWait.h"

#include "platform/win/EndSignals.h"
#include "platform/win/HeldInput.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WaitNote.h"
#include "store/FailureBox.h"
#include "store/MyFunctions.h"

#include <chrono>
#include <filesystem>

namespace lockwait {
namespace {

// Milliseconds that WhileHeld polls behind its note before the box asks. At 0 or below the loop
// never runs and the box comes at once.
int g_noteSpanMs = 5000;
// 1 while a WhileHeld call waits, else 0, because a nested call returns before raising it. It is a
// plain int without a lock, so waits belong on one thread.
int g_depth = 0;

} // namespace

bool CanAsk() { return win::WaitNote::CanShow(); }

void SetNoteSpan(int milliseconds) { g_noteSpanMs = milliseconds; }

// The part before the first line break must make sense alone, since WhileHeld logs just that much
// of the text.
std::string HeldText(const std::string& path, bool writing, Why why)
{
    if (why == Why::Written)
        return path + " is being written by another program (a copy put over it, say), not through SQLite, so " +
               "Mirtal neither reads it nor stores anything in it until that program is done: " +
               (writing ? "your change was not saved.\n\nRetry waits for it again and then saves the change; "
                          "Cancel goes on without saving it."
                        : "it cannot be read now.\n\nRetry waits for it again and then reads it; Cancel goes on "
                          "without it.");
    return path + " is used by another program (a backup or sync tool, a database browser, or a second Mirtal)" +
           (writing ? ", so Mirtal cannot write to it now: your change was not saved.\n\nRetry saves it once the "
                      "other program has let the file go; Cancel goes on without saving it."
                    : ", so Mirtal cannot read it now.\n\nRetry reads it once the other program has let the file "
                      "go; Cancel goes on without it.");
}

bool Waiting() { return g_depth > 0; }

Answer WhileHeld(const std::string& file, bool writing, const std::function<bool(const std::string& path)>& held,
                 Why why)
{
    // Tested before the depth, so once an end is asked for even a nested call answers Told, not
    // Untold.
    if (win::EndAsked())
        return Answer::Told;
    if (g_depth > 0)
        return Answer::Untold;
    ++g_depth;
    // Lowers the depth on every way out, exceptions included; otherwise Waiting() would stay true
    // and later waits would give up at once. Being declared before input, it is destroyed after
    // it.
    struct Leave {
        ~Leave() { --g_depth; }
    } leave;
    // Keys and clicks meanwhile would run their handlers inside this wait, where they would
    // meet the same file: they wait for its end.
    win::HeldInput input;
    const std::string path = failure::InDataFolder(file);
    {
        // The inner scope ends the note's life before the box opens.
        const std::string name = std::filesystem::path(file).filename().string();
        win::WaitNote note(kAppCaption + std::string(" waits"),
                           why == Why::Written ? "Waiting for " + name + ", which another program is writing..."
                                               : "Waiting for " + name + ", used by another program...");
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_noteSpanMs);
        while (std::chrono::steady_clock::now() < end) {
            // With the 5000 ms span the file is tested about every 200 ms; a span of 50 waits 50,
            // so a short span is not overrun by a full slice.
            note.Wait(std::min(200, g_noteSpanMs));
            if (win::EndAsked())
                return Answer::Told;
            if (!held(path))
                return Answer::Again;
        }
    }
    const std::string text = HeldText(path, writing, why);
    // Retry counts only while no end has been asked for. The file is not tested again here: the
    // caller's next try at the lock shows whether it is free.
    if (::MessageBox(nullptr, text, kAppCaption, MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY && !win::EndAsked())
        return Answer::Again;
    MyFunctions().WriteLog("Error: " + text.substr(0, text.find('\n')));
    return Answer::Told;
}

} // namespace lockwait
