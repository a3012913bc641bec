// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The music manager: its list of table music, the fields a double click
// fills, Save and Delete, the layout, export and import, and the loop preview.
#include "ManagersFixture.h"
#include "common/FileFaults.h"
#include "common/WaitFor.h"
#include "controls/ControlShots.h"
#include "managers/MusicCsv.h"
#include "managers/MusicManagerExport.h"
#include "managers/ToolsMusic.h"
#include "managers/ToolsMusicIds.h"
#include "platform/audio/Bass.h"
#include "platform/win/Edit.h"
#include "tests/common/CaptionFit.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace managerstest {
namespace {

// Holds the music manager's reads on their worker until released.
class FillGate {
public:
    void Hold(CToolsMusic::FillStage stage = CToolsMusic::FillStage::BeforeRead)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = false;
        }
        CToolsMusic::SetFillHook(
            [this] {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_opened.wait(lock, [this] { return m_open; });
            },
            stage);
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
        CToolsMusic::SetFillHook({}, CToolsMusic::FillStage::BeforeRead);
        CToolsMusic::SetFillHook({}, CToolsMusic::FillStage::AfterFirstRows);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = true;
};

class ToolsMusicTest : public ManagersTest {
protected:
    std::unique_ptr<CToolsMusic> page;
    FillGate gate;

    void SetUp() override
    {
        ManagersTest::SetUp();
        BASS_Init(0, 44100, 0, nullptr, nullptr);
        mainWnd.onCode = [this](UINT code) {
            if (code == CMD_MUSIC_MGR_CLOSED && page)
                page->DestroyWindow();
        };
    }
    void TearDown() override
    {
        gate.Release();
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        ManagersTest::TearDown();
    }
    void song(const std::string& path, const std::string& values)
    {
        exec("INSERT INTO music (path, speed, pitch, tempo, volume, loopset, loopstop, eq1, eq2, eq3, markers, rate, "
             "length, comment, date, eq4, eq5, eq6, eq7, eq8, eq9, eq10, keypitch, keytime, pitchfloat) VALUES ('" +
             path + "', " + values + ");");
    }
    // speed 44100, pitch 0, tempo t, volume 100, loop 1..3, eq 1/2/3, markers, rate 0, length, comment ...
    void plainSong(const std::string& path, const std::string& tempo = "0", const std::string& length = "100")
    {
        song(path, "44100, 0, " + tempo + ", 100, 1.0, 3.0, 1, 2, 3, '', 0, " + length +
                       ", 'note', '', 1, 0, 0, 0, 0, 0, 0, 2, 30.5, 0.5");
    }
    CToolsMusic& open(bool awaitFill = true)
    {
        page = std::make_unique<CToolsMusic>();
        EXPECT_TRUE(page->Create(CToolsMusic::IDD, &mainWnd));
        page->ShowWindow(SW_SHOW);
        if (awaitFill)
            page->AwaitFill();
        return *page;
    }
    // The preview's place now, in seconds of the song.
    double previewSeconds()
    {
        const HSTREAM preview = page->PreviewChannel();
        return BASS_ChannelBytes2Seconds(preview, BASS_ChannelGetPosition(preview, BASS_POS_BYTE));
    }
    // The preview plays on while it is read: a place the program set is judged with the time
    // from the act to the reading, however long a busy machine kept the test from reading it.
    // The song plays at its own pace (stored at its rate, 44100).
    void expectPreviewFrom(const std::function<void()>& act, double want, const char* what)
    {
        using clock = std::chrono::steady_clock;
        const auto before = clock::now();
        act();
        ASSERT_NE(page->PreviewChannel(), 0u) << what << (boxes.empty() ? "" : ": " + boxes[0]);
        const double at = previewSeconds();
        const double since = std::chrono::duration<double>(clock::now() - before).count();
        EXPECT_GE(at, want - 0.3) << what;
        EXPECT_LE(at, want + 0.3 + since) << what << ", read " << since << " s after";
    }
    // Lets the held read finish and its rows arrive as they do on their own.
    void releaseAndLand()
    {
        gate.Release();
        ASSERT_TRUE(testsupport::waitFor([&] { return !page->FillPending(); }, testsupport::kStartWaitMs));
    }
    void clickHeader(int column)
    {
        NMHEADER nm{};
        nm.hdr.hwndFrom = page->List().GetHeaderCtrl()->m_hWnd;
        nm.hdr.code = HDN_ITEMCLICK;
        nm.iItem = column;
        page->List().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm.hdr));
    }
    std::string column(int c)
    {
        page->AwaitFill();
        std::string out;
        for (const CMemArrayLarge& r : page->Rows())
            out += r.GetCol(c) + "|";
        return out;
    }
    std::string field(int id) { return page->GetDlgItem(id)->GetWindowText(); }
    // The id of the control with the keyboard (0: none).
    int focused()
    {
        CWnd* focus = CWnd::GetFocus();
        return focus ? focus->GetDlgCtrlID() : 0;
    }
    void setField(int id, const std::string& text) { page->GetDlgItem(id)->SetWindowText(text); }
    // Typing into a field and leaving it, as a click on a button does.
    void typeAndLeave(int id, const std::string& text)
    {
        setField(id, text);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(page->GetDlgItem(id)->m_hWnd));
    }
    // A button pressed; the refill it starts is waited for, unless asked not to.
    void press(int id, bool awaitFill = true)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        if (awaitFill && page && page->m_hWnd)
            page->AwaitFill();
    }
    void select(const std::vector<int>& rows, int mark)
    {
        page->List().SetItemState(-1, 0, LVIS_SELECTED);
        for (int r : rows)
            page->List().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        page->List().SetSelectionMark(mark);
    }
    void doubleClick()
    {
        NMITEMACTIVATE nm;
        nm.hdr.hwndFrom = page->List().m_hWnd;
        nm.hdr.idFrom = 1009;
        nm.hdr.code = NM_DBLCLK;
        page->SendMessage(WM_NOTIFY, 1009, reinterpret_cast<LPARAM>(&nm.hdr));
    }
    // The row of a path in the rows shown (a fill under way is not waited for).
    int rowOf(const std::string& path)
    {
        for (size_t i = 0; i < page->Rows().size(); ++i)
            if (page->Rows()[i].GetCol(1) == path)
                return int(i);
        return -1;
    }
};

TEST_F(ToolsMusicTest, ListsEverySongButTheDummyRowWithItsFlag)
{
    plainSong("/m/b It[¤]s.mp3");
    plainSong("/m/a.mp3");
    exec("INSERT INTO flag VALUES('/m/b It[¤]s.mp3', '4');");
    CToolsMusic& p = open();
    ASSERT_EQ(p.Rows().size(), 2u);
    EXPECT_EQ(p.List().GetItemCount(), 2);
    EXPECT_EQ(field(1068), "2");
    EXPECT_EQ(column(0), "a|b It's|") << "sorted by title, ascending";
    EXPECT_EQ(column(1), "/m/a.mp3|/m/b It's.mp3|");
    EXPECT_EQ(column(3), "0.5|0.5|") << "the pitch shown is pitchfloat";
    EXPECT_EQ(column(15), "note|note|");
    EXPECT_EQ(column(18), "0|4|");
    EXPECT_EQ(p.List().GetItemText(1, 0), "b It's");
    EXPECT_EQ(p.List().GetItemText(1, 17), "30.5");
}

// The rows read straight from the statement hold the stored texts as the list shows them:
// NULLs and empty texts empty, escapes undone in the path and comment only, numbers as
// SQLite writes them, any bytes and length kept.
TEST_F(ToolsMusicTest, TheRowsShownAreTheStoredSongsWithOddTexts)
{
    const std::string longComment(100000, 'c');
    struct Case {
        std::string path;               // stored (escaped) form
        std::string values;             // speed, tempo, loopset, markers, comment (SQL)
        std::string flag;               // stored flag value, none when empty
        std::vector<std::string> shown; // title, path, speed, tempo, loopset, markers, comment, flag
    };
    const Case cases[] = {
        {"/m/It[\xC2\xA4]s [\xC2\xA3]q[\xC2\xA3].mp3",
         "44100, 2.5, 10, '01:05;r02:10;', 'Don[\xC2\xA4]t'",
         "4",
         {"It's \"q\"", "/m/It's \"q\".mp3", "44100", "2.5", "10.0", "01:05;r02:10;", "Don't", "4"}},
        {"/m/nulls.mp3", "NULL, NULL, NULL, NULL, NULL", "", {"nulls", "/m/nulls.mp3", "", "", "", "", "", "0"}},
        {"/m/empty.mp3", "'', '', '', '', ''", "x", {"empty", "/m/empty.mp3", "", "", "", "", "", "0"}},
        {"C:\\music\\Win.song.MP3",
         "'fast', -0.5, 1e300, ';', 'a\nb'",
         "",
         {"Win.song", "C:\\music\\Win.song.MP3", "fast", "-0.5", "1.0e+300", ";", "a\nb", "0"}},
        {"/m/Ärger – Café ☕.flac",
         "-1, 0.1, 0.0, '', 'Ça va ☕'",
         "12",
         {"Ärger – Café ☕", "/m/Ärger – Café ☕.flac", "-1", "0.1", "0.0", "", "Ça va ☕", "12"}},
        {"no-folder",
         "0, 0, 0, '', '" + longComment + "'",
         "",
         {"no-folder", "no-folder", "0", "0.0", "0.0", "", longComment, "0"}},
        {"/m/dir.v2/.hidden", "1, 1, 1, '', ''", "", {"", "/m/dir.v2/.hidden", "1", "1.0", "1.0", "", "", "0"}},
    };
    for (const Case& c : cases) {
        exec("INSERT INTO music (path, speed, tempo, loopset, markers, comment) VALUES ('" + c.path + "', " + c.values +
             ");");
        if (!c.flag.empty())
            exec("INSERT INTO flag VALUES ('" + c.path + "', '" + c.flag + "');");
    }
    CToolsMusic& p = open();
    ASSERT_EQ(p.Rows().size(), std::size(cases)) << "every song but the placeholder row";
    const int columns[] = {0, 1, 2, 4, 6, 12, 15, 18};
    for (const Case& c : cases) {
        const int row = rowOf(c.shown[1]);
        ASSERT_GE(row, 0) << c.shown[1];
        for (size_t i = 0; i < std::size(columns); ++i) {
            const std::string text = p.Rows()[size_t(row)].GetCol(columns[i]);
            EXPECT_TRUE(text == c.shown[i]) << c.path << ", text " << columns[i] << ": \"" << text.substr(0, 80)
                                            << "\" (" << text.size() << " bytes)";
            // The list shows a cell's first 259 bytes, as a list control does.
            if (columns[i] < 18 && c.shown[i].size() < 260) {
                EXPECT_EQ(p.List().GetItemText(row, columns[i]), c.shown[i]) << c.path << ", column " << columns[i];
            }
        }
    }
}

// The window comes before its songs: a note over the empty list says they are being read,
// and a header clicked meanwhile sorts the rows once they come.
TEST_F(ToolsMusicTest, TheWindowShowsAtOnceAndTheListFillsWhenTheSongsAreRead)
{
    plainSong("/m/b/1.mp3");
    plainSong("/m/a/2.mp3");
    plainSong("/m/c/0.mp3");
    gate.Hold();
    CToolsMusic& p = open(false);
    CWnd* note = p.GetDlgItem(1900);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsWindowVisible());
    EXPECT_EQ(note->GetWindowText(), "Reading the music database ...");
    EXPECT_TRUE(p.FillPending());
    EXPECT_EQ(p.List().GetItemCount(), 0);
    shots::grab(p, "music-manager-reading");
    clickHeader(1);
    releaseAndLand();
    EXPECT_FALSE(note->IsWindowVisible());
    EXPECT_EQ(field(1068), "3");
    EXPECT_EQ(p.List().GetItemCount(), 3);
    EXPECT_EQ(column(1), "/m/a/2.mp3|/m/b/1.mp3|/m/c/0.mp3|") << "sorted by the column clicked while reading";
    clickHeader(1);
    EXPECT_EQ(column(1), "/m/c/0.mp3|/m/b/1.mp3|/m/a/2.mp3|") << "a second click turns it round";
}

// The first screen of songs comes before the whole list, in the list's order; the count and
// the scroll bar come with the whole list, which begins with the same rows. A header clicked
// meanwhile is kept for the whole list rather than sorting the first screen alone.
TEST_F(ToolsMusicTest, TheFirstScreenOfSongsComesFirstAndStaysAsTheWholeListBegins)
{
    exec("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 300) "
         "INSERT INTO music (path, speed) SELECT '/m/' || (n * 37 % 300) || '.mp3', n % 7 FROM k;");
    for (const bool click : {false, true}) {
        gate.Hold(CToolsMusic::FillStage::AfterFirstRows);
        CToolsMusic& p = open(false);
        ASSERT_TRUE(testsupport::waitFor([&] { return p.ShowsFirstRowsOnly(); }, testsupport::kStartWaitMs));
        EXPECT_TRUE(p.FillPending());
        EXPECT_FALSE(p.GetDlgItem(1900)->IsWindowVisible()) << "the note gives way to the songs";
        const int shown = p.List().GetItemCount();
        EXPECT_EQ(shown, p.List().GetCountPerPage()) << "one screen, no scroll bar";
        EXPECT_EQ(field(1068), "0") << "the count comes with the whole list";
        std::vector<std::string> first;
        for (const CMemArrayLarge& r : p.Rows())
            first.push_back(r.GetCol(1));
        EXPECT_EQ(first.front(), "/m/0.mp3");
        if (click)
            clickHeader(2);
        EXPECT_EQ(p.Rows().front().GetCol(1), "/m/0.mp3") << "the first screen is not sorted alone";
        releaseAndLand();
        EXPECT_FALSE(p.ShowsFirstRowsOnly());
        EXPECT_EQ(field(1068), "300");
        ASSERT_EQ(p.Rows().size(), 300u);
        if (!click) {
            for (size_t i = 0; i < first.size(); ++i)
                EXPECT_EQ(p.Rows()[i].GetCol(1), first[i]) << "row " << i;
        } else {
            EXPECT_EQ(p.Rows().front().GetCol(2), "0") << "sorted by the column clicked";
            EXPECT_EQ(p.Rows().back().GetCol(2), "6");
        }
        page->DestroyWindow();
        page.reset();
    }
}

// While a list is read again, what the caller does goes on the rows shown: the fields typed
// stay as they are whatever comes meanwhile (the page's focus timer, the new rows, another
// window's notice to read the list again), Save writes them to the song named in Path, and a
// selection follows its songs into the new rows, so Delete removes the songs chosen.
TEST_F(ToolsMusicTest, WhatIsDoneWhileTheSongsAreReadAgainGoesToTheSongsChosen)
{
    plainSong("/m/a.mp3");
    plainSong("/m/b.mp3");
    plainSong("/m/c.mp3");
    CToolsMusic& p = open();
    select({1}, 1);
    doubleClick();
    ASSERT_EQ(field(1186), "/m/b.mp3");

    gate.Hold();
    p.Reload();
    // Another window adds a song that the new rows put first.
    plainSong("/m/0.mp3");
    setField(1189, "4.5");
    setField(1197, "typed while reading");
    setField(1190, "80");
    // The focus timer parks the focus (on a busy machine it comes after the typing); the
    // timer is stopped by it, so it does not come again by itself.
    p.SendMessage(WM_TIMER, CManagerPage::kFocusTimer);
    releaseAndLand();
    EXPECT_EQ(p.Rows().size(), 4u);
    EXPECT_EQ(field(1189), "4.5") << "the focus timer and the new rows leave the fields alone";
    EXPECT_EQ(field(1197), "typed while reading");
    EXPECT_EQ(field(1190), "80");
    EXPECT_EQ(managers::SelectedRows(p.List(), 4), std::vector<int>{rowOf("/m/b.mp3")}) << "the selection follows b";
    EXPECT_EQ(p.List().GetSelectionMark(), rowOf("/m/b.mp3"));
    // Another window's notice (CMD_MUSIC_MGR_REFRESH) reads the list again under the typing.
    setField(1191, "2.5");
    p.Reload();
    ASSERT_TRUE(testsupport::waitFor([&] { return !p.FillPending(); }, testsupport::kStartWaitMs));
    EXPECT_EQ(field(1191), "2.5") << "a notice leaves the fields alone";

    gate.Hold();
    press(1184, false);
    EXPECT_EQ(query("SELECT tempo, comment, volume, loopset FROM music WHERE path='/m/b.mp3';"),
              "4.5,typed while reading,80,2.5|");
    EXPECT_TRUE(p.FillPending()) << "the list is read again after the save";
    // Saved again before the new rows came: the save waits for them and finds the song.
    setField(1189, "5.5");
    gate.Release();
    press(1184);
    EXPECT_EQ(query("SELECT tempo FROM music WHERE path='/m/b.mp3';"), "5.5|");

    gate.Hold();
    p.Reload();
    plainSong("/m/00.mp3");
    select({rowOf("/m/b.mp3")}, rowOf("/m/b.mp3"));
    releaseAndLand();
    press(1183);
    EXPECT_EQ(query("SELECT path FROM music WHERE path <> 'dummydb' ORDER BY path;"),
              "/m/0.mp3|/m/00.mp3|/m/a.mp3|/m/c.mp3|")
        << "Delete removed b, which moved while the list was read";
}

TEST_F(ToolsMusicTest, ADoubleClickFillsTheFieldsAndMeasuresTheSong)
{
    const std::string wav = dir.file("Long.wav");
    testsupport::writeSineWav(wav, 205, 8000, 1);
    plainSong(wav, "2.5");
    plainSong("/m/missing.mp3");
    CToolsMusic& p = open();
    const int row = rowOf(wav);
    select({row}, row);
    doubleClick();
    EXPECT_EQ(field(1186), wav);
    EXPECT_EQ(field(1198), "03:25");
    EXPECT_EQ(field(1187), "44100");
    EXPECT_EQ(field(1188), "0.5");
    EXPECT_EQ(field(1189), "2.5");
    EXPECT_EQ(field(1192), "3");
    EXPECT_EQ(field(1199), "2");
    EXPECT_EQ(field(1197), "note");

    select({rowOf("/m/missing.mp3")}, rowOf("/m/missing.mp3"));
    doubleClick();
    EXPECT_EQ(field(1198), "00:00") << "a song that does not open";

    // No selection mark (or a stale one): an empty row, and Save writes nothing.
    p.List().SetSelectionMark(7);
    doubleClick();
    EXPECT_EQ(field(1186), "");
    press(1184);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(mainWnd.codes, std::vector<UINT>{});
}

TEST_F(ToolsMusicTest, SaveWritesTheFieldsFlagAndMarkerCommentsAndResorts)
{
    plainSong("/m/a.mp3", "0", "188");
    plainSong("/m/b.mp3");
    exec("INSERT INTO flag VALUES('/m/a.mp3', '2');");
    for (const char* mark : {"65", "130", "99"})
        exec(std::string("INSERT INTO musicmarkers VALUES('/m/a.mp3', ") + mark + ", 'c" + mark + "');");
    {
        CMusicDb db;
        db.SetSetting("music - colsortglobal", "4", 1);
    }
    CToolsMusic& p = open();
    select({0}, 0);
    doubleClick();
    setField(1188, "1.5");
    setField(1189, "-3.25");
    setField(1196, "01:05;r02:10;");
    setField(1202, "7");
    setField(1197, "Don't");
    press(1184);
    EXPECT_EQ(query("SELECT pitch, pitchfloat, tempo, markers, length, comment FROM music WHERE path='/m/a.mp3';"),
              "0,1.5,-3.25,01:05;r02:10;,188,Don[¤]t|")
        << "the stored length stays when the file cannot be measured";
    EXPECT_EQ(query("SELECT value FROM flag WHERE path='/m/a.mp3';"), "7|");
    EXPECT_EQ(query("SELECT mark, comment FROM musicmarkers WHERE path='/m/a.mp3' ORDER BY mark;"), "65,c65|130,c130|");
    EXPECT_EQ(p.SortState().Leading(), 4) << "the column of \"music - colsortglobal\" leads";
    EXPECT_EQ(mainWnd.codes, std::vector<UINT>{CMD_RELOAD_MUSIC_LISTS});

    setField(1202, "0");
    press(1184);
    EXPECT_EQ(query("SELECT count(*) FROM flag WHERE path='/m/a.mp3';"), "0|") << "flags 0 removes the flag";
}

// A field that holds no number stops Save after its box: the song keeps what it had, and the
// field keeps the text for the caller to mend.
TEST_F(ToolsMusicTest, SaveWritesNothingWhileAFieldHoldsNoNumber)
{
    plainSong("/m/a.mp3", "2.5");
    open();
    select({0}, 0);
    doubleClick();
    setField(1197, "new comment");
    setField(1189, "fast");
    press(1184);
    EXPECT_EQ(boxes, std::vector<std::string>{"Please enter a number."});
    EXPECT_EQ(query("SELECT tempo, comment FROM music WHERE path='/m/a.mp3';"), "2.5,note|");
    EXPECT_EQ(mainWnd.codes, std::vector<UINT>{});
    EXPECT_EQ(field(1189), "fast");

    setField(1189, "3.5");
    press(1184);
    EXPECT_EQ(query("SELECT tempo, comment FROM music WHERE path='/m/a.mp3';"), "3.5,new comment|");
}

// One box per mistake, about the field that holds it: a field left for another is checked alone
// (the box names it by giving it the keyboard back), Save checks every field and names the first
// wrong one, Loop previews with the field left only once it holds a number, and another song
// chosen replaces what was typed without a question. The caller's moves are real focus changes.
TEST_F(ToolsMusicTest, OneBoxPerMistakeAboutTheFieldThatHoldsIt)
{
    plainSong("/m/a.mp3", "2.5");
    plainSong("/m/b.mp3", "7.5");
    CToolsMusic& p = open();
    enum class Then { Field, Save, Loop, OtherSong };
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> put; // texts put in without the keyboard
        int typedIn;                                  // the field typed into, which has the keyboard
        std::string text;
        Then then;
        int to; // the field gone to
        std::vector<std::string> said;
        int named; // the field given the keyboard by the box
    };
    const std::string number = "Please enter a number.";
    const Case cases[] = {
        {"tempo left for the comment",
         {},
         IDC_MUSICMGR_TEMPO,
         "fast",
         Then::Field,
         IDC_MUSICMGR_COMMENT,
         {number},
         IDC_MUSICMGR_TEMPO},
        {"the comment left while tempo holds no number",
         {{IDC_MUSICMGR_TEMPO, "fast"}},
         IDC_MUSICMGR_COMMENT,
         "new",
         Then::Field,
         IDC_MUSICMGR_MARKERS,
         {},
         0},
        {"loop stop left for the volume",
         {},
         IDC_MUSICMGR_LOOP_STOP,
         "8 s",
         Then::Field,
         IDC_MUSICMGR_VOLUME,
         {number},
         IDC_MUSICMGR_LOOP_STOP},
        {"tempo left by a click on Save", {}, IDC_MUSICMGR_TEMPO, "fast", Then::Save, 0, {number}, IDC_MUSICMGR_TEMPO},
        {"Save with two wrong fields, from a third",
         {{IDC_MUSICMGR_LOOP_STOP, "x"}, {IDC_MUSICMGR_TEMPO, "fast"}},
         IDC_MUSICMGR_LOOP_START,
         "y",
         Then::Save,
         0,
         {number},
         IDC_MUSICMGR_TEMPO},
        {"Save with a whole number wanted",
         {{IDC_MUSICMGR_VOLUME, "loud"}},
         IDC_MUSICMGR_TEMPO,
         "3",
         Then::Save,
         0,
         {"Please enter an integer."},
         IDC_MUSICMGR_VOLUME},
        {"tempo left by a click on Loop", {}, IDC_MUSICMGR_TEMPO, "fast", Then::Loop, 0, {number}, IDC_MUSICMGR_TEMPO},
        {"another song chosen",
         {{IDC_MUSICMGR_LOOP_START, "x"}},
         IDC_MUSICMGR_TEMPO,
         "fast",
         Then::OtherSong,
         0,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Song a chosen afresh, as the caller does it.
        p.List().SetFocus();
        select({rowOf("/m/a.mp3")}, rowOf("/m/a.mp3"));
        doubleClick();
        boxes.clear();
        for (const auto& [id, text] : c.put)
            setField(id, text);
        p.GetDlgItem(c.typedIn)->SetFocus();
        ASSERT_EQ(focused(), c.typedIn);
        setField(c.typedIn, c.text);
        switch (c.then) {
        case Then::Field: p.GetDlgItem(c.to)->SetFocus(); break;
        case Then::Save:
        case Then::Loop: {
            // A click on a button takes the keyboard first.
            const int button = c.then == Then::Save ? IDC_MUSICMGR_SAVE : IDC_MUSICMGR_LOOP;
            p.GetDlgItem(button)->SetFocus();
            press(button);
            break;
        }
        case Then::OtherSong:
            p.List().SetFocus();
            select({rowOf("/m/b.mp3")}, rowOf("/m/b.mp3"));
            doubleClick();
            break;
        }
        EXPECT_EQ(boxes, c.said);
        if (c.named) {
            EXPECT_EQ(focused(), c.named) << "the box names the field that holds the mistake";
        }
        EXPECT_EQ(query("SELECT tempo, comment, volume, loopset, loopstop FROM music WHERE path='/m/a.mp3';"),
                  "2.5,note,100,1.0,3.0|");
        EXPECT_EQ(p.PreviewChannel(), 0u) << "no preview with the field left wrong";
        if (c.then == Then::OtherSong) {
            EXPECT_EQ(field(IDC_MUSICMGR_PATH), "/m/b.mp3");
            EXPECT_EQ(field(IDC_MUSICMGR_TEMPO), "7.5");
            EXPECT_EQ(field(IDC_MUSICMGR_LOOP_START), "1");
        } else {
            EXPECT_EQ(field(c.typedIn), c.text) << "the text stays for the caller to mend";
        }
    }
    EXPECT_EQ(mainWnd.codes, std::vector<UINT>{}) << "nothing saved";

    // A field left with a number is taken: the preview starts where that loop stop puts it.
    const std::string wav = dir.file("loop.wav");
    testsupport::writeSineWav(wav, 12, 44100, 1);
    plainSong(wav);
    p.Reload();
    p.AwaitFill();
    select({rowOf(wav)}, rowOf(wav));
    doubleClick();
    boxes.clear();
    p.GetDlgItem(IDC_MUSICMGR_LOOP_STOP)->SetFocus();
    setField(IDC_MUSICMGR_LOOP_STOP, "8.0");
    p.GetDlgItem(IDC_MUSICMGR_LOOP)->SetFocus();
    expectPreviewFrom([&] { press(IDC_MUSICMGR_LOOP); }, 3.0, "5 s before the loop stop");
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// The row, the flag and the marker comments are one transaction: when the comments
// cannot be written, the old markers stay with their comments.
TEST_F(ToolsMusicTest, SaveIsOneTransaction)
{
    plainSong("/m/a.mp3");
    exec("UPDATE music SET markers='00:10;' WHERE path='/m/a.mp3';");
    exec("INSERT INTO flag VALUES('/m/a.mp3', '2');");
    CToolsMusic& p = open();
    select({0}, 0);
    doubleClick();
    setField(1196, "00:20;");
    setField(1202, "5");
    // A failure in the marker comments' part of the save.
    exec("ALTER TABLE musicmarkers RENAME TO musicmarkers_gone;");
    press(1184);
    ASSERT_FALSE(boxes.empty()) << "the failure is shown";
    EXPECT_EQ(query("SELECT markers FROM music WHERE path='/m/a.mp3';"), "00:10;|");
    EXPECT_EQ(query("SELECT value FROM flag WHERE path='/m/a.mp3';"), "2|");
    (void)p;
}

TEST_F(ToolsMusicTest, SavingASongWhoseRowIsGoneSaysSoAndKeepsTheEdits)
{
    plainSong("/m/a.mp3");
    CToolsMusic& p = open();
    select({0}, 0);
    doubleClick();
    exec("DELETE FROM music WHERE path='/m/a.mp3';");
    p.Reload();
    setField(1189, "4.5");
    press(1184);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("/m/a.mp3"), std::string::npos);
    EXPECT_EQ(field(1189), "4.5") << "the edits stay in the fields";
    EXPECT_EQ(query("SELECT count(*) FROM music WHERE path='/m/a.mp3';"), "0|");
}

TEST_F(ToolsMusicTest, DeleteRemovesTheSelectedRowsInOneTransaction)
{
    for (const char* s : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}) {
        plainSong(s);
        exec(std::string("INSERT INTO flag VALUES('") + s + "', '1');");
    }
    exec(
        "CREATE TRIGGER no_c BEFORE DELETE ON flag WHEN old.path='/m/c.mp3' BEGIN SELECT RAISE(ABORT, 'locked'); END;");
    CToolsMusic& p = open();
    select({0, 1, 2}, 2);
    press(1183);
    ASSERT_EQ(boxes.size(), 1u) << "the failure is shown";
    EXPECT_NE(boxes[0].find("locked"), std::string::npos);
    EXPECT_EQ(query("SELECT count(*) FROM music;"), "5|") << "rolled back: nothing deleted";
    EXPECT_EQ(p.List().GetItemCount(), int(p.Rows().size()));
    EXPECT_EQ(p.Rows().size(), 4u);

    exec("DROP TRIGGER no_c;");
    select({0, 1, 2}, 2);
    press(1183);
    EXPECT_EQ(query("SELECT path FROM music WHERE path <> 'dummydb';"), "/m/d.mp3|");
    EXPECT_EQ(query("SELECT path FROM flag;"), "/m/d.mp3|");
    EXPECT_EQ(p.List().GetItemCount(), 1);
    EXPECT_EQ(p.List().GetSelectionMark(), -1);
}

// The list fills the page below the fields; every heading shows whole within it: a column
// whose heading is wider than its width grows, Path takes the rest, and where the rest is
// too narrow for Path's heading, Title gives what it lacks.
TEST_F(ToolsMusicTest, TheListFillsTheWidthBelowTheFieldsAndScrollsToEveryWholeHeading)
{
    // Rows enough for the list's scroll bar, which narrows the room.
    exec("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 100) "
         "INSERT INTO music (path) SELECT '/m/' || n || '.mp3' FROM k;");
    CToolsMusic& p = open();
    auto* view = qobject_cast<QAbstractScrollArea*>(p.List().widget());
    ASSERT_NE(view, nullptr);
    QHeaderView* header = nullptr;
    for (QHeaderView* h : view->findChildren<QHeaderView*>())
        if (h->orientation() == Qt::Horizontal)
            header = h;
    ASSERT_NE(header, nullptr);
    // The widths the columns are listed with (Path: what the page leaves it).
    const int kListed[18] = {156, 0, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 34, 44, 44, 44, 44};
    for (const int width : {1270, 1150, 700}) {
        CRect window, client;
        p.GetWindowRect(window);
        p.GetClientRect(client);
        p.MoveWindow(0, 0, width + window.Width() - client.Width(), 700 + window.Height() - client.Height());
        p.GetClientRect(client);
        ASSERT_EQ(client.Width(), width);
        ASSERT_EQ(client.Height(), 700);
        CRect list;
        p.List().GetWindowRect(list);
        p.ScreenToClient(list);
        EXPECT_EQ(list, CRect(10, 120, width - 10, 690));
        win::PumpMessages();
        EXPECT_EQ(testsupport::HeaderMisfit(header), "") << "page " << width << " wide";
        int total = 0;
        for (int c = 0; c < 18; ++c) {
            EXPECT_GE(p.List().GetColumnWidth(c), kListed[c]) << "column " << c << ", page " << width << " wide";
            total += p.List().GetColumnWidth(c);
        }
        EXPECT_EQ(p.List().GetColumnWidth(0), 156);
        if (width > 935)
            EXPECT_EQ(p.List().GetColumnWidth(1), width - 935) << "Path keeps its room, whatever the headings need";
        else
            EXPECT_GT(p.List().GetColumnWidth(1), 28) << "Path shows its heading";
        const int room = view->viewport()->width();
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), std::max(0, total - room))
            << "the list scrolls sideways to its last column, page " << width << " wide";
        if (width == 1270)
            shots::grab(p, "music-manager");
    }
}

TEST_F(ToolsMusicTest, ExportWritesOneFileOrOneFileBesideEachSong)
{
    const std::string song1 = dir.file("one.mp3");
    song(song1, "44100, 0, 2.0, 90, 10.5, 20.25, 1, 2, 3, '01:05;02:10;', 0, 205, 'It[¤]s', '', 1, 0, 0, 0, 0, 0, 0, "
                "2, 30.5, 1.5");
    exec("INSERT INTO flag VALUES('" + song1 + "', '7');");
    const std::string line = song1 + ";44100;1.5;2.0;90;10.5;20.25;1;2;3;1;01:05*02:10*;0;205;It's;2;30.5;7";
    open();
    std::vector<std::string> chosen;
    dialogAnswer = [&](CWnd*, UINT id) { return id == CMusicManagerExport::IDD ? IDOK : IDCANCEL; };
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::vector<std::string> {
        EXPECT_EQ(r.fileName, "Musicdatabase.csv");
        return {dir.file("all.csv")};
    });
    press(1201);
    EXPECT_EQ(testsupport::readFile(dir.file("all.csv")), line + "\r\n");

    dialogAnswer = [&](CWnd* w, UINT id) {
        if (id == CMusicManagerExport::IDD)
            w->SendMessage(WM_COMMAND, MAKEWPARAM(1137, BN_CLICKED), 0);
        return IDOK;
    };
    const std::string dated = musiccsv::DatedFileName(dir.str(), MyFunctions().TodayText());
    testsupport::writeFile(dated, "old\r\nold\r\n");
    press(1201);
    EXPECT_EQ(testsupport::readFile(dated), line + "\r\n") << "the same day's file is replaced";
    EXPECT_EQ(testsupport::readFile(dir.file("one.csv")), line + "\r\n");

    // Round trip: the row comes back as it was, apostrophe and markers included.
    exec("DELETE FROM music WHERE path <> 'dummydb'; DELETE FROM flag;");
    boxes.clear();
    page->ImportFile(dir.file("all.csv"));
    page->FillList();
    ASSERT_EQ(page->Rows().size(), 1u);
    EXPECT_EQ(musiccsv::Line(page->Rows()[0]), line);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "1 song imported from " + dir.file("all.csv") + ".");
}

// An export imported again finds every song as the file has it, a song without a flag (its
// flag written as 0) among them, also after the manager's Save of that song; a song whose
// values or flag differ from the file's counts once and is set back, its flag taken away
// where the file has 0.
TEST_F(ToolsMusicTest, AnExportImportedAgainCountsOnlyTheSongsThatDiffer)
{
    const std::string plain = dir.file("plain.mp3");
    const std::string flagged = dir.file("flagged.mp3");
    const std::string other = dir.file("other.mp3");
    plainSong(plain, "0", "0"); // length 0, as a Save measures a song it cannot open
    plainSong(flagged);
    song(other, "22050, 0, -3.5, 80, 12.25, 40.5, -2, 0, 4, '00:10;01:20;', 1, 180, 'It[¤]s odd', '', 0, 0, 0, 0, 0, "
                "0, 0, -1, 12.0, -1.25");
    exec("INSERT INTO flag VALUES('" + flagged + "', '2');");
    CToolsMusic& p = open();
    const std::string file = dir.file("all.csv");
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) { return std::vector<std::string>{file}; });
    dialogAnswer = [](CWnd*, UINT) { return IDOK; }; // one file, in both forms
    press(IDC_MUSICMGR_EXPORT);
    ASSERT_TRUE(std::filesystem::exists(file));

    // Every value of the songs (their types too) but the date a save stamps, and the flags.
    const auto storedNow = [&] {
        std::string values;
        for (const char* column :
             {"path", "speed", "pitch", "tempo", "volume", "loopset", "loopstop", "eq1", "eq2", "eq3", "markers",
              "rate", "length", "comment", "eq4", "keypitch", "keytime", "pitchfloat"})
            values += std::string(values.empty() ? "" : ", ") + column + ", typeof(" + column + ")";
        return query("SELECT " + values + " FROM music WHERE path <> 'dummydb' ORDER BY path;") + " flags " +
               query("SELECT path, value FROM flag ORDER BY path;");
    };
    const std::string exported = storedNow();
    const std::string none =
        "Nothing was imported from " + file + ": each of its songs is stored with these settings already.";
    const struct {
        const char* what;
        std::function<void()> change;
        std::string box;
    } cases[] = {
        {"the songs as exported", [] {}, none},
        {"the same file again", [] {}, none},
        {"after a Save of the song without a flag",
         [&] {
             p.AwaitFill();
             select({rowOf(plain)}, rowOf(plain));
             doubleClick();
             press(IDC_MUSICMGR_SAVE);
         },
         none},
        {"another tempo", [&] { exec("UPDATE music SET tempo=9 WHERE path='" + other + "';"); },
         "1 song imported from " + file + "."},
        {"a flag taken away", [&] { exec("DELETE FROM flag WHERE path='" + flagged + "';"); },
         "1 song imported from " + file + "."},
        {"a flag where the file has 0", [&] { exec("INSERT INTO flag VALUES('" + plain + "', '3');"); },
         "1 song imported from " + file + "."},
        {"a flag and a comment of two songs",
         [&] {
             exec("UPDATE flag SET value='5' WHERE path='" + flagged + "';");
             exec("UPDATE music SET comment='new' WHERE path='" + other + "';");
         },
         "2 songs imported from " + file + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        boxes.clear();
        press(IDC_MUSICMGR_IMPORT);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_EQ(storedNow(), exported);
    }
}

// An export that cannot be written names each file and the cause; per file, one box for all
// the songs whose folder refused, the first ten named.
TEST_F(ToolsMusicTest, AnExportThatCannotBeWrittenNamesEachFileAndWhy)
{
    const std::string locked = dir.file("locked");
    std::filesystem::create_directories(locked);
    std::vector<std::string> songs;
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/song%02d.mp3", i);
        songs.push_back(locked + name);
        plainSong(songs.back());
    }
    std::filesystem::permissions(locked, std::filesystem::perms(0555));
    open();
    std::string chosen;
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) -> std::vector<std::string> { return {chosen}; });
    const auto exportAs = [&](int mode) {
        dialogAnswer = [mode](CWnd* w, UINT id) {
            if (id == CMusicManagerExport::IDD && mode == 1)
                w->SendMessage(WM_COMMAND, MAKEWPARAM(1137, BN_CLICKED), 0);
            return IDOK;
        };
        boxes.clear();
        testsupport::OwnerRights asOwner; // root writes everywhere; a caller does not
        press(1201);
    };
    const std::string head = "Unable To Open The File!\n\n";
    chosen = locked + "/all.csv";
    exportAs(0);
    EXPECT_EQ(boxes, std::vector<std::string>{head + chosen + ": you may not write there (permissions)."});
    chosen = dir.file("gone/all.csv");
    exportAs(0);
    EXPECT_EQ(boxes, std::vector<std::string>{head + chosen + ": its folder is missing."});

    exportAs(1);
    std::string named;
    for (int i = 0; i < 10; ++i)
        named += (i ? "\n" : "") + songs[size_t(i)].substr(0, songs[size_t(i)].size() - 3) +
                 "csv: you may not write there (permissions).";
    EXPECT_EQ(boxes, std::vector<std::string>{head + named + "\n... and 2 more."});
    EXPECT_TRUE(std::filesystem::exists(musiccsv::DatedFileName(dir.str(), MyFunctions().TodayText())))
        << "the file of all songs in the data folder is written";
    std::filesystem::permissions(locked, std::filesystem::perms(0755));
}

TEST_F(ToolsMusicTest, AnImportSaysWhatItTookAndRefused)
{
    open();
    const std::string good = ";44100;0;0;100;0;0;0;0;0;0;;0;10;\"a;b\";0;0.0;0\r\n";
    testsupport::writeFile(dir.file("mixed.csv"), "/m/a.mp3" + good + "/m/b.mp3" + good + "junk\r\n");
    // The same songs, one with another comment.
    testsupport::writeFile(dir.file("changed.csv"),
                           "/m/a.mp3" + good + "/m/b.mp3;44100;0;0;100;0;0;0;0;0;0;;0;10;new;0;0.0;0\r\n");
    testsupport::writeFile(dir.file("junk.csv"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    struct Case {
        std::string file;
        std::string box;
        std::string written; // the songs whose rows were written (their date renewed)
    };
    const Case cases[] = {
        {dir.file("mixed.csv"),
         "2 songs imported from " + dir.file("mixed.csv") + ".\n1 row refused: they hold no song's settings.",
         "/m/a.mp3|/m/b.mp3|"},
        // Songs stored with these settings already are no songs imported, and keep their rows.
        {dir.file("mixed.csv"),
         "Nothing was imported from " + dir.file("mixed.csv") +
             ": each of its songs is stored with these settings already.\n1 row refused: they "
             "hold no song's settings.",
         ""},
        {dir.file("changed.csv"), "1 song imported from " + dir.file("changed.csv") + ".", "/m/b.mp3|"},
        {dir.file("junk.csv"), "This file is no music CSV file; nothing was imported:\n" + dir.file("junk.csv"), ""},
        {dir.file("none.csv"), "The file cannot be read; nothing was imported:\n" + dir.file("none.csv"), ""},
    };
    const std::string everything = "SELECT rowid, * FROM music ORDER BY rowid;";
    for (const Case& c : cases) {
        exec("UPDATE music SET date='before';");
        const std::string before = query(everything);
        boxes.clear();
        page->ImportFile(c.file);
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_EQ(query("SELECT path FROM music WHERE date <> 'before' ORDER BY path;"), c.written) << c.file;
        if (c.written.empty()) {
            EXPECT_EQ(query(everything), before) << c.file;
        }
    }
    EXPECT_EQ(query("SELECT path, comment FROM music WHERE path <> 'dummydb' ORDER BY path;"),
              "/m/a.mp3,a;b|/m/b.mp3,new|");
}

TEST_F(ToolsMusicTest, ImportFromAFolderReadsTheFilesBesideTheSongs)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "music" / "sub");
    testsupport::writeFile(dir.file("music/a.CSV"), "X:\\a.MP3;44100;0;0;100;0;0;0;0;0;0;;0;10;;0;0.0;0\r\n");
    testsupport::writeFile(dir.file("music/sub/b.csv"), "X:\\b.wav;44100;0;0;100;0;0;0;0;0;0;;0;10;;0;0.0;0\r\n");
    open();
    dialogAnswer = [&](CWnd* w, UINT) {
        w->SendMessage(WM_COMMAND, MAKEWPARAM(1137, BN_CLICKED), 0);
        EXPECT_TRUE(w->GetDlgItem(1307)->IsWindowEnabled());
        w->SendMessage(WM_COMMAND, MAKEWPARAM(1307, BN_CLICKED), 0);
        return IDOK;
    };
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest& r) -> std::vector<std::string> {
        EXPECT_TRUE(r.folder);
        return {dir.file("music")};
    });
    // A link back into the folder is read once, never round and round.
    fs::create_directory_symlink(dir.path() / "music", dir.path() / "music" / "sub" / "back");
    testsupport::writeFile(dir.file("music/other.csv"), "not a song\r\n");
    press(1185);
    EXPECT_EQ(column(1), dir.file("music/a.mp3") + "|" + dir.file("music/sub/b.wav") + "|");
    EXPECT_EQ(fs::current_path(), dir.path()) << "back in the data folder";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "2 songs imported from 2 files in " + dir.file("music") +
                            ".\n1 file is no music CSV file or cannot be read: nothing was taken from them.");

    // The same folder again brings nothing new.
    boxes.clear();
    press(1185);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Nothing was imported from the 2 files in " + dir.file("music") +
                            ": each of their songs is stored with these settings already.\n1 file is no music CSV "
                            "file or cannot be read: nothing was taken from them.");
}

// An import that changes the song the fields show shows its stored values there, so that the next
// Save keeps what the import stored; one that leaves the song alone leaves what was typed.
TEST_F(ToolsMusicTest, AnImportThatChangesTheSongShownShowsWhatItStored)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "music");
    fs::create_directories(dir.path() / "other");
    const std::string a = dir.file("music/a.mp3");
    const std::string b = dir.file("other/b.mp3");
    // Read from the file, a.csv holds a's path; read from its folder, the song beside it: the same.
    testsupport::writeFile(dir.file("music/a.csv"), a + ";44100;0;7.5;100;1.0;3.0;1;2;3;1;;0;100;imported;2;30.5;\r\n");
    testsupport::writeFile(dir.file("other/b.csv"), b + ";44100;0;9.5;100;1.0;3.0;1;2;3;1;;0;100;b;2;30.5;\r\n");
    CToolsMusic& p = open();
    std::string chosen; // the file or folder the import is given
    win::SetFileDialogAnswerer([&](const win::FileDialogRequest&) { return std::vector<std::string>{chosen}; });
    const auto import = [&](bool folder, const std::string& what) {
        chosen = what;
        dialogAnswer = [&, folder](CWnd* w, UINT) {
            if (folder)
                w->SendMessage(WM_COMMAND, MAKEWPARAM(1137, BN_CLICKED), 0);
            return IDOK;
        };
        press(IDC_MUSICMGR_IMPORT);
    };
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        exec("DELETE FROM music WHERE path <> 'dummydb';");
        plainSong(a, "2.5");
        plainSong(b, "2.5");
        p.Reload();
        p.AwaitFill();
        select({rowOf(a)}, rowOf(a));
        doubleClick();
        setField(IDC_MUSICMGR_TEMPO, "3.5");
        setField(IDC_MUSICMGR_COMMENT, "typed");

        // Another song changed: the typing stays.
        import(folder, folder ? dir.file("other") : dir.file("other/b.csv"));
        EXPECT_EQ(query("SELECT tempo FROM music WHERE path='" + b + "';"), "9.5|");
        EXPECT_EQ(field(IDC_MUSICMGR_TEMPO), "3.5");
        EXPECT_EQ(field(IDC_MUSICMGR_COMMENT), "typed");

        import(folder, folder ? dir.file("music") : dir.file("music/a.csv"));
        EXPECT_EQ(field(IDC_MUSICMGR_PATH), a);
        EXPECT_EQ(field(IDC_MUSICMGR_TEMPO), "7.5") << "the stored value, not the one typed before";
        EXPECT_EQ(field(IDC_MUSICMGR_COMMENT), "imported");
        press(IDC_MUSICMGR_SAVE);
        EXPECT_EQ(query("SELECT tempo, comment FROM music WHERE path='" + a + "';"), "7.5,imported|");

        // The same file again changes nothing: what is typed now stays.
        setField(IDC_MUSICMGR_COMMENT, "typed again");
        import(folder, folder ? dir.file("music") : dir.file("music/a.csv"));
        EXPECT_EQ(field(IDC_MUSICMGR_COMMENT), "typed again");
    }
}

TEST_F(ToolsMusicTest, TheLoopPreviewPlaysTheLoopAgainAndAgain)
{
    const std::string wav = dir.file("loop.wav");
    testsupport::writeSineWav(wav, 12, 44100, 1);
    plainSong(wav);
    CToolsMusic& p = open();
    select({0}, 0);
    doubleClick();
    typeAndLeave(1191, "1.0");
    typeAndLeave(1192, "3.0");
    expectPreviewFrom([&] { press(1205); }, 0.0, "Loopstop 3 starts at 0");
    const HSTREAM preview = p.PreviewChannel();
    EXPECT_EQ(BASS_ChannelIsActive(preview), BASS_ACTIVE_PLAYING);
    expectPreviewFrom(
        [&] {
            BASS_ChannelSetPosition(preview, BASS_ChannelSeconds2Bytes(preview, 3.2), BASS_POS_BYTE);
            p.SendMessage(WM_TIMER, CToolsMusic::kPreviewTimer);
        },
        1.0, "back to the loop start");
    EXPECT_GE(p.PreviewPosition(), 3.2 - 0.3) << "the place the timer found past the loop's end";

    press(1205);
    EXPECT_NE(BASS_ChannelIsActive(preview), BASS_ACTIVE_PLAYING) << "the second press pauses";

    // Loopstop 8: the preview starts 5 seconds before it; Loopstop 0 never loops.
    typeAndLeave(1192, "8.0");
    expectPreviewFrom([&] { press(1205); }, 3.0, "Loopstop 8 starts 5 s before it");
    press(1205);
    typeAndLeave(1192, "0");
    press(1205);
    BASS_ChannelSetPosition(p.PreviewChannel(), BASS_ChannelSeconds2Bytes(p.PreviewChannel(), 6.0), BASS_POS_BYTE);
    p.SendMessage(WM_TIMER, CToolsMusic::kPreviewTimer);
    EXPECT_GT(previewSeconds(), 5.5);

    // Closing stops and frees it, and the report reaches the main window.
    const HSTREAM last = p.PreviewChannel();
    p.SendMessage(WM_CLOSE);
    EXPECT_EQ(BASS_ChannelIsActive(last), 0u);
    EXPECT_EQ(page->m_hWnd, nullptr);
    EXPECT_EQ(mainWnd.codes.back(), UINT(CMD_MUSIC_MGR_CLOSED));
}

TEST_F(ToolsMusicTest, APreviewThatCannotStartSaysWhy)
{
    plainSong("/m/none.mp3");
    open();
    select({0}, 0);
    doubleClick();
    press(1205);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Can't play stream\n\nBASS error code: ", 0), 0u) << boxes[0];
    EXPECT_EQ(page->PreviewChannel(), 0u);
}

} // namespace
} // namespace managerstest
