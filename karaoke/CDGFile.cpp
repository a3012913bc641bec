// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "karaoke/CDGFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the low six bits of the command and instruction bytes are compared, so whatever the top two
// bits hold cannot change how a packet is read.
constexpr int kCommandMask = 0x3F;
constexpr int kTvGraphics = 9;

enum Instruction {
    kMemoryPreset = 1,
    kBorderPreset = 2,
    kTileBlockNormal = 6,
    kScrollPreset = 20,
    kScrollCopy = 24,
    kDefineTransparentColor = 28,
    kLoadColorTableLow = 30,
    kLoadColorTableHigh = 31,
    kTileBlockXor = 38,
};

// The border band and the tile grid: 6 by 12 pixels per tile.
constexpr int kTileWidth = 6;
constexpr int kTileHeight = 12;
// The last position where a whole tile still fits, and also where the right and bottom border
// bands begin.
constexpr int kLastTileX = CDGFile::kWidth - kTileWidth;   // 294
constexpr int kLastTileY = CDGFile::kHeight - kTileHeight; // 204

// Opens only regular files: a FIFO or a device would block or never end.
std::FILE* OpenRegularFile(const std::string& path)
{
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer. The type
    // is then checked on the descriptor, so the file tested is the one that gets read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Non-blocking mode was needed for the open alone; reads go back to normal.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds.
    if (!file)
        ::close(fd);
    return file;
}

} // namespace

CDGFile::CDGFile() = default;

// Reset clears a surface that is still bound, so the surface must outlive the decoder or be
// unbound first.
CDGFile::~CDGFile()
{
    Close();
    Reset();
}

// Example: 168 bytes are 7 packets, q = 2 and r = 1, giving 20 + 3 = 23 ms.
int32_t CDGFile::LengthFromSize(uint64_t bytes)
{
    // (packets x 1000) / 300 without the product: packets = 3q + r gives
    // 10q + (10r) / 3, exact for any size.
    const uint64_t packets = bytes / kPacketSize;
    const uint64_t q = packets / 3;
    const uint64_t r = packets % 3;
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // Tested before the multiplication, so q * 10 stays within range.
    if (q > kMax / 10)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(kMax, q * 10 + (r * 10) / 3));
}

void CDGFile::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_atEnd = false;
}

void CDGFile::ClearPicture()
{
    m_image.fill(0);
    m_colors.fill(0);
    m_borderColor = 0;
    m_hOffset = 0;
    m_vOffset = 0;
}

void CDGFile::Reset()
{
    ClearPicture();
    m_currentTime = 0;
    m_length = 0;
    m_packetsTaken = 0;
    if (m_file) {
        // Keep the file position in step with the current time.
        std::clearerr(m_file);
        // A failed seek counts as the end of the file, so no packet is decoded from a wrong
        // position.
        m_atEnd = std::fseek(m_file, 0, SEEK_SET) != 0;
    }
    if (m_surface)
        m_surface->Clear();
}

bool CDGFile::Open(const std::string& path)
{
    // Closing first keeps Reset from rewinding the old file. Reset also zeroes the length, so the
    // length is set after it.
    Close();
    Reset();
    if (!m_surface)
        return false;
    m_file = OpenRegularFile(path);
    m_currentTime = 0;
    std::error_code ec;
    // With the error_code overload a missing file gives length 0 instead of an exception.
    const auto size = std::filesystem::file_size(path, ec);
    m_length = ec ? 0 : LengthFromSize(size);
    return m_file != nullptr;
}

// Needs an open file, which RenderTo checks. The length stays, and the surface needs no clearing
// because ComposeFrame overwrites every pixel.
void CDGFile::Rewind()
{
    // A replay starts from a cleared screen, or pictures drawn later in the
    // song would stay on screen.
    ClearPicture();
    m_currentTime = 0;
    m_packetsTaken = 0;
    std::clearerr(m_file);
    m_atEnd = std::fseek(m_file, 0, SEEK_SET) != 0;
}

void CDGFile::RenderTo(int32_t time)
{
    if (!m_file)
        return;
    // Before the start of the music (a play position less the playback
    // buffer) nothing is due yet.
    if (time < 0)
        time = 0;
    if (time < m_currentTime)
        Rewind();
    // Time moves in whole steps of 10 ms, three packets each, and the remainder waits for a later
    // call. From 0, a time of 25 decodes 6 packets and leaves the current time at 20; a following
    // 30 decodes 3 more. At the end of the file the time still advances while the picture stays.
    const int32_t steps = (time - m_currentTime) / 10;
    m_currentTime += 10 * steps;
    const int64_t count = static_cast<int64_t>(steps) * (kPacketsPerSecond / 100);
    Packet packet;
    for (int64_t i = 0; i < count; ++i) {
        if (!ReadPacket(packet))
            break;
        ExecutePacket(packet);
    }
    ComposeFrame();
}

bool CDGFile::ReadPacket(Packet& packet)
{
    if (!m_file || m_atEnd)
        return false;
    // A fragment shorter than a packet at the end is no packet.
    if (std::fread(&packet, 1, kPacketSize, m_file) != static_cast<size_t>(kPacketSize)) {
        // A read error ends up here too. The flag holds until the file is rewound or closed.
        m_atEnd = true;
        return false;
    }
    ++m_packetsTaken;
    return true;
}

// Packets of other commands or unknown instructions draw nothing but were already counted by
// ReadPacket, since a packet's place in the file is its time.
void CDGFile::ExecutePacket(const Packet& packet)
{
    if ((packet.command & kCommandMask) != kTvGraphics)
        return;
    const uint8_t* data = packet.data;
    switch (packet.instruction & kCommandMask) {
    case kMemoryPreset: MemoryPreset(data); break;
    case kBorderPreset: BorderPreset(data); break;
    case kTileBlockNormal: TileBlock(data, false); break;
    case kScrollPreset: Scroll(data, false); break;
    case kScrollCopy: Scroll(data, true); break;
    case kDefineTransparentColor: break; // no effect on the frame
    case kLoadColorTableLow: LoadColorTable(data, 0); break;
    case kLoadColorTableHigh: LoadColorTable(data, 1); break;
    case kTileBlockXor: TileBlock(data, true); break;
    default: break;
    }
}

void CDGFile::MemoryPreset(const uint8_t* data)
{
    // Masked to 0 to 15, like every colour stored in the picture, so it is always a valid index
    // into m_colors.
    const int colour = data[0] & 0x0F;
    const int repeat = data[1] & 0x0F;
    m_borderColor = colour;
    // The repeats of a preset only make up for lost packets on a disc.
    if (repeat == 0)
        m_image.fill(static_cast<uint8_t>(colour));
}

// The band is written into the picture as well as to m_borderColor, because scroll offsets can
// bring its pixels into the visible area.
void CDGFile::BorderPreset(const uint8_t* data)
{
    const uint8_t colour = data[0] & 0x0F;
    m_borderColor = colour;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = &m_image[static_cast<size_t>(y) * kWidth];
        if (y < kTileHeight || y >= kLastTileY) {
            std::memset(row, colour, kWidth);
        } else {
            std::memset(row, colour, kTileWidth);
            std::memset(row + kLastTileX, colour, kTileWidth);
        }
    }
}

void CDGFile::TileBlock(const uint8_t* data, bool exclusive)
{
    const uint8_t colour0 = data[0] & 0x0F;
    const uint8_t colour1 = data[1] & 0x0F;
    const int y = kTileHeight * (data[2] & 0x1F);
    const int x = kTileWidth * (data[3] & 0x3F);
    // The masks allow 32 rows and 64 columns, but the picture has 18 and 50. Row 17 gives y = 204
    // and is drawn; row 18 would write past the image and is dropped.
    if (y > kLastTileY || x > kLastTileX)
        return;
    for (int j = 0; j < kTileHeight; ++j) {
        const int bits = data[4 + j] & 0x3F;
        uint8_t* dst = &m_image[static_cast<size_t>(y + j) * kWidth + x];
        for (int k = 0; k < kTileWidth; ++k) {
            // Bit 5 is the leftmost pixel. The XOR of two indices below 16 stays below 16.
            const uint8_t c = (bits >> (5 - k)) & 1 ? colour1 : colour0;
            dst[k] = exclusive ? static_cast<uint8_t>(dst[k] ^ c) : c;
        }
    }
}

void CDGFile::Scroll(const uint8_t* data, bool wrapping)
{
    const uint8_t colour = data[0] & 0x0F;
    const int h = data[1] & 0x3F;
    const int v = data[2] & 0x3F;
    // The limits 5 and 11 keep ComposeFrame inside the image: the last visible column reads 293 +
    // 5 = 298, the last row 203 + 11 = 214.
    m_hOffset = std::min(h & 0x07, kTileWidth - 1);
    m_vOffset = std::min(v & 0x0F, kTileHeight - 1);

    const int hStep = (h >> 4) & 3;
    const int vStep = (v >> 4) & 3;
    const int dx = hStep == 1 ? kTileWidth : (hStep == 2 ? -kTileWidth : 0);
    const int dy = vStep == 1 ? kTileHeight : (vStep == 2 ? -kTileHeight : 0);
    if (dx == 0 && dy == 0)
        return;

    // Rows are moved from a copy, since writing in place would overwrite rows not yet read.
    m_scratch = m_image;
    // For dx = 6 it is 294: columns 294 to 299 land in 0 to 5 and the rest follows. For dx = -6 it
    // is 6, and for dx = 0 it is 0, a plain row copy.
    const int split = (kWidth - dx) % kWidth; // source column that lands in column 0
    for (int r = 0; r < kHeight; ++r) {
        const uint8_t* src = &m_scratch[static_cast<size_t>(r) * kWidth];
        uint8_t* dst = &m_image[static_cast<size_t>((r + dy + kHeight) % kHeight) * kWidth];
        std::memcpy(dst, src + split, static_cast<size_t>(kWidth - split));
        std::memcpy(dst + (kWidth - split), src, static_cast<size_t>(split));
    }
    if (wrapping)
        return;

    // Scroll Preset fills the band that came in.
    if (dy != 0) {
        const int top = dy > 0 ? 0 : kLastTileY;
        std::memset(&m_image[static_cast<size_t>(top) * kWidth], colour, static_cast<size_t>(kTileHeight) * kWidth);
    }
    if (dx != 0) {
        const int left = dx > 0 ? 0 : kLastTileX;
        for (int r = 0; r < kHeight; ++r)
            std::memset(&m_image[static_cast<size_t>(r) * kWidth + left], colour, kTileWidth);
    }
}

// Each colour has four bits per channel, with green split over both bytes: 0x3F, 0x00 gives red
// 15, green 12, blue 0, and times 17 that is 255, 204, 0. The picture holds indices, so a new
// table recolours pixels already drawn at the next ComposeFrame.
void CDGFile::LoadColorTable(const uint8_t* data, int half)
{
    if (!m_surface)
        return;
    for (int i = 0; i < 8; ++i) {
        const int a = data[2 * i];
        const int b = data[2 * i + 1];
        const int red = (a >> 2) & 0x0F;
        const int green = ((a & 0x03) << 2) | ((b >> 4) & 0x03);
        const int blue = b & 0x0F;
        m_colors[static_cast<size_t>(8 * half + i)] = m_surface->MakePixel(red * 17, green * 17, blue * 17);
    }
}

// The border is painted from m_borderColor over whatever the picture holds there; only the 288 by
// 192 area inside follows the scroll offsets. The surface must hold kWidth * kHeight pixels in
// unpadded rows.
void CDGFile::ComposeFrame()
{
    if (!m_surface)
        return;
    const uint32_t border = m_colors[static_cast<size_t>(m_borderColor)];
    uint32_t* out = m_surface->pixels.data();
    for (int y = 0; y < kHeight; ++y, out += kWidth) {
        if (y < kTileHeight || y >= kLastTileY) {
            std::fill(out, out + kWidth, border);
            continue;
        }
        std::fill(out, out + kTileWidth, border);
        const uint8_t* src = &m_image[static_cast<size_t>(y + m_vOffset) * kWidth + m_hOffset];
        for (int x = kTileWidth; x < kLastTileX; ++x)
            out[x] = m_colors[src[x]];
        std::fill(out + kLastTileX, out + kWidth, border);
    }
}
