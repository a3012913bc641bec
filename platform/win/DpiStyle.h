// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The toolkit's style with the sizes of check boxes and radio buttons (the box or
// circle and the gap to the caption) kept in step with the dots per inch the window
// layer lays windows out for. On a display the two are the same and nothing changes;
// where a test gives the layer another display (win::SetDisplayOverride), captions
// beside a box are measured as that display shows them.
#include <QProxyStyle>

namespace win::detail {

class DpiStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace win::detail
