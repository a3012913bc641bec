// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The database check: which rows it lists and why, what it saves, what
// Delete All removes, and that it refuses to run without the sound output.
#include "ManagersFixture.h"
#include "managers/DatabaseCheck.h"
#include "managers/MusicStream.h"
#include "managers/MusicCsv.h"
#include "managers/ToolsMusic.h"
#include "platform/audio/Bass.h"
#include "store/DbAccess.h"

#include <set>

namespace managerstest {
namespace {

// Runs the modal check dialog over music rows inserted by plain SQL and compares what it lists,
// saves and deletes. A probe function replaces the decoder and fails the paths a test names, so
// those tests need no playable audio; the tests of real decoding and of the missing sound output
// clear it first. Rows and failing paths must be in place before the dialog runs, because its list
// is already filled when the test's callback sees it. The callback works on the open dialog, which
// is then cancelled.
class DatabaseCheckTest : public ManagersTest {
protected:
    // Looked up at each probe call, so a test can fill it after SetUp.
    std::set<std::string> failing;
    std::vector<std::string> probed;

    void SetUp() override
    {
        ManagersTest::SetUp();
        CDatabaseCheck::SetProbe([this](const std::string& path) {
            probed.push_back(path);
            // A negative result means the file does not open; zero or more is its length in
            // seconds.
            return failing.count(path) ? -1 : 100;
        });
    }
    void TearDown() override
    {
        // The probe captures this fixture but is held by the dialog class, so it must be cleared
        // before the fixture is destroyed, or a later check would call into a dead object.
        CDatabaseCheck::SetProbe({});
        ManagersTest::TearDown();
    }
    void song(const std::string& path, int pitch)
    {
        // The path is pasted into the statement unescaped, so it must not contain an apostrophe.
        // The closing pitchfloat of 0.25 differs from the integer pitches used here, which shows
        // up a mix-up of the two columns.
        exec("INSERT INTO music (path, speed, pitch, tempo, volume, loopset, loopstop, eq1, eq2, eq3, markers, rate, "
             "length, comment, date, eq4, eq5, eq6, eq7, eq8, eq9, eq10, keypitch, keytime, pitchfloat) VALUES ('" +
             path + "', 44100, " + std::to_string(pitch) +
             ", 0, 100, 0, 0, 0, 0, 0, '', 0, 10, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25);");
    }
    // Runs the check; `inside` sees the open dialog.
    void run(std::function<void(CDatabaseCheck&)> inside)
    {
        dialogAnswer = [&](CWnd* w, UINT id) {
            if (id == CDatabaseCheck::IDD)
                inside(*static_cast<CDatabaseCheck*>(w));
            return IDCANCEL;
        };
        CDatabaseCheck check;
        check.DoModal();
        // The hook refers to this call's parameter, so it must be gone before the function
        // returns.
        dialogAnswer = nullptr;
    }
    static std::string messages(const CDatabaseCheck& c)
    {
        std::string out;
        // Column 1 holds the path and column 19 the reason, giving "path:reason|" for each row in
        // list order.
        for (const CMemArrayLarge& r : c.Rows())
            out += r.GetCol(1) + ":" + r.GetCol(19) + "|";
        return out;
    }
};

TEST_F(DatabaseCheckTest, ListsTheRowsWhoseFileDoesNotOpenAndSaysWhy)
{
    // Only broken.mp3 is written to disk. The probe decides whether a row is listed and the file's
    // existence only chooses the wording: a.mp3 and d.mp3 do not exist either, yet stay off the
    // list because their probe answers 100.
    const std::string present = dir.file("broken.mp3");
    testsupport::writeFile(present, "not music");
    for (const std::string& p : {dir.file("a.mp3"), present, dir.file("gone.mp3"), dir.file("d.mp3")})
        song(p, 3);
    failing = {present, dir.file("gone.mp3")};
    // Only one of the two listed songs has a flag; the other must come out as 0 in the saved file.
    exec("INSERT INTO flag VALUES('" + present + "', '6');");
    run([&](CDatabaseCheck& c) {
        EXPECT_EQ(messages(c), present + ":" + CDatabaseCheck::kUndecodable + "|" + dir.file("gone.mp3") + ":" +
                                   CDatabaseCheck::kMissing + "|");
        EXPECT_EQ(c.List().GetItemCount(), 2);
        EXPECT_EQ(c.Rows()[0].GetCol(3), "3") << "the integer pitch";
        EXPECT_EQ(c.Rows()[0].GetCol(18), "6");
        EXPECT_EQ(c.List().GetColumnWidth(1), 350);
        // Each message stands whole in its column (a cell keeps 6 pixels free at each side).
        for (const char* message : {CDatabaseCheck::kMissing, CDatabaseCheck::kUndecodable})
            EXPECT_GE(c.List().GetColumnWidth(19) - 12, c.List().GetStringWidth(message)) << message;
        EXPECT_EQ(c.List().GetColumnWidth(4), 0);

        // Saved as 19 fields, field 2 the integer pitch.
        win::SetFileDialogAnswerer(
            [&](const win::FileDialogRequest&) -> std::vector<std::string> { return {dir.file("check.csv")}; });
        c.SendMessage(WM_COMMAND, MAKEWPARAM(1184, BN_CLICKED), 0);
    });
    EXPECT_EQ(std::count(probed.begin(), probed.end(), "dummydb"), 0) << "the dummy row is never probed";
    // The last two fields are the flag and the reason: "6;Cannot be decoded" for the flagged file,
    // "0;Invalid path" for the one that does not exist.
    EXPECT_EQ(testsupport::readFile(dir.file("check.csv")),
              present + ";44100;3;0.0;100;0.0;0.0;0;0;0;0;;0;10;;0;0.0;6;Cannot be decoded\r\n" + dir.file("gone.mp3") +
                  ";44100;3;0.0;100;0.0;0.0;0;0;0;0;;0;10;;0;0.0;0;Invalid path\r\n");
    // The added reason must not stop the music CSV parser from accepting the text.
    ASSERT_TRUE(musiccsv::ParseLine(testsupport::readFile(dir.file("check.csv")).substr(0, 200)));
}

TEST_F(DatabaseCheckTest, DeleteAllRemovesTheListedRowsAndTheirCommentsButKeepsFlags)
{
    for (const char* p : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"})
        song(p, 0);
    failing = {"/m/b.mp3", "/m/d.mp3"};
    exec("INSERT INTO flag VALUES('/m/b.mp3', '2');");
    // One marker belongs to a song that goes and one to a song that stays, so deleting too little
    // and deleting too much both show.
    exec("INSERT INTO musicmarkers VALUES('/m/b.mp3', 10, 'x'), ('/m/a.mp3', 10, 'y');");
    boxAnswers["Do you want delete the music from the Databases?"] = IDNO;
    run([&](CDatabaseCheck& c) { c.SendMessage(WM_COMMAND, MAKEWPARAM(1183, BN_CLICKED), 0); });
    // Four songs and the dummy row.
    EXPECT_EQ(query("SELECT count(*) FROM music;"), "5|") << "No changes nothing";

    boxAnswers["Do you want delete the music from the Databases?"] = IDYES;
    run([&](CDatabaseCheck& c) {
        c.SendMessage(WM_COMMAND, MAKEWPARAM(1183, BN_CLICKED), 0);
        EXPECT_EQ(c.Rows().size(), 0u) << "checked again: every remaining file opens";
        EXPECT_EQ(c.List().GetItemCount(), 0);
    });
    EXPECT_EQ(query("SELECT path FROM music WHERE path <> 'dummydb' ORDER BY path;"), "/m/a.mp3|/m/c.mp3|");
    EXPECT_EQ(query("SELECT path FROM musicmarkers;"), "/m/a.mp3|");
    EXPECT_EQ(query("SELECT path FROM flag;"), "/m/b.mp3|");
}

// On a data folder Mirtal runs on read-only Delete All says at once that nothing can be stored
// and asks nothing; the rows stay listed, as they stay stored.
TEST_F(DatabaseCheckTest, OnAReadOnlyFolderDeleteAllSaysNothingCanBeStored)
{
    song("/m/gone.mp3", 0);
    failing = {"/m/gone.mp3"};
    run([&](CDatabaseCheck& c) {
        // Cleared so that the comparison below sees only what the click brings up; a single box
        // there also proves that no question was asked.
        boxes.clear();
        CDbAccess::SetReadOnly(true);
        c.SendMessage(WM_COMMAND, MAKEWPARAM(1183, BN_CLICKED), 0);
        // The switch is static and would otherwise stay on for whatever runs next.
        CDbAccess::SetReadOnly(false);
        EXPECT_EQ(boxes, std::vector<std::string>{"Nothing can be stored in " + dir.file("mirtal.db") +
                                                  ": Mirtal runs on this data folder read-only, as it said at "
                                                  "start.\nThe music database is unchanged."});
        EXPECT_EQ(c.List().GetItemCount(), 1);
    });
    EXPECT_EQ(query("SELECT path FROM music WHERE path <> 'dummydb';"), "/m/gone.mp3|");
}

TEST_F(DatabaseCheckTest, OnlyTheDummyRowGivesAnEmptyList)
{
    run([&](CDatabaseCheck& c) { EXPECT_EQ(c.List().GetItemCount(), 0); });
    EXPECT_TRUE(probed.empty());
}

TEST_F(DatabaseCheckTest, SongsThePreviewPlaysAreNotListed)
{
    CDatabaseCheck::SetProbe({});
    // Device 0 is BASS's "no sound" device, so no hardware is needed. An output that is already
    // initialised serves as well.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr) || BASS_ErrorGetCode() == BASS_ERROR_ALREADY);
    const std::string wav = dir.file("fine.wav");
    testsupport::writeSineWav(wav, 2, 8000, 1);
    song(wav, 0);
    // A song shorter than a second measures 0 s: it decodes, so it is no failure to delete.
    const std::string shortWav = dir.file("short.wav");
    testsupport::writeSineWav(shortWav, 0.4, 8000, 1);
    song(shortWav, 0);
    song(dir.file("text.ogg"), 0);
    testsupport::writeFile(dir.file("text.ogg"), "no ogg at all");
    run([&](CDatabaseCheck& c) { EXPECT_EQ(messages(c), dir.file("text.ogg") + ":Cannot be decoded|"); });
    // The 0.4 second file yields 0 whole seconds and the undecodable one -1, so a check that took
    // 0 for a failure would offer good short songs for deletion.
    EXPECT_EQ(musicrows::ProbeSeconds(shortWav), 0);
    EXPECT_EQ(musicrows::ProbeSeconds(dir.file("text.ogg")), -1);
}

TEST_F(DatabaseCheckTest, RefusesToRunWithoutTheSoundOutputAndSaysWhy)
{
    CDatabaseCheck::SetProbe({});
    BASS_Free();
    // This file does not exist and would normally be listed; the empty list shows that the check
    // stopped before judging any row.
    song("/m/a.mp3", 0);
    run([&](CDatabaseCheck& c) { EXPECT_EQ(c.List().GetItemCount(), 0) << "no row is called broken"; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("cannot be checked"), std::string::npos);
    // BASS_Free took the output away for the whole process, so it is brought back for the tests
    // that follow.
    BASS_Init(0, 44100, 0, nullptr, nullptr);
}

// Run from the music manager, the check refills its list. A song it deletes leaves the fields
// that showed it (Save has nothing to write back); the typing for a song it keeps stays.
TEST_F(DatabaseCheckTest, TheMusicManagersCheckButtonRunsItAndRefillsAfterwards)
{
    song("/m/a.mp3", 0);
    song("/m/b.mp3", 0);
    failing = {"/m/b.mp3"};
    CToolsMusic page;
    ASSERT_TRUE(page.Create(CToolsMusic::IDD, &mainWnd));
    boxAnswers["Do you want delete the music from the Databases?"] = IDYES;
    // Answers the check that the page opens by pressing its Delete All button, then closes it.
    dialogAnswer = [&](CWnd* w, UINT id) {
        if (id == CDatabaseCheck::IDD)
            w->SendMessage(WM_COMMAND, MAKEWPARAM(1183, BN_CLICKED), 0);
        return IDCANCEL;
    };
    const auto choose = [&](const std::string& path) {
        // The list is filled in the background, so the search for the path has to wait until the
        // fill is done.
        page.AwaitFill();
        for (size_t i = 0; i < page.Rows().size(); ++i)
            if (page.Rows()[i].GetCol(1) == path) {
                page.List().SetItemState(int(i), LVIS_SELECTED, LVIS_SELECTED);
                page.List().SetSelectionMark(int(i));
            }
        // Setting the selection does not load the song; the page does that on this double-click
        // notification, built by hand with the list's own handle.
        NMHDR nm{page.List().m_hWnd, 1009, UINT(NM_DBLCLK)};
        page.SendMessage(WM_NOTIFY, 1009, reinterpret_cast<LPARAM>(&nm));
    };
    const auto field = [&](int id) { return page.GetDlgItem(id)->GetWindowText(); };
    choose("/m/b.mp3");
    ASSERT_EQ(field(1186), "/m/b.mp3");
    // An edit that is not saved. It must vanish with the deleted song, and the field goes back to
    // "0" below.
    page.SetDlgItemText(1189, "4.5");
    EXPECT_EQ(page.Rows().size(), 2u);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1204, BN_CLICKED), 0);
    page.AwaitFill();
    EXPECT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(field(1186), "") << "the song deleted is shown no more";
    EXPECT_EQ(field(1189), "0");
    boxes.clear();
    // With no song shown, Save must neither complain nor put the deleted row back, which the query
    // after it confirms.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1184, BN_CLICKED), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(query("SELECT path FROM music WHERE path <> 'dummydb';"), "/m/a.mp3|");

    // The second half repeats the typing for a song whose probe succeeds: the refill must leave
    // both the path and the unsaved 4.5 alone.
    choose("/m/a.mp3");
    page.SetDlgItemText(1189, "4.5");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1204, BN_CLICKED), 0);
    EXPECT_EQ(field(1186), "/m/a.mp3");
    EXPECT_EQ(field(1189), "4.5") << "a song the check keeps keeps what was typed";
    page.DestroyWindow();
}

} // namespace
} // namespace managerstest
