// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/JukeBox.h"

#include "controls/ToolWindowInfos.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"
#include "player/JukeBoxIds.h"
#include "store/AppGlobals.h"
#include "store/MusicDb.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

// Runs the jukebox window, where the user picks one of three lists or the queue as the source of
// the next songs, or switches the jukebox off. The source buttons set m_source, and ApplyMode
// turns it into the checked button, the enabled options and g_jukeboxMode. Random, short play and
// the short time go to globals of their own, which together with the mode are the state shared
// with the player. Each opening starts switched off, and closing clears the mode and both options.
BEGIN_MESSAGE_MAP(CJukeBox, CToolDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_JUKEBOX_LIST1, OnSourceList1)
    ON_BN_CLICKED(IDC_JUKEBOX_LIST2, OnSourceList2)
    ON_BN_CLICKED(IDC_JUKEBOX_LIST3, OnSourceList3)
    ON_BN_CLICKED(IDC_JUKEBOX_QUEUE, OnSourceQueue)
    ON_BN_CLICKED(IDC_JUKEBOX_DISABLE, OnDisable)
    ON_BN_CLICKED(IDC_JUKEBOX_RANDOM, OnRandomToggle)
    ON_BN_CLICKED(IDC_JUKEBOX_SHORT, OnShortToggle)
    ON_EN_CHANGE(IDC_JUKEBOX_SHORT_TIME, OnShortTimeChange)
    ON_BN_CLICKED(IDC_JUKEBOX_PLAY, OnPlayButton)
    ON_EN_CHANGE(IDC_FOCUS_SINK, OnFocusEditChange)
END_MESSAGE_MAP()

CJukeBox::CJukeBox(CWnd* parent) : CToolDialog(IDD, toolwindows::kJukebox, parent) {}

void CJukeBox::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_JUKEBOX_LIST1, m_list1);
    DDX_Control(dx, IDC_JUKEBOX_LIST2, m_list2);
    DDX_Control(dx, IDC_JUKEBOX_LIST3, m_list3);
    DDX_Control(dx, IDC_JUKEBOX_QUEUE, m_queue);
    DDX_Control(dx, IDC_JUKEBOX_DISABLE, m_disable);
    DDX_Control(dx, IDC_JUKEBOX_RANDOM, m_randomButton);
    DDX_Control(dx, IDC_JUKEBOX_SHORT, m_shortButton);
    DDX_Control(dx, IDC_JUKEBOX_PLAY, m_play);
    DDX_Control(dx, IDC_JUKEBOX_SHORT_TIME_SPIN, m_spin);
    DDX_Check(dx, IDC_JUKEBOX_RANDOM, m_random);
    DDX_Check(dx, IDC_JUKEBOX_SHORT, m_short);
    DDX_Text(dx, IDC_JUKEBOX_SHORT_TIME, m_shortTime);
    DDX_Text(dx, IDC_FOCUS_SINK, m_sink.text);
}

BOOL CJukeBox::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    toolkit::CreateBalloonTips(m_tooltip, *this,
                               {
                                   {IDC_JUKEBOX_LIST1, "Play from listbox 1"},
                                   {IDC_JUKEBOX_LIST2, "Play from listbox 2"},
                                   {IDC_JUKEBOX_LIST3, "Play from listbox 3"},
                                   {IDC_JUKEBOX_QUEUE, "Play from queued list"},
                                   {IDC_JUKEBOX_DISABLE, "Disable the jukebox"},
                                   {IDC_JUKEBOX_RANDOM, "Play next song randomly"},
                                   {IDC_JUKEBOX_SHORT, "Play only the first X seconds of next song"},
                                   {IDC_JUKEBOX_PLAY, "Play from the selected list"},
                               });

    // The order is the one ApplyMode uses: index 0 to 2 for the lists, 3 for the queue and 4 for
    // the disable button.
    CMFCButton* radios[] = {&m_list1, &m_list2, &m_list3, &m_queue, &m_disable};
    for (CMFCButton* b : {&m_list1, &m_list2, &m_list3, &m_queue, &m_disable, &m_randomButton, &m_shortButton})
        b->SetImage(212, 213);
    // Rows are 40 apart, so the queue button at index 3 stands at 25 + 120 = 145. These are the
    // small layout's places; PlaceWindow moves the buttons again for the large one.
    for (int i = 0; i < 5; ++i)
        radios[i]->MoveWindow(20, 25 + 40 * i, 110, 35);
    m_randomButton.MoveWindow(155, 25, 110, 35);
    m_shortButton.MoveWindow(155, 65, 110, 35);

    // The window always opens with the jukebox off.
    m_disable.SetCheck(BST_CHECKED);
    OnDisable();

    m_play.SetIcon(308);
    m_play.OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
    m_play.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
    m_play.DrawTransparent(TRUE);

    ApplyDialogColour();
    // The members are set first and UpdateData(FALSE) copies them to the controls at the end.
    // Without that last call the check boxes and the time field would not show them.
    m_shortTime = g_jukeboxShortTime;
    m_spin.SetRange32(0, 500);
    m_spin.SetPos32(m_shortTime);
    m_random = m_short = 0;
    g_jukeboxRandom = g_jukeboxShortPlay = 0;
    // Until this is set, OnShortTimeChange returns at once, so filling the field during the setup
    // cannot write a half-prepared value to the settings.
    m_ready = true;
    PlaceWindow();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CJukeBox::PreTranslateMessage(MSG* msg)
{
    // Digits typed into the short time stay there; they would switch tabs in the main window.
    CWnd* shortTime = GetDlgItem(IDC_JUKEBOX_SHORT_TIME);
    // Only key presses aimed at the time field skip the forwarding; its other messages take the
    // normal way below.
    if (msg->message == WM_KEYDOWN && shortTime && msg->hwnd == shortTime->m_hWnd)
        return CToolDialog::PreTranslateMessage(msg);
    toolkit::RelayAndForwardKeys(m_tooltip, msg);
    return CToolDialog::PreTranslateMessage(msg);
}

// Brings the buttons and g_jukeboxMode in line with m_source. Sources 0 to 2 become modes 1 to 3,
// the queue (3) becomes mode 4, and any other value means off, mode 0.
void CJukeBox::ApplyMode()
{
    CMFCButton* radios[] = {&m_list1, &m_list2, &m_list3, &m_queue, &m_disable};
    // The disabled state is source 5 but the fifth button has index 4, so everything above 3 is
    // shown there.
    const int shown = m_source <= 3 ? m_source : 4;
    for (int i = 0; i < 5; ++i)
        radios[i]->SetCheck(i == shown ? BST_CHECKED : BST_UNCHECKED);
    if (m_source >= 0 && m_source <= 2) {
        g_jukeboxMode = m_source + 1;
        m_randomButton.EnableWindow(TRUE);
        m_shortButton.EnableWindow(TRUE);
    } else if (m_source == 3) {
        g_jukeboxMode = 4;
        m_randomButton.EnableWindow(FALSE);
        m_shortButton.EnableWindow(TRUE);
    } else {
        // The two option buttons are not touched here, because OnDisable has already greyed them
        // before calling.
        g_jukeboxMode = 0;
    }
    ParkFocus();
}

void CJukeBox::OnSourceList1()
{
    m_source = 0;
    ApplyMode();
}

void CJukeBox::OnSourceList2()
{
    m_source = 1;
    ApplyMode();
}

void CJukeBox::OnSourceList3()
{
    m_source = 2;
    ApplyMode();
}

// The queue plays in its own order: random makes no sense there.
void CJukeBox::OnSourceQueue()
{
    m_source = 3;
    // OnRandomToggle flips the state, so it may only be called while random is on; otherwise
    // choosing the queue would switch it on. It has to happen here because ApplyMode only greys
    // the button.
    if (m_random)
        OnRandomToggle();
    ApplyMode();
}

void CJukeBox::OnDisable()
{
    // The options are greyed but keep their values, and choosing a list makes them available
    // again.
    m_randomButton.EnableWindow(FALSE);
    m_shortButton.EnableWindow(FALSE);
    m_source = 5;
    ApplyMode();
}

void CJukeBox::OnRandomToggle()
{
    m_random = m_random ? 0 : 1;
    g_jukeboxRandom = m_random;
    ParkFocus();
}

void CJukeBox::OnShortToggle()
{
    m_short = m_short ? 0 : 1;
    g_jukeboxShortPlay = m_short;
    ParkFocus();
}

// Runs on each change of the text, so typing 30 into an empty field stores 3 and then 30. The
// setting keeps the time for later, and the global makes it available at once.
void CJukeBox::OnShortTimeChange()
{
    if (!m_ready)
        return;
    UpdateData(TRUE);
    CMusicDb().SetSetting(keys::kJukeboxShortTime, std::to_string(m_shortTime), 1);
    g_jukeboxShortTime = m_shortTime;
    ParkFocusAfterEdit(IDC_JUKEBOX_SHORT_TIME);
}

// The command names no list; the choice is already in g_jukeboxMode and the option globals.
void CJukeBox::OnPlayButton() { SendCommand(CMD_JUKEBOX_PLAY); }

void CJukeBox::OnFocusEditChange() { m_sink.Empty(*this, IDC_FOCUS_SINK); }

// Closing stops the jukebox: the song that plays runs to its end and nothing follows.
void CJukeBox::CloseWindow()
{
    // Only the globals are cleared. The members are set afresh by OnInitDialog when the window is
    // created again, and the short time is kept.
    g_jukeboxMode = 0;
    g_jukeboxShortPlay = 0;
    g_jukeboxRandom = 0;
}

// Cancelling and closing both clear the globals before the base class takes over, so the mode
// cannot stay on after the window has gone.
void CJukeBox::OnCancel()
{
    CloseWindow();
    CToolDialog::OnCancel();
}

void CJukeBox::OnClose()
{
    CloseWindow();
    CToolDialog::OnClose();
}

void CJukeBox::ApplyDialogColour()
{
    const COLORREF colour = RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB);
    SetBackgroundColor(colour);
    // Buttons without a window yet are skipped, which allows a call before the controls are
    // attached.
    for (CMFCButton* b : {&m_list1, &m_list2, &m_list3, &m_queue, &m_disable, &m_randomButton, &m_shortButton})
        if (b->m_hWnd)
            b->SetFaceColor(colour);
}

void CJukeBox::PlaceWindow()
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int w = g_largeLayout ? 350 : 295, h = g_largeLayout ? 330 : 270;
    // The vertical limit is the height plus 30, so on a 1080 high screen the small window starts
    // at 780 at most and ends at 1050.
    const int limitY = g_largeLayout ? 360 : 300;
    MakePlaceUsable({w, h});
    if (g_jukeboxPosX > screenW - w)
        g_jukeboxPosX = screenW - w;
    if (g_jukeboxPosY > screenH - limitY)
        g_jukeboxPosY = screenH - limitY;
    // The zero checks come last, so a screen too small for the window still shows its top left
    // corner.
    if (g_jukeboxPosX < 0)
        g_jukeboxPosX = 0;
    if (g_jukeboxPosY < 0)
        g_jukeboxPosY = 0;
    // Has to run after OnInitDialog has set the small places, or those would overwrite these. The
    // last source button starts at 30 + 200 = 230 and ends at 270.
    if (g_largeLayout) {
        CMFCButton* radios[] = {&m_list1, &m_list2, &m_list3, &m_queue, &m_disable};
        for (int i = 0; i < 5; ++i)
            radios[i]->MoveWindow(25, 30 + 50 * i, 125, 40);
        m_randomButton.MoveWindow(185, 30, 125, 40);
        m_shortButton.MoveWindow(185, 80, 125, 40);
        GetDlgItem(IDC_JUKEBOX_SHORT_TIME_LABEL)
            ->MoveWindow(210, 140, 110, 18); // 75 wide cut "Short time (sec):" in two
    }
    const int x = g_jukeboxPosX, y = g_jukeboxPosY;
    SetWindowPos(&wndTop, x, y, w, h, SWP_SHOWWINDOW);
    ParkFocus();
}
