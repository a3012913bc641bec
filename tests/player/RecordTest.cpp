// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The recorder on the silent input: file names, the start, pause and stop of
// a file, the MP3 it leaves, the link to the player, a device change, a folder
// that takes no recording and an encoder that ends.
#include "PlayerFixture.h"

#include "common/FileFaults.h"
#include "platform/audio/BassEnc.h"
#include "platform/win/Display.h"
#include "player/Record.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"

#include <QWidget>

using namespace playertest;

namespace {

// A test opens the recorder with open() and works it through its button ids. The encoder program
// and the status text belong to no single window, so TearDown puts them back.
class RecordTest : public PlayerTest {
protected:
    std::unique_ptr<CRecord> rec;

    void SetUp() override
    {
        // The base comes first because the settings and the temporary folder used below are its
        // own. The folder's name holds a dot on purpose, to catch code that takes a dot in the
        // path for the start of an extension.
        PlayerTest::SetUp();
        startAudio();
        set("record - path", dir.file("my.recordings"));
        std::filesystem::create_directories(dir.file("my.recordings"));
        set("record - datename", "1");
        set("record - filename", "Dance");
        set("record - counter", "7");
    }
    void TearDown() override
    {
        // A test may never have opened the recorder, or may have destroyed its window already, so
        // both are checked before the window is closed.
        if (rec && rec->m_hWnd)
            rec->DestroyWindow();
        rec.reset();
        // The encoder program is set for the class and not for one object. A test that names
        // another program would otherwise pass it on to the tests after it.
        CRecord::SetEncoderProgram("lame");
        g_statusRecordText = "Recording stopped";
        PlayerTest::TearDown();
    }
    CRecord& open()
    {
        // Assigning to rec deletes the object of an earlier open(), so a reference returned before
        // must not be used afterwards. Tests that open twice destroy the first window beforehand.
        rec = std::make_unique<CRecord>();
        EXPECT_TRUE(rec->Create(CRecord::IDD));
        return *rec;
    }
    double recorded() const
    {
        // The length comes from the channel's position, and without a channel it is 0. A test that
        // needs the recorded time must therefore read it before it stops the recording.
        const HRECORD c = rec->RecordingChannel();
        return c ? BASS_ChannelBytes2Seconds(c, BASS_ChannelGetPosition(c, BASS_POS_BYTE)) : 0;
    }
    // Seconds of music in an MP3 file, -1 when it cannot be read.
    static double lengthOf(const std::string& path)
    {
        // The stream is opened for decoding only, so the file can be measured without being
        // played.
        const HSTREAM s = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        if (!s)
            return -1;
        const double seconds = BASS_ChannelBytes2Seconds(s, BASS_ChannelGetLength(s, BASS_POS_BYTE));
        BASS_StreamFree(s);
        return seconds;
    }
};

TEST(RecordNames, DateAndTimeName)
{
    std::tm t{};
    // A tm counts years from 1900 and months from 0, so 125 and 1 stand for 2025 and February. The
    // single digits check the padding: 9:05:07 must become 090507.
    t.tm_year = 125, t.tm_mon = 1, t.tm_mday = 3, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
    EXPECT_EQ(CRecord::DateTimeName(t), "20250203_090507.mp3");
    // Month 11 must come out as 12, and no field here needs padding.
    t.tm_year = 124, t.tm_mon = 11, t.tm_mday = 31, t.tm_hour = 23, t.tm_min = 59, t.tm_sec = 58;
    EXPECT_EQ(CRecord::DateTimeName(t), "20241231_235958.mp3");
}

// A place kept from a larger screen comes back with room left below the window
// (for a taskbar), in the large layout too; a place on the screen is kept.
TEST_F(RecordTest, AStoredPlaceOffTheScreenComesBackWithRoomBelow)
{
    // The wanted corner leaves the window's width and the room below inside the screen: 1280 - 395
    // = 885 and 1024 - 360 = 664. The large layout needs more height, 768 - 435 = 333, and a
    // negative left edge becomes 0.
    struct Case {
        win::DisplayMetrics display;
        int large;
        CPoint stored, want;
    } cases[] = {
        {{1280, 1024, 96, 96}, 0, {5000, 5000}, {1280 - 395, 1024 - 360}},
        {{1280, 1024, 96, 96}, 0, {100, 200}, {100, 200}},
        {{1366, 768, 120, 120}, 1, {-50, 5000}, {0, 768 - 435}},
    };
    for (const Case& c : cases) {
        win::SetDisplayOverride(c.display);
        // The layout and the stored place are set before open(), because the window takes its
        // place while it is created.
        g_largeLayout = c.large;
        g_recorderPosX = c.stored.x, g_recorderPosY = c.stored.y;
        open();
        CRect r;
        rec->GetWindowRect(r);
        EXPECT_EQ(r.TopLeft(), c.want) << c.display.height << " high, stored at " << c.stored.x << ", " << c.stored.y;
        rec->DestroyWindow();
    }
    // The layout is a global, so it goes back to 0 for the tests that follow.
    g_largeLayout = 0;
}

TEST_F(RecordTest, TemplateNamesCountOnAndKeepTheNextCounter)
{
    CRecord& r = open();
    // The counter is padded to two digits, so 7 gives "07". Each call uses up one number, and the
    // setting then holds the next free one: after 7 and 8 it is 9.
    EXPECT_EQ(r.NameWithCounter(), "Dance07.mp3");
    EXPECT_EQ(r.NameWithCounter(), "Dance08.mp3");
    EXPECT_EQ(setting("record - counter"), "9");
    rec->DestroyWindow();
    set("record - counter", "123");
    // The counter was changed while no window was open, and the new window picks it up. Two digits
    // are a minimum, so 123 is not cut.
    CRecord& again = open();
    EXPECT_EQ(again.NameWithCounter(), "Dance123.mp3");
    // Keywords are whole, case-sensitive templates over the song's file name.
    g_currentSongPath = "/music/ABC 123 - Grand Mixer.mp3";
    MyFunctions fn;
    // Label and title are the parts before and after " - ". "DATE NAME" keeps the extension, while
    // the templates that join label and title drop it. Text that matches no keyword, such as the
    // lower-case one, comes back unchanged.
    const std::pair<const char*, std::string> cases[] = {
        {"DATE LABEL", fn.TodayText() + " ABC 123"},
        {"DATE NAME", fn.TodayText() + " Grand Mixer.mp3"},
        {"DATE LABEL NAME", fn.TodayText() + " ABC 123 - Grand Mixer"},
        {"LABEL NAME", "ABC 123 - Grand Mixer"},
        {"date name", "date name"},
    };
    for (const auto& [name, expanded] : cases)
        EXPECT_EQ(again.ExpandNameTemplate(name), expanded) << name;
    g_currentSongPath.clear();
}

TEST_F(RecordTest, PauseKeepsTheFileStopStartsANewOneAndTheMp3HoldsWhatWasRecorded)
{
    CRecord& r = open();
    click(r, 1240);
    EXPECT_EQ(g_statusRecordText, "Recording on");
    const std::string first = r.RecordedPath();
    EXPECT_EQ(first, dir.file("my.recordings/Dance07.mp3")) << "a folder with a dot is fine";
    // The test waits for the channel's own position and not for a fixed time, so a slow machine
    // delays it without making it fail.
    ASSERT_TRUE(waitFor([&] { return recorded() >= 1.0; }));
    click(r, 1238);
    EXPECT_EQ(g_statusRecordText, "Recording paused");
    click(r, 1240);
    EXPECT_EQ(g_statusRecordText, "Recording on");
    EXPECT_EQ(r.RecordedPath(), first) << "pause then start goes on in the same file";
    // The position runs on over the pause: 2.0 seconds count from the start of the file, not from
    // the second click.
    ASSERT_TRUE(waitFor([&] { return recorded() >= 2.0; }));
    shot(r, "recorder.png");
    // This is read before the stop, since afterwards there is no channel to ask.
    const double seconds = recorded();
    click(r, 1239);
    EXPECT_EQ(g_statusRecordText, "Recording stopped");
    EXPECT_EQ(r.RecordingChannel(), 0u);
    const double inFile = lengthOf(first);
    // At 2.0 seconds the file may hold from 1.9 up to just under 2.5. The upper side is wider
    // because recording goes on between the reading and the stop. An unreadable file gives -1 and
    // fails here.
    EXPECT_GE(inFile, seconds - 0.1);
    EXPECT_LT(inFile, seconds + 0.5);

    // Only the first start and this one take a number from the counter, so the name is Dance08.
    // Going on after the pause used none.
    click(r, 1240);
    EXPECT_EQ(r.RecordedPath(), dir.file("my.recordings/Dance08.mp3")) << "stop then start makes a new file";
    click(r, 1239);
    EXPECT_TRUE(std::filesystem::exists(r.RecordedPath()));
}

TEST_F(RecordTest, TheLinkFollowsThePlayersStartAndStop)
{
    CRecord& r = open();
    // StartOnPlay and StopOnStop are called directly in the player's place. Until button 1133
    // switches the link on, the first of them must start nothing.
    r.StartOnPlay();
    EXPECT_EQ(r.RecordingChannel(), 0u) << "the link is off at every opening";
    click(r, 1133);
    r.StartOnPlay();
    EXPECT_EQ(g_statusRecordText, "Recording on");
    const std::string first = r.RecordedPath();
    r.StopOnStop();
    EXPECT_EQ(g_statusRecordText, "Recording stopped");
    r.StartOnPlay();
    EXPECT_NE(r.RecordedPath(), first) << "the next play starts a new file";
    r.StopOnStop();
}

TEST_F(RecordTest, ADeviceChangeWhileRecordingFinishesTheFileAndGoesOnInANewOne)
{
    CRecord& r = open();
    click(r, 1240);
    ASSERT_TRUE(waitFor([&] { return recorded() >= 0.5; }));
    // The path is kept now because the device change replaces it with the name of the next file.
    const std::string first = r.RecordedPath();
    // Setting the selection from code sends no notification in Windows, so the change message is
    // sent by hand.
    static_cast<CComboBox*>(r.GetDlgItem(1132))->SetCurSel(0);
    notify(r, 1132, CBN_SELCHANGE);
    EXPECT_NE(r.RecordingChannel(), 0u);
    EXPECT_EQ(g_statusRecordText, "Recording on");
    EXPECT_NE(r.RecordedPath(), first);
    // There is no wait between the change and this check, so the encoder must have finished the
    // first file before the handler returned.
    EXPECT_GE(lengthOf(first), 0.4) << "the first file is complete";
    // The new channel counts from zero again, so these 0.3 seconds belong to the second file
    // alone.
    ASSERT_TRUE(waitFor([&] { return recorded() >= 0.3; }));
    click(r, 1239);
    EXPECT_GE(lengthOf(r.RecordedPath()), 0.2);
    EXPECT_EQ(setting("record - device"), "0");
}

// An encoder that cannot be started: a new recording says which step failed; the
// recording that goes on after a device change says it cannot go on.
TEST_F(RecordTest, AnEncoderThatCannotStartIsReportedByTheStepThatNeededIt)
{
    CRecord& r = open();
    click(r, 1240);
    ASSERT_TRUE(waitFor([&] { return recorded() >= 0.3; }));
    // The recording already running has its encoder. The missing program is met first when the
    // device change has to start another one.
    CRecord::SetEncoderProgram(dir.file("no-such-encoder"));
    static_cast<CComboBox*>(r.GetDlgItem(1132))->SetCurSel(0);
    notify(r, 1132, CBN_SELCHANGE);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests the beginning of the text. The lines after the first are left
    // open, as they may differ.
    EXPECT_EQ(boxes[0].rfind("Can't start recording\n", 0), 0u) << boxes[0];
    EXPECT_EQ(r.RecordingChannel(), 0u);
    EXPECT_EQ(g_statusRecordText, "Recording stopped");

    click(r, 1240);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("Couldn't start encoding\n", 0), 0u) << boxes[1];
}

// A folder that cannot take the file is named with the cause before anything is recorded or
// named: no recording starts and the template's counter stays.
TEST_F(RecordTest, AFolderThatTakesNoRecordingIsRefusedBeforeTheStart)
{
    // A plain file under the name of a folder: the path exists, so a check for existence alone
    // would let it through.
    testsupport::writeFile(dir.file("plain.txt"), "x");
    std::filesystem::create_directories(dir.file("locked"));
    // Mode 0555 lets the folder be entered and read but not written to.
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms(0555));
    testsupport::SmallDisk disk(dir.file("small"), 256);
    const struct {
        std::string folder;
        std::string cause;
        bool asOwner = false; // root writes everywhere; a caller does not
    } cases[] = {
        {dir.file("gone"), "the folder is missing"},
        {dir.file("plain.txt"), "it is not a folder"},
        {dir.file("locked"), "you may not write there (permissions)", true},
        {dir.file("small"), "the disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        if (c.folder == disk.Folder()) {
            if (!disk.Available())
                continue; // a tmpfs needs root
            // The disk is filled before the start, so the refusal has to come from the check made
            // ahead of the recording.
            disk.Fill();
        }
        set("record - path", c.folder);
        boxes.clear();
        CRecord& r = open();
        {
            // The owner's rights last for this block, so just the click runs under them. The
            // pointer stays empty in the other cases.
            std::unique_ptr<testsupport::OwnerRights> asOwner;
            if (c.asOwner)
                asOwner = std::make_unique<testsupport::OwnerRights>();
            click(r, 1240);
        }
        // The whole list is compared, so a second message fails the test as much as a wrong text
        // does.
        EXPECT_EQ(boxes, std::vector<std::string>{"The recording cannot be written in " + c.folder + ": " + c.cause +
                                                  ".\nNothing was recorded. Choose a folder for the recordings with "
                                                  "the \"...\" button."});
        EXPECT_EQ(r.RecordingChannel(), 0u);
        EXPECT_EQ(g_statusRecordText, "Recording stopped");
        // The number must be unspent both in the window and in the store, or the next good
        // recording would skip a name.
        EXPECT_EQ(r.Counter(), 7);
        EXPECT_EQ(setting("record - counter"), "7");
        rec->DestroyWindow();
    }
    // The search covers all the folders of the test, so an empty file left by a refused start
    // would be found too.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".mp3") << e.path();
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms(0755));
}

// An encoder that ends in the middle says so once, in words: the file, the cause where the
// folder shows one, and whether the file holds what was recorded; never a code of the audio
// library's. The status no longer claims a recording.
TEST_F(RecordTest, AnEncoderThatEndsIsToldOnceInWords)
{
    testsupport::SmallDisk disk(dir.file("small"), 512);
    // The program "true" exits at once without writing, so nothing can be in the file and no cause
    // shows in the folder. The other case lets lame write until the disk has no room.
    const struct {
        std::string name;
        std::string program;
        std::string folder;
        std::string said;
    } cases[] = {
        {"an encoder that ends at once", "true", dir.file("my.recordings"), ".\nNothing was recorded."},
        {"a disk that fills up", "lame", disk.Folder(),
         ": the disk is full.\nWhat was recorded until then is in the file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder == disk.Folder() && !disk.Available())
            continue; // a tmpfs needs root
        CRecord::SetEncoderProgram(c.program);
        set("record - path", c.folder);
        boxes.clear();
        CRecord& r = open();
        click(r, 1240);
        const std::string path = r.RecordedPath();
        if (c.folder == disk.Folder()) {
            std::error_code ec;
            // The disk may be filled only after the encoder has written something, or the message
            // could not say that the file holds a recording. While the file is missing, file_size
            // returns its largest value and sets the error code, so the size alone would end the
            // wait too early.
            ASSERT_TRUE(waitFor([&] { return std::filesystem::file_size(path, ec) > 0 && !ec; }));
            disk.Fill();
        }
        // No button is clicked here: the recorder has to notice the end of the encoder and drop
        // the channel by itself.
        ASSERT_TRUE(waitFor([&] { return r.RecordingChannel() == 0; }, 20000));
        // Messages are handled a while longer so that a second report would turn up in boxes
        // before they are compared.
        win::PumpMessages(300);
        EXPECT_EQ(boxes, std::vector<std::string>{"The recording stopped: the encoder (" + c.program +
                                                  ") ended while it wrote " + path + c.said});
        EXPECT_EQ(g_statusRecordText, "Recording stopped");
        rec->DestroyWindow();
    }
}

TEST_F(RecordTest, SlidersStoreBothLevelsAndPlayStopsTheRecording)
{
    CRecord& r = open();
    auto* level = static_cast<CBitmapSlider*>(r.GetDlgItem(1134));
    // SetPos moves the slider, and the message then tells the recorder about it as a drag would.
    // The handler stores both levels, not just the one that moved.
    level->SetPos(40);
    r.SendMessage(UWM_SLIDER_MOVING, 1134, 40);
    EXPECT_EQ(setting("record - volume"), "40");
    EXPECT_FALSE(setting("record - volumerec").empty());
    click(r, 1240);
    ASSERT_TRUE(waitFor([&] { return recorded() >= 0.5; }));
    // During a recording the play button first ends it and then plays what was made. A further
    // click pauses the playback and keeps its stream.
    click(r, 1274);
    EXPECT_EQ(r.RecordingChannel(), 0u);
    EXPECT_EQ(g_statusRecordText, "Recording stopped");
    ASSERT_NE(r.PlaybackStream(), 0u);
    EXPECT_EQ(BASS_ChannelIsActive(r.PlaybackStream()), BASS_ACTIVE_PLAYING);
    click(r, 1274);
    EXPECT_EQ(BASS_ChannelIsActive(r.PlaybackStream()), BASS_ACTIVE_PAUSED);
    // No recording to play: the error says so.
    rec->DestroyWindow();
    // A new recorder knows of no recording, even though the earlier one left a file in the folder.
    CRecord& fresh = open();
    click(fresh, 1274);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().rfind("Can't play stream", 0), 0u);
}

} // namespace
