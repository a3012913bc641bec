// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The tempo and beat calls.
#include "platform/audio/BassFx.h"

#include "platform/audio/BpmDetect.h"
#include "platform/audio/Channel.h"
#include "platform/audio/Engine.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/TempoStream.h"

#include <cmath>

using audio::Engine;
using audio::done;

extern "C" {

// Puts tempo streams over decoding channels and runs beat detection on channels. Detection either
// finishes within the call or is handed to BpmJobs, which then answers for the same handle in
// later calls, so the job table is asked before the engine.
HSTREAM BASS_FX_TempoCreate(DWORD chan, DWORD flags)
{
    auto source = Engine::instance().channel(chan);
    if (!source)
        return done(BASS_ERROR_HANDLE), 0;
    if (!source->isDecoding())
        return done(BASS_ERROR_DECODE), 0;
    std::shared_ptr<audio::Mixer> mixer;
    if (const int err = Engine::instance().currentMixer(mixer); err != BASS_OK)
        return done(err), 0;
    // A decoding tempo stream gets no mixer, although a current one is still required above.
    // BASS_FX_FREESOURCE is passed as a separate argument and stripped from the stream's flags.
    const bool decoding = (flags & BASS_STREAM_DECODE) != 0;
    auto stream = std::make_shared<audio::TempoStream>(source, flags & ~BASS_FX_FREESOURCE,
                                                       (flags & BASS_FX_FREESOURCE) != 0, decoding ? nullptr : mixer);
    const HSTREAM h = Engine::instance().add(stream);
    done(h ? BASS_OK : BASS_ERROR_INIT);
    return h;
}

float BASS_FX_TempoGetRateRatio(DWORD chan)
{
    auto c = Engine::instance().channel(chan);
    if (!c)
        return done(BASS_ERROR_HANDLE), 0.0f;
    auto* tempo = dynamic_cast<audio::TempoStream*>(c.get());
    if (!tempo)
        return done(BASS_ERROR_NOTAVAIL), 0.0f;
    done(BASS_OK);
    return tempo->rateRatio();
}

float BASS_FX_BPM_DecodeGet(DWORD chan, double startSec, double endSec, DWORD minMaxBPM, DWORD flags, BPMPROC proc,
                            void* user)
{
    Engine& engine = Engine::instance();
    // The second call for a stream handed to a background detection gives its result.
    float bpm = 0;
    int err = BASS_OK;
    // This must precede the channel lookup: a stream given to a background job was taken out of
    // the engine, so looking it up first would report a bad handle.
    if (audio::BpmJobs::instance().take(chan, bpm, err))
        return done(err), bpm;
    auto c = engine.channel(chan);
    if (!c)
        return done(BASS_ERROR_HANDLE), 0.0f;
    const audio::BpmRequest request{startSec, endSec, minMaxBPM, flags, proc, user, nullptr};
    // In the background only a stream handed over with the call: nothing else
    // may touch it while the worker reads it.
    if ((flags & BASS_FX_BPM_BKGRND) && (flags & BASS_FX_FREESOURCE) && c->isDecoding() && std::isfinite(startSec) &&
        std::isfinite(endSec) && startSec >= 0 && endSec > startSec) {
        // The handle can be freed by another thread after the lookup above, in which case there is
        // nothing to take.
        if (auto taken = engine.takeChannel(chan)) {
            audio::BpmJobs::instance().start(chan, std::move(taken), request);
            return done(BASS_OK), 0.0f;
        }
        return done(BASS_ERROR_HANDLE), 0.0f;
    }
    // Background requests also land here when the channel is not decoding or the range is
    // unusable, such as start 30 and end 10. With BASS_FX_FREESOURCE the channel is freed even if
    // detection fails, and the error reported is still the one from detection.
    bpm = audio::detectBpm(*c, request, err);
    if (flags & BASS_FX_FREESOURCE)
        engine.freeChannel(chan);
    done(err);
    return bpm;
}

BOOL BASS_FX_BPM_Free(DWORD handle)
{
    // Cancel comes first because a handle under background detection is no longer an engine
    // channel. An ordinary channel has nothing to release and simply succeeds.
    if (audio::BpmJobs::instance().cancel(handle))
        return done(BASS_OK);
    return done(Engine::instance().channel(handle) ? BASS_OK : BASS_ERROR_HANDLE);
}

BOOL BASS_FX_BPM_BeatFree(DWORD handle)
{
    return done(Engine::instance().channel(handle) ? BASS_OK : BASS_ERROR_HANDLE);
}

} // extern "C"

bool audio::bpmDetectionDone(DWORD handle) { return BpmJobs::instance().finished(handle); }
