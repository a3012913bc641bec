// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "player/Compare.h"

#include "platform/win/DataExchange.h"
#include "player/CompareIds.h"
#include "store/AppGlobals.h"
#include "store/CommandCodes.h"
#include "store/ResourceIds.h"
#include "store/SendCommand.h"
#include "store/SettingKeys.h"

#include <algorithm>
#include <cctype>

namespace {

// The radio buttons of criteria 0..10 and the filter type each asks for.
constexpr int kCriterionIds[11] = {IDC_SEARCH_NO_LYRICS,    IDC_SEARCH_NOT_IN_MUSIC, IDC_SEARCH_MARKED,
                                   IDC_SEARCH_NOT_MARKED,   IDC_SEARCH_BY_TITLE,     IDC_SEARCH_BY_RATE,
                                   IDC_SEARCH_IN_TRACKS,    IDC_SEARCH_MATCH_DANCE,  IDC_SEARCH_NO_MATCH_DANCE,
                                   IDC_SEARCH_USED_BETWEEN, IDC_SEARCH_USED_BEFORE};
// Runs parallel to kCriterionIds, so both tables must keep the same order: criterion 4, the title
// search, asks for filter type 8.
constexpr int kCriterionTypes[11] = {7, 6, 4, 5, 8, 11, 3, 1, 2, 9, 10};
constexpr UINT_PTR kFocusTimer = 1;

std::string upper(std::string text)
{
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // bytes above 127 would be in a signed char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string presetKey(const char* what, int preset) { return keys::MusicCompare(what, preset); }

} // namespace

namespace musicfilter {

// A criterion out of range gives type 0, which Passes answers with false for any song.
int TypeOfCriterion(int criterion) { return criterion >= 0 && criterion <= 10 ? kCriterionTypes[criterion] : 0; }

bool Passes(int type, const std::string& path, const std::string& title, const Search& s, CMusicDb& db)
{
    // Types 2, 5 and 6 negate a lookup, so a song the database does not find passes them.
    switch (type) {
    case 1: return db.IsInTrackLog(1, title, s.text, s.exact, 0);
    case 2: return !db.IsInTrackLog(2, title, s.text, s.exact, 0);
    case 3: return db.IsInTrackLog(3, title, s.text, s.exact, 0);
    case 4: return db.IsMarked(path, s.list, s.marksListDir, s.source, 0);
    case 5: return !db.IsMarked(path, s.list, s.marksListDir, s.source, 0);
    case 6: return !db.HasMusicRow(path, 0);
    // Without a lookup function each song counts as having no lyrics. A reference of 3 characters
    // still means none, one of 4 means lyrics.
    case 7: return !s.findLyrics || s.findLyrics(path).size() < 4;
    // Finds the text anywhere in the title, ignoring case. An empty search text is found in any
    // title, so all songs pass.
    case 8: return upper(title).find(upper(s.text)) != std::string::npos;
    case 9: return db.IsTrackInDateRange(path, s.after, s.before, 0, s.list, 0);
    case 10: return db.IsTrackInDateRange(path, s.after, s.before, 1, s.list, 0);
    case 11: return db.IsRateInRange(path, s.rateLow, s.rateHigh, 0);
    default: return false;
    }
}

} // namespace musicfilter

// The command range runs from 1136 to 1147 and so takes in all eleven radio buttons, whose ids are
// not consecutive. An id in the gap, 1143, would leave m_criterion as it was.
BEGIN_MESSAGE_MAP(CCompare, CDialogEx)
    ON_BN_CLICKED(IDC_OK, OnOkButton)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
    ON_COMMAND_RANGE(IDC_SEARCH_NO_LYRICS, IDC_SEARCH_MATCH_DANCE, OnCriterion)
    ON_BN_CLICKED(IDC_SEARCH_WHOLE_NAME, OnExactToggle)
    ON_EN_SETFOCUS(IDC_SEARCH_TITLE, OnTitleFocus)
    ON_EN_KILLFOCUS(IDC_SEARCH_TITLE, OnTextKillFocus)
    ON_EN_KILLFOCUS(IDC_SEARCH_DANCE_NAME, OnTextKillFocus)
    ON_EN_KILLFOCUS(IDC_SEARCH_RATE_LOW, OnRateKillFocus)
    ON_EN_KILLFOCUS(IDC_SEARCH_RATE_HIGH, OnRateKillFocus)
    ON_LBN_SELCHANGE(IDC_SEARCH_DANCE_NAMES, OnNameSelChange)
    ON_LBN_DBLCLK(IDC_SEARCH_DANCE_NAMES, OnNameDoubleClick)
    ON_WM_TIMER()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CCompare::CCompare(const std::string& danceName, int preset, std::time_t before, std::time_t after, CWnd* parent)
    : CDialogEx(IDD, parent), m_danceName(danceName), m_before(before), m_after(after), m_preset(preset)
{
}

void CCompare::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_SEARCH_DANCE_NAMES, m_names);
    DDX_Control(dx, IDC_SEARCH_RATE_LOW_SPIN, m_lowSpin);
    DDX_Control(dx, IDC_SEARCH_RATE_HIGH_SPIN, m_highSpin);
    DDX_Control(dx, IDC_SEARCH_AFTER, m_afterPicker);
    DDX_Control(dx, IDC_SEARCH_BEFORE, m_beforePicker);
    DDX_Check(dx, IDC_SEARCH_WHOLE_NAME, m_exact);
    DDX_Text(dx, IDC_SEARCH_TITLE, m_searchText);
    DDX_Text(dx, IDC_SEARCH_DANCE_NAME, m_danceName);
    DDX_Text(dx, IDC_SEARCH_RATE_LOW, m_rateLow);
    DDX_Text(dx, IDC_SEARCH_RATE_HIGH, m_rateHigh);
    // The dates travel one way here, from pickers to members. OnInitDialog fills the pickers once,
    // so a later UpdateData(FALSE) does not move them.
    if (dx->m_bSaveAndValidate) {
        m_afterPicker.GetTime(m_after);
        m_beforePicker.GetTime(m_before);
    } else {
        // The radio buttons are drawn from m_criterion and not read back. The handlers that change
        // the criterion keep the member right.
        ShowCriterion();
    }
}

void CCompare::ShowCriterion()
{
    for (int i = 0; i < 11; ++i)
        CheckDlgButton(kCriterionIds[i], i == m_criterion ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CCompare::OnInitDialog()
{
    // As in MFC, the base call runs the first data exchange, which binds the spin buttons, the
    // name list and the pickers used below.
    CDialogEx::OnInitDialog();
    SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB));
    m_searchText.clear();
    m_rateLow = 0;
    m_lowSpin.SetRange32(0, 9);
    m_lowSpin.SetPos32(0);
    m_rateHigh = 9;
    m_highSpin.SetRange32(0, 9);
    m_highSpin.SetPos32(9);
    if (m_preset >= 1 && m_preset <= 3) {
        // Presets exist for 1 to 3; another number keeps the defaults above. The stored criterion
        // is clamped because it indexes the criterion tables: a stored 15 becomes 10.
        m_criterion = std::clamp(m_db.GetSettingInt(presetKey("Selection", m_preset), 1), 0, 10);
        m_exact = m_db.GetSettingBool(presetKey("TextExact", m_preset), 1) ? 1 : 0;
        m_rateLow = m_db.GetSettingInt(presetKey("RateLow", m_preset), 1);
        m_rateHigh = m_db.GetSettingInt(presetKey("RateHigh", m_preset), 1);
        m_searchText = m_db.GetSetting(presetKey("Search", m_preset), 1);
    }
    CppSQLite3Table table = m_db.GetTrackNamesWithLevel(1);
    for (int row = 0; row < table.RowCount(); ++row) {
        table.SetRow(row);
        m_names.AddString(m_fn.UnescapeSql(table.FieldTextOr(0)));
    }
    // Returning TRUE lets the dialog place the focus itself, so the move to the title field waits
    // for a timer that fires after that.
    if (m_criterion == 4)
        SetTimer(kFocusTimer, 100);
    m_beforePicker.SetTime(m_before);
    m_afterPicker.SetTime(m_after);
    UpdateData(FALSE);
    return TRUE;
}

void CCompare::OnOkButton()
{
    // Reads the fields before the preset is written, so the last edits are saved too. The dates
    // are not part of the preset.
    UpdateData(TRUE);
    BeginWaitCursor();
    if (m_preset >= 1 && m_preset <= 3) {
        m_db.SetSetting(presetKey("Selection", m_preset), std::to_string(m_criterion), 1);
        m_db.SetSetting(presetKey("TextExact", m_preset), m_exact ? "true" : "false", 1);
        m_db.SetSetting(presetKey("RateLow", m_preset), std::to_string(m_rateLow), 1);
        m_db.SetSetting(presetKey("RateHigh", m_preset), std::to_string(m_rateHigh), 1);
        m_db.SetSetting(presetKey("Search", m_preset), m_searchText, 1);
    }
    EndWaitCursor();
    EndDialog(IDOK);
}

void CCompare::OnCriterion(UINT id)
{
    for (int i = 0; i < 11; ++i)
        if (UINT(kCriterionIds[i]) == id)
            m_criterion = i;
    // Writes the members over the fields. Typed text survives because leaving an edit has already
    // run a kill-focus handler that read it.
    UpdateData(FALSE);
}

void CCompare::OnExactToggle()
{
    // The member is flipped and the box then set from it, so the two agree whether or not the
    // button toggles itself.
    m_exact = m_exact ? 0 : 1;
    UpdateData(FALSE);
}

void CCompare::OnTitleFocus()
{
    m_criterion = 4;
    // Redraws the radio buttons alone; a full UpdateData(FALSE) would also rewrite the edit that
    // has just received the focus.
    ShowCriterion();
}

void CCompare::OnRateKillFocus()
{
    UpdateData(TRUE);
    m_criterion = 5;
    // An inverted range is closed by lowering the low end: 7 to 4 becomes 4 to 4. Leaving either
    // field selects the rate criterion, even if nothing was changed.
    if (m_rateHigh < m_rateLow)
        m_rateLow = m_rateHigh;
    UpdateData(FALSE);
}

void CCompare::OnNameSelChange()
{
    const int row = m_names.GetCurSel();
    if (row >= 0)
        m_danceName = m_names.GetText(row);
    UpdateData(FALSE);
}

// A double click takes the name and ends the search at once, without the preset.
void CCompare::OnNameDoubleClick()
{
    OnNameSelChange();
    // Has to follow OnNameSelChange, which put the chosen name into its edit; this read would
    // otherwise bring back the old name.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CCompare::OnTimer(UINT_PTR id)
{
    // Stops the timer so that it fires once. The focus change below raises OnTitleFocus, which
    // selects criterion 4 again.
    KillTimer(id);
    if (CWnd* title = GetDlgItem(IDC_SEARCH_TITLE))
        title->SetFocus();
    UpdateData(FALSE);
}

BOOL CCompare::OnHelpInfo(HELPINFO*)
{
    SendCommand(CMD_HELP);
    return TRUE;
}
