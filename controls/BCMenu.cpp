// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/BCMenu.h"

#include "platform/win/Display.h"
#include "platform/win/Resources.h"
#include "platform/win/UnicodeText.h"

#include <algorithm>
#include <cstdlib>

namespace {

// GetDeviceCaps(RASTERCAPS): a palette device; the layer's DCs are all true colour.
constexpr int kRcPalette = 0x100;

// Shared by all menus of the user-interface thread.
struct Shared {
    CImageList images;
    // The index here is the image's index in images, so both must be changed in the same step. A
    // command shown in three looks has three neighbouring entries with the same id: normal, faded,
    // shadow.
    std::vector<UINT> commands; // parallel to images
    // Borrowed pointers to pop-ups attached through the pop-up form of AppendItem. Top-level menus
    // are not entered, and DestroyMenu takes entries out before the menus go.
    std::vector<const CMenu*> menus;
    BCMenu::Options options;
    // While this is true, IsXpThemed and FlatLook are both false, so items get the classic drawing
    // until SetClassicTheme(false) is called.
    bool classicTheme = true;
};

Shared& shared()
{
    // Built on the first call, so it exists whichever menu or static function asks first.
    static Shared s;
    return s;
}

// Compares addresses without following them, and does nothing when the menu is not listed.
void forget(const CMenu* menu)
{
    auto& all = shared().menus;
    all.erase(std::remove(all.begin(), all.end(), menu), all.end());
}

// The text before the tab and the accelerator after it.
std::pair<std::string, std::string> splitAtTab(const std::string& text)
{
    // Only the first tab splits: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the
    // second part is empty, which DrawText takes as no accelerator.
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// Light above and dark below looks raised; swapping the two colours makes the same box look
// sunken.
void frame(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) { dc.Draw3dRect(&r, topLeft, bottomRight); }

// A DC for measuring with the menu font.
struct MenuFontDC : CDC {
    MenuFontDC()
    {
        // An information context is enough here, as text is measured and nothing is drawn. The
        // font must be the one DrawText selects, or the measured widths would not fit the drawn
        // text.
        CreateIC("DISPLAY");
        if (BCMenu::WindowsVersionCode() > 1)
            SelectStockObject(DEFAULT_GUI_FONT);
    }
};

} // namespace

// ---- BCMenuMemDC

BCMenuMemDC::BCMenuMemDC(CDC* target, const CRect& rect) : m_target(target), m_rect(rect)
{
    if (!target || target->IsPrinting())
        return;
    // An empty rectangle still gets a bitmap of one pixel, since a width or height of zero would
    // not give a usable one. m_memory is true only when both the DC and the bitmap exist, and the
    // destructor relies on that.
    m_memory = CreateCompatibleDC(target) &&
               m_bitmap.CreateBitmap(std::max(1, rect.Width()), std::max(1, rect.Height()), 1, 32, nullptr);
    if (!m_memory)
        return;
    m_oldBitmap = SelectObject(&m_bitmap);
    // Callers can keep using the target's coordinates: with rect.top at 44, drawing at y = 50
    // lands in row 6 of the bitmap.
    SetWindowOrg(rect.left, rect.top);
}

// What was drawn reaches the target only here, so the object's lifetime decides when the item
// appears. The copy has to come before the old bitmap is selected back, while m_bitmap is still
// the source.
BCMenuMemDC::~BCMenuMemDC()
{
    if (!m_memory)
        return;
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
}

// ---- shared state and options

BCMenu::BCMenu() = default;

// Takes this menu and its pop-ups out of the shared list, so that no pointer to a dead menu stays
// there.
BCMenu::~BCMenu() { DestroyMenu(); }

BCMenu::Options BCMenu::GetOptions() { return shared().options; }
void BCMenu::SetOptions(const Options& options) { shared().options = options; }
void BCMenu::SetClassicTheme(bool classic) { shared().classicTheme = classic; }
bool BCMenu::IsClassicTheme() { return shared().classicTheme; }
bool BCMenu::IsXpThemed() { return WindowsVersionCode() == 7 && !IsClassicTheme(); }
// Chooses between the two drawings in DrawItem, and also affects the widths in MeasureItem and the
// number of images stored per command. A change of theme or options therefore matters to all
// three.
bool BCMenu::FlatLook() { return shared().options.flatOnThemedXp && IsXpThemed(); }

// An item's data is the address of its record, so the owner is found by comparing addresses; the
// value is never followed. Only registered pop-ups are searched, so an item of a top-level menu
// gives nullptr.
BCMenu* BCMenu::MenuOfItem(UINT_PTR itemData)
{
    for (const CMenu* menu : shared().menus)
        if (auto* owner = dynamic_cast<const BCMenu*>(menu))
            for (const auto& d : owner->m_items)
                if (reinterpret_cast<UINT_PTR>(d.get()) == itemData)
                    return const_cast<BCMenu*>(owner);
    return nullptr;
}

// Looks the pointer up without following it, so it can be asked before a cast; null gives FALSE.
BOOL BCMenu::IsMenu(const CMenu* menu)
{
    const auto& all = shared().menus;
    return menu && std::find(all.begin(), all.end(), menu) != all.end();
}

CImageList& BCMenu::SharedImages()
{
    CImageList& list = shared().images;
    // Created on first use. The mask lets bitmaps be added with a transparent colour, and the list
    // starts empty and grows by eight.
    if (!list.GetSafeHandle())
        list.Create(kIconWidth, kIconHeight, ILC_COLOR32 | ILC_MASK, 0, 8);
    return list;
}

// Gives the first entry of a command, which is its normal look; -1 means it has none. The result
// holds only until the list changes, because removals shift later entries.
int BCMenu::SharedImageOf(UINT command)
{
    const auto& commands = shared().commands;
    const auto at = std::find(commands.begin(), commands.end(), command);
    return at == commands.end() ? -1 : int(at - commands.begin());
}

// Moves each channel towards 255 by the given share: 100 at 0.3 becomes 100 + 155 * 0.3 = 146, cut
// to a whole number. A factor of 1 gives white; one outside (0, 1] returns the colour unchanged.
COLORREF BCMenu::LightenColor(COLORREF color, double factor)
{
    if (factor <= 0.0 || factor > 1.0)
        return color;
    auto up = [factor](int c) { return int(c + (255 - c) * factor); };
    return RGB(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}

// ---- images

void BCMenu::GetItemBitmap(CImageList& list, int index, CBitmap& bitmap)
{
    // Lets a caller pass a bitmap that already holds a picture.
    bitmap.DeleteObject();
    // The depth is given outright, because a bitmap made compatible with a fresh memory DC would
    // be monochrome.
    bitmap.CreateBitmap(kIconWidth, kIconHeight, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    // The face colour marks the empty pixels. recolour and DrawDisabledImage compare against it to
    // tell picture from background, so it must stay the same colour in all of them.
    dc.FillSolidRect(0, 0, kIconWidth, kIconHeight, GetSysColor(COLOR_3DFACE));
    if (HICON icon = list.ExtractIcon(index)) {
        dc.DrawIconEx(0, 0, icon, kIconWidth, kIconHeight);
        // ExtractIcon makes a new icon that belongs to the caller, so it is destroyed after each
        // use.
        DestroyIcon(icon);
    }
    // A bitmap can be selected into only one DC at a time, and callers select this one again.
    dc.SelectObject(old);
}

namespace {

// Changes the bitmap in place and leaves pixels of the background colour alone, so that colour can
// still serve as the transparent one afterwards. A picture pixel of exactly that colour counts as
// background too.
template <class Recolour> void recolour(CBitmap& bitmap, COLORREF background, Recolour change)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const CSize size = bitmap.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (const COLORREF c = dc.GetPixel(x, y); c != background)
                dc.SetPixel(x, y, change(c));
    dc.SelectObject(old);
}

} // namespace

void BCMenu::MakeFadedBitmap(CBitmap& bitmap, COLORREF background)
{
    // Black (0, 0, 0) becomes (76, 76, 76), as 255 * 0.3 is cut to 76.
    recolour(bitmap, background, [](COLORREF c) { return LightenColor(c, 0.3); });
}

void BCMenu::MakeShadowBitmap(CBitmap& bitmap, COLORREF background)
{
    // Every picture pixel gets this one colour, which leaves only the outline of the icon. Without
    // the theme the colour is first moved about halfway to white.
    const COLORREF shadow =
        IsXpThemed() ? GetSysColor(COLOR_BTNSHADOW) : LightenColor(GetSysColor(COLOR_BTNSHADOW), 0.49);
    recolour(bitmap, background, [shadow](COLORREF) { return shadow; });
}

void BCMenu::AddToGlobalImageList(CImageList& list, int index, UINT command)
{
    // An index outside the source list leaves the shared images as they are.
    if (index < 0 || index >= list.GetImageCount())
        return;
    CImageList& images = SharedImages();
    auto& commands = shared().commands;
    const bool three = FlatLook() && shared().options.images3dFlat;
    // A command's entries follow each other: earlier ones of another look go first.
    const int first = SharedImageOf(command);
    // The bound on first + 2 is tested before the neighbours are read, as the command may be the
    // last entry.
    const bool hasThree = first >= 0 && first + 2 < int(commands.size()) && commands[size_t(first + 1)] == command &&
                          commands[size_t(first + 2)] == command;
    // Entries are overwritten in place only if their number already fits the wanted look. With
    // commands {10, 20, 20, 20, 30}, adding 20 in three looks replaces entries 1 to 3; adding it
    // in one look removes all three and appends, giving {10, 30, 20}.
    const bool replace =
        first >= 0 &&
        (three ? hasThree : !(first + 1 < int(commands.size()) && commands[size_t(first + 1)] == command));
    // Runs from the end so that a removal does not move entries still to be visited. Both lists
    // lose the same index, which keeps them parallel; other commands may get new indices, so
    // ImageOf looks them up again.
    if (first >= 0 && !replace)
        for (int i = int(commands.size()) - 1; i >= 0; --i)
            if (commands[size_t(i)] == command) {
                images.Remove(i);
                commands.erase(commands.begin() + i);
            }
    HICON icon = list.ExtractIcon(index);
    if (!icon)
        return;
    if (replace) {
        images.Replace(first, icon);
    } else {
        images.Add(icon);
        commands.push_back(command);
    }
    DestroyIcon(icon);
    if (!three)
        return;
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    CBitmap faded, shadow;
    // Two copies are needed, since each recolouring overwrites its bitmap.
    GetItemBitmap(list, index, faded);
    GetItemBitmap(list, index, shadow);
    MakeFadedBitmap(faded, face);
    MakeShadowBitmap(shadow, face);
    if (replace) {
        images.Replace(first + 1, &faded, nullptr);
        images.Replace(first + 2, &shadow, nullptr);
        return;
    }
    // The order is fixed: DrawItemXp takes index + 1 as the faded look and index + 2 as the
    // shadow. The face colour becomes transparent.
    images.Add(&faded, face);
    images.Add(&shadow, face);
    commands.push_back(command);
    commands.push_back(command);
}

BOOL BCMenu::AddToImageList(CImageList& list, UINT resourceId) const
{
    // An icon file known for the id takes precedence; the bitmap resource is tried only when there
    // is no such path.
    if (!win::FindIconPath(resourceId).empty()) {
        HICON icon = LoadIconResource(resourceId);
        return icon && list.Add(icon) >= 0;
    }
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(resourceId))
        return FALSE;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    // Bitmaps of 16 colours or fewer are loaded again with their standard greys mapped to the
    // system's button colours, so that their background matches the face colour used as
    // transparent below.
    if (info.bmBitsPixel <= 4) {
        bitmap.DeleteObject();
        bitmap.LoadMappedBitmap(resourceId);
    }
    const COLORREF transparent = m_useBitmapBackground ? m_bitmapBackground : GetSysColor(COLOR_3DFACE);
    return list.Add(&bitmap, transparent) >= 0;
}

// Turns a command into its place in the toolbar's image strip. Separators have id 0 and take up no
// picture: with buttons {5, 0, 7}, command 7 has image 1. Gives -1 for an unknown toolbar or
// command.
int BCMenu::ImageFromToolbar(UINT toolbarId, UINT command)
{
    const win::ToolBarTemplate* toolbar = win::FindToolBarTemplate(toolbarId);
    if (!toolbar)
        return -1;
    int image = 0;
    for (UINT id : toolbar->buttons) {
        if (id == command)
            return image;
        if (id != 0)
            ++image;
    }
    return -1;
}

// The list is shared with the pop-ups attached at this moment, down through all levels. LoadMenu
// drops it through DestroyMenu, so this has to be called after loading.
void BCMenu::SetCheckImages(std::shared_ptr<CImageList> images, int selected, int unselected)
{
    m_checkImages = std::move(images);
    m_selectCheck = selected;
    m_unselectCheck = unselected;
    // Passes on m_checkImages, because the parameter was emptied by the move.
    for (BCMenu* sub : m_submenus)
        sub->SetCheckImages(m_checkImages, selected, unselected);
}

// Applies to images added from now on. Pop-ups receive the colour only while Fill builds them, so
// it must be set before LoadMenu to reach them; DestroyMenu leaves it in place.
void BCMenu::SetBitmapBackground(COLORREF colour)
{
    m_bitmapBackground = colour;
    m_useBitmapBackground = true;
}

bool BCMenu::ImageOf(const BCMenuData& data, CImageList*& list, int& index) const
{
    // An item's private picture wins over the one shared by its command. list and index are
    // written only when the result is true.
    if (data.images && data.ownImage >= 0) {
        list = data.images.get();
        index = data.ownImage;
        return true;
    }
    // By command: the shared list may have changed since the item was made.
    const int shared = data.command ? SharedImageOf(data.command) : -1;
    if (shared < 0)
        return false;
    list = &SharedImages();
    index = shared;
    return true;
}

// ---- items

BCMenuData* BCMenu::Record(UINT command) const
{
    // Searches this menu alone, skipping separators and pop-ups; GetItemText goes on into the
    // submenus itself.
    for (const auto& d : m_items)
        if (!d->submenu && !(d->flags & MF_SEPARATOR) && d->command == command)
            return d.get();
    return nullptr;
}

BOOL BCMenu::AppendItem(const char* text, UINT flags, UINT command, int toolbarId)
{
    // A negative count means there is no menu handle yet, so the first item creates a pop-up menu.
    if (GetMenuItemCount() < 0)
        CreatePopupMenu();
    auto data = std::make_unique<BCMenuData>();
    data->text = text ? text : "";
    // Command 0 stands for a separator, whatever text or flags were passed.
    if (command == 0) {
        flags = (flags & ~MF_STRING) | MF_SEPARATOR;
        data->text.clear();
    } else if (toolbarId > 0) {
        // The toolbar's picture has to be in the shared list before the record looks up its index
        // below.
        const int image = ImageFromToolbar(UINT(toolbarId), command);
        if (image >= 0) {
            CImageList strip;
            const COLORREF transparent = m_useBitmapBackground ? m_bitmapBackground : GetSysColor(COLOR_3DFACE);
            if (strip.Create(UINT(toolbarId), kIconWidth, 1, transparent))
                AddToGlobalImageList(strip, image, command);
        }
    }
    data->flags = flags | MF_OWNERDRAW;
    data->command = command;
    data->sharedImage = command ? SharedImageOf(command) : -1;
    // The menu keeps the record's address as item data, and MeasureItem and DrawItem cast it back.
    // Records are held by unique_ptr so that their addresses stay put when m_items grows.
    const BOOL done = AppendMenu(data->flags, command, reinterpret_cast<const char*>(data.get()));
    if (done)
        m_items.push_back(std::move(data));
    // In a loaded menu the pop-ups of the top level must be plain strings again after each
    // addition. During Fill m_loaded is still false, so this is skipped there.
    if (m_loaded)
        RestoreTopLevelItems();
    return done;
}

BOOL BCMenu::AppendItem(const char* text, UINT flags, std::unique_ptr<CMenu> popup)
{
    if (!popup)
        return FALSE;
    if (GetMenuItemCount() < 0)
        CreatePopupMenu();
    auto data = std::make_unique<BCMenuData>();
    data->text = text ? text : "";
    data->flags = flags | MF_POPUP | MF_OWNERDRAW;
    // Taken before ownership of the pop-up moves into AppendMenu; the record only borrows it.
    data->submenu = popup.get();
    CMenu* raw = popup.get();
    if (auto* sub = dynamic_cast<BCMenu*>(raw))
        m_submenus.push_back(sub);
    // A pop-up of another class is registered as well, which is why users of the list cast and
    // test before they treat an entry as a BCMenu.
    if (!IsMenu(raw))
        shared().menus.push_back(raw);
    if (!AppendMenu(data->flags, std::move(popup), reinterpret_cast<const char*>(data.get())))
        return FALSE;
    m_items.push_back(std::move(data));
    if (m_loaded)
        RestoreTopLevelItems();
    return TRUE;
}

BOOL BCMenu::AppendItem(const char* text, UINT flags, UINT command, CImageList& images, int index)
{
    // On success the new record is the last one, which is what m_items.back() below relies on.
    if (!AppendItem(text, flags, command))
        return FALSE;
    BCMenuData& data = *m_items.back();
    if (HICON icon = images.ExtractIcon(index)) {
        // The picture is copied into a list owned by the record, so later changes to the caller's
        // list do not reach it. If Add fails, ownImage is -1 and ImageOf falls back to the
        // command's shared image.
        data.images = std::make_unique<CImageList>();
        data.images->Create(kIconWidth, kIconHeight, ILC_COLOR32 | ILC_MASK, 1, 1);
        data.ownImage = data.images->Add(icon);
        DestroyIcon(icon);
    }
    return TRUE;
}

// Replaces the record of one item in this menu; submenus are not searched. When several items
// share the command, the last one is changed, as the loop does not stop at a match. An unknown
// command or position gives FALSE.
BOOL BCMenu::ModifyItem(UINT idOrPosition, UINT flags, UINT command, const char* text)
{
    int position = -1;
    if (flags & MF_BYPOSITION) {
        position = int(idOrPosition);
    } else {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->command == idOrPosition && !m_items[i]->submenu)
                position = int(i);
    }
    if (position < 0 || size_t(position) >= m_items.size())
        return FALSE;
    auto data = std::make_unique<BCMenuData>();
    BCMenuData& old = *m_items[size_t(position)];
    data->text = text ? text : "";
    // An item that opens a pop-up keeps it, and its command stays 0 whatever the caller passes.
    // The new record has no private picture, so ImageOf looks for one by command.
    data->submenu = old.submenu;
    data->command = old.submenu ? 0 : command;
    data->flags = (flags & ~MF_BYPOSITION) | (old.flags & MF_POPUP);
    data->sharedImage = data->command ? SharedImageOf(data->command) : -1;
    // Only an owner-drawn item carries the record's address; otherwise the menu gets the plain
    // text.
    const BOOL done = (flags & MF_OWNERDRAW)
                          ? ModifyMenu(UINT(position), data->flags | MF_BYPOSITION, data->command,
                                       reinterpret_cast<const char*>(data.get()))
                          : ModifyMenu(UINT(position), data->flags | MF_BYPOSITION, data->command, data->text.c_str());
    // The old record is released only after the menu has accepted the new one; on failure the menu
    // may still point at the old.
    if (done)
        m_items[size_t(position)] = std::move(data);
    return done;
}

// Goes through the items in order, entering each BCMenu pop-up before moving on. The position
// counts within the returned menu, not this one, and is left untouched when nothing is found.
BCMenu* BCMenu::FindItem(UINT command, int* position)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const BCMenuData& d = *m_items[i];
        if (auto* sub = dynamic_cast<BCMenu*>(d.submenu)) {
            if (BCMenu* found = sub->FindItem(command, position))
                return found;
        } else if (!(d.flags & MF_SEPARATOR) && d.command == command) {
            if (position)
                *position = int(i);
            return this;
        }
    }
    return nullptr;
}

std::string BCMenu::GetItemText(UINT idOrPosition, UINT flags) const
{
    // By position only this menu is asked, and a position past the end gives an empty string.
    if (flags & MF_BYPOSITION)
        return idOrPosition < m_items.size() ? m_items[idOrPosition]->text : std::string();
    if (const BCMenuData* d = Record(idOrPosition))
        return d->text;
    // An empty answer means not found, so the search goes on to the next submenu.
    for (BCMenu* sub : m_submenus) {
        std::string text = sub->GetItemText(idOrPosition, flags);
        if (!text.empty())
            return text;
    }
    return {};
}

// Gives null for an item without a pop-up, and also for a pop-up that is not a BCMenu.
BCMenu* BCMenu::GetSubMenu(int position) const { return dynamic_cast<BCMenu*>(CMenu::GetSubMenu(position)); }

// Rebuilds the records from the real menu when items were added or removed behind their back. With
// items A, B, X and records A, C, B, it reuses A and B, makes a new record for X and drops C.
void BCMenu::SynchronizeItems()
{
    for (auto& d : m_items)
        d->synchronised = false;
    std::vector<std::unique_ptr<BCMenuData>> ordered;
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        const UINT state = GetMenuState(UINT(i), MF_BYPOSITION);
        CMenu* sub = CMenu::GetSubMenu(i);
        const UINT command = GetMenuItemID(i);
        std::unique_ptr<BCMenuData> record;
        if (!(state & MF_SEPARATOR)) {
            // Pop-ups match by pointer and other items by command. A record taken earlier is null
            // in m_items, hence the test; two items with the same command therefore take their
            // records in order.
            for (auto& d : m_items)
                if (d && !d->synchronised && (sub ? d->submenu == sub : (!d->submenu && d->command == command))) {
                    record = std::move(d);
                    break;
                }
        }
        // Separators always come here, as they have nothing to be recognised by.
        if (!record) {
            record = std::make_unique<BCMenuData>();
            record->submenu = sub;
            record->command = sub || (state & MF_SEPARATOR) ? 0 : command;
            record->sharedImage = record->command ? SharedImageOf(record->command) : -1;
        }
        std::string text;
        // Only a plain item has its text in the menu. For an owner-drawn one the record's text is
        // the one to keep.
        if (!(state & MF_OWNERDRAW) && !(state & MF_SEPARATOR)) {
            GetMenuString(UINT(i), text, MF_BYPOSITION);
            record->text = text;
        }
        if (state & MF_SEPARATOR)
            record->text.clear();
        record->synchronised = true;
        record->flags = (state & ~MF_BYPOSITION) | MF_OWNERDRAW;
        // Makes every item owner-drawn and points it at its record, new or reused.
        ModifyMenu(UINT(i), record->flags | MF_BYPOSITION, record->command,
                   reinterpret_cast<const char*>(record.get()));
        ordered.push_back(std::move(record));
    }
    // Unmatched records are freed only here, after the items have been given their new data.
    m_items = std::move(ordered);
}

// Finds the first index where menu and records agree, by address or by the same non-empty text.
// Items before it that match no record at their index are passed over; -1 means no agreement at
// all.
int BCMenu::OwnerDrawStart() const
{
    for (int i = 0; i < GetMenuItemCount() && size_t(i) < m_items.size(); ++i) {
        std::string text;
        GetMenuString(UINT(i), text, MF_BYPOSITION);
        const BCMenuData* d = m_items[size_t(i)].get();
        if (GetMenuItemData(i) == reinterpret_cast<UINT_PTR>(d) || (!text.empty() && text == d->text))
            return i;
    }
    return -1;
}

void BCMenu::RestoreTopLevelItems()
{
    const int start = OwnerDrawStart();
    if (start < 0)
        return;
    // From here on record i is taken to belong to item i. Only pop-ups are turned back into
    // strings; commands keep their present form.
    for (int i = start; i < GetMenuItemCount() && size_t(i) < m_items.size(); ++i) {
        BCMenuData& d = *m_items[size_t(i)];
        if (GetMenuState(UINT(i), MF_BYPOSITION) & MF_POPUP) {
            d.flags = (d.flags & ~MF_OWNERDRAW) | MF_POPUP;
            ModifyMenu(UINT(i), MF_BYPOSITION | MF_POPUP | MF_STRING | (d.flags & (MF_GRAYED | MF_CHECKED)), 0,
                       d.text.c_str());
        }
    }
}

// Pads the text before each tab with blanks until it is as wide as the widest. If that is 60
// pixels, the text 30 and a blank 3, ten blanks are added. Items without a tab neither count nor
// change.
void BCMenu::AlignAccelerators()
{
    MenuFontDC dc;
    int widest = 0;
    for (const auto& d : m_items)
        if (d->text.find('\t') != std::string::npos)
            widest = std::max(widest, int(dc.GetTextExtent(splitAtTab(d->text).first).cx));
    for (auto& d : m_items) {
        if (d->text.find('\t') == std::string::npos)
            continue;
        auto [before, after] = splitAtTab(d->text);
        // Each blank adds width; a bound keeps a font without blanks from looping.
        for (int guard = 0; guard < 400 && dc.GetTextExtent(before).cx < widest; ++guard)
            before += ' ';
        // The record keeps its address, so an owner-drawn item shows the new text without a call
        // to the menu.
        d->text = before + "\t" + after;
    }
}

// ---- loading and destroying

void BCMenu::Fill(const void* templateItems)
{
    // The caller must pass a vector of MenuTemplateItem, as the cast cannot check it. Both
    // callers, LoadMenu and the recursion below, do so.
    const auto& items = *static_cast<const std::vector<win::MenuTemplateItem>*>(templateItems);
    for (const auto& it : items) {
        const UINT state = (it.checked ? MF_CHECKED : 0) | (it.grayed ? MF_GRAYED : 0);
        if (it.separator) {
            AppendItem(nullptr, MF_OWNERDRAW, 0);
        } else if (it.popup) {
            auto sub = std::make_unique<BCMenu>();
            sub->CreatePopupMenu();
            // The settings are copied before the nested Fill, so that each level hands them on to
            // the next.
            sub->m_checkImages = m_checkImages;
            sub->m_selectCheck = m_selectCheck;
            sub->m_unselectCheck = m_unselectCheck;
            sub->m_bitmapBackground = m_bitmapBackground;
            sub->m_useBitmapBackground = m_useBitmapBackground;
            // The pop-up is filled completely before it is attached, after which this menu owns
            // it.
            sub->Fill(&it.children);
            AppendItem(it.text.c_str(), state | MF_OWNERDRAW, std::move(sub));
        } else {
            AppendItem(it.text.c_str(), state | MF_OWNERDRAW, it.id);
        }
    }
    // Runs once per level, when all texts are known.
    AlignAccelerators();
}

BOOL BCMenu::LoadMenu(UINT resourceId)
{
    // Looked up before the old menu is destroyed, so an unknown id leaves the present one as it
    // was.
    const std::vector<win::MenuTemplateItem>* tpl = win::FindMenuTemplate(resourceId);
    if (!tpl)
        return FALSE;
    // Also clears the records, the check images and m_loaded, so that Fill starts with an empty
    // menu.
    DestroyMenu();
    if (!CreateMenu())
        return FALSE;
    Fill(tpl);
    // The top level stays plain strings: a menu bar shows them.
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        BCMenuData& d = *m_items[size_t(i)];
        d.flags &= ~MF_OWNERDRAW;
        if (d.flags & MF_SEPARATOR)
            ModifyMenu(UINT(i), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        else
            ModifyMenu(UINT(i), MF_BYPOSITION | MF_STRING | (d.flags & (MF_POPUP | MF_GRAYED | MF_CHECKED)), d.command,
                       d.text.c_str());
    }
    // Set last: from now on AppendItem restores the top level after each addition.
    m_loaded = true;
    return TRUE;
}

BOOL BCMenu::LoadMenu(const char* resourceName)
{
    if (!resourceName)
        return FALSE;
    // Accepts a number with or without a leading "#": "#128" and "128" both load menu 128. Text
    // without digits, or with anything after them, is refused.
    const char* digits = resourceName[0] == '#' ? resourceName + 1 : resourceName;
    char* end = nullptr;
    const unsigned long id = std::strtoul(digits, &end, 10);
    if (end == digits || *end)
        return FALSE;
    return LoadMenu(UINT(id));
}

BOOL BCMenu::DestroyMenu()
{
    forget(this);
    for (BCMenu* sub : m_submenus)
        forget(sub);
    // Covers pop-ups that are not BCMenus, which m_submenus does not hold.
    for (const auto& d : m_items)
        if (d->submenu)
            forget(d->submenu);
    m_submenus.clear();
    m_loaded = false;
    // The pop-ups go with their items; the records after them.
    const BOOL done = CMenu::DestroyMenu();
    m_items.clear();
    // A count of one means this menu is the last holder, and the list's handle can go. It is
    // tested after the pop-ups are destroyed, since they hold references too; a caller's own
    // reference keeps the list alive.
    if (m_checkImages.use_count() == 1)
        m_checkImages->DeleteImageList();
    m_checkImages.reset();
    return done;
}

// ---- keyboard

LRESULT BCMenu::FindKeyboardShortcut(UINT character, UINT flags, CMenu* menu)
{
    // Zero tells Windows that no item was chosen. The pointer is checked against the shared list
    // before the cast follows it.
    if (!(flags & MF_POPUP) || !IsMenu(menu))
        return 0;
    auto* owner = dynamic_cast<BCMenu*>(menu);
    if (!owner)
        return 0;
    // Positions are returned from the records, so these must line up with the menu. Only the
    // number of items is compared, not their order.
    if (owner->GetMenuItemCount() != int(owner->m_items.size()))
        owner->SynchronizeItems();
    // Both sides are put in lower case, so F and f both find "&File". The first match wins.
    const std::string key = std::string("&") + win::AsciiLower(char(character & 0xff));
    for (size_t i = 0; i < owner->m_items.size(); ++i)
        if (win::AsciiLower(owner->m_items[i]->text).find(key) != std::string::npos)
            return LRESULT(MAKELONG(WORD(i), WORD(MNC_EXECUTE)));
    return 0;
}

// ---- measuring and drawing

void BCMenu::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (!mis || mis->CtlType != ODT_MENU || !mis->itemData)
        return;
    const auto& data = *reinterpret_cast<const BCMenuData*>(mis->itemData);
    const bool flat = FlatLook();
    // Must agree with the band in DrawItemXp, or the text would be drawn wider than the room
    // measured for it.
    const int gap = flat && shared().options.images3dFlat ? 7 : 4;
    if (data.flags & MF_SEPARATOR) {
        mis->itemWidth = 0;
        mis->itemHeight = UINT(std::max(GetSystemMetrics(SM_CYMENU) / 2, (kIconHeight + gap) / 2));
        return;
    }
    MenuFontDC dc;
    // The tab before an accelerator keeps some room between the two.
    std::string text = data.text;
    // Four blanks stand in for the tab, which keeps the accelerator clear of the text.
    if (const size_t tab = text.find('\t'); tab != std::string::npos)
        text.replace(tab, 1, "    ");
    SIZE size{};
    dc.GetTextExtentPoint32(text, &size);
    // In the flat look this is the band, the 8 pixels after it and the text. The classic width
    // leaves an icon's width on each side, the right one matching the accelerator's margin in
    // DrawText.
    mis->itemWidth = UINT(flat ? kIconWidth + gap + size.cx + 8 : size.cx + 2 * kIconWidth + 1);
    mis->itemHeight = UINT(std::max(GetSystemMetrics(SM_CYMENU), kIconHeight + gap));
}

void BCMenu::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis || dis->CtlType != ODT_MENU || !dis->hDC || !dis->itemData)
        return;
    // The drawing functions leave fonts, colours and modes changed in the DC; restoring the saved
    // state undoes that for every path.
    const int saved = dis->hDC->SaveDC();
    if ((dis->hDC->GetDeviceCaps(RASTERCAPS) & kRcPalette) || !FlatLook())
        DrawItemClassic(dis);
    else
        DrawItemXp(dis);
    dis->hDC->RestoreDC(saved);
}

void BCMenu::DrawText(CDC& dc, const BCMenuData& data, CRect rect, int rightMargin, COLORREF colour, COLORREF shadow,
                      bool disabled)
{
    const auto [before, accelerator] = splitAtTab(data.text);
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    // Takes the rectangle by value, so moving its right edge for the accelerator does not carry
    // over into the second pass.
    auto draw = [&](CRect r, COLORREF c) {
        dc.SetTextColor(c);
        dc.DrawText(before, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        if (!accelerator.empty()) {
            r.right -= rightMargin;
            dc.DrawText(accelerator, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        }
    };
    // The shadow goes down first, one pixel right and below, so the text itself covers it and only
    // an edge shows.
    if (disabled) {
        CRect moved = rect;
        moved.OffsetRect(1, 1);
        draw(moved, shadow);
    }
    draw(rect, colour);
}

void BCMenu::DrawItemClassic(LPDRAWITEMSTRUCT dis)
{
    CDC& dc = *dis->hDC;
    const auto& data = *reinterpret_cast<const BCMenuData*>(dis->itemData);
    const CRect r(dis->rcItem);
    const COLORREF background = GetSysColor(IsXpThemed() ? COLOR_3DFACE : COLOR_MENU);
    // Fills the whole item, which also removes a highlight from an earlier draw.
    dc.FillSolidRect(&r, background);
    if (data.flags & MF_SEPARATOR) {
        CRect line = r;
        line.top += r.Height() / 2;
        dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        return;
    }
    const bool disabled = dis->itemState & (ODS_GRAYED | ODS_DISABLED);
    const bool checked = dis->itemState & ODS_CHECKED;
    const bool selected = (dis->itemState & ODS_SELECTED) && (!disabled || shared().options.selectDisabledClassic);
    CImageList* list = nullptr;
    int index = -1;
    const bool hasImage = ImageOf(data, list, index);
    if (selected) {
        CRect fill = r;
        // The highlight starts beyond the picture's box, which ends at r.left + kIconWidth + 3, so
        // two pixels of background stay between them.
        if (hasImage || checked)
            fill.left = r.left + kIconWidth + 5;
        dc.FillSolidRect(&fill, GetSysColor(COLOR_HIGHLIGHT));
    }
    // Centres the icon in a tall item: with a height of kIconHeight + 10 it starts 5 pixels down
    // and leaves 5 below. The maximum stops a low item from pushing it upwards.
    const CPoint at(r.left + 2, r.top + 2 + std::max(0, (r.Height() - kIconHeight - 4) / 2));
    const CRect imageBox(at.x - 1, at.y - 1, at.x + kIconWidth + 1, at.y + kIconHeight + 1);
    if (hasImage) {
        // A checked picture gets a sunken frame, a highlighted one a raised frame.
        if (checked) {
            dc.FillSolidRect(&imageBox, LightenColor(background, 0.6));
            frame(dc, imageBox, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        } else if (selected && !disabled) {
            frame(dc, imageBox, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
        }
        if (disabled && !m_disabledPlain)
            DrawDisabledImage(dc, at, *list, index);
        else
            list->Draw(&dc, index, at, ILD_TRANSPARENT);
    } else if (checked) {
        dc.FillSolidRect(&imageBox, selected ? background : LightenColor(background, 0.6));
        if (WindowsVersionCode() > 1)
            frame(dc, imageBox, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        // A check image that was set comes before the drawn marks. The marks are seven pixels
        // wide, so an offset of 3 centres them.
        if (m_checkImages && m_selectCheck >= 0)
            m_checkImages->Draw(&dc, m_selectCheck, at, ILD_TRANSPARENT);
        else if (data.flags & MFT_RADIOCHECK)
            DrawRadioDot(dc, at.x + kIconWidth / 2 - 3, at.y + kIconHeight / 2 - 3, GetSysColor(COLOR_MENUTEXT));
        else
            DrawCheckMark(dc, at.x + kIconWidth / 2 - 3, at.y + kIconHeight / 2 - 3, GetSysColor(COLOR_MENUTEXT));
    }
    CRect text = r;
    // The same for all items, with or without a picture, so the texts line up.
    text.left = r.left + kIconWidth + 9;
    if (disabled)
        DrawText(dc, data, text, kIconWidth, GetSysColor(COLOR_GRAYTEXT),
                 selected ? background : GetSysColor(COLOR_3DHILIGHT), true);
    else
        DrawText(dc, data, text, kIconWidth, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0, false);
}

void BCMenu::DrawItemXp(LPDRAWITEMSTRUCT dis)
{
    const auto& data = *reinterpret_cast<const BCMenuData*>(dis->itemData);
    const CRect r(dis->rcItem);
    const bool themed = IsXpThemed();
    const bool images3d = shared().options.images3dFlat;
    const int band = kIconWidth + (images3d ? 7 : 4);
    const bool disabled = dis->itemState & (ODS_GRAYED | ODS_DISABLED);
    const bool checked = dis->itemState & ODS_CHECKED;
    const bool selected = (dis->itemState & ODS_SELECTED) && (!disabled || shared().options.selectDisabledFlat);
    // A disabled item that is not highlighted is drawn off screen first.
    std::unique_ptr<BCMenuMemDC> memory;
    // Whatever is drawn goes to the target when memory is destroyed at the end of the function,
    // the early return for separators included.
    if (disabled && !shared().options.selectDisabledFlat)
        memory = std::make_unique<BCMenuMemDC>(dis->hDC, r);
    CDC& dc = memory ? *memory->Dc() : *dis->hDC;
    dc.SelectStockObject(DEFAULT_GUI_FONT);

    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    dc.FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
    CRect bandRect(r.left, r.top, r.left + band, r.bottom);
    dc.FillSolidRect(&bandRect, themed ? face : LightenColor(face, 0.25));
    if (data.flags & MF_SEPARATOR) {
        const int y = r.top + r.Height() / 2;
        // Starts where the texts start, leaving the image band unbroken.
        dc.FillSolidRect(r.left + band + 8, y, r.Width() - band - 8, 1, GetSysColor(COLOR_3DSHADOW));
        return;
    }
    if (selected) {
        dc.FillSolidRect(&r, LightenColor(highlight, themed ? 0.7 : 0.85));
        CBrush border;
        border.CreateSolidBrush(highlight);
        dc.FrameRect(&r, &border);
    }
    CImageList* list = nullptr;
    int index = -1;
    const CPoint at(r.left + (band - kIconWidth) / 2, r.top + (r.Height() - kIconHeight) / 2);
    if (ImageOf(data, list, index)) {
        const auto& commands = shared().commands;
        // Only the shared list holds the extra looks. Both neighbours must carry this command, or
        // the pictures of another one would be drawn.
        const bool three = list == &SharedImages() && images3d && index + 2 < int(commands.size()) &&
                           commands[size_t(index + 1)] == data.command && commands[size_t(index + 2)] == data.command;
        if (checked) {
            CRect box(at.x - 2, at.y - 2, at.x + kIconWidth + 2, at.y + kIconHeight + 2);
            dc.FillSolidRect(&box, LightenColor(highlight, 0.85));
            CBrush border;
            border.CreateSolidBrush(highlight);
            dc.FrameRect(&box, &border);
        }
        if (disabled) {
            DrawDisabledImage(dc, at, *list, index);
        } else if (selected && three) {
            // The shadow lies one pixel right and down, the normal look one pixel left and up, so
            // the icon seems lifted.
            list->Draw(&dc, index + 2, CPoint(at.x + 1, at.y + 1), ILD_TRANSPARENT);
            list->Draw(&dc, index, CPoint(at.x - 1, at.y - 1), ILD_TRANSPARENT);
        } else {
            // An item that is not highlighted shows the faded look if there is one.
            list->Draw(&dc, three ? index + 1 : index, at, ILD_TRANSPARENT);
        }
    } else if (checked) {
        const CRect box(r.left + (band - 16) / 2, r.top + (r.Height() - 16) / 2, r.left + (band - 16) / 2 + 16,
                        r.top + (r.Height() - 16) / 2 + 16);
        DrawCheckXp(dc, box, highlight, data.flags & MFT_RADIOCHECK);
    }
    CRect text = r;
    text.left = r.left + band + 8;
    COLORREF colour = GetSysColor(COLOR_MENUTEXT);
    if (disabled) {
        colour = GetSysColor(COLOR_GRAYTEXT);
        if (!themed && !selected)
            colour = LightenColor(colour, 0.4);
    }
    // No shadow pass here, even for a disabled item; its grey colour is enough.
    DrawText(dc, data, text, kIconWidth, colour, 0, false);
}

void BCMenu::DrawDisabledImage(CDC& dc, CPoint at, CImageList& list, int index)
{
    CBitmap picture;
    // Puts the icon on the face colour, so every pixel that differs from it belongs to the
    // picture.
    GetItemBitmap(list, index, picture);
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* old = source.SelectObject(&picture);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    // The first pass draws the outline light, one pixel right and down; the second puts the dark
    // one over it in its proper place. Light is left only along the lower right edges, which gives
    // the engraved look.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < kIconHeight; ++y)
            for (int x = 0; x < kIconWidth; ++x)
                if (source.GetPixel(x, y) != face)
                    dc.SetPixel(at.x + x + (pass ? 0 : 1), at.y + y + (pass ? 0 : 1), pass ? shadow : light);
    source.SelectObject(old);
}

// The strokes fill rows 0 to 6, as the lowest starts at 4 and is three high. The mark thus fits
// the same 7 by 7 square as the radio dot.
void BCMenu::DrawCheckMark(CDC& dc, int x, int y, COLORREF colour)
{
    // Seven strokes of three pixels: down for three columns, then up for four.
    static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        dc.FillSolidRect(x + i, y + kTop[i], 1, 3, colour);
}

void BCMenu::DrawRadioDot(CDC& dc, int x, int y, COLORREF colour)
{
    CBrush brush;
    brush.CreateSolidBrush(colour);
    // An ellipse is outlined with the current pen, so the pen needs the fill's colour too.
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    // The right and bottom edges are not drawn, so x + 7 gives a dot seven pixels wide.
    dc.Ellipse(x, y, x + 7, y + 7);
    // The old objects go back before the local brush and pen are destroyed, which must not happen
    // while they are selected.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void BCMenu::DrawCheckXp(CDC& dc, const CRect& box, COLORREF highlight, bool radio)
{
    dc.FillSolidRect(&box, LightenColor(highlight, 0.85));
    CBrush border;
    border.CreateSolidBrush(highlight);
    dc.FrameRect(&box, &border);
    // In a box of 16 this gives an offset of (16 - 7) / 2 = 4, so the mark covers columns 4 to 10.
    // The check mark is set one row lower than the dot.
    const int x = box.left + (box.Width() - 7) / 2;
    const int y = box.top + (box.Height() - 7) / 2;
    if (radio)
        DrawRadioDot(dc, x, y, GetSysColor(COLOR_MENUTEXT));
    else
        DrawCheckMark(dc, x, y + 1, GetSysColor(COLOR_MENUTEXT));
}
