// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Opening a song: by a double click in a list, from the queue and by a drop;
// what a freed song leaves; the loop rules of the lists; autostart by list
// type; files that are no song.
#include "player/Mp3Queue.h"
#include "player/Mp3Transport.h"
#include "MusicPageFixture.h"

#include "common/FileFaults.h"
#include "platform/audio/BassMidi.h"
#include "platform/win/ListCtrl.h"
#include "player/SystemSoundFont.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

using namespace musicpagetest;

// Opens songs on a music page through its calls and window messages, then checks the globals that
// describe the open song, the page's stream and the message boxes collected in boxes. The tests
// call start() with the settings they need before they open anything, and make their audio files
// in the test's own folder. The g_ variables are shared with the page: a value written here is
// what the page works with until a song is opened or freed. A stream handle of 0 means that no
// song is loaded.
class SongOpeningTest : public MusicPageTest {};

TEST_F(SongOpeningTest, ADoubleClickTheQueueAndADropEachOpenTheirSong)
{
    // Type 1 for list 2 is what CurrentListType() has to report after the double click.
    start({{"music - autostart", "false"}, {"music - columetype2", "1"}});
    // The lengths 3, 4 and 5 differ so that g_songLength also tells which of the files was opened.
    const std::string a = wav("A.wav", 3), b = wav("B.wav", 4), c = mp3("C.mp3", 5);
    // An empty path means that the MP3 could not be made; the test stops here instead of failing
    // later on the drop.
    ASSERT_FALSE(c.empty()) << "lame";
    rows(2, {a, b});

    // A double click on the second row of list 2.
    auto* list = static_cast<CListCtrl*>(page->GetDlgItem(1011));
    // The notification below carries a window, an id and a code but no row, so the selection, the
    // focus and the mark must be on row 1 before it is sent.
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetSelectionMark(1);
    NMHDR hdr{list->m_hWnd, 1011, NM_DBLCLK};
    page->SendMessage(WM_NOTIFY, 1011, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(g_currentSongPath, b);
    EXPECT_EQ(page->CurrentList(), 2);
    EXPECT_EQ(page->CurrentRow(), 1);
    EXPECT_EQ(page->CurrentListType(), 1);
    EXPECT_EQ(g_songLength, 4);
    EXPECT_NE(page->SongStream(), 0u);
    EXPECT_EQ(page->GetDlgItem(1010)->GetWindowText(), "B");

    // The queue: the song keeps the list it was queued from.
    page->Queue().QueueSong(a, 2, 0, "1", 0);
    // Song a was queued as row 0 of list 2, so the current row goes from 1 to 0 while the list
    // stays 2.
    page->Queue().OnPlayNextQueued();
    EXPECT_EQ(g_currentSongPath, a);
    EXPECT_EQ(page->CurrentList(), 2);
    EXPECT_EQ(page->CurrentRow(), 0);

    // A drop: an MP3 is opened as a song of no list; a document goes to the lyrics page.
    page->DropFile(c);
    EXPECT_EQ(g_currentSongPath, c);
    // 4 is the list number of a song that belongs to no list; later tests pass it to OpenSong()
    // with row -1.
    EXPECT_EQ(page->CurrentList(), 4);
    EXPECT_EQ(g_songLength, 5);
    const std::string pdf = dir.file("Cues.pdf");
    testsupport::writeFile(pdf, "%PDF-1.4");
    // Earlier commands are dropped, so the one found below must come from the PDF.
    mainWnd.codes.clear();
    page->DropFile(pdf);
    EXPECT_EQ(g_droppedFilePath, pdf);
    EXPECT_TRUE(mainWnd.sent(CMD_SHOW_DROPPED_LYRICS));
    EXPECT_EQ(g_currentSongPath, c) << "the song stays";

    // The previous song swaps back and forth.
    page->OpenPreviousSong();
    // Song a was open before c. Going back to it makes c the previous song, so the second call
    // returns to c; the PDF in between did not count as a song.
    EXPECT_EQ(g_currentSongPath, a);
    page->OpenPreviousSong();
    EXPECT_EQ(g_currentSongPath, c);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(SongOpeningTest, AMidiFileOpensWithItsLength)
{
    start();
    page->OpenSong(4, -1, midi("Tune.mid", 6), 0, 0, 0);
    EXPECT_NE(page->SongStream(), 0u);
    // Lengths from 5 to 7 seconds pass.
    EXPECT_NEAR(g_songLength, 6, 1);
    EXPECT_TRUE(boxes.empty());
}

// A chosen sound font that is missing: the system's General MIDI font plays, and the
// first MIDI song says which; with no font at all each MIDI song says it plays silent.
TEST_F(SongOpeningTest, AMissingSoundFontGivesWayToTheSystemsAndSaysSo)
{
    // The cases link to a real font under other names, so they cannot run without one.
    const std::string gm = soundfont::SystemFont();
    if (gm.empty())
        GTEST_SKIP() << "no General MIDI sound font on this system";
    // This has to be a copy: SystemFolders() hands out the list itself, and the cases below
    // overwrite it.
    const std::vector<std::string> systemFolders = soundfont::SystemFolders();
    // Puts the shared font settings back in its destructor, which also runs when an ASSERT leaves
    // the test early. Otherwise later tests would look for fonts in this test's folders.
    struct Restore {
        std::vector<std::string> folders;
        ~Restore()
        {
            soundfont::SystemFolders() = folders;
            g_soundFontPath.clear();
        }
    } restore{systemFolders};
    std::filesystem::create_directories(dir.file("gm"));
    // This folder stays empty, so a case that names it finds no system font.
    std::filesystem::create_directories(dir.file("none"));
    std::filesystem::create_symlink(gm, dir.file("gm/Some GM.sf2"));
    // The link lies outside both system folders, so it can be found only as the chosen font.
    std::filesystem::create_symlink(gm, dir.file("mine.sf2"));

    struct Case {
        const char* chosen;
        const char* systemFolder;
        std::vector<std::string> boxes; // after two MIDI songs and a WAV
        bool sounds;
    };
    const std::string missing = "The sound font \"default.sf2\" was not found";
    const std::string silent = missing + " and the system has no General MIDI sound font: MIDI songs play silent.";
    // Two MIDI songs are opened per case. A missing font with a substitute gives one box in total,
    // a missing font without one gives a box for each song, and the last two cases give none.
    const Case cases[] = {
        {"default.sf2", "gm", {missing + ": MIDI songs play with " + dir.file("gm/Some GM.sf2") + "."}, true},
        {"default.sf2", "none", {silent, silent}, false},
        {"mine.sf2", "none", {}, true},
        {"", "gm", {}, true},
    };
    start();
    const std::string tune = midi("Tune.mid", 3), song = wav("A.wav", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " with " + c.systemFolder);
        g_soundFontPath = c.chosen;
        soundfont::SystemFolders() = {dir.file(c.systemFolder)};
        // The chosen font and the folders must both be set before this call, which loads the font
        // by them.
        page->LoadSoundFont();
        // Cleared after the font is loaded, so the boxes counted are those that opening the songs
        // brings up.
        boxes.clear();
        // The second MIDI song shows whether the message comes again; the WAV between them makes
        // it a real change of song and must add no box itself.
        page->OpenSong(4, -1, tune, 0, 0, 0);
        page->OpenSong(4, -1, song, 0, 0, 0);
        page->OpenSong(4, -1, tune, 0, 0, 0);
        page->OpenSong(4, -1, song, 0, 0, 0);
        // The loop below indexes the expected boxes by the actual ones, so unequal counts have to
        // end the test here.
        ASSERT_EQ(boxes.size(), c.boxes.size());
        // Only the start of each box is compared, so the page may add text after the expected
        // sentence.
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i].substr(0, c.boxes[i].size()), c.boxes[i]);

        // What a MIDI stream made now renders in its first second.
        const HSTREAM s = BASS_MIDI_StreamCreateFile(FALSE, tune.c_str(), 0, 0, BASS_STREAM_DECODE, 44100);
        ASSERT_NE(s, 0u);
        // One second of 16-bit stereo: 44100 frames of 2 samples are 88200 shorts, or 176400
        // bytes.
        std::vector<short> pcm(44100 * 2);
        const DWORD got = BASS_ChannelGetData(s, pcm.data(), DWORD(pcm.size() * sizeof(short)));
        BASS_StreamFree(s);
        int peak = 0;
        // BASS returns DWORD(-1) on an error; the loop is then skipped and the peak stays 0.
        // Widening to int first lets the sample -32768 have a positive value.
        for (size_t i = 0; got != DWORD(-1) && i < got / sizeof(short); ++i)
            peak = std::max(peak, std::abs(int(pcm[i])));
        // A peak of up to 100, out of 32768, still counts as silence.
        EXPECT_EQ(peak > 100, c.sounds) << "peak " << peak;
    }
}

TEST_F(SongOpeningTest, FreeingASongResetsItsValues)
{
    // Differs from the song's volume of 30 set below, so the reset must have taken the default.
    g_defaultVolume = 70;
    start();
    page->OpenSong(4, -1, wav("A.wav", 3), 0, 0, 0);
    // This value and those after it are moved away from what a reset gives, so one that FreeSong()
    // leaves alone shows up.
    g_songVolume = 30;
    g_speedHz = 40000;
    g_tempo = 5;
    g_pitch = 2;
    g_loopStart = 1;
    g_loopEnd = 2;
    g_keychangeSteps = 3;
    g_keychangeTime = 4;
    g_position = 1.5f;
    g_songComment = "note";
    page->FreeSong();
    EXPECT_EQ(g_songVolume, 70);
    // The speed goes back to 44100 Hz and the volume to the user's default; the other numbers go
    // to 0.
    EXPECT_EQ(g_speedHz, 44100);
    for (float v : {g_tempo, g_pitch, g_loopStart, g_loopEnd, g_keychangeTime, g_position})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(g_keychangeSteps, 0);
    EXPECT_EQ(g_songLength, 0);
    EXPECT_TRUE(g_songComment.empty());
    EXPECT_EQ(page->SongStream(), 0u);
    EXPECT_FALSE(page->IsSongLoaded());
}

TEST_F(SongOpeningTest, AHoedownListLoopsTheSongByTheAutomaticLoopTimes)
{
    // The stored loop setting is off, so a loop that is on after opening can come only from the
    // list's type.
    start({{"music - columetype1", "1"},
           {"music - autolooptime", "10"},
           {"music - autolooptimestop", "5"},
           {"music - loop", "false"},
           {"music - autostart", "false"}});
    rows(1, {wav("Long.wav", 100), wav("Short.wav", 15)});
    struct Case {
        int row;
        float start, end;
    };
    // The 100 second song loops from 10 to 100 - 5 = 95. For 15 seconds the same settings would
    // give 10 to 15 - 5 = 10, a loop of no length, so it runs from 1 second after the start to 1
    // second before the end, 14.
    for (const Case c : {Case{0, 10, 95}, Case{1, 1, 14}}) {
        page->OpenListRow(1, c.row);
        EXPECT_FLOAT_EQ(g_loopStart, c.start) << c.row;
        EXPECT_FLOAT_EQ(g_loopEnd, c.end) << c.row;
        EXPECT_TRUE(page->Transport().IsLoopOn()) << c.row;
    }
    EXPECT_EQ(CMusicDb().GetSetting("music - loop", 1), "false") << "the list's rule is not stored";
}

TEST_F(SongOpeningTest, AutostartOnlyHoedownOpensASingingCallWithoutPlaying)
{
    // List 1 has type 2, the singing call, and list 2 has type 1, the hoedown. With option 1 the
    // first is loaded but stays silent.
    start({{"music - autostart", "true"},
           {"music - autostartopt", "1"},
           {"music - columetype1", "2"},
           {"music - columetype2", "1"}});
    rows(1, {wav("Singing.wav", 5)});
    rows(2, {wav("Hoedown.wav", 5)});
    page->OpenListRow(1, 0);
    EXPECT_TRUE(page->IsSongLoaded());
    EXPECT_EQ(g_playing, 0);
    page->OpenListRow(2, 0);
    // The second song proves that autostart works at all; without it the 0 above could have other
    // causes.
    EXPECT_EQ(g_playing, 1);
}

// Whatever the file, the song on stage plays on and the user is told why.
TEST_F(SongOpeningTest, AFileThatIsNoSongIsRefusedBeforeTheSongStops)
{
    start();
    const std::string song = wav("Song.wav", 10);
    page->OpenSong(4, -1, song, 0, 0, 0);
    page->Transport().Play();
    // If nothing played here, the later checks that the song plays on would mean nothing.
    ASSERT_EQ(g_playing, 1);
    // The handle is kept to show that the song was left alone, not stopped and opened again.
    const HSTREAM stream = page->SongStream();
    const std::string text = dir.file("Notes.txt"), odd = dir.file("Noise.xyz"), broken = dir.file("Broken.mp3");
    const std::string damaged = dir.file("Damaged.wav"), empty = dir.file("Empty.mp3"), aiff = dir.file("Aiff.wav");
    testsupport::writeFile(text, "words");
    testsupport::writeFile(odd, "????");
    // An MP3 frame starts with a byte of 0xFF, so a run of the letter x holds none.
    testsupport::writeFile(broken, std::string(4000, 'x'));
    // The length 16 is given because the text contains zero bytes, at which a plain C string would
    // end. The filler is then read as the size of the fmt chunk, 0x7f7f7f7f, far more than the
    // file holds.
    testsupport::writeFile(damaged, std::string("RIFF\x24\x10\0\0WAVEfmt ", 16) + std::string(200, '\x7f'));
    testsupport::writeFile(empty, "");
    // A proper AIFF start under a .wav name: a known kind of sound file, in contrast to the
    // damaged one.
    testsupport::writeFile(aiff, std::string("FORM\0\0\x10\0AIFFCOMM", 16) + std::string(400, '\0'));
    struct Case {
        std::string path;
        std::string box;
    };
    // The box names the file and says why in plain words, after the library's code.
    const std::string head = "Can't create stream\n\nBASS error code: 41\r\n\r\n";
    // The two files with unknown endings are refused without a library code. Gone.mp3 is not
    // created at all; the bytes C2 B4 in its text are an acute accent in UTF-8.
    const Case cases[] = {
        {text, "This file is not a song Mirtal can play:\n" + text},
        {odd, "This file is not a song Mirtal can play:\n" + odd},
        {broken, head + "\"Broken.mp3\" holds no MP3 music: it is another kind of file."},
        {damaged, head + "\"Damaged.wav\" is damaged: its sound cannot be decoded."},
        {empty, head + "\"Empty.mp3\" is empty."},
        {aiff, head + "\"Aiff.wav\" is in a format this build of Mirtal cannot play."},
        {dir.file("Gone.mp3"), "Can\xC2\xB4t find the file: " + dir.file("Gone.mp3")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        page->OpenFileDirect(c.path);
        ASSERT_EQ(boxes.size(), 1u) << c.path;
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_EQ(g_playing, 1) << c.path;
        EXPECT_EQ(g_currentSongPath, song);
        EXPECT_EQ(page->SongStream(), stream);
        // g_playing is the program's own flag; this asks the library whether the stream really
        // runs.
        EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING) << c.path;
    }
}

// A song that is there but cannot be read is not called missing: the box says why, the
// song on stage plays on, and a named pipe is never opened (it would wait for a writer).
// Root reads files of mode 000: the refused ones are opened as their owner would open them.
TEST_F(SongOpeningTest, ASongThatCannotBeReadSaysWhyAndNothingWaits)
{
    start();
    const std::string song = wav("Song.wav", 10);
    page->OpenSong(4, -1, song, 0, 0, 0);
    page->Transport().Play();
    const std::string locked = wav("Locked.wav", 2), pipe = dir.file("Pipe.mp3"), folder = dir.file("Folder.mp3");
    const std::string closed = dir.file("closed"), inside = closed + "/Inside.wav";
    std::filesystem::create_directory(closed);
    // Written before the folder is closed, as nothing could be created in it afterwards.
    testsupport::writeSineWav(inside, 2, 8000, 1);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Read without execute permission lets the owner list the folder but not reach a file in it.
    // The file's own permissions are fine, so the box has to blame the folder.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_read);
    // The pipe and the folder carry an .mp3 ending, so their kind and not their name must be the
    // reason for the refusal.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::filesystem::create_directory(folder);
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {locked, "You may not read it: its permissions do not let you."},
        {inside, "You may not read it: a folder on its path does not let you in (permissions)."},
        {pipe, "It is a named pipe (FIFO), not a file."},
        {folder, "It is a folder, not a file."},
    };
    for (const auto& c : cases) {
        boxes.clear();
        {
            // The inner block ends the owner's rights right after the opening, before the results
            // are checked.
            testsupport::OwnerRights asOwner;
            page->OpenFileDirect(c.path);
        }
        ASSERT_EQ(boxes.size(), 1u) << c.path;
        EXPECT_EQ(boxes[0], "Can\xC2\xB4t read the file: " + c.path + "\n\n" + c.why);
        EXPECT_EQ(g_currentSongPath, song);
        EXPECT_EQ(BASS_ChannelIsActive(page->SongStream()), BASS_ACTIVE_PLAYING) << c.path;
    }
    // Without write and execute permission an ordinary user could not empty the folder, and so
    // could not delete it when the test is over.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

// An MP3 saved under a ".wav" name is played by what it holds.
TEST_F(SongOpeningTest, ASongWhoseNameLiesAboutItsKindPlays)
{
    start({{"music - autostart", "false"}});
    const std::string made = mp3("Made.mp3", 4);
    ASSERT_FALSE(made.empty()) << "lame";
    const std::string song = dir.file("Renamed.wav");
    // Renaming leaves the content as it is, so the ending now says WAV while the bytes are MP3.
    std::filesystem::rename(made, song);
    page->OpenSong(4, -1, song, 0, 0, 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(g_currentSongPath, song);
    EXPECT_EQ(g_songLength, 4);
    EXPECT_NE(page->SongStream(), 0u);
}

TEST_F(SongOpeningTest, SavedSettingsComeBackWhenTheSongIsOpenedAgain)
{
    start({{"music - autostart", "false"}});
    const std::string song = wav("Song.wav", 20);
    page->OpenSong(4, -1, song, 0, 0, 0);
    g_tempo = 4;
    g_loopStart = 2;
    g_loopEnd = 18;
    g_songVolume = 60;
    page->SaveSongSettings();
    EXPECT_TRUE(mainWnd.sent(CMD_MUSIC_MGR_REFRESH));
    // Another song replaces the values in the globals. Without it the checks below could pass on
    // what this test itself had set; the volume of 100 shows that the 60 did not carry over.
    page->OpenSong(4, -1, wav("Other.wav", 3), 0, 0, 0);
    EXPECT_EQ(g_songVolume, 100);
    page->OpenSong(4, -1, song, 0, 0, 0);
    EXPECT_FLOAT_EQ(g_tempo, 4);
    EXPECT_FLOAT_EQ(g_loopStart, 2);
    EXPECT_FLOAT_EQ(g_loopEnd, 18);
    EXPECT_EQ(g_songVolume, 60);
    float volume = 0;
    // The globals alone do not prove that the sound changed, so the stream is asked too. A volume
    // of 60 arrives there as 0.6, while a tempo of 4 is passed on unscaled.
    BASS_ChannelGetAttribute(page->SongStream(), BASS_ATTRIB_VOL, &volume);
    EXPECT_FLOAT_EQ(volume, 0.6f) << "the stream has the stored volume";
    float tempo = 0;
    BASS_ChannelGetAttribute(page->SongStream(), BASS_ATTRIB_TEMPO, &tempo);
    EXPECT_FLOAT_EQ(tempo, 4.0f);
}

} // namespace

namespace {

using namespace musicpagetest;

// Adds nothing to the fixture; it gives the comment prompt a suite of its own.
class SongCommentTest : public MusicPageTest {};

// The comment prompt writes the song's row at once; Cancel keeps the old comment.
TEST_F(SongCommentTest, AConfirmedCommentIsStoredWithTheSong)
{
    start();
    const std::string song = wav("Song.wav", 5);
    page->OpenSong(4, -1, song, 0, 0, 0);
    std::string shown;
    // The answerer below holds this variable by reference, so a new value changes which button the
    // next prompt gets: 1097 confirms, 1098 cancels.
    int button = 1097;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxRequest& q) -> std::optional<int> {
        // Any other box is passed on by returning no answer.
        if (q.kind != win::DialogKind::Dialog || q.dialogId != 414)
            return std::nullopt;
        // The old text is read before it is replaced, which shows what the prompt opened with.
        shown = q.window->GetDlgItem(1197)->GetWindowText();
        // The single quotes would end an SQL text if they were stored unescaped.
        q.window->GetDlgItem(1197)->SetWindowText("Key of G, 'fast'");
        // SendMessage returns after the click has been handled, so the dialog has acted before the
        // answer is given.
        q.window->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        // Both runs return the same value, so the difference between them comes from the button
        // alone.
        return IDCANCEL;
    });
    page->EditSongComment();
    EXPECT_EQ(shown, "");
    EXPECT_EQ(CMusicDb().GetCommentText(song, 1), "Key of G, 'fast'");
    button = 1098;
    page->EditSongComment();
    EXPECT_EQ(shown, "Key of G, 'fast'");
    EXPECT_EQ(CMusicDb().GetCommentText(song, 1), "Key of G, 'fast'") << "Cancel keeps it";
    page->OpenSong(4, -1, wav("Other.wav", 2), 0, 0, 0);
    page->OpenSong(4, -1, song, 0, 0, 0);
    // The global holds the comment in its escaped form, so it is unescaped before comparing.
    EXPECT_EQ(MyFunctions().UnescapeSql(g_songComment), "Key of G, 'fast'");
}

} // namespace
