// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Plays a song through the audio layer as the music page does (a decode
// stream inside a tempo stream, on the default device) for a given time,
// and says how far the shown position strayed from the clock. The gap
// benchmark (bench/audio-sink.sh) records what it plays.
//   mirtal_play_probe FILE SECONDS [TEMPO_PERCENT]
#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE SECONDS [TEMPO_PERCENT]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const float tempo = argc > 3 ? float(std::atof(argv[3])) : 0.0f;
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "no output device (error %d)\n", BASS_ErrorGetCode());
        return 1;
    }
    const HSTREAM decode = BASS_StreamCreateFile(FALSE, argv[1], 0, 0, BASS_STREAM_DECODE);
    const HSTREAM song = decode ? BASS_FX_TempoCreate(decode, BASS_FX_FREESOURCE) : 0;
    if (!song) {
        std::fprintf(stderr, "cannot open %s (error %d)\n", argv[1], BASS_ErrorGetCode());
        return 1;
    }
    BASS_ChannelSetAttribute(song, BASS_ATTRIB_TEMPO, tempo);
    using Clock = std::chrono::steady_clock;
    BASS_ChannelPlay(song, FALSE);
    const auto start = Clock::now();
    // The position against the clock, from the first moment it moves.
    double firstPos = -1;
    Clock::time_point firstAt;
    double worstMs = 0;
    double worstAt = 0;
    double last = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double pos = BASS_ChannelBytes2Seconds(song, BASS_ChannelGetPosition(song, BASS_POS_BYTE));
        const auto now = Clock::now();
        if (firstPos < 0) {
            if (pos > 0) {
                firstPos = pos;
                firstAt = now;
            }
            continue;
        }
        const double clock = std::chrono::duration<double>(now - firstAt).count() * (1.0 + tempo / 100.0);
        const double offMs = ((pos - firstPos) - clock) * 1000.0;
        if (std::fabs(offMs) > std::fabs(worstMs)) {
            worstMs = offMs;
            worstAt = pos;
        }
        last = pos;
    }
    BASS_INFO info{};
    BASS_GetInfo(&info);
    // Negative: the position behind the clock.
    std::printf("played to %.2f s; position off the clock by at most %.1f ms (at %.2f s); device latency %u ms\n", last,
                worstMs, worstAt, info.latency);
    BASS_StreamFree(song);
    BASS_Free();
    return 0;
}
