// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "AudioTestEnv.h"

namespace audiotest {

void useNoSoundDevice()
{
    // Not asked through the device's details: those read the list of sound cards afresh
    // (ALSA's whole configuration), which at every test was most of a suite's time under
    // ThreadSanitizer.
    if (BASS_Init(0, 44100, 0, nullptr, nullptr))
        return;
    ASSERT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
}

double playedSeconds(DWORD channel)
{
    return BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel, BASS_POS_BYTE));
}

std::vector<float> decodeAll(DWORD stream)
{
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(stream, &info);
    std::vector<float> all;
    std::vector<float> chunk(4096 * info.chans);
    for (;;) {
        const DWORD got =
            BASS_ChannelGetData(stream, chunk.data(), DWORD(chunk.size() * sizeof(float)) | BASS_DATA_FLOAT);
        if (got == DWORD(-1) || got == 0)
            break;
        all.insert(all.end(), chunk.begin(), chunk.begin() + got / sizeof(float));
    }
    return all;
}

std::vector<float> decodeFrames(DWORD stream, int frames, int channels)
{
    std::vector<float> out(size_t(frames) * size_t(channels));
    size_t have = 0;
    while (have < out.size()) {
        const DWORD got = BASS_ChannelGetData(stream, out.data() + have,
                                              DWORD((out.size() - have) * sizeof(float)) | BASS_DATA_FLOAT);
        if (got == DWORD(-1) || got == 0)
            break;
        have += got / sizeof(float);
    }
    out.resize(have);
    return out;
}

} // namespace audiotest
