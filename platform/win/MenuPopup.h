// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Pop-up menus with owner-drawn items (MF_OWNERDRAW). Qt's menus cannot let
// the program paint an item, so such a pop-up is run by the layer: each item
// is measured with WM_MEASUREITEM and painted with WM_DRAWITEM (ODT_MENU),
// sent to the owner window; when the owner does not answer, the item's menu
// measures and draws it (CMenu::MeasureItem, CMenu::DrawItem). The pointer,
// the arrow keys, Enter and Esc work as in any menu; a letter is first put to
// the owner as WM_MENUCHAR (wParam: the character, MF_POPUP; lParam: the
// CMenu), whose MNC_EXECUTE or MNC_SELECT answer picks the item; else the
// letter after "&" in a plain item's text does. A submenu item opens its
// pop-up on a click, Enter or the right arrow; the left arrow closes it.
#include "platform/win/Dc.h"
#include "platform/win/Menu.h"

#include <memory>
#include <vector>

class QWidget;

namespace win::detail {

// Whether the menu itself holds an owner-drawn item.
bool HasOwnerDrawnItems(const CMenu& menu);

class OwnerDrawnPopup {
public:
    // Measures every item at once.
    OwnerDrawnPopup(CMenu& menu, HWND owner);
    ~OwnerDrawnPopup();
    OwnerDrawnPopup(const OwnerDrawnPopup&) = delete;
    OwnerDrawnPopup& operator=(const OwnerDrawnPopup&) = delete;

    CSize Size() const { return m_size; }
    CRect ItemRect(int position) const;
    // The selected (hot) item, -1 for none.
    int Hot() const { return m_hot; }
    void SetHot(int position);
    // Paints the whole pop-up into the DC (a bitmap of Size()).
    void Paint(CDC& dc);
    // A virtual key (VK_UP, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_RIGHT, VK_LEFT) or, with
    // character set, a typed character. Returns true when the pop-up is done.
    bool Key(UINT key, bool character);
    // The item at a client point (-1 for none).
    int ItemAt(CPoint point) const;
    // Picks the item: a command ends the pop-up with it; a submenu opens (when shown).
    void Choose(int position);
    // Shows the pop-up at a screen point and waits until it is done; the chosen command or 0.
    UINT Run(POINT at);

    // ---- Test interface: only tests call these (scripts/check-test-interface.py fails where the
    // program would).
    bool Done() const { return m_done; }
    UINT Chosen() const { return m_chosen; }
    // ---- end of the test interface

private:
    struct Entry {
        CRect rect;
        UINT id = 0;
        UINT flags = 0;
        UINT_PTR data = 0;
        std::string text;
        CMenu* submenu = nullptr;
    };
    void Measure();
    bool Selectable(int position) const;
    void Step(int direction);
    void Finish(UINT command);
    void Update();

    CMenu& m_menu;
    HWND m_owner;
    std::vector<Entry> m_entries;
    CSize m_size;
    int m_hot = -1;
    bool m_child = false; // a submenu's pop-up: the left arrow closes it
    bool m_done = false;
    UINT m_chosen = 0;
    std::unique_ptr<QWidget> m_widget;
};

// Runs the pop-up of a menu with owner-drawn items (CMenu::TrackPopupMenu).
UINT RunOwnerDrawnPopup(CMenu& menu, POINT at, HWND owner);

} // namespace win::detail
