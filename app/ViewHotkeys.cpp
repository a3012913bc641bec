// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "app/ViewHotkeys.h"
#include "app/ViewHotkeysIds.h"
#include "store/ResourceIds.h"
#include "controls/ToolWindowInfos.h"
#include "options/OptionTables.h"

#include "store/AppGlobals.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Display.h"
#include "store/CppSQLite3.h"

#include <array>

namespace {

constexpr int kSinkId = IDC_FOCUS_SINK;

const char* const kFixedLines[] = {
    "F1 - Open the helpfile",
    "F2-5 - Change choreography level",
    "F6 - Change lyrics window",
    "F8 - Play sound 1",
    "F9 - Play sound 2",
    "SPACE - Play/Pause the music",
    "Arrow Up/Down - Scroll lyrics/choreography",
    "PgUp/PgDn - Scroll lyrics/choreography",
    "HOME - Jump to top of the document",
    "END - Jump to the end of the document",
    "TAB - Switch winow focus",
};

constexpr const char* kBreak = "\r\n";

} // namespace

BEGIN_MESSAGE_MAP(CViewHotkeys, CToolDialog)
    ON_EN_CHANGE(kSinkId, OnSinkChange)
END_MESSAGE_MAP()

CViewHotkeys::CViewHotkeys(CWnd* parent) : CToolDialog(IDD, toolwindows::kHotkeys, parent) {}

std::string CViewHotkeys::FunctionName(int function)
{
    // One table of names with the hotkeys options page; a number stored by a
    // newer or damaged table names nothing the dispatcher runs.
    return options::HotkeyFunctionText(function);
}

std::string CViewHotkeys::FunctionLine(int function, const std::string& key)
{
    return key + " - " + FunctionName(function);
}

void CViewHotkeys::DoDataExchange(CDataExchange* dx)
{
    CToolDialog::DoDataExchange(dx);
    DDX_Text(dx, kSinkId, m_sink);
    DDX_Text(dx, IDC_HOTKEYS_LIST, m_list);
}

BOOL CViewHotkeys::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    ApplyDialogColor();
    PlaceWindow();
    BuildText();
    ParkFocus();
    return TRUE;
}

void CViewHotkeys::BuildText()
{
    std::string text;
    // Each fixed line ends with its own break, so the first key line follows directly. Later key
    // lines put the break in front, which leaves none at the end.
    for (const char* line : kFixedLines)
        text += std::string(line) + kBreak;

    struct Key {
        const char* row; // row name in table hotkeys
        const char* shown;
    };
    // Listed in display order. Punctuation rows are named by words, so "comma" is looked up and
    // "," is shown; the null row marks T, which needs no lookup.
    static const Key keys[] = {
        {"a", "A"}, {"b", "B"}, {"c", "C"},     {"d", "D"},         {"e", "E"},     {"f", "F"}, {"g", "G"}, {"h", "H"},
        {"i", "I"}, {"j", "J"}, {"k", "K"},     {"l", "L"},         {"m", "M"},     {"n", "N"}, {"o", "O"}, {"p", "P"},
        {"q", "Q"}, {"r", "R"}, {"s", "S"},     {nullptr, nullptr}, {"u", "U"},     {"v", "V"}, {"w", "W"}, {"x", "X"},
        {"y", "Y"}, {"z", "Z"}, {"comma", ","}, {"dot", "."},       {"minus", "-"},
    };
    // The batch brackets 28 lookups, one for each entry but T. An exception stops at the failing
    // key: if "c" throws, text holds the fixed lines, A, B and the break already added for C.
    try {
        m_db.BeginBatch();
        bool first = true;
        for (const Key& k : keys) {
            if (!first)
                text += kBreak;
            first = false;
            // T has no assignment: it always shows the lyrics.
            text += k.row ? FunctionLine(m_db.GetHotkey(k.row, 0), k.shown) : std::string("T - Show lyrics");
        }
        m_db.CommitBatch();
    } catch (const CppSQLite3Exception&) {
        // The batch is rolled back and closed already; the view keeps the lines it could read.
    }
    // Also reached after a database error, so text from an earlier call is replaced either way.
    m_list = text;
    ParkFocus();
}

void CViewHotkeys::ApplyDialogColor() { SetBackgroundColor(RGB(g_dlgColorR, g_dlgColorG, g_dlgColorB)); }

void CViewHotkeys::PlaceWindow()
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    int width = 260, height = 580;
    if (g_largeLayout) {
        width = 300;
        // On a screen 600 pixels high the window is 600 high instead of 710.
        height = screenH < 710 ? screenH : 710;
        if (g_hotkeysPosX > screenW - 300)
            g_hotkeysPosX = screenW - 300;
        if (g_hotkeysPosY > screenH - 710)
            g_hotkeysPosY = screenH - 710;
    } else {
        // On a 1920 by 1080 screen x is held to 1660 and y to 470, which leaves 30 pixels below
        // the window. The globals themselves are changed.
        if (g_hotkeysPosX > screenW - 260)
            g_hotkeysPosX = screenW - 260;
        // The margin below the window stays as the program always had it.
        if (g_hotkeysPosY > screenH - 610)
            g_hotkeysPosY = screenH - 610;
    }
    MakePlaceUsable({width, height});
    // The move also reaches CToolDialog::OnWindowPosChanged, which writes the actual corner back
    // to these globals. kHotkeys has no size pointers, so the size is worked out afresh on each
    // call.
    SetWindowPos(&wndTop, g_hotkeysPosX, g_hotkeysPosY, width, height, SWP_SHOWWINDOW);
    ParkFocus();
}

void CViewHotkeys::OnSinkChange()
{
    // The read must come before the clear, or it would fill m_sink again with the typed text.
    UpdateData(TRUE);
    m_sink.clear();
    ParkFocus();
}
