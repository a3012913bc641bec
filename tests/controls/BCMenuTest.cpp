// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The owner-drawn menu: what loading a menu resource builds, the item
// operations, measuring, and the items of both looks drawn into a DC.
#include "KitTestSupport.h"
#include "controls/BCMenu.h"
#include "controls/ButtonST.h"
#include "platform/win/Display.h"
#include "platform/win/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// These numbers are spelled out again in the script text of SetUpTestSuite, which cannot use the
// constants; change both together.
constexpr UINT kMenu = 9301;
constexpr UINT kOpen = 9401, kExit = 9402, kOne = 9403, kHelp = 9404;

class BCMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // googletest calls this once for each suite, and DrawnItems inherits it, so the flag keeps
        // the script from being added a second time. The File pop-up it defines has Open at
        // position 0, a separator at 1, the grayed Exit at 2 and Recent at 3; the tests address
        // items by these positions.
        static bool added = false;
        if (!added)
            win::AddResourceScript("9301 MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n"
                                   "    MENUITEM \"&Open\\tCtrl+O\", 9401\n    MENUITEM SEPARATOR\n"
                                   "    MENUITEM \"E&xit the program\\tAlt+F4\", 9402, GRAYED\n"
                                   "    POPUP \"&Recent\"\n    BEGIN\n      MENUITEM \"One\", 9403, CHECKED\n    END\n"
                                   "  END\n  MENUITEM \"&Help\", 9404\nEND\n");
        added = true;
    }
    // The look and the options are static in BCMenu and outlive a test. Without the reset, a test
    // that switched to the flat look would change the sizes and pixels the next one expects.
    void TearDown() override
    {
        BCMenu::SetClassicTheme(true);
        BCMenu::SetOptions({});
    }
};

TEST_F(BCMenuTest, LoadingAResourceGivesOwnerDrawnPopupsUnderPlainTopLevelItems)
{
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    EXPECT_TRUE(menu.IsLoaded());
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    // The top level stays plain strings, a pop-up keeping MF_POPUP.
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & (MF_POPUP | MF_OWNERDRAW), MF_POPUP);
    EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    std::string text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&File");

    BCMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(BCMenu::IsMenu(file));
    ASSERT_EQ(file->GetMenuItemCount(), 4);
    ASSERT_EQ(file->Items().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(file->GetMenuState(UINT(i), MF_BYPOSITION) & MF_OWNERDRAW) << i;
        // The item data of a live item is the address of the record at the same position.
        // Measuring and drawing are given only this value, so a mismatch here would show another
        // item's text or a record already gone.
        EXPECT_EQ(file->GetMenuItemData(i), reinterpret_cast<UINT_PTR>(file->Items()[size_t(i)].get())) << i;
    }
    EXPECT_TRUE(file->Items()[1]->flags & MF_SEPARATOR);
    EXPECT_EQ(file->Items()[1]->text, "");
    EXPECT_TRUE(file->GetMenuState(kExit, MF_BYCOMMAND) & MF_GRAYED);

    // The accelerators line up: the texts before their tabs are padded to one width.
    CDC dc;
    // Widths compare only in one font, so both texts are measured in the stock GUI font, the one
    // the measuring test expects too.
    dc.CreateIC("DISPLAY");
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    const std::string open = file->GetItemText(kOpen), exit = file->GetItemText(kExit);
    EXPECT_EQ(open.substr(open.find('\t')), "\tCtrl+O");
    const int openWidth = dc.GetTextExtent(open.substr(0, open.find('\t'))).cx;
    const int exitWidth = dc.GetTextExtent(exit.substr(0, exit.find('\t'))).cx;
    EXPECT_GE(openWidth, exitWidth);
    // Padding works in whole spaces, so the shorter text may overshoot by up to one space. With
    // spaces 4 wide, a text of 40 padded past one of 90 takes 13 spaces and ends at 92, an excess
    // of 2.
    EXPECT_LT(openWidth - exitWidth, dc.GetTextExtent(" ").cx + 1);

    // The nested pop-up is an owner-drawn menu too; commands are found depth first.
    BCMenu* recent = file->GetSubMenu(3);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(BCMenu::IsMenu(recent));
    int position = -1;
    // The result is the menu that holds the command, not the one asked, and the position counts
    // inside that menu: One is at 0 of Recent, Help at 1 of the top level.
    EXPECT_EQ(menu.FindItem(kOne, &position), recent);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(menu.FindItem(kHelp, &position), &menu);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(menu.FindItem(1), nullptr);
    EXPECT_EQ(menu.GetItemText(kOne), "One");
    EXPECT_EQ(file->GetItemText(3, MF_BYPOSITION), "&Recent");
    EXPECT_TRUE(recent->GetMenuState(kOne, MF_BYCOMMAND) & MF_CHECKED);

    // Destroying the menu takes its pop-ups with it. From here on file is only a value to look up
    // and must not be dereferenced.
    menu.DestroyMenu();
    EXPECT_FALSE(BCMenu::IsMenu(file));
    EXPECT_FALSE(menu.IsLoaded());
    // The text form "#9301" names the same resource as the number. A failed load, by an unknown
    // name or number, answers false.
    EXPECT_TRUE(menu.LoadMenu("#9301"));
    EXPECT_FALSE(menu.LoadMenu("File"));
    EXPECT_FALSE(menu.LoadMenu(59999));
}

TEST_F(BCMenuTest, ItemsAreAddedChangedAndRebuiltFromTheLiveMenu)
{
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    BCMenu* file = menu.GetSubMenu(0);

    // A new record replaces the item.
    EXPECT_TRUE(file->ModifyItem(kOpen, MF_OWNERDRAW, kOpen, "&Load"));
    EXPECT_EQ(file->GetItemText(kOpen), "&Load");
    // The live item must point at the new record after the change, as the old one has been
    // replaced.
    EXPECT_EQ(file->GetMenuItemData(0), reinterpret_cast<UINT_PTR>(file->Items()[0].get()));
    EXPECT_FALSE(file->ModifyItem(1, MF_OWNERDRAW, 1, "none"));

    // An item added to the live menu directly: the shortcut lookup first rebuilds the records.
    file->AppendMenu(MF_STRING, 9499, "&Zoom");
    // The answer packs the item's position in the low word and MNC_EXECUTE in the high word. Zoom
    // follows the four items of the resource, hence 4.
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('Z', MF_POPUP, file), LRESULT(MAKELONG(4, MNC_EXECUTE)));
    ASSERT_EQ(file->Items().size(), 5u);
    EXPECT_TRUE(file->GetMenuState(4, MF_BYPOSITION) & MF_OWNERDRAW);
    EXPECT_EQ(file->GetMenuItemData(4), reinterpret_cast<UINT_PTR>(file->Items()[4].get()));
    EXPECT_EQ(file->GetItemText(kOpen), "&Load") << "records of the other items kept";
    // The lookup goes by the changed text, "&Load", and a small letter finds the capital one; a
    // letter no item has gives 0.
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('l', MF_POPUP, file), LRESULT(MAKELONG(0, MNC_EXECUTE)));
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('q', MF_POPUP, file), 0);
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('l', 0, file), 0) << "not a pop-up";

    // A pop-up appended to a loaded menu's top level becomes a plain string item again.
    auto extra = std::make_unique<BCMenu>();
    extra->AppendItem("Tip", MF_OWNERDRAW, 9500);
    // The pointer is taken before the move hands ownership to the menu; it stays usable for as
    // long as that menu keeps the pop-up.
    BCMenu* raw = extra.get();
    ASSERT_TRUE(menu.AppendItem("&Extra", MF_OWNERDRAW, std::move(extra)));
    EXPECT_EQ(menu.GetMenuState(2, MF_BYPOSITION) & (MF_POPUP | MF_OWNERDRAW), MF_POPUP);
    EXPECT_TRUE(BCMenu::IsMenu(raw));
    EXPECT_EQ(menu.FindItem(9500), raw);
}

// A 16 by 15 picture of one colour with a transparent corner.
void solidImage(CImageList& list, COLORREF colour)
{
    list.Create(BCMenu::kIconWidth, BCMenu::kIconHeight, ILC_COLOR32 | ILC_MASK, 1, 1);
    CBitmap bitmap;
    bitmap.CreateBitmap(BCMenu::kIconWidth, BCMenu::kIconHeight, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, BCMenu::kIconWidth, BCMenu::kIconHeight, colour);
    // The corner pixel gets the colour that Add is told to mask out, so the background should show
    // through there and nowhere else in the picture.
    dc.SetPixel(0, 0, RGB(255, 0, 255));
    dc.SelectObject(old);
    list.Add(&bitmap, RGB(255, 0, 255));
}

// Draws one item of the menu into a bitmap of the item's measured size (or the given height).
class ItemShot {
public:
    ItemShot(BCMenu& menu, int position, UINT state, int width = 200)
    {
        const UINT_PTR data = menu.GetMenuItemData(position);
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemData = data;
        // Measuring comes first because the bitmap, the fill and the item rectangle all take their
        // height from its result.
        menu.MeasureItem(&mis);
        height = int(mis.itemHeight);
        m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        m_dc.CreateCompatibleDC(nullptr);
        m_dc.SelectObject(&m_bitmap);
        // An odd colour that the looks are not expected to paint, so a pixel the drawing left out
        // can be told from a painted one; the flat test searches for it.
        m_dc.FillSolidRect(0, 0, width, height, RGB(1, 2, 3));
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = menu.GetMenuItemID(position);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        // For a menu item this field carries the menu instead of a window.
        dis.hwndItem = reinterpret_cast<HWND>(&menu);
        dis.hDC = &m_dc;
        dis.rcItem = CRect(0, 0, width, height);
        dis.itemData = data;
        menu.DrawItem(&dis);
    }
    COLORREF at(int x, int y) const { return m_dc.GetPixel(x, y); }
    // Whether the colour shows anywhere in the rectangle (text: within the smoothing of its edges).
    bool shows(COLORREF colour, const CRect& area, int tolerance = 0) const
    {
        // The tolerance applies to each colour channel on its own: with 24, a channel of 128
        // matches from 104 to 152. With 0 only the exact colour counts.
        auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = at(x, y);
                if (near(GetRValue(c), GetRValue(colour)) && near(GetGValue(c), GetGValue(colour)) &&
                    near(GetBValue(c), GetBValue(colour)))
                    return true;
            }
        return false;
    }
    // The measured height, which the tests use to work out where a centred image or line must lie.
    int height = 0;

private:
    // Declared before the DC so that it is destroyed after it: the bitmap is still selected there
    // when the shot ends.
    CBitmap m_bitmap;
    CDC m_dc;
};


class DrawnItems : public BCMenuTest {
protected:
    // A red image item with an accelerator, a separator, a plain item and a grayed one with the
    // red image; their commands from the given one on.
    void build(BCMenu& menu, UINT first = 9601)
    {
        CImageList red;
        solidImage(red, RGB(255, 0, 0));
        BCMenu::AddToGlobalImageList(red, 0, first);
        // The images go by command, into a list shared by all menus. The command first + 1 gets
        // none, which lets the plain item show a check mark in the image's place.
        BCMenu::AddToGlobalImageList(red, 0, first + 2);
        menu.AppendItem("&Red\tCtrl+R", MF_OWNERDRAW, first);
        // A null text makes a separator, so the items sit at 0 image, 1 separator, 2 plain and 3
        // grayed.
        menu.AppendItem(nullptr, MF_OWNERDRAW, 0);
        menu.AppendItem("Plain", MF_OWNERDRAW, first + 1);
        menu.AppendItem("Gone", MF_OWNERDRAW | MF_GRAYED, first + 2);
    }
    const COLORREF menuText = GetSysColor(COLOR_MENUTEXT);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
};

TEST_F(DrawnItems, MeasuringFollowsTheLook)
{
    BCMenu menu;
    build(menu);
    // Measures by position through the item data, as the window layer would, and reads the look at
    // the time of the call; the same menu can therefore be measured in both looks.
    auto measure = [&](int position) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemData = menu.GetMenuItemData(position);
        menu.MeasureItem(&mis);
        return CSize(int(mis.itemWidth), int(mis.itemHeight));
    };
    CDC dc;
    dc.CreateIC("DISPLAY");
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    const int text = dc.GetTextExtent("Plain").cx;
    // The classic width is the text, two icon widths and 1: a text of 30 gives 63. An item is
    // never lower than the image's 15 rows plus 4.
    EXPECT_EQ(measure(2), CSize(text + 2 * 16 + 1, std::max(GetSystemMetrics(SM_CYMENU), 15 + 4)));
    EXPECT_EQ(measure(1), CSize(0, std::max(GetSystemMetrics(SM_CYMENU) / 2, (15 + 4) / 2)));
    BCMenu::SetClassicTheme(false);
    ASSERT_TRUE(BCMenu::FlatLook());
    // The flat width is the image band of 16 + 7, the text and 8: a text of 30 gives 61. The least
    // height is 15 + 7 = 22, and a separator's is half of that.
    EXPECT_EQ(measure(2), CSize(16 + 7 + text + 8, std::max(GetSystemMetrics(SM_CYMENU), 15 + 7)));
    EXPECT_EQ(measure(1).cy, std::max(GetSystemMetrics(SM_CYMENU) / 2, (15 + 7) / 2));
}

TEST_F(DrawnItems, TheClassicLookPaintsImagesChecksSelectionAndDisabledItems)
{
    BCMenu menu;
    build(menu);
    ASSERT_FALSE(BCMenu::FlatLook()) << "no themed Windows XP here";
    const COLORREF background = GetSysColor(COLOR_MENU);

    const ItemShot rest(menu, 0, 0);
    // First row of the image: a border of 2 plus half of the height left over. At a height of 25
    // that is 2 + (25 - 19) / 2 = 5, so the image covers rows 5 to 19 and columns 2 to 17.
    const int top = 2 + std::max(0, (rest.height - 15 - 4) / 2);
    EXPECT_EQ(rest.at(199, 1), background);
    EXPECT_EQ(rest.at(2 + 8, top + 7), RGB(255, 0, 0)) << "the image";
    EXPECT_EQ(rest.at(2, top), background) << "its transparent corner";
    EXPECT_TRUE(rest.shows(menuText, CRect(16 + 9, 0, 120, rest.height))) << "the text";
    // Smoothed glyph edges may leave no pixel of the pure text colour in a short text, so near
    // matches count as well.
    EXPECT_TRUE(rest.shows(menuText, CRect(140, 0, 200 - 16, rest.height), 24)) << "the accelerator";

    const ItemShot selected(menu, 0, ODS_SELECTED);
    EXPECT_EQ(selected.at(199, 1), highlight);
    EXPECT_EQ(selected.at(16 + 5, 1), highlight) << "filled right of the image";
    EXPECT_EQ(selected.at(0, 1), background);
    // The raised edge lies one pixel outside the image: light at its upper left, shadow at its
    // lower right. A checked item has these sides exchanged.
    EXPECT_EQ(selected.at(1, top - 1), light) << "the image raised";
    EXPECT_EQ(selected.at(2 + 16, top + 15), shadow);
    EXPECT_TRUE(selected.shows(GetSysColor(COLOR_HIGHLIGHTTEXT), CRect(16 + 9, 0, 120, selected.height)));

    // A checked item without an image: the tick of seven strokes in a lightened, sunken box.
    const ItemShot checked(menu, 2, ODS_CHECKED);
    // The tick is 7 by 7 pixels, so its corner lies 3 left of and above the image's middle pixel.
    // Each column is a stroke three pixels high starting at kTop: column 0 fills rows 2 to 4,
    // column 2 reaches lowest with 4 to 6. The loop checks the first and last pixel and the one
    // below.
    const int x = 2 + 8 - 3, y = top + 7 - 3;
    static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(checked.at(x + i, y + kTop[i]), menuText) << i;
        EXPECT_EQ(checked.at(x + i, y + kTop[i] + 2), menuText) << i;
        EXPECT_NE(checked.at(x + i, y + kTop[i] + 3), menuText) << i;
    }
    EXPECT_EQ(checked.at(3, top), BCMenu::LightenColor(background, 0.6));
    EXPECT_EQ(checked.at(1, top - 1), shadow) << "the box sunken";

    // Disabled: the image embossed, the text etched in grey.
    const ItemShot gone(menu, 3, ODS_GRAYED);
    EXPECT_EQ(gone.at(2 + 8, top + 7), shadow);
    // The image ends at column 17, so column 18 can be reached only by the shifted light copy.
    EXPECT_EQ(gone.at(2 + 16, top + 8), light) << "the highlight copy one pixel right";
    EXPECT_TRUE(gone.shows(GetSysColor(COLOR_GRAYTEXT), CRect(16 + 9, 0, 120, gone.height), 24));
    EXPECT_TRUE(gone.shows(light, CRect(16 + 9, 0, 120, gone.height), 24));

    // The separator is an etched line through the middle.
    const ItemShot separator(menu, 1, 0);
    EXPECT_EQ(separator.at(50, separator.height / 2), shadow);
    EXPECT_EQ(separator.at(50, separator.height / 2 + 1), light);
    EXPECT_EQ(separator.at(50, 0), background);
}

TEST_F(DrawnItems, TheFlatLookHasAnImageBandFadedAndShadowImagesAndABlendedSelection)
{
    BCMenu::SetClassicTheme(false);
    ASSERT_TRUE(BCMenu::FlatLook());
    // The shared list keeps the images of earlier tests, so only the growth is compared, and the
    // menu uses commands from 9611 on, apart from the 9601 series of the other tests.
    const int before = BCMenu::SharedImages().GetImageCount();
    BCMenu menu;
    build(menu, 9611);
    EXPECT_EQ(BCMenu::SharedImages().GetImageCount(), before + 6) << "normal, faded and shadow for two commands";
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const int band = 16 + 7;

    const ItemShot rest(menu, 0, 0);
    // The image is centred in the band of 23: x is (23 - 16) / 2 = 3, and at a height of 22 y is 3
    // too.
    const int x = (band - 16) / 2, y = (rest.height - 15) / 2;
    EXPECT_EQ(rest.at(1, 1), face) << "the image band";
    EXPECT_EQ(rest.at(199, 1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(rest.at(x + 8, y + 7), BCMenu::LightenColor(RGB(255, 0, 0), 0.3)) << "the faded image at rest";
    EXPECT_TRUE(rest.shows(menuText, CRect(band + 8, 0, 120, rest.height)));

    const ItemShot selected(menu, 0, ODS_SELECTED);
    EXPECT_EQ(selected.at(150, 5), BCMenu::LightenColor(highlight, 0.7));
    EXPECT_EQ(selected.at(199, 5), highlight) << "framed";
    EXPECT_EQ(selected.at(0, 5), highlight);
    // Moved by one pixel each way, the image's middle is found at x + 7, y + 6.
    EXPECT_EQ(selected.at(x - 1 + 8, y - 1 + 7), RGB(255, 0, 0)) << "the image moved up and left";
    // The image at rest ends at x + 15, y + 14. This pixel lies just beyond it, where only the
    // shadow moved down and right arrives.
    EXPECT_EQ(selected.at(x + 16, y + 15), GetSysColor(COLOR_BTNSHADOW)) << "its shadow down and right";

    const ItemShot checked(menu, 2, ODS_CHECKED);
    const int boxLeft = (band - 16) / 2, boxTop = (checked.height - 16) / 2;
    EXPECT_EQ(checked.at(boxLeft, boxTop), highlight) << "the box framed";
    EXPECT_EQ(checked.at(boxLeft + 1, boxTop + 1), BCMenu::LightenColor(highlight, 0.85));
    EXPECT_TRUE(checked.shows(menuText, CRect(boxLeft, boxTop, boxLeft + 16, boxTop + 16))) << "the mark";

    // A disabled item is drawn off screen, not highlighted, with grey text.
    const ItemShot gone(menu, 3, ODS_GRAYED | ODS_SELECTED);
    EXPECT_EQ(gone.at(150, 5), GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(gone.shows(GetSysColor(COLOR_GRAYTEXT), CRect(band + 8, 0, 120, gone.height), 24));
    // Any pixel still in the shot's starting colour would mean that the copy from the off-screen
    // bitmap missed part of the item.
    EXPECT_FALSE(gone.shows(RGB(1, 2, 3), CRect(0, 0, 200, gone.height))) << "the whole item copied back";
}

TEST_F(DrawnItems, AMemoryDcCopiesItsPicturesToTheTargetWhenItEnds)
{
    CBitmap bitmap;
    bitmap.CreateBitmap(40, 20, 1, 32, nullptr);
    CDC target;
    target.CreateCompatibleDC(nullptr);
    target.SelectObject(&bitmap);
    target.FillSolidRect(0, 0, 40, 20, RGB(0, 0, 0));
    {
        // The inner block ends the memory DC's life, and its destructor does the copying. Drawing
        // uses the target's own coordinates, so the fill starts at (10, 5) rather than at the
        // origin.
        BCMenuMemDC memory(&target, CRect(10, 5, 30, 15));
        memory.Dc()->FillSolidRect(10, 5, 20, 10, RGB(0, 200, 0));
        EXPECT_EQ(target.GetPixel(15, 10), RGB(0, 0, 0)) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(target.GetPixel(15, 10), RGB(0, 200, 0));
    // The right and bottom edges are exclusive: (29, 14) is the last pixel copied, and columns 9
    // and 30 keep the black.
    EXPECT_EQ(target.GetPixel(29, 14), RGB(0, 200, 0));
    EXPECT_EQ(target.GetPixel(30, 10), RGB(0, 0, 0));
    EXPECT_EQ(target.GetPixel(9, 10), RGB(0, 0, 0));
}

TEST_F(BCMenuTest, ImagesComeFromToolbarsAndImageLists)
{
    win::AddResourceScript("9311 TOOLBAR 16, 15\nBEGIN\n  BUTTON 9701\n  SEPARATOR\n  BUTTON 9702\nEND\n");
    // Separators take no image, so the second button has image 1 although it is the third entry.
    // An unknown button or toolbar gives -1.
    EXPECT_EQ(BCMenu::ImageFromToolbar(9311, 9702), 1);
    EXPECT_EQ(BCMenu::ImageFromToolbar(9311, 9703), -1);
    EXPECT_EQ(BCMenu::ImageFromToolbar(59999, 9702), -1);

    CImageList green;
    solidImage(green, RGB(0, 160, 0));
    BCMenu menu;
    ASSERT_TRUE(menu.AppendItem("Own", MF_OWNERDRAW, 9704, green, 0));
    EXPECT_EQ(menu.Items()[0]->ownImage, 0);
    const ItemShot shot(menu, 0, 0);
    // The same place as the middle of a shared image in the classic look, with 19 standing for the
    // 15 rows plus 4.
    EXPECT_EQ(shot.at(2 + 8, 2 + std::max(0, (shot.height - 19) / 2) + 7), RGB(0, 160, 0));
    EXPECT_EQ(BCMenu::SharedImageOf(9704), -1) << "an own image stays out of the shared list";

    // Icon and bitmap resources go into an image list; a missing one does not.
    CImageList list;
    list.Create(BCMenu::kIconWidth, BCMenu::kIconHeight, ILC_COLOR32 | ILC_MASK, 0, 4);
    EXPECT_TRUE(menu.AddToImageList(list, 135)) << "an icon";
    EXPECT_EQ(list.GetImageCount(), 1);
    EXPECT_TRUE(menu.AddToImageList(list, 348)) << "a bitmap";
    EXPECT_GE(list.GetImageCount(), 2);
    EXPECT_FALSE(menu.AddToImageList(list, 59999));
}

TEST_F(BCMenuTest, TheButtonMeasuresItsMenusItemsAndPassesOthersOn)
{
    kit::Host host;
    CButtonST button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 30), &host, 9801));
    BCMenu other;
    other.AppendItem("Elsewhere", MF_OWNERDRAW, 9802);
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemData = other.GetMenuItemData(0);
    EXPECT_EQ(button.SendMessage(WM_MEASUREITEM, 0, LPARAM(&mis)), 0) << "no menu: default handling";
    // Without a menu the button leaves the structure alone, so the height is still the 0 it
    // started with.
    EXPECT_EQ(mis.itemHeight, 0u);

    ASSERT_EQ(button.SetMenu(kMenu, host.m_hWnd), CButtonST::BTNST_OK);
    // The same structure is sent again, now naming an item of the button's own menu, and the
    // height gets filled in.
    mis.itemData = button.GetMenu()->GetSubMenu(0)->GetMenuItemData(0);
    EXPECT_NE(button.SendMessage(WM_MEASUREITEM, 0, LPARAM(&mis)), 0);
    EXPECT_EQ(mis.itemHeight, UINT(std::max(GetSystemMetrics(SM_CYMENU), 19)));
    MEASUREITEMSTRUCT plain;
    plain.CtlType = ODT_MENU;
    // A value that is no record's address, as another kind of menu might carry; the button has to
    // turn it down instead of reading it as a record.
    plain.itemData = 12345;
    EXPECT_EQ(button.SendMessage(WM_MEASUREITEM, 0, LPARAM(&plain)), 0) << "not an owner-drawn menu's item";
    // The letter travels in the low word and the pop-up flag in the high one. An LPARAM loses the
    // pointer's type, so the menu is cast to CMenu* explicitly before it is packed; 'o' then finds
    // Open at position 0.
    EXPECT_EQ(button.SendMessage(WM_MENUCHAR, MAKEWPARAM('o', MF_POPUP),
                                 LPARAM(static_cast<CMenu*>(button.GetMenu()->GetSubMenu(0)))),
              LRESULT(MAKELONG(0, MNC_EXECUTE)));
    button.DestroyWindow();
}

} // namespace
