// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The small windows their code sizes in pixels (About, the text-case tool)
// hold every control they show, also at 120 dpi, where their controls grow with
// the display and the pixels do not. (The splash window's 315 by 300 pixels
// hold its picture, whose static is larger than the picture.)
#include "MainWindowFixture.h"
#include "app/AboutDlg.h"
#include "app/MyTool.h"
#include "platform/win/Display.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Window {
    const char* name;
    std::function<std::unique_ptr<CDialog>()> make;
    UINT templateId;
};

TEST(FixedSizeWindowsTest, EachHoldsEveryControlItShowsAt96And120Dpi)
{
    const Window windows[] = {
        {"About", [] { return std::make_unique<CAboutDlg>(); }, CAboutDlg::IDD},
        {"text case", [] { return std::make_unique<CMyTool>(); }, CMyTool::IDD},
    };
    testsupport::TempDir dir;
    const testsupport::ScopedCwd cwd(dir.path());
    for (int dpi : {96, 120}) {
        win::SetDisplayOverride(win::DisplayMetrics{1920, 1080, dpi, dpi});
        for (const Window& w : windows) {
            std::unique_ptr<CDialog> dlg = w.make();
            ASSERT_TRUE(dlg->Create(w.templateId)) << w.name;
            dlg->ShowWindow(SW_SHOW);
            CRect client;
            dlg->GetClientRect(client);
            for (CWnd* c : dlg->GetChildren()) {
                if (!(c->GetStyle() & WS_VISIBLE))
                    continue;
                CRect r;
                c->GetWindowRect(r);
                dlg->ScreenToClient(r);
                EXPECT_TRUE(r.right <= client.right && r.bottom <= client.bottom)
                    << w.name << " at " << dpi << " dpi: control " << c->GetDlgCtrlID() << " \"" << c->GetWindowText()
                    << "\" reaches " << r.right << ", " << r.bottom << " in " << client.Width() << " x "
                    << client.Height();
            }
            dlg->DestroyWindow();
        }
    }
    win::SetDisplayOverride(std::nullopt);
}

} // namespace
