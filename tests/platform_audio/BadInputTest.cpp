// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Files that are not what they claim get an error code, never a crash; a
// cut-off file either fails or plays exactly the length it reports.
#include "AudioFixtures.h"
#include "AudioTestEnv.h"

#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"
#include "platform/audio/FileProbe.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

// A namespace of the file's own: batched with other tests, its helpers stay its own.
namespace bad_input_test {

using namespace audiotest;

namespace {

using Creator = HSTREAM (*)(BOOL, const void*, QWORD, QWORD, DWORD);

// Gives the stream creators files that are missing, damaged, wrongly named or of an odd format,
// and checks the error code or the length they report. A table case pairs a creator with a
// function that puts the file on disk, and one test opens it both for decoding and for playing.
// Further tests compare a wrongly named file with its properly named twin, turn creation errors
// into causes for the user, and send unusual rates and channel counts through tempo and beat
// detection. The error code belongs to the latest library call, so it has to be read before
// another one is made.
struct BadCase {
    const char* name;
    const char* file;
    Creator create;
    std::function<void(const std::string& path, const std::string& dir)> make;
    int error; // 0: a cut-off file, which may open
};

// GoogleTest finds this by the argument's type and uses it in failure messages; without it, it
// would print the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// The kept size is rounded down. One second of 16-bit stereo is about 176400 bytes, so keeping
// 0.0003 of it leaves some 52 bytes: a 44-byte WAV header and about two frames.
std::string cut(const std::string& bytes, double keep) { return bytes.substr(0, size_t(double(bytes.size()) * keep)); }

// A valid file of one format written to `path`.
void wav(const std::string& p) { writeWav16(p, sweep(1.0)); }
void mp3(const std::string& p) { encodeMp3(p, sweep(1.0)); }
void flac(const std::string& p) { writeFlac(p, sweep(1.0)); }
// Null for the reason is accepted by ffmpegEncode, here and in the two makers below.
void m4a(const std::string& p) { ffmpegEncode(p, sweep(1.0), "aac", "ipod", 128000, nullptr, nullptr); }
// The same codec as the M4A, but as a bare run of ADTS frames, each with its own header, instead
// of an MP4 container.
void adts(const std::string& p) { ffmpegEncode(p, sweep(1.0), "aac", "adts", 128000, nullptr, nullptr); }
void wma(const std::string& p) { ffmpegEncode(p, sweep(1.0), "wmav2", "asf", 128000, nullptr, nullptr); }

// Writes a valid file under another name, then puts its bytes (or part of them) at `path`.
std::function<void(const std::string&, const std::string&)> as(void (*maker)(const std::string&), double keep = 1.0)
{
    // Both values are captured by copy, because the function runs inside a test, long after the
    // table was built.
    return [maker, keep](const std::string& path, const std::string& dir) {
        // The neutral name does no harm: the makers choose the format by argument or by program,
        // not by the extension.
        const std::string source = dir + "/source.bin";
        maker(source);
        testsupport::writeFile(path, cut(testsupport::readFile(source), keep));
    };
}

void nothing(const std::string&, const std::string&) {}
void empty(const std::string& p, const std::string&) { testsupport::writeFile(p, ""); }
// The path exists but is no file, which must be reported like a missing one.
void folder(const std::string& p, const std::string&) { std::filesystem::create_directory(p); }
void text(const std::string& p, const std::string&) { testsupport::writeFile(p, "This is not a song.\r\n"); }
void noise(const std::string& p, const std::string&)
{
    // The fixed seed gives the same bytes on every run. Among 200000 random bytes about one place
    // in 2048, so nearly a hundred, looks like the sync bits of an MPEG frame; a decoder that
    // trusts a single match would take this for music.
    std::mt19937 random(42);
    std::string bytes(200000, '\0');
    for (char& c : bytes)
        c = char(random());
    testsupport::writeFile(p, bytes);
}

// Three groups: what cannot be read expects the open error, what can be read but not recognised
// expects the format-of-file error, and the cut-off files have 0 because both outcomes are
// allowed. The creators for one format must refuse even a valid file of another. The unknown
// extension holds a proper WAV and is still expected to be refused.
const BadCase kCases[] = {
    {"MissingFile", "gone.mp3", BASS_StreamCreateFile, nothing, BASS_ERROR_FILEOPEN},
    {"MissingFlac", "gone.flac", BASS_FLAC_StreamCreateFile, nothing, BASS_ERROR_FILEOPEN},
    {"MissingM4a", "gone.m4a", BASS_AAC_StreamCreateFile, nothing, BASS_ERROR_FILEOPEN},
    {"MissingWma", "gone.wma", BASS_WMA_StreamCreateFile, nothing, BASS_ERROR_FILEOPEN},
    {"Directory", "folder.mp3", BASS_StreamCreateFile, folder, BASS_ERROR_FILEOPEN},
    {"DirectoryWma", "folder.wma", BASS_WMA_StreamCreateFile, folder, BASS_ERROR_FILEOPEN},
    {"EmptyMp3", "empty.mp3", BASS_StreamCreateFile, empty, BASS_ERROR_FILEFORM},
    {"EmptyWav", "empty.wav", BASS_StreamCreateFile, empty, BASS_ERROR_FILEFORM},
    {"EmptyFlac", "empty.flac", BASS_FLAC_StreamCreateFile, empty, BASS_ERROR_FILEFORM},
    {"EmptyM4a", "empty.m4a", BASS_AAC_StreamCreateFile, empty, BASS_ERROR_FILEFORM},
    {"EmptyWma", "empty.wma", BASS_WMA_StreamCreateFile, empty, BASS_ERROR_FILEFORM},
    {"TextAsMp3", "text.mp3", BASS_StreamCreateFile, text, BASS_ERROR_FILEFORM},
    {"NoiseAsMp3", "noise.mp3", BASS_StreamCreateFile, noise, BASS_ERROR_FILEFORM},
    {"NoiseAsAac", "noise.aac", BASS_AAC_StreamCreateFile, noise, BASS_ERROR_FILEFORM},
    {"Mp3ThroughFlac", "mp3.flac", BASS_FLAC_StreamCreateFile, as(mp3), BASS_ERROR_FILEFORM},
    {"WavThroughAac", "wav.m4a", BASS_AAC_StreamCreateFile, as(wav), BASS_ERROR_FILEFORM},
    {"WmaThroughAac", "wma.m4a", BASS_AAC_StreamCreateFile, as(wma), BASS_ERROR_FILEFORM},
    {"M4aThroughWma", "m4a.wma", BASS_WMA_StreamCreateFile, as(m4a), BASS_ERROR_FILEFORM},
    {"UnknownExtension", "song.xyz", BASS_StreamCreateFile, as(wav), BASS_ERROR_FILEFORM},
    {"CutWav", "cut.wav", BASS_StreamCreateFile, as(wav, 0.5), 0},
    {"CutMp3", "cut.mp3", BASS_StreamCreateFile, as(mp3, 0.5), 0},
    {"CutFlac", "cut.flac", BASS_FLAC_StreamCreateFile, as(flac, 0.5), 0},
    {"CutM4a", "cut.m4a", BASS_AAC_StreamCreateFile, as(m4a, 0.5), 0},
    {"CutAac", "cut.aac", BASS_AAC_StreamCreateFile, as(adts, 0.5), 0},
    {"CutWma", "cut.wma", BASS_WMA_StreamCreateFile, as(wma, 0.5), 0},
    {"WavHeaderOnly", "header.wav", BASS_StreamCreateFile, as(wav, 0.0003), 0},
};

class BadInputTest : public AudioTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputTest, GetsAnErrorCodeOrPlaysWhatItReports)
{
    const BadCase& c = GetParam();
    const std::string path = m_dir.file(c.file);
    c.make(path, m_dir.str());
    // A decoding stream first, then one for the output device, since both ways of opening must
    // agree on the error.
    for (const DWORD flags : {BASS_STREAM_DECODE, DWORD(0)}) {
        const HSTREAM s = c.create(FALSE, path.c_str(), 0, 0, flags);
        if (c.error != 0) {
            EXPECT_EQ(s, 0u);
            EXPECT_EQ(BASS_ErrorGetCode(), c.error);
            continue;
        }
        // A cut-off file may be refused, but only with this one code.
        if (s == 0) {
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
            continue;
        }
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(s, &info));
        // The length is in bytes of 16-bit samples, as no float flag was given at creation: 88200
        // bytes of stereo are 22050 frames.
        const QWORD frames = BASS_ChannelGetLength(s, BASS_POS_BYTE) / (2 * info.chans);
        EXPECT_GT(frames, 0u);
        if (flags == BASS_STREAM_DECODE) {
            // decodeAll returns one float per sample, so dividing by the channels gives frames,
            // which must match the reported length exactly even though the file ends early.
            EXPECT_EQ(decodeAll(s).size() / info.chans, frames);
            // Seeking back must work after the end was reached. Halving the frames before
            // multiplying keeps the position on a frame boundary: 22051 frames give frame 11025,
            // byte 44100 in stereo.
            EXPECT_TRUE(BASS_ChannelSetPosition(s, (frames / 2) * 2 * info.chans, BASS_POS_BYTE));
        } else {
            // Playing is only started; the stream is then freed while it may still be running.
            EXPECT_TRUE(BASS_ChannelPlay(s, FALSE));
        }
        EXPECT_TRUE(BASS_StreamFree(s));
    }
}

// Case names replace the running numbers in the test names. GoogleTest wants them unique and made
// of letters, digits and underscores, so new cases have to keep to that.
INSTANTIATE_TEST_SUITE_P(Files, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

class LyingNameTest : public AudioTest {};

// A file whose extension says another kind than its content (an MP3 saved as
// ".wav") opens by its content, with the content's exact length; a format's own
// creator still takes only its format.
TEST_F(LyingNameTest, AFileOpensByItsContentWhereADecoderTakesIt)
{
    const struct {
        const char* name;
        const char* trueName;
        void (*make)(const std::string&);
    } cases[] = {
        {"wav.mp3", "wav.wav", wav}, {"flac.mp3", "flac.flac", flac}, {"mp3.wav", "mp3.mp3", mp3},
        {"m4a.mp3", "m4a.m4a", m4a}, {"wma.wav", "wma.wma", wma},
    };
    for (const auto& c : cases) {
        const std::string truly = m_dir.file(c.trueName);
        c.make(truly);
        const std::string lying = m_dir.file(c.name);
        // Both files hold the same bytes, so a difference in the results can come only from the
        // name.
        testsupport::writeFile(lying, testsupport::readFile(truly));
        const HSTREAM reference = BASS_StreamCreateFile(FALSE, truly.c_str(), 0, 0, BASS_STREAM_DECODE);
        // Stops here if the properly named file does not open, as there would be nothing to
        // compare with.
        ASSERT_NE(reference, 0u) << c.trueName << ": " << BASS_ErrorGetCode();
        const HSTREAM s = BASS_StreamCreateFile(FALSE, lying.c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(s, 0u) << c.name << ": " << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_ChannelGetLength(s, BASS_POS_BYTE), BASS_ChannelGetLength(reference, BASS_POS_BYTE)) << c.name;
        // Decoding moves a stream to its end, so each is decoded once, after the lengths were
        // compared.
        EXPECT_EQ(decodeAll(s).size(), decodeAll(reference).size()) << c.name;
        BASS_StreamFree(s);
        BASS_StreamFree(reference);
    }
    const std::string mp3AsFlac = m_dir.file("mp3-through.flac");
    // Uses the MP3 that the loop above left in the folder, so that case has to stay in its list.
    testsupport::writeFile(mp3AsFlac, testsupport::readFile(m_dir.file("mp3.mp3")));
    EXPECT_EQ(BASS_FLAC_StreamCreateFile(FALSE, mp3AsFlac.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
}

// Why a file gave no stream, as the player tells it: from the creation's error
// and the file's first bytes.
TEST_F(LyingNameTest, TheCauseOfAFailedOpeningInPlainTerms)
{
    using audio::OpenFailure;
    // Starts as a WAV and goes on with filler, so the kind is recognised but the contents cannot
    // be used: damaged, not of another kind. The explicit lengths here and below keep the zero
    // bytes in the strings.
    auto riffGarbage = [](const std::string& p, const std::string&) {
        testsupport::writeFile(p, std::string("RIFF\x24\x10\0\0WAVEfmt ", 16) + std::string(200, '\x7f'));
    };
    // The opening bytes name a real sound format that the creator does not take, which tells
    // unsupported from damaged.
    auto aiff = [](const std::string& p, const std::string&) {
        testsupport::writeFile(p, std::string("FORM\0\0\x10\0AIFFCOMM", 16) + std::string(400, '\0'));
    };
    // A tag header as MP3 files have it, followed by a repeated letter that never forms the sync
    // bits of a frame.
    auto id3Garbage = [](const std::string& p, const std::string&) {
        testsupport::writeFile(p, std::string("ID3\x03\0\0\0\0\0\0", 10) + std::string(3000, 'q'));
    };
    // A well-formed WAV with one channel more than the eight that still open in the odd-format
    // test; one second is 44100 * 9 = 396900 samples.
    auto nineChannels = [](const std::string& p, const std::string&) {
        Pcm pcm;
        pcm.channels = 9;
        pcm.samples.assign(size_t(pcm.rate) * 9, 0.25f);
        writeWav16(p, pcm);
    };
    const struct {
        const char* file;
        Creator create;
        std::function<void(const std::string&, const std::string&)> make;
        OpenFailure cause;
    } cases[] = {
        {"gone.mp3", BASS_StreamCreateFile, nothing, OpenFailure::Unreadable},
        {"folder.wav", BASS_StreamCreateFile, folder, OpenFailure::Unreadable},
        {"empty.mp3", BASS_StreamCreateFile, empty, OpenFailure::Empty},
        {"text.mp3", BASS_StreamCreateFile, text, OpenFailure::NotItsKind},
        {"noise.wav", BASS_StreamCreateFile, noise, OpenFailure::NotItsKind},
        {"mp3.flac", BASS_FLAC_StreamCreateFile, as(mp3), OpenFailure::NotItsKind},
        {"broken.wav", BASS_StreamCreateFile, riffGarbage, OpenFailure::Damaged},
        {"broken.mp3", BASS_StreamCreateFile, id3Garbage, OpenFailure::Damaged},
        {"aiff.wav", BASS_StreamCreateFile, aiff, OpenFailure::Unsupported},
        {"nine.wav", BASS_StreamCreateFile, nineChannels, OpenFailure::Unsupported},
    };
    for (const auto& c : cases) {
        const std::string path = m_dir.file(c.file);
        c.make(path, m_dir.str());
        // The stream must be refused first, since the next line uses the error which that refusal
        // left behind.
        ASSERT_EQ(c.create(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE), 0u) << c.file;
        EXPECT_EQ(audio::openFailureOf(path, BASS_ErrorGetCode()), c.cause)
            << c.file << ", error " << BASS_ErrorGetCode();
    }
    // The same text file as in the loop, but with an error that has nothing to do with its
    // contents: the error code decides before the first bytes do.
    EXPECT_EQ(audio::openFailureOf(m_dir.file("text.mp3"), BASS_ERROR_INIT), OpenFailure::Other) << "no device";
}

} // namespace

namespace {

// Headers that claim odd sample formats: refused with the format error, or
// playing through the tempo chain and beat detection like any other song,
// never hanging the mixer or throwing out of a call.
struct FormatCase {
    int rate;
    int channels;
    // Whether creation is expected to succeed; if not, the test ends after checking the error.
    bool opens;
};

class OddFormatTest : public AudioTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(OddFormatTest, RefusedOrPlaysThroughTempoAndBpm)
{
    const FormatCase& c = GetParam();
    const std::string path = m_dir.file("odd.wav");
    Pcm pcm;
    pcm.rate = c.rate;
    pcm.channels = c.channels;
    // The minimum of 4 frames matters at 1 Hz, where one second would be a single frame. The
    // constant level gives the beat detection nothing to find.
    pcm.samples.assign(size_t(std::max(c.rate, 4)) * size_t(c.channels), 0.25f); // one second
    writeWav16(path, pcm);

    const HSTREAM decode = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    if (!c.opens) {
        EXPECT_EQ(decode, 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
        return;
    }
    ASSERT_NE(decode, 0u) << BASS_ErrorGetCode();
    // The flag hands the decoding stream over to the tempo stream, so freeing the song below frees
    // both.
    const HSTREAM song = BASS_FX_TempoCreate(decode, BASS_FX_FREESOURCE);
    ASSERT_NE(song, 0u) << BASS_ErrorGetCode();
    // Ten percent faster, so that the tempo processing really has work to do at these rates.
    ASSERT_TRUE(BASS_ChannelSetAttribute(song, BASS_ATTRIB_TEMPO, 10.0f));
    ASSERT_TRUE(BASS_ChannelPlay(song, FALSE));
    // Playback runs beside the test, so the position is polled for up to five seconds; a mixer
    // that hangs shows up here as a failure.
    EXPECT_TRUE(waitUntil([&] { return BASS_ChannelGetPosition(song, BASS_POS_BYTE) > 0; }));
    EXPECT_NE(BASS_ChannelIsActive(song), DWORD(-1));
    EXPECT_TRUE(BASS_StreamFree(song));

    // A fresh stream is needed, because the first one went with the song.
    const HSTREAM bpm = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(bpm, 0u);
    // Zero is expected in every case that opens: at the usual rates because a constant level has
    // no beat, below 8000 Hz because the detection refuses the format, as the next check tells
    // apart.
    EXPECT_EQ(BASS_FX_BPM_DecodeGet(bpm, 0.0, 1.0, 0, BASS_FX_BPM_MULT2 | BASS_FX_FREESOURCE, nullptr, nullptr), 0.0f);
    if (c.rate < 8000) {
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
    }
}

// The values sit on both sides of the limits: 99 Hz is refused and 100 Hz opens, eight channels
// open and nine are refused.
INSTANTIATE_TEST_SUITE_P(Headers, OddFormatTest,
                         ::testing::Values(FormatCase{1, 2, false}, FormatCase{99, 1, false}, FormatCase{100, 2, true},
                                           FormatCase{4000, 1, true}, FormatCase{384000, 2, true},
                                           FormatCase{768000, 8, true}, FormatCase{8000, 9, false}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             // Rate and channels together make the name, such as 100Hz2ch, so two
                             // cases must not share both.
                             return std::to_string(info.param.rate) + "Hz" + std::to_string(info.param.channels) + "ch";
                         });

} // namespace

} // namespace bad_input_test
