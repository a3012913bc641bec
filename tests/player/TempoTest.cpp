// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Tempo, pitch, speed and volume of the song: the BPM and speed labels, the
// music actions with their bounds, the equalizer's offsets and bands, the
// fixed-BPM search, the volume decrease and the fades.
#include "player/Mp3Transport.h"
#include "player/Mp3Tempo.h"
#include "MusicPageFixture.h"

#include "common/WaitFor.h"
#include "controls/BitmapSlider.h"
#include "controls/NewLabel.h"
#include "platform/win/Button.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>
#include <atomic>
#include <cstdint>
#include <future>

namespace {

using namespace musicpagetest;
using testsupport::waitFor;

// Shared fixture for the tests below. The values under test live in globals such as g_tempo,
// g_pitch and g_songVolume, so a test sets a global, calls the page's Tempo() or Transport()
// object, and then compares three things: the global, the attribute the BASS stream holds, and the
// text of the label. A change that updates one of these and forgets another shows up here.
class TempoTest : public MusicPageTest {
protected:
    std::string label(UINT id) { return page->GetDlgItem(id)->GetWindowText(); }
    // The start value -1000 lies outside the expected values, so a read that leaves it untouched
    // fails an equality check instead of passing as 0.
    float attribute(DWORD attrib)
    {
        float value = -1000;
        BASS_ChannelGetAttribute(page->SongStream(), attrib, &value);
        return value;
    }
    void TearDown() override
    {
        // These globals outlive the page and the test object. Left set, an equalizer offset or
        // jukebox mode 2 from one test would change the tempo, pitch or list handling seen by the
        // next.
        g_eqOn = g_eqTempo = g_eqPitch = g_eqBass = g_eqMid = g_eqTreble = 0;
        g_jukeboxMode = 0;
        MusicPageTest::TearDown();
    }
};

TEST_F(TempoTest, TheBpmLabelFollowsTheSettings)
{
    struct Case {
        const char* setting; // switched on before the page starts
        float bpm;           // detected
        float tempo;
        const char* shown;
    };
    // With no detected BPM the label starts from 127 and adds the tempo as plain BPM: 127 + 2.5 =
    // 129.5. With one, the tempo is a percentage: 120 * 1.05 = 126. Doubling applies to 64 but not
    // to 120, and the 66 percent setting turns 200 into 132 but leaves 170 alone, so both depend
    // on the range the BPM falls in.
    const Case cases[] = {
        {nullptr, 0, 0, "127.0"},
        {nullptr, 0, 2.5f, "129.5"},
        {nullptr, 120, 0, "120.0"},
        {nullptr, 120, 5, "126.0"},
        {nullptr, 64, 0, "64.0"},
        {"music - doublebpm", 64, 0, "128.0"},
        {"music - doublebpm", 120, 0, "120.0"},
        {"music - 66procentbpm", 200, 0, "132.0"},
        {"music - 66procentbpm", 170, 0, "170.0"},
        {"music - bothtempovalues", 95.2f, 0, "95.2-95.2"},
        {"music - tempoprocent", 120, -3.5f, "-3.5%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The settings are handed to start(), so the page of the previous case has to go before a
        // new one can run with different ones.
        if (page)
            page->DestroyWindow();
        start(c.setting ? std::vector<std::pair<std::string, std::string>>{{c.setting, "true"}}
                        : std::vector<std::pair<std::string, std::string>>{});
        page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
        // BPM and tempo are set after the song is opened, so that nothing the opening does to them
        // can replace the values of the case.
        page->Tempo().SetDetectedBpm(c.bpm);
        g_tempo = c.tempo;
        page->Tempo().ApplyAttributes();
        EXPECT_EQ(label(1028), c.shown);
        // The status bar text is built from the same string as the label, so the two must agree in
        // the percent and double-value forms too.
        EXPECT_EQ(g_statusTempoText, std::string(" Tempo ") + c.shown);
    }
}

TEST_F(TempoTest, TheSpeedLabelInPercentIsZeroWithoutASong)
{
    start({{"music - tempoprocent", "true"}});
    // A speed is set although no song is open. The percentage needs the file's own rate as
    // divisor, and without a song there is none, so the label must fall back to zero.
    g_speedHz = 44100;
    g_tempo = 0;
    page->Tempo().ApplyAttributes();
    EXPECT_EQ(label(1030), "0.0%") << "no file rate to divide by";
    EXPECT_EQ(label(1028), "0.0%");

    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    // The percentage is the distance from the file's rate: for a file at 8000 Hz, 8800 is 800 /
    // 8000 = 10.0%.
    g_speedHz = 8800;
    page->Tempo().ApplyAttributes();
    EXPECT_EQ(label(1030), "10.0%");

    page->DestroyWindow();
    // The same 8800 without the percent setting is shown as the plain rate.
    start({{"music - tempoprocent", "false"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    g_speedHz = 8800;
    page->Tempo().ApplyAttributes();
    EXPECT_EQ(label(1030), "8800");
}

TEST_F(TempoTest, MusicActionsChangeTheValuesWithinTheirBounds)
{
    start({{"music - volumeplusminus", "5"}, {"music - volumelowest", "30"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    struct Case {
        int action;
        float tempo, pitch;
        int speed, volume; // before
        float tempoAfter, pitchAfter;
        int speedAfter, volumeAfter;
    };
    // Actions 1 and 2 move the tempo by 0.5, 5 and 6 the pitch by 0.5, 7 and 8 the speed by 100
    // with a floor of 0. Actions 3 and 4 move the volume by the 5 set above and stop at 100 and 0.
    // Action 20 also takes 5 off but stops at the lowest volume, 30: 32 becomes 30, not 27. Action
    // 4 ignores that floor, as 3 becomes 0. The unknown action 99 changes no value.
    const Case cases[] = {
        {1, 0, 0, 8000, 80, 0.5f, 0, 8000, 80}, {2, 0, 0, 8000, 80, -0.5f, 0, 8000, 80},
        {3, 0, 0, 8000, 80, 0, 0, 8000, 85},    {3, 0, 0, 8000, 98, 0, 0, 8000, 100},
        {4, 0, 0, 8000, 80, 0, 0, 8000, 75},    {4, 0, 0, 8000, 3, 0, 0, 8000, 0},
        {5, 0, 1, 8000, 80, 0, 1.5f, 8000, 80}, {6, 0, 0, 8000, 80, 0, -0.5f, 8000, 80},
        {7, 0, 0, 8000, 80, 0, 0, 8100, 80},    {8, 0, 0, 8000, 80, 0, 0, 7900, 80},
        {8, 0, 0, 50, 80, 0, 0, 0, 80},         {20, 0, 0, 8000, 80, 0, 0, 8000, 75},
        {20, 0, 0, 8000, 32, 0, 0, 8000, 30},   {20, 0, 0, 8000, 30, 0, 0, 8000, 30},
        {99, 1, 1, 8000, 80, 1, 1, 8000, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        g_tempo = c.tempo;
        g_pitch = c.pitch;
        g_speedHz = c.speed;
        g_songVolume = c.volume;
        // The globals were written directly, so the stream still holds the values of the previous
        // case. The last row expects tempo and pitch 1 on the stream after an unknown action,
        // which means MusicAction applies the attributes even when it changed nothing.
        page->Tempo().MusicAction(c.action);
        EXPECT_FLOAT_EQ(g_tempo, c.tempoAfter);
        EXPECT_FLOAT_EQ(g_pitch, c.pitchAfter);
        EXPECT_EQ(g_speedHz, c.speedAfter);
        EXPECT_EQ(g_songVolume, c.volumeAfter);
        // What the song plays with, and what the labels show.
        EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_TEMPO), c.tempoAfter);
        EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_TEMPO_PITCH), c.pitchAfter);
        // The page counts volume from 0 to 100 and BASS from 0 to 1, so 85 must arrive as 0.85.
        EXPECT_NEAR(attribute(BASS_ATTRIB_VOL), c.volumeAfter / 100.0f, 1e-6);
        EXPECT_EQ(label(1031), std::to_string(c.volumeAfter));
        // Covers just the four pitches the table ends with: 1.5, -0.5, 1 and 0. A new row with
        // another pitch needs its text added here, or it is compared with "0.0".
        EXPECT_EQ(label(1029), c.pitchAfter == 1.5f
                                   ? "1.5"
                                   : (c.pitchAfter == -0.5f ? "-0.5" : (c.pitchAfter == 1 ? "1.0" : "0.0")));
        EXPECT_EQ(label(1030), std::to_string(c.speedAfter));
    }
}

TEST_F(TempoTest, MusicActionsMoveLoopAndQueue)
{
    start({{"music - fastforwardrewind", "4"}, {"music - loop", "true"}});
    const std::string a = wav("A.wav", 20), b = wav("B.wav", 20);
    rows(2, {a, b});
    page->OpenSong(4, -1, a, 0, 0, 0);
    g_position = 10;
    // Steps by the configured 4 seconds: 10 - 4 = 6 going back, then 6 + 4 + 4 = 14 going forward.
    // The stream position is read as well, since g_position alone would not prove that the song
    // moved.
    page->Tempo().MusicAction(9);
    EXPECT_FLOAT_EQ(g_position, 6);
    page->Tempo().MusicAction(10);
    page->Tempo().MusicAction(10);
    EXPECT_FLOAT_EQ(g_position, 14);
    EXPECT_NEAR(streamSeconds(), 14, 0.05);

    g_loopStart = 3;
    g_loopEnd = 12;
    // Action 15 goes to the loop start and starts playing; action 16 goes to the loop end. Staying
    // at 12 with the loop still on would send the song back to 3, which is why 16 has to switch
    // the loop off.
    page->Tempo().MusicAction(15);
    EXPECT_EQ(g_playing, 1) << "the loop start plays";
    EXPECT_NEAR(g_position, 3, 0.05);
    ASSERT_TRUE(page->Transport().IsLoopOn());
    page->Tempo().MusicAction(16);
    EXPECT_FALSE(page->Transport().IsLoopOn()) << "the loop end switches the loop off";
    EXPECT_NEAR(g_position, 12, 0.05);
    EXPECT_EQ(CMusicDb().GetSetting("music - loop", 1), "true") << "without storing it";
    // Unlike action 16, which left the stored setting at true, this sequence must end with the
    // loop off and false in the database.
    page->Transport().OnLoopToggle();
    page->Tempo().MusicAction(21);
    EXPECT_FALSE(page->Transport().IsLoopOn());
    EXPECT_EQ(CMusicDb().GetSetting("music - loop", 1), "false");
    page->Transport().Pause();

    // 17..19: the selected row of the list joins the queue.
    auto* list = static_cast<CListCtrl*>(page->GetDlgItem(1011));
    // Row 1 of list 2 is B, so the queue entry shows that action 18 took the marked row and not
    // the first one.
    list->SetSelectionMark(1);
    page->Tempo().MusicAction(18);
    auto* queue = static_cast<CListBox*>(page->GetDlgItem(1218));
    // An assertion that stops the test, because the next line reads entry 0 of the queue.
    ASSERT_EQ(queue->GetCount(), 1);
    EXPECT_EQ(queue->GetText(0), "B");
    page->Tempo().MusicAction(17); // list 1 has no rows
    EXPECT_EQ(queue->GetCount(), 1);

    // Two separate actions set and clear the box; neither is a toggle of the other.
    page->Tempo().MusicAction(22);
    EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(1175))->GetCheck(), BST_CHECKED);
    page->Tempo().MusicAction(23);
    EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(1175))->GetCheck(), BST_UNCHECKED);
}

TEST_F(TempoTest, TheEqualizerOffsetsAndBands)
{
    start();
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    g_tempo = 1;
    g_pitch = 0;
    struct Case {
        int on, eqTempo, eqPitch;
        float tempo, pitch;
    };
    // The tempo offset is half of g_eqTempo, cut towards zero, on top of the song's tempo of 1: 5
    // gives 1 + 2 = 3, -5 gives 1 - 2 = -1, and 1 adds nothing. The pitch offset is taken whole,
    // so 3 stays 3. With the equalizer off both are ignored.
    const Case cases[] = {
        {1, 5, 0, 3, 0}, {1, -5, 0, -1, 0}, {1, 1, 0, 1, 0}, {1, 2, 0, 2, 0}, {1, 0, 3, 1, 3}, {0, 5, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.eqTempo << " " << c.eqPitch);
        g_eqOn = c.on;
        g_eqTempo = c.eqTempo;
        g_eqPitch = c.eqPitch;
        page->Tempo().ApplyEqualizer(0);
        EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_TEMPO), c.tempo);
        EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_TEMPO_PITCH), c.pitch);
        // The offset goes to the stream and not into g_tempo. If it were stored there, repeated
        // calls would add it again and again.
        EXPECT_FLOAT_EQ(g_tempo, 1) << "the song's own tempo stays";
    }

    // The bands take the gains while on and are flat once off; the gains are kept.
    g_eqBass = 6;
    g_eqMid = -4;
    g_eqTreble = 10;
    // ApplyEqualizer also sets the output volume from this value, 40 becoming 0.4.
    g_masterVolume = 40;
    g_eqOn = 1;
    page->Tempo().ApplyEqualizer(0);
    EXPECT_FLOAT_EQ(page->Tempo().EqualizerGain(0), 6);
    EXPECT_FLOAT_EQ(page->Tempo().EqualizerGain(1), -4);
    EXPECT_FLOAT_EQ(page->Tempo().EqualizerGain(2), 10);
    EXPECT_NEAR(BASS_GetVolume(), 0.4f, 1e-6);
    g_eqOn = 0;
    page->Tempo().ApplyEqualizer(0);
    for (int band = 0; band < 3; ++band)
        EXPECT_FLOAT_EQ(page->Tempo().EqualizerGain(band), 0) << band;
    // Switching off flattens the bands on the stream but leaves the chosen gains, so switching on
    // again can bring them back.
    EXPECT_EQ(g_eqBass, 6);
    // The output volume belongs to the device and not to the song, so it is put back to full for
    // the tests that follow.
    BASS_SetVolume(1.0f);
}

// A mono 8 kHz WAV of short clicks at the tempo, long enough for the beat scan
// of seconds 60 to 90.
std::string writeClicks(const std::string& path, double bpm)
{
    constexpr int rate = 8000;
    std::vector<int16_t> samples(size_t(rate) * 95);
    // The distance between two clicks in samples: at 120 BPM, 60 / 120 * 8000 = 4000. It stays a
    // double and is rounded down per beat, so a tempo with a broken period does not drift. A click
    // lasts 80 samples, 10 ms, and fades out linearly; the inner bound cuts one that would run
    // past the end.
    const double period = 60.0 / bpm * rate;
    for (double beat = 0; beat < double(samples.size()); beat += period)
        for (int i = 0; i < 80 && size_t(beat) + size_t(i) < samples.size(); ++i)
            samples[size_t(beat) + size_t(i)] = int16_t(20000 * std::sin(i * 0.9) * (1.0 - i / 80.0));
    testsupport::writeWav(path, samples, rate, 1);
    return path;
}

// The beat scan is held until the test lets it go: the song opens and plays
// meanwhile, the BPM label shows the value of no detection (or the list's
// fixed BPM), and fills in once the scan has ended; the fixed-BPM search
// waits for it.
TEST_F(TempoTest, OpeningASongDoesNotWaitForTheBeatScan)
{
    struct Case {
        bool fixed;
        const char* meanwhile;
        const char* after;
    };
    // With a fixed BPM the label shows the target from the start, without a decimal, and the
    // finished scan must not replace it. Without one it goes from the 127 default to the detected
    // 120.
    const Case cases[] = {{false, "127.0", "120.0"}, {true, "126", "126"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixed);
        if (page)
            page->DestroyWindow();
        start({{"music - autostart", "true"},
               {"music - fixbpm", c.fixed ? "true" : "false"},
               {"music - fixbpmvalue", "126"}});
        rows(1, {writeClicks(dir.file("Clicks.wav"), 120)});
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> scanning{false};
        // The hook reports that the scan has begun and then blocks on the future until release is
        // set. That keeps the scan unfinished for as long as the checks below need, whatever the
        // speed of the machine.
        audio::bpmDetectionHook() = [&, released] {
            scanning = true;
            released.wait();
        };
        page->OpenListRow(1, 0);
        // Cleared at once, so that later scans run freely. The wait on the next line can then
        // succeed only if the opening had already taken the hook.
        audio::bpmDetectionHook() = nullptr;
        ASSERT_TRUE(waitFor([&] { return scanning.load(); }, 30000));
        EXPECT_EQ(g_playing, 1) << "plays before the scan has ended";
        EXPECT_EQ(label(1028), c.meanwhile);
        EXPECT_FLOAT_EQ(g_tempo, 0);
        EXPECT_TRUE(page->Timers().IsArmed(kTimerBpmScan));
        // The timer asks whether the scan has finished. A tick that comes too early must neither
        // block nor show a half-finished result.
        page->Tick(kTimerBpmScan);
        EXPECT_EQ(label(1028), c.meanwhile) << "a tick before the end changes nothing";

        release.set_value();
        // The timer disarms once the result has been taken over, so this is the sign that label
        // and tempo are final.
        EXPECT_TRUE(waitFor([&] { return !page->Timers().IsArmed(kTimerBpmScan); }, 30000));
        EXPECT_NEAR(page->DetectedBpm(), 120, 0.5);
        EXPECT_EQ(label(1028), c.after);
        EXPECT_EQ(g_statusTempoText, std::string(" Tempo ") + c.after);
        // The stream's rate ratio times the detected BPM is the tempo heard. The tolerance of 0.13
        // leaves room for a tempo step of 0.1 percent, which is 0.12 BPM at 120.
        if (c.fixed)
            EXPECT_NEAR(BASS_FX_TempoGetRateRatio(page->SongStream()) * page->DetectedBpm(), 126, 0.13);
        else
            EXPECT_FLOAT_EQ(g_tempo, 0);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(TempoTest, FixedBpmBringsTheSongToTheTarget)
{
    start();
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    page->Tempo().SetDetectedBpm(120);
    // A tempo left over from before must not count: 126 / 120 is 1.05, so the result is +5 percent
    // whatever the start value.
    g_tempo = -3;
    page->Tempo().ApplyFixedBpm(126);
    EXPECT_NEAR(g_tempo, 5, 0.11) << "searched from the recorded speed";
    EXPECT_NEAR(BASS_FX_TempoGetRateRatio(page->SongStream()) * 120, 126, 0.13);
    EXPECT_EQ(label(1028), "126");
    EXPECT_TRUE(boxes.empty());

    // From 90 to 126 the song would have to run 40 percent faster, which is beyond what the search
    // accepts.
    page->Tempo().SetDetectedBpm(90);
    g_tempo = 0;
    // Puts the stream back to the recorded speed, as the search above left it at about +5 percent.
    page->Tempo().ApplyAttributes();
    page->Tempo().ApplyFixedBpm(126);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, so text after this sentence is left open.
    EXPECT_EQ(boxes[0].rfind("This MP3 cannot play back at the adjusted fixed speed, but will instead play back at "
                             "its recorded speed.",
                             0),
              0u);
    EXPECT_FLOAT_EQ(g_tempo, 0) << "out of range: the recorded speed";

    // The Fixed BPM menu's settings reach the page.
    CMusicDb db;
    db.SetSetting("music - fixbpmvalue", "124", 1);
    db.SetSetting("music - fixbpm2", "true", 1);
    db.SetSetting("music - adjustpitchvalue", "-2", 1);
    db.SetSetting("music - adjustpitch3", "true", 1);
    // The values were written straight to the database. The page works with its own copy in
    // Settings(), which these two calls refresh.
    page->Tempo().LoadFixedBpmSettings();
    page->Tempo().LoadAdjustPitchSettings();
    EXPECT_FLOAT_EQ(page->Settings().fixBpmValue, 124);
    // The setting names count lists from 1 and the arrays from 0: fixbpm2 fills fixBpm[1], and
    // adjustpitch3 fills adjustPitch[2].
    EXPECT_EQ(page->Settings().fixBpm[1], 1);
    EXPECT_EQ(page->Settings().fixBpm[0], 0);
    EXPECT_EQ(page->Settings().adjustPitchValue, -2);
    EXPECT_EQ(page->Settings().adjustPitch[2], 1);

    // A song opened from list 3 gets the pitch adjustment.
    rows(3, {wav("Other.wav", 20)});
    page->OpenListRow(3, 0);
    EXPECT_FLOAT_EQ(g_pitch, -2);
    EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_TEMPO_PITCH), -2);
}

TEST_F(TempoTest, SlidersSetTheirValue)
{
    start();
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    auto* tempo = static_cast<CBitmapSlider*>(page->GetDlgItem(1038));
    // Moves the control and then sends the message itself, both with the same value. The tempo has
    // to follow during the drag (MOVING), while the volume is tested with the end of a drag
    // (MOVED).
    tempo->SetPos(7);
    page->SendMessage(UWM_SLIDER_MOVING, 1038, 7);
    EXPECT_FLOAT_EQ(g_tempo, 7);
    EXPECT_FLOAT_EQ(attribute(BASS_ATTRIB_TEMPO), 7);
    auto* volume = static_cast<CBitmapSlider*>(page->GetDlgItem(1041));
    volume->SetPos(35);
    page->SendMessage(UWM_SLIDER_MOVED, 1041, 35);
    EXPECT_EQ(g_songVolume, 35);
    EXPECT_EQ(label(1031), "35");
}

TEST_F(TempoTest, VolumeDecreaseSlidesAndComesBackAcrossSongs)
{
    start({{"music - volumedecrease", "40"}});
    page->OpenSong(4, -1, wav("A.wav", 20), 0, 0, 0);
    page->Transport().Play();
    g_songVolume = 80;
    page->Tempo().ApplyAttributes();
    page->Tempo().ToggleVolumeDecrease();
    // The global and the label take the target at once, while the stream is still on its way down
    // from 0.8.
    EXPECT_EQ(g_songVolume, 40);
    EXPECT_EQ(label(1031), "40");
    EXPECT_GT(attribute(BASS_ATTRIB_VOL), 0.5f) << "a slide, not a jump";
    EXPECT_TRUE(waitFor([&] { return std::fabs(attribute(BASS_ATTRIB_VOL) - 0.4f) < 1e-4; }));

    // The saved volume survives the next song.
    page->OpenSong(4, -1, wav("B.wav", 20), 0, 0, 0);
    page->Transport().Play();
    // The second toggle restores the 80 from before the first one, although another song was
    // opened in between. The state therefore cannot be tied to the stream.
    page->Tempo().ToggleVolumeDecrease();
    EXPECT_EQ(g_songVolume, 80);
    EXPECT_TRUE(waitFor([&] { return std::fabs(attribute(BASS_ATTRIB_VOL) - 0.8f) < 1e-4; }));
}

TEST_F(TempoTest, FadesReachTheirVolumeAtTheFadeTime)
{
    // Three seconds, so a busy machine still reads the volume half way.
    start({{"music - fade", "3"}});
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    // Fade in: from silence to the song volume.
    g_songVolume = 60;
    // FadeOut works in both directions: called while nothing plays, it starts the song and fades
    // in. The bound of 0.3 is half of the target 0.6.
    page->Transport().FadeOut();
    EXPECT_EQ(g_playing, 1);
    EXPECT_LT(attribute(BASS_ATTRIB_VOL), 0.3f);
    EXPECT_TRUE(waitFor([&] { return std::fabs(attribute(BASS_ATTRIB_VOL) - 0.6f) < 1e-4; }, 20000));

    // Fade out: to silence, then the end of the fade pauses the song.
    mainWnd.codes.clear();
    page->Transport().FadeOut();
    EXPECT_TRUE(mainWnd.sent(CMD_CARDS_NEXT));
    EXPECT_TRUE(page->GetDlgItem(1269)->IsWindowVisible());
    EXPECT_FALSE(page->GetDlgItem(1270)->IsWindowVisible());
    EXPECT_TRUE(page->Timers().IsArmed(kTimerFadeOut));
    EXPECT_EQ(page->Timers().Period(kTimerFadeOut), 3000u);
    EXPECT_GT(attribute(BASS_ATTRIB_VOL), 0.3f);
    EXPECT_TRUE(waitFor([&] { return attribute(BASS_ATTRIB_VOL) == 0.0f; }, 20000));
    // Silence alone does not end playing; the tick of the fade timer pauses the song.
    page->Tick(kTimerFadeOut);
    EXPECT_EQ(g_playing, 0);
    EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PAUSED);
}

TEST_F(TempoTest, FadeToNextInListHandsTheListToTheJukebox)
{
    start({{"music - fade", "2"}, {"music - activateonstop", "true"}});
    const std::string a = wav("A.wav", 20), b = wav("B.wav", 20);
    rows(2, {a, b});
    page->OpenListRow(2, 0);
    page->Transport().Play();
    mainWnd.codes.clear();
    page->Tempo().FadeToNextInList();
    // The page counts as stopped right away and the poll is off, yet the old song keeps sounding
    // until the fade timer ends. The jukebox mode holds the number of the list the song came from,
    // here 2.
    EXPECT_EQ(g_playing, 0);
    EXPECT_EQ(g_jukeboxMode, 2);
    EXPECT_FALSE(page->Timers().IsArmed(kTimerPoll));
    EXPECT_TRUE(mainWnd.sent(CMD_SHOW_MUSIC_PAGE));
    EXPECT_EQ(page->Timers().Period(kTimerJukeboxFade), 2000u);
    EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PLAYING) << "it sounds while it fades";
    // The tick opens the row after the one that played and starts it.
    page->Tick(kTimerJukeboxFade);
    EXPECT_EQ(g_currentSongPath, b);
    EXPECT_EQ(g_playing, 1);
}

// Keeps the titles of the top-level windows shown while it lives.
class ShownWindows : public QObject {
public:
    // Installed on the application object, the filter sees the events of its widgets, including
    // windows that are created later and exist briefly. The destructor removes it, so the object
    // must live across the call being watched.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    std::vector<std::string> titles;
    // Returns false so that the events go on to their receivers; the filter just watches. Objects
    // that are no widgets and child widgets are skipped.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
                titles.push_back(w->windowTitle().toStdString());
        return false;
    }
};

TEST_F(TempoTest, OpeningASongShowsThePleaseWaitWindowWhileItWorks)
{
    start();
    // Created after start(), so the windows shown while the page was being set up are not in the
    // list.
    ShownWindows shown;
    page->OpenSong(4, -1, wav("Song.wav", 20), 0, 0, 0);
    EXPECT_NE(std::find(shown.titles.begin(), shown.titles.end(), "Mirtal - Please Wait"), shown.titles.end());
    // The window may still exist after the opening, but it must not be visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Mirtal - Please Wait") << "gone once the song is ready";
    EXPECT_EQ(page->GetDlgItem(1010)->GetWindowText(), "Song");
}

} // namespace
