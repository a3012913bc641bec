// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// PortAudio itself, shared by the outputs and the recordings: started on
// first use, ended at library shutdown once no stream is open.
#include <mutex>
#include <string>
#include <vector>

namespace audio {

// One device of PortAudio, as the library numbers them (1 and up).
struct PortAudioDeviceInfo {
    int paIndex;
    std::string name;
    std::string driver;
    bool isDefault;
};

class PortAudioHost {
public:
    // Held while PortAudio is called to open or close a stream.
    static std::mutex& mutex();
    // Starts PortAudio and lists its devices; false when it cannot start. Needs mutex().
    static bool startLocked();
    // The devices with outputs and the devices with inputs, in PortAudio's order.
    static std::vector<PortAudioDeviceInfo> outputs();
    static std::vector<PortAudioDeviceInfo> inputs();
    // Lists the devices afresh (PortAudio knows only those there at its
    // start), unless a stream is open: PortAudio cannot look again without
    // ending its streams.
    static void refresh();
    // A lasting copy of a device's name, for the C-style device records.
    static const char* lasting(const std::string& text);
    // Counts the streams open; shutdown() leaves PortAudio running while any is. Need mutex().
    static void streamOpenedLocked();
    static void streamClosedLocked();
    static void shutdown();

private:
    // Ends PortAudio and forgets its lists unless a stream is open. Needs mutex().
    static void endIfIdleLocked();
};

} // namespace audio
