// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The CD call.
#include "platform/audio/BassCd.h"

#include "platform/audio/CdDecoder.h"
#include "platform/audio/Engine.h"
#include "platform/audio/FileStream.h"
#include "platform/audio/Mixer.h"

using audio::Engine;

extern "C" {

// Builds the stream in stages, each tried only if the one before succeeded: a current mixer must
// exist, the track's decoder must open, and then the decoder is moved into the new stream.
HSTREAM BASS_CD_StreamCreateFile(const char* file, DWORD flags)
{
    int err = BASS_OK;
    HSTREAM h = 0;
    std::shared_ptr<audio::Mixer> mixer;
    if (!file) {
        err = BASS_ERROR_ILLPARAM;
    } else if (err = Engine::instance().currentMixer(mixer); err == BASS_OK) {
        if (std::unique_ptr<audio::Decoder> decoder = audio::CdDecoder::open(file, err))
            h = audio::createFileStream(std::move(decoder), file, flags, err);
    }
    // Reached on every path, so the handle is 0 whenever a stage failed.
    Engine::setError(err);
    return h;
}

} // extern "C"
