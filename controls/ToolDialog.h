// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// What the tool windows share: the close box reports the window's close code
// to the main window (which destroys it through its slot), Enter hands
// the focus back, F1 asks for the help file, a move keeps the window's place in its
// globals, and a click on the window's background parks the keyboard focus in
// its hidden sink edit, from where typed keys reach the main window.
#include "controls/PPToolTip.h"
#include "platform/win/Dialog.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One number of a window's place: the global that holds it while the program
// runs and the setting it is kept in between runs.
struct PlaceValue {
    int* value = nullptr;
    const char* key = nullptr;
};

// Where a tool window's place is kept; width and height only for windows the
// user sizes.
struct ToolPlace {
    PlaceValue x{};
    PlaceValue y{};
    PlaceValue width{};
    PlaceValue height{};
};

// A tool window as the main window knows it: its View or Tools menu item, the
// code its close reports and its place.
struct ToolWindowInfo {
    UINT menuId;
    UINT closedCode;
    ToolPlace place;
};

// The balloon tooltips of a dialog: made on the dialog with their shadow and
// one tool per control id (ids the template lacks are skipped).
void CreateBalloonTips(CPPToolTip& tips, CWnd& dialog, const std::vector<std::pair<int, std::string>>& tools);
// Hands a message of the dialog to its tooltips while tooltips are on.
void RelayBalloonTips(CPPToolTip& tips, MSG* msg);

// A window sized in pixels by its code holds controls its template sizes in
// dialog units, which grow with the display's dots per inch: above 96 dpi the
// window would cut its right-hand and bottom controls off. Grows the window to
// hold every control it shows, with the margin they keep on the left and top,
// within the screen.
void GrowToHoldControls(CWnd& window);

// Places no setting held when the program started (a fresh data folder): the
// window chooses its first place itself when it opens (MakePlaceUsable). A
// place value counts as unstored until it changes or the window moves.
namespace toolplaces {
void MarkUnstored(const int* placeValue, bool unstored = true);
bool IsUnstored(const int* placeValue);
// Every place is a chosen one again (the places were reset or read anew).
void ForgetUnstored();
// The part of the screen a tool window must leave free when it chooses its
// first place: the main window's menu bar and transport. Set by the main window.
void SetKeepClear(std::function<CRect()> band);
// A first place for a window of the size: centred over the main window below
// that band, or beside the main window where it does not fit there, inside
// the work area.
CPoint ChooseFirstPlace(CSize size);
// A place at the main window's right-hand side below that band, inside the work
// area: a document shown beside the window begins on the left, in sight.
CPoint BesideDocument(CSize size);
} // namespace toolplaces

class CToolDialog : public CDialogEx {
public:
    CToolDialog(UINT templateId, const ToolWindowInfo& info, CWnd* parent);
    const ToolWindowInfo& Info() const { return m_info; }

    // Makes the stored place one the window can open at: a stored size that
    // is missing or zero becomes the template's size, a place never stored is
    // chosen (toolplaces::ChooseFirstPlace), and a place that puts the window
    // (of the stored size, else of size) off the screen moves to the nearest
    // edge on it. Changes the place globals.
    void MakePlaceUsable(CSize size = CSize());

protected:
    BOOL OnInitDialog() override;
    // The close box: the main window hears of it and destroys the window.
    void OnCancel() override;
    // Enter ends the typing in an edit: the focus goes back.
    void OnOK() override { ParkFocus(); }
    // Keeps the focus where typed keys reach the main window.
    virtual void ParkFocus();
    // After a change of the edit: the focus goes back, unless the caller is
    // typing into it (it shows and has the focus: the focus goes back when the
    // caller is done, by Enter, a click on the window or an up-down's step) or
    // the focus has left the window.
    void ParkFocusAfterEdit(int editId);

    void OnClose();
    void OnWindowPosChanged(WINDOWPOS* pos);
    BOOL OnHelpInfo(HELPINFO* info);
    void OnLButtonDown(UINT flags, CPoint point);
    // An up-down's step is done when its button is let go: the focus its buddy took goes back.
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);

    DECLARE_MESSAGE_MAP()

private:
    // Grows the window when a control it shows reaches past its client area
    // (run once the window's own code has laid its controls out).
    void HoldEveryControl();

    const ToolWindowInfo& m_info;
    CSize m_templateSize;
    bool m_holdPending = false;
};
