// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The equalizer window: inverted sliders to gains and offsets, on and off,
// configurations in table eq, the each-song switch, and closing flat.
#include "PlayerFixture.h"

#include "player/Equalizer.h"
#include "store/CommandCodes.h"
#include "store/PlayerGlobals.h"

#include <QApplication>
#include <QKeyEvent>

using namespace playertest;

namespace {

// The tests work on the real window and look at the globals it writes, the commands it sends to
// the main window and the settings it stores. A second open() within a test stands for a new
// session of the window, so what it shows then must come from the database.
class EqualizerTest : public PlayerTest {
protected:
    // Holds the window object. open() replaces it, so a test that opens the window twice destroys
    // the first one before.
    std::unique_ptr<CEqualizer> eq;
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The sound values are globals and would carry over from the test before. The volume
        // starts at 80, which the key test counts on.
        g_eqBass = g_eqMid = g_eqTreble = g_eqTempo = g_eqPitch = g_eqOn = 0;
        g_masterVolume = 80;
        g_eqEachSong = 0;
    }
    void TearDown() override
    {
        // A test may have destroyed the window itself, hence the look at the handle. The window
        // goes before its object is freed.
        if (eq && eq->m_hWnd)
            eq->DestroyWindow();
        eq.reset();
        g_eqBass = g_eqMid = g_eqTreble = g_eqTempo = g_eqPitch = g_eqOn = 0;
        PlayerTest::TearDown();
    }
    CEqualizer& open()
    {
        eq = std::make_unique<CEqualizer>();
        // An EXPECT, as the ASSERT macros need a function that returns void.
        EXPECT_TRUE(eq->Create(CEqualizer::IDD));
        return *eq;
    }
    // Sets the position first and then sends the message a moving slider would send, with the
    // slider's id and the new position.
    void move(int id, int pos)
    {
        static_cast<CBitmapSlider*>(eq->GetDlgItem(id))->SetPos(pos);
        eq->SendMessage(UWM_SLIDER_MOVING, WPARAM(id), pos);
    }
    CComboBox& configs() { return *static_cast<CComboBox*>(eq->GetDlgItem(1304)); }
    std::vector<std::string> configNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < configs().GetCount(); ++i)
            names.push_back(configs().GetLBText(i));
        return names;
    }
};

TEST_F(EqualizerTest, SlidersGiveGainsAndOffsetsWithTheMaximumAtTheTop)
{
    open();
    struct Case {
        int id, pos;
        int* value;
        int expected;
    };
    // Sliders count from the top, so the value is a fixed number minus the position. For the bands
    // it is 10 - position, so 0 gives +10 and 20 gives -10. Volume is 100 - 30 = 70, tempo 20 - 19
    // = 1 and pitch 20 - 25 = -5.
    const Case cases[] = {
        {1158, 0, &g_eqBass, 10},  {1158, 10, &g_eqBass, 0},    {1158, 20, &g_eqBass, -10},
        {1161, 5, &g_eqMid, 5},    {1162, 15, &g_eqTreble, -5}, {1041, 30, &g_masterVolume, 70},
        {1038, 19, &g_eqTempo, 1}, {1038, 18, &g_eqTempo, 2},   {1039, 25, &g_eqPitch, -5},
    };
    for (const Case& c : cases) {
        mainWnd.codes.clear();
        move(c.id, c.pos);
        EXPECT_EQ(*c.value, c.expected) << c.id << " at " << c.pos;
        // The whole list is compared, so a move must send this command once and nothing else.
        EXPECT_EQ(mainWnd.codes, std::vector<UINT>{CMD_APPLY_EQUALIZER}) << c.id;
    }
    // The pitch case ran last and left its label at this value.
    EXPECT_EQ(static_cast<CNewLabel*>(eq->GetDlgItem(1025))->GetText(), "-5.00");
    shot(*eq, "equalizer.png");
}

// Keys on a focused slider step it as the mouse moves it: the value, its label and
// the sound follow, and the slider keeps the focus for the next key.
TEST_F(EqualizerTest, KeysOnAFocusedSliderSetTheValueAndKeepTheFocus)
{
    CEqualizer& w = open();
    w.ShowWindow(SW_SHOW);
    CWnd* pitch = w.GetDlgItem(1039);
    pitch->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), pitch);
    // The key goes to whatever has the focus and not to the slider by name, so a slider that lost
    // the focus after one key would miss the next. The messages are pumped before the checks, so
    // that queued work is done.
    const auto press = [&](Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
        win::PumpMessages();
    };
    // The steps build on each other from pitch 0: 1, 2, 3, 2, 1. The page keys move by one as
    // well.
    const struct {
        Qt::Key key;
        int pitch;
    } steps[] = {{Qt::Key_Up, 1}, {Qt::Key_Up, 2}, {Qt::Key_PageUp, 3}, {Qt::Key_PageDown, 2}, {Qt::Key_Down, 1}};
    for (const auto& s : steps) {
        mainWnd.codes.clear();
        press(s.key);
        EXPECT_EQ(g_eqPitch, s.pitch) << s.key;
        EXPECT_EQ(mainWnd.count(CMD_APPLY_EQUALIZER), 1) << s.key;
        EXPECT_EQ(CWnd::GetFocus(), pitch) << s.key;
    }
    EXPECT_EQ(static_cast<CNewLabel*>(w.GetDlgItem(1025))->GetText(), "1.00");
    w.GetDlgItem(1041)->SetFocus();
    press(Qt::Key_Up);
    EXPECT_EQ(g_masterVolume, 81);
    EXPECT_EQ(static_cast<CNewLabel*>(w.GetDlgItem(1027))->GetText(), "81");
}

TEST_F(EqualizerTest, OnOffIsStoredAndClosingLeavesFlatSoundAndStoresOff)
{
    CEqualizer& w = open();
    click(w, 1143);
    EXPECT_EQ(g_eqOn, 1);
    EXPECT_EQ(setting("music - eqsavestate"), "true");
    EXPECT_EQ(w.GetDlgItem(1143)->GetWindowText(), "Equlizer On");
    // Positions 10, 30 and 0 give tempo 10, pitch -10 and bass 10, so the zeros checked after the
    // close can't be left from the start.
    move(1038, 10);
    move(1039, 30);
    move(1158, 0);
    mainWnd.codes.clear();
    // The main window destroys the window when it hears of the close.
    mainWnd.onCode = [&](UINT code) {
        if (code == CMD_EQUALIZER_CLOSED)
            w.DestroyWindow();
    };
    w.SendMessage(WM_CLOSE);
    // The handler refers to the local w, so it is taken off before the test ends.
    mainWnd.onCode = nullptr;
    EXPECT_EQ(g_eqOn, 0);
    EXPECT_EQ(g_eqTempo, 0);
    EXPECT_EQ(g_eqPitch, 0);
    EXPECT_EQ(setting("music - eqsavestate"), "false");
    // The order counts: the sound is set flat before the close is reported, because the window is
    // destroyed on that report.
    EXPECT_EQ(mainWnd.codes, (std::vector<UINT>{CMD_APPLY_EQUALIZER, CMD_EQUALIZER_CLOSED}));
}

TEST_F(EqualizerTest, APresetRoundTripsThroughTableEqAndDeleteAsksFirst)
{
    set("music - eqname", "Hall");
    open();
    move(1158, 4);  // +6
    move(1161, 13); // -3
    move(1162, 10); // 0
    // The name dialog opens on the click on 1200 below, so its answer has to be ready before.
    dialogAnswers[CEqName::IDD] = [](CWnd* w) {
        w->SetDlgItemText(1086, "Hall");
        w->SendMessage(WM_COMMAND, MAKEWPARAM(1097, BN_CLICKED), LPARAM(w->GetDlgItem(1097)->m_hWnd));
        return IDOK;
    };
    click(*eq, 1200);
    EXPECT_EQ(configNames(), (std::vector<std::string>{"Default", "Hall"}));
    EXPECT_EQ(configs().GetCurSel(), 1);

    // A new window finds it; choosing it brings the bands back and stores the name.
    eq->DestroyWindow();
    // The bands are cleared, so the 6 and -3 found later must have come from the table.
    g_eqBass = g_eqMid = g_eqTreble = 0;
    open();
    EXPECT_EQ(configNames(), (std::vector<std::string>{"Default", "Hall"}));
    eq->SelectStoredConfig();
    EXPECT_EQ(configs().GetCurSel(), 1);
    EXPECT_EQ(g_eqBass, 6);
    EXPECT_EQ(g_eqMid, -3);
    EXPECT_EQ(g_eqTreble, 0);
    // The gain is turned back into a position: 10 - 6 = 4.
    EXPECT_EQ(static_cast<CBitmapSlider*>(eq->GetDlgItem(1158))->GetPos(), 4);
    configs().SetCurSel(0);
    // In Win32 a selection made by code sends no notification, so the test sends the one a user's
    // choice would cause.
    notify(*eq, 1304, CBN_SELCHANGE);
    EXPECT_EQ(g_eqBass, 0) << "Default is flat";
    EXPECT_EQ(setting("music - eqname"), "Default");

    configs().SetCurSel(1);
    // The click asks this question. With No the entry must stay in the list; with Yes it goes from
    // the list and from the table.
    boxAnswers["Do you want to delete \"Hall\" configuration?"] = IDNO;
    click(*eq, 1201);
    EXPECT_EQ(configNames().size(), 2u);
    boxAnswers["Do you want to delete \"Hall\" configuration?"] = IDYES;
    click(*eq, 1201);
    EXPECT_EQ(configNames(), std::vector<std::string>{"Default"});
    CMusicDb db;
    EXPECT_EQ(db.GetEqPreset("Hall", 1).RowCount(), 0);
}

// The list shows what table eq holds: a name saved again is listed once, and the window's own
// "Default", which is never stored, is never deleted (nor asked about).
TEST_F(EqualizerTest, TheListShowsTheStoredConfigurations)
{
    open();
    // "Hall" is saved twice and must not appear twice. The expected list also fixes the order:
    // Barn comes after Hall, so the names stand as first saved and not by alphabet.
    for (const char* name : {"Hall", "Barn", "Hall"}) {
        dialogAnswers[CEqName::IDD] = [name](CWnd* w) {
            w->SetDlgItemText(1086, name);
            w->SendMessage(WM_COMMAND, MAKEWPARAM(1097, BN_CLICKED), LPARAM(w->GetDlgItem(1097)->m_hWnd));
            return IDOK;
        };
        click(*eq, 1200);
        EXPECT_EQ(configs().GetLBText(configs().GetCurSel()), name) << "the name saved is selected";
    }
    const std::vector<std::string> stored{"Default", "Hall", "Barn"};
    EXPECT_EQ(configNames(), stored);
    configs().SetCurSel(0);
    // Emptied first, so that an empty list after the click proves that no question was asked.
    boxes.clear();
    click(*eq, 1201);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(configNames(), stored);
    eq->DestroyWindow();
    open();
    EXPECT_EQ(configNames(), stored) << "a new window lists the same";
}

TEST_F(EqualizerTest, EachSongSelectsDefaultAndFlattensAtOnce)
{
    open();
    // Bass stands at +10 here, so the 0 after the click shows that the switch itself flattens the
    // sound.
    move(1158, 0);
    click(*eq, 1305);
    EXPECT_EQ(g_eqEachSong, 1);
    EXPECT_EQ(g_eqBass, 0);
    EXPECT_EQ(setting("music - eqeachsong"), "true");
    set("music - eqname", "Hall");
    // "Hall" is the stored name now, but while the each-song switch is on the selection must stay
    // on Default.
    eq->SelectStoredConfig();
    EXPECT_EQ(configs().GetCurSel(), 0) << "each song decides; the stored name is not taken";
    click(*eq, 1305);
    EXPECT_EQ(setting("music - eqeachsong"), "false");
}

} // namespace
