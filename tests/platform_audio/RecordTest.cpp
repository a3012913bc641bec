// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Recording from the "No sound" input, and encoding it through lame: devices
// and inputs, the life of a recording channel, the encoder's command line,
// files at awkward paths, and encoders that are missing or die.
#include "AudioTestEnv.h"

#include "platform/audio/BassEnc.h"
#include "platform/audio/Encoder.h"

#include <atomic>
#include <cmath>
#include <filesystem>

using namespace audiotest;

namespace {

// Every test in this fixture runs with recording device 0 already open, so the test bodies start
// channels on it straight away.
class RecordTest : public AudioTest {
protected:
    // The base set-up goes first, then the device is opened. A failed ASSERT here makes GoogleTest
    // skip the test body, so no test runs against a device that did not open; TearDown is still
    // called.
    void SetUp() override
    {
        AudioTest::SetUp();
        ASSERT_TRUE(BASS_RecordInit(0)) << BASS_ErrorGetCode();
    }
    void TearDown() override { BASS_RecordFree(); }

    // The helper that measures played time takes a recording handle as well. Tests poll it to wait
    // for an amount of captured sound instead of an amount of clock time.
    double recorded(HRECORD r) { return playedSeconds(r); }
};

TEST_F(RecordTest, DevicesAndTheirInput)
{
    BASS_DEVICEINFO info{};
    ASSERT_TRUE(BASS_RecordGetDeviceInfo(0, &info));
    EXPECT_STREQ(info.name, "No sound");
    EXPECT_TRUE(info.flags & BASS_DEVICE_ENABLED);
    EXPECT_TRUE(info.flags & BASS_DEVICE_INIT);
    // Device 0 was asked about above, so the walk starts at 1 and ends at the first number that is
    // refused. n is then the number of devices: with devices 0 and 1 it ends at 2, and the n + 5
    // below asks for device 7, which lies past the end.
    DWORD n = 1;
    while (BASS_RecordGetDeviceInfo(n, &info))
        ++n;
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    // SetUp has opened this device, so a second opening must be refused.
    EXPECT_FALSE(BASS_RecordInit(0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_FALSE(BASS_RecordInit(int(n) + 5));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);

    EXPECT_STREQ(BASS_RecordGetInputName(0), "Default");
    EXPECT_EQ(BASS_RecordGetInputName(1), nullptr);
    // Starts at a value that is no level, so the 1.0 expected below can only have been written by
    // the call.
    float level = -1;
    EXPECT_EQ(BASS_RecordGetInput(0, &level), 0u);
    EXPECT_EQ(level, 1.0f);
    // One call sets both the switch and the level. They come back apart: the switch in the return
    // value, the level through the pointer.
    ASSERT_TRUE(BASS_RecordSetInput(0, BASS_INPUT_OFF, 0.4f));
    EXPECT_EQ(BASS_RecordGetInput(0, &level), BASS_INPUT_OFF);
    EXPECT_FLOAT_EQ(level, 0.4f);
    // A level of -1 means "leave it as it is": the input is on again and still at 0.4.
    ASSERT_TRUE(BASS_RecordSetInput(0, BASS_INPUT_ON, -1));
    EXPECT_EQ(BASS_RecordGetInput(0, &level), 0u);
    EXPECT_FLOAT_EQ(level, 0.4f);
    // Input -1 is the master, with a level of its own next to that of input 0. Flags of 0 change
    // the level alone.
    ASSERT_TRUE(BASS_RecordSetInput(-1, 0, 0.8f));
    EXPECT_EQ(BASS_RecordGetInput(-1, &level), 0u);
    EXPECT_FLOAT_EQ(level, 0.8f);
    EXPECT_FALSE(BASS_RecordSetInput(1, BASS_INPUT_OFF, -1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    // Input 0 stood at 0.4 and the master at 0.8; both go back to full.
    ASSERT_TRUE(BASS_RecordSetInput(0, 0, 1.0f));
    ASSERT_TRUE(BASS_RecordSetInput(-1, 0, 1.0f));

    ASSERT_TRUE(BASS_RecordFree());
    EXPECT_FALSE(BASS_RecordFree());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(BASS_RecordGetInputName(0), nullptr);
    EXPECT_EQ(BASS_RecordStart(44100, 2, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    // Leaves the device open, as SetUp did, for TearDown to free.
    ASSERT_TRUE(BASS_RecordInit(0));
}

TEST_F(RecordTest, AChannelStartsPausedRunsInRealTimeAndStopsForGood)
{
    const HRECORD r = BASS_RecordStart(44100, 2, BASS_RECORD_PAUSE, nullptr, nullptr);
    ASSERT_NE(r, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelIsActive(r), BASS_ACTIVE_PAUSED);
    // Time passes but nothing may be captured, since the channel has not been started.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(BASS_ChannelGetPosition(r, BASS_POS_BYTE), 0u);
    // A recording has no end to measure, so the length is the all-ones error value.
    EXPECT_EQ(BASS_ChannelGetLength(r, BASS_POS_BYTE), QWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(r, &info));
    EXPECT_EQ(info.ctype, BASS_CTYPE_RECORD);
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);

    // The gain is also accepted on a recording. It cannot upset the checks for silence further
    // down, as zero times 0.9 is still zero.
    ASSERT_TRUE(BASS_ChannelSetAttribute(r, BASS_ATTRIB_VOLDSP, 0.9f));
    float gain = 0;
    ASSERT_TRUE(BASS_ChannelGetAttribute(r, BASS_ATTRIB_VOLDSP, &gain));
    EXPECT_FLOAT_EQ(gain, 0.9f);

    ASSERT_TRUE(BASS_ChannelStart(r));
    EXPECT_EQ(BASS_ChannelIsActive(r), BASS_ACTIVE_PLAYING);
    // The clock starts just after the channel does, so a little sound may already be in. That is
    // why 0.3 s of sound need only have taken 0.25 s.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return recorded(r) >= 0.3; }));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(wall, 0.25); // silence comes no faster than real time
    EXPECT_EQ(BASS_ChannelGetLevel(r), 0u);

    ASSERT_TRUE(BASS_ChannelPause(r));
    EXPECT_EQ(BASS_ChannelIsActive(r), BASS_ACTIVE_PAUSED);
    EXPECT_FALSE(BASS_ChannelPause(r));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    const QWORD held = BASS_ChannelGetPosition(r, BASS_POS_BYTE);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(BASS_ChannelGetPosition(r, BASS_POS_BYTE), held);

    // What was captured can be taken out, as 16-bit silence, up to what was recorded.
    std::vector<std::int16_t> data(44100 * 2, 1);
    // The buffer holds one second: 88200 samples, 176400 bytes. It was filled with ones, so zeros
    // must come from the call. After 0.3 s the count would be 52920 bytes, hence 26460 samples to
    // check.
    const DWORD got = BASS_ChannelGetData(r, data.data(), DWORD(data.size() * 2));
    EXPECT_EQ(got, held);
    EXPECT_TRUE(std::all_of(data.begin(), data.begin() + got / 2, [](std::int16_t s) { return s == 0; }));
    // The first read emptied the buffer, and a paused channel adds nothing.
    EXPECT_EQ(BASS_ChannelGetData(r, data.data(), DWORD(data.size() * 2)), 0u);

    ASSERT_TRUE(BASS_ChannelStop(r));
    EXPECT_EQ(BASS_ChannelIsActive(r), BASS_ACTIVE_STOPPED);
    // A stopped state alone could also mean a channel at rest; the error shows that the handle
    // itself is gone.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(RecordTest, AProcedureSeesTheDataAndCanStopTheRecording)
{
    // The procedure writes these while the test waits and polls, so they are atomic. The struct
    // has to outlive the recording, which holds a pointer to it.
    struct Seen {
        std::atomic<DWORD> bytes{0};
        std::atomic<HRECORD> handle{0};
    } seen;
    // Only a lambda without captures converts to a plain function pointer, so the state travels
    // through the user pointer.
    RECORDPROC* proc = [](HRECORD h, const void*, DWORD length, void* user) -> BOOL {
        auto* s = static_cast<Seen*>(user);
        s->handle = h;
        s->bytes += length;
        // At 176400 bytes a second, 44100 * 4 / 5 is 35280 bytes, or 0.2 s. Returning FALSE ends
        // the recording.
        return s->bytes < 44100 * 4 / 5 ? TRUE : FALSE; // stop after 0.2 s
    };
    const HRECORD r = BASS_RecordStart(0, 2, 0, proc, &seen);
    ASSERT_NE(r, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(r) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(seen.handle.load(), r);
    EXPECT_GE(seen.bytes.load(), 44100u * 4 / 5);
    // A frame is two channels of two bytes, and blocks never split one.
    EXPECT_EQ(seen.bytes.load() % 4, 0u);
    // Ended by its procedure, the recording keeps its handle, so an explicit stop still succeeds.
    ASSERT_TRUE(BASS_ChannelStop(r));
}

TEST_F(RecordTest, TwoSecondsThroughLameToAPathWithBlanksAndQuotes)
{
    const std::filesystem::path folder = m_dir.path() / "my recordings";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Dance \"live\" it's.mp3").string();
    // Paused at first, so the encoder is attached before any sound is captured and misses none of
    // it.
    const HRECORD r = BASS_RecordStart(44100, 2, BASS_RECORD_PAUSE, nullptr, nullptr);
    ASSERT_NE(r, 0u) << BASS_ErrorGetCode();
    // The first "-" makes lame read its standard input. The path must reach it as one argument
    // despite blanks and both kinds of quote.
    const HENCODE e = BASS_Encode_Start(r, ("lame - " + audio::encoderArgument(path)).c_str(), BASS_ENCODE_AUTOFREE,
                                        nullptr, nullptr);
    ASSERT_NE(e, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_Encode_IsActive(e), BASS_ACTIVE_ENCODER_PLAYING);

    // A pause in the middle: the same file goes on afterwards.
    ASSERT_TRUE(BASS_ChannelPlay(r, FALSE));
    ASSERT_TRUE(waitUntil([&] { return recorded(r) >= 1.0; }));
    ASSERT_TRUE(BASS_ChannelPause(r));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(BASS_ChannelPlay(r, FALSE));
    ASSERT_TRUE(waitUntil([&] { return recorded(r) >= 2.0; }));
    // Read before the stop, because the handle is invalid afterwards. Sound may still arrive
    // between the two calls, so this is a lower bound for the file.
    const double seconds = recorded(r);
    ASSERT_TRUE(BASS_ChannelStop(r));
    EXPECT_EQ(BASS_Encode_IsActive(e), BASS_ACTIVE_ENCODER_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE); // gone with its channel

    // Stopping has waited for lame: the file is complete.
    const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(s, &info));
    EXPECT_EQ(info.ctype, BASS_CTYPE_STREAM_MP3);
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);
    // Everything captured up to the stop is in the file; a loaded machine
    // may have let the recording run on a little past two seconds.
    const double inFile = BASS_ChannelBytes2Seconds(s, BASS_ChannelGetLength(s, BASS_POS_BYTE));
    EXPECT_GE(inFile, seconds - 0.02);
    // The room above covers sound captured after the reading and the padding an MP3 encoder adds.
    EXPECT_LT(inFile, seconds + 0.5);
    EXPECT_GE(seconds, 2.0);
    EXPECT_LT(seconds, 2.5);
    BASS_StreamFree(s);
}

TEST_F(RecordTest, EncoderProgramsThatCannotRunOrDie)
{
    const HRECORD r = BASS_RecordStart(44100, 2, BASS_RECORD_PAUSE, nullptr, nullptr);
    ASSERT_NE(r, 0u);
    const auto t0 = std::chrono::steady_clock::now();
    // A missing program must be reported by the start call itself, and promptly, not later through
    // a broken pipe.
    EXPECT_EQ(BASS_Encode_Start(r, "no-such-encoder-here - out.mp3", 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // Blanks split into no arguments at all, so there is no program to name.
    EXPECT_EQ(BASS_Encode_Start(r, "   ", 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(BASS_Encode_Start(0, "lame - x.mp3", 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    // A program that reads nothing and ends: the broken pipe stops the
    // recording (for the recorder to report), and the process lives on.
    const HENCODE e = BASS_Encode_Start(r, "true", 0, nullptr, nullptr);
    // The program exists, so starting it succeeds even though it exits at once. The failure shows
    // only when sound is written to it.
    ASSERT_NE(e, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(r, FALSE));
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(r) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(BASS_Encode_IsActive(e), BASS_ACTIVE_ENCODER_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK); // without AUTOFREE the handle stays until stopped
    ASSERT_TRUE(BASS_Encode_Stop(e));
    EXPECT_FALSE(BASS_Encode_Stop(e));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Like the encoder's, the recording's handle outlives the broken pipe and has to be stopped.
    ASSERT_TRUE(BASS_ChannelStop(r));

    // Only recordings are encoded.
    const std::string wav = m_dir.file("tone.wav");
    testsupport::writeSineWav(wav, 0.2);
    const HSTREAM s = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, BASS_STREAM_DECODE);
    // The stream is a valid handle, so the error is about its kind and not about the handle.
    EXPECT_EQ(BASS_Encode_Start(s, "lame - x.mp3", 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    BASS_StreamFree(s);
}

TEST(EncoderCommandLine, SplitsLikeAShellWithoutOne)
{
    using Args = std::vector<std::string>;
    struct Case {
        const char* line;
        Args args;
    };
    // Inside double quotes a backslash escapes a quote or another backslash but stays put before
    // other characters; outside quotes it is plain text. Quoted and bare pieces that touch join
    // up: pre"fix suf"fix is one argument. An unclosed quote runs to the end of the line, and an
    // empty pair still yields an argument.
    for (const Case& c : std::vector<Case>{
             {"lame - out.mp3", {"lame", "-", "out.mp3"}},
             {"  lame\t-  \"/my music/a b.mp3\" ", {"lame", "-", "/my music/a b.mp3"}},
             {"x 'a \"b' c\\d", {"x", "a \"b", "c\\d"}},
             {"x \"a\\\"b\\\\\" \"c\\d\"", {"x", "a\"b\\", "c\\d"}},
             {"x pre\"fix suf\"fix", {"x", "prefix suffix"}},
             {"x \"unclosed arg", {"x", "unclosed arg"}},
             {"x \"\"", {"x", ""}},
             {"   ", {}},
         }) {
        EXPECT_EQ(audio::Encoder::splitCommandLine(c.line), c.args) << c.line;
    }
    // Quoting and splitting must be inverses: whatever the path, even an empty one, it comes back
    // as exactly one unchanged argument.
    for (const std::string path : {"/plain/path.mp3", "/a b/c.mp3", "/q\"uote/it's.mp3", "C:\\dir\\x y.mp3", ""}) {
        EXPECT_EQ(audio::Encoder::splitCommandLine("lame - " + audio::encoderArgument(path)), (Args{"lame", "-", path}))
            << path;
    }
}

} // namespace
