// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The show-calls window: its pool from utility.db, the calls file or both,
// three different calls on top, font heights by length and window height,
// the caption, the file choice, the seconds and its keys.
#include "MainWindowFixture.h"

#include "store/AppGlobals.h"
#include "app/Calls.h"
#include "store/CommandCodes.h"
#include "store/UtilityDb.h"

#include <algorithm>
#include <set>

using namespace mainwindowtest;

namespace {

// Fills the calls table and text files with known calls, opens the show-calls window from the
// menu, and checks its three lines, its caption, its controls and the shared pool g_callPool. The
// callscombo setting chooses the source: 0 is the database, 1 the file and 2 both. Calls and
// settings are written before start(), and the window is opened after it. New calls come from
// hand-sent WM_TIMER messages or ShowNextCall(), so no test waits for the seconds to pass.
class CallsTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The answerer may hold references to a test's local variables, so it is dropped before
        // anything else is cleaned up.
        win::SetFileDialogAnswerer({});
        MainWindowTest::TearDown();
        // The level is a global that outlives the window, so the next test would inherit it.
        g_danceLevel = 1;
    }
    // Calls of utility.db as (group, stored name) rows.
    void callsInDb(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        // Init comes before the raw inserts, which need the calls table. Names go into the SQL
        // text unescaped, so a caller passes an apostrophe in its stored form, [¤].
        CUtilityDb u;
        u.Init();
        CppSQLite3DB db;
        db.Open(dir.file("utility.db"));
        for (const auto& [level, name] : rows)
            db.Execute("insert into calls values('" + level + "','" + name + "');");
    }
    CCalls* open()
    {
        menu(32808);
        CCalls* calls = dlg->m_calls.Get();
        // ASSERT_NE works only in functions that return void, so a missing window is recorded here
        // and the null pointer is still returned.
        EXPECT_NE(calls, nullptr);
        return calls;
    }
    std::vector<std::string> lines(CCalls* c) { return {c->LineText(0), c->LineText(1), c->LineText(2)}; }
};

TEST_F(CallsTest, FromTheDatabaseTheThreeLinesAlwaysHoldThreeDifferentCalls)
{
    preset({{"general - callscombo", "0"}, {"general - showcallssec", "4"}});
    callsInDb({{"Basic", "Circle Left"},
               {"Basic", "Forward And Back"},
               {"Basic", "Swing Thru"},
               {"Plus", "Spin Chain And Exchange The Gears"}});
    start();
    CCalls* c = open();
    EXPECT_EQ(c->Seconds(), 4);
    EXPECT_TRUE(c->IsTimerRunning());
    // Four rows were stored, but the Plus call belongs to another level and stays out of the pool.
    EXPECT_EQ(g_callPool.size(), 3u);
    for (int tick = 0; tick < 20; ++tick) {
        c->SendMessage(WM_TIMER, 1, 0);
        // Opening shows one call and the first tick a second one, so the three lines are full only
        // from the second tick on.
        if (tick < 1)
            continue;
        const auto l = lines(c);
        EXPECT_EQ(std::set<std::string>(l.begin(), l.end()).size(), 3u) << l[0] << "|" << l[1] << "|" << l[2];
        for (const std::string& s : l)
            EXPECT_NE(std::find(g_callPool.begin(), g_callPool.end(), s), g_callPool.end()) << s;
    }
}

TEST_F(CallsTest, APoolOfFewerThanThreeCallsRepeatsInsteadOfHanging)
{
    preset({{"general - callscombo", "0"}});
    callsInDb({{"Basic", "Circle Left"}});
    start();
    CCalls* c = open();
    // Opening has shown the call once, and two more steps fill the three lines. A search for a
    // call not yet on screen could never end with a pool of one.
    c->ShowNextCall();
    c->ShowNextCall();
    EXPECT_EQ(lines(c), (std::vector<std::string>{"Circle Left", "Circle Left", "Circle Left"}));
}

TEST_F(CallsTest, FileOnlyWithoutAFileShowsNothingAndRunsNoTimer)
{
    // Source 1 with no path set: the database row must not be used as a fallback.
    preset({{"general - callscombo", "1"}});
    callsInDb({{"Basic", "Circle Left"}});
    start();
    CCalls* c = open();
    EXPECT_TRUE(g_callPool.empty());
    EXPECT_FALSE(c->IsTimerRunning());
    EXPECT_EQ(lines(c), (std::vector<std::string>{"", "", ""}));
}

TEST_F(CallsTest, TheFirstLineIsSizedByItsLengthAndTicksByTheWindowHeight)
{
    // The lengths sit on both sides of each limit: 32 characters still get 56, 33 to 40 get 40,
    // and 41 drops to 32. With 32 characters the call is 33 bytes long, so counting bytes would
    // wrongly give 40.
    struct Case {
        int length;
        int height;
    } const cases[] = {{32, 56}, {33, 40}, {40, 40}, {41, 32}};
    for (const Case& k : cases) {
        // Characters count, not bytes: every call ends in a two-byte letter.
        const std::string call = std::string(size_t(k.length - 1), 'x') + "\xC3\xA9";
        // The spaces and the line end must be gone from the shown line, which is compared with the
        // bare call.
        testsupport::writeFile(dir.file("calls.txt"), call + "   \r\n");
        preset({{"general - callscombo", "1"},
                {"general - callspath_b", dir.file("calls.txt")},
                {"general - callspos_height", "900"}});
        start();
        CCalls* c = open();
        EXPECT_EQ(c->LineText(0), call);
        EXPECT_EQ(c->LineFontHeight(0), k.height) << k.length;
        CRect client;
        c->GetClientRect(&client);
        // Makes sure the window really became tall, since the height of 96 expected below depends
        // on it.
        ASSERT_GE(client.Height(), 700);
        c->ShowNextCall();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c->LineFontHeight(i), 96);
        TearDown();
        SetUp();
    }
}

TEST_F(CallsTest, TheCaptionNamesTheLevelWithoutALeadingProgramName)
{
    // A null name is stored as an empty setting, and the caption then keeps its trailing space. A
    // level name that starts with "Mirtal - " loses that part, or the program name would appear
    // twice.
    struct Case {
        const char* levelName;
        const char* caption;
    } const cases[] = {
        {nullptr, "Mirtal - Show Calls "},
        {"Mirtal - Basic Program", "Mirtal - Show Calls Basic Program"},
        {"Basic", "Mirtal - Show Calls Basic"},
    };
    for (const Case& k : cases) {
        preset({{"basic - levelname", k.levelName ? k.levelName : ""}});
        start();
        dlg->SetLevel(1);
        CCalls* c = open();
        EXPECT_EQ(c->GetWindowText(), k.caption);
        TearDown();
        SetUp();
    }
}

TEST_F(CallsTest, SourcesGiveDatabaseCallsAsWrittenFileLinesOrBothAndReopeningAddsNothing)
{
    // The blank line counts as an empty call, and the tab after the last call is cut off.
    testsupport::writeFile(dir.file("mine.txt"), "Pass The Ocean\r\nDon't Stop\r\n\r\nSwing Thru\t\r\n");
    preset({{"general - callscombo", "2"}, {"general - callspath_b", dir.file("mine.txt")}});
    // "Basic Extra" is read along with "Basic". Two of these calls are also in the file, and the
    // pool keeps both copies: 4 lines and 3 rows make 7 entries.
    callsInDb({{"Basic", "Swing Thru"}, {"Basic", "Don[¤]t Stop"}, {"Basic Extra", "Half Sashay"}});
    start();
    open();
    // The database keeps the apostrophe escaped; the caller reads it as typed.
    const std::vector<std::string> both = {"Pass The Ocean", "Don't Stop", "",           "Swing Thru",
                                           "Swing Thru",     "Don't Stop", "Half Sashay"};
    std::vector<std::string> pool = g_callPool;
    // Both lists are sorted because only the content of the pool matters here, not its order.
    std::sort(pool.begin(), pool.end());
    std::vector<std::string> expected = both;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pool, expected);

    code(CMD_CALLS_CLOSED);
    win::PumpMessages();
    open();
    // Appending on the second opening would leave 6 calls here instead of 3.
    EXPECT_EQ(g_levelCalls[0].size(), 3u);
    EXPECT_EQ(g_callPool.size(), both.size());
}

TEST_F(CallsTest, ChoosingAFileKeepsTheScrollingStateAndStoresThePath)
{
    testsupport::writeFile(dir.file("new.txt"), "Ferris Wheel\r\n");
    preset({{"general - callscombo", "1"}});
    start();
    CCalls* c = open();
    // Answers in place of the file dialog, and checks the filter each time it is asked.
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
        EXPECT_EQ(r.filter, "Text files (*.txt)|*.txt|Data files (*.dat)|*.dat||");
        return std::vector<std::string>{dir.file("new.txt")};
    });
    for (bool paused : {false, true}) {
        // Toggles only when the state differs, so each round starts in the state it is meant to
        // test.
        if (c->IsPaused() != paused)
            c->ToggleScrolling();
        c->SendMessage(WM_COMMAND, MAKEWPARAM(1226, BN_CLICKED), 0);
        EXPECT_EQ(c->IsPaused(), paused);
        // The new file's call shows at once, even while scrolling is off.
        EXPECT_EQ(c->LineText(0), "Ferris Wheel");
        EXPECT_EQ(c->CallsPath(), dir.file("new.txt"));
        EXPECT_EQ(c->GetDlgItem(1123)->GetWindowText(), paused ? "Scrolling Off" : "Scrolling On");
    }
    EXPECT_EQ(setting("general - callspath_b"), dir.file("new.txt"));
}

TEST_F(CallsTest, ASpinStepTakesEffectAtOnceAndSwitchesScrollingOn)
{
    preset({{"general - showcallssec", "0"}});
    callsInDb({{"Basic", "Circle Left"}});
    start();
    CCalls* c = open();
    // The stored 0 is raised to the lowest value, 1. At the other end 999 is cut to 300, and the
    // field is rewritten to match.
    EXPECT_EQ(c->Seconds(), 1);
    // Paused first, so that the change of seconds can be seen to switch scrolling on.
    c->ToggleScrolling();
    ASSERT_TRUE(c->IsPaused());
    c->SetDlgItemText(1159, "7");
    EXPECT_EQ(c->Seconds(), 7);
    EXPECT_FALSE(c->IsPaused());
    EXPECT_EQ(setting("general - showcallssec"), "7");
    c->SetDlgItemText(1159, "999");
    EXPECT_EQ(c->Seconds(), 300);
    EXPECT_EQ(c->GetDlgItem(1159)->GetWindowText(), "300");
}

TEST_F(CallsTest, KeysGoToTheMainWindowAndNothingIsTypedIntoTheWindow)
{
    start();
    CCalls* c = open();
    ASSERT_EQ(dlg->GetCurrentPage(), 0);
    // The key goes to the seconds field, where a 2 would normally be typed. It changes the page
    // instead, and the field still shows the old seconds.
    press(Qt::Key_2, Qt::NoModifier, c->GetDlgItem(1159));
    EXPECT_EQ(dlg->GetCurrentPage(), 1);
    EXPECT_EQ(c->GetDlgItem(1159)->GetWindowText(), std::to_string(c->Seconds()));
    c->SetDlgItemText(1004, "x");
    EXPECT_EQ(c->GetDlgItem(1004)->GetWindowText(), "");
    // Hide keeps the window.
    c->SendMessage(WM_COMMAND, MAKEWPARAM(1124, BN_CLICKED), 0);
    EXPECT_TRUE(dlg->m_calls.Exists());
    EXPECT_FALSE(c->IsWindowVisible());
}

} // namespace

namespace {

std::string tipOf(CPPToolTip& tips, CWnd* control)
{
    const auto* tools = tips.GetTools(control);
    // A control with no tip, or with more than one, gives "(none)", so the comparison fails with a
    // readable text and a null list is not read.
    return tools && tools->size() == 1 ? tools->front().text : std::string("(none)");
}

TEST_F(CallsTest, BalloonTipsNameEachControlAndTheCallsFile)
{
    testsupport::writeFile(dir.file("mine.txt"), "Swing Thru\r\n");
    preset({{"general - callspath_b", dir.file("mine.txt")}});
    start();
    CCalls* c = open();
    ASSERT_NE(c, nullptr);
    // The last entry differs from the rest: its tip is the path of the calls file itself, so it
    // depends on the preset above.
    const std::pair<int, std::string> cases[] = {
        {1124, "Hide the window"},
        {1123, "Toggle scrolling on/off"},
        {1223, "Select database, file or both"},
        {1226, "Select a file with calls"},
        {1159, "Number of seconds before a new call is displayed"},
        {1227, dir.file("mine.txt")},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(tipOf(c->Tips(), c->GetDlgItem(id)), text) << id;
}

} // namespace
