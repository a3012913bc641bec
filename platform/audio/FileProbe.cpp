// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/audio/FileProbe.h"

#include "platform/audio/Bass.h"
#include "platform/audio/DecoderRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace audio {

bool isReadableFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::access(path.c_str(), R_OK) == 0;
}

FileKind probeFileKind(const std::string& path)
{
    if (!isReadableFile(path))
        return FileKind::Unreadable;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileKind::Unreadable;
    unsigned char b[16] = {};
    ssize_t n = 0;
    while (n < ssize_t(sizeof b)) {
        const ssize_t r = ::read(fd, b + n, sizeof b - size_t(n));
        if (r <= 0)
            break;
        n += r;
    }
    ::close(fd);
    if (n == 0)
        return FileKind::Empty;
    auto at = [&](int off, const char* magic) {
        const size_t len = std::strlen(magic);
        return n >= ssize_t(off + len) && std::memcmp(b + off, magic, len) == 0;
    };
    if (at(0, "RIFF") || at(0, "RF64") || at(0, "riff"))
        return FileKind::Riff;
    if (at(0, "fLaC"))
        return FileKind::Flac;
    if (at(0, "OggS"))
        return FileKind::Ogg;
    if (at(4, "ftyp"))
        return FileKind::Mp4;
    if (at(0, "FORM"))
        return FileKind::Aiff;
    static const unsigned char asf[] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
    if (n >= 8 && std::memcmp(b, asf, sizeof asf) == 0)
        return FileKind::Asf;
    if (at(0, "ID3"))
        return FileKind::Id3;
    // ADTS: 12 sync bits, then layer bits 00 (MPEG audio never has layer 00).
    if (n >= 2 && b[0] == 0xFF && (b[1] & 0xF6) == 0xF0)
        return FileKind::Adts;
    // MPEG audio: 11 sync bits, a version other than the reserved one, a layer,
    // a bitrate index other than "bad" and a sample rate index other than reserved.
    if (n >= 4 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x18) != 0x08 && (b[1] & 0x06) != 0 &&
        (b[2] & 0xF0) != 0xF0 && (b[2] & 0x0C) != 0x0C)
        return FileKind::Mpeg;
    if (at(0, "MThd"))
        return FileKind::Midi;
    return FileKind::Unknown;
}

namespace {

// What the content of a file of each extension starts with.
bool startsAsItsKind(const std::string& extension, FileKind kind)
{
    const std::string& e = extension;
    if (e == "mp1" || e == "mp2" || e == "mp3")
        return kind == FileKind::Id3 || kind == FileKind::Mpeg;
    if (e == "wav" || e == "rmi")
        return kind == FileKind::Riff;
    if (e == "flac")
        return kind == FileKind::Flac;
    if (e == "ogg")
        return kind == FileKind::Ogg;
    if (e == "wma")
        return kind == FileKind::Asf;
    if (e == "aac" || e == "mp4" || e == "m4a")
        return kind == FileKind::Mp4 || kind == FileKind::Adts || kind == FileKind::Id3;
    if (e == "mid" || e == "midi" || e == "kar")
        return kind == FileKind::Midi;
    return false;
}

} // namespace

OpenFailure openFailureOf(const std::string& path, int error)
{
    const FileKind kind = probeFileKind(path);
    if (error == BASS_ERROR_FILEOPEN || kind == FileKind::Unreadable)
        return OpenFailure::Unreadable;
    if (kind == FileKind::Empty)
        return OpenFailure::Empty;
    if (error == BASS_ERROR_FORMAT || error == BASS_ERROR_CODEC)
        return OpenFailure::Unsupported;
    if (error != BASS_ERROR_FILEFORM)
        return OpenFailure::Other;
    if (startsAsItsKind(DecoderRegistry::extensionOf(path), kind))
        return OpenFailure::Damaged;
    // Music of a kind no decoder here reads (AIFF) is no fault of the file.
    if (kind != FileKind::Unknown && DecoderRegistry::extensionForContent(kind).empty())
        return OpenFailure::Unsupported;
    return OpenFailure::NotItsKind;
}

} // namespace audio
