// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The other tab style families: the flat VS2003 look, the VS2008 bars with
// straight gradient tabs, and the dark-blue VS2010 look. Each differs from
// TabCtrlStyle_base in the operations it overrides here.
#include "controls/TabCtrlStyle.h"

// --- VS2003

class TabCtrlStyle_VS2003_base : public TabCtrlStyle_base, public TabCtrlRecalcStub {
public:
    // The style is its own recalculation manager: the class also inherits TabCtrlRecalcStub, so
    // the returned pointer refers to a base part of this same object. It is valid only as long as
    // the style lives and must not be deleted separately. Padding and border overrides in the
    // derived classes are reached through it by virtual dispatch.
    ITabCtrlRecalc* GetRecalcManager() override { return this; }
    COLORREF GetCtrlAreaBackColor(TabCtrl* ctrl) override;
    COLORREF GetTabTextColor(TabCtrl* ctrl, HTAB tab) override;
    COLORREF GetButtonMarkerColor(TabCtrl* ctrl, bool hover, bool pushed) override;
    void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override;
    // The four image methods from here to DrawButtonScrollRight are not overridden again by the
    // VS2003 classes below. The custom1 styles therefore run these same bodies, and
    // ShiftsPushedImage is the hook that lets them differ.
    void DrawButtonClose(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override;
    void DrawButtonMenu(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed, bool partialView) override;
    void DrawButtonScrollLeft(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed, bool scroll) override;
    void DrawButtonScrollRight(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed,
                               bool scroll) override;

protected:
    // The custom1 styles draw their button images in place.
    virtual bool ShiftsPushedImage() const { return true; }
};

// Adds a tab border, a windows area background and its padding to the shared VS2003 colours and
// buttons. GetBorderWidth is not overridden here, so it still comes from the inherited stub,
// unlike in the bars style.
class TabCtrlStyle_VS2003_client : public TabCtrlStyle_VS2003_base {
public:
    COLORREF GetTabBorderColor(TabCtrl* ctrl) override;
    void DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;
    void DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    CRect GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
};

class TabCtrlStyle_VS2003_client_custom1 : public TabCtrlStyle_VS2003_client {
public:
    // The qualified call is not dispatched virtually. It skips the frame of
    // TabCtrlStyle_VS2003_base and runs the common one. Without the qualifier the call would come
    // back to this method and recurse without end.
    void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override
    {
        TabCtrlStyle_base::DrawButtonFrame(ctrl, dc, rect, hover, pushed);
    }

protected:
    bool ShiftsPushedImage() const override { return false; }
};

// Leaves the windows area methods alone, so both its background and its padding are the inherited
// ones. Only the strip, the tabs and the border differ from the VS2003 base.
class TabCtrlStyle_VS2003_bars : public TabCtrlStyle_VS2003_base {
public:
    COLORREF GetTabBorderColor(TabCtrl* ctrl) override;
    void DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;
    // Both arguments are ignored: the border is zero whatever the control's state, and the custom1
    // variant below inherits that.
    int GetBorderWidth(TabCtrl*, ITabCtrlRecalc*) override { return 0; }
    CRect GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
};

// Unlike its parent, this variant also paints the windows area and sets its padding. Tab
// backgrounds and tab padding still come from TabCtrlStyle_VS2003_bars.
class TabCtrlStyle_VS2003_bars_custom1 : public TabCtrlStyle_VS2003_bars {
public:
    COLORREF GetTabBorderColor(TabCtrl* ctrl) override;
    // Goes past the VS2003 frame straight to the common one, as the client custom1 style does. The
    // two classes have no custom1 ancestor in common, so a change to one must be repeated in the
    // other.
    void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override
    {
        TabCtrlStyle_base::DrawButtonFrame(ctrl, dc, rect, hover, pushed);
    }
    void DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    CRect GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;

protected:
    bool ShiftsPushedImage() const override { return false; }
};

// --- VS2008 bars

class TabCtrlStyle_VS2008_bars_base : public TabCtrlStyle_base, public TabCtrlRecalcStub {
public:
    ITabCtrlRecalc* GetRecalcManager() override { return this; }
    // The three colour methods are pure virtual, which keeps this class and the custom1 base below
    // abstract. A colour scheme has to supply all three before it can be instantiated.
    virtual COLORREF GetTabOutlineColor(TabCtrl* ctrl, bool hot) = 0;
    virtual COLORREF GetTabGradientLightColor(TabCtrl* ctrl, bool hover, bool disabled) = 0;
    virtual COLORREF GetTabGradientDarkColor(TabCtrl* ctrl, bool hover, bool disabled) = 0;

    COLORREF GetTabTextColor(TabCtrl* ctrl, HTAB tab) override;
    void DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    void DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;
    void DrawTabContent(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;
    int GetBorderWidth(TabCtrl*, ITabCtrlRecalc*) override { return 0; }
    CRect GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;

protected:
    // The row of the strip's line, counted from the windows area side.
    virtual int StripLineOffset() const { return 2; }
};

// Reworks the strip and windows area geometry but leaves the colours open, so each scheme can be
// built on either this base or the plain one.
class TabCtrlStyle_VS2008_bars_custom1_base : public TabCtrlStyle_VS2008_bars_base {
public:
    void DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    CRect GetCtrlAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;
    CRect GetWndsAreaPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;

protected:
    // Offset 0 puts the line in the row nearest the windows area, where the plain bars keep it at
    // offset 2.
    int StripLineOffset() const override { return 0; }
};

// Declares one concrete scheme on the chosen base. The macro holds declarations only, so each
// generated class needs its own out-of-line definitions of these four methods. The closing
// semicolon is part of the macro, which is why the uses below have none.
#define MIRTAL_VS2008_BARS(Name, Base, OwnFrame)                                                                       \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        COLORREF GetTabOutlineColor(TabCtrl* ctrl, bool hot) override;                                                 \
        COLORREF GetTabGradientLightColor(TabCtrl* ctrl, bool hover, bool disabled) override;                          \
        COLORREF GetTabGradientDarkColor(TabCtrl* ctrl, bool hover, bool disabled) override;                           \
        void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override;             \
    };
// Four schemes on two bases give eight classes. The base decides the geometry:
// TabCtrlStyle_VS2008_bars_blue gets StripLineOffset 2, while
// TabCtrlStyle_VS2008_bars_blue_custom1 gets 0.
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_classic, TabCtrlStyle_VS2008_bars_base, false)
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_blue, TabCtrlStyle_VS2008_bars_base, false)
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_silver, TabCtrlStyle_VS2008_bars_base, true)
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_olive, TabCtrlStyle_VS2008_bars_base, true)
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_classic_custom1, TabCtrlStyle_VS2008_bars_custom1_base, false)
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_blue_custom1, TabCtrlStyle_VS2008_bars_custom1_base, false)
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_silver_custom1, TabCtrlStyle_VS2008_bars_custom1_base, true)
MIRTAL_VS2008_BARS(TabCtrlStyle_VS2008_bars_olive_custom1, TabCtrlStyle_VS2008_bars_custom1_base, true)
#undef MIRTAL_VS2008_BARS

// --- VS2010

class TabCtrlStyle_VS2010_common : public TabCtrlStyle_base, public TabCtrlRecalcStub {
public:
    ITabCtrlRecalc* GetRecalcManager() override { return this; }
    COLORREF GetCtrlAreaBackColor(TabCtrl* ctrl) override;
    COLORREF GetEmptyWndsAreaBackColor(TabCtrl* ctrl) override;
    COLORREF GetTabTextColor(TabCtrl* ctrl, HTAB tab) override;
    COLORREF GetButtonMarkerColor(TabCtrl* ctrl, bool hover, bool pushed) override;
    void DrawButtonFrame(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool hover, bool pushed) override;
    void DrawCtrlAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    int GetBorderWidth(TabCtrl*, ITabCtrlRecalc*) override { return 0; }
    // CRect takes left, top, right, bottom, so this reserves 3 on the right only. The client and
    // bars styles both inherit it.
    CRect GetCtrlAreaPadding(TabCtrl*, ITabCtrlRecalc*) override { return CRect(0, 0, 3, 0); }
};

class TabCtrlStyle_VS2010_client : public TabCtrlStyle_VS2010_common {
public:
    // This method and DrawTabBackEx receive the state as plain flags instead of a tab handle, so a
    // derived style can replace the painting without querying the control for it.
    virtual void DrawWndsAreaEdges(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool top, bool active);
    virtual void DrawTabBackEx(TabCtrl* ctrl, CDC* dc, const CRect& rect, bool top, bool active, bool selected,
                               bool hover);
    void DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;
    void DrawWndsAreaBack(TabCtrl* ctrl, CDC* dc, const CRect& rect) override;
    // Pads the windows area by 4 at the top and 4 at the bottom, with nothing at the sides.
    CRect GetWndsAreaPadding(TabCtrl*, ITabCtrlRecalc*) override { return CRect(0, 4, 0, 4); }
    CRect GetTabPadding(TabCtrl* ctrl, ITabCtrlRecalc* base) override;

protected:
    // Whether the look is the active one (custom1 always, custom2 never).
    virtual bool LooksActive(TabCtrl* ctrl) { return ctrl->IsActive(); }
};

// Overriding LooksActive is enough to fix the look, because the painting code is inherited and the
// call is virtual. The control's IsActive is no longer consulted through it.
class TabCtrlStyle_VS2010_client_custom1 : public TabCtrlStyle_VS2010_client {
protected:
    bool LooksActive(TabCtrl*) override { return true; }
};

class TabCtrlStyle_VS2010_client_custom2 : public TabCtrlStyle_VS2010_client {
protected:
    bool LooksActive(TabCtrl*) override { return false; }
};

// Has no active or inactive variants, as LooksActive belongs to the client branch only.
class TabCtrlStyle_VS2010_bars : public TabCtrlStyle_VS2010_common {
public:
    void DrawTabBack(TabCtrl* ctrl, CDC* dc, HTAB tab, const CRect& rect, CRgn* clip) override;
    // Gives 5 on the left and right and 2 above and below, so 10 across and 4 down in total.
    CRect GetTabPadding(TabCtrl*, ITabCtrlRecalc*) override { return CRect(5, 2, 5, 2); }
};
