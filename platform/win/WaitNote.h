// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// A small window of one line with the wait cursor, shown while the program waits
// for something outside it (a file that another program holds), so that the
// caller sees why nothing else shows yet.
#include <memory>
#include <string>

class QWidget;

namespace win {

class WaitNote {
public:
    WaitNote(const std::string& caption, const std::string& text);
    ~WaitNote();
    WaitNote(const WaitNote&) = delete;
    WaitNote& operator=(const WaitNote&) = delete;

    // Runs the program's events (paints, timers, an end asked for by a signal) for about
    // `milliseconds`.
    void Wait(int milliseconds);

    // Whether a note can be shown from here: the user-interface thread of a program with windows.
    static bool CanShow();

private:
    std::unique_ptr<QWidget> m_window;
};

} // namespace win
