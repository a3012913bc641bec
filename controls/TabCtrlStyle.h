// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// Tab styles: stateless objects that tell a TabCtrl how to paint, how large
// its parts are and which tab lies under the mouse. TabCtrlStyle_base draws
// plain tabs in system colours; the VS2008 client family draws slanted tabs
// with gradients in four colour schemes, silver being the main window's.
#include "controls/TabCtrl.h"

// Forward every size to the control's defaults; a style overrides what differs.
class TabCtrlRecalcStub : public ITabCtrlRecalc {
    // A caller may pass the next handler as b; with null the control's own default service stands
    // in. The methods below then hand on nullptr as their base, so b itself is not passed further
    // down and each call here forwards just one step.
    static ITabCtrlRecalc* fwd(ITabCtrlRecalc* b) { return b ? b : &TabCtrl::DefaultService(); }

public:
    int GetBorderWidth(TabCtrl* c, ITabCtrlRecalc* b) override { return fwd(b)->GetBorderWidth(c, nullptr); }
    CRect GetCtrlAreaPadding(TabCtrl* c, ITabCtrlRecalc* b) override { return fwd(b)->GetCtrlAreaPadding(c, nullptr); }
    CRect GetWndsAreaPadding(TabCtrl* c, ITabCtrlRecalc* b) override { return fwd(b)->GetWndsAreaPadding(c, nullptr); }
    CRect GetTabHorzMargin(TabCtrl* c, ITabCtrlRecalc* b) override { return fwd(b)->GetTabHorzMargin(c, nullptr); }
    CRect GetTabPadding(TabCtrl* c, ITabCtrlRecalc* b) override { return fwd(b)->GetTabPadding(c, nullptr); }
    int GetTabImageTextGap(TabCtrl* c, ITabCtrlRecalc* b) override { return fwd(b)->GetTabImageTextGap(c, nullptr); }
    // The tab goes through unchanged, so a style may give single tabs different widths.
    int GetTabExtraWidth(TabCtrl* c, ITabCtrlRecalc* b, HTAB t) override
    {
        return fwd(b)->GetTabExtraWidth(c, nullptr, t);
    }
    int GetTabMinWidth(TabCtrl* c, ITabCtrlRecalc* b) override { return fwd(b)->GetTabMinWidth(c, nullptr); }
    CRect GetButtonScrollLeftHorzMargin(TabCtrl* c, ITabCtrlRecalc* b) override
    {
        return fwd(b)->GetButtonScrollLeftHorzMargin(c, nullptr);
    }
    CRect GetButtonScrollRightHorzMargin(TabCtrl* c, ITabCtrlRecalc* b) override
    {
        return fwd(b)->GetButtonScrollRightHorzMargin(c, nullptr);
    }
    CRect GetButtonMenuHorzMargin(TabCtrl* c, ITabCtrlRecalc* b) override
    {
        return fwd(b)->GetButtonMenuHorzMargin(c, nullptr);
    }
    CRect GetButtonCloseHorzMargin(TabCtrl* c, ITabCtrlRecalc* b) override
    {
        return fwd(b)->GetButtonCloseHorzMargin(c, nullptr);
    }
};

// The same forwarding for the mouse: a derived style replaces the hit test or the cursor alone and
// inherits the default for the other.
class TabCtrlBehaviorStub : public ITabCtrlBehavior {
    // The same DefaultService object serves here and in TabCtrlRecalcStub; the conversion picks
    // the interface that is needed.
    static ITabCtrlBehavior* fwd(ITabCtrlBehavior* b) { return b ? b : &TabCtrl::DefaultService(); }

public:
    HTAB HitTest(TabCtrl* c, ITabCtrlBehavior* b, CPoint p) override { return fwd(b)->HitTest(c, nullptr, p); }
    bool SetCursor(TabCtrl* c, ITabCtrlBehavior* b) override { return fwd(b)->SetCursor(c, nullptr); }
};

// A style that is also its own draw manager, so whoever holds that pointer depends on the style
// object staying alive. Colours and the parts of a tab are separate virtual methods, which lets a
// derived style change one shade or one layer and keep the rest of the painting.
class TabCtrlStyle_base : public ITabCtrlStyle, public TabCtrlDraw {
public:
    TabCtrlDraw* GetDrawManager() override { return this; }
    // Null means that this style brings no sizes of its own. A derived class that does must return
    // itself here as well as override the sizes, or its overrides cannot be reached through this
    // getter.
    ITabCtrlRecalc* GetRecalcManager() override { return nullptr; }
    ITabCtrlBehavior* GetBehaviorManager() override { return nullptr; }
    ITabCtrlToolTip* GetToolTipManager() override { return nullptr; }

    // Ask for colours through these methods rather than reading system colours in drawing code, so
    // that an override in a derived style takes effect wherever that colour is used.
    virtual COLORREF GetBorderColor(TabCtrl* ctrl);
    virtual COLORREF GetTabBorderColor(TabCtrl* ctrl);
    virtual COLORREF GetCtrlAreaBackColor(TabCtrl* ctrl);
    virtual COLORREF GetWndsAreaBackColor(TabCtrl* ctrl);
    virtual COLORREF GetTabSelectedBackColor(TabCtrl* ctrl);
    virtual COLORREF GetTabTextColor(TabCtrl* ctrl, HTAB tab);
    virtual COLORREF GetButtonMarkerColor(TabCtrl* ctrl, bool hover, bool pushed);
    virtual COLORREF GetTabsJoinColor(TabCtrl* ctrl);
    virtual COLORREF GetEmptyWndsAreaBackColor(TabCtrl* ctrl);
    // The back, content, image and text hooks share one signature: rect is the area to paint and
    // clip is the region that the caller handed to DrawTab or to the hook.
    virtual void DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip);
    virtual void DrawTabContent(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip);
    virtual void DrawTabImage(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip);
    virtual void DrawTabText(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip);
    // Kept apart from the button's image, so a colour scheme can replace the frame alone, as
    // silver and olive do below.
    virtual void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed);

    void DrawBorder(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawTab(TabCtrl* ctrl, CDC* dc, HTAB tab, CRgn* clip) override;
    void DrawButtonClose(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override;
    void DrawButtonMenu(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed, bool partialView) override;
    void DrawButtonScrollLeft(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed, bool scroll) override;
    void DrawButtonScrollRight(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                               bool scroll) override;
    void DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;

protected:
    // A button's frame and its image (1 pixel right and down when shifted).
    void DrawButton(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed, int image,
                    bool shifted = false);
};

// Joins three bases: the painting, the sizes and the mouse handling. Sizes and behaviour that are
// not overridden here fall through to the stubs and from there to the control's defaults. The
// class stays abstract until a scheme supplies the four colour methods.
class TabCtrlStyle_VS2008_client_base : public TabCtrlStyle_base, public TabCtrlRecalcStub, public TabCtrlBehaviorStub {
public:
    // Returning this replaces the inherited null and makes the size overrides below visible to the
    // control. The pointer refers to the TabCtrlRecalcStub part of the object, whose address may
    // differ from that of the style, so let the compiler convert between them and do not
    // reinterpret it.
    ITabCtrlRecalc* GetRecalcManager() override { return this; }
    ITabCtrlBehavior* GetBehaviorManager() override { return this; }

    // These four methods are all that a scheme has to supply. The flags describe the tab's state
    // rather than naming the tab, so a scheme needs no lookup in the control to choose a shade.
    virtual COLORREF GetTabOutlineColor(TabCtrl* ctrl, bool selected, bool disabled) = 0;
    virtual COLORREF GetTabInsideOutlineColor(TabCtrl* ctrl, bool selected, bool hover, bool disabled,
                                              bool leftSide) = 0;
    virtual COLORREF GetTabGradientLightColor(TabCtrl* ctrl, bool selected, bool hover, bool disabled) = 0;
    virtual COLORREF GetTabGradientDarkColor(TabCtrl* ctrl, bool selected, bool hover, bool disabled) = 0;

    bool IsStraightOrder(TabCtrl*) override { return false; }
    void DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;
    void DrawTabContent(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;

    // These overrides receive a base as the stubs do. A size not listed here, such as
    // GetTabImageTextGap, still comes from TabCtrlRecalcStub.
    int GetBorderWidth(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    int GetTabExtraWidth(TabCtrl* ctrl, ITabCtrlRecalc* base, HTAB tab) override;
    int GetTabMinWidth(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    // Replaces the stub's forwarding because a slanted tab does not fill its rectangle, so a plain
    // rectangle test would not match what is painted.
    HTAB HitTest(TabCtrl* ctrl, ITabCtrlBehavior* base, CPoint point) override;

    // The height of the tabs area, the run of a tab's slanted side.
    int GetSlantHeight(TabCtrl* ctrl);
    // The eight outline points of a tab and the rectangle its gradient fills.
    void GetTabPolygon(TabCtrl* ctrl, HTAB tab, const CRect& rect, bool top, POINT pts[8], CRect* inner);
    // Answers for one given tab, while HitTest has to find the tab among all of them.
    bool HitTestTab(TabCtrl* ctrl, HTAB tab, CPoint point);
};

// Holds colours only. Shape, sizes and hit test are inherited, and the button frame remains that
// of TabCtrlStyle_base.
class TabCtrlStyle_VS2008_client_classic : public TabCtrlStyle_VS2008_client_base {
public:
    COLORREF GetTabOutlineColor(TabCtrl*, bool selected, bool disabled) override;
    COLORREF GetTabInsideOutlineColor(TabCtrl*, bool selected, bool hover, bool disabled, bool leftSide) override;
    COLORREF GetTabGradientLightColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
    COLORREF GetTabGradientDarkColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
};

// Differs from the classic scheme in nothing but the results of the four colour methods; it has no
// button frame of its own either.
class TabCtrlStyle_VS2008_client_blue : public TabCtrlStyle_VS2008_client_base {
public:
    COLORREF GetTabOutlineColor(TabCtrl*, bool selected, bool disabled) override;
    COLORREF GetTabInsideOutlineColor(TabCtrl*, bool selected, bool hover, bool disabled, bool leftSide) override;
    COLORREF GetTabGradientLightColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
    COLORREF GetTabGradientDarkColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
};

// Besides the four colours this scheme overrides the button frame, which reaches the buttons by
// virtual dispatch and needs no change to the button methods.
class TabCtrlStyle_VS2008_client_silver : public TabCtrlStyle_VS2008_client_base {
public:
    COLORREF GetTabOutlineColor(TabCtrl*, bool selected, bool disabled) override;
    COLORREF GetTabInsideOutlineColor(TabCtrl*, bool selected, bool hover, bool disabled, bool leftSide) override;
    COLORREF GetTabGradientLightColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
    COLORREF GetTabGradientDarkColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
    void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override;
};

// Built like silver: four colours and a button frame. DrawWarmButtonFrame below takes the frame
// colour as a parameter, so both schemes can share it.
class TabCtrlStyle_VS2008_client_olive : public TabCtrlStyle_VS2008_client_base {
public:
    COLORREF GetTabOutlineColor(TabCtrl*, bool selected, bool disabled) override;
    COLORREF GetTabInsideOutlineColor(TabCtrl*, bool selected, bool hover, bool disabled, bool leftSide) override;
    COLORREF GetTabGradientLightColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
    COLORREF GetTabGradientDarkColor(TabCtrl*, bool selected, bool hover, bool disabled) override;
    void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override;
};

// The frame of the silver and olive buttons: a warm fill in the frame colour.
void DrawWarmButtonFrame(CDC* dc, const CRect& rect, bool hover, bool pushed, COLORREF frame);
