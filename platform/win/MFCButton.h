// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The image button with text (CMFCButton): a push button with a picture
// beside its text and a face colour of its own. A template's check box
// or radio button taken over by it becomes a push button that stays down
// while checked (radio buttons uncheck the others of their group); it reports
// BN_CLICKED as a button does.
#include "platform/win/Button.h"

class CMFCButton : public CButton {
public:
    // The picture (a bitmap resource) and the one shown while the button is down or checked.
    void SetImage(UINT bitmapId, UINT pressedBitmapId = 0, UINT disabledBitmapId = 0);
    void SetFaceColor(COLORREF colour, BOOL redraw = TRUE);

    bool AcceptsWidget(const QWidget* widget) const override;

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
};
