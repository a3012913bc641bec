// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "controls/TabCtrlStyle.h"

namespace {

// Paints the tabs, buttons and backgrounds of a tab control, first in a plain base look and then
// in a family with slanted, overlapping tabs in four color schemes. The base methods fix the order
// of painting and ask small color methods for what to paint with. The slanted family derives
// widths, outlines and hit testing from the height of the tabs area, so that what is seen and what
// is clicked agree. Its colors come from Scheme tables through methods that a macro generates.
// Selection, hover and rectangles are read from the TabCtrl on each call, so the control must be
// laid out before it is painted.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Any layout value other than LayoutTop counts as bottom.
bool isTop(TabCtrl* ctrl) { return ctrl->GetLayout() == TabCtrl::LayoutTop; }

// As with GDI's Polyline, the last point itself is not painted, which is why many lists below end
// one pixel further on: from l + 2 to r - 2 the last painted column is r - 3. The old pen goes
// back before the local one is destroyed, since GDI does not delete a pen that is still selected.
void polyline(CDC* dc, std::initializer_list<POINT> pts, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->Polyline(pts.begin(), int(pts.size()));
    dc->SelectObject(old);
}

void setPixels(CDC* dc, std::initializer_list<POINT> pts, COLORREF color)
{
    for (const POINT& p : pts)
        dc->SetPixel(p, color);
}

} // namespace

// ---------------------------------------------------------------------------
// TabCtrlStyle_base

COLORREF TabCtrlStyle_base::GetBorderColor(TabCtrl*) { return GetSysColor(COLOR_BTNSHADOW); }
COLORREF TabCtrlStyle_base::GetTabBorderColor(TabCtrl*) { return GetSysColor(COLOR_BTNSHADOW); }
COLORREF TabCtrlStyle_base::GetCtrlAreaBackColor(TabCtrl*) { return GetSysColor(COLOR_BTNFACE); }
COLORREF TabCtrlStyle_base::GetWndsAreaBackColor(TabCtrl*) { return GetSysColor(COLOR_BTNFACE); }
COLORREF TabCtrlStyle_base::GetTabSelectedBackColor(TabCtrl*) { return GetSysColor(COLOR_WINDOW); }
COLORREF TabCtrlStyle_base::GetTabTextColor(TabCtrl* ctrl, HTAB tab)
{
    return GetSysColor(ctrl->IsTabDisabled(tab) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}
// The marker turns gray when no tab is selected; hover and pushed make no difference in the base
// look.
COLORREF TabCtrlStyle_base::GetButtonMarkerColor(TabCtrl* ctrl, bool, bool)
{
    return GetSysColor(ctrl->GetSelectedTab() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}
COLORREF TabCtrlStyle_base::GetTabsJoinColor(TabCtrl*) { return GetSysColor(COLOR_WINDOW); }
COLORREF TabCtrlStyle_base::GetEmptyWndsAreaBackColor(TabCtrl*) { return GetSysColor(COLOR_APPWORKSPACE); }

void TabCtrlStyle_base::DrawBorder(TabCtrl* ctrl, CDC* dc, const CRect& rect)
{
    DrawRectFrame(dc, rect, GetBorderColor(ctrl));
}

// The padding on the side of the windows area becomes a join strip, and the border line runs along
// its edge. With the top layout, r from 0 to 25 and a bottom padding of 2, the back fills rows 0
// to 22, the line lies on row 22 and the join takes rows 23 and 24. Here the fill must come before
// the line, because it covers the line's row. Without padding the join is empty and is skipped.
void TabCtrlStyle_base::DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& r)
{
    const CRect pad = ctrl->GetCtrlAreaPadding();
    if (isTop(ctrl)) {
        const CRect back(r.left, r.top, r.right, r.bottom - pad.bottom);
        FillSolid(dc, back, GetCtrlAreaBackColor(ctrl));
        DrawLine(dc, back.left, back.bottom - 1, back.right, back.bottom - 1, GetTabBorderColor(ctrl));
        const CRect join(r.left, back.bottom, r.right, r.bottom);
        if (!join.IsRectEmpty())
            FillSolid(dc, join, GetTabsJoinColor(ctrl));
    } else {
        const CRect join(r.left, r.top, r.right, r.top + pad.top);
        if (!join.IsRectEmpty())
            FillSolid(dc, join, GetTabsJoinColor(ctrl));
        DrawLine(dc, r.left, join.bottom, r.right, join.bottom, GetTabBorderColor(ctrl));
        FillSolid(dc, CRect(r.left, join.bottom + 1, r.right, r.bottom), GetCtrlAreaBackColor(ctrl));
    }
}

// With a tab selected, the area takes the color of that tab's back, so the two look like one
// surface.
void TabCtrlStyle_base::DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect)
{
    const bool selected = ctrl->GetCount() > 0 && ctrl->GetSelectedTab();
    FillSolid(dc, rect, selected ? GetTabSelectedBackColor(ctrl) : GetEmptyWndsAreaBackColor(ctrl));
}

// Back before content, since the back fills the area on which image and text are drawn. Both steps
// get the same rectangle.
void TabCtrlStyle_base::DrawTab(TabCtrl* ctrl, CDC* dc, HTAB tab, CRgn* clip)
{
    const CRect rect = ctrl->GetTabRect(tab);
    DrawTabBack(ctrl, dc, tab, rect, clip);
    DrawTabContent(ctrl, dc, tab, rect, clip);
}

void TabCtrlStyle_base::DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn*)
{
    const bool top = isTop(ctrl);
    // The selected tab is a complete shape of its own, so it returns before the separator lines
    // are drawn.
    if (tab == ctrl->GetSelectedTab()) {
        DrawChamferedShape(dc, rect, top ? 1 : 3, 2, GetTabBorderColor(ctrl), GetTabSelectedBackColor(ctrl));
        return;
    }
    // A pushed tab suppresses the hover look on all tabs, while a pushed button does not, because
    // GetPushedTab answers null for buttons.
    if (tab == ctrl->GetHoverTab() && !ctrl->GetPushedTab() && !ctrl->IsTabDisabled(tab)) {
        CRect r = rect;
        // The right side gives up one column for the separator: for a tab from 100 to 160 the
        // hover shape spans columns 102 to 158 and the line below is drawn at 159.
        r.DeflateRect(2, 1, 1, 1);
        DrawChamferedShape(dc, r, top ? 1 : 3, 1, GetTabBorderColor(ctrl), GetTabSelectedBackColor(ctrl));
        if (top) {
            // The gradient covers the lower half and stays one column inside the shape on both
            // sides, which keeps the side outlines visible.
            CRect lower(r.left + 1, (r.top + r.bottom) / 2, r.right - 1, r.bottom);
            if (!lower.IsRectEmpty())
                FillGradient(dc, lower, false, GetTabSelectedBackColor(ctrl), GetTabBorderColor(ctrl));
        }
    }
    // Each unselected tab draws only its right separator and the first one also its left, so
    // neighbors share one line instead of doubling it. A hovered tab gets its separators too.
    const CRect pad = ctrl->GetTabPadding();
    const int y1 = rect.top + pad.top + (top ? 0 : 1);
    const int y2 = rect.bottom - pad.bottom - (top ? 1 : 0);
    DrawLine(dc, rect.right - 1, y1, rect.right - 1, y2, GetTabBorderColor(ctrl));
    if (ctrl->GetTabIndex(tab) == 0)
        DrawLine(dc, rect.left, y1, rect.left, y2, GetTabBorderColor(ctrl));
}

// Centers image and text as one block. With 100 pixels inside the padding, an image of 16, a gap
// of 4 and a text of 40, the block is 60 wide, so the image starts at 20 and the text at 40. A
// block that does not fit starts at the left edge, and the text loses its end. The text is
// measured with the font selected in the DC, so the caller has to select the tab's font first.
void TabCtrlStyle_base::DrawTabContent(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip)
{
    const CRect pad = ctrl->GetTabPadding();
    CRect r = rect;
    r.DeflateRect(pad.left, pad.top, pad.right, pad.bottom);
    TabImageList *normal = nullptr, *disabled = nullptr;
    ctrl->GetImageLists(&normal, &disabled);
    TabImageList* list = ctrl->IsTabDisabled(tab) ? disabled : normal;
    const int textWidth = dc->GetTextExtent(ctrl->GetTabText(tab)).cx;
    // An image index without a list for the tab's state is treated as no image, and the text is
    // centered alone.
    if (ctrl->GetTabImage(tab) >= 0 && list) {
        const int imageWidth = list->GetImageSize().cx;
        const int gap = ctrl->GetTabImageTextGap();
        const int content = gap + imageWidth + textWidth;
        if (content < r.Width())
            r.left += (r.Width() - content) / 2;
        DrawTabImage(ctrl, dc, tab, r, clip);
        r.left += imageWidth + gap;
    } else if (textWidth < r.Width()) {
        r.left += (r.Width() - textWidth) / 2;
    }
    // In a narrow tab the image and gap may use up all the width, which leaves nothing for the
    // text.
    if (!r.IsRectEmpty())
        DrawTabText(ctrl, dc, tab, r, clip);
}

// Relies on DrawTabContent having checked that the image index is not negative.
void TabCtrlStyle_base::DrawTabImage(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn*)
{
    TabImageList *normal = nullptr, *disabled = nullptr;
    ctrl->GetImageLists(&normal, &disabled);
    TabImageList* list = ctrl->IsTabDisabled(tab) ? disabled : normal;
    if (!list)
        return;
    const int h = list->GetImageSize().cy;
    // The + 1 puts an odd spare pixel above the image: between 3 and 20 an image 16 high starts at
    // 4, not at 3.
    list->Draw(dc, ctrl->GetTabImage(tab), POINT{rect.left, (rect.top + rect.bottom - h + 1) / 2});
}

// Sets the text color only; font and background mode are those the DC already has.
void TabCtrlStyle_base::DrawTabText(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn*)
{
    const std::string text = ctrl->GetTabText(tab);
    if (text.empty())
        return;
    dc->SetTextColor(GetTabTextColor(ctrl, tab));
    CRect r = rect;
    // DT_VCENTER works only together with DT_SINGLELINE.
    dc->DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// A button at rest gets no frame and lies flat on the strip. One that is pushed while the mouse is
// elsewhere looks the same as one that is merely hovered.
void TabCtrlStyle_base::DrawButtonFrame(TabCtrl*, CDC* dc, const CRect& rect, bool hover, bool pushed)
{
    if (!hover && !pushed)
        return;
    const int p = hover && pushed ? 22 : 30;
    FillSolid(dc, rect, MixColors(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), p));
    DrawRectFrame(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
}

void TabCtrlStyle_base::DrawButton(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed, int image,
                                   bool shifted)
{
    // The frame is filled, so it must be painted before the marker. The marker moves by a pixel
    // only while the button is pushed with the mouse over it.
    DrawButtonFrame(ctrl, dc, rect, hover, pushed);
    CRect r = rect;
    if (shifted && hover && pushed)
        r.OffsetRect(1, 1);
    DrawImageInColor(dc, r, ctrl->GetButtonImageList(), image, GetButtonMarkerColor(ctrl, hover, pushed));
}

// The button methods rely on a fixed order in the button image list: 0 close, 1 menu, 2 menu in
// partial view, 3 and 4 scroll left with and without room to scroll, 5 and 6 the same for scroll
// right.
void TabCtrlStyle_base::DrawButtonClose(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed)
{
    DrawButton(ctrl, dc, rect, hover, pushed, 0);
}
void TabCtrlStyle_base::DrawButtonMenu(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                                       bool partialView)
{
    DrawButton(ctrl, dc, rect, hover, pushed, partialView ? 2 : 1);
}
void TabCtrlStyle_base::DrawButtonScrollLeft(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                                             bool scroll)
{
    DrawButton(ctrl, dc, rect, hover, pushed, scroll ? 3 : 4);
}
void TabCtrlStyle_base::DrawButtonScrollRight(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                                              bool scroll)
{
    DrawButton(ctrl, dc, rect, hover, pushed, scroll ? 5 : 6);
}

// ---------------------------------------------------------------------------
// VS2008 client family

int TabCtrlStyle_VS2008_client_base::GetBorderWidth(TabCtrl*, ITabCtrlRecalc*) { return 0; }
CRect TabCtrlStyle_VS2008_client_base::GetCtrlAreaPadding(TabCtrl*, ITabCtrlRecalc*) { return CRect(0, 0, 3, 0); }
// These margins equal the thickness of the frame that DrawWndsAreaBack paints: five lines on a
// free side, three on the side of the tabs, where DrawCtrlAreaBack supplies the other two. Change
// them together, or the frame and the window area no longer fit.
CRect TabCtrlStyle_VS2008_client_base::GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    if (ctrl->GetCount() == 1 && ctrl->IsHideSingleTab())
        return CRect(5, 5, 5, 5);
    return isTop(ctrl) ? CRect(5, 3, 5, 5) : CRect(5, 5, 5, 3);
}
// Both layouts add 8 pixels of height, 3 + 5 or 4 + 4.
CRect TabCtrlStyle_VS2008_client_base::GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc*)
{
    return isTop(ctrl) ? CRect(6, 3, 6, 5) : CRect(6, 4, 6, 4);
}
// Only the first tab needs room for its slant, 18 pixels in a tabs area 24 high. The slant of a
// later tab reaches over its left neighbor instead, as GetTabPolygon shows.
int TabCtrlStyle_VS2008_client_base::GetTabExtraWidth(TabCtrl* ctrl, ITabCtrlRecalc*, HTAB tab)
{
    return ctrl->GetTabIndex(tab) == 0 ? GetSlantHeight(ctrl) - 6 : 0;
}
int TabCtrlStyle_VS2008_client_base::GetTabMinWidth(TabCtrl* ctrl, ITabCtrlRecalc* base)
{
    // A null base falls back to the control's defaults, so the call works from a forwarding stub
    // as well. The slant's width is added on top of that minimum.
    return (base ? base : &TabCtrl::DefaultService())->GetTabMinWidth(ctrl, nullptr) + GetSlantHeight(ctrl) - 6;
}

// Tab widths and polygons both depend on this height, so the tabs area must have its height before
// widths are calculated.
int TabCtrlStyle_VS2008_client_base::GetSlantHeight(TabCtrl* ctrl) { return ctrl->GetTabsArea().Height(); }

// Builds the slanted outline; p[1] to p[6] are its visible line and p[0] and p[7] close it at the
// open foot. A selected first tab at (0, 0, 100, 24) with the top layout rises from (2, 22) to
// (22, 2), then runs over (27, 0) and (97, 0) to (99, 2) and down to (99, 24). The slant stays at
// 45 degrees as long as the rectangle is as high as the tabs area.
void TabCtrlStyle_VS2008_client_base::GetTabPolygon(TabCtrl* ctrl, HTAB tab, const CRect& rect, bool top, POINT p[8],
                                                    CRect* inner)
{
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    int H = GetSlantHeight(ctrl);
    const bool sel = tab == ctrl->GetSelectedTab();
    const bool first = ctrl->GetTabIndex(tab) == 0;
    // An unselected tab is two rows shorter at top and bottom, so H shrinks by 4 to keep the
    // slope.
    if (!sel) {
        t += 2;
        b -= 2;
        H -= 4;
    }
    // A later tab starts inside its left neighbor: with a height of 24, 18 pixels to the left when
    // selected and 14 when not. The 4 added for an unselected first tab makes up for the smaller H
    // in the same way, so the upper end of the slant keeps its x when the selection changes.
    if (!first)
        l -= H - 6;
    else if (!sel)
        l += 4;
    if (top) {
        p[0] = sel ? POINT{l + 2, b} : POINT{l, b};
        p[1] = sel ? POINT{l + 2, b - 2} : POINT{l + 1, b - 1};
        p[2] = {l + H - 2, t + 2};
        p[3] = {l + H + 3, t};
        p[4] = {r - 3, t};
        p[5] = {r - 1, t + 2};
        p[6] = sel ? POINT{r - 1, b - 1} : POINT{r - 1, b};
        p[7] = {r - 1, b};
    } else {
        // The top shape mirrored; b - 1 stands where t stood, because the rectangle's bottom row
        // is exclusive.
        p[0] = sel ? POINT{l + 2, t} : POINT{l, t};
        p[1] = sel ? POINT{l + 2, t + 1} : POINT{l + 1, t};
        p[2] = {l + H - 2, b - 3};
        p[3] = {l + H + 3, b - 1};
        p[4] = {r - 3, b - 1};
        p[5] = {r - 1, b - 3};
        p[6] = sel ? POINT{r - 1, t} : POINT{r - 1, t - 1};
        p[7] = {r - 1, t};
    }
    // The gradient of an unselected later tab begins at its own rectangle, so the part of its
    // slant that lies over the neighbor is not filled. Hit testing passes null, as it needs only
    // the points.
    if (inner)
        *inner = CRect(!sel && !first ? rect.left : l, t, r, b);
}

// Uses the same polygon as the painting, so a click on a slant goes to the shape that is drawn
// there. If the region cannot be created, the answer is no hit.
bool TabCtrlStyle_VS2008_client_base::HitTestTab(TabCtrl* ctrl, HTAB tab, CPoint point)
{
    POINT p[8];
    GetTabPolygon(ctrl, tab, ctrl->GetTabRect(tab), isTop(ctrl), p, nullptr);
    CRgn rgn;
    return rgn.CreatePolygonRgn(p, 8, WINDING) && rgn.PtInRegion(point);
}

HTAB TabCtrlStyle_VS2008_client_base::HitTest(TabCtrl* ctrl, ITabCtrlBehavior*, CPoint point)
{
    if (!ctrl->GetTabsArea().PtInRect(point))
        return nullptr;
    // Shapes overlap, so the selected tab is asked first and the others in index order. With tabs
    // at 0 to 100 and 100 to 200 in an area 24 high, the point (98, 12) lies in both shapes; it
    // belongs to the first tab unless the second one is selected.
    HTAB sel = ctrl->GetSelectedTab();
    if (sel && HitTestTab(ctrl, sel, point))
        return sel;
    for (int i = 0; i < ctrl->GetCount(); ++i) {
        HTAB t = ctrl->GetTab(i);
        if (t != sel && HitTestTab(ctrl, t, point))
            return t;
    }
    return nullptr;
}

void TabCtrlStyle_VS2008_client_base::DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip)
{
    const bool top = isTop(ctrl);
    const bool disabled = ctrl->IsTabDisabled(tab);
    const bool selected = tab == ctrl->GetSelectedTab();
    const bool hover = tab == ctrl->GetHoverTab() && !ctrl->GetPushedTab();
    const COLORREF outline = GetTabOutlineColor(ctrl, selected, disabled);
    const COLORREF light = GetTabGradientLightColor(ctrl, selected, hover, disabled);
    const COLORREF dark = GetTabGradientDarkColor(ctrl, selected, hover, disabled);
    const COLORREF leftLine = GetTabInsideOutlineColor(ctrl, selected, hover, disabled, true);
    const COLORREF rightLine = GetTabInsideOutlineColor(ctrl, selected, hover, disabled, false);

    POINT p[8];
    CRect inner;
    GetTabPolygon(ctrl, tab, rect, top, p, &inner);
    CRgn shape;
    if (!shape.CreatePolygonRgn(p, 8, WINDING))
        return;
    // The caller's clip still applies, so the shape is cut with it rather than replacing it.
    if (clip)
        shape.CombineRgn(&shape, clip, RGN_AND);
    dc->SelectClipRgn(&shape);
    // The colors change places with the layout, because the bottom shape is the top one mirrored.
    if (!inner.IsRectEmpty())
        FillGradient(dc, inner, false, top ? light : dark, top ? dark : light);
    // The inside lines follow the outline one pixel further in, so the left side moves right and
    // the right side moves left.
    auto moved = [](POINT q, int dx) { return POINT{q.x + dx, q.y}; };
    polyline(dc, {moved(p[1], 1), moved(p[2], 1), moved(p[3], 1)}, leftLine);
    polyline(dc, {moved(p[4], -1), moved(p[5], -1), moved(p[6], -1)}, rightLine);
    // The outline needs the caller's clip back: a polygon region leaves out its right and bottom
    // boundary pixels, and with the shape still selected those parts of the line would be lost.
    dc->SelectClipRgn(clip);
    polyline(dc, {p[1], p[2], p[3], p[4], p[5], p[6]}, outline);
}

void TabCtrlStyle_VS2008_client_base::DrawTabContent(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip)
{
    // Follows the shorter shape of an unselected tab, but only on the side away from the windows.
    // With the top layout, a height of 24 and the paddings above, the content spans rows 3 to 19
    // when selected and 5 to 19 when not, so the label of the selected tab sits one pixel higher.
    CRect r = rect;
    if (tab != ctrl->GetSelectedTab()) {
        if (isTop(ctrl))
            r.top += 2;
        else
            r.bottom -= 2;
    }
    // Skips the slant of the first tab, so the content is centered in the remaining width; for
    // later tabs the style's own value is 0.
    r.left += ctrl->GetTabExtraWidth(tab);
    TabCtrlStyle_base::DrawTabContent(ctrl, dc, tab, r, clip);
}

// Draws the two lines on which the tabs stand. With a selected tab their ends bend towards the
// windows area to run into the frame from DrawWndsAreaBack; without one they go straight across.
// The selected tab must be painted after this, or the lines would cross its foot.
void TabCtrlStyle_VS2008_client_base::DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rc)
{
    FillSolid(dc, rc, GetCtrlAreaBackColor(ctrl));
    const bool none = ctrl->GetSelectedTab() == nullptr;
    const COLORREF outline = GetTabOutlineColor(ctrl, true, none);
    const COLORREF inner = GetTabInsideOutlineColor(ctrl, true, false, none, true);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    if (isTop(ctrl)) {
        if (!none) {
            polyline(dc, {{l + 1, b - 1}, {l + 2, b - 2}, {r - 3, b - 2}, {r - 1, b}}, outline);
            polyline(dc, {{l + 2, b - 1}, {r - 2, b - 1}}, inner);
        } else {
            polyline(dc, {{l, b - 2}, {r, b - 2}}, outline);
            polyline(dc, {{l, b - 1}, {r, b - 1}}, inner);
        }
    } else {
        if (!none) {
            polyline(dc, {{l + 1, t}, {l + 2, t + 1}, {r - 3, t + 1}, {r - 1, t - 1}}, outline);
            polyline(dc, {{l + 2, t}, {r - 2, t}}, inner);
        } else {
            polyline(dc, {{l, t + 1}, {r, t + 1}}, outline);
            polyline(dc, {{l, t}, {r, t}}, inner);
        }
    }
}

// With a tab selected, paints only the frame, from the outside in: outline, inside line, two dark
// lines and outline again. The pixels within the innermost line are left as they were.
void TabCtrlStyle_VS2008_client_base::DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect)
{
    if (ctrl->GetCount() == 0 || !ctrl->GetSelectedTab()) {
        TabCtrlStyle_base::DrawWndsAreaBack(ctrl, dc, rect);
        return;
    }
    const COLORREF c1 = GetTabOutlineColor(ctrl, true, false);
    const COLORREF c2 = GetTabInsideOutlineColor(ctrl, true, false, false, true);
    const COLORREF c3 = GetTabGradientDarkColor(ctrl, true, false, false);
    const COLORREF corner = GetWndsAreaBackColor(ctrl);
    const bool single = ctrl->GetCount() == 1 && ctrl->IsHideSingleTab();
    const bool top = isTop(ctrl);
    CRect r = rect;
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    if (single) {
        CPen pen(PS_SOLID, 1, c1);
        CPen* old = dc->SelectObject(&pen);
        DrawBeveledFrame(dc, r, 2);
        dc->SelectObject(old);
        // The beveled corners cut off three pixels each, which no line covers, so they get the
        // background color here.
        setPixels(dc,
                  {{l, t},
                   {l + 1, t},
                   {l, t + 1},
                   {rr - 1, t},
                   {rr - 2, t},
                   {rr - 1, t + 1},
                   {l, b - 1},
                   {l + 1, b - 1},
                   {l, b - 2},
                   {rr - 1, b - 1},
                   {rr - 2, b - 1},
                   {rr - 1, b - 2}},
                  corner);
        // Moves r to the innermost line; the other lines are then drawn by growing it outwards.
        // Four pixels plus the line itself give the padding of 5.
        r.DeflateRect(4, 4, 4, 4);
    } else if (top) {
        polyline(dc, {{l, t}, {l, b - 3}, {l + 2, b - 1}, {rr - 3, b - 1}, {rr - 1, b - 3}, {rr - 1, t - 1}}, c1);
        setPixels(dc, {{l, b - 1}, {l + 1, b - 1}, {l, b - 2}, {rr - 1, b - 1}, {rr - 2, b - 1}, {rr - 1, b - 2}},
                  corner);
        // Two rows are enough at the top, because the outline and inside line of that side belong
        // to DrawCtrlAreaBack.
        r.DeflateRect(4, 2, 4, 4);
    } else {
        polyline(dc, {{l, b - 1}, {l, t + 2}, {l + 2, t}, {rr - 3, t}, {rr - 1, t + 2}, {rr - 1, b}}, c1);
        setPixels(dc, {{l, t}, {l + 1, t}, {l, t + 1}, {rr - 1, t}, {rr - 2, t}, {rr - 1, t + 1}}, corner);
        r.DeflateRect(4, 4, 4, 2);
    }
    // In a very small area only the outer outline and its corners are painted.
    if (r.IsRectEmpty())
        return;
    DrawRectFrame(dc, r, c1);
    r.InflateRect(1, 1);
    DrawRectFrame(dc, r, c3);
    r.InflateRect(1, 1);
    DrawRectFrame(dc, r, c3);
    if (single) {
        r.InflateRect(1, 1);
        DrawRectFrame(dc, r, c2);
    } else if (top) {
        // Grows r on three sides for the inside line. It is drawn in pieces that stop short of the
        // lower corners, because the pixels there belong to the diagonal of the outer outline.
        r.DeflateRect(-1, 0, -1, -1);
        polyline(dc, {{r.left, r.top}, {r.left, r.bottom - 1}}, c2);
        polyline(dc, {{r.left + 1, r.bottom - 1}, {r.right - 1, r.bottom - 1}}, c2);
        polyline(dc, {{r.right - 1, r.bottom - 2}, {r.right - 1, r.top - 1}}, c2);
    } else {
        r.DeflateRect(-1, -1, -1, 0);
        polyline(dc, {{r.left, r.bottom - 1}, {r.left, r.top}}, c2);
        polyline(dc, {{r.left + 1, r.top}, {r.right - 1, r.top}}, c2);
        polyline(dc, {{r.right - 1, r.top + 1}, {r.right - 1, r.bottom}}, c2);
    }
}

// ---------------------------------------------------------------------------
// The four schemes

namespace {

// The tables below fill this by position, so a field that is moved or added must be moved or added
// in all four of them.
struct Scheme {
    COLORREF outlineSel, outlineOther;
    COLORREF innerSelHover, innerDisabled, innerLeft, innerRight;
    COLORREF lightSel, lightHover, lightDisabled, lightNormal;
    COLORREF darkSel, darkHover, darkDisabled, darkNormal;
};

// Selected wins over disabled and disabled over hover, so a disabled tab does not light up under
// the mouse.
COLORREF pick(bool selected, bool hover, bool disabled, COLORREF sel, COLORREF hov, COLORREF dis, COLORREF normal)
{
    if (selected)
        return sel;
    if (disabled)
        return dis;
    if (hover)
        return hov;
    return normal;
}

// Built on the first call from the system colors of that moment and kept from then on; the other
// schemes are fixed values.
const Scheme& classic()
{
    static const Scheme s = {
        GetSysColor(COLOR_BTNSHADOW),   GetSysColor(COLOR_BTNSHADOW),   GetSysColor(COLOR_WINDOW),
        GetSysColor(COLOR_BTNFACE),     GetSysColor(COLOR_BTNFACE),     GetSysColor(COLOR_BTNFACE),
        GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_BTNFACE),
        GetSysColor(COLOR_BTNFACE),     GetSysColor(COLOR_BTNFACE),     GetSysColor(COLOR_3DHIGHLIGHT),
        GetSysColor(COLOR_BTNFACE),     GetSysColor(COLOR_BTNFACE)};
    return s;
}
// In this table as in the others, the light and dark colors for disabled are equal, which makes a
// disabled tab flat. A hovered, unselected, enabled tab runs from RGB(247, 252, 254) to RGB(129,
// 208, 241).
const Scheme kBlue = {RGB(105, 161, 191), RGB(145, 150, 162), kWhite,
                      RGB(140, 171, 204), RGB(242, 250, 255), RGB(140, 171, 204),
                      RGB(252, 253, 254), RGB(247, 252, 254), RGB(207, 223, 237),
                      RGB(236, 245, 252), RGB(210, 230, 250), RGB(129, 208, 241),
                      RGB(207, 223, 237), RGB(152, 180, 210)};
const Scheme kSilver = {RGB(147, 145, 176),
                        RGB(157, 157, 161),
                        kWhite,
                        RGB(172, 171, 196),
                        kWhite,
                        RGB(172, 171, 196),
                        RGB(247, 247, 253),
                        RGB(247, 247, 253),
                        RGB(203, 205, 217),
                        RGB(234, 235, 240),
                        RGB(225, 226, 236),
                        RGB(182, 185, 201),
                        RGB(203, 205, 217),
                        RGB(172, 171, 196)};
const Scheme kOlive = {RGB(147, 160, 112),
                       RGB(172, 168, 153),
                       kWhite,
                       RGB(165, 179, 133),
                       kWhite,
                       RGB(165, 179, 133),
                       RGB(250, 251, 247),
                       RGB(245, 247, 240),
                       RGB(208, 217, 181),
                       RGB(241, 244, 233),
                       RGB(173, 190, 126),
                       RGB(197, 210, 165),
                       RGB(208, 217, 181),
                       RGB(165, 179, 133)};

COLORREF outlineOf(const Scheme& s, bool selected) { return selected ? s.outlineSel : s.outlineOther; }
// The side matters only for a plain tab; selected, hovered and disabled tabs use one color on both
// sides.
COLORREF innerOf(const Scheme& s, bool selected, bool hover, bool disabled, bool left)
{
    if (selected || (hover && !disabled))
        return s.innerSelHover;
    if (disabled)
        return s.innerDisabled;
    return left ? s.innerLeft : s.innerRight;
}
COLORREF lightOf(const Scheme& s, bool selected, bool hover, bool disabled)
{
    return pick(selected, hover, disabled, s.lightSel, s.lightHover, s.lightDisabled, s.lightNormal);
}
COLORREF darkOf(const Scheme& s, bool selected, bool hover, bool disabled)
{
    return pick(selected, hover, disabled, s.darkSel, s.darkHover, s.darkDisabled, s.darkNormal);
}

} // namespace

// The stronger fill needs both hover and pushed; either one alone gives the paler fill, and
// neither paints nothing.
void DrawWarmButtonFrame(CDC* dc, const CRect& rect, bool hover, bool pushed, COLORREF frame)
{
    if (!hover && !pushed)
        return;
    FillSolid(dc, rect, hover && pushed ? RGB(255, 182, 115) : RGB(255, 227, 173));
    DrawRectFrame(dc, rect, frame);
}

// Generates the four color methods of one scheme class. The scheme argument is pasted into each
// body and evaluated at every call, so classic() runs when a color is asked for and not at
// startup.
#define MIRTAL_SCHEME(Class, scheme)                                                                                   \
    COLORREF Class::GetTabOutlineColor(TabCtrl*, bool selected, bool) { return outlineOf(scheme, selected); }          \
    COLORREF Class::GetTabInsideOutlineColor(TabCtrl*, bool selected, bool hover, bool disabled, bool left)            \
    {                                                                                                                  \
        return innerOf(scheme, selected, hover, disabled, left);                                                       \
    }                                                                                                                  \
    COLORREF Class::GetTabGradientLightColor(TabCtrl*, bool selected, bool hover, bool disabled)                       \
    {                                                                                                                  \
        return lightOf(scheme, selected, hover, disabled);                                                             \
    }                                                                                                                  \
    COLORREF Class::GetTabGradientDarkColor(TabCtrl*, bool selected, bool hover, bool disabled)                        \
    {                                                                                                                  \
        return darkOf(scheme, selected, hover, disabled);                                                              \
    }

MIRTAL_SCHEME(TabCtrlStyle_VS2008_client_classic, classic())
MIRTAL_SCHEME(TabCtrlStyle_VS2008_client_blue, kBlue)
MIRTAL_SCHEME(TabCtrlStyle_VS2008_client_silver, kSilver)
MIRTAL_SCHEME(TabCtrlStyle_VS2008_client_olive, kOlive)
#undef MIRTAL_SCHEME

void TabCtrlStyle_VS2008_client_silver::DrawButtonFrame(TabCtrl*, CDC* dc, const CRect& rect, bool hover, bool pushed)
{
    DrawWarmButtonFrame(dc, rect, hover, pushed, RGB(74, 73, 107));
}

// Replaces the base frame in the system highlight color, as the silver scheme does; the two differ
// only in the frame color.
void TabCtrlStyle_VS2008_client_olive::DrawButtonFrame(TabCtrl*, CDC* dc, const CRect& rect, bool hover, bool pushed)
{
    DrawWarmButtonFrame(dc, rect, hover, pushed, RGB(118, 128, 95));
}
