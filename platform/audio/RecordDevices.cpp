// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/RecordDevices.h"

#include "platform/audio/Engine.h"
#include "platform/audio/PortAudioHost.h"
#include "platform/audio/RecordChannel.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// A literal, so the pointer that inputName() hands out stays valid for the life of the program.
const char* const kInputName = "Default";
constexpr DWORD kMinRate = 8000;
constexpr DWORD kMaxRate = 192000;

} // namespace

// Created on first use; the language makes that initialisation thread-safe.
RecordDevices& RecordDevices::instance()
{
    static RecordDevices devices;
    return devices;
}

// Device 0 is "No sound" and the cards follow from 1, so device 1 is inputs[0] and a number equal
// to inputs.size() is still valid. The lock covers only the read of m_current, not the PortAudio
// lookup.
int RecordDevices::deviceInfo(DWORD device, BASS_DEVICEINFO& info)
{
    DWORD initFlag = 0;
    {
        std::lock_guard lock(m_mutex);
        initFlag = m_current == int(device) ? BASS_DEVICE_INIT : 0;
    }
    if (device == 0) {
        info.name = "No sound";
        info.driver = "";
        info.flags = BASS_DEVICE_ENABLED | initFlag;
        return BASS_OK;
    }
    // Only the cards need PortAudio.
    const auto& inputs = PortAudioHost::inputs();
    if (device > inputs.size())
        return BASS_ERROR_DEVICE;
    const PortAudioDeviceInfo& card = inputs[device - 1];
    info.name = PortAudioHost::lasting(card.name);
    info.driver = PortAudioHost::lasting(card.driver);
    // PulseAudio names the source that captures what a card plays "Monitor of ...".
    const bool loopback = card.name.rfind("Monitor of ", 0) == 0;
    info.flags = BASS_DEVICE_ENABLED | (card.isDefault ? BASS_DEVICE_DEFAULT : 0) |
                 (loopback ? BASS_DEVICE_LOOPBACK : 0) | initFlag;
    return BASS_OK;
}

// Accepts -1 for the default card, 0 for "No sound" and card numbers from 1. The device is
// resolved before the lock is taken, so a bad number is reported as such even when another device
// is already in use.
int RecordDevices::init(int device)
{
    if (device < -1)
        return BASS_ERROR_DEVICE;
    int number = device;
    int paIndex = -1;
    if (device != 0) {
        const auto& inputs = PortAudioHost::inputs();
        if (device == -1) {
            auto it =
                std::find_if(inputs.begin(), inputs.end(), [](const PortAudioDeviceInfo& d) { return d.isDefault; });
            if (it == inputs.end())
                return BASS_ERROR_DEVICE;
            // Stored as a plain number: a default card at index 2 becomes device 3, so opening it
            // as -1 or as 3 leads to the same levels.
            number = int(it - inputs.begin()) + 1;
        }
        if (number > int(inputs.size()))
            return BASS_ERROR_DEVICE;
        paIndex = inputs[size_t(number - 1)].paIndex;
    }
    std::lock_guard lock(m_mutex);
    if (m_current != kNone)
        return BASS_ERROR_ALREADY;
    m_current = number;
    m_paIndex = paIndex;
    // Indexing inserts a null entry for a device seen for the first time. getInput() and
    // setInput() dereference the entry of m_current unchecked and rely on it being filled here.
    auto& levels = m_levels[number];
    if (!levels)
        levels = std::make_shared<RecordInputLevels>();
    return BASS_OK;
}

int RecordDevices::free()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_current == kNone)
            return BASS_ERROR_INIT;
        // Cleared before the recordings are freed, so a start() that checks from now on gets
        // BASS_ERROR_INIT. The lock is released before the engine is called.
        m_current = kNone;
    }
    Engine::instance().freeRecordings();
    return BASS_OK;
}

int RecordDevices::inputName(int input, const char*& name)
{
    name = nullptr;
    std::lock_guard lock(m_mutex);
    if (m_current == kNone)
        return BASS_ERROR_INIT;
    if (input != 0)
        return BASS_ERROR_ILLPARAM;
    name = kInputName;
    return BASS_OK;
}

int RecordDevices::getInput(int input, DWORD& flags, float& volume)
{
    std::lock_guard lock(m_mutex);
    if (m_current == kNone)
        return BASS_ERROR_INIT;
    const RecordInputLevels& levels = *m_levels[m_current];
    // Input -1 is the master level, which has no on/off switch, so its flags are 0.
    if (input == -1) {
        flags = 0;
        volume = levels.master.load();
        return BASS_OK;
    }
    if (input != 0)
        return BASS_ERROR_ILLPARAM;
    flags = levels.on.load() ? 0 : BASS_INPUT_OFF;
    volume = levels.level.load();
    return BASS_OK;
}

// Every argument is checked before anything is stored, so a refused call changes nothing. Running
// recordings share these levels and read them without this mutex, which is why the fields are
// atomic.
int RecordDevices::setInput(int input, DWORD flags, float volume)
{
    std::lock_guard lock(m_mutex);
    if (m_current == kNone)
        return BASS_ERROR_INIT;
    if (input != 0 && input != -1)
        return BASS_ERROR_ILLPARAM;
    if (std::isnan(volume) || ((flags & BASS_INPUT_OFF) && (flags & BASS_INPUT_ON)))
        return BASS_ERROR_ILLPARAM;
    RecordInputLevels& levels = *m_levels[m_current];
    std::atomic<float>& level = input == -1 ? levels.master : levels.level;
    // A negative volume leaves the level as it is, so a caller can switch the input on or off
    // alone; 1.5 is stored as 1.0.
    if (volume >= 0)
        level.store(std::min(volume, 1.0f));
    // The switch belongs to input 0; for the master these flags are ignored.
    if (input == 0 && (flags & BASS_INPUT_OFF))
        levels.on.store(false);
    if (input == 0 && (flags & BASS_INPUT_ON))
        levels.on.store(true);
    return BASS_OK;
}

int RecordDevices::start(DWORD freq, DWORD chans, DWORD flags, RECORDPROC* proc, void* user, HRECORD& handle)
{
    handle = 0;
    // Zero asks for the default rate and has to be replaced before the range check, which would
    // refuse it.
    if (freq == 0)
        freq = 44100;
    if (freq < kMinRate || freq > kMaxRate || chans < 1 || chans > 2)
        return BASS_ERROR_FORMAT;
    std::shared_ptr<RecordInputLevels> levels;
    int paIndex = -1;
    {
        std::lock_guard lock(m_mutex);
        if (m_current == kNone)
            return BASS_ERROR_INIT;
        // The recording shares the level object instead of copying its values, so a later
        // setInput() is heard in a recording already running.
        levels = m_levels[m_current];
        paIndex = m_paIndex;
    }
    RecordChannel::Procedure procedure;
    // Without a callback the procedure stays empty, which deliver() tests before calling it.
    if (proc)
        procedure = [proc, user](DWORD h, const void* data, DWORD bytes) {
            return proc(h, data, bytes, user) != FALSE;
        };
    auto channel =
        std::make_shared<RecordChannel>(int(freq), int(chans), flags, std::move(levels), std::move(procedure));
    // Registered first, so that the procedure's first call already has the handle.
    handle = Engine::instance().addRecording(channel);
    // A failed open takes the registered channel out of the engine again and clears the handle, so
    // the caller never gets one for a recording that did not start.
    if (const int err = channel->open(paIndex); err != BASS_OK) {
        Engine::instance().freeChannel(handle);
        handle = 0;
        return err;
    }
    return BASS_OK;
}

} // namespace audio
