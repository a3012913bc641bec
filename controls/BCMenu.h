// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The kit's owner-drawn menu: a pop-up menu whose items the menu draws itself,
// each with an image beside it, in a classic look (the system's menu colours)
// or a flat look (an image band on the left and a blended selection). The
// owner-drawn button can carry one as its drop-down menu.
//
// Item images come from one image list shared by all menus (one entry per
// command, or three in the flat look with 3D images: normal, faded, shadow),
// or from an item's own image list. Top-level items of a menu loaded from a
// resource stay plain strings (a menu bar can show them); the items of its
// pop-ups are drawn by the menu.
#include "platform/win/Dc.h"
#include "platform/win/ImageList.h"
#include "platform/win/Menu.h"

#include <memory>
#include <string>
#include <vector>

// A radio-style check: the checked item shows a dot instead of a tick.
constexpr UINT MFT_RADIOCHECK = 0x0200;

// One item of a BCMenu; its address is the item's data in the live menu.
struct BCMenuData {
    std::string text;     // UTF-8
    int ownImage = -1;    // position in the item's own image list
    int sharedImage = -1; // position in the shared image list
    int normalImage = -1;
    UINT flags = 0;           // the item's menu flags
    UINT command = 0;         // 0 for a separator or a pop-up
    CMenu* submenu = nullptr; // the pop-up's menu
    bool synchronised = false;
    std::unique_ptr<CImageList> images; // the item's own image list
    void* context = nullptr;
};

// Draws into a memory bitmap of the rectangle and copies it to the target
// when it ends (no flicker); on a printer DC it draws straight through.
class BCMenuMemDC : public CDC {
public:
    BCMenuMemDC(CDC* target, const CRect& rect);
    ~BCMenuMemDC() override;
    // The DC to draw on: this one, or the target when it draws straight through.
    CDC* Dc() { return m_memory ? this : m_target; }

private:
    CDC* m_target;
    CRect m_rect;
    bool m_memory = false;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
};

class BCMenu : public CMenu {
public:
    // The drawing options shared by all menus.
    struct Options {
        bool flatOnThemedXp = true; // the flat look where the platform is a themed Windows XP
        bool selectDisabledClassic = true;
        bool selectDisabledFlat = false;
        bool images3dFlat = true; // normal, faded and shadow images in the flat look
    };

    BCMenu();
    ~BCMenu() override;

    // False when the resource is missing or the menu cannot be made.
    BOOL LoadMenu(UINT resourceId);
    // A resource name: "#123" or "123".
    BOOL LoadMenu(const char* resourceName);
    BOOL DestroyMenu();

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

    // A separator when there is no command (and no pop-up); every item is owner-drawn.
    // With a toolbar resource the command's image is taken from its bitmap.
    BOOL AppendItem(const char* text, UINT flags = MF_OWNERDRAW, UINT command = 0, int toolbarId = -1);
    // A pop-up item; the menu takes the pop-up over.
    BOOL AppendItem(const char* text, UINT flags, std::unique_ptr<CMenu> popup);
    // An item with a picture of an image list as its own image.
    BOOL AppendItem(const char* text, UINT flags, UINT command, CImageList& images, int index);
    // A new record replaces the item (by position with MF_BYPOSITION, else by command).
    BOOL ModifyItem(UINT idOrPosition, UINT flags, UINT command, const char* text);
    // The menu (this one or a pop-up below, depth first) holding the command, and its position.
    BCMenu* FindItem(UINT command, int* position = nullptr);
    // The text of an item by command (or, with MF_BYPOSITION, by position); empty when none.
    std::string GetItemText(UINT idOrPosition, UINT flags = MF_BYCOMMAND) const;
    BCMenu* GetSubMenu(int position) const;
    // Rebuilds the records from the live menu (after items were added or removed directly).
    void SynchronizeItems();
    // From the first item with a record on, pop-up items become plain strings again.
    void RestoreTopLevelItems();
    // Pads the texts before their tab with blanks so that the accelerators line up.
    void AlignAccelerators();
    const std::vector<std::unique_ptr<BCMenuData>>& Items() const { return m_items; }
    bool IsLoaded() const { return m_loaded; }

    // Check images (a shared list with a selected and an unselected picture); pop-ups share them.
    void SetCheckImages(std::shared_ptr<CImageList> images, int selected, int unselected);
    // Bitmaps added to image lists take this colour as transparent (else COLOR_3DFACE).
    void SetBitmapBackground(COLORREF colour);
    // Disabled images drawn as they are instead of embossed.
    void SetDisabledImagesPlain(bool plain) { m_disabledPlain = plain; }

    // Whether the menu is one of the owner-drawn menus or their pop-ups.
    static BOOL IsMenu(const CMenu* menu);
    // The owner-drawn pop-up an item's data belongs to, or null.
    static BCMenu* MenuOfItem(UINT_PTR itemData);
    // The answer to WM_MENUCHAR for an owner-drawn pop-up: the first item whose
    // text has "&" before the character (either case) is executed: its
    // position with MNC_EXECUTE in the high word; otherwise 0.
    static LRESULT FindKeyboardShortcut(UINT character, UINT flags, CMenu* menu);

    // The shared image list and its commands.
    static CImageList& SharedImages();
    // The command's first entry in the shared list, -1 when it has none.
    static int SharedImageOf(UINT command);
    // Copies picture index of the list into the shared list for the command
    // (with its faded and shadow copies in the flat look with 3D images).
    static void AddToGlobalImageList(CImageList& list, int index, UINT command);
    // Adds an icon resource (as an icon) or a bitmap resource (transparent in
    // the background colour; 16-colour bitmaps mapped to the system colours).
    BOOL AddToImageList(CImageList& list, UINT resourceId) const;
    // The picture's index in the toolbar's bitmap for the command, -1 when none.
    static int ImageFromToolbar(UINT toolbarId, UINT command);

    static Options GetOptions();
    static void SetOptions(const Options& options);
    // There is no theme registry here: the platform counts as classic until told otherwise.
    static void SetClassicTheme(bool classic);
    static bool IsClassicTheme();
    // Windows version code: this platform answers as Windows XP (7).
    static int WindowsVersionCode() { return 7; }
    static bool IsXpThemed();
    // Whether MeasureItem and DrawItem use the flat look.
    static bool FlatLook();

    // Each channel moved towards white by the factor (0 < factor <= 1).
    static COLORREF LightenColor(COLORREF color, double factor);
    // Every pixel that differs from the background lightened by 0.3.
    static void MakeFadedBitmap(CBitmap& bitmap, COLORREF background);
    // Every pixel that differs from the background in the button shadow colour.
    static void MakeShadowBitmap(CBitmap& bitmap, COLORREF background);
    // The picture drawn at the icon size onto a bitmap filled with COLOR_3DFACE.
    static void GetItemBitmap(CImageList& list, int index, CBitmap& bitmap);

    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 15;

protected:
    void DrawItemClassic(LPDRAWITEMSTRUCT dis);
    void DrawItemXp(LPDRAWITEMSTRUCT dis);
    // A highlight copy one pixel down and right, the shadow copy over it.
    static void DrawDisabledImage(CDC& dc, CPoint at, CImageList& list, int index);
    static void DrawCheckMark(CDC& dc, int x, int y, COLORREF colour);
    static void DrawRadioDot(CDC& dc, int x, int y, COLORREF colour);
    static void DrawCheckXp(CDC& dc, const CRect& box, COLORREF colour, bool radio);

private:
    void Fill(const void* templateItems);
    BCMenuData* Record(UINT command) const;
    // The image list and position an item shows, or false.
    bool ImageOf(const BCMenuData& data, CImageList*& list, int& index) const;
    void DrawText(CDC& dc, const BCMenuData& data, CRect rect, int rightMargin, COLORREF colour, COLORREF shadow,
                  bool disabled);
    int OwnerDrawStart() const;

    std::vector<std::unique_ptr<BCMenuData>> m_items;
    std::vector<BCMenu*> m_submenus; // pop-ups this menu made (owned by their items)
    COLORREF m_bitmapBackground = RGB(192, 192, 192);
    bool m_useBitmapBackground = false;
    bool m_disabledPlain = false;
    std::shared_ptr<CImageList> m_checkImages;
    int m_selectCheck = -1;
    int m_unselectCheck = -1;
    bool m_loaded = false;
};
