// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/Equalizer.h"

#include "controls/ToolWindowInfos.h"
#include "platform/audio/Bass.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "player/EqualizerIds.h"
#include "store/AppGlobals.h"
#include "store/PlayerGlobals.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <cstdlib>

namespace {

// Runs the equalizer window and the small prompt that names a configuration. A moved slider or a
// chosen configuration becomes new values in the g_eq* and volume globals, and CMD_APPLY_EQUALIZER
// then asks the main window to apply them, so the globals must be set before the command goes out.
// Slider positions run opposite to the values, and the code that reads them and the code that sets
// them have to use the same offsets. Configurations live in the music database, behind a combo box
// whose first item is the flat one.
constexpr UINT kImageOff = 211, kImageOn = 206;
// What a refused save or delete leaves as it was.
constexpr const char* kConfigsUnchanged = "The equalizer configurations are unchanged.";

} // namespace

// ---- the name prompt ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEqName, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOkButton)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CEqName::CEqName(CWnd* parent) : CDialogEx(IDD, parent) {}

void CEqName::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_EQ_NAME, m_name);
}

// m_name has to be filled before the dialog ends: UpdateData(TRUE) copies the edit text while the
// control still exists, and OnSaveConfig reads GetName() only after DoModal has returned.
void CEqName::OnOkButton()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

// ---- the window -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEqualizer, CToolDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_EQ_ON_OFF, OnOnOffButton)
    ON_MESSAGE(UWM_SLIDER_MOVING, OnSliderMoving)
    ON_CBN_SELCHANGE(IDC_EQ_CONFIGS, OnConfigSelected)
    ON_BN_CLICKED(IDC_EQ_SAVE, OnSaveConfig)
    ON_BN_CLICKED(IDC_EQ_DELETE, OnDeleteConfig)
    ON_BN_CLICKED(IDC_EQ_EACH_SONG, OnEachSongToggle)
    ON_EN_CHANGE(IDC_FOCUS_SINK, OnFocusEditChange)
END_MESSAGE_MAP()

CEqualizer::CEqualizer(CWnd* parent) : CToolDialog(IDD, toolwindows::kEqualizer, parent) {}

// Until the first exchange has tied the control members to their windows they have no handle, so
// nothing may draw on or move them earlier. Later exchanges only carry the check box and the sink
// text.
void CEqualizer::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EQ_BASS_SLIDER, m_bass);
    DDX_Control(dx, IDC_EQ_MID_SLIDER, m_mid);
    DDX_Control(dx, IDC_EQ_TREBLE_SLIDER, m_treble);
    DDX_Control(dx, IDC_EQ_VOLUME_SLIDER, m_volume);
    DDX_Control(dx, IDC_EQ_TEMPO_SLIDER, m_tempo);
    DDX_Control(dx, IDC_EQ_PITCH_SLIDER, m_pitch);
    DDX_Control(dx, IDC_EQ_BASS_VALUE, m_bassLabel);
    DDX_Control(dx, IDC_EQ_MID_VALUE, m_midLabel);
    DDX_Control(dx, IDC_EQ_TREBLE_VALUE, m_trebleLabel);
    DDX_Control(dx, IDC_EQ_VOLUME_VALUE, m_volumeLabel);
    DDX_Control(dx, IDC_EQ_TEMPO_VALUE, m_tempoLabel);
    DDX_Control(dx, IDC_EQ_PITCH_VALUE, m_pitchLabel);
    DDX_Control(dx, IDC_EQ_ON_OFF, m_onOff);
    DDX_Control(dx, IDC_EQ_CONFIGS, m_configs);
    DDX_Check(dx, IDC_EQ_EACH_SONG, m_eachSong);
    DDX_Text(dx, IDC_FOCUS_SINK, m_sink.text);
}

BOOL CEqualizer::OnInitDialog()
{
    // The base call comes first because the tooltips, labels and sliders below need controls that
    // are already attached.
    CToolDialog::OnInitDialog();
    toolkit::CreateBalloonTips(m_tooltip, *this,
                               {
                                   {IDC_EQ_ON_OFF, "Toggle Equlizer On/Off"},
                                   {IDC_EQ_BASS_SLIDER, "Adjust the bass"},
                                   {IDC_EQ_MID_SLIDER, "Adjust the Mid"},
                                   {IDC_EQ_TREBLE_SLIDER, "Adjust the tremble"},
                                   {IDC_EQ_VOLUME_SLIDER, "Adjust the volume"},
                                   {IDC_EQ_TEMPO_SLIDER, "Adjust the tempo"},
                                   {IDC_EQ_PITCH_SLIDER, "Adjust the pitch"},
                               });

    ApplyDialogColour();
    m_onOff.SetImage(kImageOff, kImageOn);
    m_onOff.MoveWindow(100, 10, 90, 35);
    m_on = 0;

    m_bassLabel.SetText("0");
    m_midLabel.SetText("0");
    m_trebleLabel.SetText("0");
    m_volumeLabel.SetText(std::to_string(g_masterVolume));
    m_tempoLabel.SetText(std::to_string(g_eqTempo));
    m_pitchLabel.SetText(m_fn.FloatToString(float(g_eqPitch)));
    for (CNewLabel* l : {&m_bassLabel, &m_midLabel, &m_trebleLabel, &m_volumeLabel, &m_tempoLabel, &m_pitchLabel})
        l->SetTextColor(RGB(0, 0, 255)).SetFontSize(18).SetFontBold(TRUE).SetAlignment(0x12);

    struct Setup {
        CBitmapSlider* slider;
        int max;
        int pos;
    };
    // A band from -10 to 10 is shifted by 10 to fit the range 0 to 20 and then inverted: bass 4
    // becomes 14, and the slider stands at 20 - 14 = 6. The volume needs no shift. Tempo and pitch
    // start at 20 of 40, the position OnSliderMoving reads as offset 0.
    const Setup sliders[] = {
        {&m_bass, 20, InvertSliderPos(20, g_eqBass + 10)},
        {&m_mid, 20, InvertSliderPos(20, g_eqMid + 10)},
        {&m_treble, 20, InvertSliderPos(20, g_eqTreble + 10)},
        {&m_volume, 100, InvertSliderPos(100, g_masterVolume)},
        {&m_tempo, 40, 20},
        {&m_pitch, 40, 20},
    };
    for (const Setup& s : sliders) {
        s.slider->SetBitmapChannel(196);
        s.slider->SetBitmapThumb(198);
        s.slider->SetVertical();
        s.slider->SetMargin(0, 0, 0, 0);
        s.slider->SetDrawFocusRect(FALSE);
        s.slider->SetRange(0, s.max);
        s.slider->SetPos(s.pos);
        s.slider->SetPageSize(1);
    }
    m_eachSong = g_eqEachSong ? 1 : 0;
    LoadConfigs();
    // PlaceWindow also shows the window, so it runs after the controls have their contents. In the
    // large layout it replaces the button rectangle set above.
    PlaceWindow();
    ParkFocus();
    return TRUE;
}

BOOL CEqualizer::PreTranslateMessage(MSG* msg)
{
    toolkit::RelayAndForwardKeys(m_tooltip, msg);
    return CToolDialog::PreTranslateMessage(msg);
}

// Rebuilds the list with "Default" at index 0 and the stored names after it. OnDeleteConfig and
// OnEachSongToggle rely on that index. SetCurSel sends no CBN_SELCHANGE, so reloading the list
// does not change the bands in use.
void CEqualizer::LoadConfigs()
{
    m_configs.ResetContent();
    m_configs.AddString("Default");
    CppSQLite3Table presets = m_db.GetEqPresets(1);
    for (int row = 0; row < presets.RowCount(); ++row) {
        presets.SetRow(row);
        m_configs.AddString(presets.FieldTextOr(0));
    }
    m_configs.SetCurSel(0);
}

// Turns the position of the moved slider back into its value, the reverse of InvertSliderPos with
// the same offsets. Tempo at position 5 gives (40 - 5) - 20 = 15, and bass at 13 gives (20 - 13) -
// 10 = -3. The top, position 0, is the highest value. An id without a case changes no value, but
// the command is still sent.
LRESULT CEqualizer::OnSliderMoving(WPARAM id, LPARAM)
{
    switch (id) {
    case IDC_EQ_TEMPO_SLIDER:
        g_eqTempo = (40 - m_tempo.GetPos()) - 20;
        m_tempoLabel.SetText(std::to_string(g_eqTempo));
        break;
    case IDC_EQ_PITCH_SLIDER:
        g_eqPitch = (40 - m_pitch.GetPos()) - 20;
        m_pitchLabel.SetText(m_fn.FloatToString(float(g_eqPitch)));
        break;
    case IDC_EQ_VOLUME_SLIDER:
        g_masterVolume = 100 - m_volume.GetPos();
        m_volumeLabel.SetText(std::to_string(g_masterVolume));
        break;
    case IDC_EQ_BASS_SLIDER:
        g_eqBass = (20 - m_bass.GetPos()) - 10;
        m_bassLabel.SetText(std::to_string(g_eqBass));
        break;
    case IDC_EQ_MID_SLIDER:
        g_eqMid = (20 - m_mid.GetPos()) - 10;
        m_midLabel.SetText(std::to_string(g_eqMid));
        break;
    case IDC_EQ_TREBLE_SLIDER:
        g_eqTreble = (20 - m_treble.GetPos()) - 10;
        m_trebleLabel.SetText(std::to_string(g_eqTreble));
        break;
    default: break;
    }
    // A slider stepped by the keys keeps the focus for the next step; after the
    // mouse the focus goes back.
    const CWnd* slider = GetDlgItem(int(id));
    // During a drag the slider holds the mouse capture, which tells it apart from a key step where
    // it merely has the focus.
    if (!slider || CWnd::GetFocus() != slider || ::GetCapture() == slider->m_hWnd)
        ParkFocus();
    SendCommand(CMD_APPLY_EQUALIZER);
    return 0;
}

void CEqualizer::RefreshControls()
{
    m_bass.SetPos(InvertSliderPos(20, g_eqBass + 10));
    m_mid.SetPos(InvertSliderPos(20, g_eqMid + 10));
    m_treble.SetPos(InvertSliderPos(20, g_eqTreble + 10));
    // Without a started output the library has no volume; the last one stays.
    const float volume = BASS_GetVolume();
    // BASS reports a failure as -1, and storing that would put the volume at -100. A valid 0.25
    // becomes 25 and sets the slider to 100 - 25 = 75.
    if (volume >= 0)
        g_masterVolume = int(volume * 100);
    m_volume.SetPos(InvertSliderPos(100, g_masterVolume));
    m_bassLabel.SetText(std::to_string(g_eqBass));
    m_midLabel.SetText(std::to_string(g_eqMid));
    m_trebleLabel.SetText(std::to_string(g_eqTreble));
    m_volumeLabel.SetText(std::to_string(g_masterVolume));
    m_tempoLabel.SetText(std::to_string(g_eqTempo));
    m_pitchLabel.SetText(m_fn.FloatToString(float(g_eqPitch)));
    ParkFocus();
}

void CEqualizer::ShowOnState()
{
    // CMFCButton takes the normal image first and the hot one second, so the pair is swapped with
    // the state and hovering shows the opposite image.
    if (m_on) {
        m_onOff.SetImage(kImageOn, kImageOff);
        m_onOff.SetWindowText("Equlizer On");
    } else {
        m_onOff.SetImage(kImageOff, kImageOn);
        m_onOff.SetWindowText("Equlizer Off");
    }
}

void CEqualizer::OnOnOffButton()
{
    m_on = m_on ? 0 : 1;
    ShowOnState();
    // Only the user's click stores the state here; SetEqualizerOn switches without writing the
    // setting.
    m_db.SetSetting(keys::kMusicEqSaveState, m_on ? "true" : "false", 1);
    g_eqOn = m_on;
    ParkFocus();
    SendCommand(CMD_APPLY_EQUALIZER);
}

void CEqualizer::SetEqualizerOn(bool on)
{
    m_on = on ? 1 : 0;
    ShowOnState();
    // RefreshControls may take a new g_masterVolume from the output, so it runs before the command
    // that applies the values.
    RefreshControls();
    g_eqOn = m_on;
    SendCommand(CMD_APPLY_EQUALIZER);
    ParkFocus();
}

void CEqualizer::OnConfigSelected()
{
    const int index = m_configs.GetCurSel();
    // GetCurSel gives -1 when nothing is selected, and the name then falls back to "Default"
    // instead of reading an item that does not exist.
    const std::string name = index >= 0 ? m_configs.GetLBText(index) : std::string("Default");
    CppSQLite3Table preset = m_db.GetEqPreset(name, 1);
    // A name without a stored row gives flat bands, which is how "Default" works. Columns 1 to 3
    // hold bass, mid and treble as text, and atoi turns text that is not a number into 0.
    if (preset.RowCount() > 0) {
        preset.SetRow(0);
        g_eqBass = std::atoi(preset.FieldTextOr(1));
        g_eqMid = std::atoi(preset.FieldTextOr(2));
        g_eqTreble = std::atoi(preset.FieldTextOr(3));
    } else {
        g_eqBass = g_eqMid = g_eqTreble = 0;
    }
    m_db.SetSetting(keys::kMusicEqName, name, 1);
    RefreshControls();
    SendCommand(CMD_APPLY_EQUALIZER);
    ParkFocus();
}

// Only moves the selection and applies nothing. The comparison is exact, the last match wins, and
// without a match the selection stays where it was.
void CEqualizer::SelectAll(const std::string& name)
{
    for (int i = 0; i < m_configs.GetCount(); ++i)
        if (m_configs.GetLBText(i) == name)
            m_configs.SetCurSel(i);
}

void CEqualizer::SelectStoredConfig()
{
    const std::string name = m_db.GetSetting(keys::kMusicEqName, 1);
    // With an equalizer for each song, the stored name must not overwrite the bands.
    if (m_eachSong)
        return;
    SelectAll(name);
    // Selecting by code raises no CBN_SELCHANGE, so the handler is called directly. If the stored
    // name is not in the list, the item still selected is applied and its name is stored instead.
    OnConfigSelected();
}

void CEqualizer::OnSaveConfig()
{
    if (m_db.CanStore(kConfigsUnchanged)) {
        CEqName prompt(this);
        // Cancelling or leaving the name empty stores nothing and keeps the list as it is.
        if (prompt.DoModal() == IDOK && !prompt.GetName().empty()) {
            m_db.SaveEqPreset(prompt.GetName(), 1);
            // The list as a new window shows it: a name saved again is not listed twice.
            LoadConfigs();
            // LoadConfigs has just gone back to item 0, so the saved name must be selected again.
            SelectAll(prompt.GetName());
        }
    }
    ParkFocus();
}

void CEqualizer::OnDeleteConfig()
{
    // The first item is the flat "Default" of the window's own, never stored.
    const int index = m_configs.GetCurSel();
    // The test covers both no selection (-1) and "Default" (0), and it comes first so that
    // CanStore is asked only when there is something to delete.
    if (index <= 0 || !m_db.CanStore(kConfigsUnchanged)) {
        ParkFocus();
        return;
    }
    const std::string name = m_configs.GetLBText(index);
    if (::MessageBox(m_hWnd, "Do you want to delete \"" + name + "\" configuration?", "Mirtal",
                     MB_YESNO | MB_ICONSTOP) == IDYES) {
        m_db.DeleteEqPreset(name, 1);
        LoadConfigs();
    }
    ParkFocus();
}

void CEqualizer::OnEachSongToggle()
{
    m_eachSong = m_eachSong ? 0 : 1;
    // Switching on starts from "Default": OnConfigSelected loads its bands, stores its name as the
    // chosen configuration and applies it. Switching off leaves the bands as they are.
    if (m_eachSong) {
        m_configs.SetCurSel(0);
        OnConfigSelected();
        m_db.SetSetting(keys::kMusicEqEachSong, "true", 1);
    } else {
        m_db.SetSetting(keys::kMusicEqEachSong, "false", 1);
    }
    g_eqEachSong = m_eachSong;
    ParkFocus();
}

void CEqualizer::OnFocusEditChange() { m_sink.Empty(*this, IDC_FOCUS_SINK); }

// Closing switches the equalizer off: flat bands and no tempo or pitch offset.
void CEqualizer::CloseWindow()
{
    // The three band globals and the master volume keep their numbers; only the switch, tempo and
    // pitch are reset.
    m_db.SetSetting(keys::kMusicEqSaveState, "false", 1);
    g_eqOn = 0;
    g_eqTempo = 0;
    g_eqPitch = 0;
    SendCommand(CMD_APPLY_EQUALIZER);
}

// This and OnClose are the two ways out, and both reset the player before the base class handles
// the closing. CloseWindow sets fixed values, so running it twice gives the same result.
void CEqualizer::OnCancel()
{
    CloseWindow();
    CToolDialog::OnCancel();
}

void CEqualizer::OnClose()
{
    CloseWindow();
    CToolDialog::OnClose();
}

void CEqualizer::ApplyDialogColour()
{
    const COLORREF colour = RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB);
    SetBackgroundColor(colour);
    // The labels are skipped while they have no window, so the colour can be set before the
    // controls are attached.
    for (CNewLabel* l : {&m_bassLabel, &m_midLabel, &m_trebleLabel, &m_volumeLabel, &m_tempoLabel, &m_pitchLabel})
        if (l->m_hWnd)
            l->SetBkColor(colour);
}

void CEqualizer::PlaceWindow()
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int w = g_largeLayout ? 400 : 350, h = g_largeLayout ? 460 : 380;
    MakePlaceUsable({w, h});
    // The right and bottom limits come before the zero checks, so on a screen smaller than the
    // window the top left corner wins: width 300 with w 350 gives -50, then 0. The vertical limit
    // keeps 30 pixels more than the height, so on a 1080 high screen the small layout starts at
    // 670 at most.
    if (g_equalizerPosX > screenW - w)
        g_equalizerPosX = screenW - w;
    if (g_equalizerPosY > screenH - (g_largeLayout ? 490 : 410))
        g_equalizerPosY = screenH - (g_largeLayout ? 490 : 410);
    if (g_equalizerPosX < 0)
        g_equalizerPosX = 0;
    if (g_equalizerPosY < 0)
        g_equalizerPosY = 0;
    if (g_largeLayout)
        m_onOff.MoveWindow(110, 15, 110, 40);
    const int x = g_equalizerPosX, y = g_equalizerPosY;
    SetWindowPos(&wndTop, x, y, w, h, SWP_SHOWWINDOW);
    ParkFocus();
}
