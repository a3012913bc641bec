// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Pop-ups with owner-drawn items: measured and painted through the owner
// window or else the menu, and driven by keys and the owner's WM_MENUCHAR.
#include "platform/win/MenuPopup.h"
#include "platform/win/Menu.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Paints each item in one colour: green at rest, red when selected.
class PaintedMenu : public CMenu {
public:
    // Item IDs in call order, one entry for each measuring or drawing request that reached the
    // menu. Items the owner window measured itself leave no entry in measured.
    std::vector<UINT> measured, drawn;
    // Holds hwndItem from the latest DrawItem. For a menu item this field carries the menu cast to
    // HWND, not a window.
    HWND drawnFor = nullptr;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        measured.push_back(mis->itemID);
        mis->itemWidth = 100;
        mis->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        drawn.push_back(dis->itemID);
        drawnFor = dis->hwndItem;
        dis->hDC->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 160, 0));
    }
};

// The owner measures item 3 itself and answers letters: "x" executes item 3, "s" selects item 0.
class Owner : public CWnd {
public:
    Owner() { CreateEx(0, nullptr, "Owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
    ~Owner() override { DestroyWindow(); }
    // Taken from lParam, which carries the menu here. Stays null until a WM_MENUCHAR arrives.
    CMenu* charMenu = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            // Returning 0 declines the item, and measuring then falls back to the menu's
            // MeasureItem. Only item 3 gets its size here, wider and taller than the 100 by 20 the
            // menu gives.
            if (mis->itemID != 3)
                return 0;
            mis->itemWidth = 150;
            mis->itemHeight = 30;
            return TRUE;
        }
        if (message == WM_MENUCHAR) {
            charMenu = reinterpret_cast<CMenu*>(l);
            if (HIWORD(w) != MF_POPUP)
                return 0;
            // MAKELONG packs the item's position in the low word and the action in the high word.
            // Position 3 also has ID 3, so for "x" both readings name the same item.
            if (LOWORD(w) == 'x')
                return MAKELONG(3, MNC_EXECUTE);
            if (LOWORD(w) == 's')
                return MAKELONG(0, MNC_SELECT);
            return 0;
        }
        return CWnd::WindowProc(message, w, l);
    }
};

struct MenuPopup : ::testing::Test {
    PaintedMenu menu;
    Owner owner;
    // Positions 0 to 3 hold the IDs 1, 0, 2 and 3. Hot(), ItemAt() and ItemRect() work with
    // positions, while Chosen() and the measured list hold IDs, so keep the two apart when adding
    // items.
    MenuPopup()
    {
        menu.CreatePopupMenu();
        // With MF_OWNERDRAW the last argument is item data and is not read as a string, so 0x11
        // need not point at anything.
        menu.AppendMenu(MF_OWNERDRAW, 1, reinterpret_cast<const char*>(0x11));
        menu.AppendMenu(MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
        menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 2, nullptr);
        menu.AppendMenu(MF_OWNERDRAW, 3, nullptr);
    }
};

TEST_F(MenuPopup, ItemsAreMeasuredByTheOwnerOrElseTheirMenu)
{
    EXPECT_TRUE(win::detail::HasOwnerDrawnItems(menu));
    CMenu plain;
    plain.CreatePopupMenu();
    plain.AppendMenu(MF_STRING, 1, "Plain");
    EXPECT_FALSE(win::detail::HasOwnerDrawnItems(plain));
    EXPECT_EQ(menu.GetMenuItemData(0), UINT_PTR(0x11));
    std::string text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "") << "an owner-drawn item has data, no text";

    win::detail::OwnerDrawnPopup popup(menu, owner.m_hWnd);
    // The constructor already measures the items, in position order, so the list is complete
    // before anything is painted.
    EXPECT_EQ(menu.measured, (std::vector<UINT>{1, 0, 2})) << "item 3 was the owner's";
    // Each row is as wide as the widest item, the owner's 150, inside a 3 pixel frame: 3 + 150 =
    // 153. Three rows of 20 put item 3 at 3 + 60 = 63, its height of 30 ends it at 93, and the
    // lower frame makes 96.
    EXPECT_EQ(popup.ItemRect(0), CRect(3, 3, 153, 23));
    EXPECT_EQ(popup.ItemRect(3), CRect(3, 63, 153, 93));
    EXPECT_EQ(popup.Size(), CSize(156, 96));
    EXPECT_EQ(popup.ItemAt(CPoint(10, 70)), 3);
    EXPECT_EQ(popup.ItemAt(CPoint(1, 1)), -1) << "the frame";
}

TEST_F(MenuPopup, ItemsPaintThemselvesAndTheKeysMoveAndChoose)
{
    win::detail::OwnerDrawnPopup popup(menu, owner.m_hWnd);
    // Declared before the DC and therefore destroyed after it, so the bitmap outlives the DC it is
    // selected into.
    CBitmap bitmap;
    bitmap.CreateBitmap(popup.Size().cx, popup.Size().cy, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    auto paintAt = [&](int x, int y) {
        // Repainted for each probe, so the pixel shows the current selection and not an earlier
        // one.
        popup.Paint(dc);
        return dc.GetPixel(x, y);
    };
    EXPECT_EQ(paintAt(50, 10), RGB(0, 160, 0));
    EXPECT_EQ(menu.drawnFor, reinterpret_cast<HWND>(&menu)) << "the item names its menu";
    EXPECT_EQ(paintAt(0, 0), GetSysColor(COLOR_3DLIGHT)) << "a raised frame";

    popup.Key(VK_DOWN, false);
    EXPECT_EQ(popup.Hot(), 0);
    EXPECT_EQ(paintAt(50, 10), RGB(255, 0, 0));
    popup.Key(VK_DOWN, false);
    // Position 2 is the grayed item: the arrows stop on it although Enter does not accept it.
    EXPECT_EQ(popup.Hot(), 2) << "the separator is skipped";
    popup.Key(VK_RETURN, false);
    EXPECT_FALSE(popup.Done()) << "a grayed item is no choice";
    // Goes from 2 to 3, then past the end to 0. The VK_UP below wraps the other way, from 0 to 3.
    popup.Key(VK_DOWN, false);
    popup.Key(VK_DOWN, false);
    EXPECT_EQ(popup.Hot(), 0) << "round to the first";
    popup.Key(VK_UP, false);
    EXPECT_EQ(popup.Hot(), 3);
    EXPECT_TRUE(popup.Key(VK_RETURN, false));
    EXPECT_EQ(popup.Chosen(), 3u);
}

TEST_F(MenuPopup, LettersGoToTheOwnerFirst)
{
    win::detail::OwnerDrawnPopup popup(menu, owner.m_hWnd);
    // The second argument tells a typed character from a virtual key. Key returns true only when
    // the pop-up is finished, so a mere selection gives false.
    EXPECT_FALSE(popup.Key('s', true));
    EXPECT_EQ(owner.charMenu, &menu);
    EXPECT_EQ(popup.Hot(), 0) << "MNC_SELECT";
    EXPECT_FALSE(popup.Key('q', true)) << "no answer, no plain text: nothing";
    EXPECT_TRUE(popup.Key('x', true));
    EXPECT_EQ(popup.Chosen(), 3u);

    // A fresh pop-up is needed, as the first one has already made its choice.
    win::detail::OwnerDrawnPopup closing(menu, owner.m_hWnd);
    EXPECT_FALSE(closing.Key(VK_LEFT, false)) << "the left arrow closes only a submenu's pop-up";
    EXPECT_TRUE(closing.Key(VK_ESCAPE, false));
    // 0 stands for no choice. The separator has ID 0 too, but the arrow keys pass over it.
    EXPECT_EQ(closing.Chosen(), 0u);
}

} // namespace
