// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "karaoke/CDGFile.h"
#include "karaoke/VideoFrameSurface.h"

#include "common/TestSupport.h"
#include "tests/karaoke/CdgPackets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

using namespace cdgtest;
namespace fs = std::filesystem;

namespace {

// Writes CD+G packets to temporary files, lets CDGFile play them to chosen times, and checks the
// index image, colours, offsets and composed surface. A packet has 24 bytes and 300 of them make a
// second, so playback advances three packets per 10 ms. A surface must be bound before Open(),
// which the fixture does once for its decoder. Each play() writes and opens a new file, and
// because Open() clears the earlier state, the cases of a table do not affect each other. Index
// checks read the stored image, while Pixel checks read the composed frame with border and offsets
// applied.
constexpr uint32_t kWhite = 0xFFFFFF;

class CdgDecoder : public ::testing::Test {
protected:
    // Both objects already exist here, since the member initialisers run before this body.
    CdgDecoder() { cdg->SetSurface(surface.get()); }

    // Each call makes a new file name, so a file the decoder still has open is not overwritten.
    // The tail is appended as raw bytes and can hold an incomplete packet.
    std::string write(const std::vector<Packet>& packets, const std::string& tail = {})
    {
        const std::string path = dir.file("song" + std::to_string(++files) + ".cdg");
        testsupport::writeFile(path, bytes(packets) + tail);
        return path;
    }

    // A failing ASSERT leaves only this helper; the calling test goes on.
    void open(const std::vector<Packet>& packets, const std::string& tail = {})
    {
        ASSERT_TRUE(cdg->Open(write(packets, tail)));
    }

    // Opens the packets and decodes every one of them.
    void play(const std::vector<Packet>& packets)
    {
        open(packets);
        // Rounds up to whole 10 ms steps of three packets: 4 packets give (4 + 2) / 3 = 2 steps,
        // so 20 ms. That is time for 6 packets, but the file ends after 4.
        cdg->RenderTo(static_cast<int32_t>(10 * ((packets.size() + 2) / 3)));
        ASSERT_EQ(cdg->GetPacketsTaken(), static_cast<int64_t>(packets.size()));
    }

    // Copies all 300 x 216 indexes row by row, including the band that the border hides, so two
    // pictures can be compared as a whole.
    std::vector<uint8_t> image() const
    {
        std::vector<uint8_t> out;
        for (int y = 0; y < CDGFile::kHeight; ++y)
            for (int x = 0; x < CDGFile::kWidth; ++x)
                out.push_back(cdg->GetIndex(x, y));
        return out;
    }

    testsupport::TempDir dir;
    int files = 0;
    std::unique_ptr<VideoFrameSurface> surface = std::make_unique<VideoFrameSurface>();
    // Must stay declared after surface: members are destroyed in reverse order, and the decoder
    // writes to its surface when it is destroyed.
    std::unique_ptr<CDGFile> cdg = std::make_unique<CDGFile>();
};

// Colour entry 1 white, the rest black.
Packet whiteAsOne()
{
    std::array<Rgb4, 8> e{};
    e[1] = {15, 15, 15};
    return colours(0, e);
}

} // namespace

// The length is the number of whole packets times 1000 / 300, cut to whole milliseconds: 48 bytes
// are 2 packets, 6.67 ms, so 6. 15461882280 bytes are 644245095 packets, which would give
// 2147483650 ms and is held at INT32_MAX. For UINT64_MAX, multiplying the packet count by 1000
// would overflow even 64 bits.
TEST(CdgLength, FromSizeTruncatesAndHoldsTo32Bits)
{
    struct Case {
        uint64_t bytes;
        int32_t ms;
    } cases[] = {
        {0, 0},
        {23, 0},
        {24, 3},
        {48, 6},
        {72, 10},
        {2400, 333},
        {7200, 1000},
        {7201, 1000},
        {51539616, 7158280},     // where 32-bit arithmetic overflowed
        {4ull << 30, 596523233}, // beyond 32-bit sizes
        {15461882256ull, 2147483646},
        {15461882280ull, INT32_MAX},
        {1ull << 40, INT32_MAX},
        {UINT64_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDGFile::LengthFromSize(c.bytes), c.ms) << c.bytes << " bytes";
}

TEST_F(CdgDecoder, OpenTakesTheLengthFromTheFileSize)
{
    // An empty file opens successfully with length 0. The 3 GiB case has a byte size beyond a
    // signed 32-bit number.
    struct Case {
        uint64_t bytes;
        int32_t ms;
    } cases[] = {{0, 0},
                 {23, 0},
                 {24, 3},
                 {2400, 333},
                 {7200, 1000},
                 {7201, 1000},
                 {51539616, 7158280},
                 {3ull << 30, 447392426}};
    for (const Case& c : cases) {
        const std::string path = dir.file("size.cdg");
        // The same path is used for every case, so it is emptied before being grown to the next
        // size.
        testsupport::writeFile(path, "");
        fs::resize_file(path, c.bytes); // sparse: large sizes cost no disk
        EXPECT_TRUE(cdg->Open(path)) << c.bytes;
        EXPECT_EQ(cdg->GetLength(), c.ms) << c.bytes << " bytes";
        EXPECT_EQ(cdg->GetCurrentTime(), 0);
    }
}

TEST_F(CdgDecoder, OpenFailures)
{
    // Missing file, a folder, and no surface bound.
    EXPECT_FALSE(cdg->Open(dir.file("missing.cdg")));
    EXPECT_EQ(cdg->GetLength(), 0);
    // On Linux a folder can be opened for reading like a file, so it needs its own refusal.
    EXPECT_FALSE(cdg->Open(dir.str()));
    EXPECT_FALSE(cdg->IsOpen());

    // The file is good, so only the missing surface can make this Open() fail.
    const std::string path = write({memoryPreset(1)});
    CDGFile unbound;
    EXPECT_FALSE(unbound.Open(path));
    EXPECT_FALSE(unbound.IsOpen());
    EXPECT_EQ(unbound.GetLength(), 0);
}

TEST_F(CdgDecoder, RenderWithoutAFileLeavesTheSurfaceAlone)
{
    // A colour that the decoder would not draw here, so any write to the surface shows.
    surface->pixels.fill(0x123456);
    cdg->RenderTo(1000);
    EXPECT_EQ(surface->Pixel(150, 100), 0x123456u);
    // A failed open clears the surface: the frame stays black.
    EXPECT_FALSE(cdg->Open(dir.file("missing.cdg")));
    cdg->RenderTo(1000);
    EXPECT_EQ(surface->Pixel(150, 100), 0u);
}

TEST_F(CdgDecoder, PacketsTakenForRenderTimes)
{
    // Time is cut to whole 10 ms steps: 995 gives 99 steps, so 297 packets and a current time of
    // 990. The lost 5 ms are not gone, as going on to 1000 takes the three packets still due.
    struct Step {
        int32_t time;
        int64_t taken;   // packets read since the start or the last replay
        int32_t current; // current time afterwards
    };
    // Going back restarts the count from the first packet: after 60000, a render to 30000 gives
    // 9000 and not 27000. A negative time counts as 0, and after playing it rewinds. Past the end
    // the clock goes on while the count stays at the file's 18000 packets.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"in step", {{0, 0, 0}, {5, 0, 0}, {10, 3, 10}, {19, 3, 10}, {20, 6, 20}}},
        {"remainder carries", {{995, 297, 990}, {1000, 300, 1000}}},
        {"backward replays", {{60000, 18000, 60000}, {30000, 9000, 30000}, {30010, 9003, 30010}}},
        {"same time again", {{1000, 300, 1000}, {1000, 300, 1000}}},
        {"negative takes nothing", {{-400, 0, 0}, {0, 0, 0}, {10, 3, 10}}},
        {"negative after playing", {{1000, 300, 1000}, {-50, 0, 0}, {10, 3, 10}}},
        {"most negative", {{INT32_MIN, 0, 0}, {20, 6, 20}}},
        {"past the end", {{70000, 18000, 70000}, {80000, 18000, 80000}, {100, 30, 100}}},
    };
    // 18000 packets are 60 seconds.
    const std::string path = write(std::vector<Packet>(18000, empty()));
    for (const Case& c : cases) {
        // Opening again puts the count and the time back to 0 for the next case.
        ASSERT_TRUE(cdg->Open(path));
        for (const Step& s : c.steps) {
            cdg->RenderTo(s.time);
            EXPECT_EQ(cdg->GetPacketsTaken(), s.taken) << c.name << " at " << s.time;
            EXPECT_EQ(cdg->GetCurrentTime(), s.current) << c.name << " at " << s.time;
        }
    }
}

TEST_F(CdgDecoder, RightAfterOpeningTheFrameIsBlack)
{
    surface->pixels.fill(0xABCDEF);
    // Both packets would change the picture, but the first packets are due only at 10 ms, so
    // neither Open() nor RenderTo(0) may act on them.
    open({memoryPreset(3), whiteAsOne()});
    for (int y : {0, 100, 215})
        for (int x : {0, 150, 299})
            EXPECT_EQ(surface->Pixel(x, y), 0u);
    cdg->RenderTo(0);
    EXPECT_EQ(cdg->GetPacketsTaken(), 0);
    EXPECT_EQ(surface->Pixel(150, 100), 0u);
}

TEST_F(CdgDecoder, ReplayStartsFromAClearedScreen)
{
    // Colours at the start; at 50 s a tile, a border and a fine scroll that no
    // packet before 30 s clears.
    std::vector<Packet> packets(18000, empty());
    std::array<Rgb4, 8> e{};
    e[1] = {15, 15, 15};
    e[2] = {15, 0, 0};
    packets[0] = colours(0, e);
    // Packet 15000 is due at 50 s. Row 5, column 10 covers x 60-65 and y 60-71, as a tile is 6
    // wide and 12 high.
    packets[15000] = solidTile(1, 5, 10);
    packets[15001] = borderPreset(2);
    packets[15002] = scroll(0, 0x03, 0x05, true);
    open(packets);

    cdg->RenderTo(60000);
    EXPECT_EQ(cdg->GetIndex(60, 60), 1);
    EXPECT_EQ(cdg->GetBorderColor(), 2);
    EXPECT_EQ(cdg->GetHorizontalOffset(), 3);
    EXPECT_EQ(surface->Pixel(0, 0), 0xFF0000u);

    // The decoder cannot undo packets, so going back clears everything and plays the first 9000
    // packets again. State that survived the clearing would show here, since none of those packets
    // resets it.
    cdg->RenderTo(30000);
    EXPECT_EQ(cdg->GetIndex(60, 60), 0);
    EXPECT_EQ(cdg->GetIndex(0, 0), 0);
    EXPECT_EQ(cdg->GetBorderColor(), 0);
    EXPECT_EQ(cdg->GetHorizontalOffset(), 0);
    EXPECT_EQ(cdg->GetVerticalOffset(), 0);
    EXPECT_EQ(cdg->GetColor(1), kWhite) << "the colours from the start are replayed";
    EXPECT_EQ(surface->Pixel(0, 0), 0u);
    EXPECT_EQ(surface->Pixel(60, 60), 0u);

    // Forward again shows the later picture once more.
    cdg->RenderTo(60000);
    // The frame shows at (x, y) the index at (x + 3, y + 5), so the tile's corner at (60, 60)
    // appears at (57, 55).
    EXPECT_EQ(surface->Pixel(60 - 3, 60 - 5), kWhite);
}

// Coordinates are those of the index image, where tiles start at multiples of 6 and 12 and the
// border band takes 6 columns at each side and 12 rows at top and bottom.
TEST_F(CdgDecoder, InstructionsOnTheIndexImage)
{
    struct Check {
        int x, y, index;
    };
    // Of each line only the low six bits count, the highest of them being the left pixel. Even
    // lines set only the leftmost pixel and odd lines only the rightmost.
    TileLines pattern{};
    for (size_t j = 0; j < pattern.size(); ++j)
        pattern[j] = j % 2 ? 0x01 : 0xE0; // 0xE0: only bit 5 of the low six counts
    // Bits above a field are ignored: colour 0xF7 is 7, row 0x21 is 1, column 0x42 is 2 and
    // command 0x49 is 9. Rows run from 0 to 17 and columns from 0 to 49; a tile beyond them is
    // dropped, not wrapped or clipped. XOR combines colour numbers, so 5 with 3 gives 6. A memory
    // preset with a repeat number other than 0 leaves the indexes alone and sets only the border
    // colour.
    struct Case {
        const char* name;
        std::vector<Packet> packets;
        std::vector<Check> checks;
        int border;
    } cases[] = {
        {"memory preset fills all", {memoryPreset(5)}, {{0, 0, 5}, {150, 100, 5}, {299, 215, 5}}, 5},
        {"memory preset high bits", {memoryPreset(0xF5, 0xF0)}, {{150, 100, 5}}, 5},
        {"memory preset repeat", {memoryPreset(2), memoryPreset(7, 3)}, {{0, 0, 2}, {150, 100, 2}}, 7},
        {"border preset band",
         {memoryPreset(1), borderPreset(4)},
         {{0, 100, 4},
          {5, 100, 4},
          {6, 100, 1},
          {293, 100, 1},
          {294, 100, 4},
          {299, 100, 4},
          {150, 11, 4},
          {150, 12, 1},
          {150, 203, 1},
          {150, 204, 4},
          {0, 0, 4},
          {299, 215, 4}},
         4},
        {"tile normal",
         {memoryPreset(9), tile(0xF3, 0xF7, 1, 2, pattern)},
         {{12, 12, 7},
          {13, 12, 3},
          {17, 12, 3},
          {12, 13, 3},
          {17, 13, 7},
          {12, 23, 3},
          {17, 23, 7},
          {11, 12, 9},
          {18, 12, 9},
          {12, 11, 9},
          {12, 24, 9}},
         9},
        {"tile row and column masks", {solidTile(6, 0x21, 0x42)}, {{12, 12, 6}, {17, 23, 6}}, 0},
        {"last tile drawn", {solidTile(6, 17, 49)}, {{294, 204, 6}, {299, 215, 6}, {293, 215, 0}, {299, 203, 0}}, 0},
        {"row past the last ignored", {solidTile(6, 18, 0)}, {{0, 215, 0}, {5, 215, 0}}, 0},
        {"column past the last ignored", {solidTile(6, 0, 50)}, {{299, 0, 0}, {0, 0, 0}}, 0},
        {"tile xor", {memoryPreset(5), solidTile(3, 2, 2, true)}, {{12, 24, 6}, {17, 35, 6}, {18, 24, 5}}, 5},
        {"xor colour 0 too", {memoryPreset(5), tile(1, 2, 0, 0, TileLines{}, true)}, {{0, 0, 4}}, 5},
        {"transparent colour does nothing", {memoryPreset(5), packet(kTransparent, {3, 3, 3})}, {{150, 100, 5}}, 5},
        {"unknown instruction ignored", {memoryPreset(5), packet(3, {1}), packet(63, {1})}, {{150, 100, 5}}, 5},
        {"command 0x49 acted on", {packet(kMemoryPreset, {4}, 0x49)}, {{150, 100, 4}}, 4},
        {"instruction 0xC1 acted on", {packet(0xC1, {4})}, {{150, 100, 4}}, 4},
        {"extended graphics ignored", {packet(kMemoryPreset, {4}, 10)}, {{150, 100, 0}}, 0},
        {"other commands ignored",
         {packet(kMemoryPreset, {4}, 0), packet(kMemoryPreset, {4}, 8), packet(kMemoryPreset, {4}, 0x0B),
          packet(kMemoryPreset, {4}, 0x19)},
         {{150, 100, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.packets);
        for (const Check& k : c.checks)
            EXPECT_EQ(cdg->GetIndex(k.x, k.y), k.index) << "at " << k.x << "," << k.y;
        EXPECT_EQ(cdg->GetBorderColor(), c.border);
    }
}

TEST_F(CdgDecoder, ColourTable)
{
    // Six bits of each byte count: a holds red and the upper half of green, b the lower half of
    // green and blue. Each 4-bit level is multiplied by 17. For 0x08, 0x25 red is 2, green 2 and
    // blue 5, which gives 0x222255.
    struct Case {
        uint8_t a, b;
        uint32_t pixel;
    } cases[] = {
        {0x3F, 0x3F, 0xFFFFFF}, {0x00, 0x0F, 0x0000FF}, {0x3C, 0x00, 0xFF0000}, {0x03, 0x30, 0x00FF00},
        {0x08, 0x25, 0x222255}, {0xFF, 0xFF, 0xFFFFFF}, {0xC0, 0xC0, 0x000000},
    };
    for (int half : {0, 1}) {
        for (const Case& c : cases) {
            // The case's pair at entry 3 of the half, zeros elsewhere.
            Packet p = packet(half ? kColorsHigh : kColorsLow, {});
            // The data starts at byte 4 of the packet and each colour takes two bytes, so entry 3
            // sits at data bytes 6 and 7.
            p[4 + 6] = c.a;
            p[4 + 7] = c.b;
            play({p});
            EXPECT_EQ(cdg->GetColor(8 * half + 3), c.pixel) << int(c.a) << "," << int(c.b);
            // The same entry in the other half must stay black, which shows that each instruction
            // writes only its own eight colours.
            EXPECT_EQ(cdg->GetColor(8 * (1 - half) + 3), 0u);
        }
    }
}

TEST_F(CdgDecoder, ComposesBorderAndPictureThroughTheColourTable)
{
    std::array<Rgb4, 8> low{};
    low[2] = {15, 0, 0};
    std::array<Rgb4, 8> high{};
    high[1] = {0, 0, 15}; // entry 9
    // The picture uses entry 9 from the high half and the border entry 2 from the low half, so
    // both colour packets are needed for the expected frame.
    std::vector<Packet> packets{colours(0, low), colours(1, high), memoryPreset(9), borderPreset(2)};
    play(packets);
    EXPECT_EQ(surface->Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(surface->Pixel(5, 100), 0xFF0000u);
    // The picture area runs from (6, 12) to (293, 203); the checks lie on both sides of its edges.
    EXPECT_EQ(surface->Pixel(6, 12), 0x0000FFu);
    EXPECT_EQ(surface->Pixel(293, 203), 0x0000FFu);
    EXPECT_EQ(surface->Pixel(294, 203), 0xFF0000u);
    EXPECT_EQ(surface->Pixel(150, 204), 0xFF0000u);

    // A new colour table recolours the whole frame at the next composition;
    // a border colour change recolours the whole border.
    low[2] = {0, 15, 0};
    // The list grows and is played again from the start in a new file, so the earlier packets set
    // up the state that the new one changes.
    packets.push_back(colours(0, low));
    play(packets);
    EXPECT_EQ(surface->Pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(surface->Pixel(150, 215), 0x00FF00u);
    EXPECT_EQ(surface->Pixel(150, 100), 0x0000FFu);

    packets.push_back(memoryPreset(9, 1)); // a repeat: the border colour only
    play(packets);
    EXPECT_EQ(surface->Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(surface->Pixel(299, 215), 0x0000FFu);
    // The stored band still holds 2 while the frame shows colour 9 there: the border is drawn from
    // the border colour and not from the indexes beneath it.
    EXPECT_EQ(cdg->GetIndex(0, 0), 2);
}

TEST_F(CdgDecoder, OffsetsMoveThePictureAndReachTheBand)
{
    // A white tile at columns 6-11, rows 12-23 and one in the corner band
    // (columns 294-299, rows 204-215), shown through the largest offsets.
    play({whiteAsOne(), solidTile(1, 1, 1), solidTile(1, 17, 49), scroll(0, 0x07, 0x0F, true)});
    // The scroll asks for 7 and 15, but an offset is held below the tile size, at 5 and 11. With
    // these limits the last visible pixel (293, 203) reads index (298, 214), still inside the 300
    // x 216 image.
    EXPECT_EQ(cdg->GetHorizontalOffset(), 5);
    EXPECT_EQ(cdg->GetVerticalOffset(), 11);
    EXPECT_EQ(surface->Pixel(6, 12), kWhite);    // index at 11, 23
    EXPECT_EQ(surface->Pixel(7, 12), 0u);        // index at 12, 23
    EXPECT_EQ(surface->Pixel(6, 13), 0u);        // index at 11, 24
    EXPECT_EQ(surface->Pixel(293, 203), kWhite); // index at 298, 214
    EXPECT_EQ(surface->Pixel(289, 193), kWhite); // index at 294, 204
    EXPECT_EQ(surface->Pixel(288, 193), 0u);

    // Without offsets the band stays hidden.
    play({whiteAsOne(), solidTile(1, 17, 49)});
    // The corner tile was drawn into the band, so no pixel of the visible area may show it. ASSERT
    // stops at the first wrong pixel instead of reporting thousands.
    for (int y = 12; y < 204; ++y)
        for (int x = 6; x < 294; ++x)
            ASSERT_EQ(surface->Pixel(x, y), 0u) << x << "," << y;
}

TEST_F(CdgDecoder, XorTwiceIsTheIdentity)
{
    // The fixed seed makes the same build draw the same tiles on each run.
    std::mt19937 rng(7);
    std::vector<Packet> packets{memoryPreset(3)};
    for (int i = 0; i < 60; ++i) {
        TileLines lines;
        for (auto& l : lines)
            l = uint8_t(rng());
        packets.push_back(tile(int(rng() % 16), int(rng() % 16), int(rng() % 18), int(rng() % 50), lines));
    }
    play(packets);
    const std::vector<uint8_t> before = image();

    TileLines lines;
    for (auto& l : lines)
        l = uint8_t(rng());
    // Colours 5 and 10 are both non-zero, so the XOR changes every pixel of the tile whatever the
    // random lines are. That keeps the inequality below from depending on chance.
    const Packet x = tile(5, 10, 4, 7, lines, true);
    packets.push_back(x);
    play(packets);
    EXPECT_NE(image(), before);
    packets.push_back(x);
    play(packets);
    EXPECT_EQ(image(), before);
}

// A coarse scroll moves the stored image by a whole tile, 6 columns or 12 rows. Copy brings the
// part that leaves back in on the opposite side, while preset fills the freed strip with its
// colour.
TEST_F(CdgDecoder, ScrollPresetAndCopy)
{
    // Tile A in the top-left corner (colour 1), B in the bottom-right corner
    // (colour 2), C inside at columns 60-65, rows 60-71 (colour 3).
    const std::vector<Packet> start{solidTile(1, 0, 0), solidTile(2, 17, 49), solidTile(3, 5, 10)};
    struct Check {
        int x, y;
        int copy, preset; // index after Scroll Copy, after Scroll Preset with colour 9
    };
    // Bits 4 and 5 of h and v choose the direction and the low bits give the offset: 0x15 moves
    // right with offset 5, 0x2F moves up with 15 held to 11. Moving right takes B from columns
    // 294-299 to 0-5 with copy, so (0, 204) is 2, but 9 with preset. Step 3, as in 0x33, moves
    // nothing yet still sets its offset. The offsets change only the composed frame, so the index
    // checks ignore them.
    struct Case {
        const char* name;
        int h, v;
        int hOffset, vOffset;
        std::vector<Check> checks;
    } cases[] = {
        {"right",
         0x10,
         0x00,
         0,
         0,
         {{66, 60, 3, 3}, {60, 60, 0, 0}, {6, 0, 1, 1}, {0, 204, 2, 9}, {5, 0, 0, 9}, {0, 100, 0, 9}}},
        {"left",
         0x20,
         0x00,
         0,
         0,
         {{54, 60, 3, 3}, {65, 60, 0, 0}, {294, 0, 1, 9}, {288, 204, 2, 2}, {299, 100, 0, 9}}},
        {"down", 0x00, 0x10, 0, 0, {{60, 72, 3, 3}, {60, 60, 0, 0}, {0, 12, 1, 1}, {294, 0, 2, 9}, {150, 11, 0, 9}}},
        {"up", 0x00, 0x20, 0, 0, {{60, 48, 3, 3}, {60, 59, 3, 3}, {0, 204, 1, 9}, {294, 192, 2, 2}, {150, 215, 0, 9}}},
        {"right and down",
         0x10,
         0x10,
         0,
         0,
         {{66, 72, 3, 3}, {0, 0, 2, 9}, {6, 12, 1, 1}, {150, 5, 0, 9}, {2, 100, 0, 9}}},
        {"right with offset", 0x15, 0x00, 5, 0, {{66, 60, 3, 3}, {0, 204, 2, 9}}},
        {"up with offset", 0x00, 0x2F, 0, 11, {{60, 48, 3, 3}, {0, 204, 1, 9}}},
        {"offsets only", 0x07, 0x0F, 5, 11, {{60, 60, 3, 3}, {0, 0, 1, 1}, {299, 215, 2, 2}}},
        {"step 3 does not move", 0x33, 0x3A, 3, 10, {{60, 60, 3, 3}, {0, 0, 1, 1}, {299, 215, 2, 2}}},
        {"high bits ignored", 0xC0, 0xC0, 0, 0, {{60, 60, 3, 3}, {0, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        for (bool copy : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (copy ? " copy" : " preset"));
            std::vector<Packet> packets = start;
            // The colour 0xF9 counts as 9. It is sent with copy too, where it must not appear in
            // the image.
            packets.push_back(scroll(0xF9, c.h, c.v, copy));
            play(packets);
            for (const Check& k : c.checks)
                EXPECT_EQ(cdg->GetIndex(k.x, k.y), copy ? k.copy : k.preset) << "at " << k.x << "," << k.y;
            EXPECT_EQ(cdg->GetHorizontalOffset(), c.hOffset);
            EXPECT_EQ(cdg->GetVerticalOffset(), c.vOffset);
        }
    }
}

TEST_F(CdgDecoder, ScrollCopyAroundTheWholeScreenRestoresTheImage)
{
    std::vector<Packet> packets{solidTile(1, 0, 0), solidTile(2, 17, 49), solidTile(3, 5, 10)};
    play(packets);
    const std::vector<uint8_t> before = image();
    // 50 moves of 6 columns make the full width of 300, and 18 moves of 12 rows the full height of
    // 216. The wrap covers the whole image, hidden band included, or the corner tiles would be
    // lost on the way.
    for (int i = 0; i < 50; ++i)
        packets.push_back(scroll(0, 0x10, 0, true));
    for (int i = 0; i < 18; ++i)
        packets.push_back(scroll(0, 0, 0x20, true));
    play(packets);
    EXPECT_EQ(image(), before);
}

TEST_F(CdgDecoder, TruncatedLastPacketIsNeverActedOn)
{
    // 300 packets, then a memory preset cut one byte short: its used bytes are
    // all there, yet it is no packet.
    const Packet cut = memoryPreset(5);
    open(std::vector<Packet>(300, empty()), std::string(reinterpret_cast<const char*>(cut.data()), 23));
    // The 23 extra bytes add nothing: 300 whole packets are 1000 ms.
    EXPECT_EQ(cdg->GetLength(), 1000);
    // Far past the end, so the fragment would be read if it counted as a packet.
    cdg->RenderTo(5000);
    EXPECT_EQ(cdg->GetPacketsTaken(), 300);
    EXPECT_EQ(cdg->GetIndex(150, 100), 0);
    EXPECT_EQ(cdg->GetBorderColor(), 0);
    // Still nothing after a replay.
    cdg->RenderTo(100);
    cdg->RenderTo(5000);
    EXPECT_EQ(cdg->GetPacketsTaken(), 300);
    EXPECT_EQ(cdg->GetBorderColor(), 0);
}

TEST_F(CdgDecoder, FileThatShrinksWhileOpenEndsCleanly)
{
    std::vector<Packet> packets(3000, empty());
    // Packet 50 lies within the part that survives the cut and packet 2000 beyond it.
    packets[50] = memoryPreset(4);
    packets[2000] = memoryPreset(7);
    const std::string path = write(packets);
    ASSERT_TRUE(cdg->Open(path));
    cdg->RenderTo(1000);
    EXPECT_EQ(cdg->GetPacketsTaken(), 300);

    // Leaves 100 whole packets and a 10-byte fragment while the decoder still has the file open
    // with its old length.
    fs::resize_file(path, 100 * 24 + 10);
    cdg->RenderTo(10000);
    // Playback had already passed the cut, so the exact count is left open; the border colour
    // shows that packet 2000 was not acted on.
    EXPECT_LE(cdg->GetPacketsTaken(), 3000);
    EXPECT_NE(cdg->GetBorderColor(), 7);

    // A replay reads what is left, and not the fragment.
    cdg->RenderTo(5000);
    // 5000 ms would be 1500 packets, but only the 100 whole ones are left; packet 50 among them
    // sets colour 4.
    EXPECT_EQ(cdg->GetPacketsTaken(), 100);
    EXPECT_EQ(cdg->GetIndex(150, 100), 4);

    fs::resize_file(path, 0);
    // Going back to 0 forces a replay, so the next call starts from the now empty file and the
    // frame stays cleared.
    cdg->RenderTo(0);
    cdg->RenderTo(5000);
    EXPECT_EQ(cdg->GetPacketsTaken(), 0);
    EXPECT_EQ(surface->Pixel(150, 100), 0u);
}

TEST_F(CdgDecoder, OpenAgainClearsAndOpensAnew)
{
    // Leaves a white picture and a changed colour table, so that whatever the second Open() fails
    // to clear shows below.
    play({whiteAsOne(), memoryPreset(1)});
    EXPECT_EQ(surface->Pixel(150, 100), kWhite);
    const std::string second = write(std::vector<Packet>(600, empty()));
    ASSERT_TRUE(cdg->Open(second));
    EXPECT_EQ(cdg->GetLength(), 2000);
    EXPECT_EQ(cdg->GetCurrentTime(), 0);
    EXPECT_EQ(cdg->GetIndex(150, 100), 0);
    EXPECT_EQ(cdg->GetColor(1), 0u);
    EXPECT_EQ(surface->Pixel(150, 100), 0u);
    cdg->RenderTo(2000);
    EXPECT_EQ(cdg->GetPacketsTaken(), 600);
}

TEST(CdgSurface, VideoFrameSurfacePixelIsRgb)
{
    VideoFrameSurface s;
    // A pixel is 0x00RRGGBB, with red in the higher bits and the top byte zero.
    EXPECT_EQ(s.MakePixel(0x12, 0x34, 0x56), 0x123456u);
    const uint32_t p = s.MakePixel(255, 128, 1);
    const auto* b = reinterpret_cast<const uint8_t*>(&p);
    EXPECT_EQ(b[0], 1); // blue first when stored little-endian
    EXPECT_EQ(b[1], 128);
    EXPECT_EQ(b[2], 255);
    EXPECT_EQ(b[3], 0);
}

TEST(CdgSurface, DestroyingTheDecoderClearsItsSurface)
{
    VideoFrameSurface s;
    {
        // The inner scope destroys the decoder while the surface is still alive. The destructor
        // writes to the surface, so a bound surface has to outlive its decoder.
        CDGFile cdg;
        cdg.SetSurface(&s);
        s.pixels.fill(0x777777);
    }
    EXPECT_EQ(s.Pixel(0, 0), 0u);
    EXPECT_EQ(s.Pixel(299, 215), 0u);
}
