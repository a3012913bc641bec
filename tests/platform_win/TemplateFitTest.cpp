// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Every dialog of the program, made from its template as the window layer makes
// it: each caption must show whole in its control's font, each shown control
// must lie inside its window, and each window must fit the screen (1280 x 1024
// at 96 dpi, 1920 x 1080 and a laptop's 1366 x 768 at 120 dpi).
#include "platform/win/Dialog.h"
#include "platform/win/Display.h"
#include "platform/win/Resources.h"
#include "tests/common/CaptionFit.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace templatefittest {

constexpr UINT kHost = 9951;

// Windows that size and place their controls (and set their fonts) in code, so
// their templates are only a start: their own tests measure them as shown.
// 130 the music page, 183 the timer, 260 square identification, 294 computer
// cards, 304 the markers' timer bar.
const std::set<UINT> kLaidOutInCode = {130, 183, 260, 294, 304};
// Windows whose size their code sets for a screen they would not fit (measured as
// shown on it by their own tests): 102 the main window (placed at 1024 x 730 or maximised), 239 and 251 the
// music and playlist managers (a page larger than the screen takes its size), 394
// the hotkeys view (its height at most the screen's).
const std::set<UINT> kSizedInCode = {102, 239, 251, 394};

struct Registered {
    Registered()
    {
        win::AddResourceScript(R"rc(
9951 DIALOGEX 0, 0, 800, 600
STYLE DS_SETFONT | WS_POPUP
FONT 8, "MS Shell Dlg"
BEGIN
END
)rc");
    }
};

struct Fault {
    UINT dialog = 0;
    int control = 0;
    std::string text;
    std::string what;
};

std::string Show(const std::vector<Fault>& faults)
{
    std::ostringstream out;
    for (const Fault& f : faults)
        out << "dialog " << f.dialog << ", control " << f.control << " \"" << f.text << "\": " << f.what << "\n";
    return out.str();
}

// At 96 dpi, and at 120 dpi where dialog units and fonts both grow.
class TemplateFitTest : public ::testing::TestWithParam<win::DisplayMetrics> {
protected:
    void TearDown() override { win::SetDisplayOverride(std::nullopt); }
};

TEST_P(TemplateFitTest, EveryCaptionShowsWholeAndEveryControlLiesInsideItsWindowOnTheScreen)
{
    static Registered registered;
    const win::DisplayMetrics display = GetParam();
    win::SetDisplayOverride(display);
    CDialog host;
    ASSERT_TRUE(host.Create(kHost));
    std::vector<Fault> faults;
    int measured = 0;
    const std::vector<UINT> ids = win::DialogTemplateIds();
    ASSERT_GT(ids.size(), 40u);
    for (UINT id : ids) {
        const win::DialogTemplate* t = win::FindDialogTemplate(id);
        const bool child = (t->style & WS_CHILD) != 0;
        CDialog dlg;
        if (!dlg.Create(id, child ? &host : nullptr)) {
            faults.push_back({id, 0, t->caption, "is not made"});
            continue;
        }
        CRect client;
        dlg.GetClientRect(client);
        CRect outer;
        dlg.GetWindowRect(outer);
        const bool sizedForSmallScreen = kSizedInCode.count(id) && display.height < 1024;
        if (!child && !sizedForSmallScreen && (outer.Width() > display.width || outer.Height() > display.height - 30))
            faults.push_back({id, 0, t->caption,
                              "is " + std::to_string(outer.Width()) + " x " + std::to_string(outer.Height()) + " px"});
        if (kLaidOutInCode.count(id)) {
            dlg.DestroyWindow();
            continue;
        }
        for (const win::DialogItemTemplate& item : t->items) {
            if (!(item.style & WS_VISIBLE))
                continue;
            // The control of the item (static texts share an id: found by place).
            const CRect r = win::DialogRectToPixels(item.x, item.y, item.cx, item.cy);
            QWidget* w = nullptr;
            for (QWidget* c : dlg.widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c->geometry().topLeft() == QPoint(r.left, r.top) && c->width() == r.Width()) {
                    w = c;
                    break;
                }
            // A combo box's template height holds its list: the control's own counts.
            const QRect shown = w ? w->geometry() : QRect(r.left, r.top, r.Width(), r.Height());
            if (shown.left() < 0 || shown.top() < 0 || shown.right() >= client.right + 1 ||
                shown.bottom() >= client.bottom + 1)
                faults.push_back({id, item.id, item.text, "lies outside the window"});
            if (!w)
                continue;
            ++measured;
            if (std::string misfit = testsupport::CaptionMisfit(w); !misfit.empty())
                faults.push_back({id, item.id, item.text, misfit});
        }
        dlg.DestroyWindow();
    }
    host.DestroyWindow();
    EXPECT_GT(measured, 500);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Show(faults);
}

INSTANTIATE_TEST_SUITE_P(Displays, TemplateFitTest,
                         ::testing::Values(win::DisplayMetrics{1280, 1024, 96, 96},
                                           win::DisplayMetrics{1920, 1080, 120, 120},
                                           win::DisplayMetrics{1366, 768, 120, 120}),
                         [](const ::testing::TestParamInfo<win::DisplayMetrics>& info) {
                             return "At" + std::to_string(info.param.dpiX) + "DpiOn" +
                                    std::to_string(info.param.height);
                         });

} // namespace templatefittest
