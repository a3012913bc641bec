// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/DpiStyle.h"

#include "platform/win/Display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace win::detail {

// Rescales the sizes of check box and radio button parts from the toolkit's dots per inch to those
// CurrentDisplay reports, and hands back the base style's value for other metrics. A 20 pixel
// indicator with the toolkit at 96 and the layer at 144 becomes 30.
int DpiStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: {
        // The style sized it for the toolkit's dots per inch.
        const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
        const double toolkitDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
        const int layerDpi = CurrentDisplay().dpiX;
        // A zero on the toolkit's side would divide by zero below. The toolkit's value is rounded
        // before the comparison because the layer's is whole: 95.9 counts as 96.
        if (toolkitDpi <= 0 || layerDpi <= 0 || std::lround(toolkitDpi) == layerDpi)
            return base;
        return int(std::lround(base * layerDpi / toolkitDpi));
    }
    default: return base;
    }
}

} // namespace win::detail
