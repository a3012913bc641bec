// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The C-style calls: each looks up what it needs, forwards to the engine or
// the channel, and leaves the outcome in the calling thread's error code.
#include "platform/audio/Bass.h"

#include "platform/audio/Channel.h"
#include "platform/audio/Engine.h"
#include "platform/audio/LazyDecoders.h"
#include "platform/audio/FileStream.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SndfileDecoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

using audio::Channel;
using audio::Engine;
using audio::done;

namespace {

// Resolves a channel handle for the calls below. The shared pointer keeps the channel object alive
// for the rest of the calling function even if another thread frees the handle meanwhile. A
// failure is already recorded here, so callers just return their own failure value; success leaves
// the error code untouched, so callers must still report through done().
std::shared_ptr<Channel> lookup(DWORD handle)
{
    auto c = Engine::instance().channel(handle);
    if (!c)
        Engine::setError(BASS_ERROR_HANDLE);
    return c;
}

// Common path of the four stream creation calls, which differ only in the decoder factory they
// pass. The result is 0 on refusal, with the reason in the error code.
HSTREAM createStream(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags,
                     const audio::DecoderFactory& chosen)
{
    // Only a whole file given by name is accepted: memory sources, a start offset or an explicit
    // length are refused. The comma expression records the error first and then yields 0 as the
    // handle.
    if (mem || offset || length || !file)
        return done(BASS_ERROR_ILLPARAM), 0;
    int err = BASS_OK;
    const HSTREAM h = audio::createFileStream(static_cast<const char*>(file), flags, chosen, err);
    done(err);
    return h;
}

} // namespace

extern "C" {

DWORD BASS_GetVersion()
{
    done(BASS_OK);
    // The high word carries the API version and the low word the rest: a BASSVERSION of 0x0204
    // would give 0x02040100.
    return (BASSVERSION << 16) | 0x0100;
}

// Must not go through done(), which would overwrite the very code the caller is asking for.
int BASS_ErrorGetCode() { return Engine::error(); }

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND, const void*)
{
    return done(Engine::instance().init(device, freq, flags));
}

BOOL BASS_Free() { return done(Engine::instance().free()); }

BOOL BASS_Start() { return done(Engine::instance().start()); }

BOOL BASS_Pause() { return done(Engine::instance().pause()); }

DWORD BASS_IsStarted()
{
    done(BASS_OK);
    return Engine::instance().outputState();
}

BOOL BASS_GetDeviceInfo(DWORD device, BASS_DEVICEINFO* info)
{
    if (!info)
        return done(BASS_ERROR_ILLPARAM);
    return done(Engine::instance().deviceInfo(device, *info));
}

BOOL BASS_GetInfo(BASS_INFO* info)
{
    if (!info)
        return done(BASS_ERROR_ILLPARAM);
    return done(Engine::instance().info(*info));
}

BOOL BASS_SetConfig(DWORD option, DWORD value) { return done(Engine::instance().setConfig(option, value)); }

DWORD BASS_GetConfig(DWORD option)
{
    DWORD value = 0;
    // The failure value is 0xFFFFFFFF, which an option could also hold as a DWORD; the error code
    // tells the two apart.
    if (!done(Engine::instance().config(option, value)))
        return DWORD(-1);
    return value;
}

BOOL BASS_SetVolume(float volume) { return done(Engine::instance().setVolume(volume)); }

float BASS_GetVolume()
{
    float v = 0;
    if (!done(Engine::instance().volume(v)))
        return -1.0f;
    return v;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    // The empty factory imposes no particular decoder, unlike the three format-specific calls
    // below.
    return createStream(mem, file, offset, length, flags, {});
}

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    return createStream(mem, file, offset, length, flags, [](const std::string& p, int& e) {
        return audio::openFfmpegDecoder(p, audio::FfmpegKind::Wma, e);
    });
}

HSTREAM BASS_FLAC_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    return createStream(mem, file, offset, length, flags, [](const std::string& p, int& e) {
        return audio::SndfileDecoder::open(p, audio::SndfileDecoder::Kind::Flac, e);
    });
}

HSTREAM BASS_AAC_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    return createStream(mem, file, offset, length, flags, [](const std::string& p, int& e) {
        return audio::openFfmpegDecoder(p, audio::FfmpegKind::Aac, e);
    });
}

BOOL BASS_StreamFree(HSTREAM handle) { return done(Engine::instance().freeChannel(handle)); }

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    auto c = lookup(handle);
    return c ? done(c->play(restart != FALSE)) : FALSE;
}

BOOL BASS_ChannelPause(DWORD handle)
{
    auto c = lookup(handle);
    return c ? done(c->pause()) : FALSE;
}

BOOL BASS_ChannelStop(DWORD handle)
{
    auto c = lookup(handle);
    if (!c)
        return FALSE;
    // Such a channel does not outlive a stop, so it takes the same route as BASS_StreamFree
    // instead of being stopped in place. The local pointer still holds the object until this
    // function returns.
    if (c->freedByStop())
        return done(Engine::instance().freeChannel(handle));
    return done(c->stop());
}

// Passing FALSE means play without the restart request.
BOOL BASS_ChannelStart(DWORD handle) { return BASS_ChannelPlay(handle, FALSE); }

DWORD BASS_ChannelIsActive(DWORD handle)
{
    auto c = lookup(handle);
    if (!c)
        return BASS_ACTIVE_STOPPED;
    // A bad handle also answers "stopped", so clearing the code here is what lets a caller
    // distinguish a channel that really is stopped.
    done(BASS_OK);
    return c->activeState();
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info)
{
    auto c = lookup(handle);
    if (!c)
        return FALSE;
    if (!info)
        return done(BASS_ERROR_ILLPARAM);
    info->freq = DWORD(c->rate());
    info->chans = DWORD(c->channels());
    info->flags = c->flags();
    info->ctype = c->channelType();
    info->origres = DWORD(c->bitsPerSample());
    info->plugin = 0;
    info->filename = c->fileName();
    // Runs after the general fields are filled, so whatever the channel writes here takes
    // precedence over them.
    c->completeInfo(*info);
    return done(BASS_OK);
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode)
{
    auto c = lookup(handle);
    if (!c)
        return QWORD(-1);
    if (mode != BASS_POS_BYTE)
        return done(BASS_ERROR_NOTAVAIL), QWORD(-1);
    QWORD bytes = 0;
    if (!done(c->lengthBytes(bytes)))
        return QWORD(-1);
    return bytes;
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode)
{
    auto c = lookup(handle);
    if (!c)
        return QWORD(-1);
    // Besides plain bytes, the decode flag is allowed; it selects the rendered position instead of
    // the channel's ordinary one.
    if (mode != BASS_POS_BYTE && mode != (BASS_POS_BYTE | BASS_POS_DECODE))
        return done(BASS_ERROR_NOTAVAIL), QWORD(-1);
    done(BASS_OK);
    // The channel counts in frames and the API in bytes. With 4 bytes per frame, frame 1000 is
    // reported as 4000.
    return (mode & BASS_POS_DECODE ? c->renderedPosition() : c->position()) * c->bytesPerFrame();
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode)
{
    auto c = lookup(handle);
    if (!c)
        return FALSE;
    if (mode != BASS_POS_BYTE)
        return done(BASS_ERROR_NOTAVAIL);
    // Integer division drops a partial frame, so the target is always a frame boundary: at 4 bytes
    // per frame, byte 10 seeks to frame 2.
    return done(c->setPosition(pos / c->bytesPerFrame()));
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    auto c = lookup(handle);
    if (!c)
        return -1.0;
    done(BASS_OK);
    // Bytes become whole frames before the floating-point division. At 4 bytes per frame and 44100
    // Hz, 176400 bytes are 44100 frames, or 1.0 second.
    return double(pos / c->bytesPerFrame()) / double(c->rate());
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds)
{
    auto c = lookup(handle);
    if (!c)
        return QWORD(-1);
    // NaN and infinities are refused along with negative times, because none of them has a byte
    // position.
    if (!std::isfinite(seconds) || seconds < 0)
        return done(BASS_ERROR_ILLPARAM), QWORD(-1);
    // A hair over, so that 0.3 s does not come out one frame short through rounding.
    const double frames = std::floor(seconds * c->rate() + 1e-6);
    // A time no byte count can hold is refused rather than converted (undefined for a double).
    if (!(frames < 0x1p62 / double(c->bytesPerFrame())))
        return done(BASS_ERROR_ILLPARAM), QWORD(-1);
    done(BASS_OK);
    // Multiplying whole frames keeps the result frame-aligned: 0.5 s at 44100 Hz and 4 bytes per
    // frame is 22050 frames, or 88200 bytes.
    return QWORD(frames)* c->bytesPerFrame();
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value)
{
    auto c = lookup(handle);
    return c ? done(c->setAttribute(attrib, value)) : FALSE;
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value)
{
    auto c = lookup(handle);
    if (!c)
        return FALSE;
    if (!value)
        return done(BASS_ERROR_ILLPARAM);
    return done(c->getAttribute(attrib, *value));
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time)
{
    auto c = lookup(handle);
    return c ? done(c->slideAttribute(attrib, value, time)) : FALSE;
}

DWORD BASS_ChannelGetLevel(DWORD handle)
{
    auto c = lookup(handle);
    if (!c)
        return DWORD(-1);
    DWORD value = 0;
    done(c->level(value));
    return value;
}

// Fills the buffer with float or 16-bit samples and returns the number of bytes written, or
// DWORD(-1) on error. The channel delivers floats in both cases; the 16-bit form is converted
// here.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    auto c = lookup(handle);
    if (!c)
        return DWORD(-1);
    if (!buffer)
        return done(BASS_ERROR_ILLPARAM), DWORD(-1);
    // Either the request or the channel's own flag is enough to select float output, so a float
    // channel never yields 16-bit data.
    const bool asFloat = (length & BASS_DATA_FLOAT) || (c->flags() & BASS_SAMPLE_FLOAT);
    // The top four bits of the length are reserved for flags; the low 28 are the byte count.
    const DWORD bytes = length & 0x0FFFFFFF;
    const size_t ch = size_t(c->channels());
    const size_t frameBytes = (asFloat ? sizeof(float) : sizeof(std::int16_t)) * ch;
    // Rounds down to whole frames so the buffer is never overrun: 4099 bytes of 16-bit stereo make
    // 1024 frames, or 4096 bytes.
    const int frames = int(bytes / frameBytes);
    // A request smaller than one frame succeeds with nothing delivered, and the channel is not
    // asked for data.
    if (frames == 0)
        return done(BASS_OK), 0;
    int produced = 0;
    int err = BASS_OK;
    if (asFloat) {
        err = c->getData(static_cast<float*>(buffer), frames, produced);
    } else {
        // One buffer per thread, reused between calls: it saves repeated allocation, and
        // concurrent callers never share samples.
        thread_local std::vector<float> scratch;
        scratch.resize(size_t(frames) * ch);
        err = c->getData(scratch.data(), frames, produced);
        auto* out = static_cast<std::int16_t*>(buffer);
        // Only the samples produced are converted. The clamp is needed because full scale does not
        // fit: 1.0 scales to 32768 and is held at 32767, while -1.0 gives exactly -32768.
        for (size_t i = 0; i < size_t(produced) * ch; ++i)
            out[i] = std::int16_t(std::lrint(std::clamp(scratch[i] * 32768.0f, -32768.0f, 32767.0f)));
    }
    if (err != BASS_OK)
        return done(err), DWORD(-1);
    done(BASS_OK);
    // Based on the frames produced, not those requested, so it can be smaller than the length
    // asked for.
    return DWORD(size_t(produced) * frameBytes);
}

// Works in two steps: the channel creates the effect under an id of its own, then the engine
// issues an HFX that stands for the pair of channel and id. The other effect calls turn the HFX
// back into that pair.
HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority)
{
    auto c = lookup(handle);
    if (!c)
        return 0;
    int id = 0;
    if (!done(c->addEffect(type, priority, id)))
        return 0;
    const HFX fx = Engine::instance().addEffect(handle, id);
    // The earlier done() has already recorded success, so the code is set again in case the engine
    // issued no handle.
    done(fx ? BASS_OK : BASS_ERROR_HANDLE);
    return fx;
}

BOOL BASS_FXSetParameters(HFX handle, const void* params)
{
    int id = 0;
    // An HFX is not a channel handle, so lookup() does not apply; the engine returns the owning
    // channel and fills in the effect's id within it.
    auto c = Engine::instance().effect(handle, id);
    if (!c)
        return done(BASS_ERROR_HANDLE);
    return done(c->setEffectParameters(id, params));
}

BOOL BASS_FXGetParameters(HFX handle, void* params)
{
    int id = 0;
    auto c = Engine::instance().effect(handle, id);
    if (!c)
        return done(BASS_ERROR_HANDLE);
    return done(c->getEffectParameters(id, params));
}

// Accepts either kind of handle. It is tried as an effect first, resetting that one alone, and
// then as a channel, resetting all its effects. If it is neither, lookup() records the error.
BOOL BASS_FXReset(DWORD handle)
{
    int id = 0;
    if (auto c = Engine::instance().effect(handle, id))
        return done(c->resetEffect(id));
    auto c = lookup(handle);
    if (!c)
        return FALSE;
    c->resetEffects();
    return done(BASS_OK);
}

} // extern "C"
