// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// While the program waits for something outside it (a file another program holds) its
// events run, so that its windows paint and its timers tick; what the caller types or
// clicks into the windows shown as the wait began waits as well. A handler run inside
// the wait would meet what is being waited for. Once the wait is over and the handler
// that waited has returned, the held input is handed on in the order it came, as if it
// came then; input that comes meanwhile queues behind it. Windows shown during the wait
// (its note, its box) take their input at once.

namespace win {

class HeldInput {
public:
    HeldInput();
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

private:
    bool m_on = false;
};

} // namespace win
