// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What a file is by its first bytes, before a decoder is asked to open it.
#include <string>

namespace audio {

enum class FileKind {
    Unreadable, // missing, a directory, or no read permission
    Empty,      // zero bytes
    Riff,       // RIFF/RF64/W64 WAVE
    Flac,
    Ogg,
    Mp4, // ISO media: MP4, M4A
    Asf, // WMA
    Aiff,
    Id3,  // an ID3v2 tag: usually MPEG audio, also ADTS AAC
    Adts, // raw AAC frames
    Mpeg, // an MPEG audio frame (MP1, MP2, MP3) without a tag before it
    Midi, // a standard MIDI file
    Unknown,
};

FileKind probeFileKind(const std::string& path);

// Why a file did not open as a stream, from the error its creation left and
// the file's first bytes, as a caller would be told.
enum class OpenFailure {
    Other,      // not the file's fault (no device, out of memory, ...)
    Unreadable, // missing, a folder, or not readable
    Empty,
    Damaged,     // its content starts as its kind's does, yet it does not decode
    NotItsKind,  // it holds no music of the kind its name says
    Unsupported, // music of a form or kind this build does not play
};
OpenFailure openFailureOf(const std::string& path, int error);

// A regular file that can be opened for reading.
bool isReadableFile(const std::string& path);

} // namespace audio
