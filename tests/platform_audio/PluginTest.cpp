// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Plug-ins: a test plug-in (plugin/SinePlugin.cpp) serves ".sine" and ".tone"
// files; its streams play, report their length, seek, end on an error, and
// are freed exactly once, never during their procedure. Streams fed by a
// procedure of the program's own.
#include "AudioTestEnv.h"

#include "platform/audio/BassFx.h"
#include "platform/audio/BassPlugin.h"

#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <random>

using namespace audiotest;

namespace {

// The build supplies this path. The layer and dlopen must be given the same one, so that the
// counters read belong to the copy that serves the streams.
const char* const kPlugin = MIRTAL_TEST_SINE_PLUGIN;

// The plug-in's counters.
struct Counters {
    // The totals run on from test to test because the library stays loaded, so tests compare them
    // with an earlier reading and not with fixed numbers.
    int (*made)();
    int (*freed)();
    int (*faults)();
    int (*live)();
};

// Every test here is also a leak check: TearDown compares the plug-in's counters after the body,
// so each stream a test creates must be freed before it returns.
class PluginTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // Static, because a second load of the same plug-in fails with BASS_ERROR_ALREADY; one
        // handle serves all tests in the process.
        static const HPLUGIN loaded = BASS_PluginLoad(kPlugin, 0);
        ASSERT_NE(loaded, 0u) << BASS_ErrorGetCode() << " " << kPlugin;
        m_plugin = loaded;
        // RTLD_NOLOAD finds the library only if it is already in memory, so this also proves that
        // the layer keeps it loaded.
        void* lib = dlopen(kPlugin, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        m_counters.made = reinterpret_cast<int (*)()>(dlsym(lib, "SinePlugin_Made"));
        m_counters.freed = reinterpret_cast<int (*)()>(dlsym(lib, "SinePlugin_Freed"));
        m_counters.faults = reinterpret_cast<int (*)()>(dlsym(lib, "SinePlugin_Faults"));
        m_counters.live = reinterpret_cast<int (*)()>(dlsym(lib, "SinePlugin_Live"));
        // This gives back only the reference taken above. The layer's own keeps the library, and
        // with it the function pointers, in place.
        dlclose(lib);
        ASSERT_TRUE(m_counters.made && m_counters.freed && m_counters.faults && m_counters.live);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_counters.faults(), 0);
        EXPECT_EQ(m_counters.live(), 0);
        EXPECT_EQ(m_counters.made(), m_counters.freed());
    }

    // The text holds the frequency, the length in seconds and, optionally, the time at which the
    // procedure reports an error: "440 2.0 0.5" claims two seconds and fails after half a second.
    std::string sineFile(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.file(name);
        testsupport::writeFile(path, text);
        return path;
    }

    HPLUGIN m_plugin = 0;
    Counters m_counters{};
};

// The expected value depends on the frame number alone, with phase 0 at frame 0 and a peak of 0.5,
// so samples can be checked after any seek without decoding what comes before.
double sineAt(double frequency, std::uint64_t frame)
{
    return 0.5 * std::sin(2 * M_PI * frequency * double(frame) / 44100);
}

TEST_F(PluginTest, LoadingChecksTheLibrary)
{
    EXPECT_EQ(BASS_PluginLoad(kPlugin, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_EQ(BASS_PluginLoad(m_dir.file("missing.so").c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // A file that exists but cannot be loaded as a library counts as not opened; the wrong-format
    // error is kept for a real library that lacks the entry.
    EXPECT_EQ(BASS_PluginLoad(sineFile("text.so", "not a library").c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // A library without a plug-in entry: the audio layer itself.
    const std::string layer = (std::filesystem::path(kPlugin).parent_path() / "libmirtalaudio.so").string();
    EXPECT_EQ(BASS_PluginLoad(layer.c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
}

TEST_F(PluginTest, AStreamPlaysToItsEndAndReportsItself)
{
    const std::string path = sineFile("a.sine", "440 1.0");
    const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(s, &info));
    EXPECT_EQ(info.ctype, 0x1f777u);
    EXPECT_EQ(info.plugin, m_plugin);
    EXPECT_EQ(info.origres, 16u); // filled in by the plug-in
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_STREQ(info.filename, path.c_str());
    const QWORD length = BASS_ChannelGetLength(s, BASS_POS_BYTE);
    // One second is 44100 frames of 4 bytes.
    EXPECT_EQ(length, 176400u);
    // A successful call must also clear the error code, as callers may look at it to tell a length
    // from a failure.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);

    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetLevel(s) > 15000; }));
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED; }, 10.0));
    EXPECT_EQ(BASS_ChannelGetPosition(s, BASS_POS_BYTE), length);
    // Played again from the start, through the plug-in's positioning.
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    EXPECT_EQ(BASS_ChannelIsActive(s), BASS_ACTIVE_PLAYING);
    const int freed = m_counters.freed();
    ASSERT_TRUE(BASS_StreamFree(s));
    // The count must have risen by the time the call returns, so the plug-in's stream is not left
    // to be freed later.
    EXPECT_EQ(m_counters.freed(), freed + 1);
    EXPECT_FALSE(BASS_StreamFree(s));
}

TEST_F(PluginTest, DecodingStreamsSeekToTheExactFrame)
{
    for (const DWORD format : {DWORD(0), BASS_SAMPLE_FLOAT}) {
        SCOPED_TRACE(format);
        // The upper-case extension checks that file names are matched to the plug-in without
        // regard to case.
        const std::string path = sineFile("b.TONE", "1000 0.5");
        const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE | format);
        ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
        // 16-bit output may be off by one step of 1/32767; float output has to match almost
        // exactly.
        const float step = format ? 1e-6f : 1.0f / 32767;
        // The fixed seed gives the same 40 positions on every run, so a failure can be repeated.
        std::mt19937 rng(3);
        for (int i = 0; i < 40; ++i) {
            const std::uint64_t at = std::uniform_int_distribution<std::uint64_t>(0, 22049)(rng);
            // Positions count 4 bytes a frame for the float stream as well, although its samples
            // are larger.
            ASSERT_TRUE(BASS_ChannelSetPosition(s, at * 4, BASS_POS_BYTE));
            EXPECT_EQ(BASS_ChannelGetPosition(s, BASS_POS_BYTE), at * 4);
            const std::vector<float> got = decodeFrames(s, 100, 2);
            // Near the end fewer frames remain: from frame 22000 of 22050 only 50 come back, which
            // is 100 values.
            ASSERT_EQ(got.size(), 2 * std::min<size_t>(100, 22050 - at));
            for (size_t f = 0; f < got.size() / 2; ++f)
                ASSERT_NEAR(got[2 * f], sineAt(1000, at + f), step) << "from frame " << at;
        }
        // The length itself is already out of range; the last valid frame is 22049.
        EXPECT_FALSE(BASS_ChannelSetPosition(s, 22050 * 4, BASS_POS_BYTE));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        ASSERT_TRUE(BASS_ChannelSetPosition(s, 22000 * 4, BASS_POS_BYTE));
        EXPECT_EQ(decodeAll(s).size(), 100u);
        float v[2] = {};
        // Once drained, the stream answers with an error and not with 0 bytes.
        EXPECT_EQ(BASS_ChannelGetData(s, v, sizeof v | BASS_DATA_FLOAT), DWORD(-1));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ENDED);
        BASS_StreamFree(s);
    }
}

TEST_F(PluginTest, AProcedureErrorEndsTheStreamCleanly)
{
    const std::string path = sineFile("c.sine", "440 2.0 0.5");
    const HSTREAM d = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(d, 0u);
    // The error comes at 0.5 s, so 22050 stereo frames are delivered and kept, although the file
    // claims 2 s.
    EXPECT_EQ(decodeAll(d).size(), 22050u * 2);
    EXPECT_EQ(BASS_ChannelIsActive(d), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelGetLength(d, BASS_POS_BYTE), 352800u); // what the plug-in says
    BASS_StreamFree(d);

    const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED; }, 10.0));
    // A played stream likewise stops where the data stopped, at 88200 bytes, and not at its
    // reported length.
    EXPECT_EQ(BASS_ChannelGetPosition(s, BASS_POS_BYTE), 22050u * 4);
    BASS_StreamFree(s);
}

TEST_F(PluginTest, EveryStreamIsFreedOnceAndNeverDuringItsProcedure)
{
    const std::string path = sineFile("d.sine", "330 3.0");
    std::mt19937 rng(11);
    const int before = m_counters.freed();
    for (int i = 0; i < 30; ++i) {
        const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        ASSERT_NE(s, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
        // The random wait lets the free fall at different points of the playback, including while
        // the procedure may be running. At 3 s the stream is far from its end.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 20)(rng)));
        ASSERT_TRUE(BASS_StreamFree(s));
    }
    // A decoding stream played through a tempo stream goes with it.
    for (int i = 0; i < 10; ++i) {
        const HSTREAM d = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        // With BASS_FX_FREESOURCE the tempo stream takes over the decoding stream. Freeing the
        // first frees both, so the later free of the source must fail.
        const HSTREAM t = BASS_FX_TempoCreate(d, BASS_FX_FREESOURCE);
        ASSERT_NE(t, 0u);
        ASSERT_TRUE(BASS_ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, 10.0f));
        ASSERT_TRUE(BASS_ChannelPlay(t, FALSE));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 20)(rng)));
        ASSERT_TRUE(BASS_StreamFree(t));
        EXPECT_FALSE(BASS_StreamFree(d));
    }
    // 30 streams played directly and 10 through a tempo stream: one free each.
    EXPECT_EQ(m_counters.freed(), before + 40);
}

TEST_F(PluginTest, AFailedCreationReportsThePluginsError)
{
    // The plug-in accepts the extension but not the content, and its own error code must reach the
    // caller.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, sineFile("bad.sine", "no numbers").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, m_dir.file("none.sine").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // A creator of its own never goes to the plug-in.
    EXPECT_EQ(BASS_FLAC_StreamCreateFile(FALSE, sineFile("e.sine", "440 1").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
}

// Built on AudioTest, since no plug-in stream is involved and the counters have nothing to check.
TEST_F(AudioTest, StreamsFedByAProcedureOfTheProgram)
{
    // Frame i holds i / 100000 on both sides; 5000 frames, then the end.
    struct Counter {
        // The procedure captures nothing and reaches this state through the user pointer, so the
        // object must outlive the stream; the stream is freed before the test returns.
        int next = 0;
    } counter;
    STREAMPROC* proc = [](HSTREAM, void* buffer, DWORD length, void* user) -> DWORD {
        auto* c = static_cast<Counter*>(user);
        auto* out = static_cast<float*>(buffer);
        DWORD n = 0;
        // A frame is two floats, 8 bytes. The loop stops at a full buffer or at frame 5000,
        // whichever comes first.
        for (; n < length / 8 && c->next < 5000; ++n, ++c->next)
            out[2 * n] = out[2 * n + 1] = float(c->next) / 100000;
        // The end flag shares the return value with the byte count, so the last frames and the end
        // arrive in one call and those frames must still be delivered.
        return n * 8 | (c->next == 5000 ? BASS_STREAMPROC_END : 0);
    };
    const HSTREAM s = BASS_StreamCreate(44100, 2, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT, proc, &counter);
    ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
    const std::vector<float> all = decodeAll(s);
    ASSERT_EQ(all.size(), 10000u);
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], float(i / 2) / 100000);
    // The layer cannot know when a procedure will end, so there is no length, and not even a seek
    // to the start is allowed.
    EXPECT_EQ(BASS_ChannelGetLength(s, BASS_POS_BYTE), QWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    EXPECT_FALSE(BASS_ChannelSetPosition(s, 0, BASS_POS_BYTE));
    BASS_StreamFree(s);

    // Without a procedure: a stream with nothing in it.
    const HSTREAM dummy = BASS_StreamCreate(44100, 2, 0, nullptr, nullptr);
    ASSERT_NE(dummy, 0u);
    float v = 0;
    EXPECT_EQ(BASS_ChannelGetData(dummy, &v, sizeof v), DWORD(-1));
    ASSERT_TRUE(BASS_ChannelPlay(dummy, FALSE));
    // With nothing to play, the stream must come to a stop by itself and not stay active for ever.
    EXPECT_TRUE(waitUntil([&] { return BASS_ChannelIsActive(dummy) == BASS_ACTIVE_STOPPED; }));
    BASS_StreamFree(dummy);
    // Zero channels are refused as a bad format even when there is no procedure.
    EXPECT_EQ(BASS_StreamCreate(44100, 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
}

} // namespace
