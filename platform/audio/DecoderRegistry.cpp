// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/DecoderRegistry.h"

#include "platform/audio/FileStream.h"
#include "platform/audio/LazyDecoders.h"
#include "platform/audio/Mpg123Decoder.h"
#include "platform/audio/SndfileDecoder.h"
#include "platform/win/UnicodeText.h"


namespace audio {

// Maps file extensions to functions that open a decoder, with one registry for the whole process,
// built on first use. The constructor enters the built-in formats, add() puts in or replaces
// others, and find() looks up a path by its extension. Keys are lower case throughout, and the map
// is guarded by m_mutex once the registry can be reached.
DecoderRegistry& DecoderRegistry::instance()
{
    static DecoderRegistry registry;
    return registry;
}

DecoderRegistry::DecoderRegistry()
{
    for (const char* ext : {"mp1", "mp2", "mp3"})
        m_factories[ext] = &Mpg123Decoder::open;
    m_factories["wav"] = [](const std::string& p, int& e) {
        return SndfileDecoder::open(p, SndfileDecoder::Kind::Wav, e);
    };
    m_factories["flac"] = [](const std::string& p, int& e) {
        return SndfileDecoder::open(p, SndfileDecoder::Kind::Flac, e);
    };
    m_factories["ogg"] = [](const std::string& p, int& e) {
        return SndfileDecoder::open(p, SndfileDecoder::Kind::Ogg, e);
    };
    m_factories["wma"] = [](const std::string& p, int& e) { return openFfmpegDecoder(p, FfmpegKind::Wma, e); };
    // The output rate is asked for when a file is opened, not when the factory is registered, so
    // it is the rate current at that time.
    for (const char* ext : {"mid", "midi", "kar", "rmi"})
        m_factories[ext] = [](const std::string& p, int& e) { return openMidiDecoder(p, currentOutputRate(), e); };
    for (const char* ext : {"aac", "mp4", "m4a"})
        m_factories[ext] = [](const std::string& p, int& e) { return openFfmpegDecoder(p, FfmpegKind::Aac, e); };
}

void DecoderRegistry::add(const std::string& extension, DecoderFactory factory)
{
    std::lock_guard lock(m_mutex);
    m_factories[win::AsciiLower(extension)] = std::move(factory);
}

DecoderFactory DecoderRegistry::find(const std::string& path) const
{
    const std::string ext = extensionOf(path);
    std::lock_guard lock(m_mutex);
    auto it = m_factories.find(ext);
    // Returns a copy, so the caller opens the file after the lock is gone and a slow open does not
    // hold up other lookups.
    return it == m_factories.end() ? DecoderFactory{} : it->second;
}

std::string DecoderRegistry::extensionForContent(FileKind kind)
{
    // Each extension returned here is one the constructor registers. Kinds without a decoder are
    // listed instead of using a default, so a compiler can warn when a new kind is left out.
    switch (kind) {
    case FileKind::Riff: return "wav";
    case FileKind::Flac: return "flac";
    case FileKind::Ogg: return "ogg";
    case FileKind::Mp4: return "m4a";
    case FileKind::Asf: return "wma";
    case FileKind::Id3:
    case FileKind::Mpeg: return "mp3";
    case FileKind::Adts: return "aac";
    case FileKind::Midi: return "mid";
    case FileKind::Unreadable:
    case FileKind::Empty:
    case FileKind::Aiff:
    case FileKind::Unknown: break;
    }
    return {};
}

std::string DecoderRegistry::extensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a directory: "a.b/song" has no extension, while
    // "a.b/song.x.MP3" gives "mp3".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return win::AsciiLower(path.substr(dot + 1));
}

} // namespace audio
