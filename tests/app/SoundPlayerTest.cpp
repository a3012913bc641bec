// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The main window's second player: the sound keys F7 to F9, a pause on the
// next press, a new stream for every sound, and the error box.
#include "MainWindowFixture.h"

#include "platform/audio/Bass.h"
#include "store/CommandCodes.h"

using namespace mainwindowtest;

namespace {

// Drives the main window's sound player by key presses, hotkey functions and command codes, and
// judges it by the BASS stream handle the window reports. Sound paths go into the settings with
// preset() before start(). A changed handle means a new stream was opened; the same handle in the
// paused state means the press only paused. Error boxes are read from the message box log.
class SoundPlayerTest : public MainWindowTest {
protected:
    // The content is a sine WAV whatever the extension, so "Notes.xyz" can be turned down only for
    // its name. Five seconds keep a sound playing while the next steps look at it.
    std::string sound(const std::string& name, double seconds = 5)
    {
        const std::string path = dir.file(name);
        testsupport::writeSineWav(path, seconds, 8000, 1);
        return path;
    }
    DWORD stream() const { return dlg->SoundStream(); }
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& r : win::MessageBoxLog())
            if (r.kind == win::DialogKind::MessageBox)
                texts.push_back(r.text);
        return texts;
    }
    // Handle 0 and a freed handle both read as stopped, so a test that cares which it is checks
    // the handle or the error code too.
    DWORD state() const { return BASS_ChannelIsActive(stream()); }
};

TEST_F(SoundPlayerTest, EachSoundKeyPlaysItsSoundAndTheNextPressPausesIt)
{
    preset({{"music - playmusic1", sound("One.wav")}, {"music - playmusic2", sound("Two.WAV")}});
    start();
    press(Qt::Key_F8);
    const DWORD one = stream();
    ASSERT_NE(one, 0u);
    EXPECT_EQ(state(), BASS_ACTIVE_PLAYING);
    press(Qt::Key_F8);
    EXPECT_EQ(state(), BASS_ACTIVE_PAUSED);
    press(Qt::Key_F8);
    EXPECT_EQ(state(), BASS_ACTIVE_PLAYING);
    EXPECT_NE(stream(), one) << "a new stream from the beginning";
    EXPECT_FALSE(BASS_ChannelIsActive(one) == BASS_ACTIVE_PLAYING) << "the one before is gone";
    // BASS keeps the code of the latest call, so this must directly follow the query on the old
    // handle. It tells a freed stream from one that merely stopped.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    // F9 while sound 1 plays only pauses it; the next F9 starts sound 2 (upper-case extension).
    const DWORD again = stream();
    press(Qt::Key_F9);
    EXPECT_EQ(stream(), again);
    EXPECT_EQ(state(), BASS_ACTIVE_PAUSED);
    press(Qt::Key_F9);
    EXPECT_NE(stream(), again);
    EXPECT_EQ(state(), BASS_ACTIVE_PLAYING);

    // F7 previews the song selected in a list.
    press(Qt::Key_F9);
    // The F9 above pauses sound 2 first, since F7 on a playing sound would only pause it.
    g_selectedSongPath = sound("Selected.wav");
    press(Qt::Key_F7);
    EXPECT_EQ(state(), BASS_ACTIVE_PLAYING);
    float volume = 0;
    BASS_ChannelGetAttribute(stream(), BASS_ATTRIB_VOL, &volume);
    // BASS volumes run from 0 to 1 and the setting is a percentage: 80 would give 0.8.
    EXPECT_FLOAT_EQ(volume, float(g_defaultVolume) / 100.0f);
    press(Qt::Key_F7);
    EXPECT_EQ(state(), BASS_ACTIVE_PAUSED);

    // The hotkey functions 83 and 84 are the two sound keys.
    dlg->RunHotkeyFunction(83);
    const DWORD byHotkey = stream();
    EXPECT_EQ(state(), BASS_ACTIVE_PLAYING);
    dlg->RunHotkeyFunction(84);
    EXPECT_EQ(stream(), byHotkey);
    EXPECT_EQ(state(), BASS_ACTIVE_PAUSED);
    dlg->RunHotkeyFunction(84);
    EXPECT_NE(stream(), byHotkey);
    EXPECT_EQ(state(), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(SoundPlayerTest, NoPathDoesNothingAndAnUnknownKindPlaysNothing)
{
    preset({{"music - playmusic1", ""}, {"music - playmusic2", sound("Notes.xyz")}});
    start();
    press(Qt::Key_F8);
    EXPECT_EQ(stream(), 0u);
    g_dingPath = sound("Ding.wav", 1);
    code(CMD_PLAY_DING);
    const DWORD ding = stream();
    ASSERT_NE(ding, 0u);
    // With the ding paused, F9 goes on to start its own sound; a playing ding would only be paused
    // and its handle kept.
    BASS_ChannelPause(ding);
    press(Qt::Key_F9);
    EXPECT_EQ(stream(), 0u) << "not the ding again";
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(SoundPlayerTest, AFileThatCannotBeOpenedShowsTheError)
{
    preset({{"music - pausepath", dir.file("Gone.mp3")}});
    start();
    code(CMD_PLAY_BREAK_MUSIC);
    ASSERT_EQ(boxTexts().size(), 1u);
    // The whole text is compared, with its mix of line ends.
    EXPECT_EQ(boxTexts()[0], "Can't play stream\n\nBASS error code: 5\r\n\r\nCheck the filepath.");
    EXPECT_EQ(win::MessageBoxLog().back().type, UINT(MB_OK | MB_ICONERROR));
}

} // namespace
