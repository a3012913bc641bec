// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/TabCtrlStyleFamilies.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Every layout other than LayoutTop is handled as tabs at the bottom, so a further layout value
// would get the bottom geometry throughout.
bool isTop(TabCtrl* ctrl) { return ctrl->GetLayout() == TabCtrl::LayoutTop; }
// True only for exactly one tab in a control set to hide a lone tab. With no tabs at all it is
// false, and the drawing methods handle that case by themselves.
bool singleStrip(TabCtrl* ctrl) { return ctrl->GetCount() == 1 && ctrl->IsHideSingleTab(); }
COLORREF sys(int index) { return GetSysColor(index); }

void line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF c) { DrawLine(dc, x1, y1, x2, y2, c); }

void polyline(CDC* dc, std::initializer_list<POINT> pts, COLORREF color)
{
    // GDI leaves out the last point of a polyline drawn with a one pixel pen. Callers therefore
    // end their paths one pixel beyond the last one they want, for example at r.top - 1 to paint
    // up to r.top.
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->Polyline(pts.begin(), int(pts.size()));
    // The old pen must go back before pen is destroyed at the end of the scope, since a GDI object
    // must not be deleted while it is selected into a device context.
    dc->SelectObject(old);
}

// The three sides of the windows area away from the strip, or all four for a hidden strip.
void wndsAreaSides(TabCtrl* ctrl, CDC* dc, const CRect& r, COLORREF c)
{
    // A hidden strip draws no line to close the fourth side, hence the full frame. Otherwise the
    // path leaves the strip side open: for a rectangle 0, 0, 100, 50 with tabs on top it runs down
    // x 0, along y 49 and up x 99, and its end at y -1 is not painted.
    if (singleStrip(ctrl))
        DrawRectFrame(dc, r, c);
    else if (isTop(ctrl))
        polyline(dc, {{r.left, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}},
                 c);
    else
        polyline(dc, {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom}}, c);
}

} // namespace

// ---------------------------------------------------------------------------
// VS2003

COLORREF TabCtrlStyle_VS2003_base::GetCtrlAreaBackColor(TabCtrl*)
{
    // Mixed from two system colours, so the strip keeps its relation to the user's colour scheme
    // instead of using a fixed shade.
    return MixColors(sys(COLOR_BTNFACE), sys(COLOR_3DHIGHLIGHT), 45);
}

COLORREF TabCtrlStyle_VS2003_base::GetTabTextColor(TabCtrl* ctrl, HTAB tab)
{
    // The selected tab gets the full text colour unless the control watches activity and is
    // inactive. In that case it drops through both tests to the blended colour that ordinary tabs
    // use.
    if (tab == ctrl->GetSelectedTab() && (!ctrl->IsWatchingActivity() || ctrl->IsActive()))
        return sys(COLOR_BTNTEXT);
    // The selected tab is excluded, so it is not greyed here even when it is disabled.
    if (ctrl->IsTabDisabled(tab) && tab != ctrl->GetSelectedTab())
        return sys(COLOR_GRAYTEXT);
    return MixColors(sys(COLOR_BTNSHADOW), kBlack, 55);
}

COLORREF TabCtrlStyle_VS2003_base::GetButtonMarkerColor(TabCtrl* ctrl, bool, bool)
{
    // Without a selected tab the markers are greyed, whatever the hover and pushed states are.
    return ctrl->GetSelectedTab() ? MixColors(sys(COLOR_BTNSHADOW), kBlack, 55) : sys(COLOR_GRAYTEXT);
}

void TabCtrlStyle_VS2003_base::DrawButtonFrame(TabCtrl*, CDC* dc, const CRect& rect, bool hover, bool pushed)
{
    // Pushed alone shows nothing: a button held down while the mouse is elsewhere loses its frame
    // until hover is true again.
    if (!hover)
        return;
    // DrawEdge takes a modifiable rectangle, so it gets a copy of the const one.
    CRect r = rect;
    dc->DrawEdge(r, pushed ? BDR_SUNKENINNER : BDR_RAISEDOUTER, BF_RECT);
}

void TabCtrlStyle_VS2003_base::DrawButtonClose(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed)
{
    // The number selects the button's image; 0 is the close mark. The four button methods differ
    // only in this index, and each asks ShiftsPushedImage, so a derived style settles the shift in
    // one place.
    DrawButton(ctrl, dc, rect, hover, pushed, 0, ShiftsPushedImage());
}
void TabCtrlStyle_VS2003_base::DrawButtonMenu(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                                              bool partialView)
{
    // Image 2 is used for a partial view of the tabs, 1 otherwise.
    DrawButton(ctrl, dc, rect, hover, pushed, partialView ? 2 : 1, ShiftsPushedImage());
}
void TabCtrlStyle_VS2003_base::DrawButtonScrollLeft(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                                                    bool scroll)
{
    // Images 3 and 4 are the left button with and without scroll set; the right button continues
    // the numbering with 5 and 6.
    DrawButton(ctrl, dc, rect, hover, pushed, scroll ? 3 : 4, ShiftsPushedImage());
}
void TabCtrlStyle_VS2003_base::DrawButtonScrollRight(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                                                     bool scroll)
{
    DrawButton(ctrl, dc, rect, hover, pushed, scroll ? 5 : 6, ShiftsPushedImage());
}

COLORREF TabCtrlStyle_VS2003_client::GetTabBorderColor(TabCtrl*) { return sys(COLOR_3DHIGHLIGHT); }

CRect TabCtrlStyle_VS2003_client::GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // CRect lists left, top, right, bottom. The two layouts mirror each other vertically, and the
    // zero lies on the side facing the windows area, so no gap is reserved there.
    return isTop(ctrl) ? CRect(5, 2, 3, 0) : CRect(5, 0, 3, 2);
}
CRect TabCtrlStyle_VS2003_client::GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // With the strip hidden all sides are alike; otherwise the side next to the strip gets 3
    // pixels instead of 2.
    if (singleStrip(ctrl))
        return CRect(2, 2, 2, 2);
    return isTop(ctrl) ? CRect(2, 3, 2, 2) : CRect(2, 2, 2, 3);
}
CRect TabCtrlStyle_VS2003_client::GetTabPadding(TabCtrl*, ITabCtrlRecalc*) { return CRect(6, 3, 6, 3); }

void TabCtrlStyle_VS2003_client::DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& r)
{
    // The fill must come first because the lines lie on top of it. The two side columns are drawn
    // last and so also cover the ends of the highlight line.
    FillSolid(dc, r, GetCtrlAreaBackColor(ctrl));
    // The row of the strip that touches the windows area: the last one with tabs on top, the first
    // one with tabs at the bottom.
    const int y = isTop(ctrl) ? r.bottom - 1 : r.top;
    line(dc, r.left, y, r.right, y, sys(COLOR_3DHIGHLIGHT));
    line(dc, r.left, r.top, r.left, r.bottom, GetWndsAreaBackColor(ctrl));
    line(dc, r.right - 1, r.top, r.right - 1, r.bottom, GetWndsAreaBackColor(ctrl));
}

void TabCtrlStyle_VS2003_client::DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rc, CRgn*)
{
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // Other tabs get no back, just a separator at x = r, which is one pixel to the right of their
    // own rectangle. It is shortened by the padding: with t 0, b 20 and a padding of 3 its ends
    // are given as 2 and 18.
    if (tab != ctrl->GetSelectedTab()) {
        const CRect pad = ctrl->GetTabPadding();
        line(dc, r, t + pad.top - 1, r, b - pad.bottom + 1, sys(COLOR_BTNSHADOW));
        return;
    }
    // Filled in the colour of the windows area, so that the selected tab and that area look like
    // one surface. The outline goes on top of the fill and has to follow it.
    FillSolid(dc, rc, GetWndsAreaBackColor(ctrl));
    if (isTop(ctrl)) {
        // The path ends at x = r, which is not painted, so the highlight reaches r - 1. The dark
        // right side starts at t + 1 and leaves that corner pixel light.
        polyline(dc, {{l, b - 1}, {l, t}, {r, t}}, GetTabBorderColor(ctrl));
        line(dc, r - 1, t + 1, r - 1, b, sys(COLOR_BTNTEXT));
    } else {
        polyline(dc, {{l, t}, {l, b - 1}, {r, b - 1}}, GetTabBorderColor(ctrl));
        line(dc, r - 1, t, r - 1, b - 1, sys(COLOR_BTNTEXT));
    }
}

void TabCtrlStyle_VS2003_client::DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect)
{
    // A control can hold tabs and still have none selected, so both conditions are tested. The
    // qualified call is needed because a plain one would dispatch back to this method.
    if (ctrl->GetCount() == 0 || !ctrl->GetSelectedTab()) {
        TabCtrlStyle_base::DrawWndsAreaBack(ctrl, dc, rect);
        return;
    }
    FillSolid(dc, rect, GetWndsAreaBackColor(ctrl));
    const CRect pad = ctrl->GetWndsAreaPadding();
    CRect r = rect;
    // Removing the padding gives the space for the windows, and growing it by one puts the frame
    // directly around them. With tabs on top, a rectangle 0, 0, 100, 60 and the padding 2, 3, 2, 2
    // become 2, 3, 98, 58 and then 1, 2, 99, 59.
    r.DeflateRect(pad.left, pad.top, pad.right, pad.bottom);
    r.InflateRect(1, 1);
    // A control smaller than its padding leaves an empty or inverted rectangle, for which no frame
    // is drawn.
    if (!r.IsRectEmpty())
        DrawRectFrame(dc, r, GetBorderColor(ctrl));
}

COLORREF TabCtrlStyle_VS2003_bars::GetTabBorderColor(TabCtrl*) { return sys(COLOR_BTNTEXT); }
// The same in both layouts, with 2 pixels above and below, unlike the client style, which has none
// towards the windows area.
CRect TabCtrlStyle_VS2003_bars::GetCtrlAreaPadding(TabCtrl*, ITabCtrlRecalc*) { return CRect(5, 2, 3, 2); }
CRect TabCtrlStyle_VS2003_bars::GetTabPadding(TabCtrl*, ITabCtrlRecalc*) { return CRect(6, 2, 6, 2); }

void TabCtrlStyle_VS2003_bars::DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rc)
{
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const COLORREF wnds = GetWndsAreaBackColor(ctrl);
    // The strip is built from rows. At a height of 24 with tabs on top, row 0 has the windows area
    // colour, rows 1 to 20 the strip colour, row 21 the dark line and rows 22 and 23 the windows
    // area colour again. The other branch is the mirror image, with its dark line in row 2.
    if (isTop(ctrl)) {
        line(dc, l + 1, t, r - 1, t, wnds);
        FillSolid(dc, CRect(l, t + 1, r, b - 3), GetCtrlAreaBackColor(ctrl));
        line(dc, l + 1, b - 3, r - 1, b - 3, sys(COLOR_BTNTEXT));
        FillSolid(dc, CRect(l, b - 2, r, b), wnds);
    } else {
        FillSolid(dc, CRect(l, t, r, t + 2), wnds);
        line(dc, l + 1, t + 2, r - 1, t + 2, sys(COLOR_BTNTEXT));
        FillSolid(dc, CRect(l, t + 3, r, b - 1), GetCtrlAreaBackColor(ctrl));
        line(dc, l + 1, b - 1, r - 1, b - 1, wnds);
    }
    // Drawn after the rows, because the fills above run the full width and would cover these two
    // columns.
    line(dc, l, t, l, b, wnds);
    line(dc, r - 1, t, r - 1, b, wnds);
}

void TabCtrlStyle_VS2003_bars::DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rc, CRgn*)
{
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const bool top = isTop(ctrl);
    if (tab != ctrl->GetSelectedTab()) {
        const CRect pad = ctrl->GetTabPadding();
        // The separator moves by one pixel between the layouts to stay mirrored: with t 0, b 24
        // and a padding of 2 its ends are 2 and 21 here, and 3 and 22 for tabs at the bottom.
        if (top)
            line(dc, r, t + pad.top, r, b - pad.bottom - 1, sys(COLOR_BTNSHADOW));
        else
            line(dc, r, t + pad.top + 1, r, b - pad.bottom, sys(COLOR_BTNSHADOW));
        return;
    }
    // The fill leaves a border of one pixel. Three sides of it are drawn below: the outer edge and
    // the right in the border colour and the left in the highlight. On the side facing the windows
    // area, the pixels between the two columns keep what was there before.
    FillSolid(dc, CRect(l + 1, t + 1, r - 1, b - 1), GetWndsAreaBackColor(ctrl));
    if (top) {
        polyline(dc, {{l + 1, t}, {r - 1, t}, {r - 1, b}}, GetTabBorderColor(ctrl));
        line(dc, l, t, l, b - 1, sys(COLOR_3DHIGHLIGHT));
    } else {
        polyline(dc, {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}, GetTabBorderColor(ctrl));
        line(dc, l, t + 1, l, b, sys(COLOR_3DHIGHLIGHT));
    }
}

COLORREF TabCtrlStyle_VS2003_bars_custom1::GetTabBorderColor(TabCtrl*) { return sys(COLOR_BTNSHADOW); }
CRect TabCtrlStyle_VS2003_bars_custom1::GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // Only one pixel is reserved at the outer edge and none towards the windows area, where
    // DrawCtrlAreaBack puts its line.
    return isTop(ctrl) ? CRect(4, 1, 2, 0) : CRect(4, 0, 2, 1);
}
CRect TabCtrlStyle_VS2003_bars_custom1::GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // The padding matches the outline from wndsAreaSides: one pixel for each side that is drawn,
    // and zero next to a visible strip, where that outline is open.
    if (singleStrip(ctrl))
        return CRect(1, 1, 1, 1);
    return isTop(ctrl) ? CRect(1, 0, 1, 1) : CRect(1, 1, 1, 0);
}

void TabCtrlStyle_VS2003_bars_custom1::DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& r)
{
    FillSolid(dc, r, GetCtrlAreaBackColor(ctrl));
    // This line closes the side that wndsAreaSides leaves open. Both use GetTabBorderColor, so
    // together they read as one frame; change the colour in that method and not here.
    const int y = isTop(ctrl) ? r.bottom - 1 : r.top;
    line(dc, r.left, y, r.right, y, GetTabBorderColor(ctrl));
}

void TabCtrlStyle_VS2003_bars_custom1::DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect)
{
    if (ctrl->GetCount() == 0 || !ctrl->GetSelectedTab()) {
        TabCtrlStyle_base::DrawWndsAreaBack(ctrl, dc, rect);
        return;
    }
    // Draws the outline only and fills nothing inside it. The padding of one pixel leaves room for
    // just this line around the windows.
    wndsAreaSides(ctrl, dc, rect, GetTabBorderColor(ctrl));
}

// ---------------------------------------------------------------------------
// VS2008 bars

COLORREF TabCtrlStyle_VS2008_bars_base::GetTabTextColor(TabCtrl* ctrl, HTAB tab)
{
    // Tested before the selection, so a disabled tab is grey even when it is selected, unlike in
    // the VS2003 styles.
    if (ctrl->IsTabDisabled(tab))
        return sys(COLOR_GRAYTEXT);
    if (tab == ctrl->GetSelectedTab())
        return sys(COLOR_BTNTEXT);
    return MixColors(sys(COLOR_BTNSHADOW), kBlack, 55);
}

CRect TabCtrlStyle_VS2008_bars_base::GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // The larger value faces the windows area and swaps sides with the layout.
    return isTop(ctrl) ? CRect(0, 1, 0, 2) : CRect(0, 2, 0, 1);
}
CRect TabCtrlStyle_VS2008_bars_base::GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    return isTop(ctrl) ? CRect(3, 4, 3, 2) : CRect(3, 2, 3, 4);
}

void TabCtrlStyle_VS2008_bars_base::DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& r)
{
    FillSolid(dc, r, GetCtrlAreaBackColor(ctrl));
    // A derived style can move the line away from the windows area by this many rows. For a strip
    // with bottom 24 and tabs on top, an offset of 0 puts it in row 23 and an offset of 1 in row
    // 22.
    const int off = StripLineOffset();
    const int y = isTop(ctrl) ? r.bottom - 1 - off : r.top + off;
    line(dc, r.left, y, r.right, y, GetTabOutlineColor(ctrl, false));
}

void TabCtrlStyle_VS2008_bars_base::DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rc, CRgn*)
{
    const bool top = isTop(ctrl);
    HTAB selected = ctrl->GetSelectedTab();
    // The first tab has no left neighbour, which affects only the length of the selected tab's
    // left side below.
    const bool first = ctrl->GetTabIndex(tab) == 0;
    const COLORREF normalOutline = GetTabOutlineColor(ctrl, false);
    if (tab == selected) {
        // The selected tab is filled flat over its whole rectangle and gets no gradient and no
        // hover colours.
        FillSolid(dc, rc, GetTabSelectedBackColor(ctrl));
        const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
        // The side facing the windows area stays open. The left side stops short of it and is one
        // pixel longer on the first tab: with b 20 it starts at y 18 there and at 17 on other
        // tabs, while the right side runs down to y 19.
        if (top)
            polyline(dc, {{l, b - (first ? 2 : 3)}, {l, t}, {r - 1, t}, {r - 1, b}}, normalOutline);
        else
            polyline(dc, {{l, t + (first ? 1 : 2)}, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}, normalOutline);
        return;
    }
    // Other tabs are cut by 2 pixels at the outer edge and 1 towards the windows area, which makes
    // the selected one stand out. A tab from y 0 to 20 becomes 2 to 19 with tabs on top and 1 to
    // 18 at the bottom.
    CRect d = rc;
    if (top)
        d.DeflateRect(0, 2, 0, 1);
    else
        d.DeflateRect(0, 1, 0, 2);
    const bool disabled = ctrl->IsTabDisabled(tab);
    // A disabled tab does not react to the mouse, so it keeps the normal outline as well as the
    // normal gradient.
    const bool hover = tab == ctrl->GetHoverTab() && !disabled;
    const COLORREF light = GetTabGradientLightColor(ctrl, hover, disabled);
    const COLORREF dark = GetTabGradientDarkColor(ctrl, hover, disabled);
    // The colours swap with the layout, which keeps the gradient mirrored together with the rest
    // of the tab.
    if (!d.IsRectEmpty())
        FillGradient(dc, d, false, top ? light : dark, top ? dark : light);
    const COLORREF outline = hover ? GetTabOutlineColor(ctrl, true) : normalOutline;
    // With nothing selected, all tabs count as left of the selection. The null test comes first,
    // so CompareTabsOrder is called only with a real selected tab.
    const bool leftOfSelection = !selected || ctrl->CompareTabsOrder(tab, selected) < 0;
    // The row of the outer edge. The light inner line must not cross it, so its range skips that
    // row: with d from 2 to 19 and tabs on top, outer is 2 and the inner line starts at 3.
    const int outer = top ? d.top : d.bottom - 1;
    const int innerFrom = top ? d.top + 1 : d.top, innerTo = top ? d.bottom : d.bottom - 1;
    // Each tab draws only the side away from the selection, so neighbours share one line instead
    // of doubling it. With tabs A, B, C, D and C selected, A and B draw their left sides, D its
    // right side, and C both of its own.
    if (leftOfSelection) {
        line(dc, d.left, outer, d.right, outer, outline);
        line(dc, d.left, d.top, d.left, d.bottom, outline);
        line(dc, d.left + 1, innerFrom, d.left + 1, innerTo, light);
        // The last tab has no neighbour to close its right side, which matters when nothing is
        // selected and it lands in this branch. The line keeps the normal colour even under the
        // mouse.
        if (ctrl->GetTabIndex(tab) == ctrl->GetCount() - 1)
            line(dc, d.right - 1, d.top, d.right - 1, d.bottom, normalOutline);
    } else {
        line(dc, d.left, outer, d.right, outer, outline);
        line(dc, d.right - 1, d.top, d.right - 1, d.bottom, outline);
        line(dc, d.right - 2, innerFrom, d.right - 2, innerTo, light);
    }
}

void TabCtrlStyle_VS2008_bars_base::DrawTabContent(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip)
{
    CRect r = rect;
    // The selected tab's content area grows by 2 pixels at the outer edge, the same amount by
    // which DrawTabBack cuts the other tabs there. The change is made on a copy, so the caller's
    // rectangle stays as it was.
    if (tab == ctrl->GetSelectedTab()) {
        if (isTop(ctrl))
            r.top -= 2;
        else
            r.bottom += 2;
    }
    TabCtrlStyle_base::DrawTabContent(ctrl, dc, tab, r, clip);
}

CRect TabCtrlStyle_VS2008_bars_custom1_base::GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    return isTop(ctrl) ? CRect(0, 1, 0, 0) : CRect(0, 0, 0, 1);
}
CRect TabCtrlStyle_VS2008_bars_custom1_base::GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // As in wndsAreaSides, all four sides get a pixel when the strip is hidden, and the strip side
    // gets none when it is visible.
    if (singleStrip(ctrl))
        return CRect(1, 1, 1, 1);
    return isTop(ctrl) ? CRect(1, 0, 1, 1) : CRect(1, 1, 1, 0);
}

void TabCtrlStyle_VS2008_bars_custom1_base::DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect)
{
    if (ctrl->GetCount() == 0 || !ctrl->GetSelectedTab()) {
        TabCtrlStyle_base::DrawWndsAreaBack(ctrl, dc, rect);
        return;
    }
    // The normal outline colour is also that of the strip's line in DrawCtrlAreaBack, so the two
    // join without a visible change.
    wndsAreaSides(ctrl, dc, rect, GetTabOutlineColor(ctrl, false));
}

namespace {

// Filled by position in the tables below. All fields have the same type, so a value in the wrong
// place still compiles and merely shows the wrong shade. The hover entries are used for a tab
// under the mouse that is not disabled.
struct BarsScheme {
    COLORREF outlineHot, outline, lightHover, light, darkHover, dark;
};

const BarsScheme& barsClassic()
{
    // A function instead of a constant table, because these colours have to be fetched from the
    // system at run time. The static is set up on the first call, and the reference stays valid
    // afterwards.
    static const BarsScheme s = {sys(COLOR_3DDKSHADOW),
                                 sys(COLOR_BTNSHADOW),
                                 sys(COLOR_WINDOW),
                                 sys(COLOR_WINDOW),
                                 MixColors(sys(COLOR_BTNSHADOW), kWhite, 75),
                                 MixColors(sys(COLOR_BTNSHADOW), kWhite, 55)};
    return s;
}
// Blue, silver and olive differ only in the entries for a hot tab: outlineHot, lightHover and
// darkHover. Their normal outline, light and dark values are identical, so a change to one of
// those belongs in all three tables.
const BarsScheme kBarsBlue = {RGB(60, 127, 177),  RGB(137, 140, 149), RGB(250, 253, 254),
                              RGB(252, 252, 252), RGB(167, 217, 245), RGB(207, 207, 207)};
const BarsScheme kBarsSilver = {RGB(119, 119, 146), RGB(137, 140, 149), RGB(247, 247, 253),
                                RGB(252, 252, 252), RGB(180, 179, 202), RGB(207, 207, 207)};
const BarsScheme kBarsOlive = {RGB(143, 158, 116), RGB(137, 140, 149), RGB(250, 251, 247),
                               RGB(252, 252, 252), RGB(182, 198, 141), RGB(207, 207, 207)};

} // namespace

// Defines the four scheme methods of one class. The scheme argument is pasted in as an expression,
// which is why barsClassic() works as well as a table name. A frame of 0 selects the button frame
// of TabCtrlStyle_base, so black, which is also 0, cannot be used as a warm frame colour.
#define MIRTAL_BARS_COLORS(Class, scheme, frame)                                                                       \
    COLORREF Class::GetTabOutlineColor(TabCtrl*, bool hot) { return hot ? scheme.outlineHot : scheme.outline; }        \
    COLORREF Class::GetTabGradientLightColor(TabCtrl*, bool hover, bool disabled)                                      \
    {                                                                                                                  \
        return hover && !disabled ? scheme.lightHover : scheme.light;                                                  \
    }                                                                                                                  \
    COLORREF Class::GetTabGradientDarkColor(TabCtrl*, bool hover, bool disabled)                                       \
    {                                                                                                                  \
        return hover && !disabled ? scheme.darkHover : scheme.dark;                                                    \
    }                                                                                                                  \
    void Class::DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed)                    \
    {                                                                                                                  \
        if (frame)                                                                                                     \
            DrawWarmButtonFrame(dc, rect, hover, pushed, frame);                                                       \
        else                                                                                                           \
            TabCtrlStyle_base::DrawButtonFrame(ctrl, dc, rect, hover, pushed);                                         \
    }

// Each custom1 class takes the same scheme and frame as its plain counterpart, so the colours in a
// pair of lines should be changed together. Only silver and olive pass a warm frame colour.
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_classic, barsClassic(), COLORREF(0))
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_blue, kBarsBlue, COLORREF(0))
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_silver, kBarsSilver, RGB(74, 73, 107))
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_olive, kBarsOlive, RGB(118, 128, 95))
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_classic_custom1, barsClassic(), COLORREF(0))
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_blue_custom1, kBarsBlue, COLORREF(0))
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_silver_custom1, kBarsSilver, RGB(74, 73, 107))
MIRTAL_BARS_COLORS(TabCtrlStyle_VS2008_bars_olive_custom1, kBarsOlive, RGB(118, 128, 95))
#undef MIRTAL_BARS_COLORS

// ---------------------------------------------------------------------------
// VS2010

namespace {

constexpr COLORREF kVs2010Back = RGB(46, 64, 94);
constexpr COLORREF kHoverOutline = RGB(155, 167, 183);
// Hover shades at a top corner: the corner, beside it, below it, diagonally inside.
constexpr COLORREF kHoverCorner[4] = {RGB(50, 65, 93), RGB(120, 135, 157), RGB(117, 130, 150), RGB(115, 126, 139)};

// One complete set of shades for either state of the control. The arrays of three follow the order
// that shadeCorner reads: the corner, its horizontal neighbour, its vertical neighbour.
struct Vs2010Set {
    COLORREF band, top, bottom;
    COLORREF corner[3];
    // Shades for the corners of the windows area's bands. The left corner next to the strip has a
    // second version for when the first tab is under the mouse.
    COLORREF rightShade[3], leftShade[3], leftHoverShade[3];
};
const Vs2010Set kInactive = {RGB(206, 212, 223),
                             RGB(251, 252, 252),
                             RGB(215, 220, 228),
                             {RGB(93, 109, 135), RGB(192, 198, 206), RGB(190, 196, 204)},
                             {RGB(87, 100, 124), RGB(168, 176, 192), RGB(160, 169, 185)},
                             {RGB(76, 91, 116), RGB(163, 173, 190), RGB(160, 169, 185)},
                             {RGB(165, 176, 191), RGB(170, 179, 193), RGB(192, 199, 212)}};
const Vs2010Set kActive = {RGB(255, 232, 166),
                           RGB(255, 252, 242),
                           RGB(255, 243, 207),
                           {RGB(94, 109, 133), RGB(195, 198, 199), RGB(195, 197, 197)},
                           {RGB(100, 106, 109), RGB(205, 192, 148), RGB(195, 184, 144)},
                           {RGB(86, 95, 105), RGB(198, 188, 149), RGB(195, 184, 144)},
                           {RGB(175, 180, 180), RGB(205, 194, 152), RGB(227, 214, 171)}};

// Shades at one corner: the corner pixel, its horizontal and its vertical
// neighbour (and, with four colours, the diagonal one inside). dx and dy point inwards.
void shadeCorner(CDC* dc, int x, int y, int dx, int dy, const COLORREF* c, int count)
{
    // For a top right corner with r 100 and t 0 the call passes 99, 0, -1, 1 and sets the pixels
    // (99, 0), (98, 0) and (99, 1), with four colours also (98, 1). These replace pixels already
    // painted, so call it after the fills and outlines. The pointer carries no length: count must
    // not exceed the number of colours in the array.
    dc->SetPixel(x, y, c[0]);
    dc->SetPixel(x + dx, y, c[1]);
    dc->SetPixel(x, y + dy, c[2]);
    if (count > 3)
        dc->SetPixel(x + dx, y + dy, c[3]);
}

} // namespace

COLORREF TabCtrlStyle_VS2010_common::GetCtrlAreaBackColor(TabCtrl*) { return kVs2010Back; }
// The same colour as the strip, so a control without tabs shows one even surface.
COLORREF TabCtrlStyle_VS2010_common::GetEmptyWndsAreaBackColor(TabCtrl*) { return kVs2010Back; }
COLORREF TabCtrlStyle_VS2010_common::GetTabTextColor(TabCtrl* ctrl, HTAB tab)
{
    return tab == ctrl->GetSelectedTab() ? RGB(13, 0, 5) : RGB(248, 255, 255);
}
COLORREF TabCtrlStyle_VS2010_common::GetButtonMarkerColor(TabCtrl*, bool hover, bool pushed)
{
    // Dark on the light fill that DrawButtonFrame paints in these same states, and light on the
    // bare strip otherwise.
    return hover || pushed ? kBlack : RGB(206, 212, 221);
}
void TabCtrlStyle_VS2010_common::DrawButtonFrame(TabCtrl*, CDC* dc, const CRect& rect, bool hover, bool pushed)
{
    // Unlike the VS2003 frame, this one also stays while the button is pushed but the mouse has
    // left it.
    if (!hover && !pushed)
        return;
    DrawRectFrame(dc, rect, RGB(229, 195, 101));
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    // The stronger fill needs both flags. A pushed button that the mouse has left therefore looks
    // the same as one that is merely hovered.
    FillSolid(dc, inner, hover && pushed ? RGB(255, 232, 166) : RGB(255, 252, 244));
}
void TabCtrlStyle_VS2010_common::DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& r)
{
    FillSolid(dc, r, GetCtrlAreaBackColor(ctrl));
}

CRect TabCtrlStyle_VS2010_client::GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    // The extra pixel lies at the outer edge in either layout.
    return isTop(ctrl) ? CRect(5, 4, 5, 3) : CRect(5, 3, 5, 4);
}

void TabCtrlStyle_VS2010_client::DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn*)
{
    // A disabled tab gets no back at all, not even when it is selected; the strip's colour shows
    // through.
    if (ctrl->IsTabDisabled(tab))
        return;
    // While a tab is held down no tab is shown as hovered, so dragging across the strip does not
    // light up others.
    const bool hover = tab == ctrl->GetHoverTab() && !ctrl->GetPushedTab();
    DrawTabBackEx(ctrl, dc, rect, isTop(ctrl), LooksActive(ctrl), tab == ctrl->GetSelectedTab(), hover);
}

void TabCtrlStyle_VS2010_client::DrawTabBackEx(TabCtrl*, CDC* dc, const CRect& rc, bool top, bool active, bool selected,
                                               bool hover)
{
    // Works from the flags and the rectangle alone and leaves the control unused, so all state has
    // to be settled by the caller.
    const Vs2010Set& set = active ? kActive : kInactive;
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // Splits the tab into a gradient half at the outer edge and a plain half next to the windows
    // area. With t 0 and b 23, mid is 11: rows 0 to 10 take the gradient and rows 11 to 22 the
    // band colour when the tabs are on top.
    const int mid = (t + b) / 2;
    if (selected) {
        if (top) {
            // The band colour comes from the same set that DrawWndsAreaEdges uses, so the selected
            // tab runs into the band beside it. Both must be given the same active flag for this
            // to hold.
            FillSolid(dc, CRect(l, mid, r, b), set.band);
            FillGradient(dc, CRect(l, t, r, mid), false, set.top, set.bottom);
            shadeCorner(dc, l, t, 1, 1, set.corner, 3);
            shadeCorner(dc, r - 1, t, -1, 1, set.corner, 3);
        } else {
            FillSolid(dc, CRect(l, t, r, mid), set.band);
            FillGradient(dc, CRect(l, mid, r, b), false, set.bottom, set.top);
            shadeCorner(dc, l, b - 1, 1, -1, set.corner, 3);
            shadeCorner(dc, r - 1, b - 1, -1, -1, set.corner, 3);
        }
        return;
    }
    // A tab that is neither selected nor hovered is left bare, with only the strip behind its
    // text.
    if (!hover)
        return;
    if (top) {
        polyline(dc, {{l, b}, {l, t}, {r - 1, t}, {r - 1, b}}, kHoverOutline);
        // The gradient stays inside the outline at the sides and the outer edge but reaches the
        // open side. The corners come last, because they overwrite outline pixels and, with the
        // fourth colour, one pixel of the gradient.
        FillGradient(dc, CRect(l + 1, t + 1, r - 1, b), false, RGB(111, 119, 118), RGB(79, 95, 116));
        shadeCorner(dc, l, t, 1, 1, kHoverCorner, 4);
        shadeCorner(dc, r - 1, t, -1, 1, kHoverCorner, 4);
    } else {
        polyline(dc, {{l, t - 1}, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}, kHoverOutline);
        FillGradient(dc, CRect(l + 1, t, r - 1, b - 1), false, RGB(79, 95, 116), RGB(111, 119, 118));
        shadeCorner(dc, l, b - 1, 1, -1, kHoverCorner, 4);
        shadeCorner(dc, r - 1, b - 1, -1, -1, kHoverCorner, 4);
    }
}

void TabCtrlStyle_VS2010_client::DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect)
{
    if (ctrl->GetCount() == 0 || !ctrl->GetSelectedTab()) {
        TabCtrlStyle_base::DrawWndsAreaBack(ctrl, dc, rect);
        return;
    }
    // Only reached with at least one tab and a selection, which DrawWndsAreaEdges relies on when
    // it asks for tab 0.
    DrawWndsAreaEdges(ctrl, dc, rect, isTop(ctrl), LooksActive(ctrl));
}

void TabCtrlStyle_VS2010_client::DrawWndsAreaEdges(TabCtrl* ctrl, CDC* dc, const CRect& rc, bool top, bool active)
{
    const Vs2010Set& set = active ? kActive : kInactive;
    // Only two bands of 4 rows are painted: for a rectangle from y 0 to 60 these are rows 0 to 3
    // and 56 to 59. The area between them is not touched here.
    const CRect upper(rc.left, rc.top, rc.right, rc.top + 4);
    const CRect lower(rc.left, rc.bottom - 4, rc.right, rc.bottom);
    FillSolid(dc, upper, set.band);
    FillSolid(dc, lower, set.band);
    // The band away from the strip is rounded at both outer corners.
    const CRect& far = top ? lower : upper;
    // With tabs on top the far band is the lower one, so the corner is its last row and the
    // shading goes upwards; at the bottom it is the first row and goes downwards.
    const int farY = top ? far.bottom - 1 : far.top, farDy = top ? -1 : 1;
    shadeCorner(dc, far.left, farY, 1, farDy, set.leftShade, 3);
    shadeCorner(dc, far.right - 1, farY, -1, farDy, set.rightShade, 3);
    // While the tabs shrink to fit, the band next to the strip is rounded too,
    // except beside a selected first tab.
    if (ctrl->GetBehavior() == TabCtrl::BehaviorScale) {
        const CRect& near = top ? upper : lower;
        const int y = top ? near.top : near.bottom - 1, dy = top ? 1 : -1;
        // A selected first tab continues straight into the band, and shading there would cut a
        // notch into the join. Under a hovered first tab the corner takes the hover shades, to
        // suit the lighter back beside it.
        HTAB first = ctrl->GetTab(0);
        if (first != ctrl->GetSelectedTab())
            shadeCorner(dc, near.left, y, 1, dy, first == ctrl->GetHoverTab() ? set.leftHoverShade : set.leftShade, 3);
        // The right corner is shaded in this mode whatever the tabs' states are.
        shadeCorner(dc, near.right - 1, y, -1, dy, set.rightShade, 3);
    }
}

void TabCtrlStyle_VS2010_bars::DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rc, CRgn*)
{
    if (ctrl->IsTabDisabled(tab))
        return;
    const bool top = isTop(ctrl);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    if (tab == ctrl->GetSelectedTab()) {
        // A flat white back in one colour for active and inactive controls alike; these bars do
        // not ask LooksActive here.
        FillSolid(dc, rc, kWhite);
        const COLORREF c[3] = {RGB(103, 116, 138), RGB(221, 224, 228), RGB(197, 202, 210)};
        // Picks the outer edge and the direction inwards, so one pair of calls serves both
        // layouts: with b 24 and tabs at the bottom, y is 23 and dy is -1.
        const int y = top ? t : b - 1, dy = top ? 1 : -1;
        shadeCorner(dc, l, y, 1, dy, c, 3);
        shadeCorner(dc, r - 1, y, -1, dy, c, 3);
        return;
    }
    if (tab != ctrl->GetHoverTab() || ctrl->GetPushedTab())
        return;
    // Closed on all four sides, whereas the client style leaves its hover outline open towards the
    // windows area.
    DrawRectFrame(dc, rc, kHoverOutline);
    CRect inner = rc;
    inner.DeflateRect(1, 1);
    // A tab no more than 2 pixels wide or high has nothing left inside its frame, so the gradient
    // is skipped.
    if (!inner.IsRectEmpty())
        FillGradient(dc, inner, false, top ? RGB(76, 92, 116) : RGB(111, 119, 118),
                     top ? RGB(111, 119, 118) : RGB(76, 92, 116));
    const int y = top ? t : b - 1, dy = top ? 1 : -1;
    // Comes after the frame and the gradient, since it softens pixels of both at the two outer
    // corners.
    shadeCorner(dc, l, y, 1, dy, kHoverCorner, 4);
    shadeCorner(dc, r - 1, y, -1, dy, kHoverCorner, 4);
}
