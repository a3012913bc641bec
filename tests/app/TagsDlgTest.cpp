// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The tags window: the nine fields of a song's tags, its place on the screen,
// and the import of a folder's comment tags into the song table.
#include "MainWindowFixture.h"

#include "app/TagsDlg.h"
#include "platform/audio/Bass.h"
#include "platform/win/Shell.h"

#include <cstdlib>
#include <filesystem>

using namespace mainwindowtest;

namespace {

// An MP3 made by lame from a short sine, with the ID3 tags given as lame options.
std::string makeMp3(const std::string& path, const std::string& tagOptions, int rate = 44100)
{
    const std::string wav = path + ".src.wav";
    testsupport::writeSineWav(wav, 0.3, rate, 1);
    // The tag options go in unquoted, so one string can carry several options and bring its own
    // quotes. The paths stand in single quotes and must not contain one. The lame program has to
    // be installed for these tests.
    const std::string cmd = "lame --quiet --id3v2-only " + tagOptions + " '" + wav + "' '" + path + "'";
    const int rc = std::system(cmd.c_str());
    // The source WAV is removed so that the import test finds only the MP3 in its folder and not a
    // second audio file.
    std::filesystem::remove(wav);
    // A fatal assertion cannot be used in a function that returns a value, so a failed encoding is
    // recorded and the test goes on with the path.
    EXPECT_EQ(rc, 0) << cmd;
    return path;
}

class TagsDlgTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Device 0 is the BASS "no sound" device, so the tests run on a machine without audio
        // output.
        BASS_Init(0, 44100, 0, nullptr, nullptr);
        // These globals outlive a single test, so each test starts from the same values.
        g_baseFolder = dir.str();
        g_currentSongPath.clear();
        g_largeLayout = 0;
    }
    void TearDown() override
    {
        // The answerer may hold references to locals of the finished test, so it is dropped before
        // anything else is torn down.
        win::SetFileDialogAnswerer({});
        MainWindowTest::TearDown();
    }
    std::vector<std::string> shown(CTagsDlg& w)
    {
        std::vector<std::string> v;
        for (int id : {1173, 1174, 1175, 1176, 1177, 1197, 1179, 1180, 1181})
            v.push_back(w.GetDlgItem(id)->GetWindowText());
        return v;
    }
};

// Three outcomes: tags that are present are shown tidied, an MP3 lacking a tag shows a "no ..."
// text for it, and a file that is missing or not an MP3 leaves all nine fields empty.
TEST_F(TagsDlgTest, ShowsTheNineTagsOfTheLoadedSongOrNoTextsOrNothing)
{
    struct Row {
        const char* name;
        std::string options; // lame tag options; null file: not an MP3
        std::vector<std::string> fields;
    };
    const std::vector<std::string> none(9, "");
    const Row rows[] = {
        {"tagged.mp3",
         "--tt '  dancing QUEEN ' --ta abba --tl arrival --ty 1976 --tc 'called at the club' --tn 3 --tg Pop",
         {"Dancing Queen", "Abba", "Arrival", "Pop", "1976", "Called At The Club", "3", "no composer", "no copyright"}},
        {"bare.mp3",
         "",
         {"no title", "no artist", "no album", "no genre", "no year", "no comment", "no track", "no composer",
          "no copyright"}},
        {"song.wav", "", none},
        {"missing.mp3", "", none},
    };
    for (const Row& r : rows) {
        const std::string path = dir.file(r.name);
        // For missing.mp3 no file is made. The MP3s get 32000 Hz, unlike the 44100 passed to
        // BASS_Init, so the expected rate can only come from the file.
        if (std::string(r.name) == "song.wav")
            testsupport::writeSineWav(path, 0.2);
        else if (std::string(r.name) != "missing.mp3")
            makeMp3(path, r.options, 32000);
        // Set before Create, because the window takes its song from this global when it is
        // created.
        g_currentSongPath = path;
        CTagsDlg w;
        ASSERT_TRUE(w.Create(CTagsDlg::IDD));
        EXPECT_EQ(shown(w), r.fields) << r.name;
        // An empty first field marks the rows that are not readable MP3s. Their rate is 0, even
        // for the WAV.
        EXPECT_EQ(w.GetSampleRate(), r.fields[0].empty() ? 0 : 32000) << r.name;
        // A refresh for another song shows that one.
        w.ShowTags(w.ReadTags(dir.file("missing.mp3")));
        EXPECT_EQ(shown(w), none) << r.name;
        w.DestroyWindow();
    }
}

TEST_F(TagsDlgTest, PlacedOnTheScreenWithItsSizeAndRemembersWhereItWent)
{
    struct Row {
        int large, x, y;
        int left, top, width, height;
    };
    // A 1280 x 1024 screen; no lower bound on the place.
    const Row rows[] = {
        {0, 40, 50, 40, 50, 320, 310},       {1, 40, 50, 40, 50, 370, 380},     {0, 2000, 900, 960, 714, 320, 310},
        {1, 1000, 1000, 910, 644, 370, 380}, {0, -30, -20, -30, -20, 320, 310},
    };
    // Too far right or down, the window is pulled back by its own size: 1280 - 320 = 960 and 1024
    // - 310 = 714, or with the large layout 1280 - 370 = 910 and 1024 - 380 = 644. Negative places
    // stay as they are.
    for (const Row& r : rows) {
        g_largeLayout = r.large;
        g_tagsPosX = r.x;
        g_tagsPosY = r.y;
        CTagsDlg w;
        ASSERT_TRUE(w.Create(CTagsDlg::IDD));
        CRect rect;
        w.GetWindowRect(rect);
        EXPECT_EQ(rect.left, r.left) << r.x;
        EXPECT_EQ(rect.top, r.top) << r.y;
        EXPECT_EQ(rect.Width(), r.width);
        EXPECT_EQ(rect.Height(), r.height);
        // The corrected place is written back: an x of 2000 has become 960 in the global as well.
        EXPECT_EQ(g_tagsPosX, r.left);
        w.MoveWindow(120, 130, r.width, r.height);
        EXPECT_EQ(g_tagsPosX, 120);
        EXPECT_EQ(g_tagsPosY, 130);
        w.DestroyWindow();
    }
}

TEST_F(TagsDlgTest, ImportStoresTheCommentsOfOneFolderLevelOfAudioFiles)
{
    preset({});
    const std::string folder = dir.file("music");
    std::filesystem::create_directories(folder + "/sub");
    const std::string tagged = makeMp3(folder + "/tagged.mp3", "--tc 'for the plus tip'", 32000);
    const std::string bare = makeMp3(folder + "/bare.mp3", "", 44100);
    const std::string wav = folder + "/song.wav";
    testsupport::writeSineWav(wav, 0.2);
    // This file carries a comment tag, so it would get a row if the import went into subfolders.
    const std::string deeper = makeMp3(folder + "/sub/deeper.mp3", "--tc deeper");
    testsupport::writeFile(folder + "/notes.txt", "not audio");
    {
        CMusicDb db;
        // One file has a row beforehand, so the import must replace a stored comment here, while
        // the other files need new rows.
        db.SetCommentAndRate(tagged, "32000", "old comment", 1);
    }

    // Answers the folder dialog in place of a user: a list holding the path is a choice, and an
    // empty optional, as in the next test, is a cancel.
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& q) -> std::optional<std::vector<std::string>> {
        EXPECT_TRUE(q.folder);
        EXPECT_EQ(q.title, "Select a folder:");
        return std::vector<std::string>{folder};
    });
    CTagsDlg w;
    ASSERT_TRUE(w.Create(CTagsDlg::IDD));
    // A button click as Windows reports it: the control id in the low word, BN_CLICKED in the high
    // word and the button's handle in the last parameter.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(1312, BN_CLICKED), LPARAM(w.GetDlgItem(1312)->m_hWnd));
    w.DestroyWindow();

    CMusicDb db;
    // The stored comment has the same capitals as the one shown in the window. An MP3 without a
    // comment stores the text "no comment", while a WAV stores an empty one.
    EXPECT_EQ(db.GetCommentText(tagged, 1), "For The Plus Tip");
    EXPECT_EQ(db.GetCommentText(bare, 1), "no comment");
    EXPECT_EQ(db.GetCommentText(wav, 1), "");
    EXPECT_TRUE(db.HasMusicRow(wav, 1)) << "a row is made for an audio file without tags";
    EXPECT_FALSE(db.HasMusicRow(deeper, 1)) << "no row below the folder";
    EXPECT_FALSE(db.HasMusicRow(folder + "/notes.txt", 1));
    // A new row holds the file's sample rate as its speed; a row that was there keeps its own.
    CppSQLite3DB raw;
    raw.Open(dir.file("mirtal.db"));
    auto speed = [&](const std::string& path) {
        CppSQLite3Table t = raw.GetTable("SELECT speed FROM music WHERE path='" + path + "';");
        // "none" keeps a missing row apart from a row whose speed is 0.
        if (t.RowCount() < 1)
            return std::string("none");
        t.SetRow(0);
        return std::string(t.FieldTextOr(0));
    };
    EXPECT_EQ(speed(bare), "44100");
    // The WAV gets 0, the same rate the window reports for files that are not MP3s.
    EXPECT_EQ(speed(wav), "0");
    EXPECT_EQ(speed(tagged), "32000");
    raw.Close();
}

TEST_F(TagsDlgTest, ACancelledFolderChoiceImportsNothing)
{
    preset({});
    // A tagged song in the base folder would gain a row if a cancel fell back to importing that
    // folder.
    const std::string song = makeMp3(dir.file("here.mp3"), "--tc here");
    win::SetFileDialogAnswerer([](const win::FileDialogRequest&) { return std::nullopt; });
    // The working directory of the process must also survive the cancelled choice.
    const auto before = std::filesystem::current_path();
    CTagsDlg w;
    ASSERT_TRUE(w.Create(CTagsDlg::IDD));
    w.SendMessage(WM_COMMAND, MAKEWPARAM(1312, BN_CLICKED), LPARAM(w.GetDlgItem(1312)->m_hWnd));
    w.DestroyWindow();
    EXPECT_EQ(std::filesystem::current_path(), before);
    CMusicDb db;
    EXPECT_FALSE(db.HasMusicRow(song, 1));
}

TEST_F(TagsDlgTest, TheCloseBoxAndHelpReportToTheMainWindow)
{
    start();
    menu(32963);
    CTagsDlg* tags = dlg->m_tags.Get();
    ASSERT_NE(tags, nullptr);
    tags->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(dlg->m_tags);
    EXPECT_FALSE(checked(32963));
    // Lets the closed window be cleared away before the menu item makes a new one.
    win::PumpMessages();
    menu(32963);
    ASSERT_TRUE(dlg->m_tags);
    testsupport::writeFile(dir.file("Mirtal.chm"), "help");
    // Emptied first, so that the single entry expected below belongs to this help request.
    win::ClearShellLog();
    dlg->m_tags->SendMessage(WM_HELP, 0, 0);
    ASSERT_EQ(win::ShellLog().size(), 1u);
    EXPECT_EQ(win::ShellLog()[0].file, dir.str() + "/Mirtal.chm");
}

} // namespace
