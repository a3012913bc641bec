// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "managers/MusicStream.h"

#include "platform/audio/BassCd.h"
#include "platform/audio/BassMidi.h"
#include "store/MyFunctions.h"

#include <algorithm>
#include <utility>

namespace {

// Picks the BASS opener for a music file from its extension alone; the contents are not looked at
// until a stream is created. One table drives this: IsMusicFile asks whether the extension is in
// it, and OpenByExtension switches on the entry found. ProbeSeconds opens, measures and frees a
// stream, and SongSeconds folds its failure value into 0. A new file type needs a row in the
// table, and a new case too when no existing opener reads it.
enum class Opener { None, Plain, Cd, Midi, Wma, Flac, Aac };

Opener OpenerOf(const std::string& path)
{
    static const std::pair<const char*, Opener> kOpeners[] = {
        {"MP1", Opener::Plain}, {"MP2", Opener::Plain}, {"MP3", Opener::Plain}, {"WAV", Opener::Plain},
        {"OGG", Opener::Plain}, {"CDA", Opener::Cd},    {"MID", Opener::Midi},  {"MIDI", Opener::Midi},
        {"KAR", Opener::Midi},  {"WMA", Opener::Wma},   {"FLAC", Opener::Flac}, {"AAC", Opener::Aac},
        {"MP4", Opener::Aac},   {"M4A", Opener::Aac},
    };
    const std::string ext = MyFunctions().GetExtension(path);
    // The comparison is exact, so the extension has to arrive in capitals and without its dot.
    for (const auto& [name, opener] : kOpeners)
        if (ext == name)
            return opener;
    return Opener::None;
}

} // namespace

namespace musicrows {

bool IsMusicFile(const std::string& path) { return OpenerOf(path) != Opener::None; }

HSTREAM OpenByExtension(const std::string& path, DWORD flags, DWORD midiFrequency)
{
    const char* file = path.c_str();
    switch (OpenerOf(path)) {
    case Opener::Plain: return BASS_StreamCreateFile(FALSE, file, 0, 0, flags);
    case Opener::Cd: return BASS_CD_StreamCreateFile(file, flags);
    case Opener::Midi: return BASS_MIDI_StreamCreateFile(FALSE, file, 0, 0, flags, midiFrequency);
    case Opener::Wma: return BASS_WMA_StreamCreateFile(FALSE, file, 0, 0, flags);
    case Opener::Flac: return BASS_FLAC_StreamCreateFile(FALSE, file, 0, 0, flags);
    case Opener::Aac: return BASS_AAC_StreamCreateFile(FALSE, file, 0, 0, flags);
    case Opener::None: break;
    }
    return 0;
}

int ProbeSeconds(const std::string& path)
{
    // Decode only: measuring never needs the output device's mixer.
    const HSTREAM stream = OpenByExtension(path, BASS_STREAM_DECODE);
    if (!stream)
        return -1;
    const double seconds = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
    BASS_StreamFree(stream);
    // The cast truncates, so 205.9 gives 205. Zero, negative, NaN and huge values give 0, which
    // keeps the cast within int's range.
    return seconds > 0 && seconds < 1e9 ? int(seconds) : 0;
}

int SongSeconds(const std::string& path) { return std::max(0, ProbeSeconds(path)); }

} // namespace musicrows
